// The SDK model file on the compiled model of about 300,000 triangles (the fixture of
// tests/support/geometry), one thread each:
// - the standard vertex program (data/vertex_packing/Standard) run and packed for every vertex of the
//   model's batches, items are vertices;
// - the table writing of an SDK file of that size apart from the program (bytes of the file per second);
// - the whole export to a file with the standard packer, items are vertices.
// Each reports a digest of its bytes, which stays the same for any speed change.
#include "bench/support/SkinDigest.h"
#include "export/databuffer/CSdkExporter.h"
#include "export/databuffer/SdkWriters.h"
#include "export/databuffer/VertexPacking.h"
#include "framework/OrlSysApp.h"
#include "geometry/CTreeGeometry.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// The benchmark program stands one level below the data folders, as the program does.
std::string ProgramFolder()
{
    // Resolving the /proc/self/exe link gives the folder of the running binary itself, so the
    // result does not depend on the working directory. This works only where /proc exists, and
    // canonical() throws if the link cannot be resolved.
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

class CBenchSysApp : public OrlSysApp
{
public:
    // BM_SdkExport installs an object of this class as the global application, so code that asks
    // it for the program's path during the export gets the benchmark's own folder.
    std::string GetExePath() const override { return ProgramFolder(); }
};

// The fixture shared by the program and export benchmarks: a geometry already batched and
// preprocessed when the constructor returns. Members are destroyed in reverse order, so the
// geometry goes before the builder it was made with.
struct SModel
{
    SModel()
    {
        SExportOptions sOptions;
        sOptions.GameMode = true;
        sOptions.GroupingLod = SExportOptions::GROUPING_LOD_ALL;
        sOptions.TexturePacking = "Standard";
        sOptions.SDKVertexPacking = "Standard";
        sOptions.SDKBillboardVertexPacking = "StandardBillboard";
        // The options are handed over here, so they must be filled in before this line. The
        // geometry gets no tree model; its content comes from the builder.
        m_pGeometry = std::make_unique<CTreeGeometry>(nullptr, sOptions);
        dvtest::MakeCompiledModel(m_cBuilder, *m_pGeometry, 300000);
        // The order matters: batching comes before the recursive pass that starts at the root
        // batch, and both totals are set to zero in between so that the pass does not start from
        // what batching left in them.
        m_pGeometry->Batch();
        m_pGeometry->m_nBatchCounter = 0;
        m_pGeometry->m_nPolygonTotal = 0;
        m_pGeometry->PreProcessBatchGeometryRecursive(&m_pGeometry->m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
        m_pGeometry->RecomputeBatchCount();
    }
    dvtest::CGeometryBuilder m_cBuilder;
    std::unique_ptr<CTreeGeometry> m_pGeometry;
};

// Appends a batch's own vertices first and then those of its children, depth first. This order
// decides the index at which a vertex is packed, and so the digest. The pointers refer into the
// batches' own vectors, which must not grow or be destroyed while the list is in use.
void CollectVertices(const STreeGeometryBatch& sBatch, std::vector<const SExportVertex*>& vecOut)
{
    for (const SExportVertex& sVertex : sBatch.m_vecVertices)
        vecOut.push_back(&sVertex);
    for (const STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        CollectVertices(*pChild, vecOut);
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const std::string& strPath)
{
    std::ifstream cFile(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(cFile)), std::istreambuf_iterator<char>());
}

void BM_StandardVertexProgram(benchmark::State& state)
{
    omp_set_num_threads(1);
    SModel sModel;
    std::vector<const SExportVertex*> vecVertices;
    CollectVertices(sModel.m_pGeometry->m_sRootBatch, vecVertices);
    const std::string strFolder = ProgramFolder() + "/../vertex_packing/";
    VertexPacking::SDefinition sDefinition;
    std::string strError;
    VertexPacking::CVertexProgram cProgram;
    // The definition has to be read first, because it names the program file that is loaded next.
    // If reading fails, the || skips Prepare, and strError still holds the first message.
    if (!VertexPacking::ReadDefinition(strFolder + "Standard.xml", sDefinition, strError) ||
        !cProgram.Prepare(ReadText(strFolder + sDefinition.m_strProgram), sDefinition.m_strProgram, strError))
    {
        state.SkipWithError(strError.c_str());
        return;
    }
    // One buffer per stream, sized before the timing starts: 1,000 vertices at a stride of 32 need
    // 32,000 bytes. resize() fills with zeros, so a byte that packing leaves alone is still the
    // same on each run.
    std::vector<std::vector<unsigned char>> vecData(sDefinition.m_vecStreams.size());
    for (std::size_t s = 0; s < vecData.size(); ++s)
        vecData[s].resize(vecVertices.size() * sDefinition.m_vecStreams[s].m_uiStride);
    std::size_t uiItems = 0;
    for (auto _ : state)
    {
        // Emptied on each pass so that entries from the previous one do not pile up.
        cProgram.GetBatches().clear();
        // Declared outside the vertex loop, so a field the loop does not assign is not reset
        // between vertices.
        VertexPacking::SVertexInputs sInputs;
        for (std::size_t i = 0; i < vecVertices.size(); ++i)
        {
            const SExportVertex& v = *vecVertices[i];
            for (int k = 0; k < 3; ++k)
            {
                sInputs.m_afAnchor[k] = v.m_vecAnchor[k];
                sInputs.m_afOffset[k] = v.m_vecOffset[k];
                sInputs.m_afNormal[k] = v.m_vecNormal[k];
                sInputs.m_afTangent[k] = v.m_vecTangent[k];
                sInputs.m_afVertexColor[k] = v.m_vecVertexColor[k];
                sInputs.m_afWindBranch1Position[k] = v.m_afWind[k];
            }
            sInputs.m_afTexcoord[0] = v.m_vecTexCoord.x;
            sInputs.m_afTexcoord[1] = v.m_vecTexCoord.y;
            if (!cProgram.Run(sInputs, strError))
            {
                state.SkipWithError(strError.c_str());
                return;
            }
            // Pack is given only the stream layout, the buffers and the vertex index, so it relies
            // on the Run just before it for the values.
            cProgram.Pack(sDefinition.m_vecStreams, vecData, i);
        }
        uiItems += vecVertices.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(uiItems));
    // Each pass overwrites the same buffers, so this covers the last pass. The running value
    // carries over from one stream to the next, and a 32-bit result fits a double exactly.
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    for (const std::vector<unsigned char>& vecStream : vecData)
        dvbench::AddBytesDigest(vecStream.data(), vecStream.size(), uiDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_StandardVertexProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdkTableWriting(benchmark::State& state)
{
    using namespace DravolithDataBuffer::DravolithSDK;
    omp_set_num_threads(1);
    // Three levels of the size the standard packer gives the model: 300,000 vertices of 72 bytes in two
    // streams and 900,000 indices, and 4,000 draw calls.
    CTreeWriter cTree;
    // Each level holds 300,000 * 72 = 21,600,000 vertex bytes and 3,600,000 index bytes, so the
    // three levels carry 75,600,000 bytes besides their tables.
    for (int nLod = 0; nLod < 3; ++nLod)
    {
        CLodInfoWriter sInfo;
        sInfo.m_vecDrawCalls.resize(4000);
        CLodDataWriter sData;
        for (std::uint32_t uiStride : {32u, 40u})
        {
            CVertexStreamDataWriter sStream;
            sStream.m_uiStride = uiStride;
            sStream.m_vecData.resize(300000u * uiStride);
            // A repeatable pattern that keeps the low byte of i * 7 + level: at level 0, i = 37
            // gives 259, stored as 3. The level shifts the pattern, so the three levels differ.
            for (std::size_t i = 0; i < sStream.m_vecData.size(); ++i)
                sStream.m_vecData[i] = static_cast<unsigned char>(i * 7u + static_cast<unsigned>(nLod));
            sData.m_vecStreams.push_back(sStream);
            CVertexStreamInfoWriter sStreamInfo;
            // The info list repeats the strides of the data list in the same order; entry n of one
            // describes entry n of the other. The levels pushed below are paired in the same way.
            sStreamInfo.m_uiStride = uiStride;
            sInfo.m_vecStreams.push_back(sStreamInfo);
        }
        sData.m_uiIndexSize = 4;
        sData.m_uiIndexCount = 900000;
        sData.m_vecIndices.resize(900000u * 4u, static_cast<unsigned char>(nLod));
        cTree.m_vecLodInfo.push_back(sInfo);
        cTree.m_vecLodData.push_back(sData);
    }
    std::size_t uiBytes = 0;
    std::vector<unsigned char> vecLast;
    for (auto _ : state)
    {
        std::vector<unsigned char> vecFile = DravolithDataBuffer::FileBytes(cTree);
        benchmark::DoNotOptimize(vecFile.data());
        uiBytes += vecFile.size();
        // Keeps the newest file for the digest without copying it. The buffer swapped out is freed
        // at the end of the iteration, within the timing.
        vecLast.swap(vecFile);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(uiBytes));
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(vecLast.data(), vecLast.size(), uiDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_SdkTableWriting)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SdkExport(benchmark::State& state)
{
    omp_set_num_threads(1);
    CBenchSysApp cSysApp;
    OrlSysApp* pPrevious = OrlSysApp::m_pOrlSysApp;
    OrlSysApp::m_pOrlSysApp = &cSysApp;
    SModel sModel;
    std::vector<const SExportVertex*> vecVertices;
    // Needed only for the item count; the exporter works from the geometry itself.
    CollectVertices(sModel.m_pGeometry->m_sRootBatch, vecVertices);
    const std::filesystem::path cFolder = std::filesystem::temp_directory_path() / "dv_sdk_bench";
    // Clears what an interrupted run may have left, so the file read back later cannot be an old
    // one.
    std::filesystem::remove_all(cFolder);
    std::filesystem::create_directories(cFolder);
    const std::string strPath = (cFolder / "tree.dvsdk").string();
    CSdkExporter cExporter;
    std::size_t uiItems = 0;
    for (auto _ : state)
    {
        if (!cExporter.Export(sModel.m_pGeometry.get(), strPath))
        {
            state.SkipWithError("the export failed");
            // Leaving by break, not return, lets the clean-up below run after a failure too.
            break;
        }
        uiItems += vecVertices.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(uiItems));
    // Read after the timing and before the folder is removed. If there is no file, the text is
    // empty and the "bytes" counter shows 0.
    const std::string strFile = ReadText(strPath);
    std::uint32_t uiDigest = dvbench::c_uiDigestStart;
    dvbench::AddBytesDigest(strFile.data(), strFile.size(), uiDigest);
    state.counters["digest"] = static_cast<double>(uiDigest);
    state.counters["bytes"] = static_cast<double>(strFile.size());
    std::filesystem::remove_all(cFolder);
    // cSysApp is a local object, so the global pointer must stop referring to it before the
    // function returns.
    OrlSysApp::m_pOrlSysApp = pPrevious;
    omp_set_num_threads(omp_get_num_procs());
}
BENCHMARK(BM_SdkExport)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
