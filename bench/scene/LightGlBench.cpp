// The upload of the scene light's prefiltered environment (128 x 1024 RGB floats into a GL_RGB16F texture)
// at the first BindHDRI after a load, and a plain BindHDRI of an uploaded environment.
#include "scene/OrlLight.h"

#include "framework/OrlProperty.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// A small sky, so that the load outside the timing stays short.
std::string SmallSky()
{
    const std::string strPath = "/tmp/dv_light_gl_bench_sky.hdr";
    FIBITMAP* pImage = FreeImage_AllocateT(FIT_RGBF, 256, 128);
    for (int y = 0; y < 128; ++y)
    {
        FIRGBF* pRow = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(pImage, y));
        for (int x = 0; x < 256; ++x)
        {
            pRow[x] = FIRGBF{0.3f + y / 128.0f, 0.5f + 0.4f * std::sin(x * 0.05f), 1.0f};
        }
    }
    FreeImage_Save(FIF_HDR, pImage, strPath.c_str(), 0);
    FreeImage_Unload(pImage);
    return strPath;
}

void BM_EnvironmentUpload(benchmark::State& cState)
{
    const std::string strPath = SmallSky();
    OrlLight cLight;
    for (auto _ : cState)
    {
        cState.PauseTiming();
        // An emptied and a new name make a new environment wait for its upload.
        cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(std::string());
        cLight.RunPendingWork();
        cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(strPath);
        cLight.RunPendingWork();
        cState.ResumeTiming();
        cLight.BindHDRI();
    }
    if (cLight.GetEnvironmentTexture() == 0)
    {
        cState.SkipWithError("no environment texture");
    }
    cLight.DestroyOpenGL();
    std::remove(strPath.c_str());
}
BENCHMARK(BM_EnvironmentUpload)->Unit(benchmark::kMicrosecond);

void BM_BindEnvironment(benchmark::State& cState)
{
    const std::string strPath = SmallSky();
    OrlLight cLight;
    cLight.GetProperty("Environment:Ambient:HDRI")->SetAsString(strPath);
    cLight.RunPendingWork();
    cLight.BindHDRI();
    for (auto _ : cState)
    {
        cLight.BindHDRI();
    }
    cLight.DestroyOpenGL();
    std::remove(strPath.c_str());
}
BENCHMARK(BM_BindEnvironment)->Unit(benchmark::kMicrosecond);
} // namespace
