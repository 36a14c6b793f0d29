// The whole sub-division tree: a trunk and its branches in sub-division mode below a cage generator at
// level 2, about 10,000 cage quads refined into sixteen quads each, every node computed again in each
// round, on 1, 4 and 16 worker threads (a run on more threads whose digest differs from the one-thread
// run's fails). Reports the output vertices (the contributors' sub-division skins) per second per core
// (target: at least 6.4 million) and the speed-up over one thread.
#include "bench/generators/BenchTrees.h"
#include "bench/generators/TreeGenerationRun.h"
#include "bench/support/HeldFixture.h"
#include "bench/support/SkinDigest.h"

#include "generators/branch/CBranchNode.h"
#include "generators/stitch/CCageNode.h"
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "geometry/CSkin.h"

#include "framework/OrlBezierSpline.h"

#include "tests/support/model/TreeNodes.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Grows a trunk with branches below a cage generator and times the computing of the whole tree.
// The constructor links the generators, edits their properties by name, fixes the seed and
// computes the tree once, leaving any failure as text in m_strBuildError. The benchmark checks
// that text first, hands the tree to the shared generation run and then reports the cage quads and
// a digest of the refined skins. The digest is set against the one-thread run, so the work must
// give the same skins on any number of threads.
class CCageTree : public dvbench::CKindTree
{
public:
    CCageTree()
    {
        // Compute runs even if the build failed, so whoever uses the tree must look at the error
        // text first.
        m_strBuildError = Build();
        Compute();
    }

    void MarkAllFramesDirty()
    {
        // Goes through every generator of the model, not just the cage's, so that trunk and
        // branches are computed again too.
        for (CGenerator* pGenerator : Model().GetGenerators())
        {
            pGenerator->MarkNodesAsDirty();
        }
    }
    double Vertices()
    {
        double dCount = 0.0;
        for (CBranchNode* pBranch : dvtest::TreeNodesOfKind<CBranchNode>(Model()))
        {
            // Only slot 0 is counted, and a branch without a skin there adds nothing. Digest
            // covers slots 0 and 1.
            if (CSkin* pSkin = pBranch->GetSubDivSkin(0))
            {
                dCount += pSkin->GetNumVertices();
            }
        }
        return dCount;
    }
    double Digest()
    {
        // One running value goes through all the skins, so the result depends on the order of the
        // nodes and slots as well as on their contents.
        std::uint32_t uiDigest = dvbench::c_uiDigestStart;
        for (CBranchNode* pBranch : dvtest::TreeNodesOfKind<CBranchNode>(Model()))
        {
            for (int nSlot = 0; nSlot < 2; ++nSlot)
            {
                if (const CSkin* pSkin = pBranch->GetSubDivSkin(nSlot))
                {
                    dvbench::AddSkinDigest(*pSkin, uiDigest);
                }
            }
        }
        // A double holds every 32-bit integer exactly, so no digest is rounded here.
        return static_cast<double>(uiDigest);
    }
    double CageQuads()
    {
        double dCount = 0.0;
        for (CCageNode* pCage : dvtest::TreeNodesOfKind<CCageNode>(Model()))
        {
            dCount += pCage->GetNumCageQuads();
        }
        return dCount;
    }

private:
    // Returns an empty string on success, otherwise the reason for the failure.
    std::string Build()
    {
        CTreeModel& cModel = Model();
        CNode* pBranch = cModel.GetNodeTemplate("Branch");
        CGenerator* pCage = CObjectManager::NewGenerator(&cModel, cModel.GetNodeTemplate("Cage"));
        CGenerator* pTrunk = CObjectManager::NewGenerator(&cModel, pBranch);
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pBranch);
        // The checks stop at the first failure, so no link is tried with a missing generator. The
        // links form one chain: tree, cage, trunk, branches.
        if (pCage == nullptr || pTrunk == nullptr || pBranches == nullptr ||
            CObjectManager::NewLink(&cModel, cModel.GetTreeGenerator(), pCage) == nullptr ||
            CObjectManager::NewLink(&cModel, pCage, pTrunk) == nullptr ||
            CObjectManager::NewLink(&cModel, pTrunk, pBranches) == nullptr)
        {
            return "the generators cannot be made";
        }
        // The edits below find their generators by these names, so the names have to be set first.
        pCage->SetName("Cage");
        pTrunk->SetName("Trunk");
        pBranches->SetName("Branches");
        // Each row holds a generator's name, a property's path and the value as text.
        const char* const aapszEdits[][3] = {
            {"Cage", "Subdivision:Level", "2"},
            {"Trunk", "Spine:Orientation:Start angle", "0.5"},
            {"Trunk", "Skin:Type", "2"},
            {"Trunk", "Segments:Radial:Absolute", "24"},
            {"Trunk", "Segments:Length:Absolute", "40"},
            {"Branches", "Spine:Orientation:Start angle", "0.3"},
            {"Branches", "Skin:Type", "2"},
            {"Branches", "Generation:Frequency", "12"},
            {"Branches", "Skin:Radius:+ % of parent", "0.3"},
            {"Branches", "Segments:Length:Absolute", "20"},
        };
        for (const auto& apszEdit : aapszEdits)
        {
            if (!cModel.EditProperty(apszEdit[0], apszEdit[1], apszEdit[2]))
            {
                return std::string("cannot set ") + apszEdit[0] + " " + apszEdit[1];
            }
        }
        // Open ends: a spine that ends in a point would fold its last quads.
        const std::map<std::string, int>& mapRecords = pBranch->GetPropertyRecIndexMap();
        const auto itRadius = mapRecords.find("Skin:Radius:Absolute");
        if (itRadius == mapRecords.end())
        {
            return "the radius profile cannot be found";
        }
        // Both generators are made from the Branch template, so the one record index found in it
        // serves for both.
        for (CGenerator* pGenerator : {pTrunk, pBranches})
        {
            pGenerator->GetProfileCurveForDerivedProperty(static_cast<unsigned int>(itRadius->second))
                ->SelectPreset(OrlBezierSpline::PRESET_HALF);
        }
        // The fixed seed comes after all edits and gives each run the same tree, without which
        // digests could not be compared.
        cModel.RandomizeWithSeed(5);
        return std::string();
    }
};

CCageTree& CageTree()
{
    return dvbench::HeldFixture<CCageTree>("cage tree");
}

void BM_CageTreeGeneration(benchmark::State& state)
{
    CCageTree& cTree = CageTree();
    // The return has to follow the skip, or the generation run would go on with a half-built tree.
    if (!cTree.m_strBuildError.empty())
    {
        state.SkipWithError(cTree.m_strBuildError.c_str());
        return;
    }
    dvbench::RunTreeGeneration(state, cTree);
    state.counters["cage_quads"] = cTree.CageQuads();
    // Static, so that it outlives the call: the function is entered anew for each thread count.
    // The one-thread run is registered first, so its digest is there for the runs on 4 and 16
    // threads.
    static std::uint32_t s_uiOneThread = 0;
    dvbench::ReportSurfaceDigest(state, cTree.Digest(), s_uiOneThread);
}
// The argument is the number of worker threads of the node loops.
BENCHMARK(BM_CageTreeGeneration)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
