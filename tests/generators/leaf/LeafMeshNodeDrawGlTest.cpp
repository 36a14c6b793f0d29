// The lighting normals drawn over a leaf skin: orange lines from every stride-th vertex along its normal,
// by the global lighting's drawing mode.
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/SLightingData.h"

#include "geometry/CSkinVertex.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
// Draws lighting normals over a row of vertices into an off-screen framebuffer and checks the
// pixels read back. Each test passes a mode, a stride and a selection flag through Draw, then
// reduces the bytes to a list of vertex indices or a count of lit pixels. The pixel checks rely on
// scene units matching picture pixels, so the row's layout, the normal scale and the sampled
// positions must change together.
constexpr int c_nSize = 100;
constexpr int c_nVertices = 25;

// 25 vertices in a row at y = 20, x = 2, 6, 10 ... 98, their normals up the picture.
CSkin RowOfVertices()
{
    CSkin cSkin;
    cSkin.SetNumVertices(c_nVertices);
    for (int i = 0; i < c_nVertices; ++i)
    {
        CSkinVertex& sVertex = cSkin.GetVertices()[i];
        sVertex.m_vecPosition = OrlVec3(2.0f + 4.0f * static_cast<float>(i), 20.0f, 0.0f);
        sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
    }
    return cSkin;
}

SLightingData Data(int nMode, int nStride)
{
    SLightingData sData;
    sData.m_nNormalMode = nMode;
    sData.m_nNormalStride = nStride;
    // With unit normals from y = 20 this ends the lines at y = 50, so row 35 crosses them while
    // rows 10 and 60 miss them.
    sData.m_fNormalScale = 30.0f;
    return sData;
}

class LeafMeshNormals : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here returns before the framebuffer is created, and GoogleTest then
        // skips the test body.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }

    std::vector<unsigned char> Draw(const SLightingData& sData, bool bLightSelected)
    {
        CSkin cSkin = RowOfVertices();
        m_pFramebuffer->Begin();
        CLeafMeshNode::DrawGlobalLightingNormals(cSkin, sData, bLightSelected);
        return m_pFramebuffer->ReadPixels();
    }

    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        // Four bytes per pixel, rows in read-back order: (42, 35) starts at byte (35 * 100 + 42) *
        // 4 = 14168. The fourth byte is not returned.
        const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // The vertices whose line shows half way up it.
    static std::vector<int> LinedVertices(const std::vector<unsigned char>& vPixels)
    {
        std::vector<int> vLined;
        for (int i = 0; i < c_nVertices; ++i)
        {
            // Repeats the spacing of RowOfVertices: vertex 10 is sampled at x = 42.
            const std::array<int, 3> aPixel = Pixel(vPixels, 2 + 4 * i, 35);
            // Half green is 127.5 in a byte, so the range accepts either rounding with a step to
            // spare.
            if (aPixel[0] == 255 && aPixel[1] >= 126 && aPixel[1] <= 129 && aPixel[2] == 0)
            {
                vLined.push_back(i);
            }
        }
        return vLined;
    }

    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int i = 0; i < c_nSize * c_nSize; ++i)
        {
            const std::size_t k = static_cast<std::size_t>(i) * 4;
            // Adds 0 or 1 per pixel; alpha is ignored, so opaque black counts as unlit.
            nLit += vPixels[k] > 0 || vPixels[k + 1] > 0 || vPixels[k + 2] > 0;
        }
        return nLit;
    }

    // Declared before the framebuffer so that it is destroyed after it.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(LeafMeshNormals, SomeNormalsDrawEveryTenthVertex)
{
    const std::vector<unsigned char> vPixels = Draw(Data(2, 10), false);
    // The next index, 30, would be past the 25 vertices.
    EXPECT_EQ(LinedVertices(vPixels), (std::vector<int>{0, 10, 20}));
    // Nothing below the vertices or above the lines' ends.
    EXPECT_EQ(Pixel(vPixels, 2, 10)[0], 0);
    EXPECT_EQ(Pixel(vPixels, 2, 60)[0], 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/leaf_mesh_some_normals", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(LeafMeshNormals, AllNormalsDrawEveryVertexAndAnUnsetStrideCountsAsOne)
{
    std::vector<int> vAll;
    for (int i = 0; i < c_nVertices; ++i)
    {
        vAll.push_back(i);
    }
    EXPECT_EQ(LinedVertices(Draw(Data(2, 1), false)), vAll);
    // A record the light has not set holds stride 0: every vertex, and the drawing ends.
    EXPECT_EQ(LinedVertices(Draw(Data(2, 0), false)), vAll);
    EXPECT_EQ(LinedVertices(Draw(Data(2, -3), false)), vAll);
}

TEST_F(LeafMeshNormals, TheModeDecidesWhetherAnythingIsDrawn)
{
    // Mode 0 draws nothing even for a selected light, and mode 1 draws only for a selected one;
    // the tests above show mode 2 drawing without selection.
    EXPECT_EQ(LitPixels(Draw(Data(0, 10), true)), 0);
    EXPECT_EQ(LitPixels(Draw(Data(1, 10), false)), 0);
    EXPECT_EQ(LinedVertices(Draw(Data(1, 10), true)), (std::vector<int>{0, 10, 20}));
}
