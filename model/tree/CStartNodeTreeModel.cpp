// The tree-wide settings that the start node hands to its model: interactive degradation, dynamic levels
// of detail, randomisation, leaf and proxy collision; the restoring of culled and spread leaves, and the
// culling of proxies that come too close to a heavier one. GUI thread; progress goes to the application.

#include "model/tree/CTreeModel.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/node/CNodeChildren.h"

#include "framework/OrlSysApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace
{
std::string Format(const char* pszFormat, int a, int b)
{
    // snprintf cuts the text at 63 characters and terminates it, so a longer step text would lose
    // its tail and not overrun the buffer. The format must take exactly two int values.
    char acText[64];
    std::snprintf(acText, sizeof(acText), pszFormat, a, b);
    return acText;
}

bool LoadingOrUndoing()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    return pApp != nullptr && (pApp->IsLoading() || pApp->IsUndoing());
}

// Un-culls the nodes in order under a progress report; a cancel stops after the node it came with.
void UnCullWithProgress(const std::vector<CNode*>& vNodes, const char* pszTitle, const char* pszStep)
{
    const int nTotal = static_cast<int>(vNodes.size());
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
    {
        pApp->StartProgressDialog(pszTitle, nTotal, true);
    }
    for (int i = 0; i < nTotal; ++i)
    {
        // Without an application there is no report and no cancel, and the loop runs to its end.
        // Null entries count as steps but are skipped.
        const bool bGoOn = pApp == nullptr || pApp->UpdateProgressDialog(i, Format(pszStep, i, nTotal));
        if (vNodes[static_cast<std::size_t>(i)] != nullptr)
        {
            vNodes[static_cast<std::size_t>(i)]->Cull(false);
        }
        if (!bGoOn)
        {
            break;
        }
    }
    if (pApp != nullptr)
    {
        pApp->StopProgressDialog();
    }
}
} // namespace

void CTreeModel::SetLeafCollisionTolerance(float fTolerance, bool /*bFlag*/)
{
    m_fLeafCollisionTolerance = fTolerance;
}

void CTreeModel::SetLeafCollisionSpreadFactor(float fFactor, bool /*bFlag*/)
{
    m_fLeafCollisionSpreadFactor = fFactor;
}

void CTreeModel::SetLeafCollisionAutomaticStyle(int nStyle)
{
    // The restoring comes before the new style is stored, so the leaves go back while the old one
    // is still in force.
    UnCullLeaves();
    UnSpreadOutLeaves();
    m_nLeafCollisionAutomaticStyle = nStyle;
}

void CTreeModel::SetLeafCollisionStyle(int nStyle)
{
    UnCullLeaves();
    UnSpreadOutLeaves();
    m_nLeafCollisionStyle = nStyle;
}

void CTreeModel::EnableLeafCollision(bool bEnable)
{
    // Nothing is restored or redrawn when the state stays the same. Switching on just sets the
    // flag; switching off also puts the leaves back.
    if (bEnable == m_bLeafCollisionEnabled)
    {
        return;
    }
    m_bLeafCollisionEnabled = bEnable;
    if (!bEnable)
    {
        UnCullLeaves();
        UnSpreadOutLeaves();
    }
}

// The generated nodes of every generator whose template answers bKind, in generator order.
std::vector<CNode*> CTreeModel::CollectNodesOfKind(bool (*pfnKind)(const CNode&)) const
{
    // Works in two passes: the first adds up the expected nodes so that the list has its full
    // size, the second lets the generators write into it, with uiIndex as the running position.
    unsigned int uiCount = 0;
    for (const CGenerator* pGenerator : m_vGenerators)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate != nullptr && pfnKind(*pTemplate))
        {
            uiCount += pGenerator->GetNumGeneratedNodes();
        }
    }
    std::vector<CNode*> vNodes(uiCount, nullptr);
    unsigned int uiIndex = 0;
    for (const CGenerator* pGenerator : m_vGenerators)
    {
        const CNode* pTemplate = pGenerator->GetTemplateNode();
        if (pTemplate != nullptr && pfnKind(*pTemplate))
        {
            pGenerator->CollectNodes(uiIndex, vNodes);
        }
    }
    // Drops the places that were not filled: with 10 expected and 8 written, the two trailing
    // nulls go. The minimum stops an index beyond the list from making it grow.
    vNodes.resize(std::min<std::size_t>(uiIndex, vNodes.size()));
    return vNodes;
}

void CTreeModel::AfterCullingChange()
{
    m_bClearDisplayLists = true;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->RedrawActiveDisplaySystem();
    }
}

void CTreeModel::UnCullLeaves()
{
    // While a document loads or an undo runs, this call leaves the culled states alone.
    if (LoadingOrUndoing())
    {
        return;
    }
    UnCullWithProgress(CollectNodesOfKind([](const CNode& cNode) { return cNode.IsLeaf(); }),
                       "Restoring culled leaves", "Restoring %d of %d");
    AfterCullingChange();
}

void CTreeModel::UnSpreadOutLeaves()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
    {
        pApp->StartProgressDialog("Restoring leaf positions", 0, true);
    }
    // The walk is breadth first from the start node: a node is put back, then its children join
    // the end of the queue. The number of nodes is not known ahead, so the progress total is 0.
    std::deque<CNode*> dqQueue;
    if (m_pStartNode != nullptr)
    {
        dqQueue.push_back(m_pStartNode);
    }
    while (!dqQueue.empty())
    {
        CNode* pNode = dqQueue.front();
        dqQueue.pop_front();
        const bool bGoOn = pApp == nullptr || pApp->UpdateProgressDialog(0, std::string());
        // Only the leaf kind that spreads has a position to put back; the others answer with nothing.
        pNode->ResetCullPosition();
        // After a cancel the node in hand has been put back, but its children and the nodes still
        // queued are not visited.
        if (!bGoOn)
        {
            break;
        }
        dvnode::ForEachChildNode(*pNode, [&dqQueue](CNode& cChild) { dqQueue.push_back(&cChild); });
    }
    if (pApp != nullptr)
    {
        pApp->StopProgressDialog();
    }
    AfterCullingChange();
}

namespace
{
bool IsProxyKind(const CNode& cNode)
{
    return cNode.IsProxy();
}

// The weight order of proxy culling: heaviest first; a weight that is not a number counts as the
// lightest, and equal weights keep the order the proxies were gathered in.
struct CProxySortFunctor
{
    bool operator()(const CTreeModel::SProxyCull& a, const CTreeModel::SProxyCull& b) const
    {
        return Key(a.m_fWeight) > Key(b.m_fWeight);
    }
    // A plain > with a NaN is false both ways, so NaN would seem equal to every weight and break
    // the strict weak ordering that std::stable_sort requires.
    static float Key(float f) { return std::isnan(f) ? -std::numeric_limits<float>::infinity() : f; }
};
} // namespace

// A greedy choice: the proxies are culled first, then taken from heaviest to lightest, and one is
// kept when it stands clear of those already kept. A dropped proxy blocks no other. The kept ones
// are un-culled at the end.
void CTreeModel::CullProxies()
{
    const std::vector<CNode*> vNodes = CollectNodesOfKind(&IsProxyKind);
    std::vector<SProxyCull> vEntries;
    vEntries.reserve(vNodes.size());
    for (CNode* pNode : vNodes)
    {
        if (pNode != nullptr)
        {
            // The weight is read before the node is culled, so the culled state cannot influence
            // it.
            vEntries.push_back(SProxyCull{pNode, pNode->GetWorldBuildingCollisionWeight()});
            pNode->Cull(true);
        }
    }
    std::stable_sort(vEntries.begin(), vEntries.end(), CProxySortFunctor());

    const int nTotal = static_cast<int>(vEntries.size());
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
    {
        pApp->StartProgressDialog("Culling Proxies", nTotal, true);
    }
    struct SKept
    {
        CNode* m_pNode;
        OrlVec3 m_vecPosition;
        float m_fRadius;
    };
    std::vector<SKept> vKept;
    bool bCancelled = false;
    for (int i = 0; i < nTotal && !bCancelled; ++i)
    {
        CNode* pNode = vEntries[static_cast<std::size_t>(i)].m_pNode;
        // Such a proxy stays culled and takes no room from the others.
        if (!pNode->HasValidPosition() || pNode->m_bDeleted.load() || pNode->IsPruned())
        {
            continue;
        }
        bCancelled = pApp != nullptr && !pApp->UpdateProgressDialog(i, Format("Pass %d of %d", i, nTotal));
        const OrlVec3 vecPosition = pNode->GetStartPosition();
        const float fRadius = pNode->GetBroadCullRadius();
        const bool bTooClose =
            !bCancelled && std::any_of(vKept.begin(), vKept.end(),
                                       [&](const SKept& sKept)
                                       {
                                           const float d = (vecPosition - sKept.m_vecPosition).Length();
                                           // With scale 1 and radii 2 and 3, a distance of 4 is
                                           // too close because 5 > 4, while a distance of 5 is
                                           // enough. A larger scale demands wider gaps.
                                           return (fRadius + sKept.m_fRadius) * m_fProxyCollisionScale > d;
                                       });
        if (!bTooClose)
        {
            vKept.push_back(SKept{pNode, vecPosition, fRadius});
        }
    }
    if (!bCancelled)
    {
        for (const SKept& sKept : vKept)
        {
            sKept.m_pNode->Cull(false);
        }
    }
    if (pApp != nullptr)
    {
        pApp->StopProgressDialog();
    }
    AfterCullingChange();
}

void CTreeModel::RestoreProxies()
{
    UnCullWithProgress(CollectNodesOfKind(&IsProxyKind), "Restoring Proxies", "Proxy %d of %d");
    AfterCullingChange();
}

void CTreeModel::SetAutoCullProxies(bool bAuto)
{
    m_bAutoCullProxies = bAuto;
    // Switching on culls at once with the present scale. Switching off un-culls the proxies,
    // including those culled through the button.
    if (bAuto)
    {
        CullProxies();
    }
    else
    {
        RestoreProxies();
    }
}

void CTreeModel::SetProxyCollisionScale(float fScale, bool bCull)
{
    m_fProxyCollisionScale = fScale;
    if (bCull)
    {
        CullProxies();
    }
}
