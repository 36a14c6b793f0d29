// Saving and loading a model document of 100,000 nodes: the tree node, 100 branch nodes below it and
// 999 leaf nodes below each, of two generators, written gzip-compressed and read back on one thread.
// The target is under two seconds for each.
//
// Loading a document of 10,000 generators: 100 below the tree generator with 99 below each, linked, and
// only the tree node. Every link names its two generators by identifier, so a lookup that walks the
// generator list makes the load quadratic; the target is under one second.
#include "model/document/CObjectManager.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/generator/CLink.h"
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

constexpr unsigned int c_uiTopGenerators = 100;
constexpr unsigned int c_uiGeneratorsBelowEach = 99;
constexpr unsigned int c_uiGenerators = c_uiTopGenerators * (1 + c_uiGeneratorsBelowEach);

// The document of many generators, saved once to a temporary file.
class CManyGeneratorsDocument
{
public:
    CManyGeneratorsDocument()
    {
        CTreeDocument cDocument;
        Prepare(cDocument);
        CTreeModel& cModel = cDocument.GetModel();
        CNode* pTemplate = cModel.GetNodeTemplate("Test");
        cModel.GetStartNode()->SetGuid(NumberedGuid(0));
        cModel.GetStartGenerator()->SetGuid(NumberedGuid(1u << 29));
        unsigned int uiNumber = 1u << 29;
        // Appended and linked directly: the object factory's asset notices and cycle check, which read
        // every generator and link each time, would spend minutes on a graph of this size.
        const auto MakeGenerator = [&](CGenerator* pParent)
        {
            auto* pGenerator = new CGenerator(&cModel, pTemplate);
            cModel.m_vGenerators.push_back(pGenerator);
            pGenerator->SetGuid(NumberedGuid(++uiNumber));
            auto* pLink = new CLink(&cModel);
            pLink->SetSourceGenerator(pParent);
            pLink->SetTargetGenerator(pGenerator);
            pGenerator->SetParentGenerator(pParent);
            cModel.m_vLinks.push_back(pLink);
            pGenerator->SetLevel(pParent->GetLevel() + 1);
            return pGenerator;
        };
        for (unsigned int t = 0; t < c_uiTopGenerators; ++t)
        {
            CGenerator* pTop = MakeGenerator(cModel.GetStartGenerator());
            for (unsigned int b = 0; b < c_uiGeneratorsBelowEach; ++b)
            {
                MakeGenerator(pTop);
            }
        }
        m_strPath = m_cDir.filePath("generators.dvm").toStdString();
        m_bSaved = cDocument.SaveFile(m_strPath, false, false);
    }

    QTemporaryDir m_cDir;
    std::string m_strPath;
    bool m_bSaved = false;
};

void BM_LoadManyGenerators(benchmark::State& state)
{
    static const CManyGeneratorsDocument s_cDocument;
    if (!s_cDocument.m_bSaved)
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
        if (!pDocument->LoadFile(s_cDocument.m_strPath) ||
            pDocument->GetModel().GetGenerators().size() != 1 + c_uiGenerators ||
            pDocument->GetModel().GetLinks().size() != c_uiGenerators)
        {
            state.SkipWithError("the document was not read whole");
            break;
        }
        state.PauseTiming();
        pDocument.reset();
        state.ResumeTiming();
    }
    state.counters["generators"] = 1.0 + c_uiGenerators;
}
BENCHMARK(BM_LoadManyGenerators)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
