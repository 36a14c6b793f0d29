// String rows offscreen: the line edit over mixed values, what an edit records, texts that are long or
// outside Latin-1, the file and folder choosers of Filename and Folder rows, the enable rule and label mode.
#include "tests/ui/properties/ToolboxPageFixture.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{
using dvtest::ToolboxPageTest;

// The rows, the two objects and the page itself come from the base fixture; this class adds
// shorthands for reading a row's field and the recorded undo calls.
class StiString : public ToolboxPageTest
{
protected:
    // The cast gives null for a row without a control and for one whose control is another widget,
    // such as the QLabel of label mode.
    static QLineEdit* Edit(CStiString* pRow) { return qobject_cast<QLineEdit*>(pRow->GetTabControl()); }
    // Keeps only the labels, in the order of the calls, so one comparison checks the text, the
    // order and the number of entries.
    static std::vector<std::string> UndoLabels()
    {
        std::vector<std::string> vLabels;
        for (const auto& rCall : dvtest::SysApp().UndoCalls())
            vLabels.push_back(rCall.m_strLabel);
        return vLabels;
    }
    // A person clicks into the field, selects its text, types and presses Enter.
    static void TypeAndEnter(QLineEdit* pEdit, const QString& strText)
    {
        pEdit->setFocus(Qt::MouseFocusReason);
        pEdit->selectAll();
        QTest::keyClicks(pEdit, strText);
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
};
} // namespace

TEST_F(StiString, MixedTextsShowTheFirstOnGreyAndAnEnteredTextGoesToBothWithAnUndoEntryEach)
{
    // Two different values make the row mixed. Trunk is first in the list given to Fill, so its
    // "a" is the text to expect.
    m_pTrunk->GetProperty("Shape:Label")->SetAsString("a");
    m_pBranches->GetProperty("Shape:Label")->SetAsString("b");
    Fill({m_pTrunk, m_pBranches});
    QLineEdit* pEdit = Edit(m_pLabel);
    ASSERT_NE(pEdit, nullptr);
    EXPECT_EQ(pEdit->text(), "a");
    EXPECT_EQ(pEdit->toolTip(), "a");
    EXPECT_TRUE(pEdit->styleSheet().contains("lightgrey"));
    // Typing alone applies nothing.
    pEdit->setFocus(Qt::MouseFocusReason);
    // With the old text selected the typed "c" replaces "a"; without this the field would hold
    // both letters.
    pEdit->selectAll();
    QTest::keyClicks(pEdit, "c");
    EXPECT_EQ(m_pBranches->GetProperty("Shape:Label")->GetAsString(), "b");
    // Return is what applies the text, to every object of the row and not just to the one whose
    // text was shown.
    QTest::keyClick(pEdit, Qt::Key_Return);
    EXPECT_EQ(m_pTrunk->GetProperty("Shape:Label")->GetAsString(), "c");
    EXPECT_EQ(m_pBranches->GetProperty("Shape:Label")->GetAsString(), "c");
    // One Enter gives two entries, one per object in the order of the Fill list.
    const auto vUndo = dvtest::SysApp().UndoCalls();
    ASSERT_EQ(vUndo.size(), 2u);
    EXPECT_EQ(vUndo[0].m_pObject, m_pTrunk);
    EXPECT_EQ(vUndo[1].m_pObject, m_pBranches);
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"property change", "property change"}));
    // Both objects now hold "c", so the row is no longer mixed and loses its grey.
    EXPECT_FALSE(pEdit->styleSheet().contains("lightgrey"));
    // No redraw: the dirty mark is enough.
    EXPECT_EQ(dvtest::SysApp().ActiveDisplayRedraws(), 0);
}

TEST_F(StiString, LeavingAnUnchangedFieldRecordsNothingAndLeavesTheDocumentClean)
{
    Fill({m_pTrunk, m_pBranches});
    // Reset after the fill, so that the undo calls, the undo buffer and the modified flag checked
    // below count from here.
    ResetHistory();
    QLineEdit* pEdit = Edit(m_pLabel);
    pEdit->setFocus(Qt::MouseFocusReason);
    // Moving the focus ends the edit in Label, and Return ends the one in Texture: both ways of
    // finishing a field are tried with no text changed.
    Edit(m_pTexture)->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(Edit(m_pTexture), Qt::Key_Return);
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    // The record is ended before the buffer is read, so the buffer is looked at with no record
    // open.
    m_cDocument.EndUndoBufferRecord();
    EXPECT_TRUE(m_cDocument.GetUndoBuffer().empty());
    EXPECT_FALSE(m_cDocument.IsModified());
}

TEST_F(StiString, LongBackslashedAndNonLatinTextsAreStoredAsTheirUtf8)
{
    // The cases are backslashes, a length well under QLineEdit's default limit of 32767, UTF-8
    // sequences of two, three and four bytes (the last a surrogate pair in a QString), and a line
    // break in a single-line field.
    const QString aTexts[] = {
        QStringLiteral("C:\\maps\\bark.png"),
        QString(4000, QLatin1Char('x')),
        QString::fromUtf8("\xC3\x84sthetik \xE6\xA0\x91 \xF0\x9F\x8C\xB2"),
        QStringLiteral("one\ntwo"),
    };
    Fill({m_pTrunk});
    QLineEdit* pEdit = Edit(m_pLabel);
    for (const QString& strText : aTexts)
    {
        pEdit->setFocus(Qt::MouseFocusReason);
        // Sets the whole text in one step instead of key by key; Return must store it although no
        // typing took place.
        pEdit->setText(strText);
        QTest::keyClick(pEdit, Qt::Key_Return);
        // What the field holds is what is stored, byte for byte.
        EXPECT_EQ(m_pTrunk->GetProperty("Shape:Label")->GetAsString(), pEdit->text().toUtf8().toStdString())
            << strText.left(20).toStdString();
        // The comparison above is with the field's own text, not with strText, so it would also
        // hold if both were empty. This rules that out.
        EXPECT_FALSE(pEdit->text().isEmpty());
    }
}

TEST_F(StiString, AFileBrowsedToWithBackslashesIsStoredWithForwardSlashesAndACancelChangesNothing)
{
    Fill({m_pTrunk, m_pBranches});
    OrlProperty* pTexture = m_pTrunk->GetProperty("Other:Texture");
    auto* pButton = qobject_cast<QPushButton*>(m_pTexture->m_pBrowseButton);
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->text(), "...");
    EXPECT_TRUE(pButton->isVisible());
    // The button stands at the right end of the field, 20 pixels wide with a gap of 2.
    EXPECT_EQ(pButton->width(), 20);
    // QRect::right() is left + width - 1, so a gap of 2 measures 3: a field at 0 that is 100 wide
    // has right 99, pixels 100 and 101 are free, and the button starts at 102.
    EXPECT_EQ(pButton->geometry().left() - Edit(m_pTexture)->geometry().right(), 3);

    // An empty answer stands for a cancelled chooser.
    m_cApp.m_strOpenAnswer.clear();
    QTest::mouseClick(pButton, Qt::LeftButton);
    ASSERT_EQ(m_cApp.m_vOpen.size(), 1u);
    EXPECT_EQ(m_cApp.m_vOpen[0].m_pParent, &m_cToolbox);
    EXPECT_EQ(m_cApp.m_vOpen[0].m_strPath, "maps/bark.png");
    EXPECT_EQ(m_cApp.m_vOpen[0].m_strFilter, m_pTrunk->GetPropertyFilenameFilter(pTexture));
    EXPECT_EQ(pTexture->GetAsString(), "maps/bark.png");
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    // The chooser runs inside the click, so the button could be left looking pressed; it is
    // checked after a cancel and after a choice.
    EXPECT_FALSE(pButton->isDown());

    m_cApp.m_strOpenAnswer = "C:\\maps\\leaf.png";
    QTest::mouseClick(pButton, Qt::LeftButton);
    EXPECT_EQ(pTexture->GetAsString(), "C:/maps/leaf.png");
    EXPECT_EQ(m_pBranches->GetProperty("Other:Texture")->GetAsString(), "C:/maps/leaf.png");
    EXPECT_EQ(Edit(m_pTexture)->text(), "C:/maps/leaf.png");
    EXPECT_EQ(Edit(m_pTexture)->toolTip(), "C:/maps/leaf.png");
    // One choice, two objects: an undo entry for each.
    EXPECT_EQ(UndoLabels().size(), 2u);
    EXPECT_FALSE(pButton->isDown());
}

TEST_F(StiString, AFolderRowsChooserStartsInItsFolderOffersFoldersOnlyAndStoresTheChoice)
{
    dvtest::TempDir cTemp;
    const QString strStart = QString::fromStdString(cTemp.Path());
    // The subfolder must exist before the dialog is sent into it.
    ASSERT_TRUE(QDir(strStart).mkpath("leaves"));
    m_pTrunk->GetProperty("Other:Folder")->SetAsString(strStart.toStdString());
    Fill({m_pTrunk});
    QString strShown;
    bool bFoldersOnly = false;
    // Made before the click, because the click returns only once the dialog is closed. The lambda
    // copies the dialog's state out for the checks that follow.
    dvtest::ModalDialogDriver<QFileDialog> cDriver(
        [&](QFileDialog& cDialog)
        {
            strShown = cDialog.directory().absolutePath();
            bFoldersOnly = cDialog.testOption(QFileDialog::ShowDirsOnly) &&
                           cDialog.fileMode() != QFileDialog::ExistingFile &&
                           cDialog.fileMode() != QFileDialog::AnyFile;
            // Moves away from the start folder, so that the stored value can be told from the old
            // one.
            cDialog.setDirectory(strStart + "/leaves");
            // Called by name because accept() is protected in QFileDialog.
            QMetaObject::invokeMethod(&cDialog, "accept");
        });
    QTest::mouseClick(qobject_cast<QPushButton*>(m_pFolder->m_pBrowseButton), Qt::LeftButton);
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(cDriver.DialogParent(), &m_cToolbox);
    EXPECT_EQ(strShown, QDir(strStart).absolutePath());
    EXPECT_TRUE(bFoldersOnly);
    // Both sides pass through QDir, so a trailing slash in the stored text makes no difference.
    EXPECT_EQ(
        QDir(QString::fromStdString(m_pTrunk->GetProperty("Other:Folder")->GetAsString())).absolutePath(),
        QDir(strStart + "/leaves").absolutePath());
    EXPECT_EQ(UndoLabels(), (std::vector<std::string>{"property change"}));
}

TEST_F(StiString, ANonEditableFirstPropertyDisablesTheFieldAndItsButton)
{
    m_pTrunk->GetProperty("Other:Texture")->SetGuiEditable(false);
    Fill({m_pTrunk, m_pBranches});
    EXPECT_FALSE(Edit(m_pTexture)->isEnabled());
    EXPECT_FALSE(m_pTexture->m_pBrowseButton->isEnabled());
    EXPECT_TRUE(Edit(m_pLabel)->isEnabled());
    // Only the first property decides.
    m_pTrunk->GetProperty("Other:Texture")->SetGuiEditable(true);
    m_pBranches->GetProperty("Other:Texture")->SetGuiEditable(false);
    // A flag changed after the fill reaches the controls through this update.
    m_cToolbox.UpdateAllControls();
    EXPECT_TRUE(Edit(m_pTexture)->isEnabled());
    EXPECT_TRUE(m_pTexture->m_pBrowseButton->isEnabled());
}

TEST_F(StiString, LabelModeShowsTheTextAsPlainTextThatCannotBeEdited)
{
    m_pTrunk->GetProperty("Shape:Label")->SetAsString("<b>bold</b>");
    m_cToolbox.Clear();
    CStiProperty* pGroup = Group(nullptr, QStringLiteral("Shape"));
    CStiString* pRow = Row<CStiString>(pGroup, QStringLiteral("Label"), Of({m_pTrunk}, "Shape:Label"));
    // Set before the page is shown; the row then has a QLabel where the other tests find a
    // QLineEdit.
    pRow->m_bLabelOnly = true;
    Show(420, 300);
    auto* pLabel = qobject_cast<QLabel*>(pRow->GetTabControl());
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->text(), "<b>bold</b>");
    // QLabel's default format would detect the tags and render bold text instead of showing them.
    EXPECT_EQ(pLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(pLabel->toolTip(), "<b>bold</b>");
    EXPECT_EQ(pRow->m_pBrowseButton, nullptr);
    // A Clear ends label mode: the next page gets a line edit.
    m_cToolbox.Clear();
    // Rows come from a cache and outlive Clear, so a flag left set would carry over to the next
    // page that uses this row.
    EXPECT_FALSE(pRow->m_bLabelOnly);
}

TEST_F(StiString, ATopLevelRowShowsItsTextAsValueTextWithoutControls)
{
    m_cToolbox.Clear();
    auto* pRow = m_cToolbox.GetCachedItem<CStiString>();
    pRow->SetName(QStringLiteral("Label"));
    pRow->SetProperties(Of({m_pTrunk}, "Shape:Label"));
    // Added to the toolbox directly, without a group around it. That is what leaves the row
    // without controls.
    m_cToolbox.AddItem(pRow);
    Show(420, 300);
    EXPECT_EQ(pRow->GetTabControl(), nullptr);
    EXPECT_EQ(pRow->GetValueText(), "bark");
}
