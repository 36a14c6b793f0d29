// The tree window's 2D overlay: the text queue with its shaded panels and the status lines at the bottom
// right of the window.

#include "ui/treewindow/CTreeWindow.h"

#include "render/display/CShader.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/OrlCameraDescription.h"
#include "model/services/AppServices.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cfloat>
#include <cstdio>

using dvmodel::App;

namespace
{
const OrlVec4 c_vecDefaultTextColor(0.85f, 0.85f, 0.85f, 1.0f);
const OrlVec4 c_vecWarningColor(1.0f, 0.75f, 0.0f, 1.0f);
const OrlVec4 c_vecProgressColor(0.5f, 1.0f, 0.5f, 1.0f);
const OrlVec4 c_vecPanelColor(0.0f, 0.0f, 0.0f, 0.65f);
constexpr float c_fPanelMargin = 2.5f;

// A text's extents count for a panel only when they hold something: an empty string has none.
bool CountsForPanel(const OrlBox3& cBox, const std::string& strText)
{
    if (strText.empty())
        return false;
    for (int i = 0; i < 2; ++i)
    {
        if (cBox.m_vecMin[i] == FLT_MAX || cBox.m_vecMax[i] == -FLT_MAX ||
            cBox.m_vecMin[i] > cBox.m_vecMax[i])
            return false;
    }
    return true;
}

std::array<float, 4> Rgba(const OrlVec4& vecColor)
{
    return {{vecColor.x, vecColor.y, vecColor.z, vecColor.w}};
}

// A shaded panel, untextured, with its corners in the order the overlay has always drawn them.
void AddPanel(OrlDrawBatch& cBatch, const OrlVec4& vecColor, float fMinX, float fMinY, float fMaxX,
              float fMaxY)
{
    const std::array<OrlQuadCorner, 4> asCorners{
        {OrlQuadCorner{0.0f, 0.0f, fMaxX, fMaxY}, OrlQuadCorner{0.0f, 0.0f, fMinX, fMaxY},
         OrlQuadCorner{0.0f, 0.0f, fMinX, fMinY}, OrlQuadCorner{0.0f, 0.0f, fMaxX, fMinY}}};
    cBatch.AddQuads(0, false, Rgba(vecColor), asCorners.data(), 1);
}

// A text's glyphs, with the text object's size and alignment, where drawing it at its origin placed them
// (as one quad of its image once the cache holds one).
void BatchText(OrlDrawBatch& cBatch, OrlLabelCache& cCache, const OrlTextureText& cText,
               const CTreeWindow::SText& sText, std::vector<OrlQuadCorner>& vCorners)
{
    cCache.AddText(cBatch, cText, sText.m_strText, -1.0f, sText.m_fX, sText.m_fY, Rgba(sText.m_vecColor),
                   vCorners);
}

std::string Format(const char* pFormat, double dA, double dB, double dC = 0.0)
{
    char acBuffer[256];
    std::snprintf(acBuffer, sizeof(acBuffer), pFormat, dA, dB, dC);
    return acBuffer;
}
} // namespace

// --- Text queue ---------------------------------------------------------------------------------------------

void CTreeWindow::AddText(float fX, float fY, float fSize, ETextAlign eAlignment, const OrlVec4& vecColor,
                          const std::string& strText)
{
    m_vTexts.push_back(SText{fX, fY, eAlignment, vecColor, fSize, strText});
}

void CTreeWindow::AddDelayedText(float fX, float fY, float fSize, ETextAlign eAlignment,
                                 const OrlVec4& vecColor, const std::string& strText)
{
    if (m_vDelayedTexts.size() >= c_nMaxDelayedTexts)
        return;
    m_vDelayedTexts.push_back(SText{fX, fY, eAlignment, vecColor, fSize, strText});
}

float CTreeWindow::DrawTexts(const OrlVec4& vecBackground, float fMargin, bool bTrackBounds)
{
    if (m_vTexts.empty() && m_vDelayedTexts.empty())
        return 0.0f;

    m_cTextureText.PrepareForDrawing(true);
    if (bTrackBounds)
        m_boxTextBounds.MakeEmpty();
    m_cTextBatch.Begin(
        OrlBox2(OrlVec2(0.0f, 0.0f), OrlVec2(static_cast<float>(m_uiWidth), static_cast<float>(m_uiHeight))),
        static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight));
    m_cLabelCache.BeginFrame(static_cast<int>(m_uiWidth), static_cast<int>(m_uiHeight));

    float fTop = -FLT_MAX;
    if (!m_vTexts.empty())
    {
        OrlBox2 boxPanel;
        for (const SText& sText : m_vTexts)
        {
            m_cTextureText.SetSize(sText.m_fSize);
            m_cTextureText.SetAlignment(sText.m_eAlignment);
            const OrlBox3 cExtents = m_cTextureText.GetExtents(sText.m_strText);
            if (!CountsForPanel(cExtents, sText.m_strText))
                continue;
            boxPanel.ExpandAround(
                OrlVec2(cExtents.m_vecMin.x + sText.m_fX, cExtents.m_vecMin.y + sText.m_fY));
            boxPanel.ExpandAround(
                OrlVec2(cExtents.m_vecMax.x + sText.m_fX, cExtents.m_vecMax.y + sText.m_fY));
        }
        // Only texts without extents: the panel is the margin around nothing, as the sums give.
        boxPanel.m_vecMin -= OrlVec2(fMargin, fMargin);
        boxPanel.m_vecMax += OrlVec2(fMargin, fMargin);
        if (boxPanel.IsValid())
        {
            AddPanel(m_cTextBatch, vecBackground, boxPanel.m_vecMin.x, boxPanel.m_vecMin.y,
                     boxPanel.m_vecMax.x, boxPanel.m_vecMax.y);
            if (bTrackBounds)
            {
                m_boxTextBounds.ExpandAround(boxPanel.m_vecMin);
                m_boxTextBounds.ExpandAround(boxPanel.m_vecMax);
            }
            fTop = boxPanel.m_vecMax.y;
        }

        for (const SText& sText : m_vTexts)
        {
            m_cTextureText.SetSize(sText.m_fSize);
            m_cTextureText.SetAlignment(sText.m_eAlignment);
            BatchText(m_cTextBatch, m_cLabelCache, m_cTextureText, sText, m_vTextCorners);
        }
    }

    const OrlVec4 vecLastColor =
        m_vDelayedTexts.empty() ? m_vTexts.back().m_vecColor : m_vDelayedTexts.back().m_vecColor;
    if (!m_vDelayedTexts.empty())
    {
        for (const SText& sText : m_vDelayedTexts)
        {
            m_cTextureText.SetAlignment(sText.m_eAlignment);
            m_cTextureText.SetSize(sText.m_fSize);
            const OrlBox3 cExtents = m_cTextureText.GetExtents(sText.m_strText);
            if (CountsForPanel(cExtents, sText.m_strText))
                AddPanel(m_cTextBatch, vecBackground, sText.m_fX + cExtents.m_vecMin.x - fMargin,
                         sText.m_fY + cExtents.m_vecMin.y - fMargin,
                         sText.m_fX + cExtents.m_vecMax.x + fMargin,
                         sText.m_fY + cExtents.m_vecMax.y + fMargin);
            BatchText(m_cTextBatch, m_cLabelCache, m_cTextureText, sText, m_vTextCorners);
        }
        m_vDelayedTexts.clear();
    }
    m_cLabelCache.RenderPending();
    m_cTextBatch.Draw();
    // What drawing the texts one by one left: texturing on with the font bound, the last text's colour
    // current (the batch's colours leave it undefined).
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, OrlTextureText::GetFontTexture());
    glColor4f(vecLastColor.x, vecLastColor.y, vecLastColor.z, vecLastColor.w);
    return fTop;
}

// --- Status lines -------------------------------------------------------------------------------------------

CTreeWindow::SStatusLine CTreeWindow::FirstStatusLine()
{
    CTreeModel& cModel = GetModel();
    if (cModel.IsComputeOff())
        return {"Computing disabled - press F11 to resume", c_vecWarningColor, 1};
    if (cModel.IsQuantizing())
        return {cModel.GetComputeProgress(), c_vecProgressColor, 1};

    const int nThreads = cModel.GetComputeThreadCount();
    char acPrefix[64];
    std::snprintf(acPrefix, sizeof(acPrefix), "[%d cpu thread%s], ", nThreads, nThreads >= 2 ? "s" : "");
    const double dCompute = cModel.GetLastComputeTime();
    const double dDraw = cModel.GetLastDrawTime();
    const OrlCameraDescription* pCamera = m_c3dDisplaySystem.GetCurrentCameraDescription();
    if (pCamera != nullptr && pCamera->m_bOrthographic)
        return {acPrefix + Format("Last Compute %4.2f ms (draw time %4.2f ms)", dCompute, dDraw),
                c_vecDefaultTextColor, 1};

    // The centre of an unset or inverted box is the origin.
    const OrlBox3 cBox = cModel.GetTransformedExtents(false);
    const OrlVec3 vecCentre =
        cBox.IsValid() ? (cBox.m_vecMin + cBox.m_vecMax) * 0.5f : OrlVec3(0.0f, 0.0f, 0.0f);
    const double dDistance = pCamera != nullptr ? (pCamera->m_vecPosition - vecCentre).Length() : 0.0;
    return {acPrefix + Format("Last Compute %4.2f ms (draw time %4.2f ms), distance %4.2f", dCompute, dDraw,
                              dDistance),
            c_vecDefaultTextColor, 1};
}

std::vector<CTreeWindow::SStatusLine> CTreeWindow::StatusLines()
{
    CTreeModel& cModel = GetModel();
    std::vector<SStatusLine> vLines;
    if (cModel.IsGrowthHeldByGeneratorForces() && cModel.GetTimelineData().m_bGrowth)
        vLines.push_back({"Growth disabled due to generator based geometry forces", c_vecWarningColor, 1});
    float fFraction = 0.0f;
    if (CAssets* pAssets = cModel.GetAssets(); pAssets != nullptr && pAssets->IsLoadingTextures(&fFraction))
    {
        char acText[64];
        std::snprintf(acText, sizeof(acText), "Streaming textures from disk (%d%%)...",
                      static_cast<int>(100.0f * fFraction));
        vLines.push_back({acText, c_vecProgressColor, 1});
    }
    if (ConserveGraphicsCardMemory())
        vLines.push_back({"Conserve graphics card memory: on", OrlVec4(1.0f, 0.75f, 1.0f, 1.0f), 1});
    if (cModel.m_bStitchHint)
        vLines.push_back(
            {"Select a stitch in node editing mode to preview the texture blend", c_vecWarningColor, 1});
    if (cModel.m_cCollisionThread.IsRunning())
        vLines.push_back({"Computing collision solution", OrlVec4(0.1f, 0.75f, 0.1f, 1.0f), 2});
    // "Collision disabled for growth" waits for a rule of when growth turns collision off; the model
    // makes no such report.
    return vLines;
}

void CTreeWindow::QueueStatusLines()
{
    // Bottom-right anchored, the first at the bottom and each further one a line above it; a line queued
    // more than once is drawn over itself and looks bolder.
    const OrlSysApp* pApp = App();
    const float fSize = 12.0f * (pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f);
    StartTexts();
    const float fX = static_cast<float>(m_uiWidth) - 5.0f;
    float fY = 5.0f;
    const SStatusLine sFirst = FirstStatusLine();
    AddText(fX, fY, fSize, TEXT_ALIGN_BOTTOM_RIGHT, sFirst.m_vecColor, sFirst.m_strText);
    for (const SStatusLine& sLine : StatusLines())
    {
        fY += fSize + 5.0f;
        for (int n = 0; n < sLine.m_nTimes; ++n)
            AddText(fX, fY, fSize, TEXT_ALIGN_BOTTOM_RIGHT, sLine.m_vecColor, sLine.m_strText);
    }
}

// --- Overlay pass -------------------------------------------------------------------------------------------

void CTreeWindow::DrawOverlay()
{
    const bool bShow = IsOverlayOn();

    // Flat drawing over the whole window.
    glViewport(0, 0, static_cast<GLsizei>(m_uiWidth), static_cast<GLsizei>(m_uiHeight));
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(m_uiWidth), 0.0, static_cast<double>(m_uiHeight), -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // The blend function, bound texture and current colour that the text drawer sets are kept too, so
    // that nothing of the overlay reaches the next frame's views.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_COLOR_BUFFER_BIT |
                 GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (AtLeastGl13())
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    CShader::UnBind();
    glEnable(GL_BLEND);
    glColor4f(c_vecDefaultTextColor.x, c_vecDefaultTextColor.y, c_vecDefaultTextColor.z,
              c_vecDefaultTextColor.w);

    m_fMessageBase = 0.0f;
    if (bShow)
    {
        m_cTextureText.PrepareForDrawing(true);
        QueueStatusLines();
        m_fMessageBase = DrawTexts(c_vecPanelColor, c_fPanelMargin, true);
        DrawTriangleCountStats();
        m_cTextureText.SetUseTranslation(true);
        glColor4f(c_vecDefaultTextColor.x, c_vecDefaultTextColor.y, c_vecDefaultTextColor.z,
                  c_vecDefaultTextColor.w);
        m_cTextureText.SetAlignment(TEXT_ALIGN_TOP_RIGHT);
    }
    CTreeModel& cModel = GetModel();
    if (bShow && cModel.m_bLightmap)
        DrawLightmapUVs();
    DrawHoverTooltip();
    if (!cModel.m_bLightmap && cModel.GetNumLods() > 1)
    {
        DrawLodSection(cModel.m_sLodData);
        OrlSysApp* pApp = App();
        if (m_bLodMarkerHover && cModel.m_bLodsDirty && cModel.m_sLodData.m_bEnabled && pApp != nullptr &&
            pApp->IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT))
        {
            const float fScale = pApp->GetDisplayScaling(true);
            StartTexts();
            AddText(5.0f, 5.0f + m_boxLodSection.m_vecMax.y, 12.0f * fScale, TEXT_ALIGN_BOTTOM_LEFT,
                    OrlVec4(1.0f, 1.0f, 1.0f, 1.0f), "Computing LOD data...");
            DrawTexts(c_vecPanelColor, c_fPanelMargin, false);
        }
    }
    if (bShow && cModel.IsWindEnabled())
        DrawWindStrengthIndicator();
    if (Bool(PROP_SAFE_FRAME_SHOW))
        DrawSafeFrame();
    DrawSelectedErrors(m_fMessageBase + 10.0f);

    // Labels queued by this frame's views and not drawn (the overlay hidden) go with the frame.
    m_vDelayedTexts.clear();

    glPopAttrib();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}
