// The display system's calls on the current GL context: the viewport and scissor placed through the
// program-wide viewport record.
#include "framework/OrlDisplaySystem.h"

#include "framework/OrlDisplaySystemDef.h"

#include <GL/gl.h>

namespace
{
// While no window is being drawn the record's origin means nothing, and GL is left alone.
bool HasWindow()
{
    return OrlDisplaySystemDef::m_uiCurrentWindowWidth != 0 &&
           OrlDisplaySystemDef::m_uiCurrentWindowHeight != 0;
}
} // namespace

void OrlDisplaySystem::SetViewport(int nX, int nY, int nWidth, int nHeight)
{
    if (!HasWindow())
    {
        return;
    }
    int nScreenX = 0;
    int nScreenY = 0;
    GetScreenCoordinate(nX, nY, nScreenX, nScreenY);
    glViewport(nScreenX, nScreenY, nWidth, nHeight);
    glScissor(nScreenX, nScreenY, nWidth, nHeight);
}

void OrlDisplaySystem::SetScissor(int nX, int nY, int nWidth, int nHeight)
{
    if (!HasWindow())
    {
        return;
    }
    int nScreenX = 0;
    int nScreenY = 0;
    GetScreenCoordinate(nX, nY, nScreenX, nScreenY);
    glScissor(nScreenX, nScreenY, nWidth, nHeight);
}
