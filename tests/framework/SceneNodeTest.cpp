/*
 * Drives OrlNode through CTestNode, which supplies the class identity a node needs to be built.
 * Boxes go in through SetExtents and come back as a stored box plus a bounding radius; the
 * remaining tests cover how the two hidden flags combine, what copying carries over, and the
 * defaults of a new node. Each test builds its own nodes, so no state passes between them.
 */
#include "framework/OrlNode.h"

#include "framework/OrlMatrix.h"

#include "tests/framework/SceneTestObjects.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using dvtest::CTestNode;

namespace
{
struct SExtentsCase : dvtest::NamedCase
{
    OrlBox3 cBox;
    float fRadius;
};

class NodeExtentsTest : public ::testing::TestWithParam<SExtentsCase>
{
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(OrlNode, NewNodeHasAnEmptyBoxAndIsVisible)
{
    const CTestNode cNode;
    EXPECT_FALSE(cNode.GetExtents().IsValid());
    // An empty box runs from FLT_MAX down to -FLT_MAX, so its minimum lies above its maximum.
    EXPECT_EQ(FLT_MAX, cNode.GetExtents().m_vecMin.x);
    EXPECT_EQ(-FLT_MAX, cNode.GetExtents().m_vecMax.z);
    // The radius starts at FLT_MAX, whereas storing an empty box through SetExtents gives 0.
    EXPECT_EQ(FLT_MAX, cNode.GetBoundingRadius());
    EXPECT_FALSE(cNode.IsHidden());
    EXPECT_TRUE(cNode.ContributesToSceneExtents());
    EXPECT_FALSE(cNode.AreChildrenHiddenWithParent());
}

TEST_P(NodeExtentsTest, RadiusIsTheFarthestCornerOrZeroForAnInvalidBox)
{
    CTestNode cNode;
    // This first box gives a radius of sqrt(75), about 8.66, which no case expects. If SetExtents
    // skipped an invalid box, that old radius would remain and the zero cases would fail.
    cNode.SetExtents(OrlBox3(OrlVec3(-5, -5, -5), OrlVec3(5, 5, 5)));
    cNode.SetExtents(GetParam().cBox);
    EXPECT_FLOAT_EQ(GetParam().fRadius, cNode.GetBoundingRadius());
}

// Distances are measured from the origin, not from the box centre: AwayFromTheOrigin gives sqrt(9
// + 16 + 144) = 13, although half its diagonal is only 6. Flat shows that a box without thickness
// is still valid.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NodeExtentsTest,
    ::testing::Values(
        SExtentsCase{{"Symmetric"}, OrlBox3(OrlVec3(-1, -2, -3), OrlVec3(1, 2, 3)), std::sqrt(14.0f)},
        SExtentsCase{{"Flat"}, OrlBox3(OrlVec3(-1, 0, 0), OrlVec3(2, 0, 0)), 2.0f},
        SExtentsCase{{"AwayFromTheOrigin"}, OrlBox3(OrlVec3(3, 4, 0), OrlVec3(3, 4, 12)), 13.0f},
        SExtentsCase{{"Empty"}, OrlBox3(), 0.0f},
        SExtentsCase{{"Inverted"}, OrlBox3(OrlVec3(1, 0, 0), OrlVec3(-1, 1, 1)), 0.0f},
        SExtentsCase{{"NaN"}, OrlBox3(OrlVec3(0, 0, kNaN), OrlVec3(1, 1, 1)), 0.0f}),
    dvtest::CaseName());

TEST(OrlNode, SetExtentsStoresEveryNewBox)
{
    CTestNode cNode;
    const OrlBox3 cNaN(OrlVec3(kNaN, 0, 0), OrlVec3(1, 1, 1));
    cNode.SetExtents(cNaN);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this value.
    EXPECT_TRUE(std::isnan(cNode.GetExtents().m_vecMin.x));
    EXPECT_EQ(0.0f, cNode.GetBoundingRadius());
    // A box after a NaN box is stored even though the NaN never compares equal.
    cNode.SetExtents(OrlBox3(OrlVec3(0, 0, 0), OrlVec3(1, 0, 0)));
    EXPECT_EQ(1.0f, cNode.GetBoundingRadius());
    EXPECT_EQ(0.0f, cNode.GetExtents().m_vecMin.x);
}

TEST(OrlNode, HiddenStatesCombine)
{
    struct SCase
    {
        bool bHidden;
        bool bIsolateHidden;
    };
    const SCase asCases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const SCase& sCase : asCases)
    {
        CTestNode cNode;
        cNode.Hide(sCase.bHidden);
        cNode.IsolateHide(sCase.bIsolateHidden);
        EXPECT_EQ(sCase.bHidden || sCase.bIsolateHidden, cNode.IsHidden());
        EXPECT_EQ(sCase.bHidden, cNode.IsHiddenRaw());
        EXPECT_EQ(sCase.bIsolateHidden, cNode.IsIsolateHidden());
        // The toggle flips only the node's own flag: with both flags set, the raw flag drops to
        // false while the isolate flag stays true.
        cNode.ToggleHidden();
        EXPECT_EQ(!sCase.bHidden, cNode.IsHiddenRaw());
        EXPECT_EQ(sCase.bIsolateHidden, cNode.IsIsolateHidden());
    }
}

TEST(OrlNode, CopiesCarryBoxAndHiddenStates)
{
    CTestNode cSource;
    // The source needs a property and a translation of its own, otherwise their absence from the
    // copies would prove nothing.
    cSource.AddTransformProperties(true, false, false);
    cSource.SetTranslation(OrlVec3(1, 2, 3));
    cSource.SetExtents(OrlBox3(OrlVec3(-1, -1, -1), OrlVec3(1, 1, 1)));
    cSource.Hide(true);

    // Neither copying nor assigning takes anything of the transform part.
    const CTestNode cCopy(cSource);
    EXPECT_TRUE(cCopy.IsHiddenRaw());
    EXPECT_VEC3_NEAR(cCopy.GetExtents().m_vecMax, OrlVec3(1, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(std::sqrt(3.0f), cCopy.GetBoundingRadius());
    EXPECT_EQ(0u, cCopy.GetNumProperties());

    CTestNode cTarget;
    // With the same property set up as in the source, a translation of (1, 2, 3) would show here
    // if assignment carried it over.
    cTarget.AddTransformProperties(true, false, false);
    cTarget = cSource;
    EXPECT_TRUE(cTarget.IsHidden());
    EXPECT_FLOAT_EQ(std::sqrt(3.0f), cTarget.GetBoundingRadius());
    EXPECT_VEC3_NEAR(cTarget.GetTranslation(), OrlVec3(0, 0, 0), 0.0f);
}

TEST(OrlNode, PixelThresholdAndLookVectorDefaults)
{
    const CTestNode cNode;
    EXPECT_EQ(0u, cNode.GetMinimumPixelThreshold());
    // A value equal to the threshold passes, so 0 is accepted by default.
    EXPECT_TRUE(cNode.IsAboveMinimumPixelThreshold(0));
    OrlVec3 vecFirst;
    OrlVec3 vecSecond;
    cNode.GetLookVectors(vecFirst, vecSecond);
    EXPECT_VEC3_NEAR(vecFirst, OrlVec3(1, 0, 0), 0.0f);
    EXPECT_VEC3_NEAR(vecSecond, OrlVec3(0, 1, 1), 0.0f);
}
