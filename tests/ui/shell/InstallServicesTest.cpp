#include "ui/shell/InstallServices.h"

#include "ui/export/CExportWidgetsUi.h"
#include "ui/shell/MainWindow.h"

#include "export/core/CExportManager.h"

#include "geometry/SCaptureServices.h"
#include "model/services/CModelViewNotices.h"
#include "model/services/SModelServices.h"

#include "tests/support/TestSysApp.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool Names(const std::vector<const char*>& vList, const char* szName)
{
    return std::any_of(vList.begin(), vList.end(),
                       [szName](const char* szListed) { return std::strcmp(szListed, szName) == 0; });
}

// Every entry of the installed record is set unless a list of entries left unset names it, and no entry
// those lists name is set.
void ExpectEveryServiceInstalledOrListed(bool bInteractive)
{
    for (const SModelServiceEntry& sEntry : ListModelServices(ModelServices()))
    {
        const bool bListed = Names(ServicesStillToBeBuilt(), sEntry.m_szName) ||
                             (!bInteractive && Names(ServicesUnsetOnTheCommandLine(), sEntry.m_szName));
        EXPECT_NE(sEntry.m_bInstalled, bListed)
            << sEntry.m_szName << (bListed ? " is set but listed as unset" : " is unset but not listed");
    }
}

class InstallServicesTest : public testing::Test
{
protected:
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
};
} // namespace

TEST_F(InstallServicesTest, TheListsNameEntriesOfTheRecord)
{
    const std::vector<SModelServiceEntry> vEntries = ListModelServices(SModelServices());
    for (const std::vector<const char*>* pList :
         {&ServicesStillToBeBuilt(), &ServicesUnsetOnTheCommandLine()})
    {
        for (const char* szName : *pList)
        {
            EXPECT_TRUE(std::any_of(vEntries.begin(), vEntries.end(),
                                    [szName](const SModelServiceEntry& sEntry)
                                    { return std::strcmp(sEntry.m_szName, szName) == 0; }))
                << szName;
        }
    }
}

TEST_F(InstallServicesTest, EveryServiceIsInstalledOrListedForTheWindowAndTheCommandLine)
{
    for (const bool bInteractive : {true, false})
    {
        SCOPED_TRACE(bInteractive ? "window" : "command line");
        {
            const std::unique_ptr<CInstalledServices> pServices =
                InstallServices(bInteractive, []() -> CTreeWindow* { return nullptr; });
            ExpectEveryServiceInstalledOrListed(bInteractive);
        }
        // The record that stood before comes back.
        for (const SModelServiceEntry& sEntry : ListModelServices(ModelServices()))
        {
            EXPECT_FALSE(sEntry.m_bInstalled) << sEntry.m_szName;
        }
    }
}

TEST_F(InstallServicesTest, TheImageCapturesGetEveryServiceForTheWindowAndTheCommandLine)
{
    for (const bool bInteractive : {true, false})
    {
        SCOPED_TRACE(bInteractive ? "window" : "command line");
        {
            const std::unique_ptr<CInstalledServices> pServices =
                InstallServices(bInteractive, []() -> CTreeWindow* { return nullptr; });
            for (const SCaptureServiceEntry& sEntry : ListCaptureServices(CaptureServices()))
                EXPECT_TRUE(sEntry.m_bInstalled) << sEntry.m_szName;
        }
        for (const SCaptureServiceEntry& sEntry : ListCaptureServices(CaptureServices()))
            EXPECT_FALSE(sEntry.m_bInstalled) << sEntry.m_szName << " outlived its installation";
    }
}

TEST_F(InstallServicesTest, TheWindowGivesTheExportManagerItsDialogsAndTheCommandLineNone)
{
    for (const bool bInteractive : {true, false})
    {
        SCOPED_TRACE(bInteractive ? "window" : "command line");
        CExportUi* pBefore = CExportManager::Get()->GetUi();
        {
            QWidget cParent;
            const std::unique_ptr<CInstalledServices> pServices = InstallServices(
                bInteractive, []() -> CTreeWindow* { return nullptr; }, &cParent);
            CExportUi* pInstalled = CExportManager::Get()->GetUi();
            if (bInteractive)
            {
                EXPECT_NE(dynamic_cast<CExportWidgetsUi*>(pInstalled), nullptr);
            }
            else
            {
                EXPECT_EQ(pInstalled, pBefore);
            }
        }
        EXPECT_EQ(CExportManager::Get()->GetUi(), pBefore) << "the interface that stood before comes back";
    }
}

TEST_F(InstallServicesTest, TheMainWindowsStartUpInstallsThemForItsLifetime)
{
    {
        MainWindow cWindow(false, true);
        ExpectEveryServiceInstalledOrListed(false);
        // Without a user interface no tree window answers the notices.
        EXPECT_FALSE(ViewNotices().CanAddGeometryForce());
    }
    EXPECT_EQ(ModelServices().m_pViewNotices, nullptr);
}
