// File > Export mesh... in the program's own window with the sample open, answered as a person answers
// it: the export dialog's file type and Export button, then the file name typed into the file dialog.
// The written OBJ and FBX files are read back by Assimp and hold what the command line's export of the
// same sample writes; an export that cannot write shows the manager's failure box, writes nothing and,
// as a cancelled one, leaves the document as it was.
#include "ui/export/CCombinedExportDialog.h"
#include "ui/properties/CPropertyBarHost.h"
#include "ui/shell/MainWindow.h"
#include "ui/treewindow/CTreeWindow.h"

#include "framework/OrlProperty.h"
#include "geometry/SAtlasTransform.h"
#include "geometry/SExportOptions.h"
#include "model/tree/CTreeModel.h"

#include "tests/app/AssimpReadBack.h"
#include "tests/app/BlenderRun.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/TempDir.h"
#include "tests/ui/shell/MainWindowTestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
const char* const c_szProgram = DV_PROGRAM;
const std::string c_strSample = std::string(DV_SAMPLES_DIR) + "/sample_tree.dvm";

// The built program's command-line export of the sample to strTarget, its settings in strFolder; true when
// it ended with status 0.
bool CommandLineExport(const std::string& strTarget, const std::string& strFolder)
{
    const dvtest::SProcessRun sRun = dvtest::RunInFolder(
        c_szProgram, {QString::fromStdString(c_strSample), "-export", QString::fromStdString(strTarget)},
        strFolder);
    return sRun.m_bFinished && sRun.m_nExitStatus == 0;
}

// Game options without the steps this version cannot run: the shared atlas, unwrapping and lightmap
// coordinates.
void WithoutMissingSteps(CCombinedExportDialog& cDialog)
{
    using EP = CCombinedExportDialog::EP;
    cDialog.Prop(EP::AtlasInclude)->SetAsInt(0);
    cDialog.Prop(EP::IncludeLightmapUVs)->SetAsBool(false);
    cDialog.Prop(EP::TextureUnwrapUVs)->SetAsBool(false);
}

class WindowExport : public dvtest::MainWindowExportTest
{
protected:
    // Chooses the file type whose entry names the extension and presses Export; the file dialog that
    // follows is answered with strTarget.
    // The export is started by triggering the entry, or by fnLaunch (the entry chosen with the mouse).
    // A document with stored atlas adjustments is asked about them as the dialog shows: strAtlasAnswer
    // ("Yes" or "No") answers that question.
    static void ExportAs(MainWindow& cWindow, const QString& strExtension, const QString& strTarget,
                         bool& bChose, const std::function<void(CCombinedExportDialog&)>& fnOptions = nullptr,
                         bool bGame = false, const std::function<void()>& fnLaunch = nullptr,
                         const QString& strAtlasAnswer = QString())
    {
        std::unique_ptr<dvtest::MessageBoxAnswer> pAtlasQuestion;
        if (!strAtlasAnswer.isEmpty())
            pAtlasQuestion = std::make_unique<dvtest::MessageBoxAnswer>(strAtlasAnswer);
        dvtest::FileDialogAnswer cFile(strTarget);
        dvtest::ModalDialogDriver<CCombinedExportDialog> cDriver(
            [&](CCombinedExportDialog& cDialog)
            {
                if (bGame)
                {
                    if (auto* pGame = cDialog.findChild<QPushButton*>("m_pGame"))
                        pGame->click();
                }
                auto* pType = cDialog.findChild<QComboBox*>("m_pFileType");
                auto* pButtons = cDialog.findChild<QDialogButtonBox*>("m_pButtonBox");
                const int nEntry =
                    pType != nullptr ? pType->findText("(*." + strExtension + ")", Qt::MatchEndsWith) : -1;
                if (nEntry < 0 || pButtons == nullptr)
                {
                    cDialog.reject();
                    return;
                }
                pType->setCurrentIndex(nEntry);
                if (fnOptions)
                    fnOptions(cDialog);
                bChose = true;
                pButtons->button(QDialogButtonBox::Ok)->click();
            });
        if (fnLaunch)
            fnLaunch();
        else
            cWindow.actionExport->trigger();
        EXPECT_TRUE(cDriver.Acted());
        EXPECT_TRUE(cFile.Answered());
        if (pAtlasQuestion != nullptr)
        {
            EXPECT_TRUE(pAtlasQuestion->Answered());
            EXPECT_NE(-1, pAtlasQuestion->Text().indexOf("Manual atlas adjustments"))
                << pAtlasQuestion->Text().toStdString();
        }
    }

    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(WindowExport, ExportMeshWritesObjAndFbxThatReadAsTheCommandLinesExport)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree));
    ASSERT_TRUE(pWindow->actionExport->isEnabled());

    for (const char* szExtension : {"obj", "fbx"})
    {
        const QString strExtension = QString::fromLatin1(szExtension);
        const std::string strExpected = m_cDir.File(std::string("command_line.") + szExtension);
        ASSERT_TRUE(CommandLineExport(strExpected, m_cDir.Path()));
        const dvtest::SRead sExpected = dvtest::ReadBack(strExpected);
        ASSERT_TRUE(sExpected.m_bRead) << strExpected;
        ASSERT_GT(sExpected.m_uiFaces, 0u);

        const std::string strTarget = m_cDir.File(std::string("window.") + szExtension);
        bool bChose = false;
        ExportAs(*pWindow, strExtension, QString::fromStdString(strTarget), bChose);
        ASSERT_TRUE(bChose) << "no file type for " << szExtension;
        const dvtest::SRead sWritten = dvtest::ReadBack(strTarget);
        ASSERT_TRUE(sWritten.m_bRead) << strTarget;
        EXPECT_EQ(sExpected.m_uiMeshes, sWritten.m_uiMeshes) << szExtension;
        EXPECT_EQ(sExpected.m_uiFaces, sWritten.m_uiFaces) << szExtension;
        EXPECT_EQ(sExpected.m_uiVertices, sWritten.m_uiVertices) << szExtension;
    }
    // The OBJ's materials lie beside it.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File("window.mtl"))));
    // A written export has the view compute its occlusion again.
    EXPECT_TRUE(pTree->GetModel().m_bAmbientOcclusionRequest);
}

// A plain export keeps the stored atlas adjustments, and an export that failed or was cancelled changes
// nothing of the document: adjustments, modified mark, occlusion.
TEST_F(WindowExport, AFailedOrCancelledExportLeavesTheDocumentAsItWas)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    SAtlasTransform sMoved;
    sMoved.m_fTranslateX = 0.125f;
    cModel.m_mapAtlasAdjustments = {{"Bark", sMoved}};
    pTree->SetModified(false);
    cModel.m_bAmbientOcclusionRequest = false;
    const auto fnUnchanged = [&](const char* szWhen)
    {
        EXPECT_EQ(1u, cModel.m_mapAtlasAdjustments.size()) << szWhen;
        EXPECT_EQ(0.125f, cModel.m_mapAtlasAdjustments["Bark"].m_fTranslateX) << szWhen;
        EXPECT_FALSE(pTree->IsModified()) << szWhen;
        EXPECT_FALSE(cModel.m_bAmbientOcclusionRequest) << szWhen;
    };

    {
        // The dialog asks about the stored adjustments as it shows; kept, then cancelled.
        dvtest::MessageBoxAnswer cKeep("Yes");
        dvtest::ModalDialogDriver<CCombinedExportDialog> cCancel([](CCombinedExportDialog& cDialog)
                                                                 { cDialog.reject(); });
        pWindow->actionExport->trigger();
        EXPECT_TRUE(cKeep.Answered());
        EXPECT_TRUE(cCancel.Acted());
    }
    fnUnchanged("after Cancel");

    // Nothing can be made in /proc, whoever runs the test. The failure's box is answered once the
    // dialog's own question has been.
    const QString strUnwritable = "/proc/tree.obj";
    std::unique_ptr<dvtest::MessageBoxAnswer> pFailure;
    bool bChose = false;
    ExportAs(
        *pWindow, "obj", strUnwritable, bChose,
        [&pFailure](CCombinedExportDialog&) { pFailure = std::make_unique<dvtest::MessageBoxAnswer>("OK"); },
        false, nullptr, "Yes");
    ASSERT_TRUE(bChose);
    ASSERT_NE(nullptr, pFailure);
    EXPECT_TRUE(pFailure->Answered());
    EXPECT_NE(std::string::npos, pFailure->Text().toStdString().find("/proc/tree.obj"))
        << pFailure->Text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(strUnwritable));
    EXPECT_FALSE(QFileInfo::exists("/proc/tree.mtl"));
    fnUnchanged("after a failed export");

    // A written plain export keeps the adjustments, which belong to the game atlas.
    bChose = false;
    ExportAs(*pWindow, "obj", QString::fromStdString(m_cDir.File("plain.obj")), bChose, nullptr, false,
             nullptr, "Yes");
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File("plain.obj"))));
    EXPECT_EQ(0.125f, cModel.m_mapAtlasAdjustments["Bark"].m_fTranslateX);
    EXPECT_FALSE(pTree->IsModified());
}

// Three documents exported as one combined game export with "Sequential" names: the files take the chosen
// name and then its numbered forms, beside the shared material library; the property bar's Export
// button runs the same command.
TEST_F(WindowExport, ACombinedExportOfThreeDocumentsNamesTheFilesInSequence)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    for (const char* szName : {"second.dvm", "third.dvm"})
    {
        const QString strCopy = QString::fromStdString(m_cDir.File(szName));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(c_strSample), strCopy));
        ASSERT_TRUE(pWindow->LoadFile(strCopy, false, false));
    }
    ASSERT_EQ(3u, pWindow->GetTreeWindows().size());
    // Each tab shown once computes its document.
    for (QMdiSubWindow* pTab : pWindow->mdiArea->subWindowList(QMdiArea::CreationOrder))
    {
        pWindow->mdiArea->setActiveSubWindow(pTab);
        CTreeWindow* pShown = pWindow->GetActiveTreeWindow(false);
        ASSERT_NE(nullptr, pShown);
        ASSERT_TRUE(WaitForTheTree(*pShown));
    }

    {
        dvtest::ModalDialogDriver<CCombinedExportDialog> cCancel([](CCombinedExportDialog& cDialog)
                                                                 { cDialog.reject(); });
        pWindow->RunPropertyBarCommand(CPropertyBarHost::COMMAND_EXPORT);
        EXPECT_TRUE(cCancel.Acted()) << "the property bar's Export button opened no export dialog";
    }

    bool bChose = false;
    ExportAs(
        *pWindow, "obj", QString::fromStdString(m_cDir.File("Oak.obj")), bChose,
        [](CCombinedExportDialog& cDialog)
        {
            using EP = CCombinedExportDialog::EP;
            cDialog.Prop(EP::CombinedExport)->SetAsBool(true);
            cDialog.Prop(EP::CombinedTreeFilenames)->SetAsInt(0);
            WithoutMissingSteps(cDialog);
        },
        true);
    ASSERT_TRUE(bChose);
    for (const char* szFile : {"Oak.obj", "Oak_2.obj", "Oak_3.obj"})
    {
        const std::string strPath = m_cDir.File(szFile);
        const dvtest::SRead sRead = dvtest::ReadBack(strPath);
        EXPECT_TRUE(sRead.m_bRead) << szFile;
        EXPECT_GT(sRead.m_uiFaces, 0u) << szFile;
    }
    // Every window computes its occlusion again; the atlas adjustments are the ones they held (none),
    // so no document is marked modified.
    for (CTreeWindow* pWindowTree : pWindow->GetTreeWindows())
    {
        EXPECT_TRUE(pWindowTree->GetModel().m_bAmbientOcclusionRequest);
        EXPECT_TRUE(pWindowTree->GetModel().m_mapAtlasAdjustments.empty());
        EXPECT_FALSE(pWindowTree->IsModified());
    }
}

// A game export gives the document the dialog's atlas adjustments once it is written: a changed set
// replaces the stored one and marks the document modified; a set within 1e-5 of the stored one leaves
// the mark as it was.
TEST_F(WindowExport, AGameExportKeepsTheDialogsAtlasAdjustmentsAndMarksOnlyAChange)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree));
    CTreeModel& cModel = pTree->GetModel();
    SAtlasTransform sStored;
    sStored.m_fScaleX = 0.5f;
    cModel.m_mapAtlasAdjustments = {{"Bark", sStored}};
    pTree->SetModified(false);

    const auto fnGameExport = [&](const std::map<std::string, SAtlasTransform>& mapChosen, const char* szFile)
    {
        bool bChose = false;
        ExportAs(
            *pWindow, "obj", QString::fromStdString(m_cDir.File(szFile)), bChose,
            [&mapChosen](CCombinedExportDialog& cDialog)
            {
                WithoutMissingSteps(cDialog);
                cDialog.SetAtlasAdjustments(mapChosen);
            },
            true, nullptr, "No");
        EXPECT_TRUE(bChose);
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(m_cDir.File(szFile)))) << szFile;
    };

    std::map<std::string, SAtlasTransform> mapNear = cModel.m_mapAtlasAdjustments;
    mapNear["Bark"].m_fScaleX += 5e-6f;
    fnGameExport(mapNear, "near.obj");
    EXPECT_FALSE(pTree->IsModified());

    SAtlasTransform sMoved;
    sMoved.m_fTranslateY = 0.25f;
    fnGameExport({{"Leaf", sMoved}}, "moved.obj");
    EXPECT_TRUE(pTree->IsModified());
    ASSERT_EQ(1u, cModel.m_mapAtlasAdjustments.count("Leaf"));
    EXPECT_EQ(0.25f, cModel.m_mapAtlasAdjustments["Leaf"].m_fTranslateY);
    EXPECT_EQ(0u, cModel.m_mapAtlasAdjustments.count("Bark"));
}

namespace
{
// The names of the objects that a raw XML export lists, in the file's order.
std::vector<std::string> XmlObjectNames(const std::string& strPath)
{
    std::vector<std::string> vNames;
    const std::string strText = dvtest::ReadFile(strPath);
    for (std::size_t uiAt = strText.find("<Object "); uiAt != std::string::npos;
         uiAt = strText.find("<Object ", uiAt + 1))
    {
        const std::size_t uiName = strText.find(" Name=\"", uiAt);
        const std::size_t uiEnd = uiName == std::string::npos ? uiName : strText.find('"', uiName + 7);
        if (uiEnd != std::string::npos && uiName < strText.find('>', uiAt))
            vNames.push_back(strText.substr(uiName + 7, uiEnd - uiName - 7));
    }
    return vNames;
}
} // namespace

// Three documents, each a different tree, exported together from File > Export mesh... chosen with the
// mouse, after a click on one document's tab: with "Sequential" names the active document's tree is the
// first file, and the others follow by the swap rule (the second active: second, first, third; the third
// active: third, second, first). Which tree a file holds is told by the counts of each document's own
// file, which an export under the tree names writes.
TEST_F(WindowExport, TheActiveDocumentLeadsTheSequentialNamesByTheSwapRule)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    const std::pair<const char*, const char*> aCopies[] = {{"leaf_tree.dvm", "second.dvm"},
                                                           {"frond_tree.dvm", "third.dvm"}};
    for (const auto& sCopy : aCopies)
    {
        const QString strCopy = QString::fromStdString(m_cDir.File(sCopy.second));
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString(std::string(DV_SAMPLES_DIR) + "/" + sCopy.first), strCopy));
        ASSERT_TRUE(pWindow->LoadFile(strCopy, false, false));
    }
    const QList<QMdiSubWindow*> vTabs = pWindow->mdiArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(3, vTabs.size());
    QTabBar* pTabBar = pWindow->mdiArea->findChild<QTabBar*>();
    ASSERT_NE(nullptr, pTabBar);
    ASSERT_EQ(3, pTabBar->count());
    // A click on a tab makes its document the active one; shown once, it computes its tree.
    const auto fnClickTab = [&](int nTab)
    {
        QTest::mouseClick(pTabBar, Qt::LeftButton, Qt::NoModifier, pTabBar->tabRect(nTab).center());
        ASSERT_TRUE(QTest::qWaitFor([&]() { return pWindow->mdiArea->activeSubWindow() == vTabs[nTab]; }))
            << "tab " << nTab;
        CTreeWindow* pShown = pWindow->GetActiveTreeWindow(false);
        ASSERT_NE(nullptr, pShown);
        ASSERT_TRUE(WaitForTheTree(*pShown));
    };
    for (int nTab : {0, 1, 2})
        ASSERT_NO_FATAL_FAILURE(fnClickTab(nTab));

    const auto fnExport = [&](const std::string& strFolder, int nNames)
    {
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File(strFolder))));
        bool bChose = false;
        ExportAs(
            *pWindow, "obj", QString::fromStdString(m_cDir.File(strFolder + "/Oak.obj")), bChose,
            [nNames](CCombinedExportDialog& cDialog)
            {
                using EP = CCombinedExportDialog::EP;
                cDialog.Prop(EP::CombinedExport)->SetAsBool(true);
                cDialog.Prop(EP::CombinedTreeFilenames)->SetAsInt(nNames);
                WithoutMissingSteps(cDialog);
            },
            true, [&]() { dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionExport); });
        ASSERT_TRUE(bChose);
    };
    // Each document's tree under its own name.
    ASSERT_NO_FATAL_FAILURE(fnExport("names", 1));
    std::vector<dvtest::SRead> vTrees;
    for (const char* szName : {"sample_tree.obj", "second.obj", "third.obj"})
    {
        vTrees.push_back(dvtest::ReadBack(m_cDir.File(std::string("names/") + szName)));
        ASSERT_TRUE(vTrees.back().m_bRead) << szName;
        ASSERT_GT(vTrees.back().m_uiFaces, 0u) << szName;
    }
    ASSERT_NE(vTrees[0].m_uiFaces, vTrees[1].m_uiFaces);
    ASSERT_NE(vTrees[0].m_uiFaces, vTrees[2].m_uiFaces);
    ASSERT_NE(vTrees[1].m_uiFaces, vTrees[2].m_uiFaces);

    struct SCase
    {
        int m_nActive;
        std::vector<int> m_vOrder;
    };
    const SCase aCases[] = {{1, {1, 0, 2}}, {2, {2, 1, 0}}};
    for (const SCase& sCase : aCases)
    {
        SCOPED_TRACE("active tab " + std::to_string(sCase.m_nActive));
        ASSERT_NO_FATAL_FAILURE(fnClickTab(sCase.m_nActive));
        const std::string strFolder = "active" + std::to_string(sCase.m_nActive);
        ASSERT_NO_FATAL_FAILURE(fnExport(strFolder, 0));
        const char* const aszFiles[] = {"Oak.obj", "Oak_2.obj", "Oak_3.obj"};
        for (std::size_t i = 0; i < 3; ++i)
        {
            const dvtest::SRead sRead = dvtest::ReadBack(m_cDir.File(strFolder + "/" + aszFiles[i]));
            ASSERT_TRUE(sRead.m_bRead) << aszFiles[i];
            const dvtest::SRead& sTree = vTrees[static_cast<std::size_t>(sCase.m_vOrder[i])];
            EXPECT_EQ(sTree.m_uiFaces, sRead.m_uiFaces) << aszFiles[i];
            EXPECT_EQ(sTree.m_uiVertices, sRead.m_uiVertices) << aszFiles[i];
        }
    }
}

// A game export to a format that groups by wind geometry type (the raw XML) writes its objects by wind
// geometry type whatever grouping the dialog shows; the plain export to the same format keeps the
// dialog's hierarchy, one object named after the file.
TEST_F(WindowExport, AGameExporterThatGroupsByWindGeometryTypeOverridesTheDialogsGrouping)
{
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree));
    const auto fnExport = [&](const char* szFile, bool bGame)
    {
        bool bChose = false;
        ExportAs(
            *pWindow, "xml", QString::fromStdString(m_cDir.File(szFile)), bChose,
            [](CCombinedExportDialog& cDialog)
            {
                WithoutMissingSteps(cDialog);
                cDialog.Prop(CCombinedExportDialog::EP::Grouping)
                    ->SetAsInt(SExportOptions::GROUPING_HIERARCHY);
            },
            bGame, [&]() { dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionExport); });
        ASSERT_TRUE(bChose) << szFile;
    };
    ASSERT_NO_FATAL_FAILURE(fnExport("plain.xml", false));
    ASSERT_NO_FATAL_FAILURE(fnExport("game.xml", true));
    EXPECT_EQ(std::vector<std::string>{"plain"}, XmlObjectNames(m_cDir.File("plain.xml")));
    // The sample's tree is all branches: one wind group below the level of detail.
    EXPECT_EQ((std::vector<std::string>{"LOD0", "Branches"}), XmlObjectNames(m_cDir.File("game.xml")));
}

// Blender, a second outside reader, imports the OBJ and FBX written from the window with the meshes,
// vertices, faces and corners of the command line's files.
TEST_F(WindowExport, BlenderReadsTheWindowsObjAndFbxAsTheCommandLines)
{
    const QString strBlender = QStandardPaths::findExecutable("blender");
    if (strBlender.isEmpty())
        GTEST_SKIP() << "blender is not on PATH (scripts/setup installs it): the outside reader's checks of "
                        "the window's exports are skipped";
    std::unique_ptr<MainWindow> pWindow;
    CTreeWindow* pTree = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenSampleWindow(pWindow, pTree));
    ASSERT_TRUE(WaitForTheTree(*pTree));
    const std::string strFolder = QDir(QString::fromStdString(m_cDir.Path())).canonicalPath().toStdString();
    QStringList vFiles;
    for (const char* szExtension : {"obj", "fbx"})
    {
        const std::string strCommandLine = std::string("command_line.") + szExtension;
        ASSERT_TRUE(CommandLineExport(strFolder + "/" + strCommandLine, strFolder)) << strCommandLine;
        bool bChose = false;
        const std::string strWindow = std::string("window.") + szExtension;
        ExportAs(*pWindow, szExtension, QString::fromStdString(strFolder + "/" + strWindow), bChose, nullptr,
                 false,
                 [&]() { dvtest::ChooseFromMenu(*pWindow, pWindow->menuFile, pWindow->actionExport); });
        ASSERT_TRUE(bChose) << szExtension;
        vFiles << QString::fromStdString(strCommandLine) << QString::fromStdString(strWindow);
    }
    dvtest::SProcessRun sRun;
    const std::string strReport = dvtest::RunBlenderScript(
        strBlender, strFolder, m_cDir.File("blender_report.txt"), QStringList{"counts"} + vFiles, sRun);
    ASSERT_TRUE(sRun.m_bFinished && sRun.m_nExitStatus == 0) << sRun.m_strOutput;
    std::map<std::string, dvtest::SBlenderCounts> mapBlender;
    ASSERT_TRUE(dvtest::ReadBlenderCounts(strReport, mapBlender)) << strReport;
    for (const char* szExtension : {"obj", "fbx"})
    {
        SCOPED_TRACE(szExtension);
        ASSERT_EQ(1u, mapBlender.count(std::string("command_line.") + szExtension)) << strReport;
        ASSERT_EQ(1u, mapBlender.count(std::string("window.") + szExtension)) << strReport;
        const dvtest::SBlenderCounts& sExpected = mapBlender[std::string("command_line.") + szExtension];
        const dvtest::SBlenderCounts& sWindow = mapBlender[std::string("window.") + szExtension];
        EXPECT_GT(sExpected.m_uiFaces, 0u);
        EXPECT_EQ(sExpected.m_uiMeshes, sWindow.m_uiMeshes);
        EXPECT_EQ(sExpected.m_uiVertices, sWindow.m_uiVertices);
        EXPECT_EQ(sExpected.m_uiFaces, sWindow.m_uiFaces);
        EXPECT_EQ(sExpected.m_uiCorners, sWindow.m_uiCorners);
    }
}
