/*
 * Checks how shader texts are put together from files and how their age is found. PreprocessShader
 * turns one file and its includes into text; the Compose functions put a head of version and
 * defines before the standard shaders and set a render mode or texture packer into the fragment's
 * placeholder. They also list the files they read, from which CShaderTimeStamp::Newest takes the
 * time that tells whether something built earlier is out of date. A failed read goes to the
 * report, whose answer becomes the result; 0 means success. The fixture lays out a small
 * installation in a temporary folder, and a test writes the files it needs before composing.
 */
#include "render/display/ShaderSources.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A report that records what it was shown and answers a chosen result.
struct SReportLog
{
    // 1 is also what the functions answer without a report, so a test that must tell the two apart
    // sets 2.
    int m_iAnswer = 1;
    std::vector<std::string> m_vMessages;
    std::vector<std::string> m_vSources;

    // The returned function points to this log and must not outlive it. Assigning a fresh
    // SReportLog to the same object empties the records and keeps earlier functions valid.
    FShaderErrorReport Report()
    {
        return [this](const std::string& strMessage, const std::string& strSource)
        {
            m_vMessages.push_back(strMessage);
            m_vSources.push_back(strSource);
            return m_iAnswer;
        };
    }
};
} // namespace

// An installation in a temporary folder: bin/ (the executable's folder), standard_shaders/,
// render_modes/, texture_packing/, and user/ for the user's application-data folder.
class ShaderSourcesTest : public testing::Test
{
protected:
    // Only bin/ is created here. The other folders come into being when Write puts a file into
    // them, so a test without user files has no user/ folder.
    ShaderSourcesTest()
    {
        m_sFolders.m_strExe = m_cDir.Path() + "/bin";
        m_sFolders.m_strUser = m_cDir.Path() + "/user";
        std::filesystem::create_directories(m_sFolders.m_strExe);
    }

    // Writes a file below the temporary folder, making its folders; answers its path.
    std::string Write(const std::string& strName, const std::string& strText) const
    {
        const std::string strPath = m_cDir.File(strName);
        std::filesystem::create_directories(std::filesystem::path(strPath).parent_path());
        // Binary mode keeps "\r\n" and "\n" exactly as given, which the trimming test depends on.
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is answered.
        std::ofstream(strPath, std::ios::binary) << strText;
        return strPath;
    }

    // The preprocessed text of one file, failing the test when it cannot be read.
    std::string Preprocess(const std::string& strPath, std::vector<std::string>* pRead = nullptr)
    {
        std::string strOutput;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this method
        // has to answer a string.
        EXPECT_EQ(PreprocessShader(strPath, strOutput, m_sLog.Report(), pRead), 0) << strPath;
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(m_sLog.m_vMessages.empty()) << m_sLog.m_vMessages.front();
        return strOutput;
    }

    // vs.fx reaches variables.h through math.h, so the vertex text comes out in the order
    // variables, math, vertex. The default fragment holds the placeholder; a test passes its own
    // text to leave it out or repeat it.
    void WriteStandardShaders(const std::string& strFragment = "void main() {}\n[[RENDER_MODE]]\n")
    {
        Write("standard_shaders/vs.fx", "#include \"math.h\"\nvertex\n");
        Write("standard_shaders/fs.fx", strFragment);
        Write("standard_shaders/math.h", "#include \"variables.h\"\nmath\n");
        Write("standard_shaders/variables.h", "uniform vec4 CB[169];\n");
    }

    dvtest::TempDir m_cDir;
    SShaderFolders m_sFolders;
    SReportLog m_sLog;
};

TEST_F(ShaderSourcesTest, LinesArriveTrimmedWithoutWholeLineComments)
{
    const std::string strPath = Write(
        "a.fx", "  \tfloat a;   \r\n// a comment\n   // an indented comment\nfloat b; // kept\n\n   \nlast");
    // The two whole-line comments vanish together with their line ends, while the empty line and
    // the line of blanks both stay as empty lines. "last" has no line end in the file and is given
    // one.
    EXPECT_EQ(Preprocess(strPath), "float a;\nfloat b; // kept\n\n\nlast\n");
}

TEST_F(ShaderSourcesTest, IgnoreBlocksDropTheirLinesAndTheirMarkers)
{
    struct SCase
    {
        const char* m_pszName;
        const char* m_pszText;
        const char* m_pszExpected;
    };
    // Only comment lines carry markers; "<IGNORE_GPU>" wins when a comment holds both.
    const SCase aCases[] = {
        {"block", "a\n// <IGNORE_GPU>\nb\n#include \"missing.h\"\n// <END_IGNORE>\nc\n", "a\nc\n"},
        {"end marker alone drops only itself", "a\n// <END_IGNORE>\nb\n", "a\nb\n"},
        {"both markers start ignoring", "a\n//<END_IGNORE> <IGNORE_GPU>\nb\n", "a\n"},
        {"marker outside a comment is text", "a <IGNORE_GPU>\nb\n", "a <IGNORE_GPU>\nb\n"},
        {"markers inside other text of a comment", "// x<IGNORE_GPU>y\nb\n//x<END_IGNORE>y\nc\n", "c\n"},
        {"marker case matters", "// <ignore_gpu>\nb\n", "b\n"},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(Preprocess(Write("case.fx", sCase.m_pszText)), sCase.m_pszExpected) << sCase.m_pszName;
}

TEST_F(ShaderSourcesTest, IgnoringEndsWithItsFile)
{
    // The block in open.h is not closed. "hidden" is dropped, but "b" of the including file still
    // arrives, so the ignoring state belongs to one file and not to the whole read.
    Write("inc/open.h", "x\n// <IGNORE_GPU>\nhidden\n");
    const std::string strPath = Write("main.fx", "a\n#include \"inc/open.h\"\nb\n");
    EXPECT_EQ(Preprocess(strPath), "a\nx\nb\n");

    // And an includer's ignoring does not reach into what it does not include.
    Write("inc/plain.h", "p\n");
    EXPECT_EQ(
        Preprocess(Write("main2.fx", "// <IGNORE_GPU>\n#include \"inc/plain.h\"\n// <END_IGNORE>\nz\n")),
        "z\n");
}

TEST_F(ShaderSourcesTest, IncludesResolveBelowTheIncludingFile)
{
    // "deeper/b.h" is meant from shaders/sub/ and "../c.h" from shaders/sub/deeper/, so a name is
    // resolved against the folder of the file that holds it, not against that of main.fx.
    Write("shaders/sub/a.h", "a\n#include \"deeper/b.h\"\n");
    Write("shaders/sub/deeper/b.h", "b\n#include \"../c.h\"\n");
    Write("shaders/sub/c.h", "c\n");
    // A same-named file beside the main file must not be taken for the nested include.
    Write("shaders/deeper/b.h", "wrong\n");
    std::vector<std::string> vRead;
    const std::string strPath = Write("shaders/main.fx", "  #include   \"sub/a.h\"  \nend\n");
    EXPECT_EQ(Preprocess(strPath, &vRead), "a\nb\nc\nend\n");
    // The four are main.fx, sub/a.h, sub/deeper/b.h and sub/c.h: the file asked for counts as well
    // as its includes.
    EXPECT_EQ(vRead.size(), 4u) << "every file that was read is listed";
}

TEST_F(ShaderSourcesTest, IncludeWithoutQuotedNameIsDroppedSilently)
{
    Write("b.h", "b\n");
    const std::string strPath =
        Write("main.fx", "#include <b.h>\n#include \"b.h\n#include\n#include\"b.h\"\nend\n");
    // Line one has no quotes, line two no closing quote and line three no name. In line four the
    // quote follows the eight characters of "#include" directly, at index 8, so the name is found
    // without a blank before it.
    EXPECT_EQ(Preprocess(strPath), "b\nend\n") << "only the quoted name, found from character 8 on, is read";
}

TEST_F(ShaderSourcesTest, UnreadableFilesAreReportedAndEndTheRead)
{
    const std::string strMissing = m_cDir.File("inc/missing.h");
    const std::string strPath = Write("main.fx", "a\n#include \"inc/missing.h\"\nb\n");
    std::filesystem::create_directories(m_cDir.File("folder.h"));
    const std::string strFolderIncluder = Write("folder.fx", "#include \"folder.h\"\n");

    // Both answers are tried because the report's answer has to come back unchanged from inside
    // the nested read.
    for (int iAnswer : {1, 2})
    {
        m_sLog = SReportLog();
        m_sLog.m_iAnswer = iAnswer;
        std::string strOutput;
        EXPECT_EQ(PreprocessShader(strPath, strOutput, m_sLog.Report()), iAnswer);
        // "b" is missing although it stands in the file that could be read: a failing include ends
        // the reading of its includer too.
        EXPECT_EQ(strOutput, "a\n") << "what was read before the failure stays";
        ASSERT_EQ(m_sLog.m_vMessages.size(), 1u);
        EXPECT_EQ(m_sLog.m_vMessages[0], "Failed to read [" + strMissing + "]\n");
        EXPECT_EQ(m_sLog.m_vSources[0], "");
    }

    std::string strOutput;
    // An empty report function is allowed. It is not called, and the result is 1.
    EXPECT_EQ(PreprocessShader(strPath, strOutput, FShaderErrorReport()), 1) << "without a report";
    m_sLog = SReportLog();
    // On some platforms a stream can be opened on a folder and fails only when it is read, so a
    // successful opening alone is not enough to call the file readable.
    EXPECT_EQ(PreprocessShader(strFolderIncluder, strOutput, m_sLog.Report()), 1) << "a folder is no file";
    ASSERT_EQ(m_sLog.m_vMessages.size(), 1u);
    EXPECT_EQ(m_sLog.m_vMessages[0], "Failed to read [" + m_cDir.File("folder.h") + "]\n");
}

TEST_F(ShaderSourcesTest, IncludeCyclesFailAsUnreadableFiles)
{
    struct SCase
    {
        const char* m_pszFile;
        // The path of the include that closes the cycle, as it was composed.
        const char* m_pszFailing;
        // The text gathered before the cycle was found; it stays in the output.
        const char* m_pszRead;
    };
    Write("self.fx", "s\n#include \"self.fx\"\n");
    Write("ring/a.h", "a\n#include \"b.h\"\n");
    // Another spelling of a file being read is the same file.
    Write("ring/b.h", "b\n#include \"../ring/a.h\"\n");
    Write("ring.fx", "#include \"ring/a.h\"\n");
    // ring.fx reads ring/a.h, which gives "a" and reads ring/b.h, which gives "b" and names
    // "../ring/a.h". That is composed to ring/../ring/a.h and recognised as the a.h still being
    // read, yet the message shows the path as composed.
    const SCase aCases[] = {
        {"self.fx", "self.fx", "s\n"},
        {"ring.fx", "ring/../ring/a.h", "a\nb\n"},
    };
    for (const SCase& sCase : aCases)
    {
        m_sLog = SReportLog();
        std::string strOutput;
        EXPECT_EQ(PreprocessShader(m_cDir.File(sCase.m_pszFile), strOutput, m_sLog.Report()), 1)
            << sCase.m_pszFile;
        EXPECT_EQ(strOutput, sCase.m_pszRead) << sCase.m_pszFile;
        ASSERT_EQ(m_sLog.m_vMessages.size(), 1u) << sCase.m_pszFile;
        EXPECT_EQ(m_sLog.m_vMessages[0], "Failed to read [" + m_cDir.File(sCase.m_pszFailing) + "]\n");
    }

    // A file may be included again once it has been read completely.
    m_sLog = SReportLog();
    Write("x.h", "x\n");
    // Only a file that is still being read closes a cycle. The second include of x.h therefore
    // gives its line again; files are not limited to one inclusion.
    EXPECT_EQ(Preprocess(Write("twice.fx", "#include \"x.h\"\n#include \"x.h\"\n")), "x\nx\n");
}

TEST(ShaderVendorDefineTest, NamesTheVendorInAnyCase)
{
    struct SCase
    {
        const char* m_pszVendor;
        const char* m_pszDefine;
    };
    // Case does not matter, but the six letters must stand together: the blank in "NVIDI A" is
    // enough to give no define. An empty vendor gives an empty text as well.
    const SCase aCases[] = {
        {"NVIDIA Corporation", "#define NVIDIA\n"},
        {"nvidia corporation", "#define NVIDIA\n"},
        {"NVidia", "#define NVIDIA\n"},
        {"Mesa/X.org", ""},
        {"NVIDI A", ""},
        {"", ""},
    };
    for (const SCase& sCase : aCases)
        EXPECT_EQ(VendorDefine(sCase.m_pszVendor), sCase.m_pszDefine) << sCase.m_pszVendor;
}

TEST_F(ShaderSourcesTest, RenderModeProgramIsHeadedAndTakesTheModeIntoItsPlaceholder)
{
    WriteStandardShaders("void main() {}\n[[RENDER_MODE]]\n[[RENDER_MODE]]\n");
    Write("render_modes/_Material/Color.fx", "  mode\n#include \"part.h\"\n");
    Write("render_modes/_Material/part.h", "part\n");
    // The same mode name exists in both folders with different text, so the result shows which
    // folder is asked first.
    Write("user/render_modes/_Material/Color.fx", "user mode\n");

    SShaderSourceTexts sTexts;
    ASSERT_EQ(ComposeRenderModeSources(m_sFolders, "_Material/Color.fx", "#define A\n#define B\n", "nvidia",
                                       m_sLog.Report(), sTexts),
              0);
    // GLSL wants #version ahead of everything but blanks and comments, so it leads, followed by
    // the vendor's define and then the caller's defines.
    const std::string strHead = "#version 120\n#define NVIDIA\n#define A\n#define B\n";
    EXPECT_EQ(sTexts.m_strVertex, strHead + "uniform vec4 CB[169];\nmath\nvertex\n");
    // The mode's text brings its own line end and the placeholder's line keeps its own, hence the
    // empty line after "part".
    EXPECT_EQ(sTexts.m_strFragment, strHead + "void main() {}\nmode\npart\n\n[[RENDER_MODE]]\n")
        << "the first placeholder only, from the executable's folder";
    EXPECT_EQ(sTexts.m_vFilesRead.size(), 6u)
        << "vs.fx, math.h, variables.h, fs.fx, the mode and its include";

    // Without a mode in the executable's folder the user's is taken.
    Write("user/render_modes/Other.fx", "other\n");
    // sTexts is used again: the exact comparison below holds only if a composition replaces the
    // texts of the one before instead of adding to them.
    ASSERT_EQ(ComposeRenderModeSources(m_sFolders, "Other.fx", "", "Mesa", m_sLog.Report(), sTexts), 0);
    EXPECT_EQ(sTexts.m_strFragment, "#version 120\nvoid main() {}\nother\n\n[[RENDER_MODE]]\n");
}

TEST_F(ShaderSourcesTest, RenderModeIsReadAlsoWithoutPlaceholder)
{
    WriteStandardShaders("void main() {}\n");
    Write("render_modes/Mode.fx", "mode\n");
    SShaderSourceTexts sTexts;
    ASSERT_EQ(ComposeRenderModeSources(m_sFolders, "Mode.fx", "", "", m_sLog.Report(), sTexts), 0);
    // The mode's text has no place to go and does not appear, although the file was looked up and
    // read.
    EXPECT_EQ(sTexts.m_strFragment, "#version 120\nvoid main() {}\n");

    // The mode must still exist: missing from both folders it is reported with the user's path.
    EXPECT_EQ(ComposeRenderModeSources(m_sFolders, "Gone.fx", "", "", m_sLog.Report(), sTexts), 1);
    ASSERT_EQ(m_sLog.m_vMessages.size(), 1u);
    // The user's folder is the last one tried, so its path is the one in the message.
    EXPECT_EQ(m_sLog.m_vMessages[0], "Failed to read [" + m_sFolders.UserRenderModeFolder() + "Gone.fx]\n");
}

TEST_F(ShaderSourcesTest, FirstUnreadableStandardFileEndsTheComposition)
{
    Write("render_modes/Mode.fx", "mode\n");
    // fs.fx and the mode are there, so the missing vs.fx is the first file that can fail.
    Write("standard_shaders/fs.fx", "fragment\n");
    m_sLog.m_iAnswer = 2;
    SShaderSourceTexts sTexts;
    EXPECT_EQ(ComposeRenderModeSources(m_sFolders, "Mode.fx", "", "", m_sLog.Report(), sTexts), 2);
    ASSERT_EQ(m_sLog.m_vMessages.size(), 1u) << "fs.fx and the mode are not read after vs.fx failed";
    EXPECT_EQ(m_sLog.m_vMessages[0], "Failed to read [" + m_sFolders.StandardShaderFolder() + "vs.fx]\n");
    // Without a report the answer is 1, not the 2 that m_iAnswer still holds.
    EXPECT_EQ(ComposeRenderModeSources(m_sFolders, "Mode.fx", "", "", FShaderErrorReport(), sTexts), 1);
}

TEST_F(ShaderSourcesTest, TexturePackerComesFromTheExecutableElseTheUserFolder)
{
    Write("standard_shaders/TexturePacking_vs.fx", "pack vertex\n");
    Write("standard_shaders/TexturePacking_fs.fx", "pack fragment\n[[TEXTURE_PACKING]]\n");
    Write("texture_packing/Exe.txt", "exe packer\n");
    Write("user/texture_packing/Exe.txt", "user packer\n");
    Write("user/texture_packing/User.txt", "user only\n");
    // The std::string is needed because two C strings cannot be joined with +.
    const std::string strHead = std::string("#version 120\n") + c_pszTexturePackerDefines;

    SShaderSourceTexts sTexts;
    ASSERT_EQ(ComposeTexturePackerSources(m_sFolders, "Exe.txt", "", m_sLog.Report(), sTexts), 0);
    EXPECT_EQ(sTexts.m_strVertex, strHead + "pack vertex\n");
    EXPECT_EQ(sTexts.m_strFragment, strHead + "pack fragment\nexe packer\n\n");
    ASSERT_EQ(ComposeTexturePackerSources(m_sFolders, "User.txt", "", m_sLog.Report(), sTexts), 0);
    EXPECT_EQ(sTexts.m_strFragment, strHead + "pack fragment\nuser only\n\n");
    EXPECT_TRUE(m_sLog.m_vMessages.empty()) << "a miss in the executable's folder is not reported";
    // The two standard files and User.txt. The list starts anew with each composition; the files
    // of the Exe.txt call are not carried over.
    EXPECT_EQ(sTexts.m_vFilesRead.size(), 3u);

    EXPECT_EQ(ComposeTexturePackerSources(m_sFolders, "None.txt", "", m_sLog.Report(), sTexts), 1);
    ASSERT_EQ(m_sLog.m_vMessages.size(), 1u);
    EXPECT_EQ(m_sLog.m_vMessages[0],
              "Failed to read [" + m_sFolders.UserTexturePackingFolder() + "None.txt]\n");
}

TEST_F(ShaderSourcesTest, TimeStampCoversEveryFileTheSourcesRead)
{
    WriteStandardShaders();
    const std::string strInclude = Write("render_modes/lib/extra.h", "extra\n");
    Write("render_modes/Mode.fx", "#include \"lib/extra.h\"\n");
    SShaderSourceTexts sTexts;
    ASSERT_EQ(ComposeRenderModeSources(m_sFolders, "Mode.fx", "", "", m_sLog.Report(), sTexts), 0);

    // Stands for the time kept with a built program: that of the newest file its sources were read
    // from.
    const CShaderTimeStamp cBuilt = CShaderTimeStamp::Newest(sTexts.m_vFilesRead);
    ASSERT_FALSE(cBuilt.IsNull());
    EXPECT_FALSE(
        cBuilt.IsEarlierThan(CShaderTimeStamp::Newest(RenderModeTimeStampFiles(m_sFolders, "Mode.fx"))));

    // Touching only the mode's include moves the time of the sources forward.
    std::filesystem::last_write_time(strInclude,
                                     std::filesystem::last_write_time(strInclude) + std::chrono::hours(1));
    // The list holds paths, not times. Newest looks the times up again, so the same list now gives
    // a later one.
    EXPECT_TRUE(cBuilt.IsEarlierThan(CShaderTimeStamp::Newest(sTexts.m_vFilesRead)));
    EXPECT_FALSE(
        cBuilt.IsEarlierThan(CShaderTimeStamp::Newest(RenderModeTimeStampFiles(m_sFolders, "Mode.fx"))))
        << "the fixed files alone do not see the include";
    // What a binary restored in a later run is checked against reads the sources again.
    EXPECT_EQ(RenderModeSourcesTime(m_sFolders, "Mode.fx"), CShaderTimeStamp::Newest(sTexts.m_vFilesRead));
    EXPECT_TRUE(cBuilt.IsEarlierThan(RenderModeSourcesTime(m_sFolders, "Mode.fx")));
}

TEST_F(ShaderSourcesTest, TexturePackerTimeCoversItsIncludes)
{
    Write("standard_shaders/TexturePacking_vs.fx", "v\n");
    Write("standard_shaders/TexturePacking_fs.fx", "f\n[[TEXTURE_PACKING]]\n");
    const std::string strInclude = Write("user/texture_packing/lib.h", "lib\n");
    Write("user/texture_packing/P.txt", "#include \"lib.h\"\n");
    // The packer and its include lie only in the user's folder, so the time has to be found
    // through the second folder.
    const CShaderTimeStamp cBefore = TexturePackerSourcesTime(m_sFolders, "P.txt");
    ASSERT_FALSE(cBefore.IsNull());
    // The time is set an hour ahead instead of writing the file again, since two writes close
    // together can get the same time where the file clock is coarse.
    std::filesystem::last_write_time(strInclude,
                                     std::filesystem::last_write_time(strInclude) + std::chrono::hours(1));
    EXPECT_TRUE(cBefore.IsEarlierThan(TexturePackerSourcesTime(m_sFolders, "P.txt")));
    EXPECT_TRUE(RenderModeSourcesTime(m_sFolders, "Missing.fx").IsNull()) << "nothing to read, no time";
}

TEST(ShaderTimeStampTest, NullIsEarlierThanAnyTime)
{
    const CShaderTimeStamp cNull;
    // A time below zero must still be later than null, so null cannot be treated as 0 ticks. The
    // last expectation checks the same from the other side.
    const CShaderTimeStamp cEarly = CShaderTimeStamp::FromTicks(-5);
    const CShaderTimeStamp cLate = CShaderTimeStamp::FromTicks(7);
    EXPECT_TRUE(cNull.IsEarlierThan(cEarly));
    EXPECT_FALSE(cEarly.IsEarlierThan(cNull));
    // The comparison is strict: a time, null included, is not earlier than itself.
    EXPECT_FALSE(cNull.IsEarlierThan(cNull));
    EXPECT_TRUE(cEarly.IsEarlierThan(cLate));
    EXPECT_FALSE(cLate.IsEarlierThan(cLate));
    // Files that do not exist give no time and raise no error; with none left the result is null.
    EXPECT_TRUE(CShaderTimeStamp::Newest({"/nonexistent/a", "/nonexistent/b"}).IsNull());
    EXPECT_FALSE(cNull == CShaderTimeStamp::FromTicks(0));
}
