#include "assets/CAssets.h"
#include "assets/CTextureStreamer.h"

#include "framework/CShaderConstants.h"
#include "framework/OrlTexture.h"

#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{
using SMap = CAssets::SMaterial::SMap;

class AssetsTexturesGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        dvtest::SysApp().Clear();
        // File textures cached in an earlier test's context are no names of this one.
        OrlTexture::FlushCache(true);
    }

    // Waits (at most a generous while) until the streamer's worker has prepared every queued request.
    void FinishStreaming()
    {
        const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (m_cAssets.IsLoadingTextures() && std::chrono::steady_clock::now() < tEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(m_cAssets.IsLoadingTextures());
        EXPECT_EQ(m_cAssets.GetStreamer().PendingCount(), 0u);
    }

    // A PNG written by Qt: one colour (0xAARRGGBB).
    std::string WritePng(const std::string& strName, int nWidth, int nHeight, QRgb uiColor)
    {
        QImage cImage(nWidth, nHeight, QImage::Format_ARGB32);
        cImage.fill(uiColor);
        const std::string strPath = m_cDir.File(strName);
        EXPECT_TRUE(cImage.save(QString::fromStdString(strPath), "PNG"));
        return strPath;
    }

    // A material whose maps are all loaded at once and none marked for regeneration.
    CAssets::SMaterial& NewMaterial(int nId)
    {
        m_cAssets.MakeNewMaterial("Material", nId);
        return *m_cAssets.FindMaterial(nId);
    }

    struct SLevel
    {
        GLint nWidth = 0;
        GLint nHeight = 0;
    };
    static SLevel Level(GLuint uiTexture, GLint nLevel)
    {
        SLevel sLevel;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, nLevel, GL_TEXTURE_WIDTH, &sLevel.nWidth);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, nLevel, GL_TEXTURE_HEIGHT, &sLevel.nHeight);
        glBindTexture(GL_TEXTURE_2D, 0);
        return sLevel;
    }
    static GLint MaxLevel(GLuint uiTexture)
    {
        GLint nLevel = -1;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &nLevel);
        glBindTexture(GL_TEXTURE_2D, 0);
        return nLevel;
    }
    // The words of one level (bytes blue, green, red, alpha).
    static std::vector<std::uint32_t> Pixels(GLuint uiTexture, GLint nLevel)
    {
        const SLevel sLevel = Level(uiTexture, nLevel);
        std::vector<std::uint32_t> vWords(std::size_t(sLevel.nWidth) * sLevel.nHeight);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, nLevel, GL_BGRA, GL_UNSIGNED_BYTE, vWords.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return vWords;
    }
    static GLint BoundOnUnit(unsigned int uiUnit)
    {
        glActiveTexture(GL_TEXTURE0 + uiUnit);
        GLint nTexture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &nTexture);
        glActiveTexture(GL_TEXTURE0);
        return nTexture;
    }

    dvtest::GlContext m_cGl;
    dvtest::TempDir m_cDir;
    CAssets m_cAssets;
};
} // namespace

TEST_F(AssetsTexturesGl, ANewMaterialLoadsItsSixSlotsAtOnceAndOnlyOnce)
{
    CAssets::SMaterial& sMaterial = NewMaterial(4);
    m_cAssets.EnsureMaterialMapsLoaded(sMaterial);
    for (int nSlot = 0; nSlot < GL_TEXTURES_COUNT; ++nSlot)
    {
        EXPECT_NE(sMaterial.m_aTextures[nSlot].m_uiTexture, 0u) << nSlot;
        // Nothing named: each slot shows a 16 x 16 picture.
        EXPECT_EQ(Level(sMaterial.m_aTextures[nSlot].m_uiTexture, 0).nWidth, 16) << nSlot;
    }
    for (const SMap& sMap : sMaterial.m_aMaps)
        EXPECT_EQ(sMap.m_uiLoadState & SMap::LOAD_REGENERATE, 0u);
    EXPECT_EQ(m_cAssets.GetStreamer().PendingCount(), 0u);
    EXPECT_EQ(dvtest::SysApp().MaterialPreviewRedraws(), 1);
    const std::uint32_t uiFirst = sMaterial.m_aTextures[0].m_uiTexture;

    m_cAssets.EnsureMaterialMapsLoaded(sMaterial);
    EXPECT_EQ(dvtest::SysApp().MaterialPreviewRedraws(), 1);
    EXPECT_EQ(sMaterial.m_aTextures[0].m_uiTexture, uiFirst);
    // The slot of the height data carries the load-at-once mark for good.
    EXPECT_NE(sMaterial.m_aMaps[MAP_HEIGHT].m_uiLoadState & SMap::LOAD_AT_ONCE, 0u);
}

TEST_F(AssetsTexturesGl, AStreamedSlotShowsItsPlaceholderUntilTheResultArrives)
{
    CAssets::SMaterial& sMaterial = NewMaterial(5);
    sMaterial.m_uiNormalGloss = 0xFF2040C0u;
    sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename = WritePng("normal.png", 64, 32, qRgba(10, 20, 30, 255));
    for (SMap& sMap : sMaterial.m_aMaps)
        sMap.m_uiLoadState = 0;
    m_cAssets.GenerateGlTexture(sMaterial, GL_TEXTURES_NORMAL_GLOSS, MAP_NORMAL, MAP_GLOSS);
    const GLuint uiTexture = sMaterial.m_aTextures[1].m_uiTexture;
    ASSERT_NE(uiTexture, 0u);
    EXPECT_EQ(Level(uiTexture, 0).nWidth, 16);
    for (const std::uint32_t uiWord : Pixels(uiTexture, 0))
        ASSERT_EQ(uiWord, 0xFF2040C0u);

    FinishStreaming();
    m_cAssets.StreamInTextures();
    EXPECT_EQ(sMaterial.m_aTextures[1].m_uiTexture, uiTexture);
    EXPECT_EQ(Level(uiTexture, 0).nWidth, 64);
    EXPECT_EQ(Level(uiTexture, 0).nHeight, 32);
    EXPECT_EQ(Pixels(uiTexture, 0)[0], 0xFF0A141Eu);
    EXPECT_EQ(sMaterial.m_aMaps[MAP_NORMAL].m_vecTexSize.x, 64.0f);
    EXPECT_EQ(sMaterial.m_aTextures[1].m_fWidth, 64.0f);

    // A second request of a slot that has its texture keeps the old one until its result arrives.
    m_cAssets.GenerateGlTexture(sMaterial, GL_TEXTURES_NORMAL_GLOSS, MAP_NORMAL, MAP_GLOSS);
    EXPECT_EQ(Level(uiTexture, 0).nWidth, 64);
}

TEST_F(AssetsTexturesGl, AChainUploadsDownTo32By16AndCapturesThePlaceholders)
{
    CAssets::SMaterial& sMaterial = NewMaterial(6);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename =
        WritePng("color.png", 1024, 512, qRgba(200, 100, 50, 255));
    sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename =
        WritePng("normal.png", 1024, 512, qRgba(128, 128, 255, 255));
    m_cAssets.GenerateGlTexture(sMaterial, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    m_cAssets.GenerateGlTexture(sMaterial, GL_TEXTURES_NORMAL_GLOSS, MAP_NORMAL, MAP_GLOSS);

    const GLuint uiColor = sMaterial.m_aTextures[0].m_uiTexture;
    EXPECT_EQ(Level(uiColor, 0).nWidth, 1024);
    EXPECT_EQ(Level(uiColor, 5).nWidth, 32);
    EXPECT_EQ(Level(uiColor, 5).nHeight, 16);
    EXPECT_EQ(MaxLevel(uiColor), 5);
    EXPECT_EQ(sMaterial.m_vecPlaceholderSize.x, 32.0f);
    EXPECT_EQ(sMaterial.m_vecPlaceholderSize.y, 16.0f);
    const std::vector<std::uint32_t> vLevel = Pixels(uiColor, 5);
    ASSERT_EQ(sMaterial.m_vPlaceholder.size(), vLevel.size() * 4);
    EXPECT_EQ(std::memcmp(sMaterial.m_vPlaceholder.data(), vLevel.data(), sMaterial.m_vPlaceholder.size()),
              0);
    EXPECT_EQ(vLevel[0], 0xFFC86432u);
    // The smallest uploaded level of the flat normal, renormalised level after level in bytes.
    EXPECT_EQ(sMaterial.m_uiNormalGloss, 0xFF7B7BFEu);
    EXPECT_EQ(sMaterial.m_aMaps[MAP_COLOR].m_vecTexSize.x, 1024.0f);
    EXPECT_EQ(sMaterial.m_aTextures[0].m_fHeight, 512.0f);

    // The stored picture is the next request's placeholder (a new material may move the first one).
    const OrlVec2 vecSize = sMaterial.m_vecPlaceholderSize;
    const std::vector<std::uint8_t> vPicture = sMaterial.m_vPlaceholder;
    const std::string strFile = sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename;
    CAssets::SMaterial& sOther = NewMaterial(7);
    sOther.m_vecPlaceholderSize = vecSize;
    sOther.m_vPlaceholder = vPicture;
    sOther.m_aMaps[MAP_COLOR].m_strTexFilename = strFile;
    sOther.m_aMaps[MAP_COLOR].m_uiLoadState = 0;
    sOther.m_aMaps[MAP_OPACITY].m_uiLoadState = 0;
    m_cAssets.GenerateGlTexture(sOther, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    EXPECT_EQ(Level(sOther.m_aTextures[0].m_uiTexture, 0).nWidth, 32);
    EXPECT_EQ(Level(sOther.m_aTextures[0].m_uiTexture, 0).nHeight, 16);
    // A 32 x 16 upload is not larger than 16 in both directions: nothing is captured from it.
    EXPECT_EQ(sOther.m_vecPlaceholderSize.x, 32.0f);
}

TEST_F(AssetsTexturesGl, APlaceholderLargerThanItsPictureIsNotUsed)
{
    CAssets::SMaterial& sMaterial = NewMaterial(8);
    // A document claims 1024 x 1024 but holds one 16 x 16 picture.
    sMaterial.m_vecPlaceholderSize = OrlVec2(1024.0f, 1024.0f);
    sMaterial.m_vPlaceholder.assign(16 * 16 * 4, 0x7F);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = WritePng("c.png", 64, 64, qRgba(1, 2, 3, 255));
    sMaterial.m_aMaps[MAP_COLOR].m_uiLoadState = 0;
    sMaterial.m_aMaps[MAP_OPACITY].m_uiLoadState = 0;
    m_cAssets.GenerateGlTexture(sMaterial, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    const GLuint uiTexture = sMaterial.m_aTextures[0].m_uiTexture;
    ASSERT_NE(uiTexture, 0u);
    EXPECT_EQ(Level(uiTexture, 0).nWidth, 16);
    EXPECT_EQ(Pixels(uiTexture, 0)[0], 0xFFFFFFFFu);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AssetsTexturesGl, OnlyTheLevelsThatThePixelsHoldAreUploaded)
{
    // A stored 64 x 64 picture is one level: nothing smaller is read from it.
    CAssets::SMaterial& sMaterial = NewMaterial(12);
    sMaterial.m_vecPlaceholderSize = OrlVec2(64.0f, 64.0f);
    sMaterial.m_vPlaceholder.assign(64 * 64 * 4, 0x40);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = WritePng("c.png", 128, 128, qRgba(1, 2, 3, 255));
    sMaterial.m_aMaps[MAP_COLOR].m_uiLoadState = 0;
    sMaterial.m_aMaps[MAP_OPACITY].m_uiLoadState = 0;
    m_cAssets.GenerateGlTexture(sMaterial, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    const GLuint uiTexture = sMaterial.m_aTextures[0].m_uiTexture;
    EXPECT_EQ(Level(uiTexture, 0).nWidth, 64);
    EXPECT_EQ(MaxLevel(uiTexture), 0);
    EXPECT_EQ(Pixels(uiTexture, 0)[0], 0x40404040u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(AssetsTexturesGl, AMaterialWithAFailedMapDrawsAsTheErrorMaterial)
{
    m_cAssets.InitOpenGL();
    CAssets::SMaterial& sMaterial = NewMaterial(9);
    sMaterial.m_aMaps[MAP_NORMAL].m_strTexFilename = m_cDir.File("missing.png");
    EXPECT_TRUE(m_cAssets.ApplyMaterial(9));
    EXPECT_NE(sMaterial.m_aMaps[MAP_NORMAL].m_uiLoadState & SMap::LOAD_RESULT, 0u);
    // The failed slot was not uploaded; the error material's textures were made and are bound.
    EXPECT_EQ(sMaterial.m_aTextures[1].m_uiTexture, 0u);
    const CAssets::SMaterial& sError = m_cAssets.GetErrorMaterial();
    for (unsigned int nUnit = 0; nUnit < 6; ++nUnit)
    {
        EXPECT_NE(sError.m_aTextures[nUnit].m_uiTexture, 0u) << nUnit;
        EXPECT_EQ(BoundOnUnit(nUnit), static_cast<GLint>(sError.m_aTextures[nUnit].m_uiTexture)) << nUnit;
    }
    // The error material's red, linear.
    EXPECT_FLOAT_EQ(g_cShaderConstants[140], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[141], 0.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[139], 1.0f);
}

TEST_F(AssetsTexturesGl, ApplyMaterialWritesTheMaterialsValuesAndBindsItsTextures)
{
    m_cAssets.InitOpenGL();
    CAssets::SMaterial& sMaterial = NewMaterial(10);
    sMaterial.m_bTwoSided = false;
    sMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.5f, 1.0f, 0.0f);
    sMaterial.m_aMaps[MAP_OPACITY].m_vecColor.x = 0.75f;
    sMaterial.m_aMaps[MAP_NORMAL].m_vecColor.x = 0.0005f;
    sMaterial.m_aMaps[MAP_GLOSS].m_vecColor.x = 0.3f;
    sMaterial.m_aMaps[MAP_AO].m_vecColor.x = 0.6f;
    sMaterial.m_aMaps[MAP_HEIGHT].m_vecColor.x = 0.2f;
    sMaterial.m_fVariationAmount = 0.4f;
    // An enabled Color map with a generated picture is packed; its contrast -0.5 gives factor 0.5.
    sMaterial.m_aMaps[MAP_COLOR].m_sGenerate.m_nType = SGenerateMap::TYPE_LINEAR;
    sMaterial.m_aMaps[MAP_COLOR].m_fTexContrast = -0.5f;
    SMaterialDrawState& sState = m_cAssets.DrawState();
    sState = SMaterialDrawState();
    sState.m_afAoValues[0] = 0.9f;
    sState.m_afGroundValues[3] = 2.5f;
    sState.m_bVisibilityLookup = true;
    sState.m_bFlipBacksideNormals = false;
    for (int i = 0; i < 8; ++i)
        g_cShaderConstants[430 + i] = 5.0f;

    EXPECT_TRUE(m_cAssets.ApplyMaterial(10));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint nFace = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &nFace);
    EXPECT_EQ(nFace, GL_BACK);
    for (unsigned int nUnit = 0; nUnit < 6; ++nUnit)
        EXPECT_EQ(BoundOnUnit(nUnit), static_cast<GLint>(sMaterial.m_aTextures[nUnit].m_uiTexture)) << nUnit;
    EXPECT_EQ(g_cShaderConstants[139], 0.0f);
    EXPECT_NEAR(g_cShaderConstants[140], 0.214041f, 1e-5f);
    EXPECT_EQ(g_cShaderConstants[141], 1.0f);
    EXPECT_EQ(g_cShaderConstants[143], 0.75f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[144], 999.99994f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[145], 0.3f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[157], 0.6f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[161], 0.2f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[163], 0.4f);
    EXPECT_NEAR(g_cShaderConstants[164], sRgbToLinear(OrlVec3(0.28f, 0.37f, 0.0f)).x, 1e-7f);
    EXPECT_EQ(g_cShaderConstants[173], 1.0f);
    // The generated picture is 1024 pixels a side.
    EXPECT_EQ(g_cShaderConstants[175], 1024.0f);
    EXPECT_EQ(g_cShaderConstants[176], 1024.0f);
    // The Color map's matrix (the first) holds its contrast; the others are the identity.
    EXPECT_FLOAT_EQ(g_cShaderConstants[178 + 5], 0.5f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[178 + 16 + 5], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[178 + 16 * 11 + 15], 1.0f);
    EXPECT_EQ(g_cShaderConstants[406], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[407], 0.9f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[414], 2.5f);
    EXPECT_EQ(g_cShaderConstants[418], 0.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(g_cShaderConstants[430 + i], 0.0f) << i;

    // Two-sided draws without culling, unless the hints force one side.
    sMaterial.m_bTwoSided = true;
    m_cAssets.ApplyMaterial(10);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    sState.m_uiDrawHints = SMaterialDrawState::c_uiHintOneSided;
    m_cAssets.ApplyMaterial(10);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FLOAT_EQ(g_cShaderConstants[144], 999.99994f);
    sMaterial.m_aMaps[MAP_NORMAL].m_vecColor.x = 0.5f;
    m_cAssets.ApplyMaterial(10);
    EXPECT_FLOAT_EQ(g_cShaderConstants[144], 2.0f);
}

TEST_F(AssetsTexturesGl, AnUnknownIdDrawsTheDefaultMaterialWithTheBuiltInTextures)
{
    m_cAssets.InitOpenGL();
    g_cShaderConstants[175] = 33.0f;
    g_cShaderConstants[176] = 44.0f;
    glEnable(GL_CULL_FACE);
    EXPECT_FALSE(m_cAssets.ApplyMaterial(1234));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    const CAssets::EBuiltInTexture aUnits[6] = {CAssets::TEXTURE_WHITE, CAssets::TEXTURE_FLAT_NORMAL,
                                                CAssets::TEXTURE_WHITE, CAssets::TEXTURE_WHITE,
                                                CAssets::TEXTURE_WHITE, CAssets::TEXTURE_HALF_ALPHA_WHITE};
    for (unsigned int nUnit = 0; nUnit < 6; ++nUnit)
        EXPECT_EQ(BoundOnUnit(nUnit), static_cast<GLint>(m_cAssets.GetBuiltInTexture(aUnits[nUnit])))
            << nUnit;
    EXPECT_EQ(g_cShaderConstants[175], 33.0f);
    EXPECT_EQ(g_cShaderConstants[176], 44.0f);
    // The default material's grey, linear, and its gloss.
    EXPECT_NEAR(g_cShaderConstants[140], sRgbToLinear(OrlVec3(0.8f, 0.8f, 0.8f)).x, 1e-7f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[145], 0.25f);

    // With the view's shadows on.
    g_cShaderConstants[377] = 1.0f;
    m_cAssets.ApplyBranchPassThroughMaterial();
    EXPECT_EQ(g_cShaderConstants[139], 1.0f);
    EXPECT_FLOAT_EQ(g_cShaderConstants[140], 0.21404114f);
    EXPECT_EQ(g_cShaderConstants[141], 0.0f);
    EXPECT_EQ(g_cShaderConstants[142], 1.0f);
    EXPECT_EQ(g_cShaderConstants[143], 1.0f);
    EXPECT_EQ(g_cShaderConstants[157], 1.0f);
    EXPECT_EQ(g_cShaderConstants[163], 0.0f);
    // The view's shadow switch stays on: the neutral branches and all drawn after them take shadows.
    EXPECT_EQ(g_cShaderConstants[377], 1.0f);
    EXPECT_EQ(BoundOnUnit(5),
              static_cast<GLint>(m_cAssets.GetBuiltInTexture(CAssets::TEXTURE_HALF_ALPHA_WHITE)));
}

TEST_F(AssetsTexturesGl, TheBuiltInTexturesAreSolidColours)
{
    m_cAssets.InitOpenGL();
    const struct
    {
        CAssets::EBuiltInTexture eTexture;
        std::uint8_t r, g, b, a;
    } aCases[] = {{CAssets::TEXTURE_WHITE, 255, 255, 255, 255},
                  {CAssets::TEXTURE_FLAT_NORMAL, 128, 128, 255, 255},
                  {CAssets::TEXTURE_CLEAR_WHITE, 255, 255, 255, 0},
                  {CAssets::TEXTURE_TRANSPARENT_BLACK, 0, 0, 0, 0},
                  {CAssets::TEXTURE_BLACK, 0, 0, 0, 255},
                  {CAssets::TEXTURE_DARK_GREY, 48, 48, 48, 255},
                  {CAssets::TEXTURE_HALF_ALPHA_WHITE, 255, 255, 255, 128}};
    for (const auto& c : aCases)
    {
        const GLuint uiTexture = m_cAssets.GetBuiltInTexture(c.eTexture);
        ASSERT_NE(uiTexture, 0u);
        EXPECT_EQ(Level(uiTexture, 0).nWidth, 4);
        std::uint8_t aTexels[64];
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, aTexels);
        EXPECT_EQ(aTexels[60], c.r);
        EXPECT_EQ(aTexels[61], c.g);
        EXPECT_EQ(aTexels[62], c.b);
        EXPECT_EQ(aTexels[63], c.a);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // The lightmap grid lies in the program's data folder.
    EXPECT_NE(m_cAssets.GetLightmapGridTexture(), 0u);
}

TEST_F(AssetsTexturesGl, ResultsForDeletedMaterialsAreDropped)
{
    CAssets::SMaterial& sMaterial = NewMaterial(11);
    sMaterial.m_aMaps[MAP_COLOR].m_strTexFilename = WritePng("c.png", 32, 32, qRgba(1, 2, 3, 255));
    sMaterial.m_aMaps[MAP_COLOR].m_uiLoadState = 0;
    sMaterial.m_aMaps[MAP_OPACITY].m_uiLoadState = 0;
    m_cAssets.GenerateGlTexture(sMaterial, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    m_cAssets.DeleteMaterial(0);
    FinishStreaming();
    m_cAssets.StreamInTextures();
    EXPECT_EQ(m_cAssets.GetStreamer().PendingCount(), 0u);
    STextureLoad sLoad;
    EXPECT_FALSE(m_cAssets.GetStreamer().CheckLoad(sLoad));
}

// Anisotropic filtering leaves a texture of one colour as plain filtering does, but a software rasteriser
// spends without bound on its probes where texture coordinates barely change across a surface: a map of one
// colour is filtered plainly, a picture with any detail gets the anisotropy set (x16 unless told, never
// beyond the driver's largest), and a new setting reaches the textures already made. The context is taken
// for hardware, as a software rasteriser holds every texture to its own limit.
TEST_F(AssetsTexturesGl, OnlyTexturesWithDetailAreFilteredAnisotropically)
{
    const char* pExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (pExtensions == nullptr || std::strstr(pExtensions, "GL_EXT_texture_filter_anisotropic") == nullptr)
        GTEST_SKIP() << "no anisotropic filtering";
    CAssets::SetSoftwareRasteriser(false);
    GLfloat fLargest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &fLargest);
    ASSERT_GT(fLargest, 1.0f);
    const auto Anisotropy = [](GLuint uiTexture)
    {
        GLfloat fValue = 0.0f;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &fValue);
        glBindTexture(GL_TEXTURE_2D, 0);
        return fValue;
    };

    // A material without pictures: every slot is one colour.
    CAssets::SMaterial& sBlank = NewMaterial(7);
    m_cAssets.EnsureMaterialMapsLoaded(sBlank);
    for (int nSlot = 0; nSlot < GL_TEXTURES_COUNT; ++nSlot)
        EXPECT_EQ(Anisotropy(sBlank.m_aTextures[nSlot].m_uiTexture), 1.0f) << nSlot;

    // A picture of one colour, and one with a single pixel of another.
    QImage cDetail(256, 128, QImage::Format_ARGB32);
    cDetail.fill(qRgba(10, 20, 30, 255));
    cDetail.setPixel(17, 40, qRgba(200, 20, 30, 255));
    const std::string strDetail = m_cDir.File("detail.png");
    ASSERT_TRUE(cDetail.save(QString::fromStdString(strDetail), "PNG"));
    // Made first: a new material may move the others.
    NewMaterial(8);
    NewMaterial(9);
    CAssets::SMaterial& sDetail = *m_cAssets.FindMaterial(8);
    CAssets::SMaterial& sFlat = *m_cAssets.FindMaterial(9);
    sDetail.m_aMaps[MAP_COLOR].m_strTexFilename = strDetail;
    sFlat.m_aMaps[MAP_COLOR].m_strTexFilename = WritePng("flat.png", 256, 128, qRgba(10, 20, 30, 255));
    m_cAssets.GenerateGlTexture(sDetail, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    m_cAssets.GenerateGlTexture(sFlat, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    ASSERT_EQ(Level(sDetail.m_aTextures[0].m_uiTexture, 0).nWidth, 256);
    ASSERT_EQ(Level(sFlat.m_aTextures[0].m_uiTexture, 0).nWidth, 256);
    EXPECT_EQ(Anisotropy(sDetail.m_aTextures[0].m_uiTexture), std::min(fLargest, 16.0f));
    EXPECT_EQ(Anisotropy(sFlat.m_aTextures[0].m_uiTexture), 1.0f);

    // A changed setting, an unusable one (none), and one beyond what the driver offers.
    const struct
    {
        float fSetting;
        float fExpected;
    } aSettings[] = {{2.0f, std::min(fLargest, 2.0f)},
                     {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                     {4.0f * fLargest, fLargest}};
    for (const auto& c : aSettings)
    {
        m_cAssets.SetAnisotropy(c.fSetting);
        m_cAssets.StreamInTextures();
        EXPECT_EQ(Anisotropy(sDetail.m_aTextures[0].m_uiTexture), c.fExpected) << c.fSetting;
        EXPECT_EQ(Anisotropy(sFlat.m_aTextures[0].m_uiTexture), 1.0f) << c.fSetting;
        EXPECT_EQ(Anisotropy(m_cAssets.FindMaterial(7)->m_aTextures[0].m_uiTexture), 1.0f) << c.fSetting;
    }
}

// Renderer names: Mesa's software rasterisers and the Windows GDI renderer, against hardware names (some
// of which carry "Mesa" too).
TEST(SoftwareRendererName, NamesTheSoftwareRasterisers)
{
    const struct
    {
        const char* szRenderer;
        bool bSoftware;
    } aCases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                  {"softpipe", true},
                  {"Software Rasterizer", true},
                  {"Mesa X11 swrast", true},
                  {"GDI Generic", true},
                  {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                  {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                  {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
                  {"", false},
                  {nullptr, false}};
    for (const auto& c : aCases)
        EXPECT_EQ(CAssets::IsSoftwareRendererName(c.szRenderer), c.bSoftware)
            << (c.szRenderer != nullptr ? c.szRenderer : "(null)");
}

// A software rasteriser's probes of detailed pictures took minutes a frame at x16: whatever the setting,
// a picture with detail gets no more than the software limit there, the console says so once, and the
// renderer is read once (a context taken for hardware keeps the setting).
TEST_F(AssetsTexturesGl, ASoftwareRasteriserHoldsTheAnisotropyAndSaysSoOnce)
{
    const char* pExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (pExtensions == nullptr || std::strstr(pExtensions, "GL_EXT_texture_filter_anisotropic") == nullptr)
        GTEST_SKIP() << "no anisotropic filtering";
    GLfloat fLargest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &fLargest);
    ASSERT_GT(fLargest, CAssets::c_fSoftwareRasteriserAnisotropy);
    const bool bSoftware =
        CAssets::IsSoftwareRendererName(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    EXPECT_EQ(CAssets::IsSoftwareRasteriser(), bSoftware);
    CAssets::SetSoftwareRasteriser(true);
    EXPECT_TRUE(CAssets::IsSoftwareRasteriser());

    QImage cDetail(64, 64, QImage::Format_ARGB32);
    cDetail.fill(qRgba(10, 20, 30, 255));
    cDetail.setPixel(5, 9, qRgba(200, 20, 30, 255));
    const std::string strDetail = m_cDir.File("detail.png");
    ASSERT_TRUE(cDetail.save(QString::fromStdString(strDetail), "PNG"));
    CAssets::SMaterial& sDetail = NewMaterial(8);
    sDetail.m_aMaps[MAP_COLOR].m_strTexFilename = strDetail;
    m_cAssets.GenerateGlTexture(sDetail, GL_TEXTURES_COLOR_OPACITY, MAP_COLOR, MAP_OPACITY);
    const GLuint uiTexture = sDetail.m_aTextures[0].m_uiTexture;
    ASSERT_NE(uiTexture, 0u);
    for (float fSetting : {16.0f, 4.0f, 2.0f})
    {
        m_cAssets.SetAnisotropy(fSetting);
        m_cAssets.StreamInTextures();
        GLfloat fValue = 0.0f;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &fValue);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(fValue, std::min(fSetting, CAssets::c_fSoftwareRasteriserAnisotropy)) << fSetting;
    }
    EXPECT_EQ(dvtest::SysApp().Count("software rasteriser"), 1);
}
