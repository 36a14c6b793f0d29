// The skin passes of the kinds that lie on a surface, only their nodes computed again in each round, on 1
// and on 16 worker threads: 10,000 decals of 400 vertices on a branch tree (one projection ray a vertex,
// 4 million rays), and 1,000 mesh details of about 2,000 vertices sunk into the branches with their edges
// hidden (two rays a vertex and two a marked edge vertex, over 8 million rays). Reports the output
// vertices per second per core (target: at least 6.4 million), the speed-up over one thread and a digest
// of what the passes made, equal on every thread count.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/card/CDecalNode.h"
#include "generators/leaf/CMeshDetailNode.h"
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
#include <type_traits>
#include <vector>

namespace
{
SMeshAssetVertex Vertex(const OrlVec3& vecPosition, const OrlVec3& vecNormal)
{
    SMeshAssetVertex sVertex;
    sVertex.m_vecPosition = vecPosition;
    sVertex.m_vecNormal = vecNormal;
    sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
    sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
    return sVertex;
}

// A flat patch of side 1 in its XY plane: nSide × nSide vertices.
SMeshInfo::SLod Patch(int nSide)
{
    SMeshInfo::SLod sLevel;
    for (int j = 0; j < nSide; ++j)
    {
        for (int i = 0; i < nSide; ++i)
        {
            sLevel.m_vVertices.push_back(Vertex(OrlVec3(static_cast<float>(i) / (nSide - 1) - 0.5f,
                                                        static_cast<float>(j) / (nSide - 1) - 0.5f, 0.0f),
                                                OrlVec3(0.0f, 0.0f, 1.0f)));
        }
    }
    for (int j = 0; j + 1 < nSide; ++j)
    {
        for (int i = 0; i + 1 < nSide; ++i)
        {
            const int a = j * nSide + i;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(),
                                       {a, a + 1, a + nSide + 1, a, a + nSide + 1, a + nSide});
        }
    }
    return sLevel;
}

// A dome of radius 0.5 rising along +Y from an open ring at its base: nRings rings of nSides vertices.
SMeshInfo::SLod Dome(int nRings, int nSides)
{
    SMeshInfo::SLod sLevel;
    for (int r = 0; r < nRings; ++r)
    {
        const float fPolar = 1.5f * static_cast<float>(r) / static_cast<float>(nRings);
        for (int s = 0; s < nSides; ++s)
        {
            const float fAround = 6.2831853f * static_cast<float>(s) / static_cast<float>(nSides);
            const OrlVec3 n(std::cos(fPolar) * std::cos(fAround), std::sin(fPolar),
                            std::cos(fPolar) * std::sin(fAround));
            sLevel.m_vVertices.push_back(Vertex(n * 0.5f, n));
        }
    }
    for (int r = 0; r + 1 < nRings; ++r)
    {
        for (int s = 0; s < nSides; ++s)
        {
            const int a = r * nSides + s;
            const int b = r * nSides + (s + 1) % nSides;
            sLevel.m_vTriangles.insert(sLevel.m_vTriangles.end(),
                                       {a, a + nSides, b, b, a + nSides, b + nSides});
        }
    }
    return sLevel;
}

// A tree whose 100 branches carry nodes of one surface kind: nPerBranch each, of the mesh given.
template <class Kind>
class CSurfaceTree : public dvbench::CKindTree
{
public:
    CSurfaceTree(const char* szKind, int nPerBranch, const SMeshInfo::SLod& sLevel,
                 const std::vector<std::vector<const char*>>& vEdits)
    {
        m_strBuildError = Build(szKind, nPerBranch, sLevel, vEdits);
        Compute();
        m_vNodes = dvtest::TreeNodesOfKind<Kind>(Model());
    }

    void MarkAllFramesDirty()
    {
        for (Kind* pNode : m_vNodes)
        {
            pNode->MarkFrameAsDirty();
        }
    }
    double Vertices()
    {
        double dCount = 0.0;
        for (Kind* pNode : m_vNodes)
        {
            dCount += pNode->GetLod(0)->m_cSkin.GetNumVertices();
        }
        return dCount;
    }
    // The nodes that lie on the surface with a skin.
    double Valid() const
    {
        double dCount = 0.0;
        for (Kind* pNode : m_vNodes)
        {
            dCount +=
                pNode->m_bValidPosition.load() && pNode->GetLod(0)->m_cSkin.GetNumVertices() > 0 ? 1.0 : 0.0;
        }
        return dCount;
    }

    // The digest (32-bit FNV-1a) of every node's place flag and of the skins and the dead flag of every
    // level (a mesh detail's strip skins and render stage too), in node order.
    std::uint32_t Digest()
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        const auto AddValue = [&uiDigest](const auto& value)
        { dvbench::AddBytesDigest(&value, sizeof(value), uiDigest); };
        for (Kind* pNode : m_vNodes)
        {
            AddValue(pNode->m_bValidPosition.load());
            for (int nLod = 0; nLod < pNode->LodCount(); ++nLod)
            {
                const auto* pLod = pNode->GetLod(nLod);
                AddValue(pLod->m_bDead);
                dvbench::AddSkinDigest(pLod->m_cSkin, uiDigest);
                if constexpr (std::is_same_v<Kind, CMeshDetailNode>)
                {
                    dvbench::AddSkinDigest(pLod->m_cStripSkin, uiDigest);
                }
            }
            if constexpr (std::is_same_v<Kind, CMeshDetailNode>)
            {
                AddValue(pNode->m_eSkinRenderStage);
            }
        }
        return uiDigest;
    }

    std::vector<Kind*> m_vNodes;

private:
    std::string Build(const char* szKind, int nPerBranch, const SMeshInfo::SLod& sLevel,
                      const std::vector<std::vector<const char*>>& vEdits)
    {
        CTreeModel& cModel = Model();
        CGenerator* pSurface = dvbench::AddKindOnBranches(cModel, szKind, "Surface");
        if (pSurface == nullptr)
        {
            return "the generators cannot be made";
        }
        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Bench mesh", -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_bSimpleMesh = false;
        sMesh.m_vLods.assign(3, sLevel);
        // The levels' boxes, as a loaded document has them.
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
        {
            sLod.FitExtentsToVertices();
        }
        cAssets.LoadMesh(&sMesh, -1);
        const int nMesh = sMesh.m_nId;
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Bench material", -1)];
        sMaterial.m_nCutoutMeshId = nMesh;
        const std::string strMaterial = std::to_string(sMaterial.m_nId);
        cModel.MaterialAssetsChanged(true, false, false);
        cModel.MeshAssetsChanged(true, false, false);
        const std::string strPerBranch = std::to_string(nPerBranch);
        std::vector<std::vector<const char*>> vAll = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "100"},
            {"Surface", "Generation:Frequency", strPerBranch.c_str()},
            {"Surface", "Mesh:Material:0:Material", strMaterial.c_str()},
        };
        vAll.insert(vAll.end(), vEdits.begin(), vEdits.end());
        for (const auto& vEdit : vAll)
        {
            if (!cModel.EditProperty(vEdit[0], vEdit[1], vEdit[2]))
            {
                return std::string("cannot set ") + vEdit[0] + " " + vEdit[1];
            }
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CSurfaceTree<CDecalNode>& DecalTree()
{
    return dvbench::HeldFixtureMade<CSurfaceTree<CDecalNode>>(
        "decal tree",
        []
        {
            return std::make_shared<CSurfaceTree<CDecalNode>>(
                "Decal", 100, Patch(20),
                std::vector<std::vector<const char*>>{{"Surface", "Mesh:Scale:Absolute", "0.3"}});
        });
}

CSurfaceTree<CMeshDetailNode>& DetailTree()
{
    return dvbench::HeldFixtureMade<CSurfaceTree<CMeshDetailNode>>(
        "mesh detail tree",
        []
        {
            return std::make_shared<CSurfaceTree<CMeshDetailNode>>(
                "MeshDetail", 10, Dome(40, 50),
                std::vector<std::vector<const char*>>{{"Surface", "Mesh:Scale:Absolute", "0.3"},
                                                      {"Surface", "Placement:Attach:Style", "2"}});
        });
}

template <class Tree>
void RunSurface(benchmark::State& state, Tree& cTree)
{
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["nodes"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["on_surface"] = cTree.Valid();
    state.counters["digest"] = static_cast<double>(cTree.Digest());
}

void BM_DecalSkin(benchmark::State& state)
{
    RunSurface(state, DecalTree());
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_DecalSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeshDetailWeld(benchmark::State& state)
{
    RunSurface(state, DetailTree());
}
BENCHMARK(BM_MeshDetailWeld)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
