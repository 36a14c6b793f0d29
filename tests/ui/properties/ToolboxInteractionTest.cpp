// The toolbox as a person works it, offscreen: the focus order and Tab, the hover mark, the name
// double-click, which item a right click reaches, the context menu's entries, and copy, paste, favourites
// and help on the edit document's generators.
#include "tests/ui/properties/ToolboxPageFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include "model/base/CDravolithBaseObject.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using dvtest::ToolboxPageTest;

// Messages Qt prints while one lives.
class CQtMessages
{
public:
    // Only one collector may live at a time: s_pActive holds a single pointer, and the destructor
    // sets it to null instead of to an earlier collector.
    CQtMessages()
    {
        // Set before the handler is installed, so that the first message already finds its
        // collector.
        s_pActive = this;
        m_pPrevious = qInstallMessageHandler(&CQtMessages::Handle);
    }
    ~CQtMessages()
    {
        // The reverse of the constructor: the former handler is put back first, then the pointer
        // is cleared.
        qInstallMessageHandler(m_pPrevious);
        s_pActive = nullptr;
    }
    // Looks for a part of a message, so a test can name the stable piece of a Qt warning and
    // ignore the rest.
    bool Contains(const QString& strText) const
    {
        for (const QString& str : m_vMessages)
            if (str.contains(strText))
                return true;
        return false;
    }

private:
    // Static because Qt takes a plain function pointer, which is why the collector is reached
    // through s_pActive. Messages are kept and not passed to the former handler, so they do not
    // show up in the test's output.
    static void Handle(QtMsgType /*eType*/, const QMessageLogContext& /*cContext*/, const QString& strText)
    {
        if (s_pActive != nullptr)
            s_pActive->m_vMessages.push_back(strText);
    }
    static CQtMessages* s_pActive;
    QtMessageHandler m_pPrevious = nullptr;
    std::vector<QString> m_vMessages;
};
CQtMessages* CQtMessages::s_pActive = nullptr;

// The helpers send made-up events straight to the widgets. sendEvent handles them before it
// returns, so a test can check the result on its next line without running the event loop.
class ToolboxInteraction : public ToolboxPageTest
{
protected:
    // The group buffer is static and outlives each test. Clearing it here keeps Paste disabled
    // until a test copies something; the destructor clears it again for whatever runs next.
    ToolboxInteraction()
    {
        CDravolithBaseObject::m_vGroupBuffer.clear();
        CDravolithBaseObject::m_strGroupBufferName.clear();
    }
    ~ToolboxInteraction() override
    {
        CDravolithBaseObject::m_vGroupBuffer.clear();
        CDravolithBaseObject::m_strGroupBufferName.clear();
    }

    // A key press sent to the widget; whether something took it.
    static bool Key(QWidget* pWidget, int nKey)
    {
        // Backtab is what Shift and Tab together produce, so it is sent with the Shift modifier as
        // a keyboard would.
        QKeyEvent cKey(QEvent::KeyPress, nKey, nKey == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::sendEvent(pWidget, &cKey);
    }
    // The pointer moved over the viewport to pt.
    void Move(const QPoint& pt)
    {
        // The cursor itself is moved as well, so code that asks QCursor for the position and code
        // that reads it from the event see the same point.
        QCursor::setPos(m_cToolbox.viewport()->mapToGlobal(pt));
        // No button is held: this is hovering, not dragging.
        QMouseEvent cMove(QEvent::MouseMove, pt, m_cToolbox.viewport()->mapToGlobal(pt), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_cToolbox.viewport(), &cMove);
    }
    void DoubleClick(const QPoint& pt)
    {
        // Just the double-click event is sent, without the presses and releases that surround it
        // when a mouse is used.
        QMouseEvent cClick(QEvent::MouseButtonDblClick, pt, m_cToolbox.viewport()->mapToGlobal(pt),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_cToolbox.viewport(), &cClick);
    }
    // The entries of the menu that a right click at pt opens (closed again at once); none without one.
    std::vector<QString> RightClickMenu(const QPoint& pt)
    {
        // Must exist before the press, since the menu opens and closes while the press is being
        // handled. The empty entry name means that nothing is to be chosen.
        dvtest::PopupMenuChooser cChooser{QString()};
        QMouseEvent cPress(QEvent::MouseButtonPress, pt, m_cToolbox.viewport()->mapToGlobal(pt),
                           Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(m_cToolbox.viewport(), &cPress);
        return cChooser.Order();
    }
    // The texts of the menu's entries, "-" for separators, with "(off)" after a disabled one.
    std::vector<QString> MenuOf(CScrollableToolboxItem* pItem)
    {
        // The caller owns the menu it gets. It is built but never shown here, so its entries can
        // be read without a chooser.
        const std::unique_ptr<QMenu> pMenu(m_cToolbox.MakeContextMenu(pItem));
        std::vector<QString> vEntries;
        for (const QAction* pAction : pMenu->actions())
            vEntries.push_back(pAction->isSeparator()
                                   ? QStringLiteral("-")
                                   : pAction->text() + (pAction->isEnabled() ? "" : " (off)"));
        return vEntries;
    }
    void Choose(CScrollableToolboxItem* pItem, const QString& strEntry)
    {
        // Made first, because RightClicked comes back only after the menu has closed.
        dvtest::PopupMenuChooser cChooser(strEntry);
        // Goes to the item directly and skips the search for the item under the pointer, which has
        // its own test below.
        m_cToolbox.RightClicked(pItem);
        EXPECT_TRUE(cChooser.Chosen()) << strEntry.toStdString();
    }
    QWidget* Focus() const { return QApplication::focusWidget(); }
};
} // namespace

// --- Focus order and Tab ---------------------------------------------------------------------------------

TEST_F(ToolboxInteraction, TheLayoutLinksItemsInDisplayOrderAndMapsEveryRowControl)
{
    Fill({m_pTrunk});
    // Depth first: a group comes before its rows, and the nested Detail with its two rows stands
    // between Label and the next top-level group.
    const std::vector<CScrollableToolboxItem*> vOrder = {m_pShape,   m_pLength, m_pLabel, m_pDetail,
                                                         m_pWidth,   m_pDepth,  m_pOther, m_pCount,
                                                         m_pTexture, m_pFolder};
    for (size_t i = 0; i < vOrder.size(); ++i)
    {
        // The chain ends in null on both sides: m_pShape at index 0 has no previous item,
        // m_pLength at 1 points back to m_pShape, and m_pFolder at 9 has no next.
        EXPECT_EQ(vOrder[i]->m_pPrev, i == 0 ? nullptr : vOrder[i - 1]) << i;
        EXPECT_EQ(vOrder[i]->m_pNext, i + 1 == vOrder.size() ? nullptr : vOrder[i + 1]) << i;
    }
    // Ten items but seven controls: the groups Shape, Detail and Other have none and stay out of
    // the map.
    ASSERT_EQ(m_cToolbox.m_mapControlItems.size(), 7u);
    // The casts give the braced list a single type, since the rows are of different classes.
    for (CScrollableToolboxItem* pRow :
         {static_cast<CScrollableToolboxItem*>(m_pLength), static_cast<CScrollableToolboxItem*>(m_pLabel),
          static_cast<CScrollableToolboxItem*>(m_pWidth), static_cast<CScrollableToolboxItem*>(m_pDepth),
          static_cast<CScrollableToolboxItem*>(m_pCount), static_cast<CScrollableToolboxItem*>(m_pTexture),
          static_cast<CScrollableToolboxItem*>(m_pFolder)})
    {
        QWidget* pControl = pRow->GetTabControl();
        ASSERT_NE(pControl, nullptr);
        // operator[] would insert a null entry for an unmapped control, which the comparison then
        // reports. The size is checked before the loop so that such an entry cannot affect it.
        EXPECT_EQ(m_cToolbox.m_mapControlItems[pControl], pRow);
        EXPECT_EQ(pControl->focusPolicy(), Qt::StrongFocus);
    }
    // The browse buttons take no focus.
    EXPECT_EQ(m_pTexture->m_pBrowseButton->focusPolicy(), Qt::NoFocus);
}

TEST_F(ToolboxInteraction, TabGoesToTheNextEnabledRowSelectsALineEditsTextAndStopsAtTheEnds)
{
    // Done before the fill, so the row comes up disabled; the assertion below makes sure of it
    // before the Tab order relies on it.
    m_pTrunk->GetProperty("Shape:Detail:Width")->SetGuiEditable(false);
    Fill({m_pTrunk});
    ASSERT_FALSE(m_pWidth->GetTabControl()->isEnabled());
    m_pLength->GetTabControl()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(Focus(), m_pLength->GetTabControl());

    EXPECT_TRUE(Key(m_pLength->GetTabControl(), Qt::Key_Tab));
    auto* pEdit = qobject_cast<QLineEdit*>(m_pLabel->GetTabControl());
    ASSERT_EQ(Focus(), pEdit);
    // Arriving by Tab selects the whole text, so typing replaces it.
    EXPECT_EQ(pEdit->selectedText(), "bark");
    // The nested group has no control and Width's is disabled: Depth is next.
    Key(pEdit, Qt::Key_Tab);
    // The selection goes when the focus leaves, so at most the focused field shows one.
    EXPECT_FALSE(pEdit->hasSelectedText());
    EXPECT_EQ(Focus(), m_pDepth->GetTabControl());
    // Backtab skips them the same way.
    Key(Focus(), Qt::Key_Backtab);
    EXPECT_EQ(Focus(), pEdit);
    Key(pEdit, Qt::Key_Backtab);
    EXPECT_EQ(Focus(), m_pLength->GetTabControl());
    // The first row's Backtab and the last row's Tab keep the focus.
    EXPECT_TRUE(Key(Focus(), Qt::Key_Backtab));
    // The key counts as taken although the focus stays. If it were not, Qt's own focus chain could
    // move the focus elsewhere.
    EXPECT_EQ(Focus(), m_pLength->GetTabControl());
    m_pFolder->GetTabControl()->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(Key(Focus(), Qt::Key_Tab));
    EXPECT_EQ(Focus(), m_pFolder->GetTabControl());
}

TEST_F(ToolboxInteraction, TabOnAControlTheToolboxDoesNotMapOnlyConsumesTheKey)
{
    Fill({m_pTrunk});
    // The focus is on Count while the key goes to the browse button, so a handler that moved the
    // focus anyway would be noticed.
    m_pCount->GetTabControl()->setFocus(Qt::OtherFocusReason);
    QWidget* pButton = m_pTexture->m_pBrowseButton;
    ASSERT_EQ(m_cToolbox.m_mapControlItems.count(pButton), 0u);
    // The scroll position is compared too, because moving by Tab can also scroll the page.
    const int nScroll = m_cToolbox.verticalScrollBar()->value();
    EXPECT_TRUE(Key(pButton, Qt::Key_Tab));
    EXPECT_EQ(Focus(), m_pCount->GetTabControl());
    EXPECT_EQ(m_cToolbox.verticalScrollBar()->value(), nScroll);
}

TEST_F(ToolboxInteraction, TabThroughALongPageKeepsTheFocusedRowInPlaceAndPaintsNothingOutsideAPaint)
{
    m_cToolbox.Clear();
    std::vector<CStiString*> vRows;
    CStiProperty* pGroup = Group(nullptr, QStringLiteral("Many"));
    // Forty rows in a window 200 pixels high: far more than fit, so Tab has to scroll.
    for (int i = 0; i < 40; ++i)
    {
        OrlProperty* pText = m_pTrunk->CreateProperty("Many:Text " + std::to_string(i), ORL_STRING, true);
        pText->SetAsString(std::to_string(i));
        vRows.push_back(Row<CStiString>(pGroup, QStringLiteral("Text %1").arg(i), {pText}));
    }
    Show(300, 200);
    // Starts after the page is up, so it collects what the moves print and not what building the
    // page prints.
    CQtMessages cMessages;
    vRows[2]->GetTabControl()->setFocus(Qt::OtherFocusReason);
    // Every later row is expected at this height in the viewport.
    const int nTop = vRows[2]->m_rectRow.top();
    // Starts at the row after the focused one and ends at row 19, which leaves 20 more rows below,
    // so the page can still scroll at each step.
    for (int i = 3; i < 20; ++i)
    {
        Key(Focus(), Qt::Key_Tab);
        // An assertion, because each step starts from the focus that the step before left.
        ASSERT_EQ(Focus(), vRows[i]->GetTabControl()) << i;
        // The next row comes up where the focused one was, its control over it.
        EXPECT_EQ(vRows[i]->m_rectRow.top(), nTop) << i;
        EXPECT_TRUE(vRows[i]->GetTabControl()->isVisible()) << i;
        // A control starts one pixel below the top of its row.
        EXPECT_EQ(vRows[i]->GetTabControl()->geometry().top(), nTop + 1) << i;
    }
    // Without scrolling the rows could not all have come up at the same height; this confirms that
    // the page really moved.
    EXPECT_GT(m_cToolbox.verticalScrollBar()->value(), 0);
    // Qt prints such warnings when a widget is painted outside its paint event. Moving the rows
    // must not draw directly.
    EXPECT_FALSE(cMessages.Contains(QStringLiteral("Paint device returned engine")));
    EXPECT_FALSE(cMessages.Contains(QStringLiteral("QPainter")));
    // Backtab comes back the same way.
    Key(Focus(), Qt::Key_Backtab);
    // The loop ended on row 19, so one step back is row 18, again at the same height.
    EXPECT_EQ(Focus(), vRows[18]->GetTabControl());
    EXPECT_EQ(vRows[18]->m_rectRow.top(), nTop);
}

// --- Hover and double-click ------------------------------------------------------------------------------

TEST_F(ToolboxInteraction, MovingOverANameMarksItsItemWithAPointingHandAndOverControlsNothing)
{
    Fill({m_pTrunk});
    Move(NameAt(m_pWidth));
    EXPECT_EQ(m_cToolbox.m_pHoverItem, m_pWidth);
    EXPECT_EQ(m_cToolbox.viewport()->cursor().shape(), Qt::PointingHandCursor);
    // A nested group's title and a top-level header.
    Move(NameAt(m_pDetail));
    EXPECT_EQ(m_cToolbox.m_pHoverItem, m_pDetail);
    Move(NameAt(m_pOther));
    EXPECT_EQ(m_cToolbox.m_pHoverItem, m_pOther);
    // Twenty pixels right of the name column at the height of Width: the same row, but on the side
    // of the controls.
    Move(QPoint(m_cToolbox.m_iNameWidth + 20, m_pWidth->m_rectRow.center().y()));
    EXPECT_EQ(m_cToolbox.m_pHoverItem, nullptr);
    EXPECT_EQ(m_cToolbox.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ToolboxInteraction, EnteringAControlLeavesTheArrowAndNoMark)
{
    Fill({m_pTrunk});
    Move(NameAt(m_pWidth));
    ASSERT_EQ(m_cToolbox.m_pHoverItem, m_pWidth);
    QWidget* pControl = m_pWidth->GetTabControl();
    // Once the pointer is over a child widget the viewport gets no more move events, so the mark
    // has to be removed when the control is entered. The event is sent by hand here.
    QCursor::setPos(pControl->mapToGlobal(pControl->rect().center()));
    QEvent cEnter(QEvent::Enter);
    QApplication::sendEvent(pControl, &cEnter);
    EXPECT_EQ(m_cToolbox.m_pHoverItem, nullptr);
    EXPECT_EQ(m_cToolbox.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ToolboxInteraction, DoubleClicksOnANameSwitchBetweenNodeAndGeneratorEditing)
{
    Fill({m_pTrunk});
    // Mode 1 is node editing and 0 generator editing, so the two double clicks go from 1 to 0 and
    // back to 1.
    m_cApp.SetEditMode(1);
    DoubleClick(NameAt(m_pLength));
    EXPECT_EQ(static_cast<int>(m_cApp.GetEditMode()), 0);
    DoubleClick(NameAt(m_pLength));
    EXPECT_EQ(static_cast<int>(m_cApp.GetEditMode()), 1);
    // Free-hand editing goes to generator editing; a double click on the controls does nothing.
    m_cApp.SetEditMode(2);
    // Mode 2 would change if this click counted, so staying at 2 shows that it was ignored.
    DoubleClick(QPoint(m_cToolbox.m_iNameWidth + 20, m_pLength->m_rectRow.center().y()));
    EXPECT_EQ(static_cast<int>(m_cApp.GetEditMode()), 2);
    // A group's title works like a row's name.
    DoubleClick(NameAt(m_pDetail));
    EXPECT_EQ(static_cast<int>(m_cApp.GetEditMode()), 0);
}

TEST_F(ToolboxInteraction, WithNameInteractionOffHoverAndDoubleClicksDoNothingButTheMenuWorks)
{
    Fill({m_pTrunk});
    m_cToolbox.m_bNameInteraction = false;
    // The toolbox uses the arrow and the pointing hand; a third shape shows whether it touched the
    // cursor at all.
    m_cToolbox.viewport()->setCursor(Qt::IBeamCursor);
    Move(NameAt(m_pWidth));
    EXPECT_EQ(m_cToolbox.m_pHoverItem, nullptr);
    EXPECT_EQ(m_cToolbox.viewport()->cursor().shape(), Qt::IBeamCursor);
    m_cApp.SetEditMode(1);
    DoubleClick(NameAt(m_pWidth));
    EXPECT_EQ(static_cast<int>(m_cApp.GetEditMode()), 1);
    // Sent as a press to the viewport, not through RightClicked, so the search for the item under
    // the pointer is covered with the switch off too.
    const std::vector<QString> vMenu = RightClickMenu(NameAt(m_pWidth));
    ASSERT_FALSE(vMenu.empty());
    EXPECT_EQ(vMenu.front(), "Copy 'Width'");
}

// --- Right clicks ----------------------------------------------------------------------------------------

TEST_F(ToolboxInteraction, ARightClickReachesTheRowByItsNameANestedGroupByTitleOrGapAndNoneOnControls)
{
    Fill({m_pTrunk});
    struct SCase
    {
        const char* m_pWhere;
        QPoint m_pt;
        QString m_strFirst; // empty: no menu
    };
    // The middle of the name column; the other position lies 20 pixels inside the control side.
    const int xName = m_cToolbox.m_iNameWidth / 2;
    const int xControls = m_cToolbox.m_iNameWidth + 20;
    // The nested group's gap: below its last row, inside its rectangle.
    const int yGap = m_pDepth->m_rectRow.bottom() + 3;
    // The gap case means something only if the point 3 pixels below the last row still lies inside
    // the group.
    ASSERT_LT(yGap, m_pDetail->m_rectGroup.bottom());
    // The control side counts differently by item: on a row it opens nothing, on a group's title
    // or header it still opens the group's menu.
    const SCase aCases[] = {
        {"row name", QPoint(xName, m_pWidth->m_rectRow.center().y()), "Copy 'Width'"},
        {"row controls", QPoint(xControls, m_pWidth->m_rectRow.center().y()), QString()},
        {"first row controls", QPoint(xControls, m_pLength->m_rectRow.center().y()), QString()},
        {"nested title", QPoint(xName, m_pDetail->m_rectRow.center().y()), "Copy 'Detail'"},
        {"nested title, right", QPoint(xControls, m_pDetail->m_rectRow.center().y()), "Copy 'Detail'"},
        {"nested gap", QPoint(xControls, yGap), "Copy 'Detail'"},
        {"top-level header", QPoint(xControls, m_pOther->m_rectRow.center().y()), "Copy 'Other'"},
    };
    for (const SCase& c : aCases)
    {
        const std::vector<QString> vMenu = RightClickMenu(c.m_pt);
        if (c.m_strFirst.isEmpty())
            EXPECT_TRUE(vMenu.empty()) << c.m_pWhere;
        else
        {
            // An assertion, because front() on an empty list is undefined.
            ASSERT_FALSE(vMenu.empty()) << c.m_pWhere;
            EXPECT_EQ(vMenu.front(), c.m_strFirst) << c.m_pWhere;
        }
    }
}

// --- The menu --------------------------------------------------------------------------------------------

TEST_F(ToolboxInteraction, TheMenuOffersAddInAnyTabAndRemoveAndClearInTheFavouritesTab)
{
    Fill({m_pTrunk});
    // Paste is off since the fixture emptied the group buffer and no test step has copied anything
    // yet.
    const std::vector<QString> vOther = {
        "Copy 'Width'", "Copy all visible", "Paste (off)", "-", "Add to 'Favorites'", "-", "Help"};
    EXPECT_EQ(MenuOf(m_pWidth), vOther);
    // The name of the current tab alone changes the menu: Add gives way to Remove and Clear.
    m_cApp.m_strTab = "Favorites";
    const std::vector<QString> vFavorites = {"Copy 'Width'",
                                             "Copy all visible",
                                             "Paste (off)",
                                             "-",
                                             "Remove from 'Favorites'",
                                             "Clear 'Favorites'",
                                             "-",
                                             "Help"};
    EXPECT_EQ(MenuOf(m_pWidth), vFavorites);
    // A label's ampersand is shown, not taken as a mnemonic.
    m_pWidth->SetName(QStringLiteral("Width & height"));
    const std::unique_ptr<QMenu> pMenu(m_cToolbox.MakeContextMenu(m_pWidth));
    // Qt shows a doubled ampersand as a single one; a lone one would underline the next character.
    EXPECT_EQ(pMenu->actions().front()->text(), "Copy 'Width && height'");
}

TEST_F(ToolboxInteraction, PasteIsOfferedOnlyWithATreeWindowAndSomethingThatWouldPaste)
{
    Fill({m_pTrunk});
    // Paste is the third entry, after the two copy entries, hence index 2.
    const auto Paste = [&](CScrollableToolboxItem* pItem) { return MenuOf(pItem)[2]; };
    // Something copied is not enough: with no tree window set, Paste stays off.
    m_cToolbox.CopyGroup(m_pWidth);
    EXPECT_EQ(Paste(m_pWidth), "Paste (off)");
    // Any pointer that is not null serves as the window here, so the test uses the document.
    m_cApp.m_pDisplay = &m_cDocument;
    SelectOnly({m_pBranches});
    EXPECT_EQ(Paste(m_pWidth), "Paste");
    // Nothing changed by asking.
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    // A copied group that the paste target lacks.
    CDravolithBaseObject::m_vGroupBuffer.front().m_strName = "Missing:Thing";
    // Window and selection are still there; only the copied name matches nothing any more.
    EXPECT_EQ(Paste(m_pOther), "Paste (off)");
}

TEST_F(ToolboxInteraction, CopyOnARowNamesTheBufferAfterItsLabelWithOneEntryOfItsFirstProperty)
{
    Fill({m_pTrunk, m_pBranches});
    // Gives the second object another value, so the 2 found in the buffer must come from Trunk,
    // the first one.
    m_pBranches->GetProperty("Shape:Detail:Width")->SetAsDouble(9.0);
    Choose(m_pWidth, QStringLiteral("Copy 'Width'"));
    EXPECT_EQ(CDravolithBaseObject::m_strGroupBufferName, "Width");
    ASSERT_EQ(CDravolithBaseObject::m_vGroupBuffer.size(), 1u);
    EXPECT_EQ(CDravolithBaseObject::m_vGroupBuffer[0].m_strName, "Shape:Detail:Width");
    EXPECT_FLOAT_EQ(CDravolithBaseObject::m_vGroupBuffer[0].m_cValue.GetFloat(), 2.0f);
    // A group copies every row below it, depth first.
    m_cToolbox.CopyGroup(m_pShape);
    EXPECT_EQ(CDravolithBaseObject::m_strGroupBufferName, "Shape");
    std::vector<std::string> vNames;
    for (const auto& rEntry : CDravolithBaseObject::m_vGroupBuffer)
        vNames.push_back(rEntry.m_strName);
    // Detail's rows follow Label, where the group stands on the page, and the groups themselves
    // add no entry.
    EXPECT_EQ(vNames, (std::vector<std::string>{"Shape:Length", "Shape:Label", "Shape:Detail:Width",
                                                "Shape:Detail:Depth"}));
}

TEST_F(ToolboxInteraction, CopyAllThenPasteOnAnyItemPastesEveryRowIntoTheSelection)
{
    Fill({m_pTrunk});
    m_cApp.m_pDisplay = &m_cDocument;
    // Opened on Count, yet it copies every row of the page: this entry does not depend on the item
    // clicked.
    Choose(m_pCount, QStringLiteral("Copy all visible"));
    EXPECT_EQ(CDravolithBaseObject::m_strGroupBufferName, "All");
    // Branches gets values that differ from Trunk's in four rows of both groups, so each row shows
    // whether it was pasted.
    m_pBranches->GetProperty("Shape:Length")->SetAsDouble(7.0);
    m_pBranches->GetProperty("Shape:Detail:Depth")->SetAsDouble(8.0);
    m_pBranches->GetProperty("Other:Count")->SetAsInt(9);
    m_pBranches->GetProperty("Shape:Label")->SetAsString("moss");
    SelectOnly({m_pBranches});
    // Drops the calls recorded so far, so that the first one found below belongs to the paste.
    dvtest::SysApp().Clear();
    // Opened on a row whose own property would not take the others' values.
    Choose(m_pLabel, QStringLiteral("Paste"));
    EXPECT_DOUBLE_EQ(Length(m_pBranches), 1.0);
    EXPECT_DOUBLE_EQ(m_pBranches->GetProperty("Shape:Detail:Depth")->GetAsDouble(), 3.0);
    EXPECT_EQ(m_pBranches->GetProperty("Other:Count")->GetAsInt(), 4);
    EXPECT_EQ(m_pBranches->GetProperty("Shape:Label")->GetAsString(), "bark");
    // Trunk is shown on the page but not selected. A paste goes to the selection, not to the
    // objects of the page.
    EXPECT_EQ(Length(m_pTrunk), 1.0);
    const auto vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_FALSE(vUndo.empty());
    EXPECT_EQ(vUndo.front().m_strLabel, "Paste");
}

TEST_F(ToolboxInteraction, AGroupPastedOntoObjectsThatLackSomeOfItsRowsPastesWhatMatches)
{
    // Created on Trunk only, so the group to be copied has a row that Branches lacks.
    m_pTrunk->CreateProperty("Shape:Detail:Extra", ORL_REAL, true)->SetAsDouble(5.0);
    Fill({m_pTrunk});
    Row<CStiNumber>(m_pDetail, QStringLiteral("Extra"), Of({m_pTrunk}, "Shape:Detail:Extra"));
    m_cToolbox.CopyGroup(m_pDetail);
    // Width, Depth and the added Extra.
    ASSERT_EQ(CDravolithBaseObject::m_vGroupBuffer.size(), 3u);
    m_pBranches->GetProperty("Shape:Detail:Width")->SetAsDouble(7.0);
    m_cApp.m_pDisplay = &m_cDocument;
    SelectOnly({m_pBranches});
    // One matching row is enough for Paste to be offered.
    EXPECT_EQ(MenuOf(m_pDetail)[2], "Paste");
    Choose(m_pDetail, QStringLiteral("Paste"));
    EXPECT_DOUBLE_EQ(m_pBranches->GetProperty("Shape:Detail:Width")->GetAsDouble(), 2.0);
    // A paste sets properties that exist and creates none: Extra is skipped.
    EXPECT_EQ(m_pBranches->GetProperty("Shape:Detail:Extra"), nullptr);
    // A text row's copy carries its text.
    m_pBranches->GetProperty("Shape:Label")->SetAsString("moss");
    m_cToolbox.CopyGroup(m_pLabel);
    // A text travels in m_strText, while the number copied in the earlier test was read from
    // m_cValue.
    EXPECT_EQ(CDravolithBaseObject::m_vGroupBuffer.front().m_strText, "bark");
    m_cToolbox.PasteGroup(m_pLabel);
    EXPECT_EQ(m_pBranches->GetProperty("Shape:Label")->GetAsString(), "bark");
}

TEST_F(ToolboxInteraction, PasteWithoutATreeWindowDoesNothing)
{
    Fill({m_pTrunk});
    m_cToolbox.CopyGroup(m_pShape);
    m_pBranches->GetProperty("Shape:Length")->SetAsDouble(7.0);
    // The buffer is filled and an object is selected, so the missing window is the only reason
    // left for nothing to happen.
    SelectOnly({m_pBranches});
    // Called directly, because the menu would offer Paste only as a disabled entry.
    m_cToolbox.PasteGroup(m_pShape);
    EXPECT_DOUBLE_EQ(Length(m_pBranches), 7.0);
}

TEST_F(ToolboxInteraction, FavouritesOfAGroupReachEveryPropertyRowBelowItChildrenLastFirst)
{
    Fill({m_pTrunk});
    Choose(m_pShape, QStringLiteral("Add to 'Favorites'"));
    // Last first holds at each level: Detail is the last child of Shape, so its Depth and Width
    // come before Label and Length. Groups add no line of their own.
    EXPECT_EQ(m_cApp.m_vFavorites,
              (std::vector<std::string>{"add Part Shape:Detail:Depth", "add Part Shape:Detail:Width",
                                        "add Part Shape:Label", "add Part Shape:Length"}));
    m_cApp.m_vFavorites.clear();
    // Remove and Clear are in the menu only while this tab is current.
    m_cApp.m_strTab = "Favorites";
    Choose(m_pDetail, QStringLiteral("Remove from 'Favorites'"));
    EXPECT_EQ(m_cApp.m_vFavorites,
              (std::vector<std::string>{"remove Part Shape:Detail:Depth", "remove Part Shape:Detail:Width"}));
    m_cApp.m_vFavorites.clear();
    Choose(m_pCount, QStringLiteral("Clear 'Favorites'"));
    // Clear takes no account of the row it was chosen on: one call for the object type, with no
    // property name.
    EXPECT_EQ(m_cApp.m_vFavorites, (std::vector<std::string>{"clear Part"}));
}

TEST_F(ToolboxInteraction, HelpFromARowUsesItsGroupsLabelFromAGroupItsOwnAndWithoutPropertyNothing)
{
    Fill({m_pTrunk});
    Choose(m_pWidth, QStringLiteral("Help"));
    Choose(m_pDetail, QStringLiteral("Help"));
    Choose(m_pShape, QStringLiteral("Help"));
    ASSERT_EQ(m_cApp.m_vHelp.size(), 3u);
    // Width gets its nearest group, Detail, and not the top-level Shape.
    EXPECT_EQ(m_cApp.m_vHelp[0].m_strGroup, "Detail");
    EXPECT_EQ(m_cApp.m_vHelp[1].m_strGroup, "Detail");
    EXPECT_EQ(m_cApp.m_vHelp[2].m_strGroup, "Shape");
    for (const auto& rHelp : m_cApp.m_vHelp)
        EXPECT_EQ(rHelp.m_pContainer, m_pTrunk);
    // A group whose first leaf is bound to nothing, and an item that is no property row.
    CStiProperty* pEmpty = Group(nullptr, QStringLiteral("Empty"));
    // An empty property list: the row exists but has no object from which help could be found.
    Row<CStiProperty>(pEmpty, QStringLiteral("Nothing"), {});
    auto* pPlain = m_cToolbox.GetCachedItem<CScrollableToolboxItem>();
    pPlain->SetName(QStringLiteral("Plain"));
    m_cToolbox.AddItem(pPlain);
    // ShowHelp is called without the menu, so these two cases test the function itself.
    m_cToolbox.ShowHelp(pEmpty);
    m_cToolbox.ShowHelp(pPlain);
    // Still the three calls from before; neither item added one.
    EXPECT_EQ(m_cApp.m_vHelp.size(), 3u);
}

TEST_F(ToolboxInteraction, AMenuWhileARefillRebindsItsRowDoesNothing)
{
    Fill({m_pTrunk});
    // The refill of the idle pass comes while the menu is up: the row now shows Branches.
    QTimer::singleShot(0, [&]() { m_pWidth->SetProperties(Of({m_pBranches}, "Shape:Detail:Width")); });
    // A timer of 0 fires only when events are processed, which first happens while this menu is
    // open. The rebinding thus falls between opening the menu and acting on the entry.
    Choose(m_pWidth, QStringLiteral("Add to 'Favorites'"));
    // The entry was chosen, as Choose itself checks, but the row no longer shows what it showed
    // when the menu opened, so nothing is added.
    EXPECT_TRUE(m_cApp.m_vFavorites.empty());
    // The row is bound to Branches by now and stays so while this menu is up, so the copy goes
    // through.
    Choose(m_pWidth, QStringLiteral("Copy 'Width'"));
    ASSERT_EQ(CDravolithBaseObject::m_vGroupBuffer.size(), 1u);
    // Unchanged while it was up: the menu acts.
    Choose(m_pWidth, QStringLiteral("Add to 'Favorites'"));
    EXPECT_EQ(m_cApp.m_vFavorites, (std::vector<std::string>{"add Part Shape:Detail:Width"}));
}
