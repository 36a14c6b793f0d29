// What the scene cameras ask of the tree window: its size, its model's cameras by place, the scene drawn
// as a camera sees it for the camera's picture-in-picture overlay, and the export view around a camera's
// dialogs.

#define GL_GLEXT_PROTOTYPES
#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlCameraDescription.h"
#include "model/tree/CTreeModel.h"
#include "render/camera/CSceneCameraProjection.h"
#include "render/camera/CViewGrid.h"
#include "scene/CSceneCamera.h"

#include <GL/gl.h>
#include <GL/glext.h>

void CTreeWindow::GetSceneCameraWindowSize(int& rWidth, int& rHeight) const
{
    rWidth = static_cast<int>(m_uiWidth);
    rHeight = static_cast<int>(m_uiHeight);
}

CSceneCamera* CTreeWindow::GetHostSceneCamera(int nIndex)
{
    return GetModel().GetSceneCamera(nIndex);
}

int CTreeWindow::GetHostSceneCameraIndex(const CSceneCamera* pCamera)
{
    return GetModel().GetSceneCameraIndex(pCamera);
}

void CTreeWindow::DrawSceneForOverlay(CSceneCamera* pCamera, int nWidth, int nHeight)
{
    if (pCamera == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    // A view of the camera's own for this one picture, with the active view's icon settings.
    CViewGrid cGrid;
    OrlCameraDescription cRecord;
    if (const OrlCameraDescription* pActive = m_c3dDisplaySystem.GetCurrentCameraDescription())
    {
        cRecord.m_f3dIconScale = pActive->m_f3dIconScale;
        cRecord.m_f3dIconSize = pActive->m_f3dIconSize;
        cRecord.m_e3dIconStyle = pActive->m_e3dIconStyle;
    }
    CSceneCameraProjection cView(&cGrid, &cRecord);
    cView.SetShowBackground(pCamera->GetCameraType() != CSceneCamera::CAMERA_ORTHOGRAPHIC);
    cView.SetSceneCamera(pCamera);
    cView.SetProjectionDimensions(static_cast<unsigned int>(nWidth), static_cast<unsigned int>(nHeight));
    cView.PrepareToRender(false);
    for (bool bSecondPass : {false, true})
        for (OrlDisplayObject* pObject : m_c3dDisplaySystem.Objects())
            m_c3dDisplaySystem.DrawSceneGraph(pObject, &cRecord, true, bSecondPass);
    glUseProgram(0);
}

void CTreeWindow::SetSceneCameraForExporting(CSceneCamera* pCamera)
{
    if (pCamera == nullptr)
        return;
    if (m_pSavedExportProjection != nullptr)
        RestoreViewAfterExporting();
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    m_bExportLayoutChanged = cView.GetLayout() != C3dDisplaySystem::LAYOUT_ONE_VIEW;
    if (m_bExportLayoutChanged)
    {
        m_eSavedExportLayout = cView.GetLayout();
        m_nSavedExportView = cView.m_nActiveViewport;
        cView.SetLayout(C3dDisplaySystem::LAYOUT_ONE_VIEW);
    }
    const int nSlot = cView.m_nActiveViewport;
    auto pThrough =
        std::make_unique<CSceneCameraProjection>(cView.GetViewGrid(nSlot), cView.GetCameraDescription(nSlot));
    pThrough->SetSceneCamera(pCamera);
    m_pSavedExportProjection = cView.ReplaceProjection(nSlot, std::move(pThrough));
}

void CTreeWindow::RestoreViewAfterExporting()
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    if (m_bExportLayoutChanged)
    {
        cView.SetLayout(m_eSavedExportLayout);
        cView.m_nActiveViewport = m_nSavedExportView;
    }
    if (m_pSavedExportProjection != nullptr)
        cView.ReplaceProjection(cView.m_nActiveViewport, std::move(m_pSavedExportProjection));
    m_pSavedExportProjection.reset();
    m_bExportLayoutChanged = false;
}
