#include "geometry/CCatmullClark.h"
#include "geometry/CQuad.h"

#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(QuadTest, NewQuadIsUnsetFreeAndCarriesUnitCornerValues)
{
    const CQuad cQuad;
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(cQuad.m_anVertices[i], -1);
        EXPECT_EQ(cQuad.m_afCornerValues[i], 1.0f);
    }
    EXPECT_TRUE(cQuad.m_bAvailable);
    EXPECT_VEC3_NEAR(cQuad.m_vecNormal, OrlVec3(0.0f, 0.0f, 0.0f), 0.0f);
}

// The first triangle's normal enters normalised, the second's cross product as it is: a large, flat quad
// is dominated by its second half.
struct SNormalCase
{
    const char* m_pName;
    OrlVec3 p0, p1, p2, p3;
    OrlVec3 m_vecExpected;
};

const SNormalCase c_aNormalCases[] = {
    {"UnitSquareFacesUp", {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}},
    {"ReversedWindingFacesDown", {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, -1}},
    // First half flat in XY (unit +Z), second half a cross product of length 17.3 along (1, -1, 1): the
    // sum leans far towards the second half.
    {"UnnormalisedSecondHalfDominates",
     {0, 0, 0},
     {1, 0, 0},
     {1, 1, 0},
     {-9, 1, 10},
     {0.55814557f, -0.55814557f, 0.61396013f}},
    {"DegenerateQuadStaysZero", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}},
};

TEST(QuadTest, FaceNormalWeighsTheTwoHalvesUnequally)
{
    for (const SNormalCase& sCase : c_aNormalCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        EXPECT_VEC3_NEAR(CQuad::FaceNormal(sCase.p0, sCase.p1, sCase.p2, sCase.p3), sCase.m_vecExpected,
                         1e-5f);
    }
}

TEST(QuadTest, ComputeNormalReadsTheIndexedVerticesAndRejectsIndicesOutside)
{
    std::vector<CSubDivVertex> vVertices(5);
    vVertices[4].m_vecPosition = OrlVec3(0, 0, 0);
    vVertices[2].m_vecPosition = OrlVec3(1, 0, 0);
    vVertices[0].m_vecPosition = OrlVec3(1, 1, 0);
    vVertices[3].m_vecPosition = OrlVec3(0, 1, 0);
    CQuad cQuad;
    cQuad.m_anVertices[0] = 4;
    cQuad.m_anVertices[1] = 2;
    cQuad.m_anVertices[2] = 0;
    cQuad.m_anVertices[3] = 3;
    EXPECT_VEC3_NEAR(cQuad.ComputeNormal(vVertices), OrlVec3(0, 0, 1), 1e-6f);
    cQuad.m_anVertices[3] = 5;
    EXPECT_VEC3_NEAR(cQuad.ComputeNormal(vVertices), OrlVec3(0, 0, 0), 0.0f);
    cQuad.m_anVertices[3] = -1;
    EXPECT_VEC3_NEAR(cQuad.ComputeNormal(vVertices), OrlVec3(0, 0, 0), 0.0f);
}

TEST(SubDivFaceTest, CornerFieldsSitAtTheirFloatOffsets)
{
    SSubDivCorner sCorner;
    sCorner.m_vecPosition = OrlVec3(0, 1, 2);
    sCorner.m_vecDisplacement = OrlVec3(3, 4, 5);
    sCorner.m_vecOffset = OrlVec3(6, 7, 8);
    sCorner.m_fRelaxWeight = 9;
    sCorner.m_fU = 10;
    sCorner.m_fV = 11;
    sCorner.m_afWind[0] = 12;
    sCorner.m_afWind[3] = 15;
    sCorner.m_fPercent = 16;
    float afWords[17];
    std::memcpy(afWords, &sCorner, sizeof(afWords));
    const int anIndex[] = {0, 2, 3, 5, 6, 8, 9, 10, 11, 12, 15, 16};
    for (int nIndex : anIndex)
    {
        EXPECT_EQ(afWords[nIndex], static_cast<float>(nIndex)) << nIndex;
    }
    EXPECT_EQ(afWords[13], 0.0f);
}

TEST(SubDivFaceTest, NewFaceTakesNoPartAndIndexesItsCorners)
{
    SSubDivFace sFace;
    EXPECT_EQ(sFace.m_pOwner, nullptr);
    EXPECT_FALSE(sFace.m_bActive);
    EXPECT_FALSE(sFace.m_bQuad);
    sFace[2].m_fV = 0.5f;
    EXPECT_EQ(sFace.m_aCorners[2].m_fV, 0.5f);
    EXPECT_EQ(sFace[3].m_fPercent, 0.0f);
}

TEST(CatmullClarkTest, FixedCapacityDropsFacesPastIt)
{
    struct SData
    {
    };
    CCatmullClark<SData> cStep;
    cStep.SetFixedCapacity(2);
    SSubDivFace sFace;
    EXPECT_TRUE(cStep.AddFace(sFace));
    EXPECT_TRUE(cStep.AddFace(sFace));
    EXPECT_FALSE(cStep.AddFace(sFace));
    EXPECT_EQ(cStep.GetFaces().size(), 2u);
    cStep.SetFixedCapacity(0);
    EXPECT_TRUE(cStep.AddFace(sFace));
    EXPECT_EQ(cStep.GetFaces().size(), 3u);
}
} // namespace
