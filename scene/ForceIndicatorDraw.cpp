// The indicator circles and the box outline, drawn with the fixed-function pipeline in the current frame.

#include "scene/ForceIndicator.h"

#include <GL/gl.h>

void DrawIndicatorCircle(float fRadius)
{
    const int n = IndicatorCirclePoints(fRadius);
    glBegin(GL_LINE_LOOP);
    // Stops before n, since the line loop itself joins the last point to point 0.
    for (int k = 0; k < n; ++k)
    {
        const OrlVec3 p = IndicatorCirclePoint(fRadius, k, n);
        glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
}

// The corners need not be ordered: swapping them outlines the same box.
void DrawBox(const OrlVec3& a, const OrlVec3& b)
{
    for (const float z : {a.z, b.z})
    {
        glBegin(GL_LINE_LOOP);
        glVertex3f(a.x, a.y, z);
        glVertex3f(b.x, a.y, z);
        glVertex3f(b.x, b.y, z);
        glVertex3f(a.x, b.y, z);
        glEnd();
    }
    // The loops gave eight edges; GL_LINES takes vertices in pairs, so each corner (x, y) adds one
    // of the remaining four.
    glBegin(GL_LINES);
    for (const float x : {a.x, b.x})
    {
        for (const float y : {a.y, b.y})
        {
            glVertex3f(x, y, a.z);
            glVertex3f(x, y, b.z);
        }
    }
    glEnd();
}
