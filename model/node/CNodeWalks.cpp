// The node's walks over its child nodes: the finishing walks (the bone pass, the secondary wind anchor),
// which below a node with many children hand groups of them to the compute team, and the walks that pass
// a call or a question down the subtree.
#include "model/node/CNode.h"

#include "model/node/CNodeChildren.h"
#include "model/node/CNodeHost.h"
#include "model/node/SDegradation.h"
#include "model/services/CModelViewNotices.h"

#include "geometry/CBone.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The finishing walks (bones, wind anchor) hand the subtrees below a node with at least this many
// children in the walk to the compute team, in groups of neighbouring children, at most this many; the
// bone pass also splits below a node whose children and grandchildren are this many. Both figures
// depend only on the tree, never on the thread count, so the walks give the same results on any number
// of threads.
constexpr std::size_t c_nSplitChildren = 64;
constexpr std::size_t c_nMaxSplitGroups = 64;

// Set while this thread walks one group of a split: splits do not nest.
thread_local bool t_bInSplitWalk = false;

std::size_t GroupBegin(std::size_t nGroup, std::size_t nChildren, std::size_t nGroups)
{
    return nGroup * nChildren / nGroups;
}

// fnGroup(g) for every group g: as tasks of the enclosing team when there is one and bTasks, else in
// order here.
template <class Fn>
void RunSplitGroups(std::size_t nGroups, const Fn& fnGroup, bool bTasks = true)
{
    if (!bTasks || omp_in_parallel() == 0)
    {
        t_bInSplitWalk = true;
        for (std::size_t g = 0; g < nGroups; ++g)
        {
            fnGroup(g);
        }
        t_bInSplitWalk = false;
        return;
    }
    for (std::size_t g = 0; g < nGroups; ++g)
    {
#pragma omp task default(shared) firstprivate(g)
        {
            t_bInSplitWalk = true;
            fnGroup(g);
            t_bInSplitWalk = false;
        }
    }
#pragma omp taskwait
}

// The children of a node that a finishing walk visits, when there are enough of them to split the walk;
// empty otherwise, and inside a split.
template <class InWalk>
std::vector<CNode*> ChildrenToSplit(const CNode& cNode, const InWalk& fnInWalk)
{
    std::vector<CNode*> vChildren;
    if (cNode.GetChildren().size() < c_nSplitChildren || t_bInSplitWalk)
    {
        return vChildren;
    }
    dvnode::ForEachChildNode(cNode,
                             [&](CNode& cChild)
                             {
                                 if (fnInWalk(cChild))
                                 {
                                     vChildren.push_back(&cChild);
                                 }
                             });
    if (vChildren.size() < c_nSplitChildren)
    {
        vChildren.clear();
    }
    return vChildren;
}

// Whether the bone pass below a node hands these children to the compute team: inside the team, outside
// a split, for many children or for children with many children between them. The pass builds the same
// bones either way, so the test may look at anything.
bool ShouldSplitBones(const std::vector<std::pair<CNode*, CBone*>>& vChildren)
{
    if (vChildren.size() < 2 || t_bInSplitWalk || omp_in_parallel() == 0)
    {
        return false;
    }
    std::size_t nBelow = vChildren.size();
    for (const std::pair<CNode*, CBone*>& pairChild : vChildren)
    {
        // The groups hang their bones on stand-ins of the parent bones: a child without one walks here.
        if (pairChild.second == nullptr)
        {
            return false;
        }
        nBelow += pairChild.first->GetChildren().size();
    }
    return nBelow >= c_nSplitChildren;
}

// The bone pass below a node, on the compute team, in groups of neighbouring children. Bone IDs go out
// in the walk's order, so each group first walks its children counting the bones it builds, numbering
// them from where they started at the last walk; from the counts, each group that built any and started
// elsewhere walks again numbering from where its bones start in that order. A walk numbers from its
// start alone, so an unchanged tree walks once. A group hangs its first bones on stand-ins of the parent
// bones it uses, with their IDs; their links move to the parent bones in group order afterwards, as the
// walk on one thread adds them.
void ComputeExtraInGroups(const std::vector<std::pair<CNode*, CBone*>>& vChildren, float fTopZ,
                          bool bGrassWind)
{
    const std::size_t n = vChildren.size();
    const std::size_t nGroups = std::min(n, c_nMaxSplitGroups);
    // Per group: the distinct parent bones of its children in order of first use, and for each child the
    // index of its parent's stand-in.
    std::vector<std::vector<CBone*>> vParents(nGroups);
    std::vector<std::vector<CBone>> vStandIns(nGroups);
    std::vector<std::size_t> vStandInOf(n, 0);
    for (std::size_t g = 0; g < nGroups; ++g)
    {
        std::vector<CBone*>& vGroupParents = vParents[g];
        for (std::size_t i = GroupBegin(g, n, nGroups); i < GroupBegin(g + 1, n, nGroups); ++i)
        {
            CBone* pBone = vChildren[i].second;
            auto it = std::find(vGroupParents.begin(), vGroupParents.end(), pBone);
            vStandInOf[i] = static_cast<std::size_t>(it - vGroupParents.begin());
            if (it == vGroupParents.end())
            {
                vGroupParents.push_back(pBone);
            }
        }
        // Sized once: the bones built below point at their stand-ins.
        vStandIns[g].resize(vGroupParents.size());
    }
    std::vector<unsigned int> vCounts(nGroups, 0u);
    std::vector<unsigned int> vStarts(nGroups, 0u);
    for (std::size_t g = 0; g < nGroups; ++g)
    {
        vStarts[g] = vChildren[GroupBegin(g, n, nGroups)].first->m_uiSplitBoneStart;
    }
    const auto fnWalk = [&](std::size_t g)
    {
        std::vector<CBone>& vGroupStandIns = vStandIns[g];
        for (std::size_t j = 0; j < vGroupStandIns.size(); ++j)
        {
            vGroupStandIns[j] = CBone();
            vGroupStandIns[j].m_uiID = vParents[g][j]->m_uiID;
        }
        CBone::m_uiNextID = vStarts[g];
        for (std::size_t i = GroupBegin(g, n, nGroups); i < GroupBegin(g + 1, n, nGroups); ++i)
        {
            vChildren[i].first->ComputeExtra(&vGroupStandIns[vStandInOf[i]], fTopZ, bGrassWind);
        }
        vCounts[g] = CBone::m_uiNextID - vStarts[g];
    };
    const unsigned int uiFirst = CBone::m_uiNextID;
    RunSplitGroups(nGroups, fnWalk);
    unsigned int uiNext = uiFirst;
    std::vector<std::size_t> vRenumber;
    for (std::size_t g = 0; g < nGroups; ++g)
    {
        // A group that built no bones took no IDs, and one that numbered from its start built these
        // bones: its walk stands.
        if (vCounts[g] != 0 && vStarts[g] != uiNext)
        {
            vRenumber.push_back(g);
        }
        vStarts[g] = uiNext;
        vChildren[GroupBegin(g, n, nGroups)].first->m_uiSplitBoneStart = uiNext;
        uiNext += vCounts[g];
    }
    RunSplitGroups(vRenumber.size(), [&](std::size_t k) { fnWalk(vRenumber[k]); });
    CBone::m_uiNextID = uiNext;
    for (std::size_t g = 0; g < nGroups; ++g)
    {
        for (std::size_t j = 0; j < vStandIns[g].size(); ++j)
        {
            std::vector<CBone*>& vLinks = vParents[g][j]->m_vChildren;
            const std::vector<CBone*>& vMoved = vStandIns[g][j].m_vChildren;
            vLinks.insert(vLinks.end(), vMoved.begin(), vMoved.end());
        }
    }
}
} // namespace

void CNode::DrawImmediateModeExtras(bool bFlag, int nValue, EHintFlags eHints,
                                    const OrlCameraDescription* pCamera)
{
    if (m_pGenerator != nullptr && GeneratorHost()->IsExcludedFromCompute())
    {
        return;
    }
    if (IsHidden() || m_bPruned.load() || m_bDeleted.load() || m_bNotGrown.load())
    {
        return;
    }
    const SDegradation* pDegradation = GetDegradation();
    if (m_pGenerator == nullptr || pDegradation == nullptr ||
        GeneratorHost()->GetLevel() >= pDegradation->m_nLevelLimit)
    {
        return;
    }
    dvnode::ForEachChildNode(*this, [&](CNode& cChild)
                             { cChild.DrawImmediateModeExtras(bFlag, nValue, eHints, pCamera); });
}

void CNode::Count(unsigned int& uiCount)
{
    ++uiCount;
    dvnode::ForEachChildNode(*this, [&](CNode& cChild) { cChild.Count(uiCount); });
}

void CNode::PropagateInheritedSizeScalar(float fScalar)
{
    MarkFrameAsDirty();
    dvnode::ForEachChildNode(*this, [&](CNode& cChild) { cChild.SetInheritedSizeScalar(fScalar); });
}

void CNode::MarkSkinAsDirty()
{
    if (m_bSkinDirty.exchange(true))
    {
        return;
    }
    dvnode::ForEachChildNode(*this, [](CNode& cChild) { cChild.PropagateDirtySkin(); });
    if (CNodeModelHost* pModel = GeneratorModelHost())
    {
        pModel->NeedsCompute();
    }
}

void CNode::PropagateDirtySkin()
{
    if (!RecomputeSkinIfParentSkinChanged())
    {
        return;
    }
    m_bSkinDirty.store(true);
    dvnode::ForEachChildNode(*this, [](CNode& cChild) { cChild.PropagateDirtySkin(); });
}

void CNode::ComputeExtra(CBone* pParent, float fTopZ, bool bGrassWind)
{
    if (const CNodeHost* pHost = GeneratorHost(); pHost != nullptr && pHost->IsExcludedFromCompute())
    {
        return;
    }
    const auto fnInWalk = [](const CNode& cChild)
    {
        const CNodeHost* pGenerator = cChild.GeneratorHost();
        return pGenerator == nullptr ||
               (!pGenerator->IsExcludedFromCompute() && pGenerator->IsInFinishingWalks());
    };
    // On one thread the plain walk below gives the same bones as the split.
    if (GetChildren().size() >= 2 && pParent != nullptr && omp_in_parallel() != 0 && !t_bInSplitWalk)
    {
        std::vector<std::pair<CNode*, CBone*>> vChildren;
        dvnode::ForEachChildNode(*this,
                                 [&](CNode& cChild)
                                 {
                                     if (fnInWalk(cChild))
                                     {
                                         vChildren.emplace_back(&cChild, pParent);
                                     }
                                 });
        ComputeExtraOfChildren(vChildren, fTopZ, bGrassWind);
        return;
    }
    dvnode::ForEachChildNodeFetchingAhead(*this,
                                          [&](CNode& cChild)
                                          {
                                              if (fnInWalk(cChild))
                                              {
                                                  cChild.ComputeExtra(pParent, fTopZ, bGrassWind);
                                              }
                                          });
}

void CNode::ComputeExtraOfChildren(const std::vector<std::pair<CNode*, CBone*>>& vChildren, float fTopZ,
                                   bool bGrassWind)
{
    if (ShouldSplitBones(vChildren))
    {
        ComputeExtraInGroups(vChildren, fTopZ, bGrassWind);
        return;
    }
    for (const std::pair<CNode*, CBone*>& pairChild : vChildren)
    {
        pairChild.first->ComputeExtra(pairChild.second, fTopZ, bGrassWind);
    }
}

void CNode::CleanChildren()
{
    dvnode::ForEachChildNode(*this,
                             [](CNode& cChild)
                             {
                                 cChild.ComputeFrame();
                                 cChild.ComputeSkin();
                                 cChild.CleanChildren();
                             });
    m_bChildrenDirty.store(false);
}

void CNode::ResetWindWeightOffsetsForNode()
{
    dvnode::ForEachChildNode(*this, [](CNode& cChild) { cChild.ResetWindWeightOffsetsForNode(); });
}

void CNode::ReportCollectionsContributedTo(std::set<int>& setCollections)
{
    dvnode::ForEachChildNode(*this,
                             [&](CNode& cChild) { cChild.ReportCollectionsContributedTo(setCollections); });
}

void CNode::AddExactExtents(OrlBox3& cBox)
{
    const OrlBox3& cOwn = GetExtents();
    if (cOwn.IsValid())
    {
        cBox.ExpandAround(cOwn.m_vecMin);
        cBox.ExpandAround(cOwn.m_vecMax);
    }
    dvnode::ForEachChildNode(*this, [&](CNode& cChild) { cChild.AddExactExtents(cBox); });
}

void CNode::MaskAssetsChanged()
{
    dvnode::ForEachChildNode(*this, [](CNode& cChild) { cChild.MaskAssetsChanged(); });
}

void CNode::BuildCollisionChunks(std::vector<SSkinChunk>& vChunks)
{
    dvnode::ForEachChildNode(*this, [&vChunks](CNode& cChild) { cChild.BuildCollisionChunks(vChunks); });
}

void CNode::CollisionKill()
{
    dvnode::ForEachChildNode(*this, [](CNode& cChild) { cChild.CollisionKill(); });
}

void CNode::ComputeSecondaryWindAnchor(OrlVec3& vecSum, int& nCount, OrlVec4& vecAnchor, float& fRipple)
{
    // Many children: each group of them sums on its own from zero (the point sum, the count, the ripple)
    // and the sums are added in group order, on one thread as on many. The maxima do not depend on the
    // order.
    const auto fnInWalk = [](const CNode& cChild)
    {
        const CNodeHost* pHost = cChild.GeneratorHost();
        return pHost == nullptr || pHost->IsInFinishingWalks();
    };
    const std::vector<CNode*> vChildren = ChildrenToSplit(*this, fnInWalk);
    if (!vChildren.empty())
    {
        struct SGroupSums
        {
            OrlVec3 m_vecSum{0.0f, 0.0f, 0.0f};
            int m_nCount = 0;
            OrlVec4 m_vecAnchor{0.0f, 0.0f, 0.0f, 0.0f};
            float m_fRipple = 0.0f;
        };
        const std::size_t n = vChildren.size();
        const std::size_t nGroups = std::min(n, c_nMaxSplitGroups);
        std::vector<SGroupSums> vGroupSums(nGroups);
        // A child adds a few sums and walks its own children: children without many of their own (leaves
        // on a branch) are too little work for tasks, whose hand-out and wake-ups cost more than the walk,
        // so their groups run here. Either way each group sums from zero, so the sums are the same.
        std::size_t nBelow = 0;
        for (std::size_t i = 0; i < n && nBelow < c_nSplitChildren && omp_in_parallel() != 0; ++i)
        {
            nBelow += vChildren[i]->GetChildren().size();
        }
        RunSplitGroups(
            nGroups,
            [&](std::size_t g)
            {
                SGroupSums& sSums = vGroupSums[g];
                sSums.m_vecAnchor = vecAnchor;
                for (std::size_t i = GroupBegin(g, n, nGroups); i < GroupBegin(g + 1, n, nGroups); ++i)
                {
                    vChildren[i]->ComputeSecondaryWindAnchor(sSums.m_vecSum, sSums.m_nCount,
                                                             sSums.m_vecAnchor, sSums.m_fRipple);
                }
            },
            nBelow >= c_nSplitChildren);
        for (const SGroupSums& sSums : vGroupSums)
        {
            vecSum = vecSum + sSums.m_vecSum;
            nCount += sSums.m_nCount;
            vecAnchor.x = std::max(vecAnchor.x, sSums.m_vecAnchor.x);
            vecAnchor.y = std::max(vecAnchor.y, sSums.m_vecAnchor.y);
            vecAnchor.z = std::max(vecAnchor.z, sSums.m_vecAnchor.z);
            vecAnchor.w = std::max(vecAnchor.w, sSums.m_vecAnchor.w);
            fRipple += sSums.m_fRipple;
        }
        return;
    }
    dvnode::ForEachChildNodeFetchingAhead(*this,
                                          [&](CNode& cChild)
                                          {
                                              if (fnInWalk(cChild))
                                              {
                                                  cChild.ComputeSecondaryWindAnchor(vecSum, nCount, vecAnchor,
                                                                                    fRipple);
                                              }
                                          });
}

void CNode::ReportJunctions(std::vector<OrlVec3>& vPoints)
{
    dvnode::ForEachChildNode(*this, [&](CNode& cChild) { cChild.ReportJunctions(vPoints); });
}

void CNode::RespondToJunctions(const std::vector<OrlVec3>& vPoints)
{
    dvnode::ForEachChildNode(*this, [&](CNode& cChild) { cChild.RespondToJunctions(vPoints); });
}

void CNode::CollectWorldBuildingData(std::map<std::string, std::vector<SWorldBuildingData>>& mapInstances,
                                     EDVFNameSource eSource, OrlBox3& cExtents, const std::string& strFolder)
{
    dvnode::ForEachChildNode(
        *this,
        [&](CNode& cChild) { cChild.CollectWorldBuildingData(mapInstances, eSource, cExtents, strFolder); });
}

void CNode::ResetLightmapScalars()
{
    dvnode::ForEachChildNode(*this, [](CNode& cChild) { cChild.ResetLightmapScalars(); });
}

void CNode::Embarquerate()
{
    dvnode::ForEachChildNode(*this, [](CNode& cChild) { cChild.Embarquerate(); });
}

CNode* CNode::GetNodeParent() const
{
    CNode* pParentNode = dvnode::AsNode(GetParent());
    return pParentNode != nullptr ? pParentNode->ConfirmParent() : nullptr;
}
