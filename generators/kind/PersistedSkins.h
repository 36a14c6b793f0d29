#pragma once
// What the leaf, the zone, the spine and the sub-division node ask of the document while they save and load
// their level skins: whether the model embeds its geometry, and how many level elements an element holds.

class CNode;
class OrlXMLInterface;

namespace dvkind
{
// True when the node's model is set to embed geometry in its documents (the start node's "File:Embed
// geometry"); false without a model or a start node.
bool ModelEmbedsGeometry(const CNode& cNode);

// The number of child elements named szName of the cursor's element; the cursor is left where it was.
int CountChildren(OrlXMLInterface* pXml, const char* szName);
} // namespace dvkind
