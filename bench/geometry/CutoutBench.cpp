// The adaptive cutout of a 2048 × 2048 image (a leaf-like blob with a stem), with the default
// controls and with a spliced centre, and the grid cutout of the same image.
#include "framework/OrlImage.h"
#include "geometry/CCutoutGeometry.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// The image is built by the static's initialiser on the first call and shared by later ones.
// RunCutout calls this before its loop, so building the image is never timed.
const OrlImage& LeafImage()
{
    static const OrlImage s_cImage = []
    {
        constexpr std::uint32_t c_uiSide = 2048;
        OrlImage cImage;
        cImage.Create(c_uiSide, c_uiSide, 4);
        std::uint8_t* pData = cImage.GetRawData();
        for (std::uint32_t r = 0; r < c_uiSide; ++r)
        {
            for (std::uint32_t c = 0; c < c_uiSide; ++c)
            {
                // Pixel centres map to x from -0.5 to 0.5 and y from -0.55 to 0.45.
                const float x = (float(c) + 0.5f) / c_uiSide - 0.5f, y = (float(r) + 0.5f) / c_uiSide - 0.55f;
                // The half width is 0.3 (about 614 pixels) at y = 0 and shrinks to 0 at y = ±0.42.
                // Beyond that the fmax keeps the root's argument from going negative, and a width
                // of 0 fails the strict comparison below, so the blade ends there.
                const float fWidth = 0.3f * std::sqrt(std::fmax(0.0f, 1.0f - (y / 0.42f) * (y / 0.42f)));
                const bool bBlade = std::fabs(x + 0.05f * std::sin(6.0f * y)) < fWidth;
                // The stem shows on its own from y = -0.53 to -0.42, where there is no blade.
                const bool bStem = std::fabs(x) < 0.01f && y < 0.0f && y > -0.53f;
                // Only the fourth byte of a pixel is written here, so the shape lives in alpha
                // alone.
                pData[(std::size_t(r) * c_uiSide + c) * 4 + 3] = (bBlade || bStem) ? 255 : 0;
            }
        }
        return cImage;
    }();
    return s_cImage;
}

void RunCutout(benchmark::State& state, const SCutoutControls& sControls)
{
    const OrlImage& cImage = LeafImage();
    CCutoutGeometry cCutout;
    cCutout.SetImage(&cImage);
    for (auto _ : state)
    {
        cCutout.RecomputeGeometry(sControls);
        benchmark::DoNotOptimize(cCutout.GetArea());
    }
}

void BM_CutoutAdaptive2048(benchmark::State& state)
{
    RunCutout(state, SCutoutControls());
}
BENCHMARK(BM_CutoutAdaptive2048)->Unit(benchmark::kMillisecond);

void BM_CutoutAdaptiveCentred2048(benchmark::State& state)
{
    SCutoutControls s;
    s.m_nPoints = 20;
    s.m_eCenter = SCutoutControls::CENTER_AUTO;
    RunCutout(state, s);
}
BENCHMARK(BM_CutoutAdaptiveCentred2048)->Unit(benchmark::kMillisecond);

void BM_CutoutGrid2048(benchmark::State& state)
{
    SCutoutControls s;
    s.m_nMethod = 1;
    s.m_nGridColumns = 6;
    s.m_nGridRows = 8;
    RunCutout(state, s);
}
BENCHMARK(BM_CutoutGrid2048)->Unit(benchmark::kMillisecond);
} // namespace
