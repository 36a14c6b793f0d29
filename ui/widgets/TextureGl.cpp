/*
 * Creates a texture, leaves it bound and sets its sampling.
 */
#include "ui/widgets/TextureGl.h"

#include <GL/gl.h>

namespace dvtexture
{
void MakeBoundTexture2D(unsigned int& uiTexture, int nFilter, int nWrap)
{
    glGenTextures(1, &uiTexture);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // The default minifying filter needs mipmaps; with GL_NEAREST or GL_LINEAR the base level
    // alone is enough.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, nWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, nWrap);
}
} // namespace dvtexture
