// The camera's icon colour goes to OpenGL here, so that the rest of the camera needs no OpenGL header.
#include "framework/Orl3dCameraDef.h"

#include "framework/OrlVector.h"

#include <GL/gl.h>

void Orl3dCameraDef::DrawSandboxIcon()
{
    const OrlVec4 vecColor = GetSandboxIconColor(m_pCamera != nullptr && m_pCamera->IsSelected());
    glColor4f(vecColor.x, vecColor.y, vecColor.z, vecColor.w);
}
