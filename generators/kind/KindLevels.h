#pragma once
// The level-of-detail plumbing that the kinds write alike: whether a node shows its skins, draws its
// extras or gives the export its chunks at all, and the list of a kind's levels (level 0 held apart,
// levels 1 .. n - 1 in a vector). A kind keeps its own members (PrepareForLods, IsLodDead,
// GetRenderedSkins, ...) and answers them through these.
//
// Threading: the tests read only the node's flags and its generator's; they run on whichever thread
// asks, as the members they serve do.

#include <cstddef>
#include <cstdint>
#include <vector>

class CNode;
class CSkin;
class CTreeGeometry;
struct STreeGeometryChunk;

namespace dvkind
{
// The node is out of the drawing: culled, pruned or deleted.
bool NodeGone(const CNode& cNode);
// The node or its generator is hidden.
bool HiddenWithGenerator(const CNode& cNode);
// The node or its generator is selected.
bool SelectedWithGenerator(const CNode& cNode);
// The node shows its skins: not gone, and not hidden unless bIncludeHidden.
bool ShowsSkins(const CNode& cNode, bool bIncludeHidden);
// The export takes the node: it (or its generator) is selected, or the export takes every node.
bool SelectedForExport(const CNode& cNode, const CTreeGeometry& cGeometry);
// The node gives the export its chunks: the export takes it, and it is visible.
bool GivesExportChunks(const CNode& cNode, const CTreeGeometry& cGeometry);
// The bone of the node's parent where the node starts on it (its start percent plus its position offset,
// for its seed id); 0 without a parent.
std::uint32_t ParentStartBone(const CNode& cNode);
// The export chunk's owners: the node, its parent and its generator.
void SetChunkOwners(STreeGeometryChunk& sChunk, CNode& cNode);

// The levels for nCount levels of detail: the lower levels made afresh (none for fewer than two), level 0
// alive.
template <class TLod>
void PrepareLevels(TLod& sLod0, std::vector<TLod>& vLower, int nCount)
{
    vLower.clear();
    if (nCount > 1)
    {
        vLower.resize(static_cast<std::size_t>(nCount - 1));
    }
    sLod0.m_bDead = false;
}

// Level nLod: level 0, a lower level, or null past the list (const or not, as the kind's levels are).
template <class TLod, class TLower>
TLod* LevelOf(TLod& sLod0, TLower& vLower, int nLod)
{
    if (nLod == 0)
    {
        return &sLod0;
    }
    if (nLod < 1 || static_cast<std::size_t>(nLod) > vLower.size())
    {
        return nullptr;
    }
    return &vLower[static_cast<std::size_t>(nLod - 1)];
}

// A level that is not there counts as dead.
template <class TLod>
bool LevelDead(const TLod* pLod)
{
    return pLod == nullptr || pLod->m_bDead;
}

// Level pLod as GetRenderedSkins hands it on: null where the node does not show its skins (ShowsSkins)
// or the level is missing or dead.
template <class TLod>
TLod* ShownLevel(const CNode& cNode, TLod* pLod, bool bIncludeHidden)
{
    return ShowsSkins(cNode, bIncludeHidden) && !LevelDead(pLod) ? pLod : nullptr;
}

// Level pLod as GatherExportData gathers it: null where the node gives the export no chunks
// (GivesExportChunks) or the level is missing or dead.
template <class TLod>
TLod* GatheredLevel(const CNode& cNode, const CTreeGeometry& cGeometry, TLod* pLod)
{
    return GivesExportChunks(cNode, cGeometry) && !LevelDead(pLod) ? pLod : nullptr;
}

// Whether the node fills slot nSlot of nSlotCount of its generator's render buffers: the node base's
// ContributesToBuffers; UnculledContributes asks first that the node is not culled.
bool Contributes(const CNode& cNode, int nSlot, int nSlotCount);
bool UnculledContributes(const CNode& cNode, int nSlot, int nSlotCount);

// Level pLod as FillTreeBuffers fills it: null where the node does not contribute to the slot or the
// level is missing or dead. The Unculled form leaves a culled node out too.
template <class TLod>
TLod* BufferedLevel(const CNode& cNode, TLod* pLod, int nSlot, int nSlotCount)
{
    return Contributes(cNode, nSlot, nSlotCount) && !LevelDead(pLod) ? pLod : nullptr;
}
template <class TLod>
TLod* UnculledBufferedLevel(const CNode& cNode, TLod* pLod, int nSlot, int nSlotCount)
{
    return UnculledContributes(cNode, nSlot, nSlotCount) && !LevelDead(pLod) ? pLod : nullptr;
}

// Hands the skin to the generator's render buffers as FillTreeBuffers does: the node's extents become its
// processing values, then it is contributed with stage nStage, pick index nBuffer, part code nPartCode,
// level nLod, pass nSlot and material uiMaterial, no proxies or bones and count uiCountC.
void ContributeLevelSkin(CNode& cNode, CSkin& cSkin, int nStage, int nBuffer, int nPartCode, int nLod,
                         int nSlot, unsigned int uiMaterial, unsigned int uiCountC = 0);
} // namespace dvkind
