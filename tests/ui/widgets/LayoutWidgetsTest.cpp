/*
 * Checks the flow layout and the histogram control through numbers and pixels, with no window ever
 * shown. The layout tests build a panel of widgets with known sizes, set the layout's geometry by
 * hand and compare the resulting rectangles and heights. The histogram tests resize a control,
 * grab it into an image and look for black pixels inside a border two pixels wide. Bin n is
 * therefore expected at x = n + 2 when the control is 260 pixels wide.
 */
#include "ui/widgets/CFlowLayout.h"
#include "ui/widgets/CHistogramControl.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A widget of a fixed size hint, so that the layout's arithmetic does not depend on the style.
class CFixedWidget : public QWidget
{
public:
    explicit CFixedWidget(QSize cSize) : m_cSize(cSize) {}
    QSize sizeHint() const override { return m_cSize; }
    QSize minimumSizeHint() const override { return m_cSize; }

private:
    QSize m_cSize;
};

// The panel owns the layout and, through addWidget, the widgets; the pointers kept here are
// borrowed and die with the panel.
struct SFlow
{
    SFlow(int nMargin, int nSpacing, const std::vector<QSize>& vSizes)
    {
        pLayout = new CFlowLayout(&cPanel, nMargin, nSpacing, nSpacing);
        for (const QSize& cSize : vSizes)
        {
            auto* pWidget = new CFixedWidget(cSize);
            pLayout->addWidget(pWidget);
            vWidgets.push_back(pWidget);
        }
    }
    // Sets the geometry directly, so no show or event loop is needed before the widgets' positions
    // are read.
    void Place(int nWidth) { pLayout->setGeometry(QRect(0, 0, nWidth, 1000)); }

    QWidget cPanel;
    CFlowLayout* pLayout = nullptr;
    std::vector<QWidget*> vWidgets;
};

bool IsBlack(const QImage& cImage, int x, int y)
{
    // The mask drops the alpha byte, so an opaque black pixel counts as black too.
    return (cImage.pixel(x, y) & 0xffffffu) == 0;
}

// The number of columns of the image's inner rectangle that hold a black pixel above its bottom row (the
// row where every drawn bin starts, an empty one included).
int InkColumns(const QImage& cImage)
{
    int nColumns = 0;
    for (int x = 2; x < cImage.width() - 2; ++x)
        for (int y = 2; y < cImage.height() - 3; ++y)
            if ((cImage.pixel(x, y) & 0xffffffu) == 0)
            {
                // One black pixel is enough: the break keeps a tall bin from being counted once
                // per row.
                ++nColumns;
                break;
            }
    return nColumns;
}
} // namespace

TEST(FlowLayout, ThreeButtonsWrapAfterTwoAndTheHeightFollowsTheWidth)
{
    const int h = 20;
    SFlow s(2, 2, {QSize(40, h), QSize(40, h), QSize(40, h)});
    s.Place(100);
    // The second button starts at 2 + 40 + 2 = 44 and ends at 84; a third would reach 126, past
    // the 98 the right margin leaves, so it drops to y = 2 + 20 + 2 = 24.
    EXPECT_EQ(QRect(2, 2, 40, h), s.vWidgets[0]->geometry());
    EXPECT_EQ(QRect(44, 2, 40, h), s.vWidgets[1]->geometry());
    EXPECT_EQ(QRect(2, 2 + h + 2, 40, h), s.vWidgets[2]->geometry());
    EXPECT_TRUE(s.pLayout->hasHeightForWidth());
    EXPECT_EQ(2 + h + 2 + h + 2, s.pLayout->heightForWidth(100));
    // Wide enough for all three: one row.
    EXPECT_EQ(2 + h + 2, s.pLayout->heightForWidth(200));
}

TEST(FlowLayout, AFirstItemWiderThanTheRowStaysOnTheFirstRow)
{
    SFlow s(0, 2, {QSize(150, 10), QSize(20, 10)});
    s.Place(100);
    // An item too wide for any row must not leave an empty row above it, and it keeps its 150
    // pixels rather than being squeezed to 100.
    EXPECT_EQ(QPoint(0, 0), s.vWidgets[0]->geometry().topLeft());
    EXPECT_EQ(150, s.vWidgets[0]->width());
    EXPECT_EQ(QPoint(0, 12), s.vWidgets[1]->geometry().topLeft());
}

TEST(FlowLayout, AZeroOrNegativeWidthPutsEveryItemOnARowOfItsOwn)
{
    SFlow s(1, 1, {QSize(10, 10), QSize(10, 10), QSize(10, 10)});
    for (int nWidth : {0, -5})
        EXPECT_EQ(1 + 10 + 1 + 10 + 1 + 10 + 1, s.pLayout->heightForWidth(nWidth)) << nWidth;
    CFlowLayout cEmpty(0, 0, 0);
    EXPECT_EQ(0, cEmpty.heightForWidth(0));
}

TEST(FlowLayout, ItemsOutsideTheListAreNull)
{
    SFlow s(0, 0, {QSize(10, 10), QSize(10, 10)});
    EXPECT_EQ(2, s.pLayout->count());
    EXPECT_EQ(nullptr, s.pLayout->itemAt(-1));
    EXPECT_EQ(nullptr, s.pLayout->itemAt(2));
    EXPECT_EQ(nullptr, s.pLayout->takeAt(2));
    EXPECT_EQ(nullptr, s.pLayout->takeAt(-1));
    // takeAt hands the item to the caller, who must delete it. That frees the layout item alone;
    // the widget stays a child of the panel.
    QLayoutItem* pItem = s.pLayout->takeAt(0);
    ASSERT_NE(nullptr, pItem);
    EXPECT_EQ(s.vWidgets[0], pItem->widget());
    delete pItem;
    EXPECT_EQ(1, s.pLayout->count());
}

TEST(FlowLayout, TheMinimumIsTheLargestItemPlusTheMargins)
{
    SFlow s(3, 2, {QSize(30, 5), QSize(10, 25)});
    // Width and height come from different items: 30 + 2 * 3 = 36 from the first, 25 + 2 * 3 = 31
    // from the second.
    EXPECT_EQ(QSize(36, 31), s.pLayout->minimumSize());
    EXPECT_EQ(s.pLayout->minimumSize(), s.pLayout->sizeHint());
    EXPECT_EQ(Qt::Orientations(), s.pLayout->expandingDirections());
}

// A spacing of -1 leaves the gaps to the style, never to a negative overlap.
TEST(FlowLayout, ASpacingLeftToTheStyleIsTheStylesGapBetweenButtons)
{
    QWidget cPanel;
    auto* pLayout = new CFlowLayout(&cPanel, 0, -1, -1);
    auto* pFirst = new QPushButton(QStringLiteral("One"));
    auto* pSecond = new QPushButton(QStringLiteral("Two"));
    pLayout->addWidget(pFirst);
    pLayout->addWidget(pSecond);
    pLayout->setGeometry(QRect(0, 0, 1000, 100));
    // QRect::right() is left + width - 1, hence the extra 1: a button at 0 of width 80 has right
    // 79, and a neighbour at 86 gives a gap of 6.
    const int nGap = pSecond->geometry().left() - pFirst->geometry().right() - 1;
    // A negative value means that the style has no single spacing, so the gap for a pair of push
    // buttons is asked for instead and held at zero or above.
    int nExpected = pLayout->horizontalSpacing();
    if (nExpected < 0)
        nExpected = std::max(0, pFirst->style()->layoutSpacing(QSizePolicy::PushButton,
                                                               QSizePolicy::PushButton, Qt::Horizontal));
    EXPECT_EQ(nExpected, nGap);
    EXPECT_GE(nGap, 0);
}

TEST(HistogramControl, EveryBinHasAColumnAt260PixelsAndEverySecondAt132)
{
    EXPECT_EQ(255, CHistogramControl::BinForColumn(255, 256));
    // With 128 columns for 256 bins each column steps by two, so the last one shows bin 254; zero
    // columns must still give a valid bin.
    EXPECT_EQ(2, CHistogramControl::BinForColumn(1, 128));
    EXPECT_EQ(254, CHistogramControl::BinForColumn(127, 128));
    EXPECT_EQ(0, CHistogramControl::BinForColumn(5, 0));

    // Bins alternate full and empty: every column drawn at 260 pixels shows its bin, at 132 only the
    // even bins, all full, come through.
    std::vector<float> vBins(CHistogramControl::c_nBins);
    for (int i = 0; i < CHistogramControl::c_nBins; ++i)
        vBins[i] = i % 2 == 0 ? 1.0f : 0.0f;
    CHistogramControl cWide;
    cWide.SetHistogram(vBins.data());
    cWide.resize(260, 40);
    EXPECT_EQ(128, InkColumns(cWide.grab().toImage()));
    CHistogramControl cNarrow;
    cNarrow.SetHistogram(vBins.data());
    cNarrow.resize(132, 40);
    EXPECT_EQ(128, InkColumns(cNarrow.grab().toImage()));
}

TEST(HistogramControl, WithoutDataItIsAPlainGreyRectangle)
{
    CHistogramControl cControl;
    cControl.resize(50, 30);
    const QImage cImage = cControl.grab().toImage();
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
            ASSERT_EQ(qRgb(200, 200, 200), cImage.pixel(x, y) | 0xff000000u) << x << "," << y;
}

// Not-a-number and infinite bins draw empty; negative ones downward, all without a fault.
TEST(HistogramControl, BinsThatAreNotFiniteDrawEmpty)
{
    std::vector<float> vBins(CHistogramControl::c_nBins, std::numeric_limits<float>::quiet_NaN());
    vBins[1] = std::numeric_limits<float>::infinity();
    vBins[2] = -std::numeric_limits<float>::infinity();
    vBins[3] = -1.0f;
    vBins[4] = 1e30f;
    CHistogramControl cControl;
    cControl.SetHistogram(vBins.data());
    cControl.resize(260, 40);
    const QImage cImage = cControl.grab().toImage();
    // Only the huge value rises; the negative one starts at the bottom row and goes down.
    EXPECT_EQ(1, InkColumns(cImage));
    // A finite value far beyond the range is cut off at the top inner row.
    EXPECT_TRUE(IsBlack(cImage, 4 + 2, 2));
    EXPECT_TRUE(IsBlack(cImage, 3 + 2, cImage.height() - 3));
    // Bins 0 and 5 are NaN, 1 and 2 infinite; they leave even the bottom row untouched.
    for (int nBin : {0, 1, 2, 5})
        EXPECT_FALSE(IsBlack(cImage, nBin + 2, cImage.height() - 3)) << nBin;
    // Up to size 4 the border takes all the room, and 5 leaves a single pixel; the grab just has
    // to return.
    for (int nSize : {0, 1, 4, 5})
    {
        cControl.resize(nSize, nSize);
        cControl.grab();
    }
}
