/*
 * Renders Base nodes in a real OpenGL context and checks their selection marker and the icon
 * texture they bind. The fixture builds a tree with one generator and two unlisted nodes, and
 * SetUp creates the framebuffer once the context is known to work. Draw renders a node's extras
 * and reads the pixels back; the marker tests judge that buffer by single colours and by the
 * number of lit pixels. The icon test asks OpenGL for the bound texture instead.
 */
#include "generators/base/CBaseNode.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
// Serves as framebuffer side and as row length: Pixel and LitPixels index the read-back buffer
// with it, so both must use the same value.
constexpr int c_nSize = 100;

// Draws Base nodes' markers into an offscreen framebuffer of 100 x 100 pixels whose pixels are the
// model's x and y units.
class BaseNodeMarker : public testing::Test
{
protected:
    BaseNodeMarker()
    {
        // Children's extras are drawn below this generator level.
        m_cModel.m_sDegradation.m_nLevelLimit = 5;
        // The two positions are 40 pixels apart in x and 20 in y, so the 8 x 8 markers cannot
        // overlap and a lit count of 64 fits one full marker.
        m_cNode.m_vecStartPosition = OrlVec3(30.0f, 40.0f, 0.0f);
        m_cChild.m_vecStartPosition = OrlVec3(70.0f, 60.0f, 0.0f);
    }

    void SetUp() override
    {
        // A failed assertion here skips the test body but not TearDown, so TearDown must not rely
        // on the framebuffer.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
    }

    void TearDown() override
    {
        // Only the recursion test links the child. Undoing the link here, before the tree builder
        // is destroyed, also covers a test that ends early.
        if (m_cChild.GetParent() != nullptr)
        {
            m_cNode.RemoveChild(&m_cChild, true);
        }
    }

    // A Base generator outside the model's tree.
    static CGenerator* AddGenerator(dvtest::CTestTreeBuilder& cTree)
    {
        return cTree.AddGenerator(cTree.KeepTemplate(std::make_unique<CBaseNode>()),
                                  dvtest::SGeneratorOptions().Free());
    }
    // A node of the generator that its node list leaves out; the test hangs it where it wants it.
    static CBaseNode& AddNode(dvtest::CTestTreeBuilder& cTree, CGenerator& cGenerator)
    {
        return *cTree.AddNode(std::make_unique<CBaseNode>(), &cGenerator, nullptr,
                              dvtest::SNodeOptions().Unlisted());
    }

    // Lets the node draw its extras on black and reads the pixels back (RGBA rows, bottom up).
    std::vector<unsigned char> Draw(bool bRecurse) { return Draw(m_cNode, bRecurse); }

    std::vector<unsigned char> Draw(CBaseNode& cNode, bool bRecurse)
    {
        m_pFramebuffer->Begin();
        cNode.DrawImmediateModeExtras(bRecurse, 0, static_cast<EHintFlags>(0), nullptr);
        return m_pFramebuffer->ReadPixels();
    }

    static std::array<int, 3> Pixel(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        // Four bytes per pixel, rows from the bottom: (30, 40) starts at byte (40 * 100 + 30) * 4
        // = 16120. Coordinates must stay within 0 to 99.
        const unsigned char* p = &vPixels[(y * c_nSize + x) * 4];
        return {p[0], p[1], p[2]};
    }

    static int LitPixels(const std::vector<unsigned char>& vPixels)
    {
        int nLit = 0;
        // A pixel counts once if red, green or blue is above zero; alpha is ignored because it
        // does not tell black from colour.
        for (int i = 0; i < c_nSize * c_nSize; ++i)
            nLit += vPixels[i * 4] > 0 || vPixels[i * 4 + 1] > 0 || vPixels[i * 4 + 2] > 0;
        return nLit;
    }

    dvtest::GlContext m_cGl;
    // Declared after the context so that it is destroyed before it, while its OpenGL objects can
    // still be released.
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    dvtest::CTestTreeBuilder m_cTree;
    CTreeModel& m_cModel = m_cTree.Model();
    // Members are initialised in declaration order, so the tree must stay above the generator and
    // the generator above the nodes.
    CGenerator& m_cGenerator = *AddGenerator(m_cTree);
    CBaseNode& m_cNode = AddNode(m_cTree, m_cGenerator);
    CBaseNode& m_cChild = AddNode(m_cTree, m_cGenerator);
};
} // namespace

TEST_F(BaseNodeMarker, ASelectedNodeDrawsAnOrangePointOfSizeEight)
{
    m_cNode.OrlDisplayObject::Select(true);
    const std::vector<unsigned char> vPixels = Draw(false);
    const std::array<int, 3> aCentre = Pixel(vPixels, 30, 40);
    EXPECT_EQ(aCentre[0], 255);
    // Half intensity is 127.5 of 255, which may be rounded either way, hence the tolerance of 1.
    EXPECT_NEAR(aCentre[1], 128, 1);
    EXPECT_EQ(aCentre[2], 0);
    // An 8 x 8 square of pixels around the point, nothing else.
    EXPECT_EQ(LitPixels(vPixels), 64);
    // Six pixels to the right is outside the square, which reaches about four pixels from its
    // centre.
    EXPECT_EQ(Pixel(vPixels, 30 + 6, 40)[0], 0);
}

TEST_F(BaseNodeMarker, NothingIsDrawnUnlessTheNodeItselfIsSelectedAndShown)
{
    struct SCase
    {
        const char* pName;
        void (*pSetUp)(CBaseNode& cNode, CGenerator& cGenerator);
    };
    // Apart from the first two cases, each one selects the node and then sets a single obstacle,
    // so a dark image can be put down to that obstacle.
    const SCase asCases[] = {
        {"not selected", [](CBaseNode&, CGenerator&) {}},
        {"only the generator selected", [](CBaseNode&, CGenerator& cGenerator) { cGenerator.Select(true); }},
        {"node hidden",
         [](CBaseNode& cNode, CGenerator&)
         {
             cNode.OrlDisplayObject::Select(true);
             cNode.Hide(true);
         }},
        {"generator hidden",
         [](CBaseNode& cNode, CGenerator& cGenerator)
         {
             cNode.OrlDisplayObject::Select(true);
             cGenerator.Hide(true);
         }},
        {"culled",
         [](CBaseNode& cNode, CGenerator&)
         {
             cNode.OrlDisplayObject::Select(true);
             cNode.m_bCulled.store(true);
         }},
        {"pruned",
         [](CBaseNode& cNode, CGenerator&)
         {
             cNode.OrlDisplayObject::Select(true);
             cNode.m_bPruned.store(true);
         }},
        {"deleted",
         [](CBaseNode& cNode, CGenerator&)
         {
             cNode.OrlDisplayObject::Select(true);
             cNode.m_bDeleted.store(true);
         }},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.pName);
        // A new tree for each case keeps the flags set by one case from hiding the node in the
        // next.
        dvtest::CTestTreeBuilder cTree;
        CGenerator& cGenerator = *AddGenerator(cTree);
        CBaseNode& cNode = AddNode(cTree, cGenerator);
        cNode.m_vecStartPosition = OrlVec3(30.0f, 40.0f, 0.0f);
        sCase.pSetUp(cNode, cGenerator);
        EXPECT_EQ(LitPixels(Draw(cNode, true)), 0);
    }
}

TEST_F(BaseNodeMarker, ChildrenDrawOnlyWhenAskedToRecurse)
{
    m_cNode.AddChild(&m_cChild, true);
    m_cChild.OrlDisplayObject::Select(true);

    // The parent is not selected and draws nothing itself, so lit pixels in either image can only
    // come from the child.
    const std::vector<unsigned char> vAlone = Draw(false);
    EXPECT_EQ(LitPixels(vAlone), 0);

    const std::vector<unsigned char> vWithChildren = Draw(true);
    EXPECT_EQ(Pixel(vWithChildren, 70, 60)[0], 255);
    EXPECT_EQ(LitPixels(vWithChildren), 64);
}

TEST_F(BaseNodeMarker, TheIconIsOneTextureLoadedFromTheDataFolder)
{
    ASSERT_TRUE(m_cNode.BindIconTexture()) << "app_data is laid out beside the test programs by the build";
    GLint nFirst = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nFirst);
    EXPECT_NE(nFirst, 0);
    GLint nWidth = 0;
    GLint nHeight = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &nWidth);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &nHeight);
    EXPECT_EQ(nWidth, 32);
    EXPECT_EQ(nHeight, 32);

    // Another node binds the same texture, not the plain icon of the node base.
    glBindTexture(GL_TEXTURE_2D, 0);
    // The binding was just reset to 0, so reading the first texture's name again proves that this
    // call bound it.
    m_cChild.BindGeneratorIconTexture({});
    GLint nSecond = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nSecond);
    EXPECT_EQ(nSecond, nFirst);
    dvtest::CTestNode cPlain;
    cPlain.BindGeneratorIconTexture({});
    GLint nPlain = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nPlain);
    EXPECT_NE(nPlain, nFirst);
}
