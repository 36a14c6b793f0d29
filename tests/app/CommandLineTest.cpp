/*
 * Feeds argument lists to ReadCommandLine and checks the SCommandLine it fills, the exit status
 * and the text it prints, then checks which Qt messages MessageOutputEater writes to standard
 * error. The fixture gives each test a temporary start directory, and relative names in the
 * arguments are expected to resolve against it. Its Read method replaces the captured output on
 * each call, so m_strOutput has to be compared before the next reading. The usage is compared as a
 * whole text, and one test registers an exporter of its own to show that the format list follows
 * the registrations.
 */
#include "app/CommandLine.h"
#include "app/MessageOutputEater.h"

#include "export/core/CTreeGeometryExporter.h"

#include "tests/support/TempDir.h"

#include <QDir>
#include <QMessageLogContext>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Compared character for character, so a change of wording, spacing or order in the printed usage
// has to be made here too. The extensions stand in alphabetical order with "or" before the last
// one, and the text holds only while no further exporter is registered.
const char* const c_szUsage =
    "\n"
    "usage: ./startDravolithRedavev.sh [options]\n\n"
    "options:\n"
    "   yourfilehere.dvm     - filename of .dvm tree file to open.\n"
    "  -export file          - export the loaded dvm file to the specified mesh file (abc, fbx, obj, usd, or "
    "xml)\n"
    "  -export_game file     - export the loaded dvm file to the specified game format (cgf, dv, dv9, dvsdk, "
    "fbx, obj, usd, or xml)\n"
    "  -export_options file  - set options for exporting using the indicated ini file\n"
    "  -h                    - this help message.\n\n";

// Reads the arguments (the program name is added in front) in a start directory that holds "tree.dvm";
// the standard output of the reading is kept.
class CommandLineRead : public testing::Test
{
protected:
    // The start directory is made canonical because expected paths are built from it by joining
    // strings. If the temporary path went through a symbolic link, they would differ from the
    // canonical path that an existing document gets. One character of content is enough, since the
    // file has to exist here but is not loaded.
    CommandLineRead()
    {
        m_cStart.WriteFile("tree.dvm", "x");
        m_strStart = QDir(QString::fromStdString(m_cStart.Path())).canonicalPath();
    }

    SCommandLine Read(const std::vector<std::string>& vArguments)
    {
        std::vector<const char*> vArgv = {"DravolithRedavev"};
        // The loop takes references on purpose: the pointers kept in vArgv point into the strings
        // of vArguments, which outlive the call, while those of a loop copy would dangle after its
        // pass.
        for (const std::string& strArgument : vArguments)
            vArgv.push_back(strArgument.c_str());
        SCommandLine sLine;
        // Set before the reading, which resolves relative names against it.
        sLine.m_strStartDirectory = m_strStart;
        // GoogleTest allows one capture of a stream at a time, so the capture is ended before
        // returning and Read can be called again in the same test.
        testing::internal::CaptureStdout();
        ReadCommandLine(static_cast<int>(vArgv.size()), vArgv.data(), sLine);
        m_strOutput = testing::internal::GetCapturedStdout();
        return sLine;
    }

    // Joins without cleaning, so szName must already have the form that is expected, without "."
    // or ".." parts.
    QString InStart(const char* szName) const { return m_strStart + "/" + szName; }

    dvtest::TempDir m_cStart;
    QString m_strStart;
    std::string m_strOutput;
};
} // namespace

TEST_F(CommandLineRead, NothingGivenIsAnInteractiveRunWithoutDocument)
{
    const SCommandLine sLine = Read({});
    EXPECT_TRUE(sLine.m_bGoOn);
    EXPECT_TRUE(sLine.m_bInteractive);
    EXPECT_TRUE(sLine.m_bNoDocument);
    EXPECT_TRUE(sLine.m_strDocument.isEmpty());
    // -1 means that no version was given; a value that is not a number gives 0 instead, as
    // OptionValues checks.
    EXPECT_EQ(sLine.m_nTestVersion, -1);
    EXPECT_EQ(m_strOutput, "");
}

TEST_F(CommandLineRead, HelpPrintsTheUsageAndEndsWithSuccess)
{
    // "-h" wins over its neighbours: the second list would otherwise end in a usage error for the
    // "-export" without a filename, and the third has an unknown option in front.
    for (const std::vector<std::string>& vArguments :
         {std::vector<std::string>{"-h"}, {"tree.dvm", "-h", "-export"}, {"-bogus", "-h"}})
    {
        const SCommandLine sLine = Read(vArguments);
        EXPECT_FALSE(sLine.m_bGoOn);
        EXPECT_EQ(sLine.m_nExitStatus, 0);
        EXPECT_EQ(m_strOutput, c_szUsage);
    }
}

namespace
{
// A game format of a test's own, registered while it lives.
class CTestGameExporter : public CTreeGeometryExporter
{
public:
    // A virtual call in a constructor or destructor resolves to the class being built or
    // destroyed, so both use this class's "zzz" and the entry that was added is the one removed.
    CTestGameExporter() { Register(GetExtension(), this); }
    ~CTestGameExporter() override { Unregister(GetExtension(), this); }
    bool IsGameExporter() const override { return true; }
    std::string GetExtension() const override { return "zzz"; }
    std::string GetName() const override { return "Test format"; }

protected:
    bool ExportFile() override { return false; }
};
} // namespace

// The usage names the formats registered when it is printed, a format registered later among them.
TEST_F(CommandLineRead, TheUsageNamesTheRegisteredFormats)
{
    {
        // The inner block ends the exporter's life before the second reading, which must then
        // print the plain usage again.
        const CTestGameExporter cFormat;
        Read({"-h"});
        // "zzz" sorts behind "xml", so the "or" moves from "xml" to the new last entry.
        EXPECT_NE(m_strOutput.find("specified game format (cgf, dv, dv9, dvsdk, fbx, obj, usd, xml, or zzz)"),
                  std::string::npos)
            << m_strOutput;
    }
    Read({"-h"});
    EXPECT_EQ(m_strOutput, c_szUsage);
}

TEST_F(CommandLineRead, OptionWithoutItsValueIsAUsageError)
{
    // Each option stands last in its list, so no argument is left to serve as its value.
    const struct
    {
        std::vector<std::string> m_vArguments;
        const char* m_szMessage;
    } aCases[] = {
        {{"-export"}, "<dravolith error> Option '-export' must be followed by a filename.\n"},
        {{"tree.dvm", "-export_game"},
         "<dravolith error> Option '-export_game' must be followed by a filename.\n"},
        {{"-export_options"}, "<dravolith error> Option '-export_options' must be followed by a filename.\n"},
        {{"-test"}, "<dravolith error> Option '-test' must be followed by a directory path.\n"},
        {{"-test_version"},
         "<dravolith error> Option '-test_version' must be followed by a version number.\n"},
    };
    for (const auto& sCase : aCases)
    {
        const SCommandLine sLine = Read(sCase.m_vArguments);
        EXPECT_FALSE(sLine.m_bGoOn) << sCase.m_szMessage;
        EXPECT_FALSE(sLine.m_bInteractive) << sCase.m_szMessage;
        EXPECT_EQ(sLine.m_nExitStatus, SCommandLine::c_nUsageError) << sCase.m_szMessage;
        // Guards the constant itself: were c_nUsageError zero, the comparison above would still
        // pass while the caller saw success.
        EXPECT_NE(sLine.m_nExitStatus, 0);
        EXPECT_EQ(m_strOutput, sCase.m_szMessage);
    }
}

TEST_F(CommandLineRead, DocumentBeforeOrAfterTheOptionsReadsAlike)
{
    const SCommandLine sBefore = Read({"tree.dvm", "-export", "out.obj", "-export_options", "opts.ini"});
    const SCommandLine sAfter = Read({"-export", "out.obj", "-export_options", "opts.ini", "tree.dvm"});
    for (const SCommandLine& sLine : {sBefore, sAfter})
    {
        EXPECT_TRUE(sLine.m_bGoOn);
        EXPECT_FALSE(sLine.m_bInteractive);
        EXPECT_FALSE(sLine.m_bNoDocument);
        EXPECT_FALSE(sLine.m_bGame);
        EXPECT_EQ(sLine.m_strDocument, InStart("tree.dvm"));
        // Neither out.obj nor opts.ini exists in the start directory; their names are resolved all
        // the same.
        EXPECT_EQ(sLine.m_strExportFile, InStart("out.obj"));
        EXPECT_EQ(sLine.m_strExportOptions, InStart("opts.ini"));
    }
}

TEST_F(CommandLineRead, OptionValues)
{
    // A game export followed by a plain one keeps the second file and the game flag.
    SCommandLine sLine = Read({"-export_game", "a.fbx", "-export", "/abs/b.obj"});
    EXPECT_EQ(sLine.m_strExportFile, "/abs/b.obj");
    EXPECT_TRUE(sLine.m_bGame);
    EXPECT_TRUE(sLine.m_strDocument.isEmpty());
    // m_bNoDocument is not the same as an empty m_strDocument: here the document is empty and the
    // flag is still false, unlike in the run without arguments.
    EXPECT_FALSE(sLine.m_bNoDocument);

    // An options file alone keeps the run interactive.
    sLine = Read({"-export_options", "o.ini", "tree.dvm"});
    EXPECT_TRUE(sLine.m_bInteractive);
    EXPECT_EQ(sLine.m_strExportOptions, InStart("o.ini"));

    sLine = Read({"-test", "out", "-test_version", "7", "tree.dvm"});
    EXPECT_FALSE(sLine.m_bInteractive);
    EXPECT_EQ(sLine.m_strTestDirectory, InStart("out"));
    EXPECT_EQ(sLine.m_nTestVersion, 7);
    EXPECT_EQ(Read({"-test_version", "seven"}).m_nTestVersion, 0);

    // "-h" where a value is expected is that value.
    sLine = Read({"-export", "-h"});
    EXPECT_TRUE(sLine.m_bGoOn);
    EXPECT_EQ(sLine.m_strExportFile, InStart("-h"));
    EXPECT_EQ(m_strOutput, "");
}

TEST_F(CommandLineRead, DocumentPaths)
{
    // The last plain argument wins; empty and unknown dash arguments are ignored.
    SCommandLine sLine = Read({"first.dvm", "", "-unknown", "tree.dvm"});
    EXPECT_EQ(sLine.m_strDocument, InStart("tree.dvm"));
    EXPECT_TRUE(sLine.m_bInteractive);
    EXPECT_FALSE(sLine.m_bNoDocument);
    EXPECT_EQ(m_strOutput, "");

    // A relative path is made canonical when its file exists.
    sLine = Read({"./sub/../tree.dvm"});
    // There is no directory "sub", so the file system would not find this path as it stands; the
    // ".." has to be folded in the text.
    EXPECT_EQ(sLine.m_strDocument, InStart("tree.dvm"));

    // A missing file keeps its (cleaned) name, so that loading it names the file.
    sLine = Read({"sub/../missing.dvm"});
    EXPECT_EQ(sLine.m_strDocument, InStart("missing.dvm"));

    // An absolute path is handed on unchanged.
    sLine = Read({"/no/such/../tree.dvm"});
    EXPECT_EQ(sLine.m_strDocument, "/no/such/../tree.dvm");
}

TEST(MessageOutputEater, WritesCriticalAndFatalMessagesOnly)
{
    // A critical message prints its category and text. Function, file and line follow only when
    // the context names a file: the case with a null file leaves them all out, although "Fn" and
    // 12 are passed every time. The warning has a file name too and still prints nothing.
    const struct
    {
        QtMsgType m_eType;
        const char* m_szFile;
        const char* m_szExpected;
    } aCases[] = {
        {QtDebugMsg, nullptr, ""},
        {QtInfoMsg, nullptr, ""},
        {QtWarningMsg, "w.cpp", ""},
        {QtCriticalMsg, nullptr, "qt.test: it failed\n"},
        {QtCriticalMsg, "src/f.cpp", "qt.test: it failedin Function:Fn() in src/f.cpp:12\n"},
    };
    for (const auto& sCase : aCases)
    {
        const QMessageLogContext cContext(sCase.m_szFile, 12, "Fn", "qt.test");
        testing::internal::CaptureStderr();
        MessageOutputEater(sCase.m_eType, cContext, QStringLiteral("it failed"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), sCase.m_szExpected);
    }
}
