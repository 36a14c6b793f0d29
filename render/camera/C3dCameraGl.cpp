// The camera's OpenGL resources.

#include "render/camera/C3dCamera.h"

#include "render/camera/CNavigation.h"
#include "render/camera/CStandardNavigation.h"
#include "render/camera/CTrackballNavigation.h"
#include "render/camera/CTravelerNavigation.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlInputState.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "framework/OrlTexture.h"
#include "framework/OrlXMLInterface.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Deletes the display list held in m_uiDisplayList; the OpenGL context that made the list must be
// current. Zero stands for no list, and resetting the field makes a second call do nothing instead
// of deleting a reused name.
void C3dCamera::DestroyOpenGL()
{
    if (m_uiDisplayList != 0)
    {
        glDeleteLists(m_uiDisplayList, 1);
        m_uiDisplayList = 0;
    }
}
