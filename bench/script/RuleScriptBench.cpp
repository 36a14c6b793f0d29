// The rule script: a property set on every generator of a large model (the object search included), the
// object search alone, compiling many rules, and the sandbox's hook against a plain state.
#include "script/CLuaSandbox.h"
#include "script/CRuleScript.h"

#include "framework/OrlProperty.h"
#include "model/document/CTreeDocument.h"
#include "model/generator/CGenerator.h"
#include "model/services/SModelServices.h"
#include "model/tree/CTreeModel.h"
#include "tests/support/model/NamedTree.h"
#include "tests/support/model/TestNode.h"

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int c_nGenerators = 10000;

// A model of c_nGenerators generators named "Branch <i>" below the tree generator, each with an Integer
// property "Count", made once.
dvtest::CNamedTree<dvtest::CTestNode>& LargeModel()
{
    static std::unique_ptr<dvtest::CNamedTree<dvtest::CTestNode>> s_pTree = []
    {
        auto pTree = std::make_unique<dvtest::CNamedTree<dvtest::CTestNode>>();
        for (int i = 0; i < c_nGenerators; ++i)
            pTree->MakeGenerator("Branch " + std::to_string(i), "Tree")
                ->CreateProperty("Count", ORL_INTEGER, true);
        return pTree;
    }();
    return *s_pTree;
}

void BM_SetPropertyValueOnEveryGenerator(benchmark::State& state)
{
    CRuleScript cScript(&LargeModel().Model());
    cScript.Compile("n = (n or 0) + 1\nset_property_value('Branch*', 'Count', n % 50)");
    for (auto _ : state)
        cScript.Run();
    // Seconds per generator.
    state.counters["per_generator"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * c_nGenerators,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SetPropertyValueOnEveryGenerator)->Unit(benchmark::kMillisecond);

void BM_FindThings(benchmark::State& state)
{
    CRuleScript cScript(&LargeModel().Model());
    std::vector<OrlPropertyContainer*> vFound;
    for (auto _ : state)
    {
        vFound.clear();
        cScript.FindThings("Branch*", vFound);
        benchmark::DoNotOptimize(vFound.data());
    }
}
BENCHMARK(BM_FindThings)->Unit(benchmark::kMillisecond);

void BM_Compile500Rules(benchmark::State& state)
{
    std::string strScript;
    for (int i = 0; i < 500; ++i)
        strScript += "rule('Rule " + std::to_string(i) + "', " + std::to_string(i) + ", 0, 1000)\n";
    CRuleScript cScript(nullptr);
    for (auto _ : state)
        cScript.Compile(strScript);
}
BENCHMARK(BM_Compile500Rules)->Unit(benchmark::kMillisecond);

// What a rule script adds to a document's load: the same small document read with no script and with a
// script of 500 rules that also sets a property on every generator (inert in the load's compile run, as
// every model-changing function is there), whose saved values the load then applies. The script touches
// no node, so what it adds does not grow with the document's nodes.
void LoadDocument(benchmark::State& state, bool bRules)
{
    SModelServices sServices = ModelServices();
    sServices.m_pRuleScriptCreator = &CRuleScript::CreateForModel;
    const CModelServicesScope cScope(sServices);
    QTemporaryDir cDir;
    const std::string strPath = cDir.path().toStdString() + "/rules.dvm";
    {
        CTreeDocument cDocument;
        std::string strScript;
        for (int i = 0; bRules && i < 500; ++i)
            strScript += "set_property_value('*', 'Count', rule_int('Rule " + std::to_string(i) + "', " +
                         std::to_string(i) + ", 0, 1000))\n";
        if (auto* pScript = dynamic_cast<CRuleScript*>(cDocument.GetModel().GetRuleScript()))
            pScript->Compile(strScript);
        if (!cDocument.SaveFile(strPath, false, false))
        {
            state.SkipWithError("the document was not written");
            return;
        }
    }
    for (auto _ : state)
    {
        CTreeDocument cDocument;
        if (!cDocument.LoadFile(strPath))
        {
            state.SkipWithError("the document was not read");
            break;
        }
    }
}

void BM_LoadDocumentWithoutRules(benchmark::State& state)
{
    LoadDocument(state, false);
}
BENCHMARK(BM_LoadDocumentWithoutRules)->Unit(benchmark::kMillisecond);

void BM_LoadDocumentWith500Rules(benchmark::State& state)
{
    LoadDocument(state, true);
}
BENCHMARK(BM_LoadDocumentWith500Rules)->Unit(benchmark::kMillisecond);

// About 10^8 instructions: four per pass of the loop.
const char* const c_pszLoop = "local x = 0\nfor i = 1, 25000000 do x = x + i end\nreturn x";

void BM_LoopInPlainState(benchmark::State& state)
{
    lua_State* pState = luaL_newstate();
    luaL_openlibs(pState);
    for (auto _ : state)
    {
        luaL_loadstring(pState, c_pszLoop);
        lua_pcall(pState, 0, 1, 0);
        lua_settop(pState, 0);
    }
    lua_close(pState);
}
BENCHMARK(BM_LoopInPlainState)->Unit(benchmark::kMillisecond);

// The sandbox as the vertex-packing programs use it (the count hook alone), and as rule scripts use it
// (the count hook with the interrupt check, also at calls).
void LoopInSandbox(benchmark::State& state, bool bInterrupt)
{
    CLuaSandbox::SLimits sLimits;
    sLimits.m_uiInstructionBudget = 1000000000u;
    CLuaSandbox cSandbox(sLimits);
    if (bInterrupt)
        cSandbox.SetInterrupt([](void*) -> const char* { return nullptr; }, nullptr, true);
    std::string strError;
    for (auto _ : state)
    {
        cSandbox.RunChunk(c_pszLoop, "loop", strError);
        lua_settop(cSandbox.GetState(), 0);
    }
}

void BM_LoopInSandbox(benchmark::State& state)
{
    LoopInSandbox(state, false);
}
BENCHMARK(BM_LoopInSandbox)->Unit(benchmark::kMillisecond);

void BM_LoopInRuleScriptSandbox(benchmark::State& state)
{
    LoopInSandbox(state, true);
}
BENCHMARK(BM_LoopInRuleScriptSandbox)->Unit(benchmark::kMillisecond);
} // namespace
