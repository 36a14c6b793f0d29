// Shader programs in a real context: the program map shares, rebuilds and restores programs; every
// failure is told once in its own words and then fails at once until a file changes; the cache file
// brings programs back without compiling; the standard shaders draw through CShader as the references
// show.
#include "render/display/CShader.h"

#include "render/display/ShaderCache.h"
#include "render/display/ShaderErrorReporter.h"

#include "framework/CShaderConstants.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const std::string c_strStandard = "_____Standard.fx";
// The defines are part of a program's key, together with the mode's file name: the same mode
// loaded with c_strBranch and with c_strLeaf gives two programs.
const std::string c_strBranch = "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n";
const std::string c_strDepth = "#define TREE_GEOM_BRANCH\n#define SHADER_DEPTH\n";
const std::string c_strSolid = "#define TREE_GEOM_BRANCH\n#define SHADER_SOLID\n";
const std::string c_strLeaf = "#define TREE_GEOM_LEAF1\n#define SHADER_RENDER_MODE\n";

// The packer of the texture-packing tests: the colour map as it is.
const char* const c_szPacker =
    "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n{\n"
    "    sOutput.m_vTexture0 = float4(sInput.m_vColor, sInput.m_fOpacity);\n}\n";

// Runs the application as a window would: failures go to the installed reporter.
class CInteractiveSysApp : public dvtest::TestSysApp
{
public:
    bool IsGuiSuppressed() const override { return false; }
};

// A test installation (bin/ as the executable's folder, the data's standard shaders and render modes
// beside it) and a shown window whose context the programs live in. Every test ends by flushing the
// program map in that context, so no program outlives its context.
class CShaderGlTest : public testing::Test
{
protected:
    static constexpr int c_nSize = 96;

    void SetUp() override
    {
        // Without a window there is no context for the GL calls that follow. A fatal failure in
        // SetUp also keeps the test's body from running.
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        fs::create_directories(m_cInstall.File("texture_packing"));
        Write("texture_packing/Copy.txt", c_szPacker);
        ClearMessages();
        // The constants are global and shared with the other tests of the process. TearDown puts
        // this copy back after tests that write registers or set transforms and materials.
        m_cSaved = g_cShaderConstants;
    }

    void TearDown() override
    {
        // Deleting programs and textures acts on the current context, so this has to come before
        // the flush and glDeleteTextures.
        m_cHost.MakeCurrent();
        // Must come before the flush: GL only marks a program for deletion while it is in use, and
        // the program would live on until something else is bound.
        CShader::UnBind();
        // False also removes the cache file, so the next test starts with neither programs nor
        // binaries from this one.
        CShader::FlushCache(false);
        // The vendor override is static; left in place it would decide which defines the next test
        // builds with.
        CShader::SetVendorForTest(std::string());
        dvtest::SysApp().Clear();
        g_cShaderConstants = m_cSaved;
        if (!m_vTextures.empty())
            glDeleteTextures(GLsizei(m_vTextures.size()), m_vTextures.data());
    }

    // Forgets the console messages; the installation stays the running one.
    void ClearMessages() const
    {
        dvtest::SysApp().Clear();
        // Set after Clear, so that shader files are looked up in this test's installation whatever
        // Clear does to the path.
        dvtest::SysApp().SetExePath(m_cInstall.File("bin"));
    }

    void Write(const std::string& strName, const std::string& strText) const
    {
        m_cInstall.Write(strName, strText);
    }
    // Staleness is judged by file times. Tests that repair a file touch it after writing, so that
    // its time is surely newer than the one the failed build saw.
    void Touch(const std::string& strName) { m_cInstall.Touch(strName); }
    void SetPickLine(bool bBroken) const { m_cInstall.SetPickLine(bBroken); }

    static GLuint CurrentProgram()
    {
        GLint nProgram = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &nProgram);
        return GLuint(nProgram);
    }

    // An RGBA texture with nearest filtering, no mipmaps.
    GLuint Texture(int nWidth, int nHeight, const std::vector<unsigned char>& vRgba)
    {
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        // Noted at once, so TearDown deletes the texture even if the test stops at a fatal
        // failure.
        m_vTextures.push_back(uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        // GL's default minifying filter reads mipmaps. With only level 0 given, the texture would
        // be incomplete and would not sample as its texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // vRgba must hold nWidth x nHeight x 4 bytes, since GL reads that many from the pointer
        // without knowing the vector's size. Rows of four-byte texels fit the default unpack
        // alignment at any width.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, vRgba.data());
        return uiTexture;
    }

    // Draws the vertices as the primitive through the shader, the texture on unit 0.
    QImage Draw(const CShader& cShader, GLuint uiTexture, GLenum ePrimitive,
                const std::vector<dvtest::SShaderVertex>& vVertices)
    {
        // The helper receives binding and unbinding as callbacks and so needs to know nothing of
        // CShader. Bind's answer is handed on to it, which lets it tell a program that could not
        // be bound.
        return dvtest::DrawThroughProgram(
            m_cHost, uiTexture, ePrimitive, vVertices, [&] { return cShader.Bind(); },
            [] { CShader::UnBind(); });
    }

    // Declared first and so destroyed last: the window and its context outlive the other members.
    dvtest::GlWindowHost m_cHost{c_nSize, c_nSize};
    dvtest::ShaderTestInstallation m_cInstall;
    CShaderConstants m_cSaved;
    std::vector<GLuint> m_vTextures;
};

TEST_F(CShaderGlTest, EqualKeysShareOneProgramAndASecondLoadCompilesNothing)
{
    CShader cFirst, cSecond, cOther;
    ASSERT_EQ(cFirst.Load(c_strStandard, c_strBranch, true), 0) << dvtest::SysApp().Messages().size();
    EXPECT_TRUE(cFirst.IsValid());
    EXPECT_GE(cFirst.GetShaderUniformRegister(), 0);
    // The counter is static and keeps growing from test to test, so the checks compare with a
    // value taken here and not with fixed numbers.
    const std::uint64_t uiCompiled = CShader::CompiledShaderCount();

    EXPECT_EQ(cSecond.Load(c_strStandard, c_strBranch, true), 0);
    EXPECT_EQ(cSecond.GetProgram(), cFirst.GetProgram());
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled) << "a known key compiles nothing";

    // Other defines are another key.
    EXPECT_EQ(cOther.Load(c_strStandard, c_strLeaf, true), 0);
    EXPECT_NE(cOther.GetProgram(), cFirst.GetProgram());
    // Two more: one vertex and one fragment shader.
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled + 2);

    // The fixed attribute locations and texture units.
    for (const auto& [pszAttribute, nLocation] : {std::pair<const char*, int>{"in_vPosition", 0},
                                                  {"in_vNormal", 1},
                                                  {"in_vTexCoords", 4},
                                                  {"in_vColor", 11}})
        EXPECT_EQ(glGetAttribLocation(cFirst.GetProgram(), pszAttribute), nLocation) << pszAttribute;
    // Starts at -1 because the expected unit is 0; a query that wrote nothing would otherwise
    // pass.
    GLint nUnit = -1;
    glGetUniformiv(cFirst.GetProgram(), glGetUniformLocation(cFirst.GetProgram(), "g_samColorOpacity"),
                   &nUnit);
    EXPECT_EQ(nUnit, 0);
    EXPECT_EQ(CurrentProgram(), 0u) << "setting the samplers leaves the current program as it was";
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(CShaderGlTest, TexturePackerProgramIsBuiltOnceFromItsFile)
{
    CShader cPacker, cAgain;
    ASSERT_EQ(cPacker.LoadTexturePacker("Copy.txt", true), 0);
    EXPECT_TRUE(cPacker.IsValid());
    const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
    EXPECT_EQ(cAgain.LoadTexturePacker("Copy.txt", true), 0);
    EXPECT_EQ(cAgain.GetProgram(), cPacker.GetProgram());
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled);

    // cAgain still holds the good program from the load before. A failed load must leave it
    // invalid and not let it go on drawing with the old one.
    EXPECT_EQ(cAgain.LoadTexturePacker("Absent.txt", true), 1);
    EXPECT_FALSE(cAgain.IsValid());
    // The path between the bracket and the file name depends on where the test installation lies,
    // so the beginning and the end of the message are looked for separately.
    EXPECT_EQ(dvtest::SysApp().Count("Failed to read ["), 1);
    EXPECT_EQ(dvtest::SysApp().Count("Absent.txt]"), 1);

    // A packer reading what no vertex stage writes fails to link, in the packer's words.
    Write("texture_packing/Unlinked.txt",
          "varying vec4 v_vNeverWritten;\n"
          "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n{\n"
          "    sOutput.m_vTexture0 = v_vNeverWritten;\n}\n");
    EXPECT_EQ(cAgain.LoadTexturePacker("Unlinked.txt", true), 1);
    EXPECT_FALSE(cAgain.IsValid());
    EXPECT_EQ(dvtest::SysApp().Count("Failed to link texture packer [Unlinked.txt]: "), 1);
}

TEST_F(CShaderGlTest, ANewerSourceOrIncludeRebuildsTheProgram)
{
    // A mode of the installation that takes its colour from an include of its own.
    Write("render_modes/Tinted.fx", "#include \"tint.h\"\nvec4 RenderModeColor(vec4 vBase, vec3 vNormal)\n"
                                    "{\n    return vBase * TINT;\n}\n");
    Write("render_modes/tint.h", "#define TINT vec4(1.0, 0.5, 0.5, 1.0)\n");
    // One file of each kind: the mode, an include of the mode, a stage's source and a standard
    // include. A change to any of them has to reach the program.
    for (const char* pszFile : {"render_modes/Tinted.fx", "render_modes/tint.h", "standard_shaders/fs.fx",
                                "standard_shaders/math.h"})
    {
        CShader cShader;
        ASSERT_EQ(cShader.Load("Tinted.fx", c_strBranch, true), 0) << pszFile;
        const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
        // Nothing has changed since the load before, so this one must compile nothing. Without
        // this check, a map that rebuilt on every load would pass the test.
        ASSERT_EQ(cShader.Load("Tinted.fx", c_strBranch, true), 0) << pszFile;
        EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled) << pszFile;

        const GLuint uiOld = cShader.GetProgram();
        Touch(pszFile);
        ASSERT_EQ(cShader.Load("Tinted.fx", c_strBranch, true), 0) << pszFile;
        // Touching changes the time and not the text, so the time alone triggers the build. Both
        // stages are compiled again, even for a file that only the mode uses.
        EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled + 2) << pszFile << " is newer: built again";
        EXPECT_TRUE(cShader.IsValid()) << pszFile;
        // GL may give the new program the name of the deleted one. Only when the names differ does
        // asking about the old name say anything.
        if (cShader.GetProgram() != uiOld)
        {
            EXPECT_FALSE(glIsProgram(uiOld)) << pszFile << ": the stale program is deleted";
        }
    }
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(CShaderGlTest, FlushedProgramsComeBackFromTheCacheFileWithoutCompiling)
{
    CShader cShader;
    ASSERT_EQ(cShader.Load(c_strStandard, c_strBranch, true), 0);
    const GLuint uiBuilt = cShader.GetProgram();
    ASSERT_EQ(cShader.LoadTexturePacker("Copy.txt", true), 0);
    // True writes the binaries to the cache file before the programs are deleted; the other order
    // would leave nothing to read them from.
    CShader::FlushCache(true);
    EXPECT_FALSE(glIsProgram(uiBuilt)) << "flushing releases the programs";
    const std::string strPath = CShader::CachePath();
    TShaderProgramMap mapFile;
    // Two entries: the render mode's program and the texture packer's.
    ASSERT_EQ(ReadShaderCacheFile(strPath, mapFile), 2u) << strPath;

    // A fresh map (as in the next run) reads the file at its first load.
    const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
    EXPECT_EQ(cShader.Load(c_strStandard, c_strBranch, true), 0);
    EXPECT_TRUE(cShader.IsValid());
    EXPECT_GE(cShader.GetShaderUniformRegister(), 0);
    CShader cPacker;
    EXPECT_EQ(cPacker.LoadTexturePacker("Copy.txt", true), 0);
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled) << "restored from their binaries";
    EXPECT_TRUE(cShader.Bind());
    EXPECT_EQ(CurrentProgram(), cShader.GetProgram());
    CShader::UnBind();
    // Restoring and binding must leave no GL error behind, or a later check would blame an
    // unrelated call.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // An edited include of a restored program makes its binary stale, though the file names none.
    CShader::FlushCache(true);
    Touch("standard_shaders/math.h");
    EXPECT_EQ(cShader.Load(c_strStandard, c_strBranch, true), 0);
    // Still measured from uiCompiled, as the restored programs added nothing: the two are the
    // stages built because of the touched include.
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled + 2);

    // Without writing, the file goes, and the programs too.
    const GLuint uiRebuilt = cShader.GetProgram();
    CShader::FlushCache(false);
    EXPECT_FALSE(fs::exists(strPath));
    EXPECT_FALSE(glIsProgram(uiRebuilt));
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(CShaderGlTest, RefusedBinaryIsRebuiltSilently)
{
    struct SCase
    {
        const char* m_pszName;
        bool m_bCorruptBytes;
    };
    for (const SCase& c : {SCase{"corrupted bytes", true}, SCase{"unknown format", false}})
    {
        CShader cShader;
        ASSERT_EQ(cShader.Load(c_strStandard, c_strBranch, true), 0) << c.m_pszName;
        CShader::FlushCache(true);
        TShaderProgramMap mapFile;
        ASSERT_EQ(ReadShaderCacheFile(CShader::CachePath(), mapFile), 1u) << c.m_pszName;
        for (auto& [strKey, sEntry] : mapFile)
        {
            // Leaves the first quarter alone and then changes every seventh byte; an exclusive or
            // with a value other than zero always changes the byte it meets. The other case keeps
            // the bytes and alters only the format.
            if (c.m_bCorruptBytes)
                for (std::size_t i = sEntry.m_vBinary.size() / 4; i < sEntry.m_vBinary.size(); i += 7)
                    sEntry.m_vBinary[i] ^= 0x5a;
            else
                sEntry.m_uiBinaryFormat ^= 0x1234;
        }
        // Written back by the cache's own writer, so the file itself stays well formed and it is
        // left to GL to refuse the binary.
        ASSERT_TRUE(WriteShaderCacheFile(CShader::CachePath(), mapFile));

        const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
        EXPECT_EQ(cShader.Load(c_strStandard, c_strBranch, true), 0) << c.m_pszName;
        EXPECT_TRUE(cShader.IsValid()) << c.m_pszName;
        EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled + 2) << c.m_pszName;
        // Offering GL a binary format it does not know raises an error. Load has to fetch that
        // error before it builds from source, and the user is told nothing, as the rebuild
        // succeeds.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.m_pszName;
        EXPECT_TRUE(dvtest::SysApp().Messages().empty()) << c.m_pszName;

        // Its new binary replaces the refused one in the file.
        CShader::FlushCache(true);
        const std::uint64_t uiRebuilt = CShader::CompiledShaderCount();
        EXPECT_EQ(cShader.Load(c_strStandard, c_strBranch, true), 0) << c.m_pszName;
        EXPECT_EQ(CShader::CompiledShaderCount(), uiRebuilt) << c.m_pszName;
        // Removes the file as well. Otherwise the next case would begin with a program restored
        // from this one's binary.
        CShader::FlushCache(false);
    }
}

TEST_F(CShaderGlTest, BindOfAnInvalidShaderReturnsFalseAndLeavesTheCurrentProgram)
{
    CShader cValid;
    ASSERT_EQ(cValid.Load(c_strStandard, c_strBranch, true), 0);
    // A valid program is bound first, so that the failing Bind below has something it could
    // disturb.
    ASSERT_TRUE(cValid.Bind());
    EXPECT_EQ(CurrentProgram(), cValid.GetProgram());
    EXPECT_EQ(CShaderConstants::m_iCurrentShaderUniformRegister, cValid.GetShaderUniformRegister());

    const CShader cInvalid;
    EXPECT_FALSE(cInvalid.IsValid());
    EXPECT_EQ(cInvalid.GetShaderUniformRegister(), -1);
    EXPECT_FALSE(cInvalid.Bind());
    EXPECT_EQ(CurrentProgram(), cValid.GetProgram());
    // The register must go on matching the bound program. If an invalid shader changed it to -1
    // while cValid stayed current, constants would be sent to a location that cValid does not
    // have.
    EXPECT_EQ(CShaderConstants::m_iCurrentShaderUniformRegister, cValid.GetShaderUniformRegister());

    // Building another program while one is bound leaves it bound.
    CShader cOther;
    ASSERT_EQ(cOther.Load(c_strStandard, c_strLeaf, true), 0);
    EXPECT_EQ(CurrentProgram(), cValid.GetProgram());

    CShader::UnBind();
    EXPECT_EQ(CurrentProgram(), 0u);
    // Unbinding sets the register to 0, not to the -1 of an invalid shader, so the register alone
    // does not tell whether a program is bound.
    EXPECT_EQ(CShaderConstants::m_iCurrentShaderUniformRegister, 0);
}

TEST_F(CShaderGlTest, EachFailureIsToldOnceInItsWordsAndThenFailsAtOnceUntilAFileChanges)
{
    // Broken files of the installation, each with what the console says and the file whose repair
    // (a newer time) lets the load build again.
    struct SCase
    {
        const char* m_pszName;
        const char* m_pszFile;
        std::string m_strBroken;
        std::string m_strMessage;
    };
    // Each stage compiles on its own, as a varying may be declared and read in the fragment stage;
    // that the vertex stage does not write it comes out only when the two are linked.
    const std::string strVaryingMode =
        "varying vec4 v_vNeverWritten;\nvec4 RenderModeColor(vec4 vBase, vec3 vNormal)\n"
        "{\n    return vBase * v_vNeverWritten;\n}\n";
    const std::string strNoBlock =
        "vec4 RenderModeColor(vec4 vBase, vec3 vNormal)\n{\n    return vBase;\n}\n";
    const SCase aCases[] = {
        {"vertex", "standard_shaders/vs.fx", "void main() { gl_Position = @; }\n",
         "Failed to compile vertex shader: "},
        {"fragment", "standard_shaders/fs.fx", "void main() { gl_FragColor = @; }\n",
         "Failed to compile fragment shader: "},
        {"link", "render_modes/Case.fx", strVaryingMode, "Failed to link render mode [Case.fx]: "},
        {"include", "render_modes/Case.fx", "#include \"absent.h\"\n", "Failed to read ["},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        // Kept for the standard shaders only. Case.fx is repaired from the standard mode instead,
        // since here it holds either nothing or what the case before left.
        const std::string strKept = dvtest::ReadFile(m_cInstall.File(c.m_pszFile));
        // Gives each case an intact mode, so that one file alone is broken. It has to come before
        // the next write, which in the link and include cases replaces this very file.
        Write("render_modes/Case.fx", dvtest::ReadFile(m_cInstall.File("render_modes/" + c_strStandard)));
        Write(c.m_pszFile, c.m_strBroken);
        ClearMessages();

        CShader cShader;
        EXPECT_EQ(cShader.Load("Case.fx", c_strBranch, true), 1);
        EXPECT_FALSE(cShader.IsValid());
        ASSERT_EQ(dvtest::SysApp().Messages().size(), 1u);
        // rfind with position 0 finds the text only at the very start, so this checks how the
        // message begins; what follows is the compiler's or linker's own wording or a path.
        EXPECT_EQ(dvtest::SysApp().Messages()[0].rfind(c.m_strMessage, 0), 0u)
            << dvtest::SysApp().Messages()[0];

        // Unchanged sources: at once, without compiling or a word.
        const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
        // The failure is remembered under its key along with the state of the files, so the same
        // answer comes back without a compile and without a second message.
        EXPECT_EQ(cShader.Load("Case.fx", c_strBranch, true), 1);
        EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled);
        EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u);

        // Repaired: built again.
        Write(c.m_pszFile, c.m_pszFile == std::string("render_modes/Case.fx")
                               ? dvtest::ReadFile(m_cInstall.File("render_modes/" + c_strStandard))
                               : strKept);
        Touch(c.m_pszFile);
        EXPECT_EQ(cShader.Load("Case.fx", c_strBranch, true), 0);
        EXPECT_TRUE(cShader.IsValid());
        EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u);
        // The cases load the same key, so the map is emptied before the next one breaks another
        // file.
        CShader::FlushCache(false);
    }

    // A program without the constant block is no usable program: deleted, answered as a failed link.
    Write("standard_shaders/vs.fx", "void main() { gl_Position = gl_Vertex; }\n");
    Write("standard_shaders/fs.fx",
          "[[RENDER_MODE]]\nvoid main() { gl_FragColor = RenderModeColor(vec4(1.0), vec3(0.0)); }\n");
    Write("render_modes/Case.fx", strNoBlock);
    ClearMessages();
    CShader cShader;
    EXPECT_EQ(cShader.Load("Case.fx", "", true), 1);
    EXPECT_FALSE(cShader.IsValid());
    // Comparing the whole list shows that this is the only message, with none about linking beside
    // it.
    EXPECT_EQ(dvtest::SysApp().Messages(),
              std::vector<std::string>{"Could not find uniform location \"CB\" in linked program.\n"});

    // Without reporting nothing is said.
    Write("render_modes/Quiet.fx", "not a shader\n");
    ClearMessages();
    EXPECT_EQ(cShader.Load("Quiet.fx", c_strBranch, false), 1);
    EXPECT_TRUE(dvtest::SysApp().Messages().empty());
}

TEST_F(CShaderGlTest, VendorStringInAnyCaseGivesTheVendorDefine)
{
    // The mode stops with #error exactly when the define is set, so the answer of Load tells
    // whether the vendor was recognised: 1 with the define, 0 without it.
    Write("render_modes/Vendor.fx", "#ifdef NVIDIA\n#error vendor define\n#endif\n" +
                                        dvtest::ReadFile(m_cInstall.File("render_modes/" + c_strStandard)));
    CShader cShader;
    // This driver's own vendor is no such vendor.
    EXPECT_EQ(cShader.Load("Vendor.fx", c_strBranch, false), 0);
    for (const char* pszVendor : {"NVIDIA Corporation", "nvidia corporation", "Made by nViDiA"})
    {
        // Empties the map and removes the file, so the next load builds from source and its answer
        // cannot stem from the vendor before.
        CShader::FlushCache(false);
        CShader::SetVendorForTest(pszVendor);
        // Loaded without reporting, because here the failure is the expected answer and not
        // something to tell.
        EXPECT_EQ(cShader.Load("Vendor.fx", c_strBranch, false), 1) << pszVendor;
    }
    CShader::FlushCache(false);
    CShader::SetVendorForTest("Mesa");
    EXPECT_EQ(cShader.Load("Vendor.fx", c_strBranch, false), 0);
}

TEST_F(CShaderGlTest, InstalledReporterGetsTheSourceAndItsAnswer)
{
    CInteractiveSysApp cApp;
    OrlSysApp* pKept = OrlSysApp::m_pOrlSysApp;
    // The running application is a global pointer. While cApp stands in for the test's own,
    // failures go to the reporter set below.
    OrlSysApp::m_pOrlSysApp = &cApp;
    std::vector<std::pair<std::string, std::string>> vReports;
    int iAnswer = 2;
    // Setting a reporter returns the one before it, which is put back at the end of the test.
    const FShaderErrorReport fnKept = SetShaderErrorReporter(
        [&](const std::string& strMessage, const std::string& strSource)
        {
            vReports.emplace_back(strMessage, strSource);
            return iAnswer;
        });
    // cApp is a new object and does not know the installation yet; without the path the shader
    // files would not be found.
    cApp.SetExePath(m_cInstall.File("bin"));
    ASSERT_NO_FATAL_FAILURE(SetPickLine(true));

    CShader cShader;
    // The reporter's answer becomes the answer of Load: iAnswer is 2, so 2 comes back and not the
    // plain 1 of a failure.
    EXPECT_EQ(cShader.Load(c_strStandard, c_strDepth, true), 2) << "Abort";
    ASSERT_EQ(vReports.size(), 1u);
    EXPECT_EQ(vReports[0].first.rfind("Failed to compile fragment shader: ", 0), 0u);
    EXPECT_NE(vReports[0].second.find("@    gl_FragColor = v_vPickColor;"), std::string::npos)
        << "the dialog shows the source";

    // Retry after the file was repaired while the report was shown: the series builds it.
    CShader::FlushCache(false);
    vReports.clear();
    iAnswer = 1;
    int nShown = 0;
    SetShaderErrorReporter(
        [&](const std::string&, const std::string&)
        {
            ++nShown;
            // The repair happens inside the report, before it returns 1 for another try. The touch
            // gives the file a newer time, without which the failure just remembered would still
            // hold.
            SetPickLine(false);
            Touch("standard_shaders/fs.fx");
            return 1;
        });
    CShader cSolid;
    EXPECT_EQ(
        LoadShaderSeries({[&](bool bReport) { return cShader.Load(c_strStandard, c_strDepth, bReport); },
                          [&](bool bReport) { return cSolid.Load(c_strStandard, c_strSolid, bReport); }}),
        0);
    // Shown once for the whole series: the repeated load finds the repaired file, and cSolid has
    // nothing to report.
    EXPECT_EQ(nShown, 1);
    EXPECT_TRUE(cShader.IsValid());
    EXPECT_TRUE(cSolid.IsValid());

    // The reporter refers to nShown and the global pointer to cApp, both locals of this test, so
    // the two are put back before the locals go.
    SetShaderErrorReporter(fnKept);
    OrlSysApp::m_pOrlSysApp = pKept;
}

TEST_F(CShaderGlTest, CommandLineSeriesTellsABrokenFileOnceAndGoesOn)
{
    // A stray character in the pick line of fs.fx breaks the depth programs only.
    ASSERT_NO_FATAL_FAILURE(SetPickLine(true));
    CShader cDepth, cSolid, cBranch;
    // The loads refer to the three shaders, so the same list can run twice and the shaders show
    // the state after the latest run.
    const std::vector<FShaderLoad> vLoads = {
        [&](bool bReport) { return cDepth.Load(c_strStandard, c_strDepth, bReport); },
        [&](bool bReport) { return cSolid.Load(c_strStandard, c_strSolid, bReport); },
        [&](bool bReport) { return cBranch.Load(c_strStandard, c_strBranch, bReport); }};
    // One failed load makes the answer 1, but it does not stop the series: the two after it are
    // valid below.
    EXPECT_EQ(LoadShaderSeries(vLoads), 1);
    const std::vector<std::string> vMessages = dvtest::SysApp().Messages();
    ASSERT_EQ(vMessages.size(), 1u);
    EXPECT_EQ(vMessages[0].rfind("Failed to compile fragment shader: ", 0), 0u) << vMessages[0];
    EXPECT_NE(vMessages[0].find("0:"), std::string::npos) << "the compiler's log follows: " << vMessages[0];
    EXPECT_FALSE(cDepth.IsValid());
    EXPECT_TRUE(cSolid.IsValid());
    EXPECT_TRUE(cBranch.IsValid());

    // A later series (the next export, say) is silent and quick while the file stays broken.
    const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
    EXPECT_EQ(LoadShaderSeries(vLoads), 1);
    // The broken load is answered from its remembered failure and the other two from the map, so
    // the whole series compiles nothing.
    EXPECT_EQ(CShader::CompiledShaderCount(), uiCompiled);
    EXPECT_EQ(dvtest::SysApp().Messages().size(), 1u);

    // Every load ready: one round.
    SetPickLine(false);
    Touch("standard_shaders/fs.fx");
    int nLoads = 0;
    EXPECT_EQ(LoadShaderSeries({[&](bool bReport)
                                {
                                    ++nLoads;
                                    return cDepth.Load(c_strStandard, c_strDepth, bReport);
                                }}),
              0);
    EXPECT_EQ(nLoads, 1);
    EXPECT_TRUE(cDepth.IsValid());
}

TEST_F(CShaderGlTest, LitTriangleMatchesItsReference)
{
    CShader cShader;
    ASSERT_EQ(cShader.Load(c_strStandard, c_strBranch, true), 0);
    // A single white texel gives the same white at all texture coordinates, so the picture does
    // not depend on how the triangle is mapped.
    const GLuint uiWhite = Texture(1, 1, {255, 255, 255, 255});
    const std::vector<dvtest::SShaderVertex> vTriangle = dvtest::LitTriangle();
    const QImage cImage = Draw(cShader, uiWhite, GL_TRIANGLES, vTriangle);
    EXPECT_TRUE(dvtest::GlReferenceImage("standard_shaders/lit_triangle", 2, 0).Matches(cImage))
        << m_cHost.Error();
}

TEST_F(CShaderGlTest, TexturedQuadMatchesItsReference)
{
    CShader cShader;
    ASSERT_EQ(cShader.Load(c_strStandard, c_strLeaf, true), 0);
    dvtest::SetTestTransform();
    // Straight into the surface: the colour map and the vertex colour as they are.
    g_cShaderConstants[108] = -1.0f;
    dvtest::SetWhiteMaterial();
    // A 4 x 4 map of four coloured quarters and a white texel in one corner, to show its orientation.
    std::vector<unsigned char> vTexels;
    const unsigned char aQuarter[4][3] = {{230, 40, 40}, {40, 200, 60}, {50, 70, 220}, {220, 200, 40}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool bCorner = x == 0 && y == 0;
            // The integer divisions choose the quarter: x = 3, y = 0 gives 0 x 2 + 1 = 1, the
            // green one, and x = 0, y = 3 gives 1 x 2 + 0 = 2, the blue one. The product (y / 2) *
            // 2 is not y: for 3 it is 2.
            const unsigned char* pColour = aQuarter[(y / 2) * 2 + x / 2];
            for (int i = 0; i < 3; ++i)
                vTexels.push_back(bCorner ? 255 : pColour[i]);
            vTexels.push_back(255);
        }
    const GLuint uiMap = Texture(4, 4, vTexels);
    // The corners run around the quad, as GL_QUADS needs. The first has texture coordinates 0, 0,
    // where GL puts the first texel given, so the white one belongs at that corner and a flipped
    // map would move it. The third is half grey, to show that the vertex colour is blended across
    // the surface.
    const std::vector<dvtest::SShaderVertex> vQuad = {
        {{-0.8f, -0.8f, 0}, {0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {{0.8f, -0.8f, 0}, {0, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 1}},
        {{0.8f, 0.8f, 0}, {0, 0, 1}, {1, 1, 0, 0}, {0.5f, 0.5f, 0.5f, 1}},
        {{-0.8f, 0.8f, 0}, {0, 0, 1}, {0, 1, 0, 0}, {1, 1, 1, 1}}};
    const QImage cImage = Draw(cShader, uiMap, GL_QUADS, vQuad);
    EXPECT_TRUE(dvtest::GlReferenceImage("standard_shaders/textured_quad", 2, 0).Matches(cImage))
        << m_cHost.Error();
}
} // namespace
