/*
 * Runs glewInit and maps its result to success or a reason; strReason is left unchanged on
 * success.
 */
#include "ui/shell/GlewLoader.h"

#include <GL/glew.h>

bool LoadGlEntryPoints(std::string& strReason)
{
    const GLenum eResult = glewInit();
    if (eResult == GLEW_OK || eResult == GLEW_ERROR_NO_GLX_DISPLAY)
        return true;
    strReason = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(eResult));
    return false;
}
