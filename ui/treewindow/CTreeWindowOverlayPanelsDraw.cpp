// The overlay panels' drawing: the safe frame, the level-of-detail section, the wind gauge, the selected errors, the lightmap view and the hover tooltip.

#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowLightmapCache.h"

#include "ui/dialogs/CErrorDialog.h"
#include "ui/dialogs/MessageIcons.h"
#include "ui/widgets/FlatDrawingGl.h"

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

// Paints the tree window's overlay panels with immediate-mode OpenGL, in window pixels with y
// growing upward. The panel methods read the model and the window's hover flags, work out their
// geometry, draw it, and several leave the boxes and heights they used in members of the window.
// The small shape helpers set neither colour nor texturing, so both have to be right before they
// are called. GL state and the text object's size and alignment carry over from one panel to the
// next, which is why some methods end by setting them for whatever is drawn afterwards.
void CTreeWindow::DrawSafeFrame()
{
    // The frame is the largest box of the wanted proportions that fits the window, centred. A 1600
    // by 900 window with a 1000 by 1000 frame gives x from 350 to 1250 over the full height. A
    // size of zero or less returns the box as constructed, which is what the validity test is for.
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
        DrawFlatRect(GL_LINE_LOOP, vecMin.x, vecMin.y, vecMax.x, vecMax.y);
        // A short tick marks the middle of the bottom edge and rises a twentieth of the frame's
        // height, 45 pixels for a frame 900 high.
        glBegin(GL_LINES);
        glVertex2f(fMiddle, vecMin.y);
        glVertex2f(fMiddle, vecMin.y + 0.05f * (vecMax.y - vecMin.y));
        glEnd();
    }
    // The rest of the pass draws text in the frame's dark red, centred on its points.
    glEnable(GL_BLEND);
    // This stands outside the test above, so the text state is set even when no frame was drawn.
    glEnable(GL_TEXTURE_2D);
    m_cTextureText.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
    glColor4f(0.75f, 0.0f, 0.0f, 1.0f);
}

using dvmodel::App;

namespace
{
// Half-transparent black, shared by the end labels, the scale lines and the marker and knob
// outlines.
const OrlVec4 c_vecOverlayTextColor(0.0f, 0.0f, 0.0f, 0.5f);
const OrlVec4 c_vecFadeTriangleColor(112.0f / 255.0f, 138.0f / 255.0f, 165.0f / 255.0f, 0.75f);

void SetColor(const OrlVec4& vecColor)
{
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
}

// The two end labels of an upright scale beside x = fX, at the heights fLow and fHigh, in the overlay's
// text colour and turned a quarter turn so that they read upward; the low label is aligned by eLowAlign,
// the high one by eHighAlign.
void DrawUpwardEndLabels(OrlTextureText& cText, float fScale, float fX, float fLow, const char* pszLow,
                         float fHigh, const char* pszHigh, ETextAlign eLowAlign, ETextAlign eHighAlign)
{
    glEnable(GL_TEXTURE_2D);
    cText.PrepareForDrawing(true);
    cText.SetSize(12.0f * fScale);
    SetColor(c_vecOverlayTextColor);
    const std::pair<float, const char*> aLabels[] = {{fLow, pszLow}, {fHigh, pszHigh}};
    // Each label is moved to its height first and then turned about that point. After the quarter
    // turn the text's left-to-right direction runs upward, so a left-aligned low label starts at
    // fLow and a right-aligned high label ends at fHigh, which keeps both inside the scale.
    for (const auto& [fY, pszLabel] : aLabels)
    {
        glPushMatrix();
        glTranslatef(fX, fY, 0.0f);
        glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
        // The exact comparison works because fY is a plain copy of fLow for the first entry. If
        // both heights were equal, both labels would take the low alignment.
        cText.SetAlignment(fY == fLow ? eLowAlign : eHighAlign);
        cText.Draw(pszLabel, -1.0f);
        glPopMatrix();
    }
}

// The fan starts from a point on the rim, not from the centre, which still fills the disc because
// it is convex. Dividing by c_nPoints - 1 puts the last point at a full turn, on top of the first,
// so the outline closes with 23 edges.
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

// The icon texture over the square, v = 1 at the top and its u = 1 edge at the left (at the right with
// bUAtRight): an icon's pointed side faces the scale or the gauge line it marks.
void IconSquare(unsigned int uiTexture, const OrlBox2& boxSquare, bool bUAtRight = false)
{
    // The two u values are complements, so the flag mirrors the picture without moving the square.
    // By default the left edge has u = 1 and the right edge u = 0.
    const float fLeftU = bUAtRight ? 0.0f : 1.0f;
    const float fRightU = 1.0f - fLeftU;
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glBegin(GL_QUADS);
    glTexCoord2f(fRightU, 1.0f);
    glVertex2f(boxSquare.m_vecMax.x, boxSquare.m_vecMax.y);
    glTexCoord2f(fRightU, 0.0f);
    glVertex2f(boxSquare.m_vecMax.x, boxSquare.m_vecMin.y);
    glTexCoord2f(fLeftU, 0.0f);
    glVertex2f(boxSquare.m_vecMin.x, boxSquare.m_vecMin.y);
    glTexCoord2f(fLeftU, 1.0f);
    glVertex2f(boxSquare.m_vecMin.x, boxSquare.m_vecMax.y);
    glEnd();
}

// Texturing should be off when this is called, or the fill would sample whatever texture is bound,
// as no texture coordinates are given.
void FillQuad(float fMinX, float fMinY, float fMaxX, float fMaxY)
{
    glBegin(GL_QUADS);
    glVertex2f(fMinX, fMinY);
    glVertex2f(fMaxX, fMinY);
    glVertex2f(fMaxX, fMaxY);
    glVertex2f(fMinX, fMaxY);
    glEnd();
}

// Opens and closes its own glBegin block, so it must not be called between another glBegin and
// glEnd.
void Line(float fX0, float fY0, float fX1, float fY1)
{
    glBegin(GL_LINES);
    glVertex2f(fX0, fY0);
    glVertex2f(fX1, fY1);
    glEnd();
}

// Without an application object the panels are drawn unscaled.
float DisplayScale()
{
    const OrlSysApp* pApp = App();
    return pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
}
} // namespace

// Works in three steps: the scale, the menu button and the marker. With levels of detail disabled,
// just the button is drawn. With them enabled but too little height for the bar, the method
// returns before all three.
void CTreeWindow::DrawLodSection(const CTreeModel::SLodData& sLod)
{
    CTreeModel& cModel = GetModel();
    OrlSysApp* pApp = App();
    const float fScale = pApp != nullptr ? pApp->GetDisplayScaling(true) : 1.0f;
    // The bar starts above the menu button, whose disc reaches up to 24.5 times the scale, which
    // leaves a gap of 5 scaled units.
    const float fBottom = 29.5f * fScale;
    glLineWidth(fScale);
    m_fLodBarBottom = fBottom;
    const float fSplit = m_c3dDisplaySystem.GetSplitterHeight() - 25.0f;
    // At scale 1 the second term vanishes and the bar ends 25 pixels below the splitter height.
    // Larger scales lengthen it: a splitter height of 425 at scale 2 gives 400 + 0.75 * 400 / 2 =
    // 550.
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
        // The direction is inverted: value 1 sits at the bottom and value 0 at the top. With a bar
        // from 29.5 to 229.5, a value of 0.25 puts the marker at 179.5. The clamp keeps it on the
        // bar for values outside 0 to 1.
        m_fLodMarkerY = fBottom + (fTop - fBottom) * (1.0f - std::clamp(fValue, 0.0f, 1.0f));
        if (IsOverlayOn())
            DrawUpwardEndLabels(m_cTextureText, fScale, 20.0f * fScale, fBottom, "Low", fTop, "High",
                                TEXT_ALIGN_TOP_LEFT, TEXT_ALIGN_TOP_RIGHT);

        // The scale: a fade triangle, its edge and a tick per level, the axis and the value line.
        glDisable(GL_TEXTURE_2D);
        // At least two levels are assumed, because levelY divides by nLevels - 1 and a single
        // level would divide by zero. Three levels lie at the bottom, the middle and the top of
        // the bar.
        const int nLevels = std::max(2, sLod.m_nNumLods);
        auto levelY = [&](int k)
        { return fBottom + (fTop - fBottom) * static_cast<float>(k) / static_cast<float>(nLevels - 1); };
        const float fAxisX = 5.0f * fScale;
        const float fFadeX = 16.25f * fScale;
        const float fTickX = 20.0f * fScale;
        SetColor(c_vecFadeTriangleColor);
        glBegin(GL_TRIANGLES);
        // There is one triangle per gap between neighbouring levels: full width at the upper level
        // k + 1, narrowing to a point on the axis at level k. The next loop draws its sloping
        // edge.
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
        // GL_LINES takes vertices in pairs, so the ticks, the axis and the value line can share
        // one block as long as every segment adds exactly two vertices.
        for (int k = 0; k < nLevels; ++k)
        {
            glVertex2f(fAxisX, levelY(k));
            glVertex2f(fTickX, levelY(k));
        }
        glVertex2f(fAxisX, 34.5f * fScale);
        glVertex2f(fAxisX, fTop);
        glVertex2f(fAxisX, m_fLodMarkerY);
        // The value line runs 2 pixels beyond the ticks, into the marker's square, which begins at
        // fTickX, so that the line and the marker join.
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
        // The outer dots sit 0.55 of the radius from the centre, so neighbouring dots are a
        // quarter radius apart and the outermost edge, at 0.7 of the radius, stays inside the
        // disc. At scale 1 this gives dots of radius 1.46 at offsets of 5.36.
        const float fDot = 0.15f * fRadius;
        for (const float fOffset : {-0.4f * fRadius - fDot, 0.0f, 0.4f * fRadius + fDot})
            Disc(fCentre + fOffset, fCentre, fDot);
        // The box is the square around the disc, so its corners extend a little beyond the round
        // shape.
        m_boxLodMenuButton = OrlBox2(OrlVec2(fCentre - fRadius, fCentre - fRadius),
                                     OrlVec2(fCentre + fRadius, fCentre + fRadius));
    }

    // The marker: its fill tells an automatic style, its outline a manual one under the pointer.
    m_boxLodMarker.MakeEmpty();
    // The marker's box has been emptied just before, so none is left over from an earlier drawing
    // while levels of detail are disabled.
    if (!sLod.m_bEnabled)
        return;
    m_boxLodMarker = OrlBox2(OrlVec2(20.0f * fScale, m_fLodMarkerY - 6.0f * fScale),
                             OrlVec2(32.0f * fScale, m_fLodMarkerY + 6.0f * fScale));
    // Hovering is shown in two ways. Style 3 turns the fill yellow, style 0 turns the outline
    // yellow, and the other styles keep a pale fill and a white outline whether hovered or not.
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
    // The outline goes over the same square after the fill; in the other order the fill would
    // cover it.
    IconSquare(m_texOverlayIcons[1].GetGlTexture(), m_boxLodMarker);
    glDisable(GL_TEXTURE_2D);
}

// Nothing is drawn in ENGINE mode, without a fan, in a window under 100 pixels high, or when the
// fan visibility setting rules it out. Otherwise the gauge's geometry is stored in members first
// and drawn afterwards, with the knobs last so that they lie over the lines.
void CTreeWindow::DrawWindStrengthIndicator()
{
    CTreeModel& cModel = GetModel();
    CFan* pFan = cModel.GetFan();
    OrlSysApp* pApp = App();
    const Dravolith::CWindStateMgr& cWind = cModel.m_cWindStateMgr;
    if (cWind.GetMode() == Dravolith::ENGINE || pFan == nullptr || m_uiHeight < 100)
        return;
    const OrlSysApp::EFanVisibility eVisibility =
        pApp != nullptr ? pApp->GetFanVisibility() : OrlSysApp::FAN_ALWAYS;
    if (eVisibility == OrlSysApp::FAN_NEVER ||
        (eVisibility == OrlSysApp::FAN_WHEN_WIND_ON && !cModel.IsWindEnabled()))
        return;

    const float fScale = DisplayScale();
    // The corner size is cut to whole pixels: a scale of 1.25 gives 81, not 81.25.
    const float fCorner = static_cast<float>(static_cast<int>(65.0f * fScale));
    const float fLineX = static_cast<float>(m_uiWidth) - 19.0f * fScale;
    // The corner above the gauge holds the light's and the wind object's direction widgets.
    const OrlCameraDescription* pCamera = m_c3dDisplaySystem.GetCurrentCameraDescription();
    const float fViewTop = pCamera != nullptr
                               ? static_cast<float>(pCamera->m_aiViewport[1] + pCamera->m_aiViewport[3])
                               : static_cast<float>(m_uiHeight);
    // Room for nearly two corner sizes and a 5 pixel gap is kept free above the gauge. A view top
    // of 800 at scale 1 gives 800 - 65 - 58.5 - 5 = 671.5.
    const float fTop = fViewTop - fCorner - 0.9f * fCorner - 5.0f;
    const float fSplit = m_c3dDisplaySystem.GetSplitterHeight() + 5.0f * fScale;
    // At scale 1 the gauge starts 5 pixels above the splitter height. Larger scales pull it
    // towards a second height with weight (fScale - 1) / 2: a splitter height of 200 at scale 2
    // gives 210 + 0.5 * (88 - 210) = 149.
    const float fBottom = fSplit + (fScale - 1.0f) / 2.0f * ((10.0f * fScale + 24.0f) * fScale - fSplit);
    m_fWindGaugeTop = fTop;
    m_fWindGaugeBottom = fBottom;
    const float fRange = fTop - fBottom;
    const float fTarget = cWind.GetStrength();
    m_fStrengthKnobY = fBottom + fRange * fTarget;
    // The gust is added on top of the strength and stops at the gauge's top. On a gauge from 100
    // to 500, strength 0.3 lies at 220 and a gust of 0.5 at 420, while a gust of 0.9 would reach
    // 580 and is held at 500.
    m_fGustKnobY = std::min(fBottom + (pFan->GetMaxGust() + fTarget) * fRange, fTop);
    m_boxWindSection = OrlBox2(OrlVec2(static_cast<float>(m_uiWidth) - 49.0f * fScale, fBottom),
                               OrlVec2(static_cast<float>(m_uiWidth), fTop));
    // The knob heights and the section's box are already stored here, so a gauge too short to draw
    // still updates them.
    if (fRange < 40.0f)
        return;

    const float fVariance = pFan->GetGustVariance() * fRange;
    // The band extends by the variance to both sides of the gust knob but is cut off at the
    // strength knob and the gauge's top. With strength at 220, gust at 420, a top of 500 and a
    // variance of 240 pixels, it runs from 220 to 500 instead of 180 to 660.
    m_fGustVarianceBottom = std::min(fTop, std::max(m_fStrengthKnobY, m_fGustKnobY - fVariance));
    m_fGustVarianceTop = std::max(m_fStrengthKnobY, std::min(fTop, m_fGustKnobY + fVariance));
    const bool bGusting = pFan->IsGustingEnabled();
    const OrlVec3 vecGust = bGusting ? OrlVec3(0.2f, 0.8f, 0.6f) : OrlVec3(0.2f, 0.2f, 0.2f);
    const bool bGustParts = bGusting && cWind.GetMode() != Dravolith::ENGINE;
    const OrlVec4 vecHover(1.0f, 1.0f, 0.0f, 1.0f);
    const OrlVec4 vecStrength(0.23921569f, 0.40392157f, 0.5764706f, 0.75f);

    // The labels read upward; the hovered control's name stands under the gauge.
    DrawUpwardEndLabels(m_cTextureText, fScale, fLineX - 15.0f, fBottom, "Min", fTop, "Max",
                        TEXT_ALIGN_BOTTOM_LEFT, TEXT_ALIGN_BOTTOM_RIGHT);
    // The first match wins, so where knobs overlap the strength is named before the gust. The gust
    // controls are named only while gusting is enabled. The text keeps the size and colour that
    // the end labels have just set.
    const char* pszHovered = nullptr;
    if (m_bStrengthKnobHover)
        pszHovered = "Wind strength";
    else if (bGusting && m_bGustKnobHover)
        pszHovered = "Gust strength";
    else if (bGusting && m_bGustFrequencyKnobHover)
        pszHovered = "Gust frequency";
    else if (bGusting && m_bGustVarianceHover)
        pszHovered = "Gust variance (double click = gust)";
    if (pszHovered != nullptr)
    {
        glPushMatrix();
        glTranslatef(fLineX + 1.0f, fBottom, 0.0f);
        m_cTextureText.SetAlignment(TEXT_ALIGN_TOP_LEFT);
        m_cTextureText.Draw(pszHovered, -1.0f);
        glPopMatrix();
    }

    glDisable(GL_TEXTURE_2D);
    const float fBandLeft = fLineX - 15.0f * fScale;
    if (bGustParts)
    {
        SetColor(m_bGustVarianceHover ? OrlVec4(1.0f, 1.0f, 0.0f, 0.1125f)
                                      : OrlVec4(vecGust.x, vecGust.y, vecGust.z, 0.1125f));
        FillQuad(fBandLeft, m_fGustVarianceBottom, fLineX, m_fGustVarianceTop);
        SetColor(c_vecOverlayTextColor);
        // The strip is left open at fLineX, where the gauge's own line, drawn further down, closes
        // it.
        glBegin(GL_LINE_STRIP);
        glVertex2f(fLineX, m_fGustVarianceBottom);
        glVertex2f(fBandLeft, m_fGustVarianceBottom);
        glVertex2f(fBandLeft, m_fGustVarianceTop);
        glVertex2f(fLineX, m_fGustVarianceTop);
        glEnd();
        m_boxGustVarianceBand =
            OrlBox2(OrlVec2(fBandLeft, m_fGustVarianceBottom), OrlVec2(fLineX, m_fGustVarianceTop));
    }
    SetColor(vecStrength);
    // The bar shows the current strength while the knob stands at the set strength, so the two can
    // differ.
    FillQuad(fLineX - 7.5f * fScale, fBottom, fLineX, fBottom + fRange * cWind.GetCurrentStrength());
    SetColor(c_vecOverlayTextColor);
    for (int i = 0; i <= 4; ++i)
    {
        const float fY = fBottom + fRange * static_cast<float>(i) / 4.0f;
        Line(fLineX, fY, fLineX - 11.25f * fScale, fY);
    }
    Line(fLineX, fBottom, fLineX, fTop);
    Line(fLineX, m_fStrengthKnobY, fLineX - 15.0f * fScale - 2.0f, m_fStrengthKnobY);

    // The knobs: the fill, then the outline over it.
    glEnable(GL_TEXTURE_2D);
    const float fHalf = 6.0f * fScale;
    // Draws one knob centred on the height fY and returns the square it used, so the stored box
    // matches what is on screen. The flag mirrors the icon for knobs to the left of the line; the
    // frequency knob, to the right of it, passes false.
    auto knob = [&](float fLeft, float fY, const OrlVec4& vecFill, bool bHovered, bool bUAtRight)
    {
        const OrlBox2 box(OrlVec2(fLeft, fY - fHalf), OrlVec2(fLeft + 12.0f * fScale, fY + fHalf));
        SetColor(vecFill);
        IconSquare(m_texOverlayIcons[0].GetGlTexture(), box, bUAtRight);
        SetColor(bHovered ? vecHover : c_vecOverlayTextColor);
        IconSquare(m_texOverlayIcons[1].GetGlTexture(), box, bUAtRight);
        return box;
    };
    const float fKnobLeft = fLineX - 27.0f * fScale;
    if (bGustParts)
    {
        // Hovering takes precedence, then a gust held at the top of the gauge. That one gets an
        // opaque, brighter fill: 1.25 times the green 0.8 and the blue 0.6 gives 1.0 and 0.75.
        OrlVec4 vecFill(vecGust.x, vecGust.y, vecGust.z, 0.75f);
        if (m_bGustKnobHover)
            vecFill = vecHover;
        else if (m_fGustKnobY >= fTop)
            vecFill = OrlVec4(0.25f, 1.25f * vecGust.y, 1.25f * vecGust.z, 1.0f);
        m_boxGustKnob = knob(fKnobLeft, m_fGustKnobY, vecFill, m_bGustKnobHover, true);
    }
    // Drawn after the gust knob, so the strength knob stays on top where they overlap, as with a
    // maximum gust of zero, when both have the same height.
    m_boxStrengthKnob = knob(fKnobLeft, m_fStrengthKnobY, m_bStrengthKnobHover ? vecHover : vecStrength,
                             m_bStrengthKnobHover, true);
    if (bGustParts)
    {
        // The frequency uses the whole gauge from its bottom, independently of the strength, and
        // is not clamped, so it relies on a value from 0 to 1.
        m_fGustFrequencyKnobY = fBottom + fRange * pFan->GetGustFrequency();
        m_boxGustFrequencyKnob =
            knob(fLineX, m_fGustFrequencyKnobY,
                 m_bGustFrequencyKnobHover ? vecHover : OrlVec4(vecGust.x, vecGust.y, vecGust.z, 0.75f),
                 m_bGustFrequencyKnobHover, false);
    }
    glDisable(GL_TEXTURE_2D);
}

// Draws a panel against the right edge of the window, with fY as the bottom of its text. The text
// has to be measured first, since the panel's left edge and height depend on it.
void CTreeWindow::DrawSelectedErrors(float fY)
{
    if (m_pErrorDialog == nullptr)
        return;
    int nFirst = 0;
    int nSecond = 0;
    // The call fills in both numbers, which become the counter, for example " [2/5]". A result of
    // -2 ends the method before anything is drawn.
    const int nMessage = m_pErrorDialog->GetWindowMessage(nFirst, nSecond);
    if (nMessage == -2)
        return;
    m_boxErrorSection.MakeEmpty();
    const SMessageData* pData = CMessageReporter::GetMessageData(static_cast<EMessage>(nMessage));
    // A message without data gets severity -1 and an empty title: the panel still appears, but
    // without a picture.
    const int nSeverity = pData != nullptr ? pData->m_nSeverity : -1;
    std::string strText = pData != nullptr && pData->m_szTitle != nullptr ? pData->m_szTitle : "";
    if (nSecond > 1)
    {
        char acCounter[48];
        std::snprintf(acCounter, sizeof(acCounter), " [%d/%d]", nFirst, nSecond);
        strText += acCounter;
    }
    // This also drops the counter, so the panel shrinks to its margin and the space for the
    // picture.
    if (!CMessageReporter::m_bFullMessage)
        strText.clear();

    const float fScale = DisplayScale();
    const float fWidth = static_cast<float>(m_uiWidth);
    m_cTextureText.SetAlignment(TEXT_ALIGN_BOTTOM_RIGHT);
    m_cTextureText.PrepareForDrawing(true);
    const float fX = fWidth - 5.0f;
    float fTextWidth = 0.0f;
    float fTextHeight = 0.0f;
    if (!strText.empty())
    {
        const OrlBox3 cExtents = m_cTextureText.GetExtents(strText);
        fTextWidth = std::max(0.0f, cExtents.m_vecMax.x - cExtents.m_vecMin.x);
        fTextHeight = std::max(0.0f, cExtents.m_vecMax.y - cExtents.m_vecMin.y);
    }
    // An empty text has no height, so the height of a capital letter stands in and the panel keeps
    // the size of one line.
    if (fTextHeight == 0.0f)
        fTextHeight = m_cTextureText.GetExtents("X").m_vecMax.y - m_cTextureText.GetExtents("X").m_vecMin.y;
    // The width adds up from the right: a 5 pixel margin, the text, then 25 scaled units for the
    // picture. A 1000 pixel window with a 120 pixel text at scale 1 starts the panel at 850.
    const float fLeft = fWidth - 5.0f - fTextWidth - 25.0f * fScale;
    const float fBottom = fY - 5.0f;
    const float fTop = fY + fTextHeight + 5.0f;

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    if (m_bErrorSectionHover)
        glColor4f(0.2f, 0.2f, 0.2f, 1.0f);
    else
        glColor4f(0.27058825f, 0.2784314f, 0.28627452f, 1.0f);
    FillQuad(fLeft, fBottom, fWidth, fTop);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    glBegin(GL_LINE_STRIP);
    glVertex2f(fWidth, fTop);
    glVertex2f(fLeft, fTop);
    glVertex2f(fLeft, fBottom);
    glVertex2f(fWidth, fBottom);
    glEnd();

    glEnable(GL_TEXTURE_2D);
    if (m_bErrorSectionHover)
        glColor4f(1.0f, 1.0f, 0.4f, 1.0f);
    else
        glColor4f(0.93333334f, 0.93333334f, 0.93333334f, 1.0f);
    // Popping the matrix puts the second pass exactly over the first; where blending is on, this
    // makes the soft edges of the letters denser.
    for (int n = 0; n < 2; ++n)
    {
        glPushMatrix();
        glTranslatef(fX, fY, 0.0f);
        m_cTextureText.Draw(strText, -1.0f);
        glPopMatrix();
    }

    // The severity's picture in the panel's lower-left corner; the window loads its own copies, since
    // textures are not shared between the program's GL contexts.
    const int nIcon = nSeverity <= 1 ? 0 : nSeverity - 1;
    if (nSeverity >= 0 && nIcon < static_cast<int>(m_texMessageIcons.size()))
    {
        OrlTexture& cIcon = m_texMessageIcons[static_cast<std::size_t>(nIcon)];
        // The flag is set before loading, so a file that fails to load is tried once and not again
        // on later redraws.
        if (!cIcon.IsValid() && !m_abMessageIconTried[static_cast<std::size_t>(nIcon)])
        {
            m_abMessageIconTried[static_cast<std::size_t>(nIcon)] = true;
            cIcon.LoadFromFile(MessageIconPath(nSeverity).toStdString(), false);
        }
        if (cIcon.IsValid())
        {
            const float fSide = 1.2f * fTextHeight;
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
            IconSquare(cIcon.GetGlTexture(),
                       OrlBox2(OrlVec2(fLeft, fBottom), OrlVec2(fLeft + fSide, fBottom + fSide)), true);
        }
    }
    // The box ends 5 pixels short of the window's edge, although the fill reaches it.
    m_boxErrorSection = OrlBox2(OrlVec2(fLeft, fBottom), OrlVec2(fWidth - 5.0f, fTop));
}

void CTreeWindow::DrawLightmapUVs()
{
    CTreeModel& cModel = GetModel();
    // This saves the enable switches and the polygon state but not the current colour, so colours
    // set below outlast the matching glPopAttrib.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    float fLeft = 0.0f;
    float fRight = 0.0f;
    float fBottom = 0.0f;
    float fTop = 0.0f;
    ComputeUVBounds(fLeft, fRight, fBottom, fTop);
    // A missing start node, or one of another type, leaves the cast null and the display size
    // equal to the layout's resolution. The result is stored in the model, not just used here.
    const auto* pStart = dynamic_cast<const CStartNode*>(cModel.GetStartNode());
    cModel.m_nLightmapDisplaySize =
        cModel.m_nLightmapResolutionUsed * (pStart != nullptr ? pStart->GetLightmapDisplayScale() : 1);

    glEnable(GL_TEXTURE_2D);
    m_cTextureText.PrepareForDrawing(true);
    m_cTextureText.SetAlignment(TEXT_ALIGN_TOP_LEFT);
    // The trailing space is part of the measured text and provides the gap before the orange note
    // that may follow.
    const std::string strLayout = "Layout: " + std::to_string(cModel.m_nLightmapResolutionUsed) + " ";
    auto drawAt = [this](float fX, float fY, const std::string& strText)
    {
        glPushMatrix();
        glTranslatef(fX, fY, 0.0f);
        m_cTextureText.Draw(strText, -1.0f);
        glPopMatrix();
    };
    drawAt(fLeft, fBottom - 5.0f, strLayout);
    // The test for a positive resolution protects the division below. A used resolution of 2048
    // with 512 requested prints "(x4 requested)".
    if (cModel.m_nLightmapResolutionUsed != cModel.m_nLightmapResolution && cModel.m_nLightmapResolution > 0)
    {
        const OrlBox3 cExtents = m_cTextureText.GetExtents(strLayout);
        glColor4f(1.0f, 0.6f, 0.2f, 1.0f);
        drawAt(fLeft + (cExtents.m_vecMax.x - cExtents.m_vecMin.x), fBottom - 5.0f,
               "(x" + std::to_string(cModel.m_nLightmapResolutionUsed / cModel.m_nLightmapResolution) +
                   " requested)");
        glColor4f(0.85f, 0.85f, 0.85f, 1.0f);
    }
    if (cModel.m_nLightmapDisplaySize != cModel.m_nLightmapResolutionUsed)
    {
        m_cTextureText.SetAlignment(TEXT_ALIGN_TOP_RIGHT);
        drawAt(fRight, fBottom - 5.0f, "Display: " + std::to_string(cModel.m_nLightmapDisplaySize));
    }

    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 0.35f);
    // The selection is collected afresh for each drawing, into a member whose storage is reused.
    LightmapSelectedOwners(m_vLightmapSelected);
    CTreeWindowLightmapCache::SLayout sLayout;
    // The corners are captured by value, so the callback does not depend on this method's locals.
    // It only fills the rectangle and sets no colour itself.
    sLayout.m_fnShade = [=]() { FillQuad(fLeft, fBottom, fRight, fTop); };
    // The layout points at the model's arrays and at the selection member instead of copying them,
    // so they must stay unchanged while Draw runs.
    sLayout.m_pPoints = &cModel.m_vecLightmapTexCoords;
    sLayout.m_pOwners = &cModel.m_vecLightmapOwners;
    sLayout.m_uiGeneration = cModel.m_uiLightmapLayoutGeneration;
    sLayout.m_pSelected = &m_vLightmapSelected;
    sLayout.m_fLeft = fLeft;
    sLayout.m_fRight = fRight;
    sLayout.m_fBottom = fBottom;
    sLayout.m_fTop = fTop;
    const bool bSelected = m_pLightmapCache->Draw(sLayout);
    // The colour of the last triangle stays current, as for the panels drawn after.
    glColor4f(bSelected ? 0.0f : 1.0f, 1.0f, 1.0f, 1.0f);
    glPopAttrib();
}

// Either hides the tooltip, starts the delay before it appears, or draws it beside the pointer.
// The first two cases empty the stored box and return early.
void CTreeWindow::DrawHoverTooltip()
{
    const CNodeManipulator& cNodes = m_c3dDisplaySystem.m_cNodeManipulator;
    OrlSysApp* pApp = App();
    // The handle's name while it is hovered; during a drag its edit text and value, at once.
    bool bWarning = false;
    const std::string strText = cNodes.GetHoverText(bWarning);
    // Losing the text or holding the action key also clears the hovering state, so the next
    // tooltip has to go through the delay again.
    if (strText.empty() || (pApp != nullptr && pApp->IsActionKeyDown()))
    {
        m_bHovering = false;
        m_boxHoverTooltip.MakeEmpty();
        return;
    }
    if (!m_bHovering && !cNodes.IsManipulating())
    {
        m_boxHoverTooltip.MakeEmpty();
        if (m_pHoverTimer == nullptr)
        {
            // Created on first need and owned by the window, which deletes it as its Qt parent.
            m_pHoverTimer = new QTimer(this);
            m_pHoverTimer->setSingleShot(true);
            m_pHoverTimer->setInterval(500);
            connect(m_pHoverTimer, &QTimer::timeout, this, &CTreeWindow::SlotHoverTimer);
        }
        // Starting a running timer would restart its 500 milliseconds, so without this test
        // frequent redraws could keep the tooltip from ever appearing.
        if (!m_pHoverTimer->isActive())
            m_pHoverTimer->start();
        return;
    }

    const float fSize = 12.0f * DisplayScale();
    // The enlarged size must be set before the text is measured, or the box would not fit it.
    m_cTextureText.SetSize(1.25f * fSize);
    m_cTextureText.SetAlignment(TEXT_ALIGN_TOP_LEFT);
    m_cTextureText.PrepareForDrawing(true);
    const OrlBox3 cExtents = m_cTextureText.GetExtents(strText);
    const float fW = cExtents.m_vecMax.x - cExtents.m_vecMin.x;
    const float fH = cExtents.m_vecMax.y - cExtents.m_vecMin.y;
    const OrlMouseState& cMouse = m_c3dDisplaySystem.m_cMouse;
    // The text's top-left corner lies 10 pixels right of and 10 below the pointer, and the text
    // hangs down from there.
    const float fX = static_cast<float>(cMouse.GetX()) + 10.0f;
    const float fY = static_cast<float>(cMouse.GetY()) - 10.0f;
    m_boxHoverTooltip = OrlBox2(OrlVec2(fX - 8.0f, fY - fH - 4.0f), OrlVec2(fX + fW + 8.0f, fY + 4.0f));
    glPushMatrix();
    glTranslatef(fX, fY, 0.0f);
    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 0.65f);
    // A box with bevelled left and right ends.
    glBegin(GL_QUADS);
    // Each row holds four x, y pairs relative to the text's top-left corner: the middle, the left
    // end and the right end. For a text 100 by 16, the middle spans x from -4 to 104 and y from
    // -20 to 4, and the left end narrows to x = -8 between y = -16 and 0. The stored box encloses
    // all three.
    const float afQuads[3][8] = {{-4.0f, 4.0f, -4.0f, -fH - 4.0f, fW + 4.0f, -fH - 4.0f, fW + 4.0f, 4.0f},
                                 {-4.0f, 4.0f, -8.0f, 0.0f, -8.0f, -fH, -4.0f, -fH - 4.0f},
                                 {fW + 4.0f, -fH - 4.0f, fW + 8.0f, -fH, fW + 8.0f, 0.0f, fW + 4.0f, 4.0f}};
    for (const auto& afQuad : afQuads)
        for (int k = 0; k < 8; k += 2)
            glVertex2f(afQuad[k], afQuad[k + 1]);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_cTextureText.Draw(strText, -1.0f);
    m_cTextureText.Draw(strText, -1.0f);
    glPopMatrix();
    // The light grey and the normal text size are set again for the text drawn next.
    glColor4f(0.85f, 0.85f, 0.85f, 1.0f);
    m_cTextureText.SetSize(fSize);
}
