// Saving and loading a model document of 100,000 nodes: the tree node, 100 branch nodes below it and
// 999 leaf nodes below each, of two generators, written gzip-compressed and read back on one thread.
// The target is under two seconds for each.
//
// Loading a document of 10,000 generators: 100 below the tree generator with 99 below each, linked, and
// only the tree node (and one of 2,000, to see how the time grows). Every link names its two generators
// by identifier, so a lookup that walks the generator list makes the load quadratic, as does a new
// generator that makes every other one take the asset lists again; the target is under one second.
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

// The document of 100 generators below the tree generator with uiBelowEach below each, saved once to a
// temporary file through the program's own save.
class CManyGeneratorsDocument
{
public:
    explicit CManyGeneratorsDocument(unsigned int uiBelowEach)
        : m_uiGenerators(c_uiTopGenerators * (1 + uiBelowEach))
    {
        CTreeDocument cDocument;
        Prepare(cDocument);
        CTreeModel& cModel = cDocument.GetModel();
        CNode* pTemplate = cModel.GetNodeTemplate("Test");
        cModel.GetStartNode()->SetGuid(NumberedGuid(0));
        cModel.GetStartGenerator()->SetGuid(NumberedGuid(1u << 29));
        unsigned int uiNumber = 1u << 29;
        // Appended and linked directly: each link of the object factory sets the levels below its
        // source, which reads every link, and the graph is known here.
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
            for (unsigned int b = 0; b < uiBelowEach; ++b)
            {
                MakeGenerator(pTop);
            }
        }
        m_strPath = m_cDir.filePath("generators.dvm").toStdString();
        m_bSaved = cDocument.SaveFile(m_strPath, false, false);
    }

    QTemporaryDir m_cDir;
    std::string m_strPath;
    unsigned int m_uiGenerators;
    bool m_bSaved = false;
};

// The argument is the number of generators below each of the 100 top ones: 99 makes 10,000 generators
// besides the tree generator, 19 makes 2,000, so that the two times show how the load grows.
void BM_LoadManyGenerators(benchmark::State& state)
{
    const CManyGeneratorsDocument cDocument(static_cast<unsigned int>(state.range(0)));
    if (!cDocument.m_bSaved)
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
        if (!pDocument->LoadFile(cDocument.m_strPath) ||
            pDocument->GetModel().GetGenerators().size() != 1 + cDocument.m_uiGenerators ||
            pDocument->GetModel().GetLinks().size() != cDocument.m_uiGenerators)
        {
            state.SkipWithError("the document was not read whole");
            break;
        }
        state.PauseTiming();
        pDocument.reset();
        state.ResumeTiming();
    }
    state.counters["generators"] = 1.0 + cDocument.m_uiGenerators;
}
BENCHMARK(BM_LoadManyGenerators)->Arg(99)->Arg(19)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
