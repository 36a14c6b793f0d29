// The vertex editor on a skin of a million vertices (a 1000 x 1000 sheet, one unit apart): the soft
// selection of a 100 x 100 block of selected vertices with a falloff reaching five vertices out, and the
// pass of a computation that writes the stored moves and rotations into the skin. One thread.
#include "geometry/CSkin.h"
#include "geometry/CVertexEditor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr unsigned int c_uiSide = 1000;

void MakeSheet(CSkin& cSkin)
{
    cSkin.SetNumVertices(c_uiSide * c_uiSide);
    for (unsigned int y = 0; y < c_uiSide; ++y)
    {
        for (unsigned int x = 0; x < c_uiSide; ++x)
        {
            cSkin.GetVertices()[y * c_uiSide + x].m_vecPosition = OrlVec3(
                static_cast<float>(x), static_cast<float>(y), 0.01f * static_cast<float>((x + y) % 7));
        }
    }
    // The editor needs triangles only for the mesh scale: a strip along the first row is enough.
    cSkin.SetNumIndices(3 * (c_uiSide - 2));
    for (unsigned int t = 0; t + 2 < c_uiSide; ++t)
    {
        for (unsigned int k = 0; k < 3; ++k)
            cSkin.GetIndices()[3 * t + k] = t + k;
    }
}

void BM_VertexEditorSoftSelection(benchmark::State& cState)
{
    CSkin cSkin;
    MakeSheet(cSkin);
    CVertexEditor cEditor(0, 0);
    cEditor.InitFromSkin(nullptr, &cSkin, 0, 0);
    cEditor.SetSoftSelection(true);
    for (unsigned int y = 450; y < 550; ++y)
    {
        for (unsigned int x = 450; x < 550; ++x)
            cEditor.Vertices()[y * c_uiSide + x].m_bSelected = true;
    }
    for (auto _ : cState)
    {
        cEditor.UpdateSoftSelection(5.0f, CVertexEditor::FALLOFF_S_CURVE);
        benchmark::DoNotOptimize(cEditor.Vertices().data());
    }
    cState.counters["selected"] = static_cast<double>(cEditor.GetSelectedCount());
}
BENCHMARK(BM_VertexEditorSoftSelection)->Unit(benchmark::kMillisecond);

void BM_VertexEditorApplyEdits(benchmark::State& cState)
{
    CSkin cSkin;
    MakeSheet(cSkin);
    CVertexEditor cEditor(0, 0);
    cEditor.InitFromSkin(nullptr, &cSkin, 0, 0);
    for (size_t i = 0; i < cEditor.Moves().size(); ++i)
    {
        cEditor.Moves()[i] = OrlVec3(0.0f, 0.0f, 0.001f * static_cast<float>(i % 13));
        cEditor.Rotations()[i] = OrlMatrix3::Rotation(OrlVec3(1.0f, 0.0f, 0.0f), static_cast<float>(i % 17));
    }
    for (auto _ : cState)
    {
        cEditor.ApplyEditsToSkin();
        cEditor.ApplyRotateEditsToSkin();
        benchmark::DoNotOptimize(cSkin.GetVertices());
    }
}
BENCHMARK(BM_VertexEditorApplyEdits)->Unit(benchmark::kMillisecond);
} // namespace
