// The transform manipulator's drawing: arrows, box-tipped axes and plane markers, the rings clipped to
// the viewer's half with the tumble disc, the highlights, the info overlay and the analog line. Immediate
// mode in the view's current context, on the GUI thread.
#include "ui/editing/CManipulator.h"
#include "ui/widgets/FlatDrawingGl.h"

#include "framework/OrlTextureText.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <QOpenGLContext>

#include <cmath>
#include <cstdio>

namespace
{
const OrlVec3 c_vecRed(1.0f, 0.0f, 0.0f);
const OrlVec3 c_vecGreen(0.0f, 1.0f, 0.0f);
const OrlVec3 c_vecBlue(0.0f, 0.0f, 1.0f);
// Replaces an axis's or ring's own colour while it is highlighted, and outlines the tumble disc in
// that state.
const OrlVec3 c_vecSelectedColor(1.0f, 1.0f, 0.0f);
constexpr float c_fPi = 3.14159265358979f;

bool HasAlphaToCoverage()
{
    const QOpenGLContext* pContext = QOpenGLContext::currentContext();
    if (pContext == nullptr)
        return false;
    const QPair<int, int> cVersion = pContext->format().version();
    return cVersion.first > 1 || (cVersion.first == 1 && cVersion.second >= 3);
}

void Color(const OrlVec3& vec, float fAlpha)
{
    glColor4f(vec.x, vec.y, vec.z, fAlpha);
}

void Vertex(const OrlVec3& vec)
{
    glVertex3f(vec.x, vec.y, vec.z);
}

void Line(const OrlVec3& a, const OrlVec3& b)
{
    glBegin(GL_LINES);
    Vertex(a);
    Vertex(b);
    glEnd();
}

// The point p turned about the unit axis by fDegrees.
OrlVec3 Turned(const OrlVec3& p, const OrlVec3& vecAxis, float fDegrees)
{
    // Rodrigues' rotation: the part of p along the axis stays and the rest turns. At 90 degrees c
    // is 0 and s is 1, so a p perpendicular to the axis becomes axis x p. An axis that is not of
    // unit length would scale the result.
    const float a = fDegrees * c_fPi / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return p * c + vecAxis.Cross(p) * s + vecAxis * (vecAxis.Dot(p) * (1.0f - c));
}

// Loads frame x offset as the model view over the camera's.
void LoadFrame(const OrlCameraDescription& cCamera, const OrlMatrix4& matFrame, const OrlVec3& vecOffset)
{
    // Pushes one model view matrix and leaves it on the stack, so each caller has to match it with
    // a glPopMatrix while the model view mode is current.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Vertices meet these matrices in reverse order: the frame first, then the offset in world
    // space, then the camera. Swapping the last two calls would turn and scale the offset with the
    // frame.
    glLoadMatrixd(cCamera.m_adModelView);
    glTranslatef(vecOffset.x, vecOffset.y, vecOffset.z);
    glMultMatrixf(matFrame.Data());
}
} // namespace

// Turns a mode into a mask of the axes it acts on, 1 for x, 2 for y and 4 for z: a plane mode on x
// and y gives 3, MODE_SCALE_XYZ gives 7. The table is indexed by the enumerator's value, so a
// change in the order of EModes needs the same change here.
unsigned int CManipulator::ModeAxes(EModes eMode)
{
    constexpr unsigned int x = 1;
    constexpr unsigned int y = 2;
    constexpr unsigned int z = 4;
    // In the order of EModes, from MODE_NONE to MODE_SCALE_XYZ.
    static constexpr unsigned int c_auiAxes[] = {0, x, y, z, x | y, y | z, x | z, 0,     0,
                                                 0, 0, x, y, z,     x | y, y | z, x | z, x | y | z};
    const int nMode = static_cast<int>(eMode);
    // A mode outside the table lights no axis instead of reading past the array.
    return nMode >= 0 && nMode <= MODE_SCALE_XYZ ? c_auiAxes[nMode] : 0u;
}

// This and the next two methods each test one bit of the mask, so a plane mode lights two axes at
// once and a mode whose entry is 0 lights none.
bool CManipulator::HighlightXAxis() const
{
    return (ModeAxes(HighlightMode()) & 1u) != 0;
}

bool CManipulator::HighlightYAxis() const
{
    return (ModeAxes(HighlightMode()) & 2u) != 0;
}

bool CManipulator::HighlightZAxis() const
{
    return (ModeAxes(HighlightMode()) & 4u) != 0;
}

// Draws nothing without a camera or without targets. ComputeStandardSize comes before the check
// for targets, so it also runs when there is nothing to draw. Dimming only lowers the alpha to a
// quarter.
void CManipulator::Draw(const OrlCameraDescription* pCamera, bool bShowInfo, bool bDimmed)
{
    if (pCamera == nullptr)
        return;
    ComputeStandardSize(pCamera);
    if (m_vTargets.empty())
        return;
    const OrlCameraDescription& cCamera = *pCamera;
    // Saves the state groups changed below, for the glPopAttrib at the end. The transform group
    // covers the matrix mode and the clip plane equation set for the rings; the matrices
    // themselves are not covered, which is why they are pushed and popped separately.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_ENABLE_BIT |
                 GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT | GL_TEXTURE_BIT);
    // A plane left enabled by earlier drawing would cut the manipulator. OpenGL guarantees at
    // least these six, and plane 0 is used again below for the rings.
    for (int i = 0; i < 6; ++i)
        glDisable(static_cast<GLenum>(GL_CLIP_PLANE0 + i));
    // The glColor and glVertex calls below rely on the fixed pipeline, which draws only while no
    // shader program is bound.
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_FOG);
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (HasAlphaToCoverage())
        glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    // Smoothed lines and points carry their edge coverage in alpha, so they need blending to look
    // smooth.
    if (m_bSmoothLines)
    {
        glEnable(GL_BLEND);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POINT_SMOOTH);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    }
    else
    {
        glDisable(GL_BLEND);
    }
    glLineWidth(2.0f);
    // DrawAxes and DrawRings multiply their alpha by this member, so it has to be set before
    // either is called.
    m_fDrawAlpha = bDimmed ? 0.25f : 1.0f;

    if (Translating() || Scaling())
    {
        // The axes are drawn twice: faintly without the depth test, so that they show through the
        // scene, then at full strength where nothing stands in front. With the depth test off no
        // depth is written either, so the first pass cannot hide the second.
        LoadFrame(cCamera, m_matDisplayFrame, m_vecTranslationOffset);
        glDisable(GL_DEPTH_TEST);
        DrawAxes(c_vecRed, c_vecGreen, c_vecBlue, 0.3f);
        glEnable(GL_DEPTH_TEST);
        DrawAxes(c_vecRed, c_vecGreen, c_vecBlue, 1.0f);
        glDisable(GL_DEPTH_TEST);
        glPopMatrix();
    }
    if (Rotating())
    {
        const float s = m_fSize;
        const float a = m_fDrawAlpha;
        // The point and the disc are drawn with the camera's matrix alone, so their coordinates
        // are in world space and the offset is added by hand; the rings get it from LoadFrame.
        const OrlVec3 vecPivot = m_vecPivot + m_vecTranslationOffset;
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixd(cCamera.m_adModelView);
        glPointSize(3.0f);
        glColor4f(1.0f, 1.0f, 1.0f, a);
        glBegin(GL_POINTS);
        Vertex(vecPivot);
        glEnd();
        const bool bTumble = HighlightMode() == MODE_ROTATE_TUMBLE;
        OrlVec3 vecView = cCamera.m_vecLook;
        // Turned needs a unit axis; a zero look vector is left alone, since it has no direction to
        // normalise.
        if (vecView.LengthSquared() > 0.0f)
            vecView.Normalize();
        OrlVec3 aDisc[30];
        // Thirty points 12 degrees apart make the full turn: the last lies at 348 degrees, and the
        // fan and the line loop close the gap to the first.
        for (int i = 0; i < 30; ++i)
            aDisc[i] = vecPivot + Turned(cCamera.m_vecRight * s, vecView, static_cast<float>(i) * 12.0f);
        // With culling off the disc shows whichever way its points run round. A disc is convex, so
        // the fan can start from a rim point and needs no centre.
        glDisable(GL_CULL_FACE);
        const float fGrey = bTumble ? 0.75f : 0.25f;
        glColor4f(fGrey, fGrey, fGrey, 0.15f * a);
        glBegin(GL_TRIANGLE_FAN);
        for (const OrlVec3& p : aDisc)
            Vertex(p);
        glEnd();
        glEnable(GL_CULL_FACE);
        if (bTumble)
        {
            glLineWidth(4.0f);
            Color(c_vecSelectedColor, a);
        }
        else
        {
            glColor4f(0.75f, 0.75f, 0.75f, a);
        }
        glBegin(GL_LINE_LOOP);
        for (const OrlVec3& p : aDisc)
            Vertex(p);
        glEnd();
        glLineWidth(2.0f);
        // Only the viewer's half of the rings: the plane through the pivot facing the viewer.
        const OrlVec3 n = cCamera.m_vecRight.Cross(cCamera.m_vecUp);
        // The plane keeps the points p for which n.p - n.pivot is not negative. With n = (0, 0, 1)
        // and a pivot at z = 5 it is (0, 0, 1, -5), which keeps z from 5 upwards.
        const double adPlane[4] = {n.x, n.y, n.z, -static_cast<double>(n.Dot(vecPivot))};
        // OpenGL transforms the plane by the model view current at this call. The camera's matrix
        // alone must still be loaded, because the plane is in world space; after LoadFrame it
        // would turn with the manipulator's frame.
        glClipPlane(GL_CLIP_PLANE0, adPlane);
        glEnable(GL_CLIP_PLANE0);
        glPopMatrix();
        LoadFrame(cCamera, m_matDisplayFrame, m_vecTranslationOffset);
        DrawRings(c_vecRed, c_vecGreen, c_vecBlue);
        glPopMatrix();
        // Switched off before the overlay, whose boxes and text would otherwise be clipped too.
        glDisable(GL_CLIP_PLANE0);
    }
    if (m_bShowText && bShowInfo)
        DrawInfoOverlay(pCamera);
    glPopAttrib();
}

// Works in the frame loaded by LoadFrame, with the origin at the pivot. The strength f separates
// Draw's faint pass from its full one. Draw calls this only while translating or scaling, so a tip
// that is not an arrow is a box.
void CManipulator::DrawAxes(const OrlVec3& vecX, const OrlVec3& vecY, const OrlVec3& vecZ, float f)
{
    const float s = m_fSize;
    const float m = m_fMarkerLength;
    const float h = m_fArrowLength;
    const float r = m_fArrowRadius;
    const float a = m_fDrawAlpha;
    const bool abShown[3] = {ShowX(), ShowY(), ShowZ()};
    const bool abHighlight[3] = {HighlightXAxis(), HighlightYAxis(), HighlightZAxis()};
    const OrlVec3 aColors[3] = {vecX, vecY, vecZ};
    // A point at distance t along axis i, offset u and v across it (the next two axes in turn).
    const auto At = [](int i, float t, float u, float v)
    {
        OrlVec3 p(0.0f, 0.0f, 0.0f);
        // The indices wrap round: for i = 2, u goes to x and v to y. This cyclic order keeps the
        // handedness, so one list of corners has the same winding on all three axes.
        p[i] = t;
        p[(i + 1) % 3] = u;
        p[(i + 2) % 3] = v;
        return p;
    };
    for (int i = 0; i < 3; ++i)
    {
        if (!abShown[i])
            continue;
        const OrlVec3 vecColor = abHighlight[i] ? c_vecSelectedColor : aColors[i];
        if (Translating())
        {
            Color(vecColor, f * a);
            // The cone is a fan from the tip at s to a circle of radius r at s - h.
            glBegin(GL_TRIANGLE_FAN);
            Vertex(At(i, s, 0.0f, 0.0f));
            for (const OrlVec2& c : m_avecUnitCircle)
                Vertex(At(i, s - h, r * c.x, r * c.y));
            glEnd();
            Color(vecColor * 0.6f, 0.6f * a);
            glBegin(GL_TRIANGLE_FAN);
            Vertex(At(i, s - h, 0.0f, 0.0f));
            // The base runs round the circle backwards, so it faces the origin and survives
            // culling when seen from behind. It reads entries 11 down to 0, so the circle needs at
            // least twelve points.
            for (int k = 11; k >= 0; --k)
                Vertex(At(i, s - h, r * m_avecUnitCircle[k].x, r * m_avecUnitCircle[k].y));
            glEnd();
        }
        else
        {
            // Half the box's width. With h = 10, w is 2: the box is 4 across and 10 long, and ends
            // at s like the arrow.
            const float w = 0.2f * h;
            const float t0 = s - h;
            const float t1 = s;
            // Each face counter-clockwise seen from outside, so that culling keeps the near ones.
            const auto Quad = [&At, i](const float(&aafCorners)[4][3])
            {
                for (const auto& afCorner : aafCorners)
                    Vertex(At(i, afCorner[0], afCorner[1], afCorner[2]));
            };
            // The inner face, towards the origin, darker.
            Color(vecColor * 0.6f, 0.6f * a);
            glBegin(GL_QUADS);
            Quad({{t0, -w, -w}, {t0, -w, w}, {t0, w, w}, {t0, w, -w}});
            glEnd();
            Color(vecColor, a);
            glBegin(GL_QUADS);
            Quad({{t1, -w, -w}, {t1, w, -w}, {t1, w, w}, {t1, -w, w}});
            Quad({{t0, w, -w}, {t0, w, w}, {t1, w, w}, {t1, w, -w}});
            Quad({{t0, -w, -w}, {t1, -w, -w}, {t1, -w, w}, {t0, -w, w}});
            Quad({{t0, -w, w}, {t1, -w, w}, {t1, w, w}, {t0, w, w}});
            Quad({{t0, -w, -w}, {t0, w, -w}, {t1, w, -w}, {t1, -w, -w}});
            glEnd();
        }
        if (abHighlight[i])
        {
            glLineWidth(4.0f);
            Color(c_vecSelectedColor, f * a);
        }
        else
        {
            glLineWidth(2.0f);
            Color(aColors[i], f * a);
        }
        // The shaft stops where the tip begins, so a wide highlighted line does not run through
        // the tip.
        Line(At(i, m_fAxisStart, 0.0f, 0.0f), At(i, s - h, 0.0f, 0.0f));
    }
    // The last axis may have left the width at 4, which would thicken the plane markers.
    glLineWidth(2.0f);
    const float fa = f * a;
    Color(vecX, fa);
    // Each pair of lines forms a corner that marks one plane. With s = 10 and m = 2, the x line
    // runs from (8, 10, 0) and the y line from (10, 8, 0), and both end at (10, 10, 0).
    Line(OrlVec3(s - m, s, 0.0f), OrlVec3(s, s, 0.0f));
    Color(vecY, fa);
    Line(OrlVec3(s, s - m, 0.0f), OrlVec3(s, s, 0.0f));
    Color(vecY, fa);
    Line(OrlVec3(0.0f, s - m, s), OrlVec3(0.0f, s, s));
    Color(vecZ, fa);
    Line(OrlVec3(0.0f, s, s - m), OrlVec3(0.0f, s, s));
    Color(vecX, fa);
    Line(OrlVec3(s - m, 0.0f, s), OrlVec3(s, 0.0f, s));
    Color(vecZ, fa);
    Line(OrlVec3(s, 0.0f, s - m), OrlVec3(s, 0.0f, s));
    // Three lines meeting at (s, s, s) mark scaling along all axes together, so they appear only
    // when all three axes are shown.
    if (Scaling() && ShowX() && ShowY() && ShowZ())
    {
        Color(vecX, fa);
        Line(OrlVec3(s - m, s, s), OrlVec3(s, s, s));
        Color(vecY, fa);
        Line(OrlVec3(s, s - m, s), OrlVec3(s, s, s));
        Color(vecZ, fa);
        Line(OrlVec3(s, s, s - m), OrlVec3(s, s, s));
    }
}

// Relies on the caller for a line width of 2 and sets it again after each ring, so that a
// highlight does not reach the next one. Each ring lies in the plane perpendicular to its axis.
void CManipulator::DrawRings(const OrlVec3& vecX, const OrlVec3& vecY, const OrlVec3& vecZ)
{
    const float s = m_fSize;
    const EModes eMode = HighlightMode();
    const OrlVec3 aColors[3] = {vecX, vecY, vecZ};
    const EModes aeModes[3] = {MODE_ROTATE_X, MODE_ROTATE_Y, MODE_ROTATE_Z};
    for (int nRing = 0; nRing < 3; ++nRing)
    {
        const bool bHighlight = eMode == aeModes[nRing];
        if (bHighlight)
        {
            glLineWidth(4.0f);
            Color(c_vecSelectedColor, m_fDrawAlpha);
        }
        else
        {
            Color(aColors[nRing], m_fDrawAlpha);
        }
        glBegin(GL_LINE_LOOP);
        // Step 30 falls on 360 degrees and repeats the first point, so the loop's closing segment
        // has practically no length.
        for (int k = 0; k <= 30; ++k)
        {
            const float a = static_cast<float>(k) * 12.0f * c_fPi / 180.0f;
            const float c = s * std::cos(a);
            const float n = s * std::sin(a);
            if (nRing == 0)
                glVertex3f(0.0f, c, n);
            else if (nRing == 1)
                glVertex3f(c, 0.0f, -n);
            else
                glVertex3f(c, n, 0.0f);
        }
        glEnd();
        glLineWidth(2.0f);
    }
}

// Projects the pivot to the screen and draws the labels round it in pixels. The early returns all
// come before the matrices are pushed, so the stacks stay balanced.
void CManipulator::DrawInfoOverlay(const OrlCameraDescription* pCamera)
{
    const OrlCameraDescription& cCamera = *pCamera;
    const int nWidth = cCamera.m_aiViewport[2];
    const int nHeight = cCamera.m_aiViewport[3];
    if (nWidth == 0 || nHeight == 0 || cCamera.m_nWindowWidth == 0 || cCamera.m_nWindowHeight == 0)
        return;
    OrlTextureText cText;
    cText.SetSize(8.0f);
    // With several targets this overwrites the stored text, so the member keeps the notice after
    // the drawing.
    if (m_vTargets.size() > 1)
        m_strAbsoluteText = "a[multiple selections]";
    double adPivot[3] = {0.0, 0.0, 0.0};
    if (gluProject(m_vecPivot.x + m_vecTranslationOffset.x, m_vecPivot.y + m_vecTranslationOffset.y,
                   m_vecPivot.z + m_vecTranslationOffset.z, cCamera.m_adModelView, cCamera.m_adProjection,
                   cCamera.m_aiViewport, &adPivot[0], &adPivot[1], &adPivot[2]) != GL_TRUE)
        return;
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    cText.PrepareForDrawing(true);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, with the origin at the view's lower left corner and y upwards.
    glOrtho(0.0, nWidth, 0.0, nHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // gluProject includes the viewport's origin, while the projection above starts at 0. In a
    // viewport at (100, 50), a pivot projected to (500, 350) is drawn at (400, 300).
    const OrlVec2 vecPosition(static_cast<float>(adPivot[0]) - static_cast<float>(cCamera.m_aiViewport[0]),
                              static_cast<float>(adPivot[1]) - static_cast<float>(cCamera.m_aiViewport[1]));
    // Labels are spaced 25 pixels apart: the absolute text below the pivot, the relative text
    // above it and the hover text higher still, so that they do not share a place.
    if (m_eActiveMode != MODE_NONE)
    {
        if (!m_strRelativeText.empty())
            DrawTextBox(cText, OrlVec2(vecPosition.x, vecPosition.y + 25.0f), m_strRelativeText);
        if (!m_strAbsoluteText.empty())
            DrawTextBox(cText, OrlVec2(vecPosition.x, vecPosition.y - 25.0f), m_strAbsoluteText);
    }
    if (m_eHoverMode != MODE_NONE)
    {
        char szText[160];
        const char* pCoordinates = apszCoordinates[m_eCoordinateSystem];
        const char* pMode = apszModes[m_eHoverMode];
        if (Scaling() && m_eCoordinateSystem != COORDINATES_LOCAL)
            std::snprintf(szText, sizeof(szText), "%s (using local for scale): %s", pCoordinates, pMode);
        else
            std::snprintf(szText, sizeof(szText), "%s: %s", pCoordinates, pMode);
        DrawTextBox(cText, OrlVec2(vecPosition.x, vecPosition.y + 50.0f), szText);
    }
    // Both stacks are popped by hand, and the model view mode is left current as DrawTextBox and
    // Draw expect.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Draws the text at twice its size, centred on the position. With a text size of 8, h is 16 and
// the box reaches from -11 to 11. Extents that are not valid count as a width of 0, which leaves a
// box 6 pixels wide.
void CManipulator::DrawTextBox(OrlTextureText& cText, const OrlVec2& vecPosition, const std::string& strText)
{
    const OrlBox3 cBox = cText.GetExtents(strText);
    const float fStringWidth = cBox.IsValid() ? cBox.m_vecMax.x - cBox.m_vecMin.x : 0.0f;
    const float w = 2.0f * fStringWidth;
    const float h = 2.0f * cText.GetSize();
    glPushMatrix();
    glTranslatef(vecPosition.x, vecPosition.y, 0.0f);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    // The label's box reaches three pixels beyond the text on every side.
    const float fLeft = -w / 2.0f - 3.0f;
    const float fBottom = -h / 2.0f - 3.0f;
    const float fRight = w / 2.0f + 3.0f;
    const float fTop = h / 2.0f + 3.0f;
    DrawFlatRect(GL_QUADS, fLeft, fBottom, fRight, fTop);
    // Keeps the border's thin, unsmoothed line from changing the state for the drawing that
    // follows.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawFlatRect(GL_LINE_LOOP, fLeft, fBottom, fRight, fTop);
    glPopAttrib();
    glEnable(GL_TEXTURE_2D);
    cText.PrepareForDrawing(true);
    glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    // The translation comes before the scale, so it stays in pixels; the other way round it would
    // be doubled.
    glTranslatef(-w / 2.0f, -h / 2.0f, 0.0f);
    glScalef(2.0f, 2.0f, 1.0f);
    cText.Draw(strText, 0.0f);
    glPopMatrix();
}

// Draws a line from the press position to the current one, in pixels from the lower left corner of
// the given area, and only while m_bAnalog is set.
void CManipulator::DrawAnalogOverlay(unsigned int uiWidth, unsigned int uiHeight)
{
    if (!m_bAnalog)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glViewport(0, 0, static_cast<GLsizei>(uiWidth), static_cast<GLsizei>(uiHeight));
    glMatrixMode(GL_PROJECTION);
    // The pushed attribute groups hold no matrices, so both stacks are saved and popped
    // separately.
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, uiWidth, 0.0, uiHeight, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex2f(m_vecPressPosition.x, m_vecPressPosition.y);
    glVertex2f(m_vecCurrentPosition.x, m_vecCurrentPosition.y);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}
