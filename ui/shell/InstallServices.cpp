#include "ui/shell/InstallServices.h"

#include "ui/dialogs/CShaderErrorDialog.h"
#include "ui/export/CExportWidgetsUi.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "generators/GeneratorKinds.h"

#include "export/core/CExportManager.h"
#include "export/core/CExportTextureServices.h"
#include "export/core/CaptureDrawServices.h"
#include "geometry/SCaptureServices.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "render/display/ShaderErrorReporter.h"
#include "render/draw/RenderServices.h"
#include "script/CRuleScript.h"

#include <QPointer>
#include <QString>
#include <QWidget>

CInstalledServices::CInstalledServices(bool bInteractive, ActiveWindow fnActiveWindow, QWidget* pDialogParent,
                                       CTreeWindowViewNotices::SShell sShell)
    : m_sReplaced(ModelServices()), m_sReplacedCapture(CaptureServices())
{
    SModelServices sServices;
    // The captures mark the active tree window (the command line's too, whose drawing of force objects
    // reads the mark) as taking a screenshot while they draw.
    SCaptureServices sCapture = MakeCaptureServices();
    sCapture.m_fnMarkScreenshot = [fnActiveWindow]() -> std::function<void()>
    {
        CTreeWindow* pWindow = fnActiveWindow ? fnActiveWindow() : nullptr;
        if (pWindow == nullptr)
            return {};
        const bool bWas = pWindow->m_bTakingScreenshot;
        pWindow->m_bTakingScreenshot = true;
        return [pMarked = QPointer<CTreeWindow>(pWindow), bWas]
        {
            if (pMarked != nullptr)
                pMarked->m_bTakingScreenshot = bWas;
        };
    };
    // Only a user interface has an active tree window and a property bar.
    m_pViewNotices = std::make_unique<CTreeWindowViewNotices>(
        [bInteractive, fnActiveWindow = std::move(fnActiveWindow)]() -> CTreeWindow*
        { return bInteractive && fnActiveWindow ? fnActiveWindow() : nullptr; },
        bInteractive ? std::move(sShell) : CTreeWindowViewNotices::SShell());
    sServices.m_pViewNotices = m_pViewNotices.get();
    sServices.m_pLinkRemover = &CObjectManager::RemoveLinksUndoably;
    sServices.m_pSeedClock = &CGenerator::WallClock;
    sServices.m_pRuleScriptCreator = &CRuleScript::CreateForModel;
    sServices.m_pReturnCageMaker = GeneratorReturnCageMaker();
    // The drawing layer: programs, blend masks and shader constants; picking and the debug drawing for the
    // window alone.
    m_pRender = std::make_unique<SRenderServices>();
    m_pRender->FillIn(sServices, bInteractive);
    // The export services with the export manager's node texture exports.
    m_pExport = std::make_unique<CExportTextureServices>();
    sServices.m_pExport = m_pExport.get();
    // The entries of ServicesStillToBeBuilt stay unset until their services exist; each is installed here
    // when it lands, those of ServicesUnsetOnTheCommandLine for the window alone.
    InstallModelServices(sServices);
    // The compiled geometry's image captures (billboards, unwrapped maps), also on the command line,
    // where they need the offscreen context of a display.
    InstallCaptureServices(sCapture);

    // Without a window the reports stay on the console, where ReportShaderError prints them.
    FShaderErrorReport fnShaderErrorReporter;
    if (bInteractive)
    {
        fnShaderErrorReporter = [pParent = QPointer<QWidget>(pDialogParent)](const std::string& strMessage,
                                                                             const std::string& strSource)
        {
            return CShaderErrorDialog::Ask(QString::fromStdString(strMessage),
                                           QString::fromStdString(strSource), pParent.data());
        };
    }
    m_fnReplacedShaderErrorReporter = SetShaderErrorReporter(std::move(fnShaderErrorReporter));

    // The export manager's dialogs belong to the window.
    if (bInteractive)
    {
        m_pReplacedExportUi = CExportManager::Get()->GetUi();
        m_pExportUi = std::make_unique<CExportWidgetsUi>(pDialogParent);
        CExportManager::Get()->SetUi(m_pExportUi.get());
    }
}

CInstalledServices::~CInstalledServices()
{
    if (m_pExportUi != nullptr && CExportManager::Get()->GetUi() == m_pExportUi.get())
    {
        CExportManager::Get()->SetUi(m_pReplacedExportUi);
    }
    SetShaderErrorReporter(std::move(m_fnReplacedShaderErrorReporter));
    if (ModelServices().m_pViewNotices == m_pViewNotices.get())
    {
        InstallModelServices(m_sReplaced);
        InstallCaptureServices(m_sReplacedCapture);
    }
}

std::unique_ptr<CInstalledServices> InstallServices(bool bInteractive,
                                                    CInstalledServices::ActiveWindow fnActiveWindow,
                                                    QWidget* pDialogParent,
                                                    CTreeWindowViewNotices::SShell sShell)
{
    return std::make_unique<CInstalledServices>(bInteractive, std::move(fnActiveWindow), pDialogParent,
                                                std::move(sShell));
}

const std::vector<const char*>& ServicesStillToBeBuilt()
{
    static const std::vector<const char*> s_vNames = {"document windows"};
    return s_vNames;
}

const std::vector<const char*>& ServicesUnsetOnTheCommandLine()
{
    static const std::vector<const char*> s_vNames = {"picking", "debug drawing", "debug labels"};
    return s_vNames;
}
