// The preferences dialog on its own: what it shows for stored preferences, what it gives back, its reset
// buttons pressed with the mouse, and the pages it keeps out of sight.
#include "ui/shell/CAppPreferencesDialog.h"
#include "ui/shell/Ui_AppPreferences.h"

#include "framework/CAppPreferences.h"

#include "tests/support/ModalDialogDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Every member the dialog edits, away from its default.
CAppPreferences Changed()
{
    // Each value has to survive the trip through its control, because ExpectSameEdited compares it
    // after a Fill and a CopyTo. A value that a list or slider cannot hold would come back altered
    // and fail the round trip.
    CAppPreferences cPreferences;
    cPreferences.m_fDisplayScaling = 0.25f;
    cPreferences.m_bHighlightSelectedGeneratorsNodes = false;
    cPreferences.m_bWarnAboutNodeEditLosses = false;
    // Taken from the conversion function so that it is exactly what a list entry stands for. A
    // free number such as 1.0 would come back as another value.
    cPreferences.m_fSizeIndicator = CAppPreferences::HeightEtoF(CAppPreferences::INCH);
    cPreferences.m_fTexelDensityTarget = 512.5f;
    cPreferences.m_nFanVisibility = 2;
    cPreferences.m_bMultithreading = false;
    cPreferences.m_bAlwaysUseNativeFileDialog = true;
    cPreferences.m_bUseBackgroundComputing = false;
    cPreferences.m_bReversePanning = true;
    cPreferences.m_bReverseRotating = true;
    cPreferences.m_bReverseZooming = true;
    cPreferences.m_eControlScheme = 2;
    cPreferences.m_bEnableAutosave = false;
    cPreferences.m_bNotifyInConsole = false;
    cPreferences.m_fAutosaveInterval = 12.5f;
    cPreferences.m_bUseGroupStacking = false;
    cPreferences.m_bSmoothScrolling = false;
    cPreferences.m_iGroupClick = 1;
    cPreferences.m_bUseSliders = false;
    cPreferences.m_nSamples = 3;
    cPreferences.m_nShadowSamples = 4;
    // Has to be one of the five list sizes, 512 to 8192; 3000, for example, would come back as
    // 4096.
    cPreferences.m_nMaxTextureResolution = 8192;
    cPreferences.m_bCacheShadersToDisk = false;
    cPreferences.m_bAllowAnalytics = false;
    return cPreferences;
}

// Uses EXPECT throughout, so one run reports every member that differs. Floats are compared with a
// small tolerance because they pass through the controls' own number types. A member newly edited
// by the dialog needs a line here and a non-default value in Changed(), or its loss goes
// unnoticed.
void ExpectSameEdited(const CAppPreferences& cA, const CAppPreferences& cB)
{
    EXPECT_FLOAT_EQ(cA.m_fDisplayScaling, cB.m_fDisplayScaling);
    EXPECT_EQ(cA.m_bHighlightSelectedGeneratorsNodes, cB.m_bHighlightSelectedGeneratorsNodes);
    EXPECT_EQ(cA.m_bWarnAboutNodeEditLosses, cB.m_bWarnAboutNodeEditLosses);
    EXPECT_FLOAT_EQ(cA.m_fSizeIndicator, cB.m_fSizeIndicator);
    EXPECT_FLOAT_EQ(cA.m_fTexelDensityTarget, cB.m_fTexelDensityTarget);
    EXPECT_EQ(cA.m_nFanVisibility, cB.m_nFanVisibility);
    EXPECT_EQ(cA.m_bMultithreading, cB.m_bMultithreading);
    EXPECT_EQ(cA.m_bAlwaysUseNativeFileDialog, cB.m_bAlwaysUseNativeFileDialog);
    EXPECT_EQ(cA.m_bUseBackgroundComputing, cB.m_bUseBackgroundComputing);
    EXPECT_EQ(cA.m_bReversePanning, cB.m_bReversePanning);
    EXPECT_EQ(cA.m_bReverseRotating, cB.m_bReverseRotating);
    EXPECT_EQ(cA.m_bReverseZooming, cB.m_bReverseZooming);
    EXPECT_EQ(cA.m_eControlScheme, cB.m_eControlScheme);
    EXPECT_EQ(cA.m_bEnableAutosave, cB.m_bEnableAutosave);
    EXPECT_EQ(cA.m_bNotifyInConsole, cB.m_bNotifyInConsole);
    EXPECT_FLOAT_EQ(cA.m_fAutosaveInterval, cB.m_fAutosaveInterval);
    EXPECT_EQ(cA.m_bUseGroupStacking, cB.m_bUseGroupStacking);
    EXPECT_EQ(cA.m_bSmoothScrolling, cB.m_bSmoothScrolling);
    EXPECT_EQ(cA.m_iGroupClick, cB.m_iGroupClick);
    EXPECT_EQ(cA.m_bUseSliders, cB.m_bUseSliders);
    EXPECT_EQ(cA.m_nSamples, cB.m_nSamples);
    EXPECT_EQ(cA.m_nShadowSamples, cB.m_nShadowSamples);
    EXPECT_EQ(cA.m_nMaxTextureResolution, cB.m_nMaxTextureResolution);
    EXPECT_EQ(cA.m_bCacheShadersToDisk, cB.m_bCacheShadersToDisk);
    EXPECT_EQ(cA.m_bAllowAnalytics, cB.m_bAllowAnalytics);
}

// Shows a page and clicks a button on it with the mouse.
void ClickOnPage(CAppPreferencesDialog& cDialog, int nPage, QPushButton* pButton)
{
    // The page has to be current and laid out before the click, since mouseClick without a
    // position aims at the centre of the button's rectangle. Processing events lets the page
    // change take effect first.
    cDialog.ShowPage(nPage);
    QApplication::processEvents();
    QTest::mouseClick(pButton, Qt::LeftButton);
}
} // namespace

TEST(AppPreferencesDialog, GivesBackWhatItWasFilledWith)
{
    // Runs once with the defaults and once with Changed(), so each check box is tried both ticked
    // and unticked. Inside, m_bMultithreading tells the two sets apart (it is false in Changed())
    // and the target starts as the opposite set.
    for (const CAppPreferences& cStored : {CAppPreferences(), Changed()})
    {
        // A new dialog for each set, so no control keeps a state from the round before.
        CAppPreferencesDialog cDialog(nullptr);
        cDialog.Fill(cStored);
        // Written over first, so that nothing the copy leaves out can pass as copied.
        CAppPreferences cBack = cStored.m_bMultithreading ? Changed() : CAppPreferences();
        cDialog.CopyTo(cBack);
        ExpectSameEdited(cStored, cBack);
    }
}

TEST(AppPreferencesDialog, StoredValuesOffTheListsShowTheirNearestEntryAndComeBackAsIt)
{
    CAppPreferences cStored;
    // None of these three values can be held exactly by its control. 3000 lies between 2048 and
    // 4096 and goes to 4096, although 2048 is closer by plain difference (952 against 1096).
    // 0.0019 is 1.9 slider steps of 0.001 and is cut down to 1, not rounded to 2.
    cStored.m_fSizeIndicator = 1.0f;
    cStored.m_nMaxTextureResolution = 3000;
    cStored.m_fDisplayScaling = 0.0019f;
    CAppPreferencesDialog cDialog(nullptr);
    cDialog.Fill(cStored);
    // Refers to the dialog's own controls, so it may be used only while cDialog lives.
    const Ui_AppPreferences& cForm = cDialog.Form();
    EXPECT_EQ("Meter", cForm.m_pHeightIndicator->currentText());
    EXPECT_EQ("4096", cForm.m_pMaxTextureResolution->currentText());
    EXPECT_EQ(1, cForm.m_pDisplayScaling->value());

    // Copies into the same object that filled the dialog: the values change, which shows that
    // CopyTo writes what the controls show and not the numbers once stored. Filling and copying
    // back therefore moves such preferences onto the lists for good.
    cDialog.CopyTo(cStored);
    EXPECT_FLOAT_EQ(1.8288f, cStored.m_fSizeIndicator);
    EXPECT_EQ(4096, cStored.m_nMaxTextureResolution);
    EXPECT_FLOAT_EQ(0.001f, cStored.m_fDisplayScaling);
}

TEST(AppPreferencesDialog, TextureResolutionEntries)
{
    // Besides the five exact sizes, the table covers a size between two entries and both ends: 0
    // and 1 give the first entry, and 1 << 20 (1048576) gives the last, so the index stays within
    // 0 to 4.
    const struct
    {
        int nResolution;
        int nIndex;
    } aCases[] = {{512, 0},  {1024, 1}, {2048, 2}, {3000, 3},   {4096, 3},
                  {8192, 4}, {1, 0},    {0, 0},    {1 << 20, 4}};
    for (const auto& cCase : aCases)
        EXPECT_EQ(cCase.nIndex, CAppPreferencesDialog::TextureResolutionIndex(cCase.nResolution))
            << cCase.nResolution;
    // The way back from index to size doubles from 512: index 3 gives 512 << 3 = 4096, which the
    // table above maps to 3 again.
    for (int nIndex = 0; nIndex < 5; ++nIndex)
        EXPECT_EQ(512 << nIndex, CAppPreferencesDialog::TextureResolutionForIndex(nIndex));
}

TEST(AppPreferencesDialog, EachResetButtonSetsItsOwnPageToTheDefaults)
{
    // One dialog serves all four rounds; the Fill at the start of each round undoes the reset of
    // the one before.
    CAppPreferencesDialog cDialog(nullptr);
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    const Ui_AppPreferences& cForm = cDialog.Form();
    const CAppPreferences cChanged = Changed();
    const CAppPreferences cDefaults;

    struct SPage
    {
        int nPage;
        QPushButton* pReset;
    };
    for (const SPage& cPage : {SPage{CAppPreferencesDialog::PAGE_GENERAL, cForm.pResetGeneral},
                               SPage{CAppPreferencesDialog::PAGE_TREE_WINDOW, cForm.m_pResetTreeWindow},
                               SPage{CAppPreferencesDialog::PAGE_PROPERTY_BAR, cForm.pResetPropertyBar},
                               SPage{CAppPreferencesDialog::PAGE_RENDER, cForm.pResetRender}})
    {
        // Adds the page number to any failure message, as the checks below are the same for all
        // four pages.
        SCOPED_TRACE(cPage.nPage);
        cDialog.Fill(cChanged);
        ClickOnPage(cDialog, cPage.nPage, cPage.pReset);
        // Starts at the defaults, so if CopyTo left out a member of a page that was not reset, it
        // would differ from cChanged and fail.
        CAppPreferences cBack;
        cDialog.CopyTo(cBack);
        // The page's members are at their defaults, the other pages' as filled.
        const bool bGeneral = cPage.nPage == CAppPreferencesDialog::PAGE_GENERAL;
        const bool bTree = cPage.nPage == CAppPreferencesDialog::PAGE_TREE_WINDOW;
        const bool bBar = cPage.nPage == CAppPreferencesDialog::PAGE_PROPERTY_BAR;
        const bool bRender = cPage.nPage == CAppPreferencesDialog::PAGE_RENDER;
        // Each reference picks the set expected for one page. With PAGE_TREE_WINDOW, cTree is
        // cDefaults while cGeneral, cBar and cRender are cChanged, so a button that also touched
        // another page would fail.
        const CAppPreferences& cGeneral = bGeneral ? cDefaults : cChanged;
        const CAppPreferences& cTree = bTree ? cDefaults : cChanged;
        const CAppPreferences& cBar = bBar ? cDefaults : cChanged;
        const CAppPreferences& cRender = bRender ? cDefaults : cChanged;
        // General's slider resets to one step above the bottom.
        EXPECT_FLOAT_EQ(bGeneral ? 0.001f : cChanged.m_fDisplayScaling, cBack.m_fDisplayScaling);
        EXPECT_EQ(cGeneral.m_bWarnAboutNodeEditLosses, cBack.m_bWarnAboutNodeEditLosses);
        EXPECT_EQ(cGeneral.m_bMultithreading, cBack.m_bMultithreading);
        EXPECT_EQ(cGeneral.m_bAlwaysUseNativeFileDialog, cBack.m_bAlwaysUseNativeFileDialog);
        EXPECT_EQ(cGeneral.m_bUseBackgroundComputing, cBack.m_bUseBackgroundComputing);
        EXPECT_EQ(cGeneral.m_bEnableAutosave, cBack.m_bEnableAutosave);
        EXPECT_EQ(cGeneral.m_bNotifyInConsole, cBack.m_bNotifyInConsole);
        EXPECT_FLOAT_EQ(cGeneral.m_fAutosaveInterval, cBack.m_fAutosaveInterval);
        EXPECT_EQ(cTree.m_bHighlightSelectedGeneratorsNodes, cBack.m_bHighlightSelectedGeneratorsNodes);
        EXPECT_FLOAT_EQ(cTree.m_fSizeIndicator, cBack.m_fSizeIndicator);
        EXPECT_FLOAT_EQ(cTree.m_fTexelDensityTarget, cBack.m_fTexelDensityTarget);
        EXPECT_EQ(cTree.m_nFanVisibility, cBack.m_nFanVisibility);
        EXPECT_EQ(cTree.m_bReversePanning, cBack.m_bReversePanning);
        EXPECT_EQ(cTree.m_bReverseRotating, cBack.m_bReverseRotating);
        EXPECT_EQ(cTree.m_bReverseZooming, cBack.m_bReverseZooming);
        EXPECT_EQ(cTree.m_eControlScheme, cBack.m_eControlScheme);
        // The property bar's reset covers m_bUseSliders too, although the row for it is hidden.
        EXPECT_EQ(cBar.m_iGroupClick, cBack.m_iGroupClick);
        EXPECT_EQ(cBar.m_bSmoothScrolling, cBack.m_bSmoothScrolling);
        EXPECT_EQ(cBar.m_bUseGroupStacking, cBack.m_bUseGroupStacking);
        EXPECT_EQ(cBar.m_bUseSliders, cBack.m_bUseSliders);
        EXPECT_EQ(cRender.m_nSamples, cBack.m_nSamples);
        EXPECT_EQ(cRender.m_nShadowSamples, cBack.m_nShadowSamples);
        EXPECT_EQ(cRender.m_nMaxTextureResolution, cBack.m_nMaxTextureResolution);
        EXPECT_EQ(cRender.m_bCacheShadersToDisk, cBack.m_bCacheShadersToDisk);
        // No page resets the consent, which no page shows.
        EXPECT_EQ(cChanged.m_bAllowAnalytics, cBack.m_bAllowAnalytics);
    }
}

TEST(AppPreferencesDialog, ShowsFourPagesWithoutTheDataPageOrTheSlidersRow)
{
    CAppPreferencesDialog cDialog(nullptr);
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    const Ui_AppPreferences& cForm = cDialog.Form();
    EXPECT_EQ("Preferences", cDialog.windowTitle());
    // Fatal on a mismatch, because the loop below reads the titles by index and relies on there
    // being four.
    ASSERT_EQ(4, cForm.tabWidget->count());
    const char* aTabs[] = {"General", "Tree Window", "Property Bar", "Render"};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(aTabs[n], cForm.tabWidget->tabText(n));
    // indexOf gives -1 for a widget that is not a tab. The Data page still exists as an object, so
    // it is also checked for not showing up elsewhere in the dialog.
    EXPECT_EQ(-1, cForm.tabWidget->indexOf(cForm.Data));
    EXPECT_FALSE(cForm.Data->isVisible());
    // Widgets on a page that is not current are never visible, so the two hidden-row checks would
    // pass for the wrong reason without this. The visible m_pwUseGroupStacking confirms that the
    // page is really showing.
    cDialog.ShowPage(CAppPreferencesDialog::PAGE_PROPERTY_BAR);
    QApplication::processEvents();
    EXPECT_TRUE(cForm.m_pwUseGroupStacking->isVisible());
    EXPECT_FALSE(cForm.m_pwUseSliders->isVisible());
    EXPECT_FALSE(cForm.m_pwSlidersLabel->isVisible());
}

TEST(AppPreferencesDialog, ClearShaderCacheAsksOnceAndTellsTheUser)
{
    CAppPreferencesDialog cDialog(nullptr);
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    // Has to be connected before the click, since a spy counts only the signals sent after its
    // creation.
    QSignalSpy cRequests(&cDialog, &CAppPreferencesDialog::ShaderCacheClearRequested);
    QString strTitle;
    QString strText;
    // Set up before the click because the message box is answered while ClickOnPage is still
    // running. The title and text are copied out before OK is pressed, as the box may not outlive
    // its closing.
    dvtest::ModalDialogDriver<QMessageBox> cAnswer(
        [&](QMessageBox& cBox)
        {
            strTitle = cBox.windowTitle();
            strText = cBox.text();
            QTest::mouseClick(cBox.button(QMessageBox::Ok), Qt::LeftButton);
        });
    ClickOnPage(cDialog, CAppPreferencesDialog::PAGE_RENDER, cDialog.Form().m_pClearShaderCache);
    // Shows that a box really appeared and was answered; the title and text below are filled in
    // only then.
    EXPECT_TRUE(cAnswer.Acted());
    EXPECT_EQ(1, cRequests.count());
    EXPECT_EQ("Shader Cache", strTitle);
    EXPECT_EQ("The shader cache will be cleared the next time you close and restart the Dravolith Zerodar",
              strText);
}
