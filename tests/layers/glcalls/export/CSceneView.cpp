// Fixture for the OpenGL placement check: a layer above the drawing one that it does not cover.
#include <GL/gl.h>

void ClearSceneView()
{
    glClear(GL_COLOR_BUFFER_BIT);
}
