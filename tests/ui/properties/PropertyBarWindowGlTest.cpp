// The property bar in the program's own window follows what a person does elsewhere: a right click on a
// group of its page adds every row of the group to the favourites, and in the favourites tab its rows'
// menus remove one or clear them all; deleting the selected generator in the
// generation editor, or a branch picked in the 3D view, leaves the bar empty, or showing what stays
// selected, rather than showing objects that are gone. The pointer is the X server's (XTest).
#include "tests/ui/properties/PropertyBarWindowFixture.h"

#include "ui/properties/CStiProperty.h"
#include "ui/properties/CStiSpline.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CThumbWheel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"
#include "model/tree/CTreeModel.h"
#include "scene/CFan.h"
#include "scene/OrlLight.h"

#include "tests/support/WaitUntil.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
class PropertyBarInTheWindow : public dvtest::PropertyBarWindowTest
{
protected:
    void SetUp() override
    {
        dvtest::PropertyBarWindowTest::SetUp();
        ASSERT_TRUE(m_cPointer.IsOpen());
        ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(m_pWindow, m_pTree));
        ASSERT_TRUE(WaitForTheTree(*m_pTree));
        m_pBar = m_pWindow->GetPropertyBar();
        ASSERT_NE(nullptr, m_pBar);
    }
    void TearDown() override
    {
        m_pWindow.reset();
        dvtest::PropertyBarWindowTest::TearDown();
    }
    CTreeModel& Model() { return m_pTree->GetModel(); }
    // The favourites of the kind in the settings, sorted.
    static QStringList Stored(const std::string& strType)
    {
        QStringList vStored =
            QSettings()
                .value(QStringLiteral("PropertyFavorites/") + QString::fromStdString(strType))
                .toString()
                .split(QLatin1Char('|'), Qt::SkipEmptyParts);
        vStored.sort();
        return vStored;
    }
    // The middle of a row's name on the screen, once the toolbox has laid its rows out (a switched tab's
    // rows have their places from the next paint).
    QPoint NameOf(const CScrollableToolboxItem& cRow) const
    {
        CScrollableToolbox& cToolbox = *m_pBar->GetToolbox();
        EXPECT_TRUE(dvtest::WaitUntil([&] { return !cToolbox.m_bLayoutDirty; }, 10000));
        return cToolbox.viewport()->mapToGlobal(
            QPoint(cToolbox.m_iNameWidth / 2, cRow.m_rectRow.center().y()));
    }

    dvtest::XTestPointer m_cPointer{Display()};
    std::unique_ptr<MainWindow> m_pWindow;
    CTreeWindow* m_pTree = nullptr;
    CPropertyBar* m_pBar = nullptr;
};

TEST_F(PropertyBarInTheWindow, AGroupAddedFromItsMenuGivesEveryRowToTheFavouritesWhoseMenusRemoveAndClearThem)
{
    CGenerator* pBranches = Model().FindGeneratorNamed("Branches");
    ASSERT_TRUE(ClickGenerator(m_cPointer, *m_pWindow, pBranches));
    Search(m_cPointer, *m_pBar, QStringLiteral("Random Seeds"));
    auto* pGroup = dynamic_cast<CStiProperty*>(Row(*m_pBar->GetToolbox(), QStringLiteral("Random Seeds")));
    ASSERT_NE(nullptr, pGroup);
    ASSERT_NE(nullptr, pGroup->m_pGroupButton);
    QStringList vExpected;
    for (const CScrollableToolboxItem* pChild : pGroup->GetChildren())
        if (const auto* pRow = dynamic_cast<const CStiProperty*>(pChild))
            if (!pRow->GetProperties().empty())
                vExpected << QString::fromStdString(pRow->GetProperties().front()->GetDisplayName());
    ASSERT_GE(vExpected.size(), 3);

    {
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Add to 'Favorites'"));
        Click(m_cPointer, Centre(pGroup->m_pGroupButton), 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
    }
    // The bar's favourites of the kind hold every row of the group, and its tab is there, last.
    QStringList vStored = Stored(pBranches->GetType());
    vExpected.sort();
    EXPECT_EQ(vStored, vExpected);
    const QList<QAbstractButton*> vTabs = m_pBar->m_pButtonGroup->buttons();
    ASSERT_FALSE(vTabs.empty());
    EXPECT_EQ(vTabs.back()->text(), QStringLiteral("Favorites"));
    // The tab shows those rows.
    Click(m_cPointer, Centre(vTabs.back()));
    EXPECT_EQ(m_pBar->GetPropertyTab(), "Favorites");
    for (const QString& strName : vExpected)
        EXPECT_NE(nullptr, Row(*m_pBar->GetToolbox(), strName)) << strName.toStdString();

    // In the tab a right click on a row's name offers Remove and Clear, not Add; Remove takes that row out.
    const QString strRemoved = vExpected.front();
    {
        auto* pRow = Row(*m_pBar->GetToolbox(), strRemoved);
        ASSERT_NE(nullptr, pRow);
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Remove from 'Favorites'"));
        Click(m_cPointer, NameOf(*pRow), 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
        EXPECT_EQ(cChooser.Entries().count(QStringLiteral("Clear 'Favorites'")), 1u);
        EXPECT_EQ(cChooser.Entries().count(QStringLiteral("Add to 'Favorites'")), 0u);
    }
    vExpected.removeFirst();
    vStored = Stored(pBranches->GetType());
    EXPECT_EQ(vStored, vExpected);
    EXPECT_EQ(m_pBar->GetPropertyTab(), "Favorites");
    Run(300);
    EXPECT_EQ(nullptr, Row(*m_pBar->GetToolbox(), strRemoved));
    for (const QString& strName : vExpected)
        EXPECT_NE(nullptr, Row(*m_pBar->GetToolbox(), strName)) << strName.toStdString();

    // Clear on another row: no favourites of the kind are left, and neither is the tab.
    {
        auto* pRow = Row(*m_pBar->GetToolbox(), vExpected.front());
        ASSERT_NE(nullptr, pRow);
        dvtest::PopupMenuChooser cChooser(QStringLiteral("Clear 'Favorites'"));
        Click(m_cPointer, NameOf(*pRow), 3);
        Run(300);
        EXPECT_TRUE(cChooser.Chosen());
    }
    EXPECT_TRUE(Stored(pBranches->GetType()).empty());
    EXPECT_FALSE(QSettings().contains(QStringLiteral("PropertyFavorites/") +
                                      QString::fromStdString(pBranches->GetType())));
    for (QAbstractButton* pTab : m_pBar->m_pButtonGroup->buttons())
        EXPECT_NE(pTab->text(), QStringLiteral("Favorites"));
    EXPECT_TRUE(m_pBar->GetPropertyTab().empty());
}

TEST_F(PropertyBarInTheWindow, DeletingGeneratorsInTheGenerationEditorLeavesTheBarWithWhatStaysSelected)
{
    CGenerator* pBranches = Model().FindGeneratorNamed("Branches");
    ASSERT_TRUE(ClickGenerator(m_cPointer, *m_pWindow, pBranches));
    // Delete in the editor: the generator goes, and so does its page.
    CDisplaySystemWidget& cEditor = *m_pWindow->GetGenerationEditor()->GetViewWidget();
    cEditor.setFocus();
    QTest::keyClick(&cEditor, Qt::Key_Delete);
    EXPECT_EQ(nullptr, Model().FindGeneratorNamed("Branches"));
    EXPECT_TRUE(m_pBar->GetObjects().empty());
    EXPECT_TRUE(Shows(*m_pBar, {}));
    EXPECT_TRUE(m_pBar->m_pSimpleWidget->isVisible());

    // Trunk and the tree generator, which cannot be deleted, selected: the bar shows the tree generator.
    CGenerator* pTrunk = Model().FindGeneratorNamed("Trunk");
    CGenerator* pTreeGenerator = Model().GetTreeGenerator();
    ASSERT_TRUE(ClickGenerator(m_cPointer, *m_pWindow, pTrunk));
    pTreeGenerator->Select(true);
    m_pWindow->SelectionChanged(true);
    ASSERT_EQ(m_pBar->GetObjects().size(), 2u);
    cEditor.setFocus();
    QTest::keyClick(&cEditor, Qt::Key_Delete);
    EXPECT_EQ(nullptr, Model().FindGeneratorNamed("Trunk"));
    EXPECT_TRUE(Shows(*m_pBar, {pTreeGenerator}));
}

// Ctrl+Z in the view undoes a step of the shown generator; the bar, emptied around the undo, shows the
// generator again with the search that was typed for it, in the field and in its rows.
TEST_F(PropertyBarInTheWindow, CtrlZKeepsTheSearchTypedForTheShownGenerator)
{
    CGenerator* pBranches = Model().FindGeneratorNamed("Branches");
    ASSERT_TRUE(ClickGenerator(m_cPointer, *m_pWindow, pBranches));
    ASSERT_TRUE(Shows(*m_pBar, {pBranches}));
    QTest::keyClicks(m_pBar->m_pFilterString, QStringLiteral("Length"));
    ASSERT_EQ(m_pBar->GetFilter(), "Length");
    OrlSysApp::m_pOrlSysApp->AddToUndoBuffer(pBranches, "property change", false);

    CDisplaySystemWidget* pView = m_pTree->GetViewWidget();
    pView->setFocus();
    // The idle pass closes the step and offers its undo.
    m_pWindow->OnIdle();
    ASSERT_EQ("Undo property change", m_pWindow->actionUndo->text().toStdString());
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    m_pWindow->OnIdle();
    ASSERT_EQ("Redo property change", m_pWindow->actionRedo->text().toStdString());
    CGenerator* pShown = Model().FindGeneratorNamed("Branches");
    ASSERT_NE(nullptr, pShown);
    ASSERT_TRUE(Shows(*m_pBar, {pShown}));
    EXPECT_EQ(m_pBar->m_pFilterString->text(), QStringLiteral("Length"));
    EXPECT_EQ(m_pBar->GetFilter(), "Length");
}

TEST_F(PropertyBarInTheWindow, DeletingABranchPickedInTheViewEmptiesTheBar)
{
    const QImage cStart = Settled(*m_pTree);
    const QPoint cBranch = BranchPoint(cStart);
    ASSERT_GE(cBranch.x(), 0);
    CDisplaySystemWidget* pView = m_pTree->GetViewWidget();
    Click(m_cPointer, pView->mapToGlobal(cBranch));
    // The view picks on a pass of its own after the click, which a busy machine may not have drawn yet.
    std::vector<CGenerator*> vSelected;
    dvtest::WaitUntil(
        [&]
        {
            Model().GetSelectedGenerators(vSelected);
            return !vSelected.empty();
        },
        dvtest::c_nPointerWaitMs);
    ASSERT_EQ(1u, vSelected.size());
    ASSERT_TRUE(Shows(*m_pBar, {vSelected.front()}));
    const std::string strName = vSelected.front()->GetName();

    pView->setFocus();
    QTest::keyClick(pView, Qt::Key_Delete);
    EXPECT_EQ(nullptr, Model().FindGeneratorNamed(strName));
    EXPECT_TRUE(m_pBar->GetObjects().empty());
    EXPECT_TRUE(Shows(*m_pBar, {}));
    // Ctrl+Z (the window's shortcut, in the active window) brings the generator back; the bar shows
    // nothing of the deleted one meanwhile.
    ASSERT_TRUE(Activate(*m_pWindow));
    QTest::keyClick(pView, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(dvtest::WaitUntil([&] { return Model().FindGeneratorNamed(strName) != nullptr; }));
}
} // namespace

namespace
{
// The start panel's "Wind" and "Lighting" buttons put the open document's wind object and light alone
// in the bar (they found none before).
TEST_F(PropertyBarInTheWindow, TheStartPanelsWindAndLightingButtonsShowTheDocumentsWindAndLight)
{
    struct SCase
    {
        const char* m_pszButton;
        OrlPropertyContainer* m_pObject;
    };
    ASSERT_NE(Model().GetFan(), nullptr);
    ASSERT_NE(Model().GetLight(), nullptr);
    for (const SCase& c : {SCase{"Wind", Model().GetFan()}, SCase{"Lighting", Model().GetLight()}})
    {
        SCOPED_TRACE(c.m_pszButton);
        QPushButton* pButton = nullptr;
        for (QPushButton* p : m_pBar->m_pEditGroup->findChildren<QPushButton*>())
            if (p->text() == QString::fromLatin1(c.m_pszButton))
                pButton = p;
        ASSERT_NE(pButton, nullptr);
        ASSERT_TRUE(pButton->isEnabled());
        pButton->click();
        Run(300);
        EXPECT_TRUE(c.m_pObject->IsSelected());
        EXPECT_TRUE(Shows(*m_pBar, {c.m_pObject}));
    }
}
} // namespace

namespace
{
// In the window's own layout the length row of the branches shows its thumb wheel beside the field
// (it was hidden until the dock was widened). A click in the field, then the X server's wheel over it: the
// value steps and the page stays where it was (the wheel used to scroll it to another group). The up
// arrow on a value of 40 steps to 41, not to 40.001.
TEST_F(PropertyBarInTheWindow, TheWheelOverTheEditedFieldStepsItsValueAndTheArrowsFollowTheValuesSize)
{
    CGenerator* pBranches = Model().FindGeneratorNamed("Branches");
    ASSERT_TRUE(ClickGenerator(m_cPointer, *m_pWindow, pBranches));
    Search(m_cPointer, *m_pBar, QStringLiteral("length"));
    CScrollableToolbox& cToolbox = *m_pBar->GetToolbox();
    auto* pLength = dynamic_cast<CSplineProperty*>(pBranches->GetProperty("Spine:Length:+ % of parent"));
    ASSERT_NE(nullptr, pLength);
    cToolbox.viewport()->repaint();
    Run(200);
    auto* pRow = dynamic_cast<CStiSpline*>(Row(cToolbox, QStringLiteral("Spine:Length:+ % of parent")));
    ASSERT_NE(nullptr, pRow);
    // The row in view, as a person scrolls to it.
    cToolbox.ScrollTo(pRow, true);
    cToolbox.viewport()->repaint();
    Run(200);
    ASSERT_NE(nullptr, pRow->m_pThumbWheel);
    EXPECT_TRUE(pRow->m_pThumbWheel->isVisible());
    auto* pSpin = qobject_cast<CDoubleSpinBox*>(pRow->m_pGroupButton);
    ASSERT_NE(nullptr, pSpin);
    // 40 typed into the field.
    Click(m_cPointer, pSpin->mapToGlobal(QPoint(pSpin->width() / 3, pSpin->height() / 2)));
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pSpin->hasFocus(); }));
    pSpin->selectAll();
    QTest::keyClicks(pSpin, QStringLiteral("40"));
    QTest::keyClick(pSpin, Qt::Key_Return);
    ASSERT_TRUE(dvtest::WaitUntil([&] { return pLength->m_fValue == 40.0f; }));
    ASSERT_EQ(pRow, Row(cToolbox, QStringLiteral("Spine:Length:+ % of parent")));

    QStyleOptionSpinBox cOption;
    cOption.initFrom(pSpin);
    cOption.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    cOption.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QPoint ptUp =
        pSpin->style()->subControlRect(QStyle::CC_SpinBox, &cOption, QStyle::SC_SpinBoxUp, pSpin).center();
    Click(m_cPointer, pSpin->mapToGlobal(ptUp));
    EXPECT_TRUE(dvtest::WaitUntil([&] { return pLength->m_fValue != 40.0f; }));
    EXPECT_FLOAT_EQ(41.0f, pLength->m_fValue);

    const int nScroll = cToolbox.verticalScrollBar()->value();
    ASSERT_TRUE(pSpin->hasFocus());
    // Button 5 is the wheel turned towards the user: one notch down.
    m_cPointer.Press(5);
    m_cPointer.Release(5);
    EXPECT_TRUE(dvtest::WaitUntil([&] { return pLength->m_fValue != 41.0f; }));
    EXPECT_FLOAT_EQ(40.0f, pLength->m_fValue);
    Run(200);
    EXPECT_EQ(nScroll, cToolbox.verticalScrollBar()->value());
    EXPECT_EQ(std::vector<OrlPropertyContainer*>({pBranches}), m_pBar->GetObjects());
    EXPECT_EQ(pRow, Row(cToolbox, QStringLiteral("Spine:Length:+ % of parent")));
}
} // namespace
