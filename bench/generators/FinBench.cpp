// The frame and skin passes of fins: 10,000 fins (500 on each of 20 branches of a trunk) of a 200-vertex
// ridge (10 across × 20 along, folded and curled), only the fin generator's nodes computed again in each
// round, on 1 and on 16 worker threads. Every vertex takes one anchor and one ray query on its branch.
// Reports the output vertices per second per core (target: at least 6.4 million) and the speed-up over
// one thread, and a digest of every fin's skin, which must be the same on every thread count.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/card/CFinNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A ridge of 10 × 20 vertices on the x-z plane, raised along its middle, with its triangles.
void MakeRidge(SMeshInfo::SLod& sLod)
{
    constexpr int c_nAcross = 10;
    constexpr int c_nAlong = 20;
    sLod = SMeshInfo::SLod();
    for (int j = 0; j < c_nAlong; ++j)
    {
        const float v = static_cast<float>(j) / static_cast<float>(c_nAlong - 1);
        for (int i = 0; i < c_nAcross; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(c_nAcross - 1);
            const float x = 0.6f * (u - 0.5f);
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition =
                OrlVec3(x, 0.2f * std::sin(3.1415927f * v) * (1.0f - 2.0f * std::fabs(u - 0.5f)), v - 0.5f);
            sVertex.m_vecNormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, v);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int j = 0; j + 1 < c_nAlong; ++j)
    {
        for (int i = 0; i + 1 < c_nAcross; ++i)
        {
            const int a = j * c_nAcross + i;
            const int b = a + c_nAcross;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

class CFinTree : public dvbench::TKindNodeTree<CFinNode>
{
public:
    CFinTree()
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
    }

    double Vertices() const
    {
        double dCount = 0.0;
        for (const CFinNode* pFin : m_vNodes)
        {
            dCount += pFin->m_sLod0.m_cSkin.GetNumVertices();
        }
        return dCount;
    }

    // A digest of every fin's level 0 in the fins' order: the skin whole and whether the level is dead.
    std::uint32_t Digest() const
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        for (const CFinNode* pFin : m_vNodes)
        {
            dvbench::AddSkinDigest(pFin->m_sLod0.m_cSkin, uiDigest);
            const unsigned char ucDead = pFin->m_sLod0.m_bDead ? 1 : 0;
            dvbench::AddBytesDigest(&ucDead, 1, uiDigest);
        }
        return uiDigest;
    }

    std::uint32_t m_uiOneThreadDigest = 0;

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CGenerator* pFins = dvbench::AddKindOnBranches(cModel, "Fin", "Fins");
        if (pFins == nullptr)
        {
            return "the generators cannot be made";
        }

        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Ridge", -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_bSimpleMesh = false;
        sMesh.m_vLods.resize(3);
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
        {
            MakeRidge(sLod);
        }
        cAssets.LoadMesh(&sMesh, -1);
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Ridge", -1)];
        sMaterial.m_nCutoutMeshId = sMesh.m_nId;
        const int nMaterial = sMaterial.m_nId;
        cModel.MaterialAssetsChanged(true, false, false);
        cModel.MeshAssetsChanged(true, false, false);

        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "20"},
            {"Fins", "Generation:Frequency", "500"},
            {"Fins", "Fins:Size", "0.3"},
            {"Fins", "Deformation:Fold", "0.3"},
            {"Fins", "Deformation:Curl", "0.2"},
        };
        const std::string strEdits = dvbench::EditProperties(cModel, aapszEdits);
        if (!strEdits.empty())
        {
            return strEdits;
        }
        if (!cModel.EditProperty("Fins", "Fins:Type:0:Material", std::to_string(nMaterial)))
        {
            return "cannot set the fins' material";
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CFinTree& FinTree()
{
    return dvbench::HeldFixture<CFinTree>("fin tree");
}

void BM_FinFrameAndSkin(benchmark::State& state)
{
    CFinTree& cTree = FinTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["fins"] = static_cast<double>(cTree.m_vNodes.size());
    std::size_t uiDraped = 0;
    for (const CFinNode* pFin : cTree.m_vNodes)
    {
        uiDraped += pFin->m_sLod0.m_cSkin.GetNumVertices() > 0 ? 1 : 0;
    }
    state.counters["fins_draped"] = static_cast<double>(uiDraped);
    const std::uint32_t uiDigest = cTree.Digest();
    dvbench::ShowDigest(state, uiDigest);
    dvbench::CheckOneThreadDigest(state, uiDigest, cTree.m_uiOneThreadDigest,
                                  "the fins differ from the one-thread run");
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_FinFrameAndSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
