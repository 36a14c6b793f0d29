// The dilation of unwrapped maps without a context: the streak map of a 2048 x 2048 opacity and its
// application to one layer.
#include "export/core/CaptureDrawServices.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include <QImage>

#include <benchmark/benchmark.h>

namespace
{
// The dilation of an atlas's layers from its opacity: the streak map of a 2048 x 2048 opacity with a
// few hundred opaque islands, then its application to one layer.
void BM_AtlasStreakMap2048(benchmark::State& state)
{
    SCaptureServices sServices = MakeCaptureServices();
    CCaptureServicesScope cScope(sServices);
    QImage cOpacity(2048, 2048, QImage::Format_RGB32);
    cOpacity.fill(qRgb(0, 0, 0));
    for (int y = 0; y < 2048; ++y)
    {
        for (int x = 0; x < 2048; ++x)
        {
            if ((x / 64 + y / 64) % 3 == 0 && x % 64 > 8 && y % 64 > 8)
                cOpacity.setPixel(x, y, qRgb(255, 255, 255));
        }
    }
    QImage cLayer(2048, 2048, QImage::Format_RGB32);
    cLayer.fill(qRgb(10, 200, 30));
    for (auto _ : state)
    {
        QImage cWork = cLayer;
        CTreeGeometry::DilateUnwrappedMaps(cOpacity, {&cWork});
        benchmark::DoNotOptimize(cWork.constBits());
    }
}
BENCHMARK(BM_AtlasStreakMap2048)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
