// File > Render photo... and a scene camera's photo button: the photo dialog over the active tree window,
// made on first use and kept.
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/CRenderPhotoDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowPhotoDraw.h"

#include "model/tree/CTreeModel.h"
#include "scene/CSceneCamera.h"
#include "scene/OrlLight.h"

#include <QCoreApplication>
#include <QPointer>

namespace
{
// The main window's save dialog and drawing context for the photo dialog.
class CPhotoHost : public CPhotoDialogHost
{
public:
    explicit CPhotoHost(MainWindow& cWindow) : m_cWindow(cWindow) {}
    QString GetSaveFilename(QWidget* pParent, const QString& strCaption, const QString& strFilter,
                            const QString& strStart, QString* pSelectedFilter) override
    {
        return m_cWindow.GetSaveFilename(pParent, strCaption, strFilter, strStart, {}, pSelectedFilter);
    }
    bool MakeCurrent() override { return m_cWindow.MakeOpenGLCurrent(); }

private:
    MainWindow& m_cWindow;
};
} // namespace

void MainWindow::ShowPhotoDialog(CSceneCamera* pCamera)
{
    if (m_pPhotoDialog == nullptr)
        m_pPhotoDialog = new CRenderPhotoDialog(this, std::make_unique<CPhotoHost>(*this));
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
        return;
    OrlLight* pLight = pWindow->GetModel().GetLight();
    CTreeWindowPhotoDraw cDraw(*pWindow);
    // A window that closes under the dialog (the main window closing) ends it.
    const QMetaObject::Connection cGone = connect(pWindow, &QObject::destroyed, m_pPhotoDialog,
                                                  [this, &cDraw] { m_pPhotoDialog->Forget(&cDraw); });
    m_bModalOperation = true;
    m_pPhotoDialog->Show(&cDraw, pLight != nullptr ? pLight->GetTonemap() : 6, pWindow->GetCurrentFilename(),
                         pCamera);
    m_bModalOperation = false;
    disconnect(cGone);
    m_pPhotoDialog->Forget(&cDraw);
}

void MainWindow::SlotRenderPhoto()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
    {
        ShowPhotoDialog(nullptr);
        return;
    }
    // The camera is taken before the selection is cleared: a selected camera is one of the ways to it.
    CSceneCamera* pCamera = pWindow->GetActiveOrSelectedSceneCamera();
    const QPointer<CTreeWindow> pStill(pWindow);
    if (pCamera != nullptr)
        pWindow->SetSceneCameraForExporting(pCamera);
    SelectAll(false, false);
    // The deselected view is drawn before the dialog takes over.
    QCoreApplication::processEvents();
    ShowPhotoDialog(pCamera);
    // The window may have closed under the dialog.
    if (pCamera != nullptr && pStill != nullptr)
        pStill->RestoreViewAfterExporting();
    RedrawActiveDisplaySystem();
}

void MainWindow::RenderPhotoFromSceneCamera(CSceneCamera* pCamera)
{
    ShowPhotoDialog(pCamera);
}
