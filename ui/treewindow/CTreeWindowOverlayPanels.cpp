// The tree window's overlay panels that follow the status lines: the polygon statistics at the top left,
// the level-of-detail scale at the left edge with its menu button and the red screenshot safe frame.

#include "ui/treewindow/CTreeWindow.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlString.h"
#include "model/services/AppServices.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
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

void CTreeWindow::DrawSafeFrame()
{
    const OrlBox2 boxFrame = SafeFrameBounds(static_cast<float>(m_uiWidth), static_cast<float>(m_uiHeight),
                                             static_cast<float>(Int(PROP_SAFE_FRAME_WIDTH)),
                                             static_cast<float>(Int(PROP_SAFE_FRAME_HEIGHT)));
    if (boxFrame.IsValid())
    {
        const OrlVec2& vecMin = boxFrame.m_vecMin;
        const OrlVec2& vecMax = boxFrame.m_vecMax;
        const float fMiddle = (vecMin.x + vecMax.x) / 2.0f;
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glLineWidth(2.0f);
        glBegin(GL_LINE_LOOP);
        glVertex2f(vecMin.x, vecMin.y);
        glVertex2f(vecMax.x, vecMin.y);
        glVertex2f(vecMax.x, vecMax.y);
        glVertex2f(vecMin.x, vecMax.y);
        glEnd();
        glBegin(GL_LINES);
        glVertex2f(fMiddle, vecMin.y);
        glVertex2f(fMiddle, vecMin.y + 0.05f * (vecMax.y - vecMin.y));
        glEnd();
    }
    // The rest of the pass draws text in the frame's dark red, centred on its points.
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    m_cTextureText.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
    glColor4f(0.75f, 0.0f, 0.0f, 1.0f);
}

// --- Level-of-detail section -----------------------------------------------------------------------------

namespace
{
const OrlVec4 c_vecOverlayTextColor(0.0f, 0.0f, 0.0f, 0.5f);
const OrlVec4 c_vecFadeTriangleColor(112.0f / 255.0f, 138.0f / 255.0f, 165.0f / 255.0f, 0.75f);

void SetColor(const OrlVec4& vecColor)
{
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
}

void Disc(float fX, float fY, float fRadius)
{
    constexpr int c_nPoints = 24;
    constexpr float c_fTwoPi = 6.2831853f;
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < c_nPoints; ++i)
    {
        const float fAngle = c_fTwoPi * static_cast<float>(i) / static_cast<float>(c_nPoints - 1);
        glVertex2f(fX + fRadius * std::cos(fAngle), fY + fRadius * std::sin(fAngle));
    }
    glEnd();
}

// The icon texture over the square, its u = 1 edge at the left and v = 1 at the top.
void IconSquare(unsigned int uiTexture, const OrlBox2& boxSquare)
{
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(boxSquare.m_vecMax.x, boxSquare.m_vecMax.y);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(boxSquare.m_vecMax.x, boxSquare.m_vecMin.y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(boxSquare.m_vecMin.x, boxSquare.m_vecMin.y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(boxSquare.m_vecMin.x, boxSquare.m_vecMax.y);
    glEnd();
}
} // namespace

void CTreeWindow::DrawLodSection(const CTreeModel::SLodData& sLod)
{
    CTreeModel& cModel = GetModel();
    OrlSysApp* pApp = App();
    const float fScale = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    const float fBottom = 29.5f * fScale;
    glLineWidth(fScale);
    m_fLodBarBottom = fBottom;
    const float fSplit = m_c3dDisplaySystem.GetSplitterHeight() - 25.0f;
    m_fLodBarTop = fSplit + 0.75f * fSplit * (fScale - 1.0f) / 2.0f;
    m_boxLodSection.MakeEmpty();
    const bool bRoom = m_fLodBarTop - fBottom > 40.0f;
    if (sLod.m_bEnabled && !bRoom)
        return;

    if (sLod.m_bEnabled)
    {
        const float fTop = m_fLodBarTop;
        m_boxLodSection = OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(32.0f * fScale, fTop + 5.0f * fScale));
        // The manual value in the manual style, else the value the automatic style chose.
        const float fValue = cModel.GetLodStyle() == CTreeModel::LOD_STYLE_MANUAL ? cModel.m_fLodValue
                                                                                  : cModel.GetLodTransition();
        m_fLodMarkerY = fBottom + (fTop - fBottom) * (1.0f - std::clamp(fValue, 0.0f, 1.0f));
        if (IsOverlayOn())
        {
            // Rotated a quarter turn so that they read upward.
            glEnable(GL_TEXTURE_2D);
            m_cTextureText.PrepareForDrawing(true);
            m_cTextureText.SetSize(12.0f * fScale);
            SetColor(c_vecOverlayTextColor);
            const std::pair<float, const char*> aLabels[] = {{fBottom, "Low"}, {fTop, "High"}};
            for (const auto& [fY, pszLabel] : aLabels)
            {
                glPushMatrix();
                glTranslatef(20.0f * fScale, fY, 0.0f);
                glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
                m_cTextureText.SetAlignment(fY == fBottom ? TEXT_ALIGN_TOP_LEFT : TEXT_ALIGN_TOP_RIGHT);
                m_cTextureText.Draw(pszLabel, -1.0f);
                glPopMatrix();
            }
        }

        // The scale: a fade triangle, its edge and a tick per level, the axis and the value line.
        glDisable(GL_TEXTURE_2D);
        const int nLevels = std::max(2, sLod.m_nNumLods);
        auto levelY = [&](int k)
        { return fBottom + (fTop - fBottom) * static_cast<float>(k) / static_cast<float>(nLevels - 1); };
        const float fAxisX = 5.0f * fScale;
        const float fFadeX = 16.25f * fScale;
        const float fTickX = 20.0f * fScale;
        SetColor(c_vecFadeTriangleColor);
        glBegin(GL_TRIANGLES);
        for (int k = 0; k + 1 < nLevels; ++k)
        {
            glVertex2f(fFadeX, levelY(k + 1));
            glVertex2f(fAxisX, levelY(k + 1));
            glVertex2f(fAxisX, levelY(k));
        }
        glEnd();
        SetColor(c_vecOverlayTextColor);
        glBegin(GL_LINES);
        for (int k = 0; k + 1 < nLevels; ++k)
        {
            glVertex2f(fFadeX, levelY(k + 1));
            glVertex2f(fAxisX, levelY(k));
        }
        glEnd();
        glPointSize(3.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 0.2f);
        glBegin(GL_POINTS);
        for (int k = 0; k + 1 < nLevels; ++k)
            glVertex2f(fFadeX, levelY(k + 1));
        glEnd();
        SetColor(c_vecOverlayTextColor);
        glBegin(GL_LINES);
        for (int k = 0; k < nLevels; ++k)
        {
            glVertex2f(fAxisX, levelY(k));
            glVertex2f(fTickX, levelY(k));
        }
        glVertex2f(fAxisX, 34.5f * fScale);
        glVertex2f(fAxisX, fTop);
        glVertex2f(fAxisX, m_fLodMarkerY);
        glVertex2f(fTickX + 2.0f, m_fLodMarkerY);
        glEnd();
    }

    // The round menu button in the bottom-left corner, with three dots.
    if (pApp == nullptr || !pApp->IsExportMode())
    {
        glDisable(GL_TEXTURE_2D);
        const float fCentre = 14.75f * fScale;
        const float fRadius = 9.75f * fScale;
        glColor4f(0.0f, 0.0f, 0.0f, m_bLodMenuButtonHover ? 0.8f : 0.6f);
        Disc(fCentre, fCentre, fRadius);
        if (m_bLodMenuButtonHover)
            glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        else
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        const float fDot = 0.15f * fRadius;
        for (const float fOffset : {-0.4f * fRadius - fDot, 0.0f, 0.4f * fRadius + fDot})
            Disc(fCentre + fOffset, fCentre, fDot);
        m_boxLodMenuButton = OrlBox2(OrlVec2(fCentre - fRadius, fCentre - fRadius),
                                     OrlVec2(fCentre + fRadius, fCentre + fRadius));
    }

    // The marker: its fill tells an automatic style, its outline a manual one under the pointer.
    m_boxLodMarker.MakeEmpty();
    if (!sLod.m_bEnabled)
        return;
    m_boxLodMarker = OrlBox2(OrlVec2(20.0f * fScale, m_fLodMarkerY - 6.0f * fScale),
                             OrlVec2(32.0f * fScale, m_fLodMarkerY + 6.0f * fScale));
    const int eStyle = cModel.GetLodStyle();
    glEnable(GL_TEXTURE_2D);
    if (eStyle == 3)
        SetColor(m_bLodMarkerHover ? OrlVec4(1.0f, 1.0f, 0.0f, 1.0f) : OrlVec4(0.2f, 0.8f, 0.6f, 0.5f));
    else
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    IconSquare(m_texOverlayIcons[0].GetGlTexture(), m_boxLodMarker);
    if (eStyle != 0)
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    else
        SetColor(m_bLodMarkerHover ? OrlVec4(1.0f, 1.0f, 0.0f, 1.0f) : c_vecOverlayTextColor);
    IconSquare(m_texOverlayIcons[1].GetGlTexture(), m_boxLodMarker);
    glDisable(GL_TEXTURE_2D);
}
