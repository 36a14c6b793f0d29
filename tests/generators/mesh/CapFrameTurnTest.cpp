// The lip's frame turn: a run of vertices turned four at once gives the bits of the one-vertex turn, in
// the ordinary case and at every early return (null normal or target, parallel and nearly parallel
// directions, opposite ones, NaN), and the turn takes the normal onto the target.
#include "generators/mesh/CapFrameTurn.h"

#include "geometry/CSkinVertex.h"

#include "framework/OrlVector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Most fields depend on the seed, so a value that slips into a neighbouring lane shows up. The
// defaults come first because the comparison later covers the whole vertex, including fields not
// set here.
CSkinVertex FramedVertex(const OrlVec3& vecNormal, float fSeed)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    cVertex.m_vecNormal = vecNormal;
    cVertex.m_fNormalW = fSeed;
    cVertex.m_vecBinormal = OrlVec3(0.3f * fSeed, 1.0f, -0.2f);
    cVertex.m_fBinormalW = -fSeed;
    cVertex.m_vecTangent = OrlVec3(1.0f, 0.1f, 0.4f * fSeed);
    cVertex.m_fU = 0.25f + fSeed;
    cVertex.m_fV = 0.75f - fSeed;
    return cVertex;
}

TEST(CapFrameTurn, ARunTurnedFourAtOnceHasTheBitsOfSingleTurns)
{
    const float fNan = std::numeric_limits<float>::quiet_NaN();
    // {normal, target}: the early returns among ordinary turns.
    const OrlVec3 aavecCases[][2] = {
        {OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f)},
        {OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f)},
        {OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, 0.0f)},
        {OrlVec3(0.0f, 0.0f, 2.0f), OrlVec3(0.0f, 0.0f, 5.0f)},
        {OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(1e-6f, 0.0f, 1.0f)},
        {OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, 0.0f, -1.0f)},
        {OrlVec3(0.0f, 1.0f, 1.0f), OrlVec3(0.0f, -1.0f, -1.0f)},
        {OrlVec3(fNan, 0.0f, 1.0f), OrlVec3(1.0f, 0.0f, 0.0f)},
        {OrlVec3(0.0f, 0.0f, 1.0f), OrlVec3(0.0f, fNan, 0.0f)},
        {OrlVec3(1e-30f, 0.0f, 0.0f), OrlVec3(0.0f, 1e-30f, 0.0f)},
        {OrlVec3(1e30f, 1e30f, 0.0f), OrlVec3(0.0f, 1.0f, 0.0f)},
        {OrlVec3(0.6f, -0.8f, 0.0f), OrlVec3(-0.5f, 0.5f, 0.7f)},
    };
    std::vector<CSkinVertex> vVertices;
    std::vector<OrlVec3> vTargets;
    for (const auto& avecCase : aavecCases)
    {
        vVertices.push_back(FramedVertex(avecCase[0], static_cast<float>(vVertices.size()) * 0.1f));
        vTargets.push_back(avecCase[1]);
    }
    std::mt19937 cRandom(7);
    std::uniform_real_distribution<float> cValue(-2.0f, 2.0f);
    // 63 vertices are 15 groups of four and a remainder of three. Dropping 0 to 3 from the front
    // gives remainders of 3, 2, 1 and 0.
    while (vVertices.size() < 63)
    {
        const OrlVec3 vecNormal(cValue(cRandom), cValue(cRandom), cValue(cRandom));
        vVertices.push_back(FramedVertex(vecNormal, cValue(cRandom)));
        vTargets.emplace_back(cValue(cRandom), cValue(cRandom), cValue(cRandom));
    }
    // Every case in every lane of a group of four, and in the one-at-a-time remainder.
    for (std::size_t uiShift = 0; uiShift < 4; ++uiShift)
    {
        std::vector<CSkinVertex> vRun(vVertices.begin() + static_cast<std::ptrdiff_t>(uiShift),
                                      vVertices.end());
        // Copied before the run is turned, since both functions work in place and must start from
        // the same input.
        std::vector<CSkinVertex> vSingle = vRun;
        // The targets skip the same number of entries as the vertices, or the pairs would come
        // apart.
        dvcap::TurnFramesOnto(vRun.data(), vTargets.data() + uiShift, static_cast<unsigned int>(vRun.size()));
        for (std::size_t i = 0; i < vSingle.size(); ++i)
        {
            dvcap::TurnFrameOnto(vSingle[i], vTargets[i + uiShift]);
            // Comparing bytes lets identical NaNs match and tells -0 from 0, which float equality
            // does not.
            EXPECT_EQ(0, std::memcmp(&vRun[i], &vSingle[i], sizeof(CSkinVertex))) << "vertex " << i + uiShift;
        }
    }
}

TEST(CapFrameTurn, TakesTheNormalOntoTheTargetAndKeepsTheFrameRigid)
{
    CSkinVertex cVertex = FramedVertex(OrlVec3(0.0f, 0.0f, 1.0f), 0.0f);
    cVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    cVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    // Five vertices cover one group of four and one leftover vertex.
    std::vector<CSkinVertex> vVertices(5, cVertex);
    // The target is deliberately not of unit length. The turn is 45 degrees about y, so the normal
    // ends at (sqrt(0.5), 0, sqrt(0.5)) and the binormal, lying on the axis, stays put.
    std::vector<OrlVec3> vTargets(5, OrlVec3(1.0f, 0.0f, 1.0f));
    dvcap::TurnFramesOnto(vVertices.data(), vTargets.data(), 5);
    const float fHalf = std::sqrt(0.5f);
    for (const CSkinVertex& cTurned : vVertices)
    {
        EXPECT_NEAR(fHalf, cTurned.m_vecNormal.x, 1e-6f);
        EXPECT_NEAR(0.0f, cTurned.m_vecNormal.y, 1e-6f);
        EXPECT_NEAR(fHalf, cTurned.m_vecNormal.z, 1e-6f);
        EXPECT_NEAR(1.0f, cTurned.m_vecBinormal.y, 1e-6f);
        EXPECT_NEAR(0.0f, cTurned.m_vecTangent.Dot(cTurned.m_vecNormal), 1e-6f);
    }
}
} // namespace
