// The progress dialogs as shown windows: the export progress window's painted bar for fractions in and
// out of range (exact pixels for the fill, the reference comparer for the rest), its cancel flag, and the
// general progress dialog's busy bar and sizes.
#include "ui/widgets/CExportProgressDialog.h"
#include "ui/widgets/CProgressDialog.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
constexpr int c_nBarLeft = 10;
constexpr int c_nBarTop = 35;
constexpr int c_nBarWidth = 230;
constexpr int c_nBarHeight = 20;

// Shown away from the pointer that earlier tests left somewhere, so that no button draws its hover look.
QImage ShownGrab(QWidget& cDialog)
{
    QCursor::setPos(5, 5);
    cDialog.move(600, 500);
    cDialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
    return dvtest::GrabWindow(cDialog);
}

// Whether the fill of nColumns columns from x = 10 is exactly Qt's dark green inside the outline and
// absent beyond it. The outline is drawn over the fill, so its first column (x = 10) and its last
// (x = 239) stay the outline's; every column between is checked on every row inside.
testing::AssertionResult FillsColumns(const QImage& cImage, int nColumns)
{
    const QRgb uGreen = QColor(Qt::darkGreen).rgb();
    for (int x = c_nBarLeft + 1; x < c_nBarLeft + c_nBarWidth - 1; ++x)
    {
        const bool bExpected = x < c_nBarLeft + nColumns;
        for (int y = c_nBarTop + 1; y < c_nBarTop + c_nBarHeight - 1; ++y)
        {
            if (((cImage.pixel(x, y) | 0xff000000u) == uGreen) != bExpected)
            {
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << (bExpected ? "not " : "") << "dark green";
            }
        }
    }
    return testing::AssertionSuccess();
}

struct SFillCase
{
    const char* m_szName;
    float m_fFraction;
    float m_fStored;
    int m_nColumns;
};

class ExportProgressFill : public testing::TestWithParam<SFillCase>
{
};

TEST_P(ExportProgressFill, PaintsTheClampedFractionInsideTheOutline)
{
    const SFillCase& sCase = GetParam();
    CExportProgressDialog cDialog(nullptr);
    cDialog.SetCurrent(sCase.m_fFraction);
    EXPECT_EQ(cDialog.GetCurrent(), sCase.m_fStored);
    const QImage cImage = ShownGrab(cDialog);
    ASSERT_EQ(cImage.size(), QSize(250, 110));
    EXPECT_TRUE(FillsColumns(cImage, sCase.m_nColumns));
    // The outline closes at (239, 54) and leaves the pixel beyond it alone.
    EXPECT_TRUE(dvtest::PixelNear(cImage, 239, 54, QColor(33, 33, 33)));
    EXPECT_TRUE(dvtest::PixelNear(cImage, 239, 45, QColor(33, 33, 33)));
    EXPECT_TRUE(dvtest::PixelNear(cImage, 125, 54, QColor(33, 33, 33)));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 240, 45, QColor(33, 33, 33), 10));
    EXPECT_FALSE(dvtest::PixelNear(cImage, 125, 55, QColor(33, 33, 33), 10));
    // The painted area only: the Cancel button's look follows whether the dialog is the active window.
    EXPECT_TRUE(dvtest::GlReferenceImage(std::string("progress_dialogs/export_") + sCase.m_szName)
                    .Matches(cImage.copy(0, 0, cImage.width(), 60)));
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, ExportProgressFill,
    testing::Values(SFillCase{"half", 0.5f, 0.5f, 115}, SFillCase{"over", 1.5f, 1.0f, 230},
                    SFillCase{"under", -0.2f, 0.0f, 0},
                    SFillCase{"nan", std::numeric_limits<float>::quiet_NaN(), 1.0f, 230}),
    [](const testing::TestParamInfo<SFillCase>& sInfo) { return std::string(sInfo.param.m_szName); });

TEST(ExportProgressDialog, TitleBarWithoutButtonsAndCancelKeptUntilClearState)
{
    CExportProgressDialog cDialog(nullptr);
    const Qt::WindowFlags eFlags = cDialog.windowFlags();
    EXPECT_TRUE(eFlags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(eFlags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(eFlags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(eFlags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(eFlags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(cDialog.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(cDialog.windowTitle(), QString("Exporting"));
    EXPECT_EQ(cDialog.GetCurrentMessage(), QString("Exporting mesh"));

    ShownGrab(cDialog);
    auto* pCancel = cDialog.findChild<QPushButton*>();
    ASSERT_NE(pCancel, nullptr);
    EXPECT_EQ(pCancel->text(), QString("Cancel"));
    // The button sits below the painted area.
    EXPECT_GT(pCancel->geometry().top(), c_nBarTop + c_nBarHeight);
    QTest::mouseClick(pCancel, Qt::LeftButton);
    EXPECT_TRUE(cDialog.IsCancelled());
    cDialog.hide();
    cDialog.SetCurrentMessage("Packing textures");
    cDialog.SetCurrent(0.25f);
    ShownGrab(cDialog);
    EXPECT_TRUE(cDialog.IsCancelled());
    cDialog.ClearState();
    EXPECT_FALSE(cDialog.IsCancelled());
    EXPECT_EQ(cDialog.GetCurrentMessage(), QString("Exporting mesh"));
    EXPECT_EQ(cDialog.GetCurrent(), 0.0f);
}

TEST(ProgressDialog, BusyBarAtNoMaximumAndSizeFollowsTheCancelButton)
{
    struct SCase
    {
        int m_nMaximum;
        bool m_bCancel;
        bool m_bBusy;
        int m_nHeight;
    };
    for (const SCase& sCase :
         {SCase{10, true, false, 110}, SCase{0, false, true, 75}, SCase{-3, true, true, 110}})
    {
        SCOPED_TRACE(testing::Message() << "maximum " << sCase.m_nMaximum << ", cancel " << sCase.m_bCancel);
        CProgressDialog cDialog(nullptr, sCase.m_nMaximum, sCase.m_bCancel);
        ShownGrab(cDialog);
        EXPECT_EQ(cDialog.size(), QSize(250, sCase.m_nHeight));
        EXPECT_EQ(cDialog.windowModality(), Qt::WindowModal);
        EXPECT_EQ(cDialog.IsBusy(), sCase.m_bBusy);
        auto* pBar = cDialog.findChild<QProgressBar*>();
        ASSERT_NE(pBar, nullptr);
        EXPECT_FALSE(pBar->isTextVisible());
        cDialog.SetCurrent(4, "Rendering sample 4");
        EXPECT_EQ(cDialog.findChild<QLabel*>()->text(), QString("Rendering sample 4"));
        if (sCase.m_bBusy)
        {
            // Qt's busy indicator: both ends 0, and the value never set.
            EXPECT_EQ(pBar->maximum(), 0);
            EXPECT_EQ(pBar->minimum(), 0);
            EXPECT_EQ(pBar->value(), -1);
        }
        else
        {
            EXPECT_EQ(pBar->maximum(), sCase.m_nMaximum);
            EXPECT_EQ(pBar->value(), 4);
        }
        auto* pCancel = cDialog.findChild<QPushButton*>();
        ASSERT_EQ(pCancel != nullptr, sCase.m_bCancel);
        if (pCancel != nullptr)
        {
            EXPECT_FALSE(cDialog.WasCancelled());
            QTest::mouseClick(pCancel, Qt::LeftButton);
            EXPECT_TRUE(cDialog.WasCancelled());
            cDialog.SetCurrent(5, "Rendering sample 5");
            EXPECT_TRUE(cDialog.WasCancelled());
        }
    }
}
} // namespace
