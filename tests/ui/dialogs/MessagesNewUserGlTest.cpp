// A new user's round through the model's messages, its tree information and the add-template popup in
// the program's own window: the sample's branches report a weld message; a click on the generation
// editor's message marker opens the list with its icon, First selects the branches and Nodes their
// reporting nodes; Edit > Tree info... takes a common name, copies it to the clipboard and keeps it
// through saving and reopening; the add-template popup adds a template with one click and stays open.
#include "ui/dialogs/CAddTemplateDialog.h"
#include "ui/dialogs/CErrorDialog.h"
#include "ui/dialogs/CTreeInfoDialog.h"
#include "ui/generationeditor/CGenerationEditor.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CStartNode.h"

#include "framework/OrlGrid.h"

#include "tests/support/GlReferenceImage.h"
#include "tests/support/GrabPixels.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WindowActivation.h"
#include "tests/ui/shell/MainWindowTestFixture.h"
#include "tests/ui/widgets/PopupMenuChooser.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace
{
class MessagesNewUser : public dvtest::MainWindowTest
{
protected:
    void TearDown() override
    {
        CAddTemplateDialog::m_aGroups.clear();
        dvtest::MainWindowTest::TearDown();
    }

    // The generator of that name in the model; null when there is none.
    static CGenerator* Named(CTreeModel& cModel, const std::string& strName)
    {
        for (CGenerator* pGenerator : cModel.GetGenerators())
        {
            if (pGenerator->GetName() == strName)
                return pGenerator;
        }
        return nullptr;
    }

    // The global point of the generator's message marker in the generation editor's view, where the
    // editor's pointer test finds it (the marker's offset is in the editor's space, whose axes the
    // landscape layout swaps on the screen).
    static QPoint MarkerPoint(CGenerationEditor& cEditor, const CGenerator& cGenerator)
    {
        const OrlVec2 vecIcon = cGenerator.GetGenIconTarget();
        const OrlVec2 vecBadge = cEditor.ComputeMessageIconPosition(vecIcon);
        OrlVec2 vecMarker(vecIcon.x + vecBadge.x, vecIcon.y + vecBadge.y);
        if (CGenerationEditor::m_bLandScapeMode)
            vecMarker = OrlVec2(vecMarker.y, vecMarker.x);
        int nX = 0;
        int nY = 0;
        cEditor.GetGrid().GetWindowCoordinates(vecMarker, nX, nY);
        QWidget* pView = cEditor.GetViewWidget();
        return pView->mapToGlobal(QPoint(nX, pView->height() - 1 - nY));
    }
};

TEST_F(MessagesNewUser, TheMessageListTreeInformationAndTemplatePopupServeARoundOfWork)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_NE(nullptr, pTree);
    ASSERT_TRUE(Settle(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    CGenerator* pBranches = Named(cModel, "Branches");
    ASSERT_NE(nullptr, pBranches);
    ASSERT_GE(pBranches->GetNodes().size(), 3u);

    // Three branches could not be welded to the trunk.
    EMessage eWeld = MESSAGE_NONE;
    for (int i = 0; i < c_nMessageCount && eWeld == MESSAGE_NONE; ++i)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(static_cast<EMessage>(i));
        if (pData != nullptr && std::string(pData->m_szTitle) == "Weld failed, mesh kept")
            eWeld = static_cast<EMessage>(i);
    }
    ASSERT_NE(MESSAGE_NONE, eWeld);
    for (int i = 0; i < 3; ++i)
        pBranches->GetReporter()->ReportNew(eWeld, pBranches->GetNodes()[static_cast<std::size_t>(i)]);
    pBranches->GetReporter()->ConsolidateMessages();

    // The pointer on the branches' marker, then a click: the list opens over the window.
    CGenerationEditor& cEditor = *pWindow->GetGenerationEditor();
    dvtest::XTestPointer cPointer(dvtest::TestDisplay());
    ASSERT_TRUE(cPointer.IsOpen());
    // The pointer is brought onto the marker as a person aims at it: from where the editor places it,
    // in small steps outwards until the marker lights up (the icon may still be gliding to its place).
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cEditor.GetViewWidget()->isVisible(); }));
    const QPoint cMarker = MarkerPoint(cEditor, *pBranches);
    bool bOnMarker = false;
    for (int nRing = 0; nRing <= 6 && !bOnMarker; ++nRing)
    {
        for (int nDy = -nRing; nDy <= nRing && !bOnMarker; ++nDy)
        {
            for (int nDx = -nRing; nDx <= nRing && !bOnMarker; ++nDx)
            {
                if (std::max(std::abs(nDx), std::abs(nDy)) != nRing)
                    continue;
                cPointer.MoveToAndWait(cMarker.x() + 4 * nDx, cMarker.y() + 4 * nDy);
                bOnMarker = cEditor.GetMessageHoverGenerator() == pBranches;
            }
        }
    }
    ASSERT_TRUE(bOnMarker);
    ASSERT_TRUE(cPointer.PressAndWait(1));
    ASSERT_TRUE(cPointer.ReleaseAndWait(1));
    CErrorDialog* pList = pTree->GetErrorDialog();
    ASSERT_NE(nullptr, pList);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pList->isVisible(); }));
    EXPECT_EQ("Messages for: Branches", pList->windowTitle());
    QListWidget* pRows = pList->findChild<QListWidget*>("m_pwList");
    ASSERT_EQ(1, pRows->count());
    EXPECT_EQ("Weld failed, mesh kept (3 nodes)", pRows->item(0)->text());
    EXPECT_FALSE(pRows->item(0)->icon().isNull());
    pList->move(40, 40);
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pList->pos() == QPoint(40, 40); }));
    // The pointer that clicked the marker may now rest on the list's row and light it.
    ASSERT_TRUE(dvtest::ParkPointerOutside(*pList));
    EXPECT_TRUE(
        dvtest::GlReferenceImage("dialogs/error_dialog_branches", 2, 40).Matches(dvtest::GrabWindow(*pList)));

    // First: the branches alone are selected; Nodes: the three reporting nodes in node editing.
    pTree->SelectAll(false);
    QPushButton* pFirst = pList->findChild<QPushButton*>("m_pSelectFirst");
    QTest::mouseClick(pFirst, Qt::LeftButton);
    EXPECT_TRUE(pBranches->IsSelected());
    QPushButton* pNodes = pList->findChild<QPushButton*>("m_pSelectGenerator");
    EXPECT_EQ("Nodes", pNodes->text());
    QTest::mouseClick(pNodes, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pBranches->GetNodes()[static_cast<std::size_t>(i)]->IsSelected()) << i;
    EXPECT_FALSE(pBranches->GetNodes()[3]->IsSelected());
    pWindow->ForceEditMode(static_cast<EEditMode>(0));
    pList->hide();

    // Edit > Tree info...: a common name typed into the dialog, then OK.
    ASSERT_TRUE(dvtest::ActivateAndWait(*pWindow));
    const QString strName = QStringLiteral("Sample birch");
    bool bMatched = false;
    bool bCopied = false;
    QString strClipboard;
    dvtest::ModalDialogDriver<CTreeInfoDialog> cDriver(
        [&](CTreeInfoDialog& cDialog)
        {
            QLineEdit* pNames = cDialog.findChild<QLineEdit*>("m_pNames");
            // The caret stays lit, so that the grab does not depend on how long the steps took.
            const int nFlash = QApplication::cursorFlashTime();
            QApplication::setCursorFlashTime(0);
            QTest::keyClicks(pNames, strName);
            // Copy puts the information on the system clipboard as "key:value" lines.
            {
                dvtest::PopupMenuChooser cChooser(QStringLiteral("Copy"));
                cDialog.findChild<QToolButton*>("m_pCopyPaste")->click();
                bCopied = cChooser.Chosen();
            }
            strClipboard = QApplication::clipboard()->text();
            // The dialog takes the focus back from the closed menu once the X server says it is active,
            // which a loaded machine tells late.
            dvtest::ActivateAndWait(cDialog);
            dvtest::WaitUntil([&]() { return pNames->hasFocus(); });
            bMatched = dvtest::GlReferenceImage("dialogs/tree_info_dialog", 2, 60)
                           .Matches(dvtest::GrabWindow(cDialog));
            QApplication::setCursorFlashTime(nFlash);
            QTest::mouseClick(cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
    QMenuBar* pBar = pWindow->Ui::MainWindow::menuBar;
    QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier,
                      pBar->actionGeometry(pWindow->menuEdit->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pWindow->menuEdit));
    ASSERT_TRUE(pWindow->actionTree_info->isEnabled());
    QTest::mouseClick(pWindow->menuEdit, Qt::LeftButton, Qt::NoModifier,
                      pWindow->menuEdit->actionGeometry(pWindow->actionTree_info).center());
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return cDriver.Acted(); }, dvtest::c_nDialogWaitMs));
    EXPECT_TRUE(bMatched);
    EXPECT_TRUE(bCopied);
    EXPECT_EQ("Names:" + strName + "\n", strClipboard);
    EXPECT_EQ(pWindow.get(), cDriver.DialogParent());
    auto* pStart = dynamic_cast<CStartNode*>(cModel.GetStartNode());
    ASSERT_NE(nullptr, pStart);
    EXPECT_EQ(strName.toStdString(), pStart->m_mapTreeInfo["Names"]);
    pWindow->OnIdle();
    EXPECT_EQ("Undo file info", pWindow->actionUndo->text());

    // Saved and opened again: the name is still there.
    dvtest::TempDir cDir;
    const std::string strPath = cDir.Path() + "/named.dvm";
    ASSERT_TRUE(pTree->SaveFile(strPath, false, false));
    ASSERT_TRUE(pWindow->LoadFile(QString::fromStdString(strPath), false, false));
    CTreeWindow* pReopened = pWindow->GetActiveTreeWindow(false);
    ASSERT_NE(nullptr, pReopened);
    ASSERT_NE(pTree, pReopened);
    ASSERT_TRUE(Settle(*pReopened));
    auto* pReopenedStart = dynamic_cast<CStartNode*>(pReopened->GetModel().GetStartNode());
    ASSERT_NE(nullptr, pReopenedStart);
    EXPECT_EQ(strName.toStdString(), pReopenedStart->m_mapTreeInfo["Names"]);

    // A template of the branches beside the installation's; the popup adds it with one click.
    CTreeModel& cReopened = pReopened->GetModel();
    cReopened.SelectAll(false, true);
    Named(cReopened, "Branches")->Select(true);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(cDir.Path() + "/templates")));
    ASSERT_TRUE(pReopened->SaveTemplateFile(cDir.Path() + "/templates/Side_Branches.dvt"));
    cReopened.SelectAll(false, true);
    CAddTemplateDialog::m_aGroups = CAddTemplateDialog::ReadTemplates(
        QString::fromStdString(cDir.Path() + "/templates"),
        QIcon(QString::fromStdString(pWindow->GetExePath() + "/../app_data/dravolith.png")));
    const std::size_t uiGenerators = cReopened.GetGenerators().size();
    pWindow->ShowAddGeometryDialog(pWindow->mapToGlobal(QPoint(60, 60)));
    CAddTemplateDialog* pPopup = pWindow->GetAddTemplateDialog();
    ASSERT_TRUE(dvtest::WaitUntil([&]() { return pPopup->isVisible(); }));
    EXPECT_EQ(pWindow.get(), pPopup->parentWidget());
    QToolButton* pTemplate = pPopup->findChild<QToolButton*>();
    ASSERT_NE(nullptr, pTemplate);
    EXPECT_TRUE(
        dvtest::GlReferenceImage("dialogs/add_template_popup", 2, 60).Matches(dvtest::GrabWindow(*pPopup)));
    QTest::mouseClick(pTemplate, Qt::LeftButton);
    EXPECT_EQ(uiGenerators + 1, cReopened.GetGenerators().size());
    EXPECT_TRUE(pPopup->isVisible());
    pPopup->hide();
}

// Edit > Tree info... on a model whose map holds seven keys of the user's own: OK keeps every one of them
// and drops the field the user cleared (the map is replaced whole); Cancel changes nothing.
TEST_F(MessagesNewUser, TreeInformationKeepsEveryCustomKeyOnOkAndCancelLeavesTheMap)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    OpenSampleWindow(pWindow, pTree);
    ASSERT_NE(nullptr, pTree);
    auto* pStart = dynamic_cast<CStartNode*>(pTree->GetModel().GetStartNode());
    ASSERT_NE(nullptr, pStart);
    std::map<std::string, std::string> mapInfo = {{"Names", "Oak"}, {"Author", "Someone"}};
    for (int i = 1; i <= 7; ++i)
        mapInfo["Own " + std::to_string(i)] = "value " + std::to_string(i);
    pStart->m_mapTreeInfo = mapInfo;

    const struct
    {
        QDialogButtonBox::StandardButton eButton;
        bool bChanges;
    } aCases[] = {{QDialogButtonBox::Cancel, false}, {QDialogButtonBox::Ok, true}};
    for (const auto& sCase : aCases)
    {
        dvtest::ModalDialogDriver<CTreeInfoDialog> cDriver(
            [&](CTreeInfoDialog& cDialog)
            {
                cDialog.findChild<QLineEdit*>("m_pAuthor")->clear();
                QTest::mouseClick(cDialog.findChild<QDialogButtonBox*>("buttonBox")->button(sCase.eButton),
                                  Qt::LeftButton);
            });
        pWindow->TreeInfo();
        ASSERT_TRUE(cDriver.Acted());
        std::map<std::string, std::string> mapExpected = mapInfo;
        if (sCase.bChanges)
            mapExpected.erase("Author");
        EXPECT_EQ(mapExpected, pStart->m_mapTreeInfo) << sCase.bChanges;
    }
}
} // namespace
