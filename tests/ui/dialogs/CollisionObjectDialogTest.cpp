/*
 * Checks the collision object dialog at three levels: the form's fixed texts and limits, the
 * passage of a parameter struct through SetParams and GetParams, and the modal Run against a
 * model. The first two work on a dialog that is not shown. For Run, a driver object made
 * beforehand operates the dialog while Run blocks, and the model's stored parameters are then
 * compared.
 */
#include "ui/dialogs/CCollisionObjectDialog.h"

#include "ui/dialogs/Ui_CollisionObjectDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "model/tree/CTreeModel.h"
#include "tests/support/ModalDialogDriver.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
TEST(CollisionObjectDialog, TheFormHasItsTitleGroupsAndLimits)
{
    CCollisionObjectDialog cDialog;
    const Ui_CollisionObjectDialog& f = cDialog.Form();
    EXPECT_EQ(cDialog.objectName(), "CollisionObjectDialog");
    EXPECT_EQ(cDialog.windowTitle(), "Generate Collision Objects");
    EXPECT_EQ(cDialog.size(), QSize(317, 314));
    EXPECT_EQ(f.m_pwClear->text(), "Clear existing objects");
    EXPECT_EQ(f.m_pwCapsules->title(), "Branch capsules");
    EXPECT_TRUE(f.m_pwCapsules->isCheckable());
    EXPECT_EQ(f.m_pwSpheres->title(), "Spheres");
    EXPECT_TRUE(f.m_pwSpheres->isCheckable());
    EXPECT_EQ(f.label_7->text(), "Mesh forces");
    EXPECT_EQ(f.formLayout_2->labelForField(f.m_pwZones), f.label_8);
    EXPECT_EQ(f.label_4->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(f.label_6->layoutDirection(), Qt::LeftToRight);
    // The counts are whole numbers held in spin boxes for doubles, hence no decimals and
    // comparisons with floating-point values.
    for (const CDoubleSpinBox* pCount : {f.m_pwNumCapsules, f.m_pwNumSpheres})
    {
        EXPECT_EQ(pCount->decimals(), 0);
        EXPECT_EQ(pCount->minimum(), 0.0);
        EXPECT_EQ(pCount->maximum(), 10000.0);
    }
    for (const CDoubleSpinBox* pFraction : {f.m_pwCapsulePercentage, f.m_pwSpherePercentage})
    {
        EXPECT_EQ(pFraction->decimals(), 2);
        EXPECT_EQ(pFraction->maximum(), 1.0);
        EXPECT_DOUBLE_EQ(pFraction->singleStep(), 0.05);
    }
}

TEST(CollisionObjectDialog, SettingsGoInAndComeBack)
{
    CCollisionObjectDialog cDialog;
    CTreeModel::SCollisionParams s;
    s.m_bClearExisting = false;
    s.m_nBranchCapsules = 7;
    // 0.25 fits the field's two decimals and is exact in binary, so the way from float to the spin
    // box and back loses nothing.
    s.m_fEncompassPercentage = 0.25f;
    s.m_bSphereZones = false;
    s.m_nLeafSpheres = 12;
    cDialog.SetParams(s);
    EXPECT_FALSE(cDialog.Form().m_pwClear->isChecked());
    EXPECT_EQ(cDialog.Form().m_pwNumCapsules->value(), 7.0);
    CTreeModel::SCollisionParams sBack;
    cDialog.GetParams(sBack);
    EXPECT_FALSE(sBack.m_bClearExisting);
    EXPECT_EQ(sBack.m_nBranchCapsules, 7);
    EXPECT_FLOAT_EQ(sBack.m_fEncompassPercentage, 0.25f);
    EXPECT_FALSE(sBack.m_bSphereZones);
    // This setting was not assigned above, so the expected value is the struct's default.
    EXPECT_TRUE(sBack.m_bSphereForces);
    EXPECT_EQ(sBack.m_nLeafSpheres, 12);
}

TEST(CollisionObjectDialog, CancelLeavesTheModelsSettingsAndOkStoresThem)
{
    CTreeModel cModel;
    {
        // The driver has to exist before Run is called, because Run does not return until the
        // dialog is closed. The block ends its life before the second driver is made.
        dvtest::ModalDialogDriver<CCollisionObjectDialog> cDriver(
            [](CCollisionObjectDialog& cDialog)
            {
                // A changed value before Cancel makes the check meaningful: the model must still
                // hold its default of 3, not 9.
                cDialog.Form().m_pwNumSpheres->setValue(9.0);
                cDialog.Form().buttonBox->button(QDialogButtonBox::Cancel)->click();
            });
        EXPECT_FALSE(CCollisionObjectDialog::Run(cModel, nullptr));
        // Shows that the dialog really opened and the steps ran; a Run that returned false without
        // a dialog would otherwise pass.
        EXPECT_TRUE(cDriver.Acted());
    }
    EXPECT_EQ(cModel.m_sCollisionParams.m_nLeafSpheres, 3);
    {
        dvtest::ModalDialogDriver<CCollisionObjectDialog> cDriver(
            [](CCollisionObjectDialog& cDialog)
            {
                // A new user types a count and confirms.
                cDialog.Form().m_pwNumSpheres->setValue(9.0);
                // The group box's own check mark is the switch for capsules, and it ends up in
                // m_bCapsules.
                cDialog.Form().m_pwCapsules->setChecked(false);
                cDialog.Form().buttonBox->button(QDialogButtonBox::Ok)->click();
            });
        EXPECT_TRUE(CCollisionObjectDialog::Run(cModel, nullptr));
    }
    // The same model is used for both runs, so the change from 3 to 9 can only come from the
    // confirmed one.
    EXPECT_EQ(cModel.m_sCollisionParams.m_nLeafSpheres, 9);
    EXPECT_FALSE(cModel.m_sCollisionParams.m_bCapsules);
}
} // namespace
