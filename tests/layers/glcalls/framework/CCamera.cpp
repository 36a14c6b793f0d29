// Fixture for the OpenGL placement check: a GLU call that changes the current matrix.
#include <GL/glu.h>

void LoadLens(double dFieldOfView)
{
    gluPerspective(dFieldOfView, 1.0, 0.1, 100.0);
}
