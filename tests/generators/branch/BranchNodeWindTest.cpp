/*
 * Drives the wind computation of branch nodes on small hand-laid spines and compares the floats
 * stored in each spine sample with worked values. A typical test picks a wind mode, lays out a
 * trunk, sets properties and fills it, then does the same for a child, because a child starts from
 * the record its parent holds at the attachment point. Later tests cover the generator's wind
 * properties, which follow a scoped application mode instead of the model's. The last part
 * computes a whole generated tree in four modes, on one and on sixteen threads, and requires
 * byte-identical results.
 */
#include "tests/generators/branch/BranchWindTestSupport.h"

#include "generators/branch/CBranchNode.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/ServicesWith.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace
{
using Dravolith::EWindMode;

// Used where a value is reached by sums or curve readings. Packed directions get far wider bounds
// of 0.02 to 0.05, as a whole vector is squeezed into one float, and copied values are compared
// exactly.
constexpr float c_fTolerance = 1e-4f;
const OrlVec3 c_vecUp(0.0f, 0.0f, 1.0f);
const OrlVec3 c_vecSide(1.0f, 0.0f, 0.0f);

// The spines are laid so that sample index and distance agree: one unit between samples on trunk
// and child alike. A fraction of 0.5 on the 40-long trunk is therefore sample 20, which the
// expected values below rely on.
class BranchWind : public dvtest::BranchWindFixture
{
protected:
    // A branch on pParent at fAlong with a straight spine of 11 samples, 10 long, along vecDirection from
    // its start on the fixture's vertical parents.
    CBranchNode& Child(CNode* pParent, float fAlong, const OrlVec3& vecDirection = OrlVec3(1.0f, 0.0f, 0.0f))
    {
        // The fraction goes into the node's options and, separately, into the start position
        // below. The two have to agree, since the wind code looks up the parent by fraction while
        // tips and directions come from the spine.
        CBranchNode& cNode = AddBranch(pParent, dvtest::SNodeOptions().Along(fAlong));
        // The start is right only for a 40-long parent on the Z axis: fraction 0.5 gives height
        // 20. Below a sideways branch the position is not on the parent, so such twigs are laid by
        // hand where geometry matters.
        Straight(cNode, OrlVec3(0.0f, 0.0f, 40.0f * fAlong), vecDirection, 10.0f, 11);
        return cNode;
    }

    // A trunk 40 long up the Z axis with 41 samples and no parent.
    CBranchNode& Trunk()
    {
        // The node comes without a parent, so its fill has nothing to inherit and its own level,
        // if Apply is on, is the first one.
        CBranchNode& cTrunk = MakeParent(false);
        // Forty-one samples over 40 units put sample i at height i. Changing the count or the
        // length would break the index arithmetic in nearly all the tests that use this trunk.
        Straight(cTrunk, OrlVec3(0.0f, 0.0f, 0.0f), c_vecUp, 40.0f, 41, 2.0f);
        return cTrunk;
    }

    // Points straight into the LOD 0 sample instead of copying the record, so the pointer is good
    // only while the sample vector keeps its storage.
    static const float* Data(const CBranchNode& cNode, std::size_t uiSample)
    {
        return cNode.m_cLod0.m_cGeometry.m_vSamples[uiSample].m_sWindData.m_afData;
    }
};

// The legacy layout uses two floats per level: a weight code at 0 and 2, a packed direction at 1
// and 3. Two levels fill the four floats, which is why a third generation can only inherit.
TEST_F(BranchWind, LegacyLevelsStackFromTrunkToTwig)
{
    Mode(Dravolith::LEGACY_BEST);
    // A flat profile of 1 takes the position along the spine out of the weight, so that one
    // expected code holds for all the samples.
    FlatProfile(CBranchNode::REC_WIND_LEGACY_WEIGHT, 1.0f);
    CBranchNode& cTrunk = Trunk();
    Set(cTrunk, CBranchNode::REC_WIND_LEGACY_APPLY, true);
    Set(cTrunk, CBranchNode::REC_WIND_LEGACY_WEIGHT, 0.5f);
    Set(cTrunk, CBranchNode::REC_WIND_LEGACY_ROTATION, 1.25f);
    // The trunk has to be filled before its branch, because the branch copies the trunk's record
    // at fraction 0.5 into its own first level.
    Fill(cTrunk);

    EXPECT_EQ(cTrunk.GetBranchWindLevel(), 1);
    // No level of the legacy modes counts as an origin.
    EXPECT_EQ(cTrunk.GetWindOriginationLevel(), 0);
    // The direction lies across the spine, so on a vertical trunk its Z part is about zero. Only
    // that is checked here; the exact turn is tested separately.
    const OrlVec3 vecTrunkDirection = UnpackNormalizedFloat(Data(cTrunk, 0)[1]);
    EXPECT_NEAR(vecTrunkDirection.z, 0.0f, 0.02f);
    for (std::size_t i = 0; i < cTrunk.m_cLod0.m_cGeometry.m_vSamples.size(); ++i)
    {
        // Weight 0.5 in thousandths, a quarter turn of rotation in the fraction.
        EXPECT_FLOAT_EQ(Data(cTrunk, i)[0], 500.25f) << i;
        EXPECT_FLOAT_EQ(Data(cTrunk, i)[1], Data(cTrunk, 0)[1]) << i;
        EXPECT_EQ(Data(cTrunk, i)[2], 0.0f) << i;
        EXPECT_EQ(Data(cTrunk, i)[3], 0.0f) << i;
    }

    CBranchNode& cBranch = Child(&cTrunk, 0.5f);
    Set(cBranch, CBranchNode::REC_WIND_LEGACY_APPLY, true);
    Set(cBranch, CBranchNode::REC_WIND_LEGACY_WEIGHT, 0.25f);
    Set(cBranch, CBranchNode::REC_WIND_LEGACY_ROTATION, -1.5f);
    // Floats past the legacy four belong to no level and stay as they are.
    cBranch.m_cLod0.m_cGeometry.m_vSamples[3].m_sWindData.m_afData[7] = 42.0f;
    // Filling writes the branch's own level into floats 2 and 3 and the trunk's into 0 and 1. The
    // marker put in float 7 beforehand shows that the rest of the record is not cleared.
    Fill(cBranch);
    EXPECT_EQ(cBranch.GetBranchWindLevel(), 2);
    for (std::size_t i = 0; i < cBranch.m_cLod0.m_cGeometry.m_vSamples.size(); ++i)
    {
        // The first level is the trunk's code unchanged, although the branch has weight 0.25 of
        // its own. The direction is compared with trunk sample 20, the one at the attachment
        // fraction of 0.5.
        EXPECT_FLOAT_EQ(Data(cBranch, i)[0], 500.25f) << i;
        EXPECT_FLOAT_EQ(Data(cBranch, i)[1], Data(cTrunk, 20)[1]) << i;
        // The fraction of a negative rotation counts by its size.
        EXPECT_FLOAT_EQ(Data(cBranch, i)[2], 250.5f) << i;
        // One and a half turns back: the X axis turned to -X.
        EXPECT_LT((UnpackNormalizedFloat(Data(cBranch, i)[3]) - OrlVec3(-1.0f, 0.0f, 0.0f)).Length(), 0.05f)
            << i;
    }
    EXPECT_EQ(Data(cBranch, 3)[7], 42.0f);

    // No level is left for a third generation: Apply does nothing and the level stays the parent's.
    CBranchNode& cTwig = AddBranch(&cBranch, dvtest::SNodeOptions().Along(0.35f));
    // The start is the point at 0.35 of the branch: 3.5 along X from its base at height 20.
    Straight(cTwig, OrlVec3(3.5f, 0.0f, 20.0f), c_vecUp, 2.0f, 5);
    Set(cTwig, CBranchNode::REC_WIND_LEGACY_APPLY, true);
    Set(cTwig, CBranchNode::REC_WIND_LEGACY_WEIGHT, 0.75f);
    Fill(cTwig);
    EXPECT_EQ(cTwig.GetBranchWindLevel(), 2);
    int nLevel = -1;
    // The fraction 0.35 falls halfway between branch samples 3 and 4, so the expected record is
    // itself a blend. Asking the parent directly gives the same record the twig must carry on all
    // its samples, unaffected by its weight of 0.75.
    const SBranchWindData sAtTwig = cBranch.GetBranchWindData(0.35f, -1, 0, nLevel, false);
    for (std::size_t i = 0; i < cTwig.m_cLod0.m_cGeometry.m_vSamples.size(); ++i)
    {
        for (int f = 0; f < 4; ++f)
        {
            EXPECT_FLOAT_EQ(Data(cTwig, i)[f], sAtTwig.m_afData[f]) << i << " " << f;
        }
    }
}

// One trunk is filled again for each rotation, so every fill must replace the direction of the one
// before. A whole number of turns, as in the last case, lands back on the starting axis.
TEST_F(BranchWind, LegacyRotationTurnsThePackedDirectionAboutTheSpine)
{
    Mode(Dravolith::LEGACY_CUSTOM);
    CBranchNode& cTrunk = Trunk();
    Set(cTrunk, CBranchNode::REC_WIND_LEGACY_APPLY, true);
    struct SCase
    {
        float m_fRotation;
        OrlVec3 m_vecDirection;
    };
    // Identity frames: the X axis, turned by the rotation in turns about Z.
    const SCase aCases[] = {{0.0f, OrlVec3(1.0f, 0.0f, 0.0f)},
                            {0.25f, OrlVec3(0.0f, 1.0f, 0.0f)},
                            {0.5f, OrlVec3(-1.0f, 0.0f, 0.0f)},
                            {2.0f, OrlVec3(1.0f, 0.0f, 0.0f)}};
    for (const SCase& sCase : aCases)
    {
        Set(cTrunk, CBranchNode::REC_WIND_LEGACY_ROTATION, sCase.m_fRotation);
        Fill(cTrunk);
        // Sample 7 stands for the spine: on a straight one the frame does not change along the
        // way, so any sample would give the same direction.
        const OrlVec3 vecDirection = UnpackNormalizedFloat(Data(cTrunk, 7)[1]);
        EXPECT_LT((vecDirection - sCase.m_vecDirection).Length(), 0.05f) << sCase.m_fRotation;
    }
}

// A weight code holds the weight in its whole part and the rotation in its fraction, so it can't
// be blended as one number. The whole parts are interpolated and cut down to an integer, and the
// lower code's fraction is added: 200.75 and 400.25 at 0.5 give 300 + 0.75.
TEST_F(BranchWind, LegacyWeightCodesBlendTheirWholeThousandths)
{
    struct SCase
    {
        float m_fLower;
        float m_fUpper;
        float m_fT;
        float m_fExpected;
    };
    // The edge cases fix the rounding and the fraction. Between 7 and 8 at 0.999 the whole part
    // 7.999 is cut to 7, and at t = 1 the codes 100.5 and 300 give 300.5, the upper weight still
    // with the lower rotation.
    const SCase aCases[] = {
        {200.75f, 400.25f, 0.5f, 300.75f},
        // Through thousandths in single precision this midpoint came out one unit short.
        {1.0f, 3.0f, 0.5f, 2.0f},
        {7.0f, 8.0f, 0.999f, 7.0f},
        {500.25f, 500.25f, 0.3f, 500.25f},
        {100.5f, 300.0f, 0.0f, 100.5f},
        {100.5f, 300.0f, 1.0f, 300.5f},
    };
    for (const SCase& sCase : aCases)
    {
        EXPECT_FLOAT_EQ(CBranchNode::LerpLegacyWeightCode(sCase.m_fLower, sCase.m_fUpper, sCase.m_fT),
                        sCase.m_fExpected)
            << sCase.m_fLower << " " << sCase.m_fUpper << " " << sCase.m_fT;
    }

    // A child asking between two samples of a legacy parent gets the blend.
    Mode(Dravolith::LEGACY_FAST);
    CBranchNode& cTrunk = MakeParent(false);
    // Three samples over 40 units stand at heights 0, 20 and 40. The query at 0.25 asks for height
    // 10, exactly halfway between the first two, so its blend factor is 0.5.
    Straight(cTrunk, OrlVec3(0.0f, 0.0f, 0.0f), c_vecUp, 40.0f, 3);
    // The level is set by hand and the records below too, without a fill, so the query is tested
    // apart from the code that writes the samples.
    cTrunk.m_nWindLevel = 2;
    float* a = cTrunk.m_cLod0.m_cGeometry.m_vSamples[0].m_sWindData.m_afData;
    float* b = cTrunk.m_cLod0.m_cGeometry.m_vSamples[1].m_sWindData.m_afData;
    a[0] = 200.75f;
    b[0] = 400.25f;
    // Packed directions are blended as plain numbers, 50 and 52 giving 51, while floats 0 and 2 go
    // through the weight code blend.
    a[1] = 50.0f;
    b[1] = 52.0f;
    a[2] = 1.0f;
    b[2] = 3.0f;
    // Both neighbours hold 9, so any blend of this float would give 9 as well. The 0 expected
    // below can only come from the default record.
    a[5] = b[5] = 9.0f;
    int nLevel = 0;
    const SBranchWindData sMid = cTrunk.GetBranchWindData(0.25f, -1, 0, nLevel, false);
    EXPECT_EQ(nLevel, 2);
    EXPECT_FLOAT_EQ(sMid.m_afData[0], 300.75f);
    EXPECT_FLOAT_EQ(sMid.m_afData[1], 51.0f);
    EXPECT_FLOAT_EQ(sMid.m_afData[2], 2.0f);
    // Floats past the legacy four are the default record's.
    EXPECT_EQ(sMid.m_afData[5], 0.0f);
}

// Each case asks a trunk for its record at a fraction of its length. Fractions outside the spine
// are clamped to the first or last sample in the layered modes, while an extension takes the last
// sample and ignores the fraction.
TEST_F(BranchWind, QueriesAnswerByModeAroundAndBeyondTheSamples)
{
    struct SCase
    {
        EWindMode m_eMode;
        float m_fPercent;
        bool m_bExtension;
        // The sample whose record is the answer; -1 the mode's default, -2 the default with legacy zeros.
        int m_nSample;
    };
    const SCase aCases[] = {
        // Between samples 20 and 21 the upper sample answers unblended.
        {Dravolith::VFX, 20.4f / 40.0f, false, 21},
        {Dravolith::SDK, 20.4f / 40.0f, false, 21},
        {Dravolith::VFX, 1.5f, false, 40},
        {Dravolith::SDK, -0.5f, false, 0},
        // An extension continues from the last sample, whatever the mode.
        {Dravolith::VFX, 0.2f, true, 40},
        {Dravolith::SDK, 0.2f, true, 40},
        {Dravolith::LEGACY_PALM, 0.2f, true, 40},
        {Dravolith::ENGINE, 0.2f, true, 40},
        {Dravolith::OFF, 0.2f, true, 40},
        // Past the spine the legacy modes answer zeros.
        {Dravolith::LEGACY_BEST, 1.5f, false, -2},
    };
    for (const SCase& sCase : aCases)
    {
        Mode(sCase.m_eMode);
        CBranchNode& cTrunk = Trunk();
        // The level is a marker here: it must come back through the reference argument in every
        // case, also when the fraction lies past the spine.
        cTrunk.m_nWindLevel = 3;
        std::vector<CSpineVertex>& vSamples = cTrunk.m_cLod0.m_cGeometry.m_vSamples;
        for (std::size_t i = 0; i < vSamples.size(); ++i)
        {
            for (int f = 0; f < 12; ++f)
            {
                // Every float gets a value of its own, 100 for each sample plus the float's index
                // and a half. Float 3 of sample 21 is 2103.5, so a mismatch tells which sample and
                // which float were read, and a blend would show at once.
                vSamples[i].m_sWindData.m_afData[f] = static_cast<float>(100 * i + f) + 0.5f;
            }
        }
        int nLevel = -1;
        const SBranchWindData sAnswer =
            cTrunk.GetBranchWindData(sCase.m_fPercent, -1, 0, nLevel, sCase.m_bExtension);
        EXPECT_EQ(nLevel, 3);
        // The record built from the mode alone is the expected answer when the case names no
        // sample, that is, when its index is negative.
        SBranchWindData sExpected(sCase.m_eMode);
        if (sCase.m_nSample >= 0)
        {
            sExpected = vSamples[static_cast<std::size_t>(sCase.m_nSample)].m_sWindData;
        }
        // All the comparisons are exact, since the answer has to be a copy of one record and not a
        // computed value.
        for (int f = 0; f < 12; ++f)
        {
            EXPECT_EQ(sAnswer.m_afData[f], sExpected.m_afData[f])
                << static_cast<int>(sCase.m_eMode) << " " << sCase.m_fPercent << " " << f;
        }
    }

    // A branch without samples answers the default record and its level.
    Mode(Dravolith::VFX);
    // No spine is laid for this node, so its sample list is empty. It is asked as an extension,
    // where the answer would otherwise be the last sample, and must fall back to the default
    // instead.
    CBranchNode& cEmpty = AddBranch(nullptr);
    cEmpty.m_nWindLevel = 2;
    int nLevel = 0;
    const SBranchWindData sEmpty = cEmpty.GetBranchWindData(0.5f, -1, 0, nLevel, true);
    EXPECT_EQ(nLevel, 2);
    EXPECT_FLOAT_EQ(sEmpty.m_afData[1], 50.5099f);
}

// With the mode off, filling must return without touching the node even though three Apply
// switches are on. The level 5 and the 3 in sample 4 are put there first, so that a reset would be
// noticed as well as a write.
TEST_F(BranchWind, WindOffLeavesTheSamplesAndTheLevelAlone)
{
    Mode(Dravolith::OFF);
    CBranchNode& cTrunk = Trunk();
    Set(cTrunk, CBranchNode::REC_WIND_VFX_APPLY, true);
    Set(cTrunk, CBranchNode::REC_WIND_GAMES_APPLY, true);
    Set(cTrunk, CBranchNode::REC_WIND_LEGACY_APPLY, true);
    cTrunk.m_nWindLevel = 5;
    cTrunk.m_cLod0.m_cGeometry.m_vSamples[4].m_sWindData.m_afData[2] = 3.0f;
    Fill(cTrunk);
    EXPECT_EQ(cTrunk.m_nWindLevel, 5);
    EXPECT_EQ(Data(cTrunk, 4)[2], 3.0f);
    EXPECT_EQ(Data(cTrunk, 5)[2], 0.0f);
    EXPECT_FALSE(cTrunk.m_bWindOrigin);
}

// In this mode floats 0 to 2 hold the tip of the level-1 branch and float 3 its weight. Floats 8
// and 9 are the packed directions of the two levels, and 10 and 11 the distances run along the
// chain.
TEST_F(BranchWind, GamesLevelOneWritesTipDirectionAndClampedWeights)
{
    Mode(Dravolith::SDK);
    // The value is multiplied by this curve before clamping: 2 x 0.8 = 1.6 becomes 1, and 0.5 x
    // 0.8 stays 0.4.
    FlatProfile(CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE, 0.8f);
    struct SCase
    {
        int m_nStyle;
        float m_fValue;
        float m_fAmount;
        // The weight expected on every sample of a case without distances. The case with distances
        // computes its weights from the run, so the -1 there is never compared.
        float m_fLastWeight;
        bool m_bDistances;
    };
    const SCase aCases[] = {
        // Absolute: value 2 at a curve of 0.8 is clamped to 1; no distances.
        {0, 2.0f, 1.0f, 1.0f, false},
        {0, 0.5f, 1.0f, 0.4f, false},
        // Anatomical with no amount: no weights and no distances.
        {1, 1.0f, 0.0f, 0.0f, false},
        // Anatomical: the distance run at amount x 0.05, read through the amount curve.
        {1, 1.0f, 0.5f, -1.0f, true},
    };
    for (const SCase& sCase : aCases)
    {
        CBranchNode& cTrunk = Trunk();
        Set(cTrunk, CBranchNode::REC_WIND_GAMES_APPLY, true);
        Set(cTrunk, CBranchNode::REC_WIND_GAMES_WEIGHT_STYLE, sCase.m_nStyle);
        Set(cTrunk, CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE, sCase.m_fValue);
        Set(cTrunk, CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT, sCase.m_fAmount);
        Fill(cTrunk);
        EXPECT_EQ(cTrunk.GetBranchWindLevel(), 1);
        EXPECT_EQ(cTrunk.GetWindOriginationLevel(), 1);
        const std::vector<CSpineVertex>& vSamples = cTrunk.m_cLod0.m_cGeometry.m_vSamples;
        for (std::size_t i = 0; i < vSamples.size(); ++i)
        {
            const float* w = Data(cTrunk, i);
            // The tip is the same on all samples, not the sample's own position, so each vertex
            // knows the end of the branch it swings with.
            EXPECT_EQ(OrlVec3(w[0], w[1], w[2]), OrlVec3(0.0f, 0.0f, 40.0f)) << i;
            EXPECT_FLOAT_EQ(w[8], PackNormalizedFloat(c_vecUp)) << i;
            // No second level exists on a lone trunk, yet its direction slot holds the trunk's
            // direction instead of staying empty. The distance of that level, in float 11, remains
            // 0.
            EXPECT_FLOAT_EQ(w[9], PackNormalizedFloat(c_vecUp)) << i;
            EXPECT_EQ(w[11], 0.0f) << i;
            if (sCase.m_bDistances)
            {
                // With amount 0.5 the run grows by 0.025 per unit of length: 0 at the base, 0.5 at
                // sample 20 and 1 at the tip of the 40-long trunk.
                const float fRun = static_cast<float>(i) * sCase.m_fAmount * 0.05f;
                EXPECT_NEAR(w[10], fRun, c_fTolerance) << i;
                // The base sample is pinned to weight 0, whatever the amount curve gives for a run
                // of 0. From sample 1 on the weight is the curve's reading of the run.
                EXPECT_NEAR(w[3], i == 0 ? 0.0f : cTrunk.AdjustWindWeight(fRun), c_fTolerance) << i;
            }
            else
            {
                EXPECT_EQ(w[10], 0.0f) << i;
                EXPECT_NEAR(w[3], sCase.m_fLastWeight, c_fTolerance) << i;
            }
        }
    }
}

// Three generations, where only the first two have Apply. A distance continues from parent to
// child at the rate of the branch that started its level, so the twig advances two runs at once
// with two different rates.
TEST_F(BranchWind, GamesTwigsCarryChainDistancesAtTheOriginsRates)
{
    Mode(Dravolith::SDK);
    CBranchNode& cTrunk = Trunk();
    Set(cTrunk, CBranchNode::REC_WIND_GAMES_APPLY, true);
    Set(cTrunk, CBranchNode::REC_WIND_GAMES_WEIGHT_STYLE, 1);
    // The rate is the amount x 0.05: 0.02 per unit for the trunk here, and 0.01 for the branch
    // with its amount of 0.2.
    Set(cTrunk, CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT, 0.4f);
    Fill(cTrunk);

    CBranchNode& cBranch = Child(&cTrunk, 0.5f);
    Set(cBranch, CBranchNode::REC_WIND_GAMES_APPLY, true);
    Set(cBranch, CBranchNode::REC_WIND_GAMES_WEIGHT_STYLE, 1);
    Set(cBranch, CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT, 0.2f);
    Fill(cBranch);
    EXPECT_EQ(cBranch.GetBranchWindLevel(), 2);
    EXPECT_EQ(cBranch.GetWindOriginationLevel(), 2);
    // The branch's own level: its tip and direction; the trunk's chain distance grows along it.
    EXPECT_EQ(OrlVec3(Data(cBranch, 4)[4], Data(cBranch, 4)[5], Data(cBranch, 4)[6]),
              OrlVec3(10.0f, 0.0f, 20.0f));
    EXPECT_FLOAT_EQ(Data(cBranch, 4)[9], PackNormalizedFloat(c_vecSide));
    const float fTrunkRun = Data(cTrunk, 20)[10];
    // The trunk's run is 20 x 0.02 = 0.4 where the branch starts. It goes on over the branch's 10
    // units at the trunk's rate, not at the branch's own, and ends at 0.6.
    EXPECT_NEAR(Data(cBranch, 10)[10], fTrunkRun + 10.0f * 0.4f * 0.05f, c_fTolerance);

    CBranchNode& cTwig = AddBranch(&cBranch, dvtest::SNodeOptions().Along(0.5f));
    Straight(cTwig, OrlVec3(5.0f, 0.0f, 20.0f), c_vecUp, 4.0f, 5);
    // Apply isn't set on the twig, so it adds no level: it reports its parent's level 2 but an
    // origination level of 0, because it starts nothing itself.
    Fill(cTwig);
    EXPECT_EQ(cTwig.GetBranchWindLevel(), 2);
    EXPECT_EQ(cTwig.GetWindOriginationLevel(), 0);
    int nLevel = 0;
    // The state at the twig's base. Both runs and both weights of the twig continue from this
    // record, so the vertices don't jump where the twig meets the branch.
    const SBranchWindData sStart = cBranch.GetBranchWindData(0.5f, -1, 0, nLevel, false);
    for (std::size_t i = 0; i < cTwig.m_cLod0.m_cGeometry.m_vSamples.size(); ++i)
    {
        const float* w = Data(cTwig, i);
        // Five samples on a spine of length 4, so the index is the distance. At the tip the first
        // run has gained 4 x 0.02 = 0.08 and the second 4 x 0.01 = 0.04.
        const float fDistance = static_cast<float>(i);
        const float fChain1 = sStart.m_afData[10] + fDistance * 0.4f * 0.05f;
        const float fChain2 = sStart.m_afData[11] + fDistance * 0.2f * 0.05f;
        EXPECT_NEAR(w[10], fChain1, c_fTolerance) << i;
        EXPECT_NEAR(w[11], fChain2, c_fTolerance) << i;
        if (i > 0)
        {
            // Each weight is read through the curve of its own origin: the trunk's for level 1 and
            // the branch's for level 2. The twig's settings play no part.
            EXPECT_NEAR(w[3], cTrunk.AdjustWindWeight(fChain1), c_fTolerance) << i;
            EXPECT_NEAR(w[7], cBranch.AdjustWindWeight(fChain2), c_fTolerance) << i;
        }
        else
        {
            // The base sample takes the parent's weights as they are, without reading the curves
            // again, hence the exact comparison.
            EXPECT_EQ(w[3], sStart.m_afData[3]);
            EXPECT_EQ(w[7], sStart.m_afData[7]);
        }
    }

    // The twig two generations below the level-1 origin finds it and its rate; an absolute origin
    // propagates at no rate.
    const CNode::SWindPropagationData sLevel1 = cTwig.GetWindPropagationData(1);
    EXPECT_EQ(sLevel1.m_pOrigin, &cTrunk);
    // This is the trunk's amount 0.4 x 0.05, the same rate that the fill used for the first run.
    EXPECT_FLOAT_EQ(sLevel1.m_fRate, 0.02f);
    EXPECT_EQ(cTwig.GetWindPropagationData(2).m_pOrigin, &cBranch);
    // No branch on the way up started a third level, so the search ends with a null origin.
    // Callers have to check the pointer before using it.
    EXPECT_EQ(cTwig.GetWindPropagationData(3).m_pOrigin, nullptr);
    // The style is changed without filling again, so the rate is worked out from the current
    // properties at each query and is not stored with the samples. The origin is still found; only
    // its rate drops to 0.
    Set(cTrunk, CBranchNode::REC_WIND_GAMES_WEIGHT_STYLE, 0);
    EXPECT_EQ(cTwig.GetWindPropagationData(1).m_pOrigin, &cTrunk);
    EXPECT_EQ(cTwig.GetWindPropagationData(1).m_fRate, 0.0f);
}

// A node's level is its parent's level plus 1 plus the offset: 1 + 1 + 1 = 3 in the second case
// and 0 + 1 + 4 = 5 in the fourth. The warning comes only when the parent has a level to skip
// from, so the fourth case reports nothing in spite of its large offset.
TEST_F(BranchWind, LevelOffsetsSkipLevelsWithAWarning)
{
    struct SCase
    {
        EWindMode m_eMode;
        int m_nOffsetRecord;
        // Apply on the parent (giving the node level 2) or not (level 1).
        bool m_bParentLevel;
        int m_nOffset;
        int m_nLevel;
        int m_nMessages;
        // Whether the node becomes an origin depends on the mode having room for its level. Level
        // 3 fails for SDK but works for VFX, and level 5 is beyond VFX too.
        bool m_bOrigin;
    };
    const SCase aCases[] = {
        {Dravolith::SDK, CBranchNode::REC_WIND_GAMES_LEVEL_OFFSET, false, 1, 2, 0, true},
        {Dravolith::SDK, CBranchNode::REC_WIND_GAMES_LEVEL_OFFSET, true, 1, 3, 1, false},
        {Dravolith::VFX, CBranchNode::REC_WIND_VFX_LEVEL_OFFSET, true, 1, 3, 1, true},
        {Dravolith::VFX, CBranchNode::REC_WIND_VFX_LEVEL_OFFSET, false, 4, 5, 0, false},
        // The engine mode has no offset.
        {Dravolith::ENGINE, CBranchNode::REC_WIND_VFX_LEVEL_OFFSET, true, 1, 2, 0, true},
    };
    for (const SCase& sCase : aCases)
    {
        Mode(sCase.m_eMode);
        // Reports pile up across cases, so they are cleared before each one. Otherwise the second
        // warning would be counted as two.
        ClearReports();
        CBranchNode& cTrunk = Trunk();
        // The switches of three modes are set together, so the table needs no Apply record per
        // case and only the active mode's one takes effect.
        for (int nApply : {CBranchNode::REC_WIND_GAMES_APPLY, CBranchNode::REC_WIND_VFX_APPLY,
                           CBranchNode::REC_WIND_ENGINE_APPLY})
        {
            Set(cTrunk, nApply, sCase.m_bParentLevel);
        }
        Fill(cTrunk);
        CBranchNode& cBranch = Child(&cTrunk, 0.5f);
        for (int nApply : {CBranchNode::REC_WIND_GAMES_APPLY, CBranchNode::REC_WIND_VFX_APPLY,
                           CBranchNode::REC_WIND_ENGINE_APPLY})
        {
            Set(cBranch, nApply, true);
        }
        Set(cBranch, sCase.m_nOffsetRecord, sCase.m_nOffset);
        Fill(cBranch);
        EXPECT_EQ(cBranch.GetBranchWindLevel(), sCase.m_nLevel) << static_cast<int>(sCase.m_eMode);
        EXPECT_EQ(Count(CBranchNode::c_nMsgWindLevelSkip), sCase.m_nMessages)
            << static_cast<int>(sCase.m_eMode);
        EXPECT_EQ(cBranch.m_bWindOrigin, sCase.m_bOrigin) << static_cast<int>(sCase.m_eMode);
    }
}

// Each level takes three floats in this mode: the packed origin, the packed direction and the
// weight. Level 1 sits in floats 0 to 2 and level 2 in 3 to 5.
TEST_F(BranchWind, EffectsLevelsPackOriginDirectionAndGrowingWeights)
{
    Mode(Dravolith::VFX);
    FlatProfile(CBranchNode::REC_WIND_VFX_WEIGHT, 1.0f);
    CBranchNode& cTrunk = Trunk();
    cTrunk.m_vecStartPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    Set(cTrunk, CBranchNode::REC_WIND_VFX_APPLY, true);
    Set(cTrunk, CBranchNode::REC_WIND_VFX_WEIGHT, 0.5f);
    Fill(cTrunk);
    EXPECT_EQ(cTrunk.GetWindOriginationLevel(), 1);
    const float* t = Data(cTrunk, 30);
    EXPECT_FLOAT_EQ(t[0], PackArbitraryVector(OrlVec3(0.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(t[1], PackNormalizedFloat(c_vecUp));
    // Half the weight times the curve times the sampled length.
    EXPECT_FLOAT_EQ(t[2], 0.5f * 0.5f * 40.0f);
    // The levels above keep the default record.
    EXPECT_FLOAT_EQ(t[4], 50.5099f);

    struct SCase
    {
        bool m_bExtension;
        float m_fGrowth;
    };
    // Branch size 10 on a parent of 40 (share 1.25), 20 along the chain out of 30: at the tip the
    // inherited weight grows by 0.25 x 2/3, doubled for an extension.
    const SCase aCases[] = {{false, 1.0f + 0.25f * 2.0f / 3.0f}, {true, 1.0f + 0.25f * 4.0f / 3.0f}};
    // The two cases differ only in the extension flag. The factors at the tip come to about 1.167
    // and 1.333.
    for (const SCase& sCase : aCases)
    {
        CBranchNode& cBranch = Child(&cTrunk, 0.5f);
        // The flag and the start distance have to be in place before the fill, because both enter
        // the growth of the inherited weight.
        cBranch.m_bExtension.store(sCase.m_bExtension);
        cBranch.m_fStartDistance = 20.0f;
        Set(cBranch, CBranchNode::REC_WIND_VFX_APPLY, true);
        Set(cBranch, CBranchNode::REC_WIND_VFX_WEIGHT, 1.0f);
        Fill(cBranch);
        ASSERT_EQ(cBranch.GetBranchWindLevel(), 2);
        int nLevel = 0;
        // The query gets the same flag as the branch: an extension continues from the trunk's last
        // sample, a normal branch from the one at fraction 0.5.
        const SBranchWindData sInherited = cTrunk.GetBranchWindData(0.5f, -1, 0, nLevel, sCase.m_bExtension);
        // Sample 10 is the tip of the 10-long branch, where the growth of the inherited weight is
        // largest. The base is checked further down and shows no growth.
        const float* w = Data(cBranch, 10);
        EXPECT_FLOAT_EQ(w[0], sInherited.m_afData[0]);
        EXPECT_NEAR(w[2], sInherited.m_afData[2] * sCase.m_fGrowth, c_fTolerance) << sCase.m_bExtension;
        EXPECT_FLOAT_EQ(w[3], PackArbitraryVector(cBranch.m_vecStartPosition));
        EXPECT_FLOAT_EQ(w[4], PackNormalizedFloat(c_vecSide));
        // The branch's own weight follows the trunk's rule with its own length: half of 1 x 10 is
        // 5. The growth factor applies to the inherited level only.
        EXPECT_FLOAT_EQ(w[5], 0.5f * 1.0f * 10.0f);
        // The base of the branch keeps the inherited weight.
        EXPECT_FLOAT_EQ(Data(cBranch, 0)[2], sInherited.m_afData[2]);
    }

    // A level whose inherited lower weight is exactly 0 raises it to the least weight.
    Set(cTrunk, CBranchNode::REC_WIND_VFX_WEIGHT, 0.0f);
    // The trunk is filled again before the new branch is made, so that its samples really hold
    // weight 0 when the branch reads them.
    Fill(cTrunk);
    CBranchNode& cBranch = Child(&cTrunk, 0.25f);
    Set(cBranch, CBranchNode::REC_WIND_VFX_APPLY, true);
    Fill(cBranch);
    EXPECT_FLOAT_EQ(Data(cBranch, 0)[2], 0.0001f);
}

// A node with several LODs computes wind once per LOD, but its origin and level belong to the
// node. A later pass over a coarser LOD must neither clear the origin flag nor give the samples
// another origin or direction.
TEST_F(BranchWind, EveryLodOfTheLayeredModesCarriesTheOwnOrigin)
{
    for (EWindMode eMode : {Dravolith::VFX, Dravolith::ENGINE})
    {
        Mode(eMode);
        CBranchNode& cTrunk = Trunk();
        Set(cTrunk, CBranchNode::REC_WIND_VFX_APPLY, true);
        Set(cTrunk, CBranchNode::REC_WIND_ENGINE_APPLY, true);
        Fill(cTrunk);
        CBranchNode& cBranch = Child(&cTrunk, 0.5f);
        Set(cBranch, CBranchNode::REC_WIND_VFX_APPLY, true);
        Set(cBranch, CBranchNode::REC_WIND_ENGINE_APPLY, true);
        Fill(cBranch);
        // The lower LODs have to be prepared before one can be asked for. The pointer is checked
        // with an assertion because the lines below write through it.
        cBranch.PrepareForLods(2);
        CBranchNode::SLod* pLower = cBranch.GetLod(1);
        ASSERT_NE(pLower, nullptr);
        std::vector<CSpineVertex> vLower = cBranch.m_cLod0.m_cGeometry.m_vSamples;
        // Only samples 0 to 3 remain, so the lower LOD has a different count and ends short of the
        // tip. Its values for the level must still match LOD 0.
        vLower.resize(4);
        pLower->m_cGeometry.m_vSamples = vLower;
        cBranch.ComputeSecondaryWindData(*pLower);
        EXPECT_TRUE(cBranch.m_bWindOrigin) << static_cast<int>(eMode);
        EXPECT_EQ(cBranch.GetWindOriginationLevel(), 2) << static_cast<int>(eMode);
        for (const CSpineVertex& sSample : pLower->m_cGeometry.m_vSamples)
        {
            // Floats 3 and 4 belong to the branch as a whole, so sample 0 of LOD 0 serves as the
            // reference for all the samples of the lower LOD.
            EXPECT_FLOAT_EQ(sSample.m_sWindData.m_afData[3], Data(cBranch, 0)[3]) << static_cast<int>(eMode);
            EXPECT_FLOAT_EQ(sSample.m_sWindData.m_afData[4], Data(cBranch, 0)[4]) << static_cast<int>(eMode);
        }
    }
}

// One call on the trunk walks down the tree. It adds the start of each level-1 branch to a sum
// with a count, from which a mean can be formed, and keeps the longest spine of level 1, 2, 3 and
// 4 in x, y, z and w.
TEST_F(BranchWind, TheAnchorGathersLevelOneStartsAndLongestSpinesPerLevel)
{
    Mode(Dravolith::VFX);
    CBranchNode& cTrunk = Trunk();
    cTrunk.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 0.0f);
    cTrunk.m_nWindLevel = 1;
    CBranchNode& cShort = Child(&cTrunk, 0.2f);
    cShort.m_nWindLevel = 2;
    // The length is set by hand and differs from the 10-long spine laid by the helper, so the
    // maximum is seen to come from this field and not from the samples.
    cShort.m_fSpineLength = 7.0f;
    CBranchNode& cLong = Child(&cTrunk, 0.6f);
    cLong.m_nWindLevel = 2;
    cLong.m_fSpineLength = 12.0f;
    CBranchNode& cTwig = Child(&cLong, 0.5f);
    cTwig.m_nWindLevel = 4;
    cTwig.m_fSpineLength = 3.0f;
    // A pruned branch and everything below it are left out.
    CBranchNode& cPruned = Child(&cTrunk, 0.8f);
    // A level-1 branch would raise the count to 2 and move the sum if pruning were ignored, and
    // the level-3 child below it would show up in z.
    cPruned.m_nWindLevel = 1;
    cPruned.m_bPruned.store(true);
    CBranchNode& cBelowPruned = Child(&cPruned, 0.5f);
    cBelowPruned.m_nWindLevel = 3;

    // The sum starts off zero to show that the walk adds to what the caller passes in: 0.5 + 1,
    // 0.5 + 2 and 0.5 + 0. Callers must therefore set the totals before the first call.
    OrlVec3 vecSum(0.5f, 0.5f, 0.5f);
    int nCount = 0;
    OrlVec4 vecMax(0.0f, 0.0f, 0.0f, 0.0f);
    float fExtra = 0.25f;
    cTrunk.ComputeSecondaryWindAnchor(vecSum, nCount, vecMax, fExtra);
    EXPECT_EQ(nCount, 1);
    EXPECT_EQ(vecSum, OrlVec3(1.5f, 2.5f, 0.5f));
    EXPECT_EQ(vecMax.x, 40.0f);
    // The longer of 7 and 12 wins among the two level-2 branches. The trunk's 40 stays in x and is
    // not mixed in.
    EXPECT_EQ(vecMax.y, 12.0f);
    EXPECT_EQ(vecMax.z, 0.0f);
    EXPECT_EQ(vecMax.w, 3.0f);
    EXPECT_EQ(fExtra, 0.25f);

    // Without a level-1 branch nothing is counted.
    cTrunk.m_nWindLevel = 0;
    // Sum and count are reset by hand because the call never clears them. With the trunk on level
    // 0, the pruned branch is the only one left on level 1, and it must still not count.
    vecSum = OrlVec3(0.5f, 0.5f, 0.5f);
    nCount = 0;
    cTrunk.ComputeSecondaryWindAnchor(vecSum, nCount, vecMax, fExtra);
    EXPECT_EQ(nCount, 0);
    EXPECT_EQ(vecSum, OrlVec3(0.5f, 0.5f, 0.5f));
}

// These methods work on the generator's property list and not on a node's values. Reading and
// switching branch wind must touch just the Apply record of the active mode, so that settings made
// for other modes survive.
TEST_F(BranchWind, WeightIndicesAndTheGeneratorSwitchFollowTheApplicationMode)
{
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    struct SCase
    {
        EWindMode m_eMode;
        int m_nWeightIndex;
        // The Apply record the switch reads and writes; -1 none.
        int m_nApply;
    };
    const SCase aCases[] = {
        {Dravolith::LEGACY_CUSTOM, CBranchNode::REC_WIND_LEGACY_WEIGHT, CBranchNode::REC_WIND_LEGACY_APPLY},
        {Dravolith::LEGACY_PALM, CBranchNode::REC_WIND_LEGACY_WEIGHT, CBranchNode::REC_WIND_LEGACY_APPLY},
        {Dravolith::SDK, CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE, CBranchNode::REC_WIND_GAMES_APPLY},
        {Dravolith::VFX, CBranchNode::REC_WIND_VFX_WEIGHT, CBranchNode::REC_WIND_VFX_APPLY},
        {Dravolith::ENGINE, 230, -1},
        {Dravolith::OFF, 230, -1},
    };
    const int aApplies[] = {CBranchNode::REC_WIND_LEGACY_APPLY, CBranchNode::REC_WIND_GAMES_APPLY,
                            CBranchNode::REC_WIND_VFX_APPLY, CBranchNode::REC_WIND_ENGINE_APPLY};
    for (const SCase& sCase : aCases)
    {
        // Kept as a named object so that the mode holds for the whole iteration; a temporary would
        // end with its statement.
        const dvtest::CScopedApplicationWindMode cMode(sCase.m_eMode);
        EXPECT_EQ(m_cTemplate.GetWindWeightPropertyIndex(), sCase.m_nWeightIndex);
        EXPECT_EQ(m_cTemplate.GetAutoWindWeightPropertyIndex(), 236);
        EXPECT_EQ(m_cTemplate.GetWindWeightStyleIndex(), 234);
        EXPECT_TRUE(m_cTemplate.CapableOfBranchWind(vProperties));
        for (int nApply : aApplies)
        {
            // All four switches are cleared first, so that what is on after the call was turned on
            // by it and not left over from an earlier case.
            ASSERT_NE(vProperties[static_cast<std::size_t>(nApply)], nullptr);
            vProperties[static_cast<std::size_t>(nApply)]->SetAsBool(false);
        }
        EXPECT_FALSE(m_cTemplate.BranchWindEnabledOnGenerator(vProperties));
        // In the modes with no Apply record for the switch, this request to enable has no effect:
        // no record is changed and the query below still answers false.
        m_cTemplate.SetBranchWindEnabledOnGenerator(vProperties, true);
        for (int nApply : aApplies)
        {
            // An index of -1 matches no record, so for those modes the comparison demands that all
            // four switches stay off.
            EXPECT_EQ(vProperties[static_cast<std::size_t>(nApply)]->GetAsInt() != 0,
                      nApply == sCase.m_nApply)
                << static_cast<int>(sCase.m_eMode) << " " << nApply;
        }
        EXPECT_EQ(m_cTemplate.BranchWindEnabledOnGenerator(vProperties), sCase.m_nApply >= 0);
        // The engine mode's own Apply never counts as branch wind on the generator.
        vProperties[CBranchNode::REC_WIND_ENGINE_APPLY]->SetAsBool(true);
        EXPECT_EQ(m_cTemplate.BranchWindEnabledOnGenerator(vProperties), sCase.m_nApply >= 0);
    }
}

// The reset replaces the active mode's weights with value 1, no variance, a flat parent curve and
// a profile rising from 0 at the base to 1 at the tip. The curves of the other modes must keep
// their values.
TEST_F(BranchWind, ResettingWeightsRestoresFlatValuesAndRisingProfiles)
{
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    // The cast gives null for a property without a spline, so the setup loop checks each record
    // before the later steps rely on it.
    const auto Curve = [&](int nRecord)
    { return dynamic_cast<CSplineProperty*>(vProperties[static_cast<std::size_t>(nRecord)]); };
    const int aWeights[] = {
        CBranchNode::REC_WIND_VFX_WEIGHT,          CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE,
        CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT, CBranchNode::REC_WIND_LEGACY_WEIGHT,
        CBranchNode::REC_WIND_LEGACY_ROTATION,     CBranchNode::REC_WIND_ENGINE_WEIGHT};
    struct SCase
    {
        EWindMode m_eMode;
        std::vector<int> m_vReset;
    };
    const SCase aCases[] = {
        {Dravolith::SDK,
         {CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE, CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT}},
        {Dravolith::VFX, {CBranchNode::REC_WIND_VFX_WEIGHT}},
        {Dravolith::LEGACY_BETTER, {CBranchNode::REC_WIND_LEGACY_WEIGHT}},
        {Dravolith::ENGINE, {CBranchNode::REC_WIND_ENGINE_WEIGHT}},
        {Dravolith::OFF, {}},
    };
    for (const SCase& sCase : aCases)
    {
        for (int nRecord : aWeights)
        {
            CSplineProperty* pCurve = Curve(nRecord);
            ASSERT_NE(pCurve, nullptr) << nRecord;
            // Value, variance and profile are all moved away from what the reset gives, and again
            // for each case, so a curve reset earlier can't pass for one reset now.
            pCurve->m_fValue = 3.0f;
            pCurve->m_fVariance = 0.5f;
            pCurve->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_BELL);
        }
        const dvtest::CScopedApplicationWindMode cMode(sCase.m_eMode);
        m_cTemplate.ResetWindWeightsForGenerator(vProperties);
        for (int nRecord : aWeights)
        {
            CSplineProperty* pCurve = Curve(nRecord);
            const bool bReset =
                std::find(sCase.m_vReset.begin(), sCase.m_vReset.end(), nRecord) != sCase.m_vReset.end();
            if (!bReset)
            {
                // In the legacy modes the rotation is reset too, but to other values than the
                // weights. It is therefore left out of both checks here and looked at on its own
                // after the loop.
                if (!(nRecord == CBranchNode::REC_WIND_LEGACY_ROTATION &&
                      Dravolith::IsLegacyWindMode(sCase.m_eMode)))
                {
                    EXPECT_EQ(pCurve->m_fValue, 3.0f) << static_cast<int>(sCase.m_eMode) << " " << nRecord;
                }
                continue;
            }
            EXPECT_EQ(pCurve->m_fValue, 1.0f) << nRecord;
            EXPECT_EQ(pCurve->m_fVariance, 0.0f) << nRecord;
            ASSERT_NE(pCurve->GetParentSpline(0), nullptr);
            EXPECT_TRUE(pCurve->GetParentSpline(0)->IsMaxCurve()) << nRecord;
            OrlBezierSpline* pProfile = pCurve->GetProfileSpline();
            // Two control points with the ends at 0 and 1 mean that the bell's points were
            // replaced and not just moved. The comparison at 0.25 and 0.75 then shows that the
            // curve climbs in between.
            ASSERT_EQ(pProfile->GetControlPoints().size(), 2u) << nRecord;
            EXPECT_NEAR(pProfile->Evaluate(0.0f), 0.0f, c_fTolerance) << nRecord;
            EXPECT_NEAR(pProfile->Evaluate(1.0f), 1.0f, c_fTolerance) << nRecord;
            EXPECT_GT(pProfile->Evaluate(0.75f), pProfile->Evaluate(0.25f)) << nRecord;
        }
        if (Dravolith::IsLegacyWindMode(sCase.m_eMode))
        {
            // The rotation returns to no turn and full variance over a flat parent curve, and keeps its
            // profile.
            CSplineProperty* pRotation = Curve(CBranchNode::REC_WIND_LEGACY_ROTATION);
            EXPECT_EQ(pRotation->m_fValue, 0.0f);
            EXPECT_EQ(pRotation->m_fVariance, 1.0f);
            ASSERT_NE(pRotation->GetParentSpline(0), nullptr);
            EXPECT_TRUE(pRotation->GetParentSpline(0)->IsMaxCurve());
            // A fresh bell is the reference. Five equal readings show that the reset left the
            // profile from the setup in place, unlike those of the weights.
            OrlBezierSpline cBell;
            cBell.SelectPreset(OrlBezierSpline::PRESET_BELL);
            for (float x : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
            {
                EXPECT_EQ(pRotation->GetProfileSpline()->Evaluate(x), cBell.Evaluate(x)) << x;
            }
        }
    }
}

// An edit is a hand-made offset on one property of one node. The reset is called on the trunk
// alone and must reach its branch as well, but drop only the edits on the active mode's weights.
TEST_F(BranchWind, ResettingNodeOffsetsDropsTheModesWeightEditsDownTheTree)
{
    Mode(Dravolith::SDK);
    CBranchNode& cTrunk = Trunk();
    CBranchNode& cBranch = Child(&cTrunk, 0.5f);
    const auto Edit = [](CBranchNode& cNode, int nRecord)
    {
        SEdit sEdit;
        sEdit.m_cOffset = 0.5f;
        cNode.m_vEdits.push_back(sEdit);
        // The property refers to its edit by position in the node's list, so the edit has to be
        // appended first and the index is that of the last element.
        cNode.m_acOffsetProperties[nRecord].SetNodeEditIndex(static_cast<int>(cNode.m_vEdits.size()) - 1);
    };
    for (CBranchNode* pNode : {&cTrunk, &cBranch})
    {
        Edit(*pNode, CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE);
        Edit(*pNode, CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT);
        Edit(*pNode, CBranchNode::REC_WIND_VFX_WEIGHT);
    }
    cTrunk.ResetWindWeightOffsetsForNode();
    for (CBranchNode* pNode : {&cTrunk, &cBranch})
    {
        // A property counts as generated once no edit is tied to it, so this is how a dropped edit
        // shows.
        EXPECT_TRUE(pNode->m_acOffsetProperties[CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE].IsGenerated());
        EXPECT_TRUE(pNode->m_acOffsetProperties[CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT].IsGenerated());
        // Another mode's weight keeps its edit.
        EXPECT_FALSE(pNode->m_acOffsetProperties[CBranchNode::REC_WIND_VFX_WEIGHT].IsGenerated());
    }
}

// The older settings had one set of wind records for all modes. Recovery copies it into the
// separate sets, so a converted generator behaves alike whichever mode is chosen. One weight goes
// to four records, while scale, amount and rotation have one target each.
TEST_F(BranchWind, VersionEightSettingsReachEveryModesRecords)
{
    // The same list the recovery works on, since the generator is passed to it below. Sources are
    // written and targets read through these pointers.
    const CNode::PropertyList& vProperties = m_cGenerator.GetDerivedProperties();
    const auto At = [&](int nRecord) { return vProperties[static_cast<std::size_t>(nRecord)]; };
    At(CBranchNode::REC_WIND_V8_APPLY)->SetAsBool(true);
    At(CBranchNode::REC_WIND_V8_LEVEL_OFFSET)->SetAsInt(3);
    At(CBranchNode::REC_WIND_V8_WEIGHT_STYLE)->SetAsInt(1);
    struct SCurveCase
    {
        int m_nSource;
        // Each source gets a different value, so a curve copied to the wrong target would be
        // noticed.
        float m_fValue;
        std::vector<int> m_vTargets;
    };
    const SCurveCase aCurves[] = {
        {CBranchNode::REC_WIND_V8_WEIGHT,
         0.7f,
         {CBranchNode::REC_WIND_VFX_WEIGHT, CBranchNode::REC_WIND_GAMES_WEIGHT_VALUE,
          CBranchNode::REC_WIND_LEGACY_WEIGHT, CBranchNode::REC_WIND_ENGINE_WEIGHT}},
        {CBranchNode::REC_WIND_V8_INHERITED_WEIGHT_SCALE,
         1.5f,
         {CBranchNode::REC_WIND_VFX_INHERITED_WEIGHT_SCALE}},
        {CBranchNode::REC_WIND_V8_WEIGHT_AMOUNT, 0.3f, {CBranchNode::REC_WIND_GAMES_WEIGHT_AMOUNT}},
        {CBranchNode::REC_WIND_V8_ROTATION, 0.125f, {CBranchNode::REC_WIND_LEGACY_ROTATION}},
    };
    for (const SCurveCase& sCase : aCurves)
    {
        CSplineProperty* pSource = dynamic_cast<CSplineProperty*>(At(sCase.m_nSource));
        ASSERT_NE(pSource, nullptr) << sCase.m_nSource;
        pSource->m_fValue = sCase.m_fValue;
        // The profile has to be copied along with the value. A preset is chosen for each source so
        // that the reading at 0.3 below compares the shapes too.
        pSource->AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_ROUND);
    }
    m_cTemplate.RecoverWindDataFromV8(&m_cGenerator);

    for (int nApply : {CBranchNode::REC_WIND_VFX_APPLY, CBranchNode::REC_WIND_GAMES_APPLY,
                       CBranchNode::REC_WIND_LEGACY_APPLY, CBranchNode::REC_WIND_ENGINE_APPLY})
    {
        EXPECT_NE(At(nApply)->GetAsInt(), 0) << nApply;
    }
    // The offset goes to the two modes that have one, and the style only to the games record.
    EXPECT_EQ(At(CBranchNode::REC_WIND_VFX_LEVEL_OFFSET)->GetAsInt(), 3);
    EXPECT_EQ(At(CBranchNode::REC_WIND_GAMES_LEVEL_OFFSET)->GetAsInt(), 3);
    EXPECT_EQ(At(CBranchNode::REC_WIND_GAMES_WEIGHT_STYLE)->GetAsInt(), 1);
    for (const SCurveCase& sCase : aCurves)
    {
        for (int nTarget : sCase.m_vTargets)
        {
            CSplineProperty* pTarget = dynamic_cast<CSplineProperty*>(At(nTarget));
            ASSERT_NE(pTarget, nullptr) << nTarget;
            EXPECT_EQ(pTarget->m_fValue, sCase.m_fValue) << nTarget;
            EXPECT_NEAR(
                pTarget->GetProfileSpline()->Evaluate(0.3f),
                dynamic_cast<CSplineProperty*>(At(sCase.m_nSource))->GetProfileSpline()->Evaluate(0.3f),
                c_fTolerance)
                << nTarget;
        }
    }
    // Without a generator nothing happens.
    m_cTemplate.RecoverWindDataFromV8(nullptr);
}
} // namespace

// A computed model of trunks and branches in each wind mode: the levels, the records in the ring
// vertices, the colours, the skeleton and the exported bone IDs, alike on one and on sixteen threads.
namespace
{
// Three trunks with four branches each, straight and plain, with the mode's Apply on everywhere.
class CWindTreeModel
{
public:
    // Sets up the generators but computes nothing; the caller runs Compute when the thread count
    // is in place. The mode's type is found through the using declaration above, as the unnamed
    // namespaces of one source file are one and the same.
    explicit CWindTreeModel(EWindMode eMode)
    {
        m_cTree.Model().SetUseQuantumComputing(false);
        m_cTree.Model().m_cWindStateMgr.SetMode(eMode);
        // Without the artist's colours: the engine mode's wind channels, white in the others.
        m_cTree.Model().SetComputeVertexColors(false);
        // The builder takes ownership of the template and hands back a plain pointer, which both
        // generators then share.
        CNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
        m_vGenerators.push_back(m_cTree.AddRowGenerator(pTemplate, m_cTree.Model().GetTreeGenerator(), 3));
        // The second generator hangs below the first and makes four nodes on each of its three, 12
        // in all. The order of the two calls gives the trunks index 0 and the branches index 1.
        m_vGenerators.push_back(m_cTree.AddRowGenerator(pTemplate, m_vGenerators.back(), 4));
        for (CGenerator* pGenerator : m_vGenerators)
        {
            // Radius and length are absolute and their shares of the parent are 0, so trunks and
            // branches come out with the same size and no parent changes its child's shape.
            Value(*pGenerator, CBranchNode::REC_RADIUS_ABSOLUTE)->SetAsDouble(0.5);
            Value(*pGenerator, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT)->SetAsDouble(0.0);
            Value(*pGenerator, CBranchNode::REC_LENGTH_ABSOLUTE)->SetAsDouble(10.0);
            Value(*pGenerator, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT)->SetAsDouble(0.0);
            Value(*pGenerator, CBranchNode::REC_LENGTH_COMPENSATION)->SetAsDouble(0.0);
            Value(*pGenerator, CBranchNode::REC_SEGMENTS_ACCURACY)->SetAsInt(12);
            // Without physics bones there would be no skeleton, and the later checks on chains and
            // bone IDs would have nothing to look at.
            Value(*pGenerator, CBranchNode::REC_PHYSICS_BONES)->SetAsInt(3);
            // One hidden green for every node.
            dynamic_cast<CSplineProperty&>(*Value(*pGenerator, CBranchNode::REC_VERTEX_COLOR_HIDDEN_GREEN))
                .m_fVariance = 0.0f;
            // The switches of all the modes are on, so one model setup serves each mode and the
            // levels 1 and 2 are reached in every one of them.
            for (int nApply : {CBranchNode::REC_WIND_LEGACY_APPLY, CBranchNode::REC_WIND_GAMES_APPLY,
                               CBranchNode::REC_WIND_VFX_APPLY, CBranchNode::REC_WIND_ENGINE_APPLY})
            {
                Value(*pGenerator, nApply)->SetAsBool(true);
            }
            for (int nRecord :
                 {CBranchNode::REC_SEGMENTS_RESOLUTION_RADIAL, CBranchNode::REC_DYNAMIC_LOD_RADIAL_SEGMENTS,
                  CBranchNode::REC_SEGMENTS_RADIAL_ABSOLUTE})
            {
                // These curves are flat at their highest value, so the radial settings don't fall
                // off along the spine.
                pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(nRecord))
                    ->SelectPreset(OrlBezierSpline::PRESET_MAX);
            }
        }
    }

    static OrlProperty* Value(CGenerator& cGenerator, int nRecord)
    {
        OrlProperty* pProperty = cGenerator.GetDerivedProperty(static_cast<unsigned int>(nRecord));
        // A non-fatal check, because the fatal ones of the test library can only be used in
        // functions that return nothing.
        EXPECT_NE(pProperty, nullptr);
        return pProperty;
    }

    std::vector<CBranchNode*> Nodes(std::size_t uiGenerator) const
    {
        std::vector<CBranchNode*> vNodes;
        for (CNode* pNode : m_vGenerators[uiGenerator]->GetNodes())
        {
            // The cast is unchecked and holds because both generators were given a CBranchNode as
            // their template.
            vNodes.push_back(static_cast<CBranchNode*>(pNode));
        }
        return vNodes;
    }

    dvtest::CTestTreeBuilder m_cTree;
    // Plain pointers in the order trunks, branches. Nodes takes its index from this order.
    std::vector<CGenerator*> m_vGenerators;
};

// The wind records and colours of every node's samples and the bone IDs of its exported skin, in node
// order, as bytes.
std::vector<unsigned char> Signature(const std::vector<CBranchNode*>& vNodes)
{
    // Collecting raw bytes makes the comparison of two runs exact to the last bit, with no
    // tolerance that could hide a result depending on the order of the threads.
    std::vector<unsigned char> vBytes;
    for (const CBranchNode* pNode : vNodes)
    {
        for (const CSpineVertex& sSample : pNode->m_cLod0.m_cGeometry.m_vSamples)
        {
            const auto* p = reinterpret_cast<const unsigned char*>(&sSample.m_sWindData);
            vBytes.insert(vBytes.end(), p, p + sizeof(SBranchWindData));
            const auto* c = reinterpret_cast<const unsigned char*>(&sSample.m_uiColor);
            vBytes.insert(vBytes.end(), c, c + sizeof(sSample.m_uiColor));
        }
        const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
        for (unsigned int i = 0; i < cSkin.GetNumVertices(); ++i)
        {
            // The ID is copied into a variable of fixed width, so each vertex adds four bytes
            // whatever the type of the field is.
            const std::uint32_t uiId = cSkin.GetExtras()[i].m_uiBoneID;
            const auto* b = reinterpret_cast<const unsigned char*>(&uiId);
            vBytes.insert(vBytes.end(), b, b + sizeof(uiId));
        }
    }
    return vBytes;
}

// The tree is computed twice for each mode, with one thread and with sixteen. Both runs go through
// the same checks, and at the end their signatures are compared, so a race shows up even when each
// run looks right alone.
TEST(BranchWindModel, LevelsRecordsColoursAndBonesReachTheSkinsOnAnyThreadCount)
{
    dvtest::SysApp().Clear();
    // Seeds come from the clock, so it is fixed for the whole test. With a running clock the two
    // models of a mode could get different seeds and differ for reasons unrelated to threads.
    const CModelServicesScope cClock(dvtest::ServicesWithFixedSeedClock<515151>());
    // The thread count set below outlasts this test, so the value found here is put back at the
    // end for the tests that follow.
    const int nThreads = omp_get_max_threads();
    for (EWindMode eMode : {Dravolith::LEGACY_BEST, Dravolith::SDK, Dravolith::VFX, Dravolith::ENGINE})
    {
        std::vector<std::vector<unsigned char>> vRuns;
        for (int nCount : {1, 16})
        {
            // Set before the model is built, so that both its setup and its computation run with
            // this count.
            omp_set_num_threads(nCount);
            CWindTreeModel cModel(eMode);
            ASSERT_TRUE(cModel.m_cTree.Compute());
            const std::vector<CBranchNode*> vTrunks = cModel.Nodes(0);
            const std::vector<CBranchNode*> vBranches = cModel.Nodes(1);
            // The counts are fatal checks: with missing nodes the loops below would pass without
            // having compared anything.
            ASSERT_EQ(vTrunks.size(), 3u);
            ASSERT_EQ(vBranches.size(), 12u);
            for (const CBranchNode* pTrunk : vTrunks)
            {
                EXPECT_EQ(pTrunk->m_nWindLevel, 1) << static_cast<int>(eMode);
            }
            for (const CBranchNode* pBranch : vBranches)
            {
                // No offset is set, so a branch is one level below its trunk in every mode, the
                // legacy ones included.
                EXPECT_EQ(pBranch->m_nWindLevel, 2) << static_cast<int>(eMode);
            }

            // The samples' colours follow the levels just filled: a level-1 trunk's hidden green, and the
            // trunk's green again on its branches.
            const std::uint32_t uiColor = eMode == Dravolith::ENGINE ? 0xFF008000u : 0xFFFFFFFFu;
            for (const std::vector<CBranchNode*>* pNodes : {&vTrunks, &vBranches})
            {
                for (const CBranchNode* pNode : *pNodes)
                {
                    for (const CSpineVertex& sSample : pNode->m_cLod0.m_cGeometry.m_vSamples)
                    {
                        EXPECT_EQ(sSample.m_uiColor, uiColor) << static_cast<int>(eMode);
                    }
                }
            }

            // Every ring vertex carries its sample's wind record and colour.
            std::vector<CBranchNode*> vAll = vTrunks;
            // Trunks first, then branches, in both runs. The signature depends on this order.
            vAll.insert(vAll.end(), vBranches.begin(), vBranches.end());
            for (const CBranchNode* pNode : vAll)
            {
                const CSkin& cSkin = pNode->m_cLod0.m_cGeometry.m_cSkin;
                for (const CSpineVertex& sSample : pNode->m_cLod0.m_cGeometry.m_vSamples)
                {
                    // A negative start marks a sample without a ring. It has to stop the test
                    // here, because the cast to unsigned below would turn it into a huge index.
                    ASSERT_GE(sSample.m_nBranchVertexStart, 0);
                    for (int k = 0; k < sSample.m_nBranchVertexCount; ++k)
                    {
                        const CSkinVertex& cVertex =
                            cSkin.GetVertices()[static_cast<unsigned int>(sSample.m_nBranchVertexStart + k)];
                        // The whole record is compared as bytes, since a ring vertex must hold a
                        // plain copy and not a recomputed or blended value.
                        EXPECT_EQ(
                            std::memcmp(&cVertex.m_sWindData, &sSample.m_sWindData, sizeof(SBranchWindData)),
                            0);
                        for (int c = 0; c < 4; ++c)
                        {
                            // The packed colour is taken apart from its lowest byte up: 0xFF008000
                            // gives 0x00, 0x80, 0x00 and 0xFF for channels 0 to 3.
                            EXPECT_EQ(cVertex.m_aucColor[c], (sSample.m_uiColor >> (8 * c)) & 0xFFu);
                        }
                    }
                }
            }

            // The skeleton: a chain per trunk below the root bone, a chain per branch below its trunk's.
            const CTreeModel& cTreeModel = cModel.m_cTree.Model();
            ASSERT_FALSE(cTreeModel.m_vBones.empty());
            // Three children for three trunks: the branches' chains must hang from the trunks'
            // bones and not from the root directly.
            EXPECT_EQ(cTreeModel.m_vBones[0].m_vChildren.size(), 3u);
            for (const CBranchNode* pNode : vAll)
            {
                EXPECT_FALSE(pNode->m_cLod0.m_cGeometry.m_vBones.empty());
            }

            // Export writes the bone IDs: the base ring hangs from the parent's bone, the rest from the
            // node's own.
            CTreeGeometry cGeometry(&cModel.m_cTree.Model());
            // Has to run before the IDs are read from the skins, as this call is what writes them
            // there.
            cModel.m_cTree.Model().GatherExportData(cGeometry);
            for (const CBranchNode* pTrunk : vTrunks)
            {
                const CSkin& cSkin = pTrunk->m_cLod0.m_cGeometry.m_cSkin;
                const CSpineVertex& sTop = pTrunk->m_cLod0.m_cGeometry.m_vSamples.back();
                // The first vertex of the last sample's ring stands for the top of the trunk,
                // which must follow the last bone of the trunk's own chain.
                const std::uint32_t uiTop =
                    cSkin.GetExtras()[static_cast<unsigned int>(sTop.m_nBranchVertexStart)].m_uiBoneID;
                EXPECT_EQ(uiTop, pTrunk->m_cLod0.m_cGeometry.m_vBones.back().m_uiID);
                // Vertex 0 lies in the base ring. A trunk's parent bone is the root with ID 0, so
                // the base stays fixed to the root while the rest bends.
                EXPECT_EQ(cSkin.GetExtras()[0].m_uiBoneID, 0u);
            }
            // Taken after the export, so that the bone IDs are part of what is compared between
            // the thread counts.
            vRuns.push_back(Signature(vAll));
        }
        // Entry 0 is the run on one thread and entry 1 the run on sixteen. Comparing inside a
        // truth check means that a failure names the mode and does not print the byte lists.
        EXPECT_TRUE(vRuns[0] == vRuns[1]) << static_cast<int>(eMode);
    }
    omp_set_num_threads(nThreads);
}
} // namespace
