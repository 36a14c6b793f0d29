// Read-back of a 4096 x 4096 pass as the render-mode image renderer reads it (target: at most 200 ms):
// the resolve framebuffer read row by row into a 24-bit bitmap's scan lines as bytes, and into a
// three-half-float bitmap as half floats (the EXR output). Each iteration clears the framebuffer with a
// colour of its own, so that no read can be served from an earlier one.
#include "render/draw/ImageReadBack.h"

#include <FreeImage.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <QOpenGLFramebufferObject>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int c_nSide = 4096;

void ReadBack(benchmark::State& state, bool bHalf)
{
    QOpenGLFramebufferObjectFormat cFormat;
    cFormat.setTextureTarget(GL_TEXTURE_2D);
    cFormat.setInternalTextureFormat(bHalf ? GL_RGBA16F : GL_RGBA);
    QOpenGLFramebufferObject cFrame(c_nSide, c_nSide, cFormat);
    FIBITMAP* pBitmap =
        bHalf ? FreeImage_AllocateT(FIT_RGB16, c_nSide, c_nSide) : FreeImage_Allocate(c_nSide, c_nSide, 24);
    if (!cFrame.isValid() || !cFrame.bind() || pBitmap == nullptr)
    {
        state.SkipWithError("no 4096 x 4096 framebuffer or bitmap");
        if (pBitmap != nullptr)
            FreeImage_Unload(pBitmap);
        return;
    }
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    int nRound = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        glClearColor(static_cast<float>(nRound++ % 7) / 7.0f, 0.5f, 0.25f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        state.ResumeTiming();
        ImageReadBack::ReadRows(pBitmap, c_nSide, 0, c_nSide, bHalf, GL_BGR,
                                bHalf ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE);
        benchmark::DoNotOptimize(FreeImage_GetBits(pBitmap));
    }
    glPopClientAttrib();
    cFrame.release();
    FreeImage_Unload(pBitmap);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * c_nSide * c_nSide);
}

void BM_ReadBackBytes4096(benchmark::State& state)
{
    ReadBack(state, false);
}
BENCHMARK(BM_ReadBackBytes4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadBackHalves4096(benchmark::State& state)
{
    ReadBack(state, true);
}
BENCHMARK(BM_ReadBackHalves4096)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
