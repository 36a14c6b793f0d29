/*
 * Checks the dialog shown before old generators are upgraded: its texts and layout, the two groups
 * that can be hidden, the four yes or no answers and the two buttons. Answers packs the four
 * getters into an array, so a single comparison shows both that a choice reached its own answer
 * and that the other three stayed as they were. Except in the button test, the dialog is never
 * shown; its widgets are read and changed directly through Form().
 */
#include "ui/dialogs/UpgradeDialog.h"

#include "ui/dialogs/Ui_UpgradeDialog.h"

#include "tests/support/ModalDialogDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace
{
// The four answers the caller hands to the upgrade, in its order.
std::array<bool, 4> Answers(const UpgradeDialog& cDialog)
{
    // The tests compare by position: caps, fronds, extensions, individual leaves. The first three
    // come from check boxes, the last from the combo box.
    return {cDialog.MakeCaps(), cDialog.MakeFronds(), cDialog.EnableExtentsions(),
            cDialog.IndividualLeaves()};
}

QString PlainText(const QLabel* pLabel)
{
    // Rendering the label's HTML drops the tags and collapses runs of white space, so two spaces
    // between sentences become one. Wording can then be compared without the markup.
    QTextDocument cDocument;
    cDocument.setHtml(pLabel->text());
    return cDocument.toPlainText();
}

TEST(UpgradeDialog, TheFormHasItsTitleGroupsTextsAndButtons)
{
    UpgradeDialog cDialog(nullptr);
    const Ui_UpgradeDialog& f = cDialog.Form();
    EXPECT_EQ(cDialog.objectName(), "UpgradeDialog");
    EXPECT_EQ(cDialog.windowTitle(), "Upgrade");
    EXPECT_EQ(cDialog.size(), QSize(378, 526));
    EXPECT_FALSE(cDialog.windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(cDialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

    EXPECT_EQ(f.m_pwSpinesGroup->title(), "Spine Generators");
    struct SRow
    {
        const QLabel* m_pLabel;
        const QCheckBox* m_pBox;
        const char* m_pszText;
    };
    const SRow aRows[] = {{f.label_4, f.m_pwCaps, "Create caps"},
                          {f.label_5, f.m_pwFronds, "Create fronds"},
                          {f.label_3, f.m_pwExtensions, "Enable externsions (new feature)"}};
    // The row index doubles as the grid row, with the label in column 0 and its box in column 1,
    // so the order of aRows is part of what is checked.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(aRows[i].m_pLabel->text(), aRows[i].m_pszText);
        EXPECT_EQ(aRows[i].m_pLabel->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        // The caption is the separate label to the left, so the box itself carries no text.
        EXPECT_TRUE(aRows[i].m_pBox->text().isEmpty());
        EXPECT_EQ(f.gridLayout->itemAtPosition(i, 0)->widget(), aRows[i].m_pLabel);
        EXPECT_EQ(f.gridLayout->itemAtPosition(i, 1)->widget(), aRows[i].m_pBox);
    }
    EXPECT_EQ(f.m_pwLeavesGroup->title(), "Leaf Generators");
    EXPECT_EQ(f.label_6->text(), "Favor");
    ASSERT_EQ(f.m_pwLeaves->count(), 2);
    EXPECT_EQ(f.m_pwLeaves->itemText(0), "Faster computing");
    EXPECT_EQ(f.m_pwLeaves->itemText(1), "Individual control & LOD");
    EXPECT_EQ(f.gridLayout_2->itemAtPosition(0, 1)->widget(), f.m_pwLeaves);

    EXPECT_TRUE(f.label->wordWrap());
    const QString strWarning = PlainText(f.label);
    EXPECT_TRUE(
        strWarning.startsWith("Selected generators will be replaced with their equivalent, newer versions."));
    EXPECT_TRUE(strWarning.contains("WARNING: This action will provide access to new features and faster "
                                    "computing, but will change your model."));
    EXPECT_TRUE(
        strWarning.contains("You will lose node edits and the upgraded generators will be randomized."));
    // The best practices as shown (bold heading, one paragraph each), and their sentences as written, two
    // spaces apart.
    const QString strPractices = PlainText(f.label_2);
    EXPECT_TRUE(strPractices.startsWith("Best Practices: Upgrading generators is the first step."));
    // Taken raw, because PlainText would lose both the paragraph tags and the double spaces that
    // the strings below contain.
    const QString strSource = f.label_2->text();
    // Adjacent literals join into one string, so there are five fragments here. The last stops at
    // "<br", inside the tag, so the match doesn't depend on how the tag is closed.
    for (const char* pszSentences :
         {"Upgrading generators is the first step.  Here are some things to look for when you tune the "
          "result:",
          "<p>-Check for high variance values on properties like radius and length</p>",
          "<p>-Generators cannot inherit materials from different generator types.  Upgrade all of the "
          "generators "
          "or reassign materials as necessary.</p>",
          "<p>-In some cases upgrading is not the best option.  For example, it is easier to decorate trunks "
          "using knot or fin generators than to upgrade an old approach.</p>",
          "<p>-Upgrading generators means that similar properties are copied; however, this does not mean "
          "that "
          "all of the new generator features are being used!  You will certainly want to edit the generator "
          "after the conversion for the best results. <br"})
        EXPECT_TRUE(strSource.contains(QString::fromUtf8(pszSentences))) << pszSentences;

    EXPECT_EQ(f.m_pwUpgradeNow->text(), "Upgrade now");
    EXPECT_EQ(f.m_pwCancel->text(), "Cancel");
}

TEST(UpgradeDialog, UntouchedItAnswersYesFourTimesAlsoWithAGroupHidden)
{
    UpgradeDialog cDialog(nullptr);
    EXPECT_EQ(Answers(cDialog), (std::array<bool, 4>{true, true, true, true}));
    // Only old leaf generators selected: the spine group goes and its hidden boxes keep their defaults.
    cDialog.SetGroupVisibility(false, true);
    // isHidden reports the group's own state. isVisible would be false for both groups, as the
    // dialog itself isn't shown.
    EXPECT_TRUE(cDialog.Form().m_pwSpinesGroup->isHidden());
    EXPECT_FALSE(cDialog.Form().m_pwLeavesGroup->isHidden());
    EXPECT_EQ(Answers(cDialog), (std::array<bool, 4>{true, true, true, true}));
    // The second call reverses the first, which shows that the method also brings a hidden group
    // back.
    cDialog.SetGroupVisibility(true, false);
    EXPECT_FALSE(cDialog.Form().m_pwSpinesGroup->isHidden());
    EXPECT_TRUE(cDialog.Form().m_pwLeavesGroup->isHidden());
}

TEST(UpgradeDialog, EachChoiceReachesItsOwnAnswer)
{
    // The cases are built before any dialog exists, so their lambdas capture this pointer by
    // reference and find the current form when they run. It is null until the loop sets it, and
    // none of them may be called before that.
    const Ui_UpgradeDialog* pForm = nullptr;
    // The form is const, but that covers only its pointers; the widgets they point to can still be
    // changed.
    const auto Untick = [&pForm](QCheckBox* Ui_UpgradeDialog::*pBox) { (pForm->*pBox)->setChecked(false); };
    struct SCase
    {
        std::function<void()> m_fnChange;
        std::array<bool, 4> m_aExpected;
    };
    // Each change turns exactly one answer to false. Index 0 of the combo box is "Faster
    // computing", so choosing it makes IndividualLeaves false.
    const std::vector<SCase> vCases = {
        {[&]() { Untick(&Ui_UpgradeDialog::m_pwCaps); }, {false, true, true, true}},
        {[&]() { Untick(&Ui_UpgradeDialog::m_pwFronds); }, {true, false, true, true}},
        {[&]() { Untick(&Ui_UpgradeDialog::m_pwExtensions); }, {true, true, false, true}},
        {[&]() { pForm->m_pwLeaves->setCurrentIndex(0); }, {true, true, true, false}},
    };
    for (const SCase& sCase : vCases)
    {
        UpgradeDialog cDialog(nullptr);
        // Must come before m_fnChange, since the previous round's dialog, and the form inside it,
        // are gone by now.
        pForm = &cDialog.Form();
        sCase.m_fnChange();
        EXPECT_EQ(Answers(cDialog), sCase.m_aExpected);
    }
}

TEST(UpgradeDialog, UpgradeNowAcceptsAndCancelRejects)
{
    for (const bool bUpgrade : {true, false})
    {
        UpgradeDialog cDialog(nullptr);
        // Waits for the dialog that exec opens below, then clicks from inside its modal loop;
        // without it exec would not return.
        dvtest::ModalDialogDriver<UpgradeDialog> cDriver(
            [bUpgrade](UpgradeDialog& cShown)
            {
                QPushButton* pButton = bUpgrade ? cShown.Form().m_pwUpgradeNow : cShown.Form().m_pwCancel;
                QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, pButton->rect().center());
            });
        const int nResult = cDialog.exec();
        EXPECT_TRUE(cDriver.Acted());
        // exec reports only accepted or rejected; the four choices are read separately through the
        // getters.
        EXPECT_EQ(bUpgrade ? QDialog::Accepted : QDialog::Rejected, nResult);
    }
}
} // namespace
