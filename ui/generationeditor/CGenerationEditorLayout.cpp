// CGenerationEditor: where the icons go. The standard style lays every tree of the link forest out in
// rows, one per level, spreading siblings apart, centring parents over their children and relaxing nodes
// towards their ideal columns; the compact style centres each level's generators in its row. Positions
// are editor space in portrait: x = column x 4, y = level x 4. Rows are made only for the levels in use,
// in rank order, and a link that skips levels holds a column (a placeholder) in every row in use between
// its ends, so that a document with a child stored far above its parent costs no more than one with
// consecutive levels. Every order here is decided by list positions, never by addresses.

#include "ui/generationeditor/CGenerationEditor.h"

#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlConsole.h"
#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cfloat>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
constexpr float c_fGridStep = 4.0f;
const char* const c_pszStartNodeError = "<error>Failure to find exactly one start node (found %d).\n";

void PrintStartNodeError(int nFound)
{
    if (OrlSysApp::m_pOrlSysApp != nullptr)
        OrlSysApp::m_pOrlSysApp->PrintToConsole(c_pszStartNodeError, nFound);
}

// The model's links taken once: each generator's children in list order, and which generators have a
// parent. Only links with both ends set count, as the model's own queries have it.
class CListGraph
{
public:
    explicit CListGraph(const CTreeModel& cModel)
    {
        const std::vector<CGenerator*>& vList = cModel.GetGenerators();
        for (size_t i = 0; i < vList.size(); ++i)
            m_mapIndex.emplace(vList[i], static_cast<int>(i));
        for (const CLink* pLink : cModel.GetLinks())
        {
            CGenerator* pSource = pLink->GetSourceGenerator();
            CGenerator* pTarget = pLink->GetTargetGenerator();
            if (pSource == nullptr || pTarget == nullptr)
                continue;
            m_setHasParent.insert(pTarget);
            if (m_mapIndex.count(pTarget) != 0)
                m_mapChildren[pSource].push_back(pTarget);
        }
        for (auto& sEntry : m_mapChildren)
        {
            std::vector<CGenerator*>& vChildren = sEntry.second;
            std::sort(vChildren.begin(), vChildren.end(),
                      [this](const CGenerator* pA, const CGenerator* pB) { return Index(pA) < Index(pB); });
            vChildren.erase(std::unique(vChildren.begin(), vChildren.end()), vChildren.end());
        }
    }

    bool HasParent(const CGenerator* pGenerator) const { return m_setHasParent.count(pGenerator) != 0; }
    // The listed children in list order.
    const std::vector<CGenerator*>& Children(const CGenerator* pGenerator) const
    {
        static const std::vector<CGenerator*> s_vNone;
        const auto it = m_mapChildren.find(pGenerator);
        return it != m_mapChildren.end() ? it->second : s_vNone;
    }
    // The list position; -1 for a generator the list does not hold.
    int Index(const CGenerator* pGenerator) const
    {
        const auto it = m_mapIndex.find(pGenerator);
        return it != m_mapIndex.end() ? it->second : -1;
    }

private:
    std::unordered_map<const CGenerator*, int> m_mapIndex;
    std::unordered_set<const CGenerator*> m_setHasParent;
    std::unordered_map<const CGenerator*, std::vector<CGenerator*>> m_mapChildren;
};

// --- Standard layout -------------------------------------------------------------------------------------

// A node of the standard layout: a generator, the forest's root (no generator) or a placeholder that
// carries a link through a row it skips (no generator). Nodes live in the layout's pool.
struct STreeNode
{
    CGenerator* m_pGenerator = nullptr;
    int m_nColumn = 0;
    std::vector<STreeNode*> m_vChildren;
    bool m_bFreeLeft = false;
    bool m_bFreeRight = false;

    // Adds d to the column of the node and of every node below it.
    void Offset(int nDelta)
    {
        m_nColumn += nDelta;
        for (STreeNode* pChild : m_vChildren)
            pChild->Offset(nDelta);
    }

    // No child stands left of its parent: the children move right when the first stands left of the
    // node, and the node moves right when its first child stands right of it.
    void OffsetToAtLeast()
    {
        for (STreeNode* pChild : m_vChildren)
            pChild->OffsetToAtLeast();
        if (m_vChildren.empty())
            return;
        const int nFirst = m_vChildren.front()->m_nColumn;
        const int nOwn = m_nColumn;
        if (nFirst < nOwn)
        {
            for (STreeNode* pChild : m_vChildren)
                pChild->Offset(nOwn - nFirst);
        }
        m_nColumn = std::max(nOwn, nFirst);
    }

    // The truncated mean of the first and last child's columns (integer division truncating towards
    // zero); below first with bDeep.
    void MoveToImmediateAverage(bool bDeep)
    {
        if (m_vChildren.empty())
            return;
        if (bDeep)
        {
            for (STreeNode* pChild : m_vChildren)
                pChild->MoveToImmediateAverage(true);
        }
        m_nColumn = (m_vChildren.front()->m_nColumn + m_vChildren.back()->m_nColumn) / 2;
    }

    // One step of one node towards its ideal column under this node, children's subtrees first; true
    // when a node moved.
    bool OffsetTowardsParent()
    {
        const int nCount = static_cast<int>(m_vChildren.size());
        for (int i = 0; i < nCount; ++i)
        {
            STreeNode* pChild = m_vChildren[static_cast<size_t>(i)];
            if (pChild->OffsetTowardsParent())
                return true;
            const int nIdeal = m_nColumn - nCount / 2 + i;
            if (pChild->m_nColumn < nIdeal && pChild->IsFreeAlongChain(false))
            {
                pChild->Offset(1);
                return true;
            }
            if (pChild->m_nColumn > nIdeal && pChild->IsFreeAlongChain(true))
            {
                pChild->Offset(-1);
                return true;
            }
        }
        return false;
    }

    // The node and its chain of first (left) or last (right) children all have room on that side.
    bool IsFreeAlongChain(bool bLeft) const
    {
        for (const STreeNode* pNode = this; pNode != nullptr;
             pNode = pNode->m_vChildren.empty()
                         ? nullptr
                         : (bLeft ? pNode->m_vChildren.front() : pNode->m_vChildren.back()))
        {
            if (!(bLeft ? pNode->m_bFreeLeft : pNode->m_bFreeRight))
                return false;
        }
        return true;
    }
};

class CStandardLayout
{
public:
    CStandardLayout(const CTreeModel& cModel, const CListGraph& cGraph) : m_cModel(cModel), m_cGraph(cGraph)
    {
    }

    // Places every reached generator and grows the extents by its position.
    void Run(OrlBox2& cExtents)
    {
        RankLevels();
        STreeNode* pRoot = NewNode(nullptr);
        for (CGenerator* pGenerator : m_cModel.GetGenerators())
        {
            if (m_cGraph.HasParent(pGenerator) || !m_setPlaced.insert(pGenerator).second)
                continue;
            STreeNode* pNode = NewNode(pGenerator);
            pRoot->m_vChildren.push_back(pNode);
            const int nRank = m_mapRank.at(pGenerator->GetLevel());
            File(pNode, nRank);
            AddChildren(pNode, nRank);
        }

        for (std::vector<STreeNode*>& vRow : m_vRows)
            for (size_t i = 0; i < vRow.size(); ++i)
                vRow[i]->m_nColumn = static_cast<int>(i);

        const size_t uiPasses = 2 * m_vRows.size();
        for (size_t uiPass = 0; uiPass < uiPasses; ++uiPass)
        {
            pRoot->OffsetToAtLeast();
            RowPass();
        }

        for (STreeNode* pChild : pRoot->m_vChildren)
            pChild->MoveToImmediateAverage(true);
        CentreRoot(pRoot);
        RowPass();

        // Every move brings a node one column closer to its ideal column, so the sweeps end; the bound
        // only guards against a fault in that argument.
        const size_t uiMaxSweeps = 4 * (m_cPool.size() + 1) * (m_cPool.size() + 1);
        for (size_t uiSweep = 0; uiSweep < uiMaxSweeps; ++uiSweep)
        {
            SetFreeFlags();
            if (!pRoot->OffsetTowardsParent())
                break;
        }
        for (STreeNode* pChild : pRoot->m_vChildren)
            pChild->MoveToImmediateAverage(false);
        CentreRoot(pRoot);
        RowPass();

        // The first node of the lowest row in use (the tree generator) lands on column 0.
        int nOrigin = 0;
        for (const std::vector<STreeNode*>& vRow : m_vRows)
        {
            if (!vRow.empty())
            {
                nOrigin = vRow.front()->m_nColumn;
                break;
            }
        }
        for (size_t uiRank = 0; uiRank < m_vRows.size(); ++uiRank)
        {
            for (STreeNode* pNode : m_vRows[uiRank])
            {
                if (pNode->m_pGenerator == nullptr)
                    continue;
                const OrlVec2 vecPosition(static_cast<float>(pNode->m_nColumn - nOrigin) * c_fGridStep,
                                          static_cast<float>(m_vRankLevels[uiRank]) * c_fGridStep);
                pNode->m_pGenerator->SetGenIconPosition(vecPosition, false);
                cExtents.ExpandAround(vecPosition);
            }
        }
    }

private:
    // The generators a node of pGenerator at its level takes as children.
    template <class F>
    void ForEachChild(const CGenerator* pGenerator, F fnChild) const
    {
        for (CGenerator* pChild : m_cGraph.Children(pGenerator))
        {
            if (!pChild->m_bHiddenByCollapse && pChild->GetLevel() > pGenerator->GetLevel())
                fnChild(pChild);
        }
    }

    // The levels of every generator the layout reaches, ranked; rows exist only for these.
    void RankLevels()
    {
        std::set<int> setLevels;
        std::unordered_set<const CGenerator*> setSeen;
        std::vector<CGenerator*> vPending;
        for (CGenerator* pGenerator : m_cModel.GetGenerators())
        {
            if (!m_cGraph.HasParent(pGenerator))
                vPending.push_back(pGenerator);
        }
        while (!vPending.empty())
        {
            CGenerator* pGenerator = vPending.back();
            vPending.pop_back();
            if (!setSeen.insert(pGenerator).second)
                continue;
            setLevels.insert(pGenerator->GetLevel());
            ForEachChild(pGenerator, [&vPending](CGenerator* pChild) { vPending.push_back(pChild); });
        }
        for (int nLevel : setLevels)
        {
            m_mapRank.emplace(nLevel, static_cast<int>(m_vRankLevels.size()));
            m_vRankLevels.push_back(nLevel);
        }
    }

    void AddChildren(STreeNode* pNode, int nRank)
    {
        ForEachChild(pNode->m_pGenerator,
                     [&](CGenerator* pChild)
                     {
                         // A generator with a second parent is laid out under the first only.
                         if (!m_setPlaced.insert(pChild).second)
                             return;
                         const int nChildRank = m_mapRank.at(pChild->GetLevel());
                         STreeNode* pParent = pNode;
                         for (int nSkipped = nRank + 1; nSkipped < nChildRank; ++nSkipped)
                         {
                             STreeNode* pHolder = NewNode(nullptr);
                             pParent->m_vChildren.push_back(pHolder);
                             File(pHolder, nSkipped);
                             pParent = pHolder;
                         }
                         STreeNode* pChildNode = NewNode(pChild);
                         pParent->m_vChildren.push_back(pChildNode);
                         File(pChildNode, nChildRank);
                         AddChildren(pChildNode, nChildRank);
                     });
    }

    STreeNode* NewNode(CGenerator* pGenerator)
    {
        m_cPool.emplace_back();
        m_cPool.back().m_pGenerator = pGenerator;
        return &m_cPool.back();
    }

    // The row array grows to two more entries than the rank whenever a node does not fit, so it always
    // ends with an empty row; its length sets the number of spreading passes.
    void File(STreeNode* pNode, int nRank)
    {
        if (m_vRows.size() <= static_cast<size_t>(nRank))
            m_vRows.resize(static_cast<size_t>(nRank) + 2);
        m_vRows[static_cast<size_t>(nRank)].push_back(pNode);
    }

    // In every row, from the lowest, a node that does not stand right of its left neighbour moves with
    // its subtree to the column after it.
    void RowPass()
    {
        for (std::vector<STreeNode*>& vRow : m_vRows)
        {
            for (size_t i = 1; i < vRow.size(); ++i)
            {
                const int nLeft = vRow[i - 1]->m_nColumn;
                if (vRow[i]->m_nColumn <= nLeft)
                    vRow[i]->Offset(nLeft + 1 - vRow[i]->m_nColumn);
            }
        }
    }

    void SetFreeFlags()
    {
        for (std::vector<STreeNode*>& vRow : m_vRows)
        {
            for (size_t i = 0; i < vRow.size(); ++i)
            {
                STreeNode* pNode = vRow[i];
                pNode->m_bFreeLeft = i == 0 || vRow[i - 1]->m_nColumn < pNode->m_nColumn - 1;
                pNode->m_bFreeRight = i + 1 == vRow.size() || pNode->m_nColumn < vRow[i + 1]->m_nColumn - 1;
            }
        }
    }

    static void CentreRoot(STreeNode* pRoot)
    {
        if (!pRoot->m_vChildren.empty())
            pRoot->m_nColumn =
                (pRoot->m_vChildren.front()->m_nColumn + pRoot->m_vChildren.back()->m_nColumn) / 2;
    }

    const CTreeModel& m_cModel;
    const CListGraph& m_cGraph;
    std::deque<STreeNode> m_cPool;
    std::vector<std::vector<STreeNode*>> m_vRows;
    std::map<int, int> m_mapRank;
    std::vector<int> m_vRankLevels;
    std::unordered_set<const CGenerator*> m_setPlaced;
};

// The generators by level, each level in list order.
std::map<int, std::vector<CGenerator*>> RowsByLevel(const std::vector<CGenerator*>& vGenerators,
                                                    bool bSkipHiddenByCollapse)
{
    std::map<int, std::vector<CGenerator*>> mapRows;
    for (CGenerator* pGenerator : vGenerators)
    {
        if (bSkipHiddenByCollapse && pGenerator->m_bHiddenByCollapse)
            continue;
        mapRows[pGenerator->GetLevel()].push_back(pGenerator);
    }
    return mapRows;
}

int CountAtLevelZero(const std::map<int, std::vector<CGenerator*>>& mapRows)
{
    const auto it = mapRows.find(0);
    return it != mapRows.end() ? static_cast<int>(it->second.size()) : 0;
}
} // namespace

void CGenerationEditor::LayoutGenerators()
{
    m_bNeedsLayout = false;
    ForgetLostGenerators();
    if (m_pTreeModel == nullptr)
        return;
    m_cExtents.MakeEmpty();
    const std::vector<CGenerator*>& vGenerators = m_pTreeModel->GetGenerators();
    if (vGenerators.empty())
        m_cExtents = OrlBox2(OrlVec2(-10.0f, 0.0f), OrlVec2(10.0f, 2.5f));
    else if (m_bCompact)
        CompactLayout();
    else
        StandardLayout();

    m_cExtents.m_vecMin.x = std::min(m_cExtents.m_vecMin.x - 1.5f, -3.23f);
    m_cExtents.m_vecMax.x = std::max(m_cExtents.m_vecMax.x + 1.5f, 3.23f);
    m_cExtents.m_vecMin.y = std::min(m_cExtents.m_vecMin.y - 2.15f, -3.23f);
    m_cExtents.m_vecMax.y = std::max(m_cExtents.m_vecMax.y + 2.15f, 3.23f);

    // The clean-up walks every tree and moves nothing without a collapsed generator.
    const bool bAnyCollapsed =
        std::any_of(vGenerators.begin(), vGenerators.end(),
                    [](const CGenerator* pGenerator) { return pGenerator->m_bCollapsed; });
    if (bAnyCollapsed)
    {
        const CListGraph cGraph(*m_pTreeModel);
        for (CGenerator* pGenerator : vGenerators)
        {
            if (!cGraph.HasParent(pGenerator))
                pGenerator->CleanUpCollapsedIconPositions(m_fAnimation);
        }
    }
    SetDrawAndComputeOrderBasedOnLayout();
}

void CGenerationEditor::StandardLayout()
{
    const CListGraph cGraph(*m_pTreeModel);
    CStandardLayout cLayout(*m_pTreeModel, cGraph);
    cLayout.Run(m_cExtents);
}

void CGenerationEditor::CompactLayout()
{
    const std::map<int, std::vector<CGenerator*>> mapRows = RowsByLevel(m_pTreeModel->GetGenerators(), true);
    if (!mapRows.empty() && CountAtLevelZero(mapRows) != 1)
        PrintStartNodeError(CountAtLevelZero(mapRows));
    float fWidest = 0.0f;
    for (const auto& sRow : mapRows)
    {
        const std::vector<CGenerator*>& vRow = sRow.second;
        const float fWidth = static_cast<float>(vRow.size() - 1) * c_fGridStep;
        fWidest = std::max(fWidest, fWidth);
        for (size_t j = 0; j < vRow.size(); ++j)
            vRow[j]->SetGenIconPosition(OrlVec2(-fWidth * 0.5f + static_cast<float>(j) * c_fGridStep,
                                                static_cast<float>(sRow.first) * c_fGridStep),
                                        false);
    }
    // The rows run from level 0 to the highest level in use.
    const float fRows = mapRows.empty() ? 0.0f : static_cast<float>(std::max(0, mapRows.rbegin()->first + 1));
    m_cExtents = OrlBox2(
        OrlVec2(-fWidest * 0.5f - 0.5f - 1.0f, -2.0f),
        OrlVec2(fWidest * 0.5f + 0.5f + 1.0f, (fRows - 1.0f) * c_fGridStep + 1.0f + 0.5f - 0.1f + 0.75f));
}

void CGenerationEditor::SetDrawAndComputeOrderBasedOnLayout()
{
    if (m_pTreeModel == nullptr || m_pTreeModel->GetGenerators().empty())
        return;
    std::map<int, std::vector<CGenerator*>> mapRows = RowsByLevel(m_pTreeModel->GetGenerators(), false);
    if (CountAtLevelZero(mapRows) != 1)
        PrintStartNodeError(CountAtLevelZero(mapRows));
    int nCounter = 0;
    bool bChanged = false;
    for (auto& sRow : mapRows)
    {
        // Equal positions keep their list order.
        std::stable_sort(sRow.second.begin(), sRow.second.end(),
                         [](const CGenerator* pA, const CGenerator* pB)
                         { return pA->GetGenIconTarget().x < pB->GetGenIconTarget().x; });
        for (CGenerator* pGenerator : sRow.second)
        {
            if (pGenerator->m_nOrderValue != nCounter)
            {
                pGenerator->m_nOrderValue = nCounter;
                bChanged = true;
            }
            ++nCounter;
        }
    }
    if (bChanged)
        m_pTreeModel->GenerationOrderValuesChanged();
}

void CGenerationEditor::AutoLayout()
{
    if (m_pTreeModel == nullptr)
        return;
    std::vector<CGenerator*>& vList = m_pTreeModel->m_vGenerators;
    if (!vList.empty())
    {
        // The list and the levels change under the collision thread's reads otherwise.
        m_pTreeModel->StopCollisionThread();
        const CListGraph cGraph(*m_pTreeModel);
        // Breadth first from the parentless generators; children in the order of the link list.
        std::unordered_map<const CGenerator*, std::vector<CGenerator*>> mapChildren;
        for (const CLink* pLink : m_pTreeModel->GetLinks())
        {
            if (pLink->GetSourceGenerator() != nullptr && pLink->GetTargetGenerator() != nullptr)
                mapChildren[pLink->GetSourceGenerator()].push_back(pLink->GetTargetGenerator());
        }
        std::vector<CGenerator*> vQueue;
        std::unordered_set<const CGenerator*> setQueued;
        for (CGenerator* pGenerator : vList)
        {
            if (!cGraph.HasParent(pGenerator) && setQueued.insert(pGenerator).second)
                vQueue.push_back(pGenerator);
        }
        for (size_t uiHead = 0; uiHead < vQueue.size(); ++uiHead)
        {
            CGenerator* pGenerator = vQueue[uiHead];
            const auto it = mapChildren.find(pGenerator);
            if (it == mapChildren.end())
                continue;
            for (CGenerator* pChild : it->second)
            {
                // Only the model's own generators, each once.
                if (cGraph.Index(pChild) < 0 || !setQueued.insert(pChild).second)
                    continue;
                pChild->SetLevel(pGenerator->GetLevel() + 1);
                vQueue.push_back(pChild);
            }
        }
        if (vQueue.size() != vList.size())
        {
            OrlInternalError("Layout generators",
                             "%d generators lie outside every tree of links; they keep their order at the "
                             "end of the list.\n",
                             static_cast<int>(vList.size() - vQueue.size()));
            for (CGenerator* pGenerator : vList)
            {
                if (setQueued.insert(pGenerator).second)
                    vQueue.push_back(pGenerator);
            }
        }
        vList = vQueue;
    }
    Animate();
    AlignLevelsRecursive(1);
    if (!vList.empty())
    {
        if (CGenerator* pStart = m_pTreeModel->GetStartGenerator())
            pStart->CleanUpCollapsedIconPositions(m_fAnimation);
    }
    Redraw();
}

void CGenerationEditor::AlignLevelsRecursive(int nLevel)
{
    if (m_pTreeModel == nullptr)
        return;
    std::vector<CGenerator*>& vList = m_pTreeModel->m_vGenerators;
    struct SAlignEntry
    {
        CGenerator* m_pGenerator;
        int m_nParentIndex;
    };
    std::vector<SAlignEntry> vEntries;
    std::unordered_map<const CGenerator*, int> mapIndex;
    for (size_t i = 0; i < vList.size(); ++i)
    {
        mapIndex.emplace(vList[i], static_cast<int>(i));
        if (vList[i]->GetLevel() == nLevel)
            vEntries.push_back({vList[i], -1});
    }
    if (vEntries.empty())
    {
        LayoutGenerators();
        return;
    }
    for (SAlignEntry& sEntry : vEntries)
    {
        std::vector<CGenerator*> vParents;
        m_pTreeModel->GetAllGeneratorsLinkedTo(sEntry.m_pGenerator, vParents);
        if (vParents.size() == 1)
        {
            const auto it = mapIndex.find(vParents.front());
            if (it != mapIndex.end())
                sEntry.m_nParentIndex = it->second;
        }
    }
    // Equal parent positions keep their list order.
    std::stable_sort(vEntries.begin(), vEntries.end(),
                     [](const SAlignEntry& sA, const SAlignEntry& sB)
                     { return sA.m_nParentIndex < sB.m_nParentIndex; });
    m_pTreeModel->StopCollisionThread();
    std::vector<CGenerator*> vNewList;
    vNewList.reserve(vList.size());
    for (const SAlignEntry& sEntry : vEntries)
        vNewList.push_back(sEntry.m_pGenerator);
    for (CGenerator* pGenerator : vList)
    {
        if (pGenerator->GetLevel() != nLevel)
            vNewList.push_back(pGenerator);
    }
    vList = vNewList;
    LayoutGenerators();
}

void CGenerationEditor::AutoLandscape()
{
    unsigned int uiWidth = 0;
    unsigned int uiHeight = 0;
    GetWindowSize(uiWidth, uiHeight, false);
    if (uiHeight == 0)
        return;
    const float fHeight = m_cExtents.m_vecMax.y - m_cExtents.m_vecMin.y;
    if (!(fHeight > 0.0f))
        return;
    const float fWindowAspect = static_cast<float>(uiWidth) / static_cast<float>(uiHeight);
    const float fLayoutAspect = (m_cExtents.m_vecMax.x - m_cExtents.m_vecMin.x) / fHeight;
    const bool bLandscape = (fWindowAspect >= 1.0f) != (fLayoutAspect >= 1.0f);
    if (bLandscape == m_bLandScapeMode)
        return;
    m_bLandScapeMode = bLandscape;
    Zoom(ZOOM_ALL);
}

bool CGenerationEditor::CanAutoLayout() const
{
    if (m_pTreeModel == nullptr)
        return false;
    int nDeep = 0;
    for (const CGenerator* pGenerator : m_pTreeModel->GetGenerators())
    {
        if (pGenerator->GetLevel() > 1 && ++nDeep >= 2)
            return true;
    }
    return false;
}

void CGenerationEditor::UpdateGeneratorDescendants()
{
    if (m_pTreeModel == nullptr)
        return;
    std::unordered_set<const CGenerator*> setSources;
    for (const CLink* pLink : m_pTreeModel->GetLinks())
        setSources.insert(pLink->GetSourceGenerator());
    for (CGenerator* pGenerator : m_pTreeModel->GetGenerators())
        pGenerator->m_bHasDescendants = setSources.count(pGenerator) != 0;
}
