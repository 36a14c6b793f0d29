/*
 * Draws square nodes of two generators into a small off-screen framebuffer and checks the result
 * pixel by pixel. The nodes are added first, then a fill step computes the generator and creates
 * its vertex buffers, and only then does a draw call have something to show. Shaded and selection
 * draws are judged by one colour channel, while picking draws are read back as whole identifiers
 * and handed to the generator to find the material or node behind them. The identifier counter is
 * passed by reference from one picking draw to the next, so the order of the draws decides which
 * generator owns which identifier.
 */
#include "model/CGenerator.h"
#include "model/CTreeModel.h"

#include "geometry/CTreeBuffer.h"
#include "tests/model/RenderNode.h"
#include "tests/model/TestNode.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
using dvtest::CRenderNode;
// Serves as both the framebuffer's size and the row length in Pixel. The squares use the same
// units, so a node from 0 to 10 covers pixel 5 and leaves pixel 15 empty.
constexpr int c_nSize = 32;

class GeneratorRenderGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
    }

    // The picking pass's start: a background that is no pick identifier, depth cleared and tested.
    void BeginPicking()
    {
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }

    // Pixels are four bytes each, stored row after row: (5, 10) starts at byte (10 * 32 + 5) * 4 =
    // 1300. The pointer is valid as long as the vector is neither changed nor destroyed.
    static const unsigned char* Pixel(const std::vector<unsigned char>& vPixels, int nX, int nY)
    {
        return &vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4];
    }

    // Red is the lowest byte, so the bytes 1, 2, 3, 0 give 0x00030201 and the white background
    // gives ~0u. The last byte is cast first because shifting 255 by 24 does not fit a signed int.
    static unsigned int IdAt(const std::vector<unsigned char>& vPixels, int nX, int nY)
    {
        const unsigned char* p = Pixel(vPixels, nX, nY);
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
    }

    // Call this after the nodes are added and their stages, colours and materials are set, since
    // the buffers are built from them.
    static void Fill(CGenerator& cGenerator)
    {
        dvtest::StartComputing(cGenerator);
        cGenerator.CreateVertexBuffers(0, 1, false);
    }

    // The context is declared before the framebuffer and therefore outlives it: members are
    // destroyed in reverse order, and the framebuffer's GL objects need a context to be released.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CTreeModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    // Both generators hold the addresses of the model and the template, which must stay declared
    // above them.
    CGenerator m_cFirst{&m_cModel, &m_cTemplate};
    CGenerator m_cSecond{&m_cModel, &m_cTemplate};
    // Keeps the nodes of both generators in the order they were added, so an index counts across
    // generators.
    dvtest::RenderNodes m_vNodes;
};
} // namespace

TEST_F(GeneratorRenderGl, ShadedDrawingCoversTheNodesLayerByLayer)
{
    CRenderNode* pLeft = dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 10, 32);
    CRenderNode* pRight = dvtest::AddSquareNode(m_vNodes, m_cFirst, 20, 0, 32, 32);
    pLeft->m_nStage = 0;
    // Stage 1 draws in layer 1.
    pRight->m_nStage = 1;
    Fill(m_cFirst);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    unsigned int uiCounter = 0;
    // The result is true while a further layer remains: layer 0 returns true here, and layer 1,
    // the last, returns false.
    EXPECT_TRUE(m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false));
    std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 5, 10)[0], 255);
    EXPECT_EQ(Pixel(vPixels, 25, 10)[0], 0);
    EXPECT_EQ(Pixel(vPixels, 15, 10)[0], 0);

    EXPECT_FALSE(m_cFirst.Draw(DRAW_SHADED, 0, 1, uiCounter, false));
    vPixels = m_pFramebuffer->ReadPixels();
    // Nothing is cleared between the two draws, so this pixel changes from 0 to 255 through the
    // second draw alone.
    EXPECT_EQ(Pixel(vPixels, 25, 10)[0], 255);
    EXPECT_EQ(Pixel(vPixels, 15, 10)[0], 0);
    EXPECT_EQ(uiCounter, 0u);
}

TEST_F(GeneratorRenderGl, ShadedGeometryShowsVertexColoursAndPickingTheRecordColour)
{
    CRenderNode* pNode = dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    for (unsigned int i = 0; i < pNode->m_cSkin.GetNumVertices(); ++i)
    {
        const unsigned char aucRed[4] = {200, 0, 0, 255};
        std::copy(aucRed, aucRed + 4, pNode->m_cSkin.GetVertices()[i].m_aucColor);
    }
    Fill(m_cFirst);
    // Blue is the current colour, so a red of 200 with no blue proves that the colour came from
    // the vertices.
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    unsigned int uiCounter = 0;
    m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false);
    std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 16, 16)[0], 200);
    EXPECT_EQ(Pixel(vPixels, 16, 16)[2], 0);

    BeginPicking();
    // Each byte differs, so a swapped or lost colour channel would change the identifier read
    // back.
    uiCounter = 0x00030201;
    m_cFirst.Draw(DRAW_PICK, 0, 0, uiCounter, false);
    vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(IdAt(vPixels, 16, 16), 0x00030201u);
}

TEST_F(GeneratorRenderGl, NothingIsDrawnForAnInactiveGeneratorOrAMissingLevel)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    Fill(m_cFirst);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    unsigned int uiCounter = 0;
    // Level 3 has no geometry here. Both draws share one readback, so either one drawing by
    // mistake would turn the pixel white.
    m_cFirst.Draw(DRAW_SHADED, 3, 0, uiCounter, false);
    m_cFirst.m_bActive = false;
    m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 16, 16)[0], 0);
}

TEST_F(GeneratorRenderGl, PickIdentifiersRunAcrossGeneratorsAndFindTheNodeUnderThePixel)
{
    // Different materials get separate identifiers: these two nodes become 5 and 6. The second
    // generator's nodes keep the same material and share 7, which leaves the counter at 8.
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 8, 32)->m_uiMaterial = 1;
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 8, 0, 16, 32)->m_uiMaterial = 2;
    dvtest::AddSquareNode(m_vNodes, m_cSecond, 16, 0, 24, 32);
    CRenderNode* pSecondNode = dvtest::AddSquareNode(m_vNodes, m_cSecond, 24, 0, 30, 32);
    Fill(m_cFirst);
    Fill(m_cSecond);

    BeginPicking();
    unsigned int uiCounter = 5;
    m_cFirst.Draw(DRAW_PICK, 0, 0, uiCounter, false);
    m_cSecond.Draw(DRAW_PICK, 0, 0, uiCounter, false);
    EXPECT_EQ(uiCounter, 8u);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();

    struct SCase
    {
        int nX;
        unsigned int uiId;
        unsigned int uiMaterial;
    };
    const SCase asCases[] = {{4, 5, 1}, {12, 6, 2}, {20, 7, 0}, {27, 7, 0}};
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(IdAt(vPixels, sCase.nX, 10), sCase.uiId) << sCase.nX;
        CGenerator& cOwner = sCase.uiId == 7 ? m_cSecond : m_cFirst;
        // 99 is no material of this test, so a lookup that failed to write its result would show.
        unsigned int uiMaterial = 99;
        int nPartCode = 0;
        EXPECT_TRUE(cOwner.UsedBufferIndex(0, sCase.uiId, uiMaterial, nPartCode));
        EXPECT_EQ(uiMaterial, sCase.uiMaterial);
    }
    // The background is no identifier.
    EXPECT_EQ(IdAt(vPixels, 31, 10), ~0u);

    EXPECT_EQ(m_cSecond.PickNode(0, 7, 27, 10), pSecondNode);
    EXPECT_EQ(m_cSecond.PickNode(0, 7, 20, 10), m_vNodes[2].get());
    // A pixel that the record does not cover finds no node, whatever the picking pass left there.
    EXPECT_EQ(m_cSecond.PickNode(0, 7, 4, 10), nullptr);
    // The last square ends at 30, so pixel 31 lies outside both nodes of identifier 7.
    EXPECT_EQ(m_cSecond.PickNode(0, 7, 31, 10), nullptr);
    // Identifier 7 belongs to the second generator; the first one owns 5 and 6 and must not answer
    // for it.
    EXPECT_EQ(m_cFirst.PickNode(0, 7, 27, 10), nullptr);
}

TEST_F(GeneratorRenderGl, GhostedGeneratorsCannotBePicked)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    Fill(m_cFirst);
    // Set after the fill, so the buffers exist and it is the flag that keeps the draw from using
    // them.
    m_cFirst.m_bGhosted = true;
    BeginPicking();
    unsigned int uiCounter = 0;
    EXPECT_FALSE(m_cFirst.Draw(DRAW_PICK, 0, 0, uiCounter, false));
    EXPECT_EQ(uiCounter, 0u);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(IdAt(vPixels, 16, 16), ~0u);
    unsigned int uiMaterial = 0;
    int nPartCode = 0;
    EXPECT_FALSE(m_cFirst.UsedBufferIndex(0, ~0u, uiMaterial, nPartCode));
}

TEST_F(GeneratorRenderGl, SelectionHighlightDrawsOnlyTheSelectedNodesInNodeEditing)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 10, 32);
    CRenderNode* pSelected = dvtest::AddSquareNode(m_vNodes, m_cFirst, 20, 0, 32, 32);
    // Nodes are selected in node editing.
    dvtest::SysApp().SetEditMode(1);
    // The edit mode has to be 1 at this moment for the node to become selected; it goes back to 0
    // so that the first draw below runs in generator editing.
    pSelected->Select(true);
    dvtest::SysApp().SetEditMode(0);
    Fill(m_cFirst);
    // Runs after the selection and the fill, so that the node buffers reflect which node is
    // selected.
    m_cFirst.RebuildNodeBuffers(0, nullptr);

    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    unsigned int uiCounter = 0;
    // Generator editing with the generator not selected: nothing.
    m_cFirst.Draw(DRAW_SELECTED, 0, 0, uiCounter, false);
    std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 25, 10)[1], 0);

    dvtest::SysApp().SetEditMode(1);
    m_cFirst.Draw(DRAW_SELECTED, 0, 0, uiCounter, false);
    dvtest::SysApp().SetEditMode(0);
    vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 25, 10)[1], 255);
    EXPECT_EQ(Pixel(vPixels, 5, 10)[1], 0);
}
