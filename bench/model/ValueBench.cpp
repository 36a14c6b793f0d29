// The generator's value pass: 50 records (curves with uniform and Gaussian variance and cohesion,
// whole-number curves, scaled draws, plain values) written onto 100,000 nodes two levels below the tree
// node, on one thread and on sixteen. The argument is the thread count.
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/CSplineProperty.h"
#include "tests/support/model/TestTreeBuilder.h"
#include "tests/support/model/ValueFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using dvtest::CValueNode;
using dvtest::SGeneratorOptions;
using dvtest::SNodeOptions;

constexpr unsigned int c_uiParents = 100;
constexpr unsigned int c_uiChildrenPerParent = 1000;
constexpr unsigned int c_uiRecords = 50;

class CValueBenchModel
{
public:
    CValueBenchModel()
    {
        MakeRecords();
        m_pGenerator = m_cTree.AddGenerator(m_pTemplate, SGeneratorOptions().Free().Level(2));
        for (unsigned int i = 0; i < c_uiRecords; ++i)
        {
            auto* pCurve = dynamic_cast<CSplineProperty*>(m_pGenerator->GetDerivedProperty(i));
            if (pCurve != nullptr)
            {
                pCurve->m_nDistribution = static_cast<int>(i % 2);
                pCurve->m_fCohesion = i % 3 == 0 ? 0.5f : 0.0f;
            }
        }
        // Neither parents nor nodes are listed in their generators: the pass is given the nodes.
        for (unsigned int p = 0; p < c_uiParents; ++p)
        {
            CValueNode* pParent = m_cTree.AddNode(
                std::make_unique<CValueNode>(&m_sEmpty), m_pParentGenerator, &m_cRoot,
                SNodeOptions().Seed(p).AlongParentCurve(static_cast<float>(p) / c_uiParents).Unlisted());
            for (unsigned int c = 0; c < c_uiChildrenPerParent; ++c)
            {
                auto pNode = std::make_unique<CValueNode>(&m_sTables);
                pNode->m_bLogWrites = false;
                m_vNodes.push_back(m_cTree.AddNode(std::move(pNode), m_pGenerator, pParent,
                                                   SNodeOptions()
                                                       .Seed(c)
                                                       .Along(static_cast<float>(c) / c_uiChildrenPerParent)
                                                       .Around(static_cast<float>(c % 13) / 13.0f)
                                                       .Unlisted()));
            }
        }
    }

    dvtest::SKindTables m_sTables;
    dvtest::SKindTables m_sEmpty;
    // A tree node of a level-0 generator, the parents of a level-1 generator below it, and the nodes of
    // the generator under test below those, all outside the model's own tree.
    dvtest::CTestTreeBuilder m_cTree;
    CValueNode* m_pTreeTemplate = m_cTree.KeepTemplate(std::make_unique<CValueNode>(&m_sEmpty));
    CGenerator* m_pTreeGenerator = m_cTree.AddGenerator(m_pTreeTemplate, SGeneratorOptions().Free());
    CGenerator* m_pParentGenerator =
        m_cTree.AddGenerator(m_pTreeTemplate, SGeneratorOptions().Free().Level(1));
    CValueNode& m_cRoot = *m_cTree.AddNode(std::make_unique<CValueNode>(&m_sEmpty), m_pTreeGenerator, nullptr,
                                           SNodeOptions().Unlisted().Root());
    CValueNode* m_pTemplate = m_cTree.KeepTemplate(std::make_unique<CValueNode>(&m_sTables));
    CGenerator* m_pGenerator = nullptr;
    std::vector<CNode*> m_vNodes;

private:
    // Three seeds; in every ten records six curves with variance (two of them with two parent levels),
    // one whole-number curve, one scaled draw and two plain values.
    void MakeRecords()
    {
        m_sTables.m_vSeedNames = {"Random Seeds:A", "Random Seeds:B", "Random Seeds:C"};
        for (unsigned int i = 0; i < c_uiRecords; ++i)
        {
            const int nSeed = static_cast<int>(i % 3);
            const std::string strName = "Record " + std::to_string(i);
            SPropertyRec sRec = dvtest::CurveRecord(strName, 1.0f + static_cast<float>(i), 0.25f, nSeed,
                                                    OrlBezierSpline::PRESET_LINEAR_DECAY);
            switch (i % 10)
            {
                case 6:
                    sRec.m_eDataType = ORL_INTEGER;
                    sRec.m_cDefault = static_cast<int>(i);
                    sRec.m_cVariance = 2;
                    break;
                case 7:
                    sRec.m_bParentValueByStart = true;
                    break;
                case 8:
                case 9:
                    sRec = dvtest::Record(strName, ORL_REAL, static_cast<float>(i), nSeed);
                    break;
                default:
                    break;
            }
            m_sTables.Add(sRec);
        }
    }
};

CValueBenchModel& Model()
{
    static CValueBenchModel s_cModel;
    return s_cModel;
}

void BM_ValuePass(benchmark::State& state)
{
    CValueBenchModel& cModel = Model();
    const int nThreads = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        cModel.m_pGenerator->ComputeValuesForNodes(cModel.m_vNodes, false, true, nThreads);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cModel.m_vNodes.size()) * c_uiRecords);
    state.counters["nodes"] = static_cast<double>(cModel.m_vNodes.size());
}
BENCHMARK(BM_ValuePass)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
