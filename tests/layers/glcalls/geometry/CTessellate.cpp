// Fixture for the OpenGL placement check: the GLU tessellator and projection run without a context, and
// calls in comments or strings are no calls.
#include <GL/glu.h>

#include <cstdio>

// glBegin(GL_LINES);
/* glEnd(); */
/*
    glVertex3f(0.0f, 0.0f, 0.0f);
*/
void Tessellate(double* pdVertex, const double* pdModel, const double* pdProjection, const int* pnView)
{
    GLUtesselator* pTess = gluNewTess();
    gluTessBeginPolygon(pTess, nullptr);
    gluTessVertex(pTess, pdVertex, pdVertex);
    gluTessEndPolygon(pTess);
    gluDeleteTess(pTess);
    double x = 0.0, y = 0.0, z = 0.0;
    gluProject(0.0, 0.0, 0.0, pdModel, pdProjection, pnView, &x, &y, &z);
    std::printf("%s '%c' \"glEnd()\" %s\n", "/*", '"', "glColor3f()");
}
