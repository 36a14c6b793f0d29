/*
 * Drives the colour widgets with synthetic presses, keys, drops and typed text, and counts with
 * QSignalSpy what they tell their owner. Button, strip and group tests build their own widgets,
 * while the dialog tests share a fixture that makes a new CMiniColorDialog for each test and
 * reaches into its form. A dialog test typically sets a colour, moves one control and compares
 * GetColor with the other controls, which have to follow. Two pieces of state outlive a test: the
 * colour copied by a CColorButton and the display scaling of the shared application object.
 */
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CColorSlider.h"
#include "ui/widgets/CColorSliderGroup.h"
#include "ui/widgets/CColorSliderWidget.h"
#include "ui/widgets/CColorSwatch.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/Ui_MiniColorSelector.h"

#include "tests/support/CommaLocale.h"
#include "tests/support/TestSysApp.h"
#include "tests/ui/widgets/PopupMenuChooser.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Drops the mime data on the widget as a drag that ends over its centre would; answers whether the drag
// was accepted on entering.
bool Drop(QWidget& cWidget, QMimeData& cData)
{
    // QApplication routes a drop to the widget that accepted the drag, so the enter event has to
    // go first. Both events just borrow cData; the caller keeps it alive and owns it.
    const QPoint cCentre = cWidget.rect().center();
    QDragEnterEvent cEnter(cCentre, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cWidget, &cEnter);
    QDropEvent cDrop(cCentre, Qt::CopyAction, &cData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&cWidget, &cDrop);
    return cEnter.isAccepted();
}

// setText alone does not emit editingFinished, so the signal is raised by hand. That way the
// handlers run without a shown window or keyboard focus.
void TypeInto(QLineEdit* pField, const QString& strText)
{
    pField->setText(strText);
    emit pField->editingFinished();
}
} // namespace

TEST(ColorButton, PackedAbgrComesBackUnchangedAndSwapsRedAndBlueAgainstTheToolkit)
{
    CColorButton cButton;
    cButton.SetColorABGR(0x80ff0000u);
    EXPECT_EQ(0x80ff0000u, cButton.GetColorABGR());
    // Alpha 128, blue 255: half-transparent blue to the toolkit.
    EXPECT_EQ(QColor(0, 0, 255, 128), cButton.m_cColor);
    // Four different bytes make any mixed-up pair visible: red 1 lands in the lowest byte, then
    // green 2, blue 3, and alpha 4 on top, giving 0x04030201.
    cButton.SetColor(QColor(1, 2, 3, 4));
    EXPECT_EQ(0x04030201u, cButton.GetColorABGR());
    // The swap has to be its own inverse, so that one function converts in both directions.
    EXPECT_EQ(0x12345678u, CColorButton::SwapRedBlue(CColorButton::SwapRedBlue(0x12345678u)));
}

TEST(ColorButton, AColorThatIsNotValidReadsAsOpaqueBlack)
{
    // A default-constructed QColor is invalid, but its channels still read red, green and blue 0
    // with alpha 255, which packs to 0xff000000.
    CColorButton cButton(nullptr, QColor());
    EXPECT_EQ(0xff000000u, cButton.GetColorABGR());
}

// An owner may push a colour into the button from its own change handler; a signal from either
// setter would call that handler again.
TEST(ColorButton, SettingAColorEmitsNothing)
{
    CColorButton cButton;
    QSignalSpy cChanged(&cButton, &CColorButton::colorChanged);
    QSignalSpy cPasted(&cButton, &CColorButton::pasteColor);
    cButton.SetColor(Qt::red);
    cButton.SetColorABGR(0xff00ff00u);
    EXPECT_EQ(0, cChanged.count());
    EXPECT_EQ(0, cPasted.count());
}

TEST(ColorButton, AColorDropIsTakenAndTold)
{
    CColorButton cButton;
    QSignalSpy cChanged(&cButton, &CColorButton::colorChanged);
    QMimeData cData;
    cData.setColorData(QColor(10, 20, 30));
    EXPECT_TRUE(Drop(cButton, cData));
    // ASSERT rather than EXPECT, because the next line reads the first emission, which does not
    // exist when the count is 0.
    ASSERT_EQ(1, cChanged.count());
    EXPECT_EQ(QColor(10, 20, 30), cChanged.at(0).at(0).value<QColor>());
    EXPECT_EQ(QColor(10, 20, 30), cButton.m_cColor);
}

// Text, a colour entry whose bytes are not a colour, and an image: refused, nothing changes, nothing told.
TEST(ColorButton, ForeignDropsChangeNothingOnButtonsAndSwatches)
{
    CColorButton cButton(nullptr, Qt::green);
    CColorSwatch cSwatch;
    cSwatch.setColor(Qt::green);
    QSignalSpy cChanged(&cButton, &CColorButton::colorChanged);
    // The swatch shows its colour through its style sheet, so the text is kept to prove that a
    // refused drop did not rewrite it.
    const QString strSheet = cSwatch.styleSheet();

    QMimeData cText;
    cText.setText(QStringLiteral("#ff0000"));
    // QMimeData::hasColor goes by the format name, so these three bytes pass that check. The drop
    // handler also has to test whether a valid colour comes out.
    QMimeData cBadColor;
    cBadColor.setData(QStringLiteral("application/x-color"), QByteArray("\x01\x02\x03", 3));
    QMimeData cImage;
    QImage cPicture(4, 4, QImage::Format_RGB32);
    cPicture.fill(Qt::red);
    cImage.setImageData(cPicture);
    // QMimeData cannot be copied, hence the list of pointers. What Drop answers is ignored here;
    // the test looks at the effects alone.
    for (QMimeData* pData : {&cText, &cBadColor, &cImage})
    {
        Drop(cButton, *pData);
        Drop(cSwatch, *pData);
    }
    EXPECT_EQ(0, cChanged.count());
    EXPECT_EQ(QColor(Qt::green), cButton.m_cColor);
    EXPECT_EQ(QColor(Qt::green), cSwatch.color());
    EXPECT_EQ(strSheet, cSwatch.styleSheet());
}

// The copied colour belongs to the class, not to one button, as the static HasCopiedColor shows.
// The first menu therefore has a disabled Paste entry only while nothing in this process has
// copied a colour yet; a test that copies must not run before this one.
TEST(ColorButton, PasteStaysDisabledUntilAButtonCopiedAndThenReachesAnyOtherButton)
{
    CColorButton cFirst(nullptr, QColor(200, 100, 50));
    CColorButton cSecond(nullptr, Qt::gray);
    cFirst.resize(40, 20);
    cSecond.resize(40, 20);
    QSignalSpy cPasted(&cSecond, &CColorButton::pasteColor);
    {
        // The chooser must exist before the press, since its results are read as soon as
        // mousePress returns. Each chooser gets a scope of its own so that it is gone before the
        // next one is set up.
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Paste color"));
        QTest::mousePress(&cSecond, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        ASSERT_TRUE(cChooser.Opened());
        // A disabled entry cannot be chosen, so the request for Paste has to fail although the
        // menu did open.
        EXPECT_FALSE(cChooser.Chosen());
        // Entries maps a label to whether that entry is enabled.
        EXPECT_TRUE(cChooser.Entries().at(QStringLiteral("Copy color")));
        EXPECT_FALSE(cChooser.Entries().at(QStringLiteral("Paste color")));
    }
    EXPECT_EQ(0, cPasted.count());
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Copy color"));
        QTest::mousePress(&cFirst, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_TRUE(CColorButton::HasCopiedColor());
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Paste color"));
        QTest::mousePress(&cSecond, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(cChooser.Entries().at(QStringLiteral("Paste color")));
        EXPECT_TRUE(cChooser.Chosen());
    }
    ASSERT_EQ(1, cPasted.count());
    EXPECT_EQ(QColor(200, 100, 50), cPasted.at(0).at(0).value<QColor>());
    // Pasting does two things: it emits pasteColor and it stores the colour in the button itself.
    EXPECT_EQ(QColor(200, 100, 50), cSecond.m_cColor);
}

TEST(ColorButton, TheInsetFollowsTheDisplayScalingAndIsAtLeastTwo)
{
    struct SCase
    {
        float fScaling;
        int nInset;
    };
    // Scaling 1.0 falls under the floor of 2, and 2.6 gives 3, so the fraction is not simply cut
    // off.
    for (const SCase& s : {SCase{1.0f, 2}, SCase{2.0f, 2}, SCase{2.6f, 3}, SCase{5.0f, 5}})
    {
        dvtest::SysApp().SetDisplayScaling(s.fScaling);
        EXPECT_EQ(s.nInset, CColorButton::SwatchInset()) << s.fScaling;
    }
    // The application object is shared by the tests, so the scaling goes back to 1 for those that
    // follow.
    dvtest::SysApp().SetDisplayScaling(1.0f);
}

// GoogleTest constructs the fixture anew for each test, so no colour, receiver or eyedropper state
// carries over from one dialog test to the next. Ui() gives access to the form inside m_cDialog
// and is valid as long as the dialog.
class MiniColorDialogTest : public testing::Test
{
protected:
    CMiniColorDialog m_cDialog;
    Ui_MiniColorSelector& Ui() { return *m_cDialog.m_pUi; }
};

TEST_F(MiniColorDialogTest, TheFormHasItsNamesRangesAndSizes)
{
    EXPECT_EQ(QStringLiteral("MiniColorSelector"), m_cDialog.objectName());
    EXPECT_EQ(QSize(300, 175), m_cDialog.minimumSize());
    // Hue ends at 359 because 360 degrees is the same hue as 0; the other components use QColor's
    // 0 to 255.
    EXPECT_EQ(359, Ui().m_pwHue->maximum());
    EXPECT_EQ(359, Ui().m_pwBrightHue->maximum());
    for (CColorSlider* pSlider :
         {Ui().m_pwSaturation, Ui().m_pwValue, Ui().m_pwRed, Ui().m_pwGreen, Ui().m_pwBlue, Ui().m_pwGray})
        EXPECT_EQ(255, pSlider->maximum()) << pSlider->objectName().toStdString();
    EXPECT_EQ(QStringLiteral("Reset color"), Ui().m_pwLast->toolTip());
    EXPECT_EQ(QStringLiteral("Select color with eyedropper"), Ui().m_pwEyedropper->toolTip());
    EXPECT_EQ(7u, Ui().m_pwHue->m_aColors.size());
    // The hue circle closes, so the strip has to start and end with the same red. ASSERT guards
    // front() and back() against an empty list.
    ASSERT_EQ(7u, Ui().m_pwBrightHue->m_aColors.size());
    // QColor's operator== also compares the colour model, so a red stored as HSV would differ from
    // QColor(Qt::red) without toRgb().
    EXPECT_EQ(QColor(Qt::red), Ui().m_pwBrightHue->m_aColors.front().toRgb());
    EXPECT_EQ(QColor(Qt::red), Ui().m_pwBrightHue->m_aColors.back().toRgb());
    // An auto-default button in a dialog reacts to Return, so confirming a typed fraction could
    // reset the colour.
    EXPECT_FALSE(Ui().m_pwLast->autoDefault());
}

// A typed fraction is rounded to three decimals (halves upward), clamped to [0, 1]; what is not a
// finite number reads 0.
TEST_F(MiniColorDialogTest, TypedFractionsAreRoundedAndClamped)
{
    struct SCase
    {
        const char* pText;
        double dValue;
    };
    // 0.12345 is 123.45 thousandths and becomes 0.123. Infinity reads 0 and not 1, so the finite
    // check has to come before the clamp; 1e999 takes the same path because it overflows a double.
    // Spaces around a number are allowed, a decimal comma is not.
    const SCase aCases[] = {{"0.12345", 0.123}, {"2", 1.0},     {"-0.5", 0.0},  {"abc", 0.0},
                            {"0.0005", 0.001},  {"", 0.0},      {"nan", 0.0},   {"inf", 0.0},
                            {"-inf", 0.0},      {"1e999", 0.0}, {" 0.5 ", 0.5}, {"0,5", 0.0},
                            {"0.5\n0.7", 0.0}};
    for (const SCase& s : aCases)
    {
        Ui().m_pwRedEdit->setText(QString::fromUtf8(s.pText));
        const double dValue = m_cDialog.HandleTextNumberEntry(Ui().m_pwRedEdit);
        EXPECT_TRUE(std::isfinite(dValue)) << s.pText;
        EXPECT_NEAR(s.dValue, dValue, 1e-9) << s.pText;
    }
}

TEST_F(MiniColorDialogTest, FractionsReadThePointUnderACommaLocale)
{
    // The guard has to live through the parse. A parser that followed the locale could stop at the
    // point in "0.25" and answer 0.
    dvtest::ScopedCommaLocale cLocale;
    Ui().m_pwRedEdit->setText(QStringLiteral("0.25"));
    EXPECT_NEAR(0.25, m_cDialog.HandleTextNumberEntry(Ui().m_pwRedEdit), 1e-9);
}

TEST_F(MiniColorDialogTest, TypingAChannelStoresTheRoundedFractionAndRewritesTheField)
{
    m_cDialog.SetColor(QColor(0, 0, 0));
    TypeInto(Ui().m_pwRedEdit, QStringLiteral("0.12345"));
    // The tolerance demands more than 8 bits: 0.123 stored as 31/255 would read 0.1216 and fail,
    // whereas QColor's 16-bit channel gives 0.12300.
    EXPECT_NEAR(0.123, m_cDialog.GetColor().redF(), 1e-4);
    EXPECT_EQ(QStringLiteral("0.123"), Ui().m_pwRedEdit->text());
    TypeInto(Ui().m_pwGreenEdit, QStringLiteral("letters"));
    EXPECT_EQ(0, m_cDialog.GetColor().green());
    TypeInto(Ui().m_pwBlueEdit, QStringLiteral("2"));
    EXPECT_EQ(255, m_cDialog.GetColor().blue());
    // The field is rewritten with the value actually taken over, here 2 clamped to 1.
    EXPECT_EQ(QStringLiteral("1"), Ui().m_pwBlueEdit->text());
    // A NaN handed on to QColor would be no valid component, so it has to be turned into 0 first;
    // value 0 is black.
    TypeInto(Ui().m_pwValueEdit, QStringLiteral("nan"));
    EXPECT_TRUE(m_cDialog.GetColor().isValid());
    EXPECT_EQ(0, m_cDialog.GetColor().value());
}

// The HSV fields set their component as a fraction and keep the others.
TEST_F(MiniColorDialogTest, TheHsvFieldsSetTheirComponentAndKeepTheOthers)
{
    m_cDialog.SetColor(QColor(255, 0, 0));
    TypeInto(Ui().m_pwHueEdit, QStringLiteral("0.5"));
    // 0.5 of 360 degrees is 180, which turns pure red into cyan. The comparison also requires the
    // stored colour to be in the RGB model after an HSV edit.
    EXPECT_EQ(QColor(0, 255, 255), m_cDialog.GetColor());
    EXPECT_EQ(180, Ui().m_pwHue->value());
    TypeInto(Ui().m_pwValueEdit, QStringLiteral("0.5"));
    EXPECT_EQ(180, m_cDialog.GetColor().hsvHue());
    // The tolerance leaves room for an 8-bit value: 128/255 is 0.50196, just inside 0.002.
    EXPECT_NEAR(0.5, m_cDialog.GetColor().valueF(), 0.002);
    // Without saturation the three channels must be equal, whatever the hue was.
    TypeInto(Ui().m_pwSaturationEdit, QStringLiteral("0"));
    EXPECT_EQ(m_cDialog.GetColor().red(), m_cDialog.GetColor().green());
    EXPECT_EQ(m_cDialog.GetColor().green(), m_cDialog.GetColor().blue());
    EXPECT_EQ(QStringLiteral("0"), Ui().m_pwSaturationEdit->text());
}

TEST_F(MiniColorDialogTest, AGreyColorSetsTheGreySliderAndHueZero)
{
    // Qt reports hue -1 for a grey. The dialog has to turn that into 0 before it reaches the
    // sliders, whose range starts at 0, and the text field.
    m_cDialog.SetColor(QColor(90, 90, 90));
    EXPECT_EQ(90, Ui().m_pwGray->value());
    EXPECT_EQ(0, Ui().m_pwBrightHue->value());
    EXPECT_EQ(0, Ui().m_pwHue->value());
    EXPECT_EQ(QStringLiteral("0"), Ui().m_pwHueEdit->text());
    EXPECT_EQ(0, Ui().m_pwSaturation->value());
    EXPECT_EQ(90, Ui().m_pwValue->value());
    EXPECT_EQ(QColor(90, 90, 90), m_cDialog.GetColor());
}

TEST_F(MiniColorDialogTest, ABrightSaturatedColorSetsTheBrightHueAndGreyZero)
{
    // Saturation and value are both 255, the condition for the bright-hue strip to show the hue at
    // all.
    m_cDialog.SetColor(QColor::fromHsv(120, 255, 255).toRgb());
    EXPECT_EQ(120, Ui().m_pwBrightHue->value());
    EXPECT_EQ(0, Ui().m_pwGray->value());
    EXPECT_EQ(120, Ui().m_pwHue->value());
    EXPECT_EQ(0, Ui().m_pwRed->value());
    EXPECT_EQ(255, Ui().m_pwGreen->value());
    // 120 / 360 is 0.333. Dividing by the slider's maximum of 359 would give 0.334.
    EXPECT_EQ(QStringLiteral("0.333"), Ui().m_pwHueEdit->text());
    // A duller colour leaves the bright-hue strip at 0.
    m_cDialog.SetColor(QColor::fromHsv(120, 200, 255).toRgb());
    EXPECT_EQ(0, Ui().m_pwBrightHue->value());
}

TEST_F(MiniColorDialogTest, TheGradientsFollowTheColor)
{
    m_cDialog.SetColor(QColor(10, 20, 30));
    // Each channel's gradient runs from that channel at 0 to that channel at 255 with the other
    // two held at the current colour, so it must be rebuilt when any of them changes.
    const std::vector<QColor>& aRed = Ui().m_pwRed->m_aColors;
    ASSERT_EQ(2u, aRed.size());
    EXPECT_EQ(QColor(0, 20, 30), aRed[0]);
    EXPECT_EQ(QColor(255, 20, 30), aRed[1]);
    EXPECT_EQ(QColor(10, 20, 255), Ui().m_pwBlue->m_aColors[1]);
    EXPECT_EQ(0, Ui().m_pwValue->m_aColors[0].value());
    EXPECT_EQ(255, Ui().m_pwValue->m_aColors[1].value());
}

// Moving one slider gives one colorChanged; the values UpdateColor writes into the other sliders do not
// come back as further changes.
TEST_F(MiniColorDialogTest, ASliderMoveChangesTheColorOnceWithoutFeedback)
{
    m_cDialog.SetColor(QColor(10, 20, 30));
    // The spy is made after SetColor, so the setup is not counted.
    QSignalSpy cChanged(&m_cDialog, &CMiniColorDialog::colorChanged);
    Ui().m_pwRed->setValue(200);
    ASSERT_EQ(1, cChanged.count());
    EXPECT_EQ(QColor(200, 20, 30), cChanged.at(0).at(0).value<QColor>());
    // The bright-hue strip replaces the whole colour by hue 240 at full saturation and value,
    // dropping the earlier red and green; the grey slider below likewise sets the three channels
    // to one number.
    Ui().m_pwBrightHue->setValue(240);
    EXPECT_EQ(2, cChanged.count());
    EXPECT_EQ(QColor(0, 0, 255), m_cDialog.GetColor());
    EXPECT_EQ(240, Ui().m_pwHue->value());
    Ui().m_pwGray->setValue(128);
    EXPECT_EQ(3, cChanged.count());
    EXPECT_EQ(QColor(128, 128, 128), m_cDialog.GetColor());
}

TEST_F(MiniColorDialogTest, TheHsvSlidersKeepTheOtherComponentsAndTheAlpha)
{
    m_cDialog.SetColor(QColor::fromHsv(200, 100, 150, 77).toRgb());
    Ui().m_pwSaturation->setValue(250);
    EXPECT_EQ(200, m_cDialog.GetColor().hsvHue());
    EXPECT_EQ(150, m_cDialog.GetColor().value());
    EXPECT_EQ(77, m_cDialog.GetColor().alpha());
    // A grey keeps hue 0 when saturation comes in.
    m_cDialog.SetColor(QColor(100, 100, 100));
    // Hue 0, saturation 255 and value 100 make (100, 0, 0). With the -1 that Qt gives for a
    // missing hue the colour would stay grey whatever the saturation.
    Ui().m_pwSaturation->setValue(255);
    EXPECT_EQ(0, m_cDialog.GetColor().hsvHue());
    EXPECT_EQ(QColor(100, 0, 0), m_cDialog.GetColor());
}

TEST_F(MiniColorDialogTest, ResetBringsBackTheOpeningColorAndAbgrPacks)
{
    dvtest::CColorReceiver cReceiver;
    // SLOT() is a string that Qt looks up at run time, so a signature that does not match the
    // receiver's slot still compiles but never connects.
    m_cDialog.EditColor("Leaf color", QColor(1, 2, 3), &cReceiver, SLOT(ColorChanged(QColor)),
                        QPoint(10, 10));
    Ui().m_pwRed->setValue(200);
    EXPECT_EQ(QColor(200, 2, 3), m_cDialog.GetColor());
    // Moving a slider changes the current colour but not the one remembered from EditColor, which
    // is what this button restores.
    emit Ui().m_pwLast->clicked();
    EXPECT_EQ(QColor(1, 2, 3), m_cDialog.GetColor());
    EXPECT_EQ(QStringLiteral("Leaf color"), m_cDialog.windowTitle());
    m_cDialog.SetColorABGR(0x80ff0000u);
    EXPECT_EQ(0x80ff0000u, m_cDialog.GetColorABGR());
    m_cDialog.hide();
}

// One receiver opened twice hears each change once; hiding drops it and tells doneEditing first.
TEST_F(MiniColorDialogTest, AReceiverIsConnectedOnceAndDroppedOnHide)
{
    dvtest::CColorReceiver cReceiver;
    QSignalSpy cDone(&m_cDialog, &CMiniColorDialog::doneEditing);
    m_cDialog.EditColor("A", QColor(1, 2, 3), &cReceiver, SLOT(ColorChanged(QColor)), QPoint(0, 0));
    m_cDialog.EditColor("A", QColor(1, 2, 3), &cReceiver, SLOT(ColorChanged(QColor)), QPoint(0, 0));
    // The second opening told the receiver connected by the first.
    cReceiver.m_vColors.clear();
    // Without dropping the earlier connection Qt would hold two of them and deliver this one
    // change twice.
    Ui().m_pwGreen->setValue(100);
    ASSERT_EQ(1u, cReceiver.m_vColors.size());
    EXPECT_EQ(QColor(1, 100, 3), cReceiver.m_vColors[0]);
    m_cDialog.hide();
    // One doneEditing for two openings: opening again while a receiver is connected does not count
    // as an end.
    EXPECT_EQ(1, cDone.count());
    Ui().m_pwGreen->setValue(50);
    EXPECT_EQ(1u, cReceiver.m_vColors.size());
}

TEST_F(MiniColorDialogTest, DisconnectColorLeavesThePickerOpen)
{
    dvtest::CColorReceiver cReceiver;
    m_cDialog.EditColor("A", QColor(1, 2, 3), &cReceiver, SLOT(ColorChanged(QColor)), QPoint(0, 0));
    // The visible state is stored and compared, so the test claims just that DisconnectColor does
    // not alter it.
    const bool bShown = m_cDialog.isVisible();
    // Receiver and slot string have to be the same pair that EditColor was given, otherwise
    // nothing is disconnected.
    m_cDialog.DisconnectColor(&cReceiver, SLOT(ColorChanged(QColor)));
    cReceiver.m_vColors.clear();
    Ui().m_pwGreen->setValue(100);
    EXPECT_TRUE(cReceiver.m_vColors.empty());
    EXPECT_EQ(bShown, m_cDialog.isVisible());
    m_cDialog.hide();
}

TEST_F(MiniColorDialogTest, TheEyedropperKeyCancelLeavesTheColor)
{
    m_cDialog.SetColor(QColor(5, 6, 7));
    for (Qt::Key eKey : {Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
    {
        m_cDialog.EyeDropper();
        EXPECT_TRUE(m_cDialog.IsEyeDropperActive());
        // While a colour is being picked, losing activation must not hide the dialog. Each way of
        // ending the pick has to switch the flag back on, hence the check after every key.
        EXPECT_FALSE(m_cDialog.m_bHideOnDeactivate);
        QTest::keyClick(&m_cDialog, eKey);
        EXPECT_FALSE(m_cDialog.IsEyeDropperActive());
        EXPECT_TRUE(m_cDialog.m_bHideOnDeactivate);
        EXPECT_EQ(QColor(5, 6, 7), m_cDialog.GetColor());
    }
}

// The drawing test's screen has a ratio of 1; larger ratios are checked here by arithmetic.
TEST(MiniColorDialog, TheEyedropperReadsTheGrabInDevicePixels)
{
    struct SCase
    {
        QPoint cGlobal;
        QPoint cOrigin;
        float fRatio;
        QPoint cPixel;
    };
    // The pixel is the offset from the screen's origin times the ratio, with the fraction cut off:
    // 101 * 1.5 = 151.5 gives 151, 7 * 1.25 = 8.75 gives 8. On a second screen starting at 1280,
    // 1300 becomes 20 * 2 = 40.
    const SCase aCases[] = {{{100, 50}, {0, 0}, 1.0f, {100, 50}},    {{100, 50}, {0, 0}, 1.5f, {150, 75}},
                            {{101, 51}, {0, 0}, 1.5f, {151, 76}},    {{101, 51}, {0, 0}, 2.0f, {202, 102}},
                            {{1300, 10}, {1280, 0}, 2.0f, {40, 20}}, {{7, 7}, {0, 0}, 1.25f, {8, 8}}};
    for (const SCase& s : aCases)
        EXPECT_EQ(s.cPixel, CMiniColorDialog::DesktopPixel(s.cGlobal, s.cOrigin, s.fRatio))
            << s.cGlobal.x() << " at " << s.fRatio;
}

TEST(ColorSlider, APickSpreadsTheRangeOverTheWidthAndClamps)
{
    CColorSlider cSlider(Qt::Horizontal);
    cSlider.setRange(0, 255);
    cSlider.resize(100, 12);
    struct SCase
    {
        int nX;
        int nValue;
    };
    // 50 of 100 pixels is 127.5 and gives 127; positions left or right of the slider clamp to its
    // limits.
    for (const SCase& s : {SCase{-20, 0}, SCase{0, 0}, SCase{50, 127}, SCase{100, 255}, SCase{140, 255}})
    {
        // QTest takes a null QPoint to mean the widget's centre, so y is 5 to keep x = 0 a real
        // position.
        QTest::mousePress(&cSlider, Qt::LeftButton, Qt::NoModifier, QPoint(s.nX, 5));
        EXPECT_EQ(s.nValue, cSlider.value()) << s.nX;
    }
    CColorSlider cVertical(Qt::Vertical);
    cVertical.setRange(0, 100);
    cVertical.resize(12, 100);
    // A vertical slider has its maximum at the top, while y grows downwards, so the position has
    // to be inverted.
    EXPECT_EQ(100, cVertical.ValueAt(QPointF(5, 0)));
    EXPECT_EQ(0, cVertical.ValueAt(QPointF(5, 100)));
}

// An empty range or a zero size divides by nothing: the marker sits at the start, picks give the minimum.
TEST(ColorSlider, AnEmptyRangeOrSizeDrawsAndPicksWithoutDividingByZero)
{
    CColorSlider cSlider(Qt::Horizontal);
    cSlider.setRange(7, 7);
    cSlider.resize(50, 10);
    EXPECT_EQ(1, cSlider.MarkerOffset());
    EXPECT_EQ(7, cSlider.ValueAt(QPointF(30, 5)));
    cSlider.m_aColors = {QColor(0, 0, 0, 0), Qt::white};
    // grab() runs the paint code without showing the widget, here with an empty range and a fully
    // transparent colour.
    EXPECT_FALSE(cSlider.grab().isNull());
    CColorSlider cEmpty(Qt::Vertical);
    cEmpty.resize(0, 0);
    EXPECT_EQ(cEmpty.minimum(), cEmpty.ValueAt(QPointF(3, 3)));
    cEmpty.grab();
}

TEST(ColorSliderWidget, PicksAtTheEdgesGiveTheLimitsAndEveryPickSignals)
{
    CColorSliderWidget cStrip(nullptr, Qt::black, Qt::white);
    cStrip.resize(200, 10);
    QSignalSpy cChanged(&cStrip, &CColorSliderWidget::valueChanged);
    QTest::mousePress(&cStrip, Qt::LeftButton, Qt::NoModifier, QPoint(200, 5));
    EXPECT_EQ(255, cStrip.value());
    // A release picks as well, at the point where it happens; -5 lies left of the strip and clamps
    // to 0.
    QTest::mouseRelease(&cStrip, Qt::LeftButton, Qt::NoModifier, QPoint(-5, 5));
    EXPECT_EQ(0, cStrip.value());
    EXPECT_EQ(255, cStrip.ValueAt(200));
    EXPECT_EQ(255, cStrip.ValueAt(260));
    EXPECT_EQ(0, cStrip.ValueAt(0));
    EXPECT_EQ(0, cStrip.ValueAt(-30));
    // The press and the release both told, also with the same value.
    EXPECT_EQ(2, cChanged.count());
    // Setting the value from code is silent, unlike a pick.
    cStrip.setValue(30);
    EXPECT_EQ(2, cChanged.count());
}

TEST(ColorSliderWidget, AnEmptyRangeOrZeroWidthPicksTheMinimum)
{
    CColorSliderWidget cStrip(nullptr, Qt::black, Qt::white);
    cStrip.setMinMaxValues(9, 9);
    cStrip.resize(100, 10);
    EXPECT_EQ(9, cStrip.ValueAt(50));
    EXPECT_EQ(0, cStrip.MarkerX());
    cStrip.grab();
    // Extreme limits: no overflow on the way.
    cStrip.setMinMaxValues(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The span from minimum to maximum is 4294967295, more than an int holds, so the arithmetic
    // needs a wider type to hit both ends exactly.
    EXPECT_EQ(std::numeric_limits<int>::min(), cStrip.ValueAt(0));
    EXPECT_EQ(std::numeric_limits<int>::max(), cStrip.ValueAt(100));
    cStrip.grab();
    CColorSliderWidget cNarrow(nullptr, Qt::black, Qt::white);
    cNarrow.resize(0, 0);
    EXPECT_EQ(0, cNarrow.ValueAt(10));
    cNarrow.grab();
}

TEST(ColorSliderGroup, GroupAndStripFollowEachOtherWithoutLooping)
{
    CColorSliderGroup cGroup(nullptr, QStringLiteral("R"), Qt::black, Qt::red);
    // A width of 100 is set by hand, so that the press at x = 50 below gives 127.
    cGroup.m_pSlider->resize(100, 10);
    QSignalSpy cGroupChanged(&cGroup, &CColorSliderGroup::valueChanged);
    QSignalSpy cStripChanged(cGroup.m_pSlider, &CColorSliderWidget::valueChanged);
    // The group signals and passes the value to its strip, whose setter stays silent; that silence
    // is what keeps the two from calling each other in a circle.
    cGroup.setValue(100);
    EXPECT_EQ(1, cGroupChanged.count());
    EXPECT_EQ(0, cStripChanged.count());
    EXPECT_EQ(100, cGroup.m_pSlider->value());
    QTest::mousePress(cGroup.m_pSlider, Qt::LeftButton, Qt::NoModifier, QPoint(50, 5));
    EXPECT_EQ(127, cGroup.value());
    // The pick signals once from the strip, and the group takes the value over and signals once
    // itself.
    EXPECT_EQ(2, cGroupChanged.count());
    EXPECT_EQ(1, cStripChanged.count());
    // An unchanged value is not signalled by the group.
    cGroup.setValue(127);
    EXPECT_EQ(2, cGroupChanged.count());
}

TEST(ColorSliderGroup, TheRangeClampsTheValueSilentlyAndTheLabelChangesSides)
{
    CColorSliderGroup cGroup(nullptr, QStringLiteral("G"), Qt::black, Qt::green, true);
    // The last constructor argument puts the label behind the strip, at layout index 1.
    EXPECT_EQ(1, cGroup.m_pLayout->indexOf(cGroup.m_pLabel));
    EXPECT_TRUE(cGroup.m_pLabel->alignment() & Qt::AlignRight);
    cGroup.setValue(200);
    QSignalSpy cChanged(&cGroup, &CColorSliderGroup::valueChanged);
    cGroup.setMinMaxValues(0, 100);
    // An owner that narrows the range has to read the value back, because no signal tells it that
    // 200 became 100.
    EXPECT_EQ(100, cGroup.value());
    EXPECT_EQ(0, cChanged.count());
    cGroup.setLabelRight(false);
    EXPECT_EQ(0, cGroup.m_pLayout->indexOf(cGroup.m_pLabel));
    EXPECT_TRUE(cGroup.m_pLabel->alignment() & Qt::AlignLeft);
    cGroup.addMargin();
    // The label, the strip and the item added by addMargin.
    EXPECT_EQ(3, cGroup.m_pLayout->count());
}

TEST(ColorSwatch, TheStyleSheetEndsWithTheColorName)
{
    CColorSwatch cSwatch;
    cSwatch.setColor(Qt::red);
    EXPECT_TRUE(cSwatch.styleSheet().endsWith(QStringLiteral("#ff0000")));
    EXPECT_TRUE(cSwatch.styleSheet().startsWith(QStringLiteral("margin-right: 2px;")));
    QMimeData cData;
    cData.setColorData(QColor(0, 0, 255));
    // A dropped colour has to go through the same style sheet update as setColor, since that text
    // is what is displayed.
    EXPECT_TRUE(Drop(cSwatch, cData));
    EXPECT_TRUE(cSwatch.styleSheet().endsWith(QStringLiteral("#0000ff")));
}
