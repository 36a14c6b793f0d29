// The standard shaders of data/ (the vertex and fragment stages, their include files, the standard
// render mode and the texture-packing stages): they compile and link under OpenGL 2.1 / GLSL 1.20 with
// every set of defines the model builds its programs with, and draw what the references show.
#include "tests/support/GlStandardProgram.h"

#include "framework/CShaderConstants.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const char* const c_apszWindModes[] = {"LEGACY_CUSTOM",  "LEGACY_BEST", "LEGACY_BETTER", "LEGACY_FAST",
                                       "LEGACY_FASTEST", "LEGACY_PALM", "SDK",           "VFX",
                                       "LUMBERYARD",     "OFF"};
const char* const c_apszLegacyOptions[] = {"GLOBAL_WIND",
                                           "GLOBAL_PRESERVE_SHAPE",
                                           "BRANCH_1_SIMPLE",
                                           "BRANCH_1_DIRECTIONAL",
                                           "BRANCH_1_DIRECTIONAL_FROND",
                                           "BRANCH_1_TURBULENCE",
                                           "BRANCH_1_WHIP",
                                           "BRANCH_1_OSC_COMPLEX",
                                           "BRANCH_2_SIMPLE",
                                           "BRANCH_2_DIRECTIONAL",
                                           "BRANCH_2_DIRECTIONAL_FROND",
                                           "BRANCH_2_TURBULENCE",
                                           "BRANCH_2_WHIP",
                                           "BRANCH_2_OSC_COMPLEX",
                                           "LEAF_RIPPLE_VERTEX_NORMAL_1",
                                           "LEAF_RIPPLE_COMPUTED_1",
                                           "LEAF_TUMBLE_1",
                                           "LEAF_TWITCH_1",
                                           "LEAF_OCCLUSION_1",
                                           "LEAF_RIPPLE_VERTEX_NORMAL_2",
                                           "LEAF_RIPPLE_COMPUTED_2",
                                           "LEAF_TUMBLE_2",
                                           "LEAF_TWITCH_2",
                                           "LEAF_OCCLUSION_2",
                                           "FROND_RIPPLE_ONE_SIDED",
                                           "FROND_RIPPLE_TWO_SIDED",
                                           "FROND_RIPPLE_ADJUST_LIGHTING",
                                           "ROLLING",
                                           "VFX"};
const char* const c_apszTonemaps[] = {
    "TONEMAP_ACES",     "TONEMAP_ACES_LUMINANCE",     "TONEMAP_UNREAL", "TONEMAP_UNCHARTED",
    "TONEMAP_REINHARD", "TONEMAP_REINHARD_LUMINANCE", "TONEMAP_NONE"};

// The shared define text of the model's programs with wind mode nMode (the legacy option lines only for
// the legacy modes 0 to 5, all set to bLegacy) and the tonemap nTonemap; bVendor and bScreenshot add the
// vendor and screenshot-assist lines.
std::string BaseDefines(int nMode, bool bLegacy, int nTonemap, bool bVendor, bool bScreenshot)
{
    std::string strText = bVendor ? "#define NVIDIA\n" : "";
    strText += "#define NUM_SHADOW_SAMPLES " + std::to_string(4 + nMode) + "\n";
    strText += "#define DV_OPENGL 1\n#define DV_WIND_REDAVEV 1\n#define DV_WIND_CODE_GPU\n";
    if (nMode <= 5)
        for (const char* szOption : c_apszLegacyOptions)
            strText += std::string("#define DV_WIND_LEGACY_") + szOption + (bLegacy ? " true\n" : " false\n");
    if (bScreenshot)
        strText += "#define SCREENSHOT_ASSIST true\n";
    for (int i = 0; i < 10; ++i)
        strText +=
            std::string("#define DV_WIND_SHADER_MODE_") + c_apszWindModes[i] + (i == nMode ? " 1\n" : " 0\n");
    strText += "\n#define " + std::string(c_apszTonemaps[nTonemap]) + "\n";
    return strText;
}

// The defines of every program the model builds after the shared text: the render stages' slots, the
// vertex-texture check and the model's own programs.
std::vector<std::string> ProgramDefines()
{
    const char* const apszGeometry[] = {"#define TREE_GEOM_BRANCH\n",
                                        "#define TREE_GEOM_BRANCH_BLEND\n#define TREE_GEOM_BRANCH\n",
                                        "#define TREE_GEOM_FROND\n",
                                        "#define TREE_GEOM_FACINGLEAF1\n",
                                        "#define TREE_GEOM_LEAF1\n",
                                        "#define TREE_GEOM_FACINGLEAF2\n",
                                        "#define TREE_GEOM_LEAF2\n",
                                        "#define TREE_GEOM_ZONE\n",
                                        "#define TREE_GEOM_STITCH_BLEND\n#define TREE_GEOM_BRANCH\n"};
    std::vector<std::string> vDefines;
    for (const char* szGeometry : apszGeometry)
        for (const char* szShader :
             {"#define SHADER_RENDER_MODE\n", "#define SHADER_DEPTH\n", "#define SHADER_SOLID\n"})
            vDefines.push_back(std::string(szGeometry) + szShader);
    vDefines.push_back("#define SHADER_VTF_CHECK\n");
    vDefines.push_back("#define MESH_GEOM\n#define SHADER_RENDER_MODE\n");
    vDefines.push_back("#define MESH_GEOM\n#define SHADER_SOLID\n");
    vDefines.push_back("#define MESH_GEOM\n#define SHADER_GROUND\n");
    vDefines.push_back("#define MESH_GEOM\n#define SHADER_TEXTURE_PREVIEW\n");
    vDefines.push_back("#define SHADER_ENVIRONMENT\n");
    vDefines.push_back("#define MESH_GEOM\n #define SHADER_RENDER_MODE\n");
    return vDefines;
}

// The packer text of the texture-packing test: the colour map as it is.
const char* const c_szPacker =
    "void TexturePacking(STexturePackingInput sInput, inout STexturePackingOutput sOutput)\n{\n"
    "    sOutput.m_vTexture0 = float4(sInput.m_vColor, sInput.m_fOpacity);\n}\n";

class GlStandardProgramTest : public testing::Test
{
protected:
    static constexpr int c_nSize = 96;

    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        m_cSaved = g_cShaderConstants;
    }
    void TearDown() override
    {
        m_cHost.MakeCurrent();
        if (!m_vTextures.empty())
            glDeleteTextures(GLsizei(m_vTextures.size()), m_vTextures.data());
        g_cShaderConstants = m_cSaved;
    }

    // An RGBA texture with nearest filtering, no mipmaps, bound to unit 0.
    GLuint Texture(int nWidth, int nHeight, const std::vector<unsigned char>& vRgba)
    {
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        m_vTextures.push_back(uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, nWidth, nHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, vRgba.data());
        return uiTexture;
    }

    // Draws the vertices as the primitive through the program, the texture on unit 0.
    QImage Draw(const dvtest::GlStandardProgram& cProgram, GLuint uiTexture, GLenum ePrimitive,
                const std::vector<dvtest::SShaderVertex>& vVertices)
    {
        return dvtest::DrawThroughProgram(
            m_cHost, uiTexture, ePrimitive, vVertices,
            [&]
            {
                cProgram.Bind();
                return true;
            },
            [] { dvtest::GlStandardProgram::UnBind(); });
    }

    dvtest::GlWindowHost m_cHost{c_nSize, c_nSize};
    CShaderConstants m_cSaved;
    std::vector<GLuint> m_vTextures;
};

TEST_F(GlStandardProgramTest, EveryProgramOfTheModelCompilesAndLinks)
{
    const std::vector<std::string> vDefines = ProgramDefines();
    // Each program under two shared texts: the legacy wind options on, the vendor and screenshot lines
    // with them; and a mode without legacy lines. The wind modes and tonemaps go round the programs.
    for (std::size_t i = 0; i < vDefines.size(); ++i)
        for (const bool bLegacy : {true, false})
        {
            const int nMode = bLegacy ? int(i % 6) : 6 + int(i % 4);
            const std::string strDefines =
                BaseDefines(nMode, bLegacy, int(i % 7), bLegacy, bLegacy) + vDefines[i];
            dvtest::GlStandardProgram cProgram;
            EXPECT_TRUE(cProgram.Build(dvtest::ComposeRenderModeSources("_____Standard.fx", strDefines)))
                << strDefines << cProgram.Log();
            EXPECT_GE(cProgram.ConstantsLocation(), 0) << strDefines;
        }
}

TEST_F(GlStandardProgramTest, ProgramsDeclareTheFixedNames)
{
    // The lit path reads position, normal, texture coordinates and colour at their fixed locations,
    // the colour map on unit 0 and the constant block.
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(cProgram.Build(dvtest::ComposeRenderModeSources(
        "_____Standard.fx",
        BaseDefines(6, false, 6, false, false) + "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n")))
        << cProgram.Log();
    for (const int nLocation : {0, 1, 4, 11})
        EXPECT_EQ(
            glGetAttribLocation(cProgram.Program(), dvtest::GlStandardProgram::c_apszAttributes[nLocation]),
            nLocation);
    GLint nUnit = -1;
    glGetUniformiv(cProgram.Program(), glGetUniformLocation(cProgram.Program(), "g_samColorOpacity"), &nUnit);
    EXPECT_EQ(nUnit, 0);
    GLint nUniforms = 0;
    glGetProgramiv(cProgram.Program(), GL_ACTIVE_UNIFORMS, &nUniforms);
    bool bBlock = false;
    for (GLint i = 0; i < nUniforms; ++i)
    {
        char acName[64] = {};
        GLint nSize = 0;
        GLenum eType = 0;
        glGetActiveUniform(cProgram.Program(), GLuint(i), sizeof(acName), nullptr, &nSize, &eType, acName);
        if (std::string(acName).rfind("CB", 0) == 0)
        {
            bBlock = true;
            EXPECT_EQ(eType, GLenum(GL_FLOAT_VEC4));
            EXPECT_LE(nSize, CShaderConstants::c_nRegisters);
        }
    }
    EXPECT_TRUE(bBlock);
}

TEST_F(GlStandardProgramTest, TexturePackingProgramCompilesAndLinks)
{
    dvtest::GlStandardProgram cProgram;
    EXPECT_TRUE(cProgram.Build(dvtest::ComposeTexturePackingSources(c_szPacker))) << cProgram.Log();
}

TEST_F(GlStandardProgramTest, UnreadableModeFailsNamingTheFile)
{
    dvtest::GlStandardProgram cProgram;
    EXPECT_FALSE(cProgram.Build(dvtest::ComposeRenderModeSources("absent.fx", "")));
    EXPECT_NE(cProgram.Log().find("Failed to read ["), std::string::npos) << cProgram.Log();
    EXPECT_NE(cProgram.Log().find("absent.fx]"), std::string::npos) << cProgram.Log();
}

TEST_F(GlStandardProgramTest, LitTriangleMatchesItsReference)
{
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(cProgram.Build(dvtest::ComposeRenderModeSources(
        "_____Standard.fx",
        BaseDefines(6, false, 6, false, false) + "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n")))
        << cProgram.Log();
    const GLuint uiWhite = Texture(1, 1, {255, 255, 255, 255});
    const std::vector<dvtest::SShaderVertex> vTriangle = dvtest::LitTriangle();
    const QImage cImage = Draw(cProgram, uiWhite, GL_TRIANGLES, vTriangle);
    EXPECT_TRUE(dvtest::GlReferenceImage("standard_shaders/lit_triangle", 2, 0).Matches(cImage))
        << m_cHost.Error();
}

TEST_F(GlStandardProgramTest, TexturedQuadMatchesItsReference)
{
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(cProgram.Build(dvtest::ComposeRenderModeSources(
        "_____Standard.fx",
        BaseDefines(6, false, 6, false, false) + "#define TREE_GEOM_LEAF1\n#define SHADER_RENDER_MODE\n")))
        << cProgram.Log();
    dvtest::SetTestTransform();
    // Straight into the surface: the colour map and the vertex colour as they are.
    g_cShaderConstants[108] = -1.0f;
    dvtest::SetWhiteMaterial();
    // A 4 x 4 map of four coloured quarters and a white texel in one corner, to show its orientation.
    std::vector<unsigned char> vTexels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const bool bCorner = x == 0 && y == 0;
            const unsigned char aQuarter[4][3] = {
                {230, 40, 40}, {40, 200, 60}, {50, 70, 220}, {220, 200, 40}};
            const unsigned char* pColour = aQuarter[(y / 2) * 2 + x / 2];
            vTexels.insert(vTexels.end(), {bCorner ? (unsigned char)255 : pColour[0],
                                           bCorner ? (unsigned char)255 : pColour[1],
                                           bCorner ? (unsigned char)255 : pColour[2], 255});
        }
    const GLuint uiMap = Texture(4, 4, vTexels);
    const std::vector<dvtest::SShaderVertex> vQuad = {
        {{-0.8f, -0.8f, 0}, {0, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {{0.8f, -0.8f, 0}, {0, 0, 1}, {1, 0, 0, 0}, {1, 1, 1, 1}},
        {{0.8f, 0.8f, 0}, {0, 0, 1}, {1, 1, 0, 0}, {0.5f, 0.5f, 0.5f, 1}},
        {{-0.8f, 0.8f, 0}, {0, 0, 1}, {0, 1, 0, 0}, {1, 1, 1, 1}}};
    const QImage cImage = Draw(cProgram, uiMap, GL_QUADS, vQuad);
    EXPECT_TRUE(dvtest::GlReferenceImage("standard_shaders/textured_quad", 2, 0).Matches(cImage))
        << m_cHost.Error();
}

TEST_F(GlStandardProgramTest, FlatAndUnlitProgramsDrawTheirColours)
{
    // A quad over the middle of the window in a vertex colour, the colour map white and no light set.
    const GLuint uiWhite = Texture(1, 1, {255, 255, 255, 255});
    dvtest::SetTestTransform();
    g_cShaderConstants[426] = 0.2f; // the solid colour
    g_cShaderConstants[427] = 0.4f;
    g_cShaderConstants[428] = 0.6f;
    g_cShaderConstants[429] = 1.0f;
    m_cHost.MakeCurrent();
    glVertexAttrib4f(10, 0.8f, 0.6f, 0.4f, 1.0f); // the node's pick colour, the same at every vertex
    // The pick colour of what is drawn; the colour that node identifiers are multiplied by.
    const float afPick[4] = {0.1f, 0.7f, 0.9f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        g_cShaderConstants[std::size_t(442 + i)] = afPick[i];
        g_cShaderConstants[std::size_t(472 + i)] = 1.0f;
    }
    // Meshes are placed by their world matrix, which the mesh and preview programs' callers always set.
    for (int i = 0; i < 16; ++i)
        g_cShaderConstants[std::size_t(32 + i)] = i % 5 == 0 ? 1.0f : 0.0f;
    const float afColour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    std::vector<dvtest::SShaderVertex> vQuad = {{{-0.5f, -0.5f, 0}, {0, 0, 1}, {0, 0, 0, 0}, {}},
                                                {{0.5f, -0.5f, 0}, {0, 0, 1}, {1, 0, 0, 0}, {}},
                                                {{0.5f, 0.5f, 0}, {0, 0, 1}, {1, 1, 0, 0}, {}},
                                                {{-0.5f, 0.5f, 0}, {0, 0, 1}, {0, 1, 0, 0}, {}}};
    for (dvtest::SShaderVertex& sVertex : vQuad)
        std::copy(afColour, afColour + 4, sVertex.m_afColour);
    const struct
    {
        const char* szDefines;
        float fNodePick;
        int anExpected[3];
    } aCases[] = {
        {"#define TREE_GEOM_BRANCH\n#define SHADER_SOLID\n", 0.0f, {51, 102, 153}},
        {"#define TREE_GEOM_BRANCH\n#define SHADER_DEPTH\n", 0.0f, {26, 179, 230}},
        {"#define TREE_GEOM_BRANCH\n#define SHADER_DEPTH\n", 1.0f, {204, 153, 102}},
        {"#define MESH_GEOM\n#define SHADER_TEXTURE_PREVIEW\n", 0.0f, {255, 128, 64}},
        // Lit by a light not set up yet: dark, not undefined.
        {"#define MESH_GEOM\n#define SHADER_RENDER_MODE\n", 0.0f, {0, 0, 0}},
    };
    for (const auto& c : aCases)
    {
        g_cShaderConstants[469] = c.fNodePick;
        dvtest::GlStandardProgram cProgram;
        ASSERT_TRUE(cProgram.Build(dvtest::ComposeRenderModeSources(
            "_____Standard.fx", BaseDefines(6, false, 6, false, false) + c.szDefines)))
            << cProgram.Log();
        const QImage cImage = Draw(cProgram, uiWhite, GL_QUADS, vQuad);
        ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
        const QColor cCentre = cImage.pixelColor(c_nSize / 2, c_nSize / 2);
        EXPECT_NEAR(cCentre.red(), c.anExpected[0], 1) << c.szDefines;
        EXPECT_NEAR(cCentre.green(), c.anExpected[1], 1) << c.szDefines;
        EXPECT_NEAR(cCentre.blue(), c.anExpected[2], 1) << c.szDefines;
        EXPECT_EQ(cImage.pixelColor(2, 2).rgb(), QColor(0, 0, 0).rgb()) << c.szDefines;
    }
}
} // namespace
