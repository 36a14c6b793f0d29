// Undo and redo of one step that holds 1,000 leaf nodes of a 100,000-node model (the tree node, 100
// branch nodes and 999 leaf nodes below each): the step's nodes are written to the opposite step, found by
// identifier and loaded back in place. The target is under 0.2 s for each.
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr unsigned int c_uiBranches = 100;
constexpr unsigned int c_uiLeavesPerBranch = 999;
constexpr unsigned int c_uiStepNodes = 1000;

// Without application services objects get no identifiers of their own: the benchmark numbers them.
ORL_GUID NumberedGuid(unsigned int uiNumber)
{
    ORL_GUID cGuid{};
    cGuid.m_uData1 = uiNumber;
    cGuid.m_uData2 = 0xD0C6u;
    return cGuid;
}

class CUndoBenchModel
{
public:
    CUndoBenchModel()
    {
        CTreeModel& cModel = m_cDocument.GetModel();
        cModel.AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
        CNode* pTemplate = cModel.GetNodeTemplate("Test");
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
        CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, pTemplate);
        cModel.GetStartNode()->SetGuid(NumberedGuid(0));
        cModel.GetStartGenerator()->SetGuid(NumberedGuid(1u << 30));
        pBranches->SetGuid(NumberedGuid((1u << 30) + 1));
        pLeaves->SetGuid(NumberedGuid((1u << 30) + 2));
        CObjectManager::NewLink(&cModel, cModel.GetStartGenerator(), pBranches);
        CObjectManager::NewLink(&cModel, pBranches, pLeaves);
        unsigned int uiNodes = 0;
        std::vector<CNode*> vLeaves;
        for (unsigned int b = 0; b < c_uiBranches; ++b)
        {
            CNode* pBranch = MakeNode(pBranches, cModel.GetStartNode(), ++uiNodes);
            for (unsigned int l = 0; l < c_uiLeavesPerBranch; ++l)
            {
                vLeaves.push_back(MakeNode(pLeaves, pBranch, ++uiNodes));
            }
        }
        // One step: 1,000 leaves spread over the tree, recorded before an edit.
        const std::size_t uiStride = vLeaves.size() / c_uiStepNodes;
        for (unsigned int i = 0; i < c_uiStepNodes; ++i)
        {
            m_cDocument.AddToUndoBuffer(vLeaves[i * uiStride], "node edit", false);
        }
        m_cDocument.EndUndoBufferRecord();
    }

    static CNode* MakeNode(CGenerator* pGenerator, CNode* pParent, unsigned int uiNumber)
    {
        auto* pNode = new dvtest::CTestNode();
        pNode->SetGuid(NumberedGuid(uiNumber));
        pParent->AddChild(pNode, true);
        pNode->SetGenerator(pGenerator);
        pGenerator->AddNode(pNode);
        return pNode;
    }

    CTreeDocument m_cDocument;
};

CUndoBenchModel& Model()
{
    static CUndoBenchModel s_cModel;
    return s_cModel;
}

void BM_UndoStep(benchmark::State& state)
{
    CTreeDocument& cDocument = Model().m_cDocument;
    for (auto _ : state)
    {
        if (cDocument.GetUndoBuffer().empty())
        {
            state.SkipWithError("no step to undo");
            break;
        }
        cDocument.Undo();
        state.PauseTiming();
        cDocument.Redo();
        state.ResumeTiming();
    }
    state.counters["step nodes"] = c_uiStepNodes;
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RedoStep(benchmark::State& state)
{
    CTreeDocument& cDocument = Model().m_cDocument;
    for (auto _ : state)
    {
        state.PauseTiming();
        cDocument.Undo();
        state.ResumeTiming();
        if (cDocument.GetRedoBuffer().empty())
        {
            state.SkipWithError("no step to redo");
            break;
        }
        cDocument.Redo();
    }
    state.counters["step nodes"] = c_uiStepNodes;
}
BENCHMARK(BM_RedoStep)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
