// The extras drawn over a selected leaf: the vectors of its skin's vertices and the marks of its lighting
// anchors (the parent-puffiness anchor orange, the sensitivity anchor violet, each with a line to the
// leaf's start), by the model's hint bits and the lighting style.
#include "generators/leaf/CLeafMeshNode.h"

#include "model/tree/CTreeModel.h"

#include "geometry/CSkinVertex.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestNode.h"

#include <QImage>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
using L = CLeafMeshNode;
constexpr int c_nSize = 100;

// A node at a set start position.
class CPlacedNode : public dvtest::CTestNode
{
public:
    OrlVec3 GetStartPosition() const override { return m_vecStart; }
    OrlVec3 m_vecStart{0.0f, 0.0f, 0.0f};
};

class LeafMeshExtras : public dvtest::TKindFixture<CLeafMeshNode>
{
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }
    void TearDown() override { dvtest::SysApp().SetEditMode(0); }

    // A leaf three levels down a chain whose local anchor is its parent (70, 70) and whose global anchor
    // its grandparent (30, 70); the leaf starts at (50, 20) and its skin is one triangle with vectors.
    CLeafMeshNode& Leaf()
    {
        CPlacedNode* pTop = &AddNodeOfKind(std::make_unique<CPlacedNode>());
        CPlacedNode* pGrandparent = &AddNodeOfKind(std::make_unique<CPlacedNode>(), pTop);
        pGrandparent->m_vecStart = OrlVec3(30.0f, 70.0f, 0.0f);
        CPlacedNode* pParent = &AddNodeOfKind(std::make_unique<CPlacedNode>(), pGrandparent);
        pParent->m_vecStart = OrlVec3(70.0f, 70.0f, 0.0f);
        CLeafMeshNode& cLeaf = AddNode(pParent);
        cLeaf.m_vecStartPosition = OrlVec3(50.0f, 20.0f, 0.0f);
        cLeaf.m_fLeafSize = 100.0f;
        Set(cLeaf, L::REC_LIGHTING_STYLE, 1);
        Set(cLeaf, L::REC_PUFF_PARENT_AMOUNT, 0.5f);
        Set(cLeaf, L::REC_PUFF_PARENT_ANCHOR, 3);
        Set(cLeaf, L::REC_SENSITIVITY_PARENT, 0.5f);
        Set(cLeaf, L::REC_SENSITIVITY_ANCHOR, 0);
        CSkin& cSkin = cLeaf.m_sLod0.m_cFrontSkin;
        cSkin.SetNumVertices(3);
        cSkin.SetNumIndices(3);
        const OrlVec3 avecCorners[3] = {{10.0f, 40.0f, 0.0f}, {25.0f, 40.0f, 0.0f}, {10.0f, 55.0f, 0.0f}};
        for (unsigned int i = 0; i < 3; ++i)
        {
            CSkinVertex& sVertex = cSkin.GetVertices()[i];
            sVertex.m_vecPosition = avecCorners[i];
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.2f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(0.2f, 0.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 0.2f);
            cSkin.GetIndices()[i] = i;
        }
        // Node editing: the leaf itself is selected, not its generator.
        dvtest::SysApp().SetEditMode(1);
        cLeaf.Select(true);
        return cLeaf;
    }

    std::vector<unsigned char> Draw(CLeafMeshNode& cLeaf, int nHints)
    {
        m_cTree.Model().m_nHintFlags = nHints;
        m_pFramebuffer->Begin();
        cLeaf.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // Within one step of the colour's bytes (a half rounds either way).
    static bool Near(const std::array<int, 3>& aPixel, const std::array<int, 3>& aColour)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (aPixel[i] < aColour[i] - 1 || aPixel[i] > aColour[i] + 1)
            {
                return false;
            }
        }
        return true;
    }

    // Lit pixels in [x0, x1) × [y0, y1), the whole picture by default.
    static int LitPixels(const std::vector<unsigned char>& vPixels, int x0 = 0, int y0 = 0, int x1 = c_nSize,
                         int y1 = c_nSize)
    {
        int nLit = 0;
        for (int y = y0; y < y1; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                const std::array<int, 3> aPixel = Pixel(vPixels, x, y);
                nLit += aPixel[0] > 0 || aPixel[1] > 0 || aPixel[2] > 0;
            }
        }
        return nLit;
    }
    // The vectors of the triangle's corners.
    static int VectorPixels(const std::vector<unsigned char>& vPixels)
    {
        return LitPixels(vPixels, 5, 35, 32, 62);
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

// Both hint bits: the skin's vectors from its three corners, and the two anchor crosses with their lines
// to the leaf's start.
TEST_F(LeafMeshExtras, ASelectedLeafDrawsItsVectorsAndItsLightingAnchors)
{
    CLeafMeshNode& cLeaf = Leaf();
    const std::vector<unsigned char> vPixels = Draw(cLeaf, 0x180);
    // The crosses' centres: orange at the parent, violet at the grandparent.
    EXPECT_TRUE(Near(Pixel(vPixels, 70 + 3, 70), {255, 128, 0}));
    EXPECT_TRUE(Near(Pixel(vPixels, 30 + 3, 70), {255, 64, 255}));
    EXPECT_GT(VectorPixels(vPixels), 0);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/leaf_mesh_selected_extras", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

// Each hint bit alone draws its part only; with "Lighting:Style" "Global" the anchors are not drawn even
// with their bit set; a leaf that is not selected draws nothing.
TEST_F(LeafMeshExtras, HintBitsLightingStyleAndSelectionDecideWhatIsDrawn)
{
    CLeafMeshNode& cLeaf = Leaf();
    const std::vector<unsigned char> vAnchors = Draw(cLeaf, 0x80);
    EXPECT_TRUE(Near(Pixel(vAnchors, 73, 70), {255, 128, 0}));
    EXPECT_EQ(VectorPixels(vAnchors), 0);
    const std::vector<unsigned char> vVectors = Draw(cLeaf, 0x100);
    EXPECT_EQ(Pixel(vVectors, 73, 70), (std::array<int, 3>{0, 0, 0}));
    EXPECT_GT(VectorPixels(vVectors), 0);

    Set(cLeaf, L::REC_LIGHTING_STYLE, 0);
    EXPECT_EQ(LitPixels(Draw(cLeaf, 0x80)), 0);

    Set(cLeaf, L::REC_LIGHTING_STYLE, 1);
    cLeaf.Select(false);
    EXPECT_EQ(LitPixels(Draw(cLeaf, 0x180)), 0);
}
