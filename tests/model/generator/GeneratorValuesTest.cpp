/*
 * Checks the values a generator computes for its nodes: plain records, curves along the ancestry,
 * random variance, force strengths, placement curves and seeds. A test first adds records to the
 * chain's tables, then calls Build, then adds nodes, since the generator is built from the tables.
 * Expected values are worked out by replaying a random stream started from the node's cumulative
 * seed id times the seed value. The pass tests compare bit patterns, so results must not depend on
 * the thread count, the node order or the entry point. Derived fixtures add a fixed set of records
 * and then two forces.
 */
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNodeRecords.h"
#include "model/tree/CTreeModel.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "scene/CForceObject.h"
#include "tests/support/TestSysApp.h"
#include "tests/support/model/ValueFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using dvtest::CurveRecord;
using dvtest::CValueNode;
using dvtest::Record;

// Used where a curve or a sine is worked out by a different route than in the code under test.
// Checks on repeatability compare exact bits instead.
constexpr float c_fTolerance = 1e-5f;

class GeneratorValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dvtest::SysApp().Clear();
        // The names must be in the tables before Build runs. Their positions are the seed numbers
        // that records refer to: 0 for Base and 1 for Other.
        m_cChain.m_sTables.m_vSeedNames = {"Random Seeds:Base", "Random Seeds:Other"};
    }
    void TearDown() override { dvtest::SysApp().Clear(); }

    CGenerator& Build(int nLevel = 2)
    {
        CGenerator& cGenerator = m_cChain.Build(nLevel);
        // Fixed seeds make the runs repeatable. Tests that rebuild a stream by hand repeat these
        // two numbers, so a change here has to be made there too.
        SetSeed(0, 1234);
        SetSeed(1, 98765);
        cGenerator.GetProperty("Random Seeds:Generation")->SetAsInt(5000);
        // The generator reacts to its new seeds before it has nodes, as it does before a compute.
        cGenerator.InvokeCalculate();
        return cGenerator;
    }
    void SetSeed(unsigned int uiSeed, int nValue)
    {
        // This only sets the property. The generator takes up the new value at its next reaction,
        // through InvokeCalculate or an evaluation outside a compute.
        m_cChain.m_pGenerator->GetSeedRecords()[uiSeed].m_pProperty->SetAsInt(nValue);
    }
    CSplineProperty& Curve(unsigned int uiRecord)
    {
        // The cast is not checked, so the index must belong to a record added with CurveRecord,
        // and Build must have run before.
        return *static_cast<CSplineProperty*>(m_cChain.m_pGenerator->GetDerivedProperty(uiRecord));
    }
    // The stream that a node's source for a seed starts from.
    static CRandom Stream(const CNode& cNode, int nSeedValue)
    {
        // The factor is cast to unsigned so that a large product wraps around instead of
        // overflowing a signed int. As the node's id is part of it, nodes with different ids
        // normally start from different streams.
        return CRandom(cNode.GetCumulativeSeedId() * static_cast<unsigned int>(nSeedValue));
    }

    dvtest::CValueChain m_cChain;
};

// --- Plain values and curves without variance -----------------------------------------------------------

TEST_F(GeneratorValuesTest, PlainRecordsCopyTheGeneratorsValueOfTheirOwnType)
{
    const unsigned int uiReal = m_cChain.m_sTables.Add(Record("Real", ORL_REAL, 2.5f));
    const unsigned int uiInt = m_cChain.m_sTables.Add(Record("Int", ORL_INTEGER, 7.0f));
    const unsigned int uiBool = m_cChain.m_sTables.Add(Record("Bool", ORL_BOOLEAN, 1.0f));
    CGenerator& cGenerator = Build();
    // The generator's present value counts, not the record's default of 2.5.
    cGenerator.GetDerivedProperty(uiReal)->SetAsDouble(-3.25);
    CValueNode* pNode = m_cChain.AddNode(1, 0.5f, 0.0f);

    // The first switch asks for the forces and the second for all values; here all records are
    // written, whether or not their seed has changed.
    cGenerator.ComputeNodeValues(pNode, false, true);

    EXPECT_FLOAT_EQ(pNode->Value(uiReal), -3.25f);
    EXPECT_EQ(pNode->IntValue(uiInt), 7);
    EXPECT_TRUE(pNode->m_vOffsets[uiBool].GetBaseValue().GetBool());
}

TEST_F(GeneratorValuesTest, ParentCurvesMultiplyAlongTheAncestryUpToTheTreeGeneratorsNode)
{
    // Level 0 is read at the node's own start percent, level 1 at the level-1 node's (0.5); further
    // levels would reach the tree node, where the walk stops.
    const unsigned int uiCurve =
        m_cChain.m_sTables.Add(CurveRecord("Curve", 8.0f, 0.0f, -1, OrlBezierSpline::PRESET_LINEAR_GROWTH));
    CGenerator& cGenerator = Build();
    // Five levels are more than the ancestry above the node has. The surplus ones must add no
    // factor, or the expected products below would not come out.
    Curve(uiCurve).AllocateParentLevels(5);
    for (int i = 1; i < 5; ++i)
    {
        Curve(uiCurve).GetParentSpline(i)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    }
    struct SCase
    {
        float fRelative;
        float fExpected;
    };
    // Inside the range, 0.25 gives 8 * 0.25 * 0.5 = 1. A position of 1.5 is held at 1, and -0.5 is
    // held at 0, which makes the product 0. The value -100 is treated apart: it leaves out the
    // first factor and gives 4.
    for (const SCase& sCase : {SCase{0.25f, 8.0f * 0.25f * 0.5f}, SCase{1.5f, 8.0f * 1.0f * 0.5f},
                               SCase{-100.0f, 8.0f * 0.5f}, SCase{-0.5f, 0.0f}})
    {
        CValueNode* pNode = m_cChain.AddNode(2, sCase.fRelative, 0.0f);
        cGenerator.ComputeNodeValues(pNode, false, true);
        EXPECT_NEAR(pNode->Value(uiCurve), sCase.fExpected, c_fTolerance) << "relative " << sCase.fRelative;
    }
}

TEST_F(GeneratorValuesTest, ACurveWithItsParentSwitchOffGivesItsValueAndDrawsNothing)
{
    const unsigned int uiOff = m_cChain.m_sTables.Add(CurveRecord("Off", 3.0f, 1.0f, 0));
    const unsigned int uiNext = m_cChain.m_sTables.Add(CurveRecord("Next", 0.0f, 1.0f, 0));
    CGenerator& cGenerator = Build();
    // With the switch off, the curve's value is passed on as it is. The variance of 1 is set to
    // show that it is not applied.
    Curve(uiOff).m_bParentCurve = false;
    Curve(uiOff).m_bHasVariance = true;
    Curve(uiNext).m_bHasVariance = true;
    CValueNode* pNode = m_cChain.AddNode(3, 0.5f, 0.2f);

    cGenerator.ComputeNodeValues(pNode, false, true);

    EXPECT_FLOAT_EQ(pNode->Value(uiOff), 3.0f);
    // The second record must get the very first number of the stream, which proves that the first
    // record took none. A draw there would shift all later records of the seed.
    CRandom cStream = Stream(*pNode, 1234);
    EXPECT_FLOAT_EQ(pNode->Value(uiNext), cStream.GetRange(-1.0f, 1.0f));
}

TEST_F(GeneratorValuesTest, WholeNumberCurvesRoundNonNegativeValuesAndCutNegativeOnes)
{
    SPropertyRec sRec = CurveRecord("Count", 0.0f, 0.0f, -1);
    sRec.m_eDataType = ORL_INTEGER;
    // The default and the variance are assigned again as whole numbers, so that they have the type
    // that the record now announces.
    sRec.m_cDefault = 0;
    sRec.m_cVariance = 0;
    const unsigned int uiCount = m_cChain.m_sTables.Add(sRec);
    CGenerator& cGenerator = Build();
    ASSERT_TRUE(Curve(uiCount).m_bInteger);
    CValueNode* pNode = m_cChain.AddNode(1, 0.5f, 0.0f);
    struct SCase
    {
        float fValue;
        int nExpected;
    };
    // The results are those of adding 0.5 and cutting off the fraction: 2.6 becomes 3.1 and then
    // 3, while -2.4 becomes -1.9 and then -1. A value too large for an int is held at the largest
    // int.
    for (const SCase& sCase :
         {SCase{2.4f, 2}, SCase{2.6f, 3}, SCase{-2.4f, -1}, SCase{0.0f, 0}, SCase{1e12f, 2147483647}})
    {
        Curve(uiCount).m_fValue = sCase.fValue;
        cGenerator.ComputeNodeValues(pNode, false, true);
        EXPECT_EQ(pNode->IntValue(uiCount), sCase.nExpected) << sCase.fValue;
    }
}

// --- Variance and random streams ------------------------------------------------------------------------

TEST_F(GeneratorValuesTest, RecordsOfOneSeedDrawFromItsRestartedStreamInRecordOrder)
{
    const unsigned int uiFirst = m_cChain.m_sTables.Add(CurveRecord("First", 1.0f, 0.5f, 0));
    const unsigned int uiOther = m_cChain.m_sTables.Add(CurveRecord("Other", 2.0f, 0.25f, 1));
    const unsigned int uiSecond = m_cChain.m_sTables.Add(CurveRecord("Second", 10.0f, 2.0f, 0));
    const unsigned int uiGauss = m_cChain.m_sTables.Add(CurveRecord("Gauss", 0.0f, 1.0f, 0));
    CGenerator& cGenerator = Build();
    // Distribution 1 selects the Gaussian draw; the other records keep the uniform one.
    Curve(uiGauss).m_nDistribution = 1;
    CValueNode* pNode = m_cChain.AddNode(6, 0.5f, 0.1f);
    pNode->m_vRandom[0] = CRandom(77); // whatever the stream held before is forgotten

    cGenerator.ComputeNodeValues(pNode, false, true);

    // The expected values share cBase, so the checks below must stay in record order: First,
    // Second and Gauss take its draws one after the other. Other has its own stream and does not
    // move the base stream on.
    CRandom cBase = Stream(*pNode, 1234);
    CRandom cOther = Stream(*pNode, 98765);
    EXPECT_FLOAT_EQ(pNode->Value(uiFirst), 1.0f + cBase.GetRange(-0.5f, 0.5f));
    EXPECT_FLOAT_EQ(pNode->Value(uiOther), 2.0f + cOther.GetRange(-0.25f, 0.25f));
    EXPECT_FLOAT_EQ(pNode->Value(uiSecond), 10.0f + cBase.GetRange(-2.0f, 2.0f));
    EXPECT_FLOAT_EQ(pNode->Value(uiGauss), cBase.GetGaussian());
}

TEST_F(GeneratorValuesTest, ScaledDrawRecordsCarryTheCurveValueTimesOneDraw)
{
    // The written value used to be the curve at strength 0, so always 0.
    SPropertyRec sScaled = CurveRecord("Scaled", 4.0f, 0.0f, 0);
    // With this switch the curve's value is multiplied by one number from the stream, where a
    // normal record adds a variance to it.
    sScaled.m_bParentValueByStart = true;
    const unsigned int uiScaled = m_cChain.m_sTables.Add(sScaled);
    const unsigned int uiAfter = m_cChain.m_sTables.Add(CurveRecord("After", 0.0f, 1.0f, 0));
    CGenerator& cGenerator = Build();
    Curve(uiAfter).m_bHasVariance = true;
    CValueNode* pNode = m_cChain.AddNode(9, 0.3f, 0.7f);

    cGenerator.ComputeNodeValues(pNode, false, true);

    CRandom cStream = Stream(*pNode, 1234);
    // Taking one number here leaves the replayed stream where After begins, so its check also
    // proves that the scaled record used exactly one draw.
    const float fDraw = cStream.GetNext();
    EXPECT_GT(pNode->Value(uiScaled), 0.0f);
    EXPECT_FLOAT_EQ(pNode->Value(uiScaled), 4.0f * fDraw);
    EXPECT_FLOAT_EQ(pNode->Value(uiAfter), cStream.GetRange(-1.0f, 1.0f));
}

TEST_F(GeneratorValuesTest, AlternateValueRecordsHandTheirVarianceOverInsteadOfVarying)
{
    SPropertyRec sRec = CurveRecord("Pair", 2.0f, 0.75f, 0);
    // The value stays at 2.0, and the variance of 0.75 is handed to the node together with index
    // 3, so that the node can do the varying later.
    sRec.m_bAltGeneratorValue = true;
    sRec.m_nAltValueIndex = 3;
    const unsigned int uiPair = m_cChain.m_sTables.Add(sRec);
    CGenerator& cGenerator = Build();
    CValueNode* pNode = m_cChain.AddNode(1, 0.5f, 0.0f);

    cGenerator.ComputeNodeValues(pNode, false, true);

    EXPECT_FLOAT_EQ(pNode->Value(uiPair), 2.0f);
    ASSERT_EQ(pNode->m_vAltValues.size(), 1u);
    EXPECT_EQ(pNode->m_vAltValues[0].first, 3);
    EXPECT_FLOAT_EQ(pNode->m_vAltValues[0].second, 0.75f);
}

TEST_F(GeneratorValuesTest, CohesionSamplesTheNoiseAtMirroredPlacesHalfATurnApartOnLevelOne)
{
    const unsigned int uiCurve = m_cChain.m_sTables.Add(CurveRecord("Curve", 1.0f, 0.5f, 0));
    // The parent of a level 1 node is the tree's root, whose seed id goes into the noise offset
    // below.
    CGenerator& cGenerator = Build(1);
    Curve(uiCurve).m_bHasVariance = true;
    // Full cohesion takes the whole variance from the noise and none from the random stream, so
    // nearby nodes get similar values.
    Curve(uiCurve).m_fCohesion = 1.0f;
    CNoise cNoise(1, 0.8f);
    cNoise.m_cFastNoise.SetSeed(777);
    // The offset depends on the root's id and on the record's index, so two records read different
    // places in the noise.
    const float fOffset = static_cast<float>(m_cChain.m_cRoot.GetCumulativeSeedId()) / 1000.0f +
                          static_cast<float>(uiCurve) + 5.0f;
    for (const float fAngle : {0.0f, 0.5f, 0.25f})
    {
        CValueNode* pNode = m_cChain.AddNode(2, 0.4f, fAngle);
        cGenerator.ComputeNodeValues(pNode, false, true);
        // The angle is counted in turns. At radius 0.4, angle 0 gives (0.4, 0), 0.5 gives (-0.4,
        // 0) and 0.25 gives (0, 0.4), so half a turn leads to the mirrored place.
        const float fX = 0.4f * std::cos(6.2831855f * fAngle);
        const float fY = 0.4f * std::sin(6.2831855f * fAngle);
        const float fNoise = cNoise.m_fAmplitude * cNoise.m_cFastNoise.GetNoise(fX + fOffset, fOffset + fY);
        EXPECT_NEAR(pNode->Value(uiCurve), 1.0f + fNoise / 0.6f * 0.5f, c_fTolerance) << fAngle;
    }
}

// --- Passes ---------------------------------------------------------------------------------------------

class GeneratorValuePassTest : public GeneratorValuesTest
{
protected:
    // Seed 0: a curve with uniform variance and cohesion, a whole-number Gaussian curve, a plain value;
    // seed 1: a scaled draw and a curve; no seed: a curve.
    void SetUp() override
    {
        // The base set-up fills in the seed names and must come first, because Build below needs
        // both the names and the records.
        GeneratorValuesTest::SetUp();
        dvtest::SKindTables& sTables = m_cChain.m_sTables;
        // The order of the Add calls sets the record indices and also the order of draws within a
        // seed. Moving one changes the values of the records after it.
        m_uiLength = sTables.Add(CurveRecord("Length", 3.0f, 0.5f, 0, OrlBezierSpline::PRESET_LINEAR_DECAY));
        SPropertyRec sCount = CurveRecord("Count", 6.0f, 2.0f, 0);
        sCount.m_eDataType = ORL_INTEGER;
        sCount.m_cDefault = 6;
        sCount.m_cVariance = 2;
        m_uiCount = sTables.Add(sCount);
        m_uiPlain = sTables.Add(Record("Plain", ORL_REAL, 1.5f, 0));
        SPropertyRec sScaled = CurveRecord("Scaled", 2.0f, 0.0f, 1);
        sScaled.m_bParentValueByStart = true;
        m_uiScaled = sTables.Add(sScaled);
        m_uiTwist = sTables.Add(CurveRecord("Twist", 1.0f, 0.3f, 1));
        m_uiFixed = sTables.Add(CurveRecord("Fixed", 5.0f, 0.0f, -1, OrlBezierSpline::PRESET_LINEAR_GROWTH));
        CGenerator& cGenerator = Build();
        // Curve reads from the built generator, so these settings can only be made after Build.
        Curve(m_uiLength).m_bHasVariance = true;
        Curve(m_uiLength).m_fCohesion = 0.4f;
        Curve(m_uiCount).m_bHasVariance = true;
        Curve(m_uiCount).m_nDistribution = 1;
        Curve(m_uiTwist).m_bHasVariance = true;
        Curve(m_uiTwist).m_fOutliers = 0.5f;
        (void)cGenerator;
    }

    void AddNodes(unsigned int uiCount)
    {
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            // The three patterns repeat after 37, 101 and 7 nodes, which have no common factor.
            // The 3000 nodes of the largest test thus never agree in all three, although many
            // share a seed id. Node 40, for example, gets id 3, position 0.4 and angle 5/7.
            m_cChain.AddNode(i % 37, static_cast<float>(i % 101) / 100.0f, static_cast<float>(i % 7) / 7.0f);
        }
    }
    std::vector<std::vector<int>> AllBits() const
    {
        std::vector<std::vector<int>> vBits;
        for (const CValueNode* pNode : m_cChain.m_vNodes)
        {
            // Bits compare equal only if the values are identical, so even a rounding difference
            // between two paths is noticed. The inner vector is indexed by record.
            vBits.push_back(pNode->Bits());
        }
        return vBits;
    }
    void ClearWrites()
    {
        for (CValueNode* pNode : m_cChain.m_vNodes)
        {
            // The nodes log the records written to them. Emptying the log first makes it show the
            // next pass alone.
            pNode->m_vWrites.clear();
        }
    }

    unsigned int m_uiLength = 0, m_uiCount = 0, m_uiPlain = 0, m_uiScaled = 0, m_uiTwist = 0, m_uiFixed = 0;
};

TEST_F(GeneratorValuePassTest, EqualSeedsGiveBitIdenticalValuesOnOneThreadOrSixteen)
{
    AddNodes(3000);
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    // The last argument is the number of threads. One thread gives the reference for all later
    // comparisons.
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 1);
    const std::vector<std::vector<int>> vOneThread = AllBits();

    for (CValueNode* pNode : m_cChain.m_vNodes)
    {
        // The old results are wiped and the streams put into a wrong state, so that the next pass
        // cannot match by leaving values in place or by carrying on an old stream.
        pNode->m_vOffsets.assign(pNode->m_vOffsets.size(), COffsetProperty());
        pNode->m_vRandom.assign(pNode->m_vRandom.size(), CRandom(3));
    }
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 16);
    EXPECT_EQ(AllBits(), vOneThread);

    // Node by node, in reverse order, through the single-node entry point.
    for (auto it = m_cChain.m_vNodes.rbegin(); it != m_cChain.m_vNodes.rend(); ++it)
    {
        // Going backwards shows that a node's values depend on the node and the seeds, not on
        // which nodes were evaluated before it.
        cGenerator.ComputeNodeValues(*it, false, true);
    }
    EXPECT_EQ(AllBits(), vOneThread);

    // Different seeds give different trees.
    SetSeed(0, 4321);
    // There is no InvokeCalculate between the new seed and this pass; outside a compute, the
    // evaluation takes up pending changes itself.
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 4);
    EXPECT_NE(AllBits(), vOneThread);
}

// A compute's workers evaluate nodes with the values read when the compute started: they neither read
// a property nor run a pending property reaction, and give the values of a pass on the calling thread.
TEST_F(GeneratorValuePassTest, ComputeWorkersUseTheValuesReadAtTheComputesStart)
{
    AddNodes(64);
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 1);
    const std::vector<std::vector<int>> vExpected = AllBits();
    // Takes a copy of the inputs while seed 0 is still 1234. The new seed is set after this on
    // purpose and must not reach the workers.
    cGenerator.ReadValueInputsForCompute();
    SetSeed(0, 4321);
    ASSERT_TRUE(cGenerator.IsDirty());
    for (CValueNode* pNode : m_cChain.m_vNodes)
    {
        // Wiped so that the comparison at the end sees values written by the workers and not those
        // of the reference pass.
        pNode->m_vOffsets.assign(pNode->m_vOffsets.size(), COffsetProperty());
    }

    // The loop below handles one node per iteration and has no checks inside it; the results are
    // compared after all threads have finished.
    const int nCount = static_cast<int>(m_cChain.m_vNodes.size());
#pragma omp parallel for num_threads(4)
    for (int i = 0; i < nCount; ++i)
    {
        cGenerator.ComputeNodeValues(m_cChain.m_vNodes[static_cast<size_t>(i)], false, true);
    }
    // Still dirty means that no worker ran the pending reaction, which would have changed shared
    // state while other threads were reading it.
    EXPECT_TRUE(cGenerator.IsDirty());
    EXPECT_EQ(AllBits(), vExpected);

    // Once the compute is over, node evaluations read the properties again (the new seed).
    cGenerator.FinishCompute();
    // This is the first evaluation after the compute, so it runs the waiting reaction, which
    // clears the dirty state and brings in the seed 4321.
    cGenerator.ComputeNodeValues(m_cChain.m_vNodes[0], false, true);
    EXPECT_FALSE(cGenerator.IsDirty());
    EXPECT_NE(m_cChain.m_vNodes[0]->Bits(), vExpected[0]);
}

TEST_F(GeneratorValuePassTest, ChangingOneSeedRewritesOnlyItsRecordsWithTheValuesOfAFullPass)
{
    AddNodes(50);
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 4);
    const std::vector<std::vector<int>> vBefore = AllBits();
    ClearWrites();

    // The property reaction marks the seed changed and re-evaluates the shown nodes in part.
    SetSeed(1, 55555);
    cGenerator.InvokeCalculate();
    // The mark lasts only for the reaction. If it stayed set, the next partial pass would write
    // these records again without need.
    EXPECT_FALSE(cGenerator.GetSeedRecords()[1].m_bChanged);

    const std::vector<std::vector<int>> vPartial = AllBits();
    size_t nChangedNodes = 0;
    for (size_t n = 0; n < m_cChain.m_vNodes.size(); ++n)
    {
        const CValueNode* pNode = m_cChain.m_vNodes[n];
        // The log must hold the two records of seed 1 and nothing else, in record order.
        EXPECT_EQ(pNode->m_vWrites, (std::vector<unsigned int>{m_uiScaled, m_uiTwist})) << "node " << n;
        for (const unsigned int uiKept : {m_uiLength, m_uiCount, m_uiPlain, m_uiFixed})
        {
            EXPECT_EQ(vPartial[n][uiKept], vBefore[n][uiKept]) << "node " << n << " record " << uiKept;
        }
        // A single node could by chance keep its value, so the test asks for a change in at least
        // one node and not in all of them.
        nChangedNodes += vPartial[n][m_uiTwist] != vBefore[n][m_uiTwist] ? 1 : 0;
    }
    EXPECT_GT(nChangedNodes, 0u);

    // A full pass with the same seeds must change nothing. This proves that the partial one gave
    // these two records their proper values and did not start their stream in the wrong place.
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 1);
    EXPECT_EQ(AllBits(), vPartial);

    // The parallel pass evaluates in part the same way.
    ClearWrites();
    // The reaction has already cleared the mark, so it is set by hand for this pass, which does
    // not ask for all values, and cleared again afterwards.
    cGenerator.GetSeedRecords()[1].m_bChanged = true;
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, false, 4);
    cGenerator.GetSeedRecords()[1].m_bChanged = false;
    EXPECT_EQ(AllBits(), vPartial);
    EXPECT_EQ(m_cChain.m_vNodes[7]->m_vWrites, (std::vector<unsigned int>{m_uiScaled, m_uiTwist}));
}

TEST_F(GeneratorValuePassTest, APassMarksFramesDirtyOnlyWhenAllValuesOrForcesAreAsked)
{
    AddNodes(3);
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    struct SCase
    {
        bool bForces;
        bool bAll;
        bool bDirty;
    };
    // Asking for all values or for forces can change the frame, so each marks the node. The last
    // case asks for neither, no seed is marked as changed, and the frame stays as it was.
    for (const SCase& sCase :
         {SCase{false, true, true}, SCase{true, false, true}, SCase{false, false, false}})
    {
        for (CValueNode* pNode : m_cChain.m_vNodes)
        {
            // Lowered before each case, since new nodes and the case before may have left the flag
            // raised.
            pNode->m_bFrameDirty.store(false);
        }
        cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), sCase.bForces, sCase.bAll, 2);
        for (CValueNode* pNode : m_cChain.m_vNodes)
        {
            EXPECT_EQ(pNode->m_bFrameDirty.load(), sCase.bDirty) << sCase.bForces << sCase.bAll;
        }
    }
}

TEST_F(GeneratorValuePassTest, HiddenNodesAndASwitchedOffComputeKeepTheirValues)
{
    AddNodes(2);
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    m_cChain.m_vNodes[0]->Hide(true);
    // A hidden node is passed over even when it is asked for directly, so its log stays empty.
    cGenerator.ComputeNodeValues(m_cChain.m_vNodes[0], false, true);
    EXPECT_TRUE(m_cChain.m_vNodes[0]->m_vWrites.empty());

    m_cChain.m_cModel.ToggleCompute();
    ASSERT_TRUE(m_cChain.m_cModel.IsComputeOff());
    // The second node is not hidden, so its empty log can only come from the switch. The switch is
    // a toggle, and the call after this pass puts it back.
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 2);
    m_cChain.m_cModel.ToggleCompute();
    EXPECT_TRUE(m_cChain.m_vNodes[1]->m_vWrites.empty());
}

// --- Force values -------------------------------------------------------------------------------------

// The pass fixture's nodes with two forces: group 0 varies with a flat parent curve, group 1 varies less
// and grows along the parent.
class GeneratorForceValuesTest : public GeneratorValuePassTest
{
protected:
    void SetUp() override
    {
        GeneratorValuePassTest::SetUp();
        // The nodes exist before the forces do, so the update below also has to give links to
        // nodes that are already there.
        AddNodes(40);
        CGenerator& cGenerator = *m_cChain.m_pGenerator;
        for (const char* szName : {"Push", "Pull"})
        {
            CObjectManager::NewForceObject(&m_cChain.m_cModel, CForceObject::FORCE_DIRECTION)
                ->SetName(szName);
        }
        // The groups follow the order of the force objects: Push is group 0 and Pull is group 1.
        // The fixture's helpers rely on these indices.
        cGenerator.UpdateForces(m_cChain.m_cModel.GetForceObjects());
        ASSERT_EQ(cGenerator.GetForceGroups().size(), 2u);
        Group(0).m_fValue = 0.5f;
        Group(0).m_fVariance = 0.3f;
        Group(1).m_fValue = 0.8f;
        Group(1).m_fVariance = 0.1f;
        // Only group 1 depends on the place along the parent. Group 0 keeps its flat curve, so its
        // strength differs from 0.5 through the variance alone.
        Group(1).GetParentSpline(0)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
        for (unsigned int j = 0; j < 2; ++j)
        {
            Group(j).m_bEnabled = true;
        }
        cGenerator.GetProperty("Random Seeds:Forces")->SetAsInt(777);
        cGenerator.InvokeCalculate();
    }

    CSplineProperty& Group(unsigned int j)
    {
        return *m_cChain.m_pGenerator->GetForceProperty(static_cast<int>(j));
    }

    // The strengths a full evaluation gives the node: its force stream restarted from its cumulative
    // seed id and the forces seed, drawn in group order.
    std::vector<float> ExpectedStrengths(CNode* pNode)
    {
        CGenerator& cGenerator = *m_cChain.m_pGenerator;
        CRandom cStream(pNode->GetCumulativeSeedId() *
                        static_cast<unsigned int>(cGenerator.GetProperty("Random Seeds:Forces")->GetAsInt()));
        std::vector<float> vOut;
        for (unsigned int j = 0; j < cGenerator.GetForceGroups().size(); ++j)
        {
            // Groups that are switched off are evaluated too, so the replay makes the same series
            // of calls on the stream whatever the switches say.
            vOut.push_back(cGenerator.EvaluateParentCurve(pNode, &Group(j), &cStream, 0.0f));
        }
        return vOut;
    }
    static std::vector<float> Strengths(const CNode& cNode)
    {
        std::vector<float> vOut;
        for (const CNode::SForceOffsetProperty& sLink : cNode.m_vForceOffsetProperties)
        {
            vOut.push_back(sLink.m_fStrength);
        }
        return vOut;
    }
    static std::vector<bool> Switches(const CNode& cNode)
    {
        std::vector<bool> vOut;
        for (const CNode::SForceOffsetProperty& sLink : cNode.m_vForceOffsetProperties)
        {
            vOut.push_back(sLink.m_bEnabledOnGenerator);
        }
        return vOut;
    }
    std::vector<std::vector<float>> AllStrengths() const
    {
        std::vector<std::vector<float>> vOut;
        for (const CValueNode* pNode : m_cChain.m_vNodes)
        {
            vOut.push_back(Strengths(*pNode));
        }
        return vOut;
    }
    void ScrambleStrengths()
    {
        for (CValueNode* pNode : m_cChain.m_vNodes)
        {
            for (CNode::SForceOffsetProperty& sLink : pNode->m_vForceOffsetProperties)
            {
                // None of the expected strengths is -7, so a link that an evaluation missed is
                // easy to tell. The hidden-node check relies on finding this number again.
                sLink.m_fStrength = -7.0f;
                sLink.m_bEnabledOnGenerator = false;
                sLink.m_pCurve = nullptr;
            }
        }
    }
};

TEST_F(GeneratorForceValuesTest, EveryGroupsStrengthComesFromTheNodesOwnForceStreamInGroupOrder)
{
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    // Strength, switch and curve pointer are all spoiled, so the pass has to write all three parts
    // of a link.
    ScrambleStrengths();
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 4);

    size_t nVaried = 0;
    for (CValueNode* pNode : m_cChain.m_vNodes)
    {
        const std::vector<float> vExpected = ExpectedStrengths(pNode);
        EXPECT_EQ(Strengths(*pNode), vExpected) << "seed id " << pNode->m_uiSeedId;
        EXPECT_EQ(Switches(*pNode), (std::vector<bool>{true, true}));
        for (unsigned int j = 0; j < 2; ++j)
        {
            EXPECT_EQ(pNode->m_vForceOffsetProperties[j].m_pCurve, Group(j).GetProfileSpline());
        }
        // Counts nodes whose first strength moved away from the base of 0.5; with none, the test
        // would pass without any variance at work.
        nVaried += vExpected[0] != 0.5f ? 1 : 0;
    }
    EXPECT_GT(nVaried, 0u);

    // Another forces seed gives other strengths and leaves the records' own streams alone.
    const std::vector<std::vector<int>> vRecords = AllBits();
    const std::vector<std::vector<float>> vStrengths = AllStrengths();
    cGenerator.GetProperty("Random Seeds:Forces")->SetAsInt(4242);
    cGenerator.InvokeCalculate();
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 4);
    EXPECT_EQ(AllBits(), vRecords);
    EXPECT_NE(AllStrengths(), vStrengths);
}

TEST_F(GeneratorForceValuesTest, ForceStrengthsAreBitIdenticalOnEveryPathAndThreadCount)
{
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 1);
    const std::vector<std::vector<float>> vOneThread = AllStrengths();

    // The four ways are a full pass, a pass for forces only, single nodes for forces only, and the
    // direct call for one node's forces. All must agree with the full pass on one thread.
    const std::vector<std::function<void()>> vPaths = {
        [&]() { cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 16); },
        [&]() { cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), true, false, 16); },
        [&]()
        {
            for (CValueNode* pNode : m_cChain.m_vNodes)
            {
                cGenerator.ComputeNodeValues(pNode, true, false);
            }
        },
        [&]()
        {
            for (CValueNode* pNode : m_cChain.m_vNodes)
            {
                cGenerator.SetNodeForceValues(pNode);
            }
        }};
    for (size_t n = 0; n < vPaths.size(); ++n)
    {
        // Without this, a path that did nothing would still find the correct strengths of the path
        // before it.
        ScrambleStrengths();
        vPaths[n]();
        EXPECT_EQ(AllStrengths(), vOneThread) << "path " << n;
    }
}

TEST_F(GeneratorForceValuesTest, ALinkActsOnlyWhenItsGroupIsOnAndTheGeneratorAllowsForces)
{
    struct SCase
    {
        const char* m_szCase;
        bool m_bAllowForces;
        bool m_bGroupOn;
        bool m_bTreeTemplate;
        bool m_bActs;
    };
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    for (const SCase& sCase : {SCase{"allowed and on", true, true, false, true},
                               SCase{"group switched off", true, false, false, false},
                               SCase{"forces not allowed", false, true, false, false},
                               SCase{"tree generator", true, true, true, false}})
    {
        cGenerator.m_pAllowForces->SetAsBool(sCase.m_bAllowForces);
        Group(1).m_bEnabled = sCase.m_bGroupOn;
        // Turning the shared template into a start node makes this generator count as the tree
        // generator, which lets no force act whatever the other switches say.
        m_cChain.m_cTemplate->m_bStart = sCase.m_bTreeTemplate;
        cGenerator.InvokeCalculate();
        ScrambleStrengths();
        cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), false, true, 2);
        for (CValueNode* pNode : m_cChain.m_vNodes)
        {
            // Group 0 stays switched on throughout, so it shows the effect of the generator's
            // settings alone, while group 1 also follows its own switch.
            EXPECT_EQ(Switches(*pNode),
                      (std::vector<bool>{sCase.m_bAllowForces && !sCase.m_bTreeTemplate, sCase.m_bActs}))
                << sCase.m_szCase;
            // A link that does not act still carries its strength.
            EXPECT_EQ(Strengths(*pNode), ExpectedStrengths(pNode)) << sCase.m_szCase;
        }
    }
    // Put back so that the template is an ordinary kind again when the fixture is taken down.
    m_cChain.m_cTemplate->m_bStart = false;
}

TEST_F(GeneratorForceValuesTest, ShownNodesFollowAChangeOfAGroupOrOfTheGeneratorsForceSettings)
{
    struct SCase
    {
        const char* m_szCase;
        std::function<void()> m_fnChange;
    };
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    CValueNode* pHidden = m_cChain.m_vNodes[3];
    // One node is hidden for all the cases, as a counterpart to the shown ones: it must keep the
    // spoiled strengths after each change.
    pHidden->Hide(true);
    const std::vector<SCase> vCases = {
        {"curve value",
         [this]()
         {
             // The field is written directly, which the generator cannot notice, so the curve is
             // marked as changed by hand.
             Group(1).m_fValue = 0.9f;
             Group(1).MarkAsDirty();
         }},
        {"variance",
         [this]()
         {
             Group(0).m_fVariance = 0.05f;
             Group(0).MarkAsDirty();
         }},
        // The switch is noticed even when nothing marked the curve as changed.
        {"switch alone", [this]() { Group(0).m_bEnabled = false; }},
        {"forces seed",
         [this]() { m_cChain.m_pGenerator->GetProperty("Random Seeds:Forces")->SetAsInt(4242); }},
        {"allow forces", [this]() { m_cChain.m_pGenerator->m_pAllowForces->SetAsBool(false); }},
    };
    // The changes add up, because no case undoes the one before it. The expected values are
    // therefore worked out from the present settings each time, not from fixed numbers.
    for (const SCase& sCase : vCases)
    {
        ScrambleStrengths();
        sCase.m_fnChange();
        // No pass is asked for here; the reaction to the change must by itself bring the shown
        // nodes up to date.
        cGenerator.InvokeCalculate();
        const bool bAllowed = cGenerator.AreForcesAllowed();
        for (CValueNode* pNode : m_cChain.m_vNodes)
        {
            if (pNode == pHidden)
            {
                EXPECT_EQ(Strengths(*pNode), (std::vector<float>{-7.0f, -7.0f})) << sCase.m_szCase;
                continue;
            }
            EXPECT_EQ(Strengths(*pNode), ExpectedStrengths(pNode)) << sCase.m_szCase;
            EXPECT_EQ(Switches(*pNode),
                      (std::vector<bool>{bAllowed && Group(0).m_bEnabled, bAllowed && Group(1).m_bEnabled}))
                << sCase.m_szCase;
        }
    }
}

TEST_F(GeneratorForceValuesTest, NewGroupsTakeTheValuesOfAFullEvaluation)
{
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    CObjectManager::NewForceObject(&m_cChain.m_cModel, CForceObject::FORCE_DIRECTION)->SetName("Late");
    cGenerator.UpdateForces(m_cChain.m_cModel.GetForceObjects());
    ASSERT_EQ(cGenerator.GetForceGroups().size(), 3u);
    // Taken right after the update, before any pass, so it holds what the update itself gave the
    // links of the new group. The forces-only pass must then change nothing.
    const std::vector<std::vector<float>> vAdded = AllStrengths();
    cGenerator.ComputeValuesForNodes(m_cChain.Nodes(), true, false, 2);
    EXPECT_EQ(AllStrengths(), vAdded);
}

TEST_F(GeneratorForceValuesTest, FirstParentLevelOfAForceCurveIgnoresValueAndSwitches)
{
    CGenerator& cGenerator = *m_cChain.m_pGenerator;
    // Group 1 has the value 0.8 and is now switched off, but neither may show in the result, which
    // is the bare curve.
    Group(1).m_bEnabled = false;
    struct SCase
    {
        unsigned int m_uiGroup;
        float m_fX;
        float m_fExpected;
    };
    // On the growing curve, 0.3 gives 0.3, while 1.7 and -0.5 are held at the ends and give 1 and
    // 0. The flat curve of group 0 gives 1. Indices 2 and 99 have no group and also give 1, which
    // leaves a product unchanged.
    for (const SCase& sCase : {SCase{1, 0.3f, 0.3f}, SCase{1, 1.7f, 1.0f}, SCase{1, -0.5f, 0.0f},
                               SCase{0, 0.3f, 1.0f}, SCase{2, 0.3f, 1.0f}, SCase{99, 0.0f, 1.0f}})
    {
        EXPECT_NEAR(cGenerator.EvaluateFirstLevelForceParentCurve(sCase.m_uiGroup, sCase.m_fX),
                    sCase.m_fExpected, c_fTolerance)
            << sCase.m_uiGroup << " at " << sCase.m_fX;
    }
}

// --- Node percents -----------------------------------------------------------------------------------

TEST_F(GeneratorValuesTest, NodePercentsAskEachNodeAndItsAncestorForTheLevelsSkins)
{
    CGenerator& cGenerator = Build();
    m_cChain.AddNode(1, 0.2f, 0.0f);
    m_cChain.AddNode(2, 0.7f, 0.0f);
    // One level of buffers with one record, as a fill leaves them.
    cGenerator.m_vRenderPasses.resize(1);
    cGenerator.m_vRenderPasses[0].resize(1);
    cGenerator.m_vRenderPasses[0][0][CGenerator::SRenderKey{}] = std::make_unique<CGenerator::SRenderData>();
    struct SCase
    {
        const char* m_szCase;
        int m_nLod;
        int m_nLevels;
        // Queries of each generated node, of the level-1 node above them and of the tree node.
        size_t m_uiOwn;
        size_t m_uiMiddle;
        size_t m_uiRoot;
    };
    // The number of levels says how far up to ask: 1 reaches the shared parent and 2 the tree
    // node, each asked twice because both nodes lead to it. With 5 the walk ends above the root
    // and asks nobody. The nodes themselves are asked once in all cases, even for buffer levels
    // that do not exist.
    for (const SCase& sCase :
         {SCase{"itself only", 0, 0, 1, 0, 0}, SCase{"parent", 0, 1, 1, 2, 0},
          SCase{"grandparent", 0, 2, 1, 0, 2}, SCase{"past the root", 0, 5, 1, 0, 0},
          SCase{"level without buffers", 3, 1, 1, 2, 0}, SCase{"negative level", -1, 1, 1, 2, 0}})
    {
        for (CValueNode* pNode :
             {m_cChain.m_vNodes[0], m_cChain.m_vNodes[1], m_cChain.m_pMiddle, &m_cChain.m_cRoot})
        {
            // The middle and root nodes are shared by the cases, so their logs are emptied as
            // well.
            pNode->m_vSkinQueries.clear();
        }
        cGenerator.SetNodePercents(sCase.m_nLod, sCase.m_nLevels);
        for (const CValueNode* pNode : m_cChain.m_vNodes)
        {
            // Builds a list with as many copies of the level as queries are expected, so one
            // comparison checks both the number and the level passed.
            EXPECT_EQ(pNode->m_vSkinQueries, std::vector<int>(sCase.m_uiOwn, sCase.m_nLod)) << sCase.m_szCase;
        }
        EXPECT_EQ(m_cChain.m_pMiddle->m_vSkinQueries, std::vector<int>(sCase.m_uiMiddle, sCase.m_nLod))
            << sCase.m_szCase;
        EXPECT_EQ(m_cChain.m_cRoot.m_vSkinQueries, std::vector<int>(sCase.m_uiRoot, sCase.m_nLod))
            << sCase.m_szCase;
    }
}

TEST_F(GeneratorValuesTest, APendingNewGenerationSeedRegeneratesTheNodesBeforeAnyIsEvaluated)
{
    // A document read sets a new generation seed; the reaction it sets off deletes the nodes, which
    // then must not be written.
    m_cChain.m_sTables.Add(Record("Plain", ORL_REAL, 1.0f));
    CGenerator& cGenerator = Build();
    for (const bool bPass : {false, true})
    {
        CValueNode* pFirst = m_cChain.AddNode(1, 0.5f, 0.0f);
        m_cChain.AddNode(2, 0.5f, 0.0f);
        const std::vector<CNode*> vNodes = {pFirst, m_cChain.m_vNodes.back()};
        // The evaluation is about to delete these nodes, so the chain must not keep pointers to
        // them. After it only the generator's count is read.
        m_cChain.m_vNodes.clear();
        // The two rounds use different seeds, because setting the same one again would not be a
        // change and would delete nothing. The first round takes the single-node path, the second
        // the parallel pass.
        cGenerator.GetProperty("Random Seeds:Generation")->SetAsInt(bPass ? 778 : 777);
        if (bPass)
        {
            cGenerator.ComputeValuesForNodes(vNodes, false, true, 2);
        }
        else
        {
            cGenerator.ComputeNodeValues(pFirst, false, true);
        }
        EXPECT_EQ(cGenerator.GetNumGeneratedNodes(), 0u) << bPass;
    }
}

// --- Single records and their errors ----------------------------------------------------------------------

TEST_F(GeneratorValuesTest, OneRecordEvaluationsReportBadIndicesAndWriteNothing)
{
    m_cChain.m_sTables.Add(Record("Plain", ORL_REAL, 1.0f));
    // The tables name two seeds, so seed 7 does not exist, but the record itself is valid. This
    // separates a wrong seed reference from a wrong record index.
    m_cChain.m_sTables.Add(CurveRecord("BadSeed", 1.0f, 0.5f, 7));
    CGenerator& cGenerator = Build();
    cGenerator.SetName("Gen");
    CValueNode* pNode = m_cChain.AddNode(1, 0.5f, 0.0f);
    // The seedless call is given no node and works on the visible ones, so the list must be up to
    // date for it to reach this node.
    cGenerator.UpdateVisibleNodes();
    struct SCase
    {
        unsigned int uiRecord;
        bool bSeedless;
        const char* szMessage;
    };
    // Two records exist, so index 2 is the first one outside the range and 9 is far outside; both
    // entry points must refuse them. Record 1 passes that check and fails on its seed.
    for (const SCase& sCase :
         {SCase{2, false,
                "<error>[INTERNAL ERROR - 'Gen'] property index out of range (2 not int [0, 2)) in "
                "generator 'Gen'\n"},
          SCase{9, true, "property index out of range (9 not int [0, 2))"},
          SCase{1, false,
                "<error>[INTERNAL ERROR] 'BadSeed' seed reference greater than the number of reported "
                "seeds.\n"}})
    {
        dvtest::SysApp().Clear();
        pNode->m_vWrites.clear();
        if (sCase.bSeedless)
        {
            cGenerator.ComputeNewValuesForSeedlessProperty(sCase.uiRecord);
        }
        else
        {
            cGenerator.ComputeNewValuesForGeneratedNode(pNode, sCase.uiRecord);
        }
        EXPECT_TRUE(dvtest::SysApp().Contains(sCase.szMessage)) << sCase.uiRecord;
        EXPECT_TRUE(pNode->m_vWrites.empty());
    }

    // A full pass goes on past the bad record.
    dvtest::SysApp().Clear();
    cGenerator.ComputeNodeValues(pNode, false, true);
    // The good record is written and the bad one left alone, with a single message for it, so one
    // faulty record does not cost the node its other values.
    EXPECT_EQ(pNode->m_vWrites, std::vector<unsigned int>{0});
    EXPECT_EQ(dvtest::SysApp().Count("seed reference greater"), 1);

    cGenerator.GetDerivedProperty(0)->SetAsDouble(4.0);
    cGenerator.ComputeNewValuesForSeedlessProperty(0);
    EXPECT_FLOAT_EQ(pNode->Value(0), 4.0f);
}

TEST_F(GeneratorValuesTest, NewValuesMarkTheirRecordsDirtinessUnlessTheChangeIsCheap)
{
    SPropertyRec sFrame = Record("Frame", ORL_REAL, 1.0f);
    sFrame.m_bDirtiesFrame = true;
    SPropertyRec sSkin = Record("Skin", ORL_REAL, 1.0f);
    sSkin.m_bDirtiesSkin = true;
    const unsigned int uiFrame = m_cChain.m_sTables.Add(sFrame);
    const unsigned int uiSkin = m_cChain.m_sTables.Add(sSkin);
    CGenerator& cGenerator = Build();
    CValueNode* pNode = m_cChain.AddNode(1, 0.5f, 0.0f);
    struct SCase
    {
        unsigned int uiRecord;
        bool bCheap;
        bool bFrame;
        bool bSkin;
    };
    // A record that dirties the frame also dirties the skin, since the skin is built on the frame;
    // the reverse does not hold. During a cheap change neither flag is raised.
    for (const SCase& sCase : {SCase{uiFrame, false, true, true}, SCase{uiSkin, false, false, true},
                               SCase{uiFrame, true, false, false}, SCase{uiSkin, true, false, false}})
    {
        // Both flags are lowered for each case, because a flag raised by the case before would
        // hide a missing mark.
        pNode->m_bFrameDirty.store(false);
        pNode->m_bSkinDirty.store(false);
        cGenerator.m_bCheapChange = sCase.bCheap;
        cGenerator.ComputeNewValuesForGeneratedNode(pNode, sCase.uiRecord);
        EXPECT_EQ(pNode->m_bFrameDirty.load(), sCase.bFrame) << sCase.uiRecord << sCase.bCheap;
        EXPECT_EQ(pNode->m_bSkinDirty.load(), sCase.bSkin) << sCase.uiRecord << sCase.bCheap;
    }
}

TEST_F(GeneratorValuesTest, ResamplingRecordsResampleOnlyAChangedPropertyOutsideLoading)
{
    SPropertyRec sRec = Record("Points", ORL_REAL, 1.0f);
    sRec.m_bResamplesHandDrawn = true;
    const unsigned int uiPoints = m_cChain.m_sTables.Add(sRec);
    CGenerator& cGenerator = Build();
    CValueNode* pNode = m_cChain.AddNode(1, 0.5f, 0.0f);
    OrlProperty* pProperty = cGenerator.GetDerivedProperty(uiPoints);
    // The property reaction asks while the generator calculates, before the changed marks are cleared.
    cGenerator.InvokeCalculate();
    struct SCase
    {
        bool bChanged;
        bool bLoading;
        int nResamples;
    };
    // Resampling needs a changed property and no loading in progress: the first case has both, the
    // second lacks the change, and the third is still loading.
    for (const SCase& sCase : {SCase{true, false, 1}, SCase{false, false, 0}, SCase{true, true, 0}})
    {
        pNode->m_nResamples = 0;
        // The mark is set by hand for each case, as if the evaluation were running inside the
        // reaction to that property.
        pProperty->SetChanged(sCase.bChanged);
        dvtest::SysApp().SetLoading(sCase.bLoading);
        cGenerator.ComputeNewValuesForGeneratedNode(pNode, uiPoints);
        dvtest::SysApp().SetLoading(false);
        EXPECT_EQ(pNode->m_nResamples, sCase.nResamples) << sCase.bChanged << sCase.bLoading;
    }
}

// --- Placement curves -------------------------------------------------------------------------------------

TEST_F(GeneratorValuesTest, PlacementCurvesReadThePositionOnTheParentAndItsAncestry)
{
    const unsigned int uiCurve =
        m_cChain.m_sTables.Add(CurveRecord("Curve", 4.0f, 0.0f, -1, OrlBezierSpline::PRESET_LINEAR_GROWTH));
    CGenerator& cGenerator = Build();
    CSplineProperty& cCurve = Curve(uiCurve);
    CValueNode* pParent = m_cChain.AddNode(1, 0.25f, 0.0f);

    // One level: the position along the parent alone.
    EXPECT_NEAR(cGenerator.EvaluateGenerationGreenCurve(pParent, &cCurve, nullptr, 0.5f, 0.0f, 0.0f), 2.0f,
                c_fTolerance);
    EXPECT_NEAR(cGenerator.EvaluatePruneCurve(pParent, &cCurve, 0.5f), 0.5f, c_fTolerance);
    EXPECT_NEAR(cGenerator.EvaluateFirstLevelParentCurve(static_cast<int>(uiCurve), 0.75f), 0.75f,
                c_fTolerance);

    // Level 1 reads the parent's own start percent (0.25); level 2 the level-1 node's (0.5).
    cCurve.AllocateParentLevels(3);
    cCurve.GetParentSpline(1)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    cCurve.GetParentSpline(2)->SelectPreset(OrlBezierSpline::PRESET_LINEAR_GROWTH);
    // The factors are the position 0.5, the parent's 0.25 and the level 1 node's 0.5, together
    // 0.0625. The generation curve multiplies this by 4 and gives 0.25.
    EXPECT_NEAR(cGenerator.EvaluatePruneCurve(pParent, &cCurve, 0.5f), 0.5f * 0.25f * 0.5f, c_fTolerance);
    EXPECT_NEAR(cGenerator.EvaluateGenerationGreenCurve(pParent, &cCurve, nullptr, 0.5f, 0.0f, 0.0f),
                4.0f * 0.5f * 0.25f * 0.5f, c_fTolerance);

    // Without a parent the factor is 1, so a product stays as it was. With the parent switch off,
    // both calls return the curve's value of 4, even the pruning one that otherwise leaves it out.
    EXPECT_FLOAT_EQ(cGenerator.EvaluatePruneCurve(nullptr, &cCurve, 0.5f), 1.0f);
    cCurve.m_bParentCurve = false;
    EXPECT_FLOAT_EQ(cGenerator.EvaluatePruneCurve(pParent, &cCurve, 0.5f), 4.0f);
    EXPECT_FLOAT_EQ(cGenerator.EvaluateGenerationGreenCurve(pParent, &cCurve, nullptr, 0.5f, 0.0f, 0.0f),
                    4.0f);
    EXPECT_FLOAT_EQ(cGenerator.EvaluateFirstLevelParentCurve(-1, 0.5f), 1.0f);
}

// --- Seeds ------------------------------------------------------------------------------------------------

TEST_F(GeneratorValuesTest, RandomizeGivesEveryGeneratorSeedANewValueUnlessTheGeneratorIsHandDrawn)
{
    CGenerator& cGenerator = Build();
    OrlProperty* pGeneration = cGenerator.GetProperty("Random Seeds:Generation");
    OrlProperty* pForces = cGenerator.GetProperty("Random Seeds:Forces");
    struct SCase
    {
        bool bHandDrawn;
        bool bGenerationChanges;
    };
    for (const SCase& sCase : {SCase{false, true}, SCase{true, false}})
    {
        cGenerator.m_bHandDrawn = sCase.bHandDrawn;
        const int nGeneration = pGeneration->GetAsInt();
        // Both sources start from 42, so cExpected replays the numbers that Randomize takes from
        // cSource.
        CRandom cSource(42);
        cGenerator.Randomize(&cSource, true);
        CRandom cExpected(42);
        const auto Next = [&cExpected]() { return static_cast<int>(1073741824.0f * cExpected.GetNext()); };
        // Only the chosen side of the condition is evaluated. For a hand-drawn generator no number
        // is taken here, so the forces seed must get the first draw; the order of these checks is
        // the order of the draws.
        EXPECT_EQ(pGeneration->GetAsInt(), sCase.bGenerationChanges ? Next() : nGeneration);
        EXPECT_EQ(pForces->GetAsInt(), Next());
        EXPECT_EQ(cGenerator.GetSeedValue(0), Next());
        EXPECT_EQ(cGenerator.GetSeedValue(1), Next());
    }
    EXPECT_TRUE(dvtest::SysApp().UndoCalls().empty());
    // There are two seeds, so index 2 is out of range and gives 0.
    EXPECT_EQ(cGenerator.GetSeedValue(2), 0);
    EXPECT_EQ(cGenerator.GetGenerationSeed(), pGeneration->GetAsInt());

    // A null source is accepted. Unlike the calls above with true, this one records an undo step,
    // exactly one for all the seeds together.
    cGenerator.Randomize(nullptr, false);
    ASSERT_EQ(dvtest::SysApp().UndoCalls().size(), 1u);
    EXPECT_EQ(dvtest::SysApp().UndoCalls()[0].m_strLabel, "randomize");
}
} // namespace
