/*
 * Draws spine samples in immediate mode, walking the same list once for points and once for the
 * line. Point size and line width also stay changed afterwards.
 */
#include "generators/kind/SpineDraw.h"

#include "model/node/CSpineVertex.h"

#include <GL/gl.h>

namespace dvkind
{
void DrawSpineSamples(const std::vector<CSpineVertex>& vSpine)
{
    glPointSize(8.0f);
    glColor4f(0.5f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    for (const CSpineVertex& cSample : vSpine)
    {
        glVertex3f(cSample.m_vPosition.x, cSample.m_vPosition.y, cSample.m_vPosition.z);
    }
    glEnd();
    glLineWidth(1.0f);
    // A single sample shows only as its point.
    glBegin(GL_LINE_STRIP);
    for (const CSpineVertex& cSample : vSpine)
    {
        glVertex3f(cSample.m_vPosition.x, cSample.m_vPosition.y, cSample.m_vPosition.z);
    }
    glEnd();
}
} // namespace dvkind
