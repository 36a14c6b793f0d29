// What the unwrapped-mesh dialog asks of the application's OpenGL context.
#define GL_GLEXT_PROTOTYPES
#include "ui/uvtools/CUnwrappedMeshDialog.h"

#include "framework/OrlSysApp.h"

#include <GL/gl.h>
#include <GL/glext.h>

int CUnwrappedMeshDialog::QueryMaxRenderbufferSize()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr || !pApp->MakeOpenGLCurrent())
        return 0;
    GLint nSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &nSize);
    return glGetError() == GL_NO_ERROR ? nSize : 0;
}
