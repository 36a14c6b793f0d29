/*
 * Draws marker crosses in immediate mode, one line through the centre along each axis.
 */
#include "generators/kind/KindHandles.h"

#include <GL/gl.h>

namespace dvkind
{
void DrawCross(const OrlVec3& vecCentre, float fHalf)
{
    glBegin(GL_LINES);
    for (int i = 0; i < 3; ++i)
    {
        OrlVec3 vecAxis(0.0f, 0.0f, 0.0f);
        vecAxis[i] = fHalf;
        const OrlVec3 a = vecCentre - vecAxis;
        const OrlVec3 b = vecCentre + vecAxis;
        glVertex3f(a.x, a.y, a.z);
        glVertex3f(b.x, b.y, b.z);
    }
    glEnd();
}

void DrawAnchorCross(const OrlVec3& vecCentre, float fHalf, const OrlVec4& vecColour)
{
    glColor4f(vecColour.x, vecColour.y, vecColour.z, vecColour.w);
    // OpenGL refuses a width change between glBegin and glEnd, so it is set before DrawCross. The
    // colour stays current afterwards.
    glLineWidth(2.0f);
    DrawCross(vecCentre, fHalf);
    glLineWidth(1.0f);
}
} // namespace dvkind
