// The question to a rule script that runs long, in the program's own main window: a document whose script
// loops for ever, opened through File > Open..., brings up the question, and Stop ends the script.
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "script/CRuleScript.h"

#include "tests/support/ModalAnswer.h"
#include "tests/support/RuleScriptDocument.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A rule script whose clock moves a second at every interrupt check, so that a run passes the limit at
// once instead of after 5 seconds.
std::unique_ptr<CModelRuleScript> FastClockScript(CTreeModel* pModel)
{
    return std::make_unique<CRuleScript>(pModel,
                                         []
                                         {
                                             static double s_dNow = 0.0;
                                             return s_dNow += 1.0;
                                         });
}

CRuleScript* ScriptOf(CTreeDocument& cDocument)
{
    return dynamic_cast<CRuleScript*>(cDocument.GetModel().GetRuleScript());
}

using RuleScriptQuestion = dvtest::MainWindowExportTest;

TEST_F(RuleScriptQuestion, AnEndlessScriptInAnOpenedDocumentAsksAndStops)
{
    auto pWindow = std::make_unique<MainWindow>(true, true);
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    QApplication::processEvents();

    // The sample with a script that declares a rule and then loops for ever, written without running it.
    const dvtest::TempDir cDir;
    const std::string strPath = cDir.Path() + "/endless_rules.dvm";
    const char* const c_pszScript = "rule('Height', 2, 0, 10)\nwhile true do end";
    ASSERT_TRUE(dvtest::WriteWithRuleScript(pWindow->GetExePath() + "/../samples/sample_tree.dvm", strPath,
                                            c_pszScript));

    SModelServices sServices = ModelServices();
    sServices.m_pRuleScriptCreator = &FastClockScript;
    const CModelServicesScope cFastClock(sServices);
    dvtest::MessageBoxAnswer cStop("Stop");
    {
        dvtest::FileDialogAnswer cOpen(QFileInfo(QString::fromStdString(strPath)).canonicalFilePath());
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionOpen);
        ASSERT_TRUE(cOpen.Answered());
    }
    EXPECT_TRUE(cStop.Answered());
    EXPECT_EQ(cStop.Text(),
              "The rule script is taking a long time to finish.\nDo you wish to stop execution?");

    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(pTree, nullptr);
    CRuleScript* pScript = ScriptOf(*pTree);
    ASSERT_NE(pScript, nullptr);
    EXPECT_EQ(pScript->GetScript(), c_pszScript);
    EXPECT_EQ(pScript->GetErrorText(), "line 2:  Execution stopped by user");
    EXPECT_NE(pScript->GetPropertyByDisplayName("Rules:Height"), nullptr);
    EXPECT_TRUE(pScript->IsStopped());
}
} // namespace
