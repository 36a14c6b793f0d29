// The branch mesh's skin pass: 1,000 meshes of 2,000 vertices (a column of 50 rings of 40 sides) bent
// along branches of 50 spine samples, only the mesh generator's nodes computed again in each round, on 1
// and on 16 worker threads. Reports the output vertices per second per core (target: at least 6.4
// million) and the speed-up over one thread. And 100,000 weighted random spots on a mesh of 10,000
// triangles on one thread (target: under 20 ms for all of them).
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"

#include "generators/mesh/CBranchMeshNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"
#include "geometry/CSkinVertex.h"

#include "framework/CSplineProperty.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Together 40 sides and 50 rings give 40 * 50 = 2,000 vertices and 49 * 40 * 2 = 3,920 triangles
// per column.
constexpr int c_nSides = 40;
constexpr int c_nRings = 50;

// A column along +Y of c_nRings rings of c_nSides vertices.
void MakeColumn(SMeshInfo::SLod& sLod)
{
    sLod = SMeshInfo::SLod();
    for (int r = 0; r < c_nRings; ++r)
    {
        const float y = static_cast<float>(r) / static_cast<float>(c_nRings - 1);
        for (int k = 0; k < c_nSides; ++k)
        {
            const float a = static_cast<float>(k) / c_nSides * 6.2831853f;
            SMeshAssetVertex sVertex;
            sVertex.m_vecPosition = OrlVec3(0.05f * std::cos(a), y, 0.05f * std::sin(a));
            sVertex.m_vecNormal = OrlVec3(std::cos(a), 0.0f, std::sin(a));
            sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(k) / c_nSides, y);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int r = 0; r + 1 < c_nRings; ++r)
    {
        for (int k = 0; k < c_nSides; ++k)
        {
            // The modulo closes the ring: for r = 0 and k = 39, a is 39 and b is 0. No seam vertex
            // is doubled, so the texture u falls from 39/40 back to 0 across that last side.
            const int a = r * c_nSides + k, b = r * c_nSides + (k + 1) % c_nSides;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {a, b, b + c_nSides, a, b + c_nSides, a + c_nSides});
        }
    }
}

// Holds one column mesh on each of many bent branches. Rounds mark only the mesh nodes dirty, so
// the trunk and branches keep the spines from the first compute.
class CBentMeshTree : public dvbench::TKindNodeTree<CBranchMeshNode>
{
public:
    CBentMeshTree()
    {
        // The order matters: nodes can be collected only once the compute has generated them, and
        // the vertex count reads the collected list. The count is checked only when the build
        // succeeded, so that an earlier error is not overwritten.
        m_strBuildError = Build();
        Compute();
        CollectNodes();
        if (m_strBuildError.empty() && Vertices() == 0.0)
        {
            m_strBuildError = "the meshes have no vertices";
        }
    }

    // Counts level 0 of the collected nodes only, so it is 0 until CollectNodes has run.
    double Vertices()
    {
        double dCount = 0.0;
        for (CBranchMeshNode* pMesh : m_vNodes)
        {
            dCount += pMesh->GetLod(0)->m_cMeshSkin.GetNumVertices();
        }
        return dCount;
    }

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Column", -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_vLods.resize(1);
        MakeColumn(sMesh.m_vLods[0]);
        cAssets.LoadMesh(&sMesh, -1);
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Column", -1)];
        // The material refers to the mesh by id, and the generator later refers to the material by
        // id; this chain brings the column to the mesh nodes.
        sMaterial.m_nCutoutMeshId = sMesh.m_nId;
        const int nMaterial = sMaterial.m_nId;

        CGenerator* pMeshes = dvbench::AddKindOnBranches(cModel, "BranchMesh", "Meshes");
        if (pMeshes == nullptr)
        {
            return "the generators cannot be made";
        }
        cModel.MaterialAssetsChanged(true, false, false);
        cModel.MeshAssetsChanged(true, false, false);
        // Must outlive the edit table, which keeps only the pointer from c_str().
        const std::string strMaterial = std::to_string(nMaterial);
        // The start angles bend the parents. An absolute 49 segments with the relative part at 0
        // gives 49 + 1 = 50 spine samples whatever the branch length. One mesh on each of 1,000
        // branches makes about 1,000 * 2,000 = 2 million vertices.
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "1000"},
            {"Branches", "Segments:Length:Absolute", "49"},
            {"Branches", "Segments:Length: + Relative", "0"},
            {"Meshes", "Generation:Frequency", "1"},
            {"Meshes", "Mesh:Material:0:Material", strMaterial.c_str()},
        };
        for (const auto& apszEdit : aapszEdits)
        {
            if (!cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2]))
            {
                // Names the generator as well as the property, because Trunk and Branches both
                // edit the same start angle property.
                return std::string("cannot set ") + apszEdit[0] + " " + apszEdit[1];
            }
        }
        // A fixed seed, so that runs of the program measure the same tree.
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CBentMeshTree& BentMeshTree()
{
    return dvbench::HeldFixture<CBentMeshTree>("bent mesh tree");
}

void BM_BranchMeshBentSkin(benchmark::State& state)
{
    CBentMeshTree& cTree = BentMeshTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["meshes"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["bent"] = 0.0;
    for (CBranchMeshNode* pMesh : cTree.m_vNodes)
    {
        // Counts the meshes that have a parent to deform along; a value below "meshes" shows that
        // part of the round did no bending.
        state.counters["bent"] += pMesh->m_pDeformParent != nullptr ? 1.0 : 0.0;
    }
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_BranchMeshBentSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// 100,000 spots on 10,000 triangles of a grid of rows of differing heights (so that areas differ).
void BM_BranchMeshWeightedSpots(benchmark::State& state)
{
    CBranchMeshNode cNode;
    constexpr int c_nColumns = 51;
    constexpr int c_nRows = 101;
    CSkin& cSkin = cNode.m_cStitchSkin;
    cSkin.SetNumVertices(c_nColumns * c_nRows);
    for (int r = 0; r < c_nRows; ++r)
    {
        for (int c = 0; c < c_nColumns; ++c)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[r * c_nColumns + c];
            CSkinVertex::SetDefaultValues(&cVertex);
            // Heights grow with the square of the row, so the quads between rows r and r + 1 are
            // 0.01 * (2r + 1) high: 0.01 at the bottom and 1.99 at the top. Triangle areas thus
            // run from 0.005 to 0.995.
            cVertex.m_vecPosition = OrlVec3(static_cast<float>(c), 0.01f * static_cast<float>(r * r), 0.0f);
        }
    }
    std::vector<unsigned int> vIndices;
    for (int r = 0; r + 1 < c_nRows; ++r)
    {
        for (int c = 0; c + 1 < c_nColumns; ++c)
        {
            const unsigned int a = static_cast<unsigned int>(r * c_nColumns + c);
            // For the first quad a, b, d, e are 0, 1, 51, 52, giving triangles 0 1 52 and 0 52 51.
            // In all 50 * 100 * 2 = 10,000 triangles.
            const unsigned int b = a + 1, d = a + c_nColumns, e = d + 1;
            vIndices.insert(vIndices.end(), {a, b, e, a, e, d});
        }
    }
    cSkin.CopyIndices(vIndices);
    // Needs the positions and indices in place, and must precede the lookups, which draw on the
    // weighted list.
    cNode.PrepareWeightedTriangles();
    state.counters["triangles"] = static_cast<double>(cNode.m_vWeightedTriangles.size());
    constexpr int c_nSpots = 100000;
    double dSeconds = 0.0;
    for (auto _ : state)
    {
        const auto tStart = std::chrono::steady_clock::now();
        OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
        for (int i = 0; i < c_nSpots; ++i)
        {
            OrlVec3 vecSpot;
            OrlMatrix3 matFrame;
            // The two inputs sweep in opposite directions, for example 0.25 and 0.75 at i =
            // 25,000. With i also passed along, each round repeats the same requests.
            const float fPercent = static_cast<float>(i) / c_nSpots;
            if (cNode.ComputeWeightedTriangleAnchorPoint(fPercent, 1.0f - fPercent, vecSpot, matFrame,
                                                         nullptr, static_cast<unsigned int>(i), nullptr,
                                                         false))
            {
                // Summing the spots gives the results a use, so the compiler cannot drop the
                // lookups. A failed lookup adds nothing but its time still counts.
                vecSum = vecSum + vecSpot;
            }
        }
        benchmark::DoNotOptimize(vecSum);
        dSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    // One round is c_nSpots lookups, so the mean seconds per round times 1,000 is the figure
    // named; changing c_nSpots would make the counter's name wrong.
    state.counters["ms_per_100000"] = 1000.0 * dSeconds / static_cast<double>(state.iterations());
    // Reported beside the measurement for comparison only; nothing here fails when it is exceeded.
    state.counters["target_ms"] = 20.0;
}
BENCHMARK(BM_BranchMeshWeightedSpots)->Unit(benchmark::kMillisecond);
} // namespace
