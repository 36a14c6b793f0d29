// The display system's OpenGL state: made when its window's context starts, kept on resizes, released when the window goes.

#include "ui/treewindow/C3dDisplaySystem.h"

#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "render/camera/CCamera.h"
#include "render/camera/CFrustumView.h"
#include "render/camera/CPlaneProjection.h"
#include "render/camera/CSceneCameraProjection.h"
#include "render/camera/CViewGrid.h"

#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CShaderConstants.h"
#include "framework/Orl3dCamera.h"
#include "framework/OrlDisplayObject.h"
#include "framework/OrlString.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlXMLInterface.h"

#include <GL/gl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Releases the lists and textures that live in the window's OpenGL context, records the window's
// size and sets fixed drawing state on a resize, and loads textures and text settings when a
// context starts. The handles are shared between these steps, with 0 standing for not made: a
// release sets them to 0, and InitOpenGL makes the solid texture just when its handle is 0. A new
// context therefore gets its own texture, while a repeated start keeps the one it has. The methods
// call OpenGL directly, so the window's context must be current.
void C3dDisplaySystem::WindowDestroyed()
{
    if (m_uiCommonStateList != 0)
    {
        glDeleteLists(m_uiCommonStateList, 1);
        m_uiCommonStateList = 0;
    }
    m_uiAllStateList = 0;
    // The solid and background textures live in the same context; the next InitOpenGL makes the solid
    // one again, and the owner asks for the picture again.
    if (m_uiSolidTexture != 0)
    {
        glDeleteTextures(1, &m_uiSolidTexture);
        m_uiSolidTexture = 0;
    }
    if (m_uiBackgroundTexture != 0)
    {
        glDeleteTextures(1, &m_uiBackgroundTexture);
        m_uiBackgroundTexture = 0;
        // Back to 1 by 1 rather than 0, so the size can still serve as a divisor.
        m_nBackgroundWidth = 1;
        m_nBackgroundHeight = 1;
    }
}

void C3dDisplaySystem::WindowResized(unsigned int uiWidth, unsigned int uiHeight)
{
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    // A height of 0 gives a ratio of 1 in place of a division by zero. The casts come before the
    // division: 800 by 600 gives 1.333, where whole numbers would give 1.
    m_dAspectRatio = uiHeight == 0 ? 1.0 : static_cast<double>(uiWidth) / static_cast<double>(uiHeight);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
}

void C3dDisplaySystem::InitOpenGL()
{
    // glGetString returns null when no context is current, so the result is tested before strstr
    // reads it.
    const char* pszExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m_bSeparateSpecular =
        pszExtensions != nullptr && std::strstr(pszExtensions, "GL_EXT_separate_specular_color");
    m_cText.SetAlignment(TEXT_ALIGN_BOTTOM_CENTER);
    m_cText.SetSize(8.0f);
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strExe = pApp != nullptr ? pApp->GetExePath() : std::string();
    m_cManTexture.LoadFromFile(strExe + "/../app_data/man.tga", true);
    m_cSquirrelTexture.LoadFromFile(strExe + "/../app_data/squirrel.tga", true);
    if (m_uiSolidTexture == 0)
        m_uiSolidTexture = CAssets::LoadSolidRGBATexture(0xFFFFFF00u);
}
