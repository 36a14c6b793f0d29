#pragma once
// What the leaf, the zone, the spine and the sub-division node ask of the document while they save and load
// their level skins: whether the model embeds its geometry, how many level elements an element holds, and
// the names of those elements.

class CNode;
class OrlXMLInterface;

namespace dvkind
{
// The elements of a document's level skins: "LODs" holds one "LOD" element a level, numbered by its
// "Level" attribute, and each of those holds the skins of the node's parts in "Part" elements.
constexpr const char* c_szLods = "LODs";
constexpr const char* c_szLod = "LOD";
constexpr const char* c_szLevel = "Level";
constexpr const char* c_szPart = "Part";

// True when the node's model is set to embed geometry in its documents (the start node's "File:Embed
// geometry"); false without a model or a start node.
bool ModelEmbedsGeometry(const CNode& cNode);

// The number of child elements named szName of the cursor's element; the cursor is left where it was.
int CountChildren(OrlXMLInterface* pXml, const char* szName);
} // namespace dvkind
