// Fixture for the OpenGL placement check: the drawing layer itself is not looked at.
#include <GL/gl.h>

void ClearView()
{
    glClear(GL_COLOR_BUFFER_BIT);
}
