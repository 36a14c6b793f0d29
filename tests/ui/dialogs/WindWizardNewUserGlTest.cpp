// A new user's round through the wind wizard in the program's own window, with the shipped sample open:
// the property bar's "Wind wizard..." shows the seven plant kinds with their pictures; "Palm tree" and "Stormy", then
// OK, give the wind object the palm's effects motion and switch the wind on; Edit > Undo brings every
// value back; the next wizard opens on the choices of the accepted run, and its Cancel remembers nothing.
#include "ui/dialogs/CWindWizardDialog.h"
#include "ui/dialogs/Ui_WindWizardDialog.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "model/tree/CTreeModel.h"

#include "scene/CFan.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowActivation.h"
#include "tests/support/model/WindState.h"
#include "tests/support/scene/FanDump.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class WindWizardNewUser : public dvtest::MainWindowTest
{
protected:
    // The property bar's start panel button "Wind wizard...", clicked; the driver answers the dialog.
    static void OpenTheWizard(MainWindow& cWindow, dvtest::ModalDialogDriver<CWindWizardDialog>& cDriver)
    {
        ASSERT_TRUE(dvtest::ActivateAndWait(cWindow));
        QPushButton* pButton = nullptr;
        ASSERT_TRUE(dvtest::WaitUntil(
            [&]()
            {
                for (QPushButton* pCandidate : cWindow.findChildren<QPushButton*>())
                {
                    if (pCandidate->text() == "Wind wizard..." && pCandidate->isVisible())
                        pButton = pCandidate;
                }
                return pButton != nullptr;
            },
            10000))
            << "no \"Wind wizard...\" button shows in the property bar";
        QTest::mouseClick(pButton, Qt::LeftButton);
        ASSERT_TRUE(dvtest::WaitUntil([&]() { return cDriver.Acted(); }, dvtest::c_nDialogWaitMs));
    }

    static std::string ReadDump(const char* szName)
    {
        std::ifstream cFile(std::string(DV_SCENE_TEST_DATA) + "/fan_vfx_" + szName + ".txt",
                            std::ios::binary);
        std::ostringstream cText;
        cText << cFile.rdbuf();
        return cText.str();
    }
};

TEST_F(WindWizardNewUser, PalmTreeAndStormyThenUndoThenTheChoicesAgain)
{
    auto pWindow = OpenSample();
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(WaitForTheTree(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    CFan* pFan = cModel.GetFan();
    ASSERT_NE(nullptr, pFan);
    ASSERT_EQ(pFan->GetProperty("Settings:Mode")->GetAsInt(), 0);
    const std::vector<std::string> vBefore = dvtest::WindState(cModel);

    int nPictures = 0;
    bool bMatched = false;
    int nSuggested = -1;
    dvtest::ModalDialogDriver<CWindWizardDialog> cChoose(
        [&](CWindWizardDialog& cDialog)
        {
            const Ui_WindWizardDialog& f = *cDialog.m_pUi;
            for (int i = 0; i < f.m_pwModelCombo->count(); ++i)
                nPictures += f.m_pwModelCombo->itemIcon(i).pixmap(64, 64).isNull() ? 0 : 1;
            dvtest::ActivateAndWait(cDialog);
            // The pointer, where an earlier test left it, may rest on one of the dialog's controls and
            // light it.
            dvtest::ParkPointerOutside(cDialog);
            bMatched = dvtest::GlReferenceImage("dialogs/wind_wizard_dialog", 2, 60)
                           .Matches(dvtest::GrabWindow(cDialog));
            dvtest::StepListTo(f.m_pwModelCombo, 3);
            nSuggested = f.m_pwLeafDescriptionCombo->currentIndex();
            dvtest::StepListTo(f.m_pwConditions, 4);
            QTest::mouseClick(f.m_pwButtonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    OpenTheWizard(*pWindow, cChoose);
    EXPECT_EQ(nPictures, 7);
    EXPECT_TRUE(bMatched);
    // A palm suggests wide fronds.
    EXPECT_EQ(nSuggested, 3);

    // The palm's branch and frond motion, as the committed dump of the preset holds it.
    const std::string strDump = dvtest::FanEffectsDump(*pFan);
    const std::string strGolden = ReadDump("palm_wide_fronds");
    ASSERT_FALSE(strGolden.empty());
    for (const char* szPrefix : {"Settings:", "VFX Branch Motion:", "VFX Frond Motion:"})
        EXPECT_EQ(dvtest::DumpLines(strDump, szPrefix), dvtest::DumpLines(strGolden, szPrefix)) << szPrefix;
    EXPECT_TRUE(pFan->GetProperty("Settings:Enabled")->GetAsInt() != 0);
    EXPECT_FLOAT_EQ(static_cast<float>(pFan->GetProperty("Settings:Strength")->GetAsDouble()), 0.65f);
    const std::vector<std::string> vAfter = dvtest::WindState(cModel);
    EXPECT_FALSE(dvtest::WindStateDifferences(vAfter, vBefore).empty());

    // One undo brings back every value of the wind object and the generators.
    pWindow->OnIdle();
    ASSERT_TRUE(dvtest::ActivateAndWait(*pWindow));
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuEdit, pWindow->actionUndo);
    ASSERT_TRUE(dvtest::WaitUntil(
        [&]() { return dvtest::WindStateDifferences(dvtest::WindState(cModel), vBefore).empty(); }));

    // The next wizard shows the accepted choices; Cancel stores nothing and changes nothing.
    std::vector<int> vShown;
    dvtest::ModalDialogDriver<CWindWizardDialog> cCancel(
        [&](CWindWizardDialog& cDialog)
        {
            const Ui_WindWizardDialog& f = *cDialog.m_pUi;
            vShown = {f.m_pwModelCombo->currentIndex(), f.m_pwConditions->currentIndex(),
                      f.m_pwLeafDescriptionCombo->currentIndex()};
            dvtest::StepListTo(f.m_pwModelCombo, 5);
            QTest::mouseClick(f.m_pwButtonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    OpenTheWizard(*pWindow, cCancel);
    EXPECT_EQ(vShown, (std::vector<int>{3, 4, 3}));
    EXPECT_EQ(QSettings().value("WindWizard/m_pModelCombo").toInt(), 3);
    EXPECT_TRUE(dvtest::WindStateDifferences(dvtest::WindState(cModel), vBefore).empty());
}
} // namespace
