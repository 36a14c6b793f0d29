#include "export/core/CExportManager.h"

#include "export/ExporterRegistration.h"
#include "export/core/CExportTransaction.h"
#include "export/core/CExportUi.h"
#include "export/core/CTreeGeometryExporter.h"
#include "framework/CAnalytics.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"
#include "scene/CWindStateMgr.h"

#include "tests/export/core/RecordingExportUi.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>
#include <omp.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Both exporters of the fixture register under this one extension, so the options and not the file
// name decide which of them runs.
const char* const c_pszTestExtension = "tqx";

using CRecordingUi = dvtest::CRecordingExportUi;

// What the test exporter saw while it ran.
struct SSeen
{
    int m_nCalls = 0;
    bool m_bHadOptions = false;
    bool m_bExporting = false;
    bool m_bGame = false;
    // Filled only when the exporter has a model pointer; otherwise it stays 0.
    unsigned int m_uiFrame = 0;
    // Starts at -1 so that an exporter that never ran differs from one that ran without lightmap
    // coordinates, which stores 0.
    int m_nLightmapSize = -1;
    int m_nFrameCount = 0;
    bool m_bReleasesSkins = false;
    int m_nTeam = 0;
};

// An exporter registered under the test extension (plain or game) whose behaviour each test sets. By
// default it writes "new" through a save file and commits it.
class CTestExporter : public CTreeGeometryExporter
{
public:
    // All members are initialised before the body runs, so IsGameExporter already gives the right
    // answer when Register is called.
    explicit CTestExporter(bool bGame) : m_bGame(bGame) { Register(c_pszTestExtension, this); }
    // The registry was given a raw pointer to this object, so the entry has to go before the
    // object does.
    ~CTestExporter() override { Unregister(c_pszTestExtension, this); }
    // A copy would never have been registered, yet its destructor would still call Unregister.
    CTestExporter(const CTestExporter&) = delete;
    CTestExporter& operator=(const CTestExporter&) = delete;

    bool IsGameExporter() const override { return m_bGame; }
    std::string GetExtension() const override { return c_pszTestExtension; }
    std::string GetName() const override { return "Test"; }
    // A format with lightmap coordinates, unless a test takes the option away.
    void SetupCombinedDialog(std::set<SExportOptions::EExportProperties>& setShown) override
    {
        // The manager computes lightmap coordinates for a game export only if the format offers
        // this option; without it the geometry's lightmap size is 0 even when the options ask for
        // them.
        if (m_bLightmapOption)
            setShown.insert(SExportOptions::EExportProperties::IncludeLightmapUVs);
    }

    // One of the conditions for letting the geometry release the model's skins; the others are a
    // discarded model and an export without animation.
    bool ReadsBatchesOnly() const override { return m_bBatchesOnly; }

    bool m_bLightmapOption = true;
    bool m_bBatchesOnly = false;
    // Runs between writing and committing; may cancel, throw or report progress.
    std::function<void()> m_fnMiddle;
    // Returned only after the commit has been tried, so false stands for an exporter that reports
    // failure after doing its work.
    bool m_bResult = true;
    SSeen m_sSeen;
    // Not owned. The fixture points it at its model so that ExportFile can note the timeline frame
    // current during the export.
    CTreeModel* m_pModel = nullptr;

protected:
    // Notes the state first, then writes, then runs the hook, then commits. A hook that throws
    // therefore leaves with the file written but not committed.
    bool ExportFile() override
    {
        // Asks the shared manager, so the noted values describe an export only if that export was
        // started on CExportManager::Get().
        CExportManager* pManager = CExportManager::Get();
        ++m_sSeen.m_nCalls;
        m_sSeen.m_bHadOptions = pManager->GetCurrentOptions() != nullptr;
        m_sSeen.m_bExporting = pManager->IsExporting();
        m_sSeen.m_bGame = m_bGame;
        m_sSeen.m_nLightmapSize = m_pGeometry->GetLightmapSize();
        m_sSeen.m_nFrameCount = m_pGeometry->m_nFrameCount;
        m_sSeen.m_bReleasesSkins = m_pGeometry->ReleasesSkins();
        // Read on the thread that runs the export, where it gives the team size the next parallel
        // loop would use.
        m_sSeen.m_nTeam = omp_get_max_threads();
        if (m_pModel != nullptr)
        {
            m_sSeen.m_uiFrame = m_pModel->GetTimelineData().m_uiCurrentFrame;
        }
        // Lives until the method ends. An early return or an exception destroys it uncommitted,
        // and the older file at the output path then stays.
        CExportTransaction cFiles;
        OrlSaveFile* pFile = cFiles.Open(m_strOutputPath, false);
        if (pFile == nullptr || !pFile->Write("new", 3))
        {
            return false;
        }
        if (m_fnMiddle)
        {
            m_fnMiddle();
        }
        // Commit stands on the left so that it runs even when m_bResult is false.
        return cFiles.Commit() && m_bResult;
    }

private:
    bool m_bGame;
};

// Gives each test a fresh folder, model, options and pair of exporters, while the manager and the
// application object are shared by all of them. What a test sets on those two must be undone or
// cleared here.
class ExportManagerTest : public testing::Test
{
protected:
    ExportManagerTest()
    {
        m_cExporter.m_pModel = &m_cModel;
        m_cGameExporter.m_pModel = &m_cModel;
        // Messages left by an earlier test would otherwise satisfy a later Contains check.
        dvtest::SysApp().Clear();
    }
    // The body runs before the members are destroyed, so the shared manager lets go of m_cUi while
    // it still exists.
    ~ExportManagerTest() override { CExportManager::Get()->SetUi(nullptr); }

    // Start on the shared manager; the standard output of the export is kept in m_strOut.
    CExportManager::EResult Export(const std::string& strPath,
                                   CExportManager::EModelAfter eModel = CExportManager::EModelAfter::KEPT)
    {
        // googletest allows one capture of standard output at a time, so this helper must not be
        // called from within a running export.
        testing::internal::CaptureStdout();
        // m_mapUsage is handed over for Start to add its counts to; the summary test reads them
        // back from the same map.
        const CExportManager::EResult eResult = CExportManager::Get()->Start(
            &m_cModel, m_sOptions, QString::fromStdString(strPath), m_mapUsage, eModel);
        m_strOut = testing::internal::GetCapturedStdout();
        return eResult;
    }

    // A file at the path with older content.
    std::string OldFile(const std::string& strName) const { return m_cDir.WriteFile(strName, "old"); }

    dvtest::TempDir m_cDir;
    // Declared before the exporters and so destroyed after them, which keeps their m_pModel
    // pointers valid for their whole life.
    CTreeModel m_cModel;
    CTestExporter m_cExporter{false};
    CTestExporter m_cGameExporter{true};
    SExportOptions m_sOptions;
    // Holds an entry from the start so that a test can see that Start adds to the map and does not
    // replace it.
    std::map<std::string, std::string> m_mapUsage{{"Grouping", "LOD"}};
    CRecordingUi m_cUi;
    std::string m_strOut;
};
} // namespace

TEST_F(ExportManagerTest, CommandLineExportWritesThroughTheRegisteredExporter)
{
    CExportManager::Get()->SetUi(&m_cUi);
    EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);
    // The upper-case extension must still find the exporter registered in lower case.
    const std::string strPath = m_cDir.File("Tree.TQX");

    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN);
    EXPECT_EQ(dvtest::ReadFile(strPath), "new");
    EXPECT_EQ(m_cExporter.m_sSeen.m_nCalls, 1);
    EXPECT_EQ(m_cGameExporter.m_sSeen.m_nCalls, 0);
    EXPECT_TRUE(m_cExporter.m_sSeen.m_bHadOptions);
    // Without a GUI the dialog is never shown.
    EXPECT_FALSE(m_cExporter.m_sSeen.m_bExporting);
    // The UI object is set, so a count of 0 means that the manager chose not to show the dialog,
    // not that it had none.
    EXPECT_EQ(m_cUi.m_nShown, 0);
    // One line says what was written, as batch tools do: the stand-in exporter's file and no geometry.
    EXPECT_EQ(m_strOut, "Wrote 1 file (" + strPath + "): 0 vertices, 0 triangles.\n");
    EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);
    EXPECT_EQ(m_cUi.m_nWaitCursors, 1);
    // Only a lower bound: restoring the cursor more than once is accepted, leaving it unrestored
    // is not.
    EXPECT_GE(m_cUi.m_nRestoredCursors, 1);
}

// The line names what the export put in place and nothing that another program wrote into the same
// folder meanwhile (a compiler's temporary files in /tmp): the target first, a side file committed with it
// by name, one in a sub-folder by its path; an older file left as it was is not named either.
TEST_F(ExportManagerTest, CommandLineLineNamesOnlyTheExportsOwnFiles)
{
    const std::string strPath = m_cDir.File("Tree.TQX");
    OldFile("untouched.txt");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_cDir.File("maps"))));
    m_cExporter.m_fnMiddle = [&]
    {
        // Written straight to the folder and not through a transaction, so it must not be counted
        // although it appears during the export.
        m_cDir.WriteFile("stranger.s", "another program's file");
        // This transaction commits while the exporter's own is still open. The target is
        // nevertheless expected first in the printed line, so the order of the commits does not
        // decide the order of the names.
        CExportTransaction cSide;
        for (const std::string& strSide : {m_cDir.File("Tree.mtl"), m_cDir.File("maps/bark.png")})
        {
            OrlSaveFile* pSide = cSide.Open(strSide, false);
            // An ASSERT that fails in here leaves only the lambda; the export itself goes on.
            ASSERT_NE(pSide, nullptr);
            ASSERT_TRUE(pSide->Write("side", 4));
        }
        ASSERT_TRUE(cSide.Commit());
    };
    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN);
    // Three files: the target with its full path, Tree.mtl by its bare name because it lies beside
    // the target, and bark.png with its full path because it lies in a sub-folder. Neither
    // stranger.s nor untouched.txt is counted.
    EXPECT_EQ(m_strOut, "Wrote 3 files (" + strPath + ", Tree.mtl, " + m_cDir.File("maps/bark.png") +
                            "): 0 vertices, 0 triangles.\n");
    // A second export starts its own list: the side files are not named again when it does not write them.
    m_cExporter.m_fnMiddle = nullptr;
    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN);
    EXPECT_EQ(m_strOut, "Wrote 1 file (" + strPath + "): 0 vertices, 0 triangles.\n");
}

TEST_F(ExportManagerTest, GameOptionsChooseTheGameExporter)
{
    m_sOptions.GameMode = true;
    m_sOptions.IncludeLightmapUVs = false;
    // A game export that draws an atlas is refused without a display, so the atlas has to be off
    // for this export to reach the exporter.
    m_sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_NOTHING;
    EXPECT_EQ(Export(m_cDir.File("tree.tqx")), CExportManager::EXPORT_WRITTEN);
    EXPECT_EQ(m_cGameExporter.m_sSeen.m_nCalls, 1);
    EXPECT_EQ(m_cExporter.m_sSeen.m_nCalls, 0);
}

TEST_F(ExportManagerTest, CommandLineFailurePrintsALineAndOpensNoBox)
{
    // With a UI object in place, the empty failure list below shows that the box was held back and
    // not merely that nobody could record it.
    CExportManager::Get()->SetUi(&m_cUi);
    const std::string strPath = OldFile("tree.tqx");
    m_cExporter.m_bResult = false;

    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_FAILED);
    // The comparison is exact, so a second line or any other output would fail it too.
    EXPECT_EQ(m_strOut, "<dravolith error> Something went wrong when exporting [" + strPath + "].\n");
    EXPECT_TRUE(m_cUi.m_vFailures.empty());
}

TEST_F(ExportManagerTest, NameWithoutAnExporterFailsWithAMessage)
{
    // Three ways to have no usable extension: a dot only in the folder name, a dot with nothing
    // after it, and an extension that nobody registered.
    for (const std::string strName : {"a.b/tree", "tree.", "tree.unknown"})
    {
        dvtest::SysApp().Clear();
        // The folder a.b is never created. The log message checked below shows that the failure
        // comes from looking up the exporter and not from opening a file.
        const std::string strPath = m_cDir.Path() + "/" + strName;
        EXPECT_EQ(Export(strPath), CExportManager::EXPORT_FAILED) << strName;
        EXPECT_TRUE(dvtest::SysApp().Contains("No exporter found for file [" + strPath + "]")) << strName;
        EXPECT_NE(m_strOut.find("Something went wrong when exporting [" + strPath + "]"), std::string::npos);
    }
    EXPECT_EQ(m_cExporter.m_sSeen.m_nCalls, 0);
}

TEST_F(ExportManagerTest, ExceptionInsideTheExportEndsItAsAFailure)
{
    const std::string strPath = OldFile("tree.tqx");
    for (const bool bAllocation : {true, false})
    {
        dvtest::SysApp().Clear();
        // Throws after "new" was written but before the commit, the moment at which a careless end
        // could damage the older file.
        m_cExporter.m_fnMiddle = [bAllocation]
        {
            if (bAllocation)
            {
                throw std::bad_alloc();
            }
            throw std::runtime_error("broken mesh");
        };
        EXPECT_EQ(Export(strPath), CExportManager::EXPORT_FAILED);
        // std::bad_alloc gets a message of its own, while other exceptions are reported with their
        // what() text.
        EXPECT_TRUE(dvtest::SysApp().Contains(bAllocation ? "Not enough memory" : "broken mesh"));
        EXPECT_NE(m_strOut.find("Something went wrong when exporting"), std::string::npos);
        // The half-written file was dropped; the older one stays.
        EXPECT_EQ(dvtest::ReadFile(strPath), "old");
        // The current options must be reset on the way out of an exception as well, or the manager
        // would seem to be exporting still.
        EXPECT_EQ(CExportManager::Get()->GetCurrentOptions(), nullptr);
    }
}

TEST_F(ExportManagerTest, InteractiveFailureShowsTheBoxOnce)
{
    // Makes the application count as interactive for the rest of this scope; its destruction ends
    // that before the fixture is torn down.
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&m_cUi);
    const std::string strPath = m_cDir.File("tree.tqx");
    m_cExporter.m_bResult = false;

    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_FAILED);
    EXPECT_EQ(m_cUi.m_vFailures, std::vector<std::string>{strPath});
    // With a GUI the box takes the place of the printed line, so the user is told once and not
    // twice.
    EXPECT_EQ(m_strOut, "");
    // IsExporting follows the visible dialog: true within the export here, but false in the
    // command-line test although an export was running there too.
    EXPECT_TRUE(m_cExporter.m_sSeen.m_bExporting);
    EXPECT_FALSE(m_cUi.m_bVisible);
    EXPECT_FALSE(CExportManager::Get()->IsExporting());
}

TEST_F(ExportManagerTest, CancelKeepsTheOlderFileShowsNoBoxAndIsReported)
{
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&m_cUi);
    const std::string strPath = OldFile("tree.tqx");
    // The user presses Cancel while the file is being written.
    m_cExporter.m_fnMiddle = [this] { m_cUi.m_bCancelled = true; };

    // Cancelling has a result of its own, so a caller can tell it from a failure; no box is shown
    // because the user already knows.
    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_CANCELLED);
    EXPECT_EQ(dvtest::ReadFile(strPath), "old");
    EXPECT_TRUE(m_cUi.m_vFailures.empty());
    EXPECT_EQ(m_strOut, "");
}

TEST_F(ExportManagerTest, CancelledObjExportFailsAndKeepsTheOlderFile)
{
    // The user presses Cancel once the geometry is being written.
    class CCancelOnGeometry : public CRecordingUi
    {
    public:
        void SetProgressMessage(const QString& strMessage) override
        {
            // The base records the message first. The flag below is sticky, so a later message
            // cannot take the cancellation back.
            CRecordingUi::SetProgressMessage(strMessage);
            m_bCancelled = m_bCancelled || strMessage == "Exporting geometry";
        }
    } cUi;
    RegisterExporters();
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&cUi);
    const std::string strPath = OldFile("tree.obj");

    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_CANCELLED);
    EXPECT_EQ(dvtest::ReadFile(strPath), "old");
    EXPECT_TRUE(cUi.m_vFailures.empty());
    // cUi is a local and dies before the fixture's destructor runs, so the shared manager must
    // drop the pointer here.
    CExportManager::Get()->SetUi(nullptr);
}

TEST_F(ExportManagerTest, WithoutAGuiNothingIsCancelledAndProgressIsInert)
{
    CExportManager cManager;
    cManager.SetUi(&m_cUi);
    // The flag is set while the dialog is hidden, and WasCancelled must ignore it: a cancel counts
    // only when there was a dialog to press it in.
    m_cUi.m_bCancelled = true;
    // Hidden dialog: nothing reaches it and nothing is cancelled.
    cManager.SetProgress("Exporting geometry", 0.5f);
    EXPECT_FALSE(cManager.WasCancelled());
    EXPECT_FALSE(cManager.IsExporting());
    EXPECT_TRUE(m_cUi.m_vMessages.empty());
    EXPECT_EQ(m_cUi.m_nRepaints, 0);

    // A manager that never got a UI object must take the same calls without touching a null
    // pointer.
    CExportManager cWithoutUi;
    cWithoutUi.SetProgress("Exporting geometry", 0.5f);
    EXPECT_FALSE(cWithoutUi.WasCancelled());
    EXPECT_FALSE(cWithoutUi.IsExporting());
}

TEST_F(ExportManagerTest, ProgressProcessesEventsOnlyWhenDue)
{
    CExportManager cManager;
    cManager.SetUi(&m_cUi);
    // Stands in for a running export: the manager takes the visible dialog as the sign that one is
    // under way, so Start is not needed.
    m_cUi.m_bVisible = true;
    int nDelivered = 0;
    // Posts an event that only processing events delivers.
    const auto Post = [&nDelivered]
    {
        // A queued call waits in the application's event queue until events are processed, so
        // nDelivered counts the times the manager did that. The counter is captured by reference
        // and must outlive the queued call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&nDelivered] { ++nDelivered; }, Qt::QueuedConnection);
    };

    Post();
    // The first report (previous fraction 0) always processes events.
    cManager.SetProgress("Exporting geometry", 0.25f);
    EXPECT_EQ(nDelivered, 1);
    EXPECT_EQ(m_cUi.m_nRepaints, 1);
    EXPECT_EQ(m_cUi.m_strMessage, "Exporting geometry");
    EXPECT_FLOAT_EQ(m_cUi.m_fFraction, 0.25f);

    // This event stays pending through the next two calls and is delivered only when the message
    // changes.
    Post();
    // The same message soon after: the dialog takes the values but no events run.
    cManager.SetProgress("Exporting geometry", 0.5f);
    EXPECT_EQ(nDelivered, 1);
    EXPECT_FLOAT_EQ(m_cUi.m_fFraction, 0.5f);
    // Cancellation is polled at most every 250 ms.
    EXPECT_FALSE(cManager.WasCancelled());
    EXPECT_EQ(nDelivered, 1);

    // A new message always processes them.
    cManager.SetProgress("Exporting materials", 0.6f);
    // The count goes from 1 to 2 through the event that was posted before the second report; the
    // changed message overrides the time limit.
    EXPECT_EQ(nDelivered, 2);
    EXPECT_EQ(m_cUi.m_nRepaints, 2);

    // Once more than 250 ms passed, polling for cancellation processes events too.
    Post();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(cManager.WasCancelled());
    EXPECT_EQ(nDelivered, 3);
    // After more than 500 ms an unchanged message processes them again.
    Post();
    // The wait counts from the poll above, which was the last time events were processed; 520 ms
    // is just past the 500 ms limit for an unchanged message.
    std::this_thread::sleep_for(std::chrono::milliseconds(520));
    cManager.SetProgress("Exporting materials", 0.7f);
    EXPECT_EQ(nDelivered, 4);

    m_cUi.m_bCancelled = true;
    // The same flag that was ignored on the hidden dialog counts now that the dialog is visible.
    EXPECT_TRUE(cManager.WasCancelled());
}

TEST_F(ExportManagerTest, OptionsAskingForUnavailableStepsFailWithoutWriting)
{
    // Each row turns on one step that draws maps: unwrapping for the plain export, an atlas for
    // the game export. No interactive application is set up, so both must be refused.
    const struct
    {
        bool m_bGame;
        bool m_bLightmap;
        int m_nAtlas;
        bool m_bUnwrap;
        const char* m_pszMessage;
    } aCases[] = {
        // The unwrapped maps are drawn through OpenGL: without a display nothing can be drawn.
        {false, false, SExportOptions::ATLAS_INCLUDE_NOTHING, true, "needs a display"},
        {true, false, SExportOptions::ATLAS_INCLUDE_NON_WRAPPING, false, "needs a display"},
    };
    const std::string strPath = OldFile("tree.tqx");
    for (const auto& sCase : aCases)
    {
        dvtest::SysApp().Clear();
        m_sOptions.GameMode = sCase.m_bGame;
        m_sOptions.IncludeLightmapUVs = sCase.m_bLightmap;
        m_sOptions.AtlasInclude = sCase.m_nAtlas;
        m_sOptions.TextureUnwrapUVs = sCase.m_bUnwrap;
        EXPECT_EQ(Export(strPath), CExportManager::EXPORT_FAILED) << sCase.m_pszMessage;
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_pszMessage)) << sCase.m_pszMessage;
        EXPECT_EQ(dvtest::ReadFile(strPath), "old");
    }
    // The sum covers both exporters, so neither was called; the refusal comes before any export
    // code runs.
    EXPECT_EQ(m_cExporter.m_sSeen.m_nCalls + m_cGameExporter.m_sSeen.m_nCalls, 0);

    // Lightmap coordinates are computed now: a game format that writes them gets them at the start
    // node's resolution, and one that does not is exported without them.
    for (const bool bLightmapOption : {true, false})
    {
        dvtest::SysApp().Clear();
        m_cGameExporter.m_bLightmapOption = bLightmapOption;
        // Puts the lightmap size back to -1, so a value left from the first round cannot pass for
        // that of the second.
        m_cGameExporter.m_sSeen = SSeen();
        m_sOptions.GameMode = true;
        m_sOptions.IncludeLightmapUVs = true;
        m_sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_NOTHING;
        m_sOptions.TextureUnwrapUVs = false;
        EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN) << bLightmapOption;
        EXPECT_EQ(m_cGameExporter.m_sSeen.m_nLightmapSize, bLightmapOption ? 128 : 0);
        EXPECT_FALSE(dvtest::SysApp().Contains("cannot compute")) << bLightmapOption;
    }
}

TEST_F(ExportManagerTest, BillboardOnlyComputesNeitherLightmapNorUnwrap)
{
    // The options ask for an atlas, which would be refused without a display.
    dvtest::CInteractiveSysApp cGui;
    CExportManager::Get()->SetUi(&m_cUi);
    m_sOptions.GameMode = true;
    m_sOptions.IncludeLightmapUVs = true;
    m_sOptions.AtlasInclude = SExportOptions::ATLAS_INCLUDE_EVERYTHING;
    m_sOptions.GroupingLod = SExportOptions::GROUPING_LOD_BILLBOARD_ONLY;

    EXPECT_EQ(Export(m_cDir.File("tree.tqx")), CExportManager::EXPORT_WRITTEN);
    // The same default model gives 128 in the test before, where the lightmap is computed at the
    // start node's resolution; a billboard-only export uses 16.
    EXPECT_EQ(m_cGameExporter.m_sSeen.m_nLightmapSize, 16);
    EXPECT_EQ(m_cUi.m_vMessages.front(), "Generating lightmap UVs");
}

TEST_F(ExportManagerTest, AnimatedExportsEndAtTimelineFrameZero)
{
    // Each row starts at frame 7 with an end frame of 40. Growth is written at frame 40 and gives
    // 40 frames; wind gives 5 s x 30 = 150 whatever the timeline says; a still export gives 1.
    const struct
    {
        bool m_bGrowth;
        bool m_bCollisions;
        bool m_bWind;
        int m_nStrengthFrom;
        unsigned int m_uiFrameSeen;
        unsigned int m_uiFrameAfter;
        // Growth exports the timeline's frames; wind its default 5 s at 30 frames per second.
        int m_nFrameCount;
    } aCases[] = {
        // Growth: exported at the timeline's end frame, left at frame 0; with collisions the pass runs
        // here first.
        {true, false, false, SExportOptions::WIND_STRENGTH_CURRENT, 40, 0, 40},
        {true, true, false, SExportOptions::WIND_STRENGTH_CURRENT, 40, 0, 40},
        // Wind with its strength from the timeline: exported where it stands, left at frame 0.
        {false, false, true, SExportOptions::WIND_STRENGTH_TIMELINE, 7, 0, 150},
        // Other exports leave the frame alone.
        {false, false, true, SExportOptions::WIND_STRENGTH_CUSTOM, 7, 7, 150},
        {false, false, false, SExportOptions::WIND_STRENGTH_TIMELINE, 7, 7, 1},
    };
    for (const auto& sCase : aCases)
    {
        m_cModel.EnableLeafCollision(sCase.m_bCollisions);
        STimelineData sTimeline = m_cModel.GetTimelineData();
        // Growth is on in the timeline for every row, so only the export option decides whether it
        // is exported.
        sTimeline.m_bGrowth = true;
        sTimeline.m_uiEndFrame = 40;
        m_cModel.SetTimelineData(sTimeline);
        // Must follow SetTimelineData: the copied data still holds the frame that the export
        // before left, which is 0 after a growth row.
        m_cModel.SetTimelineCurrentFrame(7);
        m_sOptions.AnimationGrowth = sCase.m_bGrowth;
        m_sOptions.AnimationWind = sCase.m_bWind;
        m_sOptions.AnimationWindStrengthFrom = sCase.m_nStrengthFrom;

        EXPECT_EQ(Export(m_cDir.File("tree.tqx")), CExportManager::EXPORT_WRITTEN);
        EXPECT_EQ(m_cExporter.m_sSeen.m_uiFrame, sCase.m_uiFrameSeen);
        EXPECT_EQ(m_cModel.GetTimelineData().m_uiCurrentFrame, sCase.m_uiFrameAfter);
        // No row may leave a collision pass outstanding, whether or not collisions were enabled.
        EXPECT_FALSE(m_cModel.m_bCollisionPending);
        EXPECT_EQ(m_cExporter.m_sSeen.m_nFrameCount, sCase.m_nFrameCount);
    }
}

TEST_F(ExportManagerTest, OnlyAStillExportOfADiscardedModelByABatchReaderReleasesTheSkins)
{
    using EModelAfter = CExportManager::EModelAfter;
    // The first row meets every condition and each later row breaks exactly one, so a wrong result
    // points at the condition that was missed.
    const struct
    {
        const char* m_pName;
        EModelAfter m_eModel;
        bool m_bBatchesOnly;
        bool m_bGrowth;
        bool m_bWind;
        bool m_bReleases;
    } aCases[] = {
        {"discarded, still, batches only", EModelAfter::DISCARDED, true, false, false, true},
        {"kept", EModelAfter::KEPT, true, false, false, false},
        {"an exporter that reads the skins", EModelAfter::DISCARDED, false, false, false, false},
        {"growth gathers every frame", EModelAfter::DISCARDED, true, true, false, false},
        {"wind batches every frame", EModelAfter::DISCARDED, true, false, true, false},
    };
    STimelineData sTimeline = m_cModel.GetTimelineData();
    sTimeline.m_bGrowth = true;
    // Four frames keep the growth row short.
    sTimeline.m_uiEndFrame = 4;
    m_cModel.SetTimelineData(sTimeline);
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        m_cExporter.m_bBatchesOnly = sCase.m_bBatchesOnly;
        m_sOptions.AnimationGrowth = sCase.m_bGrowth;
        m_sOptions.AnimationWind = sCase.m_bWind;
        // The exporter is shared by all rows, so its call count must start at 0 again for the
        // check below.
        m_cExporter.m_sSeen = SSeen();
        EXPECT_EQ(Export(m_cDir.File("tree.tqx"), sCase.m_eModel), CExportManager::EXPORT_WRITTEN);
        EXPECT_EQ(m_cExporter.m_sSeen.m_nCalls, 1);
        EXPECT_EQ(m_cExporter.m_sSeen.m_bReleasesSkins, sCase.m_bReleases);
    }
}

// The export's loops run on the model's compute team, not on every core, and the caller's team size is
// back afterwards.
TEST_F(ExportManagerTest, TheExportRunsOnTheModelsComputeTeam)
{
    const int nKept = omp_get_max_threads();
    for (const int nThreads : {1, 3})
    {
        // The value need not match the machine's cores, because OpenMP reports the team size that
        // was requested.
        m_cModel.SetComputeThreadCount(nThreads);
        EXPECT_EQ(Export(m_cDir.File("team.tqx")), CExportManager::EXPORT_WRITTEN) << nThreads;
        EXPECT_EQ(m_cExporter.m_sSeen.m_nTeam, nThreads);
        EXPECT_EQ(omp_get_max_threads(), nKept);
    }
}

TEST_F(ExportManagerTest, SummaryIsShownOnlyWithAGuiAndTheUsageEventIsAlwaysBuilt)
{
    CExportManager::Get()->SetUi(&m_cUi);
    m_sOptions.ShowSummary = true;
    m_cModel.m_sStats.m_uiBones = 12;
    // Index 0 is reported as branches and index 7 as leaves; the different counts would reveal
    // swapped entries.
    m_cModel.m_sStats.m_auiPolygons[0] = 1000;
    m_cModel.m_sStats.m_auiPolygons[7] = 24;
    const std::string strPath = m_cDir.File("tree.tqx");

    // Command line: no window.
    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN);
    EXPECT_TRUE(m_cUi.m_vSummaries.empty());
    EXPECT_EQ(m_mapUsage["BoneCount"], "12");
    EXPECT_EQ(m_mapUsage["PolyCountBranches"], "1000");
    EXPECT_EQ(m_mapUsage["PolyCountLeaves"], "24");
    // The entry that was there before the export must survive next to the new counts.
    EXPECT_EQ(m_mapUsage["Grouping"], "LOD");
    const std::string strEvent = CAnalytics::Get()->GetLastEventText();
    EXPECT_NE(strEvent.find("\"type\": \"marrowick.dravolith.export.v7\""), std::string::npos) << strEvent;
    // The usage map holds the count as text, but the event has to carry it as a bare JSON number
    // without quotes.
    EXPECT_NE(strEvent.find("\t\t\"PolyCountBranches\":1000"), std::string::npos) << strEvent;

    {
        dvtest::CInteractiveSysApp cGui;
        EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN);
        // Stops the test if the list is empty, since the next check reads element 0.
        ASSERT_EQ(m_cUi.m_vSummaries.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix.
        EXPECT_EQ(m_cUi.m_vSummaries[0].rfind(m_cDir.Path() + "/tree.tqx\n{\n\tGeometry\n", 0), 0u)
            << m_cUi.m_vSummaries[0];

        // Not asked for: no window either.
        m_sOptions.ShowSummary = false;
        EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN);
        EXPECT_EQ(m_cUi.m_vSummaries.size(), 1u);
    }
}

TEST_F(ExportManagerTest, StartDuringAnExportIsRefusedAndLeavesTheRunningOneAlone)
{
    const std::string strPath = m_cDir.File("tree.tqx");
    const std::string strNested = m_cDir.File("nested.tqx");
    CExportManager::EResult eNested = CExportManager::EXPORT_WRITTEN;
    // As an event processed while the file is written could do.
    bool bNested = false;
    // Calls Start directly and not the Export helper, which would begin a second capture inside
    // the running one.
    m_cExporter.m_fnMiddle = [&]
    {
        if (bNested)
        {
            return;
        }
        // Set before the nested Start, so if that call were let through, its own hook would return
        // at once and not recurse.
        bNested = true;
        std::map<std::string, std::string> mapUsage;
        eNested =
            CExportManager::Get()->Start(&m_cModel, m_sOptions, QString::fromStdString(strNested), mapUsage);
        // The refused call must not clear the options that the running export still uses.
        EXPECT_NE(CExportManager::Get()->GetCurrentOptions(), nullptr);
    };

    EXPECT_EQ(Export(strPath), CExportManager::EXPORT_WRITTEN);
    EXPECT_EQ(eNested, CExportManager::EXPORT_FAILED);
    EXPECT_TRUE(dvtest::SysApp().Contains("An export is already running"));
    EXPECT_EQ(dvtest::ReadFile(strPath), "new");
    // The nested target was never created, and reading it gives an empty string.
    EXPECT_EQ(dvtest::ReadFile(strNested), "");
    EXPECT_EQ(m_cExporter.m_sSeen.m_nCalls, 1);
}

namespace
{
// The gusts a copy of the manager blows over ten seconds of ticks: they follow its random state.
std::vector<float> Gusts(Dravolith::CWindStateMgr cManager)
{
    // The manager came by value, so enabling gusts and ticking do not disturb the caller's random
    // state.
    cManager.GustEnable(true);
    std::vector<float> vGusts;
    // 300 ticks of 1/30 s, the last one at about 9.97 s.
    for (int i = 0; i < 300; ++i)
    {
        cManager.Tick(static_cast<float>(i) / 30.0f, true);
        vGusts.push_back(cManager.GetGust());
    }
    return vGusts;
}
} // namespace

TEST_F(ExportManagerTest, AnimationOptionsThatCannotRunAreRefusedBeforeTheModelIsPrepared)
{
    const std::string strPath = OldFile("tree.tqx");
    // The first product, 1e60, is beyond the float range of about 3.4e38 and becomes infinity. NaN
    // makes every ordered comparison false, so a plain upper limit would let it through. The third
    // row fits an unsigned 32-bit count but exceeds the signed maximum of 2147483647.
    const struct
    {
        const char* m_pszName;
        bool m_bGrowth;
        float m_fFps;
        float m_fLength;
        unsigned int m_uiEndFrame;
    } aCases[] = {
        // Frames that overflow any integer count.
        {"wind of 1e60 frames", false, 1e30f, 1e30f, 40},
        {"wind at FPS NaN", false, std::nanf(""), 5.0f, 40},
        {"growth of 4e9 frames", true, 30.0f, 5.0f, 4000000000u},
    };
    for (const auto& sCase : aCases)
    {
        SCOPED_TRACE(sCase.m_pszName);
        dvtest::SysApp().Clear();
        STimelineData sTimeline = m_cModel.GetTimelineData();
        sTimeline.m_bGrowth = sCase.m_bGrowth;
        sTimeline.m_uiEndFrame = sCase.m_uiEndFrame;
        m_cModel.SetTimelineData(sTimeline);
        m_sOptions.AnimationGrowth = sCase.m_bGrowth;
        // Exactly one kind of animation is asked for, so the refusal belongs to the values in the
        // row.
        m_sOptions.AnimationWind = !sCase.m_bGrowth;
        m_sOptions.AnimationFPS = sCase.m_fFps;
        m_sOptions.AnimationLength = sCase.m_fLength;
        EXPECT_EQ(Export(strPath), CExportManager::EXPORT_FAILED);
        EXPECT_TRUE(dvtest::SysApp().Contains("cannot be animated"));
        EXPECT_EQ(dvtest::ReadFile(strPath), "old");
    }
    EXPECT_EQ(m_cExporter.m_sSeen.m_nCalls, 0);
}

TEST_F(ExportManagerTest, AWindExportStartsFromTheSameRandomStateEveryTime)
{
    Dravolith::CWindStateMgr& cWind = m_cModel.m_cWindStateMgr;
    cWind = Dravolith::CWindStateMgr(Dravolith::LEGACY_BETTER);
    Dravolith::CWindStateMgr::SConfigLegacy sConfig;
    sConfig.m_sCommon.GustFrequency = 3.0f;
    cWind.Configure(sConfig);
    // Different states before the export give different gusts.
    cWind.SetSeed(1);
    const std::vector<float> vOne = Gusts(cWind);
    cWind.SetSeed(2);
    // Proves that the seeds matter with this configuration; otherwise the equality at the end
    // would hold for no reason.
    ASSERT_NE(vOne, Gusts(cWind));

    m_sOptions.AnimationWind = true;
    std::vector<std::vector<float>> vSeen;
    // Runs inside the export, after the manager prepared the model, and works on a copy, so
    // looking at the gusts does not change the state being exported.
    m_cExporter.m_fnMiddle = [&] { vSeen.push_back(Gusts(m_cModel.m_cWindStateMgr)); };
    for (const std::uint32_t uiBefore : {1u, 2u})
    {
        cWind.SetSeed(uiBefore);
        EXPECT_EQ(Export(m_cDir.File("tree.tqx")), CExportManager::EXPORT_WRITTEN);
    }
    // Both exports must have reached the hook before their two lists can be indexed and compared.
    ASSERT_EQ(vSeen.size(), 2u);
    EXPECT_EQ(vSeen[0], vSeen[1]);
}
