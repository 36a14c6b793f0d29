// The document element of a branch mesh node: the node base's element, the frame built again on load.
#include "generators/mesh/CBranchMeshNode.h"

void CBranchMeshNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
