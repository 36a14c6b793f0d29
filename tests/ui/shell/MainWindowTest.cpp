/*
 * Checks what the main window does and answers as the program's service object, in command-line
 * mode (first constructor argument false) and as an interactive window (true). Each test builds
 * its own window, calls it directly, and reads back its answers, its timers or the text it
 * printed. Several command-line tests ask first without a tree window and again after
 * NewCommandLineTreeWindow, because the answers differ. The tests touch state that outlives a
 * window: the OrlSysApp::m_pOrlSysApp pointer, the QSettings store, the OpenMP thread count and
 * the message window's style. The fixture restores the pointer, and a test that changes one of the
 * others puts it back itself.
 */
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include "model/document/CMessageReporter.h"
#include "model/generator/CGenerator.h"

#include "assets/CAssets.h"
#include "framework/CSplineProperty.h"

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// A main window in command-line mode, published while it lives; the test programs' own services come back
// afterwards.
class CommandLineWindow : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
    // Runs after the test body's local windows are destroyed, so the static pointer a window set
    // to itself does not stay behind, dangling, for the next test.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
};

// Runs fnPrint between the start and the end of GoogleTest's capture and returns what reached
// standard output. Captures cannot be nested, so fnPrint must not start one. A failed expectation
// inside fnPrint reports to standard output too, so its message ends up in the returned text.
std::string CapturedConsole(MainWindow& cWindow, const std::function<void(MainWindow&)>& fnPrint)
{
    testing::internal::CaptureStdout();
    fnPrint(cWindow);
    return testing::internal::GetCapturedStdout();
}
} // namespace

TEST_F(CommandLineWindow, PublishesItselfAndSetsUpTheHeadlessServices)
{
    MainWindow cWindow(false, true);
    EXPECT_EQ(&cWindow, OrlSysApp::m_pOrlSysApp);
    EXPECT_TRUE(cWindow.IsGuiSuppressed());
    EXPECT_NE(nullptr, cWindow.GetEmbreeDevice());
    // Computations run to their end in one pass.
    EXPECT_FALSE(cWindow.UseQuantumComputing());
    // With no tree window yet the answer is null, even for the argument true; further down, both
    // arguments give the new window.
    EXPECT_EQ(nullptr, cWindow.GetActiveTreeWindow(true));

    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    EXPECT_EQ(pTree, cWindow.GetActiveTreeWindow(false));
    EXPECT_EQ(pTree, cWindow.GetActiveTreeWindow(true));
    EXPECT_EQ(nullptr, cWindow.GetActiveDisplaySystem());
    // Any model answers the command-line window.
    EXPECT_EQ(pTree, cWindow.GetTreeWindowForModel(&pTree->GetModel()));
    // The cast gives the null a type, so it is passed as a model pointer. The answer is the same
    // window as for a real model: the argument does not decide it.
    EXPECT_EQ(pTree, cWindow.GetTreeWindowForModel(static_cast<const CTreeModel*>(nullptr)));
    // Asks again through the base class, which is how code that only knows OrlSysApp::m_pOrlSysApp
    // reaches the window.
    OrlSysApp* pApp = &cWindow;
    EXPECT_EQ(pTree, pApp->GetTreeWindowForModel(&pTree->GetModel()));
}

TEST_F(CommandLineWindow, ANewDocumentsLibraryHoldsTheDefaultAssets)
{
    MainWindow cWindow(false, true);
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    ASSERT_NE(nullptr, pTree);
    CAssets& cAssets = *pTree->GetModel().GetAssets();
    EXPECT_TRUE(cAssets.Materials().empty());
    EXPECT_TRUE(cAssets.Meshes().empty());
    EXPECT_TRUE(cAssets.RoughnessAssets().empty());
    // An ASSERT, because the next lines index element 0 and must not run on an empty list.
    ASSERT_EQ(1u, cAssets.Masks().size());
    EXPECT_EQ("Terrain", cAssets.Masks()[0].m_strName);
    EXPECT_GE(cAssets.Masks()[0].m_nId, 1);
}

TEST_F(CommandLineWindow, NoTimerEverStarts)
{
    MainWindow cWindow(false, true);
    cWindow.NewCommandLineTreeWindow();
    cWindow.ScheduleOnIdle(1.0f);
    cWindow.ScheduleOnIdleDraw(1.0f);
    cWindow.RedrawActiveDisplaySystem();
    cWindow.RedrawAllDisplaySystems();
    cWindow.RedrawPropertyBars(true, false);
    cWindow.SelectionChanged(false);
    // findChildren searches the whole object tree below the window, so timers owned by its child
    // objects are checked too. A timer may exist; it just must not be running after the requests
    // above.
    for (QTimer* pTimer : cWindow.findChildren<QTimer*>())
        EXPECT_FALSE(pTimer->isActive());
}

TEST_F(CommandLineWindow, ConsoleGoesToStandardOutputUnchanged)
{
    MainWindow cWindow(false, true);
    // Covers both ways to print: a format with arguments and a finished string. The tags in angle
    // brackets must come out as plain text, neither stripped nor interpreted.
    EXPECT_EQ("<warning>12 nodes\n<flush>", CapturedConsole(cWindow,
                                                            [](MainWindow& w)
                                                            {
                                                                w.PrintToConsole("<warning>%d nodes\n", 12);
                                                                w.PrintToConsole(std::string("<flush>"));
                                                            }));

    // Worker threads of a parallel loop print whole messages.
    const std::string strOut = CapturedConsole(cWindow,
                                               [](MainWindow& w)
                                               {
#pragma omp parallel for num_threads(4)
                                                   // The four threads finish in no fixed order, so the
                                                   // output cannot be compared as one string; the
                                                   // checks below look for each line on its own.
                                                   for (int i = 0; i < 40; ++i)
                                                       w.PrintToConsole("line %02d\n", i);
                                               });
    // The text searched for includes the line break, so a line that another thread's output had
    // split would not be found.
    for (int i = 0; i < 40; ++i)
    {
        char aLine[16];
        std::snprintf(aLine, sizeof(aLine), "line %02d\n", i);
        EXPECT_NE(std::string::npos, strOut.find(aLine)) << aLine;
    }
    EXPECT_EQ(40u * 8u, strOut.size());
}

TEST_F(CommandLineWindow, VertexBufferFailurePrintsItsBlockAndSwitchesToImmediateMode)
{
    MainWindow cWindow(false, true);
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    EXPECT_TRUE(cWindow.VBOsActive());
    // The reason given to NotifyThatVBOsFailed appears in the third line; the rest is fixed. The
    // block ends with an empty line, hence the two line breaks at the end.
    const std::string strBlock =
        "<error>High speed rendering has failed.\n"
        "<error>\n"
        "<error>reason: out of memory\n"
        "<error>\n"
        "<error>The application may be in an unstable state.  Please save your work.\n"
        "<error>Consider using the tree_window setting 'Conserve graphics card memory'\n"
        "<error>on this tree if it is a high polygon model.'\n"
        "<error>\n"
        "<error>Immediate mode rendering will be used for the rest of the session.\n\n";
    const std::string strOut = CapturedConsole(cWindow,
                                               [](MainWindow& w)
                                               {
                                                   w.NotifyThatVBOsFailed("out of memory");
                                                   // The second call shows that the message is not
                                                   // limited to once per session: the output must be
                                                   // the block twice.
                                                   w.NotifyThatVBOsFailed("out of memory");
                                               });
    EXPECT_EQ(strBlock + strBlock, strOut);
    EXPECT_FALSE(cWindow.VBOsActive());
    // The failure reaches the open tree window as well as the main window's own answer, for both
    // of its immediate mode flags.
    EXPECT_TRUE(pTree->m_bImmediateMode);
    EXPECT_TRUE(pTree->m_bImmediateModeSkins);
}

TEST_F(CommandLineWindow, PreferenceQueries)
{
    MainWindow cWindow(false, true);
    struct SScaling
    {
        float m_fPreference;
        float m_fScaling;
    };
    for (const SScaling& c : {SScaling{0.0f, 1.0f}, SScaling{0.5f, 2.0f}, SScaling{1.0f, 3.0f}})
    {
        cWindow.Preferences().m_fDisplayScaling = c.m_fPreference;
        EXPECT_FLOAT_EQ(c.m_fScaling, cWindow.GetDisplayScaling(true)) << c.m_fPreference;
    }

    // Pairs of preference and expected sample count. The preference is a choice, not a count: 3
    // stands for 17 samples. Values outside the known choices (5, 7, -1) fall back to 1, the same
    // as choice 0.
    const int aShadow[][2] = {{0, 1}, {1, 5}, {2, 9}, {3, 17}, {4, 25}, {5, 1}, {7, 1}, {-1, 1}};
    for (const auto& c : aShadow)
    {
        cWindow.Preferences().m_nShadowSamples = c[0];
        EXPECT_EQ(c[1], cWindow.GetNumShadowSamples()) << c[0];
    }

    // Pairs of preference and expected multisampling. Choices 1 to 3 give powers of two (3 gives
    // 8), while 0 and the unknown values 7 and -1 give 0, which asks for no multisampling.
    const int aSamples[][2] = {{0, 0}, {1, 2}, {2, 4}, {3, 8}, {7, 0}, {-1, 0}};
    for (const auto& c : aSamples)
    {
        cWindow.Preferences().m_nSamples = c[0];
        const QSurfaceFormat cFormat = cWindow.GetTreeWindowGLFormat();
        EXPECT_EQ(c[1], cFormat.samples()) << c[0];
        // The rest of the format must stay the same whatever the sample choice, so it is checked
        // again on each round.
        EXPECT_EQ(24, cFormat.depthBufferSize());
        EXPECT_EQ(8, cFormat.stencilBufferSize());
        EXPECT_EQ(8, cFormat.alphaBufferSize());
        EXPECT_EQ(QSurfaceFormat::DoubleBuffer, cFormat.swapBehavior());
        EXPECT_EQ(1, cFormat.swapInterval());
    }
}

// Follows the height through its sources: 6 before anything is set, then the preference (1.8288)
// while the tree window has no height of its own, then the window's 72, which wins although the
// preference is still set.
TEST_F(CommandLineWindow, ManHeightPrefersTheWindowsOwnHeight)
{
    MainWindow cWindow(false, true);
    EXPECT_FLOAT_EQ(6.0f, cWindow.GetManHeight());
    cWindow.Preferences().m_fSizeIndicator = 1.8288f;
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    EXPECT_FLOAT_EQ(1.8288f, cWindow.GetManHeight());
    pTree->SetManHeight(72.0f);
    EXPECT_FLOAT_EQ(72.0f, cWindow.GetManHeight());
}

TEST_F(CommandLineWindow, WindModeIsTheActiveDocumentsAndOffWithoutOne)
{
    MainWindow cWindow(false, true);
    EXPECT_EQ(Dravolith::OFF, cWindow.GetWindMode());
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    EXPECT_EQ(Dravolith::ENGINE, cWindow.GetWindMode());
    // The mode is changed on the model, not through the main window, so the next answer shows that
    // GetWindMode reads the document afresh.
    pTree->GetModel().m_cWindStateMgr.SetMode(Dravolith::CWindStateMgr::c_nModeVfx);
    EXPECT_EQ(Dravolith::VFX, cWindow.GetWindMode());
}

TEST_F(CommandLineWindow, DefaultsOfTheServicesWithoutAWindow)
{
    MainWindow cWindow(false, true);
    EXPECT_EQ(0, static_cast<int>(cWindow.GetEditMode()));
    EXPECT_EQ(5, cWindow.GetFreeHandMode());
    // This is the same state as the start of the wind mode test, a window without a document, so 9
    // is the number behind Dravolith::OFF.
    EXPECT_EQ(9, static_cast<int>(cWindow.GetWindMode()));
    EXPECT_FALSE(cWindow.IsBeautyRender());
    EXPECT_FALSE(cWindow.IsUserCausingComputes());
    // Sent before a tree window exists: the hint has nowhere to go and must be tolerated.
    cWindow.UpdateHintFlags("Shape Control: x");
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    cWindow.UpdateHintFlags("Other");
    EXPECT_EQ(0, pTree->m_nHintFlags);
    // Compared with "Other", which leaves the flags at 0, this text is recognised and sets them to
    // 16.
    cWindow.UpdateHintFlags("Shape Control: Radius");
    EXPECT_EQ(16, pTree->m_nHintFlags);
}

TEST_F(CommandLineWindow, EditModesAreTheActiveWindows)
{
    MainWindow cWindow(false, true);
    // Without a window there is nothing to switch.
    cWindow.ForceEditMode(static_cast<EEditMode>(2));
    cWindow.ForceNodeEditing();
    EXPECT_EQ(0, static_cast<int>(cWindow.GetEditMode()));

    cWindow.NewCommandLineTreeWindow();
    // Pairs of requested and resulting mode. The order matters: 7 and -1 come while mode 1 is
    // active and must leave it at 1. Clamping to the modes used here would give 2 and 0 instead,
    // so the test tells ignoring from clamping.
    const int aSteps[][2] = {{2, 2}, {1, 1}, {7, 1}, {-1, 1}, {0, 0}};
    for (const auto& c : aSteps)
    {
        cWindow.ForceEditMode(static_cast<EEditMode>(c[0]));
        EXPECT_EQ(c[1], static_cast<int>(cWindow.GetEditMode())) << c[0];
    }
    // The steps above ended in mode 0, so the change to 1 is visible here, and so is the way back
    // to 0 below.
    cWindow.ForceNodeEditing();
    EXPECT_EQ(1, static_cast<int>(cWindow.GetEditMode()));
    cWindow.ForceGeneratorEditing();
    EXPECT_EQ(0, static_cast<int>(cWindow.GetEditMode()));
}

TEST_F(CommandLineWindow, ShutDownDeletesTheCommandLineWindow)
{
    // The window's destructor is what joins its model's worker threads: the sanitiser builds report a
    // leak otherwise, and a window deleted twice crashes here.
    auto* pWindow = new MainWindow(false, true);
    pWindow->NewCommandLineTreeWindow();
    // A second tree window, so that deleting the main window has to deal with more than the latest
    // one.
    pWindow->NewCommandLineTreeWindow();
    delete pWindow;
    SUCCEED();
}

namespace
{
// Adds nothing to the fixture but a suite name of its own for the tests that mostly build the
// window with true as first argument; the restoring of the service pointer is inherited.
class InteractiveWindow : public CommandLineWindow
{
};
} // namespace

TEST_F(InteractiveWindow, RequestsJoinOnePendingPassAndWorkersStartNothing)
{
    MainWindow cWindow(true, true);
    QTimer* pIdle = nullptr;
    QTimer* pDraw = nullptr;
    // Tells the timers apart by position only: the first found is taken as the idle timer, the
    // second as the draw timer. Creating another timer ahead of them in the window would make this
    // test look at the wrong ones.
    for (QTimer* pTimer : cWindow.findChildren<QTimer*>())
    {
        // The idle timer is made first.
        if (!pIdle)
            pIdle = pTimer;
        else if (!pDraw)
            pDraw = pTimer;
    }
    ASSERT_NE(nullptr, pIdle);
    ASSERT_NE(nullptr, pDraw);
    // Applying the theme during construction asked for a property-bar refresh.
    EXPECT_TRUE(pIdle->isActive());
    // Stopped so that a later active state can only come from the requests made below.
    pIdle->stop();

    // A request from a worker thread inside a parallel region is dropped.
    int nWorkers = 0;
#pragma omp parallel num_threads(4) reduction(+ : nWorkers)
    {
        // Thread 0 of the region is the thread that entered it, here the one that owns the window,
        // so only the others count as workers. The reduction adds up their private counters.
        if (omp_get_thread_num() != 0)
        {
            cWindow.ScheduleOnIdle(1.0f);
            ++nWorkers;
        }
    }
    // OpenMP may grant fewer threads than asked for. With a single one no request was made, and
    // the check would prove nothing.
    if (nWorkers > 0)
    {
        EXPECT_FALSE(pIdle->isActive());
    }

    cWindow.ScheduleOnIdle(0.9f);
    ASSERT_TRUE(pIdle->isActive());
    // The delay of 0.9 ms is cut to whole milliseconds and gives 0, unlike the property bar's
    // delay, which is rounded.
    EXPECT_EQ(0, pIdle->interval());
    // A running timer keeps its first delay.
    cWindow.ScheduleOnIdle(50.0f);
    EXPECT_EQ(0, pIdle->interval());

    cWindow.RedrawActiveDisplaySystem();
    EXPECT_TRUE(pDraw->isActive());

    // Suppressing the interface stops scheduling.
    pIdle->stop();
    pDraw->stop();
    // Both timers were stopped first, because this checks that no new pass starts, not that a
    // running one is ended.
    cWindow.SuppressGuiUpdates(true);
    cWindow.ScheduleOnIdle(1.0f);
    cWindow.RedrawAllDisplaySystems();
    EXPECT_FALSE(pIdle->isActive());
    EXPECT_FALSE(pDraw->isActive());
}

TEST_F(InteractiveWindow, OnlyTheInteractiveWindowLoadsThePreferences)
{
    // The store is shared by the whole process and persists on disk, so it is emptied before the
    // test and again at its end.
    QSettings().clear();
    QSettings().setValue("preferences/m_nShadowSamples", 3);
    QSettings().setValue("preferences/m_fDisplayScaling", 0.5);
    QSettings().setValue("preferences/WindowMessageStyle", 2);
    // The style is a static member that outlives both windows; it is kept here to be put back at
    // the end.
    const int nStyle = CMessageReporter::m_eWindowStyle;
    {
        MainWindow cCommandLine(false, true);
        // The stored values are ignored: 5 samples belong to choice 1 and scaling 1.0 to
        // preference 0, not to the stored 3 and 0.5.
        EXPECT_EQ(5, cCommandLine.GetNumShadowSamples());
        EXPECT_FLOAT_EQ(1.0f, cCommandLine.GetDisplayScaling(false));
        EXPECT_EQ(nStyle, CMessageReporter::m_eWindowStyle);
    }
    {
        MainWindow cInteractive(true, true);
        // Now the stored values count: choice 3 gives 17 samples, and 0.5 gives a scaling of 2.0.
        EXPECT_EQ(17, cInteractive.GetNumShadowSamples());
        EXPECT_FLOAT_EQ(2.0f, cInteractive.GetDisplayScaling(false));
        EXPECT_EQ(2, CMessageReporter::m_eWindowStyle);

        // Saving takes the message window's style back from its owner.
        CMessageReporter::m_eWindowStyle = 1;
        // The style was loaded as 2 and then changed to 1 directly in CMessageReporter. Finding 1
        // in the store shows that saving reads the current value, not the one loaded.
        cInteractive.SavePreferences();
        EXPECT_EQ(1, QSettings().value("preferences/WindowMessageStyle").toInt());
    }
    CMessageReporter::m_eWindowStyle = nStyle;
    QSettings().clear();
    // An interactive window's theme is set on the application, so it would otherwise remain for
    // later tests.
    qApp->setStyleSheet(QString());
}

TEST_F(InteractiveWindow, DelayedRedrawTimersAreMadeOnFirstUseAndKeepTheirFirstDelay)
{
    MainWindow cWindow(true, true);
    // The count before the first use doubles as an index: the two new timers come last in the
    // list, in the order of the calls below.
    const int nTimers = static_cast<int>(cWindow.findChildren<QTimer*>().size());
    cWindow.ScheduleRedrawPropertyBar(2.6f);
    cWindow.StartInteractiveDegradationCompute();
    const QList<QTimer*> vTimers = cWindow.findChildren<QTimer*>();
    // An ASSERT, since the at() calls below need both entries to exist.
    ASSERT_EQ(nTimers + 2, vTimers.size());
    QTimer* pPropertyBar = vTimers.at(nTimers);
    QTimer* pDegradation = vTimers.at(nTimers + 1);
    EXPECT_TRUE(pPropertyBar->isActive());
    EXPECT_TRUE(pPropertyBar->isSingleShot());
    // The delay is rounded to the nearest millisecond.
    EXPECT_EQ(3, pPropertyBar->interval());
    // The timer is still running, since no events have been processed, so the longer delay is not
    // taken over and 3 remains.
    cWindow.ScheduleRedrawPropertyBar(40.0f);
    EXPECT_EQ(3, pPropertyBar->interval());
    EXPECT_TRUE(pDegradation->isActive());
    EXPECT_EQ(2, pDegradation->interval());
    cWindow.StartInteractiveDegradationCompute();
    // The second call reuses the existing timer instead of adding another.
    EXPECT_EQ(nTimers + 2, cWindow.findChildren<QTimer*>().size());
}

TEST_F(InteractiveWindow, MultithreadingFollowsThePreference)
{
    // Read before the window exists, so that nothing it does can alter the value restored at the
    // end.
    const int nBefore = omp_get_max_threads();
    MainWindow cWindow(true, true);
    cWindow.Preferences().m_bMultithreading = false;
    // Multithreading needs both the preference and the argument: either one being false gives a
    // single thread, and only both true give one thread per processor.
    cWindow.EnableMultithreading(true);
    EXPECT_EQ(1, omp_get_max_threads());
    cWindow.Preferences().m_bMultithreading = true;
    cWindow.EnableMultithreading(false);
    EXPECT_EQ(1, omp_get_max_threads());
    cWindow.EnableMultithreading(true);
    EXPECT_EQ(std::max(1, omp_get_num_procs()), omp_get_max_threads());
    // The thread count is not tied to the window and would carry over into later tests in this
    // process.
    omp_set_num_threads(nBefore);
}

TEST_F(InteractiveWindow, BackgroundComputingFollowsThePreference)
{
    MainWindow cWindow(true, true);
    EXPECT_TRUE(cWindow.UseQuantumComputing());
    // Takes effect on the next query, without a new window or a saved preference.
    cWindow.Preferences().m_bUseBackgroundComputing = false;
    EXPECT_FALSE(cWindow.UseQuantumComputing());
}

namespace
{
// A main window whose offscreen context cannot be made.
class NoContextWindow : public MainWindow
{
public:
    NoContextWindow() : MainWindow(false, true) {}
    // Initialised after the base constructor has run, and a base constructor does not reach this
    // class's override, so the count covers only attempts made once the window is complete.
    int m_nAttempts = 0;

protected:
    // Replaces the step that makes the context with one that fails and gives a reason. The test
    // using it expects that reason not to be printed.
    bool CreateOffscreenContext(std::string& strReason) override
    {
        ++m_nAttempts;
        strReason = "the context cannot be created";
        return false;
    }
};
} // namespace

// A command line without a display has no context: that is no fault of the run, so nothing is said.
TEST_F(CommandLineWindow, AContextThatCannotBeMadeIsTriedOnceAndRefusedWithoutAWord)
{
    NoContextWindow cWindow;
    const std::string strOut = CapturedConsole(cWindow,
                                               [](MainWindow& w)
                                               {
                                                   EXPECT_FALSE(w.MakeOpenGLCurrent());
                                                   EXPECT_FALSE(w.MakeOpenGLCurrent());
                                                   w.MakeActiveWindowGlContextCurrent();
                                               });
    EXPECT_EQ("", strOut);
    // Three requests but a single attempt: the failure is remembered, and later requests are
    // refused without trying again.
    EXPECT_EQ(1, cWindow.m_nAttempts);
}

TEST_F(CommandLineWindow, CustomPropertiesAreMadeByGeneratorsForThemselves)
{
    MainWindow cWindow(false, true);
    dvtest::CTestTreeBuilder cTree;
    CGenerator* pGenerator = cTree.AddGenerator(cTree.KeepTemplate(std::make_unique<dvtest::CTestNode>()));

    OrlProperty* pCurve = cWindow.CreateCustomProperty(ORL_CURVE, pGenerator, "Custom:Bend", false);
    ASSERT_NE(nullptr, pCurve);
    // The new property is already attached to the generator under the given name; the returned
    // pointer is that same object, not a copy.
    EXPECT_EQ(pCurve, pGenerator->GetProperty("Custom:Bend"));
    EXPECT_EQ(ORL_CURVE, pCurve->GetDataType());
    EXPECT_TRUE(pCurve->IsCustom());
    // The cast relies on a curve property being a CSplineProperty. Its parent spline 0 must exist
    // from the start, without any further setup.
    ASSERT_NE(nullptr, static_cast<CSplineProperty*>(pCurve)->GetParentSpline(0));

    OrlProperty* pPatch = cWindow.CreateCustomProperty(ORL_UV_PATCH, pGenerator, "Custom:Patch", true);
    ASSERT_NE(nullptr, pPatch);
    EXPECT_EQ(ORL_UV_PATCH, pPatch->GetDataType());
    EXPECT_TRUE(pPatch->IsCustom());

    // Other types, and owners that are not generators, get nothing.
    EXPECT_EQ(nullptr, cWindow.CreateCustomProperty(ORL_REAL, pGenerator, "Custom:Value", true));
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    // The type is one that works for a generator, so the null here is due to the owner alone; in
    // the ORL_REAL case above it is due to the type.
    EXPECT_EQ(nullptr, cWindow.CreateCustomProperty(ORL_CURVE, pTree, "Custom:Bend", true));
    EXPECT_EQ(nullptr, cWindow.CreateCustomProperty(ORL_CURVE, nullptr, "Custom:Bend", true));
}

TEST_F(CommandLineWindow, AssetIdentifiersAreLookedUpWithoutChangingTheLibrary)
{
    MainWindow cWindow(false, true);
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    CAssets* pAssets = pTree->GetModel().GetAssets();
    // The identifiers are added out of order on purpose: 7 at index 0, 3 at index 1. A lookup that
    // sorted them, or took the identifier for an index, would give another answer.
    ASSERT_TRUE(pAssets->AddMeshAsset("trunk", 7));
    ASSERT_TRUE(pAssets->AddMeshAsset("twig", 3));
    ASSERT_TRUE(pAssets->AddMaterialAsset("bark", 11));

    EXPECT_EQ(1, MainWindow::AssetIndexForId(pTree->GetModel(), MainWindow::ASSET_MESH, 3));
    EXPECT_EQ(0, MainWindow::AssetIndexForId(pTree->GetModel(), MainWindow::ASSET_MATERIAL, 11));
    // Identifier 11 exists, but as a material: the kind selects which list is searched.
    EXPECT_EQ(-1, MainWindow::AssetIndexForId(pTree->GetModel(), MainWindow::ASSET_MESH, 11));
    EXPECT_EQ(-1, MainWindow::AssetIndexForId(pTree->GetModel(), MainWindow::ASSET_MASK, 0));
    // An unknown kind gives -1 as well, even though 7 is a valid mesh identifier.
    EXPECT_EQ(-1, MainWindow::AssetIndexForId(pTree->GetModel(), 9, 7));

    // A new document's library holds its default mask; showing an unknown one adds nothing to it.
    std::vector<SAssetInfo> vMasksBefore;
    pAssets->GetMaskAssets(vMasksBefore);
    // A command-line window starts with its interface suppressed; this lifts it, so that the
    // requests below are made with updates allowed.
    cWindow.SuppressGuiUpdates(false);
    cWindow.EnsureAssetShowing(MainWindow::ASSET_MESH, 42, false);
    cWindow.EnsureAssetShowing(MainWindow::ASSET_MASK, 42, false);
    std::vector<SAssetInfo> vMeshes;
    pAssets->GetMeshAssets(vMeshes);
    ASSERT_EQ(2u, vMeshes.size());
    EXPECT_EQ(7, vMeshes[0].m_nId);
    EXPECT_EQ(3, vMeshes[1].m_nId);
    std::vector<SAssetInfo> vMasks;
    pAssets->GetMaskAssets(vMasks);
    // An ASSERT, because the loop indexes both lists with the same i.
    ASSERT_EQ(vMasksBefore.size(), vMasks.size());
    for (std::size_t i = 0; i < vMasks.size(); ++i)
    {
        EXPECT_EQ(vMasksBefore[i].m_nId, vMasks[i].m_nId);
        EXPECT_EQ(vMasksBefore[i].m_strName, vMasks[i].m_strName);
    }
}

TEST_F(CommandLineWindow, WithoutADisplayTheContextIsMissingWithoutAWordOrWorks)
{
    // These tests run on Qt's offscreen platform, which may or may not offer OpenGL: either way the
    // answer stays the same and nothing is said.
#ifdef __SANITIZE_ADDRESS__
    // The system's OpenGL libraries keep allocations past their unloading; they are not ours to free.
    __lsan::ScopedDisabler cSystemLibraries;
#endif
    // Under the address sanitiser the leak disabler above is declared before the window, so it is
    // destroyed after it and still covers what the libraries do while the window is torn down.
    MainWindow cWindow(false, true);
    bool bFirst = false;
    bool bSecond = false;
    const std::string strOut = CapturedConsole(cWindow,
                                               [&](MainWindow& w)
                                               {
                                                   bFirst = w.MakeOpenGLCurrent();
                                                   bSecond = w.MakeOpenGLCurrent();
                                               });
    // The two answers are compared with each other rather than with a fixed value, since the
    // platform decides whether there is a context.
    EXPECT_EQ(bFirst, bSecond);
    EXPECT_EQ("", strOut);
}

TEST_F(CommandLineWindow, BackupsAreWrittenForModifiedNamedDocumentsOnly)
{
    // The rule in examples: "~" goes before the file name, not the folder, and only the last
    // extension is replaced, so oak.spring.dvm becomes ~oak.spring.dvk. A backslash separates
    // folders too, a name without extension gets one, and an empty name stays empty.
    const struct
    {
        const char* m_szFile;
        const char* m_szBackup;
    } asNames[] = {{"/trees/oak.dvm", "/trees/~oak.dvk"},
                   {"/trees/oak.spring.dvm", "/trees/~oak.spring.dvk"},
                   {"C:\\trees\\oak.dvm", "C:\\trees\\~oak.dvk"},
                   {"oak", "~oak.dvk"},
                   {"", ""}};
    for (const auto& sName : asNames)
        EXPECT_EQ(MainWindow::BackupPath(sName.m_szFile), sName.m_szBackup) << sName.m_szFile;

    dvtest::TempDir cDir;
    MainWindow cWindow(false, true);
    CTreeWindow* pTree = cWindow.NewCommandLineTreeWindow();
    const std::string strFile = cDir.File("oak.dvm");
    // Saving gives the document its name and leaves it unmodified, which the first backup pass
    // below depends on.
    ASSERT_TRUE(pTree->SaveFile(strFile, false, false));
    const std::string strBackup = cDir.File("~oak.dvk");

    // Unmodified: nothing to keep.
    EXPECT_EQ(cWindow.WriteBackupsOfModifiedDocuments(), 0);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(strBackup)));

    pTree->SetModified(true);
    EXPECT_EQ(cWindow.WriteBackupsOfModifiedDocuments(), 1);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(strBackup)));
    EXPECT_EQ(pTree->GetCurrentFilename(), strFile) << "the document keeps its own name";
    EXPECT_TRUE(pTree->IsModified()) << "and its changes still count as unsaved";
    // The auto-saving state must be over once the pass has returned.
    EXPECT_FALSE(cWindow.IsAutoSaving());

    // A document never saved has no backup.
    CTreeWindow* pNew = cWindow.NewCommandLineTreeWindow();
    pNew->SetModified(true);
    // The new document is modified but has no file name. The first one, still marked as modified,
    // adds nothing to this count either.
    EXPECT_EQ(cWindow.WriteBackupsOfModifiedDocuments(), 0);
}
