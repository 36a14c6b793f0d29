#include "model/node/TNodeKind.h"

#include "model/node/COffsetProperty.h"
#include "model/node/SPropertyRec.h"

#include "framework/CRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
SPropertyRec Record(const char* pName, float fDefault)
{
    SPropertyRec sRec;
    sRec.m_strName = pName;
    sRec.m_eDataType = ORL_REAL;
    sRec.m_cDefault = fDefault;
    return sRec;
}

ORL_GUID Guid(std::uint32_t uFirst)
{
    ORL_GUID cGuid{};
    cGuid.m_uData1 = uFirst;
    return cGuid;
}

// A kind with two records, two seeds and one offset property per record, set to the records' defaults
// as a real kind sets them. It counts how often its tables are filled.
class CProbeKind : public TNodeKind<CProbeKind>
{
public:
    enum ERecords
    {
        LENGTH = 0,
        WIDTH,
        NUM_RECORDS
    };

    CProbeKind()
    {
        const std::vector<SPropertyRec>& vRecs = GetPropertyRecs();
        for (unsigned int i = 0; i < NUM_RECORDS; ++i)
        {
            m_aOffsets[i].SetValue(vRecs[i].m_cDefault);
        }
        m_pOffsetProperties = m_aOffsets;
    }

    static ORL_GUID ClassId() { return Guid(11); }
    static ORL_GUID GeneratorGuid() { return Guid(12); }
    static const char* TypeName() { return "Probe"; }
    static void FillKindTables(SNodeKindTables& sTables)
    {
        ++s_nFills;
        sTables.m_vSeedNames = {"Random Seeds:Probe", "Random Seeds:Shape"};
        sTables.m_vPropertyRecs = {Record("Probe:Length", 2.5f), Record("Probe:Width", 0.5f)};
        sTables.m_vPropertyOrder = {1, 0};
        sTables.m_mapPropertyRecIndices = {{"Probe:Length", 0}, {"Probe:Width", 1}};
    }

    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }

    float Value(unsigned int uiRecord) const { return m_aOffsets[uiRecord].GetBaseValueAsFloat(); }

    static int s_nFills;

private:
    COffsetProperty m_aOffsets[NUM_RECORDS];
};
int CProbeKind::s_nFills = 0;

// A kind that supplies no tables: it has no records, seeds or random streams.
class CBareKind : public TNodeKind<CBareKind>
{
public:
    static ORL_GUID ClassId() { return Guid(21); }
    static ORL_GUID GeneratorGuid() { return Guid(22); }
    static const char* TypeName() { return "Bare"; }

    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }
};

// A kind below the probe that clones itself with its setting, as test kinds with constructor
// arguments do.
class CSetProbe : public CProbeKind
{
public:
    explicit CSetProbe(int nSetting) : m_nSetting(nSetting) {}
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CSetProbe>(m_nSetting); }

    int m_nSetting;
};

// A kind whose first nodes are made on many threads at once; no other test makes one.
class CRaceKind : public TNodeKind<CRaceKind>
{
public:
    static ORL_GUID ClassId() { return Guid(31); }
    static ORL_GUID GeneratorGuid() { return Guid(32); }
    static const char* TypeName() { return "Race"; }
    static void FillKindTables(SNodeKindTables& sTables)
    {
        s_nFills.fetch_add(1);
        // Slow enough that the other threads arrive while the first one is still filling.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sTables.m_vSeedNames = {"Random Seeds:Race"};
        sTables.m_vPropertyRecs = {Record("Race:Speed", 1.0f)};
        sTables.m_vPropertyOrder = {0};
    }

    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }

    static std::atomic<int> s_nFills;
};
std::atomic<int> CRaceKind::s_nFills{0};
} // namespace

// --- Identity and cloning ---------------------------------------------------------------------------------

TEST(NodeKindIdentity, EachKindAnswersItsOwnConstants)
{
    CProbeKind cProbe;
    CBareKind cBare;
    struct SCase
    {
        const CNode* pNode;
        const char* pType;
        std::uint32_t uClass;
        std::uint32_t uGenerator;
        unsigned int uiSize;
    };
    const SCase asCases[] = {{&cProbe, "Probe", 11, 12, sizeof(CProbeKind)},
                             {&cBare, "Bare", 21, 22, sizeof(CBareKind)}};
    for (const SCase& sCase : asCases)
    {
        SCOPED_TRACE(sCase.pType);
        EXPECT_EQ(sCase.pNode->GetType(), sCase.pType);
        EXPECT_EQ(sCase.pNode->GetGeneratorName(), sCase.pType);
        EXPECT_EQ(sCase.pNode->GetClassID(), Guid(sCase.uClass));
        EXPECT_EQ(sCase.pNode->GetGeneratorGuid(), Guid(sCase.uGenerator));
        // The size of the kind's objects, not of the base.
        EXPECT_EQ(sCase.pNode->SizeOf(), sCase.uiSize);
    }
    EXPECT_GT(cProbe.SizeOf(), cBare.SizeOf());
}

TEST(NodeKindCloning, ClonesAreFreshNodesOfTheKindWithItsDefaults)
{
    CProbeKind cSource;
    cSource.SetOffsetPropertyValueAsFloat(CProbeKind::LENGTH, 9.0f);
    cSource.GetRandom(0)->GetNext();
    cSource.m_vecStartPosition = OrlVec3(1.0f, 2.0f, 3.0f);

    std::vector<std::unique_ptr<CNode>> vNodes;
    vNodes.push_back(cSource.Clone());
    for (std::unique_ptr<CNode>& pNode : cSource.CloneMultiple(3))
    {
        vNodes.push_back(std::move(pNode));
    }
    ASSERT_EQ(vNodes.size(), 4u);
    const float fFirstDraw = CRandom(0).GetNext();
    std::set<const CNode*> setDistinct = {&cSource};
    for (const std::unique_ptr<CNode>& pNode : vNodes)
    {
        auto* pProbe = dynamic_cast<CProbeKind*>(pNode.get());
        ASSERT_NE(pProbe, nullptr);
        setDistinct.insert(pProbe);
        // The kind's starting values; nothing of the source's state.
        EXPECT_EQ(pProbe->Value(CProbeKind::LENGTH), 2.5f);
        EXPECT_EQ(pProbe->Value(CProbeKind::WIDTH), 0.5f);
        EXPECT_EQ(pProbe->m_vecStartPosition.x, 0.0f);
        EXPECT_EQ(pProbe->GetRandom(0)->GetNext(), fFirstDraw);
    }
    EXPECT_EQ(setDistinct.size(), 5u);
    EXPECT_EQ(cSource.Value(CProbeKind::LENGTH), 9.0f);
    EXPECT_TRUE(cSource.CloneMultiple(0).empty());
}

TEST(NodeKindCloning, AKindBelowThatClonesItsOwnWayIsClonedThatWayManyTimes)
{
    CSetProbe cSource(7);
    const std::vector<std::unique_ptr<CNode>> vClones = cSource.CloneMultiple(2);
    ASSERT_EQ(vClones.size(), 2u);
    for (const std::unique_ptr<CNode>& pNode : vClones)
    {
        auto* pSet = dynamic_cast<CSetProbe*>(pNode.get());
        ASSERT_NE(pSet, nullptr);
        EXPECT_EQ(pSet->m_nSetting, 7);
    }
}

// --- Class-wide tables ------------------------------------------------------------------------------------

TEST(NodeKindTables, BuiltOnceAndSharedByEveryNodeOfTheKind)
{
    CProbeKind cFirst;
    CProbeKind cSecond;
    const std::unique_ptr<CNode> pClone = cFirst.Clone();
    cSecond.BuildPropertyRecs();
    EXPECT_EQ(CProbeKind::s_nFills, 1);

    for (CNode* pNode : {static_cast<CNode*>(&cSecond), pClone.get()})
    {
        EXPECT_EQ(&pNode->GetPropertyRecs(), &cFirst.GetPropertyRecs());
        EXPECT_EQ(&pNode->GetSeedNames(), &cFirst.GetSeedNames());
        EXPECT_EQ(&pNode->GetPropertyOrder(), &cFirst.GetPropertyOrder());
        EXPECT_EQ(&pNode->GetPropertyRecIndexMap(), &cFirst.GetPropertyRecIndexMap());
    }
    ASSERT_EQ(cFirst.GetPropertyRecs().size(), 2u);
    EXPECT_EQ(cFirst.GetPropertyRecs()[1].m_strName, "Probe:Width");
    EXPECT_EQ(cFirst.GetPropertyOrder(), (std::vector<int>{1, 0}));
    EXPECT_EQ(cFirst.GetSeedNames(), (std::vector<std::string>{"Random Seeds:Probe", "Random Seeds:Shape"}));
    EXPECT_EQ(cFirst.GetPropertyRecIndexMap().at("Probe:Width"), 1);

    // A record written through one node reads back through every other node of the kind.
    SPropertyRec& sWidth = cFirst.GetPropertyRecs()[CProbeKind::WIDTH];
    const int nKept = sWidth.m_nDisplacementIndex;
    sWidth.m_nDisplacementIndex = 4;
    EXPECT_EQ(cSecond.GetDisplacementIndex(CProbeKind::WIDTH), 4);
    EXPECT_EQ(pClone->GetDisplacementIndex(CProbeKind::WIDTH), 4);
    sWidth.m_nDisplacementIndex = nKept;
}

TEST(NodeKindTables, EachKindHasItsOwnTables)
{
    CProbeKind cProbe;
    CBareKind cBare;
    EXPECT_NE(&cProbe.GetPropertyRecs(), &cBare.GetPropertyRecs());
    EXPECT_NE(&cProbe.GetSeedNames(), &cBare.GetSeedNames());
    EXPECT_NE(&cProbe.GetPropertyOrder(), &cBare.GetPropertyOrder());
    EXPECT_NE(&cProbe.GetPropertyRecIndexMap(), &cBare.GetPropertyRecIndexMap());
    EXPECT_EQ(cProbe.GetPropertyRecs().size(), 2u);
    // A kind that fills nothing has empty tables.
    EXPECT_TRUE(cBare.GetPropertyRecs().empty());
    EXPECT_TRUE(cBare.GetSeedNames().empty());
    EXPECT_TRUE(cBare.GetPropertyOrder().empty());
    EXPECT_TRUE(cBare.GetPropertyRecIndexMap().empty());
}

TEST(NodeKindTables, FirstNodesMadeOnManyThreadsAtOnceBuildThemOnce)
{
    constexpr int c_nThreads = 8;
    std::atomic<int> nArrived{0};
    std::vector<const std::vector<SPropertyRec>*> vSeen(c_nThreads, nullptr);
    std::vector<std::size_t> vRecordCounts(c_nThreads, 0);
    // One byte each: the threads write their own entries at once, which std::vector<bool> cannot take.
    std::vector<char> vHasStream(c_nThreads, 0);
    std::vector<std::thread> vThreads;
    for (int i = 0; i < c_nThreads; ++i)
    {
        vThreads.emplace_back(
            [&, i]()
            {
                nArrived.fetch_add(1);
                while (nArrived.load() < c_nThreads)
                {
                    std::this_thread::yield();
                }
                CRaceKind cNode;
                vSeen[static_cast<std::size_t>(i)] = &cNode.GetPropertyRecs();
                vRecordCounts[static_cast<std::size_t>(i)] = cNode.GetPropertyRecs().size();
                vHasStream[static_cast<std::size_t>(i)] = cNode.GetRandom(0) != nullptr ? 1 : 0;
            });
    }
    for (std::thread& cThread : vThreads)
    {
        cThread.join();
    }
    EXPECT_EQ(CRaceKind::s_nFills.load(), 1);
    for (int i = 0; i < c_nThreads; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(vSeen[static_cast<std::size_t>(i)], vSeen[0]);
        // Every node saw the finished tables, also when sizing its random streams.
        EXPECT_EQ(vRecordCounts[static_cast<std::size_t>(i)], 1u);
        EXPECT_EQ(vHasStream[static_cast<std::size_t>(i)], 1);
    }
}

// --- Random streams ---------------------------------------------------------------------------------------

TEST(NodeKindRandom, OneStreamPerSeedOwnedByEachNode)
{
    CProbeKind cFirst;
    CProbeKind cSecond;
    CBareKind cBare;
    ASSERT_NE(cFirst.GetRandom(0), nullptr);
    ASSERT_NE(cFirst.GetRandom(1), nullptr);
    EXPECT_EQ(cFirst.GetRandom(2), nullptr);
    EXPECT_EQ(cFirst.GetRandom(-1), nullptr);
    EXPECT_EQ(cBare.GetRandom(0), nullptr);
    EXPECT_NE(cFirst.GetRandom(0), cSecond.GetRandom(0));

    // Every stream starts where a stream seeded 0 starts, and drawing from one moves no other.
    const float fFirstDraw = CRandom(0).GetNext();
    cFirst.GetRandom(0)->GetNext();
    cFirst.GetRandom(0)->GetNext();
    EXPECT_EQ(cFirst.GetRandom(1)->GetNext(), fFirstDraw);
    EXPECT_EQ(cSecond.GetRandom(0)->GetNext(), fFirstDraw);
}
