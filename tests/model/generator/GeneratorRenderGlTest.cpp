/*
 * Square nodes are rendered through CGenerator into a small offscreen framebuffer, and the tests
 * judge the result by the pixels read back, by the pick identifiers and by the order of calls. A
 * test adds nodes, sets their stage, material or colour, runs Fill to compute them and build the
 * buffers, and then calls Draw with a draw type, level, layer and running pick counter. The first
 * fixture checks pixels; the second extends it with a recording render layer and shader handles,
 * so that calls land in g_vCalls in the order they were made. That list is global and outlives a
 * test, so it has to be cleared before a comparison.
 */
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/services/CStageDrawServices.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "framework/CShaderConstants.h"
#include "framework/OrlProperty.h"
#include "geometry/CTreeBuffer.h"
#include "scene/CForceObject.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/RenderNode.h"
#include "tests/support/model/TestNode.h"

#include <QImage>
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using dvtest::CRenderNode;
// Side of the square framebuffer in pixels. Pixel also uses it as the row length, so the readback
// and the lookup have to agree on it.
constexpr int c_nSize = 32;

// Records what the generator's drawing asks of the render layer and of the model's materials, one line per
// call.
std::vector<std::string> g_vCalls;

// A model whose materials are recorded in the same list while m_bRecording, then applied as usual.
class CRecordingModel : public CTreeModel
{
public:
    bool ApplyMaterialAsset(unsigned int uiMaterialId, bool bAlternate, bool bFirst, bool bSecond,
                            bool bThird) override
    {
        // The entry is added before the base class runs, so the list keeps the order of the
        // requests. Any of the three switches adds the suffix, and no expected list contains it,
        // so a draw that turned one on would fail the comparison.
        if (m_bRecording)
        {
            g_vCalls.push_back("material " + std::to_string(uiMaterialId) + (bAlternate ? " alternate" : "") +
                               (bFirst || bSecond || bThird ? " with switches" : ""));
        }
        return CTreeModel::ApplyMaterialAsset(uiMaterialId, bAlternate, bFirst, bSecond, bThird);
    }
    void ApplyBranchPassThroughMaterial() override
    {
        if (m_bRecording)
        {
            g_vCalls.push_back("branch material");
        }
        CTreeModel::ApplyBranchPassThroughMaterial();
    }

    // Off by default, so the plain fixture leaves g_vCalls alone; GeneratorStageServicesGl turns
    // it on in its SetUp.
    bool m_bRecording = false;
};

// Both generators share one model and one template, which lets a test draw them in turn with the
// same pick counter.
class GeneratorRenderGl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The framebuffer needs a working context, so the context is checked first. A failed
        // ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        m_pFramebuffer->Begin();
    }

    // The picking pass's start: a background that is no pick identifier, depth cleared and tested.
    void BeginPicking()
    {
        // White makes all four bytes 255, which IdAt reads as ~0u, far from the small counters the
        // tests start with.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
    }

    static const unsigned char* Pixel(const std::vector<unsigned char>& vPixels, int nX, int nY)
    {
        // Four bytes per pixel, row by row: (5, 10) starts at byte (10 * 32 + 5) * 4 = 1300. The
        // pointer looks into vPixels, so it must not be kept once that vector is assigned a new
        // readback.
        return &vPixels[static_cast<std::size_t>(nY * c_nSize + nX) * 4];
    }

    static unsigned int IdAt(const std::vector<unsigned char>& vPixels, int nX, int nY)
    {
        const unsigned char* p = Pixel(vPixels, nX, nY);
        // The red byte is the lowest: bytes 1, 2, 3, 0 give 0x00030201. The last byte is cast
        // first because it would otherwise be promoted to a signed int, where 255 << 24 does not
        // fit.
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
    }

    // Call this after the nodes have been added and given their stage, material and vertex
    // colours; the tests set all of these beforehand so that the computed buffers contain them.
    static void Fill(CGenerator& cGenerator)
    {
        dvtest::StartComputing(cGenerator);
        cGenerator.CreateVertexBuffers(0, 1, false);
    }

    // Declared first, so it is constructed before the framebuffer, model and generators and
    // destroyed after them. Their GL objects need the context for their whole life.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
    CRecordingModel m_cModel;
    dvtest::CTestNode m_cTemplate;
    CGenerator m_cFirst{&m_cModel, &m_cTemplate};
    CGenerator m_cSecond{&m_cModel, &m_cTemplate};
    dvtest::RenderNodes m_vNodes;
};
} // namespace

TEST_F(GeneratorRenderGl, ShadedDrawingCoversTheNodesLayerByLayer)
{
    // The squares cover x from 0 to 10 and from 20 to 32. The gap between them is probed at x =
    // 15, which has to stay dark in both layers.
    CRenderNode* pLeft = dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 10, 32);
    CRenderNode* pRight = dvtest::AddSquareNode(m_vNodes, m_cFirst, 20, 0, 32, 32);
    pLeft->m_nStage = 0;
    // Stage 1 draws in layer 1.
    pRight->m_nStage = 1;
    Fill(m_cFirst);

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    unsigned int uiCounter = 0;
    // Returns true while the stage 1 node is still waiting in layer 1; the draw of layer 1 below
    // returns false, as no further layer follows.
    EXPECT_TRUE(m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false));
    std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 5, 10)[0], 255);
    EXPECT_EQ(Pixel(vPixels, 25, 10)[0], 0);
    EXPECT_EQ(Pixel(vPixels, 15, 10)[0], 0);

    EXPECT_FALSE(m_cFirst.Draw(DRAW_SHADED, 0, 1, uiCounter, false));
    vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 25, 10)[0], 255);
    EXPECT_EQ(Pixel(vPixels, 15, 10)[0], 0);
    // The counter belongs to picking, so shaded drawing must leave it as it was.
    EXPECT_EQ(uiCounter, 0u);
}

TEST_F(GeneratorRenderGl, ShadedGeometryShowsVertexColoursAndPickingTheRecordColour)
{
    CRenderNode* pNode = dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    // The colours are written to the skin before Fill. The blue current colour set later must not
    // show, hence the check that the blue byte is 0.
    for (unsigned int i = 0; i < pNode->m_cSkin.GetNumVertices(); ++i)
    {
        const unsigned char aucRed[4] = {200, 0, 0, 255};
        std::copy(aucRed, aucRed + 4, pNode->m_cSkin.GetVertices()[i].m_aucColor);
    }
    Fill(m_cFirst);
    glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
    unsigned int uiCounter = 0;
    m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false);
    std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 16, 16)[0], 200);
    EXPECT_EQ(Pixel(vPixels, 16, 16)[2], 0);

    BeginPicking();
    // Three different bytes, so swapped colour channels would give another identifier. The
    // square's red vertex colours must not leak into it either.
    uiCounter = 0x00030201;
    m_cFirst.Draw(DRAW_PICK, 0, 0, uiCounter, false);
    vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(IdAt(vPixels, 16, 16), 0x00030201u);
}

// A geometry force built from generators draws its source's wireframe in the highlight colour while it is
// selected, and nothing otherwise.
TEST_F(GeneratorRenderGl, ASelectedGeneratorForceHighlightsItsSourcesWireframe)
{
    CGenerator* pSource = CObjectManager::NewGenerator(&m_cModel, &m_cTemplate);
    ASSERT_NE(pSource, nullptr);
    dvtest::AddSquareNode(m_vNodes, *pSource, 4, 4, 28, 28);
    Fill(*pSource);
    auto* pForce = new CForceObject;
    ASSERT_NE(m_cModel.AddForce(pForce, "Hedge"), nullptr);
    pForce->GetTypeProperty()->SetAsInt(CForceObject::FORCE_GEOMETRY);
    pForce->GetProperty("Mesh:Source")->SetAsInt(1);
    pForce->MaReplaceGenerators({pSource});
    // The unselected pass comes first, and the framebuffer is cleared in both passes, so the count
    // of lit pixels belongs to one highlight call alone.
    for (const bool bSelected : {false, true})
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        pForce->Select(bSelected);
        pForce->MaHighlightGenerators(nullptr);
        const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
        std::size_t uiLit = 0;
        // Counts pixels with any colour in them. Alpha is left out because the clear already sets
        // it to 1.
        for (std::size_t i = 0; i < vPixels.size(); i += 4)
            uiLit += vPixels[i] != 0 || vPixels[i + 1] != 0 || vPixels[i + 2] != 0;
        if (!bSelected)
        {
            EXPECT_EQ(uiLit, 0u);
            continue;
        }
        EXPECT_TRUE(dvtest::GlReferenceImage("model/force_highlight", 2, 0)
                        .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
        // The square's edges in (1, 1, 0.5), its inside left dark.
        const unsigned char* pEdge = Pixel(vPixels, 16, 3);
        // The square starts at y = 4, on the border between rows 3 and 4, and its edge line is
        // expected in row 3.
        EXPECT_EQ(pEdge[0], 255);
        EXPECT_EQ(pEdge[1], 255);
        // 0.5 * 255 is 127.5, which may be rounded to 127 or 128, hence the tolerance of 1.
        EXPECT_NEAR(pEdge[2], 128, 1);
        // This point lies off both diagonals of the square, so a triangle edge crossing the inside
        // could not light it by itself.
        EXPECT_EQ(Pixel(vPixels, 20, 10)[0], 0);
    }
}

TEST_F(GeneratorRenderGl, NothingIsDrawnForAnInactiveGeneratorOrAMissingLevel)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    Fill(m_cFirst);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    unsigned int uiCounter = 0;
    // Level 3 was never filled, while the generator is still active; the second draw uses the
    // filled level 0 with the generator inactive. Nothing is cleared in between, so one dark pixel
    // proves both cases.
    m_cFirst.Draw(DRAW_SHADED, 3, 0, uiCounter, false);
    m_cFirst.m_bActive = false;
    m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 20, 10)[0], 0);
}

TEST_F(GeneratorRenderGl, PickIdentifiersRunAcrossGeneratorsAndFindTheNodeUnderThePixel)
{
    // Different materials split the first generator into two records, while the second generator's
    // nodes share material 0 and form one. Three records in all move the counter from 5 to 8.
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 8, 32)->m_uiMaterial = 1;
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 8, 0, 16, 32)->m_uiMaterial = 2;
    dvtest::AddSquareNode(m_vNodes, m_cSecond, 16, 0, 24, 32);
    // Ends at x = 30 so that column 31 stays background for the checks below.
    CRenderNode* pSecondNode = dvtest::AddSquareNode(m_vNodes, m_cSecond, 24, 0, 30, 32);
    Fill(m_cFirst);
    Fill(m_cSecond);

    BeginPicking();
    // Starting at 5 instead of 0 shows that identifiers follow the counter passed in, not a
    // numbering of the generator's own.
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
    // Pixel column, expected identifier, expected material. Columns 20 and 27 lie in different
    // nodes but share identifier 7, so the identifier alone cannot name the node; PickNode also
    // needs the pixel.
    const SCase asCases[] = {{4, 5, 1}, {12, 6, 2}, {20, 7, 0}, {27, 7, 0}};
    for (const SCase& sCase : asCases)
    {
        EXPECT_EQ(IdAt(vPixels, sCase.nX, 10), sCase.uiId) << sCase.nX;
        CGenerator& cOwner = sCase.uiId == 7 ? m_cSecond : m_cFirst;
        // 99 is no node's material here, so a value left unwritten would fail the comparison.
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
    EXPECT_EQ(m_cSecond.PickNode(0, 7, 31, 10), nullptr);
    // Identifier 7 belongs to the second generator, so the first finds nothing even where a node
    // was drawn.
    EXPECT_EQ(m_cFirst.PickNode(0, 7, 27, 10), nullptr);
}

TEST_F(GeneratorRenderGl, GhostedGeneratorsCannotBePicked)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    Fill(m_cFirst);
    m_cFirst.m_bGhosted = true;
    BeginPicking();
    unsigned int uiCounter = 0;
    EXPECT_FALSE(m_cFirst.Draw(DRAW_PICK, 0, 0, uiCounter, false));
    // The counter must not move, or the identifiers of generators drawn afterwards would shift.
    EXPECT_EQ(uiCounter, 0u);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(IdAt(vPixels, 16, 16), ~0u);
    unsigned int uiMaterial = 0;
    int nPartCode = 0;
    // The background value must not be taken for a record of the ghosted generator.
    EXPECT_FALSE(m_cFirst.UsedBufferIndex(0, ~0u, uiMaterial, nPartCode));
}

TEST_F(GeneratorRenderGl, SelectionHighlightDrawsOnlyTheSelectedNodesInNodeEditing)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 10, 32);
    CRenderNode* pSelected = dvtest::AddSquareNode(m_vNodes, m_cFirst, 20, 0, 32, 32);
    // Nodes are selected in node editing.
    dvtest::SysApp().SetEditMode(1);
    pSelected->Select(true);
    dvtest::SysApp().SetEditMode(0);
    Fill(m_cFirst);
    // Builds the highlight buffers from the current selection, so it comes after Select and after
    // Fill.
    m_cFirst.RebuildNodeBuffers(0, nullptr);

    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    unsigned int uiCounter = 0;
    // Generator editing with the generator not selected: nothing.
    m_cFirst.Draw(DRAW_SELECTED, 0, 0, uiCounter, false);
    std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 25, 10)[1], 0);

    // The draw that must show nothing ran first because the framebuffer is not cleared between the
    // two; in the other order its check would see the highlight.
    dvtest::SysApp().SetEditMode(1);
    m_cFirst.Draw(DRAW_SELECTED, 0, 0, uiCounter, false);
    dvtest::SysApp().SetEditMode(0);
    vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(Pixel(vPixels, 25, 10)[1], 255);
    EXPECT_EQ(Pixel(vPixels, 5, 10)[1], 0);
}

TEST_F(GeneratorRenderGl, ShadedDrawingMakesTheModelsOwnMaterialsCurrent)
{
    m_cModel.InitOpenGL();
    m_cModel.GetAssets()->MakeNewMaterial("Leaf", 3);
    CRenderNode* pNode = dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    pNode->m_uiMaterial = 3;
    Fill(m_cFirst);
    unsigned int uiCounter = 0;
    m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false);
    // GL_TEXTURE_BINDING_2D reports the binding of the active unit, so unit 0 is selected before
    // asking.
    glActiveTexture(GL_TEXTURE0);
    GLint nBound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    EXPECT_EQ(nBound, static_cast<GLint>(m_cModel.GetAssets()->FindMaterial(3)->m_aTextures[0].m_uiTexture));

    // The neutral branch stage draws with the library's neutral branch material.
    CGenerator cBranches(&m_cModel, &m_cTemplate);
    dvtest::RenderNodes vNodes;
    CRenderNode* pBranch = dvtest::AddSquareNode(vNodes, cBranches, 0, 0, 32, 32);
    pBranch->m_nStage = 2;
    Fill(cBranches);
    // Reset first, so the value checked below must come from this draw and not from the earlier
    // one.
    g_cShaderConstants[140] = 0.0f;
    dvtest::SysApp().SetEditMode(1);
    // The layer is taken from the stage itself, as a draw of another layer would skip the node.
    cBranches.Draw(DRAW_SHADED, 0, m_cModel.GetRenderStage(2).m_nPass, uiCounter, false);
    dvtest::SysApp().SetEditMode(0);
    EXPECT_FLOAT_EQ(g_cShaderConstants[140], 0.21404114f);
}

// --- Stage shaders and materials --------------------------------------------------------------------------

namespace
{
// Indexed by shader kind, so the order has to match the kinds' values: depth is 1 and solid is 2.
const char* const c_apszShaderKinds[] = {"normal", "depth", "solid", "second solid"};

// Starts at -1, outside the range of a colour, so a pick colour that was never set cannot pass as
// an expected one.
float g_afPickColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};

// The render layer's side of the generator's drawing, recorded.
class CRecordingStageDraw : public CStageDrawServices
{
public:
    void BindShader(CTreeModel* /*pModel*/, int nStage, int eKind, unsigned int uiShader) override
    {
        // Kind, stage and handle go into one string: the depth shader of stage 3 gives "bind depth
        // 3 #32".
        g_vCalls.push_back("bind " + std::string(c_apszShaderKinds[eKind]) + " " + std::to_string(nStage) +
                           " #" + std::to_string(uiShader));
    }
    void SetGhostConstant(float fGhost) override
    {
        g_vCalls.push_back("ghost " + std::to_string(static_cast<int>(fGhost)));
    }
    void SetPickColour(const float afColour[4]) override
    {
        std::copy(afColour, afColour + 4, g_afPickColour);
        g_vCalls.push_back("pick colour");
    }
    void SaveConstant() override { g_vCalls.push_back("save"); }
    void RestoreConstant() override { g_vCalls.push_back("restore"); }
};

// Installs the recording render layer for the length of a test. The services are held in an
// optional because the scope can be made only once SetUp has filled in sAll.
class GeneratorStageServicesGl : public GeneratorRenderGl
{
protected:
    void SetUp() override
    {
        GeneratorRenderGl::SetUp();
        SModelServices sAll;
        sAll.m_pStageDraw = &m_cStageDraw;
        m_oServices.emplace(sAll);
        // Entries from an earlier test would otherwise still be in the global list.
        g_vCalls.clear();
        m_cModel.m_bRecording = true;
        // Stage s has the shader handles 10s + 1 (normal) to 10s + 4 (second solid).
        for (int nStage = 0; nStage < CTreeModel::c_nNumRenderStages; ++nStage)
        {
            for (int nKind = 0; nKind < CTreeModel::SRenderStage::SHADER_COUNT; ++nKind)
            {
                // The handle encodes both stage and kind, so a wrong choice of either shows in the
                // list: stage 18 with kind 1 gives 10 * 18 + 1 + 1 = 182.
                m_cModel.SetStageShader(nStage, nKind, static_cast<unsigned int>(10 * nStage + nKind + 1));
            }
        }
    }

    void TearDown() override
    {
        // Ends the scope while m_cStageDraw still exists, since the services point to it. The edit
        // mode is put back because the table test leaves it as its last case set it.
        m_oServices.reset();
        dvtest::SysApp().SetEditMode(0);
    }

    CRecordingStageDraw m_cStageDraw;
    std::optional<CModelServicesScope> m_oServices;
};
} // namespace

TEST_F(GeneratorStageServicesGl, EachDrawTypeBindsItsShaderAndMaterialPerStage)
{
    struct SCase
    {
        const char* m_szName;
        EDrawType m_eType;
        int m_nStage;
        int m_nEditMode;
        std::vector<std::string> m_vCalls;
    };
    // Each list is the complete expected sequence, so an extra call fails as well as a missing
    // one. Shaded cases save before the bind and restore after it; the highlight, wireframe and
    // point cases bind the solid shader and ask for no material.
    const SCase asCases[] = {
        {"shaded", DRAW_SHADED, 0, 0, {"ghost 0", "material 7", "save", "bind normal 0 #1", "restore"}},
        {"shaded alternate",
         DRAW_SHADED,
         18,
         0,
         {"ghost 0", "material 7 alternate", "save", "bind normal 18 #181", "restore"}},
        {"shaded neutral branch",
         DRAW_SHADED,
         2,
         1,
         {"ghost 0", "branch material", "save", "bind normal 2 #21", "restore"}},
        // The pick colour is a constant that the bind uploads: it comes first.
        {"pick", DRAW_PICK, 3, 0, {"material 7", "pick colour", "bind depth 3 #32"}},
        {"pick alternate", DRAW_PICK, 18, 0, {"material 7 alternate", "pick colour", "bind depth 18 #182"}},
        {"depth", DRAW_DEPTH, 5, 0, {"material 7", "bind depth 5 #52"}},
        {"wireframe", DRAW_WIREFRAME, 6, 0, {"bind solid 6 #63"}},
        {"selected", DRAW_SELECTED, 0, 0, {"bind solid 0 #3"}},
        {"selected lines", DRAW_SELECTED_LINES, 4, 0, {"bind solid 4 #43"}},
        {"hover", DRAW_HOVER, 0, 0, {"bind solid 0 #3"}},
        {"hover lines", DRAW_HOVER_LINES, 9, 0, {"bind solid 9 #93"}},
        {"node points", DRAW_NODE_POINTS, 0, 1, {"bind solid 0 #3"}},
        // Overlays draw no depth, so nothing is asked for them.
        {"depth of an overlay", DRAW_DEPTH, 16, 0, {}},
    };
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.m_szName);
        // A fresh generator and node list per case keep the stage and buffers of one case out of
        // the next.
        CGenerator cGenerator(&m_cModel, &m_cTemplate);
        dvtest::RenderNodes vNodes;
        CRenderNode* pNode = dvtest::AddSquareNode(vNodes, cGenerator, 0, 0, 32, 32);
        pNode->m_nStage = sCase.m_nStage;
        pNode->m_uiMaterial = 7;
        Fill(cGenerator);
        // Selection and hover buffers are prepared for every case, whether or not its draw type
        // uses them, so the type alone decides what is drawn.
        cGenerator.Select(true);
        cGenerator.RebuildNodeBuffers(0, pNode);
        cGenerator.RebuildHoverBuffers(0, nullptr, &cGenerator);
        dvtest::SysApp().SetEditMode(sCase.m_nEditMode);
        // Cleared after the preparation, so that the list holds just what Draw asks for.
        g_vCalls.clear();

        unsigned int uiCounter = 0;
        const int nLayer = m_cModel.GetRenderStage(sCase.m_nStage).m_nPass;
        cGenerator.Draw(sCase.m_eType, 0, nLayer, uiCounter, false);
        EXPECT_EQ(g_vCalls, sCase.m_vCalls);
        cGenerator.Select(false);
    }
}

TEST_F(GeneratorStageServicesGl, GhostedGeneratorsDrawWithTheGhostConstantSet)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    Fill(m_cFirst);
    // Set after Fill: the flag takes effect when drawing, without new buffers. The constant is
    // expected first, before the material and the bind.
    m_cFirst.m_bGhosted = true;
    unsigned int uiCounter = 0;
    m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false);
    ASSERT_FALSE(g_vCalls.empty());
    EXPECT_EQ(g_vCalls.front(), "ghost 1");
}

TEST_F(GeneratorStageServicesGl, PickingSetsTheIdentifiersBytesAsThePickColour)
{
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    Fill(m_cFirst);
    BeginPicking();
    unsigned int uiCounter = 0x04030201;
    m_cFirst.Draw(DRAW_PICK, 0, 0, uiCounter, false);
    // The lowest byte goes to the first component: 0x04030201 gives 1/255, 2/255, 3/255 and 4/255.
    // All four bytes differ, so a swapped or dropped one is noticed.
    const float afExpected[4] = {1.0f / 255.0f, 2.0f / 255.0f, 3.0f / 255.0f, 4.0f / 255.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(g_afPickColour[i], afExpected[i]) << i;
    }

    // Reading a node back binds the record's depth shader and applies its material first.
    g_vCalls.clear();
    // Uses the identifier that the pick draw above gave the record, so that draw has to come
    // first. The node's material was never set, hence "material 0".
    m_cFirst.PickNode(0, 0x04030201, 16, 16);
    const std::vector<std::string> vExpected = {"bind depth 0 #2", "material 0"};
    EXPECT_EQ(g_vCalls, vExpected);
}

TEST_F(GeneratorStageServicesGl, WithoutServicesTheFixedFunctionDrawingStays)
{
    // Hides the fixture's services until the end of the test body, so it ends before TearDown
    // closes the outer scope. It needs a name, as a temporary would be destroyed at once.
    const CModelServicesScope cWithout{SModelServices()};
    // The materials are the model's own, not the render layer's.
    m_cModel.m_bRecording = false;
    dvtest::AddSquareNode(m_vNodes, m_cFirst, 0, 0, 32, 32);
    Fill(m_cFirst);
    BeginPicking();
    unsigned int uiCounter = 0x00030201;
    m_cFirst.Draw(DRAW_PICK, 0, 0, uiCounter, false);
    const std::vector<unsigned char> vPixels = m_pFramebuffer->ReadPixels();
    EXPECT_EQ(IdAt(vPixels, 16, 16), 0x00030201u);
    m_cFirst.Draw(DRAW_SHADED, 0, 0, uiCounter, false);
    // Covers both draws, the pick and the shaded one, as the list was last cleared in SetUp.
    EXPECT_TRUE(g_vCalls.empty());
}
