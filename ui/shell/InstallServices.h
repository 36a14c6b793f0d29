#pragma once
// InstallServices: the one place where the program installs the model's services (SModelServices) at
// start-up, for the window and for the command line alike; the main window calls it once it exists and
// keeps what it answers for as long as it lives. Every service the program has is named in its source;
// the entries whose service is not built yet stay unset (their neutral defaults) and are named on one
// list, ServicesStillToBeBuilt, which shrinks as they land; the command line leaves the drawing entries of
// ServicesUnsetOnTheCommandLine unset even once they are built. The compiled geometry's capture services
// (SCaptureServices) are installed beside them for both. The window's installation also makes
// shader failures reach the user through the shader error dialog (SetShaderErrorReporter); the command
// line leaves them on the console, and gives the export manager its dialogs (progress, failure, summary,
// the image file choice), which the command line goes without.
//
// Threading: GUI thread, before any model computes.

#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "geometry/SCaptureServices.h"
#include "model/services/SModelServices.h"
#include "render/display/ShaderErrorReporter.h"

#include <functional>
#include <memory>
#include <vector>

class CExportTextureServices;
class CExportUi;
class CExportWidgetsUi;
class CTreeWindow;
struct SRenderServices;
class QWidget;

// The service objects the program installed. Destroying it puts back the record that was installed
// before, so that nothing outlives the objects.
class CInstalledServices
{
public:
    // The active tree window of the views (null: none is active).
    using ActiveWindow = std::function<CTreeWindow*()>;
    // pDialogParent is the parent of the dialogs that the services show (the main window; null: none);
    // sShell the window whose property bar follows the model's notices (the window's installation only).
    CInstalledServices(bool bInteractive, ActiveWindow fnActiveWindow, QWidget* pDialogParent = nullptr,
                       CTreeWindowViewNotices::SShell sShell = CTreeWindowViewNotices::SShell());
    ~CInstalledServices();
    CInstalledServices(const CInstalledServices&) = delete;
    CInstalledServices& operator=(const CInstalledServices&) = delete;

private:
    std::unique_ptr<CTreeWindowViewNotices> m_pViewNotices;
    std::unique_ptr<SRenderServices> m_pRender;
    std::unique_ptr<CExportTextureServices> m_pExport;
    std::unique_ptr<CExportWidgetsUi> m_pExportUi;
    CExportUi* m_pReplacedExportUi = nullptr;
    SModelServices m_sReplaced;
    SCaptureServices m_sReplacedCapture;
    FShaderErrorReport m_fnReplacedShaderErrorReporter;
};

// Installs every service of the program: the window's with bInteractive, the command line's without.
std::unique_ptr<CInstalledServices>
InstallServices(bool bInteractive, CInstalledServices::ActiveWindow fnActiveWindow,
                QWidget* pDialogParent = nullptr,
                CTreeWindowViewNotices::SShell sShell = CTreeWindowViewNotices::SShell());

// The record's entries (by their names in ListModelServices) that stay unset because their service is not
// built yet.
const std::vector<const char*>& ServicesStillToBeBuilt();
// The drawing entries that the command line leaves unset: it draws no view and picks nothing.
const std::vector<const char*>& ServicesUnsetOnTheCommandLine();
