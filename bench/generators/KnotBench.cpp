// The skin pass of knots: 1,000 knots with the default counts on a branch tree (ten on each of 100
// branches), only the knot generator's nodes computed again in each round, on 1 and on 16 worker
// threads. Every ring point is an anchor query and a ray at the branch's skin. Reports the output
// vertices per second per core (target: at least 6.4 million) and the speed-up over one thread, and a
// digest of the knots, which must be the same on every thread count.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/mesh/CKnotNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
class CKnotTree : public dvbench::TKindNodeTree<CKnotNode>
{
public:
    CKnotTree()
    {
        m_strBuildError = Build();
        Compute();
        CollectNodes();
    }

    double Vertices()
    {
        double dCount = 0.0;
        for (CKnotNode* pKnot : m_vNodes)
        {
            const CKnotNode::SLod* pLod = pKnot->GetLod(0);
            dCount += pLod->m_cRimSkin.GetNumVertices() + pLod->m_cInnerSkin.GetNumVertices() +
                      pLod->m_cCoreSkin.GetNumVertices();
        }
        return dCount;
    }

    // A digest of every knot's level 0 in the knots' order: the three skins and their seam pieces whole
    // (counts, vertex and extra records, quad and triangle indices), the level's state, the knot's
    // centre, size and materials.
    std::uint32_t Digest() const
    {
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        const auto Add = [&uiDigest](const auto& value)
        { dvbench::AddBytesDigest(&value, sizeof(value), uiDigest); };
        const auto AddSkin = [&uiDigest, &Add](const CSkin& cSkin)
        {
            Add(cSkin.GetNumVertices());
            Add(cSkin.GetNumQuadIndices());
            Add(cSkin.GetNumIndices());
            dvbench::AddSkinDigest(cSkin, uiDigest);
        };
        const auto AddPieces = [&Add, &AddSkin](const std::vector<CSkin>& vPieces)
        {
            Add(vPieces.size());
            for (const CSkin& cPiece : vPieces)
            {
                AddSkin(cPiece);
            }
        };
        for (const CKnotNode* pKnot : m_vNodes)
        {
            const CKnotNode::SLod* pLod = pKnot->GetLod(0);
            AddSkin(pLod->m_cRimSkin);
            AddSkin(pLod->m_cInnerSkin);
            AddSkin(pLod->m_cCoreSkin);
            AddPieces(pLod->m_vRimPieces);
            AddPieces(pLod->m_vInnerPieces);
            AddPieces(pLod->m_vCorePieces);
            Add(pLod->m_bDead);
            Add(pKnot->m_vecKnotCentre);
            Add(pKnot->m_fKnotSize);
            Add(pKnot->m_uiRimMaterial);
            Add(pKnot->m_uiInnerMaterial);
            Add(pKnot->m_uiCoreMaterial);
        }
        return uiDigest;
    }

    // The digest of the one-thread run, which the runs on more threads must give.
    std::uint32_t m_uiOneThreadDigest = 0;

private:
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CGenerator* pKnots = dvbench::AddKindOnBranches(cModel, "Knot", "Knots");
        if (pKnots == nullptr)
        {
            return "the generators cannot be made";
        }
        const char* const aapszEdits[][3] = {
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Generation:Frequency", "100"},
            {"Knots", "Generation:Frequency", "10"},
        };
        for (const auto& apszEdit : aapszEdits)
        {
            if (!cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2]))
            {
                return std::string("cannot set ") + apszEdit[0] + " " + apszEdit[1];
            }
        }
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CKnotTree& KnotTree()
{
    return dvbench::HeldFixture<CKnotTree>("knot tree");
}

void BM_KnotSkin(benchmark::State& state)
{
    CKnotTree& cTree = KnotTree();
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    std::size_t uiBuilt = 0;
    for (CKnotNode* pKnot : cTree.m_vNodes)
    {
        uiBuilt += pKnot->GetLod(0)->m_cCoreSkin.GetNumVertices() > 0 ? 1 : 0;
    }
    state.counters["knots"] = static_cast<double>(cTree.m_vNodes.size());
    state.counters["knots_built"] = static_cast<double>(uiBuilt);
    const std::uint32_t uiDigest = cTree.Digest();
    dvbench::ShowDigest(state, uiDigest);
    dvbench::CheckOneThreadDigest(state, uiDigest, cTree.m_uiOneThreadDigest,
                                  "the knots differ from the one-thread run");
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_KnotSkin)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
