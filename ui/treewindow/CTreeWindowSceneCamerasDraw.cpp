// The scene drawn through a scene camera for the camera overlay's picture.

#define GL_GLEXT_PROTOTYPES
#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlCameraDescription.h"
#include "framework/OrlSysApp.h"
#include "model/document/CObjectManager.h"
#include "model/services/AppServices.h"
#include "model/tree/CTreeModel.h"
#include "render/camera/CSceneCameraProjection.h"
#include "render/camera/CViewGrid.h"
#include "scene/CFbxWrapper.h"
#include "scene/CSceneCamera.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QVariant>

#include <memory>
#include <optional>
#include <string>

#include <GL/gl.h>
#include <GL/glext.h>

void CTreeWindow::DrawSceneForOverlay(CSceneCamera* pCamera, int nWidth, int nHeight)
{
    if (pCamera == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    // A view of the camera's own for this one picture, with the active view's icon settings.
    CViewGrid cGrid;
    OrlCameraDescription cRecord;
    // Without an active camera the record keeps its default icon settings.
    if (const OrlCameraDescription* pActive = m_c3dDisplaySystem.GetCurrentCameraDescription())
    {
        cRecord.m_f3dIconScale = pActive->m_f3dIconScale;
        cRecord.m_f3dIconSize = pActive->m_f3dIconSize;
        cRecord.m_e3dIconStyle = pActive->m_e3dIconStyle;
    }
    CSceneCameraProjection cView(&cGrid, &cRecord);
    cView.SetShowBackground(pCamera->GetCameraType() != CSceneCamera::CAMERA_ORTHOGRAPHIC);
    cView.SetSceneCamera(pCamera);
    // The camera and the picture's size must both be set before PrepareToRender, which readies the
    // view from them.
    cView.SetProjectionDimensions(static_cast<unsigned int>(nWidth), static_cast<unsigned int>(nHeight));
    cView.PrepareToRender(false);
    // The whole object list is walked once per pass, so that the second pass of the first object
    // comes after the first pass of the last one; nesting the loops the other way would interleave
    // them.
    for (bool bSecondPass : {false, true})
        for (OrlDisplayObject* pObject : m_c3dDisplaySystem.Objects())
            m_c3dDisplaySystem.DrawSceneGraph(pObject, &cRecord, true, bSecondPass);
    // Leaves no shader program bound, so that drawing that follows does not run with the last
    // object's program.
    glUseProgram(0);
}
