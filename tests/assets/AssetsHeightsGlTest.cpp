// Material height data read back from a packed texture in OpenGL: the Height map's settings act on the
// alpha, a texture without 8-bit alpha is refused, and every out-of-date material is visited once.

#include "assets/CAssets.h"

#include "tests/support/GlContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
class AssetsHeightsGl : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error(); }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed for lack of a context. The list is empty then, and
        // no GL call is made.
        if (!m_vTextures.empty())
            glDeleteTextures(static_cast<GLsizei>(m_vTextures.size()), m_vTextures.data());
    }

    // A width x height texture whose alpha is given per pixel (colour bytes 10, 20, 30).
    GLuint MakeTexture(int nWidth, int nHeight, const std::vector<std::uint8_t>& vAlpha,
                       bool bWithAlpha = true)
    {
        // vAlpha needs nWidth x nHeight entries, because glTexImage2D reads that many pixels from
        // vBytes.
        std::vector<std::uint8_t> vBytes;
        for (std::uint8_t a : vAlpha)
        {
            vBytes.insert(vBytes.end(), {10, 20, 30});
            if (bWithAlpha)
                vBytes.push_back(a);
        }
        GLuint uiTexture = 0;
        glGenTextures(1, &uiTexture);
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        // The rows are packed without padding. The default alignment of 4 would misread RGB rows
        // whose byte length is no multiple of 4, such as 3 pixels in 9 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, bWithAlpha ? GL_RGBA8 : GL_RGB8, nWidth, nHeight, 0,
                     bWithAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, vBytes.data());
        m_vTextures.push_back(uiTexture);
        return uiTexture;
    }

    dvtest::GlContext m_cGl;
    std::vector<GLuint> m_vTextures;
};
} // namespace

TEST_F(AssetsHeightsGl, HeightMapSettingsShapeTheReadBackAlpha)
{
    // The alphas run 0, 8, 16 up to 31 * 8 = 248, all different, so a shifted or flipped pixel
    // order would show.
    std::vector<std::uint8_t> vAlpha(8 * 4);
    for (size_t i = 0; i < vAlpha.size(); ++i)
        vAlpha[i] = static_cast<std::uint8_t>(i * 8);
    const GLuint uiTexture = MakeTexture(8, 4, vAlpha);

    CAssets::SMaterial::SMap sMap;
    sMap.m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    CAssets::SRoughness sHeights;
    // The library is a temporary that is gone after this statement, so the image in sHeights has
    // to stay valid without it.
    ASSERT_TRUE(CAssets().LoadRoughnessFromTexture(uiTexture, &sMap, &sHeights));
    ASSERT_TRUE(sHeights.m_pImage);
    EXPECT_EQ(sHeights.m_nImageWidth, 8);
    EXPECT_EQ(sHeights.m_nImageHeight, 4);
    // Neutral settings keep each byte, up to the truncation of the adjusted value.
    for (size_t i = 0; i < vAlpha.size(); ++i)
        ASSERT_NEAR((*sHeights.m_pImage)[i], vAlpha[i] / 255.0f, 1.01f / 255.0f) << i;

    // Inverted and scaled by the map's first colour component.
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_INVERT, true);
    sMap.m_vecColor.x = 0.5f;
    ASSERT_TRUE(CAssets().LoadRoughnessFromTexture(uiTexture, &sMap, &sHeights));
    // Alpha 0 inverts to 1, halves to 0.5 and gives 127.5, cut to 127. Alpha 248 inverts to 7/255
    // and halves to 3.5 steps, cut to 3.
    EXPECT_NEAR((*sHeights.m_pImage)[0], 127.0f / 255.0f, 1e-6f);
    EXPECT_NEAR((*sHeights.m_pImage)[31], static_cast<int>((1.0f - 248.0f / 255.0f) * 0.5f * 255.0f) / 255.0f,
                1e-6f);
}

TEST_F(AssetsHeightsGl, UniformAlphaIsNotStretchedByNormalize)
{
    // Equal alphas leave a range of 0, by which normalizing cannot divide, so the values must keep
    // their level. The map's maximum still applies and brings 100 down to about 80.
    const GLuint uiTexture = MakeTexture(4, 4, std::vector<std::uint8_t>(16, 100));
    CAssets::SMaterial::SMap sMap;
    sMap.m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    sMap.SetFlag(CAssets::SMaterial::SMap::FLAG_NORMALIZE, true);
    sMap.m_fTexMax = 0.8f;
    CAssets::SRoughness sHeights;
    ASSERT_TRUE(CAssets().LoadRoughnessFromTexture(uiTexture, &sMap, &sHeights));
    const float fExpected = static_cast<int>(100.0f / 255.0f * 0.8f * 255.0f) / 255.0f;
    for (float f : *sHeights.m_pImage)
        ASSERT_NEAR(f, fExpected, 1e-6f);
}

TEST_F(AssetsHeightsGl, AllMaterialHeightsVisitsOutOfDateMaterialsOnce)
{
    CAssets cAssets;
    cAssets.MakeNewMaterial("With alpha", 1);
    cAssets.MakeNewMaterial("Without alpha", 2);
    cAssets.MakeNewMaterial("Up to date", 3);
    std::vector<CAssets::SMaterial>& vMaterials = cAssets.Materials();
    // The heights are read from the material's last texture slot, so the packed texture has to be
    // put there.
    const int nLast = CAssets::SMaterial::c_nTextureSlots - 1;
    vMaterials[0].m_aTextures[nLast].m_uiTexture = MakeTexture(4, 4, std::vector<std::uint8_t>(16, 255));
    vMaterials[0].m_aMaps[MAP_HEIGHT].m_vecColor = OrlVec3(1.0f, 0.0f, 0.0f);
    vMaterials[0].m_aMaps[MAP_HEIGHT].m_strTexFilename = "bark_Height.png";
    vMaterials[1].m_aTextures[nLast].m_uiTexture = MakeTexture(4, 4, std::vector<std::uint8_t>(16, 0), false);
    // The flags are set by hand on all three materials, so the test does not depend on the state
    // MakeNewMaterial leaves.
    vMaterials[2].m_bHeightDataOutOfDate = false;
    for (int i = 0; i < 2; ++i)
        vMaterials[static_cast<size_t>(i)].m_bHeightDataOutOfDate = true;

    cAssets.LoadAllMaterialHeights();
    for (const CAssets::SMaterial& sMaterial : vMaterials)
        EXPECT_FALSE(sMaterial.m_bHeightDataOutOfDate);
    ASSERT_TRUE(vMaterials[0].m_sHeightData.m_pImage);
    EXPECT_EQ(vMaterials[0].m_sHeightData.m_nChannel, 4);
    EXPECT_EQ(vMaterials[0].m_sHeightData.m_strFilename, "bark_Height.png");
    // The first argument is the material's id, not its position. With alpha 255 everywhere the
    // answer is 1 at any point, while material 2 has no heights and answers 0.5.
    EXPECT_EQ(cAssets.GetMaterialRoughness(1, 0.5f, 0.5f), 1.0f);
    // No 8-bit alpha: no height data, and the material is still marked done.
    EXPECT_FALSE(vMaterials[1].m_sHeightData.m_pImage);
    EXPECT_EQ(cAssets.GetMaterialRoughness(2, 0.5f, 0.5f), 0.5f);
    // Its flag was already false before the call, so it is passed over and stays without heights.
    EXPECT_FALSE(vMaterials[2].m_sHeightData.m_pImage);
}
