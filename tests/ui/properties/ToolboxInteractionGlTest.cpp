// A property page in its own window on the test display, worked with the X server's pointer: moving over
// a name marks it and shows a pointing hand (a found row is marked too), moving on over a control takes
// the mark away; a right click on a row's name opens its menu and one just right of the names opens none;
// a double click on a name switches the edit mode; Tab moves between the rows' fields; a label-mode row
// shows plain text.
#include "tests/ui/properties/ToolboxPageFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include "model/base/CDravolithBaseObject.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/XTestInput.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class ToolboxInteractionGl : public dvtest::ToolboxPageTest
{
protected:
    ToolboxInteractionGl() : m_cPointer(dvtest::TestDisplay()) {}
    ~ToolboxInteractionGl() override
    {
        CDravolithBaseObject::m_vGroupBuffer.clear();
        CDravolithBaseObject::m_strGroupBufferName.clear();
    }
    static void Run(int nMs) { dvtest::RunEvents(nMs); }
    void Open()
    {
        m_pTrunk->GetProperty("Shape:Label")->SetAsString("a");
        m_pBranches->GetProperty("Shape:Label")->SetAsString("b");
        m_cToolbox.setWindowTitle("Toolbox interaction");
        m_cToolbox.move(40, 40);
        Fill({m_pTrunk, m_pBranches}, 360, 300);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_cToolbox));
        m_cToolbox.activateWindow();
        Run(100);
        m_cToolbox.viewport()->repaint();
    }
    QPoint Global(const QPoint& ptViewport) const { return m_cToolbox.viewport()->mapToGlobal(ptViewport); }
    void MoveTo(const QPoint& ptViewport)
    {
        const QPoint pt = Global(ptViewport);
        m_cPointer.MoveTo(pt.x(), pt.y());
        Run(100);
    }
    void ClickAt(const QPoint& ptViewport, unsigned int nButton)
    {
        MoveTo(ptViewport);
        m_cPointer.Press(nButton);
        Run(50);
        m_cPointer.Release(nButton);
        Run(100);
    }
    QImage Grab()
    {
        m_cToolbox.viewport()->repaint();
        Run(50);
        return m_cToolbox.grab().toImage();
    }

    dvtest::XTestPointer m_cPointer;
};
} // namespace

TEST_F(ToolboxInteractionGl, APointerOverANameMarksItAndOverAControlTakesTheMarkAway)
{
    ASSERT_TRUE(m_cPointer.IsOpen());
    Open();
    m_cToolbox.m_pHighlightItem = m_pCount;
    MoveTo(NameAt(m_pWidth));
    EXPECT_EQ(m_cToolbox.m_pHoverItem, m_pWidth);
    EXPECT_EQ(m_cToolbox.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // The hover mark on Width and the found mark on Count.
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_hover_found", 2, 40).Matches(Grab()));

    QWidget* pSpin = m_pWidth->GetTabControl();
    MoveTo(pSpin->geometry().center());
    EXPECT_EQ(m_cToolbox.m_pHoverItem, nullptr);
    EXPECT_EQ(m_cToolbox.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ToolboxInteractionGl, ARightClickOnANameOpensItsMenuAndJustRightOfTheNamesNone)
{
    ASSERT_TRUE(m_cPointer.IsOpen());
    Open();
    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Copy 'Width'"));
        ClickAt(NameAt(m_pWidth), 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_EQ(CDravolithBaseObject::m_strGroupBufferName, "Width");
    EXPECT_EQ(CDravolithBaseObject::m_vGroupBuffer.size(), 1u);
    {
        dvtest::PopupMenuChooser cChooser{QString()};
        ClickAt(QPoint(m_cToolbox.m_iNameWidth + 2, m_pWidth->m_rectRow.center().y()), 3);
        Run(300);
        EXPECT_FALSE(cChooser.Opened());
    }
    // The nested group's title opens the group's menu.
    {
        dvtest::PopupMenuChooser cChooser{QString()};
        ClickAt(NameAt(m_pDetail), 3);
        Run(300);
        ASSERT_TRUE(cChooser.Opened());
        EXPECT_EQ(cChooser.Order().front(), "Copy 'Detail'");
    }
}

TEST_F(ToolboxInteractionGl, DoubleClicksOnANameSwitchTheEditModeBackAndForth)
{
    ASSERT_TRUE(m_cPointer.IsOpen());
    Open();
    m_cApp.SetEditMode(1);
    const auto DoubleClick = [&]()
    {
        MoveTo(NameAt(m_pLength));
        for (int i = 0; i < 2; ++i)
        {
            m_cPointer.Press(1);
            Run(20);
            m_cPointer.Release(1);
            Run(20);
        }
        Run(200);
    };
    DoubleClick();
    EXPECT_EQ(static_cast<int>(m_cApp.GetEditMode()), 0);
    DoubleClick();
    EXPECT_EQ(static_cast<int>(m_cApp.GetEditMode()), 1);
}

TEST_F(ToolboxInteractionGl, TabMovesBetweenTheFieldsAndALabelModeRowShowsPlainText)
{
    ASSERT_TRUE(m_cPointer.IsOpen());
    Open();
    auto* pLabel = qobject_cast<QLineEdit*>(m_pLabel->GetTabControl());
    ASSERT_NE(pLabel, nullptr);
    ClickAt(pLabel->geometry().center(), 1);
    ASSERT_EQ(QApplication::focusWidget(), pLabel);
    QTest::keyClick(pLabel, Qt::Key_Tab);
    Run(100);
    EXPECT_EQ(QApplication::focusWidget(), m_pWidth->GetTabControl());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    Run(100);
    EXPECT_EQ(QApplication::focusWidget(), pLabel);
    EXPECT_EQ(pLabel->selectedText(), "a");
    // The mixed texts: "a" on grey, selected.
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_tab_mixed", 2, 40).Matches(Grab()));

    // The same page with the text row in label mode.
    m_cToolbox.Clear();
    CStiProperty* pShape = Group(nullptr, QStringLiteral("Shape"));
    CStiString* pRow = Row<CStiString>(pShape, QStringLiteral("Label"), Of({m_pTrunk}, "Shape:Label"));
    pRow->m_bLabelOnly = true;
    m_pTrunk->GetProperty("Shape:Label")->SetAsString("<i>plain</i> text");
    Row<CStiString>(pShape, QStringLiteral("Texture"), Of({m_pTrunk}, "Other:Texture"));
    m_cToolbox.viewport()->repaint();
    m_cToolbox.UpdateAllControls();
    Run(100);
    auto* pShown = qobject_cast<QLabel*>(pRow->GetTabControl());
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->text(), "<i>plain</i> text");
    EXPECT_TRUE(dvtest::GlReferenceImage("properties/toolbox_label_row", 2, 40).Matches(Grab()));
}
