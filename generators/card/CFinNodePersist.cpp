// The document element of a fin node: the node base's element with the node's own mesh choice ("AltOffset").
#include "generators/card/CFinNode.h"

void CFinNode::Save(OrlXMLInterface* pXml)
{
    SaveWithAltOffset(pXml);
}

void CFinNode::Load(OrlXMLInterface* pXml)
{
    LoadWithAltOffset(pXml);
}
