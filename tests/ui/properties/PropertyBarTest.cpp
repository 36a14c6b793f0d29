// The property bar on its own (offscreen): which rows a selection gets and how they nest, the row kinds,
// the search filter and the tabs with the tab remembered per type, the value texts of node editing, the
// name field and title, highlighting, the favourites with their settings text, and bad input.
#include "ui/properties/CPropertyBar.h"
#include "ui/properties/CScrollableToolbox.h"
#include "ui/properties/CStiButton.h"
#include "ui/properties/CStiCheckbox.h"
#include "ui/properties/CStiColor.h"
#include "ui/properties/CStiMultiGroup.h"
#include "ui/properties/CStiNumber.h"
#include "ui/properties/CStiString.h"
#include "ui/properties/CStiUvPatchButton.h"

#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/ToolboxRows.h"
#include "tests/support/framework/TestContainer.h"
#include "tests/support/model/EditDocument.h"

#include "model/generator/CUvPatchProperty.h"
#include "model/node/COffsetProperty.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

#include <chrono>
#include <memory>

namespace
{
using SFilterGroup = CDravolithBaseObject::SFilterGroup;

// Node kinds whose generators offer tabs, as the real kinds do.
class CBranchKind : public dvtest::CPartNode
{
public:
    // The same word serves as type, generator name and key in m_mapKinds, so Generator("Branch",
    // ...) finds this template and favourites stored under "Branch" belong to generators made from
    // it.
    std::string GetType() const override { return "Branch"; }
    std::string GetGeneratorName() const override { return "Branch"; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CBranchKind>(); }
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups, const std::vector<OrlProperty*>*) override
    {
        // The first text is the tab's label and the second goes into the search field when the tab
        // is chosen: a click on "Skin" leaves "Skin:" there. The " All " and "Favorites" tabs are
        // not listed here; the bar adds them itself, before and after these.
        vGroups.push_back({"Gen", "Generation:", "", "Placement"});
        vGroups.push_back({"Skin", "Skin:", "", ""});
    }
};

// Shares the "Gen" tab with the branch kind but has "Leaf" where that one has "Skin", so a test
// can tell from the labels whose tabs the bar took.
class CLeafKind : public dvtest::CPartNode
{
public:
    std::string GetType() const override { return "Leaf Mesh"; }
    std::string GetGeneratorName() const override { return "Leaf Mesh"; }
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CLeafKind>(); }
    void GetFilterGroups(std::vector<SFilterGroup>& vGroups, const std::vector<OrlProperty*>*) override
    {
        vGroups.push_back({"Gen", "Generation:", "", ""});
        vGroups.push_back({"Leaf", "Leaf:", "", ""});
    }
};

// Holds one shown bar over the document of the base class. Tests hand containers to
// SelectionChanged and then read the result back through the helpers below as plain text: Rows for
// the row tree, Tabs for the tab labels, IniText for the settings file.
class PropertyBarTest : public dvtest::EditDocumentTest
{
protected:
    PropertyBarTest()
    {
        // Has to run before the bar is built: a bar reads the stored favourites in its
        // constructor, so entries left by an earlier test would add a "Favorites" tab here.
        ClearSettings();
        // The test's own kinds, also where the program's kinds are registered (by an earlier test of the
        // run) and the model holds real templates of the same types.
        m_mapKinds["Branch"] = Model().AddNodeTemplate(std::make_unique<CBranchKind>());
        m_mapKinds["Leaf Mesh"] = Model().AddNodeTemplate(std::make_unique<CLeafKind>());
        m_pBar = std::make_unique<CPropertyBar>();
        m_pBar->resize(420, 600);
        // QWidget::isVisible is false for a child of a window that is not shown, so the visibility
        // checks in the tests depend on this call.
        m_pBar->show();
    }
    // The bar lets go of its selection and is destroyed before the base class takes the document
    // down. The settings are cleared last, when no bar is left that could still write to them.
    ~PropertyBarTest() override
    {
        m_pBar->SelectionChanged({}, false);
        m_pBar.reset();
        ClearSettings();
    }
    // Removing a group's name from QSettings removes the keys below it too, so the favourites of
    // every type go at once. The sync writes the removal out, so that IniText and a new bar start
    // from an empty group.
    static void ClearSettings()
    {
        QSettings cSettings;
        cSettings.remove(QString::fromLatin1(c_strFavoritesKey));
        cSettings.sync();
    }
    // A generator of a node kind with these Real properties.
    CGenerator* Generator(const std::string& strKind, const std::string& strName,
                          const std::vector<std::string>& vProperties)
    {
        // The template registered by this fixture wins over one the model knows under the same
        // type name; the model is asked only for a kind that the map does not hold.
        const auto it = m_mapKinds.find(strKind);
        CGenerator* pGenerator = CObjectManager::NewGenerator(
            &Model(), it != m_mapKinds.end() ? it->second : Model().GetNodeTemplate(strKind));
        pGenerator->SetName(strName);
        for (const std::string& strProperty : vProperties)
            pGenerator->CreateProperty(strProperty, ORL_REAL, true);
        // The raw pointer is for use during the test; no test here deletes a generator.
        return pGenerator;
    }
    // Node type to the template the model was given for it. The templates were handed over as
    // unique_ptr, so these pointers own nothing.
    std::map<std::string, CNode*> m_mapKinds;
    CScrollableToolbox& Toolbox() { return *m_pBar->GetToolbox(); }
    // The labels of the items, nested ones in brackets: "A[B[C],D],E".
    static std::string Tree(const std::vector<CScrollableToolboxItem*>& vItems)
    {
        // Goes depth first in the order of the lists, so a comparison with the result checks the
        // order of the rows as well as their nesting. An empty list gives an empty text, which is
        // how the tests recognise a bar without rows.
        std::string strTree;
        for (CScrollableToolboxItem* pItem : vItems)
        {
            strTree += (strTree.empty() ? "" : ",") + pItem->GetName().toStdString();
            if (!pItem->GetChildren().empty())
                strTree += "[" + Tree(pItem->GetChildren()) + "]";
        }
        return strTree;
    }
    std::string Rows() { return Tree(Toolbox().GetItems()); }
    // The item reached by the ':'-separated labels; null when there is none.
    CScrollableToolboxItem* Item(const std::string& strPath)
    {
        // A property's full name doubles as the path to its row, as the groups come from the same
        // ':' parts: "Skin:Segments" is the row "Segments" inside "Skin". A shorter path reaches
        // the group itself, as "Only" does in a test below.
        return dvtest::RowByLabels(Toolbox().GetItems(), QString::fromStdString(strPath));
    }
    std::vector<std::string> Tabs()
    {
        std::vector<std::string> vTabs;
        // QButtonGroup::button gives null for an unknown id, which ends the loop. The ids
        // therefore have to run from 0 without a gap, in the order of the tabs: with ids 0, 1 and
        // 2 the result has three labels.
        for (int i = 0; QAbstractButton* pButton = m_pBar->m_pButtonGroup->button(i); ++i)
            vTabs.push_back(pButton->text().toStdString());
        return vTabs;
    }
    // Compares the whole label, so the first tab has to be asked for as " All ", with its spaces.
    // Gives null when no button carries the label.
    QAbstractButton* Tab(const std::string& strLabel)
    {
        for (QAbstractButton* pButton : m_pBar->m_pButtonGroup->buttons())
            if (pButton->text().toStdString() == strLabel)
                return pButton;
        return nullptr;
    }
    void Search(const QString& strText)
    {
        // The old text is cleared and the new one typed key by key, because typing emits
        // QLineEdit's textEdited and setText does not. The bar thus sees each beginning of the
        // text too: "((" arrives as "(" and then "((".
        m_pBar->m_pFilterString->clear();
        QTest::keyClicks(m_pBar->m_pFilterString, strText);
    }
    static std::string IniText()
    {
        QSettings cSettings;
        // Brings the file up to date with pending changes before it is read directly. A file that
        // cannot be opened gives an empty text.
        cSettings.sync();
        QFile cFile(cSettings.fileName());
        return cFile.open(QIODevice::ReadOnly) ? cFile.readAll().toStdString() : std::string();
    }

    // A pointer and not a plain member, so that a test can put a new bar in its place to imitate
    // the next start of the program.
    std::unique_ptr<CPropertyBar> m_pBar;
};
} // namespace

TEST_F(PropertyBarTest, DisplayNamesNestInGroupsInTheOrderOfTheFirstObject)
{
    dvtest::CTestContainer cObject("Box");
    // "A:B:C" opens group A with B inside it. "A:D" finds A already there and lands beside B, not
    // in a second A. "E" has no group and stays at the top level.
    for (const char* pName : {"A:B:C", "A:D", "E"})
        cObject.CreateProperty(pName, ORL_REAL, true);
    m_pBar->SelectionChanged({&cObject}, false);
    EXPECT_EQ(Rows(), "A[B[C],D],E");
    EXPECT_NE(dynamic_cast<CStiNumber*>(Item("A:B:C")), nullptr);
    EXPECT_EQ(m_pBar->windowTitle(), "Properties");
    // A container that is no model object offers no tabs.
    EXPECT_FALSE(m_pBar->m_pFilterArea->isVisible());
    // The opposite of what an empty selection gives: there the simple widget shows and the ribbon
    // is hidden.
    EXPECT_TRUE(m_pBar->m_pRibbon->isVisible());
    EXPECT_FALSE(m_pBar->m_pSimpleWidget->isVisible());
}

TEST_F(PropertyBarTest, EachPropertyGetsTheRowKindOfItsType)
{
    // The factory answers for UV patches alone and returns null for other types. It adds the new
    // property to its owner itself before returning it, so the caller must not add it again.
    dvtest::SysApp().SetCustomPropertyFactory(
        [](OrlDataType eType, OrlPropertyContainer* pOwner, const std::string& strName, bool) -> OrlProperty*
        {
            if (eType != ORL_UV_PATCH)
                return nullptr;
            auto* pPatch = new CUvPatchProperty(strName, pOwner);
            pOwner->AddProperty(pPatch);
            return pPatch;
        });
    dvtest::CTestContainer cObject("Box");
    // "Press" and "Flag" are both booleans. Membership in m_setButtons is the one difference
    // between them, and it turns the checkbox row into a button row.
    cObject.m_setButtons.insert(cObject.CreateProperty("Press", ORL_BOOLEAN, true));
    cObject.CreateProperty("Flag", ORL_BOOLEAN, true);
    // Enumeration names do not lead to a row class of their own: the integer still gets a
    // CStiNumber.
    cObject.CreateProperty("Mode", ORL_INTEGER, true)->SetEnumerationNames({"A", "B"}, {});
    cObject.CreateProperty("Text", ORL_STRING, true);
    cObject.CreateProperty("File", ORL_FILENAME, true);
    cObject.CreateProperty("Tint", ORL_COLOR, true);
    cObject.CreateMultiPropertyGroup("Masks", {":%d:Weight"}, {ORL_REAL}, true);
    dvtest::SysApp().CreateCustomProperty(ORL_UV_PATCH, &cObject, "Patch", true);
    m_pBar->SelectionChanged({&cObject}, false);
    // A dynamic_cast of null is null again, so these checks fail for a missing row as well as for
    // a row of the wrong class.
    EXPECT_NE(dynamic_cast<CStiButton*>(Item("Press")), nullptr);
    EXPECT_NE(dynamic_cast<CStiCheckbox*>(Item("Flag")), nullptr);
    EXPECT_NE(dynamic_cast<CStiNumber*>(Item("Mode")), nullptr);
    EXPECT_NE(dynamic_cast<CStiString*>(Item("Text")), nullptr);
    EXPECT_NE(dynamic_cast<CStiString*>(Item("File")), nullptr);
    EXPECT_NE(dynamic_cast<CStiColor*>(Item("Tint")), nullptr);
    EXPECT_NE(dynamic_cast<CStiMultiGroup*>(Item("Masks")), nullptr);
    EXPECT_NE(dynamic_cast<CStiUvPatchButton*>(Item("Patch")), nullptr);
}

TEST_F(PropertyBarTest, TheFilterMatchesBySubstringOrCaseInsensitiveExpressionAndReservedNeverShows)
{
    dvtest::CTestContainer cObject("Box");
    for (const char* pName :
         {"Cap:Radius", "Cap:Segments", "Spine:Length (m)", "Skin:Segments", "Reserved:Cap:X"})
        cObject.CreateProperty(pName, ORL_REAL, true);
    // "Reserved:Cap:X" is missing even without a filter. It also contains "Cap:", so the first
    // case below shows that a search does not bring it back either.
    m_pBar->SelectionChanged({&cObject}, false);
    EXPECT_EQ(Rows(), "Cap[Radius,Segments],Spine[Length (m)],Skin[Segments]");

    // A name shows if it contains the text, matches it as an expression, or stands inside it. As
    // an expression "Spine:Length (m)" would treat the brackets as a group and miss the name, so
    // the substring finds it. "Cap:Radius|Skin:" is part of no name and works only as an
    // expression. "Cap:Radius((" is no valid expression, but "Cap:Radius" stands inside it.
    const struct
    {
        const char* m_pFilter;
        const char* m_pRows;
    } asCases[] = {
        {"cap:", "Cap[Radius,Segments]"},
        {"Spine:Length (m)", "Spine[Length (m)]"},
        {"segments", "Cap[Segments],Skin[Segments]"},
        {"Cap:Radius|Skin:", "Cap[Radius],Skin[Segments]"},
        // No valid expressions: only names inside the text show.
        {"((", ""},
        {"[a-", ""},
        {"Cap:Radius((", "Cap[Radius]"},
    };
    for (const auto& sCase : asCases)
    {
        Search(QString::fromLatin1(sCase.m_pFilter));
        EXPECT_EQ(Rows(), sCase.m_pRows) << sCase.m_pFilter;
    }
    // A pasted text of several lines searches for its first line.
    m_pBar->m_pFilterString->setText(QStringLiteral("skin:\nCap:"));
    // The argument is empty and yet the rows follow "skin:", so the slot goes by the text in the
    // field and not by what it is passed. It is called directly because setText does not count as
    // typing.
    m_pBar->SlotFilterChanged(QString());
    EXPECT_EQ(Rows(), "Skin[Segments]");
}

TEST_F(PropertyBarTest, TwoGeneratorsOfDifferentKindsShowWhatTheyShareWithTheFirstsTabs)
{
    // The two lists name the shared properties in different order, so sharing cannot depend on
    // position. "Only:Branch" and "Only:Leaf" have the group in common but not the full name, so
    // the group "Only" must not appear at all.
    CGenerator* pBranch = Generator("Branch", "Branch", {"Skin:Segments", "Spine:Length", "Only:Branch"});
    CGenerator* pLeaf = Generator("Leaf Mesh", "Leaf", {"Spine:Length", "Skin:Segments", "Only:Leaf"});
    m_pBar->SelectionChanged({pBranch, pLeaf}, false);
    EXPECT_NE(Item("Skin:Segments"), nullptr);
    EXPECT_NE(Item("Spine:Length"), nullptr);
    EXPECT_EQ(Item("Only"), nullptr);
    // Objects of different types have no common type, which the bar reports as an empty text.
    EXPECT_EQ(m_pBar->GetSelectionType(), "");
    EXPECT_EQ(Tabs(), std::vector<std::string>({" All ", "Gen", "Skin"}));
    EXPECT_TRUE(Tab(" All ")->isChecked());
    EXPECT_EQ(m_pBar->windowTitle(), "Properties (2 selected)");
    // The row edits both.
    auto* pRow = dynamic_cast<CStiProperty*>(Item("Skin:Segments"));
    ASSERT_NE(pRow, nullptr);
    // One property per selected object, in the order of the selection.
    EXPECT_EQ(pRow->GetProperties(), std::vector<OrlProperty*>({pBranch->GetProperty("Skin:Segments"),
                                                                pLeaf->GetProperty("Skin:Segments")}));
}

TEST_F(PropertyBarTest, TheTabChosenForATypeComesBackAndASearchTextDoesNot)
{
    CGenerator* pBranch = Generator("Branch", "Branch", {"Skin:Segments", "Generation:Quirkiness"});
    CGenerator* pLeaf = Generator("Leaf Mesh", "Leaf", {"Leaf:Size"});
    m_pBar->SelectionChanged({pBranch}, false);
    EXPECT_TRUE(m_pBar->m_pFilterArea->isVisible());
    // Choosing a tab is a search with a fixed text: the click puts "Skin:" into the field, and the
    // rows follow from the same filter.
    QTest::mouseClick(Tab("Skin"), Qt::LeftButton);
    EXPECT_EQ(Rows(), "Skin[Segments]");
    EXPECT_EQ(m_pBar->GetPropertyTab(), "Skin");
    EXPECT_EQ(m_pBar->m_pFilterString->text(), "Skin:");

    // No tab was ever chosen for the leaf type, so the bar falls back to " All " and does not
    // carry "Skin" over from the branch. The search typed next must in turn not reach the branch.
    m_pBar->SelectionChanged({pLeaf}, false);
    EXPECT_TRUE(Tab(" All ")->isChecked());
    Search(QStringLiteral("size"));
    m_pBar->SelectionChanged({pBranch}, false);
    EXPECT_TRUE(Tab("Skin")->isChecked());
    EXPECT_EQ(m_pBar->m_pFilterString->text(), "Skin:");
    EXPECT_EQ(Rows(), "Skin[Segments]");

    // Typing searches among all properties and forgets the tab (a word of the test's own: the program's
    // generation modes, once registered by another test, add "Generation:" rows of theirs).
    Search(QStringLiteral("quirk"));
    EXPECT_TRUE(Tab(" All ")->isChecked());
    EXPECT_EQ(Rows(), "Generation[Quirkiness]");
    EXPECT_EQ(m_pBar->GetPropertyTab(), "");
    // Going away and back shows that the tab was forgotten for the type itself. Had typing only
    // unchecked the button, "Skin" would return here.
    m_pBar->SelectionChanged({pLeaf}, false);
    m_pBar->SelectionChanged({pBranch}, false);
    EXPECT_TRUE(Tab(" All ")->isChecked());
    EXPECT_NE(Item("Skin:Segments"), nullptr);
    EXPECT_NE(Item("Generation:Quirkiness"), nullptr);
}

// The main window empties the bar around an undo or a redo and then shows the selection again: a search
// typed for those containers comes back with them, in the field and in the rows, while any other selection
// still drops it.
TEST_F(PropertyBarTest, ASearchTextComesBackWithItsContainersAfterTheBarWasEmptied)
{
    // Both generators have the same type and the same properties, so what brings the text back can
    // only be the container itself and not its type.
    CGenerator* pBranch = Generator("Branch", "Branch", {"Skin:Segments", "Generation:Quirkiness"});
    CGenerator* pOther = Generator("Branch", "Other", {"Skin:Segments", "Generation:Quirkiness"});
    m_pBar->SelectionChanged({pBranch}, false);
    Search(QStringLiteral("quirk"));
    // The second round makes sure that bringing the text back does not use it up: several undo
    // steps in a row must each find it again.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE(nRound);
        m_pBar->SelectionChanged({}, false);
        m_pBar->SelectionChanged({pBranch}, false);
        EXPECT_EQ(m_pBar->m_pFilterString->text(), "quirk");
        EXPECT_EQ(m_pBar->GetFilter(), "quirk");
        EXPECT_TRUE(Tab(" All ")->isChecked());
        EXPECT_EQ(Rows(), "Generation[Quirkiness]");
    }
    // Emptying the bar alone keeps the text in memory. Showing another container afterwards is
    // what drops it, for good, as the return to the first one shows.
    m_pBar->SelectionChanged({}, false);
    m_pBar->SelectionChanged({pOther}, false);
    EXPECT_EQ(m_pBar->m_pFilterString->text(), "");
    EXPECT_NE(Item("Skin:Segments"), nullptr);
    m_pBar->SelectionChanged({pBranch}, false);
    EXPECT_EQ(m_pBar->m_pFilterString->text(), "") << "a search is forgotten once another selection showed";
}

TEST_F(PropertyBarTest, NodesInNodeEditingShowTheGeneratorsValueOrMultiAndTheirGeneratorsName)
{
    for (CNode* pNode : {m_pB1, m_pB2})
        pNode->CreateProperty("Shape:Offset", ORL_REAL, true);
    // Only the first offset property is given a value, so the two differ and the selection of both
    // nodes has to read "<multi>". The nodes' own properties are never set here, so "2.500" can
    // only come from the offset property.
    COffsetProperty cFirst;
    OrlVariant cBase(ORL_REAL);
    cBase = 2.5f;
    cFirst.SetValue(cBase);
    COffsetProperty cSecond;
    m_pB1->GetProperty("Shape:Offset")->SetOffsetProperty(&cFirst, ORL_REAL);
    m_pB2->GetProperty("Shape:Offset")->SetOffsetProperty(&cSecond, ORL_REAL);
    // Mode 1 is node editing. It is set before the selection, since the bar works out its texts
    // and buttons while it takes the selection in.
    dvtest::SysApp().SetEditMode(1);

    m_pBar->SelectionChanged({m_pB1}, false);
    EXPECT_EQ(Item("Shape:Offset")->GetValueText(), "2.500");
    // The field shows the generator's name with "node" or "nodes" after it. That is a description
    // and not a name, so the field is disabled and cannot be used for renaming.
    EXPECT_EQ(m_pBar->m_pNameEdit->text(), "Branches node");
    EXPECT_FALSE(m_pBar->m_pNameEdit->isEnabled());
    EXPECT_TRUE(m_pBar->m_pNodeButton->isChecked());
    EXPECT_TRUE(Toolbox().m_bNodeEditing);

    m_pBar->SelectionChanged({m_pB1, m_pB2}, false);
    EXPECT_EQ(Item("Shape:Offset")->GetValueText(), "<multi>");
    EXPECT_EQ(m_pBar->m_pNameEdit->text(), "Branches nodes");
    EXPECT_FALSE(m_pBar->m_pNameEdit->isEnabled());

    // The offset properties are locals of this test, while the nodes belong to the fixture and
    // live longer. The bar is emptied first and then the nodes are detached, or they would keep
    // pointers to destroyed objects.
    m_pBar->SelectionChanged({}, false);
    m_pB1->GetProperty("Shape:Offset")->SetOffsetProperty(nullptr, ORL_REAL);
    m_pB2->GetProperty("Shape:Offset")->SetOffsetProperty(nullptr, ORL_REAL);
}

TEST_F(PropertyBarTest, AnEmptySelectionShowsTheStartPanel)
{
    // Something is shown first, so that the empty selection really has a page, a title and a name
    // to take away.
    m_pBar->SelectionChanged({m_pTrunk, m_pBranches}, false);
    m_pBar->SelectionChanged({}, false);
    EXPECT_TRUE(m_pBar->m_pSimpleWidget->isVisible());
    EXPECT_FALSE(m_pBar->m_pRibbon->isVisible());
    EXPECT_FALSE(m_pBar->m_pToolbox->isVisible());
    EXPECT_FALSE(m_pBar->m_pFilterArea->isVisible());
    EXPECT_TRUE(m_pBar->m_pNameEdit->text().isEmpty());
    EXPECT_FALSE(m_pBar->m_pNameEdit->isEnabled());
    EXPECT_EQ(m_pBar->windowTitle(), "Properties");
    // Without a document the edit and action groups stay off, and the Wind button selects nothing.
    EXPECT_FALSE(m_pBar->m_pEditGroup->isEnabled());
    EXPECT_FALSE(m_pBar->m_pActionsGroup->isEnabled());
    m_pBar->SlotEditWindProperties();
    // The slot does ask the application to select everything, once. With no document that yields
    // no objects, and the bar stays empty.
    EXPECT_EQ(dvtest::SysApp().SelectAllCalls(), 1);
    EXPECT_TRUE(m_pBar->GetObjects().empty());
}

TEST_F(PropertyBarTest, RenamingGoesToEveryShownObjectOnEnterAndRefusesEmptyAndMultiLineNames)
{
    m_pBar->SelectionChanged({m_pTrunk}, false);
    QLineEdit* pName = m_pBar->m_pNameEdit;
    EXPECT_EQ(pName->text(), "Trunk");
    EXPECT_TRUE(pName->isEnabled());
    // Unchanged: nothing.
    QTest::keyClick(pName, Qt::Key_Return);
    EXPECT_EQ(m_pTrunk->GetName(), "Trunk");

    // The old name is selected so that the typed letters replace it; without this they would be
    // added to "Trunk".
    pName->selectAll();
    QTest::keyClicks(pName, "Stem");
    QTest::keyClick(pName, Qt::Key_Return);
    EXPECT_EQ(m_pTrunk->GetName(), "Stem");
    EXPECT_EQ(pName->text(), QString::fromStdString(m_pTrunk->GetName()));

    m_pBar->SelectionChanged({m_pTrunk, m_pBranches}, false);
    pName->setText(QStringLiteral("Limb"));
    // setText emits no returnPressed, so the slot that Enter leads to is called by hand, here and
    // for the bad names below.
    m_pBar->SlotNameChanged();
    EXPECT_EQ(m_pTrunk->GetName(), "Limb");
    EXPECT_EQ(m_pBranches->GetName(), "Limb");

    // Bad input keeps a name.
    m_pBar->SelectionChanged({m_pTrunk}, true);
    // An empty text is refused: the object keeps "Limb" and the field is set back to it, so the
    // two do not drift apart.
    pName->setText(QString());
    m_pBar->SlotNameChanged();
    EXPECT_EQ(m_pTrunk->GetName(), "Limb");
    EXPECT_EQ(pName->text(), "Limb");
    pName->setText(QStringLiteral("Two\nLines"));
    m_pBar->SlotNameChanged();
    // Leaves open what becomes of the text as long as no line break gets into the name. The long
    // name after it is held just as loosely: it must not end in an empty name.
    EXPECT_EQ(m_pTrunk->GetName().find('\n'), std::string::npos);
    const QString strLong(10000, QLatin1Char('x'));
    pName->setText(strLong);
    m_pBar->SlotNameChanged();
    EXPECT_FALSE(m_pTrunk->GetName().empty());

    // The same list again without force keeps the field.
    pName->setText(QStringLiteral("typing"));
    m_pBar->SelectionChanged({m_pTrunk}, false);
    EXPECT_EQ(pName->text(), "typing");
}

TEST_F(PropertyBarTest, HighlightingChoosesTheTabOnceAndAnEmptyNameOnlyDropsTheMark)
{
    CGenerator* pBranch = Generator("Branch", "Branch", {"Skin:Segments", "Generation:Frequency"});
    m_pBar->SelectionChanged({pBranch}, false);
    // The first call for a name moves to the tab that contains it, here "Skin", and marks the row.
    m_pBar->HighlightProperty("Skin:Segments");
    EXPECT_TRUE(Tab("Skin")->isChecked());
    EXPECT_EQ(Toolbox().m_pHighlightItem, Item("Skin:Segments"));
    // The user goes back to " All ". A repeated call for the same name must respect that and not
    // pull the tab to "Skin" again.
    QTest::mouseClick(Tab(" All "), Qt::LeftButton);
    m_pBar->HighlightProperty("Skin:Segments");
    EXPECT_TRUE(Tab(" All ")->isChecked());
    m_pBar->HighlightProperty("");
    EXPECT_EQ(Toolbox().m_pHighlightItem, nullptr);
    EXPECT_TRUE(Tab(" All ")->isChecked());
}

TEST_F(PropertyBarTest, TheGeneratorButtonCheckedAgainStaysCheckedAndSlidersOnAgainRebuildNothing)
{
    m_pBar->SelectionChanged({m_pTrunk}, false);
    // The button is clicked while it may already be the checked one; a plain checkable button
    // would be switched off by the second click and leave no mode chosen.
    QTest::mouseClick(m_pBar->m_pGeneratorButton, Qt::LeftButton);
    EXPECT_TRUE(m_pBar->m_pGeneratorButton->isChecked());
    EXPECT_FALSE(m_pBar->m_pNodeButton->isChecked());
    EXPECT_FALSE(m_pBar->m_pFreehandButton->isChecked());
    QTest::mouseClick(m_pBar->m_pGeneratorButton, Qt::LeftButton);
    EXPECT_TRUE(m_pBar->m_pGeneratorButton->isChecked());

    // A rebuild would give the row its value text again.
    Item("Shape:Length")->SetValueText(QStringLiteral("kept"));
    m_pBar->SlotToggleSliders(true);
    EXPECT_EQ(Item("Shape:Length")->GetValueText(), "kept");
}

TEST_F(PropertyBarTest, FavouritesKeepOneEntryPerNameAreWrittenAtOnceAndComeBackLast)
{
    CGenerator* pBranch =
        Generator("Branch", "Branch", {"Spine:Length", "Spine:Length:Variance", "Skin:Segments"});
    m_pBar->SelectionChanged({pBranch}, false);
    m_pBar->AddPropertyToFavorites("Branch", "Spine:Length");
    m_pBar->AddPropertyToFavorites("Branch", "Skin:Segments");
    // Adding a name again neither doubles it nor moves it to the end: "Spine:Length" stays in
    // first place.
    m_pBar->AddPropertyToFavorites("Branch", "Spine:Length");
    ASSERT_EQ(m_pBar->GetFavorites().count("Branch"), 1u);
    EXPECT_EQ(m_pBar->GetFavorites().at("Branch").m_strFilter, "Spine:Length|Skin:Segments");
    EXPECT_EQ(Tabs(), std::vector<std::string>({" All ", "Gen", "Skin", "Favorites"}));
    // Written without waiting for the window to close.
    EXPECT_NE(IniText().find("[PropertyFavorites]\nBranch=Spine:Length|Skin:Segments"), std::string::npos)
        << IniText();

    // The stored list is itself a filter, with '|' between the names. "Spine:Length" also matches
    // "Spine:Length:Variance", so that row appears nested under Length although it was never
    // added.
    QTest::mouseClick(Tab("Favorites"), Qt::LeftButton);
    EXPECT_EQ(m_pBar->GetPropertyTab(), "Favorites");
    EXPECT_EQ(Rows(), "Spine[Length[Variance]],Skin[Segments]");

    // A new bar (the next run) reads them back.
    m_pBar = std::make_unique<CPropertyBar>();
    m_pBar->SelectionChanged({pBranch}, false);
    EXPECT_EQ(Tabs().back(), "Favorites");
}

TEST_F(PropertyBarTest, RemovingAFavouriteLeavesTheOthersInOrder)
{
    // Takes a name from the middle, the front and the end, so the '|' has to go on the correct
    // side each time. "Delta" is not in the list, and "Alp" is only part of an entry: names are
    // compared whole, so both leave the list as it was.
    const struct
    {
        const char* m_pName;
        const char* m_pLeft;
    } asCases[] = {{"Beta", "Alpha|Gamma"},
                   {"Alpha", "Beta|Gamma"},
                   {"Gamma", "Alpha|Beta"},
                   {"Delta", "Alpha|Beta|Gamma"},
                   {"Alp", "Alpha|Beta|Gamma"}};
    for (const auto& sCase : asCases)
    {
        // Each case starts again from the full list of three; otherwise it would work on what the
        // case before it left.
        m_pBar->ClearFavorites("Branch");
        for (const char* pName : {"Alpha", "Beta", "Gamma"})
            m_pBar->AddPropertyToFavorites("Branch", pName);
        m_pBar->RemovePropertyFromFavorites("Branch", sCase.m_pName);
        EXPECT_EQ(m_pBar->GetFavorites().at("Branch").m_strFilter, sCase.m_pLeft) << sCase.m_pName;
    }
    m_pBar->ClearFavorites("Branch");
    m_pBar->AddPropertyToFavorites("Branch", "Alpha");
    m_pBar->AddPropertyToFavorites("Leaf Mesh", "Beta");
    // Removing the last name of a type removes the type's entry and its line in the settings, not
    // just its text. The other type is not touched.
    m_pBar->RemovePropertyFromFavorites("Branch", "Alpha");
    EXPECT_EQ(m_pBar->GetFavorites().count("Branch"), 0u);
    EXPECT_EQ(m_pBar->GetFavorites().count("Leaf Mesh"), 1u);
    EXPECT_EQ(IniText().find("Branch="), std::string::npos);
}

TEST_F(PropertyBarTest, StoredFavouritesOfSeveralTypesAndBadValuesLoadSafely)
{
    {
        // Written in a block of its own, so that the settings object is gone and its values are
        // handed over before the new bar reads them.
        QSettings cSettings;
        cSettings.beginGroup(QString::fromLatin1(c_strFavoritesKey));
        cSettings.setValue("Branch", "Skin:Segments");
        cSettings.setValue("Leaf Mesh", "Leaf:Size");
        cSettings.setValue("Empty", "");
        cSettings.setValue("Bars", "||");
        // Empty parts are dropped on loading: the bars at both ends and the doubled one vanish and
        // two names remain. "||" has no names at all, so that type gets no entry, just like the
        // empty text.
        cSettings.setValue("Holes", "|Spine:Length||Skin:Segments|");
        cSettings.setValue("Expression", "((|[a-");
        cSettings.setValue("Long", QString(100000, QLatin1Char('a')));
        cSettings.endGroup();
    }
    m_pBar = std::make_unique<CPropertyBar>();
    // Refers to the bar's own map, so it holds only as long as this bar is not replaced.
    const auto& mapFavorites = m_pBar->GetFavorites();
    EXPECT_EQ(mapFavorites.count("Empty"), 0u);
    EXPECT_EQ(mapFavorites.count("Bars"), 0u);
    ASSERT_EQ(mapFavorites.count("Holes"), 1u);
    EXPECT_EQ(mapFavorites.at("Holes").m_strFilter, "Spine:Length|Skin:Segments");
    EXPECT_EQ(mapFavorites.at("Long").m_strFilter.size(), 100000u);

    CGenerator* pBranch = Generator("Branch", "Branch", {"Skin:Segments", "Generation:Frequency"});
    CGenerator* pLeaf = Generator("Leaf Mesh", "Leaf", {"Leaf:Size", "Generation:Frequency"});
    m_pBar->SelectionChanged({pBranch}, false);
    EXPECT_EQ(Tabs(), std::vector<std::string>({" All ", "Gen", "Skin", "Favorites"}));
    QTest::mouseClick(Tab("Favorites"), Qt::LeftButton);
    EXPECT_EQ(Rows(), "Skin[Segments]");
    m_pBar->SelectionChanged({pLeaf}, false);
    EXPECT_EQ(Tabs(), std::vector<std::string>({" All ", "Gen", "Leaf", "Favorites"}));

    // A type whose list is no valid expression shows the names its text holds, nothing else.
    dvtest::CTestContainer cObject("Expression");
    cObject.CreateProperty("Spine:Length", ORL_REAL, true);
    m_pBar->SelectionChanged({&cObject}, false);
    EXPECT_EQ(Rows(), "Spine[Length]");
}

TEST_F(PropertyBarTest, AThousandObjectsOfMixedKindsBuildTheSharedPageQuickly)
{
    // vObjects owns the containers and vSelection only points to them. Even numbers become "Box"
    // and odd ones "Other", 500 of each, with "Shared:Value" as the one name they have in common.
    std::vector<std::unique_ptr<dvtest::CTestContainer>> vObjects;
    std::vector<OrlPropertyContainer*> vSelection;
    for (int i = 0; i < 1000; ++i)
    {
        vObjects.push_back(std::make_unique<dvtest::CTestContainer>(i % 2 == 0 ? "Box" : "Other"));
        vObjects.back()->CreateProperty("Shared:Value", ORL_REAL, true);
        vObjects.back()->CreateProperty(i % 2 == 0 ? "Box:Only" : "Other:Only", ORL_BOOLEAN, true);
        vSelection.push_back(vObjects.back().get());
    }
    // One more object without "Shared:Value" is enough to leave no common property, so the page is
    // empty. Once it is taken out again the shared row is back.
    vSelection.push_back(m_pTrunk);
    m_pBar->SelectionChanged(vSelection, false);
    EXPECT_EQ(Rows(), "");
    vSelection.pop_back();
    m_pBar->SelectionChanged(vSelection, false);
    EXPECT_EQ(Rows(), "Shared[Value]");
    EXPECT_EQ(m_pBar->windowTitle(), "Properties (1000 selected)");
    // The containers die with this function, so the bar has to let go of them before that.
    m_pBar->SelectionChanged({}, false);
}

TEST_F(PropertyBarTest, RandomizeWithoutAModelSaysSoAndTheModeChoiceIsStored)
{
    QString strTitle;
    QString strText;
    // Has to stand before the slot is called: the message box is modal and holds the call until
    // the driver accepts it. The texts are copied because the box is not there to be asked
    // afterwards.
    dvtest::ModalDialogDriver<QMessageBox> cDriver(
        [&](QMessageBox& cBox)
        {
            strTitle = cBox.windowTitle();
            strText = cBox.text();
            cBox.accept();
        });
    m_pBar->SlotRandomize();
    ASSERT_TRUE(cDriver.Acted());
    EXPECT_EQ(cDriver.DialogParent(), m_pBar.get());
    EXPECT_EQ(strTitle, "No Tree Model Open");
    EXPECT_EQ(strText,
              "There is currently no tree model open to randomize.  Please use the 'Open a sample tree' "
              "button above to open a model.");

    // Choice 0 is basic mode. It goes first because a missing value also reads as false, so the
    // false after it marks a change from a stored true.
    m_pBar->SlotModeChanged(0);
    EXPECT_TRUE(QSettings().value("preferences/m_bBasicMode").toBool());
    m_pBar->SlotModeChanged(1);
    EXPECT_FALSE(QSettings().value("preferences/m_bBasicMode").toBool());
    // Leaves no preference behind for later tests.
    QSettings().remove("preferences/m_bBasicMode");
}

namespace
{
// A free-hand panel as the editing tools install one: it counts the bar's calls.
class CCountingPanel : public QWidget
{
    Q_OBJECT

public:
    // Separate counters, so that a call to show the tool's page cannot be mistaken for a plain
    // update.
    int m_nPanes = 0;
    int m_nUpdates = 0;

public slots:
    // Being slots under Q_OBJECT, both can be called by name through Qt's meta-object. This is
    // also why the file includes its own moc output at the end.
    void ShowCorrectPane() { ++m_nPanes; }
    void UpdateGUI() { ++m_nUpdates; }
};
} // namespace

// In free-hand editing the bar shows the free-hand panel in place of its pages and tells it to show the
// current tool's page; in the other modes the panel is hidden. The placeholder the bar starts with has
// neither slot and is only shown.
TEST_F(PropertyBarTest, FreeHandEditingShowsThePanelInPlaceOfThePagesAndTellsItToShowTheToolsPage)
{
    dvtest::SysApp().SetEditMode(2);
    // The edit mode is no part of the selection, so the same list has to be forced to make the bar
    // look at the mode again; without force it would be taken as unchanged.
    m_pBar->SelectionChanged({m_pTrunk}, true);
    EXPECT_FALSE(m_pBar->m_pFreehandWidget->isHidden());
    EXPECT_TRUE(Toolbox().isHidden());
    // Called while the placeholder is still in place, which has no such slot: the call must simply
    // pass.
    m_pBar->UpdateFreehandGUI();

    auto* pPanel = new CCountingPanel;
    m_pBar->SetFreehandWidget(pPanel);
    EXPECT_EQ(m_pBar->m_pFreehandWidget, pPanel);
    // The new panel shows at once, without another selection, because free-hand editing is already
    // on.
    EXPECT_FALSE(pPanel->isHidden());
    m_pBar->SelectionChanged({m_pTrunk}, true);
    // One call in all, so installing the panel did not ask for the tool's page; the forced
    // selection did.
    EXPECT_EQ(pPanel->m_nPanes, 1);
    m_pBar->UpdateFreehandGUI();
    EXPECT_EQ(pPanel->m_nUpdates, 1);

    dvtest::SysApp().SetEditMode(0);
    m_pBar->SelectionChanged({m_pTrunk}, true);
    EXPECT_TRUE(pPanel->isHidden());
    EXPECT_FALSE(Toolbox().isHidden());
    // Still one: outside free-hand editing the panel is hidden and not told to change its page.
    EXPECT_EQ(pPanel->m_nPanes, 1);
}

#include "PropertyBarTest.moc"
