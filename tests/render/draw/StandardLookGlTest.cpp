// The parts of the standard look that depend on the view's state: the shadow map with its sample count,
// camera-facing leaves, the lightmap mode, the photo lens, the ground clip and floating-point output; the
// colour map's adjustments as the asset library packs them, and a material's colour variations. Each
// draws a small quad or a few vertices through the standard program in a shown window and reads what the
// pixels say.
#include "tests/support/GlStandardProgram.h"

#include "assets/CAssets.h"
#include "framework/CShaderConstants.h"
#include "framework/OrlProperty.h"
#include "framework/OrlVector.h"
#include "geometry/ColorHelpers.h"
#include "scene/OrlLight.h"
#include "tests/support/GlWindowHost.h"
#include "tests/support/ShaderTestInstallation.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int c_nSize = 64;
constexpr int c_nShadowTexels = 16;

// The byte the screen shows for a linear value of 0 to 1: the display (sRGB) encoding that the standard
// look applies after its tonemapper, as the background does.
int ScreenByte(double dLinear)
{
    const double dEncoded =
        dLinear <= 0.0031308 ? 12.92 * dLinear : 1.055 * std::pow(dLinear, 1.0 / 2.4) - 0.055;
    return static_cast<int>(std::lround(255.0 * dEncoded));
}

class StandardLookGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cHost.IsValid()) << m_cHost.Error();
        m_cHost.MakeCurrent();
        m_cSaved = g_cShaderConstants;
        g_cShaderConstants = CShaderConstants();
        // Identity transform, mesh world matrix and shadow matrix: clip space is the model's space.
        for (int i = 0; i < 4; ++i)
        {
            g_cShaderConstants[5 * i] = 1.0f;
            g_cShaderConstants[32 + 5 * i] = 1.0f;
            g_cShaderConstants[48 + 5 * i] = 1.0f;
        }
        dvtest::SetWhiteMaterial();
        // The light travels straight down onto the quad, which faces up.
        g_cShaderConstants[108] = -1.0f;
        const unsigned char aucWhite[4] = {255, 255, 255, 255};
        m_uiWhite = OneTexelTexture(aucWhite);
    }

    // A texture of one RGBA texel, read without filtering.
    static GLuint OneTexelTexture(const unsigned char aucTexel[4])
    {
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, aucTexel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        return uiTexture;
    }

    void TearDown() override
    {
        m_cHost.MakeCurrent();
        CShaderConstants::BindTexture(0, 6, false, false);
        glDeleteTextures(1, &m_uiWhite);
        if (m_uiShadow != 0)
            glDeleteTextures(1, &m_uiShadow);
        g_cShaderConstants = m_cSaved;
    }

    // A shadow map set up as the tree window's: a comparing depth texture, its left half at fOccluder
    // (the near plane by default: an occluder above everything), its right half at the far plane, bound
    // to unit 6.
    void MakeShadowMap(float fOccluder = 0.0f)
    {
        std::vector<float> vDepth(c_nShadowTexels * c_nShadowTexels);
        for (int y = 0; y < c_nShadowTexels; ++y)
            for (int x = 0; x < c_nShadowTexels; ++x)
                vDepth[y * c_nShadowTexels + x] = x < c_nShadowTexels / 2 ? fOccluder : 1.0f;
        glGenTextures(1, &m_uiShadow);
        glBindTexture(GL_TEXTURE_2D, m_uiShadow);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, c_nShadowTexels, c_nShadowTexels, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, vDepth.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE, GL_INTENSITY);
        glBindTexture(GL_TEXTURE_2D, 0);
        CShaderConstants::BindTexture(m_uiShadow, 6, false, false);
        g_cShaderConstants[375] = 1.0f / c_nShadowTexels;
    }

    // The standard program with the defines after the shared ones.
    bool Build(dvtest::GlStandardProgram& cProgram, const std::string& strDefines,
               const char* szMode = "_____Standard.fx")
    {
        const bool bBuilt = cProgram.Build(
            dvtest::ComposeRenderModeSources(szMode, "#define DV_OPENGL 1\n#define TONEMAP_NONE\n" +
                                                         strDefines + "#define SHADER_RENDER_MODE\n"));
        EXPECT_TRUE(bBuilt) << cProgram.Log();
        return bBuilt;
    }

    // A quad over most of the view at height fZ, facing up, white.
    static std::vector<dvtest::SShaderVertex> Quad(float fZ)
    {
        std::vector<dvtest::SShaderVertex> vQuad;
        const float afCorners[4][2] = {{-0.9f, -0.9f}, {0.9f, -0.9f}, {0.9f, 0.9f}, {-0.9f, 0.9f}};
        for (const auto& afCorner : afCorners)
            vQuad.push_back({{afCorner[0], afCorner[1], fZ},
                             {0.0f, 0.0f, 1.0f},
                             {0.5f * (afCorner[0] + 1.0f), 0.5f * (afCorner[1] + 1.0f), 0.0f, 0.0f},
                             {1.0f, 1.0f, 1.0f, 1.0f}});
        return vQuad;
    }

    QImage Draw(const dvtest::GlStandardProgram& cProgram,
                const std::vector<dvtest::SShaderVertex>& vVertices, GLuint uiTexture = 0)
    {
        return dvtest::DrawThroughProgram(
            m_cHost, uiTexture != 0 ? uiTexture : m_uiWhite, GL_QUADS, vVertices,
            [&]
            {
                cProgram.Bind();
                return true;
            },
            [] { dvtest::GlStandardProgram::UnBind(); });
    }

    dvtest::GlWindowHost m_cHost{c_nSize, c_nSize};
    CShaderConstants m_cSaved;
    GLuint m_uiWhite = 0;
    GLuint m_uiShadow = 0;
};

// The red of the pixels on the middle row, left to right.
std::vector<int> MiddleRow(const QImage& cImage)
{
    std::vector<int> vRow;
    for (int x = 0; x < cImage.width(); ++x)
        vRow.push_back(cImage.pixelColor(x, cImage.height() / 2).red());
    return vRow;
}

// Pixels between dark and bright: the width of the shadow's edge.
int EdgeWidth(const std::vector<int>& vRow)
{
    int nCount = 0;
    for (int nRed : vRow)
        nCount += nRed > 25 && nRed < 230 ? 1 : 0;
    return nCount;
}
} // namespace

// With shadows on, the half of the quad under the occluder gets no direct light and the other half all
// of it; with them off (or for a mesh) the whole quad is lit. More samples soften the edge.
TEST_F(StandardLookGl, TheShadowMapDarkensWhatItHidesAndMoreSamplesSoftenTheEdge)
{
    MakeShadowMap();
    struct SCase
    {
        int m_nSamples;
        bool m_bShadowsOn;
        const char* m_szExtra;
        bool m_bShadowed;
    };
    const SCase asCases[] = {
        {1, true, "#define TREE_GEOM_BRANCH\n", true},
        {16, true, "#define TREE_GEOM_BRANCH\n", true},
        {16, false, "#define TREE_GEOM_BRANCH\n", false},
        {16, true, "#define MESH_GEOM\n", false},
    };
    std::vector<int> vEdges;
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(std::to_string(sCase.m_nSamples) + " samples, shadows " +
                     (sCase.m_bShadowsOn ? "on " : "off ") + sCase.m_szExtra);
        g_cShaderConstants[377] = sCase.m_bShadowsOn ? 1.0f : 0.0f;
        dvtest::GlStandardProgram cProgram;
        ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES " + std::to_string(sCase.m_nSamples) + "\n" +
                                        sCase.m_szExtra));
        const std::vector<int> vRow = MiddleRow(Draw(cProgram, Quad(0.0f)));
        // A quarter in from each side of the quad.
        const int nLeft = vRow[c_nSize / 4];
        const int nRight = vRow[3 * c_nSize / 4];
        EXPECT_GE(nRight, 250);
        if (sCase.m_bShadowed)
            EXPECT_LE(nLeft, 5);
        else
            EXPECT_GE(nLeft, 250);
        vEdges.push_back(EdgeWidth(vRow));
    }
    // One sample shows the map's own filtered edge, sixteen a wider, softer one.
    EXPECT_GT(vEdges[1], vEdges[0] + 2);
    EXPECT_EQ(vEdges[2], 0);
}

// A part of the tree a twentieth of the shadow map's depth above another (the quad, half way down the map)
// shadows it with every bias of the light's range (0 to 1), its default among them: the bias reads as a
// small part of the map's depth, where the default taken as half the depth left the tree no shadow on
// itself.
TEST_F(StandardLookGl, TheLightsDefaultBiasLetsANearOccluderShadowTheTree)
{
    MakeShadowMap(0.45f);
    g_cShaderConstants[377] = 1.0f;
    OrlLight cLight;
    const float fDefault = static_cast<float>(cLight.GetProperty("Shadows:Bias")->GetAsDouble());
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES 1\n#define TREE_GEOM_BRANCH\n"));
    for (float fBias : {0.0f, fDefault, 1.0f})
    {
        SCOPED_TRACE(fBias);
        g_cShaderConstants[374] = fBias;
        const std::vector<int> vRow = MiddleRow(Draw(cProgram, Quad(0.0f)));
        EXPECT_LE(vRow[c_nSize / 4], 5);
        EXPECT_GE(vRow[3 * c_nSize / 4], 250);
    }
}

// A lightmap mode shows the light the surface receives, whatever its colour: a red quad lit half and
// shadowed half shows grey and white, and the ordinary mode shows it red. The shadowed half takes a
// quarter of the light (the ambient), which the screen shows as about 137.
TEST_F(StandardLookGl, TheLightmapModeShowsTheLightWithoutTheSurfaceColour)
{
    MakeShadowMap();
    g_cShaderConstants[377] = 1.0f;
    // Some ambient light, so that the shadowed half is not black.
    for (int i = 110; i < 122; ++i)
        g_cShaderConstants[i] = 1.0f;
    g_cShaderConstants[122] = 0.25f;
    std::vector<dvtest::SShaderVertex> vQuad = Quad(0.0f);
    for (dvtest::SShaderVertex& sVertex : vQuad)
    {
        sVertex.m_afColour[1] = 0.0f;
        sVertex.m_afColour[2] = 0.0f;
    }
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES 1\n#define TREE_GEOM_BRANCH\n"));
    for (bool bLightmap : {false, true})
    {
        SCOPED_TRACE(bLightmap ? "lightmap" : "ordinary");
        g_cShaderConstants[392] = bLightmap ? 1.0f : 0.0f;
        const QImage cImage = Draw(cProgram, vQuad);
        const QColor cShadowed = cImage.pixelColor(c_nSize / 4, c_nSize / 2);
        const QColor cLit = cImage.pixelColor(3 * c_nSize / 4, c_nSize / 2);
        EXPECT_GE(cLit.red(), 250);
        EXPECT_NEAR(cShadowed.red(), ScreenByte(0.25), 3);
        EXPECT_EQ(cLit.green(), bLightmap ? cLit.red() : 0);
        EXPECT_EQ(cShadowed.green(), bLightmap ? cShadowed.red() : 0);
        EXPECT_EQ(cShadowed.blue(), cShadowed.green());
    }
}

// The ground clip of image renders leaves out what lies below the ground, and only while it is raised.
TEST_F(StandardLookGl, TheGroundClipLeavesOutWhatLiesBelowTheGround)
{
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES 1\n#define TREE_GEOM_BRANCH\n"));
    // A quad sloping from z = -0.5 at the bottom of the view to z = 0.5 at its top; the transform keeps
    // z out of the depth range's way.
    std::vector<dvtest::SShaderVertex> vQuad = Quad(0.0f);
    for (dvtest::SShaderVertex& sVertex : vQuad)
        sVertex.m_afPosition[2] = sVertex.m_afPosition[1] > 0.0f ? 0.5f : -0.5f;
    g_cShaderConstants[10] = 0.1f;
    for (bool bClip : {false, true})
    {
        SCOPED_TRACE(bClip ? "clipped" : "not clipped");
        g_cShaderConstants[394] = bClip ? 1.0f : 0.0f;
        CShaderConstants::SetGroundClipPlane(bClip);
        const QImage cImage = Draw(cProgram, vQuad);
        CShaderConstants::SetGroundClipPlane(false);
        // Image rows run top down: the top quarter lies above the ground, the bottom quarter below it.
        EXPECT_GE(cImage.pixelColor(c_nSize / 2, c_nSize / 4).red(), 250);
        EXPECT_EQ(cImage.pixelColor(c_nSize / 2, 3 * c_nSize / 4).red(), bClip ? 0 : 255);
    }
}

// Floating-point output keeps the linear colour as it is; otherwise the light's tonemapper maps it and
// the screen's encoding follows.
TEST_F(StandardLookGl, FloatingPointOutputLeavesTheColourUntonemapped)
{
    // Half the direct light: the lit colour is 0.5, which the Reinhard mapper makes 1/3.
    g_cShaderConstants[108] = -0.5f;
    g_cShaderConstants[106] = 0.8660254f;
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(cProgram.Build(dvtest::ComposeRenderModeSources(
        "_____Standard.fx", "#define DV_OPENGL 1\n#define TONEMAP_REINHARD\n#define NUM_SHADOW_SAMPLES 1\n"
                            "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n")))
        << cProgram.Log();
    for (bool bFloat : {false, true})
    {
        SCOPED_TRACE(bFloat ? "floating-point output" : "screen output");
        g_cShaderConstants[415] = bFloat ? 1.0f : 0.0f;
        const QImage cImage = Draw(cProgram, Quad(0.0f));
        EXPECT_NEAR(cImage.pixelColor(c_nSize / 2, c_nSize / 2).red(), bFloat ? 128 : ScreenByte(1.0 / 3.0),
                    2);
    }
}

// With the light's environment picture as its ambient, a surface's ambient light is the picture's
// roughest tile (the top eighth of the map) seen along its normal; otherwise the three colours.
TEST_F(StandardLookGl, TheEnvironmentAmbientLightsTheSurfaceFromTheRoughestTileAlongItsNormal)
{
    // The light travels up, away from the quad: only the ambient light reaches it.
    g_cShaderConstants[108] = 1.0f;
    for (int i = 110; i < 122; ++i)
        g_cShaderConstants[i] = 1.0f;
    g_cShaderConstants[122] = 1.0f;
    // Tiles 0 to 6 blue, tile 7 half red and a quarter green.
    constexpr int c_nSide = 128;
    std::vector<float> vMap(static_cast<std::size_t>(c_nSide) * 8 * c_nSide * 3);
    for (std::size_t uiTexel = 0; uiTexel < vMap.size() / 3; ++uiTexel)
    {
        const bool bRoughest = uiTexel >= std::size_t(7) * c_nSide * c_nSide;
        vMap[3 * uiTexel] = bRoughest ? 0.5f : 0.0f;
        vMap[3 * uiTexel + 1] = bRoughest ? 0.25f : 0.0f;
        vMap[3 * uiTexel + 2] = bRoughest ? 0.0f : 1.0f;
    }
    GLuint uiMap = 0;
    glGenTextures(1, &uiMap);
    glBindTexture(GL_TEXTURE_2D, uiMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB16F, c_nSide, 8 * c_nSide, 0, GL_RGB, GL_FLOAT, vMap.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    CShaderConstants::BindTexture(uiMap, 8, true, true);
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES 1\n#define TREE_GEOM_BRANCH\n"));
    for (bool bEnvironment : {false, true})
    {
        SCOPED_TRACE(bEnvironment ? "environment" : "three colours");
        g_cShaderConstants[CShaderConstants::c_nEnvironmentFlag] = bEnvironment ? 1.0f : 0.0f;
        const QColor cColour = Draw(cProgram, Quad(0.0f)).pixelColor(c_nSize / 2, c_nSize / 2);
        EXPECT_NEAR(cColour.red(), bEnvironment ? ScreenByte(0.5) : 255, 2);
        EXPECT_NEAR(cColour.green(), bEnvironment ? ScreenByte(0.25) : 255, 2);
        EXPECT_NEAR(cColour.blue(), bEnvironment ? 0 : 255, 2);
    }
    CShaderConstants::BindTexture(0, 8, false, false);
    glDeleteTextures(1, &uiMap);
}

// A leaf or frond is a thin sheet that the light reaches on either side: a quad whose normal points away
// from the light (no ambient light) is fully lit as foliage of each kind, and stays dark as bark.
TEST_F(StandardLookGl, FoliageTakesTheLightOnEitherSideAndBarkOnlyOnItsNormalsSide)
{
    // The light travels straight up, from behind the quad that faces up; camera-facing cards keep their
    // own frame (an identity facing matrix).
    g_cShaderConstants[108] = 1.0f;
    for (int i = 0; i < 3; ++i)
        g_cShaderConstants[64 + 5 * i] = 1.0f;
    struct SCase
    {
        const char* m_szGeometry;
        bool m_bLit;
    };
    const SCase asCases[] = {
        {"TREE_GEOM_FROND", true},       {"TREE_GEOM_LEAF1", true},   {"TREE_GEOM_LEAF2", true},
        {"TREE_GEOM_FACINGLEAF1", true}, {"TREE_GEOM_BRANCH", false}, {"TREE_GEOM_ZONE", false},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szGeometry);
        dvtest::GlStandardProgram cProgram;
        ASSERT_TRUE(Build(cProgram,
                          std::string("#define NUM_SHADOW_SAMPLES 1\n#define ") + sCase.m_szGeometry + "\n"));
        const int nRed = Draw(cProgram, Quad(0.0f)).pixelColor(c_nSize / 2, c_nSize / 2).red();
        if (sCase.m_bLit)
            EXPECT_GE(nRed, 250);
        else
            EXPECT_LE(nRed, 5);
    }
}

// A face seen from its back (a two-sided material draws it) is lit with its normal turned to the viewer
// while the light's "Rendering:Flip backside normals" holds: the up-facing quad drawn with its corners the
// other way round, lit from above, turns dark as bark facing away from the light; without the flag it is
// lit as its front.
TEST_F(StandardLookGl, ABackFaceIsLitWithItsNormalTurnedWhileTheLightFlipsBacksides)
{
    std::vector<dvtest::SShaderVertex> vBack = Quad(0.0f);
    std::reverse(vBack.begin(), vBack.end());
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES 1\n#define TREE_GEOM_BRANCH\n"));
    for (bool bFlip : {false, true})
    {
        SCOPED_TRACE(bFlip ? "flipped" : "as stored");
        g_cShaderConstants[CShaderConstants::c_nFlipBackside] = bFlip ? 1.0f : 0.0f;
        const int nFront = Draw(cProgram, Quad(0.0f)).pixelColor(c_nSize / 2, c_nSize / 2).red();
        const int nBack = Draw(cProgram, vBack).pixelColor(c_nSize / 2, c_nSize / 2).red();
        EXPECT_GE(nFront, 250);
        if (bFlip)
            EXPECT_LE(nBack, 5);
        else
            EXPECT_GE(nBack, 250);
    }
}

// The colour map's adjustments change what the view draws as they change the map in the texture exports
// (brightness and contrast about the middle grey, inversion, the output range), from the matrix the asset
// library packs into the constant block; a map without adjustments, and a block in which no map was packed,
// draw the texel exactly as read. The quad is lit wholly by the direct light, so the screen shows the
// adjusted colour itself.
TEST_F(StandardLookGl, TheColourMapsAdjustmentsChangeTheDrawnColourAsTheExportsDo)
{
    // A grey texel of 102 (0.4), opaque.
    const unsigned char aucGrey[4] = {102, 102, 102, 255};
    const GLuint uiGrey = OneTexelTexture(aucGrey);
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES 1\n#define TREE_GEOM_BRANCH\n"));
    const auto Middle = [&]()
    { return Draw(cProgram, Quad(0.0f), uiGrey).pixelColor(c_nSize / 2, c_nSize / 2); };
    const QColor cUnpacked = Middle();
    EXPECT_EQ(cUnpacked.red(), ScreenByte(0.4));

    using SMap = CAssets::SMaterial::SMap;
    struct SCase
    {
        const char* m_szName;
        void (*m_fnAdjust)(SMap&);
        double m_dExpected;
    };
    const SCase asCases[] = {
        {"none", [](SMap&) {}, 0.4},
        {"brightness +0.25", [](SMap& s) { s.m_fTexBrightness = 0.25f; }, 0.65},
        {"brightness -0.25", [](SMap& s) { s.m_fTexBrightness = -0.25f; }, 0.15},
        // A contrast of 0.25 is a factor of 2 about the middle grey.
        {"contrast 0.25", [](SMap& s) { s.m_fTexContrast = 0.25f; }, 0.3},
        {"inverted", [](SMap& s) { s.SetFlag(SMap::FLAG_INVERT, true); }, 0.6},
        {"output 0.5 to 1", [](SMap& s) { s.m_fTexMin = 0.5f; }, 0.7},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        SMap sMap;
        sMap.SetFlag(SMap::FLAG_ENABLED, true);
        sMap.m_strTexFilename = "bark.png";
        sCase.m_fnAdjust(sMap);
        CAssets::PackMapToConstant(sMap, g_cShaderConstants.Data() + CShaderConstants::c_nMapMatrices, false,
                                   false);
        const QColor cDrawn = Middle();
        EXPECT_NEAR(cDrawn.red(), ScreenByte(sCase.m_dExpected), 1);
        EXPECT_EQ(cDrawn.green(), cDrawn.red());
        EXPECT_EQ(cDrawn.blue(), cDrawn.red());
        // Without adjustments the frame is the one of the block in which nothing was packed, byte for byte.
        if (sCase.m_dExpected == 0.4)
        {
            EXPECT_EQ(cDrawn.rgba(), cUnpacked.rgba());
        }
    }
    glDeleteTextures(1, &uiGrey);
}

// The opacity map's adjustments reach the drawn alpha as well: with the alpha test that cut-out leaves are
// drawn with, an opaque texel darkened below the test's threshold leaves the quad out, and without
// adjustments it is drawn.
TEST_F(StandardLookGl, TheOpacityMapsAdjustmentsChangeWhatTheAlphaTestKeeps)
{
    dvtest::GlStandardProgram cProgram;
    ASSERT_TRUE(Build(cProgram, "#define NUM_SHADOW_SAMPLES 1\n#define TREE_GEOM_BRANCH\n"));
    using SMap = CAssets::SMaterial::SMap;
    for (const float fBrightness : {0.0f, -0.75f})
    {
        SCOPED_TRACE(fBrightness);
        SMap sMap;
        sMap.SetFlag(SMap::FLAG_ENABLED, true);
        sMap.m_strTexFilename = "cut.png";
        sMap.m_fTexBrightness = fBrightness;
        CAssets::PackMapToConstant(sMap, g_cShaderConstants.Data() + CShaderConstants::c_nMapMatrices + 16,
                                   false, false);
        const QImage cImage = dvtest::DrawThroughProgram(
            m_cHost, m_uiWhite, GL_QUADS, Quad(0.0f),
            [&]
            {
                glEnable(GL_ALPHA_TEST);
                glAlphaFunc(GL_GREATER, 0.5f);
                cProgram.Bind();
                return true;
            },
            []
            {
                dvtest::GlStandardProgram::UnBind();
                glDisable(GL_ALPHA_TEST);
            });
        const int nRed = cImage.pixelColor(c_nSize / 2, c_nSize / 2).red();
        if (fBrightness == 0.0f)
        {
            EXPECT_GE(nRed, 250);
        }
        else
        {
            EXPECT_EQ(nRed, cImage.pixelColor(1, 1).red()) << "the clear colour shows through";
            EXPECT_LT(nRed, 250);
        }
    }
}

// A material's colour variations: the node's variation value (the binormal's w) chooses none in its first
// quarter and the first, second or third variation colour in the others (1 and above the third, as the
// exports clamp it), and the surface colour moves toward the chosen colour by the amount as the texture
// exports move their pixels. An amount of 0, a node that chose none, the captures' switch that leaves
// variations out and a single mesh draw the frame of a material without variations, byte for byte.
TEST_F(StandardLookGl, AMaterialsColourVariationsTintEachNodeByTheOneItChose)
{
    dvtest::GlStandardProgram cBranch;
    dvtest::GlStandardProgram cMesh;
    ASSERT_TRUE(Build(cBranch, "#define TREE_GEOM_BRANCH\n", "_Material/____Color.fx"));
    ASSERT_TRUE(Build(cMesh, "#define MESH_GEOM\n", "_Material/____Color.fx"));
    // The material's colour (linear, as the asset library writes it).
    const OrlVec3 vecColour(0.6f, 0.4f, 0.2f);
    g_cShaderConstants[140] = vecColour.x;
    g_cShaderConstants[141] = vecColour.y;
    g_cShaderConstants[142] = vecColour.z;
    const OrlVec3 avecVariations[3] = {OrlVec3(0.1f, 0.7f, 0.2f), OrlVec3(0.8f, 0.1f, 0.6f),
                                       OrlVec3(0.2f, 0.3f, 0.9f)};
    const auto Frame = [&](const dvtest::GlStandardProgram& cProgram, float fValue)
    {
        m_cHost.MakeCurrent();
        glVertexAttrib4f(2, 0.0f, 1.0f, 0.0f, fValue);
        return Draw(cProgram, Quad(0.0f));
    };
    const QImage cPlain = Frame(cBranch, 0.6f);
    ASSERT_FALSE(cPlain.isNull()) << m_cHost.Error();
    const QColor cPlainColour = cPlain.pixelColor(c_nSize / 2, c_nSize / 2);
    EXPECT_NEAR(cPlainColour.red(), 153, 1);
    EXPECT_NEAR(cPlainColour.green(), 102, 1);
    EXPECT_NEAR(cPlainColour.blue(), 51, 1);
    for (int k = 0; k < 3; ++k)
    {
        g_cShaderConstants[std::size_t(164 + 3 * k)] = avecVariations[k].x;
        g_cShaderConstants[std::size_t(165 + 3 * k)] = avecVariations[k].y;
        g_cShaderConstants[std::size_t(166 + 3 * k)] = avecVariations[k].z;
    }

    struct SCase
    {
        const char* m_szName;
        float m_fValue;
        float m_fAmount;
        bool m_bOff;
        int m_nVariation; // 0: the plain frame
    };
    const SCase asCases[] = {
        {"amount 0", 0.6f, 0.0f, false, 0},
        {"first quarter", 0.1f, 1.0f, false, 0},
        {"just below a quarter", 0.2499f, 1.0f, false, 0},
        {"second quarter", 0.3f, 0.5f, false, 1},
        {"third quarter", 0.6f, 0.5f, false, 2},
        {"last quarter", 0.9f, 0.5f, false, 3},
        {"the filled vertices' default of 1", 1.0f, 0.5f, false, 3},
        {"the whole amount", 0.3f, 1.0f, false, 1},
        {"a little", 0.6f, 0.1f, false, 2},
        {"variations left out", 0.6f, 1.0f, true, 0},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        g_cShaderConstants[163] = sCase.m_fAmount;
        g_cShaderConstants[162] = sCase.m_bOff ? 1.0f : 0.0f;
        const QImage cImage = Frame(cBranch, sCase.m_fValue);
        ASSERT_FALSE(cImage.isNull()) << m_cHost.Error();
        if (sCase.m_nVariation == 0)
        {
            EXPECT_TRUE(cImage == cPlain);
            continue;
        }
        // The texture exports' blend of a pixel toward the variation colour.
        const OrlVec3 vecVariation = avecVariations[sCase.m_nVariation - 1];
        const float t = sCase.m_fAmount;
        const OrlVec3 vecA = RGBtoHSV(vecColour);
        const OrlVec3 vecB = RGBtoHSV(vecColour + (vecVariation - vecColour) * t);
        const OrlVec3 vecExpected =
            HSVtoRGB(OrlVec3(vecB.x, vecA.y + (vecB.y - vecA.y) * t, vecA.z + (vecB.z - vecA.z) * t));
        const QColor cDrawn = cImage.pixelColor(c_nSize / 2, c_nSize / 2);
        EXPECT_NEAR(cDrawn.red(), std::lround(255.0f * vecExpected.x), 1);
        EXPECT_NEAR(cDrawn.green(), std::lround(255.0f * vecExpected.y), 1);
        EXPECT_NEAR(cDrawn.blue(), std::lround(255.0f * vecExpected.z), 1);
        EXPECT_FALSE(cImage == cPlain);
    }

    // A single mesh (previews, scene meshes) has no nodes to vary.
    g_cShaderConstants[162] = 0.0f;
    g_cShaderConstants[163] = 0.0f;
    const QImage cPlainMesh = Frame(cMesh, 0.6f);
    g_cShaderConstants[163] = 1.0f;
    EXPECT_TRUE(Frame(cMesh, 0.6f) == cPlainMesh);
}
