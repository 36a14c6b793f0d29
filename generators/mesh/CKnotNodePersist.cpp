// The document element of a knot node: the node base's element, the frame built again on load.
#include "generators/mesh/CKnotNode.h"

void CKnotNode::Load(OrlXMLInterface* pXml)
{
    CNode::Load(pXml);
    MarkFrameAsDirty();
}
