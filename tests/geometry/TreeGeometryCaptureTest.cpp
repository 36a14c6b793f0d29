// The least texture capture: a chunk's triangles drawn at their unwrapped place into images of the
// capture size (pixel centres, the first row at V = 0), the sampler's colours under them and the height
// word; no capture without the mode, a size of at least one pixel or a skin; and the file-name split that
// looks for the extension in the file's own name only.
#include "geometry/CTreeGeometryCapture.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"
#include "geometry/CTreeGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <vector>

namespace
{
// A unit square in the unwrapped plane as two triangles; texture coordinates run twice as far as the
// unwrapped ones, and the height is U.
void MakeSquare(CSkin& cSkin)
{
    cSkin.SetNumVertices(4);
    const float aUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i)
    {
        CSkinVertex& v = cSkin.GetVertices()[i];
        CSkinVertex::SetDefaultValues(&v);
        v.m_fU = 2.0f * aUv[i][0];
        v.m_fV = 2.0f * aUv[i][1];
        CSkinVertexExtra& e = cSkin.GetExtras()[i];
        CSkinVertexExtra::SetDefaultValues(&e);
        e.m_afSurfaceValues[0] = aUv[i][0];
        e.m_afSurfaceValues[1] = aUv[i][1];
        e.m_vecVelocity.x = aUv[i][0];
    }
    cSkin.SetNumIndices(6);
    const unsigned int aIndices[6] = {0, 1, 2, 0, 2, 3};
    std::copy(aIndices, aIndices + 6, cSkin.GetIndices());
}

class TreeGeometryCapture : public testing::Test
{
protected:
    void SetUp() override
    {
        MakeSquare(m_cSkin);
        STreeGeometryChunk sChunk;
        sChunk.m_pSkin = &m_cSkin;
        sChunk.m_nMaterial = 5;
        m_cGeometry.AddChunk(sChunk);
        m_cGeometry.m_bCaptureMode = true;
        m_cGeometry.m_vecCaptureSize = OrlVec2(8.0f, 4.0f);
    }

    // The sampler answers the texture coordinate in red and green and the layer in blue.
    static void Sample(int nMaterial, int nLayer, float fU, float fV, float afRgb[3])
    {
        afRgb[0] = fU;
        afRgb[1] = fV;
        afRgb[2] = nMaterial == 5 ? static_cast<float>(nLayer) / 10.0f : -1.0f;
    }

    CSkin m_cSkin;
    CTreeGeometry m_cGeometry;
};

TEST_F(TreeGeometryCapture, EveryPixelCentreTakesTheColourUnderItAndTheHeightLayerItsHeight)
{
    std::vector<SCaptureImage> vImages;
    ASSERT_TRUE(RenderCapture(m_cGeometry, {MAP_COLOR, MAP_NORMAL, c_nCaptureHeightLayer}, Sample, vImages));
    ASSERT_EQ(vImages.size(), 3u);
    for (const SCaptureImage& s : vImages)
    {
        EXPECT_EQ(s.m_nWidth, 8);
        EXPECT_EQ(s.m_nHeight, 4);
        ASSERT_EQ(s.m_vecPixels.size(), 8u * 4u * 3u);
    }
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const std::size_t p = 3 * static_cast<std::size_t>(y * 8 + x);
            const float fU = (static_cast<float>(x) + 0.5f) / 8.0f;
            const float fV = (static_cast<float>(y) + 0.5f) / 4.0f;
            EXPECT_NEAR(vImages[0].m_vecPixels[p], 2.0f * fU, 1e-5f);
            EXPECT_NEAR(vImages[0].m_vecPixels[p + 1], 2.0f * fV, 1e-5f);
            EXPECT_NEAR(vImages[0].m_vecPixels[p + 2], 0.0f, 1e-6f);
            EXPECT_NEAR(vImages[1].m_vecPixels[p + 2], 0.2f, 1e-6f) << "the normal layer is sampled";
            EXPECT_NEAR(vImages[2].m_vecPixels[p], fU, 1e-5f) << "the height";
        }
    }
}

TEST_F(TreeGeometryCapture, HalfASquareCoversOnlyItsPixelsAndTheRestStaysBlack)
{
    m_cSkin.SetNumIndices(3);
    std::vector<SCaptureImage> vImages;
    ASSERT_TRUE(RenderCapture(m_cGeometry, {MAP_COLOR}, Sample, vImages));
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            // The triangle (0,0), (1,0), (1,1) lies below the diagonal V = U.
            const bool bCovered =
                (static_cast<float>(y) + 0.5f) / 4.0f <= (static_cast<float>(x) + 0.5f) / 8.0f;
            const float fRed = vImages[0].m_vecPixels[3 * static_cast<std::size_t>(y * 8 + x)];
            EXPECT_EQ(fRed > 0.0f, bCovered) << x << ", " << y;
        }
    }
}

TEST_F(TreeGeometryCapture, NothingIsDrawnOutsideTheModeBelowOnePixelOrWithoutASkin)
{
    std::vector<SCaptureImage> vImages(2);
    struct SCase
    {
        const char* m_szWhat;
        bool m_bCapture;
        OrlVec2 m_vecSize;
    };
    const SCase aCases[] = {
        {"not a capture", false, OrlVec2(8.0f, 4.0f)},
        {"no width", true, OrlVec2(0.0f, 4.0f)},
        {"half a pixel high", true, OrlVec2(8.0f, 0.5f)},
        {"not a number", true, OrlVec2(std::nanf(""), 4.0f)},
        {"beyond the largest side", true, OrlVec2(20000.0f, 4.0f)},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.m_szWhat);
        m_cGeometry.m_bCaptureMode = s.m_bCapture;
        m_cGeometry.m_vecCaptureSize = s.m_vecSize;
        EXPECT_FALSE(RenderCapture(m_cGeometry, {MAP_COLOR}, Sample, vImages));
        EXPECT_TRUE(vImages.empty());
    }
    CTreeGeometry cEmpty;
    cEmpty.m_bCaptureMode = true;
    cEmpty.m_vecCaptureSize = OrlVec2(4.0f, 4.0f);
    EXPECT_FALSE(RenderCapture(cEmpty, {MAP_COLOR}, Sample, vImages));
}

TEST(CaptureFileNames, TheExtensionIsLookedForInTheFilesOwnNameOnly)
{
    struct SCase
    {
        const char* m_szFile;
        const char* m_szStem;
        const char* m_szExtension;
        const char* m_szBase;
    };
    const SCase aCases[] = {
        {"maps/bark.png", "maps/bark", "png", "bark"},
        {"maps.v2/bark", "maps.v2/bark", "", "bark"},
        {"maps.v2/bark.tga", "maps.v2/bark", "tga", "bark"},
        {"C:\\maps.v2\\bark", "C:\\maps.v2\\bark", "", "bark"},
        {"bark.tar.gz", "bark.tar", "gz", "bark.tar"},
        {"bark", "bark", "", "bark"},
        {"bark.", "bark", "", "bark"},
    };
    for (const SCase& s : aCases)
    {
        SCOPED_TRACE(s.m_szFile);
        std::string strStem;
        std::string strExtension;
        SplitImageFileName(s.m_szFile, strStem, strExtension);
        EXPECT_EQ(strStem, s.m_szStem);
        EXPECT_EQ(strExtension, s.m_szExtension);
        EXPECT_EQ(ImageFileBaseName(s.m_szFile), s.m_szBase);
    }
}
} // namespace
