// An immediate-mode buffer of 1M vertices, each with a colour, a normal and two texture coordinates, as
// the nodes' render geometry records them: FinishVertices alone (packing the 40-byte records into the
// scratch and uploading them; target: at most 100 ms, at least 6.4 M vertices a second on the one core
// the GL thread runs on), and the recording calls with the finish. The GL is finished before the clock
// stops; the buffer is cleared outside the timing.
#include "framework/OrlGeometryBuffer.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

namespace
{
constexpr int c_nVertices = 1000000;

void Record(OrlImmediateModeBuffer& cBuffer)
{
    for (int i = 0; i < c_nVertices; ++i)
    {
        const float f = static_cast<float>(i) * 0.001f;
        cBuffer.Color4(0.5f, 0.25f, 1.0f, 1.0f);
        cBuffer.Normal(0.0f, 0.0f, 1.0f);
        cBuffer.TexCoord2(0, f, 1.0f - f);
        cBuffer.Vertex3(f, 2.0f * f, 0.5f);
    }
}

void BM_ImmediateModeFinish1M(benchmark::State& state)
{
    OrlImmediateModeBuffer cBuffer(200);
    cBuffer.SetReserveAmount(c_nVertices);
    for (auto _ : state)
    {
        state.PauseTiming();
        cBuffer.Clear();
        cBuffer.SetReserveAmount(c_nVertices);
        Record(cBuffer);
        glFinish();
        state.ResumeTiming();
        cBuffer.FinishVertices();
        glFinish();
    }
    if (cBuffer.VertexSize() != 40)
        state.SkipWithError("the records were not packed");
    state.SetItemsProcessed(state.iterations() * c_nVertices);
}
BENCHMARK(BM_ImmediateModeFinish1M)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImmediateModeRecordAndFinish1M(benchmark::State& state)
{
    OrlImmediateModeBuffer cBuffer(200);
    for (auto _ : state)
    {
        state.PauseTiming();
        cBuffer.Clear();
        cBuffer.SetReserveAmount(c_nVertices);
        glFinish();
        state.ResumeTiming();
        Record(cBuffer);
        cBuffer.FinishVertices();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * c_nVertices);
}
BENCHMARK(BM_ImmediateModeRecordAndFinish1M)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
