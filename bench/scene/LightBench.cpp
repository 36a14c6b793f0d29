// The scene light's environment and presets: LoadHDRI of a 4096 x 2048 Radiance picture (target: 1.5 s on
// 16 cores), the prefiltering alone in output texels per second (target: 6.4 M per second and core, the
// speed-up at 16 threads reported beside it), and choosing a three-colour preset through the light's
// reaction (target: 5 ms). The argument of the parallel ones is the thread count.
#include "scene/OrlLight.h"

#include "bench/support/SkinDigest.h"

#include "framework/OrlProperty.h"
#include "framework/OrlSysApp.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A 4096 x 2048 sky written once per run.
const std::string& LargeSky()
{
    static const std::string s_strPath = []
    {
        char szPath[] = "/tmp/dv_light_bench_XXXXXX";
        const int nFile = mkstemp(szPath);
        if (nFile >= 0)
        {
            close(nFile);
        }
        const std::string strPath = std::string(szPath) + ".hdr";
        std::remove(szPath);
        FIBITMAP* pImage = FreeImage_AllocateT(FIT_RGBF, 4096, 2048);
        for (int y = 0; y < 2048; ++y)
        {
            FIRGBF* pRow = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pImage, y));
            for (int x = 0; x < 4096; ++x)
            {
                pRow[x] = FIRGBF{0.3f + static_cast<float>(y) / 2048.0f, 0.5f + 0.4f * std::sin(x * 0.01f),
                                 (x / 64 + y / 64) % 2 != 0 ? 2.0f : 0.1f};
            }
        }
        FreeImage_Save(FIF_HDR, pImage, strPath.c_str(), 0);
        FreeImage_Unload(pImage);
        return strPath;
    }();
    return s_strPath;
}

void BM_LoadHdri4096(benchmark::State& cState)
{
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    OrlLight cLight;
    const std::string& strPath = LargeSky();
    for (auto _ : cState)
    {
        // A changed name loads the picture through the light's calculation.
        cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(strPath);
        cLight.RunPendingWork();
        benchmark::DoNotOptimize(cLight.GetPendingEnvironment().data());
    }
    const std::vector<float>& vEnvironment = cLight.GetPendingEnvironment();
    if (vEnvironment.empty())
    {
        cState.SkipWithError("the picture did not load");
        return;
    }
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(vEnvironment.data(), vEnvironment.size() * sizeof(float), uiDigest);
    cState.counters["digest"] = static_cast<double>(uiDigest);
}
BENCHMARK(BM_LoadHdri4096)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrefilterEnvironment(benchmark::State& cState)
{
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    const int nSize = OrlLight::c_nEnvironmentSize;
    std::vector<float> vBase(static_cast<std::size_t>(nSize) * nSize * 3);
    for (std::size_t i = 0; i < vBase.size(); ++i)
    {
        vBase[i] = static_cast<float>((i * 2654435761u) % 1000) / 250.0f;
    }
    std::vector<float> vImage;
    for (auto _ : cState)
    {
        vImage = OrlLight::PrefilterEnvironment(vBase);
        benchmark::DoNotOptimize(vImage.data());
    }
    // The seven prefiltered tiles are the output; the digest of the texture's bytes is the same on every
    // thread count and before and after a change that keeps the results.
    cState.SetItemsProcessed(cState.iterations() * 7 * nSize * nSize);
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(vImage.data(), vImage.size() * sizeof(float), uiDigest);
    cState.counters["digest"] = static_cast<double>(uiDigest);
}
BENCHMARK(BM_PrefilterEnvironment)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChoosePreset(benchmark::State& cState)
{
    OrlLight cLight;
    int nThreeColour = -1;
    for (std::size_t i = 0; i < cLight.GetPresets().size(); ++i)
    {
        if (cLight.GetPresets()[i].m_strAmbientHdri.empty())
        {
            nThreeColour = static_cast<int>(i);
            break;
        }
    }
    if (nThreeColour < 0)
    {
        cState.SkipWithError("no three-colour preset in the installation");
        return;
    }
    for (auto _ : cState)
    {
        cLight.SetPreset(nThreeColour);
        benchmark::DoNotOptimize(cLight.GetLightScale());
    }
}
BENCHMARK(BM_ChoosePreset)->Unit(benchmark::kMicrosecond);
} // namespace
