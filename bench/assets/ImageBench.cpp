// Image sampling and image passes of the asset library, and the unwrapped-UV overlap test: a bilinear
// sample of a roughness asset through its id (expected in the tens of nanoseconds, with no lock and no
// allocation), smoothing a 4096 x 4096 grid, the overlap test on a level of about a million triangles,
// and a displacement asset's load from a 1024 x 1024 PNG as a smoothing slider's steps repeat it (file
// read, reduction, channel, smoothing, adjustments). The argument of the parallel ones is the thread
// count.
#include "assets/CAssets.h"

#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <omp.h>

#include <memory>
#include <vector>

namespace
{
void BM_CompositeRoughnessSample(benchmark::State& cState)
{
    CAssets cAssets;
    cAssets.MakeNewRoughness("bumps", 11);
    CAssets::SRoughness& sRoughness = cAssets.RoughnessAssets()[0];
    const int nSide = 1024;
    sRoughness.m_pImage = std::make_shared<std::vector<float>>(static_cast<size_t>(nSide) * nSide);
    for (size_t i = 0; i < sRoughness.m_pImage->size(); ++i)
        (*sRoughness.m_pImage)[i] = static_cast<float>(i % 97) / 97.0f;
    sRoughness.m_nImageWidth = nSide;
    sRoughness.m_nImageHeight = nSide;
    float fU = 0.0f;
    for (auto _ : cState)
    {
        fU += 0.0137f;
        benchmark::DoNotOptimize(cAssets.GetCompositeRoughness(11, 0, fU, fU * 1.7f));
    }
}
BENCHMARK(BM_CompositeRoughnessSample);

void BM_NoiseSample(benchmark::State& cState)
{
    float fU = 0.0f;
    for (auto _ : cState)
    {
        fU += 0.0137f;
        benchmark::DoNotOptimize(CAssets::GetNoise(fU, fU * 0.3f));
    }
}
BENCHMARK(BM_NoiseSample);

void BM_SmoothImage4096(benchmark::State& cState)
{
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    const unsigned int uiSide = 4096;
    std::vector<float> vImage(static_cast<size_t>(uiSide) * uiSide);
    for (size_t i = 0; i < vImage.size(); ++i)
        vImage[i] = static_cast<float>((i * 2654435761u) % 1000) / 1000.0f;
    for (auto _ : cState)
    {
        CAssets::SmoothImage(vImage, uiSide, uiSide, 3.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SmoothImage4096)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadRoughnessSmoothStep1024(benchmark::State& cState)
{
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    QTemporaryDir cDir;
    QImage cImage(1024, 1024, QImage::Format_RGB32);
    for (int y = 0; y < cImage.height(); ++y)
        for (int x = 0; x < cImage.width(); ++x)
        {
            const int nValue = ((x * 7) ^ (y * 13)) & 255;
            cImage.setPixel(x, y, qRgb(nValue, nValue, nValue));
        }
    const QString strFile = cDir.filePath("height.png");
    if (!cImage.save(strFile))
    {
        cState.SkipWithError("the picture cannot be written");
        return;
    }
    CAssets cAssets;
    cAssets.MakeNewRoughness("height", 1);
    CAssets::SRoughness& sRoughness = cAssets.RoughnessAssets()[0];
    sRoughness.m_strFilename = strFile.toStdString();
    int nStep = 0;
    for (auto _ : cState)
    {
        sRoughness.m_fSmooth = (nStep++ & 1) != 0 ? 2.0f : 3.0f;
        benchmark::DoNotOptimize(cAssets.LoadRoughness(&sRoughness));
    }
    cState.counters["side"] = sRoughness.m_nImageWidth;
}
BENCHMARK(BM_LoadRoughnessSmoothStep1024)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnwrappedUVTest(benchmark::State& cState)
{
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    // A grid of 708 x 708 cells: about a million triangles that do not overlap, so every one is tested.
    const int nSide = 708;
    CAssets::SMesh sMesh;
    SMeshInfo::SLod& sLod = sMesh.m_vLods[0];
    for (int y = 0; y <= nSide; ++y)
        for (int x = 0; x <= nSide; ++x)
        {
            SMeshAssetVertex sVertex;
            sVertex.m_vecTexCoords = OrlVec2(static_cast<float>(x) / nSide, static_cast<float>(y) / nSide);
            sLod.m_vVertices.push_back(sVertex);
        }
    for (int y = 0; y < nSide; ++y)
        for (int x = 0; x < nSide; ++x)
        {
            const int n = y * (nSide + 1) + x;
            sLod.m_vTriangles.insert(sLod.m_vTriangles.end(),
                                     {n, n + 1, n + nSide + 1, n + 1, n + nSide + 2, n + nSide + 1});
        }
    for (auto _ : cState)
    {
        sMesh.m_bUnwrappedUVs = true;
        CAssets::HandleUnwrappedUVs(sMesh, sLod);
        benchmark::DoNotOptimize(sMesh.m_bUnwrappedUVs);
    }
}
BENCHMARK(BM_UnwrappedUVTest)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
