// The preferences dialog in the program's own window: Edit > Preferences... opens it on "General", the
// property bar's command on "Property Bar"; OK takes every change over and applies it at once (the
// control scheme, the interface scaling), the settings store receives it at close and a new window starts
// with it; Cancel changes nothing but keeps a "Clear Shader Cache" request; a changed "Use background
// computing" breaks a running sliced compute. Each page is compared with its reference.
#include "ui/properties/CPropertyBar.h"
#include "ui/shell/CAppPreferencesDialog.h"
#include "ui/shell/MainWindow.h"
#include "ui/shell/Ui_AppPreferences.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"

#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/WindowActivation.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using PreferencesInTheWindow = dvtest::MainWindowTest;

// Clicks a tab of the dialog's tab bar with the mouse.
void ClickTab(CAppPreferencesDialog& cDialog, int nPage)
{
    QTabBar* pBar = cDialog.Form().tabWidget->tabBar();
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, pBar->tabRect(nPage).center());
}

void ClickButton(CAppPreferencesDialog& cDialog, QDialogButtonBox::StandardButton eButton)
{
    QTest::mouseClick(cDialog.Form().buttonBox->button(eButton), Qt::LeftButton);
}

// Clicks a check box on its box, where a person clicks a box without a text.
void ClickCheckBox(QCheckBox* pBox)
{
    QStyleOptionButton cOption;
    cOption.initFrom(pBox);
    const QRect cIndicator = pBox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &cOption, pBox);
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, cIndicator.center());
}

} // namespace

TEST_F(PreferencesInTheWindow, OkAppliesTheChangesAtOnceAndTheNextStartHasThem)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(Settle(*pTree));
    MainWindow& cWindow = *pWindow;
    ASSERT_TRUE(cWindow.actionPreferences->isEnabled());
    const QString strSheetBefore = qApp->styleSheet();
    ASSERT_FLOAT_EQ(1.0f, cWindow.GetDisplayScaling(false));

    int nOpenedOn = -1;
    dvtest::ModalDialogDriver<CAppPreferencesDialog> cDriver(
        [&](CAppPreferencesDialog& cDialog)
        {
            nOpenedOn = cDialog.Form().tabWidget->currentIndex();
            // A page up on the scaling slider, then the second scheme after the default.
            QSlider* pScaling = cDialog.Form().m_pDisplayScaling;
            pScaling->setFocus();
            QTest::keyClick(pScaling, Qt::Key_PageUp);
            ClickTab(cDialog, CAppPreferencesDialog::PAGE_TREE_WINDOW);
            dvtest::StepListTo(cDialog.Form().m_pwControlScheme, 2);
            ClickCheckBox(cDialog.Form().m_pwReverseZooming);
            ClickButton(cDialog, QDialogButtonBox::Ok);
        });
    dvtest::ChooseFromMenu(cWindow, cWindow.menuEdit, cWindow.actionPreferences);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(CAppPreferencesDialog::PAGE_GENERAL, nOpenedOn);
    EXPECT_EQ(&cWindow, cDriver.DialogParent());

    EXPECT_FLOAT_EQ(0.1f, cWindow.Preferences().m_fDisplayScaling);
    EXPECT_EQ(2, cWindow.Preferences().m_eControlScheme);
    EXPECT_TRUE(cWindow.Preferences().m_bReverseZooming);
    // Applied at once: the views ask the new scheme, the interface is drawn larger.
    EXPECT_EQ(2, cWindow.GetControlScheme());
    EXPECT_TRUE(cWindow.ShouldReverseWheelZoom());
    EXPECT_FLOAT_EQ(1.2f, cWindow.GetDisplayScaling(false));
    EXPECT_NE(strSheetBefore, qApp->styleSheet());
    // Nothing is stored before the window closes.
    EXPECT_FALSE(QSettings().contains("preferences/m_eControlScheme"));

    pWindow->close();
    pWindow.reset();
    EXPECT_EQ(2, QSettings().value("preferences/m_eControlScheme").toInt());

    auto pAgain = std::make_unique<MainWindow>(true, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pAgain.get()));
    EXPECT_EQ(2, pAgain->GetControlScheme());
    EXPECT_FLOAT_EQ(1.2f, pAgain->GetDisplayScaling(false));
    EXPECT_TRUE(pAgain->Preferences().m_bReverseZooming);
}

TEST_F(PreferencesInTheWindow, CancelChangesNothingButKeepsTheShaderCacheRequest)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    const CAppPreferences cBefore = cWindow.Preferences();
    ASSERT_FALSE(cWindow.IsShaderCacheClearingRequested());

    bool bBoxAnswered = false;
    dvtest::ModalDialogDriver<CAppPreferencesDialog> cDriver(
        [&](CAppPreferencesDialog& cDialog)
        {
            const Ui_AppPreferences& cForm = cDialog.Form();
            ClickCheckBox(cForm.m_pwMultithreading);
            QTest::mouseClick(cForm.pResetGeneral, Qt::LeftButton);
            ClickTab(cDialog, CAppPreferencesDialog::PAGE_RENDER);
            dvtest::StepListTo(cForm.m_pMaxTextureResolution, 4);
            dvtest::ModalDialogDriver<QMessageBox> cBox(
                [&](QMessageBox& cMessage)
                {
                    bBoxAnswered = true;
                    QTest::mouseClick(cMessage.button(QMessageBox::Ok), Qt::LeftButton);
                });
            QTest::mouseClick(cForm.m_pClearShaderCache, Qt::LeftButton);
            ClickButton(cDialog, QDialogButtonBox::Cancel);
        });
    dvtest::ChooseFromMenu(cWindow, cWindow.menuEdit, cWindow.actionPreferences);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_TRUE(bBoxAnswered);
    EXPECT_TRUE(cWindow.IsShaderCacheClearingRequested());
    const CAppPreferences& cAfter = cWindow.Preferences();
    EXPECT_EQ(cBefore.m_bMultithreading, cAfter.m_bMultithreading);
    EXPECT_EQ(cBefore.m_fDisplayScaling, cAfter.m_fDisplayScaling);
    EXPECT_EQ(cBefore.m_nMaxTextureResolution, cAfter.m_nMaxTextureResolution);
}

TEST_F(PreferencesInTheWindow, ThePropertyBarsCommandOpensThePropertyBarPage)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    int nOpenedOn = -1;
    dvtest::ModalDialogDriver<CAppPreferencesDialog> cDriver(
        [&](CAppPreferencesDialog& cDialog)
        {
            nOpenedOn = cDialog.Form().tabWidget->currentIndex();
            ClickButton(cDialog, QDialogButtonBox::Cancel);
        });
    ASSERT_NE(nullptr, pWindow->GetPropertyBar());
    pWindow->GetPropertyBar()->Prefs();
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(CAppPreferencesDialog::PAGE_PROPERTY_BAR, nOpenedOn);
}

TEST_F(PreferencesInTheWindow, EachPageMatchesItsReference)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    const char* aNames[] = {"general", "tree_window", "property_bar", "render"};
    dvtest::ModalDialogDriver<CAppPreferencesDialog> cDriver(
        [&](CAppPreferencesDialog& cDialog)
        {
            // A pointer that an earlier test left over the dialog lights the control under it.
            EXPECT_TRUE(dvtest::ParkPointerOutside(cDialog));
            for (int nPage = 0; nPage < 4; ++nPage)
            {
                ClickTab(cDialog, nPage);
                QApplication::processEvents();
                // Up to 250 pixels may differ: a spin box's arrows are shaded by the hover and focus
                // state that the tests run before this one leave (182 pixels by up to 4 after the Ok test).
                EXPECT_TRUE(
                    dvtest::GlReferenceImage(std::string("shell/preferences_") + aNames[nPage], 2, 250)
                        .Matches(cDialog.grab().toImage()))
                    << aNames[nPage];
            }
            ClickButton(cDialog, QDialogButtonBox::Cancel);
        });
    dvtest::ChooseFromMenu(*pWindow, pWindow->menuEdit, pWindow->actionPreferences);
    ASSERT_TRUE(cDriver.Acted());
}

// A changed "Use background computing" breaks a running time-sliced compute; OK after another change
// leaves the compute running. The model's clock makes every slice run out at once, so the compute goes
// one step at a time, and the view is hidden while the dialog runs, so that no paint carries the compute
// further (or starts a new one) between the command and the checks.
TEST_F(PreferencesInTheWindow, ChangingBackgroundComputingBreaksARunningComputeAndLeavingItDoesNot)
{
    for (const bool bChange : {false, true})
    {
        SCOPED_TRACE(bChange ? "changed" : "left as it was");
        std::unique_ptr<MainWindow> pWindow;
        CTreeWindow* pTree = nullptr;
        ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
        ASSERT_TRUE(Settle(*pTree));
        CTreeModel& cModel = pTree->GetModel();
        const bool bWasBackground = pWindow->Preferences().m_bUseBackgroundComputing;

        pTree->GetViewWidget()->hide();
        cModel.SetComputeClock([dNow = 0.0]() mutable { return dNow += 1000.0; });
        if (cModel.GetComputeStyle() == 0)
            cModel.ToggleComputeStyle();
        cModel.Invalidate();
        pWindow->MakeActiveWindowGlContextCurrent();
        cModel.Compute();
        ASSERT_TRUE(cModel.IsQuantizing());

        dvtest::ModalDialogDriver<CAppPreferencesDialog> cDriver(
            [&](CAppPreferencesDialog& cDialog)
            {
                if (bChange)
                    ClickCheckBox(cDialog.Form().m_pwUseBackgroundComputing);
                else
                    ClickCheckBox(cDialog.Form().m_pwWarnAboutNodeLosses);
                ClickButton(cDialog, QDialogButtonBox::Ok);
            });
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuEdit, pWindow->actionPreferences);
        ASSERT_TRUE(cDriver.Acted());
        EXPECT_EQ(bChange, pWindow->Preferences().m_bUseBackgroundComputing != bWasBackground);
        // The command's other steps (the theme, the thread count, ...) run in both cases.
        EXPECT_EQ(!bChange, cModel.IsQuantizing());

        cModel.SetComputeClock(nullptr);
        pTree->GetViewWidget()->show();
        ASSERT_TRUE(Settle(*pTree));
    }
}
