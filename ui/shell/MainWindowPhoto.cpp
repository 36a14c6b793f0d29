// File > Render photo...: the photo dialog over the active tree window, made on first use and kept.
#include "ui/shell/MainWindow.h"

#include "ui/dialogs/CRenderPhotoDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowPhotoDraw.h"

#include "model/tree/CTreeModel.h"
#include "scene/OrlLight.h"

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

void MainWindow::RenderPhoto()
{
    CTreeWindow* pWindow = GetActiveTreeWindow(false);
    if (pWindow == nullptr)
        return;
    if (m_pPhotoDialog == nullptr)
        m_pPhotoDialog = new CRenderPhotoDialog(this, std::make_unique<CPhotoHost>(*this));
    OrlLight* pLight = pWindow->GetModel().GetLight();
    CTreeWindowPhotoDraw cDraw(*pWindow);
    m_bModalOperation = true;
    m_pPhotoDialog->Show(&cDraw, pLight != nullptr ? pLight->GetTonemap() : 6, pWindow->GetCurrentFilename());
    m_bModalOperation = false;
    m_pPhotoDialog->Forget(&cDraw);
}
