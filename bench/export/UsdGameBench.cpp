// The game USD stage of the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry) on one thread and on sixteen, texture packing aside (no packer chosen); and
// the leaf references of 50,000 leaves of one mesh asset in one batch: the shared meshes and the point
// instancer. Bytes are the stage's text written per second; "digest" is a hash of the file, the same on
// every thread count. With DV_USD_KEEP set, the last file of each is kept as $DV_USD_KEEP_<folder>_<threads>.usd.
#include "bench/support/ExportScene.h"
#include "export/usd/CUsdExporter.h"
#include "geometry/CTreeGeometry.h"
#include "model/tree/CTreeModel.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// FNV-1a of the file, folded to the 53 bits a counter keeps exactly.
double Digest(const std::string& strPath)
{
    std::ifstream cIn(strPath, std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(cIn)), std::istreambuf_iterator<char>());
    std::uint64_t uiHash = 14695981039346656037ull;
    for (const char c : strBytes)
        uiHash = (uiHash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return static_cast<double>(uiHash >> 11);
}

// Exports the geometry once per iteration; the bytes written and the last file's digest.
void Run(benchmark::State& state, CTreeGeometry& cGeometry, const std::string& strName)
{
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / strName;
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.usd").string();
    CTreeGeometryUSDGameExporter cExporter;
    std::size_t uiBytes = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(&cGeometry, strPath))
        {
            state.SkipWithError("the export failed");
            break;
        }
        uiBytes += static_cast<std::size_t>(std::filesystem::file_size(strPath));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    state.counters["digest"] = Digest(strPath);
    if (const char* pszKeep = std::getenv("DV_USD_KEEP"))
        std::filesystem::copy_file(
            strPath, std::string(pszKeep) + "_" + strName + "_" + std::to_string(state.range(0)) + ".usd",
            std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove_all(cFolder);
    omp_set_num_threads(omp_get_num_procs());
}

void BM_UsdGameExport(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    dvtest::CGeometryBuilder cBuilder;
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
    CTreeGeometry cGeometry(nullptr, sOptions);
    dvbench::MakeExportModel(cBuilder, cGeometry, 300000);
    cGeometry.m_sRootBatch.m_strName = "Tree";
    Run(state, cGeometry, "dv_usd_game_bench");
}
BENCHMARK(BM_UsdGameExport)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_UsdLeafReferences(benchmark::State& state)
{
    omp_set_num_threads(static_cast<int>(state.range(0)));
    CTreeModel cModel;
    cModel.GetAssets()->AddMeshAsset("Leaf card", 3);
    CAssets::SMesh& sMesh = *cModel.GetAssets()->FindMesh(3);
    for (int i = 0; i < 4; ++i)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition = OrlVec3(static_cast<float>(i & 1), static_cast<float>(i >> 1), 0.0f);
        sVertex.m_vecTexCoords = OrlVec2(sVertex.m_vecPosition.x, sVertex.m_vecPosition.y);
        sMesh.m_vLods[0].m_vVertices.push_back(sVertex);
    }
    sMesh.m_vLods[0].m_vQuads = {0, 1, 3, 2};
    SExportOptions sOptions;
    sOptions.GameMode = true;
    sOptions.IncludeLeafReferences = true;
    CTreeGeometry cGeometry(&cModel, sOptions);
    cGeometry.m_mapMaterials[1].m_nId = 1;
    cGeometry.m_mapMaterials[1].m_strName = "Leaf";
    const int nLeaves = 50000;
    cGeometry.m_vecChunks.resize(nLeaves);
    std::uint32_t u = 7u;
    const auto fnNext = [&u]()
    {
        u = u * 1664525u + 1013904223u;
        return static_cast<float>(u >> 8) / 16777216.0f;
    };
    cGeometry.m_sRootBatch.m_strName = "Tree";
    auto* pLeaves = new STreeGeometryBatch;
    pLeaves->m_strName = "Leaves";
    cGeometry.m_sRootBatch.m_vecChildren.push_back(pLeaves);
    for (STreeGeometryChunk& sChunk : cGeometry.m_vecChunks)
    {
        sChunk.m_eGeometryType = GEOMETRY_LEAVES;
        sChunk.m_nMaterial = 1;
        sChunk.m_nMeshId = 3;
        sChunk.m_vecLeafPosition = OrlVec3(10.0f * fnNext(), 10.0f * fnNext(), 20.0f * fnNext());
        sChunk.m_vecLeafRotation = OrlVec4(fnNext(), fnNext(), 1.0f, 360.0f * fnNext());
        sChunk.m_fLeafScale = 0.5f + fnNext();
        pLeaves->m_mapLeafReferences[1].push_back(&sChunk);
    }
    Run(state, cGeometry, "dv_usd_leaf_bench");
}
BENCHMARK(BM_UsdLeafReferences)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
} // namespace
