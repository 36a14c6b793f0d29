// The document element of a mesh detail node: the node base's element, the frame built again on load.
#include "generators/leaf/CMeshDetailNode.h"

void CMeshDetailNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
