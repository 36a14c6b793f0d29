// Writing the compiled model of about 300,000 triangles (the fixture of tests/support/geometry) as a
// binary FBX file with its material file, on one thread. Bytes are the FBX file's size per second.
#include "export/CFbxExporter.h"
#include "geometry/CTreeGeometry.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace
{
constexpr std::size_t c_uiTriangles = 300000;

class CBenchFbxExporter : public CTreeGeometryFBXExporter
{
protected:
    bool IsCancelled() const override { return false; }
};

void BM_FbxExport(benchmark::State& state)
{
    omp_set_num_threads(1);
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GroupingHierarchyLevel = 1;
    sOptions.IncludeBones = state.range(0) != 0;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, c_uiTriangles);
    CTreeGeometryExporter::PrepareForExport(cGeometry);
    QTemporaryDir cDir;
    const std::string strPath = cDir.filePath("tree.fbx").toStdString();
    CBenchFbxExporter cExporter;
    std::uintmax_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(&cGeometry, strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes = std::filesystem::file_size(strPath);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(uiBytes));
    state.counters["file_bytes"] = static_cast<double>(uiBytes);
}
BENCHMARK(BM_FbxExport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
