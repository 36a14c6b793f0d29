// Fixture for the OpenGL placement check: a start-up file that sets up the extension loader.
#include <GL/glew.h>

bool StartExtensions()
{
    return glewInit() == GLEW_OK;
}
