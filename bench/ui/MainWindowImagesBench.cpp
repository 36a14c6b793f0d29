// The main window's image resampling, as an image asset is scaled to a texture size: a 4096 x 4096 RGBA
// image to 1024 x 1024, colour and alpha each scaled smoothly.
#include "ui/shell/MainWindow.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace
{
// Target: at most 100 ms.
void BM_ResizeImageData4096RgbaTo1024(benchmark::State& cState)
{
    MainWindow cWindow(false, true);
    const int nSide = 4096;
    std::vector<unsigned char> vPixels(static_cast<std::size_t>(nSide) * nSide * 4);
    for (std::size_t i = 0; i < vPixels.size(); ++i)
        vPixels[i] = static_cast<unsigned char>((i * 131) >> 5);
    for (auto _ : cState)
    {
        const std::unique_ptr<unsigned char[]> pResult(
            cWindow.ResizeImageData(nSide, nSide, 4, vPixels.data(), 1024, 1024));
        benchmark::DoNotOptimize(pResult.get());
    }
}
BENCHMARK(BM_ResizeImageData4096RgbaTo1024)->Unit(benchmark::kMillisecond);
} // namespace
