/*
 * Checks which placement mode sits at which index, and that placement is repeatable under threads.
 * The threaded tests give 64 differing parents to one shared mode object, fill their records on 1
 * or 16 threads and compare the results bit for bit. They do so first from the live properties,
 * then between InitForCompute and FinishCompute, where the mode must place from the inputs it read
 * at the start whatever changes meanwhile. The parameter list at the end runs both tests for the
 * ten modes, some in several variants.
 */
#include "generation/GenerationModes.h"

#include "generation/CGenAlgAbsoluteNumber.h"
#include "generation/CGenAlgAbsoluteSteps.h"
#include "generation/CGenAlgBifurcation.h"
#include "generation/CGenAlgClassic.h"
#include "generation/CGenAlgFlood.h"
#include "generation/CGenAlgInterval.h"
#include "generation/CGenAlgParent.h"
#include "generation/CGenAlgPhyllotaxy.h"
#include "generation/CGenAlgProportional.h"
#include "generation/CGenAlgProportionalSteps.h"

#include "tests/generation/PlacementFixture.h"

#include "framework/CSplineProperty.h"
#include "tests/support/DomainAsserts.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <typeinfo>
#include <vector>

namespace
{
TEST(GenerationModes, RegisteredModesAreWhatEveryNewGeneratorHolds)
{
    // Registration comes before the generator is made, because the generator takes its modes from
    // what is registered. The second call shows that repeating it leaves the modes as they were.
    RegisterGenerationModes();
    RegisterGenerationModes();
    CTreeModel cModel;
    dvtest::CTestNode cTemplate;
    CGenerator cGenerator(&cModel, &cTemplate);
    // The position in this array is the mode's index, the same number that UseMode writes to
    // "Generation:Mode" and that the thread cases below carry.
    const std::type_info* const apModes[] = {
        &typeid(CGenAlgClassic),        &typeid(CGenAlgProportional),  &typeid(CGenAlgProportionalSteps),
        &typeid(CGenAlgAbsoluteNumber), &typeid(CGenAlgAbsoluteSteps), &typeid(CGenAlgPhyllotaxy),
        &typeid(CGenAlgInterval),       &typeid(CGenAlgBifurcation),   &typeid(CGenAlgFlood),
        &typeid(CGenAlgParent)};
    for (int nMode = 0; nMode < CGenerationAlgorithm::c_nNumModes; ++nMode)
    {
        // typeid of the dereferenced pointer yields the class of the object itself, so a mode
        // derived from the expected class would fail too.
        EXPECT_EQ(typeid(*cGenerator.GetGenerationAlgorithm(nMode)), *apModes[nMode]) << nMode;
    }
}

// Every field of the records, bit for bit.
bool SameRecords(const std::vector<SLocation>& vA, const std::vector<SLocation>& vB)
{
    // The loop below indexes vB by vA's size, so unequal lengths must leave here.
    if (vA.size() != vB.size())
    {
        return false;
    }
    for (size_t i = 0; i < vA.size(); ++i)
    {
        const SLocation& a = vA[i];
        const SLocation& b = vB[i];
        // The floats are gathered into arrays so that memcmp meets no padding bytes. Comparing
        // bits is stricter than ==: 0.0 and -0.0 count as different, while two NaNs of the same
        // bits count as equal.
        const float afA[] = {a.m_fAbsoluteStartPercent, a.m_fRelativeStartPercent, a.m_fAngleStartPercent,
                             a.m_fLocalSizeScalar, a.m_fSink};
        const float afB[] = {b.m_fAbsoluteStartPercent, b.m_fRelativeStartPercent, b.m_fAngleStartPercent,
                             b.m_fLocalSizeScalar, b.m_fSink};
        if (std::memcmp(afA, afB, sizeof(afA)) != 0 || a.m_pGenerator != b.m_pGenerator ||
            a.m_ucFlags != b.m_ucFlags)
        {
            return false;
        }
    }
    return true;
}

// One variant of a mode. The name sits in the base, which is why the initialisers below open with
// an inner pair of braces; the remaining values follow in the order of the fields, and a case that
// leaves out the last two gets their defaults.
struct SThreadCase : dvtest::NamedCase
{
    int nMode;
    // Written to "Generation:Steps:Enabled"; bPerStep goes to "Generation:Steps:Per step
    // frequency". Only the Classic cases turn them on.
    bool bSteps;
    bool bPerStep;
    // The arrangement of Phyllotaxy.
    int nStyle = 0;
    // A curve of the mode whose change moves its records.
    const char* szOwnCurve = "Generation:Orientation:Sweep";
};

class ThreadCountTest : public dvtest::PlacementTest, public ::testing::WithParamInterface<SThreadCase>
{
public:
    // Four times the largest thread count used, so the workers have parents to compete for.
    static constexpr int c_nParents = 64;

    void SetUp() override
    {
        PlacementTest::SetUp();
        UseMode(GetParam().nMode);
        // Variance everywhere, so that every curve draws.
        for (const char* szName : {"Generation:Frequency",
                                   "Generation:Orientation:Offset",
                                   "Generation:Orientation:Sweep",
                                   "Generation:Steps:Spread",
                                   "Generation:Steps:Roll",
                                   "Generation:Size scalar",
                                   "Generation:Sink",
                                   "Generation:Flood:Absolute",
                                   "Generation:Parent:Absolute",
                                   "Generation:Flood:+ Relative",
                                   "Generation:Parent:+ Relative",
                                   "Generation:Absolute:Number",
                                   "Generation:Absolute:Sweep",
                                   "Generation:Absolute:Roll",
                                   "Generation:Proportional:Number",
                                   "Generation:Absolute Steps:Steps",
                                   "Generation:Absolute Steps:Per Step:Number",
                                   "Generation:Absolute Steps:Per Step:Spread",
                                   "Generation:Absolute Steps:Per Step:Roll",
                                   "Generation:Proportional Steps:Steps",
                                   "Generation:Proportional Steps:Per Step:Offset",
                                   "Generation:Phyllotaxy:Nodes:Spread",
                                   "Generation:Phyllotaxy:Nodes:Spiral",
                                   "Generation:Phyllotaxy:Arrangement:Children per node",
                                   "Generation:Interval:Count",
                                   "Generation:Interval:Sweep",
                                   "Generation:Interval:Spread",
                                   "Generation:Interval:Spiral",
                                   "Generation:Bifurcation:Align",
                                   "Generation:Bifurcation:Balance"})
        {
            // The variance is written straight into the field, which tells nobody, so the curve
            // has to be marked changed by hand.
            CSplineProperty* pCurve = Curve(szName);
            pCurve->m_fVariance = 0.5f;
            pCurve->MarkAsDirty();
        }
        // The curves of all the modes are set whichever one the case uses, so a single setup
        // serves the whole list.
        SetCurve("Generation:Frequency", 8.0f);
        SetCurve("Generation:Orientation:Offset", 0.3f);
        SetCurve("Generation:Steps:Spread", 0.5f);
        SetCurve("Generation:Flood:Absolute", 6.0f);
        SetCurve("Generation:Parent:Absolute", 3.0f);
        SetCurve("Generation:Flood:+ Relative", 0.5f);
        SetCurve("Generation:Parent:+ Relative", 0.25f);
        SetCurve("Generation:Absolute:Number", 5.0f);
        SetCurve("Generation:Absolute:Jumble", 0.4f);
        SetCurve("Generation:Proportional:Number", 3.0f);
        SetCurve("Generation:Absolute Steps:Steps", 4.0f);
        SetCurve("Generation:Absolute Steps:Per Step:Number", 3.0f);
        SetCurve("Generation:Absolute Steps:Per Step:Spread", 0.3f);
        SetCurve("Generation:Absolute Steps:Per Step:Roll", 0.2f);
        SetCurve("Generation:Proportional Steps:Steps", 2.0f);
        SetCurve("Generation:Proportional Steps:Per Step:Number", 3.0f);
        SetCurve("Generation:Proportional Steps:Per Step:Offset", 0.3f);
        SetCurve("Generation:Phyllotaxy:Nodes:Spread", 0.5f);
        SetCurve("Generation:Phyllotaxy:Nodes:Spiral", 1.3f);
        SetCurve("Generation:Interval:Spread", 0.5f);
        SetCurve("Generation:Interval:Spiral", 0.7f);
        SetCurve("Generation:Interval:Sweep", 0.8f);
        SetCurve("Generation:Bifurcation:Align", 0.6f);
        SetCurve("Generation:Bifurcation:Balance", 0.05f);
        Int("Generation:Phyllotaxy:Arrangement:Style", GetParam().nStyle);
        Bool("Generation:Interval:Balance", true);
        Bool("Generation:Orientation:Balanced", false);
        Bool("Generation:Steps:Enabled", GetParam().bSteps);
        Bool("Generation:Steps:Per step frequency", GetParam().bPerStep);
        // Parents differ in a fixed pattern, so a record list delivered to the wrong parent shows
        // up. Parent 7 has 7 % 3 = 1, hence one piece, and size 0.5 + 0.25 x 2 = 1.0; parent 9 has
        // two pieces split at 0.4 and size 0.5 + 0.25 x 4 = 1.5.
        for (int i = 0; i < c_nParents; ++i)
        {
            m_aParents[i].m_nSplitCount = i % 3 == 0 ? 2 : 1;
            m_aParents[i].m_fSplitPosition = 0.4f;
            m_aParents[i].m_fSize = 0.5f + 0.25f * static_cast<float>(i % 5);
            m_aParents[i].m_vSplitCurve = {OrlVec2(0.0f, 0.2f), OrlVec2(0.5f, 1.0f), OrlVec2(1.0f, 0.3f)};
            // Six spots at 0.15 to 0.90 along the parent. The second coordinate cycles through 0,
            // 0.37, 0.74 and 1.11, starting at a place that depends on i: parent 0 begins at 0,
            // parent 1 at 0.37.
            for (int k = 0; k < 6; ++k)
            {
                m_aParents[i].m_vBendSpots.push_back(
                    OrlVec2(0.15f * static_cast<float>(k + 1), 0.37f * static_cast<float>((i + k) % 4)));
            }
        }
        // Runs the pending reaction here, on the test's own thread, before FillAll lets several
        // threads use the generator.
        Settle();
    }

    // Every parent's records, the parents shared among nThreads threads.
    std::vector<std::vector<SLocation>> FillAll(int nThreads)
    {
        // Sized before the loop, so the outer vector never reallocates and each iteration writes
        // only its own element. That is why the loop needs no lock.
        std::vector<std::vector<SLocation>> vRecords(c_nParents);
        // All threads call this one object. If it kept state from one call to the next, the
        // records would depend on which thread came first.
        CGenerationAlgorithm& cMode = Mode(GetParam().nMode);
#pragma omp parallel for num_threads(nThreads) schedule(dynamic, 1)
        // Parents are handed out one at a time to whichever thread is free, so their distribution
        // over the threads can change from run to run; the results must not.
        for (int i = 0; i < c_nParents; ++i)
        {
            // The seed is the parent's index, not the thread's, which keeps the draws independent
            // of the schedule. The size runs from 5 to 65: parent 9 gets 2 x 10 + 5 = 25. The null
            // pointers leave out the first and last outputs, which the threads would otherwise
            // share.
            cMode.FillLocationVector(static_cast<unsigned int>(i), vRecords[static_cast<size_t>(i)],
                                     static_cast<float>(i % 7) * 10.0f + 5.0f, &m_aParents[i], nullptr,
                                     nullptr);
        }
        return vRecords;
    }

    // Filled in SetUp and left unchanged by the tests, so that successive FillAll calls see the
    // same parents.
    dvtest::CPlacementParent m_aParents[c_nParents];
};

TEST_P(ThreadCountTest, EqualSeedsGiveBitIdenticalRecordsOnOneAndSixteenThreads)
{
    const std::vector<std::vector<SLocation>> vOne = FillAll(1);
    const std::vector<std::vector<SLocation>> vMany = FillAll(16);
    // A second run on 16 threads can meet another schedule, and also shows that the earlier fills
    // left nothing behind in the mode.
    const std::vector<std::vector<SLocation>> vAgain = FillAll(16);
    size_t nRecords = 0;
    bool bSeedsDiffer = false;
    for (int i = 0; i < c_nParents; ++i)
    {
        EXPECT_TRUE(SameRecords(vOne[static_cast<size_t>(i)], vMany[static_cast<size_t>(i)]))
            << "parent " << i;
        EXPECT_TRUE(SameRecords(vOne[static_cast<size_t>(i)], vAgain[static_cast<size_t>(i)]))
            << "parent " << i;
        nRecords += vOne[static_cast<size_t>(i)].size();
        bSeedsDiffer = bSeedsDiffer || !SameRecords(vOne[0], vOne[static_cast<size_t>(i)]);
    }
    // Empty lists compare equal, so the checks above would pass without any placement. More than
    // 64 records means more than one per parent on average.
    EXPECT_GT(nRecords, static_cast<size_t>(c_nParents));
    // Different placement seeds draw differently.
    EXPECT_TRUE(bSeedsDiffer);
}

TEST_P(ThreadCountTest, AComputePlacesFromTheInputsItReadAtItsStart)
{
    // Filled before InitForCompute, so these records come from the live properties; reading the
    // inputs up front must not change a bit of them.
    const std::vector<std::vector<SLocation>> vLive = FillAll(1);
    // The generator reads its current mode's inputs as a compute starts.
    m_cGenerator.InitForCompute();
    CGenerationAlgorithm& cMode = Mode(GetParam().nMode);
    ASSERT_TRUE(cMode.HasInputs());
    const std::vector<std::vector<SLocation>> vOne = FillAll(1);
    const std::vector<std::vector<SLocation>> vMany = FillAll(16);
    for (int i = 0; i < c_nParents; ++i)
    {
        EXPECT_TRUE(SameRecords(vLive[static_cast<size_t>(i)], vOne[static_cast<size_t>(i)]))
            << "parent " << i;
        EXPECT_TRUE(SameRecords(vOne[static_cast<size_t>(i)], vMany[static_cast<size_t>(i)]))
            << "parent " << i;
    }

    // Changes while the compute waits, settled as the property bar's reaction would be: the workers
    // still place from the inputs of the compute's start.
    SetCurve("Generation:Size scalar", 0.5f);
    SetCurve("Generation:First", 0.25f);
    // Modes with a property group of their own need not react to the shared curves, so each case
    // also names one that its mode does read.
    SetCurve(GetParam().szOwnCurve, 0.3f);
    // This must come before the seed is changed: settling afterwards would run the very reaction
    // that has to stay pending during the next fill.
    Settle();
    // A new generation seed whose reaction is still pending: no worker may run it.
    Int("Random Seeds:Generation", c_nGenerationSeed + 1);
    ASSERT_TRUE(m_cGenerator.IsDirty());
    const std::vector<std::vector<SLocation>> vWaiting = FillAll(16);
    // Still dirty after 64 placements on 16 threads, so no worker pulled the pending reaction. A
    // worker doing so would change the generator under the others.
    EXPECT_TRUE(m_cGenerator.IsDirty());
    for (int i = 0; i < c_nParents; ++i)
    {
        EXPECT_TRUE(SameRecords(vOne[static_cast<size_t>(i)], vWaiting[static_cast<size_t>(i)]))
            << "parent " << i;
    }

    // The next compute reads them.
    m_cGenerator.FinishCompute();
    EXPECT_FALSE(cMode.HasInputs());
    // Reads the inputs afresh, this time with the changed curves and seed 41 in place of 40.
    m_cGenerator.InitForCompute();
    const std::vector<std::vector<SLocation>> vNext = FillAll(16);
    m_cGenerator.FinishCompute();
    bool bChanged = false;
    for (int i = 0; i < c_nParents; ++i)
    {
        bChanged = bChanged || !SameRecords(vOne[static_cast<size_t>(i)], vNext[static_cast<size_t>(i)]);
    }
    // One differing parent is enough. Without this check, the equality with vWaiting could simply
    // mean that the edits affect nothing.
    EXPECT_TRUE(bChanged);
    // The inputs were released by FinishCompute, so this fill works from the live properties
    // again, on one thread, and must match what the compute placed for parent 1.
    EXPECT_TRUE(SameRecords(FillAll(1)[1], vNext[1]));
}

// Classic runs without steps, with steps, and with steps at their own frequency; Phyllotaxy runs
// with three arrangements. A new mode needs a line here, and its curves in SetUp, to be covered by
// both tests.
INSTANTIATE_TEST_SUITE_P(
    Modes, ThreadCountTest,
    ::testing::Values(
        SThreadCase{{"ClassicPlain"}, 0, false, false}, SThreadCase{{"ClassicSharedSteps"}, 0, true, false},
        SThreadCase{{"ClassicPerStep"}, 0, true, true},
        SThreadCase{{"Proportional"}, 1, false, false, 0, "Generation:Proportional:Sweep"},
        SThreadCase{{"ProportionalSteps"}, 2, false, false, 0, "Generation:Proportional Steps:Sweep"},
        SThreadCase{{"Absolute"}, 3, false, false, 0, "Generation:Absolute:Sweep"},
        SThreadCase{{"AbsoluteSteps"}, 4, false, false, 0, "Generation:Absolute Steps:Sweep"},
        SThreadCase{{"PhyllotaxyOpposite"}, 5, false, false, 2, "Generation:Phyllotaxy:Nodes:Spiral"},
        SThreadCase{{"PhyllotaxyAlternating"}, 5, false, false, 4, "Generation:Phyllotaxy:Nodes:Spiral"},
        SThreadCase{{"PhyllotaxyWhorled"}, 5, false, false, 5, "Generation:Phyllotaxy:Nodes:Spiral"},
        SThreadCase{{"Interval"}, 6, false, false, 0, "Generation:Interval:Spiral"},
        SThreadCase{{"Bifurcation"}, 7, false, false, 0, "Generation:Bifurcation:Align"},
        SThreadCase{{"Flood"}, 8, false, false, 0, "Generation:Flood:Absolute"},
        SThreadCase{{"Parent"}, 9, false, false, 0, "Generation:Parent:Absolute"}),
    dvtest::CaseName());
} // namespace
