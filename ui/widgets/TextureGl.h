#pragma once
// A new two-dimensional texture of the current context, bound, with its sampling set: one filter for
// minifying and magnifying (GL_NEAREST, GL_LINEAR) and one wrap for both axes (GL_REPEAT,
// GL_CLAMP_TO_EDGE). Its texels are for the caller to upload.
//
// Threading: the thread whose context is current.

namespace dvtexture
{
void MakeBoundTexture2D(unsigned int& uiTexture, int nFilter, int nWrap);
} // namespace dvtexture
