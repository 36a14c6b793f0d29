#include "ui/shell/InstallServices.h"

#include "ui/treewindow/CTreeWindowViewNotices.h"

#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"

CInstalledServices::CInstalledServices(bool bInteractive, ActiveWindow fnActiveWindow)
    : m_sReplaced(ModelServices())
{
    SModelServices sServices;
    // Only a user interface has an active tree window.
    m_pViewNotices = std::make_unique<CTreeWindowViewNotices>(
        [bInteractive, fnActiveWindow = std::move(fnActiveWindow)]() -> CTreeWindow*
        { return bInteractive && fnActiveWindow ? fnActiveWindow() : nullptr; });
    sServices.m_pViewNotices = m_pViewNotices.get();
    sServices.m_pLinkRemover = &CObjectManager::RemoveLinksUndoably;
    sServices.m_pSeedClock = &CGenerator::WallClock;
    // The entries of ServicesStillToBeBuilt stay unset until their services exist; each is installed here
    // when it lands, those of ServicesUnsetOnTheCommandLine for the window alone.
    InstallModelServices(sServices);
}

CInstalledServices::~CInstalledServices()
{
    if (ModelServices().m_pViewNotices == m_pViewNotices.get())
    {
        InstallModelServices(m_sReplaced);
    }
}

std::unique_ptr<CInstalledServices> InstallServices(bool bInteractive,
                                                    CInstalledServices::ActiveWindow fnActiveWindow)
{
    return std::make_unique<CInstalledServices>(bInteractive, std::move(fnActiveWindow));
}

const std::vector<const char*>& ServicesStillToBeBuilt()
{
    static const std::vector<const char*> s_vNames = {
        "level-of-detail drawing", "picking",      "animation",   "export",
        "stage drawing",           "rule script",  "return cage", "document windows",
        "debug drawing",           "debug labels",
    };
    return s_vNames;
}

const std::vector<const char*>& ServicesUnsetOnTheCommandLine()
{
    static const std::vector<const char*> s_vNames = {"picking", "debug drawing", "debug labels"};
    return s_vNames;
}
