// The frameless popups as shown windows: the grip lines and the title gap of the click-away popup and of
// the tool dialog (exact colours on the line rows, the reference comparer for the whole), the resize
// cursors of the hover zones under the X server's pointer, and the tool dialog's close button, keys and
// staying up when another window is activated.
#include "ui/widgets/CClickAwayDialog.h"
#include "ui/widgets/CPopupFrame.h"
#include "ui/widgets/CToolDialog.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QMargins>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
std::string DisplayName()
{
    return dvtest::TestDisplay();
}

QImage ShownGrab(QWidget& cDialog, const QRect& cGeometry)
{
    cDialog.setGeometry(cGeometry);
    cDialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    return cDialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The three line heights of a strip of nStrip pixels.
std::vector<int> LineRows(int nStrip)
{
    const float f = static_cast<float>(nStrip);
    return {static_cast<int>(0.2f * f + 1.25f), static_cast<int>(0.5f * f + 1.25f),
            static_cast<int>(0.8f * f + 1.25f)};
}

// Whether every pixel of the row from x0 to x1 (inclusive) has the colour.
testing::AssertionResult RowIs(const QImage& cImage, int y, int x0, int x1, const QColor& cColor)
{
    for (int x = x0; x <= x1; ++x)
        if ((cImage.pixel(x, y) | 0xff000000u) != cColor.rgb())
            return testing::AssertionFailure()
                   << "(" << x << ", " << y << ") is " << QColor(cImage.pixel(x, y)).name().toStdString()
                   << ", not " << cColor.name().toStdString();
    return testing::AssertionSuccess();
}
} // namespace

TEST(PopupFramesGl, ThePopupEngravesThreeLinesEachSideOfItsTitleAndThroughTheMiddleWithoutOne)
{
    struct SCase
    {
        const char* m_szTitle;
        const char* m_szReference;
    };
    for (const SCase& sCase :
         {SCase{"Colour", "widgets/click_away_grip_titled"}, SCase{"", "widgets/click_away_grip_untitled"}})
    {
        SCOPED_TRACE(sCase.m_szTitle);
        CClickAwayDialog cPopup;
        cPopup.setWindowTitle(sCase.m_szTitle);
        const QImage cImage = ShownGrab(cPopup, QRect(300, 300, 201, 80));
        ASSERT_EQ(cImage.size(), QSize(201, 80));
        const int nFont = cPopup.fontMetrics().height();
        const int nUnit = CPopupFrame::ScaleUnit();
        const QColor cWindow = cPopup.palette().color(QPalette::Active, QPalette::Window);
        const QColor cBackground(cImage.pixel(100, 70));
        const int nCentre = 100;
        const int nGap = cPopup.fontMetrics().horizontalAdvance(sCase.m_szTitle) / 2 + 2 * nUnit;
        const int nLeftEnd = sCase.m_szTitle[0] != 0 ? nCentre - nGap : nCentre;
        const int nRightStart = sCase.m_szTitle[0] != 0 ? nCentre + nGap : nCentre;
        const int nTextHalf = cPopup.fontMetrics().horizontalAdvance(sCase.m_szTitle) / 2;
        for (const int y : LineRows(nFont + 3))
        {
            SCOPED_TRACE(y);
            // The light pass on the line, the dark one a pixel below, from s to the gap and from the gap
            // to width - s.
            EXPECT_TRUE(RowIs(cImage, y, nUnit + 1, nLeftEnd - 1, cWindow.lighter(150)));
            EXPECT_TRUE(RowIs(cImage, y, nRightStart + 1, 201 - nUnit - 1, cWindow.lighter(150)));
            EXPECT_TRUE(RowIs(cImage, y + 1, nUnit + 1, nLeftEnd - 1, cWindow.darker(150)));
            // Nothing left of s.
            EXPECT_TRUE(RowIs(cImage, y, 0, nUnit - 2, cBackground));
            if (sCase.m_szTitle[0] != 0)
            {
                // The gap: 2 s of background each side of the title's text.
                EXPECT_TRUE(RowIs(cImage, y, nLeftEnd + 2, nCentre - nTextHalf - 2, cBackground));
                EXPECT_TRUE(RowIs(cImage, y, nCentre + nTextHalf + 2, nRightStart - 2, cBackground));
            }
            else
                EXPECT_TRUE(RowIs(cImage, y, nCentre - 5, nCentre + 5, cWindow.lighter(150)));
        }
        // Nothing is drawn below the strip: the contents' area is the dialog's own background.
        EXPECT_TRUE(RowIs(cImage, nFont + 8, 0, 200, cBackground));
        EXPECT_TRUE(dvtest::GlReferenceImage(sCase.m_szReference, 2).Matches(cImage));
    }
}

TEST(PopupFramesGl, TheToolDialogDrawsItsGripLeftOfTheCloseButtonInTheTopRightCorner)
{
    CToolDialog cDialog;
    cDialog.setWindowTitle("Tools");
    const QImage cImage = ShownGrab(cDialog, QRect(300, 300, 201, 80));
    ASSERT_EQ(cImage.size(), QSize(201, 80));
    auto* pClose = cDialog.findChild<QToolButton*>("m_pCloseButton");
    ASSERT_NE(nullptr, pClose);
    const int nB = pClose->width() - 1;
    EXPECT_EQ(pClose->geometry(), QRect(QPoint(200 - nB, 0), QPoint(200, nB)));
    EXPECT_TRUE(pClose->isVisible());
    const int nFont = cDialog.fontMetrics().height();
    const int nUnit = CPopupFrame::ScaleUnit();
    const QColor cWindow = cDialog.palette().color(QPalette::Active, QPalette::Window);
    const int nCentre = (200 - nFont) / 2;
    const int nGap = cDialog.fontMetrics().horizontalAdvance("Tools") / 2 + 2 * nUnit;
    const int nRightEnd = 200 - nFont + 1 - nUnit;
    for (const int y : LineRows(nFont))
    {
        SCOPED_TRACE(y);
        // The dark pass on the line, the light one a pixel above; the right group stops short of the
        // button's column.
        EXPECT_TRUE(RowIs(cImage, y, nUnit + 1, nCentre - nGap - 1, cWindow.darker(150)));
        EXPECT_TRUE(RowIs(cImage, y - 1, nUnit + 1, nCentre - nGap - 1, cWindow.lighter(150)));
        EXPECT_TRUE(RowIs(cImage, y, nCentre + nGap + 1, nRightEnd - 1, cWindow.darker(150)));
        EXPECT_NE(QColor(cImage.pixel(nRightEnd + 2, y)), cWindow.darker(150));
    }
    EXPECT_TRUE(dvtest::GlReferenceImage("widgets/tool_dialog_grip", 2).Matches(cImage));
}

TEST(PopupFramesGl, HoveringShowsTheResizeCursorOfEachZoneWithCornersBeforeEdges)
{
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    struct SZone
    {
        QPoint m_pt;
        Qt::CursorShape m_eCursor;
    };
    // A 200 x 120 window with s = 4: corners within 2 s (Manhattan), then bands of s. The middle comes
    // first: Qt drops a motion to where it last saw the pointer, which the last window left at a corner.
    const std::vector<SZone> vZones = {
        {{100, 60}, Qt::ArrowCursor},      {{1, 1}, Qt::SizeFDiagCursor},     {{198, 1}, Qt::SizeBDiagCursor},
        {{198, 118}, Qt::SizeFDiagCursor}, {{1, 118}, Qt::SizeBDiagCursor},   {{1, 60}, Qt::SizeHorCursor},
        {{198, 60}, Qt::SizeHorCursor},    {{100, 1}, Qt::SizeVerCursor},     {{100, 118}, Qt::SizeVerCursor},
        {{5, 2}, Qt::SizeFDiagCursor},     {{6, 2}, Qt::SizeVerCursor},       {{3, 20}, Qt::SizeHorCursor},
        {{4, 20}, Qt::ArrowCursor},        {{195, 116}, Qt::SizeFDiagCursor},
    };
    CClickAwayDialog cPopup;
    CToolDialog cTool;
    for (QDialog* pDialog : std::vector<QDialog*>{&cPopup, &cTool})
    {
        SCOPED_TRACE(pDialog->metaObject()->className());
        pDialog->setGeometry(300, 300, 200, 120);
        pDialog->show();
        pDialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pDialog));
        for (const SZone& sZone : vZones)
        {
            // The tool dialog's top-right corner is its close button's, with the button's own cursor.
            auto* pClose = pDialog->findChild<QToolButton*>("m_pCloseButton");
            if (pClose != nullptr && pClose->geometry().contains(sZone.m_pt))
                continue;
            SCOPED_TRACE(std::to_string(sZone.m_pt.x()) + ", " + std::to_string(sZone.m_pt.y()));
            const QPoint pt = pDialog->mapToGlobal(sZone.m_pt);
            ASSERT_TRUE(cPointer.MoveToAndWait(pt.x(), pt.y()));
            EXPECT_TRUE(dvtest::WaitUntil([&] { return pDialog->cursor().shape() == sZone.m_eCursor; }))
                << pDialog->cursor().shape();
        }
        // Into a corner and out of the window: the arrow again.
        const QPoint ptCorner = pDialog->mapToGlobal(QPoint(1, 1));
        ASSERT_TRUE(cPointer.MoveToAndWait(ptCorner.x(), ptCorner.y()));
        ASSERT_TRUE(dvtest::WaitUntil([&] { return pDialog->cursor().shape() == Qt::SizeFDiagCursor; }));
        cPointer.MoveTo(ptCorner.x() - 60, ptCorner.y() - 60);
        EXPECT_TRUE(dvtest::WaitUntil([&] { return pDialog->cursor().shape() == Qt::ArrowCursor; }));
        pDialog->hide();
    }
}

TEST(PopupFramesGl, TheToolDialogClosesByItsButtonAndKeysAndStaysWhenAnotherWindowIsActivated)
{
    struct SCase
    {
        const char* m_szName;
        bool m_bReturnCloses;
        std::function<void(CToolDialog&, dvtest::XTestPointer&)> m_fnDo;
        bool m_bVisibleAfter;
    };
    const auto Key = [](Qt::Key eKey, Qt::KeyboardModifiers eModifiers = Qt::NoModifier) {
        return [=](CToolDialog& cDialog, dvtest::XTestPointer&)
        { QTest::keyClick(&cDialog, eKey, eModifiers); };
    };
    const std::vector<SCase> vCases = {
        {"Escape", true, Key(Qt::Key_Escape), false},
        {"Return", true, Key(Qt::Key_Return), false},
        {"keypad Enter", true, Key(Qt::Key_Enter, Qt::KeypadModifier), false},
        {"Return without the flag", false, Key(Qt::Key_Return), true},
        {"keypad Enter without the flag", false, Key(Qt::Key_Enter, Qt::KeypadModifier), true},
        {"Space", true, Key(Qt::Key_Space), true},
        {"Ctrl+Z", true, Key(Qt::Key_Z, Qt::ControlModifier), true},
        {"the close button", true,
         [](CToolDialog& cDialog, dvtest::XTestPointer& cPointer)
         {
             auto* pClose = cDialog.findChild<QToolButton*>("m_pCloseButton");
             ASSERT_NE(nullptr, pClose);
             const QPoint pt = pClose->mapToGlobal(pClose->rect().center());
             EXPECT_TRUE(cPointer.ClickAndWait(pt.x(), pt.y()));
         },
         false},
        {"another window activated", true,
         [](CToolDialog& cDialog, dvtest::XTestPointer&)
         {
             QWidget* pOwner = cDialog.parentWidget();
             pOwner->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(pOwner));
         },
         true},
    };
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        QWidget cOwner;
        cOwner.setGeometry(50, 50, 300, 200);
        cOwner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cOwner));
        CToolDialog cDialog(&cOwner);
        cDialog.m_bReturnCloses = sCase.m_bReturnCloses;
        cDialog.setGeometry(450, 100, 160, 90);
        cDialog.show();
        cDialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cDialog));
        sCase.m_fnDo(cDialog, cPointer);
        if (sCase.m_bVisibleAfter)
        {
            QApplication::processEvents();
            EXPECT_TRUE(cDialog.isVisible());
        }
        else
            EXPECT_TRUE(dvtest::WaitUntil([&] { return !cDialog.isVisible(); }));
    }
}

TEST(PopupFramesGl, ADraggedToolDialogKeepsItsCloseButtonInTheCornerAndItsLeftEdgeAtTheFirstSize)
{
    CToolDialog cDialog;
    cDialog.setGeometry(300, 300, 160, 100);
    cDialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    auto* pClose = cDialog.findChild<QToolButton*>("m_pCloseButton");
    ASSERT_NE(nullptr, pClose);
    const auto Drag = [&](QPoint cFrom, QPoint ptToGlobal)
    {
        QMouseEvent cHover(QEvent::MouseMove, cFrom, cDialog.mapToGlobal(cFrom), Qt::NoButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(&cDialog, &cHover);
        QMouseEvent cPress(QEvent::MouseButtonPress, cFrom, cDialog.mapToGlobal(cFrom), Qt::LeftButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&cDialog, &cPress);
        QMouseEvent cMove(QEvent::MouseMove, cDialog.mapFromGlobal(ptToGlobal), ptToGlobal, Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&cDialog, &cMove);
        QMouseEvent cRelease(QEvent::MouseButtonRelease, cDialog.mapFromGlobal(ptToGlobal), ptToGlobal,
                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&cDialog, &cRelease);
    };
    // The right edge goes to the pointer: 80 pixels wider, the button along.
    Drag(QPoint(158, 50), QPoint(300 + 239, 350));
    EXPECT_EQ(QRect(300, 300, 240, 100), cDialog.geometry());
    const int nB = pClose->width() - 1;
    EXPECT_EQ(pClose->geometry(), QRect(QPoint(239 - nB, 0), QPoint(239, nB)));
    // The left edge, dragged past the right one, stops one pixel wider than at the first show.
    Drag(QPoint(1, 50), QPoint(900, 350));
    EXPECT_EQ(QRect(379, 300, 161, 100), cDialog.geometry());
    EXPECT_EQ(pClose->geometry(), QRect(QPoint(160 - nB, 0), QPoint(160, nB)));
    // A move without a press this window saw changes nothing.
    QMouseEvent cStray(QEvent::MouseMove, QPoint(80, 50), QPoint(10, 10), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(&cDialog, &cStray);
    EXPECT_EQ(QRect(379, 300, 161, 100), cDialog.geometry());
}

TEST(PopupFramesGl, TheDisplayScalingSetsTheUnitOfTheMarginsAndTheEdgeBands)
{
    struct SCase
    {
        float m_fScaling;
        int m_nUnit;
        int m_nToolSide;
    };
    // The services' scaling back to 1 however the test ends.
    struct SRestore
    {
        ~SRestore() { dvtest::SysApp().SetDisplayScaling(1.0f); }
    } sRestore;
    dvtest::XTestPointer cPointer(DisplayName());
    ASSERT_TRUE(cPointer.IsOpen());
    for (const SCase& sCase : {SCase{1.0f, 4, 2}, SCase{1.5f, 6, 3}, SCase{1.3f, 5, 2}})
    {
        SCOPED_TRACE(sCase.m_fScaling);
        dvtest::SysApp().SetDisplayScaling(sCase.m_fScaling);
        EXPECT_EQ(CPopupFrame::ScaleUnit(), sCase.m_nUnit);
        CClickAwayDialog cPopup;
        CToolDialog cTool;
        cPopup.setGeometry(300, 300, 200, 120);
        cTool.setGeometry(300, 500, 200, 120);
        cPopup.show();
        cTool.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cPopup));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cTool));
        const int nFont = cPopup.fontMetrics().height();
        // The popup leaves the title strip free above its contents; the tool dialog keeps a strip of the
        // font's height and narrower sides.
        EXPECT_EQ(cPopup.contentsMargins(), QMargins(sCase.m_nUnit, nFont + 3, sCase.m_nUnit, sCase.m_nUnit));
        EXPECT_EQ(cTool.contentsMargins(),
                  QMargins(sCase.m_nToolSide, nFont, sCase.m_nToolSide, sCase.m_nToolSide));
        // The left edge band is s wide: its last column resizes, the next one moves.
        cPopup.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&cPopup));
        const QPoint ptMiddle = cPopup.mapToGlobal(QPoint(100, 60));
        ASSERT_TRUE(cPointer.MoveToAndWait(ptMiddle.x(), ptMiddle.y()));
        const QPoint ptBand = cPopup.mapToGlobal(QPoint(sCase.m_nUnit - 1, 60));
        ASSERT_TRUE(cPointer.MoveToAndWait(ptBand.x(), ptBand.y()));
        EXPECT_TRUE(dvtest::WaitUntil([&] { return cPopup.cursor().shape() == Qt::SizeHorCursor; }));
        const QPoint ptInside = cPopup.mapToGlobal(QPoint(sCase.m_nUnit, 60));
        ASSERT_TRUE(cPointer.MoveToAndWait(ptInside.x(), ptInside.y()));
        EXPECT_TRUE(dvtest::WaitUntil([&] { return cPopup.cursor().shape() == Qt::ArrowCursor; }));
    }
}
