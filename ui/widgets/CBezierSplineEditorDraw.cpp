// The curve editor's drawing: the curve space, the curves and their points, the region bands.
// The blend function of GL 1.4, which Qt's headers would include without its prototype.
#define GL_GLEXT_PROTOTYPES
#include "ui/widgets/CBezierSplineEditor.h"

#include "ui/widgets/FlatDrawingGl.h"
#include "ui/widgets/GlViewFormat.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "scene/CFan.h"

#include <QColor>
#include <QPalette>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace
{
// Components are in the 0 to 1 range that glColor4f takes, with alpha last and not premultiplied,
// as the GL_SRC_ALPHA blending set up in SetPaintState expects.
struct SColor
{
    float r, g, b, a;
};

// Replaced at every paint from the widget's palette.
SColor g_vecBackgroundColor = {0.98f, 0.98f, 0.98f, 1.0f};
// These mutable colours are shared by all editor widgets in the process, so the values below are
// placeholders until TakePaletteColors overwrites them. Drawing code must run after that call in
// the same paint, or it uses the colours of whichever widget painted last.
SColor g_vecOuterBackgroundColor = {0.85f, 0.85f, 0.85f, 1.0f};
SColor g_vecGridLineColor = {0.5f, 0.5f, 0.5f, 0.1f};
SColor g_vecShadowColor = {0.5f, 0.5f, 0.5f, 0.2f};
SColor g_vecHandleColor = {0.5f, 0.5f, 0.5f, 1.0f};

// The palette does not touch the colours from here on. Low alphas such as 0.15 let the grid show
// through the variance band and the reference curve.
const SColor g_vecVarianceColor = {0.7f, 1.0f, 0.8f, 0.15f};
const SColor g_vecOrigCurveColor = {0.3f, 0.3f, 0.3f, 0.15f};
const SColor g_vecScaleLine = {0.6f, 0.6f, 0.0f, 1.0f};
const SColor g_vecSelectedPointsColor = {1.0f, 1.0f, 0.0f, 1.0f};
const SColor g_vecOutlinePointsColor = {0.0f, 0.0f, 0.0f, 0.5f};
const SColor g_vecControlPointColor = {0.0f, 0.85f, 0.0f, 1.0f};
const SColor g_vecControlPointHighlightColor = {0.0f, 1.0f, 0.0f, 1.0f};
const SColor g_vecHandlePointsColor = {0.6f, 0.6f, 1.0f, 1.0f};
const SColor g_vecHandlePointsHighlightColor = {0.5f, 0.7f, 1.0f, 1.0f};
const SColor g_vecPruneColor = {180.0f / 255.0f, 0.0f, 180.0f / 255.0f, 1.0f};
const SColor g_vecParentColor = {0.616f, 0.753f, 0.447f, 1.0f};
const SColor g_vecProfileColor = {0.49f, 0.588f, 0.647f, 1.0f};
const SColor g_vecDistributionColor = {0.9f, 0.7f, 0.0f, 1.0f};
const SColor g_vecLodColor = {69.0f / 255.0f, 106.0f / 255.0f, 242.0f / 255.0f, 1.0f};
const SColor g_vecWindColor = {1.0f, 1.0f, 1.0f, 1.0f};
const SColor c_vecResolutionColor = {0.8f, 0.4f, 0.3f, 1.0f};
const SColor c_vecBandColor = {0.35f, 0.35f, 0.35f, 1.0f};
const SColor c_vecActiveLabelColor = {1.0f, 1.0f, 1.0f, 1.0f};
const SColor c_vecLabelColor = {0.7f, 0.7f, 0.7f, 1.0f};
const SColor c_vecBandOutlineColor = {0.7f, 0.7f, 0.0f, 1.0f};
const SColor c_vecZoomBandColor = {0.7f, 0.0f, 0.0f, 1.0f};

void Color(const SColor& c)
{
    glColor4f(c.r, c.g, c.b, c.a);
}

SColor FromQColor(const QColor& c)
{
    return {static_cast<float>(c.redF()), static_cast<float>(c.greenF()), static_cast<float>(c.blueF()),
            static_cast<float>(c.alphaF())};
}

// A finite value, else 0: nothing else reaches GL.
float Finite(float f)
{
    // NaN and both infinities become 0, so a broken coordinate puts its vertex on an axis instead
    // of passing an undefined position to the driver.
    return std::isfinite(f) ? f : 0.0f;
}

// Curve units go in unchanged; the projection set in paintGL maps them to the view, so callers do
// no pixel conversion.
void Vertex(float x, float y)
{
    glVertex2f(Finite(x), Finite(y));
}
} // namespace

// Sets every state the later steps rely on instead of assuming what the context was left with. It
// must run before glClear in paintGL, because the scissor test and the colour mask also restrict
// clearing. With the depth test off, the order of drawing alone decides what lies on top.
void CBezierSplineEditor::SetPaintState(float s)
{
    // The editor smooths its own points and lines: a multisampled view would rasterise them by samples,
    // which squares the points (smoothing applies only without multisampling).
    glDisable(GL_MULTISAMPLE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_BLEND);
    // Colour blends as usual, but alpha is added up, so the framebuffer stays at the 1.0 it was
    // cleared to. With the colour factors used for alpha too, a shadow of alpha 0.2 would leave
    // 0.2 * 0.2 + 1.0 * 0.8 = 0.84 and the view would turn partly translucent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glLineWidth(s);
}

// Derives the replaceable colours in sequence: outer background, lighter square, grid as the mean
// of the two, handles at half the grid, shadow from the outer background. Each step reads the
// globals written before it, so the order matters.
void CBezierSplineEditor::TakePaletteColors()
{
    const QColor cWindow = palette().color(QPalette::Window);
    g_vecOuterBackgroundColor = FromQColor(cWindow);
    // A factor of 150 multiplies the brightness by 1.5, so a mid grey of 0.5 gives 0.75 and a
    // light window colour ends at white. The window's alpha is put on the result because
    // DrawSquareAndGrid decides from it whether to blend.
    QColor cLighter = cWindow.lighter(150);
    cLighter.setAlphaF(cWindow.alphaF());
    g_vecBackgroundColor = FromQColor(cLighter);
    g_vecGridLineColor = {0.5f * (g_vecBackgroundColor.r + g_vecOuterBackgroundColor.r),
                          0.5f * (g_vecBackgroundColor.g + g_vecOuterBackgroundColor.g),
                          0.5f * (g_vecBackgroundColor.b + g_vecOuterBackgroundColor.b), 1.0f};
    g_vecHandleColor = {0.5f * g_vecGridLineColor.r, 0.5f * g_vecGridLineColor.g, 0.5f * g_vecGridLineColor.b,
                        1.0f};
    // On a dark palette half the grid colour would hardly show, so a colour vector shorter than
    // 0.5 is replaced by a light grey. For greys the limit is about 0.29: 0.28 has length 0.485
    // and is replaced, 0.30 has length 0.52 and stays.
    if (std::sqrt(g_vecHandleColor.r * g_vecHandleColor.r + g_vecHandleColor.g * g_vecHandleColor.g +
                  g_vecHandleColor.b * g_vecHandleColor.b) < 0.5f)
        g_vecHandleColor = {0.7f, 0.7f, 0.7f, 1.0f};
    g_vecShadowColor = {0.95f * g_vecOuterBackgroundColor.r, 0.95f * g_vecOuterBackgroundColor.g,
                        0.95f * g_vecOuterBackgroundColor.b, 0.2f};
}

// Runs along the left and top edges of the view, with the top line lowered by the shadow offset o.
// It sets the line width back to s, which later steps count on. paintGL also uses it alone when
// there is no curve to show.
void CBezierSplineEditor::DrawFrameShadow(float s, float o)
{
    Color(g_vecShadowColor);
    glLineWidth(5.0f * s);
    glBegin(GL_LINE_STRIP);
    Vertex(m_fViewLeft, m_fViewBottom);
    Vertex(m_fViewLeft, m_fViewTop - o);
    Vertex(m_fViewRight, m_fViewTop - o);
    glEnd();
    glLineWidth(s);
}

void CBezierSplineEditor::DrawSquareAndGrid(int W, int H)
{
    // The unit square; an opaque one needs no blending, which the software renderer pays for by the pixel.
    const bool bOpaque = g_vecBackgroundColor.a >= 1.0f;
    if (bOpaque)
        glDisable(GL_BLEND);
    Color(g_vecBackgroundColor);
    glBegin(GL_QUADS);
    Vertex(0.0f, 0.0f);
    Vertex(1.0f, 0.0f);
    Vertex(1.0f, 1.0f);
    Vertex(0.0f, 1.0f);
    glEnd();
    // Enabled again whether or not it was switched off above, since the translucent steps that
    // follow depend on it.
    glEnable(GL_BLEND);

    // The grid; the spacing halves down to the finest one the view can show.
    glDisable(GL_LINE_SMOOTH);
    Color(g_vecGridLineColor);
    const auto Spacing = [](int nPixels, float fExtent)
    {
        float t = 1.0f;
        // Halves the spacing until a cell is at most 100 pixels wide. With 800 pixels over an
        // extent of 1 the cells go 800, 400, 200, 100, which stops at t = 0.125. A wide view keeps
        // t = 1, as the spacing never grows beyond one unit. The lower limit ends the loop at
        // extreme zoom.
        while (t > c_fMinGridSpacing && static_cast<float>(nPixels) * t / fExtent > 100.0f)
            t *= 0.5f;
        return t;
    };
    glBegin(GL_LINES);
    const float tx = Spacing(W, ViewWidth());
    // Starts at the first multiple of the spacing inside the view, so lines stay fixed to curve
    // units while the view is panned. With a left edge of -0.3 and tx = 0.125, ceil(-2.4) = -2
    // gives the first line at -0.25.
    for (float x = std::ceil(m_fViewLeft / tx) * tx; x < m_fViewRight; x += tx)
    {
        Vertex(x, m_fViewBottom);
        Vertex(x, m_fViewTop);
    }
    const float ty = Spacing(H, ViewHeight());
    for (float y = std::ceil(m_fViewBottom / ty) * ty; y < m_fViewTop; y += ty)
    {
        Vertex(m_fViewLeft, y);
        Vertex(m_fViewRight, y);
    }
    glEnd();
}

void CBezierSplineEditor::DrawReferenceCurve(int W, float s)
{
    // Either flag means a reference curve is in use; the size check skips one that has fewer than
    // the two control points a curve needs.
    if ((m_bReferenceTaken || m_bScaling) && m_cReferenceCurve.GetControlPoints().size() >= 2)
    {
        Color(g_vecOrigCurveColor);
        glBegin(GL_LINE_STRIP);
        for (const OrlVec2& v : Sample(m_cReferenceCurve, W))
            Vertex(v.x, v.y);
        glEnd();
        glPointSize(7.0f * s);
        glBegin(GL_POINTS);
        for (const OrlBezierSpline::SControlPoint& sPoint : m_cReferenceCurve.GetControlPoints())
            Vertex(sPoint.m_vecPos.x, sPoint.m_vecPos.y);
        glEnd();
    }
}

void CBezierSplineEditor::DrawVarianceBand(const std::vector<OrlVec2>& vSamples)
{
    const float fValue = m_pProperty->m_fValue;
    // The half height of the band is the variance relative to the property's value, or the plain
    // variance when the value is 0, which avoids dividing by zero. A value of 0.5 with variance
    // 0.1 gives d = 0.2. A result that is not finite becomes 0 and draws no band.
    const float d = Finite(fValue != 0.0f ? std::fabs(m_pProperty->m_fVariance / fValue)
                                          : std::fabs(m_pProperty->m_fVariance));
    if (d > 0.0f)
    {
        const bool bClamped = IsClamped();
        Color(g_vecVarianceColor);
        glBegin(GL_TRIANGLE_STRIP);
        for (const OrlVec2& v : vSamples)
        {
            // Both edges are clamped separately, so near a limit the band gets thinner instead of
            // leaving the unit range: v.y = 0.9 with d = 0.2 spans 0.7 to 1.0.
            float fLow = v.y - d, fHigh = v.y + d;
            if (bClamped)
            {
                fLow = std::clamp(fLow, 0.0f, 1.0f);
                fHigh = std::clamp(fHigh, 0.0f, 1.0f);
            }
            Vertex(v.x, fLow);
            Vertex(v.x, fHigh);
        }
        glEnd();
    }
}

// Draws everything offset right and down by o, before the real curve and points so that these
// cover it. Sizes are a little larger than those of the real items, which leaves a soft rim. The
// line width is returned to s at the end.
void CBezierSplineEditor::DrawShadows(const std::vector<OrlVec2>& vSamples, float s, float o)
{
    DrawFrameShadow(s, o);
    Color(g_vecShadowColor);
    glLineWidth(3.0f * s);
    glBegin(GL_LINE_STRIP);
    for (const OrlVec2& v : vSamples)
        Vertex(v.x + o, v.y - o);
    glEnd();
    if (m_bDrawHandles)
    {
        // One segment from handle to handle is enough for both arms, because the handles lie
        // symmetric about their control point and the line passes through it.
        glBegin(GL_LINES);
        for (const SCurvePoint& cPoint : m_vCurvePoints)
        {
            if (!cPoint.m_bExpanded)
                continue;
            Vertex(cPoint.m_cInHandle.m_fX + o, cPoint.m_cInHandle.m_fY - o);
            Vertex(cPoint.m_cOutHandle.m_fX + o, cPoint.m_cOutHandle.m_fY - o);
        }
        glEnd();
        glPointSize(10.0f * s);
        glBegin(GL_POINTS);
        for (const SPoint* pPoint : m_vPoints)
            if (pPoint->m_bHandle && pPoint->m_bVisible)
                Vertex(pPoint->m_fX + o, pPoint->m_fY - o);
        glEnd();
    }
    glPointSize(13.0f * s);
    glBegin(GL_POINTS);
    for (const SCurvePoint& cPoint : m_vCurvePoints)
        Vertex(cPoint.m_cPoint.m_fX + o, cPoint.m_cPoint.m_fY - o);
    glEnd();
    glLineWidth(s);
}

void CBezierSplineEditor::DrawCurve(const std::vector<OrlVec2>& vSamples, float s)
{
    // The colour shows the kind of curve. For a profile the first matching flag wins, in the order
    // distribution, resolution, LOD, wind; the prune flag counts for parent-level curves alone.
    const SColor* pColor = &g_vecParentColor;
    if (m_bEditProfile)
    {
        if (m_pProperty->m_bDistributionCurve)
            pColor = &g_vecDistributionColor;
        else if (m_pProperty->m_bResolutionCurve)
            pColor = &c_vecResolutionColor;
        else if (m_pProperty->m_bLodCurve)
            pColor = &g_vecLodColor;
        else if (m_pProperty->m_bWindCurve)
            pColor = &g_vecWindColor;
        else
            pColor = m_bProfileAsParent ? &g_vecParentColor : &g_vecProfileColor;
    }
    else if (m_pProperty->m_bPruneCurve)
        pColor = &g_vecPruneColor;
    // A profile that stands in as a parent curve shares the parent colour unless a special kind
    // applies, so the dashes are what tells it apart.
    const bool bDashed = m_bEditProfile && m_bProfileAsParent;
    if (bDashed)
    {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0xFFF0);
    }
    Color(*pColor);
    glLineWidth(s);
    glBegin(GL_LINE_STRIP);
    for (const OrlVec2& v : vSamples)
        Vertex(v.x, v.y);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void CBezierSplineEditor::DrawHandlesAndPoints(float s)
{
    // The handles.
    if (m_bDrawHandles)
    {
        Color(g_vecHandleColor);
        glBegin(GL_LINES);
        for (const SCurvePoint& cPoint : m_vCurvePoints)
        {
            if (!cPoint.m_bExpanded)
                continue;
            Vertex(cPoint.m_cInHandle.m_fX, cPoint.m_cInHandle.m_fY);
            Vertex(cPoint.m_cOutHandle.m_fX, cPoint.m_cOutHandle.m_fY);
        }
        glEnd();
        // One layer of handle points. A null pFixed means that each point takes its own normal or
        // highlight colour. The point size is set before glBegin because GL does not accept it
        // inside a primitive.
        const auto Handles = [&](float fSize, bool bSelectedOnly, const SColor* pFixed)
        {
            glPointSize(fSize * s);
            glBegin(GL_POINTS);
            for (const SPoint* pPoint : m_vPoints)
            {
                if (!pPoint->m_bHandle || !pPoint->m_bVisible || (bSelectedOnly && !pPoint->m_bSelected))
                    continue;
                Color(pFixed != nullptr ? *pFixed
                                        : (pPoint->m_bHighlighted ? g_vecHandlePointsHighlightColor
                                                                  : g_vecHandlePointsColor));
                Vertex(pPoint->m_fX, pPoint->m_fY);
            }
            glEnd();
        };
        // Layers go from large to small: an 11 pixel selection disc, an 8 pixel outline, a 6 pixel
        // fill. What remains visible of the lower ones forms rings. Reversing the order would hide
        // the fill. The control points below use the same scheme with 14, 11 and 9.
        Handles(11.0f, true, &g_vecSelectedPointsColor);
        Handles(8.0f, false, &g_vecOutlinePointsColor);
        Handles(6.0f, false, nullptr);
    }
    // The control points.
    const auto Points = [&](float fSize, bool bSelectedOnly, const SColor* pFixed)
    {
        glPointSize(fSize * s);
        glBegin(GL_POINTS);
        for (const SCurvePoint& cPoint : m_vCurvePoints)
        {
            const SPoint& cControl = cPoint.m_cPoint;
            if (bSelectedOnly && !cControl.m_bSelected)
                continue;
            Color(pFixed != nullptr
                      ? *pFixed
                      : (cControl.m_bHighlighted ? g_vecControlPointHighlightColor : g_vecControlPointColor));
            Vertex(cControl.m_fX, cControl.m_fY);
        }
        glEnd();
    };
    Points(14.0f, true, &g_vecSelectedPointsColor);
    Points(11.0f, false, &g_vecOutlinePointsColor);
    Points(9.0f, false, nullptr);
}

void CBezierSplineEditor::DrawRubberBand()
{
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0xFF00);
    // Alt is read while painting, so the band's colour follows the key at the next repaint.
    // Without an application object it counts as not pressed.
    const bool bAlt = OrlSysApp::m_pOrlSysApp != nullptr && OrlSysApp::m_pOrlSysApp->IsAltDown();
    Color(bAlt ? c_vecZoomBandColor : c_vecBandOutlineColor);
    DrawFlatRect(GL_LINE_LOOP, Finite(m_fBandX1), Finite(m_fBandY1), Finite(m_fBandX2), Finite(m_fBandY2));
    glDisable(GL_LINE_STIPPLE);
}

void CBezierSplineEditor::paintGL()
{
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return;
    const float s =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetDisplayScaling(true) : 1.0f;

    // 1. State. 2. Palette.
    SetPaintState(s);
    // Has to come before the clear, which uses the outer background colour.
    TakePaletteColors();

    // 3. Clear and project.
    glClearColor(g_vecOuterBackgroundColor.r, g_vecOuterBackgroundColor.g, g_vecOuterBackgroundColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // width() and height() are logical pixels while the viewport needs device pixels. The viewport
    // leaves out one logical pixel at the left and bottom: with W = 800 and a ratio of 2 it starts
    // at 2 and is 1598 wide. glClear ignores the viewport, so that strip still gets the
    // background.
    const float fRatio = static_cast<float>(devicePixelRatioF());
    glViewport(static_cast<GLint>(fRatio), static_cast<GLint>(fRatio), static_cast<GLsizei>((W - 1) * fRatio),
               static_cast<GLsizei>((H - 1) * fRatio));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(m_fViewLeft, m_fViewRight, m_fViewBottom, m_fViewTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // The shadows' offset.
    const float o = 2.0f * s * std::min(ViewWidth(), ViewHeight()) / static_cast<float>(std::max(W, H));

    // 4. Nothing to edit.
    OrlBezierSpline* pCurve = m_bSuspended ? nullptr : EditedSpline();
    // A suspended widget does not even call EditedSpline, which could create a profile. Past this
    // point a curve exists and therefore a property too, which is why the steps below use
    // m_pProperty without a check.
    if (pCurve == nullptr)
    {
        DrawFrameShadow(s, o);
        return;
    }

    // 5. The unit square. 6. Grid.
    DrawSquareAndGrid(W, H);

    // 7. Bands.
    if (m_pProperty->m_bResolutionCurve)
        DrawResolutionRegions(W, H);
    else if (m_pProperty->m_bWindCurve)
        DrawWindRegions(W, H);

    // 8. Scale origin.
    if (m_bScaling)
    {
        Color(g_vecScaleLine);
        glBegin(GL_LINES);
        Vertex(m_fViewLeft, m_fScaleOrigin);
        Vertex(m_fViewRight, m_fScaleOrigin);
        glEnd();
    }

    // 9. Reference curve.
    glEnable(GL_LINE_SMOOTH);
    DrawReferenceCurve(W, s);

    // Sampled once and shared by the variance band, the shadows and the curve, so that all three
    // match exactly.
    const std::vector<OrlVec2> vSamples = Sample(*pCurve, W);

    // 10. Variance band.
    if (m_bDrawVariance && !m_bEditProfile && m_pProperty->m_bHasVariance)
        DrawVarianceBand(vSamples);

    // A curve in drawing mode is shown as a bare line, without shadows, handles or control points.
    const bool bDrawing = pCurve->IsDrawingMode();
    // 11. Shadows.
    if (!bDrawing)
        DrawShadows(vSamples, s, o);

    // 12. The curve.
    DrawCurve(vSamples, s);

    // 13. Handles. 14. Control points.
    if (!bDrawing)
        DrawHandlesAndPoints(s);

    // 15. Rubber band.
    if (m_bRubberBand)
        DrawRubberBand();
}

namespace
{
// Shared by the label text and the band drawing. Both compare the resolution with these literals
// exactly, so a changed value here must also change in whatever sets m_fResolution.
const float c_afResolutionPositions[4] = {0.0f, 0.333f, 0.667f, 1.0f};
const char* const c_aszResolutionLabels[4] = {"High", "Medium", "Low", "Draft"};
} // namespace

std::string CBezierSplineEditor::ResolutionLabel(int nBand, float fResolution)
{
    if (nBand < 0 || nBand > 3)
        return std::string();
    std::string strLabel = c_aszResolutionLabels[nBand];
    // An exact comparison, so that a resolution between two bands marks none: 0.333f gives "Medium
    // (active)", while 1.0f / 3.0f gives plain "Medium". A band number outside 0 to 3 has already
    // returned an empty string.
    if (fResolution == c_afResolutionPositions[nBand])
        strLabel += " (active)";
    return strLabel;
}

void CBezierSplineEditor::DrawRegionBand(float fX, float fWidth)
{
    // After the quarter turn local x points up and local y points left, so the quad is written
    // lying down and text drawn later reads upward. The matrix stays changed on return; the caller
    // must wrap the call in glPushMatrix and glPopMatrix.
    glTranslatef(fX, 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    Color(c_vecBandColor);
    glBegin(GL_QUADS);
    Vertex(0.0f, -0.5f * fWidth);
    Vertex(1.0f, -0.5f * fWidth);
    Vertex(1.0f, 0.5f * fWidth);
    Vertex(0.0f, 0.5f * fWidth);
    glEnd();
}

void CBezierSplineEditor::DrawResolutionRegions(int nWidth, int nHeight)
{
    if (nWidth == 0 || nHeight == 0)
        return;
    const float* const c_afPositions = c_afResolutionPositions;
    // With the view at the unit square, b is 20 pixels as a fraction of the width, and a is the
    // aspect ratio. At 800 by 400 pixels b = 0.025 and a = 2.
    const float b = 20.0f / static_cast<float>(nWidth);
    const float a = static_cast<float>(nWidth) / static_cast<float>(nHeight);
    // Restores the enable flags and the current colour after the labels, so text drawing cannot
    // disturb the steps of paintGL that follow.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    m_cText.SetSize(b);
    m_cText.SetAlignment(TEXT_ALIGN_MIDDLE_LEFT);
    for (int i = 0; i < 4; ++i)
    {
        glPushMatrix();
        DrawRegionBand(c_afPositions[i], b);
        // Curve units differ in pixel size along the two axes, so the text direction is stretched
        // by a to keep letters in proportion. At 800 by 400, 0.025 across is 20 pixels, and 0.025
        // * 2 = 0.05 along the height is 20 pixels as well.
        glScalef(a, 1.0f, 1.0f);
        glTranslatef(0.25f * b, 0.0f, 0.0f);
        const bool bActive = m_fResolution == c_afPositions[i];
        Color(bActive ? c_vecActiveLabelColor : c_vecLabelColor);
        if (OrlTextureText::IsInitialized())
        {
            m_cText.PrepareForDrawing(true);
            m_cText.Draw(ResolutionLabel(i, m_fResolution), 0.0f);
        }
        glPopMatrix();
    }
    glPopAttrib();
}

void CBezierSplineEditor::DrawWindRegions(int nWidth, int nHeight)
{
    if (nWidth == 0 || nHeight == 0)
        return;
    static const float c_afPositions[2] = {0.0f, 1.0f};
    static const char* const c_aszLabels[2] = {"Calm", "Stormy"};
    const float b = 20.0f / static_cast<float>(nWidth);
    const float a = static_cast<float>(nWidth) / static_cast<float>(nHeight);
    // Unlike the resolution bands this also saves the line state, because the wind marker below
    // sets its own line width.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
    m_cText.SetSize(b);
    m_cText.SetAlignment(TEXT_ALIGN_MIDDLE_RIGHT);
    for (int i = 0; i < 2; ++i)
    {
        glPushMatrix();
        DrawRegionBand(c_afPositions[i], b);
        glScalef(a, 1.0f, 1.0f);
        // The shift is in units already scaled by a, so 1 / a reaches the top of the unit square
        // and 0.25 * b is the margin below it. At 800 by 400 that is 0.5 - 0.00625, which scales
        // to 0.9875, 5 pixels under the top; the right-aligned text ends there.
        glTranslatef(1.0f / a - 0.25f * b, 0.0f, 0.0f);
        Color(c_vecActiveLabelColor);
        if (OrlTextureText::IsInitialized())
        {
            m_cText.PrepareForDrawing(true);
            m_cText.Draw(c_aszLabels[i], 0.0f);
        }
        glPopMatrix();
    }
    // The marker appears just for a property whose container is a CFan; any other container, or
    // none, makes the cast null and leaves the bands alone.
    if (const CFan* pFan = dynamic_cast<CFan*>(m_pProperty->GetContainer()))
    {
        // The wind object's strength now, from calm to stormy (the dialog repaints while it is shown).
        const float w = std::clamp(pFan->GetCurrentWindStrength(), 0.0f, 1.0f);
        // Text drawing may have left texturing on, which would affect the plain line.
        glDisable(GL_TEXTURE_2D);
        glLineWidth(3.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
        glBegin(GL_LINES);
        Vertex(w, 0.0f);
        Vertex(w, 1.0f);
        glEnd();
    }
    glPopAttrib();
}
