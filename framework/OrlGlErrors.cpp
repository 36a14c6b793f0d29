#include "framework/OrlGlErrors.h"

#include <GL/gl.h>

void OrlDiscardGlErrors()
{
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}
