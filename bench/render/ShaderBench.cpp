// Shader programs: loading a key that the program map knows (what every render-stage reload costs once
// the programs exist: the folders and the time checks of the program's files, nothing compiled), and
// binding a program, which uploads the whole constant block to it.
#include "render/display/CShader.h"

#include "framework/CShaderConstants.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
const char* const c_pszMode = "_____Standard.fx";
const char* const c_pszDefines = "#define TREE_GEOM_BRANCH\n#define SHADER_RENDER_MODE\n";

// The standard branch program, built before the timing; false (and the benchmark skipped) when it
// cannot be built.
bool LoadStandard(CShader& cShader, benchmark::State& state)
{
    if (cShader.Load(c_pszMode, c_pszDefines, true) == 0)
        return true;
    state.SkipWithError("the standard program cannot be built (data folders beside the program?)");
    return false;
}

void BM_ShaderLoadKnownKey(benchmark::State& state)
{
    CShader cShader;
    if (!LoadStandard(cShader, state))
        return;
    const std::uint64_t uiCompiled = CShader::CompiledShaderCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(cShader.Load(c_pszMode, c_pszDefines, false));
    if (CShader::CompiledShaderCount() != uiCompiled)
        state.SkipWithError("a known key was compiled again");
}
BENCHMARK(BM_ShaderLoadKnownKey)->Unit(benchmark::kMicrosecond);

void BM_ShaderBindWithCommit(benchmark::State& state)
{
    CShader cShader;
    if (!LoadStandard(cShader, state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(cShader.Bind());
    CShader::UnBind();
    state.SetBytesProcessed(state.iterations() * CShaderConstants::c_nUploadedFloats *
                            static_cast<std::int64_t>(sizeof(float)));
}
BENCHMARK(BM_ShaderBindWithCommit)->Unit(benchmark::kMicrosecond);
} // namespace
