// Writing the compiled model of about 300,000 triangles (the fixture of tests/support/geometry) as a
// binary FBX file: the whole export with its scene and material file on one thread and on sixteen, and
// the file's writing alone (its records turned into bytes and written through a temporary file) on all
// cores, its arrays stored as they are or deflated. Bytes are the FBX file's size per second. The files
// go to shared memory where the machine has it, so that the figures are the program's, not the disk's.
#include "export/fbx/CFbxExporter.h"
#include "export/fbx/CFbxSaveFileOutput.h"
#include "framework/OrlSaveFile.h"
#include "geometry/CTreeGeometry.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxBinaryWriter.h"
#include "platform/fbx/FbxRecord.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::size_t c_uiTriangles = 300000;

class CBenchFbxExporter : public CTreeGeometryFBXExporter
{
protected:
    bool IsCancelled() const override { return false; }
};

// A folder for the written files: in shared memory where there is one.
std::unique_ptr<QTemporaryDir> MakeOutputFolder()
{
    if (std::filesystem::is_directory("/dev/shm"))
        return std::make_unique<QTemporaryDir>("/dev/shm/fbxbench-XXXXXX");
    return std::make_unique<QTemporaryDir>();
}

// Arguments: bones (0 or 1), threads.
void BM_FbxExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(1)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GroupingHierarchyLevel = 1;
    sOptions.IncludeBones = state.range(0) != 0;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, c_uiTriangles);
    CTreeGeometryExporter::PrepareForExport(cGeometry);
    const std::unique_ptr<QTemporaryDir> pDir = MakeOutputFolder();
    const std::string strPath = pDir->filePath("tree.fbx").toStdString();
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
    // The benchmarks after this one run on all cores.
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_FbxExport)
    ->ArgsProduct({{0, 1}, {1, 16}})
    ->ArgNames({"bones", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The records of the exported model with its skeleton, read back from an export.
bool ExportedRecords(fbxsdk::CFbxRecordTree& rTree)
{
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GroupingHierarchyLevel = 1;
    sOptions.IncludeBones = true;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, c_uiTriangles);
    CTreeGeometryExporter::PrepareForExport(cGeometry);
    const std::unique_ptr<QTemporaryDir> pDir = MakeOutputFolder();
    const std::string strPath = pDir->filePath("tree.fbx").toStdString();
    CBenchFbxExporter cExporter;
    if (!cExporter.Export(&cGeometry, strPath))
        return false;
    std::ifstream cFile(strPath, std::ios::binary);
    const std::vector<std::uint8_t> vBytes((std::istreambuf_iterator<char>(cFile)),
                                           std::istreambuf_iterator<char>());
    std::string strError;
    return fbxsdk::CFbxBinaryReader::Read(vBytes.data(), vBytes.size(), rTree, strError);
}

// The writer's options for a zlib level of the arrays, 0 for none.
fbxsdk::CFbxBinaryWriter::SOptions WriterOptions(std::int64_t nLevel)
{
    fbxsdk::CFbxBinaryWriter::SOptions sOptions;
    if (nLevel == 0)
        sOptions.m_nCompressFrom = SIZE_MAX;
    else
        sOptions.m_iLevel = static_cast<int>(nLevel);
    return sOptions;
}

// The file's bytes in memory. Argument: the zlib level of the arrays, 0 for none.
void BM_FbxRecordsToBytes(benchmark::State& state)
{
    fbxsdk::CFbxRecordTree cTree;
    if (!ExportedRecords(cTree))
    {
        state.SkipWithError("the export failed");
        return;
    }
    const fbxsdk::CFbxBinaryWriter::SOptions sOptions = WriterOptions(state.range(0));
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        std::string strBytes;
        std::string strError;
        if (!fbxsdk::CFbxBinaryWriter::Write(cTree, 7400, sOptions, strBytes, strError))
        {
            state.SkipWithError("the records could not be written");
            break;
        }
        uiBytes = strBytes.size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(uiBytes));
    state.counters["file_bytes"] = static_cast<double>(uiBytes);
}
BENCHMARK(BM_FbxRecordsToBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file written, straight from the records' arrays as the export writes it. Argument: the zlib level
// of the arrays, 0 for none.
void BM_FbxWrite(benchmark::State& state)
{
    fbxsdk::CFbxRecordTree cTree;
    if (!ExportedRecords(cTree))
    {
        state.SkipWithError("the export failed");
        return;
    }
    const fbxsdk::CFbxBinaryWriter::SOptions sOptions = WriterOptions(state.range(0));
    const std::unique_ptr<QTemporaryDir> pDir = MakeOutputFolder();
    const std::string strPath = pDir->filePath("tree.fbx").toStdString();
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        std::string strError;
        OrlSaveFile cFile(strPath);
        CFbxSaveFileOutput cOutput(cFile);
        if (!cFile.Open(false) ||
            !fbxsdk::CFbxBinaryWriter::Write(cTree, 7400, sOptions, cOutput, strError) || !cFile.Commit())
        {
            state.SkipWithError("the file could not be written");
            break;
        }
        uiBytes = std::filesystem::file_size(strPath);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(uiBytes));
    state.counters["file_bytes"] = static_cast<double>(uiBytes);
}
BENCHMARK(BM_FbxWrite)->Arg(0)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
