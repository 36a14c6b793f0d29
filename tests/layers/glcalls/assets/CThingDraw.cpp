// Fixture for the OpenGL placement check: a drawing file may call OpenGL.
#include <GL/gl.h>

void DrawThing(unsigned int uiTexture)
{
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    glBegin(GL_POINTS);
    glEnd();
}
