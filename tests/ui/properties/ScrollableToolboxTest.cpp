/*
 * Checks the layout, scrolling, pooling and row logic of CScrollableToolbox with exact numbers.
 * The ToolboxPage tests fill a toolbox with pooled rows, show it and force a paint, because the
 * paint pass is what places the rows and gives them controls; then they read rectangles, the
 * scroll bar and the shadows. The plain tests build a toolbox of their own and call row and pool
 * methods directly, with properties taken from a small container. Two tests swap the application's
 * global services while they run, and the delete test reads calls recorded by the shared test
 * services, so it clears those first.
 */
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiButton.h"
#include "ui/properties/CStiCheckbox.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/CStiRadio.h"

#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "tests/support/TestSysApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// The least container that can create properties: it adds nothing but the two overrides, and the
// tests reach its properties through the pointers that CreateProperty returns.
class CRows : public OrlPropertyContainer
{
public:
    ORL_GUID GetClassID() const override { return ORL_GUID{}; }
    std::string GetType() const override { return "Rows"; }
};

// A toolbox shown in a window of a fixed viewport size, with its font's metrics in reach.
class ToolboxPage : public ::testing::Test
{
protected:
    // Fill the toolbox before calling this, or call Paint() after later changes: the rectangles
    // the tests read are set by the paint pass.
    void Show(int nWidth = 300, int nHeight = 400)
    {
        m_cToolbox.resize(nWidth, nHeight);
        m_cToolbox.show();
        // Lets the event loop handle the show events first; the repaint after it then runs at
        // once, so the layout is finished when Show() returns.
        QTest::qWait(1);
        m_cToolbox.viewport()->repaint();
    }
    void Paint() { m_cToolbox.viewport()->repaint(); }
    // Takes the header and its rows from the same CStiProperty pool and hangs the group under
    // pParent, or at the top level when that is null. The toolbox keeps the rows, so the returned
    // pointer stands for this group only until Clear(), after which the pool hands the same object
    // out again.
    CScrollableToolboxItem* Group(const QString& strName, int nRows,
                                  CScrollableToolboxItem* pParent = nullptr)
    {
        auto* pGroup = m_cToolbox.GetCachedItem<CStiProperty>();
        pGroup->SetName(strName);
        if (pParent != nullptr)
            pParent->AddItem(pGroup);
        else
            m_cToolbox.AddItem(pGroup);
        for (int i = 0; i < nRows; ++i)
        {
            auto* pRow = m_cToolbox.GetCachedItem<CStiProperty>();
            pRow->SetName(QStringLiteral("Row %1").arg(i));
            // With no value text the row reserves no room for one, so the labels may run to the
            // edge of the name column.
            pRow->SetValueText(QString());
            pGroup->AddItem(pRow);
        }
        return pGroup;
    }
    int Scroll() const { return m_cToolbox.verticalScrollBar()->value(); }

    CScrollableToolbox m_cToolbox;
};

// A header is 20 high and its first row starts 5 below it, at 25; further rows follow every 20. A
// row's bottom is its top plus 20, so it equals the next row's top.
TEST_F(ToolboxPage, OneGroupOfThreeRowsIsLaidOutByRowHeight)
{
    CScrollableToolboxItem* pGroup = Group("Group", 3);
    Show();
    EXPECT_EQ(pGroup->m_rectRow.top(), 0);
    EXPECT_EQ(pGroup->m_rectRow.bottom(), 20);
    const int aTops[] = {25, 45, 65};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(pGroup->m_vChildren[i]->m_rectRow.top(), aTops[i]);
        EXPECT_EQ(pGroup->m_vChildren[i]->m_rectRow.bottom(), aTops[i] + 20);
    }
    EXPECT_EQ(pGroup->m_rectGroup.top(), 0);
    EXPECT_EQ(pGroup->m_rectGroup.bottom(), 112);
    // The content is 125 high: shorter than the view, nothing to scroll.
    EXPECT_EQ(m_cToolbox.verticalScrollBar()->maximum(), 0);
}

// A nested header takes the place of a first row, at 25, and its own rows follow with no 5 pixel
// gap, at 25 + 20 = 45. They are indented by half a row, 10, on top of the margin of 3.
TEST_F(ToolboxPage, NestedGroupsIndentAndGapByHalfARow)
{
    CScrollableToolboxItem* pTop = Group("Top", 0);
    CScrollableToolboxItem* pNested = Group("Nested", 2, pTop);
    Show();
    EXPECT_EQ(pNested->m_rectRow.top(), 25);
    EXPECT_EQ(pNested->m_vChildren[0]->m_rectRow.left(), 3 + 10);
    EXPECT_EQ(pNested->m_vChildren[0]->m_rectRow.top(), 45);
    // Two rows, a half-row gap, then the top group's one-row gap.
    EXPECT_EQ(pNested->m_rectGroup.bottom(), 45 + 40 + 10 + 20 - 13);
}

// The cap is 0.35 of the viewport width, cut to a whole number: 300 wide gives 105. The value text
// may take up to half of that, 52, so the labels would then end at 53.
TEST_F(ToolboxPage, NameColumnIsAtMostAThirdOfTheWidth)
{
    CScrollableToolboxItem* pGroup = Group("Group", 0);
    auto* pRow = m_cToolbox.GetCachedItem<CStiProperty>();
    // Far wider than the page, so the cap decides the column width and not the label.
    pRow->SetName(QString(10000, QLatin1Char('W')));
    pRow->SetValueText(QStringLiteral("A value text that is long"));
    pGroup->AddItem(pRow);
    Show();
    const int nWidth = m_cToolbox.viewport()->width();
    // The same float arithmetic and truncation as the expected result needs; rounding instead
    // could differ by a pixel.
    const int nCap = static_cast<int>(static_cast<float>(nWidth) * 0.35f);
    EXPECT_EQ(m_cToolbox.m_iNameWidth, nCap);
    const int nGap = std::min(m_cToolbox.m_iValueTextWidth, nCap / 2);
    EXPECT_EQ(m_cToolbox.m_iNameRight, nCap - nGap);
    // A value text measures 20 pixels wider than itself.
    const QFontMetrics cMetrics(m_cToolbox.font());
    EXPECT_NEAR(pRow->m_iValueTextWidth, cMetrics.tightBoundingRect(pRow->m_strValueText).width() + 20, 1);

    // Without value texts the labels end at the column's edge.
    m_cToolbox.Clear();
    Group("Other", 2);
    Paint();
    EXPECT_EQ(m_cToolbox.m_iNameRight, m_cToolbox.m_iNameWidth);
}

// The alpha grows with the scroll offset over two rows, 40 pixels: at 1 it is 255 * 1 / 40 = 6.4,
// cut to 6, and at 40 it is full.
TEST_F(ToolboxPage, StackedHeaderCastsAShadowThatStrengthensOverTwoRows)
{
    Group("Long", 40);
    Group("Next", 3);
    Show();
    QScrollBar* pBar = m_cToolbox.verticalScrollBar();
    // The scroll bar clamps what setValue() is given, so the offsets 1 and 40 used below need a
    // range at least that long.
    ASSERT_GT(pBar->maximum(), 100);
    pBar->setValue(1);
    Paint();
    EXPECT_TRUE(m_cToolbox.m_pTopShadow->isVisible());
    EXPECT_EQ(m_cToolbox.m_pTopShadow->m_iAlpha, 6);
    EXPECT_EQ(m_cToolbox.GetItems()[0]->m_rectRow.top(), 0);
    pBar->setValue(40);
    Paint();
    EXPECT_EQ(m_cToolbox.m_pTopShadow->m_iAlpha, 255);

    // Without stacking nothing moves and no shadow shows.
    m_cToolbox.SetSlamming(false);
    Paint();
    // The header now moves with the page: scrolled by 40, its top is at 0 - 40.
    EXPECT_EQ(m_cToolbox.GetItems()[0]->m_rectRow.top(), -40);
    EXPECT_FALSE(m_cToolbox.m_pTopShadow->isVisible());
    EXPECT_FALSE(m_cToolbox.m_pBottomShadow->isVisible());
}

TEST_F(ToolboxPage, SlamsToTopLetsTheLastHeaderReachTheStackedHeaders)
{
    Group("First", 30);
    Group("Second", 2);
    Group("Last", 2);
    m_cToolbox.SetRevealOnClick(false);
    Show();
    CScrollableToolboxItem* pLast = m_cToolbox.GetItems()[2];
    // The maximum comes from the layout in Show(); reading it earlier would give a range that does
    // not fit these groups.
    m_cToolbox.verticalScrollBar()->setValue(m_cToolbox.verticalScrollBar()->maximum());
    Paint();
    // Scrolled to the end, the last header comes up right under the two stacked ones.
    EXPECT_EQ(pLast->m_rectRow.top(), 2 * 20);
    // The group's rectangle may begin a little above its header, but not as high as the bottom of
    // the first stacked header at 20.
    EXPECT_LE(pLast->m_rectGroup.top(), 2 * 20);
    EXPECT_GT(pLast->m_rectGroup.top(), 20);
}

// Calls the timer's handler directly, so the steps don't depend on real time. Each step is 7/12 of
// what is left, cut to a whole number: 240 gives 140, 100 gives 58, 42 gives 24, 18 gives 10. For
// 8 the share would be 4, so the minimum of 5 applies, and the last step is cut to the 3 that
// remain.
TEST_F(ToolboxPage, AnimatedScrollCoversSevenTwelfthsAtLeastFive)
{
    Group("First", 40);
    Group("Second", 2);
    m_cToolbox.SetSlamming(false);
    Show();
    // Sets the start and the target by hand, in place of the header click that would begin a
    // glide.
    m_cToolbox.m_iScrollStart = 0;
    m_cToolbox.m_iScrollTarget = 240;
    std::vector<int> vSteps;
    int nLast = 0;
    // The bound of ten ends the loop even if the page never arrives; the comparison of the steps
    // then fails instead of the test hanging.
    for (int i = 0; i < 10 && nLast != 240; ++i)
    {
        m_cToolbox.ScrollTimer();
        vSteps.push_back(Scroll() - nLast);
        nLast = Scroll();
    }
    EXPECT_EQ(vSteps, (std::vector<int>{140, 58, 24, 10, 5, 3}));
}

// Application services that answer the toolbox's two questions as a test sets them.
class CToolboxServices : public OrlSysApp
{
public:
    bool IsSmoothScrolling() const override { return m_bSmooth; }
    bool IsPropertyBarRefillPending() const override { return m_bPending; }
    bool m_bSmooth = true;
    bool m_bPending = false;
};

// Publishes the services for one test and puts the previous ones back.
class CServicesScope
{
public:
    // The old pointer is saved in the initializer list, before the body overwrites the global.
    CServicesScope() : m_pPrevious(OrlSysApp::m_pOrlSysApp) { OrlSysApp::m_pOrlSysApp = &m_cServices; }
    ~CServicesScope() { OrlSysApp::m_pOrlSysApp = m_pPrevious; }
    CToolboxServices m_cServices;

private:
    OrlSysApp* m_pPrevious;
};

// The same start and target as in the animated case, where the first step covers 140; here a
// single call covers the full 240.
TEST_F(ToolboxPage, WithoutSmoothScrollingTheFirstStepReachesTheTarget)
{
    CServicesScope cScope;
    cScope.m_cServices.m_bSmooth = false;
    Group("First", 40);
    Group("Second", 2);
    m_cToolbox.SetSlamming(false);
    Show();
    m_cToolbox.m_iScrollStart = 0;
    m_cToolbox.m_iScrollTarget = 240;
    m_cToolbox.ScrollTimer();
    EXPECT_EQ(Scroll(), 240);
}

// The services are swapped before the window is shown, so a paint caused by showing it already
// sees the pending refill.
TEST_F(ToolboxPage, NothingIsPaintedWhileARefillIsPending)
{
    CServicesScope cScope;
    cScope.m_cServices.m_bPending = true;
    CScrollableToolboxItem* pGroup = Group("Group", 3);
    m_cToolbox.resize(300, 400);
    m_cToolbox.show();
    QImage cImage(m_cToolbox.viewport()->size(), QImage::Format_ARGB32);
    // render() paints into the image at once, without waiting for the window system, so the checks
    // below follow a real paint attempt.
    m_cToolbox.viewport()->render(&cImage);
    // No layout pass, so no row took a control.
    EXPECT_EQ(m_cToolbox.m_iNameWidth, 0);
    EXPECT_EQ(pGroup->m_pGroupButton, nullptr);
    // Only the flag changes between the two renders, so the layout and the header button that now
    // appear are owed to it.
    cScope.m_cServices.m_bPending = false;
    m_cToolbox.viewport()->render(&cImage);
    EXPECT_GT(m_cToolbox.m_iNameWidth, 0);
    EXPECT_NE(pGroup->m_pGroupButton, nullptr);
}

// The second fill has the same groups and row counts as the first, so the pools can serve it
// completely. A higher child count would mean that controls were created again instead of being
// reused.
TEST_F(ToolboxPage, ClearKeepsTheScrollPositionAndARefillCreatesNoWidget)
{
    for (int i = 0; i < 6; ++i)
        Group(QStringLiteral("Group %1").arg(i), 6);
    Show();
    m_cToolbox.verticalScrollBar()->setValue(60);
    Paint();
    // Counts hidden children too, so controls that Clear() has put back in their pool are still
    // included.
    const int nChildren = m_cToolbox.viewport()->children().size();
    m_cToolbox.Clear();
    for (int i = 0; i < 6; ++i)
        Group(QStringLiteral("Group %1").arg(i), 6);
    // The page is full again before it is painted, so no layout of an empty page is asked for in
    // between.
    Paint();
    EXPECT_EQ(Scroll(), 60);
    EXPECT_EQ(m_cToolbox.viewport()->children().size(), nChildren);
}

// The menu button starts at the x where the header button ends, Scale(14) left of the row's right
// edge. The expected values go through the toolbox's own Scale() and not a bare 14, so they hold
// at other scales.
TEST_F(ToolboxPage, HeaderButtonsCarryTheLabelAndTheMenuButtonSitsAtTheRight)
{
    CScrollableToolboxItem* pGroup = Group("Shape", 2);
    Show();
    auto* pButton = qobject_cast<QPushButton*>(pGroup->m_pGroupButton);
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->objectName(), "PropertyGroupButton");
    EXPECT_EQ(pButton->text(), "Shape");
    EXPECT_EQ(pButton->toolTip(), "Shape");
    auto* pMenu = qobject_cast<QPushButton*>(pGroup->m_pMenuButton);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->toolTip(), "Show menu");
    EXPECT_EQ(pMenu->geometry().right(), pGroup->m_rectRow.right() - 1);
    EXPECT_EQ(pMenu->geometry().left(), pGroup->m_rectRow.right() - m_cToolbox.Scale(14));
    EXPECT_EQ(pButton->geometry().right(), pGroup->m_rectRow.right() - m_cToolbox.Scale(14));
}

// FindItem() takes a whole path that begins with the item's own name, while FindItemRecursive() is
// given just the name of the item below. A path may end at a group as well as at a row.
TEST_F(ToolboxPage, FindingByPathAndByFullName)
{
    CRows cRows;
    OrlProperty* pWidth = cRows.CreateProperty("Shape:Size:Width", ORL_REAL, true);
    CScrollableToolboxItem* pShape = Group("Shape", 0);
    CScrollableToolboxItem* pSize = Group("Size", 0, pShape);
    auto* pRow = m_cToolbox.GetCachedItem<CStiProperty>();
    pRow->SetName("Width");
    pRow->SetProperties({pWidth});
    pSize->AddItem(pRow);
    Show();
    EXPECT_EQ(pShape->FindItem("Shape:Size:Width"), pRow);
    EXPECT_EQ(pShape->FindItem("Shape:Other"), nullptr);
    EXPECT_EQ(m_cToolbox.FindItemRecursive(pShape, "Size"), pSize);
    // A path that leads nowhere leaves no item highlighted, even though its first part matches a
    // group.
    m_cToolbox.HighlightItemWithName("Shape:Nothing");
    EXPECT_EQ(m_cToolbox.m_pHighlightItem, nullptr);
    m_cToolbox.HighlightItemWithName("Shape:Size");
    EXPECT_EQ(m_cToolbox.m_pHighlightItem, pSize);
    // A search left in m_strFindName is carried out by FindIfNeedTo(), which then empties the
    // name, so it runs once.
    m_cToolbox.m_strFindName = "Shape:Size:Width";
    m_cToolbox.FindIfNeedTo();
    EXPECT_EQ(m_cToolbox.m_pHighlightItem, pRow);
    EXPECT_TRUE(m_cToolbox.m_strFindName.empty());
    // This search goes by position and relies on the rectangles that the paint in Show() has set.
    EXPECT_EQ(m_cToolbox.FindEnclosingItem(pShape, pRow->m_rectRow.center()), pRow);
}

// An empty pool grows by 0 + 8 to 8 items. The ninth request finds it used up and adds its size
// plus eight, 8 + 16 = 24. Clear() keeps the items and starts handing them out from the first
// again.
TEST(ScrollableToolboxPools, ItemPoolsGrowByTheirSizePlusEightAndAreReusedAfterClear)
{
    CScrollableToolbox cToolbox;
    std::vector<CStiButton*> vFirst;
    for (int i = 0; i < 8; ++i)
        vFirst.push_back(cToolbox.GetCachedItem<CStiButton>());
    EXPECT_EQ(cToolbox.GetPoolSize<CStiButton>(), 8u);
    cToolbox.GetCachedItem<CStiButton>();
    EXPECT_EQ(cToolbox.GetPoolSize<CStiButton>(), 24u);
    // Other kinds keep their own pools.
    EXPECT_EQ(cToolbox.GetPoolSize<CStiCheckbox>(), 0u);

    cToolbox.Clear();
    EXPECT_EQ(cToolbox.GetCachedItem<CStiButton>(), vFirst[0]);
    EXPECT_EQ(cToolbox.GetPoolSize<CStiButton>(), 24u);
}

// Unnamed check boxes and those called Named are counted apart: nine unnamed ones need the second
// growth, to 24, while the first named one makes a pool of 8.
TEST(ScrollableToolboxPools, ControlPoolsAreKeyedByTypeAndObjectName)
{
    CScrollableToolbox cToolbox;
    std::vector<QCheckBox*> vFirst;
    for (int i = 0; i < 9; ++i)
        vFirst.push_back(cToolbox.GetCachedControl<QCheckBox>(QString()));
    EXPECT_EQ(cToolbox.GetControlPoolSize<QCheckBox>(QString()), 24u);
    QCheckBox* pNamed = cToolbox.GetCachedControl<QCheckBox>("Named");
    EXPECT_EQ(cToolbox.GetControlPoolSize<QCheckBox>("Named"), 8u);
    EXPECT_EQ(pNamed->objectName(), "Named");
    EXPECT_EQ(pNamed->parent(), cToolbox.viewport());
    EXPECT_EQ(pNamed->styleSheet(), " ");
    EXPECT_EQ(pNamed->focusPolicy(), Qt::NoFocus);

    // Changes three kinds of state that the next user of a pooled control must not inherit.
    vFirst[0]->setToolTip("tip");
    vFirst[0]->setEnabled(false);
    vFirst[0]->show();
    cToolbox.Clear();
    // The toolbox itself is never shown here, so isVisible() would be false in either case;
    // isVisibleTo() tells whether the control itself was hidden.
    EXPECT_FALSE(vFirst[0]->isVisibleTo(&cToolbox));
    EXPECT_TRUE(vFirst[0]->isEnabled());
    EXPECT_TRUE(vFirst[0]->toolTip().isEmpty());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(cToolbox.GetCachedControl<QCheckBox>(QString()), vFirst[static_cast<size_t>(i)]);
}

TEST(ScrollableToolboxRows, AGroupIsEnabledWhenAnyRowBelowIs)
{
    CRows cRows;
    OrlProperty* pA = cRows.CreateProperty("A", ORL_REAL, true);
    OrlProperty* pB = cRows.CreateProperty("B", ORL_REAL, true);
    pA->SetGuiEditable(false);
    pB->SetGuiEditable(false);
    CScrollableToolbox cToolbox;
    auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
    auto* pRowA = cToolbox.GetCachedItem<CStiProperty>();
    auto* pRowB = cToolbox.GetCachedItem<CStiProperty>();
    pRowA->SetProperties({pA});
    // pB comes first and stays locked, so the editable pA behind it must not enable this row.
    pRowB->SetProperties({pB, pA});
    pGroup->AddItem(pRowA);
    pGroup->AddItem(pRowB);
    EXPECT_FALSE(pGroup->IsEnabled(true));
    pA->SetGuiEditable(true);
    EXPECT_TRUE(pGroup->IsEnabled(true));
    // A false argument overrules the rows, editable or not.
    EXPECT_FALSE(pGroup->IsEnabled(false));
    // Only the first bound property counts.
    EXPECT_FALSE(pRowB->IsEnabled(true));
}

// The property holds an index into its enumeration names: 1 shows Material in the list, while the
// radio row stands for choice 0, Hierarchy, and is checked only when the property equals 0.
TEST(ScrollableToolboxRows, RowsShowTheirPropertyAsValueText)
{
    CRows cRows;
    OrlProperty* pLevel = cRows.CreateProperty("Grouping:By", ORL_INTEGER, true);
    pLevel->SetEnumerationNames({"Hierarchy", "Material"}, {});
    pLevel->SetAsInt(1);
    CScrollableToolbox cToolbox;
    auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
    pGroup->SetName("Grouping");
    cToolbox.AddItem(pGroup);
    auto* pNumber = cToolbox.GetCachedItem<CStiNumber>();
    pNumber->SetProperties({pLevel});
    pGroup->AddItem(pNumber);
    auto* pRadio = cToolbox.GetCachedItem<CStiRadio>();
    pRadio->SetProperties({pLevel});
    pRadio->m_iChoice = 0;
    pGroup->AddItem(pRadio);
    cToolbox.resize(300, 200);
    cToolbox.show();
    cToolbox.UpdateAllControls();
    // The number row shows its value in its list; the radio row in its button.
    auto* pList = qobject_cast<QComboBox*>(pNumber->GetTabControl());
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->currentText(), "Material");
    EXPECT_EQ(pNumber->GetValueText(), "");
    auto* pChoice = qobject_cast<QRadioButton*>(pRadio->GetTabControl());
    ASSERT_NE(pChoice, nullptr);
    EXPECT_EQ(pChoice->text(), "Hierarchy");
    EXPECT_FALSE(pChoice->isChecked());
    pLevel->SetAsInt(0);
    // The property has changed behind the controls' back; this call brings them up to date.
    cToolbox.UpdateAllControls();
    EXPECT_TRUE(pChoice->isChecked());

    // A recycled row forgets its property and children.
    cToolbox.Clear();
    EXPECT_EQ(cToolbox.GetItems().size(), 0u);
    auto* pAgain = cToolbox.GetCachedItem<CStiProperty>();
    // The group was the first CStiProperty taken, and the number and radio rows come from pools of
    // their own, so the first one handed out after Clear() is the group again.
    EXPECT_EQ(pAgain, pGroup);
    EXPECT_TRUE(pAgain->GetChildren().empty());
    EXPECT_EQ(pAgain->GetPropertyName(), nullptr);
    // A recycled row starts out marked as updating, and in that state a delete press has no
    // effect.
    EXPECT_TRUE(pAgain->m_bUpdating);
}

// The value's place in its clamp range maps linearly to the slider's range: 2.5 of 0 to 10 is a
// quarter, so 250 of 1000, and the slider's end writes 10 back.
TEST(ScrollableToolboxRows, RealClampedBothWaysMapsOntoASlider)
{
    CRows cRows;
    OrlProperty* pReal = cRows.CreateProperty("Real", ORL_REAL, true);
    pReal->SetClamp(0.0f, 10.0f);
    pReal->SetAsDouble(2.5);
    QSlider cSlider;
    cSlider.setRange(0, 1000);
    ASSERT_TRUE(CStiProperty::CanPropertyBeASlider(pReal));
    CStiProperty::SetSliderFromProperty(pReal, &cSlider);
    EXPECT_EQ(cSlider.value(), 250);
    EXPECT_EQ(cSlider.toolTip(), "2.5");
    cSlider.setValue(1000);
    CStiProperty::SetPropertyFromSlider(pReal, &cSlider);
    EXPECT_FLOAT_EQ(static_cast<float>(pReal->GetAsDouble()), 10.0f);

    OrlProperty* pBelow = cRows.CreateProperty("Below", ORL_REAL, true);
    // An upper clamp of FLT_MAX counts as no limit, so there is no finite range to map. The
    // integer below is refused although it has both limits.
    pBelow->SetClamp(0.0f, FLT_MAX);
    OrlProperty* pInteger = cRows.CreateProperty("Integer", ORL_INTEGER, true);
    pInteger->SetClamp(0, 10);
    EXPECT_FALSE(CStiProperty::CanPropertyBeASlider(pBelow));
    EXPECT_FALSE(CStiProperty::CanPropertyBeASlider(pInteger));

    // An empty range or a slider without range leaves both untouched.
    OrlProperty* pEmpty = cRows.CreateProperty("Empty", ORL_REAL, true);
    pEmpty->SetClamp(3.0f, 3.0f);
    pEmpty->SetAsDouble(3.0);
    cSlider.setValue(400);
    CStiProperty::SetSliderFromProperty(pEmpty, &cSlider);
    CStiProperty::SetPropertyFromSlider(pEmpty, &cSlider);
    EXPECT_EQ(cSlider.value(), 400);
    EXPECT_FLOAT_EQ(static_cast<float>(pEmpty->GetAsDouble()), 3.0f);
    QSlider cFlat;
    cFlat.setRange(5, 5);
    CStiProperty::SetPropertyFromSlider(pReal, &cFlat);
    EXPECT_FLOAT_EQ(static_cast<float>(pReal->GetAsDouble()), 10.0f);
}

// The element rows are bound to no property, so the index to remove comes from the row's position
// among its parent's children. Removing index 1 turns 0, 1, 2 into 0, 2 and 10, 11, 12 into 10,
// 12, so index 1 then holds 2 and 12.
TEST(ScrollableToolboxRows, DeletingAnElementRowRemovesThatRowFromEverySelectedObject)
{
    dvtest::SysApp().Clear();
    CRows cFirst;
    CRows cSecond;
    OrlMultiProperty* pFirst = cFirst.CreateMultiProperty("Items", ORL_REAL, true);
    OrlMultiProperty* pSecond = cSecond.CreateMultiProperty("Items", ORL_REAL, true);
    for (int i = 0; i < 3; ++i)
    {
        pFirst->AddPropertyGroup()->SetAsDouble(i);
        pSecond->AddPropertyGroup()->SetAsDouble(10 + i);
    }
    CScrollableToolbox cToolbox;
    auto* pMulti = cToolbox.GetCachedItem<CStiProperty>();
    pMulti->SetProperties({pFirst, pSecond});
    std::vector<CStiProperty*> vElements;
    for (int i = 0; i < 3; ++i)
    {
        vElements.push_back(cToolbox.GetCachedItem<CStiProperty>());
        // No refresh runs in this test to clear the flag, and while it is set the delete press
        // below would be ignored.
        vElements.back()->m_bUpdating = false;
        pMulti->AddItem(vElements.back());
    }
    vElements[1]->PressedMultipropDelete();
    ASSERT_EQ(pFirst->GetNumGroups(), 2u);
    ASSERT_EQ(pSecond->GetNumGroups(), 2u);
    EXPECT_DOUBLE_EQ(pFirst->GetProperty(1, 0)->GetAsDouble(), 2.0);
    EXPECT_DOUBLE_EQ(pSecond->GetProperty(1, 0)->GetAsDouble(), 12.0);
    const auto vUndo = dvtest::SysApp().UndoCalls();
    // One undo record for each of the two selected objects.
    ASSERT_EQ(vUndo.size(), 2u);
    EXPECT_EQ(vUndo[0].m_strLabel, "multiproperty change");
    const auto vRedraws = dvtest::SysApp().PropertyBarRedraws();
    ASSERT_FALSE(vRedraws.empty());
    // The number of element rows has changed, so the last request asks for the rows to be built
    // anew and not just repainted.
    EXPECT_TRUE(vRedraws.back().m_bRefill);
    EXPECT_TRUE(vRedraws.back().m_bImmediate);

    // While the row refreshes nothing happens.
    vElements[0]->m_bUpdating = true;
    vElements[0]->PressedMultipropDelete();
    EXPECT_EQ(pFirst->GetNumGroups(), 2u);
}

// The group is bound to no property and adds no entry of its own; it only passes the call down.
// The parent row comes before its child, so the buffer holds the integer and then the real.
TEST(ScrollableToolboxRows, CopiedRowsWriteTheirFirstPropertyThenTheirChildren)
{
    CRows cRows;
    OrlProperty* pCount = cRows.CreateProperty("Count", ORL_INTEGER, true);
    pCount->SetAsInt(7);
    OrlProperty* pOther = cRows.CreateProperty("Other", ORL_REAL, true);
    CScrollableToolbox cToolbox;
    auto* pGroup = cToolbox.GetCachedItem<CStiProperty>();
    auto* pRow = cToolbox.GetCachedItem<CStiProperty>();
    auto* pChild = cToolbox.GetCachedItem<CStiProperty>();
    pRow->SetProperties({pCount});
    pChild->SetProperties({pOther});
    pGroup->AddItem(pRow);
    pRow->AddItem(pChild);
    std::vector<CDravolithBaseObject::SBufferEntry> vBuffer;
    pGroup->FillBuffer(vBuffer);
    ASSERT_EQ(vBuffer.size(), 2u);
    EXPECT_EQ(vBuffer[0].m_strName, pCount->GetDisplayName());
    EXPECT_EQ(vBuffer[0].m_eDataType, ORL_INTEGER);
    EXPECT_FALSE(vBuffer[0].m_bSpline);
    EXPECT_EQ(vBuffer[1].m_eDataType, ORL_REAL);
}
} // namespace
