/*
 * Exercises the spine node pass by pass: tests write properties and member fields straight into a
 * node, call one pass, and compare the resulting paths, samples, skins, caps, wind records or
 * bones with numbers worked out by hand. Data flows from a frame path per part, through samples
 * held in a level of detail, to vertex rings, indices, normals and texture coordinates. Tests of
 * later passes plant the earlier results themselves, so each must set up the fields its pass reads
 * before calling it. The last test computes a whole three-level model on one and on sixteen
 * threads and compares the meshes byte by byte.
 */
#include "generators/spine/CSpineNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "geometry/SBranchWindData.h"

#include "tests/generators/spine/SpineNodeTestSupport.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/ScriptedForce.h"
#include "tests/support/model/ServicesWith.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
using spinetest::SpineFixture;
using spinetest::Straight;

// Absolute tolerance. Near a length of 20, neighbouring floats lie about 1.9e-6 apart, so this
// leaves room for some fifty rounding steps. Checks on positions summed over many segments use
// 1e-3 instead.
constexpr float c_fTolerance = 1e-4f;

// The helpers split the setup by stage: one node ready for the frame pass, one planted path for
// the sampling pass, and one planted set of rings for the skin passes. Expected counts in the
// tests follow from these layouts, so a change here shifts numbers far down the file.
class SpinePasses : public SpineFixture
{
protected:
    // A root node whose spine grows straight: no disturbance, no fork, no alignment or roll.
    CSpineNode& StraightNode()
    {
        // Tests hold references to earlier nodes and their paths while adding more, so adding a
        // node must neither move nor free the ones before it.
        CSpineNode& cNode = AddSpine();
        Set(cNode, CSpineNode::REC_SPINE_PERTURBANCE, false);
        Set(cNode, CSpineNode::REC_BIFURCATION_CHANCE, 0.0f);
        Set(cNode, CSpineNode::REC_SPINE_ALIGNMENT, 0.0f);
        Set(cNode, CSpineNode::REC_SPINE_ROLL, 0.0f);
        Set(cNode, CSpineNode::REC_WELD_ENABLED, false);
        // Expected lengths build on this 20: the tests with a parent radius expect 20, 21 and 22,
        // and Percents divides by it.
        Set(cNode, CSpineNode::REC_SPINE_LENGTH, 20.0f);
        return cNode;
    }

    // A computed trunk path of nCount samples up the Z axis over fLength.
    static void GiveComputedSpine(CSpineNode& cNode, int nCount, float fLength)
    {
        // nCount samples enclose nCount - 1 segments, so 101 samples over 20 lie 0.2 apart and 11
        // over 10 lie 1 apart. At least two samples are needed, or the division is by zero.
        cNode.m_apFrameSpines[CSpineNode::PART_MAIN] = std::make_unique<std::vector<CSpineVertex>>(
            Straight(nCount, fLength / static_cast<float>(nCount - 1)));
        // The length is stored next to the path because ComputeSpine does not run here, and the
        // two have to agree when weld distances are turned into percents of the length.
        cNode.m_fComputedLength = fLength;
    }

    // Rings of the given vertex counts, one per sample, laid out one after the other in a new branch skin
    // of the part (with nExtra spare vertices after them).
    static void LayRings(CSpineNode::SGeometry& sGeometry, const std::vector<int>& vCounts, int nExtra = 0)
    {
        // The spare vertices enlarge the skin but belong to no sample. The cap tests use them as
        // the ring that InitCap either keeps or hands back.
        int nTotal = nExtra;
        for (int c : vCounts)
        {
            nTotal += c;
        }
        // A new skin replaces the one the geometry owned, which frees the old one. Vertex pointers
        // have to be fetched after this call, not before it.
        sGeometry.m_pBranchSkin = std::make_unique<CSkin>();
        sGeometry.m_pBranchSkin->SetNumVertices(static_cast<unsigned int>(nTotal));
        int nStart = 0;
        // Ring i belongs to sample i, so the geometry must already hold at least as many samples
        // as there are counts. That is why Fill comes before LayRings.
        for (std::size_t i = 0; i < vCounts.size(); ++i)
        {
            CSpineVertex& cSample = sGeometry.m_vSamples[i];
            // Start and count are how the later passes find a sample's ring in the shared vertex
            // array. Counts {5, 9} give starts 0 and 5 and 14 vertices in all.
            cSample.m_nBranchVertexStart = nStart;
            cSample.m_nBranchVertexCount = vCounts[i];
            for (int k = 0; k < vCounts[i]; ++k)
            {
                // Dividing by the count less one puts the last vertex back on the first, up to
                // rounding in the sine, which makes the texture seam. With 9 vertices the steps
                // are 45 degrees: vertex 2 is at +Y, vertex 4 at -X and vertex 8 at +X again. A
                // usable position needs a count of two or more.
                const float fTheta = static_cast<float>(k) / static_cast<float>(vCounts[i] - 1) * 6.2831853f;
                // The ring has radius 1 and lies flat in XY around the sample. The sample's own
                // radius and frame play no part, so a test that changes m_fRadius does not change
                // these vertices.
                sGeometry.m_pBranchSkin->GetVertices()[nStart + k].m_vecPosition =
                    cSample.m_vPosition + OrlVec3(std::cos(fTheta), std::sin(fTheta), 0.0f);
            }
            nStart += vCounts[i];
        }
    }

    static std::vector<unsigned int> Indices(const CSkin& cSkin)
    {
        // The result is a copy, so it stays valid when a later pass rebuilds the skin's index
        // array.
        return std::vector<unsigned int>(cSkin.GetIndices(), cSkin.GetIndices() + cSkin.GetNumIndices());
    }
};

// --- Frame pass -------------------------------------------------------------------------------------------

TEST_F(SpinePasses, AnAccuracyBelowTwoStillGivesTwoSamplesAlongTheWholeLength)
{
    // Two samples are the fewest that make a segment. Values 0 and 1 are raised to that minimum,
    // and 2 shows that the smallest valid value passes unchanged.
    for (int nAccuracy : {0, 1, 2})
    {
        CSpineNode& cNode = StraightNode();
        Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, nAccuracy);
        cNode.ComputeSpine();
        ASSERT_NE(nullptr, cNode.m_apFrameSpines[CSpineNode::PART_MAIN]) << nAccuracy;
        const std::vector<CSpineVertex>& vPath = *cNode.m_apFrameSpines[CSpineNode::PART_MAIN];
        ASSERT_EQ(2u, vPath.size()) << nAccuracy;
        // With a single segment, the distance between the two samples is the whole length of 20.
        EXPECT_NEAR(20.0f, vPath[1].m_vPosition.DistanceTo(vPath[0].m_vPosition), c_fTolerance);
        EXPECT_FALSE(cNode.IsBifurcated());
    }
}

TEST_F(SpinePasses, CollisionAnswersBendPruneStopOrRemoveTheWalkedSpine)
{
    // One row for each answer the force can give: the answer, how often the walk asks the force,
    // whether the node keeps its place, the X of the path's end, and the stop percent, where -1
    // means no stop was recorded.
    struct SCase
    {
        int m_nResult;
        int m_nCalls;
        bool m_bPlaced;
        float m_fEndX;
        float m_fStopPercent;
    };
    // Eleven calls mean the walk asked at every sample, and three mean it ended with the answer at
    // step 2. A stop does not shorten the walk: it records 2 / 10 = 0.2 and leaves cutting the
    // part to the sampling. The value 7 is no known answer, so it is logged and the path runs on
    // as if nothing was hit.
    for (const SCase& sCase :
         {SCase{CForceObject::COLLISION_NONE, 11, true, 0.0f, -1.0f},
          SCase{CForceObject::COLLISION_STOP, 11, true, 0.0f, 0.2f},
          SCase{CForceObject::COLLISION_DIRECTION_CHANGED, 11, true, 16.0f, -1.0f},
          SCase{CForceObject::COLLISION_PRUNE, 3, true, 0.0f, -1.0f},
          SCase{CForceObject::COLLISION_REMOVE, 3, false, 0.0f, -1.0f}, SCase{7, 11, true, 0.0f, -1.0f}})
    {
        SCOPED_TRACE(sCase.m_nResult);
        // The message log is shared by all cases. Without clearing it, the check for the invalid
        // type could see a message from another case.
        dvtest::SysApp().Clear();
        dvtest::CTurningForce cForce;
        cForce.InitForCompute();
        // Steps count from zero, so the special answer arrives at the third sample.
        cForce.m_nResultStep = 2;
        cForce.m_nResult = sCase.m_nResult;
        CSpineNode& cNode = StraightNode();
        Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 11);
        dvtest::LinkForce(cNode, cForce);
        cNode.ComputeSpine();
        EXPECT_EQ(cForce.m_nCalls, sCase.m_nCalls);
        EXPECT_EQ(cNode.m_bValidPosition.load(), sCase.m_bPlaced);
        if (sCase.m_bPlaced)
        {
            ASSERT_NE(nullptr, cNode.m_apFrameSpines[CSpineNode::PART_MAIN]);
            const std::vector<CSpineVertex>& vPath = *cNode.m_apFrameSpines[CSpineNode::PART_MAIN];
            // The path has its full 11 samples in every placed case, including the pruned one
            // where the force was asked only three times.
            ASSERT_EQ(11u, vPath.size());
            // Turned along +X after the third sample, the path runs 2 x 8 further that way.
            EXPECT_NEAR(vPath.back().m_vPosition.x, sCase.m_fEndX, 1e-3f);
            EXPECT_NEAR(cNode.m_afStopPercent[CSpineNode::PART_MAIN], sCase.m_fStopPercent, c_fTolerance);
        }
        EXPECT_EQ(dvtest::SysApp().Contains("Invalid collision type"), sCase.m_nResult == 7);
        // The node lives in the fixture and outlasts this iteration's force, which is a local
        // variable. The link is dropped before the force goes out of scope.
        cNode.m_vForceOffsetProperties.clear();
    }
}

TEST_F(SpinePasses, AParentRadiusLengthensThePathIntoTheParent)
{
    struct SCase
    {
        float m_fParentRadius;
        float m_fLength;
    };
    // The expected lengths fit an added piece of radius / 0.85: 0.85 adds 1 and 1.7 adds 2. A
    // negative radius stands for no parent and adds nothing.
    for (const SCase& sCase : {SCase{-1.0f, 20.0f}, SCase{0.85f, 21.0f}, SCase{1.7f, 22.0f}})
    {
        CSpineNode& cNode = StraightNode();
        Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 11);
        cNode.m_fRadiusLimit = sCase.m_fParentRadius;
        cNode.ComputeSpine();
        EXPECT_NEAR(sCase.m_fLength, cNode.m_fComputedLength, c_fTolerance);
        // The base length stays at the property's 20 in all three cases. Only the computed length
        // takes in the piece that reaches into the parent.
        EXPECT_NEAR(20.0f, cNode.m_fBaseLength, c_fTolerance);
        const std::vector<CSpineVertex>& vPath = *cNode.m_apFrameSpines[CSpineNode::PART_MAIN];
        ASSERT_EQ(11u, vPath.size());
        // The path is straight, so the distance from end to end equals its length and shows that
        // the samples were spread over the longer path rather than only the stored number being
        // changed.
        EXPECT_NEAR(sCase.m_fLength, vPath.back().m_vPosition.DistanceTo(vPath.front().m_vPosition), 1e-3f);
    }
}

TEST_F(SpinePasses, DisturbanceAndJinkDoNothingWhilePerturbanceIsOff)
{
    CSpineNode& cNode = StraightNode();
    Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 9);
    Set(cNode, CSpineNode::REC_SPINE_DISTURBANCE, 0.8f);
    Set(cNode, CSpineNode::REC_SPINE_JINK_AMOUNT, 0.8f);
    Set(cNode, CSpineNode::REC_SPINE_JINK_FREQUENCY, 1.0f);
    cNode.ComputeSpine();
    const std::vector<CSpineVertex>& vPath = *cNode.m_apFrameSpines[CSpineNode::PART_MAIN];
    const OrlVec3 vecDirection = vPath[1].m_vPosition - vPath[0].m_vPosition;
    for (std::size_t i = 1; i < vPath.size(); ++i)
    {
        const OrlVec3 vecStep = vPath[i].m_vPosition - vPath[i - 1].m_vPosition;
        // The cross product is zero for parallel steps. Nine samples over 20 give steps of 2.5, so
        // the product is 6.25 times the sine of the angle between them, and 1e-3 allows a sine of
        // about 1.6e-4.
        EXPECT_NEAR(0.0f, vecStep.Cross(vecDirection).Length(), 1e-3f) << i;
    }

    // With perturbance on, the same values bend the path.
    CSpineNode& cBent = StraightNode();
    Set(cBent, CSpineNode::REC_SEGMENTS_ACCURACY, 9);
    Set(cBent, CSpineNode::REC_SPINE_PERTURBANCE, true);
    Set(cBent, CSpineNode::REC_SPINE_DISTURBANCE, 0.8f);
    cBent.ComputeSpine();
    const std::vector<CSpineVertex>& vBent = *cBent.m_apFrameSpines[CSpineNode::PART_MAIN];
    EXPECT_GT(vBent.back().m_vPosition.DistanceTo(vPath.back().m_vPosition), 0.01f);
}

TEST_F(SpinePasses, AForkedPathCopiesTheTrunkUpToTheForkAndKeepsTheForkClearOfTheWeld)
{
    CSpineNode& cNode = StraightNode();
    Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 20);
    Set(cNode, CSpineNode::REC_BIFURCATION_CHANCE, 1.0f);
    Set(cNode, CSpineNode::REC_BIFURCATION_SPOT, 0.5f);
    cNode.ComputeSpine();
    // That a fork was drawn and that the node is forked are separate facts. With a chance of 1 the
    // draw has to succeed, but the fork can still be given up, so the checks on the arms below are
    // conditional.
    ASSERT_TRUE(cNode.m_bBifurcationDrawn);
    const int b = cNode.m_nBifurcationSample;
    // Sample 10 of 20 corresponds to the spot 0.5.
    EXPECT_EQ(10, b);
    if (cNode.IsBifurcated())
    {
        const std::vector<CSpineVertex>& vTrunk = *cNode.m_apFrameSpines[CSpineNode::PART_MAIN];
        for (int nSide : {CSpineNode::PART_LEFT, CSpineNode::PART_RIGHT})
        {
            const std::vector<CSpineVertex>& vSide = *cNode.m_apFrameSpines[static_cast<std::size_t>(nSide)];
            // Arms hold as many samples as the trunk, so one index names the same step in all
            // three paths.
            ASSERT_EQ(vTrunk.size(), vSide.size());
            // The fork sample itself is included. The values are compared exactly because the
            // shared stretch has to be copied, not computed again, or the parts would not meet.
            for (int i = 0; i <= b; ++i)
            {
                EXPECT_EQ(vTrunk[static_cast<std::size_t>(i)].m_vPosition,
                          vSide[static_cast<std::size_t>(i)].m_vPosition)
                    << nSide << " " << i;
            }
        }
    }

    // Equal seeds and values give the same paths.
    CSpineNode& cAgain = StraightNode();
    Set(cAgain, CSpineNode::REC_SEGMENTS_ACCURACY, 20);
    Set(cAgain, CSpineNode::REC_BIFURCATION_CHANCE, 1.0f);
    Set(cAgain, CSpineNode::REC_BIFURCATION_SPOT, 0.5f);
    cAgain.ComputeSpine();
    EXPECT_EQ(cNode.IsBifurcated(), cAgain.IsBifurcated());
    // The end points are compared without a tolerance: repeating the pass with the same inputs has
    // to reproduce the path itself, not just one close to it.
    EXPECT_EQ(cNode.m_apFrameSpines[0]->back().m_vPosition, cAgain.m_apFrameSpines[0]->back().m_vPosition);
}

TEST_F(SpinePasses, ABezierPathUsesOnlyWholeSegments)
{
    const std::vector<OrlVec3> vFour = {OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, 0, 2),
                                        OrlVec3(0, 0, 3)};
    std::vector<OrlVec3> vOut;
    // The second argument is the number of output points, both ends included. Curve segments share
    // their end points, so n segments take 3n + 1 control points: four for one and seven for two.
    ASSERT_TRUE(CSpineNode::SampleBezierPath(vFour, 4, vOut));
    ASSERT_EQ(4u, vOut.size());
    EXPECT_EQ(OrlVec3(0, 0, 0), vOut.front());
    EXPECT_EQ(OrlVec3(0, 0, 3), vOut.back());
    // Evenly spaced control points on a line make the curve linear, z = 3t. Output 1 of 4 lies at
    // t = 1/3, which gives z = 1.
    EXPECT_NEAR(1.0f, vOut[1].z, c_fTolerance);

    // Six points hold one whole segment and two stray points: the stray points are left out and
    // nothing past the end is read.
    std::vector<OrlVec3> vSix = vFour;
    vSix.push_back(OrlVec3(5, 5, 5));
    vSix.push_back(OrlVec3(6, 6, 6));
    // vOut still holds the four points of the first call. A size of exactly 7 also shows that the
    // function replaces the content instead of appending to it.
    ASSERT_TRUE(CSpineNode::SampleBezierPath(vSix, 7, vOut));
    ASSERT_EQ(7u, vOut.size());
    // With (6 - 1) / 3 = 1 whole segment, the path ends at the fourth point and not at the stray
    // (6, 6, 6).
    EXPECT_EQ(OrlVec3(0, 0, 3), vOut.back());

    // Fewer than four points hold no segment.
    EXPECT_FALSE(CSpineNode::SampleBezierPath({OrlVec3(0, 0, 0), OrlVec3(1, 1, 1)}, 5, vOut));
    // A failed call leaves the output empty, so the seven points of the earlier call cannot be
    // mistaken for a result.
    EXPECT_TRUE(vOut.empty());
}

TEST_F(SpinePasses, TheFramePassReportsTheKindAsNoLongerSupported)
{
    CSpineNode& cNode = StraightNode();
    cNode.ComputeFrame();
    // The report is searched for among all the reports, so others raised by the same pass do not
    // disturb the check.
    const std::vector<int> vReports = Reports();
    EXPECT_NE(vReports.end(),
              std::find(vReports.begin(), vReports.end(), CSpineNode::c_nMsgNoLongerSupported));
}

TEST_F(SpinePasses, AHandDrawnCurveGivesAnUnforkedPathAlongIt)
{
    CSpineNode& cNode = StraightNode();
    Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 7);
    // A chance of 1 would fork a generated path. It is set so that the unforked result below can
    // only come from the hand-drawn route ignoring it.
    Set(cNode, CSpineNode::REC_BIFURCATION_CHANCE, 1.0f);
    cNode.m_pHandDrawn = std::make_unique<CNode::SHandDrawnData>();
    cNode.m_pHandDrawn->m_vHandDrawnPoints = {OrlVec3(0, 0, 0), OrlVec3(0, 0, 1), OrlVec3(0, 0, 2),
                                              OrlVec3(0, 0, 3)};
    cNode.ComputeHandDrawnSpine();
    ASSERT_NE(nullptr, cNode.m_apFrameSpines[CSpineNode::PART_MAIN]);
    const std::vector<CSpineVertex>& vPath = *cNode.m_apFrameSpines[CSpineNode::PART_MAIN];
    ASSERT_EQ(7u, vPath.size());
    EXPECT_FALSE(cNode.IsBifurcated());
    // The length is measured along the stroke, 3 units here, and replaces the 20 of the length
    // property.
    EXPECT_NEAR(3.0f, cNode.m_fComputedLength, 1e-3f);
    EXPECT_NEAR(3.0f, vPath.back().m_vPosition.DistanceTo(vPath.front().m_vPosition), 1e-3f);
    EXPECT_TRUE(cNode.m_pHandDrawn->m_bSpineComputed);

    // A stroke whose count is not one of whole segments is used up to its last whole segment, with a
    // message; two points hold none and leave the path alone.
    cNode.m_pHandDrawn->m_vHandDrawnPoints.push_back(OrlVec3(0, 0, 9));
    dvtest::SysApp().Clear();
    cNode.ComputeHandDrawnSpine();
    EXPECT_TRUE(dvtest::SysApp().Contains("not a whole number of curve segments"));
    EXPECT_NEAR(3.0f, cNode.m_fComputedLength, 1e-3f);
}

// --- Sampling ---------------------------------------------------------------------------------------------

class SpineSampling : public SpinePasses
{
protected:
    // A straight 20-long computed spine of 101 samples, absolute segment counts.
    CSpineNode& Node(int nSegments)
    {
        // The frame pass is not run: the planted path and its length stand in for it. An absolute
        // segment style takes the count from the property as given, so the tests can reason from
        // nSegments.
        CSpineNode& cNode = StraightNode();
        Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
        Set(cNode, CSpineNode::REC_SEGMENTS_LENGTH, nSegments);
        Set(cNode, CSpineNode::REC_GEOMETRY_FROND, false);
        GiveComputedSpine(cNode, 101, 20.0f);
        return cNode;
    }

    static std::vector<float> Percents(const CSpineNode::SLod& sLod)
    {
        std::vector<float> vPercents;
        for (const CSpineVertex& cSample : sLod.m_apGeometry[CSpineNode::PART_MAIN]->m_vSamples)
        {
            // Percents are taken from the measured length over the full 20 rather than from
            // m_fPercent, because a stopped part has its m_fPercent values rescaled. A sample 3
            // units up reads as 0.15.
            vPercents.push_back(cSample.m_fLength / 20.0f);
        }
        return vPercents;
    }
};

TEST_F(SpineSampling, SamplesRunFromBaseToTipWithTurnedFramesAndMeasuredLengths)
{
    CSpineNode& cNode = Node(10);
    // PrepareLevelZero supplies the level that SampleSpine fills, so it comes first, after the
    // node's properties have been set.
    CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
    cNode.SampleSpine(sLod, 0.0f);
    const std::vector<CSpineVertex>& vSamples = sLod.m_apGeometry[0]->m_vSamples;
    ASSERT_GE(vSamples.size(), 2u);
    EXPECT_NEAR(20.0f, sLod.m_apGeometry[0]->m_fLength, 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, vSamples.front().m_fPercent);
    EXPECT_NEAR(1.0f, vSamples.back().m_fPercent, c_fTolerance);
    for (std::size_t i = 1; i < vSamples.size(); ++i)
    {
        // Lengths have to rise strictly. Two samples in one place would leave a segment with no
        // direction to turn the frame towards.
        EXPECT_GT(vSamples[i].m_fLength, vSamples[i - 1].m_fLength) << i;
        // A frame turns its local Z axis along the spine, which runs straight up here, so the
        // rotated axis keeps a Z of 1.
        EXPECT_NEAR(1.0f, (vSamples[i].m_mFrame * OrlVec3::kUnitZ).z, c_fTolerance) << i;
    }
}

TEST_F(SpineSampling, AFewSegmentsStillGiveTheMinimum)
{
    CSpineNode& cNode = Node(0);
    CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
    cNode.SampleSpine(sLod, 0.0f);
    // A count of zero still yields a base and a tip sample, the fewest from which the skin passes
    // can build anything.
    EXPECT_EQ(2u, sLod.m_apGeometry[0]->m_vSamples.size());
}

TEST_F(SpineSampling, AHugeSegmentCountIsCappedAndReported)
{
    CSpineNode& cNode = Node(100000);
    // Together the two values ask for 100000 x 1000 = 100 million segments. Only the list of
    // percents is built here, and the cap has to act before the list is filled.
    Set(cNode, CSpineNode::REC_SEGMENTS_MULTIPLIER, 1000.0f);
    CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
    std::vector<float> vList;
    int nFork = 0;
    int nStart = 0;
    int nEnd = 0;
    cNode.BuildSamplePercents(sLod, 0.0f, CSpineNode::PART_MAIN, vList, nFork, nStart, nEnd);
    // The cap counts segments, and n segments need n + 1 percents, hence the one extra entry.
    EXPECT_LE(vList.size(), static_cast<std::size_t>(CSpineNode::c_nMaxPartSamples) + 1);
    EXPECT_TRUE(dvtest::SysApp().Contains("length segments"));
}

TEST_F(SpineSampling, GrowthFriendlyWeldingGivesExactlyTheWeldSegments)
{
    for (int nWeld : {1, 3, 7})
    {
        CSpineNode& cNode = Node(10);
        Set(cNode, CSpineNode::REC_WELD_STYLE, static_cast<int>(CSpineNode::WELD_GROWTH_FRIENDLY));
        Set(cNode, CSpineNode::REC_SEGMENTS_WELD, nWeld);
        // StraightNode turns the welding property off. The sampling is driven by these two fields,
        // which mark the node as welded and give the reach of the weld along the spine.
        cNode.m_bWelded = true;
        cNode.m_fWeldDistance = 3.0f;
        CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
        cNode.SampleSpine(sLod, 0.0f);
        const std::vector<float> vPercents = Percents(sLod);
        const float t = 3.0f / 20.0f;
        // The base sample at 0 is left out and the sample at the end of the weld is counted, with
        // a little slack for rounding. The weld reaches 3 / 20 = 0.15, so with three weld segments
        // the entries 1, 2 and 3 are counted.
        const long nInZone = std::count_if(vPercents.begin(), vPercents.end(),
                                           [t](float p) { return p > 1e-6f && p <= t + 1e-4f; });
        EXPECT_EQ(nWeld, nInZone) << nWeld;
        EXPECT_EQ(nWeld, sLod.m_nWeldSampleCount);
        // Entry 0 is the base, so the entry with index nWeld is the one that closes the weld zone.
        // It has to lie on the weld distance itself, not merely near it.
        EXPECT_NEAR(t, vPercents[static_cast<std::size_t>(nWeld)], 1e-4f);
    }
}

TEST_F(SpineSampling, AHostileWeldSegmentCountIsCapped)
{
    for (int nStyle : {CSpineNode::WELD_CLASSIC, CSpineNode::WELD_GROWTH_FRIENDLY})
    {
        CSpineNode& cNode = Node(10);
        Set(cNode, CSpineNode::REC_WELD_STYLE, nStyle);
        // The value still fits an int, whose largest value is 2147483647, but arithmetic such as
        // doubling it would overflow. The limit therefore has to be applied before the count is
        // used in sums or allocations.
        Set(cNode, CSpineNode::REC_SEGMENTS_WELD, 2000000000);
        cNode.m_bWelded = true;
        cNode.m_fWeldDistance = 3.0f;
        CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
        std::vector<float> vList;
        int nFork = 0;
        int nStart = 0;
        int nEnd = 0;
        cNode.BuildSamplePercents(sLod, 0.0f, CSpineNode::PART_MAIN, vList, nFork, nStart, nEnd);
        // The allowance above the cap leaves room for the node's ten ordinary segments and the end
        // points, which may be added to the capped weld samples.
        EXPECT_LE(vList.size(), static_cast<std::size_t>(CSpineNode::c_nMaxPartSamples) + 20u) << nStyle;
        // Samples are taken from base to tip in list order, so the weld percents have to be merged
        // in ascending order. Equal neighbours would pass this check.
        EXPECT_TRUE(std::is_sorted(vList.begin(), vList.end())) << nStyle;
    }
}

TEST_F(SpineSampling, ClassicWeldingPadsTheWeldZoneEvenly)
{
    CSpineNode& cNode = Node(4);
    Set(cNode, CSpineNode::REC_WELD_STYLE, static_cast<int>(CSpineNode::WELD_CLASSIC));
    Set(cNode, CSpineNode::REC_SEGMENTS_WELD, 4);
    cNode.m_bWelded = true;
    cNode.m_fWeldDistance = 2.0f;
    CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
    cNode.SampleSpine(sLod, 0.0f);
    const std::vector<float> vPercents = Percents(sLod);
    EXPECT_EQ(4, sLod.m_nWeldSampleCount);
    // Entries 0 to 4 are read below. A sixth entry shows that the spine goes on beyond the weld
    // zone.
    ASSERT_GT(vPercents.size(), 5u);
    for (int k = 0; k <= 4; ++k)
    {
        // The weld covers 2 / 20 = 0.1 of the length. Four equal segments put the samples at 0,
        // 0.025, 0.05, 0.075 and 0.1.
        EXPECT_NEAR(0.1f * static_cast<float>(k) / 4.0f, vPercents[static_cast<std::size_t>(k)], 1e-4f) << k;
    }

    // A weld reaching beyond the whole length leaves the list alone.
    CSpineNode& cLong = Node(4);
    Set(cLong, CSpineNode::REC_SEGMENTS_WELD, 4);
    cLong.m_bWelded = true;
    // A distance of 30 on a spine of 20 would mean a weld percent of 1.5. No sample can lie there,
    // so no padding is done and the weld count stays at 1 instead of the 4 asked for.
    cLong.m_fWeldDistance = 30.0f;
    CSpineNode::SLod& sLong = cLong.PrepareLevelZero();
    cLong.SampleSpine(sLong, 0.0f);
    EXPECT_EQ(1, sLong.m_nWeldSampleCount);
}

TEST_F(SpineSampling, AForkSplitsTheSamplesAtTheForkAndTheArmsOpenAlongTheirAxis)
{
    CSpineNode& cNode = Node(10);
    // The fork flag, the fork sample and both arm paths are all in place before the level is
    // prepared and sampled.
    cNode.SetBifurcated(true);
    cNode.m_nBifurcationSample = 50;
    cNode.m_fBaseRadius = 0.5f;
    // The arms leave the trunk's path at sample 50, one to +X and one to -X.
    for (int nSide : {1, 2})
    {
        std::vector<CSpineVertex> vArm = *cNode.m_apFrameSpines[0];
        const float fSign = nSide == 1 ? 1.0f : -1.0f;
        // Each arm starts as a full copy of the trunk and is changed only after sample 50, which
        // keeps the indices aligned between the parts. Each step then moves 0.2 sideways and 0.2
        // up.
        for (std::size_t i = 51; i < vArm.size(); ++i)
        {
            vArm[i].m_vPosition =
                vArm[50].m_vPosition + OrlVec3(fSign, 0.0f, 1.0f) * (0.2f * static_cast<float>(i - 50));
        }
        cNode.m_apFrameSpines[static_cast<std::size_t>(nSide)] =
            std::make_unique<std::vector<CSpineVertex>>(vArm);
    }
    CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
    cNode.SampleSpine(sLod, 0.0f);
    ASSERT_TRUE(cNode.IsBifurcated());
    const std::vector<CSpineVertex>& vMain = sLod.m_apGeometry[0]->m_vSamples;
    const std::vector<CSpineVertex>& vLeft = sLod.m_apGeometry[1]->m_vSamples;
    const std::vector<CSpineVertex>& vRight = sLod.m_apGeometry[2]->m_vSamples;
    ASSERT_GE(vLeft.size(), 2u);
    ASSERT_GE(vRight.size(), 2u);
    // The trunk ends where both arms begin: at the fork percent of the path.
    const OrlVec3 vecFork =
        (*cNode.m_apFrameSpines[0])[0].m_vPosition + OrlVec3(0.0f, 0.0f, 20.0f * 50.0f / 101.0f);
    EXPECT_NEAR(0.0f, vMain.back().m_vPosition.DistanceTo(vecFork), 1e-3f);
    // The joint is compared exactly. The stitching of the fork and the closed look of the branch
    // both depend on the arms starting precisely where the trunk ends.
    EXPECT_EQ(vMain.back().m_vPosition, vLeft.front().m_vPosition);
    EXPECT_EQ(vMain.back().m_vPosition, vRight.front().m_vPosition);
    EXPECT_NEAR(vMain.back().m_fLength, sLod.m_apGeometry[0]->m_fLength, 1e-5f);
    // The arms open to either side, so their summed first directions point up.
    EXPECT_NEAR(1.0f, sLod.m_vecForkDirection.z, 1e-3f);
    EXPECT_GT(vLeft[1].m_vPosition.x, 0.0f);
    EXPECT_LT(vRight[1].m_vPosition.x, 0.0f);
}

TEST_F(SpineSampling, AStopBeforeTheBreakClearsTheBreakAndThePercentsSpanTheStoppedPart)
{
    CSpineNode& cNode = Node(10);
    cNode.m_asBreaks[0].m_bBroken = true;
    cNode.m_asBreaks[0].m_fPercent = 0.8f;
    // The stop at 0.4 comes before the break at 0.8, so the break is on a stretch that no longer
    // exists and its flag has to be cleared.
    cNode.m_afStopPercent[0] = 0.4f;
    CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
    cNode.SampleSpine(sLod, 0.0f);
    EXPECT_FALSE(cNode.m_asBreaks[0].m_bBroken);
    const std::vector<CSpineVertex>& vSamples = sLod.m_apGeometry[0]->m_vSamples;
    ASSERT_GE(vSamples.size(), 2u);
    // A stop at 0.4 of 20 leaves 8 units. The percents are then spread over those 8 units, so the
    // last sample reads 1 and not 0.4.
    EXPECT_NEAR(8.0f, vSamples.back().m_fLength, 1e-3f);
    EXPECT_FLOAT_EQ(1.0f, vSamples.back().m_fPercent);

    // A broken part keeps its percents relative to the whole length.
    CSpineNode& cBroken = Node(10);
    cBroken.m_asBreaks[0].m_bBroken = true;
    cBroken.m_asBreaks[0].m_fPercent = 0.5f;
    CSpineNode::SLod& sBroken = cBroken.PrepareLevelZero();
    cBroken.SampleSpine(sBroken, 0.0f);
    // A break at 0.5 ends the part after 10 units, yet the last percent stays at 0.5. Code that
    // reads m_fPercent has to allow for this difference between broken and stopped parts.
    EXPECT_NEAR(0.5f, sBroken.m_apGeometry[0]->m_vSamples.back().m_fPercent, 1e-4f);
}

TEST_F(SpineSampling, AFrondStartingBeyondTheEndHasNoRange)
{
    struct SCase
    {
        float m_fStart;
        float m_fEnd;
        bool m_bRange;
    };
    // The three rows are a normal range, a start beyond the tip, and an end that comes before the
    // start.
    for (const SCase& sCase : {SCase{0.2f, 0.9f, true}, SCase{1.5f, 2.0f, false}, SCase{0.6f, 0.3f, false}})
    {
        CSpineNode& cNode = Node(10);
        Set(cNode, CSpineNode::REC_GEOMETRY_FROND, true);
        Set(cNode, CSpineNode::REC_FROND_START, sCase.m_fStart);
        Set(cNode, CSpineNode::REC_FROND_END, sCase.m_fEnd);
        CSpineNode::SLod& sLod = cNode.PrepareLevelZero();
        cNode.SampleSpine(sLod, 0.0f);
        const CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
        if (!sCase.m_bRange)
        {
            // Both indices take the largest unsigned value when there is no range. Code that uses
            // them has to test for it before indexing the samples.
            EXPECT_EQ(0xFFFFFFFFu, sMain.m_uiFirstFrondSample) << sCase.m_fStart;
            EXPECT_EQ(0xFFFFFFFFu, sMain.m_uiLastFrondSample) << sCase.m_fStart;
            continue;
        }
        // Checked first because both indices are used on the sample vector right below.
        ASSERT_LT(sMain.m_uiLastFrondSample, sMain.m_vSamples.size());
        EXPECT_NEAR(sCase.m_fStart, sMain.m_vSamples[sMain.m_uiFirstFrondSample].m_fPercent, 1e-4f);
        EXPECT_NEAR(sCase.m_fEnd, sMain.m_vSamples[sMain.m_uiLastFrondSample].m_fPercent, 1e-4f);
    }
}

TEST_F(SpineSampling, TheSplitCurveGivesTheBendAtEachInnerSample)
{
    CSpineNode& cNode = AddSpine();
    // A right angle at the middle sample.
    std::vector<CSpineVertex> vSamples = Straight(3);
    // The steps become (0, 0, 1) and then (1, 0, 0), which meet at 90 degrees. The curve stores
    // the percent in x and the bend in degrees in y.
    vSamples[2].m_vPosition = OrlVec3(1.0f, 0.0f, 1.0f);
    vSamples[1].m_fPercent = 0.5f;
    Fill(cNode, vSamples);
    std::vector<OrlVec2> vCurve;
    cNode.GetSplitCurve(vCurve);
    ASSERT_EQ(3u, vCurve.size());
    EXPECT_NEAR(90.0f, vCurve[1].y, 1e-3f);
    EXPECT_FLOAT_EQ(0.5f, vCurve[1].x);
    EXPECT_EQ(OrlVec2(1.0f, 0.0f), vCurve[2]);

    // Two samples leave the curve as it was.
    Fill(cNode, Straight(2));
    // With only two samples there is no inner one to measure, and the vector is left untouched
    // rather than cleared. A caller that reuses a vector keeps its earlier points.
    std::vector<OrlVec2> vKept = {OrlVec2(7.0f, 7.0f)};
    cNode.GetSplitCurve(vKept);
    ASSERT_EQ(1u, vKept.size());
}

// --- Triangles, quads and normals -------------------------------------------------------------------------

TEST_F(SpinePasses, TwoNineVertexRingsGiveSixteenTrianglesAndEightQuads)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_GEOMETRY_CAP, false);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
    // Two rings of nine vertices enclose eight faces. Each face gives two triangles or one quad,
    // so 8 x 2 x 3 = 48 triangle indices and 8 x 4 = 32 quad indices follow.
    LayRings(sMain, {9, 9});
    cNode.ComputeBranchTriangles(sLod, CSpineNode::PART_MAIN);
    const std::vector<unsigned int> vIndices = Indices(*sMain.m_pBranchSkin);
    ASSERT_EQ(48u, vIndices.size());
    // Upper 0, lower 0, upper 1.
    EXPECT_EQ(9u, vIndices[0]);
    EXPECT_EQ(0u, vIndices[1]);
    EXPECT_EQ(10u, vIndices[2]);
    // The sample remembers where its segment starts in the index array, which is 0 for the first
    // one.
    EXPECT_EQ(0, sMain.m_vSamples[0].m_nFirstIndex);
    cNode.ComputeBranchQuads(sLod, CSpineNode::PART_MAIN);
    ASSERT_EQ(32u, sMain.m_pBranchSkin->GetNumQuadIndices());
    const unsigned int* pQuad = sMain.m_pBranchSkin->GetQuadIndices();
    // The quad runs 10, 9, 0, 1 and the first triangle 9, 0, 10. Both pass from 9 to 0, so quads
    // and triangles wind the same way round.
    EXPECT_EQ(10u, pQuad[0]);
    EXPECT_EQ(9u, pQuad[1]);
    EXPECT_EQ(0u, pQuad[2]);
    EXPECT_EQ(1u, pQuad[3]);
}

TEST_F(SpinePasses, AFiveToNineSegmentGivesTwelveTrianglesWithoutDegenerates)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_GEOMETRY_CAP, false);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
    // Each ring edge carries one triangle: 4 edges below and 8 above make 12 triangles, or 36
    // indices. Pairing the rings as if both had eight edges would give 16, some of them with a
    // repeated vertex.
    LayRings(sMain, {5, 9});
    cNode.ComputeBranchTriangles(sLod, CSpineNode::PART_MAIN);
    const std::vector<unsigned int> vIndices = Indices(*sMain.m_pBranchSkin);
    ASSERT_EQ(36u, vIndices.size());
    for (std::size_t t = 0; t < vIndices.size(); t += 3)
    {
        EXPECT_NE(vIndices[t], vIndices[t + 1]);
        EXPECT_NE(vIndices[t + 1], vIndices[t + 2]);
        EXPECT_NE(vIndices[t], vIndices[t + 2]);
    }
    // No quads where the counts differ.
    cNode.ComputeBranchQuads(sLod, CSpineNode::PART_MAIN);
    EXPECT_EQ(0u, sMain.m_pBranchSkin->GetNumQuadIndices());
}

TEST_F(SpinePasses, APartOfOneSampleOrARingOfOneVertexBuildsNothing)
{
    CSpineNode& cNode = AddSpine();
    CSpineNode::SLod& sLod = Fill(cNode, Straight(1));
    CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
    LayRings(sMain, {9});
    cNode.ComputeBranchTriangles(sLod, CSpineNode::PART_MAIN);
    cNode.ComputeBranchNormals(sLod, CSpineNode::PART_MAIN);
    EXPECT_EQ(0u, sMain.m_pBranchSkin->GetNumIndices());

    // sMain stays in use after this second call, so the test relies on Fill keeping the same
    // geometry object and only replacing its samples.
    Fill(cNode, Straight(2));
    LayRings(sMain, {1, 9});
    cNode.ComputeBranchTriangles(sLod, CSpineNode::PART_MAIN);
    cNode.ComputeBranchNormals(sLod, CSpineNode::PART_MAIN);
    // A ring of one vertex has no edge, so the segment above it is left out as a whole instead of
    // being closed to a point.
    EXPECT_EQ(0u, sMain.m_pBranchSkin->GetNumIndices());
}

TEST_F(SpinePasses, SeamVerticesShareOneFrameAndNormalsPointOutward)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_BRANCH_LIGHT_SEAM, 0.0f);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
    CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
    LayRings(sMain, {9, 9, 9});
    cNode.ComputeBranchNormals(sLod, CSpineNode::PART_MAIN);
    const CSkinVertex* pVertices = sMain.m_pBranchSkin->GetVertices();
    for (int nRing = 0; nRing < 3; ++nRing)
    {
        const CSkinVertex& cFirst = pVertices[9 * nRing];
        const CSkinVertex& cLast = pVertices[9 * nRing + 8];
        // The first and the last vertex of a ring share a place but not a U coordinate. If their
        // normals, tangents or binormals differed at all, the light would show a line along the
        // seam, hence the exact comparison.
        EXPECT_EQ(cFirst.m_vecNormal, cLast.m_vecNormal) << nRing;
        EXPECT_EQ(cFirst.m_vecTangent, cLast.m_vecTangent) << nRing;
        EXPECT_EQ(cFirst.m_vecBinormal, cLast.m_vecBinormal) << nRing;
    }
    // Vertex 2 of the middle ring sits at +Y: a light-seam weight of 1 gives the surface normal.
    const float fProfile = cNode.RecordProfile(CSpineNode::REC_BRANCH_LIGHT_SEAM, 0.5f);
    // The default profile decides how strongly the light seam acts halfway up the spine. The
    // normal is checked only where that weight is exactly 1.
    if (fProfile == 1.0f)
    {
        EXPECT_NEAR(1.0f, std::fabs(pVertices[9 + 2].m_vecNormal.y), 1e-3f);
    }
}

TEST_F(SpinePasses, AForkWithMismatchedOrEvenCountsWarnsAndStaysUnstitched)
{
    struct SCase
    {
        int m_nMain;
        int m_nSide;
        const char* m_szText;
    };
    // The first row has arms with another vertex count than the trunk. The second has equal
    // counts, but 8 vertices make 7 segments, and an odd number has no vertex directly opposite
    // the seam to serve as the middle of the web.
    for (const SCase& sCase : {SCase{9, 7, "mismatched segment counts"}, SCase{8, 8, "odd segment count"}})
    {
        dvtest::SysApp().Clear();
        CSpineNode& cNode = AddSpine();
        cNode.SetBifurcated(true);
        CSpineNode::SLod& sLod = Fill(cNode, Straight(2), Straight(2, 1.0f, 1.0f), Straight(2, 1.0f, 1.0f));
        LayRings(*sLod.m_apGeometry[0], {sCase.m_nMain, sCase.m_nMain});
        LayRings(*sLod.m_apGeometry[1], {sCase.m_nSide, sCase.m_nSide});
        LayRings(*sLod.m_apGeometry[2], {sCase.m_nSide, sCase.m_nSide});
        // Vertex 1 is the first one that stitching would move, so an unchanged position shows that
        // the arms were left alone. The value is copied, not referenced, or the comparison would
        // be with itself.
        const OrlVec3 vecBefore = sLod.m_apGeometry[1]->m_pBranchSkin->GetVertices()[1].m_vecPosition;
        cNode.FixBifurcation(sLod);
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.m_szText)) << sCase.m_szText;
        EXPECT_EQ(vecBefore, sLod.m_apGeometry[1]->m_pBranchSkin->GetVertices()[1].m_vecPosition);
    }
}

TEST_F(SpinePasses, ANineVertexForkIsStitchedIntoOneWeb)
{
    CSpineNode& cNode = AddSpine();
    cNode.SetBifurcated(true);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2), Straight(2, 1.0f, 1.0f), Straight(2, 1.0f, 1.0f));
    for (int nPart = 0; nPart < 3; ++nPart)
    {
        LayRings(*sLod.m_apGeometry[static_cast<std::size_t>(nPart)], {9, 9});
        // Normals have to exist before the fork is stitched, because the stitching hands the
        // trunk's normals on to the arms.
        cNode.ComputeBranchNormals(sLod, static_cast<CSpineNode::EParts>(nPart));
    }
    cNode.FixBifurcation(sLod);
    const CSkinVertex* L = sLod.m_apGeometry[1]->m_pBranchSkin->GetVertices();
    const CSkinVertex* R = sLod.m_apGeometry[2]->m_pBranchSkin->GetVertices();
    // The arms begin at the trunk's last ring, which starts at vertex 9.
    const CSkinVertex* M = sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices() + 9;
    for (int i = 1; i <= 3; ++i)
    {
        // The facing halves of the two rings are joined with one arm counted backwards: 1 meets 7,
        // 2 meets 6 and 3 meets 5.
        EXPECT_EQ(L[i].m_vecPosition, R[8 - i].m_vecPosition) << i;
    }
    EXPECT_EQ(L[0].m_vecNormal, M[0].m_vecNormal);
    EXPECT_EQ(R[0].m_vecNormal, M[0].m_vecNormal);
    EXPECT_EQ(L[8].m_vecNormal, M[0].m_vecNormal);
    EXPECT_EQ(R[8].m_vecNormal, M[8].m_vecNormal);
    // Vertex 4 lies opposite the seam, where the web meets the trunk. All three parts take the
    // trunk's normal there and at the seam vertices 0 and 8, so the shading runs on across the
    // joint.
    EXPECT_EQ(L[4].m_vecNormal, M[4].m_vecNormal);
    EXPECT_EQ(R[4].m_vecNormal, L[4].m_vecNormal);
}

// --- Caps -------------------------------------------------------------------------------------------------

TEST_F(SpinePasses, ACapWithoutBorderGivesItsReservedRingBack)
{
    for (float fBorder : {0.0f, 0.25f})
    {
        CSpineNode& cNode = AddSpine();
        Set(cNode, CSpineNode::REC_GEOMETRY_CAP, true);
        Set(cNode, CSpineNode::REC_CAP_BORDER, fBorder);
        cNode.m_fBaseRadius = 1.0f;
        CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
        CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
        // The rings with the spare ring a cap reserves.
        LayRings(sMain, {9, 9, 9}, 9);
        // InitCap runs before the triangles are built because it settles whether the spare ring
        // stays. A border turns it into a fourth ring, and without one the skin shrinks from 36
        // vertices to 27.
        cNode.InitCap(sLod, 0.0f, CSpineNode::PART_MAIN);
        ASSERT_NE(nullptr, sMain.m_pCap) << fBorder;
        EXPECT_EQ(fBorder == 0.0f ? 27u : 36u, sMain.m_pBranchSkin->GetNumVertices()) << fBorder;
        cNode.ComputeBranchTriangles(sLod, CSpineNode::PART_MAIN);
        // Each pair of nine-vertex rings gives 48 indices. Three rings have two such pairs, 96
        // indices, and the border ring adds a third pair for 144.
        EXPECT_EQ(fBorder == 0.0f ? 96u : 144u, sMain.m_pBranchSkin->GetNumIndices()) << fBorder;
        cNode.ComputeCap(sLod, 0.0f, CSpineNode::PART_MAIN);
        // Two rings: the eight distinct vertices of the last ring and the centre.
        EXPECT_EQ(9u, sMain.m_pCap->m_cSkin.GetNumVertices()) << fBorder;
    }
}

TEST_F(SpinePasses, ACapSmallForTheGeneratorsBasisIsCulledUnlessTheThresholdKeepsIt)
{
    struct SCase
    {
        float m_fThreshold;
        bool m_bCap;
    };
    for (const SCase& sCase : {SCase{0.0f, false}, SCase{1.0f, true}})
    {
        CSpineNode& cNode = AddSpine();
        Set(cNode, CSpineNode::REC_GEOMETRY_CAP, true);
        Set(cNode, CSpineNode::REC_CAP_BORDER, 0.25f);
        Set(cNode, CSpineNode::REC_LOD_CAP_THRESHOLD, sCase.m_fThreshold);
        // This stores the basis for the generator. GetLodValues looks it up by generator, so the
        // order of the two calls matters.
        cNode.ComputeLodValues(&m_cGenerator, m_cGenerator.GetDerivedProperties());
        const OrlVec4* pBasis = cNode.GetLodValues(&m_cGenerator);
        ASSERT_NE(nullptr, pBasis);
        if (cNode.RecordProfile(CSpineNode::REC_LOD_CAP_THRESHOLD, 0.0f) <= 0.0f)
        {
            // The skip leaves the whole test, not only this case, because the macro returns from
            // the test body.
            GTEST_SKIP() << "the threshold's profile is flat at 0";
        }
        // A ring as small as the radius basis allows.
        cNode.m_fBaseRadius = pBasis->y;
        CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
        LayRings(*sLod.m_apGeometry[0], {9, 9}, 9);
        for (int k = 0; k < 27; ++k)
        {
            OrlVec3& p = sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices()[k].m_vecPosition;
            // Scaling X and Y about the origin shrinks each ring around its own centre only
            // because the samples lie on the Z axis. The rings end up with a radius of 0.01.
            p = OrlVec3(p.x * 0.01f, p.y * 0.01f, p.z);
        }
        cNode.InitCap(sLod, 0.0f, CSpineNode::PART_MAIN);
        EXPECT_EQ(sCase.m_bCap, sLod.m_apGeometry[0]->m_pCap != nullptr) << sCase.m_fThreshold;
        // Culling the cap also returns its nine reserved vertices: 27 become 18. Otherwise the
        // skin would carry vertices that no ring owns.
        EXPECT_EQ(sCase.m_bCap ? 27u : 18u, sLod.m_apGeometry[0]->m_pBranchSkin->GetNumVertices());
    }
}

TEST_F(SpinePasses, WithoutABasisForItsGeneratorACapIsKept)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_GEOMETRY_CAP, true);
    Set(cNode, CSpineNode::REC_CAP_BORDER, 0.25f);
    cNode.m_fBaseRadius = 1.0f;
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    LayRings(*sLod.m_apGeometry[0], {9, 9}, 9);
    CGenerator* pUnknown = nullptr;
    // ComputeLodValues has not been called in this test, and a lookup with no generator finds
    // nothing. Without a basis there is no size to compare with, so InitCap has to keep the cap
    // rather than read through the null result.
    EXPECT_EQ(nullptr, cNode.GetLodValues(pUnknown));
    cNode.InitCap(sLod, 0.0f, CSpineNode::PART_MAIN);
    EXPECT_NE(nullptr, sLod.m_apGeometry[0]->m_pCap);
}

TEST_F(SpinePasses, TheTrunkOfAForkHasNoCap)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_GEOMETRY_CAP, true);
    cNode.SetBifurcated(true);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2), Straight(2), Straight(2));
    LayRings(*sLod.m_apGeometry[0], {9, 9}, 9);
    cNode.InitCap(sLod, 0.0f, CSpineNode::PART_MAIN);
    // The trunk's end is covered by the two arms. The reserved ring still has to be given back,
    // which the vertex count of 18 shows.
    EXPECT_EQ(nullptr, sLod.m_apGeometry[0]->m_pCap);
    EXPECT_EQ(18u, sLod.m_apGeometry[0]->m_pBranchSkin->GetNumVertices());
}

// --- Texture coordinates ----------------------------------------------------------------------------------

TEST_F(SpinePasses, RelativeVGrowsWithTheSegmentsAndTheSeamFollowsTheFirstVertex)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_TEX_BASE_STYLE, 0);
    Set(cNode, CSpineNode::REC_TEX_BASE_V_TILE, 2.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_V_OFFSET, 0.0f);
    // With displacement and jaggedness at 0 the texture pass must not move a vertex. Vertex 12,
    // the fourth of the middle ring, is used to check that.
    Set(cNode, CSpineNode::REC_DISPLACEMENT_AMOUNT, 0.0f);
    Set(cNode, CSpineNode::REC_DISPLACEMENT_JAGGEDNESS, 0.0f);
    cNode.m_fComputedLength = 0.0f;
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3, 2.0f));
    CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
    LayRings(sMain, {9, 9, 9});
    const OrlVec3 vecBefore = sMain.m_pBranchSkin->GetVertices()[12].m_vecPosition;
    cNode.ComputeBranchTexCoords(sLod, 0.0f, CSpineNode::PART_MAIN);
    const std::vector<CSpineVertex>& vSamples = sMain.m_vSamples;
    // Without a computed length the stretch stays 1: V grows by segment x tile x 0.075.
    EXPECT_NEAR(2.0f * 2.0f * 0.075f, vSamples[1].m_fBaseV - vSamples[0].m_fBaseV, 1e-5f);
    EXPECT_NEAR(2.0f * 2.0f * 0.075f, vSamples[2].m_fBaseV - vSamples[1].m_fBaseV, 1e-5f);
    const CSkinVertex* pVertices = sMain.m_pBranchSkin->GetVertices();
    EXPECT_EQ(vecBefore, pVertices[12].m_vecPosition);
    // Vertices 9 and 17 are the first and last of the middle ring. LayRings leaves them apart by a
    // rounding error in the sine, and the pass closes that gap by giving the last the place of the
    // first.
    EXPECT_EQ(pVertices[9].m_vecPosition, pVertices[17].m_vecPosition);
    EXPECT_FLOAT_EQ(vSamples[1].m_fBaseV, pVertices[13].m_fV);
    // Each vertex also carries the U values at both ends of its ring, the first vertex's in slot 0
    // and the last one's in slot 1. Vertex 13 stands for the middle ring here.
    EXPECT_FLOAT_EQ(pVertices[9].m_fU, sMain.m_pBranchSkin->GetExtras()[13].m_afInterpolatedValues[0]);
    EXPECT_FLOAT_EQ(pVertices[17].m_fU, sMain.m_pBranchSkin->GetExtras()[13].m_afInterpolatedValues[1]);
}

TEST_F(SpinePasses, ALockedAbsoluteUTileRoundsToWholeTiles)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_TEX_BASE_STYLE, 3);
    Set(cNode, CSpineNode::REC_TEX_BASE_U_TILE, 2.4f);
    Set(cNode, CSpineNode::REC_TEX_BASE_U_OFFSET, 0.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_TWIST, 0.0f);
    Set(cNode, CSpineNode::REC_TEX_BASE_U_LOCK, true);
    Set(cNode, CSpineNode::REC_DISPLACEMENT_AMOUNT, 0.0f);
    Set(cNode, CSpineNode::REC_DISPLACEMENT_JAGGEDNESS, 0.0f);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    LayRings(*sLod.m_apGeometry[0], {9, 9});
    cNode.ComputeBranchTexCoords(sLod, 0.0f, CSpineNode::PART_MAIN);
    const CSkinVertex* pVertices = sLod.m_apGeometry[0]->m_pBranchSkin->GetVertices();
    EXPECT_FLOAT_EQ(0.0f, pVertices[0].m_fU);
    // The lock rounds 2.4 tiles to 2, so U runs 0, 1, 2 at vertices 0, 4 and 8. A whole number at
    // the last vertex makes the texture meet itself at the seam, which 2.4 would not.
    EXPECT_FLOAT_EQ(1.0f, pVertices[4].m_fU);
    EXPECT_FLOAT_EQ(2.0f, pVertices[8].m_fU);
}

// --- Wind -------------------------------------------------------------------------------------------------

TEST_F(SpinePasses, LegacyWindStoresTheWeightInThousandthsWithTheRotationFraction)
{
    // The scope object switches the default wind mode for as long as it lives. It needs a name,
    // since an unnamed temporary would end on this very line.
    SBranchWindData::CDefaultModeScope cMode(Dravolith::LEGACY_BEST);
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_WIND_APPLY, true);
    Set(cNode, CSpineNode::REC_WIND_WEIGHT, 0.5f);
    Set(cNode, CSpineNode::REC_WIND_ROTATION, 1.25f);
    Set(cNode, CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS, false);
    // A flat weight profile.
    OrlBezierSpline* pProfile = m_cGenerator.GetProfileCurveForDerivedProperty(CSpineNode::REC_WIND_WEIGHT);
    ASSERT_NE(nullptr, pProfile);
    // With the profile at its maximum along the whole spine, the weight is the same 0.5 at every
    // sample.
    pProfile->SelectPreset(OrlBezierSpline::PRESET_MAX);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
    cNode.ComputeSecondaryWindData(sLod);
    EXPECT_EQ(1, cNode.GetBranchWindLevel());
    for (const CSpineVertex& cSample : sLod.m_apGeometry[0]->m_vSamples)
    {
        // One float holds two values: the weight 0.5 becomes 500 in the whole part, and the
        // rotation 1.25 leaves its fraction 0.25 behind the point.
        EXPECT_FLOAT_EQ(500.25f, cSample.m_sWindData.m_afData[0]);
        // The packed direction of the samples' rotated X axes follows.
        EXPECT_FLOAT_EQ(cNode.m_afLegacyWind[1], cSample.m_sWindData.m_afData[1]);
    }

    // A child halfway along reads the blend of its two samples: whole thousandths and the fraction.
    int nLevel = 0;
    // Both neighbouring samples hold 500.25, so the blend has to return the same. It must treat
    // the whole part and the fraction apart, because a fraction spilling into the weight would
    // change both.
    const SBranchWindData sChild = cNode.GetBranchWindData(0.25f, 0, 0, nLevel, false);
    EXPECT_EQ(1, nLevel);
    EXPECT_FLOAT_EQ(500.25f, sChild.m_afData[0]);
}

TEST_F(SpinePasses, VfxWindAddsTheNodesLevelAndChildrenReadItAlongTheSpine)
{
    SBranchWindData::CDefaultModeScope cMode(Dravolith::VFX);
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_WIND_APPLY, true);
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
    cNode.ComputeSecondaryWindData(sLod);
    EXPECT_EQ(1, cNode.GetBranchWindLevel());
    const std::vector<CSpineVertex>& vSamples = sLod.m_apGeometry[0]->m_vSamples;
    // The direction of level 1 is +Z.
    EXPECT_FLOAT_EQ(PackNormalizedFloat(OrlVec3::kUnitZ), vSamples[1].m_sWindData.m_afData[1]);

    // Beyond either end a child gets the end sample's record.
    int nLevel = 0;
    const SBranchWindData sBeyond = cNode.GetBranchWindData(1.5f, 0, 0, nLevel, false);
    EXPECT_EQ(1, nLevel);
    // The bytes are compared, so the record past the end has to be a plain copy of the last
    // sample's and not an extrapolation.
    EXPECT_EQ(0,
              std::memcmp(sBeyond.m_afData, vSamples.back().m_sWindData.m_afData, sizeof(sBeyond.m_afData)));

    // With wind off the node keeps its parent's level (none here).
    CSpineNode& cOff = AddSpine();
    Set(cOff, CSpineNode::REC_WIND_APPLY, false);
    CSpineNode::SLod& sOff = Fill(cOff, Straight(3));
    cOff.ComputeSecondaryWindData(sOff);
    EXPECT_EQ(0, cOff.GetBranchWindLevel());
}

TEST_F(SpinePasses, VfxWindScalesTheParentsWeightByTheSizesAndStopsBelowFourLevels)
{
    SBranchWindData::CDefaultModeScope cMode(Dravolith::VFX);
    CSpineNode& cParent = AddSpine();
    Set(cParent, CSpineNode::REC_WIND_APPLY, true);
    cParent.m_fSize = 10.0f;
    CSpineNode::SLod& sParent = Fill(cParent, Straight(3));
    for (CSpineVertex& cSample : sParent.m_apGeometry[0]->m_vSamples)
    {
        cSample.m_sWindData.m_afData[2] = 1.0f;
    }
    // The parent's wind pass is not run. Its level and the weights in slot 2 are planted, which is
    // all that the child needs to read from it.
    cParent.m_nWindLevel = 1;

    CSpineNode& cChild = AddSpine(&cParent);
    Set(cChild, CSpineNode::REC_WIND_APPLY, true);
    cChild.m_fSize = 5.0f;
    cChild.m_fAbsoluteStartPercent = 0.5f;
    CSpineNode::SLod& sChild = Fill(cChild, Straight(3));
    cChild.ComputeSecondaryWindData(sChild);
    EXPECT_EQ(2, cChild.GetBranchWindLevel());
    const std::vector<CSpineVertex>& vSamples = sChild.m_apGeometry[0]->m_vSamples;
    // Level 1's weight grows towards the child's tip: 1 + 0.25 x percent x 5 / 10.
    EXPECT_FLOAT_EQ(1.0f, vSamples.front().m_sWindData.m_afData[2]);
    // At the tip the percent is 1 and the sizes are 5 and 10, so 1 + 0.25 x 1 x 0.5 = 1.125. At
    // the base the percent is 0, which keeps the child's weight equal to the parent's where they
    // join.
    EXPECT_FLOAT_EQ(1.125f, vSamples.back().m_sWindData.m_afData[2]);

    // Below a parent at the deepest level the record passes on unchanged.
    cParent.m_nWindLevel = 4;
    CSpineNode& cDeep = AddSpine(&cParent);
    Set(cDeep, CSpineNode::REC_WIND_APPLY, true);
    cDeep.m_fAbsoluteStartPercent = 0.5f;
    CSpineNode::SLod& sDeep = Fill(cDeep, Straight(3));
    cDeep.ComputeSecondaryWindData(sDeep);
    EXPECT_EQ(4, cDeep.GetBranchWindLevel());
    int nLevel = 0;
    // The parent is asked with the start percent and seed id of the child itself, so this is the
    // record the child should have received. It has to appear unchanged in all of the child's
    // samples.
    const SBranchWindData sHanded = cParent.GetBranchWindData(0.5f, 0, cDeep.m_uiSeedId, nLevel, false);
    EXPECT_EQ(4, nLevel);
    for (const CSpineVertex& cSample : sDeep.m_apGeometry[0]->m_vSamples)
    {
        EXPECT_EQ(0, std::memcmp(sHanded.m_afData, cSample.m_sWindData.m_afData, sizeof(sHanded.m_afData)));
    }
}

TEST_F(SpinePasses, PackedDirectionsBlendThroughTheirVectors)
{
    const float fUp = PackNormalizedFloat(OrlVec3::kUnitZ);
    const float fSide = PackNormalizedFloat(OrlVec3::kUnitY);
    // The ends of the blend are the packed inputs, repacked with the one packing.
    EXPECT_FLOAT_EQ(PackNormalizedFloat(UnpackNormalizedFloat(fUp)),
                    CSpineNode::InterpolatePackedFloats(fUp, fSide, 0.0f));
    EXPECT_FLOAT_EQ(PackNormalizedFloat(UnpackNormalizedFloat(fSide)),
                    CSpineNode::InterpolatePackedFloats(fUp, fSide, 1.0f));
    // Halfway lies between the two directions.
    const OrlVec3 vecMid = UnpackNormalizedFloat(CSpineNode::InterpolatePackedFloats(fUp, fSide, 0.5f));
    // The true middle has Y and Z of about 0.707 each, and the tolerance covers the coarse
    // packing. Blending the packed floats as plain numbers would not give a direction between the
    // two.
    EXPECT_NEAR(vecMid.y, vecMid.z, 0.06f);
    EXPECT_GT(vecMid.y, 0.6f);
}

// --- Bones, buffers, collision and rays -------------------------------------------------------------------

TEST_F(SpinePasses, AChildBeyondTheForkTakesTheBoneOfItsSideByItsSeedParity)
{
    CSpineNode& cParent = AddSpine();
    cParent.SetBifurcated(true);
    cParent.m_fBifurcationSpot = 0.5f;
    CSpineNode::SLod& sLod = Fill(cParent, Straight(2), Straight(2), Straight(2));
    for (int nPart = 0; nPart < 3; ++nPart)
    {
        CBone cBone;
        // The parts get the bone ids 5, 6 and 7 in order, so an id tells which part it came from.
        cBone.m_uiID = static_cast<unsigned int>(5 + nPart);
        sLod.m_apGeometry[static_cast<std::size_t>(nPart)]->m_vBones.push_back(cBone);
    }
    EXPECT_EQ(3, cParent.GetNumBones(0));
    std::vector<CBone> vBones;
    cParent.GetBones(0, vBones);
    ASSERT_EQ(3u, vBones.size());
    EXPECT_EQ(5u, vBones.front().m_uiID);

    struct SCase
    {
        unsigned int m_uiSeed;
        float m_fPercent;
        int m_nBone;
    };
    // Beyond the fork at 0.5, the odd seed 3 goes to the right arm, bone 7, and the even seed 2 to
    // the left arm, bone 6. At 0.3 the child is still on the trunk and gets bone 5 whatever its
    // seed.
    for (const SCase& sCase : {SCase{3, 0.8f, 7}, SCase{2, 0.8f, 6}, SCase{3, 0.3f, 5}})
    {
        CSpineNode& cChild = AddSpine(&cParent);
        cChild.m_uiSeedId = sCase.m_uiSeed;
        cChild.m_fAbsoluteStartPercent = sCase.m_fPercent;
        EXPECT_EQ(sCase.m_nBone, cChild.GetBoneIDForPercent(0.0f, 0))
            << sCase.m_uiSeed << " " << sCase.m_fPercent;
    }

    // Without a parent and without a bone the answer is 0.
    CSpineNode& cAlone = AddSpine();
    EXPECT_EQ(0, cAlone.GetBoneIDForPercent(0.5f, 0));
}

TEST_F(SpinePasses, AnUnforkedCapsuleIsTwiceTheLargestSampleRadius)
{
    CSpineNode& cNode = AddSpine();
    Set(cNode, CSpineNode::REC_GEOMETRY_FROND, false);
    std::vector<CSpineVertex> vSamples = Straight(3);
    vSamples[0].m_fRadius = 1.0f;
    vSamples[1].m_fRadius = 2.0f;
    vSamples[2].m_fRadius = 1.5f;
    CSpineNode::SLod& sLod = Fill(cNode, vSamples);
    LayRings(*sLod.m_apGeometry[0], {9, 9, 9});
    cNode.ComputeBranchTriangles(sLod, CSpineNode::PART_MAIN);
    OrlVec3 vecStart;
    OrlVec3 vecEnd;
    // The start values are ones the call must not return, so a result that was never written would
    // be noticed.
    float fRadius = -1.0f;
    bool bCapsule = false;
    if (!cNode.IsVisible(false))
    {
        GTEST_SKIP() << "the fixture's node is not visible";
    }
    ASSERT_TRUE(cNode.GetCollisionInfo(vecStart, fRadius, bCapsule, vecEnd, 1.0f));
    EXPECT_TRUE(bCapsule);
    // The largest radius is 2, at the middle sample, and the capsule gets twice that. Neither end
    // sample decides it.
    EXPECT_FLOAT_EQ(4.0f, fRadius);
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 0.0f), vecStart);
    EXPECT_EQ(OrlVec3(0.0f, 0.0f, 2.0f), vecEnd);

    // A limit below the first sample walks nothing.
    EXPECT_FALSE(cNode.GetCollisionInfo(vecStart, fRadius, bCapsule, vecEnd, -0.5f));
}

TEST_F(SpinePasses, StaleWeldHintsNeverIndexPastTheSamples)
{
    CSpineNode& cNode = AddSpine();
    CSpineNode::SLod& sLod = Fill(cNode, Straight(3));
    LayRings(*sLod.m_apGeometry[0], {9, 9, 9});
    cNode.ComputeBranchTriangles(sLod, CSpineNode::PART_MAIN);
    cNode.ComputeBranchNormals(sLod, CSpineNode::PART_MAIN);

    OrlRay cRay;
    cRay.m_vecOrigin = OrlVec3(5.0f, 0.0f, 1.0f);
    cRay.m_vecDirection = OrlVec3(-1.0f, 0.0f, 0.0f);
    CSkinVertex cVertex;
    CSkinVertexExtra cExtra;
    int nPart = -1;
    CNode::SWeldHints sHints;
    // Index 0 is an ordinary hint, 2 is the last sample with no segment after it, and 1000 lies
    // far past the three samples. A hint only suggests where to look first, so each of them has to
    // end in the same hit.
    for (unsigned int uiSample : {0u, 2u, 1000u})
    {
        sHints.m_uiSampleIndex = uiSample;
        sHints.m_fDistancePastSample = 0.25f;
        EXPECT_TRUE(cNode.RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, 100.0f, &sHints, nPart)) << uiSample;
        EXPECT_EQ(0, nPart);
        // The ray starts at x = 5 and runs towards -X at half the spine's height, so it meets the
        // ring of radius 1 at x = 1.
        EXPECT_NEAR(1.0f, cVertex.m_vecPosition.x, 0.1f) << uiSample;
    }
    EXPECT_TRUE(cNode.RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, 100.0f, nullptr, nPart));

    // A forked node with a hint naming a side part sample it no longer has.
    CSpineNode& cFork = AddSpine();
    cFork.SetBifurcated(true);
    CSpineNode::SLod& sFork = Fill(cFork, Straight(2), Straight(2, 1.0f, 1.0f), Straight(2, 1.0f, 1.0f));
    // The left part leans away, so that only the right part lies in the ray's way.
    for (CSpineVertex& cSample : sFork.m_apGeometry[1]->m_vSamples)
    {
        // The samples are moved before LayRings runs, since the rings are built around the sample
        // positions. Moving them afterwards would leave the mesh where it was.
        cSample.m_vPosition.x = -10.0f;
    }
    for (int nSide = 0; nSide < 3; ++nSide)
    {
        LayRings(*sFork.m_apGeometry[static_cast<std::size_t>(nSide)], {9, 9});
        cFork.ComputeBranchTriangles(sFork, static_cast<CSpineNode::EParts>(nSide));
        cFork.ComputeBranchNormals(sFork, static_cast<CSpineNode::EParts>(nSide));
    }
    // The arms stand from z = 1 to z = 2, so a height of 1.5 passes above the trunk. The ray meets
    // the right arm after 4 units and would reach the left one only after 14.
    cRay.m_vecOrigin = OrlVec3(5.0f, 0.0f, 1.5f);
    sHints.m_nPart = 2;
    // The arm has two samples, so 77 is out of range even though the part named by the hint is the
    // right one.
    sHints.m_uiSampleIndex = 77;
    EXPECT_TRUE(cFork.RayIntersects(cRay, 0.0f, cVertex, cExtra, 0, 100.0f, &sHints, nPart));
    EXPECT_EQ(2, nPart);
}

TEST_F(SpinePasses, HiddenNodesOfferTheirSkinsOnlyWhenAskedForHiddenOnes)
{
    CSpineNode& cNode = AddSpine();
    CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
    LayRings(*sLod.m_apGeometry[0], {9, 9});
    sLod.m_apGeometry[0]->m_pFrondSkin = std::make_unique<CSkin>();
    sLod.m_apGeometry[0]->m_pFrondMeshSkin = std::make_unique<CSkin>();
    std::vector<CSkin*> vSkins;
    cNode.GetRenderedSkins(0, vSkins, false);
    // The branch skin, then the mesh frond in place of the frond strips.
    ASSERT_EQ(2u, vSkins.size());
    EXPECT_EQ(sLod.m_apGeometry[0]->m_pBranchSkin.get(), vSkins[0]);
    EXPECT_EQ(sLod.m_apGeometry[0]->m_pFrondMeshSkin.get(), vSkins[1]);
    cNode.Hide(true);
    // Clearing the list first makes the emptiness below speak for the second call alone, whether
    // the function appends or replaces.
    vSkins.clear();
    cNode.GetRenderedSkins(0, vSkins, false);
    EXPECT_TRUE(vSkins.empty());
    cNode.GetRenderedSkins(0, vSkins, true);
    EXPECT_EQ(2u, vSkins.size());
    EXPECT_EQ(0, cNode.GetNumBones(0));
}

// A generator that records what its nodes hand to its render buffers.
class CRecordingGenerator : public CGenerator
{
public:
    using CGenerator::CGenerator;
    // One recorded call. The skin pointer is borrowed from the node's geometry and is good only
    // for comparing addresses while that geometry lives.
    struct SCall
    {
        int m_nStage;
        int m_nPickIndex;
        int m_nPartCode;
        unsigned int m_uiMaterial;
        CSkin* m_pSkin;
        unsigned int m_uiBones;
    };
    // The base class is not called, so a skin is noted in the list and goes no further. The order
    // of m_vCalls is the order in which the node handed its skins over.
    void ContributeSkinToBuffer(ERenderStage eStage, int nPickIndex, int nPartCode, int /*nLod*/,
                                int /*nPass*/, unsigned int uiMaterialId, CSkin* pSkin,
                                unsigned int /*uiProxyCount*/, unsigned int uiBoneCount,
                                unsigned int /*uiCountC*/) override
    {
        m_vCalls.push_back(SCall{eStage, nPickIndex, nPartCode, uiMaterialId, pSkin, uiBoneCount});
    }
    std::vector<SCall> m_vCalls;
};

TEST_F(SpinePasses, RenderBuffersGetEachSkinByStageAndThePartsBonesOnce)
{
    struct SCase
    {
        bool m_bLeafFronds;
        int m_nGroup;
        bool m_bBranch;
        int m_nFrondStage;
    };
    // Ordinary fronds go to stage 6. The two rows with leaf-style fronds fit 8 plus the wind
    // group: group 0 gives stage 8 and group 2 gives stage 10.
    for (const SCase& sCase : {SCase{false, 0, true, 6}, SCase{true, 0, true, 8}, SCase{true, 2, false, 10}})
    {
        auto* pGenerator =
            m_cTree.AddGenerator(std::make_unique<CRecordingGenerator>(&m_cTree.Model(), &m_cTemplate));
        CSpineNode& cNode = *m_cTree.AddNode(std::make_unique<CSpineNode>(), pGenerator, nullptr);
        // The node is added to the tree directly and not through AddSpine, so its properties are
        // given their defaults here before single ones are set.
        dvtest::ApplyRecordDefaults(cNode);
        Set(cNode, CSpineNode::REC_GEOMETRY_LEAF_STYLE_FRONDS, sCase.m_bLeafFronds);
        Set(cNode, CSpineNode::REC_WIND_GROUP, sCase.m_nGroup);
        CSpineNode::SLod& sLod = Fill(cNode, Straight(2));
        CSpineNode::SGeometry& sMain = *sLod.m_apGeometry[0];
        LayRings(sMain, {9, 9});
        if (!sCase.m_bBranch)
        {
            sMain.m_pBranchSkin.reset();
        }
        else
        {
            sMain.m_pCap = std::make_unique<CCap>();
        }
        sMain.m_pFrondSkin = std::make_unique<CSkin>();
        sMain.m_vBones.resize(3);
        // No pass has run, so the state that a finished computation leaves is set by hand. The end
        // of the test shows that a dirty skin alone is enough to keep the node out of the buffers.
        cNode.m_bFrameDirty.store(false);
        cNode.m_bSkinDirty.store(false);
        cNode.m_bHierarchyValid.store(true);
        cNode.m_nBranchMaterialId = 11;
        cNode.m_nFrondMaterialId = 13;

        // Only the node's own slot fills.
        cNode.FillTreeBuffers(4, 0, (cNode.m_nBufferBucket + 1) % 2, 2, true);
        EXPECT_TRUE(pGenerator->m_vCalls.empty());
        cNode.FillTreeBuffers(4, 0, cNode.m_nBufferBucket % 2, 2, true);
        const std::vector<CRecordingGenerator::SCall>& vCalls = pGenerator->m_vCalls;
        // The branch, the cap and the fronds make three calls in that order. Without a branch skin
        // there is no cap either, and only the fronds are left.
        ASSERT_EQ(sCase.m_bBranch ? 3u : 1u, vCalls.size());
        const CRecordingGenerator::SCall& sFrond = vCalls.back();
        EXPECT_EQ(sCase.m_nFrondStage, sFrond.m_nStage);
        EXPECT_EQ(CSpineNode::REC_MATERIALS_FROND, sFrond.m_nPartCode);
        EXPECT_EQ(13u, sFrond.m_uiMaterial);
        EXPECT_EQ(4, sFrond.m_nPickIndex);
        // The bones go with the branch skin when there is one, else with the fronds.
        EXPECT_EQ(sCase.m_bBranch ? 0u : 3u, sFrond.m_uiBones);
        if (sCase.m_bBranch)
        {
            EXPECT_EQ(0, vCalls[0].m_nStage);
            EXPECT_EQ(3u, vCalls[0].m_uiBones);
            EXPECT_EQ(11u, vCalls[0].m_uiMaterial);
            EXPECT_EQ(4, vCalls[1].m_nStage);
            EXPECT_EQ(&sMain.m_pCap->m_cSkin, vCalls[1].m_pSkin);
        }

        // A node whose skin is dirty hands nothing.
        pGenerator->m_vCalls.clear();
        cNode.m_bSkinDirty.store(true);
        cNode.FillTreeBuffers(4, 0, cNode.m_nBufferBucket % 2, 2, true);
        EXPECT_TRUE(pGenerator->m_vCalls.empty());
    }
}

TEST_F(SpinePasses, SpineDataListsTheSamplesAndACurveThroughThePath)
{
    CSpineNode& cNode = AddSpine();
    std::vector<CSpineVertex> vSamples = Straight(3);
    vSamples[1].m_fRadius = 0.5f;
    Fill(cNode, vSamples);
    GiveComputedSpine(cNode, 11, 10.0f);
    std::vector<OrlVec3> vCurve;
    std::vector<OrlVec3> vPositions;
    std::vector<float> vRadii;
    std::vector<OrlMatrix3> vFrames;
    cNode.GetSpineData(CSpineNode::PART_MAIN, vCurve, vPositions, vRadii, vFrames);
    // Positions are listed for the three samples only, while radii and frames come out longer, as
    // the checks below show. An index into the radii is therefore not always an index into the
    // positions.
    ASSERT_EQ(3u, vPositions.size());
    EXPECT_FLOAT_EQ(0.5f, vRadii[1]);
    EXPECT_FALSE(vCurve.empty());
    EXPECT_EQ(vRadii.size(), vFrames.size());
    EXPECT_GT(vRadii.size(), 3u);
    EXPECT_FLOAT_EQ(5.0f, vRadii.back());

    // An arm of an unforked node has none.
    cNode.GetSpineData(CSpineNode::PART_LEFT, vCurve, vPositions, vRadii, vFrames);
    // Asking for an arm that does not exist empties all four lists, so nothing from the earlier
    // call on the trunk remains.
    EXPECT_TRUE(vCurve.empty() && vPositions.empty() && vRadii.empty() && vFrames.empty());
}

// --- Whole passes -----------------------------------------------------------------------------------------

TEST_F(SpinePasses, TheSkinPassBuildsLevelZeroFromTheFramePath)
{
    CSpineNode& cNode = StraightNode();
    Set(cNode, CSpineNode::REC_SEGMENTS_ACCURACY, 30);
    Set(cNode, CSpineNode::REC_SEGMENTS_STYLE, static_cast<int>(CSpineNode::SEGMENTS_ABSOLUTE));
    Set(cNode, CSpineNode::REC_SEGMENTS_LENGTH, 8);
    Set(cNode, CSpineNode::REC_SEGMENTS_RADIAL, 8);
    Set(cNode, CSpineNode::REC_GEOMETRY_FROND, false);
    // The skin pass reads the path stored by the frame pass, so the two run in this order.
    cNode.ComputeSpine();
    cNode.ComputeSkin();
    ASSERT_EQ(1u, cNode.m_vLods.size());
    const CSpineNode::SGeometry& sMain = *cNode.m_vLods.front()->m_apGeometry[0];
    ASSERT_NE(nullptr, sMain.m_pBranchSkin);
    EXPECT_GT(sMain.m_pBranchSkin->GetNumIndices(), 0u);
    EXPECT_TRUE(cNode.m_bHasSkin.load());
    // Every index names a vertex of the skin.
    const std::vector<unsigned int> vIndices = Indices(*sMain.m_pBranchSkin);
    for (unsigned int uiIndex : vIndices)
    {
        // An index past the last vertex would make drawing read outside the vertex array. The
        // assertion stops at the first such index.
        ASSERT_LT(uiIndex, sMain.m_pBranchSkin->GetNumVertices());
    }
    std::vector<CSkin*> vSkins;
    cNode.GetRenderedSkins(0, vSkins, true);
    EXPECT_FALSE(vSkins.empty());

    // Destroy leaves nothing behind.
    cNode.Destroy();
    EXPECT_TRUE(cNode.m_vLods.empty());
    EXPECT_FALSE(cNode.m_bValidPosition.load());
    EXPECT_FLOAT_EQ(0.0f, cNode.m_fComputedLength);
}

// The buffers of every spine node of a three-level model, in tree order.
std::vector<std::vector<unsigned char>> ModelBuffers(int nThreads)
{
    // The OpenMP thread count is a setting of the whole process. It is saved here and put back
    // before the return so that tests which run later are not affected.
    const int nSaved = omp_get_max_threads();
    omp_set_num_threads(nThreads);
    // Generators are seeded from the clock: both models get the same seeds.
    const CModelServicesScope cClock(dvtest::ServicesWithFixedSeedClock<1700000000>());
    dvtest::SysApp().Clear();
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CSpineNode* pTemplate = cTree.KeepTemplate(std::make_unique<CSpineNode>());
    // The rows multiply down the levels: 1 trunk, 6 branches on it and 4 twigs on each branch, so
    // 1 + 6 + 24 = 31 nodes.
    dvtest::CRowGenerator* pTrunks = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), 1);
    dvtest::CRowGenerator* pBranches = cTree.AddRowGenerator(pTemplate, pTrunks, 6);
    cTree.AddRowGenerator(pTemplate, pBranches, 4);
    // A computation that runs out of its time slice goes on with the next call.
    bool bDone = false;
    // The call limit turns a computation that never finishes into a failed check instead of a test
    // that hangs.
    for (int nCall = 0; nCall < 1000 && !bDone; ++nCall)
    {
        bDone = cTree.Compute() && !cModel.IsComputeNeeded();
    }
    EXPECT_TRUE(bDone);
    std::vector<std::vector<unsigned char>> vBuffers;
    for (CSpineNode* pNode : cTree.TreeNodes<CSpineNode>())
    {
        std::vector<unsigned char> vBytes;
        for (const std::unique_ptr<CSpineNode::SLod>& pLod : pNode->m_vLods)
        {
            for (const std::unique_ptr<CSpineNode::SGeometry>& pGeometry : pLod->m_apGeometry)
            {
                if (pGeometry == nullptr || pGeometry->m_pBranchSkin == nullptr)
                {
                    // The slots of the arms are empty on a node without a fork, and a node with no
                    // place has no skin at all.
                    continue;
                }
                const CSkin& cSkin = *pGeometry->m_pBranchSkin;
                const auto* pVertices = reinterpret_cast<const unsigned char*>(cSkin.GetVertices());
                // Raw bytes are stricter than comparing values: even 0 and -0, or differing
                // padding inside a vertex, would count as a difference.
                vBytes.insert(vBytes.end(), pVertices,
                              pVertices + sizeof(CSkinVertex) * cSkin.GetNumVertices());
                const auto* pIndices = reinterpret_cast<const unsigned char*>(cSkin.GetIndices());
                vBytes.insert(vBytes.end(), pIndices,
                              pIndices + sizeof(unsigned int) * cSkin.GetNumIndices());
            }
        }
        // A node that found no place on its parent (a twig beyond a broken tip) has no mesh; every
        // other node has one. The mark travels with the bytes.
        vBytes.push_back(pNode->m_bValidPosition.load() == !vBytes.empty() ? 1 : 0);
        vBuffers.push_back(vBytes);
    }
    omp_set_num_threads(nSaved);
    return vBuffers;
}

TEST(SpineModel, ATrunkWithTwoLevelsOfSpineBranchesComputesTheSameOnOneAndSixteenThreads)
{
    const std::vector<std::vector<unsigned char>> vOne = ModelBuffers(1);
    const std::vector<std::vector<unsigned char>> vSixteen = ModelBuffers(16);
    ASSERT_EQ(1u + 6u + 24u, vOne.size());
    ASSERT_EQ(vOne.size(), vSixteen.size());
    std::size_t uiWithGeometry = 0;
    for (std::size_t i = 0; i < vOne.size(); ++i)
    {
        // The buffers are compared inside EXPECT_TRUE so that a failure prints the node's index
        // and not two long byte lists.
        EXPECT_TRUE(vOne[i] == vSixteen[i]) << i;
        ASSERT_FALSE(vOne[i].empty());
        // Every placed node, the twigs on the branches included, built its branch mesh.
        EXPECT_EQ(1, vOne[i].back()) << i;
        // A node without a mesh still holds its one mark byte, so only a size above 1 counts as
        // geometry.
        uiWithGeometry += vOne[i].size() > 1 ? 1 : 0;
    }
    // Two empty models would also compare equal. Of 31 nodes, at least 16 must carry a mesh for
    // the comparison to mean something.
    EXPECT_GT(uiWithGeometry, vOne.size() / 2);
}
} // namespace
