// The extras drawn over a selected leaf: the vectors of its skin's vertices by one hint bit, by another
// its global smoothing anchor (orange) and, for a sky-sensitive mesh leaf, its anatomical anchor
// (magenta); nothing for a leaf that is not selected; and its points as the indicator.
#include "tests/generators/leaf/LeafNodeFixture.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"

#include <GL/gl.h>
#include <QImage>

#include <memory>
#include <vector>

namespace
{
using namespace leaftest;

constexpr int c_nSize = 100;
constexpr int c_nHintSkinVectors = 0x100;
constexpr int c_nHintLightingAnchors = 0x80;

class LeafExtras : public LeafFixture
{
protected:
    void SetUp() override
    {
        LeafFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        // The anchors lie inside the view: the parent's point at (70, 25) and, for the anatomical anchor of
        // a parent without size, the parent's start at (30, 20).
        m_pParent->m_vecAt = OrlVec3(70.0f, 25.0f, 0.0f);
        m_pParent->m_vecStartPosition = OrlVec3(30.0f, 20.0f, 0.0f);
    }
    void TearDown() override { dvtest::SysApp().SetEditMode(0); }

    // A leaf 30 wide whose level 0 is one triangle with vectors (9 long).
    CLeafNode& Triangle()
    {
        CLeafNode& cLeaf = Leaf();
        cLeaf.ComputeFrame();
        m_pParent->m_fSize = 0.0f;
        cLeaf.m_fStartDistance = 20.0f;
        cLeaf.m_fWidth = 30.0f;
        cLeaf.m_vLods.resize(1);
        cLeaf.m_vLods[0].m_pSkin = std::make_unique<CSkin>();
        CSkin& cSkin = *cLeaf.m_vLods[0].m_pSkin;
        cSkin.SetNumVertices(3);
        cSkin.SetNumIndices(3);
        const OrlVec3 avecCorners[3] = {{20.0f, 50.0f, 0.0f}, {60.0f, 50.0f, 0.0f}, {20.0f, 85.0f, 0.0f}};
        for (unsigned int i = 0; i < 3; ++i)
        {
            CSkinVertex& sVertex = cSkin.GetVertices()[i];
            sVertex.m_vecPosition = avecCorners[i];
            sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
            cSkin.GetIndices()[i] = i;
        }
        return cLeaf;
    }

    std::vector<unsigned char> Draw(CLeafNode& cLeaf, int nHints)
    {
        m_cTree.Model().m_nHintFlags = nHints;
        m_pFramebuffer->Begin();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        cLeaf.DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    // Pixels lit at all, of the orange (full red, half green) and of the magenta (full red and blue).
    enum class EColour
    {
        ANY,
        ORANGE,
        MAGENTA
    };
    static int LitPixels(const std::vector<unsigned char>& vPixels, EColour eColour = EColour::ANY)
    {
        int nLit = 0;
        for (std::size_t i = 0; i + 3 < vPixels.size(); i += 4)
        {
            const int r = vPixels[i];
            const int g = vPixels[i + 1];
            const int b = vPixels[i + 2];
            switch (eColour)
            {
                case EColour::ANY:
                    nLit += r > 0 || g > 0 || b > 0;
                    break;
                case EColour::ORANGE:
                    nLit += r > 100 && g > 40 && g < 0.7 * r && b < 20;
                    break;
                case EColour::MAGENTA:
                    nLit += r > 100 && b > 100 && g < 0.5 * r;
                    break;
            }
        }
        return nLit;
    }

    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(LeafExtras, ASelectedLeafDrawsItsSkinVectorsAndItsAnchorsByTheHintBits)
{
    CLeafNode& cLeaf = Triangle();
    // Not selected: nothing, whatever the hints.
    EXPECT_EQ(0, LitPixels(Draw(cLeaf, c_nHintSkinVectors | c_nHintLightingAnchors)));
    dvtest::SysApp().SetEditMode(1);
    cLeaf.Select(true);
    EXPECT_EQ(0, LitPixels(Draw(cLeaf, 0)));
    const std::vector<unsigned char> vVectors = Draw(cLeaf, c_nHintSkinVectors);
    EXPECT_GT(LitPixels(vVectors), 0);
    EXPECT_EQ(0, LitPixels(vVectors, EColour::ORANGE));
    // A card: the global smoothing anchor alone.
    const std::vector<unsigned char> vCardAnchors = Draw(cLeaf, c_nHintLightingAnchors);
    EXPECT_GT(LitPixels(vCardAnchors, EColour::ORANGE), 0);
    EXPECT_EQ(0, LitPixels(vCardAnchors, EColour::MAGENTA));
    // A sky-sensitive mesh leaf adds its anatomical anchor.
    cLeaf.m_bFacing = false;
    Set(cLeaf, L::REC_ORIENTATION, 1);
    const std::vector<unsigned char> vMeshAnchors = Draw(cLeaf, c_nHintLightingAnchors);
    EXPECT_GT(LitPixels(vMeshAnchors, EColour::MAGENTA), 0);
    const std::vector<unsigned char> vBoth = Draw(cLeaf, c_nHintSkinVectors | c_nHintLightingAnchors);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/leaf_selected_extras", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vBoth, c_nSize, c_nSize)));
}

TEST_F(LeafExtras, TheIndicatorDrawsTheSkinsPointsAndALevelTheLeafLacksNothing)
{
    CLeafNode& cLeaf = Triangle();
    m_pFramebuffer->Begin();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    cLeaf.DrawImmediateModeIndicator(0);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    // Three points of 12 pixels.
    EXPECT_GE(LitPixels(vPixels), 3 * 100);
    EXPECT_LE(LitPixels(vPixels), 3 * 170);
    m_pFramebuffer->Begin();
    cLeaf.DrawImmediateModeIndicator(3);
    EXPECT_EQ(0, LitPixels(m_pFramebuffer->ReadPixels()));
}
