/*
 * Checks a combo box that asks for a fixed 50 pixels of width while its popup list grows to fit
 * the entries. Size hints are read from the box alone and from a row layout, and the list's width
 * is checked both through the static width function and on an opened popup. The wheel test sends
 * its events directly to the box, once while a line edit holds the focus and once after the box
 * has taken it.
 */
#include "ui/assets/CNoAdjustComboBox.h"

#include "tests/support/WaitUntil.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{
// An entry text at least nPixels wide in the list's font.
QString TextOfWidth(const QFont& cFont, int nPixels)
{
    // Starts from one letter, so even a width of 0 gives a non-empty text; the last letter added
    // may overshoot nPixels, which is why callers compare with lower bounds.
    const QFontMetrics cMetrics(cFont);
    QString strText = "W";
    while (cMetrics.boundingRect(strText).width() < nPixels)
        strText += "W";
    return strText;
}

TEST(NoAdjustComboBox, AsksForFiftyPixelsWhateverItsEntries)
{
    CNoAdjustComboBox cBox;
    EXPECT_EQ(50, cBox.sizeHint().width());
    EXPECT_EQ(50, cBox.minimumSizeHint().width());
    cBox.addItem(TextOfWidth(cBox.font(), 400));
    EXPECT_EQ(50, cBox.sizeHint().width());
    EXPECT_EQ(50, cBox.minimumSizeHint().width());
    // The qualified call skips the override: only the width is fixed, the height still comes from
    // QComboBox.
    EXPECT_EQ(cBox.QComboBox::minimumSizeHint().height(), cBox.sizeHint().height());

    // In a row, a long entry never widens the row beyond what the other widgets ask.
    QWidget cRow;
    // With the box alone in the row, the hint is its 50 pixels plus the layout's margins; a
    // counted entry would push it past 600.
    auto* pLayout = new QHBoxLayout(&cRow);
    auto* pInRow = new CNoAdjustComboBox(&cRow);
    pInRow->addItem(TextOfWidth(pInRow->font(), 600));
    pLayout->addWidget(pInRow);
    EXPECT_LT(cRow.sizeHint().width(), 100);
}

struct SPopupCase
{
    int m_nEntryWidth; // 0: no entry
    int m_nLeastListWidth;
};

class NoAdjustComboBoxPopup : public testing::TestWithParam<SPopupCase>
{
};

TEST_P(NoAdjustComboBoxPopup, WidensItsListToTheWidestEntry)
{
    QWidget cHost;
    auto* pLayout = new QVBoxLayout(&cHost);
    auto* pBox = new CNoAdjustComboBox(&cHost);
    pLayout->addWidget(pBox);
    pBox->addItem("a");
    // Entries are measured in the list's own font, since the list draws them. The zero case also
    // removes "a", so the popup opens on an empty box.
    if (GetParam().m_nEntryWidth > 0)
        pBox->addItem(TextOfWidth(pBox->view()->font(), GetParam().m_nEntryWidth));
    else
        pBox->clear();
    cHost.show();
    pBox->showPopup();
    QAbstractItemView* pView = pBox->view();
    EXPECT_GE(pView->minimumWidth(), GetParam().m_nLeastListWidth);
    EXPECT_EQ(QSizePolicy::MinimumExpanding, pView->sizePolicy().horizontalPolicy());
    EXPECT_TRUE(dvtest::WaitUntil([&]() { return pView->width() >= GetParam().m_nLeastListWidth; }))
        << pView->width();
    // The box itself stays narrow.
    EXPECT_EQ(50, pBox->sizeHint().width());
    pBox->hidePopup();
}

// An entry of 30 stays under the floor of 100, so the list needs 100 + 10 = 110, as with no entry;
// 240 needs 250.
INSTANTIATE_TEST_SUITE_P(Entries, NoAdjustComboBoxPopup,
                         testing::Values(SPopupCase{0, 110}, SPopupCase{30, 110}, SPopupCase{240, 250},
                                         SPopupCase{500, 510}));

TEST(NoAdjustComboBox, PopupListWidthIsTheWidestTextAndTenWithAHundredAtLeast)
{
    EXPECT_EQ(110, CNoAdjustComboBox::PopupListWidth(0));
    EXPECT_EQ(110, CNoAdjustComboBox::PopupListWidth(99));
    EXPECT_EQ(250, CNoAdjustComboBox::PopupListWidth(240));
}

TEST(NoAdjustComboBox, TakesTheWheelOnlyWithFocusAndLeavesItOtherwise)
{
    // A wheel event that the box leaves unaccepted goes on to the scroll area around it (the window
    // test turns a real wheel over a box in a scrolled area).
    QWidget cWindow;
    auto* pLayout = new QVBoxLayout(&cWindow);
    auto* pBox = new CNoAdjustComboBox(&cWindow);
    pBox->addItems({"one", "two", "three"});
    pBox->setFocusPolicy(Qt::StrongFocus);
    pLayout->addWidget(pBox);
    auto* pOther = new QLineEdit(&cWindow);
    pLayout->addWidget(pOther);
    cWindow.show();
    cWindow.activateWindow();
    pBox->setCurrentIndex(0);
    pOther->setFocus();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pOther->hasFocus(); }));

    // Sends one notch down (-120) and returns whether it was taken. A new event starts out
    // accepted, so false means it was explicitly ignored.
    auto Wheel = [&]()
    {
        const QPointF cPos(10, 5);
        QWheelEvent cWheel(cPos, pBox->mapToGlobal(cPos.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pBox, &cWheel);
        return cWheel.isAccepted();
    };
    EXPECT_FALSE(Wheel());
    EXPECT_EQ(0, pBox->currentIndex());

    pBox->setFocus();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pBox->hasFocus(); }));
    EXPECT_TRUE(Wheel());
    EXPECT_EQ(1, pBox->currentIndex());
}
} // namespace
