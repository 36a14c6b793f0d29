// Fixture for the OpenGL placement check: "Global" is not "Gl", and a sub-folder is looked at too.
#include <GL/gl.h>

void ShowWind()
{
    glPointSize(4.0f);
}
