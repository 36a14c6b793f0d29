// The document element of a frond node: the node base's element with the node's own mesh choice ("AltOffset").
#include "generators/card/CFrondNode.h"

void CFrondNode::Save(OrlXMLInterface* pXml)
{
    SaveWithAltOffset(pXml);
}

void CFrondNode::Load(OrlXMLInterface* pXml)
{
    LoadWithAltOffset(pXml);
}
