/*
 * Drives the add and remove dialog through real clicks and keys on its widgets and checks the
 * result in two places: the rows of the list widget and the dialog's own m_asAssets. The fixture
 * finds widgets by object name, so those names are part of what is tested. A test fills the list
 * with Show, selects rows with ClickRow, presses buttons with Click and then compares names, ids
 * and selection. Editing in place needs the event loop, so Commit waits until the editor has
 * closed.
 */
#include "ui/assets/CAssetAddRemoveDialog.h"

#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// By default the entry is no duplicate, marked by -1.
SAssetInfo Entry(const std::string& strName, int nId, int nDuplicateOf = -1)
{
    SAssetInfo sEntry;
    sEntry.m_strName = strName;
    sEntry.m_nId = nId;
    sEntry.m_nDuplicateOf = nDuplicateOf;
    return sEntry;
}

// The names as the dialog's data holds them. RowTexts gives those on screen, and a rename has to
// change both.
std::vector<std::string> Names(const std::vector<SAssetInfo>& vEntries)
{
    std::vector<std::string> vNames;
    for (const SAssetInfo& sEntry : vEntries)
        vNames.push_back(sEntry.m_strName);
    return vNames;
}

// The dialog shown with a list, driven by clicks on its own buttons and rows.
class AssetAddRemoveDialog : public testing::Test
{
protected:
    // The entries are set before show(), and the test goes on only when the window is exposed,
    // since clicks need laid-out rows. strAsset is the base name that Add counts up; "Masks"
    // becomes the window title.
    void Show(const std::vector<SAssetInfo>& vEntries, const std::string& strAsset = "Mask")
    {
        m_cDialog.SetAsset(strAsset, "Masks");
        m_cDialog.m_asAssets = vEntries;
        m_cDialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_cDialog));
    }

    QListWidget* List() const { return m_cDialog.findChild<QListWidget*>("m_pwList"); }
    QAbstractButton* Button(const char* pszName) const
    {
        // The common base class finds push buttons and tool buttons alike; an unknown name gives
        // null.
        return m_cDialog.findChild<QAbstractButton*>(pszName);
    }
    void Click(const char* pszName) const
    {
        QAbstractButton* pButton = Button(pszName);
        ASSERT_NE(pButton, nullptr) << pszName;
        QTest::mouseClick(pButton, Qt::LeftButton);
    }
    // A click on the row, with the Ctrl key to add it to the selection.
    void ClickRow(int nRow, Qt::KeyboardModifiers eModifiers = Qt::NoModifier) const
    {
        // An item view takes its mouse events on the viewport, and visualItemRect is in the
        // viewport's coordinates. The row must exist.
        QListWidget* pList = List();
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, eModifiers,
                          pList->visualItemRect(pList->item(nRow)).center());
    }
    std::vector<int> SelectedRows() const
    {
        std::vector<int> vRows;
        for (int i = 0; i < List()->count(); ++i)
        {
            if (List()->item(i)->isSelected())
                vRows.push_back(i);
        }
        return vRows;
    }
    std::vector<std::string> RowTexts() const
    {
        std::vector<std::string> vTexts;
        for (int i = 0; i < List()->count(); ++i)
            vTexts.push_back(List()->item(i)->text().toStdString());
        return vTexts;
    }
    // The in-place editor open on a row, or null.
    QLineEdit* OpenEditor() const
    {
        // A closed editor can remain a child until Qt deletes it later, so only a visible one
        // counts as open.
        for (QLineEdit* pEdit : List()->viewport()->findChildren<QLineEdit*>())
        {
            if (pEdit->isVisible())
                return pEdit;
        }
        return nullptr;
    }

    // Return in the editor: the view commits the text from its event loop.
    void Commit(QLineEdit* pEditor) const
    {
        // The editor may be deleted once it has closed, so the pointer must not be used after this
        // call.
        QTest::keyClick(pEditor, Qt::Key_Return);
        EXPECT_TRUE(dvtest::WaitUntil([this]() { return OpenEditor() == nullptr; }));
    }

    CAssetAddRemoveDialog m_cDialog;
};

TEST_F(AssetAddRemoveDialog, AnEmptyListShowsNoRowsAndAddCountsTheBaseNameUp)
{
    Show({});
    EXPECT_EQ(List()->count(), 0);
    EXPECT_EQ(m_cDialog.windowTitle(), "Masks");
    Click("m_pwAdd");
    Click("m_pwAdd");
    // The first Add finds "Mask" free; the second finds it taken and counts up to "Mask 2".
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Mask", "Mask 2"}));
    ASSERT_EQ(m_cDialog.m_asAssets.size(), 2u);
    for (const SAssetInfo& sEntry : m_cDialog.m_asAssets)
    {
        // A new entry has neither an id nor a source until it is in the library.
        EXPECT_EQ(sEntry.m_nId, -1);
        EXPECT_EQ(sEntry.m_nDuplicateOf, -1);
    }
    EXPECT_EQ(QApplication::focusWidget(), Button("okButton"));
}

// Add's name beside the entries that are there: the first free of the base name, its last word counted
// up, or " 2" appended; names differ by case.
struct SUniqueCase
{
    std::vector<std::string> m_vExisting;
    std::string m_strCandidate;
    std::string m_strExpected;
};

TEST_F(AssetAddRemoveDialog, UniqueNamesFollowTheEntries)
{
    // The first free number wins, so "Mask" beside "Mask" and "Mask 3" becomes "Mask 2". A number
    // is counted as a value, which turns "07" into 8 without its zero. A last word that is no
    // number gets " 2" after it, and double spaces inside the name survive.
    const SUniqueCase aCases[] = {
        {{"Mask", "Mask 2", "Mask 3"}, "Mask", "Mask 4"},
        {{"Mask", "Mask 3"}, "Mask", "Mask 2"},
        {{"mask"}, "Mask", "Mask"},
        {{"Leaf 07"}, "Leaf 07", "Leaf 8"},
        {{"Bark Copy"}, "Bark Copy", "Bark Copy 2"},
        {{"A  B"}, "A  B", "A  B 2"},
    };
    for (const SUniqueCase& sCase : aCases)
    {
        // The dialog isn't shown yet: FindUniqueName looks at m_asAssets and changes its argument
        // in place.
        m_cDialog.m_asAssets.clear();
        for (const std::string& strName : sCase.m_vExisting)
            m_cDialog.m_asAssets.push_back(Entry(strName, 1));
        std::string strName = sCase.m_strCandidate;
        m_cDialog.FindUniqueName(strName);
        EXPECT_EQ(strName, sCase.m_strExpected) << sCase.m_strCandidate;
    }
    Show({Entry("Mask", 1), Entry("Mask 2", 2), Entry("Mask 3", 3)});
    Click("m_pwAdd");
    EXPECT_EQ(RowTexts().back(), "Mask 4");
}

TEST_F(AssetAddRemoveDialog, DuplicateInsertsACopyBelowItsSourceOpenForEditing)
{
    // The ids 7 and 9 differ from the row numbers, so an id mistaken for a row would show.
    Show({Entry("Bark", 7), Entry("Leaf", 9)}, "Material");
    ClickRow(0);
    Click("m_pwDuplicate");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Bark", "Bark Copy", "Leaf"}));
    // The selection moves from the source to the copy, whose name is open for editing.
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});
    QLineEdit* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->text(), "Bark Copy");
    // Escape closes the editor and leaves the suggested name.
    QTest::keyClick(pEditor, Qt::Key_Escape);

    ClickRow(0);
    Click("m_pwDuplicate");
    QTest::keyClick(OpenEditor(), Qt::Key_Escape);
    // Each copy goes directly below its source, so the newer "Bark Copy 2" stands above the older
    // "Bark Copy".
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Bark", "Bark Copy 2", "Bark Copy", "Leaf"}));

    // A copy of a copy that is not in the library yet takes the first asset's settings.
    ClickRow(2);
    Click("m_pwDuplicate");
    QTest::keyClick(OpenEditor(), Qt::Key_Escape);
    const std::vector<SAssetInfo>& v = m_cDialog.m_asAssets;
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v[3].m_strName, "Bark Copy Copy");
    for (size_t i : {1u, 2u, 3u})
    {
        EXPECT_EQ(v[i].m_nId, -1) << i;
        // Row 2 had the id -1 when it was copied, so its own source, 7, is passed on instead of
        // the -1.
        EXPECT_EQ(v[i].m_nDuplicateOf, 7) << i;
    }
    EXPECT_EQ(v[4].m_nId, 9);
}

TEST_F(AssetAddRemoveDialog, WithoutASelectionTheRowButtonsAreOffAndChangeNothing)
{
    Show({Entry("Bark", 1), Entry("Leaf", 2)});
    for (const char* pszName : {"m_pwRemove", "m_pwRename", "m_pwMoveUp", "m_pwMoveDown"})
        EXPECT_FALSE(Button(pszName)->isEnabled()) << pszName;
    // Duplicate stays enabled without a selection, unlike the other row buttons, and the click has
    // to leave the list as it was.
    EXPECT_TRUE(Button("m_pwDuplicate")->isEnabled());
    Click("m_pwDuplicate");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Bark", "Leaf"}));
    ClickRow(1);
    for (const char* pszName : {"m_pwRemove", "m_pwRename", "m_pwMoveUp", "m_pwMoveDown"})
        EXPECT_TRUE(Button(pszName)->isEnabled()) << pszName;
}

TEST_F(AssetAddRemoveDialog, MovesSwapWholeEntriesAndKeepTheMovedRowsSelected)
{
    Show({Entry("A", 1), Entry("B", 2), Entry("C", 3, -1)});
    ClickRow(0);
    ClickRow(1, Qt::ControlModifier);
    // A is already at the top and can't move, while B changes places with it. Only B, the row that
    // moved, stays selected.
    Click("m_pwMoveUp");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    // The id has travelled with the name, so the whole entry was swapped and not just its text.
    EXPECT_EQ(m_cDialog.m_asAssets[0].m_nId, 2);

    ClickRow(1);
    ClickRow(2, Qt::ControlModifier);
    // The mirror case: C is at the bottom and stays, A moves below it and alone remains selected.
    Click("m_pwMoveDown");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    EXPECT_EQ(m_cDialog.m_asAssets[2].m_nId, 1);
}

TEST_F(AssetAddRemoveDialog, RemoveErasesTheSelectedEntriesAndSelectsTheRowAtTheFirstPlace)
{
    Show({Entry("A", 1), Entry("B", 2), Entry("C", 3), Entry("D", 4)});
    ClickRow(1);
    ClickRow(2, Qt::ControlModifier);
    Click("m_pwRemove");
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"A", "D"}));
    // The first removed row was 1, and D has moved up into that place.
    EXPECT_EQ(SelectedRows(), std::vector<int>{1});

    // The last row removed leaves no row selected.
    Click("m_pwRemove");
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"A"});
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_FALSE(Button("m_pwRemove")->isEnabled());
}

TEST_F(AssetAddRemoveDialog, RenameInPlaceTakesTheTypedTextAndAnEmptyOneKeepsTheName)
{
    Show({Entry("Bark", 1), Entry("Leaf", 2)});
    ClickRow(1);
    Click("m_pwRename");
    QLineEdit* pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    pEditor->selectAll();
    QTest::keyClicks(pEditor, "Needles");
    Commit(pEditor);
    EXPECT_EQ(Names(m_cDialog.m_asAssets), (std::vector<std::string>{"Bark", "Needles"}));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Bark", "Needles"}));
    // A rename changes the name only; the id still ties the entry to its asset.
    EXPECT_EQ(m_cDialog.m_asAssets[1].m_nId, 2);

    ClickRow(0);
    Click("m_pwRename");
    // Looked up again, because the editor of the first rename has closed.
    pEditor = OpenEditor();
    ASSERT_NE(pEditor, nullptr);
    pEditor->selectAll();
    QTest::keyClick(pEditor, Qt::Key_Delete);
    Commit(pEditor);
    EXPECT_EQ(Names(m_cDialog.m_asAssets), (std::vector<std::string>{"Bark", "Needles"}));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Bark", "Needles"}));
}

TEST_F(AssetAddRemoveDialog, OkAcceptsAndCancelRejects)
{
    for (const char* pszButton : {"okButton", "cancelButton"})
    {
        // A new dialog for each button, so the result of the first round can't pass for that of
        // the second.
        CAssetAddRemoveDialog cDialog;
        cDialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&cDialog));
        QTest::mouseClick(cDialog.findChild<QPushButton*>(pszButton), Qt::LeftButton);
        EXPECT_FALSE(cDialog.isVisible());
        EXPECT_EQ(cDialog.result(),
                  std::string(pszButton) == "okButton" ? QDialog::Accepted : QDialog::Rejected);
    }
}
} // namespace
