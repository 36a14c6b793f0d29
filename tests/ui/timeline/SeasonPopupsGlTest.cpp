// The season pop-ups as windows of the test display: the labels drawn above the slider inside their
// rectangles, and the label editor opened from "Edit..." and closed by a click outside both pop-ups, which
// hands the activation back to the selector. The mouse is the X server's (XTest).
#include "ui/timeline/CSeasonLabelDialog.h"
#include "ui/timeline/CSeasonSelector.h"
#include "ui/timeline/Ui_CSeasonSelector.h"
#include "ui/widgets/CSmartSlider.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WindowActivation.h"
#include "tests/support/XTestInput.h"
#include "tests/ui/timeline/TimelineTestApp.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
// Shows the season pop-ups as real windows and checks what they draw and how they close. The
// fixture puts one button in an owner window and creates the selector on that button; Open() then
// places the selector at the button and waits until it is active. The drawing test grabs the
// selector once and searches that image for text pixels inside and outside the label rectangles.
// The closing test sends pointer clicks through the X server and follows the activation from
// selector to editor and back, so its steps depend on their order.
class SeasonPopupsGlTest : public dvtest::TimelineTest
{
protected:
    void SetUp() override
    {
        TimelineTest::SetUp();
        m_pOwner = std::make_unique<QWidget>();
        m_pOwner->setGeometry(100, 100, 800, 600);
        auto* pLayout = new QVBoxLayout(m_pOwner.get());
        m_pButton = new QPushButton(QStringLiteral("Season"), m_pOwner.get());
        pLayout->addWidget(m_pButton);
        pLayout->addStretch(1);
        m_pOwner->show();
        // A failed wait leaves SetUp before the selector exists, and gtest then skips the test
        // body, so no test runs with a null selector.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pOwner.get()));
        ASSERT_TRUE(dvtest::ActivateAndWait(*m_pOwner));
        m_pSelector = new CSeasonSelector(m_pButton);
    }
    void TearDown() override
    {
        // The widgets go before the base fixture takes down what they work on.
        m_pOwner.reset();
        TimelineTest::TearDown();
    }
    static std::string Display() { return dvtest::TestDisplay(); }
    void Open()
    {
        // The anchor is the lowest pixel row at the button's left edge, in screen coordinates.
        m_pSelector->Edit(m_pButton->mapToGlobal(QPoint(0, m_pButton->height() - 1)), "");
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pSelector));
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pSelector));
    }
    // A pixel of the text class: far from the pop-up's background colour.
    static bool IsText(const QImage& cImage, int nX, int nY, QRgb uiBackground)
    {
        const QRgb uiPixel = cImage.pixel(nX, nY);
        // The largest difference of the three channels decides. On a background of (240, 240, 240)
        // a pixel of (190, 185, 179) differs by 50, 55 and 61 and counts as text; one of (190,
        // 185, 180) does not, which leaves out faint smoothed edges.
        return std::max({std::abs(qRed(uiPixel) - qRed(uiBackground)),
                         std::abs(qGreen(uiPixel) - qGreen(uiBackground)),
                         std::abs(qBlue(uiPixel) - qBlue(uiBackground))}) > 60;
    }

    std::unique_ptr<QWidget> m_pOwner;
    QPushButton* m_pButton = nullptr;
    CSeasonSelector* m_pSelector = nullptr;
};
} // namespace

TEST_F(SeasonPopupsGlTest, TheLabelsAreDrawnInsideTheirRectanglesAboveTheSlider)
{
    Open();
    QApplication::processEvents();
    const QImage cImage = m_pSelector->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(dvtest::GlReferenceImage("timeline/season_selector_labels", 2, 0).Matches(cImage));

    const QWidget* pSlider = m_pSelector->Form()->m_pwSeasonSlider;
    const int nTop = pSlider->mapTo(m_pSelector, QPoint(0, 0)).y();
    // The sample lies one row above the 16 rows scanned for stray pixels, so no label text is
    // mistaken for the background.
    const QRgb uiBackground = cImage.pixel(pSlider->mapTo(m_pSelector, QPoint(0, 0)).x() + 2, nTop - 17);
    const QFontMetricsF cMetrics(m_pSelector->font());
    std::vector<QRectF> vPainted;
    for (const STimelineData::SSeasonLabel& sLabel : Record().m_asSeasonLabels)
    {
        const QString strName = QString::fromStdString(sLabel.m_strName);
        const QRectF rect =
            m_pSelector->LabelRect(sLabel.m_fPosition, cMetrics.horizontalAdvance(strName), true);
        vPainted.push_back(rect);
        int nText = 0;
        // Rounding up starts at the first whole pixel inside the rectangle. The limits to 0 and
        // the image width matter for labels at the ends of the slider, whose centred text can
        // reach past the pop-up, where there is no pixel to read.
        for (int y = static_cast<int>(std::ceil(rect.top())); y < rect.bottom(); ++y)
            for (int x = std::max(0, static_cast<int>(std::ceil(rect.left())));
                 x < std::min<double>(rect.right(), cImage.width()); ++x)
                nText += IsText(cImage, x, y, uiBackground) ? 1 : 0;
        // A few odd pixels do not pass for a drawn name.
        EXPECT_GT(nText, 10) << sLabel.m_strName;
    }
    // Nothing of the labels' colour between their rectangles in the strip above the slider.
    int nStray = 0;
    for (int y = nTop - 16; y < nTop; ++y)
        for (int x = pSlider->mapTo(m_pSelector, QPoint(0, 0)).x();
             x < pSlider->mapTo(m_pSelector, QPoint(pSlider->width(), 0)).x(); ++x)
        {
            // Each rectangle is widened by one pixel on all sides, since smoothed glyph edges may
            // spill over: one from x = 100 to 130 accepts 99 to 131.
            const bool bInLabel =
                std::any_of(vPainted.begin(), vPainted.end(),
                            [x, y](const QRectF& r) { return r.adjusted(-1, -1, 1, 1).contains(x, y); });
            nStray += !bInLabel && IsText(cImage, x, y, uiBackground) ? 1 : 0;
        }
    EXPECT_EQ(0, nStray);
}

TEST_F(SeasonPopupsGlTest, ClosingTheEditorByClickingOutsideBothPopupsReactivatesTheSelector)
{
    // QTest clicks are delivered to a widget the test names. A server click goes to whatever
    // window lies under the pointer, which is what closing by a click outside depends on.
    dvtest::XTestPointer cPointer(Display());
    ASSERT_TRUE(cPointer.IsOpen());
    Open();
    CSeasonLabelDialog* pEditor = m_pSelector->GetLabelDialog();
    ASSERT_NE(nullptr, pEditor);
    QPushButton* pEdit = m_pSelector->Form()->m_pEdit;
    const QPoint ptEdit = pEdit->mapToGlobal(pEdit->rect().center());
    ASSERT_TRUE(cPointer.ClickAndWait(ptEdit.x(), ptEdit.y()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pEditor));
    ASSERT_TRUE(QTest::qWaitForWindowActive(pEditor));
    EXPECT_TRUE(m_pSelector->isVisible()) << "the selector stays open while its editor is";
    // Opening the editor takes the activation away from the selector. With this flag still set,
    // that loss would hide the selector too.
    EXPECT_FALSE(m_pSelector->m_bHideOnDeactivate);
    EXPECT_GE(pEditor->geometry().top(), pEdit->mapToGlobal(QPoint(0, 0)).y()) << "below the button";

    // Delete the first row, then a click on the owner window, outside both pop-ups.
    ASSERT_EQ(4, pEditor->GetRows().size());
    QToolButton* pDelete = pEditor->GetRows()[0]->m_pDelete;
    const QPoint ptDelete = pDelete->mapToGlobal(pDelete->rect().center());
    ASSERT_TRUE(cPointer.ClickAndWait(ptDelete.x(), ptDelete.y()));
    // Deleting writes the model while the editor is still open; the same count after closing shows
    // that the write on hiding adds nothing back.
    EXPECT_EQ(3u, Record().m_asSeasonLabels.size());
    // At the size set in SetUp this is (780, 580) in the owner. The two checks below make sure
    // neither pop-up covers it, or the click would land inside one.
    const QPoint ptOutside = m_pOwner->mapToGlobal(QPoint(m_pOwner->width() - 20, m_pOwner->height() - 20));
    ASSERT_FALSE(m_pSelector->frameGeometry().contains(ptOutside));
    ASSERT_FALSE(pEditor->frameGeometry().contains(ptOutside));
    ASSERT_TRUE(cPointer.ClickAndWait(ptOutside.x(), ptOutside.y()));
    // The click comes back through the X server as events, so the result is waited for, up to five
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !pEditor->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_pSelector)) << "the selector is active again";
    EXPECT_TRUE(m_pSelector->isVisible());
    EXPECT_TRUE(m_pSelector->m_bHideOnDeactivate);
    EXPECT_EQ(3u, Record().m_asSeasonLabels.size());

    // A click outside now closes the selector itself.
    ASSERT_TRUE(cPointer.ClickAndWait(ptOutside.x(), ptOutside.y()));
    // The same point as before now has another effect, because the flag was set again when the
    // editor closed.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !m_pSelector->isVisible(); }, 5000));
}
