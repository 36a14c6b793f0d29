// DDS files uploaded as stored: levels, filters, the flip, and what the reader refuses on this GL.
#include "framework/CEktDDS.h"

#include "tests/support/GlContext.h"
#include "tests/support/ScopedPipe.h"
#include "tests/support/TempDir.h"
#include "tests/support/framework/DdsBytes.h"
#include "tests/support/framework/NvttDds.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using dvtest::SDdsHeader;

// GoogleTest builds this fixture anew for each test, so the two size members start at 0 every
// time. They are the loader's output arguments, and a test reads them after a load instead of
// keeping sizes of its own.
class DdsGl : public testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test makes GL calls without
    // a valid context.
    void SetUp() override { ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error(); }

    // Starts from -1, so a query that the GL rejects cannot pass for a real width, format or flag.
    // The 2D binding is 0 afterwards, whatever was bound before.
    static GLint LevelValue(GLuint uiTexture, GLint nLevel, GLenum eWhat)
    {
        GLint nValue = -1;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, nLevel, eWhat, &nValue);
        glBindTexture(GL_TEXTURE_2D, 0);
        return nValue;
    }
    static GLint Parameter(GLuint uiTexture, GLenum eWhat)
    {
        GLint nValue = -1;
        glBindTexture(GL_TEXTURE_2D, uiTexture);
        glGetTexParameteriv(GL_TEXTURE_2D, eWhat, &nValue);
        glBindTexture(GL_TEXTURE_2D, 0);
        return nValue;
    }
    static void Delete(GLuint uiTexture) { glDeleteTextures(1, &uiTexture); }

    // The string is taken by value because the loader gets a mutable pointer to its bytes.
    // Whatever is written through it stays in this copy, so a test can pass the same file again,
    // as the refusal test does with strPlain. The filters are fixed: mipmapped for minifying,
    // linear for magnifying.
    std::uint32_t Load(std::string strFile, bool bFlip, const CEktDDS::SGlSupport& sSupport)
    {
        return CEktDDS::LoadFromData(reinterpret_cast<std::uint8_t*>(strFile.data()), strFile.size(),
                                     GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, m_uiWidth, m_uiHeight, bFlip,
                                     sSupport);
    }

    dvtest::GlContext m_cGl;
    dvtest::TempDir m_cDir;
    std::uint16_t m_uiWidth = 0;
    std::uint16_t m_uiHeight = 0;
};
} // namespace

TEST_F(DdsGl, ThisGlOffersCompressionAndS3tc)
{
    // The other tests take their support from Current() or expect compressed uploads to work. If
    // one of these checks fails, look at the GL first and not at the loader.
    const CEktDDS::SGlSupport sSupport = CEktDDS::SGlSupport::Current();
    EXPECT_TRUE(sSupport.m_bCompression);
    EXPECT_TRUE(sSupport.m_bS3tc);
    EXPECT_GE(sSupport.m_uiMaxSide, 4096u);
}

TEST_F(DdsGl, EveryStoredLevelIsUploadedCompressed)
{
    const std::string strFile =
        dvtest::NvttDdsBytes(dvtest::RampPicture(256, 256), 256, 256, nvtt::Format_DXT5, true);
    ASSERT_FALSE(strFile.empty());
    const std::uint32_t uiTexture = CEktDDS::LoadFromFile(
        m_cDir.WriteFile("a.dds", strFile), GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, m_uiWidth, m_uiHeight, true);
    ASSERT_NE(uiTexture, 0u);
    EXPECT_EQ(m_uiWidth, 256u);
    EXPECT_EQ(m_uiHeight, 256u);
    // A 256 x 256 chain has nine levels, 0 to 8, and the widths run 256 >> 0 = 256 down to 256 >>
    // 8 = 1.
    for (GLint nLevel = 0; nLevel < 9; ++nLevel)
    {
        EXPECT_EQ(LevelValue(uiTexture, nLevel, GL_TEXTURE_COMPRESSED), GL_TRUE) << nLevel;
        EXPECT_EQ(LevelValue(uiTexture, nLevel, GL_TEXTURE_INTERNAL_FORMAT),
                  GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
        EXPECT_EQ(LevelValue(uiTexture, nLevel, GL_TEXTURE_WIDTH), 256 >> nLevel) << nLevel;
    }
    EXPECT_EQ(Parameter(uiTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // The whole chain is stored: nothing is left for the GL to make.
    EXPECT_EQ(Parameter(uiTexture, GL_GENERATE_MIPMAP), GL_FALSE);
    Delete(uiTexture);

    // Three of a 16 x 16 chain's five levels: the GL makes the other two.
    const std::uint32_t uiPartial =
        Load(dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 16, 16, 3), 16 * 8 + 4 * 8 + 8), true,
             CEktDDS::SGlSupport::Current());
    // The file holds 16, 4 and 1 blocks of 8 bytes for the sides 16, 8 and 4, which is 168 bytes
    // after the header.
    ASSERT_NE(uiPartial, 0u);
    EXPECT_EQ(Parameter(uiPartial, GL_GENERATE_MIPMAP), GL_TRUE);
    // Level 4 is 16 >> 4 = 1 wide and lies beyond the stored levels 0 to 2, so it has a width only
    // if the GL generated it.
    EXPECT_EQ(LevelValue(uiPartial, 4, GL_TEXTURE_WIDTH), 1);
    Delete(uiPartial);
}

TEST_F(DdsGl, OneLevelWithoutAMipCountFiltersLinearly)
{
    const std::uint32_t uiTexture = Load(dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 8, 8, 0), 32),
                                         true, CEktDDS::SGlSupport::Current());
    ASSERT_NE(uiTexture, 0u);
    // Load asked for GL_LINEAR_MIPMAP_LINEAR. With one level that filter would leave the texture
    // incomplete and unusable for sampling, so the loader has to fall back to GL_LINEAR.
    EXPECT_EQ(Parameter(uiTexture, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(Parameter(uiTexture, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    Delete(uiTexture);
}

TEST_F(DdsGl, UncompressedLevelsUploadAsBytesTurnedUpsideDown)
{
    // 2 x 2 blue-green-red, top row first in the file.
    std::string strFile = dvtest::DdsFileBytes(SDdsHeader::Plain(false, 2, 2, 0), 0);
    // Two rows of 2 * 3 = 6 bytes with no padding between them, so the upload must not assume rows
    // aligned to four bytes.
    strFile += std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);
    const std::uint32_t uiTexture = Load(strFile, true, CEktDDS::SGlSupport::Current());
    ASSERT_NE(uiTexture, 0u);
    std::vector<std::uint8_t> vTexels(12);
    glBindTexture(GL_TEXTURE_2D, uiTexture);
    // With the default alignment of 4 the second row would start at byte 8 and end at byte 14,
    // past the 12 bytes of the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, vTexels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // The GL returns the bottom row first. After the flip that is the file's second row, 7 to 12,
    // followed by its first.
    EXPECT_EQ(vTexels, (std::vector<std::uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}));
    Delete(uiTexture);
}

TEST_F(DdsGl, RefusesWhatThisGlCannotTakeAndLeavesNoTextureBehind)
{
    const CEktDDS::SGlSupport sFull = CEktDDS::SGlSupport::Current();
    // Each variant starts as a copy of the full support and changes one member, so a refusal can
    // be traced to that member alone.
    CEktDDS::SGlSupport sNoCompression = sFull;
    sNoCompression.m_bCompression = false;
    CEktDDS::SGlSupport sNoS3tc = sFull;
    sNoS3tc.m_bS3tc = false;
    CEktDDS::SGlSupport sSmall = sFull;
    sSmall.m_uiMaxSide = 4;
    // 8 x 8 in DXT1 is four blocks of 8 bytes, and the uncompressed file below is 64 pixels of 4
    // bytes. Both are complete, so a refusal cannot come from missing data.
    const std::string strDxt = dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 8, 8, 0), 32);
    const std::string strPlain = dvtest::DdsFileBytes(SDdsHeader::Plain(true, 8, 8, 0), 256);

    // Takes a name and frees it again to learn where the GL's texture names stand now. The check
    // after the loop looks for leftovers from this name on, which relies on the GL handing out
    // names in sequence.
    GLuint uiProbe = 0;
    glGenTextures(1, &uiProbe);
    glDeleteTextures(1, &uiProbe);
    const struct
    {
        const char* m_szCase;
        std::string m_strFile;
        bool m_bFlip;
        CEktDDS::SGlSupport m_sSupport;
    } aCases[] = {
        {"no compression, DXT", strDxt, true, sNoCompression},
        {"no compression, uncompressed", strPlain, true, sNoCompression},
        {"no S3TC", strDxt, true, sNoS3tc},
        {"beyond the largest texture", strPlain, true, sSmall},
        {"rows ending inside a block, flipped",
         dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 8, 6, 0), 32), true, sFull},
        {"the last level one byte short",
         dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT5", 8, 8, 4), 64 + 16 + 15), true, sFull},
    };
    for (const auto& c : aCases)
    {
        // 7 is neither 0 nor the size of a file used here, so the zeros expected below must have
        // been written by the refusing load.
        m_uiWidth = m_uiHeight = 7;
        EXPECT_EQ(Load(c.m_strFile, c.m_bFlip, c.m_sSupport), 0u) << c.m_szCase;
        EXPECT_EQ(m_uiWidth, 0u) << c.m_szCase;
        EXPECT_EQ(m_uiHeight, 0u) << c.m_szCase;
    }
    // Eight names are enough for six cases that create at most one texture each. glIsTexture is
    // true only for a name that has been bound and not deleted.
    for (GLuint uiName = uiProbe; uiName < uiProbe + 8; ++uiName)
        EXPECT_FALSE(glIsTexture(uiName)) << uiName;
    // Without S3TC, uncompressed files still upload; unflipped, rows may end inside a block.
    const std::uint32_t uiPlain = Load(strPlain, true, sNoS3tc);
    EXPECT_NE(uiPlain, 0u);
    Delete(uiPlain);
    // These are the same 8 x 6 bytes as in the refused case above. Only the flip differs, so the
    // flip is what rules out a height that is not a multiple of the block's four rows.
    const std::uint32_t uiUnflipped =
        Load(dvtest::DdsFileBytes(SDdsHeader::Compressed("DXT1", 8, 6, 0), 32), false, sFull);
    EXPECT_NE(uiUnflipped, 0u);
    Delete(uiUnflipped);
}

TEST_F(DdsGl, OnlyRegularFilesAreRead)
{
    // Opening a pipe for reading normally blocks until a writer appears, so a loader that simply
    // opened the path could hang here. The time limit below turns such a wait into a failure.
    const dvtest::ScopedPipe cPipe(m_cDir.Path(), "pipe.dds");
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_EQ(CEktDDS::LoadFromFile(cPipe.Path(), GL_LINEAR, GL_LINEAR, m_uiWidth, m_uiHeight, true), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - tStart, std::chrono::seconds(1));
    EXPECT_FALSE(cPipe.ReaderWaited());
    // On POSIX systems a directory can be opened for reading, so a successful open alone does not
    // prove that the path is a file.
    EXPECT_EQ(CEktDDS::LoadFromFile(m_cDir.Path(), GL_LINEAR, GL_LINEAR, m_uiWidth, m_uiHeight, true), 0u);
    EXPECT_EQ(CEktDDS::LoadFromFile("", GL_LINEAR, GL_LINEAR, m_uiWidth, m_uiHeight, true), 0u);
    EXPECT_EQ(CEktDDS::LoadFromFile(m_cDir.WriteFile("empty.dds", ""), GL_LINEAR, GL_LINEAR, m_uiWidth,
                                    m_uiHeight, true),
              0u);
}
