/*
 * Checks the values a branch derives from its records, its parent and its stored LOD-0 samples,
 * such as length, radius, area, mesh level and the generator's average size. Most cases set
 * records and fields by hand and call a getter; ComputeFrame runs only to show when an extension
 * gets no spine. The expected numbers build on the fixture's parent, 40 long with radius 2.
 * Settings last until the end of a test, so later checks there depend on the earlier lines.
 */
#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "assets/SMeshInfo.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMatrix.h"

#include "tests/support/TestSysApp.h"
#include "tests/support/generators/KindFixture.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A parent branch 40 long with radius 2 and a branch of the same generator on it, both with the record
// defaults.
class BranchSizes : public dvtest::TKindFixture<CBranchNode>
{
protected:
    CBranchNode& AddBranch(CNode* pParent)
    {
        CBranchNode& cNode = AddNode(pParent);
        return cNode;
    }

    CBranchNode& MakeParent()
    {
        CBranchNode& cParent = AddBranch(nullptr);
        cParent.m_fSize = 40.0f;
        cParent.m_fRadius = 2.0f;
        return cParent;
    }

    // The order of these two members matters: they are initialised as declared, and the branch
    // needs the finished parent.
    CBranchNode& m_cParent = MakeParent();
    CBranchNode& m_cBranch = AddBranch(&m_cParent);
};

// Height and m_fLength agree, so a list of these samples describes a straight spine along Z. The
// frame stays at its default.
CSpineVertex Sample(float fLength, float fRadius)
{
    CSpineVertex sSample;
    sSample.m_vPosition = OrlVec3(0.0f, 0.0f, fLength);
    sSample.m_fLength = fLength;
    sSample.m_fRadius = fRadius;
    return sSample;
}
} // namespace

TEST_F(BranchSizes, RealLengthAddsRadiusParentAndAbsoluteTerms)
{
    Set(m_cBranch, CBranchNode::REC_LENGTH_ABSOLUTE, 3.0f);
    Set(m_cBranch, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.25f);
    Set(m_cBranch, CBranchNode::REC_LENGTH_PERCENT_OF_RADIUS, -2.0f);
    // The radius term reads the node's current radius, so a length is only right once the radius
    // is known.
    m_cBranch.m_fRadius = 0.5f;
    // -2 x 0.5 + 0.25 x 40 + 3.
    EXPECT_FLOAT_EQ(m_cBranch.GetRealLength(), 12.0f);
    // A parent without size scalar gives no parent term.
    m_cParent.SetLocalSizeScalar(0.0f);
    // -2 x 0.5 + 3 = 2. The share of 0.25 is still set; the zero scalar alone removes the 10.
    EXPECT_FLOAT_EQ(m_cBranch.GetRealLength(), 2.0f);
}

TEST_F(BranchSizes, RealRadiusFollowsTheAnchorLimit)
{
    Set(m_cBranch, CBranchNode::REC_RADIUS_ABSOLUTE, 0.0f);
    Set(m_cBranch, CBranchNode::REC_RADIUS_PERCENT_OF_PARENT, 0.5f);
    m_cBranch.m_fRadiusLimit = 1.0f;
    // The share is taken of the anchor limit: 0.5 x 1. Taken of the parent's radius of 2 it would
    // give 1.
    EXPECT_FLOAT_EQ(m_cBranch.GetRealRadius(), 0.5f);

    // A large absolute radius is clamped to the anchor limit only when asked, and only with a known limit.
    Set(m_cBranch, CBranchNode::REC_RADIUS_ABSOLUTE, 5.0f);
    // 5 + 0.5 x 1, well above the limit of 1, because clamping is still off.
    EXPECT_FLOAT_EQ(m_cBranch.GetRealRadius(), 5.5f);
    Set(m_cBranch, CBranchNode::REC_RADIUS_CLAMP_TO_PARENT, true);
    EXPECT_FLOAT_EQ(m_cBranch.GetRealRadius(), 1.0f);
    m_cBranch.m_fRadiusLimit = -1.0f;
    // A negative limit means unknown, so clamping does nothing although it is on. Only a lower
    // bound is checked, as the share term is not pinned down here.
    EXPECT_GE(m_cBranch.GetRealRadius(), 5.0f);

    // While growing, the radius stays.
    m_cBranch.m_fRadius = 0.25f;
    // Growth owns the radius while this is set: the getter returns m_fRadius as it stands, not the
    // 5 or more the records would give.
    m_cBranch.m_bGrowing = true;
    EXPECT_FLOAT_EQ(m_cBranch.GetRealRadius(), 0.25f);
}

TEST_F(BranchSizes, AnExtensionWithoutAParentSampleHasNoRadius)
{
    m_cBranch.m_bExtension.store(true);
    m_cBranch.m_nExtensionSpotIndex = -1;
    EXPECT_FLOAT_EQ(m_cBranch.GetRealRadius(), 0.0f);
    // With a spot index of -1 the parent's last sample counts, so the radius is 0.75 and not the 2
    // at its base.
    m_cParent.m_cLod0.m_cGeometry.m_vSamples = {Sample(0.0f, 2.0f), Sample(4.0f, 0.75f)};
    EXPECT_FLOAT_EQ(m_cBranch.GetRealRadius(), 0.75f);
    EXPECT_FLOAT_EQ(m_cBranch.GetRealStartAngle(), 0.0f);
}

TEST_F(BranchSizes, AnExtensionOnAParentWithoutSpineGetsNoSpine)
{
    // The parent is validly placed, so only its missing samples can be why the extension gets no
    // spine.
    m_cParent.m_bValidPosition.store(true);
    m_cBranch.m_bExtension.store(true);
    m_cBranch.m_nExtensionSpotIndex = -1;
    m_cBranch.ComputeFrame();
    EXPECT_FALSE(m_cBranch.m_bValidPosition.load());
    EXPECT_TRUE(m_cBranch.m_vSpine.empty());
    // A last sample of radius 0 gives none either.
    m_cParent.m_cLod0.m_cGeometry.m_vSamples = {Sample(0.0f, 2.0f), Sample(4.0f, 0.0f)};
    // The first sample still has radius 2, so this shows that the tip decides.
    m_cBranch.ComputeFrame();
    EXPECT_FALSE(m_cBranch.m_bValidPosition.load());
    EXPECT_TRUE(m_cBranch.m_vSpine.empty());
}

TEST_F(BranchSizes, StartAngleIsTheValueTimes180)
{
    Set(m_cBranch, CBranchNode::REC_START_ANGLE, 0.5f);
    EXPECT_FLOAT_EQ(m_cBranch.GetRealStartAngle(), 90.0f);
}

TEST_F(BranchSizes, MeasuredSizeAreaAndVolumeComeFromLodZero)
{
    // With no sample or just one there is no stretch to measure, so size and area must be 0.
    EXPECT_FLOAT_EQ(m_cBranch.GetMeasuredSize(), 0.0f);
    EXPECT_FLOAT_EQ(m_cBranch.GetArea(), 0.0f);
    m_cBranch.m_cLod0.m_cGeometry.m_vSamples = {Sample(1.0f, 1.0f)};
    EXPECT_FLOAT_EQ(m_cBranch.GetMeasuredSize(), 0.0f);
    EXPECT_FLOAT_EQ(m_cBranch.GetArea(), 0.0f);
    m_cBranch.m_cLod0.m_cGeometry.m_vSamples = {Sample(1.0f, 1.0f), Sample(3.0f, 0.5f), Sample(4.0f, 0.5f)};
    // Measured from the first sample to the last: 4 - 1 = 3, not the last length of 4.
    EXPECT_FLOAT_EQ(m_cBranch.GetMeasuredSize(), 3.0f);
    EXPECT_FLOAT_EQ(m_cBranch.GetAccurateSize(), 3.0f);
    // Each stretch adds its mean radius times its length: (1 + 0.5) / 2 over 2 units, then 0.5
    // over 1 unit, all times 2 pi.
    EXPECT_NEAR(m_cBranch.GetArea(), 6.2831855f * (0.75f * 2.0f + 0.5f * 1.0f), 1e-4f);
    m_cBranch.m_fLength = 4.0f;
    m_cBranch.m_fRadius = 0.5f;
    EXPECT_FLOAT_EQ(m_cBranch.GetVolume(), 2.0f);
    // The base transform is the first sample's frame.
    m_cBranch.m_cLod0.m_cGeometry.m_vSamples[0].m_mFrame =
        OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), 30.0f);
    EXPECT_TRUE(m_cBranch.GetBaseTransformForVertex(7) ==
                m_cBranch.m_cLod0.m_cGeometry.m_vSamples[0].m_mFrame);
}

TEST_F(BranchSizes, MeshIndexWalksDownToALevelWithVertices)
{
    EXPECT_EQ(m_cBranch.GetMeshIndex(nullptr, 0, 0), -1);
    SMeshInfo sMesh;
    sMesh.m_vLods.resize(3);
    // Only level 1 has vertices. An offset of 10 is held to level 2, which is empty, and the walk
    // down stops at 1.
    sMesh.m_vLods[1].m_vVertices.resize(4);
    EXPECT_EQ(m_cBranch.GetMeshIndex(&sMesh, 0, 0), 0);
    // An offset past the levels gives the last level with vertices.
    EXPECT_EQ(m_cBranch.GetMeshIndex(&sMesh, 0, 10), 1);
    sMesh.m_vLods[1].m_vVertices.clear();
    // With every level empty the walk ends at 0. The answer -1 is kept for a null mesh.
    EXPECT_EQ(m_cBranch.GetMeshIndex(&sMesh, 0, 10), 0);
}

TEST_F(BranchSizes, OlderEditIndicesMapOntoTheCurrentRecords)
{
    // Old indices 55, 56, 61 and 62 have no current record and give -1. Later ones move down by
    // the number of gaps before them: 57 - 2 = 55, 63 - 4 = 59 and 100 - 4 = 96.
    const std::pair<int, int> aCases[] = {{0, 0},   {54, 54}, {55, -1}, {56, -1}, {57, 55},
                                          {60, 58}, {61, -1}, {62, -1}, {63, 59}, {100, 96}};
    for (const auto& sCase : aCases)
    {
        EXPECT_EQ(m_cBranch.RecoverCorruptedNodeEditIndex(sCase.first), sCase.second) << sCase.first;
    }
}

TEST_F(BranchSizes, LodGroupAlignVectorsAndIdentity)
{
    EXPECT_EQ(m_cBranch.GetLodGroup(), 0);
    Set(m_cBranch, CBranchNode::REC_DECORATOR_ENABLED, true);
    EXPECT_EQ(m_cBranch.GetLodGroup(), 1);
    EXPECT_FALSE(m_cBranch.CanBeBent());
    // The decorator is still enabled, so group 6 shows that a spine-only skin takes precedence
    // over it.
    Set(m_cBranch, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
    EXPECT_EQ(m_cBranch.GetLodGroup(), 6);

    OrlVec3 vecAxis;
    OrlVec3 vecUp;
    int nMode = 0;
    m_cBranch.GetAlignVectors(vecAxis, vecUp, nMode);
    EXPECT_EQ(vecAxis.y, 1.0f);
    EXPECT_EQ(vecUp.z, 1.0f);
    EXPECT_EQ(nMode, 2);
    // This node has no branch below it, and its axis and up vector are those of the child swapped.
    m_cParent.GetAlignVectors(vecAxis, vecUp, nMode);
    EXPECT_EQ(vecAxis.z, 1.0f);
    EXPECT_EQ(vecUp.y, 1.0f);

    EXPECT_EQ(m_cBranch.GetType(), "Branch");
    EXPECT_EQ(m_cBranch.GetVersion(), 8);
    EXPECT_EQ(m_cBranch.GetSeedIndex(), 2);
}

TEST_F(BranchSizes, SubDivisionSkinsAndTheirSpreads)
{
    // The default skin is not a subdivision skin, so the record set next causes the change.
    EXPECT_FALSE(m_cBranch.IsSubDivNode());
    Set(m_cBranch, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SUBD_ARBITRARY));
    EXPECT_TRUE(m_cBranch.IsSubDivNode());
}

TEST_F(BranchSizes, WithoutGrowthDataTheGrowthFrameIsNever)
{
    // The large fixed frame number stands for a length that is never reached.
    EXPECT_EQ(m_cBranch.GetFrameForLength(3.0f), 5000000);
    // Growth data without grown samples answers the same.
    m_cBranch.m_pGrowth = std::make_unique<CBranchNode::SGrowthCache>();
    EXPECT_EQ(m_cBranch.GetFrameForLength(3.0f), 5000000);
}

// The average size of a branch generator is its absolute length plus its share of the parent
// generator's average size, both read from the generator's curve values as the property bar and
// documents set them.
TEST_F(BranchSizes, TheGeneratorsAverageSizeReadsItsLengthCurvesOwnValues)
{
    const auto Curves = [](CGenerator& cGenerator)
    {
        // The properties have to exist before they can take their defaults, and the list is read
        // last.
        cGenerator.BuildDerivedProperties();
        cGenerator.SetDerivedDefaults();
        return cGenerator.GetDerivedProperties();
    };
    const auto SetCurve = [](const CNode::PropertyList& vList, int nRecord, float fValue)
    {
        auto* pCurve = dynamic_cast<CSplineProperty*>(vList[static_cast<std::size_t>(nRecord)]);
        // ASSERT leaves only this lambda, not the test, but it does prevent a write through a null
        // curve.
        ASSERT_NE(pCurve, nullptr);
        pCurve->m_fValue = fValue;
        // The value is written straight into the field, so the curve has to be marked by hand.
        pCurve->MarkAsDirty();
    };
    const CNode::PropertyList vParent = Curves(m_cGenerator);
    SetCurve(vParent, CBranchNode::REC_LENGTH_ABSOLUTE, 8.0f);
    const float fParent = m_cTemplate.GetAverageSize(&m_cGenerator, vParent);
    EXPECT_FLOAT_EQ(fParent, 8.0f);

    CBranchNode& cChildTemplate = *m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
    CGenerator& cChild =
        *m_cTree.AddGenerator(&cChildTemplate, dvtest::SGeneratorOptions().Below(&m_cGenerator));
    const CNode::PropertyList vChild = Curves(cChild);
    SetCurve(vChild, CBranchNode::REC_LENGTH_ABSOLUTE, 3.0f);
    SetCurve(vChild, CBranchNode::REC_LENGTH_PERCENT_OF_PARENT, 0.25f);
    // 3 + 0.25 x 8 = 5. Only the child's list is passed in; the 8 is read from the parent
    // generator's own curve.
    EXPECT_FLOAT_EQ(cChildTemplate.GetAverageSize(&cChild, vChild), 3.0f + 0.25f * 8.0f);
}
