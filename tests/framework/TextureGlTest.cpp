#include "framework/OrlImage.h"
#include "framework/OrlTexture.h"

#include "tests/support/GlContext.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/TgaBytes.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
class TextureGl : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        OrlTexture::FlushCache(true);
    }
    void TearDown() override { OrlTexture::FlushCache(true); }

    static GLint MaxLevel(std::uint32_t uiTexture)
    {
        GLint nLevel = -1;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &nLevel);
        glBindTexture(GL_TEXTURE_2D, 0);
        return nLevel;
    }

    dvtest::GlContext m_cGl;
    dvtest::TempDir m_cDir;
};
} // namespace

TEST_F(TextureGl, ThePathSharesOneTextureAndCountsReferences)
{
    const std::string strPath = m_cDir.WriteFile("a.tga", dvtest::SolidTgaBytes(4, 4, 1, 2, 3, 255));
    OrlTexture cFirst;
    OrlTexture cSecond;
    ASSERT_TRUE(cFirst.LoadFromFile(strPath, true));
    ASSERT_TRUE(cSecond.LoadFromFile(strPath, true));
    EXPECT_EQ(cFirst.GetGlTexture(), cSecond.GetGlTexture());
    EXPECT_EQ(OrlTexture::GetReferenceCount(strPath), 2u);
    EXPECT_EQ(cFirst.GetWidth(), 4u);
    EXPECT_TRUE(cFirst.HasAlpha());
    {
        const OrlTexture cCopy = cFirst;
        EXPECT_EQ(OrlTexture::GetReferenceCount(strPath), 3u);
    }
    cFirst.Release();
    cSecond.Release();
    EXPECT_FALSE(cFirst.IsValid());
    // Unused entries stay until a flush; loading the path again revives them.
    EXPECT_EQ(OrlTexture::GetReferenceCount(strPath), 0u);
    EXPECT_EQ(OrlTexture::GetCacheSize(), 1u);
    OrlTexture::FlushCache(false);
    EXPECT_EQ(OrlTexture::GetCacheSize(), 0u);

    // Another spelling of the same file is another entry.
    OrlTexture cPlain;
    OrlTexture cDotted;
    ASSERT_TRUE(cPlain.LoadFromFile(strPath, false));
    ASSERT_TRUE(cDotted.LoadFromFile(m_cDir.Path() + "/./a.tga", false));
    EXPECT_NE(cPlain.GetGlTexture(), cDotted.GetGlTexture());
    EXPECT_EQ(OrlTexture::GetCacheSize(), 2u);
}

TEST_F(TextureGl, AFailedLoadLeavesTheHandleEmptyAndWarnsWhenAsked)
{
    dvtest::SysApp().Clear();
    OrlTexture cTexture;
    EXPECT_FALSE(cTexture.LoadFromFile(m_cDir.File("missing.tga"), false));
    EXPECT_FALSE(dvtest::SysApp().Contains("failed to load"));
    EXPECT_FALSE(cTexture.LoadFromFile(m_cDir.WriteFile("bad.tga", "garbage"), true));
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning> Texture ["));
    EXPECT_FALSE(cTexture.IsValid());
    EXPECT_FALSE(cTexture.Bind());
    EXPECT_EQ(OrlTexture::GetCacheSize(), 0u);
}

TEST_F(TextureGl, MipmapChainsStopAtTheFirstSideOfOne)
{
    const struct
    {
        unsigned int uiWidth;
        unsigned int uiHeight;
        GLint nMaxLevel;
    } aCases[] = {{1024, 512, 8}, {300, 200, 6}, {256, 1, 0}, {8, 2, 0}, {2, 2, 0}};
    for (const auto& c : aCases)
    {
        OrlImage cImage;
        ASSERT_TRUE(cImage.Create(c.uiWidth, c.uiHeight, 4));
        const std::uint32_t uiTexture = OrlTexture::CreateTexture(cImage);
        ASSERT_NE(uiTexture, 0u);
        EXPECT_EQ(MaxLevel(uiTexture), c.nMaxLevel) << c.uiWidth << " x " << c.uiHeight;
        const GLuint uiName = uiTexture;
        glDeleteTextures(1, &uiName);
    }
    EXPECT_EQ(OrlTexture::CreateTexture(OrlImage()), 0u);
}

TEST(TextureHalving, BoxAveragesInFloatingPoint)
{
    // Equal bytes stay; the float rule truncates (1 + 2 + 2 + 2) / 4 = 1.75 to 1.
    const std::uint8_t aEqual[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    std::uint8_t aOut[4] = {0, 0, 0, 0};
    OrlTexture::HalveImage(aEqual, 2, 2, 4, aOut);
    EXPECT_EQ(aOut[0], 7);
    EXPECT_EQ(aOut[3], 7);
    const std::uint8_t aMixed[4] = {1, 2, 2, 2};
    std::uint8_t uiOut = 0;
    OrlTexture::HalveImage(aMixed, 2, 2, 1, &uiOut);
    EXPECT_EQ(uiOut, 1);
    const std::uint8_t aFull[4] = {255, 255, 255, 255};
    OrlTexture::HalveImage(aFull, 2, 2, 1, &uiOut);
    EXPECT_EQ(uiOut, 255);
}
