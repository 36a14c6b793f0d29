// The grid's drawing: the 2D view of its box, the ground grid of a 3D view and the rubber band. The
// lattice is bounded before anything is drawn (OrlGridDef::LatticeCoordinates), so no step or view size
// makes a frame draw without end.
#include "framework/OrlGridDef.h"

// The entry points past GL 1.1 (the blend function with a separate alpha) are declared with the header.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <cstdio>
#include <vector>

namespace
{
// A null string, which glGetString returns without a current context, or one that does not start
// with two numbers counts as too old. "1.2.1" gives false, "4.6.0" true.
bool AtLeastGl13()
{
    const auto* pVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int nMajor = 0;
    int nMinor = 0;
    if (pVersion == nullptr || std::sscanf(pVersion, "%d.%d", &nMajor, &nMinor) != 2)
        return false;
    return nMajor > 1 || (nMajor == 1 && nMinor >= 3);
}

// Colour blends by source alpha while the alpha channel adds up. Alpha 0.4 over an opaque pixel
// leaves 1 after clamping; the ordinary function would leave 0.4 · 0.4 + 1 · 0.6 = 0.76.
void BlendOverWithoutDarkeningAlpha()
{
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
}

// The rubber band's outline through its start and current corners.
void ZoomLoop(const OrlBox2& cZoom)
{
    glBegin(GL_LINE_LOOP);
    glVertex2f(cZoom.m_vecMin.x, cZoom.m_vecMin.y);
    glVertex2f(cZoom.m_vecMax.x, cZoom.m_vecMin.y);
    glVertex2f(cZoom.m_vecMax.x, cZoom.m_vecMax.y);
    glVertex2f(cZoom.m_vecMin.x, cZoom.m_vecMax.y);
    glEnd();
}
} // namespace

float OrlGridDef::m_fReticleAngle = 0.0f;

// Replaces both matrices without saving them and ends in modelview mode, so later vertices are
// world coordinates. glOrtho rejects a box of zero width or height, one reason the view must stay
// valid.
void OrlGridDef::Setup()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(m_cView.m_vecMin.x, m_cView.m_vecMax.x, m_cView.m_vecMin.y, m_cView.m_vecMax.y, m_fNearClip,
            m_fFarClip);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// bX draws the line y = 0 and bY the line x = 0, each as long as the view box.
void OrlGridDef::DrawAxes(bool bX, bool bY) const
{
    glBegin(GL_LINES);
    if (bX)
    {
        glVertex2f(m_cView.m_vecMin.x, 0.0f);
        glVertex2f(m_cView.m_vecMax.x, 0.0f);
    }
    if (bY)
    {
        glVertex2f(0.0f, m_cView.m_vecMin.y);
        glVertex2f(0.0f, m_cView.m_vecMax.y);
    }
    glEnd();
}

// Both lattices are computed before the first glBegin, so a refused axis leaves no half-drawn
// pattern. Colour and line width come from the caller.
void OrlGridDef::DrawPattern() const
{
    const float fStep = m_fGridDensity;
    std::vector<float> vX;
    std::vector<float> vY;
    if (!LatticeCoordinates(m_cView.m_vecMin.x, m_cView.m_vecMax.x, fStep, vX) ||
        !LatticeCoordinates(m_cView.m_vecMin.y, m_cView.m_vecMax.y, fStep, vY))
        return;
    const OrlVec2& vecMin = m_cView.m_vecMin;
    const OrlVec2& vecMax = m_cView.m_vecMax;
    switch (m_eGridType)
    {
        case OrlGrid::GRID_LINES:
            glBegin(GL_LINES);
            for (const float fX : vX)
            {
                glVertex2f(fX, vecMax.y);
                glVertex2f(fX, vecMin.y);
            }
            for (const float fY : vY)
            {
                glVertex2f(vecMax.x, fY);
                glVertex2f(vecMin.x, fY);
            }
            glEnd();
            break;
        case OrlGrid::GRID_POINTS:
            // Lines grow with the sum of the two counts, points with their product: 1000 by 1000
            // coordinates are 2000 lines but 1,000,000 points. The factors are widened first so
            // that the product cannot overflow an int.
            if (static_cast<long long>(vX.size()) * static_cast<long long>(vY.size()) >
                OrlGrid::c_nMaxLatticePoints)
                return;
            glPointSize(3.0f);
            glBegin(GL_POINTS);
            for (const float fX : vX)
                for (const float fY : vY)
                    glVertex2f(fX, fY);
            glEnd();
            break;
        case OrlGrid::GRID_CROSSES:
        {
            if (static_cast<long long>(vX.size()) * static_cast<long long>(vY.size()) >
                OrlGrid::c_nMaxLatticePoints)
                return;
            // At step 10 each arm reaches 1 unit from its point, leaving 8 units between
            // neighbouring crosses.
            const float fHalf = 0.1f * fStep;
            glBegin(GL_LINES);
            for (const float fX : vX)
                for (const float fY : vY)
                {
                    glVertex2f(fX - fHalf, fY);
                    glVertex2f(fX + fHalf, fY);
                    glVertex2f(fX, fY - fHalf);
                    glVertex2f(fX, fY + fHalf);
                }
            glEnd();
            break;
        }
    }
}

void OrlGridDef::Draw()
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_ALPHA_TEST);
    BlendOverWithoutDarkeningAlpha();
    if (AtLeastGl13())
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    Setup();
    if (m_bEnableRendering)
    {
        glColor4f(m_vecGridColor.x, m_vecGridColor.y, m_vecGridColor.z, m_vecGridColor.w);
        glLineWidth(3.0f);
        // Each axis where it crosses the view.
        DrawAxes(m_cView.m_vecMin.y <= 0.0f && 0.0f <= m_cView.m_vecMax.y,
                 m_cView.m_vecMin.x <= 0.0f && 0.0f <= m_cView.m_vecMax.x);
        glLineWidth(1.0f);
        // Lattice lines closer than four pixels would only grey the view.
        if (GetSinglePixelScale() < 0.25f * m_fGridDensity)
            DrawPattern();
    }
    glPopAttrib();
}

// Keeps the caller's matrices and depth test, unlike Draw. The axes come as a pair, only with the
// origin inside the box: a view of x 5 to 50 and y -10 to 10 gets none here, while Draw shows the
// line y = 0.
void OrlGridDef::Draw3D()
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    BlendOverWithoutDarkeningAlpha();
    if (m_bEnableRendering)
    {
        glColor4f(m_vecGridColor.x, m_vecGridColor.y, m_vecGridColor.z, m_vecGridColor.w);
        glLineWidth(3.0f);
        const bool bOrigin = m_cView.m_vecMin.x <= 0.0f && 0.0f <= m_cView.m_vecMax.x &&
                             m_cView.m_vecMin.y <= 0.0f && 0.0f <= m_cView.m_vecMax.y;
        if (bOrigin)
            DrawAxes(true, true);
        glLineWidth(1.0f);
        DrawPattern();
    }
    glPopAttrib();
}

void OrlGridDef::DrawOverlay(bool /*bActive*/, bool bIndexed)
{
    // A map without a size has no pixels to draw the rectangle in.
    if (m_eDragging == OrlGrid::DRAG_NONE || m_nMapWidth < 1 || m_nMapHeight < 1)
        return;
    // One unit becomes one map pixel, matching m_cZoom. These matrices stay loaded on return, so
    // drawing in world coordinates afterwards needs Setup again.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, m_nMapWidth, 0.0, m_nMapHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (bIndexed)
    {
        glIndexi(static_cast<int>(m_eDragging));
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    if (m_eDragging == OrlGrid::DRAG_SELECT)
    {
        glLineWidth(2.0f);
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        ZoomLoop(m_cZoom);
        glLineWidth(1.0f);
    }
    if (m_eDragging == OrlGrid::DRAG_ZOOM)
    {
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    }
    else if (m_eDragging == OrlGrid::DRAG_SELECT)
    {
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        // The corners are unordered, so comparing them gives the drag's direction. From (200, 50)
        // to (120, 30) is crossing because 200 > 120; from (100, 100) to (150, 60) is not, and its
        // outline stays solid.
        const bool bCrossing =
            m_cZoom.m_vecMin.x > m_cZoom.m_vecMax.x || m_cZoom.m_vecMax.y > m_cZoom.m_vecMin.y;
        if (bCrossing && m_bCuttingAllowed)
        {
            glLineStipple(1, 0xFF00);
            glEnable(GL_LINE_STIPPLE);
        }
    }
    else
    {
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    ZoomLoop(m_cZoom);
    glPopAttrib();
}

// The last matrix call acts first: the shape is turned, then scaled, then moved, so unequal scales
// stretch it along the view's axes at every angle. The filled triangles take the caller's colour,
// because colour is set only before the outlines. A full turn takes 120 calls.
void OrlGridDef::DrawReticle(float fX, float fY, float fScaleX, float fScaleY, bool bIndexed)
{
    static const float c_afTriangle[3][2] = {{0.2f, 0.2f}, {1.0f, 0.8f}, {0.8f, 1.0f}};
    static const float c_afMirrors[4][2] = {{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}};
    m_fReticleAngle -= 3.0f;
    glPushMatrix();
    glTranslatef(fX, fY, 0.0f);
    glScalef(fScaleX, fScaleY, 1.0f);
    glRotatef(m_fReticleAngle, 0.0f, 0.0f, 1.0f);
    for (const auto& afMirror : c_afMirrors)
    {
        glBegin(GL_TRIANGLES);
        for (const auto& afCorner : c_afTriangle)
            glVertex2f(afCorner[0] * afMirror[0], afCorner[1] * afMirror[1]);
        glEnd();
    }
    glLineWidth(2.0f);
    if (bIndexed)
        glIndexi(4);
    else
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const auto& afMirror : c_afMirrors)
    {
        glBegin(GL_LINE_LOOP);
        for (const auto& afCorner : c_afTriangle)
            glVertex2f(afCorner[0] * afMirror[0], afCorner[1] * afMirror[1]);
        glEnd();
    }
    glLineWidth(1.0f);
    glPopMatrix();
}

// The lines span the view box in world coordinates, so the view's projection must be loaded. The
// colour or index stays set afterwards.
void OrlGridDef::DrawSnapCrossHairs(bool bIndexed)
{
    OrlVec2 vecPoint;
    GetSnapPoint(vecPoint, false);
    if (bIndexed)
        glIndexi(4);
    else
        glColor3f(0.091f, 0.16f, 0.236f);
    glBegin(GL_LINES);
    glVertex2f(m_cView.m_vecMin.x, vecPoint.y);
    glVertex2f(m_cView.m_vecMax.x, vecPoint.y);
    glVertex2f(vecPoint.x, m_cView.m_vecMin.y);
    glVertex2f(vecPoint.x, m_cView.m_vecMax.y);
    glEnd();
}
