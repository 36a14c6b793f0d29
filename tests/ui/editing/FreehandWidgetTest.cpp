// The free-hand panel on a node manipulator of a model of branches: the tool buttons and the pages they
// show, the bend page's values and guard, the click-placement rows and the growth message.

#include "tests/ui/editing/BendToolFixture.h"
#include "ui/editing/CFreehandPaintWidget.h"
#include "ui/editing/CFreehandWidget.h"
#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/Ui_CFreehandPaintWidget.h"
#include "ui/editing/Ui_CFreehandWidget.h"

#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/generators/KindFixture.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The bend tool's fixture with the panel on its manipulator.
class FreehandWidget : public dvtest::CBendToolFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the panel works on the manipulator it provides. The
        // callback reads m_pManipulator at each call and does not keep the pointer itself.
        dvtest::CBendToolFixture::SetUp();
        m_pPanel = std::make_unique<CFreehandWidget>();
        m_pPanel->SetManipulatorSource([this]() { return m_pManipulator.get(); });
        m_pPanel->show();
    }
    void TearDown() override
    {
        // The panel goes before the base fixture is torn down, because its callback still refers
        // to the base's m_pManipulator.
        m_pPanel.reset();
        dvtest::CBendToolFixture::TearDown();
    }

    static void AddBend(CNode& cNode)
    {
        // Replaces whatever free-hand data the node had, so it ends up with exactly one bend. The
        // current index counts from 1, which the panel shows as "Bend: 1 of 1".
        cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
        cNode.m_pFreeHandData->m_vBends.emplace_back();
        cNode.m_pFreeHandData->m_nCurrentBendIndex = 1;
    }
    // Five click places in the percent form with identifiers 1 to 5.
    static std::vector<CNode::SFreeHandData::SClick>& AddFiveClicks(CNode& cNode)
    {
        // The returned reference points into data the node owns. It stays valid while the panel
        // edits the records in place, and would dangle if m_pFreeHandData were replaced.
        cNode.m_pFreeHandData = std::make_unique<CNode::SFreeHandData>();
        auto& vClicks = cNode.m_pFreeHandData->m_vClicks;
        for (int i = 1; i <= 5; ++i)
        {
            CNode::SFreeHandData::SClick sClick;
            sClick.m_nClickPlaceID = i;
            // The percents run from 0.1 to 0.5, so record 1 shows as "p: 0.10" in the list.
            sClick.m_fPercent = 0.1f * static_cast<float>(i);
            vClicks.push_back(sClick);
        }
        return vClicks;
    }
    void SelectRows(std::initializer_list<int> vRows)
    {
        // Rows count from 0 and must exist, as item() returns null past the end; the list
        // therefore has to be filled by ShowCorrectPane() first. Clearing comes first so that rows
        // from an earlier call do not stay selected.
        QListWidget* pList = Ui().m_pwClickList;
        pList->clearSelection();
        for (const int nRow : vRows)
            pList->item(nRow)->setSelected(true);
    }
    static std::vector<int> Ids(const std::vector<CNode::SFreeHandData::SClick>& vClicks)
    {
        // Keeps the records' order, so one comparison checks which records are left, their
        // identifiers and their sequence.
        std::vector<int> vIds;
        for (const auto& sClick : vClicks)
            vIds.push_back(sClick.m_nClickPlaceID);
        return vIds;
    }
    Ui_CFreehandWidget& Ui() { return m_pPanel->Form(); }
    static void Click(QAbstractButton* pButton) { QTest::mouseClick(pButton, Qt::LeftButton); }

    std::unique_ptr<CFreehandWidget> m_pPanel;
};

TEST_F(FreehandWidget, EachToolButtonShowsItsPageAndPicksItsToolAndPaintKind)
{
    AddEdited();
    struct SCase
    {
        QToolButton* Ui_CFreehandWidget::*m_pButton;
        int m_nPage;
        CNodeManipulator::EFreeHandMode m_eMode;
        // -1 marks a tool that does not paint; for these the paint target is not checked.
        int m_nPaintKind;
    };
    // Three buttons share TOOL_PAINT and differ only in the paint target, which here equals their
    // page: 0, 1 and 2. The other pages do not follow the order of the modes; bend, for one, is
    // page 3.
    const SCase aCases[] = {
        {&Ui_CFreehandWidget::m_pBend, 3, CNodeManipulator::TOOL_BEND, -1},
        {&Ui_CFreehandWidget::m_pPaintDisplacement, 0, CNodeManipulator::TOOL_PAINT, 0},
        {&Ui_CFreehandWidget::m_pPaintVertices, 1, CNodeManipulator::TOOL_PAINT, 1},
        {&Ui_CFreehandWidget::m_pPaintVertexColors, 2, CNodeManipulator::TOOL_PAINT, 2},
        {&Ui_CFreehandWidget::m_pHandDraw, 4, CNodeManipulator::TOOL_HAND_DRAW, -1},
        {&Ui_CFreehandWidget::m_pVertexEdit, 5, CNodeManipulator::TOOL_VERTEX, -1},
        {&Ui_CFreehandWidget::m_pClickPlacement, 6, CNodeManipulator::TOOL_CLICK_PLACE, -1},
    };
    for (const SCase& sCase : aCases)
    {
        QToolButton* pButton = Ui().*sCase.m_pButton;
        SCOPED_TRACE(pButton->text().toStdString());
        Click(pButton);
        EXPECT_TRUE(pButton->isChecked());
        EXPECT_EQ(Ui().m_pStack->currentIndex(), sCase.m_nPage);
        EXPECT_EQ(m_pManipulator->GetFreeHandMode(), sCase.m_eMode);
        if (sCase.m_nPaintKind >= 0)
        {
            EXPECT_EQ(m_pManipulator->m_ePaintTarget, sCase.m_nPaintKind);
        }
    }
}

TEST_F(FreehandWidget, ShowCorrectPaneFollowsTheToolAndOutsideTheToolsLeavesEveryButtonUnchecked)
{
    struct SCase
    {
        int m_nMode;
        int m_nPaintKind;
        int m_nPage; // -1: the page stays, no button checked
    };
    // Modes 0 to 4 have pages, with mode 1 split by paint kind. Modes 5 and 7, and paint kind 3 in
    // mode 1, have none.
    const SCase aCases[] = {{0, 0, 3}, {1, 0, 0}, {1, 1, 1},  {1, 2, 2},  {2, 0, 5},
                            {3, 0, 4}, {4, 0, 6}, {5, 0, -1}, {7, 0, -1}, {1, 3, -1}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE("mode " + std::to_string(sCase.m_nMode) + ", paint kind " +
                     std::to_string(sCase.m_nPaintKind));
        // Every case starts from the hand-draw page. For a case without a page, such as mode 1
        // with paint kind 3, the stack must therefore still be at 4 afterwards, whatever the case
        // before it showed.
        m_pManipulator->SetFreeHandMode(CNodeManipulator::TOOL_HAND_DRAW);
        m_pManipulator->m_ePaintTarget = 0;
        m_pPanel->ShowCorrectPane();
        ASSERT_EQ(Ui().m_pStack->currentIndex(), 4);
        m_pManipulator->SetFreeHandMode(static_cast<CNodeManipulator::EFreeHandMode>(sCase.m_nMode));
        m_pManipulator->m_ePaintTarget = sCase.m_nPaintKind;
        m_pPanel->ShowCorrectPane();
        int nChecked = 0;
        // Counts over all tool buttons of the panel, so a button left checked from the hand-draw
        // start would make the sum 2, or 1 where 0 is expected.
        for (QToolButton* pButton : m_pPanel->findChildren<QToolButton*>())
            nChecked += pButton->isChecked() ? 1 : 0;
        EXPECT_EQ(nChecked, sCase.m_nPage < 0 ? 0 : 1);
        EXPECT_EQ(Ui().m_pStack->currentIndex(), sCase.m_nPage < 0 ? 4 : sCase.m_nPage);
        // Showing the pane is no choice of the user's: the tool stays as it was.
        EXPECT_EQ(static_cast<int>(m_pManipulator->GetFreeHandMode()), sCase.m_nMode);
    }
}

TEST_F(FreehandWidget, TheBendPageShowsTheBrushAndBendsAndItsControlsSetThem)
{
    // Both the edited node and its bend have to exist before ShowCorrectPane(), which fills the
    // page from them.
    CBranchNode& cNode = AddEdited();
    AddBend(cNode);
    m_pManipulator->SetBendBrushSize(0.5f);
    m_pManipulator->SetBendCurvature(0.25f);
    // The flag is static, shared by all manipulators and kept between tests, so the test sets it
    // rather than count on a starting value.
    CNodeManipulator::m_bShowBendGizmo = true;
    m_pPanel->ShowCorrectPane();

    EXPECT_EQ(Ui().m_pStack->currentIndex(), 3);
    // These sliders end at 999: 0.5 * 999 = 499.5 shows as 500, and 0.25 * 999 = 249.75 as 250.
    EXPECT_EQ(Ui().m_pwBendBrushSize->value(), 500);
    EXPECT_EQ(Ui().m_pwBendBrushCurvature->value(), 250);
    EXPECT_TRUE(Ui().m_pwBendGizmo->isChecked());
    EXPECT_EQ(Ui().m_pwBendIndexLabel->text(), QStringLiteral("Bend: 1 of 1"));
    EXPECT_EQ(Ui().m_pwBendMessage->text(),
              QStringLiteral("Tip: Hold down Ctrl to make the tool follow the pointer."));
    EXPECT_TRUE(Ui().m_pwBendClear->isEnabled());
    // Writing the sliders did not send the rounded values back (250 / 999 is not 0.25).
    EXPECT_EQ(m_pManipulator->GetBendCurvature(), 0.25f);

    Ui().m_pwBendBrushSize->setFocus();
    QTest::keyClick(Ui().m_pwBendBrushSize, Qt::Key_End);
    // End puts the slider at 999, and 999 / 999 is exactly 1.0.
    EXPECT_EQ(m_pManipulator->GetBendBrushSize(), 1.0f);
    // The check box has no text: its indicator is at its left end.
    QTest::mouseClick(Ui().m_pwBendGizmo, Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, Ui().m_pwBendGizmo->height() / 2));
    EXPECT_FALSE(CNodeManipulator::m_bShowBendGizmo);

    Click(Ui().m_pwBendClear);
    EXPECT_TRUE(cNode.m_pFreeHandData->m_vBends.empty());
    // The first check ties the label to the manipulator's own text; the second makes sure that
    // text has changed, since a label and a manipulator that both kept the old bend would agree
    // too.
    EXPECT_EQ(Ui().m_pwBendIndexLabel->text(), QString::fromStdString(m_pManipulator->GetBendIndexString()));
    EXPECT_NE(Ui().m_pwBendIndexLabel->text(), QStringLiteral("Bend: 1 of 1"));
}

TEST_F(FreehandWidget, WithoutANodeThePagesAskForOneAndTheirControlsAreDisabled)
{
    // No AddEdited() here, so the pages are filled with no node being edited.
    m_pPanel->ShowCorrectPane();
    EXPECT_EQ(Ui().m_pwBendMessage->text(), QStringLiteral("Pleaes select a node"));
    EXPECT_EQ(Ui().m_pwVertexEditMessage->text(), QStringLiteral("Pleaes select a node"));
    // The controls have different classes, and the braced list needs one common pointer type,
    // hence the casts to QWidget*.
    for (QWidget* pControl :
         {static_cast<QWidget*>(Ui().m_pwBendBrushSize), static_cast<QWidget*>(Ui().m_pwBendClear),
          static_cast<QWidget*>(Ui().m_pwVertexClearAll), static_cast<QWidget*>(Ui().m_pwConvertButton),
          static_cast<QWidget*>(Ui().m_pwMoreControlPoints)})
        EXPECT_FALSE(pControl->isEnabled()) << pControl->objectName().toStdString();
    // The buttons of a page without a node do nothing rather than fail.
    Ui().m_pwBendClear->setEnabled(true);
    // A disabled button ignores clicks, so only after being enabled by hand does it run its
    // handler without a node.
    Click(Ui().m_pwBendClear);
    Click(Ui().m_pwClearClicks);
}

TEST_F(FreehandWidget, RemovingRowsTwoAndFourOfFiveKeepsOneThreeAndFiveInOrder)
{
    CBranchNode& cNode = AddEdited();
    std::vector<CNode::SFreeHandData::SClick>& vClicks = AddFiveClicks(cNode);
    // A surface spot is listed by its triangle in place of the percent and r values, which makes
    // this record easy to follow when its row changes.
    vClicks[2].m_bSurfaceSpot = true;
    vClicks[2].m_uiTriangle = 17;
    // Brings up the click-placement page, so its list and buttons are on screen when they are
    // used.
    m_pManipulator->SetFreeHandMode(CNodeManipulator::TOOL_CLICK_PLACE);
    m_pPanel->ShowCorrectPane();
    ASSERT_EQ(Ui().m_pwClickList->count(), 5);
    EXPECT_EQ(Ui().m_pwClickList->item(0)->text(), QStringLiteral("ID: 1\t(p: 0.10, r: 0.00)"));
    EXPECT_EQ(Ui().m_pwClickList->item(2)->text(), QStringLiteral("ID: 3\t(tri: 17)"));
    EXPECT_FALSE(Ui().m_pwRemoveClick->isEnabled());

    // Rows count from 0, so these are the records with identifiers 2 and 4.
    SelectRows({1, 3});
    EXPECT_TRUE(Ui().m_pwRemoveClick->isEnabled());
    Click(Ui().m_pwRemoveClick);
    // Removing must allow for rows that move up. Erasing row 1 first leaves 1, 3, 4, 5, where row
    // 3 is now identifier 5; going on with the old number would leave 1, 3, 4.
    EXPECT_EQ(Ids(vClicks), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(Ui().m_pwClickList->count(), 3);
    // The surface spot has moved from row 2 to row 1 and kept its triangle.
    EXPECT_EQ(Ui().m_pwClickList->item(1)->text(), QStringLiteral("ID: 3\t(tri: 17)"));
}

TEST_F(FreehandWidget, ChangingTheIdOfSeveralRowsGivesThemAllTheIdAndLeavesNoRowSelected)
{
    CBranchNode& cNode = AddEdited();
    std::vector<CNode::SFreeHandData::SClick>& vClicks = AddFiveClicks(cNode);
    m_pPanel->ShowCorrectPane();
    SelectRows({0, 2, 4});
    // The index in the box is the identifier itself, so index 7 gives identifier 7 to rows 0, 2
    // and 4. Duplicates are allowed.
    Ui().m_pwSelectecClickID->setCurrentIndex(7);
    EXPECT_EQ(Ids(vClicks), (std::vector<int>{7, 2, 7, 4, 7}));
    EXPECT_TRUE(Ui().m_pwClickList->selectedItems().isEmpty());
    // Index 0 stands for no choice. The box signals only when its index changes, so going back to
    // 0 lets the same identifier be chosen twice in a row. The identifiers checked above were read
    // after this reset, which shows that it writes no 0 into the records.
    EXPECT_EQ(Ui().m_pwSelectecClickID->currentIndex(), 0);
    EXPECT_FALSE(Ui().m_pwRemoveClick->isEnabled());

    // A list refilled from a node that lost records since: the rows past its end are left alone.
    SelectRows({1, 4});
    // The list still has five rows while the node now has three records, 7, 2, 7. Row 1 becomes 9,
    // and row 4 has no record to write to.
    vClicks.resize(3);
    Ui().m_pwSelectecClickID->setCurrentIndex(9);
    EXPECT_EQ(Ids(vClicks), (std::vector<int>{7, 9, 7}));

    Click(Ui().m_pwClearClicks);
    EXPECT_TRUE(vClicks.empty());
    EXPECT_EQ(Ui().m_pwClickList->count(), 0);
}

TEST_F(FreehandWidget, TheNextClickIdIsShownAndChosenOnThePage)
{
    m_pManipulator->SetNextClickPlaceID(4);
    m_pPanel->ShowCorrectPane();
    // The index equals the stored identifier, with 0 for the automatic choice.
    EXPECT_EQ(Ui().m_pwNextClickID->currentIndex(), 4);
    Ui().m_pwNextClickID->setCurrentIndex(0);
    // A stored identifier from 1 to 10 is returned for any node, even null, so 0 here means that
    // the stored 4 is gone.
    EXPECT_EQ(m_pManipulator->GetNextClickPlaceID(nullptr), 0);
}

TEST_F(FreehandWidget, WithGrowthOnTheStackHidesBehindItsMessage)
{
    AddEdited();
    // The timeline data is a copy; changing it has no effect on the model until SetTimelineData()
    // hands it back.
    STimelineData sTimeline = m_cTree.Model().GetTimelineData();
    sTimeline.m_bGrowth = true;
    m_cTree.Model().SetTimelineData(sTimeline);
    m_pPanel->ShowCorrectPane();
    // isVisible() is true only if every parent is shown as well, so these checks depend on the
    // show() in SetUp.
    EXPECT_FALSE(Ui().m_pStack->isVisible());
    EXPECT_FALSE(Ui().m_pStack->isEnabled());
    EXPECT_TRUE(Ui().m_pwModeMessage->isVisible());
    EXPECT_EQ(Ui().m_pwModeMessage->text(), QStringLiteral("Disable growth to use freehand editing."));

    sTimeline.m_bGrowth = false;
    m_cTree.Model().SetTimelineData(sTimeline);
    // UpdateGUI() alone has to bring the stack back, without another ShowCorrectPane().
    m_pPanel->UpdateGUI();
    EXPECT_TRUE(Ui().m_pStack->isVisible());
    EXPECT_FALSE(Ui().m_pwModeMessage->isVisible());
}
} // namespace

namespace
{
TEST_F(FreehandWidget, ThePaintPagesHoldPaintPanelsOnTheManipulatorTheColourPageInColourMode)
{
    m_pManipulator->SetPaintBrushSize(0.5f);
    m_pManipulator->SetFreeHandMode(CNodeManipulator::TOOL_PAINT);
    m_pManipulator->m_ePaintTarget = 2;
    m_pPanel->ShowCorrectPane();
    ASSERT_EQ(Ui().m_pStack->currentIndex(), 2);
    // All three panels are refreshed, not only the one on the current page: 0.5 shows as 50 on
    // each.
    for (CFreehandPaintWidget* pPaint : {Ui().m_pPaintWidget, Ui().m_pPaintWidget_2, Ui().m_pPaintWidget_3})
        EXPECT_EQ(pPaint->Form().m_pwBrushSize->value(), 50) << pPaint->objectName().toStdString();
    EXPECT_TRUE(Ui().m_pPaintWidget_3->Form().m_pwSetColor->isVisible());
    EXPECT_FALSE(Ui().m_pPaintWidget_3->Form().m_pwSetValue->isVisible());
    // This panel's page is not the current one, so isVisible() would be false for both controls in
    // either mode. isVisibleTo() asks whether a control would show if the panel did, which tells
    // the modes apart.
    EXPECT_FALSE(Ui().m_pPaintWidget->Form().m_pwSetColor->isVisibleTo(Ui().m_pPaintWidget));
    EXPECT_TRUE(Ui().m_pPaintWidget->Form().m_pwSetValue->isVisibleTo(Ui().m_pPaintWidget));

    // The colour page's panel is enabled only while the model computes vertex colours; the displacement
    // page's panel writes the same brush.
    EXPECT_EQ(Ui().m_pPaintWidget_3->isEnabled(), m_pManipulator->VertexColorsEnabled());
    // Switches to the displacement page, so that its slider is on screen before it takes the focus
    // and the key.
    QTest::mouseClick(Ui().m_pPaintDisplacement, Qt::LeftButton);
    QSlider* pSize = Ui().m_pPaintWidget->Form().m_pwBrushSize;
    pSize->setFocus();
    QTest::keyClick(pSize, Qt::Key_End);
    EXPECT_EQ(m_pManipulator->GetPaintBrushSize(), 1.0f);
}
} // namespace
