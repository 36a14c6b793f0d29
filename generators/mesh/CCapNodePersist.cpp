// The document element of a cap node: the node base's element, the frame built again on load.
#include "generators/mesh/CCapNode.h"

void CCapNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
