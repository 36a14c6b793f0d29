// The batch of a batched-leaf generator: 200,000 leaves of a 40-vertex leaf mesh (folded, curled and
// twisted) on the branches of a trunk, placed and built into their skins, on 1 and on 16 worker threads,
// reporting the output vertices per second per core (target at least 6.4 million) and the speed-up over
// one thread.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"

#include "generators/batched/CBatchedLeafNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "assets/CAssets.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
// A leaf of 5 × 8 vertices along +Y.
void MakeLeaf(SMeshInfo::SLod& sLod)
{
    // 5 × 8 gives 40 vertices, and 4 × 7 quads give 56 triangles.
    constexpr int c_nAcross = 5;
    constexpr int c_nAlong = 8;
    sLod = SMeshInfo::SLod();
    for (int j = 0; j < c_nAlong; ++j)
    {
        const float v = static_cast<float>(j) / static_cast<float>(c_nAlong - 1);
        // The half width is 0.05 at both ends and widest near the middle: row 3 has v = 3/7, a
        // sine of about 0.97 and so a half width of about 0.34.
        const float fHalf = 0.05f + 0.3f * std::sin(3.1415927f * v);
        for (int i = 0; i < c_nAcross; ++i)
        {
            const float u = static_cast<float>(i) / static_cast<float>(c_nAcross - 1);
            SMeshAssetVertex sVertex;
            // x runs from -fHalf to fHalf across a row, while z rises with the square of the
            // distance from the midrib: 0 at u = 0.5 and 0.04 at both edges. The normals below
            // stay +Z and ignore this cupping.
            sVertex.m_vecPosition =
                OrlVec3((2.0f * u - 1.0f) * fHalf, v, 0.04f * (2.0f * u - 1.0f) * (2.0f * u - 1.0f));
            sVertex.m_vecNormal = OrlVec3(0.0f, 0.0f, 1.0f);
            sVertex.m_vecBinormal = OrlVec3(0.0f, 1.0f, 0.0f);
            sVertex.m_vecTangent = OrlVec3(1.0f, 0.0f, 0.0f);
            sVertex.m_vecTexCoords = OrlVec2(u, v);
            sLod.m_vVertices.push_back(sVertex);
        }
    }
    for (int j = 0; j + 1 < c_nAlong; ++j)
    {
        for (int i = 0; i + 1 < c_nAcross; ++i)
        {
            // a is the quad's lower left vertex and b the one above it in the next row. For i = j
            // = 0 they are 0 and 5, giving triangles 0, 1, 6 and 0, 6, 5, counter-clockwise seen
            // from +Z, in agreement with the normals.
            const int a = j * c_nAcross + i;
            const int b = a + c_nAcross;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

// Holds the trunk, branches and leaves, but its own Compute and Vertices cover just the leaf
// batch. The constructor computes the whole tree once, so the branches are ready before the batch
// is run by itself.
class CBatchTree : public dvbench::CKindTree
{
public:
    CBatchTree()
    {
        m_strBuildError = Build();
        // The whole tree, not only the batch.
        CKindTree::Compute();
        // The batch node is looked up only after the full compute. It is null if Build made no
        // leaf generator or if the node is of another type.
        m_pBatch =
            m_pLeaves != nullptr ? dynamic_cast<CBatchedLeafNode*>(m_pLeaves->GetBatchNode()) : nullptr;
        // An error from Build is kept, as it names the earlier cause. An empty m_strBuildError
        // therefore guarantees that m_pBatch is set.
        if (m_strBuildError.empty() && m_pBatch == nullptr)
        {
            m_strBuildError = "the batch was not made";
        }
    }

    void MarkAllFramesDirty() {}
    // Dereferences m_pBatch without a test, as Vertices does, so callers check m_strBuildError
    // first.
    void Compute() { m_pBatch->ComputeBatch(); }
    double Vertices() const
    {
        double dCount = 0.0;
        for (const CBatchedLeafNode::SChunk& sChunk : m_pBatch->m_vChunks)
        {
            for (const auto& pCall : sChunk.m_vDrawCalls)
            {
                dCount += pCall->m_cSkin.GetNumVertices();
            }
        }
        return dCount;
    }

    CGenerator* m_pLeaves = nullptr;
    CBatchedLeafNode* m_pBatch = nullptr;

private:
    // Returns an empty string on success, otherwise the message of the first step that failed;
    // later steps are then not run.
    std::string Build()
    {
        CTreeModel& cModel = Model();
        m_pLeaves = dvbench::AddKindOnBranches(cModel, "BatchedLeaf", "Leaves");
        if (m_pLeaves == nullptr)
        {
            return "the generators cannot be made";
        }
        CAssets& cAssets = *cModel.GetAssets();
        CAssets::SMesh& sMesh = cAssets.Meshes()[cAssets.MakeNewMesh("Bench leaf", -1)];
        sMesh.m_bEmbedded = true;
        sMesh.m_bSimpleMesh = false;
        sMesh.m_vLods.resize(3);
        // All three levels get the same leaf, so the vertex count per leaf does not depend on the
        // level chosen.
        for (SMeshInfo::SLod& sLod : sMesh.m_vLods)
        {
            MakeLeaf(sLod);
        }
        cAssets.LoadMesh(&sMesh, -1);
        CAssets::SMaterial& sMaterial = cAssets.Materials()[cAssets.MakeNewMaterial("Bench leaf", -1)];
        // The leaf type below is given a material, not a mesh; this link is what ties the leaf
        // mesh to that material.
        sMaterial.m_nCutoutMeshId = sMesh.m_nId;
        const int nMaterial = sMaterial.m_nId;
        cModel.MaterialAssetsChanged(true, false, false);
        cModel.MeshAssetsChanged(true, false, false);
        // The names are those set by AddKindOnBranches. 20 branches with 10,000 leaves each give
        // 200,000 leaves, or 8 million vertices at 40 a leaf.
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "20"},
            {"Leaves", "Generation:Frequency", "10000"},
            {"Leaves", "Deformation:Fold", "0.3"},
            {"Leaves", "Deformation:Curl", "0.2"},
            {"Leaves", "Deformation:Twist", "0.25"},
        };
        const std::string strEdits = dvbench::EditProperties(cModel, aapszEdits);
        if (!strEdits.empty())
        {
            return strEdits;
        }
        auto* pTypes = dynamic_cast<OrlMultiProperty*>(m_pLeaves->GetProperty("Leaves:Type"));
        // A group is added only if there is none, so group 0 exists when its two properties are
        // set below.
        if (pTypes == nullptr || (pTypes->GetNumGroups() == 0 && pTypes->AddPropertyGroup() == nullptr))
        {
            return "cannot add the leaf type";
        }
        pTypes->GetProperty(0, 0)->SetAsInt(nMaterial);
        pTypes->GetProperty(0, 1)->SetAsInt(-10);
        // A fixed seed keeps the tree the same from run to run, so timings stay comparable.
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CBatchTree& BatchTree()
{
    return dvbench::HeldFixture<CBatchTree>("batched leaf tree");
}

void BM_BatchedLeafPlacementAndSkins(benchmark::State& state)
{
    CBatchTree& cTree = BatchTree();
    // Must come before the run, since a failed build can leave m_pBatch null.
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["leaves"] = static_cast<double>(cTree.m_pBatch->GetBatchCount());
}
// The argument is the number of worker threads.
BENCHMARK(BM_BatchedLeafPlacementAndSkins)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
