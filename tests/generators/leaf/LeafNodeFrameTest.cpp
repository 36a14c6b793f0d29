// The leaf's frame pass: the message it reports, free placement by the distances, welding onto the
// parent's surface and its fall-back, the anchors on the ancestors, the sky-sensitive turn, the ranged
// normal and the flip.
#include "tests/generators/leaf/LeafNodeFixture.h"

#include "generators/kind/TRecordKind.h"

#include "framework/OrlBezierSpline.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using namespace leaftest;

class LeafFrame : public LeafFixture
{
};

bool SameBits(const OrlVec3& a, const OrlVec3& b)
{
    return std::memcmp(&a, &b, sizeof(OrlVec3)) == 0;
}

// Normals of every kind the ranging meets: unit, long, tiny, below the horizon, one whose ranged height
// makes the zero vector, and ones that are not numbers.
const OrlVec3 c_avecRangeNormals[] = {{0.0f, 0.0f, 1.0f},
                                      {0.6f, 0.0f, 0.8f},
                                      {-0.3f, 0.9f, -0.2f},
                                      {1e-20f, -1e-20f, 0.0f},
                                      {12.0f, -7.5f, 3.25f},
                                      {0.0f, 0.0f, -1.0f},
                                      {0.0f, 0.0f, 0.0f},
                                      {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f},
                                      {0.1f, 0.2f, std::numeric_limits<float>::infinity()},
                                      {0.25f, -0.5f, 0.75f},
                                      {-1.0f, 0.0f, 0.0f}};
} // namespace

TEST_F(LeafFrame, EveryFramePassReportsTheKindAsNoLongerSupported)
{
    CLeafNode& cLeaf = Leaf();
    Compute(cLeaf);
    Compute(cLeaf);
    EXPECT_EQ(2, Count(L::c_nNoLongerSupported));
    EXPECT_TRUE(cLeaf.m_bValidPosition.load());
    EXPECT_TRUE(cLeaf.m_bHasSkin.load());
}

TEST_F(LeafFrame, TheDistanceRunsFromTheMinimumToTheMaximumByTheExponent)
{
    struct SCase
    {
        float m_fDistance;
        float m_fExponent;
        float m_fRadius;
        float m_fExpected;
    };
    const SCase aCases[] = {
        // Distance 0 with exponent 1 sits at the minimum; a negative distance counts as 0.
        {0.0f, 1.0f, -1.0f, 0.5f},
        {-0.5f, 1.0f, -1.0f, 0.5f},
        {1.0f, 1.0f, -1.0f, 4.0f},
        {0.5f, 2.0f, -1.0f, 0.5f + 3.5f * 0.25f},
        // A parent radius adds the parent's full radius.
        {0.0f, 1.0f, 0.85f, 1.5f},
    };
    for (const SCase& s : aCases)
    {
        m_pParent->m_fRadius = s.m_fRadius;
        CLeafNode& cLeaf = Leaf();
        Set(cLeaf, L::REC_DISTANCE, s.m_fDistance);
        Set(cLeaf, L::REC_EXPONENT, s.m_fExponent);
        cLeaf.ComputeFrame();
        ExpectNear(cLeaf.m_vecStartPosition + OrlVec3(0.0f, 0.0f, s.m_fExpected), cLeaf.m_vecPosition);
        ExpectNear(cLeaf.m_vecPosition, cLeaf.m_vecCullPosition);
        ExpectNear(OrlVec3(0.0f, 0.0f, 1.0f), cLeaf.m_vecDirection);
        EXPECT_FALSE(cLeaf.m_bWelded);
    }
}

TEST_F(LeafFrame, TheAngleTurnsTheFrameAboutItsOwnXAxis)
{
    CLeafNode& cLeaf = Leaf();
    Set(cLeaf, L::REC_ANGLE, 0.5f);
    Set(cLeaf, L::REC_DISTANCE, 0.0f);
    cLeaf.ComputeFrame();
    // A quarter turn about X takes the out axis from Z to -Y.
    ExpectNear(OrlVec3(0.0f, -1.0f, 0.0f), cLeaf.m_vecDirection);
    ExpectNear(cLeaf.m_vecStartPosition + OrlVec3(0.0f, -0.5f, 0.0f), cLeaf.m_vecPosition);
}

TEST_F(LeafFrame, AWeldedLeafSitsOnTheSurfaceAndTakesItsFrameByTheAdhesion)
{
    // The parent's frame is turned, so that the surface frame (the identity) differs from it.
    m_pParent->m_matFrame = OrlMatrix3::Rotation(OrlVec3(0.0f, 0.0f, 1.0f), 30.0f);
    for (const float fAdhesion : {0.0f, 1.0f})
    {
        CLeafNode& cLeaf = Leaf();
        Set(cLeaf, L::REC_WELD, true);
        Set(cLeaf, L::REC_SURFACE_ADHESION, fAdhesion);
        cLeaf.ComputeFrame();
        EXPECT_TRUE(cLeaf.m_bWelded);
        EXPECT_NEAR(m_pParent->m_fSurface, cLeaf.m_vecPosition.z, c_fTolerance);
        ExpectNear(cLeaf.m_vecPosition, cLeaf.m_vecCullPosition);
        const OrlMatrix3 matExpected = fAdhesion == 0.0f ? m_pParent->m_matFrame : OrlMatrix3(true);
        for (int i = 0; i < 9; ++i)
        {
            EXPECT_NEAR(matExpected[i], cLeaf.m_matStartOrientation[i], c_fTolerance) << fAdhesion;
        }
    }
}

TEST_F(LeafFrame, AWeldedLeafWhoseRayMissesIsPlacedFreelyAndIsNoLongerWelded)
{
    m_pParent->m_bSurface = false;
    CLeafNode& cLeaf = Leaf();
    Set(cLeaf, L::REC_WELD, true);
    Set(cLeaf, L::REC_DISTANCE, 0.0f);
    cLeaf.ComputeFrame();
    EXPECT_EQ(1, m_pParent->m_nRays);
    EXPECT_FALSE(cLeaf.m_bWelded);
    ExpectNear(cLeaf.m_vecStartPosition + OrlVec3(0.0f, 0.0f, 0.5f), cLeaf.m_vecPosition);
    // The next pass follows the record again.
    m_pParent->m_bSurface = true;
    cLeaf.ComputeFrame();
    EXPECT_TRUE(cLeaf.m_bWelded);
}

TEST_F(LeafFrame, TheAnatomicalAnchorKeepsItsFractionWithinTheEnds)
{
    m_pParent->m_fDistance = 10.0f;
    CLeafNode& cLeaf = Leaf();
    cLeaf.ComputeFrame();
    ASSERT_FLOAT_EQ(10.0f, cLeaf.m_fStartDistance);
    // The parent is the leaf's own kind's stand-in at distance 10 too: the anchor asks it for the point
    // (target - its distance) / its size, with x = 0 read as 0.01 and x = 1 as 0.99.
    m_pParent->m_fDistance = 0.0f;
    m_pParent->m_fStartDistance = 0.0f;
    struct SCase
    {
        float m_fX;
        float m_fPercent;
    };
    for (const SCase& s : {SCase{0.0f, 9.9f}, SCase{1.0f, 0.1f}, SCase{0.5f, 5.0f}})
    {
        m_pParent->m_vPercents.clear();
        const OrlVec3 vecAnchor = cLeaf.ComputeAnatomicalAnchor(s.m_fX);
        ASSERT_EQ(1u, m_pParent->m_vPercents.size()) << s.m_fX;
        EXPECT_NEAR(s.m_fPercent, m_pParent->m_vPercents[0], 1e-4f) << s.m_fX;
        ExpectNear(m_pParent->m_vecAt + OrlVec3(0.0f, 0.0f, s.m_fPercent), vecAnchor);
    }
    // A leaf at distance 0 from the root has its anchor at the origin.
    cLeaf.m_fStartDistance = 0.0f;
    m_pParent->m_vPercents.clear();
    ExpectNear(OrlVec3(0.0f, 0.0f, 0.0f), cLeaf.ComputeAnatomicalAnchor(0.5f));
    EXPECT_TRUE(m_pParent->m_vPercents.empty());
}

TEST_F(LeafFrame, TheGlobalSmoothingAnchorFollowsTheStyle)
{
    m_pParent->m_fDistance = 10.0f;
    CLeafNode& cLeaf = Leaf();
    cLeaf.ComputeFrame();
    m_pParent->m_fDistance = 0.0f;
    m_pParent->m_fStartDistance = 0.0f;
    OrlVec3 vecAnchor;
    // Parent curve reference: the parent's point at the reference, clamped to 0..1.
    Set(cLeaf, L::REC_GLOBAL_REFERENCE, 3.0f);
    m_pParent->m_vPercents.clear();
    ASSERT_TRUE(cLeaf.ComputeGlobalSmoothingAnchor(vecAnchor));
    ASSERT_EQ(1u, m_pParent->m_vPercents.size());
    EXPECT_FLOAT_EQ(1.0f, m_pParent->m_vPercents[0]);
    // Anatomical anchor: the anchor at the record's fraction.
    Set(cLeaf, L::REC_GLOBAL_STYLE, 1);
    Set(cLeaf, L::REC_GLOBAL_ANCHOR, 0.25f);
    ASSERT_TRUE(cLeaf.ComputeGlobalSmoothingAnchor(vecAnchor));
    ExpectNear(m_pParent->m_vecAt + OrlVec3(0.0f, 0.0f, 7.5f), vecAnchor);
}

TEST_F(LeafFrame, FullSkySensitivityTurnsTheOutAxisToTheSky)
{
    CLeafNode& cLeaf = Leaf();
    cLeaf.ComputeFrame();
    Set(cLeaf, L::REC_SENSITIVITY_ANGLE, 0.0f);
    Set(cLeaf, L::REC_SENSITIVITY_PARENT_AMOUNT, 0.0f);
    Set(cLeaf, L::REC_SENSITIVITY_SKY, 1.0f);
    OrlMatrix3 M = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 60.0f);
    cLeaf.ComputeSkySensitiveLeafOrientation(M, OrlVec3());
    ExpectNear(OrlVec3(0.0f, 0.0f, 1.0f), M.Column(2));
    // The levelling keeps the X axis horizontal.
    EXPECT_NEAR(0.0f, M.Column(0).z, c_fTolerance);
}

TEST(LeafPlacementShare, TheShareOfTheDistanceIsItsPowerBitForBit)
{
    // Distances from 0 up through every binade (tiny ones that are not normal, the largest, infinity) and
    // -0 (a distance below 0 is taken as 0 by std::max, which keeps -0), at the default exponent of 1 and
    // at others.
    std::vector<float> vDistances = {
        0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), 1e-40f,
        0.5f, 1.0f,  std::numeric_limits<float>::max(),        std::numeric_limits<float>::infinity()};
    for (std::uint32_t u = 0; u < 0x7f800000u; u += 7919u)
    {
        float f = 0.0f;
        std::memcpy(&f, &u, sizeof(f));
        vDistances.push_back(f);
    }
    for (const float fExponent : {1.0f, 2.0f, 0.5f, 0.0f, 1.0000001f, 0.9999999f})
    {
        for (const float fDistance : vDistances)
        {
            const float fShare = CLeafNode::DistanceShare(fDistance, fExponent);
            const float fPower = std::pow(fDistance, fExponent);
            ASSERT_EQ(std::memcmp(&fShare, &fPower, sizeof(float)), 0)
                << fDistance << " to the " << fExponent << ": " << fShare << " against " << fPower;
        }
    }
    // One that is not a number stays one.
    EXPECT_TRUE(std::isnan(CLeafNode::DistanceShare(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
}

TEST(LeafRangedNormal, TheRangeCurveSetsTheHeightOfTheNormal)
{
    ExpectNear(OrlVec3(0.0f, 0.0f, 1.0f), CLeafNode::RangedNormal(OrlVec3(0.0f, 0.0f, 1.0f), 1.0f));
    // Half way the height is 0: a vertical normal becomes the zero vector, left unnormalised.
    ExpectNear(OrlVec3(0.0f, 0.0f, 0.0f), CLeafNode::RangedNormal(OrlVec3(0.0f, 0.0f, 1.0f), 0.5f));
    ExpectNear(OrlVec3(1.0f, 0.0f, 0.0f), CLeafNode::RangedNormal(OrlVec3(1.0f, 0.0f, 0.3f), 0.5f));
}

TEST(LeafRangedNormal, ManyAtOnceGiveTheBitsOfEachAlone)
{
    const float afValues[] = {1.0f, 0.5f, 0.0f, 0.73f, 0.5f, 0.25f, 0.9f, 0.5f, 0.1f, 2.0f, -0.5f};
    constexpr std::size_t c_uiAll = sizeof(afValues) / sizeof(afValues[0]);
    static_assert(c_uiAll == sizeof(c_avecRangeNormals) / sizeof(c_avecRangeNormals[0]),
                  "one value a normal");
    // Every count from none to all: whole groups of four and the rest after them.
    for (std::size_t uiCount = 0; uiCount <= c_uiAll; ++uiCount)
    {
        OrlVec3 avecOut[c_uiAll];
        CLeafNode::RangedNormals(c_avecRangeNormals, afValues, uiCount, avecOut);
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            EXPECT_TRUE(SameBits(CLeafNode::RangedNormal(c_avecRangeNormals[i], afValues[i]), avecOut[i]))
                << uiCount << " normals, normal " << i;
        }
    }
}

TEST_F(LeafFrame, RangedNormalsReadTheRangeCurveAsEachAloneDoes)
{
    CLeafNode& cLeaf = Leaf();
    OrlBezierSpline* pCurve = dvkind::GeneratorProfileCurve(cLeaf.m_pGenerator, L::REC_RANGE);
    ASSERT_NE(nullptr, pCurve);
    for (const OrlBezierSpline::EPreset ePreset :
         {OrlBezierSpline::PRESET_MAX, OrlBezierSpline::PRESET_BELL, OrlBezierSpline::PRESET_LINEAR_DECAY})
    {
        pCurve->SelectPreset(ePreset);
        // More than one batch of the ranging, and in place.
        std::vector<OrlVec3> vNormals;
        for (int nRound = 0; nRound < 3; ++nRound)
        {
            vNormals.insert(vNormals.end(), std::begin(c_avecRangeNormals), std::end(c_avecRangeNormals));
        }
        std::vector<OrlVec3> vRanged = vNormals;
        cLeaf.GetRangedNormals(vRanged.data(), vRanged.size(), pCurve, vRanged.data());
        for (std::size_t i = 0; i < vNormals.size(); ++i)
        {
            EXPECT_TRUE(SameBits(cLeaf.GetRangedNormal(vNormals[i]), vRanged[i]))
                << ePreset << " normal " << i;
        }
    }
}

// The card smoothing's frames ranged while the corners stay side by side: the bits of the frames turned
// one way and ranged afterwards, over frames of every kind of normal (so heights below, inside and above
// the curve's span and ones that are not numbers), turns of every size and three range curves.
TEST_F(LeafFrame, SmoothedCardFramesRangedTogetherGiveTheBitsOfTheFramesRangedAfterwards)
{
    CLeafNode& cLeaf = Leaf();
    OrlBezierSpline* pCurve = dvkind::GeneratorProfileCurve(cLeaf.m_pGenerator, L::REC_RANGE);
    ASSERT_NE(nullptr, pCurve);
    const std::size_t uiNormals = sizeof(c_avecRangeNormals) / sizeof(c_avecRangeNormals[0]);
    for (const OrlBezierSpline::EPreset ePreset :
         {OrlBezierSpline::PRESET_MAX, OrlBezierSpline::PRESET_BELL, OrlBezierSpline::PRESET_LINEAR_DECAY})
    {
        pCurve->SelectPreset(ePreset);
        for (std::size_t k = 0; k < uiNormals; ++k)
        {
            const OrlVec3& vecRight = c_avecRangeNormals[k];
            const OrlVec3& vecUp = c_avecRangeNormals[(k + 3) % uiNormals];
            const OrlVec3& vecNormal = c_avecRangeNormals[(k + 5) % uiNormals];
            for (const float fDegrees :
                 {30.0f, -90.0f, 0.001f, 720.0f, std::numeric_limits<float>::quiet_NaN()})
            {
                OrlVec3 avecExpected[12];
                CLeafNode::SmoothedCardFrames(vecRight, vecUp, vecNormal, fDegrees, avecExpected);
                cLeaf.GetRangedNormals(avecExpected, 12, pCurve, avecExpected);
                OrlVec3 avecGot[12];
                cLeaf.SmoothedRangedCardFrames(vecRight, vecUp, vecNormal, fDegrees, pCurve, avecGot);
                for (int i = 0; i < 12; ++i)
                {
                    EXPECT_TRUE(SameBits(avecExpected[i], avecGot[i]))
                        << ePreset << " frame " << k << ", " << fDegrees << " degrees, corner " << i / 3
                        << ", axis " << i % 3;
                }
            }
        }
    }
}

TEST_F(LeafFrame, TheDefaultRangeLeavesNormalsAsTheyAre)
{
    CLeafNode& cLeaf = Leaf();
    const OrlVec3 vecNormal(0.6f, 0.0f, 0.8f);
    ExpectNear(vecNormal, cLeaf.GetRangedNormal(vecNormal));
}

TEST_F(LeafFrame, EveryOtherLeafIsMirroredUnlessTheGeneratorSaysNot)
{
    CLeafNode& cEven = Leaf(4);
    CLeafNode& cOdd = Leaf(5);
    EXPECT_TRUE(cEven.IsFlipped());
    EXPECT_FALSE(cOdd.IsFlipped());
    Set(cEven, L::REC_FLIP, false);
    EXPECT_FALSE(cEven.IsFlipped());
}
