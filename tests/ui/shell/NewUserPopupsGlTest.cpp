// A new user meets the popups of the program's own window on the test display, with the sample open:
// in the variance popup of a curve row they type a variance and press Ctrl+Z, and the document's undo
// takes it back while the popup stays open; they open a curve row's curve popup and pin it, open the
// colour picker from a colour row of the light, drag the picker by its title strip, resize it by its left
// edge until it stops, press Escape in it and see it go with the pinned curve popup active again, open it
// once more and click the tree window, and the picker goes while the pinned popup stays. The pointer is
// the X server's and so is the Control key (XTest).
#include "ui/shell/MainWindow.h"

#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/properties/CStiColor.h"
#include "ui/properties/CStiSpline.h"
#include "ui/properties/CVarianceSettingsDialog.h"
#include "ui/properties/Ui_CSplineEditorDialog.h"
#include "ui/properties/Ui_CVarianceSettingsDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{
class NewUserPopups : public dvtest::PropertyBarWindowTest
{
protected:
    // The window with the sample open and its tree settled.
    void OpenSample()
    {
        OpenSampleWindow(m_pWindow, m_pTree);
        ASSERT_NE(nullptr, m_pTree);
        ASSERT_FALSE(Settled(*m_pTree, QImage()).isNull());
    }
    // Leaves without saving the edited document.
    void Leave() { CloseWithoutSaving(m_pWindow); }
    // The bar's row of the path after a search for it.
    CScrollableToolboxItem* SearchedRow(dvtest::XTestPointer& cPointer, const QString& strPath)
    {
        CPropertyBar& cBar = *m_pWindow->GetPropertyBar();
        Search(cPointer, cBar, strPath);
        return cBar.GetToolbox() != nullptr ? Row(*cBar.GetToolbox(), strPath) : nullptr;
    }
    // A left-button drag on the X server from one point to another in steps, each taken by the program.
    static void Drag(dvtest::XTestPointer& cPointer, const QPoint& ptFrom, const QPoint& ptTo)
    {
        ASSERT_TRUE(cPointer.MoveToAndWait(ptFrom.x(), ptFrom.y()));
        ASSERT_TRUE(cPointer.PressAndWait(1));
        for (int i = 1; i <= 6; ++i)
        {
            const QPoint pt = ptFrom + (ptTo - ptFrom) * i / 6;
            ASSERT_TRUE(cPointer.MoveToAndWait(pt.x(), pt.y()));
        }
        ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    }

    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
};
} // namespace

TEST_F(NewUserPopups, CtrlZInTheVariancePopupUndoesInTheDocumentAndThePopupStaysOpen)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    OpenSample();
    CGenerator* pBranches = m_pTree->GetModel().FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pBranches);
    ASSERT_TRUE(ClickGenerator(cPointer, *m_pWindow, "Branches"));
    const auto Length = [&]()
    { return dynamic_cast<CSplineProperty*>(pBranches->GetProperty("Spine:Length:Absolute")); };
    ASSERT_NE(nullptr, Length());
    const float fVariance = Length()->m_fVariance;
    auto* pRow = dynamic_cast<CStiSpline*>(SearchedRow(cPointer, "Spine:Length:Absolute"));
    ASSERT_NE(nullptr, pRow);
    ASSERT_NE(nullptr, pRow->m_pVarianceButton);
    Click(cPointer, Centre(pRow->m_pVarianceButton));
    CVarianceSettingsDialog* pDialog = CStiSpline::VarianceDialog();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog));
    EXPECT_EQ(pDialog->parentWidget(), m_pWindow.get());
    CDoubleSpinBox* pField = pDialog->Form()->m_pwVariance;
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pField->hasFocus(); }));
    QTest::keyClicks(pField, QStringLiteral("8"));
    ASSERT_FLOAT_EQ(Length()->m_fVariance, 8.0f);
    // The step is offered at once, before any idle pass: an undo key pressed now must find it.
    EXPECT_TRUE(m_pWindow->actionUndo->isEnabled());
    EXPECT_EQ("Undo Variance edit", m_pWindow->actionUndo->text().toStdString());

    // Control held on the X server, Z typed into the field that has the focus, as the keyboard sends it.
    {
        dvtest::HeldModifiers cControl(Qt::ControlModifier, Display());
        ASSERT_TRUE(cControl.IsHeld());
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Z, Qt::ControlModifier);
    }
    // The undo runs once the program has taken the key: wait for it rather than for a fixed time.
    EXPECT_TRUE(dvtest::WaitUntil([&] { return Length() != nullptr && Length()->m_fVariance == fVariance; }));
    ASSERT_NE(nullptr, Length());
    EXPECT_EQ(Length()->m_fVariance, fVariance);
    // One step back, the typed variance: nothing before it is left to undo, and it can be redone.
    EXPECT_EQ("Nothing to undo", m_pWindow->actionUndo->text().toStdString());
    EXPECT_TRUE(m_pWindow->actionRedo->isEnabled());
    EXPECT_TRUE(pDialog->isVisible());
    EXPECT_TRUE(pDialog->isActiveWindow());
    Leave();
}

TEST_F(NewUserPopups, PinsTheCurvePopupDragsAndResizesThePickerAndEscapesBackToThePinnedPopup)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    OpenSample();
    MainWindow& cWindow = *m_pWindow;
    CPropertyBar& cBar = *cWindow.GetPropertyBar();

    // The curve popup of the branches' length, opened from its row and pinned.
    ASSERT_TRUE(ClickGenerator(cPointer, cWindow, "Branches"));
    auto* pCurveRow = dynamic_cast<CStiSpline*>(SearchedRow(cPointer, "Spine:Length:Absolute"));
    ASSERT_NE(nullptr, pCurveRow);
    ASSERT_NE(nullptr, pCurveRow->m_pParentButton);
    Click(cPointer, Centre(pCurveRow->m_pParentButton));
    CSplineEditorDialog* pCurves = cWindow.GetSplineEditorDialog();
    ASSERT_NE(nullptr, pCurves);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pCurves));
    Click(cPointer, Centre(pCurves->Form()->m_pwPin));
    ASSERT_TRUE(pCurves->m_bPinned);
    EXPECT_FALSE(pCurves->m_bHideOnDeactivate);

    // A click on the view's empty background selects nothing, and the bar shows its start panel; the
    // pinned popup stays up over the window.
    CDisplaySystemWidget* pView = m_pTree->GetViewWidget();
    Click(cPointer, pView->mapToGlobal(QPoint(30, 30)));
    ASSERT_TRUE(Shows(cBar, {}));
    EXPECT_TRUE(pCurves->isVisible());
    // The light's page from the start panel's button.
    QPushButton* pLighting = nullptr;
    for (QPushButton* pButton : cBar.findChildren<QPushButton*>())
        if (pButton->text() == QStringLiteral("Lighting") && pButton->isVisible())
            pLighting = pButton;
    ASSERT_NE(nullptr, pLighting);
    Click(cPointer, Centre(pLighting));
    ASSERT_TRUE(Shows(cBar, {dynamic_cast<OrlPropertyContainer*>(cWindow.GetActiveLight())}));
    EXPECT_TRUE(pCurves->isVisible());
    const auto ColorSwatch = [&]()
    {
        auto* pRow = dynamic_cast<CStiColor*>(SearchedRow(cPointer, "Environment:Directional:Color"));
        return pRow != nullptr ? pRow->GetSwatch() : nullptr;
    };
    CColorButton* pSwatch = ColorSwatch();
    ASSERT_NE(nullptr, pSwatch);
    Click(cPointer, Centre(pSwatch));
    CMiniColorDialog* pPicker = cWindow.findChild<CMiniColorDialog*>();
    ASSERT_NE(nullptr, pPicker);
    ASSERT_TRUE(QTest::qWaitForWindowActive(pPicker));
    EXPECT_TRUE(pCurves->isVisible());
    const QRect rectShown = pPicker->geometry();
    const int nStrip = pPicker->fontMetrics().height() + 3;

    // Dragged by its title strip, beside the title: the popup moves with the pointer.
    const QPoint ptGrip = pPicker->mapToGlobal(QPoint(pPicker->width() / 6, nStrip / 2));
    Drag(cPointer, ptGrip, ptGrip + QPoint(60, 40));
    EXPECT_EQ(pPicker->geometry(), rectShown.translated(60, 40));

    // The left edge: the resize cursor over it, then dragged far to the right, where it stops one pixel
    // wider than the picker was shown.
    const QPoint ptEdge = pPicker->mapToGlobal(QPoint(1, pPicker->height() / 2));
    ASSERT_TRUE(cPointer.MoveToAndWait(ptEdge.x(), ptEdge.y()));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return pPicker->cursor().shape() == Qt::SizeHorCursor; }));
    const int nRight = pPicker->geometry().right();
    Drag(cPointer, ptEdge, ptEdge + QPoint(rectShown.width() + 80, 0));
    EXPECT_EQ(pPicker->width(), rectShown.width() + 1);
    EXPECT_EQ(pPicker->geometry().right(), nRight);
    EXPECT_EQ(pPicker->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("shell/new_user_picker_narrowed", 2, 20).Matches(pPicker->grab().toImage()));

    // Escape: the picker goes and the pinned curve popup is the active window again.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
    EXPECT_TRUE(dvtest::WaitUntil([&] { return !pPicker->isVisible(); }));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return pCurves->isActiveWindow(); }));
    EXPECT_TRUE(pCurves->isVisible());

    // Opened again from the row: a second show keeps the limits of the first.
    pSwatch = ColorSwatch();
    ASSERT_NE(nullptr, pSwatch);
    Click(cPointer, Centre(pSwatch));
    ASSERT_TRUE(QTest::qWaitForWindowActive(pPicker));
    const int nWidth = pPicker->width();
    const QPoint ptEdgeAgain = pPicker->mapToGlobal(QPoint(1, pPicker->height() / 2));
    Drag(cPointer, ptEdgeAgain + QPoint(0, 0), ptEdgeAgain + QPoint(120, 0));
    EXPECT_EQ(pPicker->width(), std::max(nWidth, rectShown.width() + 1));

    // A click on the tree window: the picker goes, the pinned popup stays.
    Click(cPointer, Centre(m_pTree->GetViewWidget()) + QPoint(200, 150));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return !pPicker->isVisible(); }));
    Run(200);
    EXPECT_TRUE(pCurves->isVisible());
    EXPECT_TRUE(dvtest::GlReferenceImage("shell/new_user_pinned_curve_popup", 2, 40)
                    .Matches(pCurves->grab().toImage()));
    Click(cPointer, Centre(pCurves->Form()->m_pwPin));
    EXPECT_FALSE(pCurves->m_bPinned);
    Leave();
}
