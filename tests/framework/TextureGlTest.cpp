/*
 * Checks OrlTexture against a real GL context: sharing by path, reference counts, mipmap halving,
 * the choice between the DDS reader and the picture library, and the refusal of bad input. Handles
 * loaded under one key share one GL texture through a static cache; releasing them only lowers the
 * count, and a flush then removes the unused entry. CreateTexture instead returns a bare GL name,
 * which the test deletes itself. The cache outlives a test, so the fixture flushes it before and
 * after each one, and the exact cache sizes expected below rest on that.
 */
#include "framework/OrlImage.h"
#include "framework/OrlTexture.h"

#include "tests/support/GlContext.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/framework/DdsBytes.h"
#include "tests/support/framework/TgaBytes.h"

#include <FreeImage.h>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Gives each test its own context and folder and an empty cache. m_cGl is a member, so it is still
// alive when TearDown flushes, and the textures go while their context exists.
class TextureGl : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test draws or uploads
        // without a context.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        OrlTexture::FlushCache(true);
    }
    void TearDown() override { OrlTexture::FlushCache(true); }

    static GLint MaxLevel(std::uint32_t uiTexture)
    {
        // If the query fails, -1 stays, which no expected level equals. A texture whose maximum
        // level was never set answers 1000, GL's initial value.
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
        // The copy takes a reference of its own, and its scope ends before the releases below.
        // Living longer, it would hold the count at 1 and keep the entry through the flush.
        const OrlTexture cCopy = cFirst;
        EXPECT_EQ(OrlTexture::GetReferenceCount(strPath), 3u);
    }
    cFirst.Release();
    cSecond.Release();
    EXPECT_FALSE(cFirst.IsValid());
    // Unused entries stay until a flush; loading the path again revives them.
    EXPECT_EQ(OrlTexture::GetReferenceCount(strPath), 0u);
    EXPECT_EQ(OrlTexture::GetCacheSize(), 1u);
    // With false the flush drops only entries whose count is 0; here that is the single one.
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
    // The message log is shared by the tests, so it is emptied before a missing warning can mean
    // anything.
    dvtest::SysApp().Clear();
    OrlTexture cTexture;
    EXPECT_FALSE(cTexture.LoadFromFile(m_cDir.File("missing.tga"), false));
    // The second argument decides the warning: this load with false stays silent, the next one
    // with true reports.
    EXPECT_FALSE(dvtest::SysApp().Contains("failed to load"));
    EXPECT_FALSE(cTexture.LoadFromFile(m_cDir.WriteFile("bad.tga", "garbage"), true));
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning> Texture ["));
    EXPECT_FALSE(cTexture.IsValid());
    EXPECT_FALSE(cTexture.Bind());
    // Neither failure leaves an entry, so a failed path is not remembered as a texture.
    EXPECT_EQ(OrlTexture::GetCacheSize(), 0u);
}

// Above level 0, a level is kept only while both its sides exceed 1: 300 x 200 is 4 x 3 at level 6
// and would be 2 x 1 at level 7, so the maximum is 6. Where the first halving already gives a side
// of 1, as with 8 x 2, only level 0 remains.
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
    // An image that was never created has nothing to upload. The answer is 0, a name glGenTextures
    // never hands out.
    EXPECT_EQ(OrlTexture::CreateTexture(OrlImage()), 0u);
}

// HalveImage works on plain memory, so no context is needed. Each output byte is the sum of four
// bytes divided by 255, times 63.75, which is 255 / 4, and then truncated.
TEST(TextureHalving, BoxAveragesInFloatingPoint)
{
    // Equal bytes stay; the float rule truncates (1 + 2 + 2 + 2) / 4 = 1.75 to 1.
    const std::uint8_t aEqual[16] = {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    std::uint8_t aOut[4] = {0, 0, 0, 0};
    OrlTexture::HalveImage(aEqual, 2, 2, 4, aOut);
    // Truncation makes this worth checking: a sum rounded to just under 7 would come out as 6.
    EXPECT_EQ(aOut[0], 7);
    EXPECT_EQ(aOut[3], 7);
    const std::uint8_t aMixed[4] = {1, 2, 2, 2};
    std::uint8_t uiOut = 0;
    OrlTexture::HalveImage(aMixed, 2, 2, 1, &uiOut);
    EXPECT_EQ(uiOut, 1);
    const std::uint8_t aFull[4] = {255, 255, 255, 255};
    OrlTexture::HalveImage(aFull, 2, 2, 1, &uiOut);
    // Four times 1.0 times 63.75 is exactly 255, so full bytes neither wrap nor darken.
    EXPECT_EQ(uiOut, 255);

    // Every pixel of a large level follows the rule as written, the divisions in their order.
    const unsigned int uiSide = 512;
    std::vector<std::uint8_t> vSource(std::size_t(uiSide) * uiSide * 3);
    std::uint32_t uiState = 12345;
    for (std::uint8_t& uiByte : vSource)
    {
        // A linear congruential step; the unsigned product wraps at 32 bits by definition. The top
        // byte is taken because the low bits of such a sequence repeat after short periods. The
        // fixed start gives the same picture in each run.
        uiState = uiState * 1664525u + 1013904223u;
        uiByte = static_cast<std::uint8_t>(uiState >> 24);
    }
    // Both sides halve, so a quarter of the bytes remains: 512 x 512 x 3 becomes 256 x 256 x 3.
    std::vector<std::uint8_t> vHalf(vSource.size() / 4);
    OrlTexture::HalveImage(vSource.data(), uiSide, uiSide, 3, vHalf.data());
    // Mismatches are counted and checked once, so a broken rule gives one failure and not up to
    // 196608.
    int nOff = 0;
    for (unsigned int y = 0; y < uiSide / 2; ++y)
        for (unsigned int x = 0; x < uiSide / 2; ++x)
            for (unsigned int c = 0; c < 3; ++c)
            {
                const auto At = [&](unsigned int u, unsigned int v)
                { return vSource[(std::size_t(v) * uiSide + u) * 3 + c]; };
                // The order of the four additions matters: float sums round at each step, and
                // after truncation a tiny difference can move the byte by one.
                float fSum = 0.0f;
                fSum += At(2 * x, 2 * y) / 255.0f;
                fSum += At(2 * x + 1, 2 * y) / 255.0f;
                fSum += At(2 * x, 2 * y + 1) / 255.0f;
                fSum += At(2 * x + 1, 2 * y + 1) / 255.0f;
                nOff += vHalf[(std::size_t(y) * (uiSide / 2) + x) * 3 + c] !=
                        static_cast<std::uint8_t>(fSum * 63.75f);
            }
    EXPECT_EQ(nOff, 0);
}

TEST_F(TextureGl, DdsPathsGoToTheDdsReaderFirstInAnyCase)
{
    // 8 x 8 of opaque blue-green-red bytes: the DDS reader takes it, so it counts as compressed with alpha.
    const std::string strPlain = dvtest::DdsFileBytes(dvtest::SDdsHeader::Plain(false, 8, 8, 0), 8 * 8 * 3);
    // The suffix must match in any mix of cases; IsCompressed shows that the DDS reader took the
    // file.
    for (const char* szName : {"a.dds", "b.DDS", "c.Dds"})
    {
        OrlTexture cTexture;
        ASSERT_TRUE(cTexture.LoadFromFile(m_cDir.WriteFile(szName, strPlain), true)) << szName;
        EXPECT_TRUE(cTexture.IsCompressed()) << szName;
        EXPECT_TRUE(cTexture.HasAlpha()) << szName;
        EXPECT_EQ(cTexture.GetWidth(), 8u);
        // 1000 is GL's initial value, so no maximum was set on this route; the image route gives 2
        // for the same 8 x 8.
        EXPECT_EQ(MaxLevel(cTexture.GetGlTexture()), 1000) << "stored levels, not the built chain";
    }
    // 32-bit pixels without alpha are no layout the DDS reader uploads as stored: the picture library
    // decodes them and the image route uploads them with its own chain.
    dvtest::SDdsHeader sPadded = dvtest::SDdsHeader::Plain(false, 8, 8, 0);
    // The pixel data must grow with the header: 32 bits a pixel need 8 * 8 * 4 = 256 bytes.
    sPadded.m_uiBits = 32;
    OrlTexture cPadded;
    ASSERT_TRUE(
        cPadded.LoadFromFile(m_cDir.WriteFile("padded.dds", dvtest::DdsFileBytes(sPadded, 8 * 8 * 4)), true));
    EXPECT_FALSE(cPadded.IsCompressed());
    EXPECT_EQ(cPadded.GetWidth(), 8u);
    // Levels 0 to 2 have sides of 8, 4 and 2; the 1 x 1 level is left out.
    EXPECT_EQ(MaxLevel(cPadded.GetGlTexture()), 2);
    // So is a cube map: the picture library reads its first face.
    dvtest::SDdsHeader sCube = dvtest::SDdsHeader::Compressed("DXT1", 4, 4, 0);
    // In the DDS header 0x200 marks a cube map and the six bits of 0xFC00 its faces. Each 4 x 4
    // DXT1 face is one block of 8 bytes, hence 6 * 8 bytes of data.
    sCube.m_uiCaps2 = 0x200 | 0xFC00;
    OrlTexture cCube;
    ASSERT_TRUE(cCube.LoadFromFile(m_cDir.WriteFile("cube.dds", dvtest::DdsFileBytes(sCube, 6 * 8)), true));
    EXPECT_FALSE(cCube.IsCompressed());
    EXPECT_FALSE(cCube.IsCubeMap());
    EXPECT_EQ(cCube.GetWidth(), 4u);
    // A TGA named .dds is refused by the DDS reader and read by its content.
    OrlTexture cNamedWrongly;
    ASSERT_TRUE(cNamedWrongly.LoadFromFile(
        m_cDir.WriteFile("tga.dds", dvtest::SolidTgaBytes(4, 4, 1, 2, 3, 255)), true));
    EXPECT_FALSE(cNamedWrongly.IsCompressed());
}

TEST_F(TextureGl, PicturesLargerThanTheGlTakesAreRefusedWithTheLoadWarning)
{
    const unsigned int uiMax = OrlTexture::MaxTextureSide();
    // These bounds also keep the pictures small: at most 65536 x 1 pixels of 4 bytes, 256 KiB.
    ASSERT_GE(uiMax, 4096u);
    ASSERT_LE(uiMax, 65535u);
    OrlImage cWide;
    ASSERT_TRUE(cWide.Create(uiMax + 1, 1, 4));
    EXPECT_EQ(OrlTexture::CreateTexture(cWide), 0u);
    // The refusal leaves no GL error pending for whoever asks next.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The same through a file: a grey PNG one pixel high.
    FIBITMAP* pBitmap = FreeImage_Allocate(static_cast<int>(uiMax + 1), 1, 8);
    const std::string strPath = m_cDir.File("wide.png");
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, pBitmap, strPath.c_str(), 0));
    FreeImage_Unload(pBitmap);
    // Emptied here so that the warning found below can only come from this load.
    dvtest::SysApp().Clear();
    OrlTexture cTexture;
    EXPECT_FALSE(cTexture.LoadFromFile(strPath, true));
    EXPECT_TRUE(dvtest::SysApp().Contains("<warning> Texture [" + strPath + "] failed to load"));
    EXPECT_EQ(OrlTexture::GetCacheSize(), 0u);
}

// Each upload's own error decides: one left over from earlier drawing does not fail it.
TEST_F(TextureGl, AnEarlierGlErrorDoesNotFailAnUpload)
{
    OrlImage cImage;
    ASSERT_TRUE(cImage.Create(8, 8, 3));
    glEnable(GL_TEXTURE_WRAP_S); // not a capability: GL_INVALID_ENUM
    // This confirms that the call raises the error, but glGetError also clears it, so the call is
    // repeated to leave one pending for the upload.
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    glEnable(GL_TEXTURE_WRAP_S);
    const std::uint32_t uiTexture = OrlTexture::CreateTexture(cImage);
    EXPECT_NE(uiTexture, 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const GLuint uiName = uiTexture;
    glDeleteTextures(1, &uiName);
}

TEST_F(TextureGl, APipeNamedAsATextureReturnsAtOnceWithTheWarning)
{
    // The two suffixes cover both routes, the DDS reader first and the picture library alone.
    for (const char* szName : {"pipe.dds", "pipe.png"})
    {
        const dvtest::ScopedPipe cPipe(m_cDir.Path(), szName);
        dvtest::SysApp().Clear();
        // An ordinary open of a FIFO for reading blocks until a writer comes. The steady clock
        // cannot jump, so the measured time shows whether the load waited.
        const auto tStart = std::chrono::steady_clock::now();
        OrlTexture cTexture;
        EXPECT_FALSE(cTexture.LoadFromFile(cPipe.Path(), true));
        EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(1)) << szName;
        EXPECT_FALSE(cPipe.ReaderWaited()) << szName;
        EXPECT_TRUE(dvtest::SysApp().Contains("<warning> Texture [" + cPipe.Path() + "] failed to load"))
            << szName;
    }
}

TEST_F(TextureGl, FlushesLookAtTheEntriesOnlyAfterAChangeAndReleasesDropOneReference)
{
    const std::string strPath = m_cDir.WriteFile("a.tga", dvtest::SolidTgaBytes(4, 4, 1, 2, 3, 255));
    EXPECT_FALSE(OrlTexture::NeedsCacheCheck());
    OrlTexture cTexture;
    ASSERT_TRUE(cTexture.LoadFromFile(strPath, true));
    EXPECT_TRUE(OrlTexture::NeedsCacheCheck());
    // The entry is in use and stays, but it has now been looked at, so the flag falls until the
    // next change.
    OrlTexture::FlushCache(false);
    EXPECT_FALSE(OrlTexture::NeedsCacheCheck());
    // Neither 9 is an expected result, so an output left unwritten fails the checks.
    unsigned int uiEntries = 9;
    unsigned int uiUnused = 9;
    OrlTexture::GetCacheUsage(uiEntries, uiUnused);
    EXPECT_EQ(uiEntries, 1u);
    EXPECT_EQ(uiUnused, 0u);

    // Assigning a handle to itself changes no count.
    OrlTexture& cSame = cTexture;
    // Dropping the old reference before taking the new one would pass through 0 and mark the cache
    // as changed; neither may show here.
    cTexture = cSame;
    EXPECT_EQ(OrlTexture::GetReferenceCount(strPath), 1u);
    EXPECT_FALSE(OrlTexture::NeedsCacheCheck());
    const OrlTexture cCopy = cTexture;
    EXPECT_TRUE(cCopy == cTexture);
    EXPECT_FALSE(cCopy != cTexture);
    EXPECT_FALSE(cCopy < cTexture || cCopy > cTexture);

    // Releasing one of two handles drops one reference: the copy's texture stays through a flush.
    cTexture.Release();
    // The count went from 2 to 1, not to 0, yet the change alone asks for another look at the
    // cache.
    EXPECT_EQ(OrlTexture::GetReferenceCount(strPath), 1u);
    EXPECT_TRUE(OrlTexture::NeedsCacheCheck());
    // An empty handle sorts before one that holds a texture.
    EXPECT_TRUE(OrlTexture() < cCopy);
    OrlTexture::GetCacheUsage(uiEntries, uiUnused);
    EXPECT_EQ(uiEntries, 1u);
    EXPECT_EQ(uiUnused, 0u);
    OrlTexture::FlushCache(false);
    EXPECT_TRUE(glIsTexture(cCopy.GetGlTexture()));
}

TEST_F(TextureGl, AnAdoptedCubeMapIsSharedUnderItsKeyAndFlushedWithTheCache)
{
    GLuint uiName = 0;
    glGenTextures(1, &uiName);
    OrlTexture cAdopted;
    ASSERT_TRUE(cAdopted.AdoptTexture("cube:sky", uiName, 8, 8, false, true));
    EXPECT_TRUE(cAdopted.IsCubeMap());
    EXPECT_EQ(cAdopted.GetGlTexture(), uiName);
    EXPECT_EQ(OrlTexture::GetReferenceCount("cube:sky"), 1u);

    OrlTexture cShared;
    // No file has this name: the key is looked up in the cache before anything is read, and the
    // size and cube flag come from the adoption.
    ASSERT_TRUE(cShared.LoadFromFile("cube:sky", true));
    EXPECT_EQ(cShared, cAdopted);
    EXPECT_TRUE(cShared.IsCubeMap());
    EXPECT_EQ(cShared.GetWidth(), 8u);
    EXPECT_EQ(OrlTexture::GetReferenceCount("cube:sky"), 2u);

    // A key already cached and the name 0 are refused, the handle left empty.
    GLuint uiOther = 0;
    // A refused name stays with the caller, which is why the test deletes it below.
    glGenTextures(1, &uiOther);
    OrlTexture cRefused;
    EXPECT_FALSE(cRefused.AdoptTexture("cube:sky", uiOther, 8, 8, false, true));
    EXPECT_FALSE(cRefused.IsValid());
    // The key is new, so only the name 0 can be the reason for this refusal.
    EXPECT_FALSE(cRefused.AdoptTexture("cube:none", 0, 8, 8, false, true));
    EXPECT_EQ(OrlTexture::GetCacheSize(), 1u);
    glDeleteTextures(1, &uiOther);

    cAdopted.Release();
    cShared.Release();
    OrlTexture::FlushCache(false);
    EXPECT_EQ(OrlTexture::GetCacheSize(), 0u);
    EXPECT_FALSE(glIsTexture(uiName));
}

TEST(TextureFilters, ListTheFormatsATextureIsReadFrom)
{
    // Description and patterns alternate between single bars, patterns are parted by semicolons,
    // and a double bar ends the list.
    EXPECT_EQ(
        OrlTexture::GetFilenameFilters(),
        "Images|*.bmp;*.dds;*.gif;*.jpg;*.jpeg;*.png;*.tga;*.tif;*.tiff|Bitmap (*.bmp)|*.bmp|Direct Draw "
        "Surface (*.dds)|*.dds|Compuserve GIF (*.gif)|*.gif|JPEG (*.jpg,*.jpeg)|*.jpg;*.jpeg|PNG "
        "(*.png)|*.png|Targa (*.tga)|*.tga|TIFF (*.tif,*.tiff)|*.tif;*.tiff|All (*.*)|*.*||");
    // The same formats in Qt's form: patterns stand in brackets parted by spaces, and each filter
    // ends in two semicolons.
    EXPECT_EQ(
        OrlTexture::GetQtFilenameFilters(),
        "Images (*.bmp *.dds *.gif *.jpg *.jpeg *.png *.tga *.tif *.tiff);;Bitmap (*.bmp);;Direct Draw "
        "Surface (*.dds);;Compuserve GIF (*.gif);;JPEG (*.jpg *.jpeg);;PNG (*.png);;Targa (*.tga);;TIFF "
        "(*.tif *.tiff);;All (*.*);;");
}
