// The UV mesh widget's drawing: the texture, the mesh over it, the overlay and its circles, and its GL objects released with it.

#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/CUVMeshWidget.h"

#include "ui/uvtools/TexturePreviewDrawing.h"
#include "ui/view/CViewCursors.h"
#include "ui/widgets/FlatDrawingGl.h"
#include "ui/widgets/GlViewFormat.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace
{
// Straight segments in a full turn; each one covers 360 / 32 = 11.25 degrees of the circle.
constexpr int c_nCircleSegments = 32;
} // namespace

// Deleting display lists needs the context they were made in, so the widget makes its own current
// first. The lists exist only once a circle has been drawn; a widget that was never painted has
// the name 0 and skips the whole step.
CUVMeshWidget::~CUVMeshWidget()
{
    if (m_uiCircleLists != 0 && context() != nullptr)
    {
        makeCurrent();
        glDeleteLists(m_uiCircleLists, 2);
        doneCurrent();
    }
}

// Draws back to front: checkerboard, then the material's texture, then the overlay. The
// fixed-function state and the matrices are saved before drawing and restored after it, so nothing
// set here leaks into the next frame. Without a tree model it stops before the state is pushed,
// which keeps push and pop paired.
void CUVMeshWidget::paintGL()
{
    // The hook is optional and runs before the size and the model are read, so the frame sees
    // whatever it changes.
    if (m_fnBeforePaint)
        m_fnBeforePaint();
    const int nWidth = width();
    const int nHeight = height();
    const float fRatio = static_cast<float>(devicePixelRatioF());
    // Runs even when there is no model to draw with, so the mapping behind ToScreen follows the
    // widget's size in that case too.
    UpdateView(nWidth, nHeight);
    CTreeModel* pModel = ActiveTreeModel();
    if (pModel == nullptr)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_COLOR_BUFFER_BIT | GL_LINE_BIT | GL_CURRENT_BIT |
                 GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    // The viewport counts device pixels while the matrices below use the widget's logical size: a
    // width of 400 at a ratio of 1.5 gives a viewport of 600 pixels, still addressed as 0 to 400.
    glViewport(0, 0, static_cast<int>(static_cast<float>(nWidth) * fRatio),
               static_cast<int>(static_cast<float>(nHeight) * fRatio));
    glClearColor(0.35f, 0.35f, 0.35f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PrepareFlatDrawing();
    glEnable(GL_LINE_SMOOTH);
    PushOrthoMatrices(nWidth, nHeight);

    DrawCheckerboard(nWidth, nHeight, 7, 0.4f);
    if (m_pMaterial != nullptr)
    {
        // The quad is drawn from (0, 0) to (1, 1) in texture space, and this matrix places it in
        // the widget.
        glMultMatrixf(m_matTextureToScreen.m_afData);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        DrawTexturePreviewQuad(*pModel, *m_pMaterial, m_bShowOpacity);
        // Overlay points come out of ToScreen already in widget coordinates; with the texture
        // matrix still loaded they would be transformed twice.
        glLoadIdentity();
    }
    DrawOverlay(nWidth, nHeight);

    PopMatrices();
    glPopAttrib();
}

void CUVMeshWidget::DrawOverlay(int nWidth, int nHeight)
{
    const float fW = static_cast<float>(nWidth);
    const float fH = static_cast<float>(nHeight);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, but alpha is added. Over the cleared alpha of 1 the sum stays
    // clamped at 1, so translucent shapes do not make the widget's own buffer see-through.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);

    // Darken what lies outside the texture.
    const OrlVec3 vecLow = ToScreen(OrlVec3(0.0f, 0.0f, 0.0f));
    // The corners (0, 0) and (1, 1) of texture space bound the texture on screen. The left and
    // right strips take the full height and the other two only the width between them, so no strip
    // overlaps another and darkens twice. With the texture from x = 100 to 300 in a width of 400,
    // they cover 0 to 100, 300 to 400, and twice 100 to 300.
    const OrlVec3 vecHigh = ToScreen(OrlVec3(1.0f, 1.0f, 0.0f));
    glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
    glBegin(GL_QUADS);
    FlatRectVertices(0.0f, 0.0f, vecLow.x, fH);
    FlatRectVertices(vecHigh.x, 0.0f, fW, fH);
    FlatRectVertices(vecLow.x, 0.0f, vecHigh.x, vecLow.y);
    FlatRectVertices(vecLow.x, vecHigh.y, vecHigh.x, fH);
    glEnd();

    // The edited area.
    if (m_nHotHandle == c_nWholeArea)
        glColor4f(1.0f, 1.0f, 0.0f, 0.3f);
    else
        glColor4f(0.0f, 1.0f, 1.0f, 0.3f);
    glBegin(GL_QUADS);
    // The corners are sent from last to first; culling is off, so the winding does not decide
    // whether the area shows.
    for (int i = 3; i >= 0; --i)
    {
        const OrlVec3 v = ToScreen(m_vCorners[static_cast<std::size_t>(i)]);
        glVertex2f(v.x, v.y);
    }
    glEnd();

    // The material's other areas.
    if (m_pMaterial != nullptr && m_nShownArea >= 0)
    {
        glColor4f(0.5f, 1.0f, 1.0f, 0.2f);
        glBegin(GL_QUADS);
        // All areas share one glBegin, as each contributes its corners as one quad. The shown area
        // is left out because it was drawn above from m_vCorners, the corners being edited.
        for (std::size_t a = 0; a < m_pMaterial->m_vUVAreas.size(); ++a)
        {
            if (static_cast<int>(a) == m_nShownArea)
                continue;
            for (const OrlVec2& vecCorner : m_pMaterial->m_vUVAreas[a].m_avecCorners)
            {
                const OrlVec3 v = ToScreen(OrlVec3(vecCorner.x, vecCorner.y, 0.0f));
                glVertex2f(v.x, v.y);
            }
        }
        glEnd();
    }

    // Handles and their numbers.
    for (int i = 0; i < 4; ++i)
    {
        const OrlVec4 vecColour =
            i == m_nHotHandle ? OrlVec4(1.0f, 1.0f, 0.0f, 0.75f) : OrlVec4(1.0f, 0.0f, 0.0f, 0.75f);
        DrawCircle(ToScreen(m_vCorners[static_cast<std::size_t>(i)]), c_fHandleRadius, vecColour,
                   OrlVec4(0.1f, 0.1f, 0.1f, 0.6f));
    }
    if (OrlTextureText::IsInitialized())
    {
        m_cLabels.SetSize(12.0f * DisplayScale());
        m_cLabels.SetAlignment(TEXT_ALIGN_MIDDLE_CENTER);
        m_cLabels.PrepareForDrawing(true);
        glColor4f(0.9f, 0.9f, 0.9f, 0.6f);
        for (int i = 0; i < 4; ++i)
        {
            const OrlVec3 v = ToScreen(m_vCorners[static_cast<std::size_t>(i)]);
            glPushMatrix();
            // Moves the origin to the handle, so the middle-centre alignment puts the number in
            // the circle's centre.
            glTranslatef(v.x, v.y, 0.0f);
            m_cLabels.Draw(std::to_string(i), 0.0f);
            glPopMatrix();
        }
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
}

void CUVMeshWidget::DrawCircle(const OrlVec3& vecCentre, float fRadius, const OrlVec4& vecColour,
                               const OrlVec4& vecOutline)
{
    // Both lists hold a circle of radius 1 around the origin, the first filled and the second as
    // an outline. They are compiled on first use, when the context is current, and reused for
    // every later circle. If GL gives no names, nothing is drawn and the next call tries again.
    if (m_uiCircleLists == 0)
    {
        m_uiCircleLists = glGenLists(2);
        if (m_uiCircleLists == 0)
            return;
        for (unsigned int uiList = 0; uiList < 2; ++uiList)
        {
            glNewList(m_uiCircleLists + uiList, GL_COMPILE);
            glBegin(uiList == 0 ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
            if (uiList == 0)
                glVertex3f(0.0f, 0.0f, 0.0f);
            // The loop includes the end, so 33 points are sent and the last falls on the first.
            // The fan needs this to close its final segment.
            for (int i = 0; i <= c_nCircleSegments; ++i)
            {
                const double dAngle = static_cast<double>(i) * 2.0 * M_PI / c_nCircleSegments;
                glVertex3f(static_cast<float>(std::cos(dAngle)), static_cast<float>(std::sin(dAngle)), 0.0f);
            }
            glEnd();
            glEndList();
        }
    }
    const float fScale = DisplayScale();
    glPushMatrix();
    glTranslatef(vecCentre.x, vecCentre.y, 0.0f);
    // The unit circle grows to the radius in widget units, enlarged by the display scale.
    glScalef(fRadius * fScale, fRadius * fScale, 1.0f);
    glColor4f(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
    glCallList(m_uiCircleLists);
    // Line width is not affected by the matrix, so the display scale has to be applied to it
    // separately.
    glLineWidth(1.5f * fScale);
    glColor4f(vecOutline.x, vecOutline.y, vecOutline.z, vecOutline.w);
    glCallList(m_uiCircleLists + 1);
    glPopMatrix();
}
