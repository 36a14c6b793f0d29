/*
 * Builds a small cage from two hand-made squares, draws it with OpenGL into an offscreen
 * framebuffer and checks the pixels read back. SetUp makes the context, the framebuffer, the cage
 * and its two contributors; Build registers the contributors and computes the cage; Draw renders
 * the cage alone and returns its bytes for the pixel helpers. Faces and level must be set before
 * Build, while selection, hiding and pruning are changed between draws on the same built cage. Two
 * tests also compare the whole picture with a stored reference image.
 */
#include "generators/stitch/CCageNode.h"

#include "generators/kind/TIdentityNodeKind.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CCatmullClark.h"
#include "geometry/CSkin.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/generators/KindFixture.h"

#include <QImage>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Side of the framebuffer and also the row length Pixel and LitPixels use to index the bytes, so
// the two cannot differ.
constexpr int c_nSize = 100;

// A sub-division node with one square face of the size given, and a trouble flag the cage sets.
class CSquareNode : public TIdentityNodeKind<CSquareNode>
{
public:
    static ORL_GUID ClassId() { return ORL_GUID{0x5152u, 0x5152u, 0x5152u, {1, 2, 3, 4, 5, 6, 7, 9}}; }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Squares under test"; }

    bool IsSubDivNode() const override { return true; }
    std::vector<SSubDivFace>* GetFaces() override { return &m_vFaces; }
    CSkin* GetSubDivSkin(int nSlot) override { return nSlot == 0 ? &m_cSkin : nullptr; }
    // The flag outlives the build that sets it, so a later draw can still ask for it through
    // IsTroubleMaker.
    void FlagAsTroubleMaker() override { m_bTrouble = true; }
    bool IsTroubleMaker() override { return m_bTrouble; }

    // Takes the corners in winding order. The owner ties the quad to this node; the slot and
    // texture coordinates keep the defaults of SSubDivFace.
    void AddQuad(const std::array<OrlVec3, 4>& aCorners)
    {
        SSubDivFace sFace;
        sFace.m_pOwner = this;
        sFace.m_bActive = true;
        for (std::size_t k = 0; k < 4; ++k)
        {
            sFace[k].m_vecPosition = aCorners[k];
        }
        m_vFaces.push_back(sFace);
    }

    std::vector<SSubDivFace> m_vFaces;
    CSkin m_cSkin;
    bool m_bTrouble = false;
};

// Counter-clockwise from the lower left corner: Square(10, 10, 30) spans 10 to 40, so (25, 10)
// lies on its lower edge and (25, 25) at its centre.
std::array<OrlVec3, 4> Square(float x, float y, float s)
{
    return {OrlVec3(x, y, 0), OrlVec3(x + s, y, 0), OrlVec3(x + s, y + s, 0), OrlVec3(x, y + s, 0)};
}

// A cage with two contributors, a square each, drawn into a 100 x 100 framebuffer whose pixels are the
// model's x and y units.
class CageNodeDraw : public dvtest::TKindFixture<CCageNode>
{
protected:
    void SetUp() override
    {
        TKindFixture::SetUp();
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pCage = &AddNode();
        m_pFirst = m_cTree.AddNode(std::make_unique<CSquareNode>(), nullptr, m_pCage,
                                   dvtest::SNodeOptions().Seed(0));
        m_pSecond = m_cTree.AddNode(std::make_unique<CSquareNode>(), nullptr, m_pCage,
                                    dvtest::SNodeOptions().Seed(1));
        m_pFirst->AddQuad(Square(10, 10, 30));
        m_pSecond->AddQuad(Square(60, 60, 30));
    }

    void Build()
    {
        // Drops the contributors of an earlier build first, so that a second call starts from an
        // empty list.
        m_pCage->DestroyCage();
        m_pCage->AppendContributingNode(m_pFirst);
        m_pCage->AppendContributingNode(m_pSecond);
        m_pCage->ComputeSubD();
    }

    std::vector<unsigned char> Draw()
    {
        m_pFramebuffer->Begin();
        m_pCage->DrawImmediateModeExtras(false, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    // Four bytes a pixel, the fourth left out: (25, 10) starts at byte (10 * 100 + 25) * 4 = 4100.
    // Both coordinates must lie within 0 to 99, as nothing checks them.
    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    // Within one step of the colour given: 0.9 lands on 229 or 230.
    static bool IsColour(const std::vector<unsigned char>& vPixels, int x, int y, std::array<int, 3> aColour)
    {
        const std::array<int, 3> a = Pixel(vPixels, x, y);
        for (std::size_t i = 0; i < 3; ++i)
        {
            if (std::abs(a[i] - aColour[i]) > 1)
            {
                return false;
            }
        }
        return true;
    }

    // Alpha is not looked at, so an opaque black pixel counts as unlit.
    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        for (int i = 0; i < c_nSize * c_nSize; ++i)
        {
            nLit += vPixels[static_cast<std::size_t>(i * 4)] > 0 ||
                    vPixels[static_cast<std::size_t>(i * 4 + 1)] > 0 ||
                    vPixels[static_cast<std::size_t>(i * 4 + 2)] > 0;
        }
        return nLit;
    }

    // Declared before the framebuffer: members are destroyed in reverse order, so the context
    // outlives it.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    // The tree owns the three nodes; these are plain pointers into it.
    CCageNode* m_pCage = nullptr;
    CSquareNode* m_pFirst = nullptr;
    CSquareNode* m_pSecond = nullptr;
};

TEST_F(CageNodeDraw, ASelectedCageOutlinesItsQuadsByContributor)
{
    Build();
    EXPECT_EQ(LitPixels(Draw()), 0) << "an unselected cage draws nothing";
    // The qualified name calls the base class's Select directly, past any override.
    m_pCage->OrlDisplayObject::Select(true);
    m_pSecond->OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vPixels = Draw();
    // The first contributor's outline in pale cyan, the selected second one's in cyan; the insides empty.
    EXPECT_TRUE(IsColour(vPixels, 25, 10, {230, 255, 255}));
    EXPECT_TRUE(IsColour(vPixels, 75, 60, {0, 255, 255}));
    EXPECT_TRUE(IsColour(vPixels, 25, 25, {0, 0, 0}));
    EXPECT_TRUE(IsColour(vPixels, 75, 75, {0, 0, 0}));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/cage_selected_outlines", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(CageNodeDraw, TroubleMakersAreRedAndTheErrorPointIsMarked)
{
    // The second square folded: its last corner on its first.
    m_pSecond->m_vFaces.clear();
    // Corners 0 and 3 coincide, so the edge between them has no length. The lower edge from (60,
    // 60) to (90, 60) remains for the colour checks.
    m_pSecond->AddQuad({OrlVec3(60, 60, 0), OrlVec3(90, 60, 0), OrlVec3(90, 90, 0), OrlVec3(60, 60, 0)});
    Set(*m_pCage, CCageNode::REC_LEVEL, 1);
    Build();
    ASSERT_TRUE(m_pCage->m_bSubDError);
    m_pCage->OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vPixels = Draw();
    EXPECT_TRUE(IsColour(vPixels, 75, 60, {255, 0, 0}));
    EXPECT_TRUE(IsColour(vPixels, 25, 10, {230, 255, 255}));
    // The error point: a red square of 12 pixels at (60, 60).
    EXPECT_TRUE(IsColour(vPixels, 55, 56, {255, 0, 0}));
    // Six pixels to each side of 60 reach from 54 to 66: (55, 56) is inside the mark, (53, 53)
    // just outside.
    EXPECT_TRUE(IsColour(vPixels, 53, 53, {0, 0, 0}));
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/cage_trouble_makers", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
    // A selected trouble maker is yellow.
    m_pSecond->OrlDisplayObject::Select(true);
    // Drawn without another build: the trouble flag stays and only the selection changes the
    // colour.
    EXPECT_TRUE(IsColour(Draw(), 75, 60, {255, 255, 0}));
}

TEST_F(CageNodeDraw, HiddenPrunedOrUnselectedCagesDrawNothing)
{
    Build();
    m_pCage->OrlDisplayObject::Select(true);
    // Each state is undone before the next is set, so every empty picture has a single cause.
    m_pCage->Hide(true);
    EXPECT_EQ(LitPixels(Draw()), 0);
    m_pCage->Hide(false);
    m_pCage->Prune(true);
    EXPECT_EQ(LitPixels(Draw()), 0);
    m_pCage->Prune(false);
    m_cGenerator.Hide(true);
    EXPECT_EQ(LitPixels(Draw()), 0);
    m_cGenerator.Hide(false);
    m_pCage->OrlDisplayObject::Select(false);
    // The model's cage flag with a selection that takes part in sub-division shows it too.
    m_cTree.Model().SetDrawFlags(m_cTree.Model().GetDrawFlags() | (1u << 20));
    // The flag alone is not enough while the cage is unselected and the selection takes no part in
    // sub-division.
    EXPECT_EQ(LitPixels(Draw()), 0);
    m_cTree.Model().m_bSelectionAffectsSubD = true;
    // Lit pixels here also show that the cage was still built during the empty draws above.
    EXPECT_GT(LitPixels(Draw()), 0);
}
} // namespace
