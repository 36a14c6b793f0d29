// The document element of a card node: the node base's element with the node's own mesh choice ("AltOffset").
#include "generators/card/CCardNode.h"

void CCardNode::Save(OrlXMLInterface* pXml)
{
    SaveWithAltOffset(pXml);
}

void CCardNode::Load(OrlXMLInterface* pXml)
{
    LoadWithAltOffset(pXml);
}
