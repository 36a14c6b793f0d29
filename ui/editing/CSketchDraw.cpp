// The sketch canvas's frame: the paper, the grid, the background picture, the strokes as graphite bands
// with their once (blue) and twice (red) smoothed lines, one-vertex strokes as dots, and the orange ring
// around the hovered point.
// The separate blend function of GL 1.4, which Qt's headers would include without its prototype.
#define GL_GLEXT_PROTOTYPES
#include "ui/editing/CSketch.h"
#include "ui/widgets/FlatGrid.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int c_nCircleSteps = 32;
constexpr float c_fTwoPi = 6.2831855f;
constexpr float c_fDotRadius = 0.8f;
constexpr float c_fDotEdge = 1.0f;
// Half the width of a stroke's graphite band.
constexpr float c_fHalfBand = 0.3f;
constexpr float c_fHoverRing = 1.5f;
constexpr float c_fGraphite = 0.2f;

// A vertex of a dot or a band, with the graphite's texture coordinate.
void Vertex(float fX, float fY)
{
    // The texture coordinate follows the sketch position, not the shape, so neighbouring shapes
    // share one continuous pattern that repeats every half unit wherever the texture is sampled.
    glTexCoord2f(2.0f * fX, 2.0f * fY);
    glVertex2f(fX, fY);
}

// Centred on x = 0 and standing on fBottom, so a caller places it by translating its bottom
// centre. Paper and background picture both go through here.
void Quad(float fHalfWidth, float fBottom, float fTop)
{
    glBegin(GL_QUADS);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(fHalfWidth, fTop);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-fHalfWidth, fTop);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-fHalfWidth, fBottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(fHalfWidth, fBottom);
    glEnd();
}
} // namespace

void CSketch::initializeGL()
{
    m_cGrid.New();
    m_cGrid.SetClippingPlanes(-1.0f, 1.0f);
    // The widget's own size, which it has by now: the zoom's margin is ten pixels of the map, and on a
    // map of 10 x 10 pixels that would be 20 units on every side, leaving the ground line far above the
    // bottom of the view.
    m_cGrid.SetMapDimensions(std::max(width(), m_nWidth), std::max(height(), m_nHeight));
    SetFreeFlatGrid(m_cGrid, 10, OrlVec4(0.0f, 0.0f, 0.0f, 0.05f));
    m_cGrid.SetType(static_cast<OrlGrid::EGridType>(0));
    m_cGrid.EnableRendering(true);
    m_cGrid.SetZoomThreshold(2.0f);
    m_cGrid.ZoomTo(OrlBox2(OrlVec2(-10.0f, -1.0f), OrlVec2(10.0f, 100.0f)), 0.0f, 0.0f);
    m_cGrid.CalcAspectRatio();
    const std::string strFolder =
        (OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string()) +
        "/../app_data/sketch/";
    // initializeGL runs again when Qt makes a new context for the widget; textures that still
    // report valid are not loaded a second time.
    if (!m_cPaper.IsValid())
        m_cPaper.LoadFromFile(strFolder + "paper.dds", true);
    if (!m_cGraphite.IsValid())
        m_cGraphite.LoadFromFile(strFolder + "graphite.tga", true);
    if (!m_strPendingBackground.empty())
    {
        std::string strPending;
        // The swap empties the member before the load, so the path no longer counts as waiting.
        // Passing false keeps the offset and scale that were set while the picture waited.
        strPending.swap(m_strPendingBackground);
        LoadBackground(strPending, false);
    }
}

void CSketch::resizeGL(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_cGrid.SetMapDimensions(nWidth, nHeight);
    m_cGrid.AdjustAspectRatio();
}

void CSketch::paintGL()
{
    // A canvas of height 0 would divide by zero in SetupView's aspect. The return comes before
    // glPushAttrib, so the attribute stack stays balanced.
    if (m_nHeight == 0)
        return;
    makeCurrent();
    // Paired with the glPopAttrib at the end: texture and blend switches, line width, line
    // smoothing and colour changed by the draw methods end with the frame. The blend function is
    // not in these groups and outlives it.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    // Everything below uses the fixed pipeline, which a program left in use would replace.
    glUseProgram(0);
    SetupView();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // Colour mixes by alpha while the canvas's alpha only adds up. The picture at alpha 0.5 over
    // an opaque canvas keeps alpha 1; the plain function would give 0.5 * 0.5 + 1 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    if (m_cBackground.IsValid())
    {
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        m_cBackground.Bind();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // Translation before scale keeps the offset in sketch units whatever the scale. A picture
        // 40 wide at offset (5, 0) and scale 2 covers x from -35 to 45 and still stands on y = 0.
        glTranslatef(m_vecBackgroundOffset.x, m_vecBackgroundOffset.y, 0.0f);
        glScalef(m_fBackgroundScale, m_fBackgroundScale, m_fBackgroundScale);
        Quad(m_fBackgroundWidth / 2.0f, 0.0f, m_fBackgroundHeight);
        glPopMatrix();
    }
    m_cGraphite.Bind();
    glEnable(GL_TEXTURE_2D);
    // The ground line is the root, so this one call reaches the whole tree. The ring comes after
    // it, so that strokes do not paint over it.
    DrawLine(m_sGround);
    DrawHoverVertex();
    OrlTexture::Unbind();
    glPopAttrib();
}

void CSketch::SetupView()
{
    // Width and height are in Qt's logical pixels, the viewport in device pixels: 400 x 300 at
    // ratio 2 needs 800 x 600.
    const qreal dRatio = devicePixelRatioF();
    glViewport(0, 0, static_cast<GLsizei>(m_nWidth * dRatio), static_cast<GLsizei>(m_nHeight * dRatio));
    glClearColor(0.83137256f, 0.8156863f, 0.74509805f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const double dAspect = static_cast<double>(m_nWidth) / static_cast<double>(m_nHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The paper has its own projection, one unit high and as wide as the aspect, so panning and
    // zooming leave it still. Being 2 units wide, it fills canvases up to aspect 2; beyond that
    // the clear colour shows at both sides.
    gluOrtho2D(-dAspect / 2.0, dAspect / 2.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_cPaper.Bind())
        Quad(1.0f, 0.0f, 1.0f);
    else
        OrlTexture::Unbind();
    // Drawn last: paintGL sets no projection afterwards, so picture and strokes are drawn under
    // the matrices in force when this returns.
    m_cGrid.Draw();
}

void CSketch::DrawLine(const SLine& sLine)
{
    glDisable(GL_TEXTURE_2D);
    const std::vector<SVertex>& v = sLine.m_vVertices;
    // A single sample has no extent along the stroke, so the band below would have no area; a dot
    // stands in for it.
    if (v.size() == 1)
    {
        const OrlVec2& p = v[0].m_vecPosition;
        glDisable(GL_BLEND);
        glColor4f(c_fGraphite, c_fGraphite, c_fGraphite, 1.0f);
        glBegin(GL_TRIANGLE_FAN);
        Vertex(p.x, p.y);
        // Running to c_nCircleSteps inclusive repeats the first rim point and closes the fan.
        for (int k = 0; k <= c_nCircleSteps; ++k)
        {
            const float fAngle = static_cast<float>(k) * c_fTwoPi / c_nCircleSteps;
            Vertex(p.x + c_fDotRadius * std::cos(fAngle), p.y + c_fDotRadius * std::sin(fAngle));
        }
        glEnd();
        glBegin(GL_QUADS);
        for (int k = 0; k < c_nCircleSteps; ++k)
        {
            const float fA = static_cast<float>(k) * c_fTwoPi / c_nCircleSteps;
            const float fB = static_cast<float>(k + 1) * c_fTwoPi / c_nCircleSteps;
            glColor4f(c_fGraphite, c_fGraphite, c_fGraphite, 0.0f);
            Vertex(p.x + c_fDotEdge * std::cos(fA), p.y + c_fDotEdge * std::sin(fA));
            Vertex(p.x + c_fDotEdge * std::cos(fB), p.y + c_fDotEdge * std::sin(fB));
            glColor4f(c_fGraphite, c_fGraphite, c_fGraphite, 1.0f);
            Vertex(p.x + c_fDotRadius * std::cos(fB), p.y + c_fDotRadius * std::sin(fB));
            Vertex(p.x + c_fDotRadius * std::cos(fA), p.y + c_fDotRadius * std::sin(fA));
        }
        glEnd();
    }
    else if (!v.empty())
    {
        glDisable(GL_BLEND);
        glColor4f(c_fGraphite, c_fGraphite, c_fGraphite, 1.0f);
        glBegin(GL_QUAD_STRIP);
        for (const SVertex& s : v)
        {
            // Each sample gives one pair across the stroke, always in the order left, right;
            // swapping the order between samples would twist the strip.
            const OrlVec2 vecLeft = s.m_vecPosition - s.m_vecNormal * c_fHalfBand;
            const OrlVec2 vecRight = s.m_vecPosition + s.m_vecNormal * c_fHalfBand;
            Vertex(vecLeft.x, vecLeft.y);
            Vertex(vecRight.x, vecRight.y);
        }
        glEnd();
        const auto fnStrip = [&v](const std::vector<OrlVec2>& vPoints, float fRed, float fBlue)
        {
            // The smoothed lists belong to the vertices only while the counts agree; a stroke
            // whose lists are still empty shows its band alone.
            if (vPoints.size() != v.size())
                return;
            glColor4f(fRed, 0.0f, fBlue, 1.0f);
            glBegin(GL_LINE_STRIP);
            for (const OrlVec2& p : vPoints)
                glVertex2f(p.x, p.y);
            glEnd();
        };
        fnStrip(sLine.m_vSmoothedOnce, 0.0f, 1.0f);
        fnStrip(sLine.m_vSmoothed, 1.0f, 0.0f);
    }
    // Children follow their parent, so a stroke lies over the one it starts on.
    for (const std::unique_ptr<SLine>& pChild : sLine.m_vChildren)
        DrawLine(*pChild);
}

void CSketch::DrawHoverVertex()
{
    if (m_pHoverLine == nullptr)
        return;
    // The width is in pixels but the ring's radius in sketch units, so zooming changes the ring's
    // size and not its thickness.
    glLineWidth(2.0f);
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINE_STRIP);
    for (int k = 0; k <= c_nCircleSteps; ++k)
    {
        const float fAngle = static_cast<float>(k) * c_fTwoPi / c_nCircleSteps;
        glVertex2f(m_vecHoverPoint.x + c_fHoverRing * std::cos(fAngle),
                   m_vecHoverPoint.y + c_fHoverRing * std::sin(fAngle));
    }
    glEnd();
}
