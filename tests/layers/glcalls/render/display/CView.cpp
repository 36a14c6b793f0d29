// Fixture for the OpenGL placement check: the drawing layer's own files are looked at too.
#include <GL/gl.h>

void ClearView()
{
    glClear(GL_COLOR_BUFFER_BIT);
}
