// A batch drawn from its own buffers: two chunks of three leaf types, each with a main and a back skin,
// each skin a triangle of its own colour in a cell of its own. Shaded it shows every triangle; a
// picking draw gives the twelve buffers consecutive ids whose colours decode back to their materials.
#include "generators/batched/CBatchedLeafNode.h"

#include "model/generator/CGenerator.h"

#include "geometry/CSkinVertex.h"

#include "tests/generators/batched/BatchedLeafFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Replaces the fixture's computed leaves with a hand-made batch, draws it into an offscreen
// framebuffer and checks the pixels read back. SetUp fills the materials, chunks and skins and
// marks the buffers dirty, Draw renders them through DrawBatch, and the tests compare with a
// reference image, decode ids from colour bytes or look for black. A triangle's cell, its material
// ids and its place in the draw order all follow from chunk index c and type index k, so SetUp and
// the picking test must keep the same formulas.
constexpr int c_nSize = 120;

// A triangle in the cell at (x, y) of a 20-pixel grid, in one colour.
CSkin Triangle(int x, int y, unsigned char r, unsigned char g, unsigned char b)
{
    CSkin cSkin;
    cSkin.SetNumVertices(3);
    cSkin.SetNumIndices(3);
    // A margin of 2 and legs of 16 keep neighbours apart: x = 1 spans 22 to 38 in a cell from 20
    // to 40.
    const float fX = 20.0f * static_cast<float>(x) + 2.0f;
    const float fY = 20.0f * static_cast<float>(y) + 2.0f;
    const OrlVec3 aCorners[3] = {{fX, fY, 0.0f}, {fX + 16.0f, fY, 0.0f}, {fX, fY + 16.0f, 0.0f}};
    for (unsigned int i = 0; i < 3; ++i)
    {
        CSkinVertex& sVertex = cSkin.GetVertices()[i];
        sVertex.m_vecPosition = aCorners[i];
        sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
        sVertex.m_aucColor[0] = r;
        sVertex.m_aucColor[1] = g;
        sVertex.m_aucColor[2] = b;
        sVertex.m_aucColor[3] = 255;
        cSkin.GetIndices()[i] = i;
    }
    return cSkin;
}

class BatchedLeafDraw : public dvtest::BatchedLeafBatch
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test draws without a
        // context.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        CBatchedLeafNode& cBatch = Batch();
        // Without the clear, push_back below would append to the draw calls of the computed tree.
        cBatch.ClearBatch();
        cBatch.m_vMaterials.resize(3);
        cBatch.m_vChunks.resize(2);
        for (std::size_t k = 0; k < 3; ++k)
        {
            cBatch.m_vMaterials[k].m_nMaterialId = static_cast<int>(10 + k);
            cBatch.m_vMaterials[k].m_nBackMaterialId = static_cast<int>(20 + k);
        }
        for (std::size_t c = 0; c < 2; ++c)
        {
            for (std::size_t k = 0; k < 3; ++k)
            {
                auto pCall = std::make_unique<CBatchedLeafNode::SDrawCall>();
                // Main skins take even columns and rows, back skins the cell one further on both
                // axes. The last pair, c = 1 and k = 2, lands at (4, 2) and (5, 3), inside the six
                // by six grid.
                const int x = static_cast<int>(2 * k);
                const int y = static_cast<int>(2 * c);
                pCall->m_cSkin = Triangle(x, y, 255, static_cast<unsigned char>(80 * k), 0);
                pCall->m_cBackSkin = Triangle(x + 1, y + 1, 0, static_cast<unsigned char>(80 * k), 255);
                cBatch.m_vChunks[c].m_vDrawCalls.push_back(std::move(pCall));
            }
        }
        // The skins were swapped without a compute, so the flag has to be raised by hand for the
        // next draw to build buffers from them.
        cBatch.m_bBuffersDirty = true;
    }

    std::vector<unsigned char> Draw(EDrawType eType, unsigned int& uiCounter)
    {
        m_pFramebuffer->Begin();
        Batch().DrawBatch(eType, uiCounter);
        return m_pFramebuffer->ReadPixels();
    }

    static unsigned int IdAt(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
        // Red is the low byte: the bytes 1, 2, 0 read as 513.
        return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
               (static_cast<unsigned int>(p[2]) << 16);
    }

    // Declared before the framebuffer, because members are destroyed in reverse order and the
    // framebuffer has to go while the context exists.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(BatchedLeafDraw, ShadedEveryMainAndBackSkinShowsInItsColours)
{
    unsigned int uiCounter = 0;
    const std::vector<unsigned char> vPixels = Draw(DRAW_SHADED, uiCounter);
    EXPECT_FALSE(Batch().m_bBuffersDirty);
    EXPECT_EQ(0u, uiCounter);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/batched_leaf_shaded", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(BatchedLeafDraw, PickingGivesTwelveConsecutiveIdsThatDecodeToTheirMaterials)
{
    unsigned int uiCounter = 40;
    const std::vector<unsigned char> vPixels = Draw(DRAW_PICK, uiCounter);
    // Two chunks of three types with two skins each take 12 ids, and the counter comes back as the
    // next free one.
    EXPECT_EQ(52u, uiCounter);
    CBatchedLeafNode& cBatch = Batch();
    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < 3; ++k)
        {
            for (int nBack = 0; nBack < 2; ++nBack)
            {
                // A point inside the cell's triangle.
                const int x = 20 * (2 * k + nBack) + 6;
                // This is 4 pixels from the triangle's right-angled corner on both axes, and 4 + 4
                // is well below the leg of 16.
                const int y = 20 * (2 * c + nBack) + 6;
                const unsigned int uiId = IdAt(vPixels, x, y);
                // Ids run by chunk, then type, then side: c = 1, k = 2 and the back skin give 40 +
                // 6 + 4 + 1 = 51.
                EXPECT_EQ(40u + static_cast<unsigned int>(6 * c + 2 * k + nBack), uiId) << c << " " << k;
                unsigned int uiMaterial = 0;
                int nKind = 0;
                ASSERT_TRUE(cBatch.UsedBufferIndex(0, uiId, uiMaterial, nKind));
                EXPECT_EQ(static_cast<unsigned int>((nBack != 0 ? 20 : 10) + k), uiMaterial);
                EXPECT_EQ(4, nKind);
            }
        }
    }
}

TEST_F(BatchedLeafDraw, NothingDrawsForTheSelectionWhileTheGeneratorIsNotSelected)
{
    unsigned int uiCounter = 0;
    const std::vector<unsigned char> vPixels = Draw(DRAW_SELECTED, uiCounter);
    for (std::size_t i = 0; i < vPixels.size(); i += 4)
    {
        ASSERT_EQ(0, vPixels[i] + vPixels[i + 1] + vPixels[i + 2]) << i / 4;
    }
}
