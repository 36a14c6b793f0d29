/*
 * Exercises CSkin, a mesh with vertices, a parallel array of extras, triangle indices and optional
 * quad indices, from its storage up to its render copies. Most tests start from MakeSkin, whose
 * vertex i sits at (i, 2i, 3i), so an expected position follows from the vertex's number. Results
 * are compared by value or, where the sign of a zero, the bits of a NaN or filler bytes matter, by
 * raw memory. The tests of kept positions need an order of calls: RestorePositions sets a mark,
 * KeepBox stores a box under that mark, and a later write drops both.
 */
#include "geometry/CSkin.h"

#include "geometry/CTreeBuffer.h"

#include "framework/OrlMatrix.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestSysApp.h"

#include "framework/OrlXMLInterface.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
// A skin of nVertices vertices at (i, 2i, 3i) with the given triangle indices.
CSkin MakeSkin(unsigned int nVertices, const std::vector<unsigned int>& vIndices)
{
    CSkin cSkin;
    // The count comes first because it provides the block that GetVertices points into.
    cSkin.SetNumVertices(nVertices);
    for (unsigned int i = 0; i < nVertices; ++i)
    {
        const float f = static_cast<float>(i);
        cSkin.GetVertices()[i].m_vecPosition = OrlVec3(f, 2.0f * f, 3.0f * f);
        // The LOD position differs from the main position for all vertices but the first, so a
        // method that mixes up the two shows in the expected values.
        cSkin.GetVertices()[i].m_vecLodPosition = OrlVec3(f, f, f);
    }
    // An empty list gives a skin with vertices but no triangles, a case that several tests need.
    cSkin.CopyIndices(vIndices);
    return cSkin;
}

// Reads through the const accessor, as the writable GetIndices counts as a write and drops the
// kept mark. With no indices both ends of the range are equal, so the result is an empty vector.
std::vector<unsigned int> IndicesOf(const CSkin& cSkin)
{
    return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
}

// Compares memory and not values: 0.0f and -0.0f differ here although they are equal as floats,
// and a NaN matches a NaN with the same bits.
bool SameBytes(const void* pA, const void* pB, std::size_t uiSize)
{
    return std::memcmp(pA, pB, uiSize) == 0;
}

CSkinVertex FillerVertex()
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    // The byte comparisons cover this word too, and a slot of a new block holds zero in it.
    cVertex.m_fNormalW = 0.0f;
    return cVertex;
}

// Unlike the vertex record, the default extras match the bytes of a new slot without any
// adjustment.
CSkinVertexExtra FillerExtra()
{
    CSkinVertexExtra cExtra;
    CSkinVertexExtra::SetDefaultValues(&cExtra);
    return cExtra;
}
} // namespace

// --- Storage

TEST(Skin, SizingGrowsOnlyAndStartsNewBlocksWithTheFillerDefaults)
{
    CSkin cSkin;
    cSkin.SetNumVertices(10);
    EXPECT_EQ(cSkin.GetVertexCapacity(), 10u);
    // Extras live in the same block, after every vertex slot.
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(cSkin.GetExtras()),
              reinterpret_cast<const unsigned char*>(cSkin.GetVertices()) + 10 * sizeof(CSkinVertex));
    // A marker value: it has to survive the lower count of 5 and be gone from the new block of 20.
    cSkin.GetVertices()[2].m_fU = 0.5f;
    const CSkinVertex* pBlock = cSkin.GetVertices();

    // Lowering the count keeps the block, so a pointer taken before stays valid.
    cSkin.SetNumVertices(5);
    EXPECT_EQ(cSkin.GetVertices(), pBlock);
    EXPECT_EQ(cSkin.GetNumVertices(), 5u);
    // The allocated count follows the count last asked for and is not the capacity: it reads 5
    // while the block still has its 10 slots.
    EXPECT_EQ(cSkin.GetAllocatedVertexCount(), 5u);
    EXPECT_EQ(cSkin.GetVertices()[2].m_fU, 0.5f);

    // Twenty slots do not fit into ten, so a new block is taken. Sizing carries nothing over: slot
    // 2 loses its 0.5 too, whereas AddTriangles keeps the existing vertices when it grows.
    cSkin.SetNumVertices(20);
    EXPECT_EQ(cSkin.GetVertexCapacity(), 20u);
    // Every slot of a new block holds the filler records, so nothing left unwritten is indeterminate.
    const CSkinVertex cVertex = FillerVertex();
    const CSkinVertexExtra cExtra = FillerExtra();
    for (unsigned int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(SameBytes(&cSkin.GetVertices()[i], &cVertex, sizeof(cVertex))) << i;
        EXPECT_TRUE(SameBytes(&cSkin.GetExtras()[i], &cExtra, sizeof(cExtra))) << i;
    }

    // Indices that were sized but not written read as zero.
    cSkin.SetNumIndices(4);
    EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 0, 0, 0}));
}

// A block that one skin gave up and the next skin of the same size (or another size) takes starts, like a
// new one, with the filler records in every slot: nothing of the skin before shows through.
TEST(Skin, BlocksGivenUpAndTakenAgainStartWithTheFillerDefaults)
{
    const CSkinVertex cVertex = FillerVertex();
    const CSkinVertexExtra cExtra = FillerExtra();
    // The skins before had 64 slots, so these sizes ask for an exact fit, one slot more and one
    // slot less.
    for (unsigned int uiSecond : {64u, 65u, 63u})
    {
        {
            // Two ways of giving up a block are covered: cFirst lets go of its block in the
            // destructor at the end of this scope, cFreed already in ClearVertices(true).
            CSkin cFirst;
            cFirst.SetNumVertices(64);
            // Vertices and extras get different byte patterns, so leftovers would stand out
            // against the filler records. The cast to void* tells the compiler that overwriting
            // the objects' bytes is intended.
            std::memset(static_cast<void*>(cFirst.GetVertices()), 0x5A, 64 * sizeof(CSkinVertex));
            std::memset(static_cast<void*>(cFirst.GetExtras()), 0xA5, 64 * sizeof(CSkinVertexExtra));
            CSkin cFreed;
            cFreed.SetNumVertices(64);
            std::memset(static_cast<void*>(cFreed.GetVertices()), 0x3C, 64 * sizeof(CSkinVertex));
            cFreed.ClearVertices(true);
        }
        CSkin cSecond;
        cSecond.SetNumVertices(uiSecond);
        // The extras' place follows the size asked for now and not that of a block used before:
        // for 65 they start 65 vertices in, not 64.
        EXPECT_EQ(reinterpret_cast<const unsigned char*>(cSecond.GetExtras()),
                  reinterpret_cast<const unsigned char*>(cSecond.GetVertices()) +
                      uiSecond * sizeof(CSkinVertex));
        for (unsigned int i = 0; i < uiSecond; ++i)
        {
            EXPECT_TRUE(SameBytes(&cSecond.GetVertices()[i], &cVertex, sizeof(cVertex)))
                << uiSecond << " " << i;
            EXPECT_TRUE(SameBytes(&cSecond.GetExtras()[i], &cExtra, sizeof(cExtra))) << uiSecond << " " << i;
        }
        // Copies take blocks as well.
        const CSkin cCopy = cSecond;
        EXPECT_TRUE(SameBytes(cCopy.GetVertices(), cSecond.GetVertices(), uiSecond * sizeof(CSkinVertex)));
    }
}

// ClearVertices(false) sets the count to zero but keeps the block of 3. ClearVertices(true) gives
// up the block as well, which leaves a null pointer and a capacity of zero.
TEST(Skin, ClearingKeepsOrFreesStorageAndCountsNeverGoNegative)
{
    CSkin cSkin = MakeSkin(3, {0, 1, 2});
    cSkin.ClearVertices(false);
    EXPECT_EQ(cSkin.GetNumVertices(), 0u);
    EXPECT_EQ(cSkin.GetVertexCapacity(), 3u);
    cSkin.ClearVertices(true);
    EXPECT_EQ(cSkin.GetVertices(), nullptr);
    EXPECT_EQ(cSkin.GetVertexCapacity(), 0u);
    // The skin has neither vertices nor a block at this point, so the call has to return without
    // touching memory.
    cSkin.ClearAmbientOcclusion(true, true);

    CSkin cThree = MakeSkin(3, {});
    // 3 - 5 would wrap around to a huge unsigned number, so the count stops at zero instead.
    cThree.DecrementVertices(5);
    EXPECT_EQ(cThree.GetNumVertices(), 0u);
}

// SetNumVerticesActuallyUsed can lower the count but not raise it. With 4 vertices computed, 6 is
// reported and ignored while 2 is taken.
TEST(Skin, UsingMoreVerticesThanComputedIsAnInternalErrorAndChangesNothing)
{
    // The message list is shared, and the exact comparison below would fail on messages left by an
    // earlier test.
    dvtest::SysApp().Clear();
    CSkin cSkin = MakeSkin(4, {});
    cSkin.SetNumVerticesActuallyUsed(6);
    EXPECT_EQ(cSkin.GetNumVertices(), 4u);
    EXPECT_EQ(dvtest::SysApp().Messages(),
              std::vector<std::string>{
                  "<error>[INTERNAL ERROR] Actual vertices used greater than number computed.\n"});
    cSkin.SetNumVerticesActuallyUsed(2);
    EXPECT_EQ(cSkin.GetNumVertices(), 2u);
}

// The polygon count comes from the quad indices if there are any and from the triangles otherwise:
// 12 indices are 4 triangles, then 8 quad indices are 2 quads. The triangle count does not change
// with the quads.
TEST(Skin, PolygonsAreQuadsWhenTheSkinHasThem)
{
    CSkin cSkin = MakeSkin(4, std::vector<unsigned int>(12, 0));
    EXPECT_EQ(cSkin.GetPolygonCount(), 4u);
    cSkin.SetNumQuadIndices(8);
    EXPECT_EQ(cSkin.GetPolygonCount(), 2u);
    EXPECT_EQ(cSkin.GetNumTriangles(), 4u);
}

// Assignment takes the vertices, extras, indices, anchor and relative flag of the source. The
// target keeps its own UV tile and its vertex range of 3 to 4, while its index range goes to zero
// instead of becoming the source's 5 to 8.
TEST(Skin, AssignmentCopiesGeometryAndKeepsTheTargetsBufferRecords)
{
    CSkin cSource = MakeSkin(3, {0, 1, 2});
    cSource.GetExtras()[1].m_uiBoneID = 6;
    cSource.SetPositionOffset(OrlVec3(1.0f, 0.0f, 0.0f), true);
    cSource.SetBufferRange(5, 8, 2, 4);

    CSkin cTarget = MakeSkin(5, {0, 1, 2, 2, 3, 4});
    cTarget.SetBufferRange(1, 2, 3, 4);
    cTarget.SetUVTile(OrlIVec2(2, -1));
    cTarget = cSource;
    EXPECT_EQ(cTarget.GetNumVertices(), 3u);
    EXPECT_EQ(cTarget.GetExtras()[1].m_uiBoneID, 6u);
    EXPECT_EQ(IndicesOf(cTarget), (std::vector<unsigned int>{0, 1, 2}));
    EXPECT_TRUE(cTarget.HasRelativePositions());
    EXPECT_EQ(cTarget.GetAnchor(), OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(cTarget.GetBufferFirstIndex(), 0u);
    EXPECT_EQ(cTarget.GetBufferEndIndex(), 0u);
    EXPECT_EQ(cTarget.GetBufferFirstVertex(), 3u);
    EXPECT_EQ(cTarget.GetBufferEndVertex(), 4u);
    EXPECT_EQ(cTarget.GetUVTile(), OrlIVec2(2, -1));
    // The allocated count is not taken over either: it still reads 5 although 3 vertices are in
    // use now.
    EXPECT_EQ(cTarget.GetAllocatedVertexCount(), 5u);

    // A source without vertices frees the target's block.
    cTarget = CSkin();
    EXPECT_EQ(cTarget.GetVertices(), nullptr);
    EXPECT_EQ(cTarget.GetIndices(), nullptr);
}

// CopySettingsFrom and assignment run through the same expectations at the end of the loop, which
// holds the two to the same set of flags, anchor and buffer ranges. What differs between them,
// vertices, extras and indices, is checked in the branch for the settings alone.
TEST(Skin, TakingSettingsKeepsTheRecordsAndTakesWhatAssignmentTakesBesideThem)
{
    CSkin cSource = MakeSkin(3, {0, 1, 2});
    cSource.SetPositionOffset(OrlVec3(1.0f, 2.0f, 0.0f), true);
    cSource.SetOwnAnchors(true);
    cSource.SetBufferRange(5, 8, 2, 4);
    for (const bool bAssign : {false, true})
    {
        SCOPED_TRACE(bAssign ? "assigned" : "settings taken");
        CSkin cTarget = MakeSkin(5, {0, 1, 2, 2, 3, 4});
        // Vertex 4 exists in the target but not in the source, so its bone ID would be lost if the
        // source's three vertices came along with the settings.
        cTarget.GetExtras()[4].m_uiBoneID = 9;
        cTarget.SetBufferRange(1, 2, 3, 4);
        if (bAssign)
        {
            cTarget = cSource;
        }
        else
        {
            cTarget.CopySettingsFrom(cSource);
            EXPECT_EQ(cTarget.GetNumVertices(), 5u);
            EXPECT_EQ(cTarget.GetExtras()[4].m_uiBoneID, 9u);
            EXPECT_EQ(IndicesOf(cTarget), (std::vector<unsigned int>{0, 1, 2, 2, 3, 4}));
        }
        EXPECT_EQ(cTarget.GetFlags(), cSource.GetFlags());
        EXPECT_TRUE(cTarget.HasRelativePositions());
        EXPECT_TRUE(cTarget.HasOwnAnchors());
        EXPECT_EQ(cTarget.GetAnchor(), OrlVec3(1.0f, 2.0f, 0.0f));
        EXPECT_EQ(cTarget.GetBufferFirstIndex(), 0u);
        EXPECT_EQ(cTarget.GetBufferEndIndex(), 0u);
        EXPECT_EQ(cTarget.GetBufferFirstVertex(), 3u);
        EXPECT_EQ(cTarget.GetBufferEndVertex(), 4u);
    }
}

// Copy construction takes the UV tile, whereas assignment to an existing skin leaves the target's
// own. A skin pushed into a vector is copy constructed there and so has the tile too.
TEST(Skin, ACopyTakesTheSourcesUvTile)
{
    CSkin cSource = MakeSkin(3, {0, 1, 2});
    cSource.SetUVTile(OrlIVec2(-3, 4));
    const CSkin cCopy(cSource);
    EXPECT_EQ(OrlIVec2(-3, 4), cCopy.GetUVTile());
    EXPECT_EQ(IndicesOf(cCopy), (std::vector<unsigned int>{0, 1, 2}));
    std::vector<CSkin> vSkins;
    vSkins.push_back(cSource);
    EXPECT_EQ(OrlIVec2(-3, 4), vSkins.back().GetUVTile());
}

// --- Strips and index lists

TEST(Skin, StripsBecomeTrianglesOfAlternatingWinding)
{
    struct SCase
    {
        std::vector<std::vector<unsigned int>> m_vStrips;
        std::vector<unsigned int> m_vExpected;
    };
    // From the third index on, each index forms a triangle with the two before it, and every
    // second triangle is written backwards: 0 1 2 3 4 gives 0,1,2 then 3,2,1 then 2,3,4. Triangles
    // with a repeated index are left out but still counted, so in 0 1 1 2 3 the surviving triangle
    // is the third and runs forwards as 1,2,3.
    const SCase asCases[] = {
        {{{0, 1, 2, 3, 4}}, {0, 1, 2, 3, 2, 1, 2, 3, 4}},
        {{{0, 1, 1, 2}}, {}},
        // A degenerate triangle keeps the alternation going.
        {{{0, 1, 1, 2, 3}}, {1, 2, 3}},
        {{{0, 1, 2}, {5, 6, 7, 8}}, {0, 1, 2, 5, 6, 7, 8, 7, 6}},
    };
    // Index by index, and each strip at once.
    for (const bool bWhole : {false, true})
    {
        for (const SCase& sCase : asCases)
        {
            CSkin cSkin;
            // The strip calls write at the cursor into storage that has to exist already. Thirty
            // is ample, as the longest result has 9 indices.
            cSkin.SetNumIndices(30);
            // One cursor runs through all strips of a case, so in the last case the second strip's
            // triangles are written from position 3 on.
            unsigned int uiCursor = 0;
            for (const std::vector<unsigned int>& vStrip : sCase.m_vStrips)
            {
                if (bWhole)
                {
                    // No StartNewStrip is needed here, as a whole strip starts its own
                    // alternation.
                    cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
                    continue;
                }
                // Without a new start, index 5 of the second strip would form a triangle with 1
                // and 2 of the strip before.
                cSkin.StartNewStrip();
                for (unsigned int uiIndex : vStrip)
                {
                    cSkin.ReportNextStripIndex(uiCursor, uiIndex);
                }
            }
            // Cuts the index count from the 30 reserved down to what was written; the unused zeros
            // would otherwise show up in the comparison.
            cSkin.FinalizeStrips(uiCursor);
            EXPECT_EQ(IndicesOf(cSkin), sCase.m_vExpected) << (bWhole ? "whole strips" : "index by index");
        }
    }
}

// AddStrip has to leave the same running state as the calls index by index. After 0 1 2 3 two
// triangles are done, so index 4 makes the third, which runs forwards as 2,3,4; a lost state would
// give no triangle, a lost alternation 4,3,2.
TEST(Skin, AStripContinuesIndexByIndexAfterItWasAddedWhole)
{
    CSkin cSkin;
    cSkin.SetNumIndices(30);
    unsigned int uiCursor = 0;
    const unsigned int auiStrip[] = {0, 1, 2, 3};
    cSkin.AddStrip(uiCursor, auiStrip, 4);
    cSkin.ReportNextStripIndex(uiCursor, 4);
    cSkin.FinalizeStrips(uiCursor);
    EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 1, 2, 3, 2, 1, 2, 3, 4}));
}

// A quad a,b,c,d becomes a,b,c and a,c,d, so 4,5,6,7 gives 4,5,6 and 4,6,7. The flag decides
// whether the quad list is kept beside the triangles, and passing false also drops a list kept
// earlier.
TEST(Skin, QuadsBecomeTwoTrianglesEach)
{
    CSkin cSkin;
    cSkin.CopyQuadIndices({0, 1, 2, 3, 4, 5, 6, 7}, true);
    EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(cSkin.GetNumQuadIndices(), 8u);
    cSkin.CopyQuadIndices({0, 1, 2, 3}, false);
    EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(cSkin.GetQuadIndices(), nullptr);
}

// Turning a polygon keeps its first index and reverses the rest: 0,1,2 becomes 0,2,1 and 0,1,2,3
// becomes 0,3,2,1. Invert also flips the normals, here from the default (0, 0, 1).
TEST(Skin, ReversingAndInvertingTurnTrianglesAndQuads)
{
    CSkin cSkin = MakeSkin(4, {0, 1, 2});
    cSkin.SetNumQuadIndices(4);
    const unsigned int auiQuad[4] = {0, 1, 2, 3};
    std::copy(auiQuad, auiQuad + 4, cSkin.GetQuadIndices());
    cSkin.Invert();
    EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 2, 1}));
    EXPECT_EQ(std::vector<unsigned int>(cSkin.GetQuadIndices(), cSkin.GetQuadIndices() + 4),
              (std::vector<unsigned int>{0, 3, 2, 1}));
    EXPECT_EQ(cSkin.GetVertices()[0].m_vecNormal, OrlVec3(0.0f, 0.0f, -1.0f));

    // With no triangles to turn, Invert leaves the normals alone as well.
    CSkin cNoTriangles = MakeSkin(2, {});
    cNoTriangles.Invert();
    EXPECT_EQ(cNoTriangles.GetVertices()[0].m_vecNormal, OrlVec3(0.0f, 0.0f, 1.0f));
}

// The indices passed in count from the start of the whole skin, not from the first added vertex: 2
// names an old vertex, 3 and 4 name the two new ones, and they are stored unchanged.
TEST(Skin, AddedTrianglesKeepTheExistingVerticesAndExtras)
{
    CSkin cSkin = MakeSkin(3, {0, 1, 2});
    cSkin.GetExtras()[2].m_uiBoneID = 4;
    std::vector<CSkinVertex> vMore(2);
    vMore[1].m_fU = 0.25f;
    cSkin.AddTriangles(vMore, {2, 3, 4});
    ASSERT_EQ(cSkin.GetNumVertices(), 5u);
    EXPECT_EQ(cSkin.GetVertices()[2].m_vecPosition, OrlVec3(2.0f, 4.0f, 6.0f));
    // Growing from 3 to 5 needs a new block, and a new block starts with filler records, so the
    // old extras have to be copied across along with the vertices.
    EXPECT_EQ(cSkin.GetExtras()[2].m_uiBoneID, 4u);
    EXPECT_EQ(cSkin.GetVertices()[4].m_fU, 0.25f);
    // Added vertices come without extras, so their slots hold the filler record.
    const CSkinVertexExtra cExtra = FillerExtra();
    EXPECT_TRUE(SameBytes(&cSkin.GetExtras()[4], &cExtra, sizeof(cExtra)));
    EXPECT_EQ(IndicesOf(cSkin), (std::vector<unsigned int>{0, 1, 2, 2, 3, 4}));
}

TEST(Skin, UVAreasMapTextureCoordinatesBilinearly)
{
    CSkin cSkin = MakeSkin(2, {});
    cSkin.GetVertices()[0].m_fU = 0.25f;
    cSkin.GetVertices()[0].m_fV = 0.75f;
    cSkin.GetVertices()[1].m_fU = 1.0f;
    cSkin.GetVertices()[1].m_fV = 0.5f;
    // The corners stand for the (u, v) pairs (0, 0), (1, 0), (1, 1) and (0, 1) in this order. An
    // area equal to the unit square therefore changes nothing, and the second area below still
    // works on the first inputs.
    const OrlVec2 avecUnit[4] = {OrlVec2(0, 0), OrlVec2(1, 0), OrlVec2(1, 1), OrlVec2(0, 1)};
    cSkin.ApplyUVArea(avecUnit);
    EXPECT_EQ(cSkin.GetVertices()[0].m_fU, 0.25f);
    EXPECT_EQ(cSkin.GetVertices()[0].m_fV, 0.75f);
    // Here u runs from 2 to 4 and v from 1 to 2. So u = 0.25 becomes 2 + 0.25 * 2 = 2.5, v = 0.75
    // becomes 1 + 0.75 = 1.75, and u = 1 lands on the far edge at 4.
    const OrlVec2 avecTile[4] = {OrlVec2(2, 1), OrlVec2(4, 1), OrlVec2(4, 2), OrlVec2(2, 2)};
    cSkin.ApplyUVArea(avecTile);
    EXPECT_EQ(cSkin.GetVertices()[0].m_fU, 2.5f);
    EXPECT_EQ(cSkin.GetVertices()[0].m_fV, 1.75f);
    EXPECT_EQ(cSkin.GetVertices()[1].m_fU, 4.0f);
}

// --- Anchors, extents and export

TEST(Skin, AnchorsMoveBetweenVerticesAndPositionsByTheFlags)
{
    CSkin cSkin = MakeSkin(2, {0, 1, 1});
    cSkin.GetVertices()[1].m_vecAnchor = OrlVec3(10.0f, 0.0f, 0.0f);
    // Neither own anchors nor relative positions are switched on, so the anchor stored in vertex 1
    // has no effect yet.
    cSkin.EmbedOffsets();
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(1.0f, 2.0f, 3.0f));
    cSkin.SetOwnAnchors(true);
    // Both kinds of anchor are present now. The vertex's own (10, 0, 0) wins over the skin's (0,
    // 5, 0), which gives (11, 2, 3) and not (1, 7, 3), and the relative flag goes off because the
    // offset is now part of the position.
    cSkin.SetPositionOffset(OrlVec3(0.0f, 5.0f, 0.0f), true);
    cSkin.EmbedOffsets();
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(11.0f, 2.0f, 3.0f));
    EXPECT_FALSE(cSkin.HasRelativePositions());
    // Own anchors are not overwritten by the skin's.
    cSkin.ProcessPositionOffsetsForEngine();
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecAnchor, OrlVec3(10.0f, 0.0f, 0.0f));

    CSkin cRelative = MakeSkin(2, {0, 1, 1});
    // Without relative positions there is nothing to take off.
    cRelative.RemoveOffsets();
    EXPECT_EQ(cRelative.GetVertices()[1].m_vecPosition, OrlVec3(1.0f, 2.0f, 3.0f));
    // The skin's anchor is subtracted from the position and the LOD position alike: (1, 2, 3)
    // becomes (0, 1, 2) and (1, 1, 1) becomes zero.
    cRelative.SetPositionOffset(OrlVec3(1.0f, 1.0f, 1.0f), true);
    cRelative.RemoveOffsets();
    EXPECT_EQ(cRelative.GetVertices()[1].m_vecPosition, OrlVec3(0.0f, 1.0f, 2.0f));
    EXPECT_EQ(cRelative.GetVertices()[1].m_vecLodPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    // This skin has no own anchors, so the vertices receive the skin's anchor.
    cRelative.ProcessPositionOffsetsForEngine();
    EXPECT_EQ(cRelative.GetVertices()[0].m_vecAnchor, OrlVec3(1.0f, 1.0f, 1.0f));
}

// The vector is subtracted, so a positive z lowers the skin: z goes from 3 to 2, and in the LOD
// position from 1 to 0.
TEST(Skin, SinkingMovesPositionsAndLodPositionsUnlessZero)
{
    CSkin cSkin = MakeSkin(2, {});
    cSkin.Sink(OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(1.0f, 2.0f, 3.0f));
    cSkin.Sink(OrlVec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(1.0f, 2.0f, 2.0f));
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecLodPosition, OrlVec3(1.0f, 1.0f, 0.0f));
}

TEST(Skin, ExtentsCountUsedVerticesWithoutNanCoordinates)
{
    CSkin cSkin = MakeSkin(5, {0, 1, 2, 0, 2, 3});
    // One NaN coordinate leaves out the whole point, so vertex 3 adds neither its x of 3 nor its z
    // of 9. Vertex 4 has good coordinates but no index names it. That leaves vertex 2 at (2, 4, 6)
    // as the upper corner.
    cSkin.GetVertices()[3].m_vecPosition.y = std::numeric_limits<float>::quiet_NaN();
    OrlBox3 cBox;
    cSkin.AddExtents(cBox);
    EXPECT_EQ(cBox.m_vecMin, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cBox.m_vecMax, OrlVec3(2.0f, 4.0f, 6.0f));

    cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 10.0f), true);
    OrlMatrix4 matMove;
    // Element 12 holds the translation in x. The anchor and the matrix both apply, so (2, 4, 6)
    // first becomes (2, 4, 16) and then (3, 4, 16).
    matMove[12] = 1.0f;
    OrlBox3 cMoved;
    cSkin.AddExtents(cMoved, matMove);
    EXPECT_EQ(cMoved.m_vecMin, OrlVec3(1.0f, 0.0f, 10.0f));
    EXPECT_EQ(cMoved.m_vecMax, OrlVec3(3.0f, 4.0f, 16.0f));
}

TEST(Skin, ExtentsAreTheBoxOfThePointsMetOneByOneInIndexOrder)
{
    // Each skin's box against OrlBox3::ExpandAround on its used points in index order, byte for byte:
    // signed zeros keep the first one met, a coordinate that is no number leaves its point out, an index
    // past the vertices is passed over and relative positions are moved by the anchor.
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    const float fInf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* m_pszName;
        std::vector<OrlVec3> m_vPositions;
        std::vector<unsigned int> m_vIndices;
        bool m_bRelative;
        // Added to the positions when m_bRelative is set, and left out of the expected box
        // otherwise.
        OrlVec3 m_vecAnchor;
    };
    // In the case with an index past the vertices, 9 is skipped and vertices 1 and 3 drop out for
    // their NaN. What counts is (1, 2, 3) and (-4, inf, 0.5): infinity is a number here, so the
    // upper y bound becomes infinite.
    const SCase aCases[] = {
        {"zeros, plus first",
         {{0.0f, -0.0f, 0.0f}, {-0.0f, 0.0f, -0.0f}, {0.0f, 0.0f, 0.0f}},
         {0, 1, 2},
         false,
         {0.0f, 0.0f, 0.0f}},
        {"zeros, minus first",
         {{-0.0f, -0.0f, -0.0f}, {0.0f, 0.0f, 0.0f}},
         {0, 1, 1},
         false,
         {0.0f, 0.0f, 0.0f}},
        {"no numbers and an index past the vertices",
         {{1.0f, 2.0f, 3.0f}, {fNan, -50.0f, 50.0f}, {-4.0f, fInf, 0.5f}, {7.0f, -7.0f, fNan}},
         {0, 1, 2, 3, 9, 2, 0},
         false,
         {0.0f, 0.0f, 0.0f}},
        {"relative positions",
         {{1.0f, -2.0f, 3.0f}, {-1.0f, 0.25f, 1e-8f}, {0.5f, 0.5f, -3.0f}},
         {2, 1, 0},
         true,
         {10.0f, -0.0f, -1e-8f}},
        {"an anchor that makes a point no number",
         {{-fInf, 1.0f, 1.0f}, {2.0f, 2.0f, 2.0f}},
         {0, 1},
         true,
         {fInf, 0.0f, 0.0f}},
        {"zeros met first in another order than the vertices'",
         {{-0.0f, 1.0f, 0.0f}, {0.0f, -1.0f, -0.0f}, {0.5f, 0.5f, 0.5f}},
         {1, 0, 2, 1},
         false,
         {0.0f, 0.0f, 0.0f}},
        {"no zeros, in another order than the vertices'",
         {{3.0f, -2.0f, 5.0f}, {-1.0f, 4.0f, 2.0f}, {2.0f, 2.0f, -6.0f}, {1.0f, 1.0f, 1.0f}},
         {3, 2, 1, 0, 2, 3},
         false,
         {0.0f, 0.0f, 0.0f}},
        // Enough points for runs of four: the bounds lie in different places of the runs and past them.
        {"bounds in every place of runs of four and past them",
         {{1.0f, 2.0f, 3.0f},
          {-5.0f, 1.5f, 2.5f},
          {2.0f, 9.0f, 1.0f},
          {0.5f, 1.0f, -8.0f},
          {3.0f, -6.0f, 2.0f},
          {7.5f, 0.25f, 1.0f},
          {1.0f, 1.0f, 11.0f},
          {-1.0f, 2.0f, 3.0f},
          {0.75f, 0.5f, 0.5f},
          {9.0f, 1.0f, 1.0f},
          {1.0f, -7.0f, -9.0f}},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 5},
         false,
         {0.0f, 0.0f, 0.0f}},
        {"no numbers inside runs of four, relative",
         {{1.0f, 2.0f, 3.0f},
          {2.0f, fNan, 1.0f},
          {-3.0f, 4.0f, 0.5f},
          {0.5f, 0.5f, 0.5f},
          {4.0f, -1.0f, 2.0f},
          {-50.0f, 60.0f, fNan},
          {fInf, 1.0f, 1.0f},
          {1.0f, 1.0f, -2.0f},
          {fNan, -70.0f, 80.0f}},
         {0, 1, 2, 3, 4, 5, 6, 7, 8},
         true,
         {0.5f, -0.25f, 1.0f}},
        {"zeros of both signs inside runs of four, met in another order",
         {{1.0f, 0.0f, 2.0f},
          {2.0f, 1.0f, 3.0f},
          {3.0f, -0.0f, 1.0f},
          {-0.0f, 2.0f, 4.0f},
          {0.0f, 3.0f, 5.0f},
          {4.0f, 0.5f, 0.0f},
          {5.0f, 4.0f, -0.0f},
          {6.0f, 5.0f, 6.0f}},
         {7, 6, 5, 4, 3, 2, 1, 0},
         false,
         {0.0f, 0.0f, 0.0f}},
    };
    for (const SCase& sCase : aCases)
    {
        CSkin cSkin;
        cSkin.SetNumVertices(static_cast<unsigned int>(sCase.m_vPositions.size()));
        for (std::size_t i = 0; i < sCase.m_vPositions.size(); ++i)
        {
            cSkin.GetVertices()[i].m_vecPosition = sCase.m_vPositions[i];
            // The word after a position is none of its coordinates, whatever it holds.
            cSkin.GetVertices()[i].m_fPositionW = i % 2 == 0 ? fNan : -1e30f;
        }
        cSkin.CopyIndices(sCase.m_vIndices);
        cSkin.SetPositionOffset(sCase.m_vecAnchor, sCase.m_bRelative);
        OrlBox3 cExpected;
        // Going by the indices and not by the vertices decides which of two zeros with different
        // signs is met first, and the bounds keep that one's sign.
        for (unsigned int i : sCase.m_vIndices)
        {
            if (i >= sCase.m_vPositions.size())
            {
                continue;
            }
            const OrlVec3 vecPoint =
                sCase.m_bRelative ? sCase.m_vPositions[i] + sCase.m_vecAnchor : sCase.m_vPositions[i];
            // The test has to follow the move by the anchor. A position of -inf with an anchor of
            // inf turns into NaN only in the sum, which drops that point and leaves (inf, 2, 2) as
            // the one that counts.
            if (!std::isnan(vecPoint.x) && !std::isnan(vecPoint.y) && !std::isnan(vecPoint.z))
            {
                cExpected.ExpandAround(vecPoint);
            }
        }
        OrlBox3 cBox;
        cSkin.AddExtents(cBox);
        // A comparison by value would take 0 for -0 and so miss a box that kept the wrong zero.
        EXPECT_TRUE(SameBytes(&cBox.m_vecMin, &cExpected.m_vecMin, sizeof(OrlVec3))) << sCase.m_pszName;
        EXPECT_TRUE(SameBytes(&cBox.m_vecMax, &cExpected.m_vecMax, sizeof(OrlVec3))) << sCase.m_pszName;
        // Every case's indices name each of its vertices: the vertices' own order gives the same bytes,
        // alone and added to a box that holds points already.
        OrlBox3 cNamed;
        cSkin.AddExtentsOfNamedVertices(cNamed);
        EXPECT_TRUE(SameBytes(&cNamed.m_vecMin, &cExpected.m_vecMin, sizeof(OrlVec3))) << sCase.m_pszName;
        EXPECT_TRUE(SameBytes(&cNamed.m_vecMax, &cExpected.m_vecMax, sizeof(OrlVec3))) << sCase.m_pszName;
        // The second point has zeros of both signs, which compete with the skin's own zeros for
        // the bounds. As they were there first, they have to stay.
        for (const OrlVec3& vecHeld : {OrlVec3(0.25f, -0.5f, 1.5f), OrlVec3(-0.0f, 0.0f, -0.0f)})
        {
            OrlBox3 cHeld;
            cHeld.ExpandAround(vecHeld);
            // Both calls need the same starting box, so it is copied before the first call extends
            // it.
            OrlBox3 cHeldNamed = cHeld;
            cSkin.AddExtents(cHeld);
            cSkin.AddExtentsOfNamedVertices(cHeldNamed);
            EXPECT_TRUE(SameBytes(&cHeldNamed.m_vecMin, &cHeld.m_vecMin, sizeof(OrlVec3))) << sCase.m_pszName;
            EXPECT_TRUE(SameBytes(&cHeldNamed.m_vecMax, &cHeld.m_vecMax, sizeof(OrlVec3))) << sCase.m_pszName;
        }
    }
    // A skin without triangles leaves the box as it is.
    CSkin cBare;
    cBare.SetNumVertices(2);
    // This point lies outside the box held below, so it would show if vertices without an index
    // were counted.
    cBare.GetVertices()[0].m_vecPosition = OrlVec3(-3.0f, 4.0f, 5.0f);
    OrlBox3 cUntouched;
    cUntouched.ExpandAround(OrlVec3(1.0f, 1.0f, 1.0f));
    cBare.AddExtentsOfNamedVertices(cUntouched);
    EXPECT_EQ(cUntouched.m_vecMin, OrlVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(cUntouched.m_vecMax, OrlVec3(1.0f, 1.0f, 1.0f));
}

TEST(Skin, ExportCopiesCarryTheAnchorOfRelativeSkins)
{
    CSkin cSkin = MakeSkin(2, {0, 1, 1});
    cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 1.0f), true);
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    cSkin.GetExportData(vVertices, vIndices);
    ASSERT_EQ(vVertices.size(), 2u);
    EXPECT_EQ(vVertices[1].m_vecPosition, OrlVec3(1.0f, 2.0f, 4.0f));
    // The anchor goes into the exported position alone, where z becomes 3 + 1 = 4. The LOD
    // position comes out as it is stored.
    EXPECT_EQ(vVertices[1].m_vecLodPosition, OrlVec3(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(vIndices, (std::vector<unsigned int>{0, 1, 1}));

    // This form hands out addresses of the skin's own vertices and makes no copy that could carry
    // the anchor. The pointers last no longer than the skin's block.
    std::vector<const CSkinVertex*> vPointers;
    cSkin.GetExportData(vPointers, vIndices);
    EXPECT_EQ(vPointers[1], cSkin.GetVertices() + 1);

    CSkin cNoIndices = MakeSkin(2, {});
    // Seven is a size the export would not produce itself, so it shows that a skin without indices
    // leaves the caller's vector alone.
    std::vector<CSkinVertex> vUntouched(7);
    cNoIndices.GetExportData(vUntouched, vIndices);
    EXPECT_EQ(vUntouched.size(), 7u);
}

// --- Occlusion, positions and collisions

TEST(Skin, KeptOcclusionReturnsOnlyWhenItFitsTheVertices)
{
    CSkin cSkin;
    dvtest::SysApp().Clear();
    OrlMasterXMLInterface cXml;
    cXml.NewData("Root", "");
    // Three kept entries through the document form, for a skin rebuilt with three and then two vertices.
    CSkin cSaved = MakeSkin(3, {0, 1, 2});
    // The w values 0.2, 0.4 and 0.6 tell the three entries apart after loading.
    for (unsigned int i = 0; i < 3; ++i)
    {
        cSaved.GetExtras()[i].m_vecAmbientOcclusion =
            OrlVec4(0.0f, 0.0f, 0.0f, 0.2f * static_cast<float>(i + 1));
    }
    cSaved.Save(true, &cXml, "Branch", 0, false, false);
    // Loading sets the saved occlusion aside as kept entries, which wait until
    // ClearAmbientOcclusion meets a matching vertex count.
    ASSERT_TRUE(cSkin.Load(&cXml, "Branch", "", false));

    // Two vertices do not match three entries, so the extras get the default with w = 1 and the
    // entries stay for a later call.
    cSkin.SetNumVertices(2);
    cSkin.ClearAmbientOcclusion(false, false);
    EXPECT_VEC4_NEAR(cSkin.GetExtras()[1].m_vecAmbientOcclusion, OrlVec4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(cSkin.GetKeptAmbientOcclusion().size(), 3u);

    // Now the counts match and the entries return, entry 2 with its 0.6. The list is empty
    // afterwards, so they come back just once.
    cSkin.SetNumVertices(3);
    cSkin.ClearAmbientOcclusion(false, true);
    EXPECT_VEC4_NEAR(cSkin.GetExtras()[2].m_vecAmbientOcclusion, OrlVec4(0.0f, 0.0f, 0.0f, 0.6f), 1e-6f);
    EXPECT_TRUE(cSkin.GetKeptAmbientOcclusion().empty());

    // With nothing kept, the first argument decides: false leaves the 0.5 as it is, true resets
    // the entry to (0, 0, 0, 1).
    cSkin.GetExtras()[0].m_vecAmbientOcclusion = OrlVec4(1.0f, 1.0f, 1.0f, 0.5f);
    cSkin.ClearAmbientOcclusion(false, false);
    EXPECT_EQ(cSkin.GetExtras()[0].m_vecAmbientOcclusion.w, 0.5f);
    cSkin.ClearAmbientOcclusion(true, false);
    EXPECT_VEC4_NEAR(cSkin.GetExtras()[0].m_vecAmbientOcclusion, OrlVec4(0.0f, 0.0f, 0.0f, 1.0f), 0.0f);
}

TEST(Skin, CollisionsZeroOnlyUsedVerticesAndKeptPositionsComeBack)
{
    // The indices name vertices 0 and 1. Vertex 2 stays unused and so has to come through
    // ZeroForCollision with its position unchanged.
    CSkin cSkin = MakeSkin(3, {0, 1, 1});
    cSkin.GetVertices()[1].m_sWindData.m_afData[5] = 2.0f;
    cSkin.ZeroForCollision();
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecPosition, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecNormal, OrlVec3(0.0f, 0.0f, 0.0f));
    // The wind data has to be cleared along with position and normal, while m_fPositionW reads 1
    // and not 0.
    EXPECT_EQ(cSkin.GetVertices()[1].m_sWindData.m_afData[5], 0.0f);
    EXPECT_EQ(cSkin.GetVertices()[1].m_fPositionW, 1.0f);
    EXPECT_EQ(cSkin.GetVertices()[2].m_vecPosition, OrlVec3(2.0f, 4.0f, 6.0f));

    cSkin.GetExtras()[2].m_vecKeptPosition = OrlVec3(7.0f, 8.0f, 9.0f);
    cSkin.RestorePositions();
    EXPECT_EQ(cSkin.GetVertices()[2].m_vecPosition, OrlVec3(7.0f, 8.0f, 9.0f));
    // Vertex 0 was never given a kept position, so the restore writes the default of the extras,
    // -FLT_MAX. Kept positions therefore have to be filled in before a restore is of use.
    EXPECT_EQ(cSkin.GetVertices()[0].m_vecPosition, OrlVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}

// Restoring puts back the kept position's bits, also where the two compare equal as numbers (0 and -0)
// or neither is a number, and leaves the rest of each vertex alone; on a skin too large for one thread
// as on a small one.
TEST(Skin, RestoredPositionsTakeTheKeptBits)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    // The exponent bits are all ones and the mantissa is not zero, which makes a NaN with bits of
    // its own. It is copied in with memcpy because a conversion from the integer would give an
    // ordinary number.
    std::uint32_t uiPayloadBits = 0x7fc01234u;
    float fOtherNan = 0.0f;
    std::memcpy(&fOtherNan, &uiPayloadBits, sizeof(fOtherNan));
    struct SCase
    {
        OrlVec3 m_vecPosition;
        OrlVec3 m_vecKept;
    };
    // The first two cases differ in the sign of a zero, once in each direction. Then one NaN
    // replaces another, a number replaces a NaN, a position is already right, and the last one
    // really moves.
    const SCase asCases[] = {
        {{0.0f, 1.0f, 2.0f}, {-0.0f, 1.0f, 2.0f}},     {{1.0f, -0.0f, 2.0f}, {1.0f, 0.0f, 2.0f}},
        {{fNan, 1.0f, 2.0f}, {fOtherNan, 1.0f, 2.0f}}, {{1.0f, 2.0f, fNan}, {1.0f, 2.0f, 5.0f}},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}},      {{0.0f, 0.0f, 0.0f}, {4.0f, -5.0f, 6.0f}},
    };
    const unsigned int uiCases = static_cast<unsigned int>(std::size(asCases));
    // The small skin holds each of the six cases once; the large one repeats them, vertex i taking
    // case i % 6.
    for (const unsigned int uiVertices : {uiCases, 8192u})
    {
        CSkin cSkin = MakeSkin(uiVertices, {0, 1, 2});
        for (unsigned int i = 0; i < uiVertices; ++i)
        {
            cSkin.GetVertices()[i].m_vecPosition = asCases[i % uiCases].m_vecPosition;
            // A marker in the word right after the position: a restore that copied four floats
            // instead of three would overwrite it.
            cSkin.GetVertices()[i].m_fPositionW = 0.25f;
            cSkin.GetExtras()[i].m_vecKeptPosition = asCases[i % uiCases].m_vecKept;
        }
        cSkin.RestorePositions();
        for (unsigned int i = 0; i < uiVertices; ++i)
        {
            const CSkinVertex& v = cSkin.GetVertices()[i];
            EXPECT_EQ(0, std::memcmp(&v.m_vecPosition, &asCases[i % uiCases].m_vecKept, sizeof(OrlVec3)))
                << uiVertices << " vertices, vertex " << i;
            EXPECT_EQ(0.25f, v.m_fPositionW) << i;
            EXPECT_EQ(OrlVec3(static_cast<float>(i), static_cast<float>(i), static_cast<float>(i)),
                      v.m_vecLodPosition)
                << i;
        }
    }
}

// Restoring marks the skin as holding its kept positions, and a marked skin is left unread by the next
// restore. Every way of writing a position, a kept position, an index or a count drops the mark and the
// box kept with it (and the change mark), so that the next restore puts the kept bits back and the box is taken again: each
// writer runs on a restored skin of five vertices (and a sixth beyond the count that was never restored)
// with a kept box, and the restore after it must leave every position at its kept bits.
TEST(Skin, EveryWriterOfPositionsOrIndicesDropsTheKeptMark)
{
    // What a writer may need besides the skin itself. It is built anew for each writer, so no
    // buffer, file or other skin is shared between two of them.
    struct SContext
    {
        CSkin m_cOther;
        CTreeBuffer m_cBuffer;
        dvtest::TempDir m_cDir;
    };
    struct SWriter
    {
        const char* m_pszName;
        // Runs before the restore that sets the mark.
        std::function<void(CSkin&, SContext&)> m_fnPrepare;
        std::function<void(CSkin&, SContext&)> m_fnWrite;
        // Whether the writer leaves a position away from its kept bits.
        bool m_bMoves = true;
    };
    const auto Nothing = [](CSkin&, SContext&) {};
    // Another skin of six vertices elsewhere, whose kept positions differ from its positions.
    const auto Other = [](CSkin& cOther)
    {
        // Position and kept position are set apart on purpose: a skin that takes both over from
        // here is not in its restored state, which the writers that copy from it count on.
        cOther = MakeSkin(6, {0, 1, 2, 3, 4, 5});
        for (unsigned int i = 0; i < 6; ++i)
        {
            cOther.GetVertices()[i].m_vecPosition += OrlVec3(10.0f, 0.0f, 0.0f);
            cOther.GetExtras()[i].m_vecKeptPosition = OrlVec3(-1.0f, -2.0f, static_cast<float>(i));
        }
    };
    // Entries that end in false leave the counted vertices at their kept bits and change indices,
    // counts or even nothing. They must drop the mark all the same, as the box and the change mark
    // depend on the indices and counts too.
    const SWriter asWriters[] = {
        {"writable vertices", Nothing,
         [](CSkin& s, SContext&) { s.GetVertices()[1].m_vecPosition.x += 1.0f; }},
        {"writable extras", Nothing,
         [](CSkin& s, SContext&) { s.GetExtras()[2].m_vecKeptPosition.y = 9.0f; }},
        {"a count raised within the capacity", Nothing, [](CSkin& s, SContext&) { s.SetNumVertices(6); }},
        {"a count raised into a new block", Nothing, [](CSkin& s, SContext&) { s.SetNumVertices(40); }},
        {"cleared and sized again", Nothing,
         [](CSkin& s, SContext&)
         {
             // The block of six is kept, so sizing to six fits it again and brings the sixth
             // vertex into the count, which the restore had left out.
             s.ClearVertices(false);
             s.SetNumVertices(6);
         }},
        {"copied vertices", Nothing,
         [](CSkin& s, SContext&)
         {
             std::vector<CSkinVertex> vVertices(s.GetNumVertices(), FillerVertex());
             // The kept position of vertex 3 is (1, 3, 0), so this one differs from it.
             vVertices[3].m_vecPosition = OrlVec3(5.0f, 5.0f, 5.0f);
             s.CopyVertices(vVertices);
         }},
        {"assignment", [&Other](CSkin&, SContext& c) { Other(c.m_cOther); },
         [](CSkin& s, SContext& c) { s = c.m_cOther; }},
        {"embedded anchors",
         [](CSkin& s, SContext&)
         {
             // The anchor is set up before the restore. Embedding it afterwards moves vertex 0
             // away from its kept position (0, 0, 0).
             s.SetOwnAnchors(true);
             s.GetVertices()[0].m_vecAnchor = OrlVec3(1.0f, 1.0f, 1.0f);
         },
         [](CSkin& s, SContext&) { s.EmbedOffsets(); }},
        {"removed offsets", [](CSkin& s, SContext&) { s.SetPositionOffset(OrlVec3(1.0f, 2.0f, 3.0f), true); },
         [](CSkin& s, SContext&) { s.RemoveOffsets(); }},
        {"sinking", Nothing, [](CSkin& s, SContext&) { s.Sink(OrlVec3(0.0f, 0.5f, 0.0f)); }},
        {"zeroing for a collision", Nothing, [](CSkin& s, SContext&) { s.ZeroForCollision(); }},
        {"an added triangle within the capacity", Nothing,
         [](CSkin& s, SContext&) {
             // Five vertices are in use in a block of six, so the new one fits and gets number 5.
             s.AddTriangles({FillerVertex()}, {0, 1, 5});
         }},
        {"added triangles in a new block", Nothing,
         [](CSkin& s, SContext&) {
             // Two more make seven vertices, one over the capacity of six, which forces a new
             // block.
             s.AddTriangles({FillerVertex(), FillerVertex()}, {0, 5, 6});
         }},
        {"positions copied back from the render buffer",
         [](CSkin& s, SContext& c)
         {
             // The buffer takes vertex 4 at (7, 7, 7) before the restore puts the skin's vertex
             // back to (0, 4, 0.5). Copying from the buffer later brings the old position in
             // again.
             s.GetVertices()[4].m_vecPosition = OrlVec3(7.0f, 7.0f, 7.0f);
             c.m_cBuffer.Add(&s, 0, false);
             s.SetRenderBuffer(&c.m_cBuffer, &c.m_cBuffer);
         },
         [](CSkin& s, SContext&) { s.CopyAmbientOcclusionFromTreeBuffer(OrlVec4(), OrlVec4()); }},
        {"the vertices of a render buffer that draws the skin directly",
         [](CSkin& s, SContext& c) { c.m_cBuffer.AddAndUseDirectly(&s, 0, false); },
         [](CSkin&, SContext& c) { c.m_cBuffer.GetVertexData()[1].m_vecPosition.z = -4.0f; }},
        {"the source of a back skin with a thickness", Nothing,
         [](CSkin& s, SContext& c) { c.m_cOther.CreateBackSkin(s, 0.5f); }},
        {"a back skin made of another", [&Other](CSkin&, SContext& c) { Other(c.m_cOther); },
         [](CSkin& s, SContext& c) { s.CreateBackSkin(c.m_cOther, 0.0f); }},
        {"made two-sided", Nothing, [](CSkin& s, SContext&) { s.MakeTwoSided(); }, false},
        {"writable indices", Nothing, [](CSkin& s, SContext&) { s.GetIndices()[0] = 4; }, false},
        {"writable quad indices",
         [](CSkin& s, SContext&) {
             // The quad list has to exist before the restore, because making it is a write as well
             // and would drop the mark ahead of the one under test.
             s.CopyQuadIndices({0, 1, 2, 3}, true);
         },
         [](CSkin& s, SContext&) { s.GetQuadIndices()[3] = 4; }, false},
        {"an index count", Nothing, [](CSkin& s, SContext&) { s.SetNumIndices(3); }, false},
        {"cleared indices", Nothing, [](CSkin& s, SContext&) { s.ClearIndices(false); }, false},
        {"copied indices", Nothing,
         [](CSkin& s, SContext&) {
             s.CopyIndices({0, 1, 4});
         },
         false},
        {"indices copied from a skin", [&Other](CSkin&, SContext& c) { Other(c.m_cOther); },
         [](CSkin& s, SContext& c)
         {
             // This changes the other skin alone; the write under test is the copy that follows.
             c.m_cOther.CopyIndices({4, 3, 2, 1, 0, 1, 2, 3, 4});
             s.CopyIndices(c.m_cOther);
         },
         false},
        {"copied quads", Nothing,
         [](CSkin& s, SContext&) {
             s.CopyQuadIndices({0, 1, 2, 4}, false);
         },
         false},
        {"reversed winding", Nothing, [](CSkin& s, SContext&) { s.ReverseWinding(); }, false},
        {"inverted", Nothing, [](CSkin& s, SContext&) { s.Invert(); }, false},
        {"a strip index by index", Nothing,
         [](CSkin& s, SContext&)
         {
             unsigned int uiCursor = 0;
             s.StartNewStrip();
             for (const unsigned int uiIndex : {4u, 3u, 2u})
             {
                 s.ReportNextStripIndex(uiCursor, uiIndex);
             }
             s.FinalizeStrips(uiCursor);
         },
         false},
        {"a whole strip", Nothing,
         [](CSkin& s, SContext&)
         {
             // Position 3 is where the second of the three triangles starts, so the strip
             // overwrites that one.
             unsigned int uiCursor = 3;
             const unsigned int auiStrip[] = {4, 3, 2};
             s.AddStrip(uiCursor, auiStrip, 3);
         },
         false},
        {"the index count of finished strips", Nothing, [](CSkin& s, SContext&) { s.FinalizeStrips(6); },
         false},
        {"winding turned to the normals", Nothing,
         [](CSkin& s, SContext&) { s.FixWindingForNormals(false, nullptr, 0, 0); }, false},
        {"quadified", Nothing, [](CSkin& s, SContext&) { s.Quadify(); }, false},
        {"the count lowered", Nothing, [](CSkin& s, SContext&) { s.SetNumVerticesActuallyUsed(3); }, false},
        {"the count decremented", Nothing, [](CSkin& s, SContext&) { s.DecrementVertices(2); }, false},
        {"cleared", Nothing, [](CSkin& s, SContext&) { s.Clear(); }, false},
        {"tessellated", Nothing, [](CSkin& s, SContext&) { s.Tesselate(2.0f); }},
        {"texture coordinates cut at the tile seams",
         [](CSkin& s, SContext&)
         {
             // Vertices 0 and 1 share a triangle whose u now runs from 0.5 to 1.5, across the seam
             // at 1, so there is something to cut.
             s.GetVertices()[0].m_fU = 0.5f;
             s.GetVertices()[1].m_fU = 1.5f;
         },
         [](CSkin& s, SContext&) { s.Ensure01UVs(); }},
        {"a binary skin file loaded",
         [&Other](CSkin&, SContext& c)
         {
             Other(c.m_cOther);
             // A failed ASSERT_TRUE returns from this lambda alone, so the loop below would still
             // go on with this writer.
             ASSERT_TRUE(c.m_cOther.SaveBinarySkin(c.m_cDir.File("other.skd")));
         },
         [](CSkin& s, SContext& c) { ASSERT_TRUE(s.LoadBinarySkin(c.m_cDir.File("other.skd"))); }},
    };
    for (const SWriter& sWriter : asWriters)
    {
        SContext sContext;
        CSkin cSkin = MakeSkin(6, {0, 1, 2, 1, 3, 2, 2, 3, 4});
        for (unsigned int i = 0; i < 6; ++i)
        {
            cSkin.GetExtras()[i].m_vecKeptPosition =
                OrlVec3(static_cast<float>(i % 2), static_cast<float>(i), 0.5f * static_cast<float>(i % 3));
        }
        // The block still holds six vertices, but the restore goes by the count of five. Vertex 5
        // therefore stays at (5, 10, 15) with a kept position of (1, 5, 1), and a writer that
        // raises the count exposes the difference.
        cSkin.SetNumVerticesActuallyUsed(5);
        sWriter.m_fnPrepare(cSkin, sContext);
        EXPECT_FALSE(cSkin.PositionsAreKept()) << sWriter.m_pszName;
        OrlBox3 cBox;
        // Without the mark a box is not accepted: the call has no effect and GetKeptBox returns
        // false. The same call succeeds after the restore.
        cSkin.KeepBox(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
        EXPECT_FALSE(cSkin.GetKeptBox(cBox)) << sWriter.m_pszName;
        cSkin.RestorePositions();
        ASSERT_TRUE(cSkin.PositionsAreKept()) << sWriter.m_pszName;
        cSkin.KeepBox(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 1.0f, 1.0f)));
        ASSERT_TRUE(cSkin.GetKeptBox(cBox)) << sWriter.m_pszName;
        EXPECT_EQ(OrlVec3(1.0f, 1.0f, 1.0f), cBox.m_vecMax);

        // Taking the change mark twice with no write in between gives the same number. Zero is not
        // handed out, so it can stand for having no mark.
        const std::uint64_t uiMark = cSkin.TakeChangeMark();
        EXPECT_NE(0u, uiMark) << sWriter.m_pszName;
        EXPECT_EQ(uiMark, cSkin.TakeChangeMark()) << sWriter.m_pszName;
        sWriter.m_fnWrite(cSkin, sContext);
        EXPECT_FALSE(cSkin.PositionsAreKept()) << sWriter.m_pszName;
        // The same writers take back the change mark, and the next mark is a new one.
        EXPECT_FALSE(cSkin.StillHasChangeMark(uiMark)) << sWriter.m_pszName;
        const std::uint64_t uiNext = cSkin.TakeChangeMark();
        EXPECT_NE(uiMark, uiNext) << sWriter.m_pszName;
        EXPECT_NE(0u, uiNext) << sWriter.m_pszName;
        EXPECT_TRUE(cSkin.StillHasChangeMark(uiNext)) << sWriter.m_pszName;
        EXPECT_FALSE(cSkin.GetKeptBox(cBox)) << sWriter.m_pszName;
        // The checks read through a const reference because the writable accessors would drop the
        // very marks that are being checked.
        const CSkin& cRead = cSkin;
        // Compares bits over the vertices that count now, which may be more or fewer than before
        // the write. With none left, as after Clear, the answer is true.
        const auto AllKept = [&cRead]
        {
            for (unsigned int i = 0; i < cRead.GetNumVertices(); ++i)
            {
                if (!SameBytes(&cRead.GetVertices()[i].m_vecPosition, &cRead.GetExtras()[i].m_vecKeptPosition,
                               sizeof(OrlVec3)))
                {
                    return false;
                }
            }
            return true;
        };
        // A writer that moves nothing away from its kept position still drops the mark.
        EXPECT_EQ(sWriter.m_bMoves, !AllKept()) << sWriter.m_pszName;
        // This restore works because the mark is gone; a skin still marked would be skipped and
        // would keep the writer's positions.
        cSkin.RestorePositions();
        EXPECT_TRUE(AllKept()) << sWriter.m_pszName;
        EXPECT_TRUE(cRead.PositionsAreKept()) << sWriter.m_pszName;
    }
}

// Reading a skin through its const side or changing what is neither a position nor an index keeps the
// mark and the kept box, and a restore of a marked skin writes nothing: a position written behind the
// skin's back (through a pointer taken before the restore) stays where it was written.
TEST(Skin, ReadersAndOtherEditsKeepTheKeptMark)
{
    CSkin cSkin = MakeSkin(4, {0, 1, 2, 1, 3, 2});
    // Taken before the restore, as asking for writable vertices afterwards would drop the mark.
    CSkinVertex* pVertices = cSkin.GetVertices();
    // No kept positions were set, so the vertices move to the extras' default. The test needs no
    // more than that position and kept position agree.
    cSkin.RestorePositions();
    const CSkin& cRead = cSkin;
    const std::uint64_t uiMark = cRead.TakeChangeMark();
    EXPECT_EQ(pVertices, cRead.GetVertices());
    EXPECT_EQ(cRead.GetExtras()[0].m_vecKeptPosition, cRead.GetVertices()[0].m_vecPosition);
    cSkin.KeepBox(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(3.0f, 6.0f, 9.0f)));
    // Blend values, bone IDs, LOD positions and occlusion are none of what a restore or a kept box
    // depends on, so changing them must not cost the mark.
    cSkin.SetBlendValues(0.5f);
    cSkin.SetBoneID(7);
    cSkin.CopyPosToLodData();
    cSkin.ClearAmbientOcclusion(true, true);
    OrlBox3 cBox;
    // The skin's own vertices serve as the output, so the preparation writes in place through the
    // earlier pointer.
    cSkin.ProcessSkinForRendering(pVertices, cBox, 3, false);
    EXPECT_TRUE(cSkin.PositionsAreKept());
    EXPECT_TRUE(cSkin.GetKeptBox(cBox));
    EXPECT_EQ(OrlVec3(3.0f, 6.0f, 9.0f), cBox.m_vecMax);
    // The change mark stays as well, and a copy neither takes it nor spoils it.
    EXPECT_TRUE(cRead.StillHasChangeMark(uiMark));
    EXPECT_FALSE(cRead.StillHasChangeMark(0));
    const CSkin cCopy(cSkin);
    EXPECT_FALSE(cCopy.StillHasChangeMark(uiMark));
    EXPECT_EQ(uiMark, cRead.TakeChangeMark());
    // The skin cannot see this write, so code that moves positions has to ask for the vertices
    // again after a restore; a pointer from before it does not drop the mark.
    pVertices[1].m_vecPosition = OrlVec3(8.0f, 8.0f, 8.0f);
    cSkin.RestorePositions();
    EXPECT_EQ(OrlVec3(8.0f, 8.0f, 8.0f), cRead.GetVertices()[1].m_vecPosition);
}

// The buffer's range recorded in the skin can be stale: copying back stays within both skins' vertices.
TEST(Skin, OcclusionCopiesBackFromTheRenderBufferWithinBothVertexCounts)
{
    CSkin cSkin = MakeSkin(4, {0, 1, 2});
    for (unsigned int i = 0; i < 4; ++i)
    {
        cSkin.GetExtras()[i].m_vecAmbientOcclusion.w = 0.1f * static_cast<float>(i + 1);
    }
    CTreeBuffer cBuffer;
    // A skin of two vertices goes into the buffer first, so the range of cSkin starts at 2 and
    // runs up to, but not including, 6. A copy that ignored the start would bring back the wrong
    // vertices.
    CSkin cFirst = MakeSkin(2, {0, 1, 1});
    cBuffer.Add(&cFirst, 0, false);
    cBuffer.Add(&cSkin, 1, false);
    cSkin.SetRenderBuffer(&cBuffer, &cBuffer);
    EXPECT_EQ(cSkin.GetBufferFirstVertex(), 2u);
    EXPECT_EQ(cSkin.GetBufferEndVertex(), 6u);
    for (unsigned int i = 0; i < 4; ++i)
    {
        // The skin is overwritten after it was added, so the values checked below can have come
        // from nowhere but the buffer.
        cSkin.GetVertices()[i].m_vecPosition = OrlVec3(-1.0f, -1.0f, -1.0f);
        cSkin.GetVertices()[i].m_fPositionW = 0.0f;
    }
    cSkin.CopyAmbientOcclusionFromTreeBuffer(OrlVec4(), OrlVec4());
    EXPECT_EQ(cSkin.GetVertices()[3].m_vecPosition, OrlVec3(3.0f, 6.0f, 9.0f));
    // The buffer carries the occlusion's w in the word after the position, 0.1 * 4 = 0.4 for
    // vertex 3.
    EXPECT_FLOAT_EQ(cSkin.GetVertices()[3].m_fPositionW, 0.4f);

    // A range past the buffer's end copies only what the buffer holds.
    cSkin.SetBufferRange(0, 0, 4, 100);
    // Of the range 4 to 100 the buffer of six vertices holds just 4 and 5, which are the skin's
    // vertices 2 and 3. Their occlusion of 0.3 and 0.4 lands in vertices 0 and 1, and vertex 2
    // keeps the zero set here.
    cSkin.GetVertices()[2].m_fPositionW = 0.0f;
    cSkin.CopyAmbientOcclusionFromTreeBuffer(OrlVec4(), OrlVec4());
    EXPECT_FLOAT_EQ(cSkin.GetVertices()[0].m_fPositionW, 0.3f);
    EXPECT_FLOAT_EQ(cSkin.GetVertices()[1].m_fPositionW, 0.4f);
    EXPECT_EQ(cSkin.GetVertices()[2].m_fPositionW, 0.0f);
}

// --- Rendering

TEST(Skin, RenderCopiesCarryAnchorOcclusionPickIndexAndExtraCoordinates)
{
    CSkin cSkin = MakeSkin(2, {0, 1, 1});
    cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 4.0f), true);
    cSkin.GetExtras()[1].m_vecAmbientOcclusion.w = 0.25f;
    cSkin.GetExtras()[1].m_afExtraTexCoords[0] = 0.5f;
    cSkin.GetExtras()[1].m_afExtraTexCoords[1] = 0.75f;
    std::vector<CSkinVertex> vOut(2);
    OrlBox3 cBox;
    cSkin.ProcessSkinForRendering(vOut.data(), cBox, 0x01020304u, true);
    // The anchor of a relative skin travels in a field of its own, beside the occlusion in
    // m_fPositionW and the pick index.
    EXPECT_EQ(vOut[1].m_vecAnchor, OrlVec3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(vOut[1].m_fPositionW, 0.25f);
    EXPECT_EQ(vOut[1].m_uiPickIndex, 0x01020304u);
    // The two extra texture coordinates use x and y of the output's binormal, with zero in z.
    EXPECT_EQ(vOut[1].m_vecBinormal, OrlVec3(0.5f, 0.75f, 0.0f));
    // The skin's own vertex is prepared as well, its binormal kept.
    EXPECT_EQ(cSkin.GetVertices()[1].m_fPositionW, 0.25f);
    EXPECT_EQ(cSkin.GetVertices()[1].m_vecBinormal, OrlVec3(0.0f, 1.0f, 0.0f));
    // Without a processing box the caller's box stays as it was.
    EXPECT_FALSE(cBox.IsValid());
    cSkin.SetProcessingValues(OrlBox3(OrlVec3(-1.0f, -1.0f, -1.0f), OrlVec3(1.0f, 2.0f, 3.0f)));
    // The box handed back is the one set beforehand and is not worked out from the vertices: the
    // anchor would lift vertex 1 to z = 7, yet the upper corner stays at 3.
    cSkin.ProcessSkinForRendering(vOut.data(), cBox, 0, false);
    EXPECT_EQ(cBox.m_vecMax, OrlVec3(1.0f, 2.0f, 3.0f));
}

TEST(Skin, RenderPreparationIsTheSameOnOneAndManyThreads)
{
    const unsigned int n = 50000;
    CSkin cSkin = MakeSkin(n, {});
    for (unsigned int i = 0; i < n; ++i)
    {
        // The sine gives the vertices varying occlusion, so a value written to the wrong vertex or
        // left out would show.
        cSkin.GetExtras()[i].m_vecAmbientOcclusion.w = std::sin(static_cast<float>(i));
    }
    std::vector<CSkinVertex> vOne(n);
    std::vector<CSkinVertex> vMany(n);
    OrlBox3 cBox;
    // The thread count is a setting that outlives this test, so the earlier maximum is put back
    // once both runs are done.
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(1);
    // This call also prepares the skin's own vertices, so the second run starts from prepared
    // ones. The output has to be the same byte for byte even so.
    cSkin.ProcessSkinForRendering(vOne.data(), cBox, 3, true);
    omp_set_num_threads(16);
    cSkin.ProcessSkinForRendering(vMany.data(), cBox, 3, true);
    omp_set_num_threads(nThreads);
    EXPECT_TRUE(SameBytes(vOne.data(), vMany.data(), n * sizeof(CSkinVertex)));
}
