// The skin pass of caps: caps on 10,000 branch ends (rings of 16 vertices), each with three rings counting
// the centre and a lip of two segments, only the cap generator's nodes computed again in each round, on 1
// and on 16 worker threads. Reports the output vertices per second per core (target: at least 6.4
// million), the speed-up over one thread and a digest of what the caps build (equal on every thread
// count). And the flare lobe's distance on one core (target: under 10 ns a call).
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/mesh/CCapNode.h"
#include "generators/spine/CFlare.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/COffsetProperty.h"
#include "model/tree/CTreeModel.h"

#include "framework/OrlBezierSpline.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CCapTree : public dvbench::TKindNodeTree<CCapNode>
{
public:
    CCapTree()
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
    }

    double Vertices()
    {
        double dCount = 0.0;
        for (CCapNode* pCap : m_vNodes)
        {
            const CCapNode::SLod* pLod = pCap->GetLod(0);
            dCount += pLod->m_cCapSkin.GetNumVertices() + pLod->m_cBranchSkin.GetNumVertices();
        }
        return dCount;
    }

    // A digest (32-bit FNV-1a) of every cap's level 0 in the caps' order: both skins whole (every byte of
    // the vertex and extra records, the triangle and quad indices), the seam pieces' counts, the level's
    // state, the node's extents and handle size.
    std::uint32_t Digest() const
    {
        std::uint32_t uiHash = dvbench::c_uiDigestStart;
        const auto Add = [&uiHash](const void* pData, std::size_t uiBytes)
        { dvbench::AddBytesDigest(pData, uiBytes, uiHash); };
        const auto AddSkin = [&Add](const CSkin& cSkin)
        {
            const unsigned int auiCounts[] = {cSkin.GetNumVertices(), cSkin.GetNumIndices(),
                                              cSkin.GetNumQuadIndices()};
            Add(auiCounts, sizeof(auiCounts));
            if (cSkin.GetVertices() != nullptr)
            {
                Add(cSkin.GetVertices(), sizeof(CSkinVertex) * auiCounts[0]);
            }
            if (cSkin.GetExtras() != nullptr)
            {
                Add(cSkin.GetExtras(), sizeof(CSkinVertexExtra) * auiCounts[0]);
            }
            if (cSkin.GetIndices() != nullptr)
            {
                Add(cSkin.GetIndices(), sizeof(unsigned int) * auiCounts[1]);
            }
            if (cSkin.GetQuadIndices() != nullptr)
            {
                Add(cSkin.GetQuadIndices(), sizeof(unsigned int) * auiCounts[2]);
            }
        };
        for (const CCapNode* pCap : m_vNodes)
        {
            const CCapNode::SLod* pLod = pCap->GetLod(0);
            AddSkin(pLod->m_cCapSkin);
            AddSkin(pLod->m_cBranchSkin);
            const std::uint32_t auiState[] = {pLod->m_bDead ? 1u : 0u,
                                              static_cast<std::uint32_t>(pLod->m_vSeamPieces.size())};
            Add(auiState, sizeof(auiState));
            const OrlBox3& cBox = pCap->GetExtents();
            Add(&cBox.m_vecMin, sizeof(cBox.m_vecMin));
            Add(&cBox.m_vecMax, sizeof(cBox.m_vecMax));
            Add(&pCap->m_fHandleSize, sizeof(pCap->m_fHandleSize));
        }
        return uiHash;
    }
    // The digest of the one-thread run, which runs first.
    std::uint32_t m_uiOneThreadDigest = 0;

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CNode* pBranch = cModel.GetNodeTemplate("Branch");
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pTwigs = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pCaps = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Cap"));
        if (pTrunk == nullptr || pBranches == nullptr || pTwigs == nullptr || pCaps == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr ||
            CObjectManager::NewLink(&cModel, pBranches, pTwigs) == nullptr ||
            CObjectManager::NewLink(&cModel, pTwigs, pCaps) == nullptr)
        {
            return "the generators cannot be made";
        }
        pTrunk->SetName("Trunk");
        pBranches->SetName("Branches");
        pTwigs->SetName("Twigs");
        pCaps->SetName("Caps");
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "100"},
            {"Twigs", "Generation:Frequency", "100"},
            {"Twigs", "Segments:Radial:Absolute", "16"},
            {"Twigs", "Segments:Radial: + Relative", "0"},
            {"Twigs", "Segments:Resolution:Radial", "1"},
            {"Caps", "Generation:Shared:Extend parent", "1"},
            {"Caps", "Segments:Rings", "2"},
            {"Caps", "Segments:Lip", "2"},
            {"Caps", "Cap:Lip:Thickness", "0.2"},
            {"Caps", "Cap:Lip:Height", "0.5"},
        };
        for (const auto& apszEdit : aapszEdits)
        {
            if (!cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2]))
            {
                return std::string("cannot set ") + apszEdit[0] + " " + apszEdit[1];
            }
        }
        // The twigs taper to half their radius, so that their ends are open for the caps.
        const std::map<std::string, int>& mapRecords =
            cModel.GetNodeTemplate("Branch")->GetPropertyRecIndexMap();
        const auto itRadius = mapRecords.find("Skin:Radius:Absolute");
        if (itRadius == mapRecords.end())
        {
            return "the twigs' radius profile cannot be found";
        }
        pTwigs->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(itRadius->second))
            ->SelectPreset(OrlBezierSpline::PRESET_HALF);
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CCapTree& CapTree()
{
    return dvbench::HeldFixture<CCapTree>("cap tree");
}

void BM_CapSkin(benchmark::State& state)
{
    CCapTree& cTree = CapTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["caps"] = static_cast<double>(cTree.m_vNodes.size());
    const CCapNode::SLod* pLod = !cTree.m_vNodes.empty() ? cTree.m_vNodes.front()->GetLod(0) : nullptr;
    state.counters["cap_vertices_each"] = pLod != nullptr ? pLod->m_cCapSkin.GetNumVertices() : 0.0;
    const std::uint32_t uiDigest = cTree.Digest();
    dvbench::ShowDigest(state, uiDigest);
    // The caps are the same bytes on any thread count.
    dvbench::CheckOneThreadDigest(state, uiDigest, cTree.m_uiOneThreadDigest,
                                  "the caps differ from the one-thread run");
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_CapSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// One lobe against a ring of 64 angles along a branch, with a Linear decay across profile and a Max along
// profile, as the spine's rings call it; about half the angles fall inside the lobe.
void BM_FlareDistance(benchmark::State& state)
{
    COffsetProperty cAcross;
    COffsetProperty cAlong;
    OrlBezierSpline cDecay;
    cDecay.SelectPreset(OrlBezierSpline::PRESET_LINEAR_DECAY);
    OrlBezierSpline cMax;
    cMax.SelectPreset(OrlBezierSpline::PRESET_MAX);
    CFlare cFlare;
    cFlare.m_fAngle = 1.0f;
    cFlare.m_fHalfWidth = 1.5f;
    cFlare.m_fHeight = 4.0f;
    cFlare.m_fLength = 0.5f;
    std::vector<float> vAngles(64);
    for (std::size_t i = 0; i < vAngles.size(); ++i)
    {
        vAngles[i] = 6.2831855f * static_cast<float>(i) / static_cast<float>(vAngles.size() - 1);
    }
    float fPosition = 0.0f;
    for (auto _ : state)
    {
        float fSum = 0.0f;
        for (float fAngle : vAngles)
        {
            fSum +=
                cFlare.Distance(fAngle, fPosition, &cAcross, &cDecay, &cAlong, &cMax, nullptr, 0.0f, 0.0f);
        }
        benchmark::DoNotOptimize(fSum);
        fPosition = fPosition < 3.0f ? fPosition + 0.01f : 0.0f;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(vAngles.size()));
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(vAngles.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
    state.counters["target_ns"] = 10.0;
}
BENCHMARK(BM_FlareDistance);
} // namespace
