// What the stitch answers its child: the band spine, shaping, the snap loop's order and angle table, the
// angle and falloff look-ups, the spine turned toward the loop, and the snap ring of style 4.
#include "generators/stitch/CStitchNode.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/generators/stitch/StitchNodeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using S = CStitchNode;
using StitchSnap = dvtest::CStitchFixture;
constexpr float c_fTwoPi = 6.28318530718f;

// A two-sample spine up the Z axis with identity frames, on a valid stitch.
void Upright(CStitchNode& cStitch)
{
    dvtest::PlaceStitchAxis(cStitch, 1.0f);
    CSpineVertex cSample;
    // Both samples begin as default CSpineVertex values and only the second is moved, so the tests
    // that use this helper count on the default position being the origin and the default frame
    // the identity.
    cStitch.m_vStitchSpine.assign(2, cSample);
    cStitch.m_vStitchSpine[1].m_vPosition = OrlVec3(0.0f, 0.0f, 1.0f);
    cStitch.m_vStitchSpine[1].m_fLength = 1.0f;
    cStitch.m_vStitchSpine[1].m_fPercent = 1.0f;
}

CSkinVertex At(const OrlVec3& p)
{
    CSkinVertex cVertex;
    CSkinVertex::SetDefaultValues(&cVertex);
    // The position is written after the defaults, so they cannot overwrite it.
    cVertex.m_vecPosition = p;
    return cVertex;
}

// n vertices on the unit circle about the Z axis, counter-clockwise (or clockwise) seen from above.
std::vector<CSkinVertex> Circle(int n, bool bCounterClockwise = true)
{
    std::vector<CSkinVertex> v;
    for (int k = 0; k < n; ++k)
    {
        // Vertex 0 is at (1, 0, 0) in either direction, and the last vertex does not repeat the
        // first. For n = 4, vertex 1 is at (0, 1, 0) counter-clockwise and at (0, -1, 0)
        // clockwise.
        const float a =
            (bCounterClockwise ? 1.0f : -1.0f) * c_fTwoPi * static_cast<float>(k) / static_cast<float>(n);
        v.push_back(At(OrlVec3(std::cos(a), std::sin(a), 0.0f)));
    }
    return v;
}

TEST_F(StitchSnap, RotateAndReverseOrderTheLoopAndRotateTakesWholeTurnsAtOnce)
{
    CStitchNode& cStitch = AddStitch();
    const std::vector<CSkinVertex> vLoop = Circle(4);
    struct SCase
    {
        bool m_bReverse;
        int m_nRotate;
        std::vector<int> m_vOrder;
    };
    // Entry i of an order is the source vertex expected at place i. A rotation of 1 brings the
    // last vertex to the front. Reversing comes before rotating: 0 1 2 3 becomes 3 2 1 0 and then
    // 0 3 2 1, while the other way round would give 2 1 0 3. Whole turns drop out: 10000 is a
    // multiple of 4, and -9999 leaves -3, the same as 1.
    for (const SCase& sCase :
         {SCase{false, 1, {3, 0, 1, 2}}, SCase{false, -1, {1, 2, 3, 0}}, SCase{true, 1, {0, 3, 2, 1}},
          SCase{false, 10000, {0, 1, 2, 3}}, SCase{false, -9999, {3, 0, 1, 2}}})
    {
        SCOPED_TRACE(sCase.m_nRotate);
        Set(cStitch, S::REC_SNAP_REVERSE, sCase.m_bReverse);
        Set(cStitch, S::REC_SNAP_ROTATE, sCase.m_nRotate);
        // FinalizeSnapLoop reorders the loop in place, so each case needs a fresh copy.
        cStitch.m_sLod0.m_vSnapLoop = vLoop;
        cStitch.FinalizeSnapLoop(cStitch.m_sLod0);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(
                cStitch.m_sLod0.m_vSnapLoop[static_cast<std::size_t>(i)].m_vecPosition,
                vLoop[static_cast<std::size_t>(sCase.m_vOrder[static_cast<std::size_t>(i)])].m_vecPosition);
        }
    }
}

TEST_F(StitchSnap, TheAngleTableRunsFromZeroToAFullTurnAndFlagsALoopRunningBackwards)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.m_vAnchorPoint = OrlVec3(0.0f, 0.0f, 0.0f);
    cStitch.m_sLod0.m_vSnapLoop = Circle(8);
    cStitch.FinalizeSnapLoop(cStitch.m_sLod0);
    // A refers to the stitch's own table, so the checks further down read what the later
    // FinalizeSnapLoop calls put there.
    const std::vector<float>& A = cStitch.m_sLod0.m_vSnapLoopAngles;
    // The table has one entry more than the loop has vertices: the last one closes the turn, so
    // the span after vertex 7 has an upper end too.
    ASSERT_EQ(A.size(), 9u);
    for (std::size_t i = 0; i < A.size(); ++i)
    {
        EXPECT_NEAR(A[i], c_fTwoPi * static_cast<float>(i) / 8.0f, 1e-4f);
    }
    EXPECT_FALSE(Reported(71));

    cStitch.m_sLod0.m_vSnapLoop = Circle(8, false);
    cStitch.FinalizeSnapLoop(cStitch.m_sLod0);
    // Seen clockwise, the angles fall from vertex to vertex, yet the closing entry is still
    // exactly a full turn.
    EXPECT_LT(A[7], A[6]);
    EXPECT_EQ(A.back(), c_fTwoPi);
    EXPECT_TRUE(Reported(71));

    // Even an empty loop leaves the closing entry, so the table is not empty after
    // FinalizeSnapLoop.
    cStitch.m_sLod0.m_vSnapLoop.clear();
    cStitch.FinalizeSnapLoop(cStitch.m_sLod0);
    EXPECT_EQ(A, std::vector<float>({c_fTwoPi}));
}

TEST_F(StitchSnap, SnapAnglesLookUpInterpolateAndNeverDivideByAZeroSpan)
{
    CStitchNode& cStitch = AddStitch();
    std::vector<float>& A = cStitch.m_sLod0.m_vSnapLoopAngles;
    A = {0.0f, 1.0f, 2.0f, c_fTwoPi};
    // The last argument equals the table's four entries here, and the answer is entry 2 itself.
    // Reading the fraction 0.9 as a part of the turn would give about 5.65.
    EXPECT_EQ(cStitch.SnapGetAngle(0, 2, 0.9f, 4), 2.0f);
    EXPECT_EQ(cStitch.SnapGetAngle(0, 0, 0.0f, 7), 0.0f);
    // The fraction is a part of the full turn, not of the table's length: 0.5 / 6.283 stands for
    // the angle 0.5. Taken as a place among the three spans it would be 0.0796 * 3, which gives
    // about 0.24.
    EXPECT_NEAR(cStitch.SnapGetAngle(0, 0, 0.5f / c_fTwoPi, 7), 0.5f, 1e-5f);
    EXPECT_EQ(cStitch.SnapGetAngle(0, 0, 1.0f, 7), c_fTwoPi);
    // A flat first step answers its lower entry instead of dividing by its zero span.
    A = {0.5f, 0.5f, c_fTwoPi};
    EXPECT_EQ(cStitch.SnapGetAngle(0, 0, 0.0f, 9), 0.5f);
    // One entry has no span to interpolate in. The value 1 shows that the full turn answered is
    // not read from the table.
    A = {1.0f};
    EXPECT_EQ(cStitch.SnapGetAngle(0, 0, 0.3f, 9), c_fTwoPi);
    // A level the stitch does not have.
    EXPECT_EQ(cStitch.SnapGetAngle(7, 0, 0.3f, 9), c_fTwoPi);
}

TEST_F(StitchSnap, FalloffAndShapingFollowTheirRecordsAndTheStyle)
{
    CStitchNode& cStitch = AddStitch();
    // A falloff of zero switches the fade off instead of dividing by it, so distance 5 still has
    // full weight.
    cStitch.m_fBakeFalloff = 0.0f;
    EXPECT_EQ(cStitch.SnapGetFalloff(5.0f), 1.0f);
    cStitch.m_fBakeFalloff = 2.0f;
    EXPECT_EQ(cStitch.SnapGetFalloff(2.5f), 0.0f);
    // Inside the falloff the distance becomes a fraction, 1 / 2 = 0.5, and the record's profile
    // turns it into the weight.
    EXPECT_EQ(cStitch.SnapGetFalloff(1.0f), cStitch.RecordProfile(S::REC_SNAP_FALLOFF, 0.5f));

    cStitch.m_fContactRadius = 2.0f;
    // A shaping record of 0 comes back as the length 0.001, so a caller does not receive a zero
    // length.
    Set(cStitch, S::REC_BLEND_GEOMETRY_CHILD_SHAPING, 0.0f);
    struct SCase
    {
        int m_nStyle;
        int m_nUvStyle;
        bool m_bShapes;
    };
    // The Band style shapes the child only with UV style 1 here, which is why it appears twice.
    for (const SCase& sCase :
         {SCase{S::STYLE_WRAP, 0, true}, SCase{S::STYLE_BAKE, 0, true}, SCase{S::STYLE_BAND, 0, false},
          SCase{S::STYLE_BAND, 1, true}, SCase{S::STYLE_CUT, 0, false}, SCase{S::STYLE_DISABLED, 0, false},
          SCase{S::STYLE_SNAP_RING, 0, false}})
    {
        SCOPED_TRACE(sCase.m_nStyle);
        cStitch.m_eStyle = sCase.m_nStyle;
        Set(cStitch, S::REC_BAND_GEOMETRY_UV_STYLE, sCase.m_nUvStyle);
        // The -1 values show that all three outputs are written even when the answer is false. The
        // clearance is 1.2 contact radii: 1.2 * 2 = 2.4.
        float fStart = -1.0f;
        float fLength = -1.0f;
        float fClearance = -1.0f;
        EXPECT_EQ(cStitch.GetShapingInfo(fStart, fLength, fClearance), sCase.m_bShapes);
        EXPECT_EQ(fStart, 0.0f);
        EXPECT_EQ(fLength, 0.001f);
        EXPECT_FLOAT_EQ(fClearance, 2.4f);
    }
}

TEST_F(StitchSnap, TheBandSpineHasASamplePerSegmentAndTooSmallALoopIsReported)
{
    CStitchNode& cStitch = AddStitch();
    Upright(cStitch);
    cStitch.m_sLod0.m_vParentLoop = Circle(12);
    cStitch.m_sLod0.m_vChildLoop = Circle(4);
    Set(cStitch, S::REC_BAND_GEOMETRY_SEGMENTS, 1);
    cStitch.ProcessSpine(cStitch.m_sLod0);
    EXPECT_EQ(cStitch.m_vStitchSpine.size(), 2u);

    // Four segments need five samples, one at each end of every segment. The vertex counts must go
    // from the parent loop's 12 to the child loop's 4 without rising on the way.
    Set(cStitch, S::REC_BAND_GEOMETRY_SEGMENTS, 4);
    cStitch.ProcessSpine(cStitch.m_sLod0);
    const std::vector<CSpineVertex>& vSpine = cStitch.m_vStitchSpine;
    ASSERT_EQ(vSpine.size(), 5u);
    EXPECT_EQ(vSpine.front().m_nBranchVertexCount, 12);
    EXPECT_EQ(vSpine.back().m_nBranchVertexCount, 4);
    for (std::size_t i = 1; i < vSpine.size(); ++i)
    {
        EXPECT_LE(vSpine[i].m_nBranchVertexCount, vSpine[i - 1].m_nBranchVertexCount);
        EXPECT_GE(vSpine[i].m_fPercent, vSpine[i - 1].m_fPercent);
    }

    // Two vertices enclose no area. ProcessSpine then reports 76 and clears m_bValidPosition, so
    // this case comes last.
    cStitch.m_sLod0.m_vParentLoop = Circle(2);
    cStitch.ProcessSpine(cStitch.m_sLod0);
    EXPECT_TRUE(Reported(76));
    EXPECT_FALSE(cStitch.m_bValidPosition.load());
}

TEST_F(StitchSnap, TheSpineAndCourseFramesTurnTowardTheFirstLoopVertex)
{
    CStitchNode& cStitch = AddStitch();
    Upright(cStitch);
    // The first vertex lies toward +Y, so the identity frames must make a quarter turn about Z.
    // Its height of 0.3 must not tilt them: column 2 stays on the Z axis. The second vertex lies
    // toward -X and would show if the wrong one were used.
    cStitch.m_sLod0.m_vSnapLoop = {At(OrlVec3(0.0f, 2.0f, 0.3f)), At(OrlVec3(-2.0f, 0.0f, 0.3f))};
    CConversionToolsNode::SSample sSample;
    cStitch.m_vBakeCourse = {sSample};
    cStitch.FixSnapSpine(cStitch.m_sLod0);
    for (const CSpineVertex& cSample : cStitch.m_vStitchSpine)
    {
        EXPECT_NEAR(cSample.m_mFrame.Column(0).y, 1.0f, 1e-5f);
        EXPECT_NEAR(cSample.m_mFrame.Column(2).z, 1.0f, 1e-5f);
    }
    EXPECT_NEAR(cStitch.m_vBakeCourse[0].m_cBasis.Column(0).y, 1.0f, 1e-5f);
    // Already facing it: nothing changes.
    const OrlMatrix3 matBefore = cStitch.m_vStitchSpine.front().m_mFrame;
    // The comparison is exact, so a repeated call must not let the frame drift even by rounding.
    cStitch.FixSnapSpine(cStitch.m_sLod0);
    EXPECT_EQ(cStitch.m_vStitchSpine.front().m_mFrame, matBefore);
}

TEST_F(StitchSnap, TheSnapRingWalksTheOpenBorderAroundTheAnchor)
{
    CStitchNode& cStitch = AddStitch();
    PlaceAxis(cStitch, 1.0f);
    // A fan of 6 triangles around the anchor whose rim lies above the base plane: the rim is the border.
    std::vector<OrlVec3> vPositions{{0.0f, 0.0f, -0.2f}};
    std::vector<unsigned int> vIndices;
    for (int k = 0; k < 6; ++k)
    {
        const float a = c_fTwoPi * static_cast<float>(k) / 6.0f;
        vPositions.push_back(OrlVec3(0.8f * std::cos(a), 0.8f * std::sin(a), 0.1f));
        // The modulo closes the fan: for k = 5 the last corner is rim vertex 1 again. Each spoke
        // is then shared by two triangles, and only the six rim edges are open.
        vIndices.insert(vIndices.end(),
                        {0u, 1u + static_cast<unsigned int>(k), 1u + static_cast<unsigned int>((k + 1) % 6)});
    }
    m_pParent->MakeSkin(vPositions, vIndices);
    cStitch.ComputeSnapRing(cStitch.m_sLod0, &m_pParent->m_cSkin, &m_pParent->m_cSkin);
    EXPECT_EQ(cStitch.m_sLod0.m_vSnapLoop.size(), 6u);
    EXPECT_EQ(cStitch.m_sLod0.m_vSnapLoopAngles.size(), 7u);

    // A border of fewer than three edges gives no loop.
    m_pParent->MakeSkin(vPositions, {0, 1, 2});
    // Of the lone triangle's edges only the one between vertices 1 and 2 lies wholly above the
    // base plane; the other two run down to the centre at z = -0.2.
    cStitch.m_sLod0.m_vSnapLoop.clear();
    cStitch.ComputeSnapRing(cStitch.m_sLod0, &m_pParent->m_cSkin, &m_pParent->m_cSkin);
    EXPECT_TRUE(cStitch.m_sLod0.m_vSnapLoop.empty());
}

TEST_F(StitchSnap, SnapMatchingPlacesAPointOnTheWeldParentWithinTheClearance)
{
    CStitchNode& cStitch = AddStitch();
    m_pParent->m_bCaster = true;
    m_pParent->RayStartEdit();
    cStitch.m_fContactRadius = 1.0f;
    // Start and end come as a pair: the parent's count of matchings goes up to 1 here and must be
    // back at 0 after SnapEndMatching.
    cStitch.SnapStartMatching();
    EXPECT_EQ(m_pParent->m_nMatchings, 1);
    // Starting from zero, a normal with any length shows that the match wrote it.
    OrlVec3 vecNormal(0.0f, 0.0f, 0.0f);
    const float fDistance = cStitch.SnapMatch(OrlVec3(0.0f, 0.0f, -2.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                              OrlVec3(0.0f, 0.0f, 1.0f), vecNormal);
    EXPECT_NEAR(fDistance, 1.0f, 0.02f);
    EXPECT_GT(vecNormal.Length(), 0.0f);
    // Outside the tube's length every try misses.
    EXPECT_EQ(cStitch.SnapMatch(OrlVec3(0.0f, 0.0f, -50.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                OrlVec3(0.0f, 0.0f, 1.0f), vecNormal),
              -1.0f);
    // Farther than the clearance (1.2 contact radii) is no match.
    cStitch.m_fContactRadius = 0.5f;
    // This is the query that matched before: the distance of about 1 was within 1.2 * 1, but is
    // beyond 1.2 * 0.5 = 0.6.
    EXPECT_EQ(cStitch.SnapMatch(OrlVec3(0.0f, 0.0f, -2.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                OrlVec3(0.0f, 0.0f, 1.0f), vecNormal),
              -1.0f);
    cStitch.SnapEndMatching();
    EXPECT_EQ(m_pParent->m_nMatchings, 0);
}

TEST_F(StitchSnap, SnapMatchingWithoutACasterFindsNothing)
{
    CStitchNode& cStitch = AddStitch();
    cStitch.SnapStartMatching();
    // The sevens show that a miss leaves the caller's normal as it was.
    OrlVec3 vecNormal(7.0f, 7.0f, 7.0f);
    EXPECT_EQ(cStitch.SnapMatch(OrlVec3(0.0f, 0.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f),
                                OrlVec3(0.0f, 0.0f, 1.0f), vecNormal),
              -1.0f);
    EXPECT_EQ(vecNormal, OrlVec3(7.0f, 7.0f, 7.0f));
    cStitch.SnapEndMatching();
    // The list goes in with a vertex, so finding it empty proves that SnapGetLoop clears it when
    // it has no loop to give.
    std::vector<CSkinVertex> vLoop{At(OrlVec3(1.0f, 0.0f, 0.0f))};
    cStitch.SnapGetLoop(3, vLoop);
    EXPECT_TRUE(vLoop.empty());
}
} // namespace
