// The scene-scaling commands in the program's own window with the sample open: a unit conversion from
// feet to metres shrinks the tree by 0.3048 as one undo step that Edit > Undo takes back, a typed factor
// scales by it, a factor of 1 still records its step, and Cancel scales nothing.
#include "ui/shell/MainWindow.h"
#include "ui/shell/Ui_SceneScaleDialogs.h"
#include "ui/treewindow/C3dDisplaySystem.h"
#include "ui/treewindow/CTreeWindow.h"

#include "framework/CAppPreferences.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GzipText.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Each test gets a fresh window with the sample loaded and settled, acts on it through the real
// menus and dialogs, and judges the result by the height of the computed tree and by the undo
// buffer.
class SceneScaleInTheWindow : public dvtest::MainWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::MainWindowTest::SetUp();
        // A fatal assertion inside a helper ends only that helper, so the wrapper is needed to
        // stop here before m_pTree is dereferenced.
        ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(m_pWindow, m_pTree));
        ASSERT_TRUE(Settle(*m_pTree));
    }

    // The height of the computed tree, once the model is computed again.
    float SceneHeight()
    {
        // The extents are read only after the tree has settled; sooner they could still be those
        // of the tree before the scaling. The check does not abort, since a fatal assertion cannot
        // be used in a function that returns a value.
        EXPECT_TRUE(Settle(*m_pTree));
        const OrlBox3 cBox = m_pTree->GetModel().GetExtents();
        return cBox.m_vecMax.z - cBox.m_vecMin.z;
    }

    // Runs a Tools entry with the mouse and answers its dialog (found by its object name) with fnAnswer.
    bool RunScaling(QAction* pEntry, const char* szDialog, const std::function<void(QDialog&)>& fnAnswer)
    {
        // The driver has to exist before the menu entry is chosen: the dialog is modal, so it is
        // answered from within ChooseFromMenu, and the result can be asked for as soon as that
        // call returns.
        dvtest::ModalDialogDriver<QDialog> cDriver(
            [&](QDialog& cDialog)
            {
                // fnAnswer looks up children by name, so it must run only on the dialog it was
                // written for.
                if (cDialog.objectName() == szDialog)
                    fnAnswer(cDialog);
            });
        m_pWindow->UpdateMenuStates();
        dvtest::ChooseFromMenu(*m_pWindow, m_pWindow->menuTools, pEntry);
        return cDriver.Acted();
    }

    // Needs a child named "buttonBox" that holds eButton.
    static void Press(QDialog& cDialog, QDialogButtonBox::StandardButton eButton)
    {
        QTest::mouseClick(cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(eButton), Qt::LeftButton);
    }

    std::string LastStep() const
    {
        // With no steps the label is an empty string, because back() on an empty buffer is
        // undefined; a comparison with an expected label then simply fails.
        return m_pTree->GetUndoBuffer().empty() ? std::string() : m_pTree->GetUndoBuffer().back()->m_strLabel;
    }

    std::unique_ptr<MainWindow> m_pWindow;
    // Set by SetUp together with m_pWindow and used only while that window lives.
    CTreeWindow* m_pTree = nullptr;
};
} // namespace

TEST_F(SceneScaleInTheWindow, FeetToMetresShrinksTheTreeAndUndoBringsItBack)
{
    const float fBefore = SceneHeight();
    // The later heights are divided by this one, so zero would make the ratios meaningless.
    ASSERT_GT(fBefore, 0.0f);
    // The sample was saved in feet, the current unit: both lists start on Foot.
    ASSERT_FLOAT_EQ(6.0f, m_pTree->GetSceneUnitScale());
    // The dialog's state is copied out while it is open and compared after it has closed. An index
    // of -1 matches no entry of a list, so it shows that nothing was read.
    QString strCurrent;
    int nFrom = -1;
    int nTo = -1;
    ASSERT_TRUE(RunScaling(m_pWindow->actionScene_unit_conversion, "UnitConversionDialog",
                           [&](QDialog& cDialog)
                           {
                               strCurrent = cDialog.findChild<QLabel*>("m_pCurrentUnit")->text();
                               auto* pFrom = cDialog.findChild<QComboBox*>("m_pwConvertFrom");
                               auto* pTo = cDialog.findChild<QComboBox*>("m_pwConvertTo");
                               nFrom = pFrom->currentIndex();
                               nTo = pTo->currentIndex();
                               // Only the target changes and the source stays on Foot, so a tree
                               // 10 high should come out 3.048 high.
                               dvtest::StepListTo(pTo, CAppPreferences::METER);
                               Press(cDialog, QDialogButtonBox::Ok);
                           }));
    EXPECT_EQ("The current scene unit is Foot", strCurrent);
    EXPECT_EQ(CAppPreferences::FOOT, nFrom);
    EXPECT_EQ(CAppPreferences::FOOT, nTo);
    EXPECT_EQ("Scene unit conversion", LastStep());
    // The scaled tree is grown again: its height follows the factor to a part in a thousand.
    EXPECT_NEAR(0.3048, SceneHeight() / fBefore, 0.3048 * 1e-3);

    // A single undo has to be enough, which also shows that the conversion went in as one step.
    // The ratio is taken against the height before the conversion, so it must return to 1.
    dvtest::ChooseFromMenu(*m_pWindow, m_pWindow->menuEdit, m_pWindow->actionUndo);
    EXPECT_NEAR(1.0, SceneHeight() / fBefore, 0.01);
}

TEST_F(SceneScaleInTheWindow, ATypedFactorScalesByItAndOneStillRecordsItsStep)
{
    const float fBefore = SceneHeight();
    const std::size_t uiSteps = m_pTree->GetUndoBuffer().size();
    // The dialog is accepted untouched, so the factor it opens with, 1, is applied.
    ASSERT_TRUE(RunScaling(m_pWindow->actionArbitrary_scene_scale, "ScaleDialog",
                           [&](QDialog& cDialog) { Press(cDialog, QDialogButtonBox::Ok); }));
    // The height cannot show that a factor of 1 was applied, so the growth of the buffer and the
    // label do.
    EXPECT_GT(m_pTree->GetUndoBuffer().size(), uiSteps);
    EXPECT_EQ("Arbitrary scene scale", LastStep());
    EXPECT_NEAR(1.0, SceneHeight() / fBefore, 0.01);

    ASSERT_TRUE(RunScaling(m_pWindow->actionArbitrary_scene_scale, "ScaleDialog",
                           [&](QDialog& cDialog)
                           {
                               auto* pScale = cDialog.findChild<QDoubleSpinBox*>("m_pwScale");
                               pScale->setFocus();
                               // Selecting the old text makes the typed digit replace it;
                               // otherwise the 2 would be added to what the field already shows.
                               pScale->selectAll();
                               QTest::keyClicks(pScale, "2");
                               Press(cDialog, QDialogButtonBox::Ok);
                           }));
    // The second scaling starts from the tree already scaled by 1, so against the first height the
    // ratio is 1 x 2 = 2.
    EXPECT_NEAR(2.0, SceneHeight() / fBefore, 2.0 * 1e-3);
}

TEST_F(SceneScaleInTheWindow, CancelScalesNothing)
{
    const float fBefore = SceneHeight();
    const std::size_t uiSteps = m_pTree->GetUndoBuffer().size();
    // Both dialogs are cancelled in turn on the same tree, and the expected name must follow the
    // entry or RunScaling would leave the dialog unanswered.
    for (QAction* pEntry : {m_pWindow->actionArbitrary_scene_scale, m_pWindow->actionScene_unit_conversion})
        ASSERT_TRUE(RunScaling(
            pEntry, pEntry == m_pWindow->actionArbitrary_scene_scale ? "ScaleDialog" : "UnitConversionDialog",
            [&](QDialog& cDialog) { Press(cDialog, QDialogButtonBox::Cancel); }));
    // Counting the steps catches a cancelled dialog that records one without changing the size.
    EXPECT_EQ(uiSteps, m_pTree->GetUndoBuffer().size());
    EXPECT_FLOAT_EQ(fBefore, SceneHeight());
}

// A document saved without a scene unit opens the conversion with both lists on the current unit, and
// converting a unit to itself still records its step and keeps the tree's size.
namespace
{
// Opens no sample of its own, because the test has to change the document's text before loading
// it.
class SceneUnitInTheWindow : public dvtest::MainWindowTest
{
};
} // namespace

TEST_F(SceneUnitInTheWindow, AConversionOfADocumentWithoutAStoredUnitStartsOnTheCurrentUnit)
{
    std::unique_ptr<MainWindow> pWindow = std::make_unique<MainWindow>(true, false);
    QApplication::setActiveWindow(pWindow.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow.get()));
    std::string strText = dvtest::Inflate(pWindow->GetExePath() + "/../samples/sample_tree.dvm");
    const std::string strUnit = "<SceneUnitScale>6</SceneUnitScale>";
    const std::string::size_type uiUnit = strText.find(strUnit);
    // Erasing at npos would throw, so the element must be present in exactly this spelling.
    ASSERT_NE(std::string::npos, uiUnit);
    strText.erase(uiUnit, strUnit.size());
    const dvtest::TempDir cDir;
    ASSERT_TRUE(
        pWindow->LoadFile(QString::fromStdString(cDir.WriteFile("no unit.dvm", strText)), false, false));
    CTreeWindow* pTree = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(Settle(*pTree));
    // A negative scale stands for a document with no stored unit, which confirms that the removal
    // reached the loaded tree.
    ASSERT_LT(pTree->GetSceneUnitScale(), 0.0f);
    const OrlBox3 cBefore = pTree->GetModel().GetExtents();
    // The expected index is worked out from the window's own man height, so the test does not
    // depend on which unit is current.
    const int nCurrent = CAppPreferences::HeightFtoE(pWindow->GetManHeight());

    int nFrom = -1;
    int nTo = -1;
    {
        dvtest::ModalDialogDriver<QDialog> cDriver(
            [&](QDialog& cDialog)
            {
                // Another dialog leaves both indices at -1.
                if (cDialog.objectName() != "UnitConversionDialog")
                    return;
                nFrom = cDialog.findChild<QComboBox*>("m_pwConvertFrom")->currentIndex();
                nTo = cDialog.findChild<QComboBox*>("m_pwConvertTo")->currentIndex();
                QTest::mouseClick(
                    cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                    Qt::LeftButton);
            });
        pWindow->UpdateMenuStates();
        dvtest::ChooseFromMenu(*pWindow, pWindow->menuTools, pWindow->actionScene_unit_conversion);
        ASSERT_TRUE(cDriver.Acted());
    }
    EXPECT_EQ(nCurrent, nFrom);
    EXPECT_EQ(nCurrent, nTo);
    ASSERT_FALSE(pTree->GetUndoBuffer().empty());
    EXPECT_EQ("Scene unit conversion", pTree->GetUndoBuffer().back()->m_strLabel);
    ASSERT_TRUE(Settle(*pTree));
    const OrlBox3 cAfter = pTree->GetModel().GetExtents();
    // Converting a unit to itself has the factor 1, so the recomputed height must match to within
    // float rounding.
    EXPECT_FLOAT_EQ(cBefore.m_vecMax.z - cBefore.m_vecMin.z, cAfter.m_vecMax.z - cAfter.m_vecMin.z);
}
