// The document element of a leaf mesh node: the node base's element with the node's own mesh choice ("AltOffset").
#include "generators/leaf/CLeafMeshNode.h"

void CLeafMeshNode::Save(OrlXMLInterface* pXml)
{
    SaveWithAltOffset(pXml);
}

void CLeafMeshNode::Load(OrlXMLInterface* pXml)
{
    LoadWithAltOffset(pXml);
}
