/*
 * Checks the steps that generation modes share: the roll that turns a frame upward, the size
 * ratio, the placing of spots near splits, and the handling of counts. The fixture chains a model,
 * a template, a generator and a plain CGenerationAlgorithm. Each test sets the answers of the
 * stand-alone parent or the template, such as its frame, size, split curve or average, then calls
 * the algorithm and compares the result. The count functions are static, so their tests need no
 * fixture.
 */
#include "model/generator/CGenerationAlgorithm.h"

#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/NodeFixtures.h"
#include "tests/support/model/TestNode.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"
#include "tests/support/DomainAsserts.h"
#include "tests/support/TestSysApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A parent with a split curve.
class CSplitParent : public dvtest::CFrameParent
{
public:
    // Replaces whatever the caller's vector held. The curve is empty until a test fills it, which
    // stands for a parent without splits.
    void GetSplitCurve(std::vector<OrlVec2>& vCurve) override { vCurve = m_vSplitCurve; }
    std::vector<OrlVec2> m_vSplitCurve;
};

// A kind whose nodes report an average size.
class CAveragingKind : public dvtest::CTestNode
{
public:
    // Ignores the generator and its properties, so a test controls the divisor of the proportional
    // ratio through m_fAverage alone.
    float GetAverageSize(CGenerator* /*pGenerator*/, const PropertyList& /*vProperties*/) const override
    {
        return m_fAverage;
    }
    float m_fAverage = 1.0f;
};

// The members are declared in the order they depend on each other: the generator takes the
// addresses of the model and the template, and the algorithm takes the generator's.
class GenerationAlgorithmTest : public ::testing::Test
{
protected:
    CTreeModel m_cModel;
    CAveragingKind m_cTemplate;
    CGenerator m_cGenerator{&m_cModel, &m_cTemplate};
    // The neutral object: the shared steps belong to every mode.
    CGenerationAlgorithm m_cMode{&m_cGenerator};
    CSplitParent m_cParent;
};

// --- Align roll ------------------------------------------------------------------------------------------

struct SAlignCase : dvtest::NamedCase
{
    // The three axes go to OrlMatrix3 in this order. The expected roll is in whole turns: 0 for
    // nothing to turn, otherwise a value between 1 and 2.
    OrlVec3 vecX;
    OrlVec3 vecY;
    OrlVec3 vecZ;
    float fRoll;
};

class AlignRollTest : public GenerationAlgorithmTest, public ::testing::WithParamInterface<SAlignCase>
{
};

TEST_P(AlignRollTest, RollTurnsTheFrameTowardUpOrIsZeroWhereThereIsNothingToTurn)
{
    const SAlignCase& sCase = GetParam();
    // The test parent hands out this matrix as its frame, so the roll depends only on the axes of
    // the case.
    m_cParent.m_matAnchor = OrlMatrix3(sCase.vecX, sCase.vecY, sCase.vecZ);
    const float fRoll = m_cMode.ComputeAlignRoll(0.3f, &m_cParent);
    EXPECT_NEAR(fRoll, sCase.fRoll, 1e-5f);
    // The frame must be asked for exactly once, at the given position 0.3 and with 0 as the second
    // argument.
    ASSERT_EQ(m_cParent.m_vAnchorCalls.size(), 1u);
    EXPECT_EQ(m_cParent.m_vAnchorCalls.front(), (std::pair<float, float>(0.3f, 0.0f)));
}

// This is the square root of one half, not 0.5: it gives the tilted axes, such as (c_fHalf,
// c_fHalf, 0), unit length.
constexpr float c_fHalf = 0.70710678f;
// Paired with 0.5, the sine of 30 degrees, so those axes have unit length as well.
constexpr float c_fCos30 = 0.8660254f;

// A non-zero roll is 1.5 plus or minus the angle from the second axis to up, as a part of 360
// degrees. A quarter turn gives 1.5 + 0.25 = 1.75 or 1.25, and 60 degrees gives 1.5 + 1/6 or 1.5 -
// 1/6. In these cases the first axis decides the direction: pointing down adds, pointing up
// subtracts.
INSTANTIATE_TEST_SUITE_P(
    Frames, AlignRollTest,
    ::testing::Values(
        // The second axis points up already.
        SAlignCase{{"SecondAxisUp"}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, 0.0f},
        // The third axis runs along world up (a spine growing straight up): no plane across it has an up
        // direction.
        SAlignCase{{"ThirdAxisUp"}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 0.0f},
        SAlignCase{{"ThirdAxisDown"}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, 0.0f},
        // A spine along world x: a quarter turn one way or the other, shifted into [1, 2].
        SAlignCase{{"QuarterTurn"}, {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.75f},
        SAlignCase{{"QuarterTurnBack"}, {0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 1.25f},
        // Second axis 30 degrees above the horizontal: 60 degrees to go, one way or the other.
        SAlignCase{{"SixtyDegrees"},
                   {0.0f, 0.5f, -c_fCos30},
                   {0.0f, c_fCos30, 0.5f},
                   {1.0f, 0.0f, 0.0f},
                   1.5f + 1.0f / 6.0f},
        SAlignCase{{"SixtyDegreesBack"},
                   {0.0f, 0.5f, c_fCos30},
                   {0.0f, -c_fCos30, 0.5f},
                   {1.0f, 0.0f, 0.0f},
                   1.5f - 1.0f / 6.0f},
        // A tilted spine.
        SAlignCase{
            {"Tilted"}, {0.0f, 0.0f, -1.0f}, {-c_fHalf, c_fHalf, 0.0f}, {c_fHalf, c_fHalf, 0.0f}, 1.75f}),
    dvtest::CaseName());

TEST_F(GenerationAlgorithmTest, AlignRollIsZeroWithoutAFrame)
{
    // The parent reports that it has no frame, yet holds the matrix of the "QuarterTurn" case. If
    // the answer were ignored, the roll would be 1.75 and not 0.
    m_cParent.m_vbAnchorAnswers = {false};
    m_cParent.m_matAnchor =
        OrlMatrix3(OrlVec3(0.0f, 0.0f, -1.0f), OrlVec3(0.0f, 1.0f, 0.0f), OrlVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_cMode.ComputeAlignRoll(0.5f, &m_cParent), 0.0f);
    m_cParent.m_vbAnchorAnswers = {true};
    // Here the parent does report a frame, but each axis holds a NaN. The roll must come out as
    // exactly 0 and must not pass the NaN on.
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    m_cParent.m_matAnchor =
        OrlMatrix3(OrlVec3(fNaN, 0.0f, 0.0f), OrlVec3(0.0f, fNaN, 0.0f), OrlVec3(0.0f, 0.0f, fNaN));
    EXPECT_EQ(m_cMode.ComputeAlignRoll(0.5f, &m_cParent), 0.0f);
    EXPECT_EQ(m_cMode.ComputeAlignRoll(0.5f, nullptr), 0.0f);
}

// --- Proportional ratio ----------------------------------------------------------------------------------

TEST_F(GenerationAlgorithmTest, ProportionalRatioComparesTheUnscaledSizeWithTheKindsAverage)
{
    // The scalar is divided out first: 8 / 2 = 4.
    m_cParent.m_fSize = 8.0f;
    m_cParent.SetLocalSizeScalar(2.0f);
    // Outside a generator: the unscaled size itself.
    EXPECT_FLOAT_EQ(m_cMode.ComputeProportionalRatio(&m_cParent), 4.0f);

    m_cParent.SetGenerator(&m_cGenerator);
    // With an average of 2 the ratio is 4 / 2 = 2. An average of 0 cannot be divided by and gives
    // the neutral ratio 1.
    m_cTemplate.m_fAverage = 2.0f;
    EXPECT_FLOAT_EQ(m_cMode.ComputeProportionalRatio(&m_cParent), 2.0f);
    m_cTemplate.m_fAverage = 0.0f;
    EXPECT_FLOAT_EQ(m_cMode.ComputeProportionalRatio(&m_cParent), 1.0f);
    // The average is still 0 here, so the result of 0 and not 1 shows that a zero scalar decides
    // before the average does.
    m_cParent.SetLocalSizeScalar(0.0f);
    EXPECT_EQ(m_cMode.ComputeProportionalRatio(&m_cParent), 0.0f);
    // Detaches the parent, so that it no longer refers to the fixture's generator when the members
    // are destroyed.
    m_cParent.SetGenerator(nullptr);
}

// --- Split spots -----------------------------------------------------------------------------------------

TEST_F(GenerationAlgorithmTest, SplitSpotsFavourTheSplitsAndLeaveTheSpotsAloneWithoutWeights)
{
    CSplineProperty cShape("Shape", nullptr);
    cShape.AllocateProfileSpline();
    CSplineProperty cPreview("Preview", nullptr);
    std::vector<float> vSpots = {0.3f};

    // No split curve: nothing changes.
    m_cMode.GenerateSplitSpots(vSpots, 0.5f, &m_cParent, &cShape, 4, &cPreview);
    EXPECT_EQ(vSpots, std::vector<float>{0.3f});
    // The preview spline must not even be allocated when there is nothing to show.
    EXPECT_EQ(cPreview.GetProfileSpline(), nullptr);

    // Weights that the shape takes away: nothing changes either.
    m_cParent.m_vSplitCurve = {OrlVec2(0.0f, 0.5f), OrlVec2(0.5f, 1.0f), OrlVec2(1.0f, 0.5f)};
    // PRESET_MIN brings the weights down to nothing, so there is a split curve but no pull. The
    // call also passes no preview, which has to be accepted.
    cShape.AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MIN);
    m_cMode.GenerateSplitSpots(vSpots, 0.5f, &m_cParent, &cShape, 4, nullptr);
    EXPECT_EQ(vSpots, std::vector<float>{0.3f});

    // A split in the middle draws the spots toward it: as many spots as asked, the first at 0.
    cShape.AllocateProfileSpline()->SelectPreset(OrlBezierSpline::PRESET_MAX);
    // The single old spot is discarded and four new ones are made, so the size follows the count
    // asked for and not the input.
    m_cMode.GenerateSplitSpots(vSpots, 0.5f, &m_cParent, &cShape, 4, &cPreview);
    ASSERT_EQ(vSpots.size(), 4u);
    EXPECT_EQ(vSpots.front(), 0.0f);
    EXPECT_TRUE(std::is_sorted(vSpots.begin(), vSpots.end()));
    // Four evenly spread spots would be 0, 0.25, 0.5 and 0.75. The weight peak at 0.5 moves the
    // second up and the fourth down, while the curve's symmetry keeps the third near the middle.
    EXPECT_GT(vSpots[1], 0.25f);
    EXPECT_LT(vSpots[3], 0.75f);
    EXPECT_NEAR(vSpots[2], 0.5f, 0.01f);

    // The preview shows the weights to the power 5 x favour.
    ASSERT_NE(cPreview.GetProfileSpline(), nullptr);
    const std::vector<OrlBezierSpline::SControlPoint>& vPoints =
        cPreview.GetProfileSpline()->GetControlPoints();
    ASSERT_EQ(vPoints.size(), 3u);
    // The favour is 0.5, so the power is 5 x 0.5 = 2.5: a weight of 0.5 becomes about 0.177 and a
    // weight of 1 stays 1. There is one control point for each point of the split curve, at the
    // same x.
    EXPECT_FLOAT_EQ(vPoints[0].m_vecPos.y, std::pow(0.5f, 2.5f));
    EXPECT_FLOAT_EQ(vPoints[1].m_vecPos.y, 1.0f);
    EXPECT_FLOAT_EQ(vPoints[2].m_vecPos.x, 1.0f);
}

// --- Counts ----------------------------------------------------------------------------------------------

TEST(GenerationAlgorithmCounts, CountsTruncateTowardZeroAndSaturate)
{
    const int nLimit = CGenerationAlgorithm::c_nCountLimit;
    // Truncation turns -2.9 into -2, where rounding down would give -3. Converting a double
    // outside the range of int, or a NaN, is undefined in C++, so those inputs need a defined
    // result: the limit with the matching sign, or 0 for NaN.
    const std::pair<double, int> aCases[] = {
        {2.9, 2},
        {-2.9, -2},
        {0.0, 0},
        {1.0e30, nLimit},
        {-1.0e30, -nLimit},
        {std::numeric_limits<double>::infinity(), nLimit},
        {-std::numeric_limits<double>::infinity(), -nLimit},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [dValue, nCount] : aCases)
    {
        // The input is printed on failure, since the cases share one loop and have no names.
        EXPECT_EQ(CGenerationAlgorithm::TruncateCount(dValue), nCount) << dValue;
    }
}

TEST(GenerationAlgorithmCounts, ChildCountEditIsTheParentsIntegerEdit)
{
    dvtest::CPropsNode cParent;
    // A parent without an edit gives 0, the same as no parent at all.
    EXPECT_EQ(CGenerationAlgorithm::ChildCountEdit(&cParent), 0);
    cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, 2);
    EXPECT_EQ(CGenerationAlgorithm::ChildCountEdit(&cParent), 2);
    cParent.EditCommon(CNode::COMMON_NUMBER_OF_CHILDREN, -3);
    // The second edit replaces the first: the result is -3, not 2 - 3 = -1. Negative edits pass
    // through without being clamped.
    EXPECT_EQ(CGenerationAlgorithm::ChildCountEdit(&cParent), -3);
    EXPECT_EQ(CGenerationAlgorithm::ChildCountEdit(nullptr), 0);
}
} // namespace
