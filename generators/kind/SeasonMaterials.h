#pragma once
// The season's material and mesh of a mesh-based node (TMeshNodeKind) for one of its material records:
// the generator's pick with the node's own edits on top (COffsetProperty::GetAsSeasonMaterial), read
// with the node's first alternate values. The card, the fin, the frond and the leaf mesh read theirs so
// at the start of their builds.

namespace dvkind
{
// A material and a mesh id; both 0 where nothing picked one.
struct SSeasonMaterial
{
    int m_nMaterial = 0;
    int m_nMesh = 0;
};

// The node's season material and mesh for record nRecord; 0 and 0 without a generator and edits.
template <class TNode>
SSeasonMaterial SeasonMaterial(TNode& cNode, int nRecord)
{
    SSeasonMaterial sPick;
    cNode.m_acOffsetProperties[nRecord].GetAsSeasonMaterial(
        &cNode, nRecord, cNode.m_vEdits, cNode.AltGeneratorVariant(0), cNode.AltOffsetVariant(0),
        sPick.m_nMaterial, sPick.m_nMesh, false, nullptr);
    return sPick;
}
} // namespace dvkind
