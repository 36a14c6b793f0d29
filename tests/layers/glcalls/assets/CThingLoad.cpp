// Fixture for the OpenGL placement check: a loading file that binds a texture.
#include <GL/gl.h>

void LoadThing(unsigned int uiTexture)
{
    const char* pNote = "glNotACall(";
    (void)pNote;
    glBindTexture(GL_TEXTURE_2D, uiTexture); // glAlsoNotACall();
}
