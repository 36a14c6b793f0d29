// A new user meets a curve row in the program's own window on the test display: with the sample open
// and the Branches generator's page showing one of its curves, they untick the row's enable box and see
// its controls grey out, tick it again, click its variance button, and the variance popup opens beside
// the pointer; they drag "Cohesion" and the branches change, click the tree window so that the popup
// goes, and press Ctrl+Z: the cohesion is back and the tree is as before. The mouse is the X server's
// (XTest); the page is the property bar's own, narrowed with its search field.
#include "ui/shell/MainWindow.h"

#include "ui/generationeditor/CGenerationEditor.h"
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiSpline.h"
#include "ui/properties/CVarianceSettingsDialog.h"
#include "ui/properties/Ui_CVarianceSettingsDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
using NewUserCurveRows = dvtest::PropertyBarWindowTest;
} // namespace

TEST_F(NewUserCurveRows, SwitchesACurveOffAndOnDragsItsCohesionAndUndoesIt)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    const QImage cSample = Settled(*pTree, QImage());
    ASSERT_FALSE(cSample.isNull());

    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_curves_sample", 2, 60).Matches(cSample));

    // Branches clicked in the generation editor; the property bar shows its page, and the search
    // narrows it to the clipping curve with its enable box and the length with its variance button.
    CTreeModel& cModel = pTree->GetModel();
    CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pBranches);
    ASSERT_TRUE(ClickGenerator(cPointer, cWindow, "Branches"));
    CPropertyBar& cBar = *cWindow.GetPropertyBar();
    ASSERT_EQ(cBar.GetObjects(), std::vector<OrlPropertyContainer*>({pBranches}));
    auto* pClip = dynamic_cast<CSplineProperty*>(pBranches->GetProperty("Generation:Shared:Boundaries:Clip"));
    auto* pLength = dynamic_cast<CSplineProperty*>(pBranches->GetProperty("Spine:Length:Absolute"));
    ASSERT_NE(nullptr, pClip);
    ASSERT_NE(nullptr, pLength);
    ASSERT_TRUE(pClip->m_bHasEnabled);
    ASSERT_TRUE(pLength->m_bHasVariance);
    const bool bClipOn = pClip->m_bEnabled;
    const float fCohesion = pLength->m_fCohesion;
    const float fVariance = pLength->m_fVariance;
    Click(cPointer, Centre(cBar.m_pFilterString));
    QTest::keyClicks(cBar.m_pFilterString, QStringLiteral("Boundaries:Clip|Spine:Length:Absolute"));
    Run(300);
    CScrollableToolbox* pToolbox = cBar.GetToolbox();
    ASSERT_NE(nullptr, pToolbox);
    // The bar refills its rows after edits: each step finds them anew.
    const auto FindRow = [&](const char* pPath) { return dynamic_cast<CStiSpline*>(Row(*pToolbox, pPath)); };
    const auto ClipRow = [&]() { return FindRow("Generation:Shared:Boundaries:Clip"); };
    const auto LengthRow = [&]() { return FindRow("Spine:Length:Absolute"); };
    ASSERT_NE(nullptr, ClipRow());
    ASSERT_NE(nullptr, LengthRow());
    ASSERT_EQ(ClipRow()->GetProperties(), std::vector<OrlProperty*>({pClip}));
    ASSERT_EQ(LengthRow()->GetProperties(), std::vector<OrlProperty*>({pLength}));
    ASSERT_NE(nullptr, ClipRow()->m_pEnableCheck);
    ASSERT_NE(nullptr, LengthRow()->m_pVarianceButton);
    const QRect rectPage(QPoint(0, 0),
                         QPoint(pToolbox->viewport()->width() - 1, LengthRow()->m_rectRow.bottom() + 4));
    const auto Page = [&]() { return pToolbox->viewport()->grab(rectPage).toImage(); };
    EXPECT_TRUE(dvtest::GlReferenceImage(bClipOn ? "properties/new_user_curves_page"
                                                 : "properties/new_user_curves_page_off",
                                         2, 30)
                    .Matches(Page()));

    // The enable box unticked and ticked again: the row's controls grey out and come back.
    const auto RowEnabled = [&]()
    {
        return ClipRow() != nullptr && ClipRow()->GetTabControl() != nullptr &&
               ClipRow()->GetTabControl()->isEnabled();
    };
    Click(cPointer, Centre(ClipRow()->m_pEnableCheck));
    Run(200);
    EXPECT_EQ(pClip->m_bEnabled, !bClipOn);
    EXPECT_EQ(RowEnabled(), !bClipOn);
    ASSERT_NE(nullptr, ClipRow());
    EXPECT_TRUE(ClipRow()->m_pEnableCheck->isEnabled());
    EXPECT_TRUE(dvtest::GlReferenceImage(bClipOn ? "properties/new_user_curves_page_off"
                                                 : "properties/new_user_curves_page",
                                         2, 30)
                    .Matches(Page()));
    ASSERT_NE(nullptr, ClipRow());
    Click(cPointer, Centre(ClipRow()->m_pEnableCheck));
    Run(200);
    EXPECT_EQ(pClip->m_bEnabled, bClipOn);
    EXPECT_EQ(RowEnabled(), bClipOn);
    EXPECT_TRUE(dvtest::GlReferenceImage(bClipOn ? "properties/new_user_curves_page"
                                                 : "properties/new_user_curves_page_off",
                                         2, 30)
                    .Matches(Page()));
    const QImage cToggled = Settled(*pTree, QImage());

    // The variance button: the popup opens beside the pointer with the variance selected; a typed
    // variance spreads the lengths.
    ASSERT_NE(nullptr, LengthRow());
    Click(cPointer, Centre(LengthRow()->m_pVarianceButton));
    CVarianceSettingsDialog* pDialog = CStiSpline::VarianceDialog();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDialog));
    Run(200);
    EXPECT_TRUE(pDialog->isVisible());
    EXPECT_EQ(pDialog->parentWidget(), &cWindow);
    Ui_CVarianceSettingsDialog& ui = *pDialog->Form();
    EXPECT_TRUE(ui.m_pwVariance->hasFocus());
    EXPECT_EQ(ui.m_pwCohesion->value(), static_cast<int>((1.0f - pLength->m_fCohesion) * 999.0f));
    QTest::keyClicks(ui.m_pwVariance, QStringLiteral("8"));
    EXPECT_FLOAT_EQ(pLength->m_fVariance, 8.0f);
    const QImage cVaried = Settled(*pTree, cToggled);
    EXPECT_NE(cVaried, cToggled);

    // "Cohesion" dragged from its random end to its cohesive end: the branches change.
    CClickSlider* pCohesion = ui.m_pwCohesion;
    const QPoint ptRandom = pCohesion->mapToGlobal(QPoint(pCohesion->width() - 2, pCohesion->height() / 2));
    const QPoint ptCohesive = pCohesion->mapToGlobal(QPoint(-20, pCohesion->height() / 2));
    cPointer.MoveTo(ptRandom.x(), ptRandom.y());
    Run(100);
    cPointer.Press(1);
    Run(100);
    for (int i = 1; i <= 6; ++i)
    {
        const QPoint pt = ptRandom + (ptCohesive - ptRandom) * i / 6;
        cPointer.MoveTo(pt.x(), pt.y());
        Run(80);
    }
    cPointer.Release(1);
    Run(200);
    EXPECT_EQ(pCohesion->value(), 0);
    EXPECT_EQ(pLength->m_fCohesion, 1.0f);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_variance_popup", 2, 40)
                    .Matches(pDialog->grab().toImage()));
    const QImage cCohesive = Settled(*pTree, cVaried);
    EXPECT_NE(cCohesive, cVaried);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_cohesive", 2, 60).Matches(cCohesive));

    // A click on the tree window: the popup goes.
    Click(cPointer, Centre(pTree->GetViewWidget()) + QPoint(200, 150));
    Run(200);
    EXPECT_FALSE(pDialog->isVisible());

    // Ctrl+Z: the popup's changes go back as one step, the cohesion and the variance as they were.
    ASSERT_TRUE(Activate(cWindow));
    QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
    Run(300);
    pLength = dynamic_cast<CSplineProperty*>(pBranches->GetProperty("Spine:Length:Absolute"));
    ASSERT_NE(nullptr, pLength);
    EXPECT_EQ(pLength->m_fCohesion, fCohesion);
    EXPECT_EQ(pLength->m_fVariance, fVariance);
    const QImage cUndone = Settled(*pTree, cCohesive);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_cohesion_undone", 2, 60).Matches(cUndone));

    // The document was edited: leaving, the person does not save it.
    CloseWithoutSaving(pWindow);
}
