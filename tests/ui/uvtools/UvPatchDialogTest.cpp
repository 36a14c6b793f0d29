// The UV patch dialog: it shows the patch's area choice and V side, and a change writes the property
// with one undo entry for its owner.
#include "ui/uvtools/CUvPatchDialog.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TestContainer.h"

#include "assets/CUvPatchProperty.h"

#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

TEST(UvPatchDialog, ShowsThePatchAndWritesAChoiceWithOneUndoEntry)
{
    dvtest::SysApp().Clear();
    dvtest::CTestContainer cOwner("Branch");
    CUvPatchProperty cPatch("Material:1:Patch", &cOwner);
    cPatch.m_nAreaIndex = 3;
    cPatch.m_eVSetting = 2;
    CUvPatchDialog cDialog(&cPatch, nullptr);
    cDialog.UpdateGUI();
    EXPECT_EQ(cDialog.m_pAreaMode->currentIndex(), 2);
    EXPECT_EQ(cDialog.m_pArea->value(), 3);
    EXPECT_EQ(cDialog.m_pVSetting->currentIndex(), 2);
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());

    cDialog.m_pAreaMode->setCurrentIndex(1);
    EXPECT_EQ(cPatch.m_nAreaIndex, CUvPatchProperty::c_nAllAreas);
    EXPECT_FALSE(cDialog.m_pArea->isEnabled());
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "property change");

    // A stored side beyond the list shows its last entry.
    cPatch.m_eVSetting = 99;
    cDialog.UpdateGUI();
    EXPECT_EQ(cDialog.m_pVSetting->currentIndex(), 2);
    dvtest::SysApp().Clear();
}
