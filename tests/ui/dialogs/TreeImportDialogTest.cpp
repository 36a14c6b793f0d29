/*
 * Checks the dialog that asks which parts of a tree to import: its form, the link between two of
 * its boxes, the options read back and its two buttons. The tests reach the widgets through
 * Form(), change them by click or by call, and read the outcome through GetOptions, which the
 * Options helper wraps. Node edits depend on generators, so that pair gets a test of its own and
 * is the one exception in the table of single boxes.
 */
#include "ui/dialogs/CTreeImportDialog.h"

#include "ui/dialogs/Ui_CTreeImportDialog.h"

#include "assets/CAssets.h"
#include "tests/support/ModalDialogDriver.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The check boxes of a group, top to bottom.
std::vector<QString> BoxTexts(const QGroupBox* pGroup)
{
    std::vector<QString> vTexts;
    const QLayout* pLayout = pGroup->layout();
    for (int i = 0; i < pLayout->count(); ++i)
    {
        // Spacers and nested layouts have no widget, and qobject_cast turns null or another class
        // into null, so anything but a check box is passed over.
        if (const auto* pBox = qobject_cast<const QCheckBox*>(pLayout->itemAt(i)->widget()))
            vTexts.push_back(pBox->text());
    }
    return vTexts;
}

SImportOptions Options(const CTreeImportDialog& cDialog)
{
    // GetOptions fills a struct handed to it; returning that by value gives each call a snapshot
    // that later clicks don't change.
    SImportOptions sOptions;
    cDialog.GetOptions(sOptions);
    return sOptions;
}

TEST(TreeImportDialog, TheFormHasItsTitleThreeGroupsAndEverythingTicked)
{
    CTreeImportDialog cDialog(nullptr);
    const Ui_CTreeImportDialog& f = cDialog.Form();
    EXPECT_EQ(cDialog.objectName(), "CTreeImportDialog");
    EXPECT_EQ(cDialog.windowTitle(), "Tree Import Options");
    const Qt::WindowFlags eFlags = cDialog.windowFlags();
    EXPECT_TRUE(eFlags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(eFlags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(eFlags.testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_FALSE(eFlags.testFlag(Qt::WindowContextHelpButtonHint));

    // The three groups side by side over the buttons.
    ASSERT_EQ(cDialog.layout(), f.verticalLayout_3);
    EXPECT_EQ(f.verticalLayout_3->itemAt(0)->layout(), f.horizontalLayout);
    EXPECT_EQ(f.verticalLayout_3->itemAt(1)->widget(), f.buttonBox);
    EXPECT_EQ(f.verticalLayout_3->spacing(), 5);
    EXPECT_EQ(f.verticalLayout_3->contentsMargins(), QMargins(5, 5, 5, 5));
    const std::vector<QGroupBox*> vGroups = {f.groupBox, f.groupBox_2, f.groupBox_3};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(f.horizontalLayout->itemAt(i)->widget(), vGroups[i]);
        // Equal stretch factors make the three groups share extra width evenly.
        EXPECT_EQ(f.horizontalLayout->stretch(i), 1);
    }
    EXPECT_EQ(f.groupBox->title(), "Geometry");
    EXPECT_EQ(BoxTexts(f.groupBox), (std::vector<QString>{"Generators", "Node edits", "Forces"}));
    EXPECT_EQ(f.groupBox_2->title(), "Assets");
    EXPECT_EQ(BoxTexts(f.groupBox_2),
              (std::vector<QString>{"Materials", "Meshes", "Displacements", "Masks"}));
    EXPECT_EQ(f.groupBox_3->title(), "Other");
    EXPECT_EQ(BoxTexts(f.groupBox_3), (std::vector<QString>{"Collision objects", "Capture cameras"}));
    // Covers every box in the dialog, including one added later: the groups above list 3 + 4 + 2 =
    // 9.
    for (const QCheckBox* pBox : cDialog.findChildren<QCheckBox*>())
    {
        EXPECT_TRUE(pBox->isChecked()) << pBox->objectName().toStdString();
        EXPECT_TRUE(pBox->isEnabled()) << pBox->objectName().toStdString();
    }
    EXPECT_EQ(f.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

TEST(TreeImportDialog, UncheckingGeneratorsGreysNodeEditsAndLeavesThemOutThoughStillTicked)
{
    CTreeImportDialog cDialog(nullptr);
    const Ui_CTreeImportDialog& f = cDialog.Form();
    cDialog.show();
    // The clicks aim at the centre of a box, whose geometry is settled only once the window is
    // laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    QTest::mouseClick(f.m_pGenerators, Qt::LeftButton, Qt::NoModifier, f.m_pGenerators->rect().center());
    EXPECT_FALSE(f.m_pGenerators->isChecked());
    EXPECT_FALSE(f.m_pNodes->isEnabled());
    // The tick stays while the box is greyed, so the option can't be read from the tick alone:
    // m_bNodes comes out false here because generators are off.
    EXPECT_TRUE(f.m_pNodes->isChecked());
    const SImportOptions sOff = Options(cDialog);
    EXPECT_FALSE(sOff.m_bGenerators);
    EXPECT_FALSE(sOff.m_bNodes);
    EXPECT_TRUE(sOff.m_bForces);

    // Ticked again, node edits come back with the generators.
    QTest::mouseClick(f.m_pGenerators, Qt::LeftButton, Qt::NoModifier, f.m_pGenerators->rect().center());
    // Node edits weren't clicked in between; the kept tick is what brings m_bNodes back to true.
    EXPECT_TRUE(f.m_pNodes->isEnabled());
    const SImportOptions sOn = Options(cDialog);
    EXPECT_TRUE(sOn.m_bGenerators);
    EXPECT_TRUE(sOn.m_bNodes);
}

// Each box alone unticked takes out its own kind and nothing else (node edits also go with the generators).
TEST(TreeImportDialog, EachBoxAnswersForItsOwnKind)
{
    using Box = QCheckBox* Ui_CTreeImportDialog::*;
    using Field = bool SImportOptions::*;
    // Pointers to members let one loop address any box of the form and any field of the options.
    // m_vOff lists the fields expected false when only m_pBox is unticked.
    struct SCase
    {
        Box m_pBox;
        std::vector<Field> m_vOff;
    };
    // The full set of fields compared in every case. A field of SImportOptions that isn't listed
    // here goes unchecked.
    const std::vector<Field> vAll = {
        &SImportOptions::m_bGenerators, &SImportOptions::m_bNodes,     &SImportOptions::m_bForces,
        &SImportOptions::m_bMaterials,  &SImportOptions::m_bMeshes,    &SImportOptions::m_bDisplacements,
        &SImportOptions::m_bMasks,      &SImportOptions::m_bCollision, &SImportOptions::m_bCameras};
    const std::vector<SCase> vCases = {
        {&Ui_CTreeImportDialog::m_pGenerators, {&SImportOptions::m_bGenerators, &SImportOptions::m_bNodes}},
        {&Ui_CTreeImportDialog::m_pNodes, {&SImportOptions::m_bNodes}},
        {&Ui_CTreeImportDialog::m_pForces, {&SImportOptions::m_bForces}},
        {&Ui_CTreeImportDialog::m_pMaterials, {&SImportOptions::m_bMaterials}},
        {&Ui_CTreeImportDialog::m_pMeshes, {&SImportOptions::m_bMeshes}},
        {&Ui_CTreeImportDialog::m_pDisplacements, {&SImportOptions::m_bDisplacements}},
        {&Ui_CTreeImportDialog::m_pMasks, {&SImportOptions::m_bMasks}},
        {&Ui_CTreeImportDialog::m_pCollision, {&SImportOptions::m_bCollision}},
        {&Ui_CTreeImportDialog::m_pCameras, {&SImportOptions::m_bCameras}},
    };
    for (const SCase& sCase : vCases)
    {
        // A new dialog for each case starts with everything ticked, so one case's change can't
        // reach the next.
        CTreeImportDialog cDialog(nullptr);
        QCheckBox* pBox = cDialog.Form().*sCase.m_pBox;
        // The dialog isn't shown here; setChecked emits the same toggled signal as a click, so
        // boxes that depend on this one still follow.
        pBox->setChecked(false);
        const SImportOptions sOptions = Options(cDialog);
        for (std::size_t i = 0; i < vAll.size(); ++i)
        {
            // For the forces case only index 2 is found in m_vOff, so that field must be false and
            // the other eight true. Checking the full set catches a box wired to the wrong field
            // as well as one wired to none.
            const bool bOff =
                std::find(sCase.m_vOff.begin(), sCase.m_vOff.end(), vAll[i]) != sCase.m_vOff.end();
            EXPECT_EQ(!bOff, sOptions.*vAll[i]) << pBox->objectName().toStdString() << ", field " << i;
        }
    }
}

TEST(TreeImportDialog, OkAcceptsAndCancelRejects)
{
    for (const QDialogButtonBox::StandardButton eButton : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
    {
        CTreeImportDialog cDialog(nullptr);
        // Created before exec, which blocks until the dialog closes. The button is captured by
        // value, and the lambda gets the shown dialog as its argument.
        dvtest::ModalDialogDriver<CTreeImportDialog> cDriver(
            [eButton](CTreeImportDialog& cShown)
            {
                QPushButton* pButton = cShown.Form().buttonBox->button(eButton);
                QTest::mouseClick(pButton, Qt::LeftButton, Qt::NoModifier, pButton->rect().center());
            });
        const int nResult = cDialog.exec();
        // Shows that the click caused the result, rather than the dialog closing in some other
        // way.
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_EQ(eButton == QDialogButtonBox::Ok ? QDialog::Accepted : QDialog::Rejected, nResult);
    }
}
} // namespace
