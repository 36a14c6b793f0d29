// Fixture for the OpenGL placement check: "Drawn" is not "Draw"; the call after a closed block comment
// counts.
#include <GL/gl.h>

void MarkStroke()
{
    /* a mark */ glVertex3f(0.0f, 0.0f, 0.0f);
}
