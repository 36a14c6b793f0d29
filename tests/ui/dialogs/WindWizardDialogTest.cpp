#include "ui/dialogs/CWindWizardDialog.h"

#include "ui/dialogs/Ui_WindWizardDialog.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "scene/CFan.h"
#include "scene/SWindWizard.h"
#include "tests/support/ModalDialogDriver.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace
{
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
    EXPECT_EQ(f.formLayout_2->rowCount(), CWindWizardDialog::c_nFixedLeafRows);
    EXPECT_EQ(f.formLayout_2->itemAt(3, QFormLayout::SpanningRole)->widget(), f.label_3);
    EXPECT_EQ(f.m_pwFavorSlider->value(), 3);
    EXPECT_TRUE(f.m_pwFavorSlider->isHidden());

    // A palm or a fern suggests wide fronds, a pine needles.
    f.m_pwModelCombo->setCurrentIndex(3);
    EXPECT_EQ(f.m_pwLeafDescriptionCombo->currentIndex(), 3);
    f.m_pwModelCombo->setCurrentIndex(1);
    EXPECT_EQ(f.m_pwLeafDescriptionCombo->currentIndex(), 2);
}

TEST(WindWizardDialog, LeafRowsFollowTheFixedRowsAndFillTheAnswers)
{
    CWindWizardDialog cDialog;
    SWindWizardSetup sSetup;
    sSetup.m_bShowIndividualLeaves = false;
    sSetup.m_vLeafRows = {{"Apple blossom", 1}, {"Oak leaves", 0}, {"Twig holder", 3}};
    cDialog.Setup(sSetup);
    const Ui_WindWizardDialog& f = *cDialog.m_pUi;
    EXPECT_TRUE(f.m_pwIndividualLeaves->isHidden());
    EXPECT_TRUE(f.m_pwIndividualLabel->isHidden());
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
    f.m_pwIndividualLeaves->setChecked(true);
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
    EXPECT_EQ(sAnswers.m_vLeafChoices, (std::vector<int>{1, 2, 3, SWindWizardAnswers::c_nNoCombo}));
}

TEST(WindWizardDialog, RunReportsOkAndCancel)
{
    SWindWizardSetup sSetup;
    sSetup.m_vLeafRows = {{"Petals", 2}};
    for (bool bAccept : {true, false})
    {
        dvtest::ModalDialogDriver<CWindWizardDialog> cDriver(
            [bAccept](CWindWizardDialog& cDialog)
            {
                cDialog.m_pUi->m_pwModelCombo->setCurrentIndex(6);
                QDialogButtonBox* pButtons = cDialog.m_pUi->m_pwButtonBox;
                pButtons->button(bAccept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
            });
        SWindWizardAnswers sAnswers;
        sAnswers.m_nTreeKind = -1;
        EXPECT_EQ(CWindWizardDialog::Run(sSetup, sAnswers), bAccept);
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_EQ(sAnswers.m_nTreeKind, bAccept ? 6 : -1);
        if (bAccept)
        {
            EXPECT_EQ(sAnswers.m_vLeafChoices, std::vector<int>{2});
        }
    }
}

TEST(WindWizardDialog, InstallGivesTheFanItsInterface)
{
    CWindWizardDialog::Install();
    EXPECT_EQ(CFan::GetWizardUi().m_pRunDialog, &CWindWizardDialog::Run);
    EXPECT_EQ(CFan::GetWizardUi().m_pInformation, &CWindWizardDialog::Inform);
    CFan::SetWizardUi(CFan::SWizardUi());
}
} // namespace
