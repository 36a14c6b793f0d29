// The document element of a decal node: the node base's element, the frame built again on load.
#include "generators/card/CDecalNode.h"

void CDecalNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
