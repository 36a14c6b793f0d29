#include "ui/widgets/CClickAwayDialog.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CColorSlider.h"
#include "ui/widgets/CColorSliderWidget.h"
#include "ui/widgets/CColorSwatch.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CHistogramControl.h"
#include "ui/widgets/CMiniColorDialog.h"
#include "ui/widgets/Ui_MiniColorSelector.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
std::string DisplayName()
{
    return dvtest::TestDisplay();
}

// A top-level window filled with one colour.
class CFilledWindow : public QWidget
{
public:
    explicit CFilledWindow(const QColor& cColor) : m_cColor(cColor) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_cColor); }

private:
    QColor m_cColor;
};

bool Near(QRgb uActual, const QColor& cExpected, int nTolerance)
{
    return std::abs(qRed(uActual) - cExpected.red()) <= nTolerance &&
           std::abs(qGreen(uActual) - cExpected.green()) <= nTolerance &&
           std::abs(qBlue(uActual) - cExpected.blue()) <= nTolerance;
}

// The colour over the ground at the alpha, as the painter blends it.
QColor Over(const QColor& cColor, const QColor& cGround)
{
    const double a = cColor.alphaF();
    return QColor(qRound(cColor.red() * a + cGround.red() * (1 - a)),
                  qRound(cColor.green() * a + cGround.green() * (1 - a)),
                  qRound(cColor.blue() * a + cGround.blue() * (1 - a)));
}

void ShowAt(QWidget& cWidget, const QPoint& cPos)
{
    cWidget.move(cPos);
    cWidget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cWidget));
}
} // namespace

// Half-transparent blue over the two checkerboard greys: dark squares on top in the first column, below
// in the second.
TEST(ColorWidgetsGl, ATranslucentButtonShowsTheCheckerboardBlendedWithItsColor)
{
    CColorButton cButton;
    cButton.resize(60, 24);
    cButton.SetColorABGR(0x80ff0000u);
    ShowAt(cButton, QPoint(40, 40));
    const QImage cImage = cButton.grab().toImage();
    const QColor cColor(0, 0, 255, 128);
    const QColor cDark = Over(cColor, Qt::darkGray);
    const QColor cLight = Over(cColor, Qt::lightGray);
    // The swatch starts 2 pixels in; its squares are 10 pixels (half its height).
    EXPECT_TRUE(Near(cImage.pixel(6, 6), cDark, 3)) << QColor(cImage.pixel(6, 6)).name().toStdString();
    EXPECT_TRUE(Near(cImage.pixel(6, 16), cLight, 3)) << QColor(cImage.pixel(6, 16)).name().toStdString();
    EXPECT_TRUE(Near(cImage.pixel(16, 6), cLight, 3));
    EXPECT_TRUE(Near(cImage.pixel(16, 16), cDark, 3));
    EXPECT_TRUE(Near(cImage.pixel(26, 6), cDark, 3));
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/color_button_translucent_blue").Matches(cImage));
}

TEST(ColorWidgetsGl, AnOpaqueButtonAndADisabledOneAndASwatch)
{
    CColorButton cButton(nullptr, QColor(40, 160, 60));
    cButton.resize(60, 24);
    ShowAt(cButton, QPoint(40, 40));
    const QImage cOpaque = cButton.grab().toImage();
    EXPECT_TRUE(Near(cOpaque.pixel(30, 12), QColor(40, 160, 60), 1));
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/color_button_opaque").Matches(cOpaque));
    cButton.setEnabled(false);
    const QImage cDisabled = cButton.grab().toImage();
    // The dot pattern: neighbours alternate between the colour and the grey.
    const bool bFirst = Near(cDisabled.pixel(30, 12), QColor(0x64, 0x64, 0x64), 1);
    const bool bSecond = Near(cDisabled.pixel(31, 12), QColor(0x64, 0x64, 0x64), 1);
    EXPECT_NE(bFirst, bSecond);
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/color_button_disabled").Matches(cDisabled));

    CColorSwatch cSwatch;
    cSwatch.setColor(Qt::red);
    ShowAt(cSwatch, QPoint(140, 40));
    const QImage cSwatchImage = cSwatch.grab().toImage();
    EXPECT_TRUE(
        Near(cSwatchImage.pixel(cSwatchImage.width() / 2 - 1, cSwatchImage.height() / 2), Qt::red, 1));
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/color_swatch_red").Matches(cSwatchImage));
}

TEST(ColorWidgetsGl, GradientStripsShowTheirStopsAndMarker)
{
    CColorSliderWidget cStrip(nullptr, Qt::black, Qt::white);
    cStrip.resize(256, 12);
    ShowAt(cStrip, QPoint(40, 40));
    const QImage cImage = cStrip.grab().toImage();
    // The marker at value 40 of 0 ... 255: white with dark grey either side.
    EXPECT_TRUE(Near(cImage.pixel(40, 6), Qt::white, 0));
    EXPECT_TRUE(Near(cImage.pixel(39, 6), Qt::darkGray, 0));
    EXPECT_TRUE(Near(cImage.pixel(41, 6), Qt::darkGray, 0));
    EXPECT_LT(qRed(cImage.pixel(100, 6)), qRed(cImage.pixel(200, 6)));
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/color_strip_grey").Matches(cImage));

    CColorSlider cSlider(Qt::Horizontal);
    cSlider.setRange(0, 255);
    cSlider.setValue(128);
    cSlider.m_aColors = {QColor(255, 0, 0, 0), QColor(255, 0, 0, 255)};
    cSlider.resize(200, 16);
    ShowAt(cSlider, QPoint(40, 80));
    const QImage cSliderImage = cSlider.grab().toImage();
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/color_slider_translucent_red").Matches(cSliderImage));
    // Opaque red at the right end, white and grey squares showing through at the left.
    EXPECT_TRUE(Near(cSliderImage.pixel(196, 8), Qt::red, 8));
    EXPECT_GT(qBlue(cSliderImage.pixel(3, 12)), 100);
}

TEST(ColorWidgetsGl, AHistogramDrawsItsBinsOnGrey)
{
    std::vector<float> vBins(CHistogramControl::c_nBins);
    for (int i = 0; i < CHistogramControl::c_nBins; ++i)
        vBins[i] = static_cast<float>(i) / (CHistogramControl::c_nBins - 1);
    CHistogramControl cControl;
    cControl.SetHistogram(vBins.data());
    cControl.resize(132, 60);
    ShowAt(cControl, QPoint(40, 40));
    const QImage cImage = cControl.grab().toImage();
    EXPECT_TRUE(Near(cImage.pixel(0, 0), QColor(200, 200, 200), 0));
    EXPECT_TRUE(Near(cImage.pixel(cImage.width() - 3, 3), Qt::black, 0));
    EXPECT_TRUE(Near(cImage.pixel(3, 3), QColor(200, 200, 200), 0));
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/histogram_ramp").Matches(cImage));
}

class MiniColorDialogGl : public testing::Test
{
protected:
    MiniColorDialogGl() { dvtest::SysApp().SetExePath(DV_APP_DATA_SOURCE_DIR); }
    ~MiniColorDialogGl() override { dvtest::SysApp().SetExePath(std::string()); }
};

TEST_F(MiniColorDialogGl, ThePickerShowsTheColorInEverySliderAndField)
{
    CMiniColorDialog cPicker;
    dvtest::CColorReceiver cReceiver;
    cPicker.EditColor("Bark color", QColor(200, 80, 40), &cReceiver, SLOT(ColorChanged(QColor)),
                      QPoint(60, 60));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPicker));
    EXPECT_EQ(QPoint(60, 60), cPicker.pos());
    EXPECT_EQ(QStringLiteral("0.784"), cPicker.m_pUi->m_pwRedEdit->text());
    EXPECT_FALSE(cPicker.m_pUi->m_pwLast->icon().isNull());
    EXPECT_FALSE(cPicker.m_pUi->m_pwEyedropper->icon().isNull());
    const QImage cImage = cPicker.grab().toImage();
    // The reset button shows the colour the picker opened with.
    const QPoint cLast = cPicker.m_pUi->m_pwLast->geometry().topLeft() + QPoint(4, 4);
    EXPECT_TRUE(Near(cImage.pixel(cLast), QColor(200, 80, 40), 0));
    // The square in the corner shows the colour being edited, as wide as its cell, left of the button.
    const int nSide = cPicker.m_pUi->m_pColorSpace->width();
    EXPECT_GE(nSide, 24);
    EXPECT_LE(2 + nSide, cPicker.m_pUi->m_pwLast->geometry().left());
    EXPECT_TRUE(Near(cImage.pixel(2 + nSide / 2, 2 + nSide / 2), QColor(200, 80, 40), 0));
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/mini_color_picker", 2, 20).Matches(cImage));
    cPicker.hide();
}

TEST_F(MiniColorDialogGl, ThePickerHidesWhenAnotherWindowIsActivatedAndItsReceiverHearsNothingAfter)
{
    CFilledWindow cOther(Qt::white);
    cOther.resize(200, 200);
    ShowAt(cOther, QPoint(700, 100));
    CMiniColorDialog cPicker;
    dvtest::CColorReceiver cReceiver;
    QSignalSpy cDone(&cPicker, &CMiniColorDialog::doneEditing);
    cPicker.EditColor("Leaf color", QColor(10, 200, 10), &cReceiver, SLOT(ColorChanged(QColor)),
                      QPoint(60, 60));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cPicker));
    cPicker.m_pUi->m_pwBlue->setValue(100);
    ASSERT_EQ(1u, cReceiver.m_vColors.size());
    cOther.activateWindow();
    ASSERT_TRUE(dvtest::WaitUntil([&] { return !cPicker.isVisible(); }));
    EXPECT_EQ(1, cDone.count());
    cPicker.m_pUi->m_pwBlue->setValue(50);
    EXPECT_EQ(1u, cReceiver.m_vColors.size());
}

TEST_F(MiniColorDialogGl, TheEyedropperPicksAColorFromAnotherWindowAndEscapeLeavesTheColor)
{
    CFilledWindow cOther(QColor(30, 144, 90));
    cOther.resize(120, 120);
    ShowAt(cOther, QPoint(700, 100));
    CMiniColorDialog cPicker;
    cPicker.EditColor("Leaf color", QColor(250, 250, 0), nullptr, nullptr, QPoint(60, 60));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cPicker));

    // Cancelled with Escape: the colour stays, and the picker goes away again on deactivation.
    QTest::mouseClick(cPicker.m_pUi->m_pwEyedropper, Qt::LeftButton);
    ASSERT_TRUE(cPicker.IsEyeDropperActive());
    QTest::keyClick(&cPicker, Qt::Key_Escape);
    EXPECT_FALSE(cPicker.IsEyeDropperActive());
    EXPECT_EQ(QColor(250, 250, 0), cPicker.GetColor());
    EXPECT_TRUE(cPicker.isVisible());

    // While picking the picker stays when another window comes forward; a press over it takes its colour.
    QTest::mouseClick(cPicker.m_pUi->m_pwEyedropper, Qt::LeftButton);
    ASSERT_TRUE(cPicker.IsEyeDropperActive());
    cOther.activateWindow();
    QTest::qWait(100);
    EXPECT_TRUE(cPicker.isVisible());
    QTest::mouseClick(&cPicker, Qt::LeftButton, Qt::NoModifier, cPicker.mapFromGlobal(QPoint(760, 160)));
    EXPECT_FALSE(cPicker.IsEyeDropperActive());
    EXPECT_EQ(QColor(30, 144, 90), cPicker.GetColor());
    EXPECT_TRUE(cPicker.m_bHideOnDeactivate);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cPicker));
    cOther.activateWindow();
    EXPECT_TRUE(dvtest::WaitUntil([&] { return !cPicker.isVisible(); }));
}

// A real wheel turned over a spin box that is not being edited, in a scrolling page, scrolls the page.
TEST(ColorWidgetsGl, TheWheelOverASpinBoxScrollsThePage)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    QScrollArea cArea;
    auto* pPage = new QWidget();
    pPage->setMinimumSize(200, 2000);
    auto* pSpin = new CDoubleSpinBox(pPage);
    pSpin->setRange(0.0, 100.0);
    pSpin->setValue(50.0);
    pSpin->setGeometry(10, 10, 100, 26);
    cArea.setWidget(pPage);
    cArea.resize(240, 200);
    ShowAt(cArea, QPoint(100, 100));
    cArea.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cArea));
    cArea.setFocus();
    ASSERT_FALSE(pSpin->hasFocus());
    const QPoint cCentre = pSpin->mapToGlobal(pSpin->rect().center());
    cPointer.MoveTo(cCentre.x(), cCentre.y());
    for (int i = 0; i < 3; ++i)
    {
        cPointer.Press(5);
        cPointer.Release(5);
    }
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cArea.verticalScrollBar()->value() > 0; }));
    EXPECT_EQ(50.0, pSpin->value());
}

TEST(ClickAwayDialogGl, EscapeHandsActivationToTheOwnerAndThePopupGoes)
{
    QWidget cOwner;
    cOwner.resize(300, 200);
    ShowAt(cOwner, QPoint(50, 50));
    CClickAwayDialog cPopup(&cOwner);
    cPopup.resize(150, 80);
    cPopup.move(400, 100);
    cPopup.show();
    cPopup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cPopup));
    QTest::keyClick(&cPopup, Qt::Key_Escape);
    EXPECT_TRUE(dvtest::WaitUntil([&] { return !cPopup.isVisible(); }));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cOwner.isActiveWindow(); }));
}

// Escape can come before the popup's activation does (the display server answers a show's request
// late on a busy machine): the owner is active already, so no change of activation would hide it; it goes
// at once, and with the click-away flag off it stays.
TEST(ClickAwayDialogGl, EscapeBeforeThePopupIsActiveStillDismissesItUnlessTheClickAwayFlagIsOff)
{
    for (const bool bHideOnDeactivate : {true, false})
    {
        QWidget cOwner;
        cOwner.resize(300, 200);
        ShowAt(cOwner, QPoint(50, 50));
        cOwner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cOwner));
        CClickAwayDialog cPopup(&cOwner);
        cPopup.m_bHideOnDeactivate = bHideOnDeactivate;
        cPopup.setGeometry(400, 100, 150, 80);
        cPopup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPopup));
        ASSERT_FALSE(cPopup.isActiveWindow());
        QTest::keyClick(&cPopup, Qt::Key_Escape);
        EXPECT_EQ(!bHideOnDeactivate, cPopup.isVisible()) << bHideOnDeactivate;
        EXPECT_TRUE(dvtest::WaitUntil([&] { return cOwner.isActiveWindow(); })) << bHideOnDeactivate;
    }
}

TEST(ClickAwayDialogGl, WithTheClickAwayFlagOffThePopupStaysAndAnotherPopupComesForwardAfterOneHides)
{
    QWidget cOwner;
    cOwner.resize(300, 200);
    ShowAt(cOwner, QPoint(50, 50));
    CClickAwayDialog cFirst(&cOwner);
    CClickAwayDialog cSecond(&cOwner);
    cFirst.setGeometry(400, 100, 120, 60);
    cSecond.setGeometry(600, 100, 120, 60);
    cFirst.m_bHideOnDeactivate = false;
    cFirst.show();
    cSecond.show();
    cSecond.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cSecond));
    // The first stays although it is not active; hiding the second brings the first forward.
    EXPECT_TRUE(cFirst.isVisible());
    cSecond.hide();
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cFirst.isActiveWindow(); }));
    cOwner.activateWindow();
    QTest::qWait(100);
    EXPECT_TRUE(cFirst.isVisible());
}

TEST(ClickAwayDialogGl, DismissalKeysFollowTheReturnFlagAndTheSwallowCount)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bReturnCloses;
        int m_nKeysToSwallow;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> m_vKeys;
        bool m_bVisibleAfter;
    };
    const std::vector<SCase> vCases = {
        {"two Escapes swallowed, the third closes",
         true,
         2,
         {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}},
         true},
        {"the third Escape",
         true,
         2,
         {{Qt::Key_Escape, Qt::NoModifier},
          {Qt::Key_Escape, Qt::NoModifier},
          {Qt::Key_Escape, Qt::NoModifier}},
         false},
        {"Return without the flag does nothing", false, 0, {{Qt::Key_Return, Qt::NoModifier}}, true},
        {"keypad Enter without the flag closes", false, 0, {{Qt::Key_Enter, Qt::KeypadModifier}}, false},
        {"Return with the flag closes", true, 0, {{Qt::Key_Return, Qt::NoModifier}}, false},
        {"Space closes", true, 0, {{Qt::Key_Space, Qt::NoModifier}}, false},
        {"another key leaves it", true, 0, {{Qt::Key_A, Qt::NoModifier}}, true},
    };
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        QWidget cOwner;
        cOwner.resize(300, 200);
        ShowAt(cOwner, QPoint(50, 50));
        CClickAwayDialog cPopup(&cOwner);
        cPopup.m_bReturnCloses = sCase.m_bReturnCloses;
        cPopup.m_nKeysToSwallow = sCase.m_nKeysToSwallow;
        cPopup.setGeometry(400, 100, 150, 80);
        cPopup.show();
        cPopup.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cPopup));
        for (const auto& [eKey, eModifiers] : sCase.m_vKeys)
            QTest::keyClick(&cPopup, eKey, eModifiers);
        if (sCase.m_bVisibleAfter)
        {
            // Nothing is pending that could still hide it: the owner never got activation.
            QApplication::processEvents();
            EXPECT_TRUE(cPopup.isVisible());
            EXPECT_TRUE(cPopup.isActiveWindow());
            EXPECT_EQ(cPopup.m_nKeysToSwallow, 0);
        }
        else
        {
            EXPECT_TRUE(dvtest::WaitUntil([&] { return !cPopup.isVisible(); }));
            EXPECT_TRUE(dvtest::WaitUntil([&] { return cOwner.isActiveWindow(); }));
        }
    }
}

TEST(ClickAwayDialogGl, ANestedPopupReturnsActivationToItsOpenerNotToTheFirstByAddress)
{
    QWidget cOwner;
    cOwner.resize(300, 200);
    ShowAt(cOwner, QPoint(50, 50));
    // Three popups at once, so that whatever the addresses, one of the other two comes first in the set.
    auto pA = std::make_unique<CClickAwayDialog>(&cOwner);
    auto pB = std::make_unique<CClickAwayDialog>(&cOwner);
    auto pC = std::make_unique<CClickAwayDialog>(&cOwner);
    std::vector<CClickAwayDialog*> vPopups = {pA.get(), pB.get(), pC.get()};
    std::sort(vPopups.begin(), vPopups.end());
    // The pinned popup with the highest address, its child the lowest, and a third (pinned) between, which
    // is also the one shown last: neither the set's order nor the order of shows finds the opener.
    CClickAwayDialog& cOpener = *vPopups[2];
    CClickAwayDialog& cNested = *vPopups[0];
    CClickAwayDialog& cOther = *vPopups[1];
    cOther.m_bHideOnDeactivate = false;
    cOpener.m_bHideOnDeactivate = false;
    // Each popup is shown and clicked into with the X server's pointer, as a person makes it the active
    // one: the click gives the program a fresh server time, which its requests for the focus carry.
    // (Activation requested with no input since, as activateWindow alone does, carries the time of the
    // last input, which the server may find older than its last focus change and then ignores.)
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    const auto ShowAndClick = [&](CClickAwayDialog& cPopup, const QRect& cGeometry)
    {
        cPopup.setGeometry(cGeometry);
        cPopup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPopup));
        const QPoint pt = cPopup.mapToGlobal(cPopup.rect().center());
        ASSERT_TRUE(cPointer.ClickAndWait(pt.x(), pt.y()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cPopup));
    };
    // The opener first, the other one shown after it (the last shown), then the opener clicked again.
    ShowAndClick(cOpener, QRect(400, 100, 120, 60));
    ShowAndClick(cOther, QRect(700, 100, 120, 60));
    ShowAndClick(cOpener, cOpener.geometry());
    // Opened from the active popup, as the picker from a pinned curve popup.
    ShowAndClick(cNested, QRect(400, 300, 120, 60));
    // Escape in the nested popup hands activation to the owner, and the popup goes on losing it:
    // activation returns to the popup it came from.
    QTest::keyClick(&cNested, Qt::Key_Escape);
    EXPECT_TRUE(dvtest::WaitUntil([&] { return !cNested.isVisible(); }));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return cOpener.isActiveWindow(); }));
    EXPECT_FALSE(cOther.isActiveWindow());
    EXPECT_TRUE(cOther.isVisible());
}

TEST(ClickAwayDialogGl, ADragMovesThePopupAndAnEdgeDragResizesItNoSmallerThanAtFirstShow)
{
    CClickAwayDialog cPopup;
    cPopup.resize(160, 100);
    cPopup.move(300, 300);
    cPopup.show();
    cPopup.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&cPopup));
    const auto Drag = [&](QPoint cFrom, QPoint cBy)
    {
        QMouseEvent cPress(QEvent::MouseButtonPress, cFrom, cPopup.mapToGlobal(cFrom), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&cPopup, &cPress);
        QMouseEvent cMove(QEvent::MouseMove, cFrom + cBy, cPopup.mapToGlobal(cFrom) + cBy, Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&cPopup, &cMove);
        QMouseEvent cRelease(QEvent::MouseButtonRelease, cFrom + cBy, cPopup.mapToGlobal(cFrom) + cBy,
                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&cPopup, &cRelease);
    };
    Drag(QPoint(80, 50), QPoint(30, 20));
    EXPECT_EQ(QRect(330, 320, 160, 100), cPopup.geometry());
    // The right edge goes to the pointer (a pixel inside the edge band, so one narrower than the pointer's
    // travel), out and then in past the first size: only the left and top edges are held.
    Drag(QPoint(158, 50), QPoint(40, 0));
    EXPECT_EQ(QSize(199, 100), cPopup.size());
    Drag(QPoint(198, 50), QPoint(-120, 0));
    EXPECT_EQ(QSize(79, 100), cPopup.size());
    // The left edge, dragged far inwards, stops one pixel wider than the first-show size (right and
    // bottom are inclusive); a second show keeps the recorded limit.
    cPopup.hide();
    cPopup.resize(400, 100);
    cPopup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPopup));
    const int nRight = cPopup.geometry().right();
    Drag(QPoint(1, 50), QPoint(390, 0));
    EXPECT_EQ(QSize(161, 100), cPopup.size());
    EXPECT_EQ(nRight, cPopup.geometry().right());
    // The top edge likewise.
    Drag(QPoint(80, 1), QPoint(0, 300));
    EXPECT_EQ(QSize(161, 101), cPopup.size());
    EXPECT_EQ(Qt::ArrowCursor, cPopup.cursor().shape());
}
