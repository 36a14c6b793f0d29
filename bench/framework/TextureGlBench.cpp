// A file texture's upload: a 4096 x 4096 picture with its whole mip chain built here and uploaded
// (target: at most 150 ms), the GL finished before the clock stops.
#include "framework/OrlImage.h"
#include "framework/OrlTexture.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{
void BM_TextureWithMipChain4096(benchmark::State& state)
{
    OrlImage cImage;
    if (!cImage.Create(4096, 4096, 4))
    {
        state.SkipWithError("no image");
        return;
    }
    std::uint8_t* pPixels = cImage.GetRawData();
    for (std::size_t i = 0; i < std::size_t(4096) * 4096 * 4; ++i)
        pPixels[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 14));
    for (auto _ : state)
    {
        GLuint uiTexture = OrlTexture::CreateTexture(cImage);
        glFinish();
        if (uiTexture == 0)
        {
            state.SkipWithError("the upload failed");
            return;
        }
        state.PauseTiming();
        glDeleteTextures(1, &uiTexture);
        glFinish();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 4096 * 4096);
}
BENCHMARK(BM_TextureWithMipChain4096)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
