/*
 * Checks the application services reached through the static pointer OrlSysApp::m_pOrlSysApp,
 * together with the recording implementation that the test programs publish there. Calls go in
 * through the pointer, and the tests then read back what the recorder kept. Other tests build a
 * plain OrlSysApp to pin the neutral answers of the base class, or replace the published object to
 * follow the pointer's lifetime. As recorder and pointer are shared by the whole process, the
 * fixture clears the one before each test and restores the other afterwards. The last tests cover
 * static helpers that convert file paths and copy files.
 */
#include "framework/OrlSysApp.h"

#include "framework/EWindMode.h"
#include "framework/OrlVector.h"

#include "framework/OrlVariant.h"

#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A null format that the compiler cannot see at the call.
const char* NoFormat()
{
    // Reading through volatile hides the null from the compiler, which could otherwise diagnose
    // the format argument at the call.
    static const char* volatile format = nullptr;
    return format;
}

// Any test that touches the published pointer or counts recorded calls belongs in this fixture;
// outside it, leftovers of one test could reach the next.
class SysAppTest : public testing::Test
{
protected:
    void SetUp() override { dvtest::SysApp().Clear(); }
    // Needed because a test may leave the pointer null or aimed at an object of its own. It runs
    // after a failed ASSERT as well, so later tests find the shared services in place.
    void TearDown() override { OrlSysApp::m_pOrlSysApp = &dvtest::SysApp(); }
};
} // namespace

TEST_F(SysAppTest, TheTestProgramsPublishTheirServices)
{
    // The addresses are compared, so a second recorder of the same type would not pass.
    EXPECT_EQ(&dvtest::SysApp(), OrlSysApp::m_pOrlSysApp);
    EXPECT_TRUE(OrlSysApp::m_pOrlSysApp->IsGuiSuppressed());
}

TEST_F(SysAppTest, PrintToConsoleFormatsAndForwards)
{
    OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning> %s has %d nodes\n", "Branches", 12);
    // The std::string overload takes the text as it is. Run through the formatter, the '%' would
    // begin a conversion with no argument to match it.
    OrlSysApp::m_pOrlSysApp->PrintToConsole(std::string("plain 100% text\n"));
    EXPECT_EQ((std::vector<std::string>{"<warning> Branches has 12 nodes\n", "plain 100% text\n"}),
              dvtest::SysApp().Messages());
}

TEST_F(SysAppTest, PrintToConsoleOfNullFormatPrintsNothing)
{
    OrlSysApp::m_pOrlSysApp->PrintToConsole(NoFormat());
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(SysAppTest, PrintToConsoleKeepsLongMessagesWhole)
{
    std::string name;
    // The letters cycle through the alphabet, so a lost, repeated or shifted stretch inside the
    // 20000 characters would show up, not just a wrong length.
    for (int i = 0; i < 20000; ++i)
        name += static_cast<char>('a' + i % 26);
    OrlSysApp::m_pOrlSysApp->PrintToConsole("<error> [%s] %d\n", name.c_str(), -7);
    const std::vector<std::string> messages = dvtest::SysApp().Messages();
    // The count is asserted before the element is read; a message delivered in pieces would fail
    // here.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("<error> [" + name + "] -7\n", messages[0]);
}

TEST_F(SysAppTest, TestServicesCaptureMessagesFromSeveralThreads)
{
    // 8 threads with 250 messages each make 2000 messages, each with its own pair of numbers.
    constexpr int nThreads = 8;
    constexpr int nMessages = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < nThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < nMessages; ++i)
                    OrlSysApp::m_pOrlSysApp->PrintToConsole("<warning> thread %d message %d\n", t, i);
            });
    // All threads have to be joined before the messages are read, or the count would depend on
    // timing. A std::thread destroyed while still joinable would also end the program.
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<std::string> messages = dvtest::SysApp().Messages();
    ASSERT_EQ(static_cast<std::size_t>(nThreads * nMessages), messages.size());
    // As no two messages were sent alike, a set of the same size as the list means none was
    // recorded twice in place of another.
    const std::set<std::string> distinct(messages.begin(), messages.end());
    EXPECT_EQ(messages.size(), distinct.size());
    EXPECT_TRUE(dvtest::SysApp().Contains("thread 7 message 249\n"));
    // Every thread has to be represented in full, so one thread's share is exactly 250.
    EXPECT_EQ(nMessages, dvtest::SysApp().Count("thread 3 "));

    dvtest::SysApp().Clear();
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(SysAppTest, TestServicesRecordRequests)
{
    // Both names refer to the same object: requests are made through the services pointer as
    // production code would make them, and the recorder's own accessors read them back.
    dvtest::TestSysApp& app = dvtest::SysApp();
    OrlSysApp* services = OrlSysApp::m_pOrlSysApp;
    services->AddToUndoBuffer(nullptr, "node reset", false);
    services->RedrawActiveDisplaySystem();
    services->RedrawActiveDisplaySystem();
    services->RedrawPropertyBars(true, false);
    services->UpdateHintFlags("Shape Control:Length");
    app.SetLoading(true);

    // The size is asserted first because the next lines index element 0.
    ASSERT_EQ(1u, app.UndoCalls().size());
    EXPECT_EQ("node reset", app.UndoCalls()[0].m_strLabel);
    EXPECT_FALSE(app.UndoCalls()[0].m_bCreated);
    EXPECT_EQ(2, app.ActiveDisplayRedraws());
    ASSERT_EQ(1u, app.PropertyBarRedraws().size());
    EXPECT_TRUE(app.PropertyBarRedraws()[0].m_bRefill);
    EXPECT_FALSE(app.PropertyBarRedraws()[0].m_bImmediate);
    EXPECT_EQ(std::vector<std::string>{"Shape Control:Length"}, app.HintFlagUpdates());
    EXPECT_TRUE(services->IsLoading());
    EXPECT_FALSE(services->IsUndoing());

    // Clearing resets state as well as records: the loading flag set above has to be off again, or
    // it would leak into other tests.
    app.Clear();
    EXPECT_TRUE(app.UndoCalls().empty());
    EXPECT_EQ(0, app.ActiveDisplayRedraws());
    EXPECT_FALSE(services->IsLoading());
}

TEST_F(SysAppTest, BaseServicesAreNeutral)
{
    // The constructor leaves the published pointer alone, so this object works beside the
    // recorder. The last check of the test relies on that: nothing printed here may show up there.
    OrlSysApp services;
    services.PrintToConsole("<error> nobody listens %d\n", 1);
    services.AddToUndoBuffer(nullptr, "label", true);
    services.RedrawActiveDisplaySystem();
    services.RedrawPropertyBars(true, true);
    services.UpdateHintFlags("Shape Control:");
    // Callers have to expect null for the property and for the display system, since the base
    // class creates neither.
    EXPECT_EQ(nullptr, services.CreateCustomProperty(ORL_CURVE, nullptr, "Curve", true));
    EXPECT_EQ(nullptr, services.GetActiveDisplaySystem());
    EXPECT_EQ(0, static_cast<int>(services.GetEditMode()));
    EXPECT_FALSE(services.IsLoading());
    EXPECT_FALSE(services.IsUndoing());
    EXPECT_FALSE(services.IsGuiSuppressed());
    EXPECT_EQ(services.GetLookVector(), OrlVec3(0, 1, 0));
    EXPECT_EQ(services.GetWindMode(), Dravolith::OFF);
    EXPECT_EQ(services.GetNormalSize(), 1.0f);
    EXPECT_EQ(services.GetDisplayScaling(true), 1.0f);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(SysAppTest, BaseServicesAnswerAsAProgramWithoutAUser)
{
    OrlSysApp services;
    // Node edits may still be lost: warn. Nobody drags anything, and there is no OpenGL context.
    EXPECT_TRUE(services.IsWarningAboutNodeEditLosses());
    EXPECT_FALSE(services.IsUserCausingComputes());
    EXPECT_FALSE(services.MakeOpenGLCurrent());
}

TEST_F(SysAppTest, PublishedServicesNeverDangle)
{
    {
        // A services object built without arguments does not take over from the one already
        // published.
        OrlSysApp unpublished;
        EXPECT_EQ(&dvtest::SysApp(), OrlSysApp::m_pOrlSysApp);
    }
    {
        // Publishing is a plain assignment here, yet destroying the published object resets the
        // pointer, as the check after the block shows. Otherwise it would point to a dead local.
        dvtest::TestSysApp local;
        OrlSysApp::m_pOrlSysApp = &local;
        OrlSysApp::m_pOrlSysApp->PrintToConsole("to the local services\n");
        EXPECT_TRUE(local.Contains("to the local services"));
    }
    EXPECT_EQ(nullptr, OrlSysApp::m_pOrlSysApp);

    {
        OrlSysApp quiet(nullptr);
        // An object may be handed its own address while it is being constructed, as long as the
        // address is only stored. This is how an object publishes itself. It is destroyed before
        // quiet, in reverse order of declaration, and the pointer is null again afterwards.
        OrlSysApp self(&self);
        EXPECT_EQ(&self, OrlSysApp::m_pOrlSysApp);
    }
    EXPECT_EQ(nullptr, OrlSysApp::m_pOrlSysApp);
}

TEST_F(SysAppTest, CreateUuidGivesDistinctVersion4Identifiers)
{
    OrlSysApp services;
    std::set<ORL_GUID> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const ORL_GUID guid = services.CreateUuid();
        // The version is the top four bits of this 16-bit field: 0x4ABC >> 12 is 4.
        EXPECT_EQ(4, guid.m_uData3 >> 12);
        // The variant is the top two bits, which have to be 10 in binary. The byte therefore lies
        // between 0x80 and 0xBF, and masking with 0xC0 leaves 0x80.
        EXPECT_EQ(0x80, guid.m_aData4[0] & 0xC0);
        // insert() reports false for a value already in the set, so each new identifier is
        // compared with all earlier ones. This also needs an ordering on ORL_GUID.
        EXPECT_TRUE(seen.insert(guid).second);
    }
}

TEST_F(SysAppTest, GetExePathIsTheFolderOfTheRunningProgram)
{
    // Qt derives the program's path from the application object, so one has to exist first.
    ASSERT_NE(nullptr, QCoreApplication::instance());
    const std::string path = OrlSysApp::m_pOrlSysApp->GetExePath();
    // Asserted before the last character is read, as back() on an empty string is undefined.
    ASSERT_FALSE(path.empty());
    EXPECT_NE('/', path.back());
#ifdef __linux__
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
#else
    const std::filesystem::path exe = QCoreApplication::applicationFilePath().toStdString();
#endif
    // Both sides are made canonical, so a symbolic link somewhere in the build path does not cause
    // a false mismatch.
    EXPECT_EQ(std::filesystem::canonical(exe.parent_path()), std::filesystem::canonical(path));
}

// --- File names in documents ---

TEST(SysAppPathsTest, StoredPathsAreMadeRelativeAndAbsoluteAgain)
{
    // Both conversions start from szPath; the third and fourth columns are independent results.
    // From "/models/" the way to "/data/bark.png" climbs one folder and gives "../data/bark.png".
    // Without a base, the relative form is the path unchanged, while the absolute form still
    // resolves "." and "..". An empty path stays empty instead of turning into the base folder.
    const struct
    {
        const char* szPath;
        const char* szBase;
        const char* szRelative;
        const char* szAbsolute;
    } asCases[] = {
        {"/models/maps/bark.png", "/models/", "maps/bark.png", "/models/maps/bark.png"},
        {"/data/bark.png", "/models/", "../data/bark.png", "/data/bark.png"},
        {"maps/bark.png", "/models/", "maps/bark.png", "/models/maps/bark.png"},
        {"/models/./a/../bark.png", "", "/models/./a/../bark.png", "/models/bark.png"},
        {"bark.png", "", "bark.png", "bark.png"},
        {"", "/models/", "", ""},
    };
    for (const auto& sCase : asCases)
    {
        EXPECT_EQ(sCase.szRelative, OrlSysApp::ConvertPathToRelative(sCase.szPath, sCase.szBase))
            << sCase.szPath;
        EXPECT_EQ(sCase.szAbsolute, OrlSysApp::ConvertPathToAbsolute(sCase.szPath, sCase.szBase))
            << sCase.szPath;
    }
    // An absolute path is never joined to the base folder.
    EXPECT_EQ("/usr/share/bark.png", OrlSysApp::ConvertPathToAbsolute("/usr/share/bark.png", "/models/"));
    // A drive letter marks a path as absolute even on systems without drives, so documents written
    // elsewhere keep their paths.
    EXPECT_EQ("C:/maps/bark.png", OrlSysApp::ConvertPathToAbsolute("C:/maps/bark.png", "/models/"));
    // A relative path round-trips.
    EXPECT_EQ("/data/bark.png",
              OrlSysApp::ConvertPathToAbsolute(OrlSysApp::ConvertPathToRelative("/data/bark.png", "/models"),
                                               "/models"));
}

TEST(SysAppPathsTest, CopiesGetAUniqueNameAndIdenticalFilesAreReused)
{
    dvtest::TempDir cSource;
    dvtest::TempDir cTarget;
    const std::string strBark = cSource.WriteFile("bark.png", "new bark");
    std::string strUsed;

    // Another file of that name in the target folder: the copy takes the next free name.
    cTarget.WriteFile("bark.png", "old bark");
    // With the plain name and "_2" both taken by other content, the search has to go on to "_3".
    cTarget.WriteFile("bark_2.png", "older bark");
    ASSERT_TRUE(OrlSysApp::CopyFileTo(strBark, cTarget.Path(), strUsed));
    EXPECT_EQ("bark_3.png", strUsed);
    EXPECT_EQ("new bark", dvtest::ReadFile(cTarget.File("bark_3.png")));
    // The file that already had the name must keep its content.
    EXPECT_EQ("old bark", dvtest::ReadFile(cTarget.File("bark.png")));

    // The same content again: the earlier copy is used, nothing new is written.
    ASSERT_TRUE(OrlSysApp::CopyFileTo(strBark, cTarget.Path(), strUsed));
    // The match is found by content under the numbered name, not just by comparing with
    // "bark.png", whose content still differs.
    EXPECT_EQ("bark_3.png", strUsed);
    EXPECT_FALSE(std::filesystem::exists(cTarget.File("bark_4.png")));

    // A file copied onto itself is used as it is.
    ASSERT_TRUE(OrlSysApp::CopyFileTo(strBark, cSource.Path(), strUsed));
    EXPECT_EQ("bark.png", strUsed);

    // Failures: a missing source, a folder that does not exist.
    EXPECT_FALSE(OrlSysApp::CopyFileTo(cSource.File("missing.png"), cTarget.Path(), strUsed));
    // strUsed still held "bark.png" from the call before, so this shows that a failed copy clears
    // the name instead of leaving a stale one.
    EXPECT_EQ("", strUsed);
    EXPECT_FALSE(OrlSysApp::CopyFileTo(strBark, cTarget.File("no/such/folder"), strUsed));
    EXPECT_EQ("", strUsed);
}
