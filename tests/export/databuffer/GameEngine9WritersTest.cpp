/*
 * Builds tree, level, bone and wind writers in memory, turns them into file bytes and reads those
 * back with the test reader, then compares the parsed items with what went in. A parsed file is a
 * tree of SItem nodes reached by position, so the item numbers in the checks stand for the file's
 * layout: 5 for the levels of detail, 15 for the wind, 20 for the bones. Vertex conversion, wind
 * cells and bounds are checked on the functions' own results, without a file. Size checks with
 * ASSERT come before the indexing that relies on them.
 */
#include "export/databuffer/GameEngine9Writers.h"

#include "geometry/CTreeGeometry.h"

#include "tests/export/databuffer/DataBufferFixture.h"
#include "tests/support/readers/GameEngine9Schema.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace DravolithDataBuffer::GameEngine9;

namespace
{
// Serialises the tree and parses the result. A parse error is recorded with EXPECT, since ASSERT
// cannot be used in a function that returns a value; the caller then goes on with whatever the
// reader had filled in. Pass pBytes to check raw offsets as well.
dvreaders::SItem Read(CTreeWriter& cTree, std::vector<unsigned char>* pBytes = nullptr)
{
    const std::vector<unsigned char> vBytes = DravolithDataBuffer::FileBytes(cTree);
    if (pBytes != nullptr)
        *pBytes = vBytes;
    dvreaders::SItem sRoot;
    std::string strError;
    EXPECT_TRUE(dvreaders::ReadGameEngine9File(vBytes, sRoot, strError)) << strError;
    return sRoot;
}

TEST(GameEngine9Writers, EmptyArraysAreOneWordAndLaterItemsKeepTheirPlaces)
{
    CTreeWriter cTree;
    cTree.Clear();
    cTree.m_strTexturePacking = "Std";
    std::vector<unsigned char> vBytes;
    const dvreaders::SItem sRoot = Read(cTree, &vBytes);
    // The later checks index up to item 20, so a shorter root has to end the test here.
    ASSERT_EQ(sRoot.m_vItems.size(), 21u);
    EXPECT_EQ(sRoot.m_vItems[0].m_uiValue, 9u);
    EXPECT_EQ(sRoot.m_vItems[1].m_uiValue, 0u) << "cleared: the export writes 5";
    EXPECT_EQ(sRoot.m_vItems[12].m_strValue, "Std");
    EXPECT_EQ(sRoot.m_vItems[20].m_uiCount, 0u);
    // The root header's offsets: the empty arrays (LODs, collision objects, materials, bones) and the
    // information items take one word each.
    const auto fnOffset = [&](int i)
    {
        // Offsets are 32-bit words that follow the 16-byte signature and the 4-byte item count, so
        // offset 5 is read from byte 16 + 4 + 20 = 40. The copy avoids reading a byte buffer
        // through an integer pointer.
        std::uint32_t uiOffset = 0;
        std::memcpy(&uiOffset, vBytes.data() + 16 + 4 + 4 * i, 4);
        return uiOffset;
    };
    // An empty array is just its count, so the next item must start 4 bytes later. A larger gap
    // would mean that an empty array still writes something after its count.
    for (int i : {5, 7, 10})
        EXPECT_EQ(fnOffset(i + 1) - fnOffset(i), 4u) << i;
    // Offsets count from the end of the signature, which is why 16 is taken off the file size.
    // With the last item at offset 200, its one word ends at 204 and the file is 220 bytes long.
    EXPECT_EQ(fnOffset(20) + 4, vBytes.size() - 16) << "the bones end the file";
    // Tree information: six items, its item array u32 0 at the end.
    EXPECT_EQ(sRoot.m_vItems[3].m_vItems.size(), 6u);
    EXPECT_TRUE(sRoot.m_vItems[3].m_vItems[5].m_vItems.empty());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(vBytes.data()), 16), "Dravolith9______");
}

TEST(GameEngine9Writers, RecordsKeepTheirFieldsAndZeroFill)
{
    CTreeWriter cTree;
    cTree.Clear();
    CLodWriter cLod;
    SVertex sVertex{};
    sVertex.m_afAnchor[2] = 2.5f;
    sVertex.m_bFacingLeaf = 1;
    sVertex.m_uiBoneID = 77;
    // The second vertex is left at its defaults, so the fill bytes are checked on a record with
    // values and on one without.
    cLod.m_vecVertices = {sVertex, SVertex()};
    cLod.m_vecIndices = {0, 1, 0};
    SDrawCall sCall;
    sCall.m_uiMaterialIndex = 3;
    sCall.m_bFacingLeaves = 1;
    sCall.m_uiNumIndices = 3;
    cLod.m_vecDrawCalls = {sCall};
    // The second level stays empty, to show that it keeps its own place in the array instead of
    // being dropped.
    cTree.m_vecLods = {cLod, CLodWriter()};
    SBone sBone;
    sBone.m_uiID = 4;
    sBone.m_uiParentID = 2;
    sBone.m_fRadius = 0.75f;
    cTree.m_vecBones = {sBone};
    const dvreaders::SItem sRoot = Read(cTree);
    ASSERT_EQ(sRoot.m_vItems[5].m_vItems.size(), 2u);
    const dvreaders::SItem& sLod = sRoot.m_vItems[5].m_vItems[0];
    const std::vector<dvreaders::SGameEngine9Vertex> vVertices =
        dvreaders::GameEngine9Vertices(sLod.m_vItems[0]);
    ASSERT_EQ(vVertices.size(), 2u);
    // The values used here, such as 2.5 and 0.75, are exact in binary, so plain equality is enough
    // after the round trip.
    EXPECT_EQ(vVertices[0].m_afAnchor[2], 2.5f);
    EXPECT_EQ(vVertices[0].m_uiFacingLeaf, 1);
    EXPECT_EQ(vVertices[0].m_uiBoneId, 77u);
    // The test sets no fill byte itself. Joining the three with OR gives 0 only when each of them
    // is 0.
    for (const auto& v : vVertices)
        EXPECT_EQ(v.m_auiFill[0] | v.m_auiFill[1] | v.m_auiFill[2], 0);
    EXPECT_EQ(dvreaders::GameEngine9Indices(sLod.m_vItems[1]), (std::vector<std::uint32_t>{0, 1, 0}));
    const auto vCalls = dvreaders::GameEngine9DrawCalls(sLod.m_vItems[2]);
    ASSERT_EQ(vCalls.size(), 1u);
    EXPECT_EQ(vCalls[0].m_uiMaterial, 3u);
    EXPECT_EQ(vCalls[0].m_uiFacingLeaves, 1);
    EXPECT_EQ(vCalls[0].m_auiFill[0] | vCalls[0].m_auiFill[1] | vCalls[0].m_auiFill[2], 0);
    EXPECT_EQ(vCalls[0].m_uiIndexCount, 3u);
    // A level without vertices still has its three counts of 0.
    const dvreaders::SItem& sEmpty = sRoot.m_vItems[5].m_vItems[1];
    EXPECT_EQ(sEmpty.m_vItems[0].m_uiCount + sEmpty.m_vItems[1].m_uiCount + sEmpty.m_vItems[2].m_uiCount, 0u);
    const auto vBones = dvreaders::GameEngine9Bones(sRoot.m_vItems[20]);
    ASSERT_EQ(vBones.size(), 1u);
    EXPECT_EQ(vBones[0].m_uiId, 4u);
    EXPECT_EQ(vBones[0].m_uiParentId, 2u);
    EXPECT_EQ(vBones[0].m_fRadius, 0.75f);
}

struct SVertexCase
{
    // Held as an int so that the table can mix the named constants with plain numbers; the test
    // narrows it to the byte that the vertex stores.
    int m_nGeometryType;
    std::uint8_t m_uiFacingLeaf;
};

TEST(GameEngine9Writers, OnlyCameraFacingLeavesAreFacingLeaves)
{
    const SVertexCase aCases[] = {{GEOMETRY_BRANCHES, 0},
                                  {GEOMETRY_LEAVES, 0},
                                  {GEOMETRY_CAMERA_FACING_LEAVES, 1},
                                  {GEOMETRY_UNSET, 0},
                                  {0, 0},
                                  {4, 0}};
    for (const SVertexCase& sCase : aCases)
    {
        SExportVertex v;
        // The cast keeps the low eight bits, so a negative constant would arrive as a large byte,
        // for instance -1 as 255. Such a value must not count as a facing leaf either.
        v.m_eChunkGeometryType = static_cast<std::uint8_t>(sCase.m_nGeometryType);
        const SVertex s = ConvertVertex(v, OrlMatrix3(), SWindGrid());
        EXPECT_EQ(s.m_bFacingLeaf, sCase.m_uiFacingLeaf) << sCase.m_nGeometryType;
        EXPECT_EQ(s.m_auiFill[0] | s.m_auiFill[1] | s.m_auiFill[2], 0);
    }
}

TEST(GameEngine9Writers, VerticesAreInExportAxes)
{
    // Scale 2 with y and z swapped.
    OrlMatrix3 mtx;
    // The matrix is symmetric, so the result does not depend on whether it is applied by rows or
    // by columns. The anchor (1, 2, 3) becomes (2, 6, 4).
    mtx(1, 1) = 0.0f;
    mtx(2, 2) = 0.0f;
    mtx(1, 2) = 2.0f;
    mtx(2, 1) = 2.0f;
    mtx(0, 0) = 2.0f;
    SExportVertex v;
    v.m_vecAnchor = OrlVec3(1.0f, 2.0f, 3.0f);
    v.m_vecOffset = OrlVec3(0.5f, 0.0f, 0.0f);
    // The matrix turns this into (0, 2, 0), of length 2, so the length check below fails if the
    // normal is not normalised after the transform.
    v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
    v.m_vecTexCoord = OrlVec2(0.25f, 0.75f);
    v.m_vecVertexColor = OrlVec3(0.1f, 0.2f, 0.3f);
    v.m_fVertexAlpha = 0.5f;
    v.m_nBoneId = 9;
    // Branch 1 points along +x, branch 2 along -x.
    v.m_afWind[3] = 1.0f;
    // Slots 3 and 10 feed the two branch directions, 6 the first branch's weight and 14 the
    // ripple. The weight and the ripple have different values, so that mixed-up slots show.
    v.m_afWind[10] = -1.0f;
    v.m_afWind[6] = 0.125f;
    v.m_afWind[14] = 0.625f;
    // Computed with the same product as the export is expected to use, so that the components can
    // be compared exactly.
    const OrlVec3 vecAnchor = mtx * v.m_vecAnchor;
    const SVertex s = ConvertVertex(v, mtx, SWindGrid());
    EXPECT_EQ(s.m_afAnchor[0], vecAnchor.x);
    EXPECT_EQ(s.m_afAnchor[1], vecAnchor.y);
    EXPECT_EQ(s.m_afAnchor[2], vecAnchor.z);
    EXPECT_FLOAT_EQ(std::sqrt(s.m_afNormal[0] * s.m_afNormal[0] + s.m_afNormal[1] * s.m_afNormal[1] +
                              s.m_afNormal[2] * s.m_afNormal[2]),
                    1.0f)
        << "normals are normalised after the scale";
    EXPECT_EQ(s.m_afTexcoord[0], 0.25f);
    EXPECT_EQ(s.m_afTexcoord[1], 0.75f);
    EXPECT_EQ(s.m_afColor[2], 0.3f);
    EXPECT_EQ(s.m_fBlend, 0.5f);
    EXPECT_EQ(s.m_uiBoneID, 9u);
    // Both packed directions share the fraction 119/256 = 0.46484375, and turning x from -1 to +1
    // adds exactly 16. These sums are exact in a float, so equality is safe.
    EXPECT_EQ(s.m_fWindBranch1Dir, 16.46484375f);
    EXPECT_EQ(s.m_fWindBranch2Dir, 0.46484375f);
    EXPECT_EQ(s.m_fWindBranch1Weight, 0.125f);
    EXPECT_EQ(s.m_fWindRipple, 0.625f);
}

TEST(GameEngine9Writers, WindCellsNumberTheGrid)
{
    OrlMatrix3 mtx;
    const SWindGrid sGrid = MakeWindGrid(OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(5.0f, 5.0f, 6.0f)), mtx);
    // The grid's size is the extent plus one on each axis: 5 + 1 = 6 for x and 6 + 1 = 7 for z.
    EXPECT_EQ(sGrid.m_vecSize.x, 6.0f);
    EXPECT_EQ(sGrid.m_vecSize.z, 7.0f);
    struct SCase
    {
        OrlVec3 m_vecPosition;
        float m_fCell;
    };
    // Cell i + 6 j + 36 l of the unit cells, ÷ 256.
    const SCase aCases[] = {{OrlVec3(0.0f, 0.0f, 0.0f), 0.0f},
                            {OrlVec3(5.0f, 5.0f, 6.0f), 251.0f / 256.0f},
                            {OrlVec3(1.0f, 2.0f, 3.0f), (1 + 12 + 108) / 256.0f},
                            {OrlVec3(0.49f, 0.51f, 0.0f), 6.0f / 256.0f}};
    for (const SCase& sCase : aCases)
        EXPECT_EQ(WindCell(sGrid, sCase.m_vecPosition), sCase.m_fCell) << sCase.m_fCell * 256.0f;
}

TEST(GameEngine9Writers, FlatEmptyAndZeroScaleModelsHaveFiniteCells)
{
    OrlMatrix3 mtxIdentity;
    OrlMatrix3 mtxZero = mtxIdentity;
    for (int i = 0; i < 9; ++i)
        mtxZero[i] = 0.0f;
    struct SCase
    {
        OrlBox3 m_boxBounds;
        const OrlMatrix3* m_pMatrix;
    };
    // One box is flat in z, one is default constructed, and one is a point under a matrix of
    // zeros. Each can leave an axis without extent, where a plain division by it would give
    // infinity or NaN.
    const SCase aCases[] = {
        {OrlBox3(OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(2.0f, 3.0f, 1.0f)), &mtxIdentity},
        {OrlBox3(), &mtxIdentity},
        {OrlBox3(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(0.0f, 0.0f, 0.0f)), &mtxZero},
    };
    for (const SCase& sCase : aCases)
    {
        const SWindGrid sGrid = MakeWindGrid(sCase.m_boxBounds, *sCase.m_pMatrix);
        // The last point lies outside the flat box on all three axes, so the cell must stay finite
        // for positions beyond the bounds too.
        for (const OrlVec3& p :
             {OrlVec3(1.0f, 1.0f, 1.0f), OrlVec3(2.0f, 3.0f, 1.0f), OrlVec3(-1.0f, 9.0f, 0.0f)})
            EXPECT_TRUE(std::isfinite(WindCell(sGrid, p)));
    }
    // The flat axis is cell 0: x 2 of 2 and y 3 of 3 are the last cells, 5 + 6 × 5.
    const SWindGrid sFlat = MakeWindGrid(aCases[0].m_boxBounds, mtxIdentity);
    EXPECT_EQ(WindCell(sFlat, OrlVec3(2.0f, 3.0f, 1.0f)), 35.0f / 256.0f);
    // Bounds that are no box are written as zeros.
    CTreeWriter cTree;
    SetBounds(cTree, OrlBox3());
    for (float fValue : cTree.m_sBounds.m_afValues)
        EXPECT_EQ(fValue, 0.0f);
    // The same writer is used again, so real bounds must replace the zeros. Value 4 is the upper
    // y: the lower corner takes 0 to 2 and the upper corner 3 to 5.
    SetBounds(cTree, aCases[0].m_boxBounds);
    EXPECT_EQ(cTree.m_sBounds.m_afValues[4], 3.0f);
}

TEST(GameEngine9Writers, WindScalesBendsButNotIndependenceOrShimmer)
{
    const Dravolith::CWindStateMgr::SConfigSdk c = dvtest::DistinctWindConfig();
    // A scale other than 1 is needed, or scaled and unscaled values would look the same.
    const float s = 2.0f;
    CTreeWriter cTree;
    FillGameEngine9Wind(cTree.m_sWind, c, s, 0.375f);
    const dvreaders::SItem sRoot = Read(cTree);
    const dvreaders::SItem& sWind = sRoot.m_vItems[15];
    ASSERT_EQ(sWind.m_vItems.size(), 20u);
    const dvreaders::SItem& sCommon = sWind.m_vItems[0];
    ASSERT_EQ(sCommon.m_vItems.size(), 16u);
    EXPECT_EQ(sCommon.m_vItems[0].m_fValue, c.m_sCommon.StrengthResponse);
    EXPECT_EQ(sCommon.m_vItems[11].m_fValue, c.m_sCommon.GustFallScalar);
    EXPECT_EQ(sCommon.m_vItems[15].m_fValue, 0.375f) << "the current strength";
    for (int nLevel = 0; nLevel < 3; ++nLevel)
    {
        SCOPED_TRACE(nLevel);
        const dvreaders::SItem& sLevel = sWind.m_vItems[1 + nLevel];
        const auto& sSource = c.m_asLevels[nLevel];
        // Stops before the loop below reads 20 samples from a curve that is shorter.
        for (int nCurve = 0; nCurve < 5; ++nCurve)
            ASSERT_EQ(sLevel.m_vItems[nCurve].m_vFloats.size(), 20u);
        for (int k = 0; k < 20; ++k)
        {
            // Bend and oscillation grow with the scale, speed is multiplied by 0.1 whatever the
            // scale, and turbulence and flexibility pass through. The expected side repeats the
            // same float multiplication, so rounding is the same on both sides.
            EXPECT_EQ(sLevel.m_vItems[0].m_vFloats[k], sSource.Bend[k] * s);
            EXPECT_EQ(sLevel.m_vItems[1].m_vFloats[k], sSource.Oscillation[k] * s);
            EXPECT_EQ(sLevel.m_vItems[2].m_vFloats[k], sSource.Speed[k] * 0.1f);
            EXPECT_EQ(sLevel.m_vItems[3].m_vFloats[k], sSource.Turbulence[k]);
            EXPECT_EQ(sLevel.m_vItems[4].m_vFloats[k], sSource.Flexibility[k]);
        }
        EXPECT_EQ(sLevel.m_vItems[5].m_fValue, sSource.Independence);
    }
    // The ripple follows the three levels and has four curves before its two single values, so its
    // item numbers differ from a level's from item 3 on.
    const dvreaders::SItem& sRipple = sWind.m_vItems[4];
    for (int k = 0; k < 20; ++k)
    {
        EXPECT_EQ(sRipple.m_vItems[0].m_vFloats[k], c.m_sRipple.Planar[k] * s);
        EXPECT_EQ(sRipple.m_vItems[1].m_vFloats[k], c.m_sRipple.Directional[k] * s);
        EXPECT_EQ(sRipple.m_vItems[2].m_vFloats[k], c.m_sRipple.Speed[k] * 0.1f);
        EXPECT_EQ(sRipple.m_vItems[3].m_vFloats[k], c.m_sRipple.Flexibility[k]);
    }
    EXPECT_EQ(sRipple.m_vItems[4].m_fValue, c.m_sRipple.Shimmer);
    EXPECT_EQ(sRipple.m_vItems[5].m_fValue, c.m_sRipple.Independence);
    EXPECT_EQ(sWind.m_vItems[10].m_fValue, c.HeightStart);
    EXPECT_EQ(sWind.m_vItems[11].m_fValue, c.StretchLimit[0]);
    EXPECT_EQ(sWind.m_vItems[12].m_fValue, c.StretchLimit[1]);
    // Neighbouring flags differ, so a shift by one place shows up.
    const bool abFlags[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sWind.m_vItems[15 + i].m_bValue, abFlags[i]) << i;
}

TEST(GameEngine9Writers, WindWritesNothingThatIsNotFinite)
{
    Dravolith::CWindStateMgr::SConfigSdk c = dvtest::DistinctWindConfig();
    // Finite on its own, but the product with 1e30 is far above the largest float, about 3.4e38,
    // so this sample overflows only after scaling. The other bad inputs are not finite from the
    // start.
    c.m_asLevels[1].Bend[4] = 3.0e38f;
    c.m_asLevels[2].Independence = std::nanf("");
    c.m_sRipple.Shimmer = INFINITY;
    c.HeightStart = std::nanf("");
    for (float fScale : {0.0f, 1.0e30f})
    {
        SCOPED_TRACE(fScale);
        CTreeWriter cTree;
        FillGameEngine9Wind(cTree.m_sWind, c, fScale, std::nanf(""));
        // Copied, not bound to a reference: the root that Read returns is gone at the end of this
        // statement.
        const dvreaders::SItem sWind = Read(cTree).m_vItems[15];
        EXPECT_EQ(sWind.m_vItems[0].m_vItems[15].m_fValue, 0.0f);
        // Level 2 of the configuration is wind item 3, because item 0 holds the common values.
        EXPECT_EQ(sWind.m_vItems[3].m_vItems[5].m_fValue, 0.0f);
        EXPECT_EQ(sWind.m_vItems[4].m_vItems[4].m_fValue, 0.0f);
        EXPECT_EQ(sWind.m_vItems[10].m_fValue, 0.0f);
        for (int nLevel = 1; nLevel <= 4; ++nLevel)
            for (int nCurve = 0; nCurve < 4; ++nCurve)
                for (float fValue : sWind.m_vItems[nLevel].m_vItems[nCurve].m_vFloats)
                    EXPECT_TRUE(std::isfinite(fValue));
    }
}
} // namespace
