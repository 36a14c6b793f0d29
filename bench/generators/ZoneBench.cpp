// Zones on a ground mesh of 100,352 triangles (a 224 × 224 grid with low waves). The first run places
// 10,000 children on one masked mesh zone (a terrain mask of relative elevation, the zone adapting its
// triangles to it) once the masked list is cached, on 1 and on 16 threads: at most 5 µs per child on one
// core, the speed-up reported. The second computes the frame passes of 16 such zones (the mesh copied,
// turned and weighed) through the whole-tree rounds: output vertices per second per core (target: at least
// 6.4 million) and the speed-up over one thread, with a digest of what the passes made (the skins, the
// weighted triangles and their running sums, the sizes and the mesh box), which a faster pass that keeps
// its results leaves as it was, on every thread count.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/tools/CZoneNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CSkin.h"
#include "geometry/CSkinVertex.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nCells = 224;
constexpr int c_nChildren = 10000;

void MakeGround(SMeshInfo::SLod& sLod)
{
    sLod = SMeshInfo::SLod();
    for (int j = 0; j <= c_nCells; ++j)
    {
        for (int i = 0; i <= c_nCells; ++i)
        {
            const float x = static_cast<float>(i) / c_nCells - 0.5f;
            const float y = static_cast<float>(j) / c_nCells - 0.5f;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(x, y, 0.05f * std::sin(9.0f * x) * std::cos(7.0f * y));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(x + 0.5f, y + 0.5f);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int j = 0; j < c_nCells; ++j)
    {
        for (int i = 0; i < c_nCells; ++i)
        {
            const int a = j * (c_nCells + 1) + i;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {a, a + 1, a + c_nCells + 2, a, a + c_nCells + 2, a + c_nCells + 1});
        }
    }
    sLod.FitExtentsToVertices();
}

class CZoneTree : public dvbench::TKindNodeTree<CZoneNode>
{
public:
    explicit CZoneTree(int nZones)
    {
        m_strBuildError = Build(nZones);
        Compute();
        CollectNodes();
        if (m_strBuildError.empty() && (m_vNodes.empty() || !m_vNodes.front()->IsMeshMode()))
        {
            m_strBuildError = "the zones hold no mesh";
        }
    }

    double Vertices() const
    {
        double dCount = 0.0;
        for (const CZoneNode* pZone : m_vNodes)
        {
            dCount += pZone->m_vSkins.empty() ? 0.0 : pZone->m_vSkins[0].GetNumVertices();
        }
        return dCount;
    }

    // A 32-bit digest (FNV-1a) of the zones' frame-pass results, in node order.
    std::uint32_t Digest() const
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        const auto Add = [&uiDigest](const void* pData, std::size_t uiBytes)
        { dvbench::AddBytesDigest(pData, uiBytes, uiDigest); };
        for (const CZoneNode* pZone : m_vNodes)
        {
            for (const CSkin& cSkin : pZone->m_vSkins)
            {
                Add(cSkin.GetVertices(), sizeof(CSkinVertex) * cSkin.GetNumVertices());
                Add(cSkin.GetExtras(), sizeof(CSkinVertexExtra) * cSkin.GetNumVertices());
                Add(cSkin.GetIndices(), sizeof(unsigned int) * cSkin.GetNumIndices());
                Add(cSkin.GetQuadIndices(), sizeof(unsigned int) * cSkin.GetNumQuadIndices());
            }
            Add(pZone->m_vTriangles.data(), sizeof(CZoneNode::STriangle) * pZone->m_vTriangles.size());
            Add(pZone->m_vAreaSums.data(), sizeof(float) * pZone->m_vAreaSums.size());
            const float afSizes[] = {pZone->m_fArea,
                                     pZone->m_fMinZ,
                                     pZone->m_fMaxZ,
                                     pZone->m_cMeshBox.m_vecMin.x,
                                     pZone->m_cMeshBox.m_vecMin.y,
                                     pZone->m_cMeshBox.m_vecMin.z,
                                     pZone->m_cMeshBox.m_vecMax.x,
                                     pZone->m_cMeshBox.m_vecMax.y,
                                     pZone->m_cMeshBox.m_vecMax.z,
                                     pZone->m_cPlane.a,
                                     pZone->m_cPlane.b,
                                     pZone->m_cPlane.c,
                                     pZone->m_cPlane.d};
            Add(afSizes, sizeof(afSizes));
        }
        return uiDigest;
    }

    CGenerator* m_pChildren = nullptr;

private:
    std::string Build(int nZones)
    {
        CTreeModel& cModel = Model();
        CGenerator* pZones = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Zone"));
        m_pChildren = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Branch"));
        if (pZones == nullptr || m_pChildren == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pZones) == nullptr ||
            CObjectManager::NewLink(&cModel, pZones, m_pChildren) == nullptr)
        {
            return "the generators cannot be made";
        }
        pZones->SetName("Zones");
        m_pChildren->SetName("Children");
        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Ground", -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_vLods.resize(3);
        MakeGround(sMesh.m_vLods[0]);
        cAssets.LoadMesh(&sMesh, -1);
        CAssets::SMask& sMask = cAssets.Masks()[cAssets.MakeNewMask("Lowlands", -1)];
        sMask.m_nType = 0;
        sMask.m_bUseRelative = true;
        sMask.m_fMinElevation = 0.0f;
        sMask.m_fMaxElevation = 0.5f;
        sMask.m_fFuzziness = 0.05f;
        m_pChildren->DropMask(sMask.m_nId);
        cModel.MeshAssetsChanged(true, false, false);
        cModel.MaskAssetsChanged(true, false, false);
        const std::string astrEdits[][3] = {
            {"Zones", "Generation:Frequency", std::to_string(nZones)},
            {"Zones", "Meshes:Enable", "true"},
            {"Zones", "Meshes:Include in model", "true"},
            {"Zones", "Meshes:Growth:Adapt to masks", "true"},
            {"Zones", "Meshes:Growth:Area influence", "true"},
            {"Zones", "Meshes:Use actual size", "false"},
            {"Zones", "Meshes:Size", "10"},
            {"Zones", "Meshes:Meshes:0:Geometry", std::to_string(sMesh.m_nId)},
            // The children themselves are not the subject here.
            {"Children", "Generation:Frequency", "0"},
        };
        for (const auto& astrEdit : astrEdits)
        {
            if (!cModel.EditProperty(astrEdit[0], astrEdit[1], astrEdit[2]))
            {
                return "cannot set " + astrEdit[1];
            }
        }
        cModel.RandomizeWithSeed(3);
        return std::string();
    }
};

// One child's answer: where it starts, its frame and whether it was placed.
struct SChildAnchor
{
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlMatrix3 m_matFrame{true};
    std::uint32_t m_bPlaced = 0;
};

// 10,000 children's anchors on the first zone; the masked list is made by the first call.
void BM_ZoneChildAnchors(benchmark::State& state)
{
    CZoneTree& cTree = dvbench::HeldFixture<CZoneTree>("one zone", 1);
    static double s_dOneThreadSeconds = 0.0;
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    CZoneNode& cZone = *cTree.m_vNodes.front();
    CGenerator* pChildren = cTree.m_pChildren;
    OrlVec3 vecWarm;
    OrlMatrix3 matWarm;
    // The first child's call makes the masked list (the others wait for it): timed once, untimed by the
    // benchmark, from an empty cache.
    cZone.MaskAssetsChanged();
    const auto tList = std::chrono::steady_clock::now();
    cZone.ComputeWeightedTriangleAnchorPoint(0.5f, 0.5f, vecWarm, matWarm, nullptr, 1, pChildren);
    state.counters["masked_list_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tList).count();
    const int nThreads = static_cast<int>(state.range(0));
    int nPlaced = 0;
    const auto tStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        nPlaced = 0;
#pragma omp parallel for num_threads(nThreads) reduction(+ : nPlaced) schedule(static)
        for (int i = 0; i < c_nChildren; ++i)
        {
            OrlVec3 vecPosition;
            OrlMatrix3 matFrame;
            const float fPercent = static_cast<float>(i) / c_nChildren;
            const float fAngle = std::fmod(0.618034f * static_cast<float>(i), 1.0f);
            nPlaced +=
                cZone.ComputeWeightedTriangleAnchorPoint(fPercent, fAngle, vecPosition, matFrame, nullptr,
                                                         static_cast<unsigned int>(i) + 1u, pChildren)
                    ? 1
                    : 0;
        }
        benchmark::DoNotOptimize(nPlaced);
    }
    const double dSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count() /
        static_cast<double>(std::max<int64_t>(1, static_cast<int64_t>(state.iterations())));
    // Once more, untimed, keeping every anchor: a digest of the positions, frames and answers, which
    // is the same on every thread count.
    std::vector<SChildAnchor> vAnchors(c_nChildren);
#pragma omp parallel for num_threads(nThreads) schedule(static)
    for (int i = 0; i < c_nChildren; ++i)
    {
        SChildAnchor& sAnchor = vAnchors[static_cast<std::size_t>(i)];
        const float fPercent = static_cast<float>(i) / c_nChildren;
        const float fAngle = std::fmod(0.618034f * static_cast<float>(i), 1.0f);
        sAnchor.m_bPlaced = cZone.ComputeWeightedTriangleAnchorPoint(
                                fPercent, fAngle, sAnchor.m_vecPosition, sAnchor.m_matFrame, nullptr,
                                static_cast<unsigned int>(i) + 1u, pChildren)
                                ? 1u
                                : 0u;
    }
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    for (const SChildAnchor& sAnchor : vAnchors)
    {
        dvbench::AddBytesDigest(&sAnchor.m_vecPosition, sizeof(sAnchor.m_vecPosition), uiDigest);
        dvbench::AddBytesDigest(&sAnchor.m_matFrame, sizeof(sAnchor.m_matFrame), uiDigest);
        dvbench::AddBytesDigest(&sAnchor.m_bPlaced, sizeof(sAnchor.m_bPlaced), uiDigest);
    }
    state.counters["digest"] = static_cast<double>(uiDigest);
    if (nThreads == 1)
    {
        s_dOneThreadSeconds = dSeconds;
    }
    else if (s_dOneThreadSeconds > 0.0 && dSeconds > 0.0)
    {
        state.counters["speedup"] = s_dOneThreadSeconds / dSeconds;
    }
    state.counters["triangles"] = static_cast<double>(cZone.m_vTriangles.size());
    state.counters["placed"] = static_cast<double>(nPlaced);
    state.counters["us_per_child_per_core"] = dSeconds * 1e6 * nThreads / c_nChildren;
    state.counters["target_us_per_child"] = 5.0;
}
// The argument is the number of threads asking at once.
BENCHMARK(BM_ZoneChildAnchors)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// The frame passes of 16 zones on the mesh.
void BM_ZoneFramePass(benchmark::State& state)
{
    CZoneTree& cTree = dvbench::HeldFixture<CZoneTree>("sixteen zones", 16);
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["zones"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["digest"] = static_cast<double>(cTree.Digest());
}
BENCHMARK(BM_ZoneFramePass)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
