/*
 * Checks the wind wizard dialog from its freshly built form to its registration with the fan.
 * Tests either build a dialog and read its widgets through the public m_pUi, or call the static
 * Run, where a driver created beforehand changes the form and presses a button. Choices travel
 * from a SWindWizardSetup and the stored settings into the widgets, and on OK out to a
 * SWindWizardAnswers and back to the store. The store lies under the "WindWizard" group of
 * QSettings, which outlives a dialog, so the WindWizardChoices fixture empties it before and after
 * each of its tests.
 */
#include "ui/dialogs/CWindWizardDialog.h"

#include "ui/dialogs/Ui_WindWizardDialog.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "scene/CFan.h"
#include "scene/SWindWizard.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestSysApp.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSlider>

#include <functional>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Gives the combo box in the field column of a leaf row, or null when the cell is empty or holds
// another kind of widget. Rows count from the top of the form, fixed rows included, so the first
// row added by Setup is 4.
QComboBox* LeafCombo(const CWindWizardDialog& cDialog, int nRow)
{
    QLayoutItem* pItem = cDialog.m_pUi->formLayout_2->itemAt(nRow, QFormLayout::FieldRole);
    return pItem != nullptr ? qobject_cast<QComboBox*>(pItem->widget()) : nullptr;
}

TEST(WindWizardDialog, TheFormHasItsChoicesInOrder)
{
    CWindWizardDialog cDialog;
    const Ui_WindWizardDialog& f = *cDialog.m_pUi;
    EXPECT_EQ(cDialog.objectName(), "WindWizardDialog");
    EXPECT_EQ(cDialog.windowTitle(), "Wind Wizard");
    ASSERT_EQ(f.m_pwModelCombo->count(), 7);
    EXPECT_EQ(f.m_pwModelCombo->itemText(2), "Ornamental, cultivated tree");
    EXPECT_EQ(f.m_pwModelCombo->itemText(6), "Fern");
    EXPECT_EQ(f.m_pwWeightsAndLevels->itemText(1), "Do nothing, mine are fine");
    EXPECT_EQ(f.m_pwConditions->itemText(5), "Do nothing (my conditions are fine)");
    EXPECT_EQ(f.m_pwLeafDescriptionCombo->itemText(4), "Long, narrow leaves (e.g., coconut palm)");
    EXPECT_EQ(f.m_pwLeavesGroup->title(), "Leaves/Needles");
    EXPECT_EQ(f.m_pwIndividualLabel->text(), "Individually modeled leaves/needles");
    // Before Setup the form has the fixed rows alone; leaf rows are appended behind them, so this
    // constant is also the index of the first one.
    EXPECT_EQ(f.formLayout_2->rowCount(), CWindWizardDialog::c_nFixedLeafRows);
    EXPECT_EQ(f.formLayout_2->itemAt(3, QFormLayout::SpanningRole)->widget(), f.label_3);
    EXPECT_EQ(f.m_pwFavorSlider->value(), 3);
    // isHidden reads the widget's own flag. isVisible would be false for every widget here,
    // because the dialog itself is not shown.
    EXPECT_TRUE(f.m_pwFavorSlider->isHidden());

    // A palm or a fern suggests wide fronds, a pine needles.
    f.m_pwModelCombo->setCurrentIndex(3);
    EXPECT_EQ(f.m_pwLeafDescriptionCombo->currentIndex(), 3);
    // Going from kind 3 to kind 1 also shows that a new suggestion replaces the previous one.
    f.m_pwModelCombo->setCurrentIndex(1);
    EXPECT_EQ(f.m_pwLeafDescriptionCombo->currentIndex(), 2);
}

TEST(WindWizardDialog, LeafRowsFollowTheFixedRowsAndFillTheAnswers)
{
    CWindWizardDialog cDialog;
    SWindWizardSetup sSetup;
    sSetup.m_bShowIndividualLeaves = false;
    // Each entry is a label and the index its combo box starts on.
    sSetup.m_vLeafRows = {{"Apple blossom", 1}, {"Oak leaves", 0}, {"Twig holder", 3}};
    cDialog.Setup(sSetup);
    const Ui_WindWizardDialog& f = *cDialog.m_pUi;
    EXPECT_TRUE(f.m_pwIndividualLeaves->isHidden());
    EXPECT_TRUE(f.m_pwIndividualLabel->isHidden());
    // Four fixed rows and three leaf rows make seven.
    ASSERT_EQ(f.formLayout_2->rowCount(), 7);
    const auto* pLabel = qobject_cast<QLabel*>(f.formLayout_2->itemAt(4, QFormLayout::LabelRole)->widget());
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->text(), "Apple blossom");
    ASSERT_NE(LeafCombo(cDialog, 5), nullptr);
    EXPECT_EQ(LeafCombo(cDialog, 5)->itemText(3), "Stationary object");

    f.m_pwModelCombo->setCurrentIndex(4);
    f.m_pwWeightsAndLevels->setCurrentIndex(1);
    f.m_pwConditions->setCurrentIndex(4);
    f.m_pwLeafDescriptionCombo->setCurrentIndex(1);
    // The check box is hidden by this setup, yet its state still reaches the answers below.
    f.m_pwIndividualLeaves->setChecked(true);
    // Only the middle row is changed, so the other two must report the index they were set up
    // with.
    LeafCombo(cDialog, 5)->setCurrentIndex(2);
    // A row whose field is not a combo box still takes its place.
    f.formLayout_2->addRow(new QLabel("Odd", f.m_pwLeavesGroup), new QLabel("-", f.m_pwLeavesGroup));
    SWindWizardAnswers sAnswers;
    cDialog.FillAnswers(sAnswers);
    EXPECT_EQ(sAnswers.m_nTreeKind, 4);
    EXPECT_EQ(sAnswers.m_nWeightsAndLevels, 1);
    EXPECT_EQ(sAnswers.m_nConditions, 4);
    EXPECT_EQ(sAnswers.m_nLeafDescription, 1);
    EXPECT_TRUE(sAnswers.m_bIndividualLeaves);
    EXPECT_TRUE(sAnswers.m_bHasLeafRows);
    // Apple blossom keeps 1, Oak leaves went from 0 to 2, Twig holder keeps 3, and the row without
    // a combo box yields c_nNoCombo, so a position in the vector still matches its row.
    EXPECT_EQ(sAnswers.m_vLeafChoices, (std::vector<int>{1, 2, 3, SWindWizardAnswers::c_nNoCombo}));
}

TEST(WindWizardDialog, RunReportsOkAndCancel)
{
    SWindWizardSetup sSetup;
    sSetup.m_vLeafRows = {{"Petals", 2}};
    for (bool bAccept : {true, false})
    {
        // The driver must exist before Run, which returns only once the dialog has been closed.
        dvtest::ModalDialogDriver<CWindWizardDialog> cDriver(
            [bAccept](CWindWizardDialog& cDialog)
            {
                // The kind is changed in both rounds, so the button alone decides whether it
                // reaches the caller.
                cDialog.m_pUi->m_pwModelCombo->setCurrentIndex(6);
                QDialogButtonBox* pButtons = cDialog.m_pUi->m_pwButtonBox;
                pButtons->button(bAccept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
        SWindWizardAnswers sAnswers;
        // No combo entry has this value once a kind is chosen, so finding it again after Cancel
        // shows that Run left the answers alone.
        sAnswers.m_nTreeKind = -1;
        EXPECT_EQ(CWindWizardDialog::Run(sSetup, sAnswers), bAccept);
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_EQ(sAnswers.m_nTreeKind, bAccept ? 6 : -1);
        if (bAccept)
        {
            // The row was not touched, so the answer is the index from the setup.
            EXPECT_EQ(sAnswers.m_vLeafChoices, std::vector<int>{2});
        }
    }
}

// The remembered choices start from an empty store in every test.
class WindWizardChoices : public testing::Test
{
protected:
    // Removing the group name removes every key below it.
    WindWizardChoices() { QSettings().remove("WindWizard"); }
    ~WindWizardChoices() override { QSettings().remove("WindWizard"); }

    // Has to run before the dialog is constructed, since the constructor is what reads the store.
    static void Store(const char* szKey, const QVariant& cValue)
    {
        QSettings().setValue(QString("WindWizard/") + szKey, cValue);
    }
    // Model kind, weights, conditions, leaf description, check state, slider.
    static std::vector<int> Shown(const CWindWizardDialog& cDialog)
    {
        const Ui_WindWizardDialog& f = *cDialog.m_pUi;
        // The check state is compared as Qt's number: 0 is unchecked and 2 is checked.
        return {f.m_pwModelCombo->currentIndex(),
                f.m_pwWeightsAndLevels->currentIndex(),
                f.m_pwConditions->currentIndex(),
                f.m_pwLeafDescriptionCombo->currentIndex(),
                static_cast<int>(f.m_pwIndividualLeaves->checkState()),
                f.m_pwFavorSlider->value()};
    }
    // Runs a dialog that the driver changes and then closes with the button or the Escape key.
    static bool RunAndClose(const std::function<void(CWindWizardDialog&)>& fnChange,
                            QDialogButtonBox::StandardButton eButton)
    {
        dvtest::ModalDialogDriver<CWindWizardDialog> cDriver(
            [&](CWindWizardDialog& cDialog)
            {
                fnChange(cDialog);
                // NoButton stands for Escape, which QDialog also answers with reject().
                if (eButton == QDialogButtonBox::NoButton)
                    cDialog.reject();
                else
                    cDialog.m_pUi->m_pwButtonBox->button(eButton)->click();
            });
        SWindWizardAnswers sAnswers;
        // The answers are dropped, as the callers look at the stored settings and the next dialog
        // instead.
        const bool bAccepted = CWindWizardDialog::Run(SWindWizardSetup(), sAnswers);
        EXPECT_TRUE(cDriver.Acted());
        return bAccepted;
    }
};

TEST_F(WindWizardChoices, AFirstRunShowsTheDefaultsAndHidesTheFavour)
{
    CWindWizardDialog cDialog;
    EXPECT_EQ(Shown(cDialog), (std::vector<int>{0, 0, 0, 0, 0, 3}));
    const Ui_WindWizardDialog& f = *cDialog.m_pUi;
    EXPECT_EQ(f.m_pwLeafDescriptionCombo->currentText(), "Small, rustly leaves (e.g., oak leaves)");
    EXPECT_EQ(f.m_pwConditions->currentText(), "Breezy");
    // The casts give the list one element type, which the differing widget classes would not.
    for (QWidget* pWidget :
         {static_cast<QWidget*>(f.m_pwFavorSlider), static_cast<QWidget*>(f.m_pwFavorLabel),
          static_cast<QWidget*>(f.m_pwSpeedLabel), static_cast<QWidget*>(f.m_pwQuality)})
        EXPECT_TRUE(pWidget->isHidden()) << pWidget->objectName().toStdString();
}

TEST_F(WindWizardChoices, StoredChoicesComeBackInTableOrder)
{
    // The kind suggests its leaves; a remembered description, restored after it, wins.
    Store("m_pModelCombo", 3);
    {
        CWindWizardDialog cDialog;
        // With no description stored, the 3 in fourth place is the suggestion of kind 3.
        EXPECT_EQ(Shown(cDialog), (std::vector<int>{3, 0, 0, 3, 0, 3}));
    }
    Store("m_pModelCombo", 1);
    Store("m_pwWeightsAndLevels", 1);
    Store("m_pwConditions", 4);
    Store("m_pwLeafDescriptionCombo", 1);
    Store("m_pwIndividualLeaves", 2);
    Store("m_pwFavorSlider", 0);
    CWindWizardDialog cDialog;
    // Kind 1 alone would suggest description 2; the stored 1 stands. Restoring in the opposite
    // order would let the suggestion overwrite it.
    EXPECT_EQ(Shown(cDialog), (std::vector<int>{1, 1, 4, 1, 2, 0}));
    EXPECT_TRUE(cDialog.m_pUi->m_pwFavorSlider->isHidden());
}

// Stores one unusable value at a time and expects the whole form to look like a first run.
TEST_F(WindWizardChoices, ValuesOfAnotherVersionLeaveTheDefaults)
{
    struct SCase
    {
        const char* m_szKey;
        QVariant m_cValue;
    };
    const SCase asCases[] = {
        {"m_pModelCombo", 99},
        {"m_pModelCombo", -1},
        {"m_pModelCombo", "palm"},
        {"m_pwWeightsAndLevels", 2},
        {"m_pwConditions", 6},
        {"m_pwLeafDescriptionCombo", 5},
        {"m_pwLeafDescriptionCombo", ""},
        {"m_pwIndividualLeaves", 7},
        {"m_pwIndividualLeaves", "yes"},
        {"m_pwFavorSlider", 9},
        {"m_pwFavorSlider", -2},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(std::string(sCase.m_szKey) + " " + sCase.m_cValue.toString().toStdString());
        // Each case starts clean, so a value from the case before cannot affect the result.
        QSettings().remove("WindWizard");
        Store(sCase.m_szKey, sCase.m_cValue);
        CWindWizardDialog cDialog;
        // A refused slider value is not moved to the nearest end: 0 is a valid position, so -2
        // would then show as 0 or less instead of 3.
        EXPECT_EQ(Shown(cDialog), (std::vector<int>{0, 0, 0, 0, 0, 3}));
    }
}

TEST_F(WindWizardChoices, OkRemembersAndCancelOrClosingDoesNot)
{
    const auto fnChoose = [](CWindWizardDialog& cDialog)
    {
        const Ui_WindWizardDialog& f = *cDialog.m_pUi;
        f.m_pwModelCombo->setCurrentIndex(6);
        f.m_pwWeightsAndLevels->setCurrentIndex(1);
        f.m_pwConditions->setCurrentIndex(4);
        // Set after the kind, because changing the kind puts its own suggestion here.
        f.m_pwLeafDescriptionCombo->setCurrentIndex(4);
        f.m_pwIndividualLeaves->setChecked(true);
        f.m_pwFavorSlider->setValue(1);
    };
    EXPECT_TRUE(RunAndClose(fnChoose, QDialogButtonBox::Ok));
    const QSettings cSettings;
    EXPECT_EQ(cSettings.value("WindWizard/m_pModelCombo").toInt(), 6);
    EXPECT_EQ(cSettings.value("WindWizard/m_pwIndividualLeaves").toInt(), 2);
    EXPECT_EQ(cSettings.value("WindWizard/m_pwFavorSlider").toInt(), 1);
    // The kind is kept under its own older key.
    EXPECT_FALSE(cSettings.contains("WindWizard/m_pwModelCombo"));
    {
        CWindWizardDialog cDialog;
        // A new dialog reads everything back, including the description chosen by hand.
        EXPECT_EQ(Shown(cDialog), (std::vector<int>{6, 1, 4, 4, 2, 1}));
    }

    // Picks values that differ from the stored ones, so a run that wrongly remembered them would
    // show up as kind 2 or slider 3.
    const auto fnOther = [](CWindWizardDialog& cDialog)
    {
        cDialog.m_pUi->m_pwModelCombo->setCurrentIndex(2);
        cDialog.m_pUi->m_pwFavorSlider->setValue(3);
    };
    for (QDialogButtonBox::StandardButton eClose : {QDialogButtonBox::Cancel, QDialogButtonBox::NoButton})
    {
        EXPECT_FALSE(RunAndClose(fnOther, eClose));
        CWindWizardDialog cDialog;
        EXPECT_EQ(Shown(cDialog), (std::vector<int>{6, 1, 4, 4, 2, 1}));
    }
}

TEST(WindWizardDialog, EveryKindShowsItsPictureAndAMissingOneNone)
{
    {
        CWindWizardDialog cDialog;
        for (int i = 0; i < 7; ++i)
        {
            // The pixmap is tested rather than the icon, because a QIcon made from a missing file
            // need not be null itself.
            const QIcon cIcon = cDialog.m_pUi->m_pwModelCombo->itemIcon(i);
            EXPECT_FALSE(cIcon.pixmap(64, 64).isNull()) << i;
        }
    }
    // A folder without the pictures: the kinds are there, without pictures.
    dvtest::SysApp().SetExePath(testing::TempDir() + "/no_program_here/bin");
    {
        // The dialog is built anew, after the program path has changed, so that its pictures are
        // looked for there.
        CWindWizardDialog cDialog;
        // Without this check an empty list would pass the loop below, as a missing entry has no
        // picture either.
        ASSERT_EQ(cDialog.m_pUi->m_pwModelCombo->count(), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(cDialog.m_pUi->m_pwModelCombo->itemIcon(i).pixmap(64, 64).isNull()) << i;
    }
    // The path belongs to an object shared across tests, so it must not keep pointing at the
    // missing folder.
    dvtest::SysApp().SetExePath(std::string());
}

// Install hands CFan the static functions Run and Inform as plain pointers, which is why they can
// be compared by address.
TEST(WindWizardDialog, InstallGivesTheFanItsInterface)
{
    CWindWizardDialog::Install();
    EXPECT_EQ(CFan::GetWizardUi().m_pRunDialog, &CWindWizardDialog::Run);
    EXPECT_EQ(CFan::GetWizardUi().m_pInformation, &CWindWizardDialog::Inform);
    // The registration is static and would outlast the test, so a default-constructed one replaces
    // it.
    CFan::SetWizardUi(CFan::SWizardUi());
}
} // namespace
