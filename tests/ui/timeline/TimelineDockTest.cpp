// The timeline dock on a tree document without a window: its form, playback on a clock the test sets, the
// frame controls, the editing controls with what they store and record for undo, the curve buttons, and
// the refresh that stores nothing.
#include "ui/timeline/CTimelineDockWidget.h"

#include "ui/properties/CSplineButton.h"
#include "ui/timeline/Ui_Timeline.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"

#include "framework/OrlXMLInterface.h"
#include "scene/CFbxWrapper.h"
#include "tests/ui/timeline/TimelineTestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace
{
// Runs the timeline dock against a test document and a clock that stands still until a test moves
// it. Tests act through the form's controls or the dock's own methods, then compare up to four
// places that hold the frame: the dock, the record, the frame box and the slider. Playback
// advances when a test calls Advance(), so each step can be checked on its own. Undo steps, redraw
// requests and curve edits are collected by the fixture's application object, which tests clear
// when earlier actions would blur the counts.
class TimelineDockTest : public dvtest::TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_pDock = std::make_unique<CTimelineDockWidget>();
        // The dock asks this function for the time, so changing m_nNow is enough to let time pass.
        // The lambda reads the fixture's member, so the dock must not outlive the fixture.
        m_pDock->SetClock([this]() { return m_nNow; });
        // The fixed size gives the fields a steady layout for clicks placed by position.
        m_pDock->resize(1215, 147);
        m_pDock->show();
        // The controls take over the document's values here, so tests start with the slider's
        // range at the record's end frame.
        m_pDock->UpdateControls();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        m_pDock.reset();
        TimelineTest::TearDown();
    }

    Ui_Timeline& Ui() { return *m_pDock->Form(); }
    // Types the text over the field's text and presses Return.
    static void TypeAndEnter(QWidget* pField, const QString& strText)
    {
        pField->setFocus();
        // Selecting and erasing first leaves the field truly empty, so that typing an empty text
        // and pressing Return commits an empty field and not the old value.
        QTest::keyClick(pField, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(pField, Qt::Key_Backspace);
        QTest::keyClicks(pField, strText);
        QTest::keyClick(pField, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Space on a checkable group box, which toggles its check as a click on it does.
    static void ToggleGroup(QGroupBox* pGroup)
    {
        pGroup->setFocus();
        QTest::keyClick(pGroup, Qt::Key_Space);
    }
    // A press and release on the up arrow of a number field.
    static void PressUpArrow(QWidget* pField)
    {
        // The point is 5 pixels from the right edge and a quarter of the way down, in the upper
        // half of the arrow column. For a field of 60 by 20 it is (55, 5).
        const QPoint ptArrow(pField->width() - 5, pField->height() / 4);
        QTest::mousePress(pField, Qt::LeftButton, Qt::NoModifier, ptArrow);
        QTest::mouseRelease(pField, Qt::LeftButton, Qt::NoModifier, ptArrow);
    }

    std::unique_ptr<CTimelineDockWidget> m_pDock;
    // The clock counts milliseconds, as the timed playback shows: 125 of them at a rate of 24 make
    // 3 frames.
    std::int64_t m_nNow = 1000;
};
} // namespace

TEST_F(TimelineDockTest, TheFormHoldsItsNamedControlsAndHidesTheForces)
{
    EXPECT_EQ("Timeline", m_pDock->objectName().toStdString());
    EXPECT_EQ("Timeline", m_pDock->windowTitle().toStdString());
    for (const char* szName : {"dockWidgetContents",
                               "m_pwRewind",
                               "m_pwStop",
                               "m_pwPlay",
                               "m_pwLoop",
                               "m_pwTimeSlider",
                               "m_pwFrameBox",
                               "m_pwStepBack",
                               "m_pwStepForward",
                               "m_pwEndLabel",
                               "m_pwEndFrame",
                               "groupBox",
                               "label_3",
                               "m_pPlaybackFPS",
                               "m_pwWind",
                               "label_2",
                               "m_pwWindCurve",
                               "m_pwGrowth",
                               "m_pwBranchRateLabel",
                               "m_pwBranchRate",
                               "m_pwGrowthCurve",
                               "m_pwGrowthWizard",
                               "m_pwAnimateForces",
                               "label",
                               "m_pwForceSmoothing"})
        EXPECT_NE(nullptr, m_pDock->findChild<QWidget*>(szName)) << szName;
    QStringList lRates;
    for (int i = 0; i < Ui().m_pPlaybackFPS->count(); ++i)
        lRates << Ui().m_pPlaybackFPS->itemText(i);
    // The order matters as well as the texts, because other tests choose a rate by its index: 0 is
    // "all frames" and 2 is "24".
    EXPECT_EQ(QStringList({"all frames", "15", "24", "25", "30", "48", "50", "60", "120"}), lRates);
    QStringList lSmoothing;
    for (int i = 0; i < Ui().m_pwForceSmoothing->count(); ++i)
        lSmoothing << Ui().m_pwForceSmoothing->itemText(i);
    // The position in this list stands for a stored number of iterations, so the order is checked
    // too.
    EXPECT_EQ(QStringList({"Off", "Low", "Medium", "High", "Very high"}), lSmoothing);
    EXPECT_TRUE(Ui().m_pwLoop->isCheckable());
    EXPECT_FALSE(Ui().m_pwAnimateForces->isVisible());
    EXPECT_FALSE(Ui().m_pwAnimateForces->isEnabled());
    EXPECT_FALSE(Ui().m_pwGrowthWizard->isEnabled());
    EXPECT_EQ(30, Ui().m_pwTimeSlider->pageStep());
    EXPECT_EQ(0, Ui().m_pwTimeSlider->minimum());
    EXPECT_EQ(300, Ui().m_pwTimeSlider->maximum()) << "the range follows the end frame";
    EXPECT_TRUE(Ui().dockWidgetContents->isEnabled());
    // The part before the decimal point is compared, whatever number of decimals the box shows.
    EXPECT_EQ("300", Ui().m_pwEndFrame->text().section('.', 0, 0).toStdString());

    m_cApp.m_pActive = nullptr;
    m_pDock->UpdateControls();
    EXPECT_FALSE(Ui().dockWidgetContents->isEnabled()) << "no document";
    // The buttons hold pointers to the model's own curves, so without a document they must hold
    // none.
    EXPECT_TRUE(Ui().m_pwGrowthCurve->GetSplines().empty());
}

TEST_F(TimelineDockTest, PlayingEveryFrameStopsOnTheEndFrameAndLoopingWrapsBeforeIt)
{
    // The clock never moves in this test: at "all frames" each call of Advance() is one frame, no
    // matter how much time has passed.
    Ui().m_pwPlay->click();
    for (unsigned int uiFrame = 1; uiFrame <= 300; ++uiFrame)
    {
        ASSERT_TRUE(m_pDock->Advance()) << uiFrame;
        ASSERT_EQ(uiFrame, m_pDock->GetFrame());
    }
    EXPECT_EQ(300u, Record().m_uiCurrentFrame) << "the slider reports every frame";
    // Reaching frame 300 still returned true. The call after it finds nothing left to play, stops
    // the playback and keeps the frame.
    EXPECT_FALSE(m_pDock->Advance()) << "it stops on the end frame";
    EXPECT_EQ(300u, m_pDock->GetFrame());
    EXPECT_FALSE(m_pDock->IsPlaying());
    EXPECT_FALSE(m_pDock->Advance());

    Ui().m_pwRewind->click();
    EXPECT_EQ(0u, Record().m_uiCurrentFrame);
    Ui().m_pwLoop->click();
    // From 298 there is one more frame before the wrap. With the end frame at 300 the loop runs
    // over 0 to 299, so 299 is followed by 0.
    m_pDock->SetFrame(298);
    Ui().m_pwPlay->click();
    EXPECT_TRUE(m_pDock->Advance());
    EXPECT_EQ(299u, m_pDock->GetFrame());
    EXPECT_TRUE(m_pDock->Advance());
    EXPECT_EQ(0u, m_pDock->GetFrame()) << "looping, the end frame is not shown";
    EXPECT_EQ(0u, Record().m_uiCurrentFrame);
    Ui().m_pwStop->click();
    // After a stop the call returns false at once and leaves the frame where the loop had put it.
    EXPECT_FALSE(m_pDock->Advance());
    EXPECT_EQ(0u, m_pDock->GetFrame()) << "stop does not move the frame";
}

TEST_F(TimelineDockTest, ATimedRateAdvancesByTheElapsedTimeAndCarriesTheRemainder)
{
    // Index 2 is "24"; the check of the text guards against a changed list.
    Ui().m_pPlaybackFPS->setCurrentIndex(2);
    ASSERT_EQ("24", Ui().m_pPlaybackFPS->currentText().toStdString());
    EXPECT_EQ("24", Record().m_strPlaybackFPS);
    Ui().m_pwPlay->click();
    // 125 ms at 24 frames a second are exactly 3 frames, so nothing is carried over.
    m_nNow += 125;
    EXPECT_TRUE(m_pDock->Advance());
    EXPECT_EQ(3u, m_pDock->GetFrame());
    EXPECT_FLOAT_EQ(0.0f, m_pDock->GetFrameRemainder());
    // 20 ms are 0.48 of a frame. The frame stays at 3, yet the call returns true, since playback
    // goes on, and the fraction is kept for the next call.
    m_nNow += 20;
    EXPECT_TRUE(m_pDock->Advance());
    EXPECT_EQ(3u, m_pDock->GetFrame());
    EXPECT_FLOAT_EQ(0.48f, m_pDock->GetFrameRemainder());
    // 30 ms add 0.72 to the 0.48 kept, which makes 1.2: one frame forward and 0.2 left. Without
    // the carried part this step would not reach the next frame.
    m_nNow += 30;
    m_pDock->Advance();
    EXPECT_EQ(4u, m_pDock->GetFrame()) << "0.48 + 0.72 frames";
    EXPECT_NEAR(0.2f, m_pDock->GetFrameRemainder(), 1e-5f);
    EXPECT_EQ(4u, Record().m_uiCurrentFrame);
}

// A typed rate far beyond any frame count gives a step in double, limited to the frames, so that the frame
// neither wraps nor comes from an integer conversion out of range.
TEST_F(TimelineDockTest, AHugeRateStopsOnTheEndFrameOrStaysInTheLoop)
{
    for (const bool bLoop : {false, true})
    {
        Ui().m_pwLoop->setChecked(bLoop);
        m_pDock->SetFrame(10);
        TypeAndEnter(Ui().m_pPlaybackFPS->lineEdit(), "1e30");
        EXPECT_EQ("1e+30", Record().m_strPlaybackFPS);
        Ui().m_pwPlay->click();
        // 100 seconds at this rate are 1e32 frames, far beyond what an integer can hold.
        m_nNow += 100000;
        // Without the loop the playback ends in this one call; with it, it goes on.
        EXPECT_EQ(bLoop, m_pDock->Advance());
        EXPECT_LE(m_pDock->GetFrame(), 300u);
        // In the looping pass the exact frame is left open; the limit of 300 above is what holds
        // there.
        EXPECT_EQ(bLoop ? m_pDock->GetFrame() : 300u, m_pDock->GetFrame()) << "without a loop, the end frame";
        // The fraction has to stay from 0 up to but not including 1 even here, or a later step
        // would start with whole frames in hand.
        EXPECT_GE(m_pDock->GetFrameRemainder(), 0.0f);
        EXPECT_LT(m_pDock->GetFrameRemainder(), 1.0f);
    }
}

TEST_F(TimelineDockTest, StepsAndTheStepButtonsStayInsideTheFrames)
{
    // The cases cross both ends and also stand on them. INT32_MIN has no positive counterpart in
    // int, so a step turned around by negating it there would overflow; from 7 it must simply end
    // at 0.
    const struct
    {
        unsigned int m_uiFrom;
        int m_nStep;
        unsigned int m_uiTo;
    } asCases[] = {{3, -5, 0}, {295, 10, 300}, {100, 1, 101}, {0, -1, 0}, {300, 1, 300}, {7, INT32_MIN, 0}};
    for (const auto& c : asCases)
    {
        m_pDock->SetFrame(c.m_uiFrom);
        m_pDock->Step(c.m_nStep);
        // The dock, the record, the box and the slider have to agree after a step, whichever of
        // them a user looks at next.
        EXPECT_EQ(c.m_uiTo, m_pDock->GetFrame()) << c.m_uiFrom << " " << c.m_nStep;
        EXPECT_EQ(c.m_uiTo, Record().m_uiCurrentFrame);
        EXPECT_EQ(QString::number(c.m_uiTo), Ui().m_pwFrameBox->text());
        EXPECT_EQ(static_cast<int>(c.m_uiTo), Ui().m_pwTimeSlider->value());
    }
    m_pDock->SetFrame(0);
    Ui().m_pwStepBack->click();
    EXPECT_EQ(0u, m_pDock->GetFrame());
    Ui().m_pwStepForward->click();
    EXPECT_EQ(1u, Record().m_uiCurrentFrame);
    // Setting a frame directly is held to the end frame too, so 400 becomes 300.
    m_pDock->SetFrame(400);
    EXPECT_EQ(300u, m_pDock->GetFrame());
    Ui().m_pwStepForward->click();
    EXPECT_EQ(300u, m_pDock->GetFrame());
    // The 9s are neither expected result, so they show that both values are written.
    unsigned int uiStart = 9;
    unsigned int uiEnd = 9;
    m_pDock->GetStartEnd(uiStart, uiEnd);
    EXPECT_EQ(0u, uiStart);
    EXPECT_EQ(300u, uiEnd);
}

// Text without digits reads as 0; a number outside the frames is clamped, also one of twenty digits, whose
// digits saturate instead of overflowing.
TEST_F(TimelineDockTest, TheFrameBoxClampsWhatIsTyped)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that is no
    // digit, so "12abc" gives 12.
    const struct
    {
        const char* m_szText;
        unsigned int m_uiFrame;
    } asCases[] = {{"1000", 300}, {"-5", 0},     {"letters", 0}, {"99999999999999999999", 300},
                   {"  42", 42},  {"12abc", 12}, {"+7", 7},      {"", 0}};
    for (const auto& c : asCases)
    {
        // Starting from 150, which no case expects, makes sure that a text read as 0 really moves
        // the frame.
        m_pDock->SetFrame(150);
        TypeAndEnter(Ui().m_pwFrameBox, c.m_szText);
        EXPECT_EQ(c.m_uiFrame, m_pDock->GetFrame()) << c.m_szText;
        EXPECT_EQ(c.m_uiFrame, Record().m_uiCurrentFrame) << c.m_szText;
        // The box is written again with the frame that was accepted, so "1000" does not stay
        // standing over frame 300.
        EXPECT_EQ(QString::number(c.m_uiFrame), Ui().m_pwFrameBox->text()) << c.m_szText;
    }
    // The first number is above the largest signed 32-bit integer and must come through unchanged.
    // The second, with twenty digits, ends at the upper limit given, here the largest unsigned
    // 32-bit value.
    EXPECT_EQ(4000000000u, CTimelineDockWidget::FrameFromText("4000000000", 0, 4000000000u));
    EXPECT_EQ(4294967295u, CTimelineDockWidget::FrameFromText("99999999999999999999", 0, 4294967295u));
}

TEST_F(TimelineDockTest, LoweringTheEndFrameBelowTheCurrentFrameMovesTheFrame)
{
    // Frame 250 lies inside the old range of 300 and outside the new one of 200, so the end frame
    // has to pull it along in the record, the dock and the box.
    m_pDock->SetFrame(250);
    TypeAndEnter(Ui().m_pwEndFrame, "200");
    EXPECT_EQ(200u, Record().m_uiEndFrame);
    EXPECT_EQ(200u, Record().m_uiCurrentFrame);
    EXPECT_EQ(200u, m_pDock->GetFrame());
    EXPECT_EQ(200, Ui().m_pwTimeSlider->maximum());
    EXPECT_EQ("200", Ui().m_pwFrameBox->text().toStdString());
    EXPECT_TRUE(m_cApp.m_vUndoSteps.empty()) << "a typed end frame records no undo step";

    // The field accepts decimals, while the record holds whole frames.
    TypeAndEnter(Ui().m_pwEndFrame, "123.4");
    EXPECT_EQ(123u, Record().m_uiEndFrame);
}

TEST_F(TimelineDockTest, ThePlaybackRateIsStoredAsItsShortestText)
{
    // Numbers are kept to six significant digits without trailing zeros: "29.970" becomes "29.97"
    // and "1234567" becomes "1.23457e+06". Zero, negative numbers, letters and the tiny 0.000001
    // give no usable rate, and the box then shows "all frames".
    const struct
    {
        const char* m_szTyped;
        const char* m_szStored;
        const char* m_szShown;
    } asCases[] = {{"29.970", "29.97", "29.97"},
                   {"0", "", "all frames"},
                   {"letters", "", "all frames"},
                   {"-24", "", "all frames"},
                   {"24", "24", "24"},
                   {"0.000001", "", "all frames"},
                   {"1234567", "1.23457e+06", "1.23457e+06"}};
    for (const auto& c : asCases)
    {
        TypeAndEnter(Ui().m_pPlaybackFPS->lineEdit(), c.m_szTyped);
        EXPECT_EQ(c.m_szStored, Record().m_strPlaybackFPS) << c.m_szTyped;
        EXPECT_EQ(c.m_szShown, Ui().m_pPlaybackFPS->currentText().toStdString()) << c.m_szTyped;
    }
    // A real rate goes in first, so that choosing the first entry has something to replace.
    TypeAndEnter(Ui().m_pPlaybackFPS->lineEdit(), "30");
    Ui().m_pPlaybackFPS->setCurrentIndex(0);
    EXPECT_EQ("", Record().m_strPlaybackFPS) << "choosing all frames";
}

TEST_F(TimelineDockTest, TheSmoothingChoiceShowsTheStoredIterationsAndOffForAnyOther)
{
    // The stored number must match a choice exactly. 500 lies between Medium at 100 and High at
    // 1000, but shows as Off and not as the nearer of the two.
    const struct
    {
        int m_nIterations;
        const char* m_szShown;
    } asCases[] = {{1, "Off"},      {500, "Off"},   {20, "Low"},
                   {100, "Medium"}, {1000, "High"}, {10000, "Very high"}};
    for (const auto& c : asCases)
    {
        // The number goes straight into the model, past the storing of a record, so the test sees
        // what the refresh alone does.
        Model().m_sTimelineData.m_nForceIterations = c.m_nIterations;
        m_pDock->UpdateControls();
        EXPECT_EQ(c.m_szShown, Ui().m_pwForceSmoothing->currentText().toStdString()) << c.m_nIterations;
        EXPECT_EQ(c.m_nIterations, Record().m_nForceIterations) << "showing it stores nothing";
    }

    // A document's hostile count shows as the top of the choices, to which the load holds it.
    OrlMasterXMLInterface cXml;
    ASSERT_TRUE(cXml.LoadDataFromString("<Extra><m_sTimelineData.m_nForceIterations>2000000000</"
                                        "m_sTimelineData.m_nForceIterations></Extra>"));
    // Were the number not limited while loading, it would match no choice and show as Off, as 500
    // does.
    Model().Load(&cXml);
    m_pDock->UpdateControls();
    EXPECT_EQ("Very high", Ui().m_pwForceSmoothing->currentText().toStdString());

    // A choice made in the box is stored, unlike one set by the refresh: the second entry, Low,
    // writes 20.
    Ui().m_pwForceSmoothing->setCurrentIndex(1);
    EXPECT_EQ(20, Record().m_nForceIterations);
}

// The refresh sets every control and the guard keeps their signals from storing a record: a record
// stored would derive the rates from the speed again.
TEST_F(TimelineDockTest, ARefreshStoresNothing)
{
    STimelineData& sModel = Model().m_sTimelineData;
    // This pair cannot come from a stored record, which would derive 0.35 from a speed of 3.5. If
    // the 7 is still there after the refresh, nothing was stored.
    sModel.m_fBranchRate = 7.0f;
    sModel.m_fBranchRateGUI = 3.5f;
    sModel.m_bGrowth = true;
    sModel.m_bWind = true;
    sModel.m_strPlaybackFPS = "48";
    sModel.m_nForceIterations = 100;
    // The end frame and the current frame change together. The refresh must set the slider to 45
    // within a range of 90 without a passing value getting back into the record.
    sModel.m_uiEndFrame = 90;
    sModel.m_uiCurrentFrame = 45;
    m_cApp.m_vUndoSteps.clear();

    m_pDock->UpdateControls();

    EXPECT_EQ(7.0f, Record().m_fBranchRate) << "no record was stored";
    EXPECT_TRUE(Ui().m_pwGrowth->isChecked());
    EXPECT_TRUE(Ui().m_pwBranchRate->isEnabled());
    EXPECT_TRUE(Ui().m_pwWindCurve->isEnabled());
    EXPECT_DOUBLE_EQ(3.5, Ui().m_pwBranchRate->value());
    EXPECT_EQ("48", Ui().m_pPlaybackFPS->currentText().toStdString());
    EXPECT_EQ("Medium", Ui().m_pwForceSmoothing->currentText().toStdString());
    EXPECT_EQ(90, Ui().m_pwTimeSlider->maximum());
    EXPECT_EQ(45u, m_pDock->GetFrame());
    EXPECT_EQ("45", Ui().m_pwFrameBox->text().toStdString());
    ASSERT_EQ(1u, Ui().m_pwGrowthCurve->GetSplines().size());
    // The pointers are compared, not the shapes: the button holds the model's own curve, so an
    // edit made through it reaches the document.
    EXPECT_EQ(Model().GetGrowthCurve(), Ui().m_pwGrowthCurve->GetSplines()[0]);
    EXPECT_EQ(Model().GetWindCurve(), Ui().m_pwWindCurve->GetSplines()[0]);
    EXPECT_TRUE(m_cApp.m_vUndoSteps.empty());
}

TEST_F(TimelineDockTest, TheSwitchesStoreTheirStateWithTheirFollowUps)
{
    // Building and refreshing the dock may have asked for redraws already; clearing them leaves
    // those of the switch.
    m_cApp.Clear();
    ToggleGroup(Ui().m_pwGrowth);
    EXPECT_TRUE(Record().m_bGrowth);
    EXPECT_TRUE(Ui().m_pwBranchRate->isEnabled());
    EXPECT_TRUE(Ui().m_pwGrowthCurve->isEnabled());
    EXPECT_FALSE(Ui().m_pwGrowthWizard->isEnabled()) << "nothing enables the wizard button";
    ASSERT_FALSE(m_cApp.PropertyBarRedraws().empty());
    // The property bar is to be filled again, but not at once.
    EXPECT_TRUE(m_cApp.PropertyBarRedraws().back().m_bRefill);
    EXPECT_FALSE(m_cApp.PropertyBarRedraws().back().m_bImmediate);
    EXPECT_GT(m_cApp.ActiveDisplayRedraws(), 0);
    // Growth changes the tree itself, so the model has to be computed again and not just redrawn.
    EXPECT_TRUE(Model().IsComputeNeeded());

    ToggleGroup(Ui().m_pwWind);
    EXPECT_TRUE(Record().m_bWind);
    EXPECT_TRUE(Ui().m_pwWindCurve->isEnabled());
    ToggleGroup(Ui().m_pwGrowth);
    EXPECT_FALSE(Record().m_bGrowth);
    EXPECT_FALSE(Ui().m_pwBranchRate->isEnabled());
    EXPECT_TRUE(m_cApp.m_vUndoSteps.empty()) << "the switches record no undo step";

    // The call turns growth on in the record and in the box after the switch had just turned it
    // off.
    m_pDock->GrowthWizard();
    EXPECT_TRUE(Record().m_bGrowth);
    EXPECT_TRUE(Ui().m_pwGrowth->isChecked());
    m_cApp.m_pActive = nullptr;
    // With no document the box can still be cleared by hand; the call then checks it again.
    Ui().m_pwGrowth->setChecked(false);
    m_pDock->GrowthWizard();
    EXPECT_TRUE(Ui().m_pwGrowth->isChecked()) << "checked also without a document";
}

TEST_F(TimelineDockTest, APressOnTheSpeedBoxRecordsOneUndoStepBeforeTheValueMoves)
{
    // The speed box is disabled until growth is on, and a disabled field takes no press.
    ToggleGroup(Ui().m_pwGrowth);
    m_cApp.m_vUndoSteps.clear();
    PressUpArrow(Ui().m_pwBranchRate);
    ASSERT_EQ(1u, m_cApp.m_vUndoSteps.size());
    EXPECT_EQ("BranchRate change", m_cApp.m_vUndoSteps[0].m_strLabel);
    // The step holds the speed from before the press, here 1. Recorded after the change, it would
    // bring back the new value and undo nothing.
    EXPECT_EQ(1.0f, m_cApp.m_vUndoSteps[0].m_fSpeed) << "recorded before the change";
    EXPECT_GT(Record().m_fBranchRateGUI, 1.0f) << "the press changed the model live";
    // The speed shown is ten times the branch rate in the record, and both follow while the button
    // is pressed.
    EXPECT_FLOAT_EQ(Record().m_fBranchRateGUI / 10.0f, Record().m_fBranchRate);

    // The end frame records its step in the same way when its arrow is pressed, in contrast to a
    // typed end frame.
    PressUpArrow(Ui().m_pwEndFrame);
    ASSERT_EQ(2u, m_cApp.m_vUndoSteps.size());
    EXPECT_EQ("EndFrame change", m_cApp.m_vUndoSteps[1].m_strLabel);
    EXPECT_GT(Record().m_uiEndFrame, 300u);

    // Reached with the keyboard and typed, the speed applies without an undo step.
    TypeAndEnter(Ui().m_pwBranchRate, "2.5");
    EXPECT_EQ(2u, m_cApp.m_vUndoSteps.size());
    EXPECT_EQ(2.5f, Record().m_fBranchRateGUI);
    // A speed of 2.5 gives a branch rate of 0.25 and a leaf rate of 0.025, a tenth and a hundredth
    // of it.
    EXPECT_FLOAT_EQ(0.25f, Record().m_fBranchRate);
    EXPECT_FLOAT_EQ(0.025f, Record().m_fLeafRate);
}

TEST_F(TimelineDockTest, TheCurveButtonsOpenTheCurveEditorOverTheFrames)
{
    // The curve buttons are enabled by these two switches; until then a click on them does
    // nothing.
    ToggleGroup(Ui().m_pwGrowth);
    ToggleGroup(Ui().m_pwWind);
    // An end frame other than the usual 300 shows that the editor's range is taken from the
    // record.
    Store([](STimelineData& s) { s.m_uiEndFrame = 120; });
    m_pDock->UpdateControls();
    QTest::mouseClick(Ui().m_pwGrowthCurve, Qt::LeftButton);
    QTest::mouseClick(Ui().m_pwWindCurve, Qt::LeftButton);
    ASSERT_EQ(2u, m_cApp.m_vCurveEdits.size());
    const struct
    {
        CSplineProperty* m_pCurve;
        QWidget* m_pButton;
    } asExpected[] = {{Model().GetGrowthCurve(), Ui().m_pwGrowthCurve},
                      {Model().GetWindCurve(), Ui().m_pwWindCurve}};
    for (int i = 0; i < 2; ++i)
    {
        const dvtest::TimelineSysApp::SCurveEdit& sEdit = m_cApp.m_vCurveEdits[i];
        EXPECT_EQ(std::vector<CSplineProperty*>({asExpected[i].m_pCurve}), sEdit.m_vCurves);
        EXPECT_EQ(2, sEdit.m_nMode) << "profile curves";
        EXPECT_EQ(-1, sEdit.m_nLevel);
        EXPECT_EQ(0.0f, sEdit.m_fMinimum);
        EXPECT_EQ(120.0f, sEdit.m_fMaximum);
        QWidget* pButton = asExpected[i].m_pButton;
        // The editor is placed at the button's top right pixel, in screen coordinates.
        EXPECT_EQ(pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), sEdit.m_ptAt);
    }
    m_cApp.m_pActive = nullptr;
    // The dock is not refreshed after the document goes, so the button is still enabled and the
    // slot itself has to notice that there is none.
    Ui().m_pwGrowthCurve->click();
    EXPECT_EQ(2u, m_cApp.m_vCurveEdits.size()) << "nothing without a document";
}

TEST_F(TimelineDockTest, AnFbxSceneFollowsTheFrameAndTheWizardButtonAsksTheHost)
{
    CFbxWrapper cScene(nullptr, false);
    int nWizards = 0;
    m_pDock->SetHost({[&cScene]() { return &cScene; }, [&nWizards]() { ++nWizards; }});
    // The count may already have grown while the dock was set up, so the test compares with it and
    // not with zero.
    const int nBefore = m_pDock->GetControlUpdates();
    m_cApp.Clear();
    // The slider stood at 0. A value equal to the old one would send no signal, which is also why
    // 13 follows 12 further down.
    Ui().m_pwTimeSlider->setValue(12);
    EXPECT_EQ(12u, Record().m_uiCurrentFrame);
    EXPECT_GT(m_pDock->GetControlUpdates(), nBefore) << "with a scene the slider refreshes the dock";
    EXPECT_GT(m_cApp.ActiveDisplayRedraws(), 0);
    // The slot is called directly because the wizard button is disabled in the form.
    m_pDock->SlotWizard();
    EXPECT_EQ(1, nWizards);

    // Both callbacks refer to locals of this test, while the dock lives on until TearDown.
    // Clearing them keeps the dock from calling into objects that are gone, and it also sets up
    // the case without a scene.
    m_pDock->SetHost({});
    const int nWithout = m_pDock->GetControlUpdates();
    Ui().m_pwTimeSlider->setValue(13);
    EXPECT_EQ(nWithout, m_pDock->GetControlUpdates());
}

TEST_F(TimelineDockTest, WithoutADocumentTheSlotsChangeNoModel)
{
    m_cApp.m_pActive = nullptr;
    m_pDock->UpdateControls();
    // The refresh had disabled the contents. They are enabled again by force, so that the input
    // reaches the controls and the slots themselves must refuse to write.
    Ui().dockWidgetContents->setEnabled(true);
    ToggleGroup(Ui().m_pwGrowth);
    TypeAndEnter(Ui().m_pwEndFrame, "50");
    // A press on the speed box would normally lead here and record an undo step; without a
    // document there is nothing to record.
    m_pDock->BranchRateStartScroll();
    EXPECT_FALSE(Record().m_bGrowth);
    EXPECT_EQ(300u, Record().m_uiEndFrame);
    EXPECT_TRUE(m_cApp.m_vUndoSteps.empty());
    // Playback still runs on the dock's own frames.
    Ui().m_pwPlay->click();
    // The dock keeps its own frame and range, so playback moves on while the record stays at 0.
    EXPECT_TRUE(m_pDock->Advance());
    EXPECT_EQ(0u, Record().m_uiCurrentFrame);
}
