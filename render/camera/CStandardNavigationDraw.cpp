// The pivot drawn while the view turns about it.

#include "render/camera/CStandardNavigation.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

void CStandardNavigation::DrawPivot(float fSize)
{
    glPushMatrix();
    // Blend function, enables, line width and depth mask all change below; the matching pop hands
    // them back to the next drawing.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LINE_BIT | GL_DEPTH_BUFFER_BIT);
    glLineWidth(1.0f);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
    // The pivot is given in the parent's space, so the parent's transform must come before the
    // translation; swapped, a turned or scaled parent would misplace the cross.
    glMultMatrixf(m_matParentTransform.Data());
    glTranslatef(m_vecPivot.x, m_vecPivot.y, m_vecPivot.z);
    auto cross = [fSize](float fAlpha)
    {
        glColor4f(1.0f, 1.0f, 1.0f, fAlpha);
        glBegin(GL_LINES);
        glVertex3f(-fSize, 0.0f, 0.0f);
        glVertex3f(fSize, 0.0f, 0.0f);
        glVertex3f(0.0f, -fSize, 0.0f);
        glVertex3f(0.0f, fSize, 0.0f);
        glVertex3f(0.0f, 0.0f, -fSize);
        glVertex3f(0.0f, 0.0f, fSize);
        glEnd();
    };
    // The first pass neither tests nor writes depth, so 0.1 alpha shows even through geometry.
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    cross(0.1f);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    cross(1.0f);
    glPopAttrib();
    glPopMatrix();
}
