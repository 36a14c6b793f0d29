// The scene cameras in the tree window: adding, dropping and importing them, looking through one, the
// window's own camera file, the commands on the active view's camera; and what the scene cameras ask of
// the window: its size, its model's cameras by place and the export view around a camera's dialogs (the
// scene drawn as a camera sees it for the picture-in-picture overlay is in the Draw file).

#include "ui/treewindow/CTreeWindow.h"
#include "ui/widgets/ActiveViewRedraw.h"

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

// The camera that the active view looks through wins, whatever is selected. Otherwise the model's
// list decides, and only a sole selected camera counts: with cameras A and B both selected the
// answer is null, because neither can be preferred.
CSceneCamera* CTreeWindow::GetActiveOrSelectedSceneCamera()
{
    if (CProjection* pActive = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport))
        if (CSceneCamera* pCamera = pActive->GetSceneCamera())
            return pCamera;
    CSceneCamera* pSelected = nullptr;
    for (CSceneCamera* pCamera : GetModel().GetSceneCameras())
    {
        if (pCamera == nullptr || !pCamera->IsSelected())
            continue;
        if (pSelected != nullptr)
            return nullptr;
        pSelected = pCamera;
    }
    return pSelected;
}

// Turns the active view into a single view through the camera and keeps what it replaces, so that
// RestoreViewAfterExporting can undo it. The displaced projection lives in
// m_pSavedExportProjection until then. A null camera changes nothing, not even an earlier export
// view.
void CTreeWindow::SetSceneCameraForExporting(CSceneCamera* pCamera)
{
    if (pCamera == nullptr)
        return;
    // A second call without a restore in between would otherwise save the first camera's view as
    // the user's own, and the real one would be lost.
    if (m_pSavedExportProjection != nullptr)
        RestoreViewAfterExporting();
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    // The flag tells the restore whether the saved layout and view number count; with one view
    // already showing they are not written and may hold old values.
    m_bExportLayoutChanged = cView.GetLayout() != C3dDisplaySystem::LAYOUT_ONE_VIEW;
    if (m_bExportLayoutChanged)
    {
        m_eSavedExportLayout = cView.GetLayout();
        m_nSavedExportView = cView.m_nActiveViewport;
        cView.SetLayout(C3dDisplaySystem::LAYOUT_ONE_VIEW);
    }
    // This comes after the layout change, since LookThroughSceneCamera works on whichever view is
    // active at that moment.
    m_pSavedExportProjection = LookThroughSceneCamera(pCamera);
}

// Does nothing when no export view is in force: the flag is then false and the saved projection
// null, so a repeated call changes nothing.
void CTreeWindow::RestoreViewAfterExporting()
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    // The layout goes back first and the active view number after it, because the projection below
    // is put into the view that this number names.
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

// --- Adding and looking through cameras ----------------------------------------------------------------------

using dvmodel::App;

namespace
{
// The sending entry's number; none without an entry or with other data.
std::optional<int> EntryNumber(QObject* pSender)
{
    const QAction* pEntry = qobject_cast<const QAction*>(pSender);
    if (pEntry == nullptr)
        return std::nullopt;
    // toInt answers 0 for data that is no number, and 0 is also the first camera's index, so the
    // flag has to tell the two apart.
    bool bNumber = false;
    const int nValue = pEntry->data().toInt(&bNumber);
    return bNumber ? std::optional<int>(nValue) : std::nullopt;
}
} // namespace

void CTreeWindow::AddCameraIcon(QAction* pEntry, bool bOrthographic)
{
    if (pEntry != nullptr)
        pEntry->setIcon(QIcon(AppDataPath(bOrthographic ? "Tree Window ToolBar/camera_ortho.png"
                                                        : "Tree Window ToolBar/camera_persp.png")));
}

void CTreeWindow::AddCameraKindsMenu(QMenu& cMenu, const QString& strTitle)
{
    QMenu* pAdd = cMenu.addMenu(strTitle);
    connect(pAdd->addAction(tr("Drop a camera here")), &QAction::triggered, this,
            &CTreeWindow::SlotDropCamera);
    pAdd->addSeparator();
    const struct
    {
        const char* m_pszText;
        bool m_bOrthographic;
        void (CTreeWindow::*m_pfnSlot)();
    } asKinds[] = {{"Perspective", false, &CTreeWindow::SlotAddCameraPerspective},
                   {"Orthographic", true, &CTreeWindow::SlotAddCameraOrtho},
                   {"From FBX file", true, &CTreeWindow::SlotAddCameraFbx}};
    for (const auto& sKind : asKinds)
    {
        QAction* pEntry = pAdd->addAction(tr(sKind.m_pszText));
        AddCameraIcon(pEntry, sKind.m_bOrthographic);
        connect(pEntry, &QAction::triggered, this, sKind.m_pfnSlot);
    }
}

// Two kinds of camera entries meet in this menu with different numbers. Those of the window's
// camera file carry DEPRECATED_FBX_CAMERA + i for SlotViewport; those of the model carry their
// plain index for SlotCameraProjection. The third file camera thus holds DEPRECATED_FBX_CAMERA + 2
// and the third scene camera 2, and swapping the slots would misread them.
void CTreeWindow::AddViewportCameraEntries(QMenu& cMenu)
{
    if (m_pFbxWrapper != nullptr && m_pFbxWrapper->GetCameraCount() > 0)
    {
        cMenu.addSeparator();
        for (int i = 0; i < m_pFbxWrapper->GetCameraCount(); ++i)
        {
            QAction* pEntry = cMenu.addAction(MenuText(std::string(m_pFbxWrapper->GetCameraName(i))));
            pEntry->setData(CProjection::DEPRECATED_FBX_CAMERA + i);
            pEntry->setCheckable(true);
            connect(pEntry, &QAction::triggered, this, &CTreeWindow::SlotViewport);
        }
    }
    const CProjection::EType eType = m_c3dDisplaySystem.GetCurrentProjectionType();
    // The range test leans on the order of the enumerators from PERSPECTIVE to YZ_PLANE; a view of
    // a kind outside it gets no drop entry.
    if (eType >= CProjection::PERSPECTIVE && eType <= CProjection::YZ_PLANE)
    {
        cMenu.addSeparator();
        connect(cMenu.addAction(eType == CProjection::PERSPECTIVE ? tr("Drop new perspective camera here")
                                                                  : tr("Drop new orthographic camera here")),
                &QAction::triggered, this, &CTreeWindow::SlotDropCamera);
    }
    CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport);
    const CSceneCamera* pShown = pProjection != nullptr ? pProjection->GetSceneCamera() : nullptr;
    const std::vector<CSceneCamera*>& vCameras = GetModel().GetSceneCameras();
    if (!vCameras.empty())
        cMenu.addSeparator();
    for (std::size_t i = 0; i < vCameras.size(); ++i)
    {
        QAction* pEntry = cMenu.addAction(MenuText(vCameras[i]->GetName()));
        pEntry->setData(static_cast<int>(i));
        pEntry->setCheckable(true);
        pEntry->setChecked(vCameras[i] == pShown);
        connect(pEntry, &QAction::triggered, this, &CTreeWindow::SlotCameraProjection);
    }
    cMenu.addSeparator();
    const bool bLocked = pProjection != nullptr && pProjection->IsLocked();
    QAction* pLock = cMenu.addAction(tr("Lock camera"));
    pLock->setCheckable(true);
    pLock->setChecked(bLocked);
    connect(pLock, &QAction::triggered, this, &CTreeWindow::SlotToggleViewLock);
    QAction* pSave = cMenu.addAction(tr("Save camera"));
    // A locked view can be neither saved nor restored. SlotSaveCamera and SlotRestoreCamera repeat
    // the lock test themselves, so that the rule does not hang on the greyed entry.
    pSave->setEnabled(pProjection != nullptr && !bLocked);
    connect(pSave, &QAction::triggered, this, &CTreeWindow::SlotSaveCamera);
    QAction* pRestore = cMenu.addAction(tr("Restore camera"));
    pRestore->setEnabled(pProjection != nullptr && !bLocked && pProjection->HasSavedCamera());
    connect(pRestore, &QAction::triggered, this, &CTreeWindow::SlotRestoreCamera);
}

// Makes the camera, names it, adds it and clears the old selection, but neither selects it nor
// records an undo step. The caller places it first and then calls FinishNewSceneCamera for the
// rest. An empty name leaves the camera's own; null means that no camera was made and nothing was
// added.
CSceneCamera* CTreeWindow::AddSceneCamera(int nType, const std::string& strName)
{
    CTreeModel& cModel = GetModel();
    CSceneCamera* pCamera = CObjectManager::NewCamera(&cModel);
    if (pCamera == nullptr)
        return nullptr;
    pCamera->SetCameraType(static_cast<CSceneCamera::ECameraType>(nType));
    if (!strName.empty())
        pCamera->SetName(cModel.UniqueCameraName(strName));
    AddObject(pCamera);
    if (OrlSysApp* pApp = App())
        pApp->SelectAll(false, true);
    return pCamera;
}

// Runs last, once the camera has its place and name, so that the undo step is recorded after the
// camera is finished. Without an application the camera is still selected and drawn, with no undo
// step.
void CTreeWindow::FinishNewSceneCamera(CSceneCamera* pCamera)
{
    pCamera->Select(true);
    if (OrlSysApp* pApp = App())
    {
        pApp->AddToUndoBuffer(pCamera, "new camera", true);
        pApp->SelectionChanged(false);
    }
    RedrawActiveView();
}

void CTreeWindow::SlotAddCameraPerspective()
{
    if (CSceneCamera* pCamera = AddSceneCamera(CSceneCamera::CAMERA_PERSPECTIVE, "Perspective camera"))
    {
        pCamera->SetTranslation(FindClosestPositivePoint(m_cLastPickLine));
        FinishNewSceneCamera(pCamera);
    }
}

void CTreeWindow::SlotAddCameraOrtho()
{
    if (CSceneCamera* pCamera = AddSceneCamera(CSceneCamera::CAMERA_ORTHOGRAPHIC, "Orthographic camera"))
    {
        pCamera->SetTranslation(FindClosestPositivePoint(m_cLastPickLine));
        FinishNewSceneCamera(pCamera);
    }
}

void CTreeWindow::SlotDropCamera()
{
    // With the empty name AddSceneCamera sets none, and the name read further down is whatever the
    // camera carries after FillOutSceneCamera.
    CSceneCamera* pCamera = AddSceneCamera(CSceneCamera::CAMERA_ORTHOGRAPHIC, std::string());
    if (pCamera == nullptr)
        return;
    if (CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport))
        pProjection->FillOutSceneCamera(pCamera, GetModel().GetExtents());
    // Unique among the other cameras: the new one, already in the model's list, does not count.
    const std::string strName = pCamera->GetName();
    pCamera->SetName(std::string());
    pCamera->SetName(GetModel().UniqueCameraName(strName));
    FinishNewSceneCamera(pCamera);
}

void CTreeWindow::SlotAddCameraFbx()
{
    if (OrlSysApp* pApp = App())
        pApp->ImportFbxCamera();
}

// Puts a scene-camera projection into the active view, built on that view's own grid and camera
// description so that both stay in use. The caller gets the displaced projection: dropping the
// result destroys it, as SlotCameraProjection does, while SetSceneCameraForExporting keeps it to
// put back later.
std::unique_ptr<CProjection> CTreeWindow::LookThroughSceneCamera(CSceneCamera* pCamera)
{
    C3dDisplaySystem& cView = m_c3dDisplaySystem;
    const int nSlot = cView.m_nActiveViewport;
    auto pThrough =
        std::make_unique<CSceneCameraProjection>(cView.GetViewGrid(nSlot), cView.GetCameraDescription(nSlot));
    pThrough->SetSceneCamera(pCamera);
    return cView.ReplaceProjection(nSlot, std::move(pThrough));
}

void CTreeWindow::SlotCameraProjection()
{
    const std::optional<int> oIndex = EntryNumber(sender());
    CSceneCamera* pCamera = oIndex ? GetModel().GetSceneCamera(*oIndex) : nullptr;
    if (pCamera == nullptr)
        return;
    LookThroughSceneCamera(pCamera);
    RedrawActiveView();
}

// --- The window's camera file ----------------------------------------------------------------------------------

void CTreeWindow::LoadCameraFbxFile(const std::string& strPath)
{
    // The window owns the wrapper through a raw pointer, so the old one is deleted before the new
    // path is looked at. The null matters because AddViewportCameraEntries tests the pointer.
    delete m_pFbxWrapper;
    m_pFbxWrapper = nullptr;
    OrlSysApp* pApp = App();
    if (!strPath.empty())
    {
        m_pFbxWrapper = new CFbxWrapper(strPath.c_str(), false);
        // The count is asked for only after a successful load. The file's first camera then
        // becomes the current one, and the view switches to it by name.
        if (m_pFbxWrapper->LoadFile() && m_pFbxWrapper->GetCameraCount() > 0)
        {
            const std::string strCamera = m_pFbxWrapper->GetCameraName(0);
            m_pFbxWrapper->SetCurrentCamera(strCamera.c_str());
            m_c3dDisplaySystem.SetCurrentProjectionType(CProjection::DEPRECATED_FBX_CAMERA, nullptr,
                                                        strCamera.c_str());
            if (m_pFbxWrapper->GetAnimStackCount() > 0)
                m_pFbxWrapper->SetCurrentAnimStack(0);
        }
        else
        {
            // A file that is gone or holds no camera: said once, and the view shows a perspective view.
            delete m_pFbxWrapper;
            m_pFbxWrapper = nullptr;
            if (pApp != nullptr)
                pApp->PrintToConsole("<alert>No cameras were found in '" + strPath + "'\n");
            m_c3dDisplaySystem.SetCurrentProjectionType(CProjection::PERSPECTIVE, nullptr, nullptr);
        }
    }
    if (pApp != nullptr)
        pApp->UpdateTimeline();
}

// --- The active view's camera ----------------------------------------------------------------------------------

void CTreeWindow::SlotCamera()
{
    const std::optional<int> oAction = EntryNumber(sender());
    // The number must lie between CAMERA_COPY and CAMERA_RESET before it is cast, which needs
    // these two to stay the first and last of the actions offered.
    if (!oAction || *oAction < C3dDisplaySystem::CAMERA_COPY || *oAction > C3dDisplaySystem::CAMERA_RESET)
        return;
    m_c3dDisplaySystem.CameraAction(static_cast<C3dDisplaySystem::ECameraAction>(*oAction));
    RedrawActiveView();
}

void CTreeWindow::SlotSaveCamera()
{
    CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport);
    if (pProjection != nullptr && !pProjection->IsLocked())
        pProjection->SaveCamera();
    RedrawActiveView();
}

void CTreeWindow::SlotRestoreCamera()
{
    CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport);
    if (pProjection != nullptr && !pProjection->IsLocked())
        pProjection->RestoreCamera();
    RedrawActiveView();
}

void CTreeWindow::SlotToggleViewLock()
{
    // The lock is flipped from the view's own state and not read from the sending entry, so the
    // slot also works for a sender that is not checkable.
    if (CProjection* pProjection = m_c3dDisplaySystem.GetProjection(m_c3dDisplaySystem.m_nActiveViewport))
        pProjection->SetLocked(!pProjection->IsLocked());
    RedrawActiveView();
}
