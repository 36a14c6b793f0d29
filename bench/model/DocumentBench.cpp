// Saving and loading a model document of 100,000 nodes: the tree node, 100 branch nodes below it and
// 999 leaf nodes below each, of two generators, written gzip-compressed and read back on one thread.
// The target is under two seconds for each.
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"

#include "tests/support/model/TestNode.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr unsigned int c_uiBranches = 100;
constexpr unsigned int c_uiLeavesPerBranch = 999;

void Prepare(CTreeDocument& cDocument)
{
    cDocument.GetModel().AddNodeTemplate(std::make_unique<dvtest::CTestNode>());
}

// Without application services objects get no identifiers of their own: the benchmark numbers them.
ORL_GUID NumberedGuid(unsigned int uiNumber)
{
    ORL_GUID cGuid{};
    cGuid.m_uData1 = uiNumber;
    cGuid.m_uData2 = 0xD0C5u;
    return cGuid;
}

CNode* MakeNode(CGenerator* pGenerator, CNode* pParent)
{
    static unsigned int s_uiNodes = 0;
    auto* pNode = new dvtest::CTestNode();
    pNode->SetGuid(NumberedGuid(++s_uiNodes));
    pParent->AddChild(pNode, true);
    pNode->SetGenerator(pGenerator);
    pGenerator->AddNode(pNode);
    return pNode;
}

class CDocumentBenchModel
{
public:
    CDocumentBenchModel()
    {
        Prepare(m_cDocument);
        CTreeModel& cModel = m_cDocument.GetModel();
        CNode* pTemplate = cModel.GetNodeTemplate("Test");
        CGenerator* pBranches = CObjectManager::NewGenerator(&cModel, pTemplate);
        CGenerator* pLeaves = CObjectManager::NewGenerator(&cModel, pTemplate);
        cModel.GetStartNode()->SetGuid(NumberedGuid(0));
        cModel.GetStartGenerator()->SetGuid(NumberedGuid(1u << 30));
        pBranches->SetGuid(NumberedGuid((1u << 30) + 1));
        pLeaves->SetGuid(NumberedGuid((1u << 30) + 2));
        CObjectManager::NewLink(&cModel, cModel.GetStartGenerator(), pBranches);
        CObjectManager::NewLink(&cModel, pBranches, pLeaves);
        for (unsigned int b = 0; b < c_uiBranches; ++b)
        {
            CNode* pBranch = MakeNode(pBranches, cModel.GetStartNode());
            for (unsigned int l = 0; l < c_uiLeavesPerBranch; ++l)
            {
                MakeNode(pLeaves, pBranch);
            }
        }
        m_strPath = m_cDir.filePath("bench.dvm").toStdString();
    }

    QTemporaryDir m_cDir;
    CTreeDocument m_cDocument;
    std::string m_strPath;
};

CDocumentBenchModel& Model()
{
    static CDocumentBenchModel s_cModel;
    return s_cModel;
}

void BM_SaveDocument(benchmark::State& state)
{
    CDocumentBenchModel& cModel = Model();
    for (auto _ : state)
    {
        if (!cModel.m_cDocument.SaveFile(cModel.m_strPath, false, false))
        {
            state.SkipWithError("the document was not written");
            break;
        }
    }
    state.counters["nodes"] = 1.0 + c_uiBranches * (1.0 + c_uiLeavesPerBranch);
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadDocument(benchmark::State& state)
{
    CDocumentBenchModel& cModel = Model();
    if (!cModel.m_cDocument.SaveFile(cModel.m_strPath, false, false))
    {
        state.SkipWithError("the document was not written");
        return;
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pDocument = std::make_unique<CTreeDocument>();
        Prepare(*pDocument);
        state.ResumeTiming();
        if (!pDocument->LoadFile(cModel.m_strPath))
        {
            state.SkipWithError("the document was not read");
            break;
        }
        state.PauseTiming();
        pDocument.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = 1.0 + c_uiBranches * (1.0 + c_uiLeavesPerBranch);
}
BENCHMARK(BM_LoadDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
