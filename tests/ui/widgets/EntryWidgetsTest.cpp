/*
 * Checks the number and text fields and the popup dialogs through real focus changes, keystrokes,
 * drags and wheel events. The spin box tests share a fixture with a second field beside the spin
 * box: a test sets the range, shows the window, moves the focus in, types or drags, and moves the
 * focus out to commit. The order matters, because the spin box keeps the first range it is given
 * and focus needs an active window. Modifier keys and the override cursor belong to
 * application-wide objects, so the fixture resets them around each test.
 */
#include "ui/widgets/CClickAwayDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CLineEditWithClear.h"
#include "ui/widgets/CMyLineEdit.h"
#include "ui/widgets/CNewPresetDialog.h"
#include "ui/widgets/SpinFieldWiring.h"
#include "ui/widgets/Ui_CNewPresetDialog.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/TestSysApp.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The spin box's text field.
QLineEdit* Edit(CDoubleSpinBox* pSpin)
{
    // QAbstractSpinBox::lineEdit() is protected, so the field is looked up as a child widget.
    return pSpin->findChild<QLineEdit*>();
}

// A window with a spin box and a second field that takes the focus away from it.
class SpinBoxTest : public testing::Test
{
protected:
    SpinBoxTest()
    {
        // The layout and both fields are children of m_cWindow and are deleted with it; the raw
        // pointers below own nothing.
        auto* pLayout = new QVBoxLayout(&m_cWindow);
        m_pSpin = new CDoubleSpinBox(&m_cWindow);
        m_pOther = new QLineEdit(&m_cWindow);
        pLayout->addWidget(m_pSpin);
        pLayout->addWidget(m_pOther);
        dvtest::SysApp().SetModifiers(false, false, false);
    }
    ~SpinBoxTest() override
    {
        // A failed ASSERT in the middle of a drag returns before the mouse release and can leave
        // Shift set and the cursor hidden for later tests. restoreOverrideCursor removes one
        // cursor from a stack, hence the loop.
        dvtest::SysApp().SetModifiers(false, false, false);
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
    }

    // Shows the window once the test has configured the spin box, as an owner does.
    void Show()
    {
        // Keyboard focus goes to a widget in the active window, so the window is activated
        // explicitly, and the pending events are processed before the test goes on.
        m_cWindow.show();
        QApplication::setActiveWindow(&m_cWindow);
        QApplication::processEvents();
    }
    void FocusIn()
    {
        m_pSpin->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    void FocusOut()
    {
        // Giving the focus to the neighbour is what makes the spin box lose it and commit.
        m_pOther->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    // Types the text over the whole field, as a person who selected it all.
    void Type(const QString& strText)
    {
        // With the old text selected the first key replaces it. Empty text has no keys to send, so
        // Backspace deletes the selection instead.
        Edit(m_pSpin)->selectAll();
        if (strText.isEmpty())
            QTest::keyClick(Edit(m_pSpin), Qt::Key_Backspace);
        else
            QTest::keyClicks(Edit(m_pSpin), strText);
    }
    // Centre of the up arrow in the spin box's own coordinates. The style option is filled by hand
    // because initStyleOption is protected. The style works from the widget's current size, so
    // call this after Show().
    QPoint UpArrow() const
    {
        QStyleOptionSpinBox cOption;
        cOption.initFrom(m_pSpin);
        cOption.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
        cOption.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        return m_pSpin->style()
            ->subControlRect(QStyle::CC_SpinBox, &cOption, QStyle::SC_SpinBoxUp, m_pSpin)
            .center();
    }
    void Move(const QPoint& cPoint)
    {
        // QTest::mouseMove cannot say that a button is held, so the event is built here: no button
        // caused the move, but the left one is down.
        QMouseEvent cMove(QEvent::MouseMove, cPoint, m_pSpin->mapToGlobal(cPoint), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pSpin, &cMove);
    }

    QWidget m_cWindow;
    CDoubleSpinBox* m_pSpin = nullptr;
    QLineEdit* m_pOther = nullptr;
};
} // namespace

TEST_F(SpinBoxTest, KeepsItsClassNameForTheUserDragRuleAndTakesNoWheelFocus)
{
    // inherits() compares class names at run time, so renaming the class or dropping its Q_OBJECT
    // macro would break code that recognises the field by this string.
    EXPECT_TRUE(m_pSpin->inherits("CDoubleSpinBox"));
    // StrongFocus takes Tab and clicks but not the wheel; a QAbstractSpinBox starts out with
    // WheelFocus.
    EXPECT_EQ(Qt::StrongFocus, m_pSpin->focusPolicy());
    EXPECT_EQ(Qt::NoContextMenu, m_pSpin->contextMenuPolicy());
    EXPECT_EQ(Qt::NoContextMenu, Edit(m_pSpin)->contextMenuPolicy());
    // With a validator the line edit would block keys and hold back its finished signal for
    // unacceptable text. Without one the text gets through, and the spin box has to judge it on
    // commit.
    EXPECT_EQ(nullptr, Edit(m_pSpin)->validator());
}

TEST_F(SpinBoxTest, TheLimitsAreTakenOverOnceAndTheToolkitRangeOpens)
{
    // The first setRange supplies the real limits. The toolkit's own range then opens to the float
    // limits, so that QDoubleSpinBox does not refuse a typed value before the field can clamp it.
    m_pSpin->setRange(0.0, 1.0);
    // -1 is neither of the expected limits, so a GetMinMax that wrote nothing would be noticed.
    float fMin = -1.0f;
    float fMax = -1.0f;
    m_pSpin->GetMinMax(fMin, fMax);
    EXPECT_EQ(0.0f, fMin);
    EXPECT_EQ(1.0f, fMax);
    EXPECT_EQ(-static_cast<double>(FLT_MAX), m_pSpin->minimum());
    EXPECT_EQ(static_cast<double>(FLT_MAX), m_pSpin->maximum());
    // A later range no longer moves the limits.
    m_pSpin->setRange(5.0, 6.0);
    m_pSpin->GetMinMax(fMin, fMax);
    EXPECT_EQ(0.0f, fMin);
    EXPECT_EQ(1.0f, fMax);
}

TEST_F(SpinBoxTest, ATypedValueBeyondTheLimitsIsSeenThenClampedOnFocusOut)
{
    m_pSpin->setRange(0.0, 1.0);
    m_pSpin->setValue(0.5);
    Show();
    FocusIn();
    QSignalSpy cValues(m_pSpin, qOverload<double>(&QDoubleSpinBox::valueChanged));
    QSignalSpy cFinished(m_pSpin, &QAbstractSpinBox::editingFinished);
    Type(QStringLiteral("5"));
    // While typing, the owner hears the raw 5 although the limit is 1; the clamp waits for the
    // commit, so handlers have to cope with values outside the range.
    ASSERT_FALSE(cValues.isEmpty());
    EXPECT_EQ(5.0, cValues.last().at(0).toDouble());
    FocusOut();
    EXPECT_EQ(1.0, m_pSpin->value());
    EXPECT_EQ(QStringLiteral("1"), m_pSpin->text());
    // The clamp on leaving is told as a further value, so the owner's last one is 1 again and
    // agrees with the field.
    EXPECT_EQ(1.0, cValues.last().at(0).toDouble());
    EXPECT_EQ(1, cFinished.count());
}

TEST_F(SpinBoxTest, LeavingWithoutAChangeEmitsNoEditingFinished)
{
    m_pSpin->setRange(0.0, 10.0);
    m_pSpin->setValue(3.0);
    Show();
    FocusIn();
    QSignalSpy cFinished(m_pSpin, &QAbstractSpinBox::editingFinished);
    FocusOut();
    EXPECT_EQ(0, cFinished.count());
    // A commit with Return is told once; leaving afterwards adds nothing.
    FocusIn();
    Type(QStringLiteral("4"));
    QTest::keyClick(Edit(m_pSpin), Qt::Key_Return);
    EXPECT_EQ(4.0, m_pSpin->value());
    EXPECT_EQ(1, cFinished.count());
    FocusOut();
    EXPECT_EQ(1, cFinished.count());
}

TEST_F(SpinBoxTest, AnEmptyTextCommitsZeroClampedIntoTheLimits)
{
    struct SCase
    {
        double dMin;
        double dMax;
        double dValue;
    };
    // The second case has limits 2 to 3, so the 0 that empty text stands for is raised to 2.
    for (const SCase& s : {SCase{-1.0, 1.0, 0.0}, SCase{2.0, 3.0, 2.0}})
    {
        // The limits are taken over once per spin box, so each case needs a new one.
        CDoubleSpinBox cSpin(&m_cWindow);
        cSpin.setRange(s.dMin, s.dMax);
        // Starting at the maximum keeps the expected result apart from the starting value in both
        // cases.
        cSpin.setValue(s.dMax);
        cSpin.show();
        cSpin.setFocus();
        Edit(&cSpin)->clear();
        QTest::keyClick(Edit(&cSpin), Qt::Key_Return);
        EXPECT_EQ(s.dValue, cSpin.value()) << s.dMin;
    }
}

// Not a finite number: the field keeps its last value and nothing non-finite comes through.
TEST_F(SpinBoxTest, TextThatIsNotAFiniteNumberIsNotTakenOver)
{
    m_pSpin->setRange(-100.0, 100.0);
    m_pSpin->setDecimals(3);
    m_pSpin->setValue(7.0);
    Show();
    FocusIn();
    for (const char* pText : {"abc", "nan", "inf", "-inf", "1e999", "0,5", "1\n2"})
    {
        Edit(m_pSpin)->setText(QString::fromUtf8(pText));
        QTest::keyClick(Edit(m_pSpin), Qt::Key_Return);
        // Seven has to survive each of these texts; 0 would mean that an unreadable text was
        // committed as a number.
        EXPECT_EQ(7.0, m_pSpin->value()) << pText;
        QString strText = QString::fromUtf8(pText);
        int nPosition = 0;
        // validate() takes the text and the position by reference and may change them, so each
        // round passes new copies.
        EXPECT_EQ(QValidator::Invalid, m_pSpin->validate(strText, nPosition)) << pText;
        // valueFromText has no way to report a failure and answers 0, so the commit must check the
        // text before it uses that result.
        EXPECT_EQ(0.0, m_pSpin->valueFromText(QString::fromUtf8(pText))) << pText;
    }
    FocusOut();
    EXPECT_EQ(7.0, m_pSpin->value());
}

TEST_F(SpinBoxTest, NumbersReadThePointUnderACommaLocale)
{
    // The point stays the decimal sign whatever the locale says, in reading as well as in
    // validating.
    dvtest::ScopedCommaLocale cLocale;
    EXPECT_EQ(0.5, m_pSpin->valueFromText(QStringLiteral("0.5")));
    QString strText = QStringLiteral("0.5");
    int nPosition = 0;
    EXPECT_EQ(QValidator::Acceptable, m_pSpin->validate(strText, nPosition));
}

TEST_F(SpinBoxTest, TheTextSnapsToTheSingleStepAndTheValueStays)
{
    m_pSpin->setRange(-1e7, 1e7);
    // QDoubleSpinBox rounds a stored value to its decimals; six of them let 0.123456 through
    // unchanged, as the value check below needs.
    m_pSpin->setDecimals(6);
    struct SCase
    {
        double dStep;
        double dValue;
        const char* pText;
    };
    // Halves snap upwards, not away from zero: 2.5 shows 3 and -2.5 shows -2. Large numbers are
    // written with six significant digits, so 1234567 becomes 1.23457e+06. A step of 0 turns
    // snapping off, which also avoids a division by it.
    const SCase aCases[] = {{1.0, 2.5, "3"},
                            {1.0, 2.4, "2"},
                            {1.0, -2.5, "-2"},
                            {0.01, 0.123456, "0.12"},
                            {1.0, 1234567.0, "1.23457e+06"},
                            {0.0, 0.25, "0.25"}};
    for (const SCase& s : aCases)
    {
        m_pSpin->setSingleStep(s.dStep);
        m_pSpin->setValue(s.dValue);
        EXPECT_EQ(QString::fromLatin1(s.pText), m_pSpin->text()) << s.dValue;
        // Snapping concerns the shown text; the stored value keeps its fraction, so committing
        // without an edit must not read the text back.
        EXPECT_EQ(s.dValue, m_pSpin->value());
    }
}

TEST_F(SpinBoxTest, DraggingUpOnTheArrowsGrowsWithTheSquareAndShiftMultipliesByAHundred)
{
    m_pSpin->setRange(-1000.0, 1000.0);
    m_pSpin->setSingleStep(1.0);
    m_pSpin->setValue(0.0);
    Show();
    QSignalSpy cStart(m_pSpin, &CDoubleSpinBox::StartSpin);
    QSignalSpy cEnd(m_pSpin, &CDoubleSpinBox::EndSpin);
    const QPoint cPress = UpArrow();
    QTest::mousePress(m_pSpin, Qt::LeftButton, Qt::NoModifier, cPress);
    EXPECT_EQ(1, cStart.count());
    // The press stepped once.
    EXPECT_EQ(1.0, m_pSpin->value());
    // ASSERT, since the next line dereferences the cursor.
    ASSERT_NE(nullptr, QApplication::overrideCursor());
    EXPECT_EQ(Qt::BlankCursor, QApplication::overrideCursor()->shape());
    // Ten pixels up are 10 * 10 / 100 = 1 step, added to the 1 left by the press.
    Move(cPress - QPoint(0, 10));
    EXPECT_DOUBLE_EQ(2.0, m_pSpin->value());
    // Each move is measured from the press point and not from the previous move: one pixel below
    // it is 1 * 1 / 100 of a step down, so 2 becomes 1.99.
    Move(cPress + QPoint(0, 1));
    EXPECT_DOUBLE_EQ(1.99, m_pSpin->value());
    // Shift is read from the application object; the mouse events sent here carry no modifier.
    dvtest::SysApp().SetModifiers(true, false, false);
    Move(cPress - QPoint(0, 10));
    // The same ten pixels with Shift are 1 * 100 steps: 1.99 + 100 = 101.99.
    EXPECT_DOUBLE_EQ(101.99, m_pSpin->value());
    QTest::mouseRelease(m_pSpin, Qt::LeftButton, Qt::NoModifier, cPress);
    EXPECT_EQ(1, cEnd.count());
    EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST_F(SpinBoxTest, ADragPastALimitStopsThereButKeepsTheOvershoot)
{
    m_pSpin->setRange(0.0, 2.0);
    m_pSpin->setSingleStep(1.0);
    m_pSpin->setValue(1.0);
    Show();
    const QPoint cPress = UpArrow();
    QTest::mousePress(m_pSpin, Qt::LeftButton, Qt::NoModifier, cPress);
    EXPECT_EQ(2.0, m_pSpin->value());
    // 20 * 20 / 100 = 4 steps, so the drag's running value reaches 6 while the field shows its
    // limit of 2.
    Move(cPress - QPoint(0, 20));
    EXPECT_EQ(2.0, m_pSpin->value());
    // Four steps above the limit: moving down ten pixels undoes one of them only.
    Move(cPress + QPoint(0, 10));
    // 6 - 1 = 5 is still above the limit. A drag that continued from the clamped 2 would show 1
    // here.
    EXPECT_EQ(2.0, m_pSpin->value());
    QTest::mouseRelease(m_pSpin, Qt::LeftButton, Qt::NoModifier, cPress);
}

// An owner wires its field through one call: typing and leaving tells it each value and then the end of
// typing once; a drag on the arrows tells it the start, every value and the end, each to its own handler.
TEST_F(SpinBoxTest, AWiredFieldTellsItsOwnerEachValueTheEndOfTypingAndAWholeDrag)
{
    m_pSpin->setRange(0.0, 100.0);
    m_pSpin->setSingleStep(1.0);
    m_pSpin->setValue(0.0);
    std::vector<std::string> vHeard;
    // The handlers come in the order value, end of typing, start of drag, end of drag; the lambdas
    // write into vHeard by reference.
    dvforms::ConnectSpinField(
        m_pSpin, &m_cWindow, [&vHeard](double dValue) { vHeard.push_back(std::to_string(dValue)); },
        [&vHeard]() { vHeard.emplace_back("done"); }, [&vHeard]() { vHeard.emplace_back("start"); },
        [&vHeard]() { vHeard.emplace_back("end"); });
    Show();
    FocusIn();
    Type(QStringLiteral("7"));
    FocusOut();
    // A value inside the limits is told once: leaving the field commits the 7 without repeating
    // it.
    EXPECT_EQ((std::vector<std::string>{std::to_string(7.0), "done"}), vHeard);

    vHeard.clear();
    const QPoint cPress = UpArrow();
    QTest::mousePress(m_pSpin, Qt::LeftButton, Qt::NoModifier, cPress);
    Move(cPress - QPoint(0, 10));
    QTest::mouseRelease(m_pSpin, Qt::LeftButton, Qt::NoModifier, cPress);
    // The start comes before the value of the press itself (7 + 1), so an owner can record the old
    // state first. The move adds 10 * 10 / 100 = 1 more, and a drag does not report the end of
    // typing.
    EXPECT_EQ((std::vector<std::string>{"start", std::to_string(8.0), std::to_string(9.0), "end"}), vHeard);
}

// Over a field that is not being edited the page behind scrolls instead (the drawing tests turn a real
// wheel over a spin box in a scroll area); the field being edited steps once per notch, clamped, with one
// StartSpin/EndSpin pair per notch for its owner's undo entry.
TEST_F(SpinBoxTest, TheWheelStepsTheFieldBeingEditedAndPassesOverTheOthers)
{
    m_pSpin->setRange(0.0, 100.0);
    m_pSpin->setValue(50.0);
    Show();
    QSignalSpy cStart(m_pSpin, &CDoubleSpinBox::StartSpin);
    QSignalSpy cEnd(m_pSpin, &CDoubleSpinBox::EndSpin);
    const QPoint cCentre = m_pSpin->rect().center();
    // Sends one wheel event and answers whether it was taken; a delta of 120 is one notch of an
    // ordinary wheel.
    const auto wheel = [&](int nDelta)
    {
        QWheelEvent cWheel(cCentre, m_pSpin->mapToGlobal(cCentre), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_pSpin, &cWheel);
        return cWheel.isAccepted();
    };
    FocusOut();
    // An event left unaccepted travels on to the parent widget, which is how the page gets to
    // scroll.
    EXPECT_FALSE(wheel(-120));
    EXPECT_EQ(50.0, m_pSpin->value());
    EXPECT_EQ(0, cStart.count());

    FocusIn();
    EXPECT_TRUE(wheel(-120));
    EXPECT_DOUBLE_EQ(49.0, m_pSpin->value());
    EXPECT_TRUE(wheel(120));
    EXPECT_TRUE(wheel(120));
    EXPECT_DOUBLE_EQ(51.0, m_pSpin->value());
    // Three accepted notches make three pairs; the refused one above added none.
    EXPECT_EQ(3, cStart.count());
    EXPECT_EQ(3, cEnd.count());
    // At the limit the field stays there.
    m_pSpin->setValue(99.5);
    wheel(120);
    // 99.5 + 1 would be 100.5, so the step is clamped to the limit.
    EXPECT_EQ(100.0, m_pSpin->value());
}

// A step a tenth of the value's leading power of ten, never below the single step; whole-number fields
// keep their single step; towards zero an exact power of ten takes the smaller step.
TEST_F(SpinBoxTest, TheArrowStepFollowsTheValuesSize)
{
    struct SCase
    {
        double dValue;
        int nDirection;
        bool bWhole;
        double dStep;
    };
    // For 40 the leading power is 10 and the step 1; for 1234.5 it is 1000 and the step 100. Going
    // down from 10 leads to values whose power is 1, so the step there is 0.1, and -10 going up
    // mirrors that. 0 and 0.0001 both give 0.01, above the single step of 0.001.
    const SCase aCases[] = {{40.0, 1, false, 1.0},     {40.0, -1, false, 1.0}, {0.5, 1, false, 0.01},
                            {0.0, 1, false, 0.01},     {0.0, -1, false, 0.01}, {-40.0, -1, false, 1.0},
                            {10.0, -1, false, 0.1},    {10.0, 1, false, 1.0},  {-10.0, 1, false, 0.1},
                            {1234.5, 1, false, 100.0}, {40.0, 1, true, 1.0},   {5000.0, 1, true, 1.0},
                            {0.0001, 1, false, 0.01}};
    for (const SCase& s : aCases)
        EXPECT_DOUBLE_EQ(s.dStep,
                         CDoubleSpinBox::StepFrom(s.dValue, s.nDirection, s.bWhole ? 1.0 : 0.001, s.bWhole))
            << s.dValue << " " << s.nDirection << " " << s.bWhole;
    // A tenth of 0.2's leading power is 0.01, so the larger single step of 0.5 wins.
    EXPECT_DOUBLE_EQ(0.5, CDoubleSpinBox::StepFrom(0.2, 1, 0.5, false));

    // The up arrow on a length of 40 shown to three decimals: 41, not 40.001.
    m_pSpin->setDecimals(3);
    m_pSpin->setSingleStep(0.001);
    m_pSpin->setRange(0.0, 1000.0);
    m_pSpin->setValue(40.0);
    Show();
    // A click without a move in between steps once; the drag adds nothing.
    QTest::mouseClick(m_pSpin, Qt::LeftButton, Qt::NoModifier, UpArrow());
    EXPECT_DOUBLE_EQ(41.0, m_pSpin->value());
    FocusIn();
    QTest::keyClick(m_pSpin, Qt::Key_Down);
    QTest::keyClick(m_pSpin, Qt::Key_Down);
    // 41 to 40 to 39: 40 is not an exact power of ten, so the step stays 1 on the way down.
    EXPECT_DOUBLE_EQ(39.0, m_pSpin->value());
}

TEST_F(SpinBoxTest, ADoubleClickInTheTextSelectsItAll)
{
    m_pSpin->setRange(0.0, 100.0);
    m_pSpin->setValue(42.0);
    Show();
    QTest::mouseDClick(Edit(m_pSpin), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(Edit(m_pSpin)->text(), Edit(m_pSpin)->selectedText());
}

namespace
{
// Records the fields that report focus, in the order they do so; it does not own them.
class CFocusBuddy : public CCMyLineEditBuddy
{
public:
    void CMyLineEditFocusIn(CMyLineEdit* pEdit) override { m_vFocused.push_back(pEdit); }
    std::vector<CMyLineEdit*> m_vFocused;
};
} // namespace

TEST(MyLineEdit, TellsItsBuddyOfFocusAndSendsEditingFinished)
{
    QWidget cWindow;
    auto* pLayout = new QVBoxLayout(&cWindow);
    auto* pFirst = new CMyLineEdit(&cWindow);
    auto* pSecond = new CMyLineEdit(&cWindow);
    pLayout->addWidget(pFirst);
    pLayout->addWidget(pSecond);
    cWindow.show();
    QApplication::setActiveWindow(&cWindow);
    CFocusBuddy cBuddy;
    pSecond->m_pBuddy = &cBuddy;
    pFirst->setFocus();
    QApplication::processEvents();
    // The first field has no buddy and must take the focus without calling one.
    EXPECT_TRUE(cBuddy.m_vFocused.empty());
    pSecond->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(1u, cBuddy.m_vFocused.size());
    EXPECT_EQ(pSecond, cBuddy.m_vFocused[0]);
    // The spy is made after the focus has left pFirst, because a QLineEdit also emits
    // editingFinished when it loses the focus.
    QSignalSpy cFinished(pFirst, &QLineEdit::editingFinished);
    pFirst->setText(QStringLiteral("branch.dvh"));
    // setText does not count as finished editing in Qt, so code that fills the field itself calls
    // this to have the owner take the text over.
    pFirst->SendEditingFinished();
    EXPECT_EQ(1, cFinished.count());
}

TEST(LineEditWithClear, TheClearButtonShowsWithTextAndClearsIt)
{
    CLineEditWithClear cEdit;
    cEdit.resize(150, 24);
    // isVisible() is false for children of a hidden widget, so the field must be shown before the
    // button can be checked.
    cEdit.show();
    EXPECT_FALSE(cEdit.m_pClearButton->isVisible());
    EXPECT_TRUE(cEdit.styleSheet().isEmpty());
    cEdit.setText(QStringLiteral("bark"));
    EXPECT_TRUE(cEdit.m_pClearButton->isVisible());
    EXPECT_EQ(QStringLiteral("color:#000; background-color:#EBF9FB;"), cEdit.styleSheet());
    // The button belongs at the right end of the field, so its left edge has to lie in the right
    // half.
    EXPECT_GT(cEdit.m_pClearButton->x(), cEdit.width() / 2);
    // Clearing through the button has to go the same way as any change of text, so that the button
    // hides itself again.
    cEdit.m_pClearButton->click();
    EXPECT_TRUE(cEdit.text().isEmpty());
    EXPECT_FALSE(cEdit.m_pClearButton->isVisible());
}

TEST(NewPresetDialog, TheFormHasItsNamesSizeAndTexts)
{
    QWidget cOwner;
    CNewPresetDialog cDialog(&cOwner);
    EXPECT_NE(nullptr, qobject_cast<CClickAwayDialog*>(&cDialog));
    EXPECT_EQ(QStringLiteral("CNewPresetDialog"), cDialog.objectName());
    EXPECT_EQ(QSize(400, 193), cDialog.size());
    EXPECT_EQ(QStringLiteral("Preset"), cDialog.windowTitle());
    EXPECT_EQ(QStringLiteral("Cancel"), cDialog.m_pUi->m_pCancel->text());
    EXPECT_EQ(QStringLiteral("OK"), cDialog.m_pUi->m_pOk->text());
    EXPECT_EQ(QStringLiteral("Name"), cDialog.m_pUi->label->text());
    EXPECT_EQ(QStringLiteral("Description"), cDialog.m_pUi->label_2->text());
    EXPECT_EQ(5, cDialog.m_pUi->verticalLayout->spacing());
    EXPECT_EQ(QMargins(10, 10, 10, 10), cDialog.m_pUi->verticalLayout->contentsMargins());
    EXPECT_EQ(5, cDialog.m_pUi->formLayout->horizontalSpacing());
    EXPECT_EQ(0, cDialog.m_pUi->formLayout->contentsMargins().left());
    EXPECT_TRUE(cDialog.m_bNewPreset);
    EXPECT_FALSE(cDialog.isVisible());
    // The base class constructor enters each popup into the static set, derived dialogs included.
    EXPECT_EQ(1u, CClickAwayDialog::m_setAll.count(&cDialog));
}

TEST(ClickAwayDialog, IsFramelessHiddenAndListedWhileItLives)
{
    // Allocated on the heap so that the test can end its life in the middle and look at the set
    // afterwards.
    CClickAwayDialog* pDialog = new CClickAwayDialog();
    EXPECT_TRUE(pDialog->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(pDialog->isVisible());
    // With mouse tracking, move events arrive even when no button is held.
    EXPECT_TRUE(pDialog->hasMouseTracking());
    EXPECT_EQ(Qt::StrongFocus, pDialog->focusPolicy());
    EXPECT_TRUE(pDialog->m_bHideOnDeactivate);
    EXPECT_TRUE(pDialog->CanGoAway());
    EXPECT_EQ(1u, CClickAwayDialog::m_setAll.count(pDialog));
    delete pDialog;
    // Just the address is looked up; an entry left behind would be a dangling pointer for whoever
    // walks the set.
    EXPECT_EQ(0u, CClickAwayDialog::m_setAll.count(pDialog));
}

TEST(ClickAwayDialog, UndoAndRedoKeysReachTheOwnerWindowsEntries)
{
    QWidget cOwner;
    // A QAction that is merely a child, never added to a widget, has no working shortcut in Qt, so
    // a trigger seen here comes from the popup's own key handling.
    auto* pUndo = new QAction(QStringLiteral("Undo"), &cOwner);
    pUndo->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    auto* pRedo = new QAction(QStringLiteral("Redo"), &cOwner);
    pRedo->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Y));
    QSignalSpy cUndone(pUndo, &QAction::triggered);
    QSignalSpy cRedone(pRedo, &QAction::triggered);
    CClickAwayDialog cPopup(&cOwner);
    QTest::keyClick(&cPopup, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(1, cUndone.count());
    QTest::keyClick(&cPopup, Qt::Key_Y, Qt::ControlModifier);
    // Ctrl+Shift+Z is a second key for redo, although the owner's action lists Ctrl+Y alone; it
    // must not be mistaken for undo.
    QTest::keyClick(&cPopup, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(2, cRedone.count());
    EXPECT_EQ(1, cUndone.count());
    // A popup without an owner passes the keys on.
    CClickAwayDialog cAlone;
    QTest::keyClick(&cAlone, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(1, cUndone.count());
}

TEST(ClickAwayDialog, AdjustPositionKeepsTheFrameTwentyPixelsInsideTheScreen)
{
    CClickAwayDialog cDialog;
    cDialog.resize(200, 100);
    // The available geometry leaves out areas such as a task bar, and it need not start at 0, so
    // the positions are given relative to its edges.
    const QRect cArea = QApplication::primaryScreen()->availableGeometry();
    cDialog.move(cArea.right() + 500, cArea.bottom() + 500);
    cDialog.AdjustPosition();
    EXPECT_LE(cDialog.frameGeometry().right(), cArea.right() - 20);
    EXPECT_LE(cDialog.frameGeometry().bottom(), cArea.bottom() - 20);
    cDialog.move(cArea.left() - 300, cArea.top() - 300);
    cDialog.AdjustPosition();
    EXPECT_EQ(cArea.left() + 20, cDialog.frameGeometry().left());
    EXPECT_EQ(cArea.top() + 20, cDialog.frameGeometry().top());
    // Partly below the area: pulled up until the frame ends 20 pixels above its bottom.
    cDialog.move(cArea.left() + 100, cArea.bottom() - 50);
    cDialog.AdjustPosition();
    EXPECT_EQ(cArea.bottom() - 20, cDialog.frameGeometry().bottom());
    // The horizontal position already fits and must stay as it was; the two directions are
    // adjusted separately.
    EXPECT_EQ(cArea.left() + 100, cDialog.frameGeometry().left());
    // Taller than the area with its top inside: the bottom still ends 20 above, the top lies outside.
    cDialog.resize(200, cArea.height() + 100);
    cDialog.move(cArea.left() + 100, cArea.top() + 30);
    cDialog.AdjustPosition();
    EXPECT_EQ(cArea.bottom() - 20, cDialog.frameGeometry().bottom());
    // The bottom edge takes precedence: a dialog 100 pixels taller than the area that ends 20
    // above its bottom starts about 120 pixels above its top.
    EXPECT_LT(cDialog.frameGeometry().top(), cArea.top());
}
