// One growth step of 5,000 branches on one core, skins excluded ("Spine only"): the growth percent with
// speed noise, the cut of the fully grown samples, the fetch of the start on the parent's grown spine,
// the growth vectors, the growth wind, the re-attachment and the wobble (target 100 ms).
#include "generators/branch/CBranchNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/SPropertyRec.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestTreeBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int c_nBranches = 5000;
constexpr int c_nSamples = 50;
constexpr int c_nParentSamples = 101;

template <class T>
void SetRecord(CBranchNode& cNode, int nRecord, T value)
{
    OrlVariant cValue(cNode.GetPropertyRecs()[static_cast<std::size_t>(nRecord)].m_eDataType);
    cValue = value;
    cNode.SetOffsetPropertyValue(static_cast<unsigned int>(nRecord), cValue);
}

void Defaults(CBranchNode& cNode)
{
    const std::vector<SPropertyRec>& vRecs = cNode.GetPropertyRecs();
    for (unsigned int i = 0; i < vRecs.size(); ++i)
    {
        cNode.SetOffsetPropertyValue(i, vRecs[i].m_cDefault);
    }
}

// A straight run of nCount samples fStep apart up the Z axis with lengths, percents and radius 0.1.
std::vector<CSpineVertex> Straight(int nCount, float fStep)
{
    std::vector<CSpineVertex> vSamples(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        CSpineVertex& sSample = vSamples[static_cast<std::size_t>(i)];
        sSample.m_vPosition = OrlVec3(0.0f, 0.0f, fStep * static_cast<float>(i));
        sSample.m_fLength = fStep * static_cast<float>(i);
        sSample.m_fPercent = static_cast<float>(i) / static_cast<float>(nCount - 1);
        sSample.m_fRadius = 0.1f;
    }
    return vSamples;
}

// A trunk 100 long, fully grown, carrying 5,000 growing branches 10 long spread along it.
class CGrowthBenchModel
{
public:
    CGrowthBenchModel()
    {
        CBranchNode* pTemplate = m_cTree.KeepTemplate(std::make_unique<CBranchNode>());
        CGenerator* pTrunks = m_cTree.AddGenerator(pTemplate);
        CGenerator* pBranches = m_cTree.AddGenerator(pTemplate);
        m_pTrunk = m_cTree.AddNode(std::make_unique<CBranchNode>(), pTrunks, nullptr);
        Defaults(*m_pTrunk);
        m_pTrunk->m_cLod0.m_cGeometry.m_vSamples = Straight(c_nParentSamples, 1.0f);
        m_pTrunk->m_fLength = 100.0f;
        m_pTrunk->m_bValidPosition.store(true);
        for (int i = 0; i < c_nBranches; ++i)
        {
            CBranchNode* pBranch = m_cTree.AddNode(std::make_unique<CBranchNode>(), pBranches, m_pTrunk);
            Defaults(*pBranch);
            SetRecord(*pBranch, CBranchNode::REC_SKIN_TYPE, static_cast<int>(CBranchNode::SKIN_SPINE_ONLY));
            pBranch->m_pGrowth = std::make_unique<CBranchNode::SGrowthCache>();
            pBranch->m_pGrowth->m_vSamples = Straight(c_nSamples, 10.0f / (c_nSamples - 1));
            pBranch->m_pGrowth->m_bValidAtFullGrowth = true;
            pBranch->m_pGrowth->m_fAdjustedPosition = static_cast<float>(i) / c_nBranches;
            pBranch->m_fLength = 10.0f;
            m_vBranches.push_back(pBranch);
        }
        STimelineData sTimeline = m_cTree.Model().GetTimelineData();
        sTimeline.m_bGrowth = true;
        sTimeline.m_uiEndFrame = 300;
        sTimeline.m_uiCurrentFrame = 60;
        m_cTree.Model().SetTimelineData(sTimeline);
        m_cTree.Model().SetupGrowth();
    }

    dvtest::CTestTreeBuilder m_cTree;
    CBranchNode* m_pTrunk = nullptr;
    std::vector<CBranchNode*> m_vBranches;
};

void BM_BranchGrowthStep5000(benchmark::State& state)
{
    CGrowthBenchModel cModel;
    for (auto _ : state)
    {
        for (CBranchNode* pBranch : cModel.m_vBranches)
        {
            pBranch->ComputeForGrowth();
        }
        benchmark::DoNotOptimize(cModel.m_vBranches.back()->m_cLod0.m_cGeometry.m_vSamples.data());
    }
    int nGrown = 0;
    for (const CBranchNode* pBranch : cModel.m_vBranches)
    {
        nGrown += pBranch->m_bNotGrown.load() ? 0 : 1;
    }
    state.counters["grown"] = static_cast<double>(nGrown);
}
BENCHMARK(BM_BranchGrowthStep5000)->Unit(benchmark::kMillisecond);
} // namespace
