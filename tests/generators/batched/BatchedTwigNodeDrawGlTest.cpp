// Twigs drawn from the batch's own buffers, seen from the side: two chunks of three materials, the middle
// material without twigs, the other draw calls one twig each along +x, those of the second chunk drooping
// under gravity. Shaded they show as white tubes; a picking draw gives each drawn buffer the next id, whose
// colour decodes back to its material; the empty draw call is neither drawn nor picked.
#include "generators/batched/CBatchedTwigNode.h"

#include "generation/GenerationModes.h"
#include "generators/GeneratorKinds.h"
#include "generators/batched/BatchChunks.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"

#include "tests/generators/batched/BatchedTwigFixture.h"
#include "tests/support/GlContext.h"
#include "tests/support/GlFramebuffer.h"
#include "tests/support/GlReferenceImage.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ApplicationProperties.h"
#include "tests/support/model/BenchmarkTrees.h"

#include <GL/gl.h>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using C = CBatchedTwigNode;
// Side of the square image in pixels. With the default view of Draw it is also the side of the
// visible square in world units, so a world x or z can be used directly as a pixel coordinate.
constexpr int c_nSize = 120;

// The height of the twig of chunk c and material k.
float Height(int c, int k)
{
    // The integer division maps materials 0 and 2 to 0 and 1, so the four twigs lie at 15, 45, 75
    // and 105. For example, chunk 1 with material 2 gives 15 + 30 * 3 = 105. Material 1 would
    // share the height of material 0, which does not matter because it has no twig.
    return 15.0f + 30.0f * static_cast<float>(2 * c + k / 2);
}

// Reuses the base fixture's tree and generator but replaces the content of the computed batch with
// twigs laid out by hand, so that the pixels to probe are known in advance.
class BatchedTwigDraw : public dvtest::BatchedTwigBatch
{
protected:
    // The GL context has to be valid before the framebuffer is created. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_cGl.IsValid()) << m_cGl.Error();
        m_pFramebuffer = std::make_unique<dvtest::GlFramebuffer>(c_nSize);
        ASSERT_TRUE(m_pFramebuffer->IsComplete());
        C& cBatch = Batch();
        // Batch() has computed a batch for the tree; its content is dropped before the materials,
        // chunks and branches are filled in by hand.
        cBatch.ClearBatch();
        cBatch.m_vMaterials.resize(3);
        cBatch.m_vChunks.resize(2);
        for (std::size_t k = 0; k < 3; ++k)
        {
            // Ids 10, 11 and 12 differ from the indices 0, 1 and 2, so a pick that decoded to an
            // index instead of the material's id would be noticed.
            cBatch.m_vMaterials[k].m_nMaterialId = static_cast<int>(10 + k);
        }
        // Each twig along +x from x = 10, its frame's Z axis along +x, 5 rings of 8 vertices, radius 4.
        OrlMatrix3 matFrame(true);
        matFrame.Rotate(OrlVec3(0.0f, 1.0f, 0.0f), 90.0f);
        const C::STwigShape sShape = C::ShapeFor(4, 7.0f);
        // One branch for each twig, indexed by 2 * c + k / 2 just as in Height: 0 and 1 for the
        // first chunk, 2 and 3 for the second.
        cBatch.m_vBranches.resize(4);
        for (int c = 0; c < 2; ++c)
        {
            for (int k = 0; k < 3; ++k)
            {
                auto pCall = std::make_unique<C::SDrawCall>();
                // A marker outside the ids the picking test hands out (40 to 43). If it is still
                // there after a pick draw, the draw call was passed over.
                pCall->m_uiPickId = 999;
                // The middle material keeps its draw call, so the material index still equals the
                // position in the chunk, but it gets no geometry and no twig count.
                if (k != 1)
                {
                    C::SDNA sDna;
                    sDna.m_vStart = OrlVec3(10.0f, 0.0f, Height(c, k));
                    sDna.m_mOrientation = matFrame;
                    sDna.m_uiSegments = sShape.m_uiRings;
                    sDna.m_uiRadialSegments = sShape.m_uiRingSize;
                    sDna.m_fLength = 100.0f;
                    sDna.m_fRadius = 4.0f;
                    // Only the second chunk droops, which leaves the first as the straight case to
                    // compare with.
                    sDna.m_fGravity = c == 1 ? 0.4f : 0.0f;
                    CSkin& cSkin = pCall->m_cSkin;
                    // The skin gets its full size for one twig of this shape before ComputeBranch
                    // fills it.
                    cSkin.SetNumVertices(static_cast<unsigned int>(sShape.Vertices()));
                    cSkin.SetNumIndices(static_cast<unsigned int>(sShape.Indices()));
                    C::ComputeBranch(sDna, cBatch.m_vBranches[static_cast<std::size_t>(2 * c + k / 2)],
                                     nullptr, 0, 0, cSkin);
                    // The counts are set by hand because the twig was not built by the batch's own
                    // computation. A built count above zero is also what DrawTree takes as the
                    // sign of a drawn buffer.
                    pCall->m_nAssignedTwigs = pCall->m_nBuiltTwigs = 1;
                }
                cBatch.m_vChunks[static_cast<std::size_t>(c)].m_vDrawCalls.push_back(std::move(pCall));
            }
        }
        // The skins were changed behind the batch's back, so the next draw has to refill its GL
        // buffers from them. The shaded test checks that drawing clears this flag.
        cBatch.m_bBuffersDirty = true;
    }

    // Seen from the side: x to the right, z up, depth along y; the square of side fSide from (fLeft,
    // fBottom) fills the image.
    std::vector<unsigned char> Draw(EDrawType eType, unsigned int& uiCounter, double fLeft = 0.0,
                                    double fBottom = 0.0, double fSide = c_nSize)
    {
        // The framebuffer is made current before the matrices and the draw, and the pixels are
        // read back from it afterwards. The counter goes through to DrawBatch by reference, so the
        // caller sees how many ids a picking draw took.
        m_pFramebuffer->Begin();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // With the defaults one unit is one pixel. A side of 30 shows four pixels a unit instead.
        glOrtho(fLeft, fLeft + fSide, fBottom, fBottom + fSide, -50.0, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Turning by -90 degrees about x takes world z to the screen's up axis and world y to
        // depth, so the point (100, 0, 15) lands on pixel (100, 15).
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        Batch().DrawBatch(eType, uiCounter);
        return m_pFramebuffer->ReadPixels();
    }

    static const unsigned char* At(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        // Four bytes a pixel, row 0 at the bottom of the view: pixel (100, 15) starts at byte (15
        // * 120 + 100) * 4 = 7600. Both coordinates must lie in 0 to 119, and the pointer is valid
        // only as long as the vector is.
        return &vPixels[static_cast<std::size_t>((y * c_nSize + x) * 4)];
    }
    static unsigned int IdAt(const std::vector<unsigned char>& vPixels, int x, int y)
    {
        // The id is spread over the colour with its lowest byte in red, then green, then blue. Id
        // 300 would read as red 44, green 1, blue 0.
        const unsigned char* p = At(vPixels, x, y);
        return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
               (static_cast<unsigned int>(p[2]) << 16);
    }
    static bool Black(const std::vector<unsigned char>& vPixels)
    {
        // Alpha is left out, so a cleared background counts as black whatever its alpha.
        for (std::size_t i = 0; i < vPixels.size(); i += 4)
        {
            if (vPixels[i] + vPixels[i + 1] + vPixels[i + 2] != 0)
            {
                return false;
            }
        }
        return true;
    }

    // Declared before the framebuffer, so that the framebuffer is destroyed first, while the
    // context still exists.
    dvtest::GlContext m_cGl;
    std::unique_ptr<dvtest::GlFramebuffer> m_pFramebuffer;
};
} // namespace

TEST_F(BatchedTwigDraw, ShadedTheTwigsShowAsTubesTheSecondChunksDrooping)
{
    unsigned int uiCounter = 0;
    const std::vector<unsigned char> vPixels = Draw(DRAW_SHADED, uiCounter);
    EXPECT_FALSE(Batch().m_bBuffersDirty);
    // Only a picking draw hands out ids; shading leaves the counter alone.
    EXPECT_EQ(0u, uiCounter);
    // Straight twigs keep their height to their tips; drooping ones leave it.
    EXPECT_EQ(255, At(vPixels, 100, 15)[0]);
    EXPECT_EQ(255, At(vPixels, 100, 45)[0]);
    // Close to its start at x = 10 the drooping twig is still at its height of 75, while near its
    // tip at x = 100 it has left that row.
    EXPECT_EQ(255, At(vPixels, 12, 75)[0]);
    EXPECT_EQ(0, At(vPixels, 100, 75)[0]);
    // A background probe halfway between the twigs at 15 and 45, whose radius of 4 reaches only up
    // to 19 and down to 41.
    EXPECT_EQ(0, At(vPixels, 60, 30)[0]);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/batched_twig_shaded", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vPixels, c_nSize, c_nSize)));
}

TEST_F(BatchedTwigDraw, PickingGivesEachDrawnBufferTheNextIdWhichDecodesToItsMaterial)
{
    unsigned int uiCounter = 40;
    const std::vector<unsigned char> vPixels = Draw(DRAW_PICK, uiCounter);
    // Six draw calls but four with twigs, so the counter moves from 40 to 44.
    EXPECT_EQ(44u, uiCounter);
    C& cBatch = Batch();
    unsigned int uiExpected = 40;
    for (int c = 0; c < 2; ++c)
    {
        for (int k = 0; k < 3; ++k)
        {
            const C::SDrawCall& sCall =
                *cBatch.m_vChunks[static_cast<std::size_t>(c)].m_vDrawCalls[static_cast<std::size_t>(k)];
            if (k == 1)
            {
                // Neither drawn nor picked.
                EXPECT_EQ(999u, sCall.m_uiPickId);
                continue;
            }
            // Probed at x = 14, just past the start, where the drooping twigs have hardly left
            // their height yet.
            const unsigned int uiId = IdAt(vPixels, 14, static_cast<int>(Height(c, k)));
            // Ids follow the draw order, chunk by chunk and material by material: 40 and 41 in the
            // first chunk, 42 and 43 in the second. The expected id advances only for drawn calls.
            EXPECT_EQ(uiExpected++, uiId) << c << " " << k;
            unsigned int uiMaterial = 0;
            int nKind = 0;
            // The lookup relies on the ids that the picking draw has just stored in the draw
            // calls, so it has to come after Draw.
            ASSERT_TRUE(cBatch.UsedBufferIndex(0, uiId, uiMaterial, nKind));
            EXPECT_EQ(static_cast<unsigned int>(10 + k), uiMaterial);
            EXPECT_EQ(C::REC_MATERIALS, nKind);
        }
    }
    unsigned int uiMaterial = 0;
    int nKind = 0;
    // The empty draw calls still hold 999, yet the lookup must not report them as a hit.
    EXPECT_FALSE(cBatch.UsedBufferIndex(0, 999, uiMaterial, nKind));
}

TEST_F(BatchedTwigDraw, WithBatchedGeometryHiddenNothingIsDrawnNotEvenForPicking)
{
    const unsigned int uiFlags = m_cModel.GetDrawFlags();
    // Clears bit 1 alone, the one that shows batched geometry, and leaves the other draw flags as
    // they were.
    m_cModel.SetDrawFlags(uiFlags & ~(1u << 1));
    for (EDrawType eType : {DRAW_SHADED, DRAW_PICK, DRAW_WIREFRAME})
    {
        unsigned int uiCounter = 7;
        EXPECT_TRUE(Black(Draw(eType, uiCounter))) << eType;
        // A hidden batch must not use up ids either.
        EXPECT_EQ(7u, uiCounter) << eType;
    }
    m_cModel.SetDrawFlags(uiFlags);
    unsigned int uiCounter = 0;
    // Drawing again with the flags restored shows that the black images came from the flag and not
    // from an empty batch.
    EXPECT_FALSE(Black(Draw(DRAW_SHADED, uiCounter)));
}

TEST_F(BatchedTwigDraw, TheSelectionDrawsOnlyForASelectedGenerator)
{
    unsigned int uiCounter = 0;
    EXPECT_TRUE(Black(Draw(DRAW_SELECTED, uiCounter)));
    m_sTree.m_pL->Select(true);
    EXPECT_FALSE(Black(Draw(DRAW_SELECTED, uiCounter)));
}

TEST_F(BatchedTwigDraw, ASelectedBatchDrawsItsVertexFramesAndAnchorCrossesWhenShown)
{
    C& cBatch = Batch();
    // The first draw call's marks at its twig's start and above it; the empty draw call's far away.
    cBatch.m_vChunks[0].m_vDrawCalls[0]->m_vAnchorMark = OrlVec3(10.0f, 0.0f, 15.0f);
    cBatch.m_vChunks[0].m_vDrawCalls[0]->m_vAnchorMark2 = OrlVec3(20.0f, 0.0f, 25.0f);
    // At four pixels a unit these marks fall far left of the image, so they cannot disturb the
    // pixels probed below.
    cBatch.m_vChunks[0].m_vDrawCalls[1]->m_vAnchorMark = OrlVec3(-100.0f, 0.0f, 0.0f);
    cBatch.m_vChunks[0].m_vDrawCalls[1]->m_vAnchorMark2 = OrlVec3(-100.0f, 0.0f, 0.0f);
    // The length in units of the frame lines, kept in the application object; it is set back to 1
    // at the end of the test.
    dvtest::SysApp().SetNormalSize(3.0f);
    // The baseline has both extras switched off, whatever the model started with, so each can be
    // added on its own.
    const unsigned int uiFlags =
        m_cModel.GetDrawFlags() & ~(dvbatch::c_uiAnchorsShown | dvbatch::c_uiFramesShown);
    const unsigned int uiExtras = uiFlags | dvbatch::c_uiAnchorsShown | dvbatch::c_uiFramesShown;
    // The first twig's start, four pixels a unit.
    const auto Zoomed = [&](unsigned int uiDrawFlags, EDrawType eType = DRAW_SHADED)
    {
        m_cModel.SetDrawFlags(uiDrawFlags);
        unsigned int uiCounter = 0;
        // Shows x and z from 4 to 34 over 120 pixels, which puts the marks (10, 15) and (20, 25)
        // at pixels (24, 44) and (64, 84).
        return Draw(eType, uiCounter, 4.0, 4.0, 30.0);
    };
    const std::vector<unsigned char> vPlain = Zoomed(uiFlags);
    // Not selected: nothing more, whatever the flags.
    EXPECT_TRUE(vPlain == Zoomed(uiExtras));
    m_sTree.m_pL->Select(true);
    EXPECT_TRUE(vPlain == Zoomed(uiFlags));
    // Only the shaded draw adds them.
    EXPECT_TRUE(Zoomed(uiFlags, DRAW_SELECTED) == Zoomed(uiExtras, DRAW_SELECTED));

    // Frames: at every vertex its normal (blue), tangent (red) and binormal (green), three units long.
    const std::vector<unsigned char> vFrames = Zoomed(uiFlags | dvbatch::c_uiFramesShown);
    const auto Count = [](const std::vector<unsigned char>& vPixels, int r, int g, int b)
    {
        // Counts exact colour matches only, so blended or shaded pixels of a similar hue are not
        // taken for frame lines.
        int nCount = 0;
        for (std::size_t i = 0; i < vPixels.size(); i += 4)
        {
            nCount += vPixels[i] == r && vPixels[i + 1] == g && vPixels[i + 2] == b ? 1 : 0;
        }
        return nCount;
    };
    EXPECT_GT(Count(vFrames, 0, 0, 255), 20);
    EXPECT_GT(Count(vFrames, 255, 0, 0), 20);
    EXPECT_GT(Count(vFrames, 0, 255, 0), 20);
    // Without the frames' flag there is none of them.
    EXPECT_EQ(0, Count(Zoomed(uiFlags | dvbatch::c_uiAnchorsShown), 0, 0, 255));

    // Crosses: the first mark's arms of one unit (four pixels) and two pixels wide, the second's one
    // pixel wide; on top of the twig and its frames.
    const std::vector<unsigned char> vCrosses = Zoomed(uiFlags | dvbatch::c_uiAnchorsShown);
    const auto OnArm = [&](const std::vector<unsigned char>& vPixels, int x, int y)
    {
        const unsigned char* p = At(vPixels, x, y);
        // A mark's height falls exactly on the border between two pixel rows, 44 for the first
        // cross, so a one pixel wide arm may be drawn in either. When the upper row is black the
        // one below is used.
        return p[0] != 0 || p[1] != 0 || p[2] != 0 ? p : At(vPixels, x, y - 1);
    };
    // The image with frames but no crosses serves as a control: the cross colours must be found in
    // the first image and be absent from the second at the same places.
    for (const std::vector<unsigned char>* pPixels : {&vCrosses, &vFrames})
    {
        const bool bCrosses = pPixels == &vCrosses;
        // Two pixels right of each centre, at 24 + 2 and 64 + 2, which is halfway along an arm of
        // four pixels.
        const unsigned char* pFirst = OnArm(*pPixels, 26, 44);
        const unsigned char* pSecond = OnArm(*pPixels, 66, 84);
        // A tolerance of one step allows for rounding when the colour is stored in bytes.
        EXPECT_EQ(bCrosses, pFirst[0] == 255 && std::abs(pFirst[1] - 64) <= 1 && pFirst[2] == 255);
        EXPECT_EQ(bCrosses, pSecond[0] == 255 && std::abs(pSecond[1] - 128) <= 1 && pSecond[2] == 0);
    }
    // The second cross's arm ends four pixels from its centre.
    EXPECT_EQ(0, OnArm(vCrosses, 70, 84)[0]);

    // Drawn before the flags and the normal size are set back, since the reference image shows
    // both extras.
    const std::vector<unsigned char> vExtras = Zoomed(uiExtras);
    m_cModel.SetDrawFlags(uiFlags);
    dvtest::SysApp().SetNormalSize(1.0f);
    EXPECT_TRUE(dvtest::GlReferenceImage("generators/batched_twig_selected_extras", 2, 0)
                    .Matches(dvtest::ImageFromReadBack(vExtras, c_nSize, c_nSize)));
}

namespace
{
// The twigs of a small branch tree (trunk, branches, twigs) with a batched-twig generator on its branches,
// computed on nThreads threads and drawn from the side over their extents: shaded, then for picking.
struct STreeDraw
{
    // Both images are kept as raw RGBA bytes, so that two runs can be compared byte for byte after
    // their documents are gone.
    std::vector<unsigned char> m_vShaded;
    std::vector<unsigned char> m_vPicked;
    int m_nTwigs = 0;
    // Counted from the batch's draw calls, independently of the ids taken while drawing, so the
    // test can check one against the other.
    unsigned int m_uiDrawnBuffers = 0;
    unsigned int m_uiPicks = 0;
    // Starts true and is cleared by the first picked pixel whose id does not decode to a material.
    bool m_bPicksDecode = true;
};

// Needs a current GL context and the registered modes and kinds. It changes the OpenMP thread
// count and leaves restoring it to the caller. On failure it reports the error and returns a
// partly filled result.
STreeDraw DrawTree(int nThreads)
{
    STreeDraw sOut;
    omp_set_num_threads(nThreads);
    CTreeDocument cDocument;
    CTreeModel& cModel = cDocument.GetModel();
    cModel.SetComputeThreadCount(nThreads);
    EXPECT_EQ("", dvtest::BuildBranchBenchmarkTree(cModel, {4, 2, 6, 8}));
    CGenerator* pTwigs =
        CObjectManager::NewGenerator(&cModel, cModel.AddNodeTemplate(std::make_unique<CBatchedTwigNode>()));
    // The function returns a value, so a fatal assertion cannot be used; the failure is recorded
    // and the function left by hand before the null pointer is used.
    if (pTwigs == nullptr)
    {
        ADD_FAILURE() << "no twig generator";
        return sOut;
    }
    pTwigs->SetName("Batched twigs");
    EXPECT_NE(nullptr, CObjectManager::NewLink(&cModel, cModel.FindGeneratorNamed("Branches"), pTwigs));
    // Both properties are edited before the model is computed, so the batch is built with them.
    EXPECT_TRUE(cModel.EditProperty("Batched twigs", "Generation:Frequency", "8"));
    EXPECT_TRUE(cModel.EditProperty("Batched twigs", "Spine:Shape:Gravity", "0.5"));
    // The same seed in every run gives the same tree, which leaves the thread count as the only
    // difference between the images.
    cModel.RandomizeWithSeed(7);
    bool bChanged = false;
    cModel.ComputeNormal(bChanged);
    auto* pBatch = dynamic_cast<C*>(pTwigs->GetBatchNode());
    if (pBatch == nullptr)
    {
        ADD_FAILURE() << "no batch";
        return sOut;
    }
    sOut.m_nTwigs = pBatch->GetBatchCount();
    // The twigs' extents, seen along y.
    OrlVec3 vecMin(FLT_MAX, FLT_MAX, FLT_MAX);
    OrlVec3 vecMax(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const C::SBranch& sBranch : pBatch->m_vBranches)
    {
        for (const CSpineVertex& sSample : sBranch.m_vSpine)
        {
            vecMin =
                OrlVec3(std::min(vecMin.x, sSample.m_vPosition.x), std::min(vecMin.y, sSample.m_vPosition.y),
                        std::min(vecMin.z, sSample.m_vPosition.z));
            vecMax =
                OrlVec3(std::max(vecMax.x, sSample.m_vPosition.x), std::max(vecMax.y, sSample.m_vPosition.y),
                        std::max(vecMax.z, sSample.m_vPosition.z));
        }
    }
    for (const C::SChunk& sChunk : pBatch->m_vChunks)
    {
        for (const auto& pCall : sChunk.m_vDrawCalls)
        {
            // Draw calls without built twigs are left out, as drawing passes over them and gives
            // them no id.
            sOut.m_uiDrawnBuffers += pCall->m_nBuiltTwigs > 0 ? 1u : 0u;
        }
    }
    dvtest::GlFramebuffer cFramebuffer(c_nSize, true);
    EXPECT_TRUE(cFramebuffer.IsComplete());
    // The extents come from the spines' centre lines, so the margin leaves room for the twigs'
    // thickness.
    const float fMargin = 2.0f;
    const auto Draw = [&](EDrawType eType, unsigned int& uiCounter)
    {
        cFramebuffer.Begin();
        // Twigs may overlap in this view; with the depth test the nearest one decides a pixel, not
        // the one drawn last.
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // After the turn, depth grows with world y, so the y extents serve directly as the near
        // and far planes. Width and height are fitted separately, so the picture may be stretched.
        glOrtho(vecMin.x - fMargin, vecMax.x + fMargin, vecMin.z - fMargin, vecMax.z + fMargin,
                vecMin.y - fMargin, vecMax.y + fMargin);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        pBatch->DrawBatch(eType, uiCounter);
        return cFramebuffer.ReadPixels();
    };
    // Ids start at 1 because 0 is the colour of the background. Subtracting that 1 afterwards
    // gives the number of ids taken: a counter of 4 means three picks.
    unsigned int uiCounter = 1;
    sOut.m_vShaded = Draw(DRAW_SHADED, uiCounter);
    sOut.m_vPicked = Draw(DRAW_PICK, uiCounter);
    sOut.m_uiPicks = uiCounter - 1;
    for (std::size_t i = 0; i < sOut.m_vPicked.size(); i += 4)
    {
        const unsigned int uiId = static_cast<unsigned int>(sOut.m_vPicked[i]) |
                                  (static_cast<unsigned int>(sOut.m_vPicked[i + 1]) << 8) |
                                  (static_cast<unsigned int>(sOut.m_vPicked[i + 2]) << 16);
        unsigned int uiMaterial = 0;
        int nKind = 0;
        // Background pixels are skipped; every other pixel must carry an id the batch knows, and
        // of the material kind.
        if (uiId != 0 && (!pBatch->UsedBufferIndex(0, uiId, uiMaterial, nKind) || nKind != C::REC_MATERIALS))
        {
            sOut.m_bPicksDecode = false;
        }
    }
    return sOut;
}

std::size_t Lit(const std::vector<unsigned char>& vPixels)
{
    std::size_t uiLit = 0;
    for (std::size_t i = 0; i < vPixels.size(); i += 4)
    {
        // Also works for picking images, since their ids start at 1 and therefore light at least
        // one colour channel.
        uiLit += vPixels[i] + vPixels[i + 1] + vPixels[i + 2] != 0 ? 1 : 0;
    }
    return uiLit;
}
} // namespace

TEST(BatchedTwigTreeDraw, TheTwigsOfABranchTreeDrawAndPickAlikeOnOneAndSixteenThreads)
{
    // The generation modes and generator kinds must be registered before DrawTree builds its
    // trees.
    RegisterGenerationModes();
    RegisterGeneratorKinds();
    dvtest::SysApp().Clear();
    dvtest::SysApp().SetCustomPropertyFactory(dvtest::MakeApplicationProperty);
    // Remembered here because DrawTree sets its own thread count; it is put back after both runs.
    const int nThreads = omp_get_max_threads();
    // One context serves both runs and must exist before DrawTree creates its framebuffers.
    dvtest::GlContext cGl;
    ASSERT_TRUE(cGl.IsValid()) << cGl.Error();
    const STreeDraw sOne = DrawTree(1);
    const STreeDraw sSixteen = DrawTree(16);
    omp_set_num_threads(nThreads);
    dvtest::SysApp().SetCustomPropertyFactory(nullptr);
    // Guards against a tree with too few twigs, on which the comparisons would prove little.
    EXPECT_GT(sOne.m_nTwigs, 20);
    EXPECT_EQ(sOne.m_nTwigs, sSixteen.m_nTwigs);
    // Every draw call with twigs took one pick id, and every picked pixel names one of them.
    EXPECT_GT(sOne.m_uiDrawnBuffers, 1u);
    // Holds only if empty draw calls take no id and no drawn one takes two.
    EXPECT_EQ(sOne.m_uiDrawnBuffers, sOne.m_uiPicks);
    EXPECT_TRUE(sOne.m_bPicksDecode);
    // Two blank images would be equal too, so a minimum of lit pixels, 200 of the 14400, is
    // required before comparing.
    EXPECT_GT(Lit(sOne.m_vShaded), 200u);
    EXPECT_GT(Lit(sOne.m_vPicked), 200u);
    // The images must agree in every byte, without the tolerance of a reference image.
    EXPECT_TRUE(sOne.m_vShaded == sSixteen.m_vShaded);
    EXPECT_TRUE(sOne.m_vPicked == sSixteen.m_vPicked);
}
