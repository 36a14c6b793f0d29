// What the frameless popups share, without a display: the geometry every drag mode gives from the press's
// geometry (the left and top edges held one pixel beyond the first-show size, the right and bottom ones
// only at the widget's minimum), a drag without a press, and the tool dialog as it is made.
#include "ui/widgets/CClickAwayDialog.h"
#include "ui/widgets/CPopupFrame.h"
#include "ui/widgets/CToolDialog.h"

#include <QMouseEvent>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

TEST(PopupFrame, EveryDragModeMovesItsEdgesToThePointerWithinTheLimits)
{
    struct SCase
    {
        const char* m_szName;
        int m_eMode;
        QPoint m_ptGlobal;
        QRect m_rectExpected;
    };
    // Pressed at (10, 12) on a window from (100, 200) to (259, 299), first shown 120 x 80.
    const QRect rectPress(QPoint(100, 200), QPoint(259, 299));
    const std::vector<SCase> vCases = {
        {"move", 0, {150, 250}, QRect(140, 238, 160, 100)},
        {"left edge out", 1, {60, 0}, QRect(QPoint(60, 200), QPoint(259, 299))},
        {"left edge held", 1, {500, 0}, QRect(QPoint(139, 200), QPoint(259, 299))},
        {"top-left corner held both ways", 2, {500, 500}, QRect(QPoint(139, 219), QPoint(259, 299))},
        {"top edge in", 3, {0, 210}, QRect(QPoint(100, 210), QPoint(259, 299))},
        {"top edge held", 3, {0, 290}, QRect(QPoint(100, 219), QPoint(259, 299))},
        {"top-right corner", 4, {300, 150}, QRect(QPoint(100, 150), QPoint(300, 299))},
        {"right edge past the first size", 5, {150, 0}, QRect(QPoint(100, 200), QPoint(150, 299))},
        {"bottom-right corner", 6, {280, 330}, QRect(QPoint(100, 200), QPoint(280, 330))},
        {"bottom edge in", 7, {0, 230}, QRect(QPoint(100, 200), QPoint(259, 230))},
        {"bottom-left corner", 8, {90, 310}, QRect(QPoint(90, 200), QPoint(259, 310))},
    };
    QWidget cWidget;
    CPopupFrame cFrame(cWidget);
    cFrame.m_ptPress = QPoint(10, 12);
    cFrame.m_rectPress = rectPress;
    cFrame.m_nMinWidth = 120;
    cFrame.m_nMinHeight = 80;
    for (const SCase& sCase : vCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        cFrame.m_eDragMode = sCase.m_eMode;
        EXPECT_EQ(cFrame.DragGeometry(sCase.m_ptGlobal), sCase.m_rectExpected);
    }
    // The right and bottom edges stop at the widget's minimum size.
    cWidget.setMinimumSize(40, 30);
    cFrame.m_eDragMode = 6;
    EXPECT_EQ(cFrame.DragGeometry(QPoint(0, 0)), QRect(100, 200, 40, 30));
}

TEST(PopupFrame, ADragWithoutAPressOrWithAnotherButtonChangesNothing)
{
    QWidget cWidget;
    cWidget.setGeometry(100, 200, 160, 100);
    CPopupFrame cFrame(cWidget);
    QMouseEvent cDrag(QEvent::MouseMove, QPoint(80, 50), QPoint(400, 400), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    EXPECT_FALSE(cFrame.Move(cDrag));
    EXPECT_EQ(cWidget.geometry(), QRect(100, 200, 160, 100));
    // A press and its release, then the same drag: the press is over.
    QMouseEvent cPress(QEvent::MouseButtonPress, QPoint(80, 50), QPoint(180, 250), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    cFrame.Press(cPress);
    EXPECT_EQ(cFrame.m_ptPress, QPoint(80, 50));
    EXPECT_EQ(cFrame.m_eDragMode, 0);
    cFrame.Release();
    EXPECT_EQ(cFrame.m_ptPress, QPoint(-1, -1));
    EXPECT_FALSE(cFrame.Move(cDrag));
    EXPECT_EQ(cWidget.geometry(), QRect(100, 200, 160, 100));
    EXPECT_EQ(cWidget.cursor().shape(), Qt::ArrowCursor);
}

TEST(ToolDialog, IsFramelessAndHiddenWithItsCloseButtonAndIsNoClickAwayPopup)
{
    CToolDialog cDialog;
    EXPECT_TRUE(cDialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(cDialog.isVisible());
    EXPECT_TRUE(cDialog.hasMouseTracking());
    EXPECT_EQ(Qt::StrongFocus, cDialog.focusPolicy());
    EXPECT_TRUE(cDialog.m_bReturnCloses);
    EXPECT_EQ(nullptr, qobject_cast<CClickAwayDialog*>(&cDialog));
    for (const CClickAwayDialog* pPopup : CClickAwayDialog::m_setAll)
        EXPECT_NE(static_cast<const QObject*>(pPopup), static_cast<const QObject*>(&cDialog));
    auto* pClose = cDialog.findChild<QToolButton*>("m_pCloseButton");
    ASSERT_NE(nullptr, pClose);
    EXPECT_FALSE(pClose->icon().isNull());
    EXPECT_EQ(Qt::ArrowCursor, pClose->cursor().shape());
    // Square, in the top-right corner, for any width.
    cDialog.resize(200, 90);
    cDialog.PositionCloseButton();
    const int nB = pClose->width() - 1;
    EXPECT_EQ(pClose->geometry(), QRect(QPoint(199 - nB, 0), QPoint(199, nB)));
    EXPECT_EQ(pClose->width(), pClose->height());
}
