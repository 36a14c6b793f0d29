/*
 * Clears stale GL error flags and turns an upload's error code into a message.
 */
#include "framework/OrlGlErrors.h"

#include "framework/OrlString.h"

#include <GL/gl.h>
#include <GL/glu.h>

void OrlDiscardGlErrors()
{
    // The count is tested first, so at most 16 flags are read.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i)
    {
    }
}

std::string OrlBufferUploadFailureText(unsigned int eError, std::uint64_t uiBytes)
{
    if (eError == GL_OUT_OF_MEMORY)
    {
        // One MB is 1024 * 1024 bytes here: 1572864 bytes print as 1.5.
        return OrlFormatString("OpenGL failed to allocate %.1f MB of video RAM\n",
                               static_cast<double>(uiBytes) / (1024.0 * 1024.0));
    }
    const GLubyte* pText = gluErrorString(eError);
    return OrlFormatString("%s\n",
                           pText != nullptr ? reinterpret_cast<const char*>(pText) : "unknown OpenGL error");
}
