// A new user meets the timeline in the program's own window on the test display: with the sample open
// they show the Timeline dock from the Window menu, tick Growth, type a playback rate of 24 and press
// Play; the tree grows to frame 300 as the playback clock (the test's own) runs on. They stop and step
// back one frame. In the 3D view they press Alt+S, and the season pop-up opens at the pointer; Next moves
// the season to "Summer", a click on "Autumn" moves it there, Previous back; the season button of the tree
// window opens the pop-up below it. Then they widen the dock's area, drag the frame slider, press the
// speed box and take that step back from the Edit menu. The mouse and the Alt+S are the X server's
// (XTest).
#include "ui/shell/MainWindow.h"

#include "ui/timeline/CSeasonSelector.h"
#include "ui/timeline/CTimelineDockWidget.h"
#include "ui/timeline/Ui_CSeasonSelector.h"
#include "ui/timeline/Ui_Timeline.h"
#include "ui/treewindow/CTreeWindow.h"
#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "model/tree/CTreeModel.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{
// The keysym of the S key.
constexpr unsigned long c_ulKeyS = 0x73;

class TimelineNewUser : public dvtest::PropertyBarWindowTest
{
protected:
    // The middle of a checkable group box's check, where a person clicks it.
    static QPoint GroupCheck(QGroupBox* pBox)
    {
        QStyleOptionGroupBox sOption;
        sOption.initFrom(pBox);
        sOption.text = pBox->title();
        sOption.lineWidth = 1;
        sOption.midLineWidth = 0;
        sOption.textAlignment = pBox->alignment();
        sOption.subControls =
            QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
        sOption.state |= pBox->isChecked() ? QStyle::State_On : QStyle::State_Off;
        const QRect rectCheck =
            pBox->style()->subControlRect(QStyle::CC_GroupBox, &sOption, QStyle::SC_GroupBoxCheckBox, pBox);
        return pBox->mapToGlobal(rectCheck.center());
    }
    // The number of the view's pixels on the tree.
    static int TreePixels(const QImage& cImage)
    {
        int nPixels = 0;
        for (int y = 0; y < cImage.height(); ++y)
            for (int x = 0; x < cImage.width(); ++x)
                nPixels += OnTree(cImage, x, y) ? 1 : 0;
        return nPixels;
    }
    // The global point of a label's text on the season pop-up.
    static QPoint LabelPoint(CSeasonSelector& cSelector, float fPosition, const QString& strName)
    {
        const double dWidth = QFontMetricsF(cSelector.font()).horizontalAdvance(strName);
        return cSelector.mapToGlobal(cSelector.LabelRect(fPosition, dWidth, false).center().toPoint());
    }
};
} // namespace

TEST_F(TimelineNewUser, GrowsTheTreeOverTheTimelineAndMovesTheSeasonFromLabelToLabel)
{
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    MainWindow& cWindow = *pWindow;
    CTreeModel& cModel = pTree->GetModel();
    const QImage cSample = Settled(*pTree);
    ASSERT_FALSE(cSample.isNull());

    // Window > Timeline shows the dock with the sample's timeline.
    CTimelineDockWidget* pDock = cWindow.GetTimelineDock();
    ASSERT_NE(nullptr, pDock);
    ASSERT_FALSE(pDock->isVisible());
    dvtest::ChooseFromMenu(cWindow, cWindow.menuWindow, cWindow.actionTimeline);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pDock));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return pDock->isVisible(); }, 5000));
    std::int64_t nNow = 0;
    pDock->SetClock([&nNow]() { return nNow; });
    Ui_Timeline& ui = *pDock->Form();
    ASSERT_TRUE(ui.dockWidgetContents->isEnabled());
    EXPECT_EQ(300u, cModel.GetTimelineData().m_uiEndFrame);
    EXPECT_EQ(0u, pDock->GetFrame());

    // Growth ticked: the tree starts from nothing at frame 0.
    ASSERT_FALSE(ui.m_pwGrowth->isChecked());
    Click(cPointer, GroupCheck(ui.m_pwGrowth));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return cModel.GetTimelineData().m_bGrowth; }, 5000));
    EXPECT_TRUE(ui.m_pwBranchRate->isEnabled());
    const QImage cFrame0 = Settled(*pTree, cSample);
    EXPECT_TRUE(dvtest::GlReferenceImage("timeline/new_user_growth_frame0", 2, 60).Matches(cFrame0));

    // A rate of 24 typed, Play pressed: each second of the clock plays 24 frames, to frame 300.
    QLineEdit* pRate = ui.m_pPlaybackFPS->lineEdit();
    Click(cPointer, Centre(pRate));
    pRate->selectAll();
    QTest::keyClicks(pRate, QStringLiteral("24"));
    QTest::keyClick(pRate, Qt::Key_Return);
    EXPECT_EQ("24", cModel.GetTimelineData().m_strPlaybackFPS);
    Click(cPointer, Centre(ui.m_pwPlay));
    ASSERT_TRUE(pDock->IsPlaying());
    const bool bPlayed = QTest::qWaitFor(
        [&]()
        {
            nNow += 1000;
            return !pDock->IsPlaying();
        },
        60000);
    ASSERT_TRUE(bPlayed) << "at frame " << pDock->GetFrame();
    EXPECT_EQ(300u, pDock->GetFrame());
    EXPECT_EQ(300u, cModel.GetTimelineData().m_uiCurrentFrame);
    EXPECT_EQ("300", ui.m_pwFrameBox->text().toStdString());
    const QImage cFrame300 = Settled(*pTree, cFrame0);
    EXPECT_GT(TreePixels(cFrame300), 2 * TreePixels(cFrame0)) << "the tree's drawn extent grows";
    EXPECT_TRUE(dvtest::GlReferenceImage("timeline/new_user_growth_frame300", 2, 60).Matches(cFrame300));

    // Stop, one frame back.
    Click(cPointer, Centre(ui.m_pwStop));
    Click(cPointer, Centre(ui.m_pwStepBack));
    EXPECT_EQ(299u, cModel.GetTimelineData().m_uiCurrentFrame);

    // Alt+S in the 3D view: the season pop-up at the pointer, titled "Season".
    CDisplaySystemWidget* pView = pTree->GetViewWidget();
    Click(cPointer, pView->mapToGlobal(QPoint(60, pView->height() - 60)));
    const QPoint ptAtView = pView->mapToGlobal(QPoint(pView->width() / 3, pView->height() / 2));
    ASSERT_TRUE(cPointer.MoveToAndWait(ptAtView.x(), ptAtView.y()));
    ASSERT_TRUE(dvtest::TapKey(Display(), c_ulKeyS, Qt::AltModifier));
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() { return pTree->GetSeasonSelector() != nullptr && pTree->GetSeasonSelector()->isVisible(); },
        5000));
    CSeasonSelector& cSelector = *pTree->GetSeasonSelector();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cSelector));
    EXPECT_EQ("Season", cSelector.windowTitle().toStdString());
    EXPECT_EQ(0, cSelector.Form()->m_pwSeasonSlider->value());

    // Next: "Summer"; a click on "Autumn": there; Previous: back to "Summer".
    Click(cPointer, Centre(cSelector.Form()->m_pNext));
    EXPECT_FLOAT_EQ(0.333f, cModel.GetTimelineData().m_fSeason);
    EXPECT_EQ(3330, cSelector.Form()->m_pwSeasonSlider->value());
    Click(cPointer, LabelPoint(cSelector, 0.666f, QStringLiteral("Autumn")));
    EXPECT_FLOAT_EQ(0.666f, cModel.GetTimelineData().m_fSeason);
    Click(cPointer, Centre(cSelector.Form()->m_pPrevious));
    EXPECT_FLOAT_EQ(0.333f, cModel.GetTimelineData().m_fSeason);
    EXPECT_TRUE(cSelector.isVisible());

    // A click back in the view closes it; the season button opens it again below the button.
    Click(cPointer, pView->mapToGlobal(QPoint(60, pView->height() - 60)));
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !cSelector.isVisible(); }, 5000));
    QPushButton* pSeason = pTree->GetRibbonButton(CTreeWindow::RIBBON_SEASON);
    ASSERT_NE(nullptr, pSeason);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cWindow));
    const QPoint ptSeason = Centre(pSeason);
    ASSERT_TRUE(cWindow.mdiArea->rect().contains(cWindow.mdiArea->mapFromGlobal(ptSeason)))
        << "the button shows";
    Click(cPointer, ptSeason);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return cSelector.isVisible(); }, 5000));
    EXPECT_EQ(&cSelector, pTree->GetSeasonSelector()) << "one selector per tree window";
    EXPECT_NE("Season", cSelector.windowTitle().toStdString()) << "no title at the button";
    EXPECT_EQ(3330, cSelector.Form()->m_pwSeasonSlider->value());
    EXPECT_GE(cSelector.geometry().top(), pSeason->mapToGlobal(QPoint(0, 0)).y());

    // The dock shares the narrow right-hand area: the person drags the area's edge to the left for room,
    // then drags the frame slider toward its start.
    CClickSlider* pSlider = ui.m_pwTimeSlider;
    const int nSliderWidth = pSlider->width();
    const QRect rectCentre = cWindow.Ui::MainWindow::centralWidget->geometry();
    const QPoint ptEdge = cWindow.mapToGlobal(
        QPoint((rectCentre.right() + pDock->geometry().left()) / 2, pDock->geometry().center().y()));
    const QPoint ptWide = cWindow.mapToGlobal(QPoint(rectCentre.left() + 40, pDock->geometry().center().y()));
    ASSERT_TRUE(cPointer.MoveToAndWait(ptEdge.x(), ptEdge.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(cPointer.MoveToAndWait(ptEdge.x() + (ptWide.x() - ptEdge.x()) * i / 8, ptEdge.y()));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return pSlider->width() > nSliderWidth + 100; }, 5000))
        << "slider " << pSlider->width() << " wide";
    const QPoint ptFrom = pSlider->mapToGlobal(QPoint(pSlider->width() * 3 / 4, pSlider->height() / 2));
    const QPoint ptTo = pSlider->mapToGlobal(QPoint(pSlider->width() / 4, pSlider->height() / 2));
    ASSERT_TRUE(cPointer.MoveToAndWait(ptFrom.x(), ptFrom.y()));
    ASSERT_TRUE(cPointer.PressAndWait(1));
    const int nPressed = pSlider->value();
    ASSERT_TRUE(cPointer.MoveToAndWait(ptTo.x(), ptTo.y()));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    EXPECT_LT(pSlider->value(), nPressed);
    EXPECT_LT(pDock->GetFrame(), 150u);
    EXPECT_EQ(pDock->GetFrame(), cModel.GetTimelineData().m_uiCurrentFrame);
    EXPECT_EQ(QString::number(pDock->GetFrame()), ui.m_pwFrameBox->text());

    // A press on the speed box's up arrow speeds growth up as one undo step, which the Edit menu offers
    // and takes, bringing the speed back.
    CDoubleSpinBox* pSpeed = ui.m_pwBranchRate;
    const float fSpeedBefore = cModel.GetTimelineData().m_fBranchRateGUI;
    const float fRateBefore = cModel.GetTimelineData().m_fBranchRate;
    Click(cPointer, pSpeed->mapToGlobal(QPoint(pSpeed->width() - 5, pSpeed->height() / 4)));
    EXPECT_GT(cModel.GetTimelineData().m_fBranchRateGUI, 1.0f);
    EXPECT_FLOAT_EQ(cModel.GetTimelineData().m_fBranchRateGUI / 10.0f,
                    cModel.GetTimelineData().m_fBranchRate);
    EXPECT_EQ("Undo BranchRate change", pTree->GetUndoText());
    EXPECT_EQ(1u, pTree->GetUndoBuffer().size());
    dvtest::ChooseFromMenu(cWindow, cWindow.menuEdit, cWindow.actionUndo);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return pTree->GetUndoBuffer().empty(); }, 5000));
    EXPECT_EQ(fSpeedBefore, cModel.GetTimelineData().m_fBranchRateGUI);
    EXPECT_EQ(fRateBefore, cModel.GetTimelineData().m_fBranchRate);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return pSpeed->value() == static_cast<double>(fSpeedBefore); }, 5000))
        << "the speed box shows " << pSpeed->value();
    // The document was edited: leaving, the person does not save it.
    EXPECT_TRUE(CloseWithoutSaving(cWindow));
}
