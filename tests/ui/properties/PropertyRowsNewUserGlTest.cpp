// A new user edits the sample in the program's own window on the test display: with Branches selected
// and its page showing a seed row and a curve button, they type a seed and press Enter, and the tree
// grows anew; they click the curve button, the curve dialog pops up beside it showing the curve, they
// drag its first point down with the mouse and the branches shorten, choose a preset, click the tree
// window so that the popup goes, and press Ctrl+Z until the tree is the sample again. The mouse is the
// X server's (XTest); the page is the property bar's own, narrowed to the seed row, with a curve button
// of the test's own below it.
#include "ui/shell/MainWindow.h"

#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CSplineEditorDialog.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/Ui_CSplineEditorDialog.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include "framework/CSplineProperty.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{
using NewUserPropertyRows = dvtest::PropertyBarWindowTest;
} // namespace

TEST_F(NewUserPropertyRows, TypesASeedDragsACurvePointChoosesAPresetAndUndoesItAll)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    MainWindow& cWindow = *pWindow;
    const QImage cSample = Settled(*pTree, QImage());
    ASSERT_FALSE(cSample.isNull());
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_sample", 2, 60).Matches(cSample));

    // Branches selected; its page: the seed row and the parent curve of its length.
    CTreeModel& cModel = pTree->GetModel();
    CGenerator* pBranches = cModel.FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pBranches);
    pBranches->Select(true);
    OrlProperty* pSeed = pBranches->GetProperty("Random Seeds:Generation");
    auto* pLength = dynamic_cast<CSplineProperty*>(pBranches->GetProperty("Spine:Length:Absolute"));
    ASSERT_NE(nullptr, pSeed);
    ASSERT_NE(nullptr, pLength);
    // The bar shows the selection, narrowed to the seed row.
    cWindow.SelectionChanged(true);
    CPropertyBar* pBar = cWindow.GetPropertyBar();
    CScrollableToolbox* pToolbox = pBar->GetToolbox();
    ASSERT_NE(nullptr, pToolbox);
    pBar->SetFilter("Random Seeds:Generation");
    pToolbox->viewport()->repaint();
    pToolbox->UpdateAllControls();
    Run(100);
    ASSERT_EQ(pToolbox->GetItems().size(), 1u);
    ASSERT_EQ(pToolbox->GetItems()[0]->GetChildren().size(), 1u);
    auto* pSeedRow = dynamic_cast<CStiNumber*>(pToolbox->GetItems()[0]->GetChildren()[0]);
    ASSERT_NE(nullptr, pSeedRow);
    EXPECT_EQ(pSeedRow->GetProperties(), std::vector<OrlProperty*>({pSeed}));
    auto* pSpin = qobject_cast<CDoubleSpinBox*>(pSeedRow->GetTabControl());
    ASSERT_NE(nullptr, pSpin);
    ASSERT_NE(nullptr, pSeedRow->m_pRandomizeButton);
    auto* pButton = new CSplineButton(pToolbox->viewport());
    pButton->setGeometry(pToolbox->m_iNameWidth + 5, pSeedRow->m_rectRow.bottom() + 6, 75, 20);
    pButton->SetSplineProperty({pLength}, false, false);
    pButton->show();
    QObject::connect(pButton, &QPushButton::clicked,
                     [&]()
                     {
                         cWindow.EditSplines({CEditSpline{pLength}}, CSplineEditorDialog::c_nKindParent,
                                             pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), 0.0f,
                                             1.0f, -1);
                     });
    Run(100);

    // A new seed, typed and entered: the tree grows anew.
    const int nSeed = pSeed->GetAsInt();
    Click(cPointer, pSpin->mapToGlobal(QPoint(pSpin->width() / 3, pSpin->height() / 2)));
    pSpin->selectAll();
    QTest::keyClicks(pSpin, QString::number(nSeed + 17));
    EXPECT_EQ(pSeed->GetAsInt(), nSeed);
    QTest::keyClick(pSpin, Qt::Key_Return);
    EXPECT_EQ(pSeed->GetAsInt(), nSeed + 17);
    const QImage cReseeded = Settled(*pTree, cSample);
    EXPECT_NE(cReseeded, cSample);

    // The curve button: the popup beside it shows the curve of the button.
    const OrlBezierSpline cOriginal = *pLength->GetParentSpline(0);
    const QImage cThumbnail = pButton->grab().toImage();
    Click(cPointer, Centre(pButton));
    CSplineEditorDialog* pDialog = cWindow.GetSplineEditorDialog();
    ASSERT_NE(nullptr, pDialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDialog));
    Run(200);
    // It opens at the button's top-right corner, moved only as far as keeps it 20 pixels inside the
    // screen: the button sits low in the window, so the popup comes up until its bottom is on the screen.
    const QPoint ptCorner = pButton->mapToGlobal(QPoint(pButton->width() - 1, 0));
    const QRect cFrame = pDialog->frameGeometry();
    ASSERT_NE(nullptr, pDialog->screen());
    const QRect cArea = pDialog->screen()->availableGeometry().adjusted(20, 20, -20, -20);
    EXPECT_TRUE(cArea.contains(cFrame))
        << cFrame.x() << "," << cFrame.y() << " " << cFrame.width() << "x" << cFrame.height();
    EXPECT_EQ(cFrame.left(), std::min(ptCorner.x(), cArea.right() + 1 - cFrame.width()));
    EXPECT_EQ(cFrame.top(), std::min(ptCorner.y(), cArea.bottom() + 1 - cFrame.height()));
    EXPECT_EQ(pDialog->windowTitle(), "Curve - Branches.Spine:Length:Absolute.Parent");
    CBezierSplineEditor& cEditor = *pDialog->Editor();
    ASSERT_EQ(cEditor.m_pProperty, pLength);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_curve_dialog", 2, 40)
                    .Matches(pDialog->grab().toImage()));

    // The first point dragged halfway down with the mouse.
    const OrlVec2 vecFirst = cOriginal.GetControlPoints().front().m_vecPos;
    const auto At = [&](float u, float v)
    {
        const float fX = (u - cEditor.m_fViewLeft) / (cEditor.m_fViewRight - cEditor.m_fViewLeft) *
                         static_cast<float>(cEditor.width());
        const float fY = (v - cEditor.m_fViewBottom) / (cEditor.m_fViewTop - cEditor.m_fViewBottom) *
                         static_cast<float>(cEditor.height());
        return cEditor.mapToGlobal(
            QPoint(static_cast<int>(std::lround(fX)), cEditor.height() - static_cast<int>(std::lround(fY))));
    };
    const QPoint ptFrom = At(vecFirst.x, vecFirst.y);
    const QPoint ptTo = At(vecFirst.x, vecFirst.y * 0.5f);
    cPointer.MoveTo(ptFrom.x(), ptFrom.y());
    Run(100);
    cPointer.Press(1);
    Run(100);
    for (int i = 1; i <= 5; ++i)
    {
        const QPoint pt = ptFrom + (ptTo - ptFrom) * i / 5;
        cPointer.MoveTo(pt.x(), pt.y());
        Run(60);
    }
    cPointer.Release(1);
    Run(200);
    EXPECT_NEAR(pLength->GetParentSpline(0)->GetControlPoints().front().m_vecPos.y, vecFirst.y * 0.5f, 0.05f);
    const QImage cDragged = Settled(*pTree, cReseeded);
    EXPECT_NE(cDragged, cReseeded);
    // The page follows the property: its button shows the new curve.
    pButton->SetSplineProperty({pLength}, false, false);
    EXPECT_NE(pButton->grab().toImage(), cThumbnail);

    // A preset: the curve takes the shape, the list returns to its header.
    pDialog->Form()->m_pwPresets->setCurrentIndex(OrlBezierSpline::PRESET_LINEAR_DECAY);
    EXPECT_EQ(pDialog->Form()->m_pwPresets->currentIndex(), 0);
    const QImage cPreset = Settled(*pTree, cDragged);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_preset", 2, 60).Matches(cPreset));

    // A click on the tree window: the popup goes.
    Click(cPointer, Centre(pTree->GetViewWidget()) + QPoint(200, 150));
    Run(200);
    EXPECT_FALSE(pDialog->isVisible());

    // Ctrl+Z until the sample is back: the preset, the drag and the seed.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(Activate(cWindow));
        QTest::keyClick(&cWindow, Qt::Key_Z, Qt::ControlModifier);
        Run(200);
    }
    EXPECT_EQ(pSeed->GetAsInt(), nSeed);
    EXPECT_EQ(pLength->GetParentSpline(0)->GetControlPoints().size(), cOriginal.GetControlPoints().size());
    EXPECT_NEAR(pLength->GetParentSpline(0)->GetControlPoints().front().m_vecPos.y, vecFirst.y, 1e-5f);
    // The sample's tree again; its yellow ground mark comes out a pixel wider than in the first frame, so
    // the frame has a reference of its own.
    const QImage cUndone = Settled(*pTree, cPreset);
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/new_user_undone", 2, 60).Matches(cUndone));

    delete pButton;
    pToolbox->Clear();
    EXPECT_TRUE(cWindow.close());
    QApplication::processEvents();
    pWindow.reset();
}
