// The message list on a sample's real model (its branches and leaf cards report weld messages): which messages it lists for the selection (generators,
// nodes, nothing), the rows with their counts and icons, the overlay's answer under each window style,
// the three selection buttons, and objects deleted between the list's refresh and a click.

#include "ui/dialogs/CErrorDialog.h"
#include "ui/treewindow/CTreeWindow.h"

#include "assets/CAssets.h"
#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Services of a run with a window that keep the edit-mode switches and selection notices.
class CDialogSysApp : public dvtest::CInteractiveSysApp
{
public:
    // Records the requested mode before applying it, so a test can check which switches the dialog
    // asked for. A test that calls SetEditMode itself leaves no entry in m_vModes.
    void ForceEditMode(EEditMode eMode) override
    {
        m_vModes.push_back(static_cast<int>(eMode));
        SetEditMode(static_cast<int>(eMode));
    }
    void SelectionChanged(bool) override { ++m_nSelectionNotices; }

    std::vector<int> m_vModes;
    int m_nSelectionNotices = 0;
};

// The first catalogue entry with the title.
EMessage MessageTitled(const char* pTitle)
{
    // Walks the catalogue by number and skips entries without data. MESSAGE_NONE means that no
    // title matched, and SetUp asserts against it so that a reworded title stops the test at once.
    for (int i = 0; i < c_nMessageCount; ++i)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(static_cast<EMessage>(i));
        if (pData != nullptr && std::string(pData->m_szTitle) == pTitle)
            return static_cast<EMessage>(i);
    }
    return MESSAGE_NONE;
}

// Each test gets a freshly loaded sample whose computed messages have been wiped, so the dialog
// can list only what the test reports. The usual order is to report messages, select objects, call
// Update on the dialog, then read the rows or click a button; the dialog does not refresh itself
// when a test changes the selection directly.
class ErrorDialog : public testing::Test
{
protected:
    // The registrations run once, ahead of the first LoadFile in SetUp.
    static void SetUpTestSuite()
    {
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }

    void SetUp() override
    {
        // The icons are found one level above the executable's folder.
        m_cApp.SetExePath(std::string(DV_DATA_SOURCE_DIR) + "/samples");
        m_pWindow = std::make_unique<CTreeWindow>();
        // A failed assertion here skips the test body, but TearDown still runs; resetting pointers
        // that were never filled does no harm.
        ASSERT_TRUE(m_pWindow->LoadFile(std::string(DV_DATA_SOURCE_DIR) + "/samples/leaf_tree.dvm"));
        Model().Compute();
        // Two generators with nodes enough: the messages below are theirs alone.
        for (CGenerator* pGenerator : Model().GetGenerators())
        {
            // Compute has just let the branches and leaf cards report for themselves, so every
            // generator is cleared, not just the two that are kept.
            pGenerator->GetReporter()->Clear();
            // Three is the largest number of nodes a test asks Report for, and Report indexes back
            // from the last node without a range check.
            if (pGenerator->GetNodes().size() >= 3 && m_vGenerators.size() < 2)
                m_vGenerators.push_back(pGenerator);
        }
        Model().GetReporter()->Clear();
        ASSERT_EQ(2u, m_vGenerators.size());
        Model().SelectAll(false, true);
        m_eWeldKept = MessageTitled("Weld failed, mesh kept");
        m_eWeldRemoved = MessageTitled("Weld failed, mesh removed");
        ASSERT_NE(MESSAGE_NONE, m_eWeldKept);
        ASSERT_NE(MESSAGE_NONE, m_eWeldRemoved);
        m_pDialog = std::make_unique<CErrorDialog>(m_pWindow.get(), nullptr);
        // The callback looks the window up when it is called, so the window has to be there for as
        // long as the dialog can be clicked.
        m_pDialog->SetSelectAll([this](bool bSelect) { m_pWindow->SelectAll(bSelect); });
    }
    void TearDown() override
    {
        // The dialog was built on a raw pointer to the window, so it goes first.
        m_pDialog.reset();
        m_pWindow.reset();
        // These two settings are static and would carry over into the next test, so the values the
        // tests start from are put back.
        CMessageReporter::m_eWindowStyle = 0;
        CMessageReporter::m_bFullMessage = true;
    }

    CTreeModel& Model() { return m_pWindow->GetModel(); }
    // Gives the generators in the order SetUp found them in the model. The pointers are not
    // refreshed: after a test deletes a generator, its index must not be used again.
    CGenerator& Generator(int i) { return *m_vGenerators[static_cast<std::size_t>(i)]; }
    CNode* NodeOf(int nGenerator, int nNode)
    {
        return Generator(nGenerator).GetNodes()[static_cast<std::size_t>(nNode)];
    }
    // The nodes of a generator report the message (nodes from the back, so that the set's address order
    // and the list order need not agree).
    void Report(int nGenerator, EMessage eMessage, int nNodes)
    {
        CGenerator& cGenerator = Generator(nGenerator);
        const int nCount = static_cast<int>(cGenerator.GetNodes().size());
        // With 10 nodes and nNodes = 3 the reporting nodes are 9, 8 and 7, in that order. nNodes
        // must not exceed the generator's node count.
        for (int i = 0; i < nNodes; ++i)
            cGenerator.GetReporter()->ReportNew(eMessage, NodeOf(nGenerator, nCount - 1 - i));
        cGenerator.GetReporter()->ConsolidateMessages();
    }
    // The widgets are reached by their Qt object names, so renaming one in the dialog means
    // changing the tests too. findChild gives null for an unknown name.
    QListWidget& List() { return *m_pDialog->findChild<QListWidget*>("m_pwList"); }
    QPushButton& Button(const char* pName) { return *m_pDialog->findChild<QPushButton*>(pName); }
    QString RowText(int nRow) { return List().item(nRow)->text(); }

    // Declared first, so it exists before the window and the dialog and is destroyed after them.
    CDialogSysApp m_cApp;
    std::unique_ptr<CTreeWindow> m_pWindow;
    std::unique_ptr<CErrorDialog> m_pDialog;
    // The model owns these generators; the fixture only points at them.
    std::vector<CGenerator*> m_vGenerators;
    EMessage m_eWeldKept = MESSAGE_NONE;
    EMessage m_eWeldRemoved = MESSAGE_NONE;
};

TEST_F(ErrorDialog, TwoSelectedGeneratorsListTheirMessagesWithTheSummedNodeCount)
{
    // The kept message comes from both generators, 3 + 2 = 5 nodes, and the removed one from a
    // single generator, so one row needs a count and the other does not.
    Report(0, m_eWeldKept, 3);
    Report(1, m_eWeldKept, 2);
    Report(1, m_eWeldRemoved, 1);
    Generator(0).Select(true);
    Generator(1).Select(true);
    m_pDialog->Update();

    EXPECT_EQ("Messages for: Multiple", m_pDialog->windowTitle());
    EXPECT_EQ(2, m_pDialog->GetSelectedCount());
    ASSERT_EQ(2, List().count());
    // The error comes before the warning; one reporting object gives no count.
    EXPECT_EQ("Weld failed, mesh removed", RowText(0));
    EXPECT_EQ("Weld failed, mesh kept (5 nodes)", RowText(1));
    // A row carries its message number as user data, which ties it to the entry in GetMessages
    // whatever its text says.
    EXPECT_EQ(static_cast<int>(m_eWeldKept), List().item(1)->data(Qt::UserRole).toInt());
    EXPECT_FALSE(List().item(0)->icon().isNull());
    EXPECT_FALSE(List().item(1)->icon().isNull());
    ASSERT_EQ(1, List().selectedItems().size());
    EXPECT_EQ(List().item(0), List().selectedItems().front());
    const CErrorDialog::SMessageObjects& sKept = m_pDialog->GetMessages().at(m_eWeldKept);
    const std::vector<SMessageReporterObject*> vExpected = {&Generator(0), &Generator(1)};
    EXPECT_EQ(vExpected, sKept.m_vObjects);
    EXPECT_EQ(5, sKept.m_nNodes);
    // A generator row offers its nodes.
    EXPECT_EQ("Nodes", Button("m_pSelectGenerator").text());
    EXPECT_TRUE(Button("m_pSelectAll").isEnabled());

    // Another row chosen, then a refresh: back on row 0.
    List().setCurrentRow(1);
    m_pDialog->Update();
    EXPECT_EQ(List().item(0), List().selectedItems().front());
}

TEST_F(ErrorDialog, SelectedNodesListOnlyTheirOwnMessagesAndCountTheNodes)
{
    Report(0, m_eWeldKept, 3);
    Report(1, m_eWeldRemoved, 2);
    // This generator has a message and is selected, yet in edit mode 1 only the selected nodes
    // count, so its message must stay out of the list.
    Generator(1).Select(true);
    m_cApp.SetEditMode(1);
    const int nCount = static_cast<int>(Generator(0).GetNodes().size());
    NodeOf(0, nCount - 1)->Select(true);
    NodeOf(0, nCount - 2)->Select(true);
    // Node 0 is selected but silent. That takes at least four nodes, since the reporting ones are
    // the last three.
    NodeOf(0, 0)->Select(true);
    Generator(0).m_bHasSelectedNodes = true;
    m_pDialog->Update();

    ASSERT_EQ(1, List().count());
    // Two nodes report here, but the row has no count: the suffix sums the nodes behind generators
    // and is not used for rows of nodes.
    EXPECT_EQ("Weld failed, mesh kept", RowText(0));
    // All three selected nodes are counted, although only two of them report.
    EXPECT_EQ(3, m_pDialog->GetSelectedCount());
    // The reporting selected nodes, in the generator's node order.
    const std::vector<SMessageReporterObject*> vExpected = {NodeOf(0, nCount - 2), NodeOf(0, nCount - 1)};
    EXPECT_EQ(vExpected, m_pDialog->GetMessages().at(m_eWeldKept).m_vObjects);
    EXPECT_EQ("Generator", Button("m_pSelectGenerator").text());

    // "Generator" on a node row: generator editing with the node's generator selected.
    m_pDialog->findChild<QPushButton*>("m_pSelectGenerator")->click();
    // One switch, to mode 0. The test's own SetEditMode(1) is not in the record.
    EXPECT_EQ(std::vector<int>{0}, m_cApp.m_vModes);
    EXPECT_TRUE(Generator(0).IsSelected());
    // This generator was selected before the click, so the button has to clear the old selection
    // as well as make the new one.
    EXPECT_FALSE(Generator(1).IsSelected());
    EXPECT_EQ(1, m_cApp.m_nSelectionNotices);
}

TEST_F(ErrorDialog, WithNothingSelectedTheModelsOwnMessagesAreListedInPriorityOrder)
{
    // Reported in the reverse of the expected order, so the rows can only come out right if the
    // list sorts them. The messages are about nodes but sit in the model's own reporter, which is
    // the one read when nothing is selected.
    Model().GetReporter()->ReportNew(m_eWeldKept, NodeOf(1, 0));
    Model().GetReporter()->ReportNew(m_eWeldRemoved, NodeOf(0, 0));
    m_pDialog->Update();
    EXPECT_EQ("Messages for: ", m_pDialog->windowTitle());
    EXPECT_EQ(0, m_pDialog->GetSelectedCount());
    ASSERT_EQ(2, List().count());
    EXPECT_EQ("Weld failed, mesh removed", RowText(0));
    EXPECT_EQ("Weld failed, mesh kept", RowText(1));
}

TEST_F(ErrorDialog, TheOverlayMessageFollowsTheWindowStyleAndAlwaysGivesTheCounts)
{
    // An empty list: -2, the outputs untouched.
    m_pDialog->Update();
    // Two distinct values that no count here would produce, so a write to either output shows.
    int nObjects = 77;
    int nSelected = 88;
    EXPECT_EQ(-2, m_pDialog->GetWindowMessage(nObjects, nSelected));
    EXPECT_EQ(77, nObjects);
    EXPECT_EQ(88, nSelected);

    Report(0, m_eWeldKept, 3);
    Generator(0).Select(true);
    m_pDialog->Update();
    // The only message is a warning. Styles 0 and 1 return its number, while style 2, "Errors
    // only", style 3 and the out-of-range 7 return -2.
    const struct
    {
        int nStyle;
        int nExpected;
    } aCases[] = {
        {0, static_cast<int>(m_eWeldKept)}, {1, static_cast<int>(m_eWeldKept)}, {2, -2}, {3, -2}, {7, -2}};
    for (const auto& sCase : aCases)
    {
        CMessageReporter::m_eWindowStyle = sCase.nStyle;
        // Reset for each case, so counts left by the previous style cannot pass for new ones.
        // Unlike with the empty list, the counts are written even when the result is -2.
        nObjects = nSelected = -1;
        EXPECT_EQ(sCase.nExpected, m_pDialog->GetWindowMessage(nObjects, nSelected)) << sCase.nStyle;
        EXPECT_EQ(1, nObjects) << sCase.nStyle;
        EXPECT_EQ(1, nSelected) << sCase.nStyle;
    }
}

TEST_F(ErrorDialog, NothingIsListedOrTouchedWhileTheInterfaceIsSuppressed)
{
    Report(0, m_eWeldKept, 1);
    Generator(0).Select(true);
    {
        dvtest::TestSysApp cSuppressed;
        // The global services pointer is swapped by hand and put back inside the block, because
        // cSuppressed ends with it and the pointer would otherwise dangle.
        OrlSysApp* pPrevious = OrlSysApp::m_pOrlSysApp;
        OrlSysApp::m_pOrlSysApp = &cSuppressed;
        m_pDialog->Update();
        OrlSysApp::m_pOrlSysApp = pPrevious;
    }
    EXPECT_EQ(0, List().count());
    // The title is still the initial one; a refresh that ran would have made it start with
    // "Messages for: ".
    EXPECT_EQ("Messages", m_pDialog->windowTitle());
}

TEST_F(ErrorDialog, FirstAndAllSelectInTheModelsOrderAndNodesSelectsTheReportingNodes)
{
    Report(0, m_eWeldKept, 3);
    Report(1, m_eWeldKept, 2);
    Generator(0).Select(true);
    Generator(1).Select(true);
    m_pDialog->Update();
    List().setCurrentRow(0);

    Button("m_pSelectFirst").click();
    EXPECT_TRUE(Generator(0).IsSelected());
    EXPECT_FALSE(Generator(1).IsSelected());

    // The First button left only generator 0 selected, so the second is selected again and the
    // list refreshed to make the row name both.
    Generator(1).Select(true);
    m_pDialog->Update();
    Button("m_pSelectAll").click();
    EXPECT_TRUE(Generator(0).IsSelected());
    EXPECT_TRUE(Generator(1).IsSelected());

    m_pDialog->Update();
    Button("m_pSelectGenerator").click();
    EXPECT_EQ(std::vector<int>{1}, m_cApp.m_vModes);
    const int nCount0 = static_cast<int>(Generator(0).GetNodes().size());
    const int nCount1 = static_cast<int>(Generator(1).GetNodes().size());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(NodeOf(0, nCount0 - 1 - i)->IsSelected()) << i;
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(NodeOf(1, nCount1 - 1 - i)->IsSelected()) << i;
    EXPECT_FALSE(NodeOf(0, 0)->IsSelected());
    // Three clicks, First, All and Nodes, with one notice each.
    EXPECT_EQ(3, m_cApp.m_nSelectionNotices);
}

TEST_F(ErrorDialog, ObjectsDeletedBeforeTheClickAreNeitherReadNorSelected)
{
    Report(0, m_eWeldKept, 3);
    Report(1, m_eWeldKept, 2);
    Generator(0).Select(true);
    Generator(1).Select(true);
    m_pDialog->Update();
    ASSERT_EQ(1, List().count());

    // The second generator goes (with its nodes and reporter) while the list still names it.
    CGenerator* pGone = &Generator(1);
    ASSERT_TRUE(Model().DeleteObjects({pGone}, false, std::string()));
    // Deselected so that the check after the click proves the button selected it.
    Generator(0).Select(false);
    Button("m_pSelectAll").click();
    // Only the live generator is selected.
    EXPECT_TRUE(Generator(0).IsSelected());

    // Every listed object gone: a click selects nothing and the list shows what is there now.
    Report(0, m_eWeldRemoved, 1);
    Model().SelectAll(false, true);
    Generator(0).Select(true);
    m_pDialog->Update();
    // Generator 0 still holds its kept message from the start of the test, so the new removed
    // message makes a second row.
    ASSERT_EQ(2, List().count());
    ASSERT_TRUE(Model().DeleteObjects({&Generator(0)}, false, std::string()));
    // The earlier click on All already gave notices, so the count is compared with this starting
    // point and not with zero.
    const int nNotices = m_cApp.m_nSelectionNotices;
    for (const char* pButton : {"m_pSelectFirst", "m_pSelectAll", "m_pSelectGenerator"})
    {
        // Each click needs a chosen row, and the click before may have refreshed the list. On an
        // empty list this call does nothing.
        List().setCurrentRow(0);
        Button(pButton).click();
    }
    EXPECT_EQ(nNotices, m_cApp.m_nSelectionNotices);
    EXPECT_TRUE(m_cApp.m_vModes.empty());
    EXPECT_EQ(0, List().count());
}
} // namespace

namespace
{
TEST_F(ErrorDialog, AMaterialsMessageShowsTheMaterialAndItsNodesButtonSelectsNothing)
{
    ASSERT_TRUE(Model().GetAssets()->AddMaterialAsset("Bark", 7));
    CAssets::SMaterial* pBark = nullptr;
    for (CAssets::SMaterial& sMaterial : Model().GetAssets()->Materials())
        pBark = sMaterial.m_strName == "Bark" ? &sMaterial : pBark;
    ASSERT_NE(nullptr, pBark);
    Model().GetReporter()->ReportNew(m_eWeldKept, pBark);
    m_pDialog->Update();
    ASSERT_EQ(1, List().count());
    // An asset record is no model object: All stays off.
    EXPECT_FALSE(Button("m_pSelectAll").isEnabled());

    // Selected after the refresh, so the row still stands for the material while there is a
    // selection for the First button to clear.
    Generator(0).Select(true);
    Button("m_pSelectFirst").click();
    EXPECT_FALSE(Generator(0).IsSelected());
    const std::vector<dvtest::TestSysApp::SShownAsset> vShown = m_cApp.ShownAssets();
    ASSERT_EQ(1u, vShown.size());
    EXPECT_EQ(1, vShown[0].m_nType);
    // The asset is shown by the number it was added with, 7, and not by its position in the list,
    // as the next check confirms.
    EXPECT_EQ(7, vShown[0].m_nValue);
    EXPECT_FALSE(vShown[0].m_bIsIndex);

    Generator(0).Select(true);
    m_pDialog->Update();
    // The list is refreshed once for a selected generator and once for no selection, so the
    // material's row has to be back before the click. The button still switches to mode 1, though
    // the material has no nodes to select.
    Model().SelectAll(false, true);
    m_pDialog->Update();
    Button("m_pSelectGenerator").click();
    EXPECT_EQ(std::vector<int>{1}, m_cApp.m_vModes);
    EXPECT_FALSE(Generator(0).IsSelected());
}

TEST_F(ErrorDialog, TheDisplaySettingsFollowTheirControlsAndAskForARedraw)
{
    auto* pStyle = m_pDialog->findChild<QComboBox*>("m_pwWindowStyle");
    auto* pIconOnly = m_pDialog->findChild<QRadioButton*>("m_pwIconOnly");
    auto* pFull = m_pDialog->findChild<QRadioButton*>("m_pwFullMessage");
    ASSERT_EQ(4, pStyle->count());
    EXPECT_EQ("Errors only", pStyle->itemText(2));
    // Redraws are counted from here. The style change and the two radio clicks below each add one,
    // giving 3.
    const int nRedraws = m_cApp.ActiveDisplayRedraws();
    pStyle->setCurrentIndex(2);
    EXPECT_EQ(2, CMessageReporter::m_eWindowStyle);
    pIconOnly->click();
    EXPECT_FALSE(CMessageReporter::m_bFullMessage);
    pFull->click();
    EXPECT_TRUE(CMessageReporter::m_bFullMessage);
    EXPECT_EQ(nRedraws + 3, m_cApp.ActiveDisplayRedraws());
    // A refresh shows the settings and writes nothing back.
    CMessageReporter::m_eWindowStyle = 1;
    // Moving the combo box from 2 to 1 in code would normally emit its change signal; the
    // unchanged redraw count shows that the refresh does not act on it.
    m_pDialog->Update();
    EXPECT_EQ(1, pStyle->currentIndex());
    EXPECT_EQ(nRedraws + 3, m_cApp.ActiveDisplayRedraws());

    // A list without a window changes no setting.
    CErrorDialog cAlone(nullptr, nullptr);
    // The static style stays at 1 although the control now shows 3.
    cAlone.findChild<QComboBox*>("m_pwWindowStyle")->setCurrentIndex(3);
    EXPECT_EQ(1, CMessageReporter::m_eWindowStyle);
    cAlone.Update();
    EXPECT_EQ(0, cAlone.findChild<QListWidget*>("m_pwList")->count());
}
} // namespace
