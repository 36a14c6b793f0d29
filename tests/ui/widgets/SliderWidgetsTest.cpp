/*
 * Feeds thumb wheels, sliders and a combo box with mouse and wheel events or calls their setters,
 * then reads back values, positions and recorded signals. Apart from the combo box's focus test no
 * widget is shown, as events sent straight to a widget need no window. Steps inside a test build
 * on each other: the remainder, range or value left by one is where the next starts.
 */
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/CThumbWheel.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// Sends a press at x, then a move to each further x while the left button is held.
void Drag(QWidget* pWidget, const std::vector<int>& vXs, Qt::KeyboardModifiers eModifiers = Qt::NoModifier)
{
    // vXs needs at least one entry, as its first is read unchecked. No release is sent, so the
    // next Drag simply starts with another press.
    const int y = pWidget->height() / 2;
    QMouseEvent cPress(QEvent::MouseButtonPress, QPointF(vXs.front(), y), Qt::LeftButton, Qt::LeftButton,
                       eModifiers);
    QApplication::sendEvent(pWidget, &cPress);
    for (size_t i = 1; i < vXs.size(); ++i)
    {
        QMouseEvent cMove(QEvent::MouseMove, QPointF(vXs[i], y), Qt::NoButton, Qt::LeftButton, eModifiers);
        QApplication::sendEvent(pWidget, &cMove);
    }
}

TEST(ThumbWheel, CountsWholeStepsOfTwentyPixelsAndKeepsTheRemainder)
{
    CThumbWheel cWheel;
    cWheel.resize(100, 20);
    QSignalSpy cDeltas(&cWheel, &CThumbWheel::SignalValueChanged);
    QSignalSpy cStarts(&cWheel, &CThumbWheel::SignalStartSpin);
    Drag(&cWheel, {10, 55});
    ASSERT_EQ(cDeltas.count(), 1);
    EXPECT_EQ(cDeltas[0][0].toInt(), 45);
    EXPECT_EQ(cStarts.count(), 1);
    EXPECT_EQ(cWheel.GetSteps(), 2);
    EXPECT_EQ(cWheel.GetStepRemainder(), 5);
    // The first drag's 45 pixels were two steps with 5 left over, and those 5 count again here: 5
    // + 16 = 21 gives one step and a remainder of 1. The two earlier steps are not added in.
    Drag(&cWheel, {55, 71});
    EXPECT_EQ(cWheel.GetSteps(), 1);
    EXPECT_EQ(cWheel.GetStepRemainder(), 1);

    // Exactly 20 counts no step, 21 counts one.
    cWheel.Reset();
    Drag(&cWheel, {0, 20});
    EXPECT_EQ(cWheel.GetSteps(), 0);
    Drag(&cWheel, {20, 21});
    EXPECT_EQ(cWheel.GetSteps(), 1);
    // To the left the steps are negative.
    cWheel.Reset();
    // -45 pixels are cut towards zero, giving -2 steps and not -3.
    Drag(&cWheel, {50, 5});
    EXPECT_EQ(cWheel.GetSteps(), -2);
}

TEST(ThumbWheel, ShiftMultipliesTheMotionByTen)
{
    CThumbWheel cWheel;
    cWheel.resize(100, 20);
    QSignalSpy cDeltas(&cWheel, &CThumbWheel::SignalValueChanged);
    // 3 pixels times 10 are 30: one step of 20 with 10 left over.
    Drag(&cWheel, {10, 13}, Qt::ShiftModifier);
    ASSERT_EQ(cDeltas.count(), 1);
    EXPECT_EQ(cDeltas[0][0].toInt(), 30);
    EXPECT_EQ(cWheel.GetSteps(), 1);
    EXPECT_EQ(cWheel.GetStepRemainder(), 10);
}

TEST(ThumbWheel, GroovesFollowTheTotalMotionInBothDirections)
{
    CThumbWheel cWheel;
    cWheel.resize(60, 20);
    Drag(&cWheel, {30, 25});
    EXPECT_EQ(cWheel.GetTotalMotion(), -5);
    // Grooves stand 20 pixels apart, shifted by the motion of -5. The first lies just outside the
    // left edge; the one after 55 would be at 75, beyond the width of 60.
    EXPECT_EQ(cWheel.GrooveXs(60), (std::vector<int>{-5, 15, 35, 55}));
    EXPECT_TRUE(cWheel.GrooveXs(1).empty());
    cWheel.Reset();
    EXPECT_EQ(cWheel.GrooveXs(45), (std::vector<int>{0, 20, 40}));
}

TEST(ThumbWheelNumber, WheelMotionMovesTheValueByAHundredthPerPixelWithinTheLimits)
{
    CThumbWheelNumber cNumber;
    cNumber.resize(200, 22);
    cNumber.SetMinMax(0.0f, 1.0f);
    cNumber.SetValue(0.99f, false);
    QSignalSpy cChanged(&cNumber, &CThumbWheelNumber::ValueChanged);
    // 0.99 + 5 x 0.01 would be 1.04 and is held at 1. The next motion starts from the held value:
    // 1 - 0.30 = 0.7, where 1.04 would have led to 0.74.
    cNumber.ThumbWheelChanged(5);
    EXPECT_FLOAT_EQ(cNumber.GetValue(), 1.0f);
    EXPECT_EQ(cChanged.count(), 1);
    cNumber.ThumbWheelChanged(-30);
    EXPECT_NEAR(cNumber.GetValue(), 0.7f, 1e-4);
    EXPECT_EQ(cNumber.GetSpinBox()->decimals(), 3);
}

TEST(ThumbWheelNumber, TheResetButtonShowsOnlyWithADefault)
{
    CThumbWheelNumber cNumber;
    cNumber.SetMinMax(-10.0f, 10.0f);
    QToolButton* pReset = cNumber.GetResetButton();
    EXPECT_EQ(pReset->objectName(), "ThumbwheelReset");
    // The widget is never shown, so isVisible() would be false either way; isHidden() tells
    // whether the button itself was hidden.
    EXPECT_TRUE(pReset->isHidden());
    // With true the value also becomes the default that the button restores; with false, as for 7
    // below, the default of 2.5 stays.
    cNumber.SetValue(2.5f, true);
    EXPECT_FALSE(pReset->isHidden());
    cNumber.SetValue(7.0f, false);
    pReset->click();
    EXPECT_FLOAT_EQ(cNumber.GetValue(), 2.5f);
    cNumber.SetDefault(3.4028235e38f);
    EXPECT_TRUE(pReset->isHidden());
}

TEST(SmartSlider, SymmetricRangesFollowASquareLaw)
{
    CSmartSlider cSlider;
    cSlider.SetMinMax(-1.0f, 1.0f);
    // Zero sits at 50000 on a scale from 0 to 100000, and the distance from there follows the root
    // of the value: sqrt(0.25) = 0.5, so 50000 + 0.5 x 50000 = 75000. A linear scale would give
    // 62500.
    cSlider.SetValue(0.25f);
    EXPECT_EQ(cSlider.GetSlider()->value(), 75000);
    EXPECT_NEAR(cSlider.GetValue(), 0.25f, 1e-5);
    cSlider.SetValue(-1.0f);
    EXPECT_EQ(cSlider.GetSlider()->value(), 0);
    cSlider.SetMinMax(0.0f, 1.0f);
    // A range that is not symmetric about zero is linear: 0.25 x 100000 = 25000.
    cSlider.SetValue(0.25f);
    EXPECT_EQ(cSlider.GetSlider()->value(), 25000);
    EXPECT_EQ(cSlider.GetResetButton()->text(), "R");
    QSignalSpy cChanged(&cSlider, &CSmartSlider::SliderChanged);
    cSlider.GetResetButton()->click();
    EXPECT_EQ(cChanged.count(), 1);
    EXPECT_FLOAT_EQ(cSlider.GetValue(), 0.0f);
}

TEST(SmartSlider, AnEmptyRangeOrAnUndefinedValueKeepsThePosition)
{
    CSmartSlider cSlider;
    cSlider.SetValue(0.5f);
    ASSERT_EQ(cSlider.GetSlider()->value(), 50000);
    // With equal limits a share of the range would mean a division by zero, so the position has to
    // stay where it was.
    cSlider.SetMinMax(2.0f, 2.0f);
    EXPECT_EQ(cSlider.GetSlider()->value(), 50000);
    EXPECT_TRUE(std::isfinite(cSlider.GetValue()));
    // The value read under the empty range (2) is set again under the new one.
    cSlider.SetMinMax(0.0f, 1.0f);
    EXPECT_EQ(cSlider.GetSlider()->value(), 100000);
    cSlider.SetValue(0.5f);
    // NaN compares false with both limits, so a plain clamp need not catch it; infinity is ordered
    // and ends at the maximum.
    cSlider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(cSlider.GetSlider()->value(), 50000);
    cSlider.SetValue(std::numeric_limits<float>::infinity());
    EXPECT_EQ(cSlider.GetSlider()->value(), 100000);
}

TEST(ClickSlider, TheValueJumpsUnderThePointerWithoutPressSignals)
{
    CClickSlider cSlider;
    cSlider.setOrientation(Qt::Horizontal);
    cSlider.setRange(0, 100);
    // The expected values take 19 pixels off the length, leaving a track of 200: x = 100 is half
    // of it and gives 50, while 218 would give 109 and is cut to 100.
    cSlider.resize(219, 20);
    QSignalSpy cMoved(&cSlider, &QSlider::sliderMoved);
    QSignalSpy cPressed(&cSlider, &QSlider::sliderPressed);
    QSignalSpy cReleased(&cSlider, &QSlider::sliderReleased);
    QTest::mouseClick(&cSlider, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(cSlider.value(), 50);
    ASSERT_EQ(cMoved.count(), 1);
    EXPECT_EQ(cMoved[0][0].toInt(), 50);
    EXPECT_EQ(cPressed.count(), 0);
    EXPECT_EQ(cReleased.count(), 0);
    // Beyond the track the value stops at the maximum.
    QTest::mouseClick(&cSlider, Qt::LeftButton, Qt::NoModifier, QPoint(218, 10));
    EXPECT_EQ(cSlider.value(), 100);

    // A vertical slider has its maximum at the top.
    cSlider.setOrientation(Qt::Vertical);
    // The track is now 119 - 19 = 100 pixels, and y counts from the top: 100 - 25 = 75.
    cSlider.resize(20, 119);
    QTest::mouseClick(&cSlider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 25));
    EXPECT_EQ(cSlider.value(), 75);
}

TEST(ClickSlider, ASliderWithoutTrackKeepsItsValue)
{
    // These widths leave tracks of 0 and -9 pixels, on which no position can be turned into a
    // share.
    for (int nWidth : {19, 10})
    {
        CClickSlider cSlider;
        cSlider.setOrientation(Qt::Horizontal);
        cSlider.setRange(0, 100);
        cSlider.setValue(30);
        cSlider.resize(nWidth, 20);
        QTest::mouseClick(&cSlider, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
        EXPECT_EQ(cSlider.value(), 30) << nWidth;
    }
}

TEST(NoWheelComboBox, WithoutFocusTheWheelGoesToTheParent)
{
    QScrollArea cArea;
    auto* pPage = new QWidget();
    auto* pLayout = new QVBoxLayout(pPage);
    auto* pFocus = new QLineEdit(pPage);
    pLayout->addWidget(pFocus);
    auto* pCombo = new CNoWheelComboBox(pPage);
    pCombo->addItems({"One", "Two", "Three"});
    pLayout->addWidget(pCombo);
    pLayout->addSpacing(2000);
    pPage->resize(180, 2200);
    cArea.setWidget(pPage);
    cArea.resize(200, 200);
    cArea.show();
    QApplication::processEvents();
    pFocus->setFocus();
    ASSERT_FALSE(pCombo->hasFocus());
    const QPoint point = pCombo->rect().center();
    // An angle of -120 is one notch towards the user, which takes a combo box to its next entry:
    // from 0 to 1 once it has the focus.
    QWheelEvent cWheel(point, pCombo->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pCombo, &cWheel);
    // Ignored, so that the toolkit hands the wheel on to the parents.
    EXPECT_FALSE(cWheel.isAccepted());
    EXPECT_EQ(pCombo->currentIndex(), 0);
    pCombo->setFocus();
    ASSERT_TRUE(pCombo->hasFocus());
    QWheelEvent cFocused(point, pCombo->mapToGlobal(point), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pCombo, &cFocused);
    EXPECT_EQ(pCombo->currentIndex(), 1);
    // StrongFocus, unlike WheelFocus, does not let the wheel itself give the box the focus.
    EXPECT_EQ(pCombo->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(pCombo->maxVisibleItems(), 100);
}

TEST(NoWheelComboBox, TheListIsWideEnoughForTheLongestEntry)
{
    CNoWheelComboBox cCombo;
    cCombo.setEditable(true);
    cCombo.SetIconOnly();
    EXPECT_FALSE(cCombo.isEditable());
    cCombo.addItems({"Short", QString(300, QLatin1Char('m'))});
    const QFontMetrics cMetrics(cCombo.font());
    EXPECT_GE(cCombo.PopupWidth(),
              cMetrics.horizontalAdvance(QString(300, QLatin1Char('m'))) + 10 * cMetrics.averageCharWidth());
}
} // namespace
