// A property page as a person sees it: a 300 x 400 toolbox in its own window with stacking on, its
// groups drawn as header buttons with their rows below; wheeling down moves the page a row at a time,
// and once the first group's header has scrolled out of place it stays pinned at the top with a soft
// shadow beneath; clicking the last header glides the page until that group shows.
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiProperty.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace
{
class ScrollableToolboxGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        const char* apGroups[] = {"Shape", "Growth", "Leaves", "Animation"};
        const int anRows[] = {12, 6, 8, 5};
        for (int g = 0; g < 4; ++g)
        {
            auto* pGroup = m_cToolbox.GetCachedItem<CStiProperty>();
            pGroup->SetName(apGroups[g]);
            m_cToolbox.AddItem(pGroup);
            for (int i = 0; i < anRows[g]; ++i)
            {
                auto* pRow = m_cToolbox.GetCachedItem<CStiProperty>();
                pRow->SetName(QStringLiteral("%1 option %2").arg(apGroups[g]).arg(i + 1));
                pRow->SetValueText(i % 3 == 0 ? QStringLiteral("%1").arg(i * 0.5) : QString());
                pGroup->AddItem(pRow);
            }
        }
        m_cToolbox.setWindowTitle("Toolbox");
        m_cToolbox.resize(300, 400);
        m_cToolbox.move(40, 40);
        m_cToolbox.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_cToolbox));
        QApplication::processEvents();
    }
    void Settle()
    {
        m_cToolbox.viewport()->repaint();
        QApplication::processEvents();
    }
    void Wheel(int nDelta)
    {
        const QPoint point(150, 200);
        QWheelEvent cWheel(point, m_cToolbox.viewport()->mapToGlobal(point), QPoint(), QPoint(0, nDelta),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_cToolbox.viewport(), &cWheel);
        Settle();
    }
    int Scroll() const { return m_cToolbox.verticalScrollBar()->value(); }

    CScrollableToolbox m_cToolbox;
};

TEST_F(ScrollableToolboxGl, WheelingPinsTheFirstHeaderWithAShadowAndAHeaderClickGlidesToItsGroup)
{
    Settle();
    EXPECT_TRUE(
        dvtest::GlReferenceImage("properties/toolbox_page_top", 2, 40).Matches(m_cToolbox.grab().toImage()));

    // One wheel notch moves the page by whole rows.
    const int nStep = m_cToolbox.verticalScrollBar()->singleStep();
    EXPECT_EQ(nStep, 20);
    Wheel(-120);
    EXPECT_EQ(Scroll() % 20, 0);
    EXPECT_GT(Scroll(), 0);
    m_cToolbox.verticalScrollBar()->setValue(60);
    Settle();

    CScrollableToolboxItem* pFirst = m_cToolbox.GetItems()[0];
    EXPECT_EQ(pFirst->m_rectRow.top(), 0);
    EXPECT_EQ(pFirst->m_pGroupButton->geometry().top(), -1);
    ASSERT_TRUE(m_cToolbox.m_pTopShadow->isVisible());
    EXPECT_EQ(m_cToolbox.m_pTopShadow->m_iAlpha, 255);
    const QImage cImage = m_cToolbox.grab().toImage();
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_page_pinned", 2, 40).Matches(cImage));
    // The shadow darkens the line right under the pinned header most and fades downwards.
    const QRect rectShadow = m_cToolbox.m_pTopShadow->geometry();
    const QPoint ptShadow = m_cToolbox.m_pTopShadow->parentWidget()->mapTo(&m_cToolbox, rectShadow.topLeft());
    const int x = ptShadow.x() + 2;
    const int nTop = qGray(cImage.pixel(x, ptShadow.y() + 1));
    const int nLow = qGray(cImage.pixel(x, ptShadow.y() + rectShadow.height() - 2));
    EXPECT_LT(nTop, nLow);

    // Clicking the last header glides the page in steps until that group shows.
    CScrollableToolboxItem* pLast = m_cToolbox.GetItems().back();
    auto* pButton = qobject_cast<QPushButton*>(pLast->m_pGroupButton);
    ASSERT_NE(pButton, nullptr);
    const int nBefore = Scroll();
    QTest::mouseClick(pButton, Qt::LeftButton);
    QTest::qWait(60);
    const int nMidway = Scroll();
    EXPECT_GT(nMidway, nBefore);
    for (int i = 0; i < 40 && m_cToolbox.m_iScrollTarget != Scroll(); ++i)
        QTest::qWait(60);
    Settle();
    EXPECT_EQ(Scroll(), m_cToolbox.m_iScrollTarget);
    EXPECT_LT(nMidway, Scroll());
    // Its header and rows are in view.
    EXPECT_GE(pLast->m_rectRow.top(), 0);
    EXPECT_LT(pLast->m_vChildren.back()->m_rectRow.bottom(), m_cToolbox.viewport()->height());
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_page_revealed", 2, 40)
                    .Matches(m_cToolbox.grab().toImage()));
}
} // namespace
