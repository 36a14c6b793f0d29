// The frame passes of 10,000 laser targets on one parent of 100,352 triangles (a 224 × 224 grid with low
// waves): each target stands at its own place above the surface with its laser pointing down, and the pass
// casts the laser, then points and aligns the target frame at the hit. On 1 and on 16 threads; reports the
// targets per second per core (target: at least 1 million) and the speed-up over one thread.
#include "bench/support/HeldFixture.h"
#include "generators/tools/CTargetNode.h"

#include "model/generator/CGenerator.h"
#include "model/node/TNodeKind.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/support/model/TestTreeBuilder.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int c_nCells = 224;
constexpr int c_nTargets = 10000;

// A parent of a large rolling surface over (-5, -5) .. (5, 5) at height about 0.
class CGroundParent : public TNodeKind<CGroundParent>
{
public:
    static ORL_GUID ClassId()
    {
        return ORL_GUID{0x7C2B3C4Du, 0x5E6Fu, 0x7081u, {0x92, 0xA3, 0xB4, 0xC5, 0xD6, 0xE7, 0xF8, 0x39}};
    }
    static ORL_GUID GeneratorGuid() { return ClassId(); }
    static const char* TypeName() { return "Bench target ground"; }

    CGroundParent()
    {
        const unsigned int uiSide = c_nCells + 1;
        m_cSkin.SetNumVertices(uiSide * uiSide);
        for (unsigned int j = 0; j < uiSide; ++j)
        {
            for (unsigned int i = 0; i < uiSide; ++i)
            {
                const float x = 10.0f * static_cast<float>(i) / c_nCells - 5.0f;
                const float y = 10.0f * static_cast<float>(j) / c_nCells - 5.0f;
                CSkinVertex& v = m_cSkin.GetVertices()[j * uiSide + i];
                CSkinVertex::SetDefaultValues(&v);
                v.m_vecPosition = OrlVec3(x, y, 0.1f * std::sin(x) * std::cos(y));
                v.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
                v.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
                v.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
                CSkinVertexExtra::SetDefaultValues(&m_cSkin.GetExtras()[j * uiSide + i]);
            }
        }
        std::vector<unsigned int> vIndices;
        for (unsigned int j = 0; j < c_nCells; ++j)
        {
            for (unsigned int i = 0; i < c_nCells; ++i)
            {
                const unsigned int a = j * uiSide + i;
                vIndices.insert(vIndices.end(), {a, a + 1, a + uiSide + 1, a, a + uiSide + 1, a + uiSide});
            }
        }
        m_cSkin.CopyIndices(vIndices);
    }
    float GetSize() override { return 10.0f; }
    CSkin* GetEditSkin(int /*nIndex*/, int /*nLod*/) override { return &m_cSkin; }
    bool ComputeAnchorPoint(float, float, int, OrlVec3&, OrlMatrix3&, OrlMatrix3&, float&, float&,
                            SWeldHints*, unsigned int, CGenerator*, bool) override
    {
        return false;
    }
    CSkin m_cSkin;
};

class CTargetField
{
public:
    CTargetField()
    {
        m_pParent = m_cTree.AddNode(std::make_unique<CGroundParent>(), m_pGenerator, nullptr);
        m_pParent->m_bValidPosition.store(true);
        // The targets start at the parent's start, 2 above the ground, their lasers (Z) pointing down.
        m_pParent->m_vecStartPosition = OrlVec3(0.0f, 0.0f, 2.0f);
        m_pParent->m_matStartOrientation.RotateX(180.0f);
        for (int i = 0; i < c_nTargets; ++i)
        {
            CTargetNode* pTarget = m_cTree.AddNode(std::make_unique<CTargetNode>(), m_pGenerator, m_pParent);
            const std::vector<SPropertyRec>& vRecs = pTarget->GetPropertyRecs();
            for (unsigned int r = 0; r < vRecs.size(); ++r)
            {
                pTarget->SetOffsetPropertyValue(r, vRecs[r].m_cDefault);
            }
            // Spread over the ground in the parent's frame (its Y points the other way).
            const float x = 9.0f * (static_cast<float>(i % 100) / 99.0f) - 4.5f;
            const float y = 9.0f * (static_cast<float>(i / 100) / 99.0f) - 4.5f;
            pTarget->m_vGizmoOffset = OrlVec3(x, y, 0.0f);
            m_vTargets.push_back(pTarget);
        }
        m_pParent->RayStartEdit();
    }

    dvtest::CTestTreeBuilder m_cTree;
    CTargetNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CTargetNode>());
    CGenerator* m_pGenerator = m_cTree.AddGenerator(m_pTemplate);
    CGroundParent* m_pParent = nullptr;
    std::vector<CTargetNode*> m_vTargets;
};

void BM_TargetLaserFrames(benchmark::State& state)
{
    CTargetField& cField = dvbench::HeldFixture<CTargetField>("target field");
    static double s_dOneThreadSeconds = 0.0;
    const int nThreads = static_cast<int>(state.range(0));
    const int nCount = static_cast<int>(cField.m_vTargets.size());
    int nFound = 0;
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        nFound = 0;
#pragma omp parallel for num_threads(nThreads) reduction(+ : nFound) schedule(static)
        for (int i = 0; i < nCount; ++i)
        {
            CTargetNode* pTarget = cField.m_vTargets[static_cast<std::size_t>(i)];
            pTarget->ComputeFrame();
            nFound += pTarget->m_bTargetFound ? 1 : 0;
        }
        benchmark::DoNotOptimize(nFound);
    }
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count() /
        static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    if (nThreads == 1)
    {
        s_dOneThreadSeconds = dSeconds;
    }
    else if (s_dOneThreadSeconds > 0.0 && dSeconds > 0.0)
    {
        state.counters["speedup"] = s_dOneThreadSeconds / dSeconds;
    }
    state.counters["found"] = static_cast<double>(nFound);
    state.counters["targets_per_s_per_core"] = static_cast<double>(nCount) / dSeconds / nThreads;
    state.counters["target_per_core"] = 1e6;
}
// The argument is the number of threads computing the targets.
BENCHMARK(BM_TargetLaserFrames)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
