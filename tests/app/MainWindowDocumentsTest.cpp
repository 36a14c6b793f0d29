// The main window's load routine and document-relative file names, in command-line mode.
#include "ui/shell/MainWindow.h"

#include "ui/treewindow/CTreeWindow.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"

#include "tests/support/AddressSpaceLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const std::string c_strSample = std::string(DV_SAMPLES_DIR) + "/sample_tree.dvm";

// The tests look at the settings that loading a document reads and changes, so each starts with
// these and the shared application object cleared; otherwise an entry left by one test could
// decide the next.
class CommandLineDocuments : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Both registrations run once, before any test of the suite loads a document.
        RegisterGenerationModes();
        RegisterGeneratorKinds();
    }
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        QSettings().clear();
    }
    // The test's window is a local of the test body and already destroyed here. Setting the global
    // pointer back to the shared object keeps the next test independent of what the window left in
    // it.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
};
} // namespace

TEST_F(CommandLineDocuments, AFailedLoadLeavesNoWindowAndDropsTheRecentEntry)
{
    dvtest::TempDir cDir;
    const QString strMissing = QString::fromStdString(cDir.File("gone.dvm"));
    // The missing file is listed twice, between two others: both of its entries must go, and the
    // others must keep their order.
    QSettings().setValue("recentFileList", QStringList{"/a.dvm", strMissing, "/b.dvm", strMissing});

    MainWindow cWindow(false, false);
    // In this mode the alert about the failed load goes to standard output, where it can be
    // compared.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cWindow.LoadFile(strMissing, false, false));
    const std::string strOut = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        strOut.find("<alert>Cannot read \"" + strMissing.toStdString() + "\": No such file or directory.\n"),
        std::string::npos);
    EXPECT_EQ(cWindow.GetActiveTreeWindow(true), nullptr);
    EXPECT_FALSE(cWindow.IsActualFileLoad());
    EXPECT_EQ(QSettings().value("recentFileList").toStringList(), (QStringList{"/a.dvm", "/b.dvm"}));
    // The folder is remembered for a successful load only; the next test finds this key set.
    EXPECT_FALSE(QSettings().contains("FilterDirectories/Dravolith Model Files (*.dvm)"));
    // With no window there is no tree to export, so the call has to report failure.
    EXPECT_FALSE(cWindow.ExportCommandLineTree(cDir.File("x.obj"), "", false));
}

TEST_F(CommandLineDocuments, ALoadMakesTheCommandLineWindowAndRemembersItsFolder)
{
    MainWindow cWindow(false, false);
    ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(c_strSample), false, false));
    CTreeWindow* pWindow = cWindow.GetActiveTreeWindow(false);
    ASSERT_NE(pWindow, nullptr);
    EXPECT_EQ(pWindow->GetCurrentFilename(), c_strSample);
    EXPECT_GE(pWindow->GetModel().GetGenerators().size(), 3u);
    EXPECT_EQ(QSettings().value("FilterDirectories/Dravolith Model Files (*.dvm)").toString(),
              QDir(DV_SAMPLES_DIR).absolutePath());
    EXPECT_FALSE(QSettings().contains("recentFileList"));
    // The document's folder ends with a slash, while the executable's folder, used when there is
    // no document, is joined with one in DocumentRelativePaths.
    EXPECT_EQ(cWindow.GetDocumentFolder(), std::string(DV_SAMPLES_DIR) + "/");

    // A second load replaces the window; one that fails leaves none.
    ASSERT_TRUE(cWindow.LoadFile(QString::fromStdString(c_strSample), true, false));
    // The window is asked for again because pWindow belongs to the first load and has been
    // replaced. With true as the second argument the document gets no file name, where false kept
    // the sample's path.
    EXPECT_EQ(cWindow.GetActiveTreeWindow(false)->GetCurrentFilename(), "");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(cWindow.LoadFile("/no/such/tree.dvm", false, false));
    // Ends the capture so that later output is printed again; the text itself is not compared
    // here.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(cWindow.GetActiveTreeWindow(false), nullptr);
}

TEST_F(CommandLineDocuments, DocumentRelativePaths)
{
    MainWindow cWindow(false, false);
    // Without a document the executable's folder is the base.
    EXPECT_EQ(cWindow.GetDocumentFolder(), cWindow.GetExePath());
    EXPECT_EQ(cWindow.ConvertPathToAbsolute("bark.png"), cWindow.GetExePath() + "/bark.png");

    // Nothing is loaded: the file name alone sets the base folder to /trees/oak/, and none of the
    // paths below has to exist.
    cWindow.NewCommandLineTreeWindow()->SetCurrentFilename("/trees/oak/oak.dvm");
    // A leading "*" is dropped and the rest taken as it stands, so "*relative/x.png" is not joined
    // to the folder. Drive letters and a leading "//" count as absolute on any platform, and an
    // empty path stays empty instead of turning into the folder.
    const struct
    {
        const char* m_szStored;
        const char* m_szAbsolute;
    } aAbsolute[] = {
        {"textures/bark.png", "/trees/oak/textures/bark.png"},
        {"../shared/bark.png", "/trees/shared/bark.png"},
        {"./a//b.png", "/trees/oak/a/b.png"},
        {"*C:/x.png", "C:/x.png"},
        {"*relative/x.png", "relative/x.png"},
        {"C:/x.png", "C:/x.png"},
        {"//server/share/x.png", "//server/share/x.png"},
        // An absolute path is not joined to the folder.
        {"/usr/share/bark.png", "/usr/share/bark.png"},
        {"", ""},
    };
    for (const auto& sCase : aAbsolute)
        EXPECT_EQ(cWindow.ConvertPathToAbsolute(sCase.m_szStored), sCase.m_szAbsolute) << sCase.m_szStored;

    const struct
    {
        const char* m_szPath;
        const char* m_szRelative;
    } aRelative[] = {
        {"/trees/oak/textures/bark.png", "textures/bark.png"},
        {"/trees/shared/bark.png", "../shared/bark.png"},
        {"", ""},
    };
    for (const auto& sCase : aRelative)
    {
        EXPECT_EQ(cWindow.ConvertPathToRelative(sCase.m_szPath), sCase.m_szRelative) << sCase.m_szPath;
        if (sCase.m_szPath[0] != '\0')
        {
            // The round trip must give back the starting path: /trees/shared/bark.png becomes
            // ../shared/bark.png, which joined to /trees/oak/ and folded is /trees/shared/bark.png
            // again.
            EXPECT_EQ(cWindow.ConvertPathToAbsolute(cWindow.ConvertPathToRelative(sCase.m_szPath)),
                      sCase.m_szPath);
        }
    }
}

// A document that runs out of memory while it opens is told and goes with its window; a later load
// works. The allocation's exception had ended the program.
TEST_F(CommandLineDocuments, ALoadThatRunsOutOfMemoryIsToldAndLeavesNoWindow)
{
    if (!dvtest::AddressSpaceLimitWorks())
    {
        GTEST_SKIP() << "the address sanitizer's shadow memory takes more address space than the limit";
    }
    // In this style the child process starts the test program anew and runs this test up to the
    // statement, rather than going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the memory limit cannot disturb other tests. The
    // expected text is matched against the child's standard error, which is why the captured
    // output is copied there. The limit ends with the inner block, before the second load. The
    // exit status is 0 only if the first load failed, left no window and the later one worked;
    // otherwise it is 2.
    EXPECT_EXIT(
        {
            MainWindow cWindow(false, false);
            testing::internal::CaptureStdout();
            bool bLoaded = true;
            {
                const dvtest::ScopedAddressSpaceLimit cLimit(1u << 20);
                bLoaded = cWindow.LoadFile(QString::fromStdString(c_strSample), false, false);
            }
            const std::string strOut = testing::internal::GetCapturedStdout();
            std::fprintf(stderr, "%s", strOut.c_str());
            const bool bNoWindow = cWindow.GetActiveTreeWindow(false) == nullptr;
            const bool bLater = cWindow.LoadFile(QString::fromStdString(c_strSample), false, false);
            std::exit(!bLoaded && bNoWindow && bLater ? 0 : 2);
        },
        testing::ExitedWithCode(0), "Not enough memory");
}
