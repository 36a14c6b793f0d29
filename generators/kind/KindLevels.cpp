/*
 * Decides from the flags of a node and its generator whether the node is shown, exported or
 * buffered, and supplies the bone, owners and skin contribution that go with it. The tests build
 * on each other: NodeGone and HiddenWithGenerator make up ShowsSkins, and SelectedForExport feeds
 * GivesExportChunks. The header's level templates add the dead-level check. The tests look at
 * m_pGenerator before they use the host, whereas ContributeLevelSkin needs a node that has one.
 */
#include "generators/kind/KindLevels.h"

#include "model/node/CNode.h"
#include "model/node/CNodeHost.h"

#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"

namespace dvkind
{
bool NodeGone(const CNode& cNode)
{
    // Three separate loads, not one snapshot of the node's state.
    return cNode.m_bCulled.load() || cNode.m_bPruned.load() || cNode.m_bDeleted.load();
}

bool HiddenWithGenerator(const CNode& cNode)
{
    return cNode.IsHidden() || (cNode.m_pGenerator != nullptr && cNode.GetHost()->IsHidden());
}

bool SelectedWithGenerator(const CNode& cNode)
{
    return cNode.IsSelected() || (cNode.m_pGenerator != nullptr && cNode.GetHost()->IsSelected());
}

bool ShowsSkins(const CNode& cNode, bool bIncludeHidden)
{
    if (NodeGone(cNode))
    {
        return false;
    }
    // bIncludeHidden lifts only the hiding; a node that is gone has already been turned away.
    return !HiddenWithGenerator(cNode) || bIncludeHidden;
}

bool SelectedForExport(const CNode& cNode, const CTreeGeometry& cGeometry)
{
    // With GroupingOnlySelected off this is true for every node; with it on, it is false only when
    // neither the node nor its generator is selected.
    return !(cGeometry.m_sOptions.GroupingOnlySelected && !cNode.IsSelected() &&
             (cNode.m_pGenerator == nullptr || !cNode.GetHost()->IsSelected()));
}

bool GivesExportChunks(const CNode& cNode, const CTreeGeometry& cGeometry)
{
    return SelectedForExport(cNode, cGeometry) && cNode.IsVisible(false);
}

std::uint32_t ParentStartBone(const CNode& cNode)
{
    CNode* pParent = cNode.GetNodeParent();
    // A start of 0.25 with a position offset of 0.1 asks the parent for its bone at 0.35.
    const float fPercent = cNode.m_fAbsoluteStartPercent + cNode.GetCommonOffsetValue(CNode::COMMON_POSITION);
    return pParent != nullptr ? static_cast<std::uint32_t>(pParent->GetBoneIDForPercent(
                                    fPercent, static_cast<int>(cNode.m_uiSeedId)))
                              : 0u;
}

void SetChunkOwners(STreeGeometryChunk& sChunk, CNode& cNode)
{
    sChunk.m_pNode = &cNode;
    sChunk.m_pParentNode = cNode.GetNodeParent();
    sChunk.m_pGenerator = cNode.m_pGenerator;
}

bool Contributes(const CNode& cNode, int nSlot, int nSlotCount)
{
    return cNode.ContributesToBuffers(nSlot, nSlotCount);
}

bool UnculledContributes(const CNode& cNode, int nSlot, int nSlotCount)
{
    return !cNode.m_bCulled.load() && cNode.ContributesToBuffers(nSlot, nSlotCount);
}

void ContributeLevelSkin(CNode& cNode, CSkin& cSkin, int nStage, int nBuffer, int nPartCode, int nLod,
                         int nSlot, unsigned int uiMaterial, unsigned int uiCountC)
{
    // Must precede the contribution, so that the skin carries this node's extents when the buffers
    // receive it.
    cSkin.SetProcessingValues(cNode.GetExtents());
    cNode.GetHost()->ContributeSkinToBuffer(nStage, nBuffer, nPartCode, nLod, nSlot, uiMaterial, &cSkin, 0, 0,
                                            uiCountC);
}
} // namespace dvkind
