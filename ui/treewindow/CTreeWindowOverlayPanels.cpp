// The tree window's overlay panels that follow the status lines: the polygon statistics at the top left,
// the lightmap UV view, the handle tooltip at the pointer, the level-of-detail scale at the left edge with
// its menu button, the wind gauge at the right edge, the red screenshot safe frame and the selected
// message above the status lines.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowLightmapCache.h"

#include "ui/dialogs/CErrorDialog.h"
#include "ui/dialogs/MessageIcons.h"

#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CStartNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"

#include "framework/OrlInputState.h"
#include "framework/OrlString.h"
#include "model/services/AppServices.h"

#include <GL/gl.h>

#include <QString>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

using dvmodel::App;

namespace
{
const OrlVec4 c_vecStatsColor(0.75f, 0.75f, 0.75f, 1.0f);
const OrlVec4 c_vecStatsPanel(0.0f, 0.0f, 0.0f, 0.65f);
constexpr float c_fStatsMargin = 5.0f;

// The stages of SModelStats as the panel groups them.
enum EStatsStage
{
    STAGE_BRANCHES = 0,
    STAGE_BRANCHES_SECOND = 1,
    STAGE_SUBD_BRANCHES = 3,
    STAGE_CAPS = 4,
    STAGE_SUBD_CAPS = 5,
    STAGE_FRONDS = 6,
    STAGE_LEAF_CARDS = 7,
    STAGE_LEAF_MESHES = 8,
    STAGE_BATCHED_CARDS = 9,
    STAGE_BATCHED_MESHES = 10,
    STAGE_ZONES = 15,
    STAGE_PROXIES = 18
};

const char* UnitWord(int nPrimitive)
{
    return nPrimitive == SModelStats::c_nTriangles ? "tris" : "quads";
}

// A count as the panel prints it; sums that do not fit are shown as the largest count.
std::string CountText(long long nCount)
{
    return OrlFormatInt(static_cast<int>(std::clamp<long long>(nCount, 0, INT_MAX)));
}
} // namespace

// --- Polygon statistics ----------------------------------------------------------------------------------

bool CTreeWindow::StatsShowModel()
{
    CTreeModel& cModel = GetModel();
    if (cModel.GetNumObjectsSelected() == 0)
        return true;
    if (cModel.m_nNumGeneratorsSelected != 1)
        return false;
    std::vector<CGenerator*> vSelected;
    cModel.GetSelectedGenerators(vSelected);
    const CNode* pStart = cModel.GetStartNode();
    return vSelected.size() == 1 && pStart != nullptr && pStart->GetGenerator() == vSelected.front();
}

void CTreeWindow::QueueTriangleCountStats()
{
    CTreeModel& cModel = GetModel();
    const OrlSysApp* pApp = App();
    const float fScale = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    const float fSize = 12.0f * fScale;
    const float fHeight = static_cast<float>(m_uiHeight);

    StartTexts();
    const bool bModel = StatsShowModel();
    const SModelStats& sStats = bModel ? cModel.m_sStats : cModel.m_sSelectedStats;
    for (int n = 0; n < 3; ++n)
        AddText(7.5f, fHeight - 2.0f * fSize, fSize, TEXT_ALIGN_TOP_LEFT, c_vecStatsColor,
                bModel ? "POLYGONS - MODEL" : "POLYGONS - SELECTED");

    const float fLabelX = 85.0f * fScale + 5.0f;
    const float fValueX = 85.0f * fScale + 10.0f;
    const float fStep = 1.1f * fSize;
    float fY = fHeight - 3.2f * fSize - 5.0f;
    // A row: the label (queued nLabelTimes), the number alone, then the number with its unit and note
    // over it; without a unit the number alone twice.
    auto addRow = [&](const char* pszLabel, int nLabelTimes, long long nValue, const char* pszUnit,
                      const std::string& strNote)
    {
        for (int n = 0; n < nLabelTimes; ++n)
            AddText(fLabelX, fY, fSize, TEXT_ALIGN_TOP_RIGHT, c_vecStatsColor, pszLabel);
        const std::string strNumber = CountText(nValue);
        AddText(fValueX, fY, fSize, TEXT_ALIGN_TOP_LEFT, c_vecStatsColor, strNumber);
        AddText(fValueX, fY, fSize, TEXT_ALIGN_TOP_LEFT, c_vecStatsColor,
                pszUnit != nullptr ? strNumber + " " + pszUnit + strNote : strNumber);
        fY -= fStep;
    };
    auto count = [&sStats](int nStage) { return static_cast<long long>(sStats.m_auiPolygons[nStage]); };
    auto unit = [&sStats](int nStage) { return UnitWord(sStats.m_anPrimitive[nStage]); };
    // Collision removes polygons from the model's geometry only: the model's counts are reduced, the
    // selection's show what it had before.
    auto afterCollision = [bModel](long long nCount, long long nRemoved, std::string& strNote)
    {
        if (nRemoved == 0)
            return nCount;
        strNote = bModel ? " (after collision)" : " (before collision)";
        return bModel ? std::max(0LL, nCount - nRemoved) : nCount;
    };
    const long long nFrondsRemoved = cModel.GetNumFrondPolysRemovedByCollision();
    const long long nLeavesRemoved = cModel.GetNumBatchedLeafPolysRemovedByCollision();

    const long long nBranches = count(STAGE_BRANCHES) + count(STAGE_BRANCHES_SECOND);
    if (nBranches != 0)
        addRow("branches:", 1, nBranches, unit(STAGE_BRANCHES), "");
    if (count(STAGE_SUBD_BRANCHES) != 0)
        addRow("sub-d branches:", 1, count(STAGE_SUBD_BRANCHES), unit(STAGE_SUBD_BRANCHES), "");
    if (count(STAGE_CAPS) != 0)
        addRow("caps:", 1, count(STAGE_CAPS), unit(STAGE_CAPS), "");
    if (count(STAGE_SUBD_CAPS) != 0)
        addRow("sub-d caps:", 1, count(STAGE_SUBD_CAPS), unit(STAGE_SUBD_CAPS), "");
    if (count(STAGE_FRONDS) != 0)
    {
        std::string strNote;
        const long long nFronds = afterCollision(count(STAGE_FRONDS), nFrondsRemoved, strNote);
        addRow("fronds/fins:", 1, nFronds, unit(STAGE_FRONDS), strNote);
    }
    const long long nCards = count(STAGE_LEAF_CARDS) + count(STAGE_BATCHED_CARDS);
    if (nCards != 0)
        addRow("leaf cards:", 1, nCards, unit(STAGE_LEAF_CARDS), "");
    const long long nMeshes = count(STAGE_LEAF_MESHES) + count(STAGE_BATCHED_MESHES);
    if (nMeshes != 0)
    {
        std::string strNote;
        const long long nShown = afterCollision(nMeshes, nLeavesRemoved, strNote);
        addRow("leaf meshes:", 1, nShown, unit(STAGE_LEAF_MESHES), strNote);
    }
    if (count(STAGE_ZONES) != 0)
        addRow("zones:", 1, count(STAGE_ZONES), unit(STAGE_ZONES), "");
    if (count(STAGE_PROXIES) != 0)
        addRow("proxies:", 1, count(STAGE_PROXIES), unit(STAGE_PROXIES), "");
    // Geometry forces are triangle meshes.
    const long long nForces = sStats.m_uiGeometryForcePolygons;
    if (nForces != 0)
        addRow("geometry forces:", 1, nForces, UnitWord(SModelStats::c_nTriangles), "");

    long long nTotal = nForces;
    for (const int nStage : {STAGE_BRANCHES, STAGE_BRANCHES_SECOND, STAGE_SUBD_BRANCHES, STAGE_CAPS,
                             STAGE_SUBD_CAPS, STAGE_FRONDS, STAGE_LEAF_CARDS, STAGE_LEAF_MESHES,
                             STAGE_BATCHED_CARDS, STAGE_BATCHED_MESHES, STAGE_ZONES, STAGE_PROXIES})
        nTotal += count(nStage);
    if (bModel)
        nTotal = std::max(0LL, nTotal - nFrondsRemoved - nLeavesRemoved);
    addRow("TOTAL:", 3, nTotal, nullptr, "");

    // One empty row between the total and the counts that are not polygons.
    fY -= fStep;
    if (sStats.m_uiBones != 0)
        addRow("bones:", 1, sStats.m_uiBones, nullptr, "");
    if (sStats.m_uiCageQuads != 0)
        addRow("cages:", 1, sStats.m_uiCageQuads, "quads", "");
    if (sStats.m_uiProxies != 0)
        addRow("proxies:", 1, sStats.m_uiProxies, nullptr, "");
}

void CTreeWindow::DrawTriangleCountStats()
{
    const bool bTranslation = m_cTextureText.GetUseTranslation();
    m_cTextureText.SetUseTranslation(false);
    QueueTriangleCountStats();
    // The panel's box is kept apart: the window's text bounds stay those of the status lines.
    const OrlBox2 boxStatusLines = m_boxTextBounds;
    DrawTexts(c_vecStatsPanel, c_fStatsMargin, true);
    m_boxStatsPanel = m_boxTextBounds;
    m_boxTextBounds = boxStatusLines;
    m_cTextureText.SetUseTranslation(bTranslation);
}

// --- Screenshot safe frame -------------------------------------------------------------------------------

OrlBox2 CTreeWindow::SafeFrameBounds(float fWindowWidth, float fWindowHeight, float fFrameWidth,
                                     float fFrameHeight)
{
    OrlBox2 boxFrame;
    if (!(fWindowWidth > 0.0f && fWindowHeight > 0.0f && fFrameWidth > 0.0f && fFrameHeight > 0.0f))
        return boxFrame;
    const float fA = fFrameWidth / fWindowWidth;
    const float fB = fFrameHeight / fWindowHeight;
    const float fWidth = fB > fA ? fWindowWidth * fA / fB : fWindowWidth;
    const float fHeight = fB > fA ? fWindowHeight : fWindowHeight * fB / fA;
    const float fX0 = (fWindowWidth - fWidth) / 2.0f;
    const float fY0 = (fWindowHeight - fHeight) / 2.0f;
    boxFrame.m_vecMin = OrlVec2(fX0, fY0);
    boxFrame.m_vecMax = OrlVec2(fX0 + fWidth, fY0 + fHeight);
    return boxFrame;
}

// --- Wind gauge ------------------------------------------------------------------------------------------

// --- Lightmap UV view ------------------------------------------------------------------------------------

void CTreeWindow::ComputeUVBounds(float& fLeft, float& fRight, float& fBottom, float& fTop)
{
    const float fSide = static_cast<float>(std::min(m_uiWidth, m_uiHeight));
    const float fPortion = std::clamp(Real(PROP_LIGHTMAP_VIEW), 0.0f, 1.0f);
    fLeft = fBottom = 0.03f * fSide;
    fRight = fTop = (fPortion * 0.9f + 0.1f) * 0.97f * fSide;
}

std::unordered_map<const void*, OrlDisplayObject*> CTreeWindow::LightmapOwnerLookup()
{
    // The layout names its owners without their kind; only the generators' nodes and the window's
    // objects that are still held are looked at, a node under its own address.
    std::unordered_map<const void*, OrlDisplayObject*> mapOwners;
    CTreeModel& cModel = GetModel();
    if (CNode* pStart = cModel.GetStartNode())
        mapOwners.emplace(static_cast<const void*>(pStart), pStart);
    for (CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator == nullptr)
            continue;
        for (CNode* pNode : pGenerator->GetNodes())
            if (pNode != nullptr)
                mapOwners.emplace(static_cast<const void*>(pNode), pNode);
    }
    std::vector<OrlDisplayObject*> vStack;
    if (const std::vector<OrlDisplayObject*>* pObjects = GetDisplayObjects())
        vStack = *pObjects;
    while (!vStack.empty())
    {
        OrlDisplayObject* pObject = vStack.back();
        vStack.pop_back();
        if (pObject == nullptr || dynamic_cast<const CNode*>(pObject) != nullptr ||
            !mapOwners.emplace(static_cast<const void*>(pObject), pObject).second)
            continue;
        vStack.insert(vStack.end(), pObject->GetChildren().begin(), pObject->GetChildren().end());
    }
    return mapOwners;
}

void CTreeWindow::LightmapSelectedOwners(std::vector<const void*>& vSelected)
{
    // The objects LightmapOwnerLookup holds that show selected: selected themselves, or a node of a
    // selected generator. Nothing of the layout is looked at, so an owner gone since it was laid out is
    // never reached.
    vSelected.clear();
    CTreeModel& cModel = GetModel();
    auto addNode = [&vSelected](const CNode* pNode)
    {
        const CGenerator* pGenerator = pNode->GetGenerator();
        if (pNode->IsSelected() || (pGenerator != nullptr && pGenerator->IsSelected()))
            vSelected.push_back(static_cast<const void*>(pNode));
    };
    if (const CNode* pStart = cModel.GetStartNode())
        addNode(pStart);
    for (const CGenerator* pGenerator : cModel.GetGenerators())
    {
        if (pGenerator == nullptr)
            continue;
        for (const CNode* pNode : pGenerator->GetNodes())
            if (pNode != nullptr)
                addNode(pNode);
    }
    std::vector<OrlDisplayObject*> vStack;
    if (const std::vector<OrlDisplayObject*>* pObjects = GetDisplayObjects())
        vStack = *pObjects;
    std::unordered_set<const OrlDisplayObject*> setSeen;
    while (!vStack.empty())
    {
        OrlDisplayObject* pObject = vStack.back();
        vStack.pop_back();
        if (pObject == nullptr || dynamic_cast<const CNode*>(pObject) != nullptr ||
            !setSeen.insert(pObject).second)
            continue;
        if (pObject->IsSelected())
            vSelected.push_back(static_cast<const void*>(pObject));
        vStack.insert(vStack.end(), pObject->GetChildren().begin(), pObject->GetChildren().end());
    }
}

// --- Handle tooltip --------------------------------------------------------------------------------------
