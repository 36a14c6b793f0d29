// Reading and writing a binary FBX file of one mesh with a million polygon corners, its arrays
// zlib-compressed: the records alone, and the whole scene with every index checked.
#include "platform/fbx/Fbx.h"
#include "platform/fbx/FbxBinaryReader.h"
#include "platform/fbx/FbxRecord.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

using namespace fbxsdk;

namespace
{
constexpr int c_nSide = 500; // 500 × 500 quads: a million corners

// A wavy grid with per-corner normals, per-point UVs indexed by corner, and per-point colours.
void BuildGrid(FbxScene* pScene)
{
    FbxNode* pNode = FbxNode::Create(pScene, "Grid");
    pScene->GetRootNode()->AddChild(pNode);
    FbxMesh* pMesh = FbxMesh::Create(pScene, "GridMesh");
    pNode->SetNodeAttribute(pMesh);
    // Points are shared between neighbouring quads: 501 × 501 = 251,001 of them serve the million
    // corners, so data kept per point is about a quarter of the size of data kept per corner.
    const int nPoints = (c_nSide + 1) * (c_nSide + 1);
    pMesh->InitControlPoints(nPoints);
    FbxLayerElementUV* pUV = pMesh->CreateElementUV("uv0");
    pUV->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    // The direct array gets one UV for each point and the index array one entry for each corner,
    // so both arrays grow in separate loops below.
    pUV->SetReferenceMode(FbxLayerElement::eIndexToDirect);
    FbxLayerElementVertexColor* pColors = pMesh->CreateElementVertexColor();
    pColors->SetMappingMode(FbxLayerElement::eByControlPoint);
    for (int y = 0; y <= c_nSide; ++y)
    {
        for (int x = 0; x <= c_nSide; ++x)
        {
            const double u = static_cast<double>(x) / c_nSide, v = static_cast<double>(y) / c_nSide;
            // Points are numbered row by row, y * 501 + x, so (2, 1) is point 503. The UVs and
            // colours are appended in this same order, which lets one index address all three;
            // changing the loop order would break that match.
            pMesh->SetControlPointAt(FbxVector4(x, y, std::sin(0.1 * x) * std::cos(0.13 * y)),
                                     y * (c_nSide + 1) + x);
            pUV->GetDirectArray().Add(FbxVector2(u, v));
            pColors->GetDirectArray().Add(FbxColor(u, v, 0.5));
        }
    }
    FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
    pNormals->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    std::vector<int> vCorners;
    std::vector<int> vSizes(static_cast<std::size_t>(c_nSide) * c_nSide, 4);
    vCorners.reserve(vSizes.size() * 4);
    for (int y = 0; y < c_nSide; ++y)
    {
        for (int x = 0; x < c_nSide; ++x)
        {
            const int i = y * (c_nSide + 1) + x;
            // Goes round the quad's edge rather than row by row, so that the polygon does not
            // cross itself: the quad at i = 0 has the corners 0, 1, 502, 501.
            for (int iCorner : {i, i + 1, i + c_nSide + 2, i + c_nSide + 1})
            {
                vCorners.push_back(iCorner);
                pUV->GetIndexArray().Add(iCorner);
                const FbxVector4 p = pMesh->GetControlPointAt(iCorner);
                // Depends only on the point's position, so corners that share a point get equal
                // normals, yet each is stored again: a million in the direct array.
                FbxVector4 n(-0.1 * std::cos(0.1 * p[0]), 0.13 * std::sin(0.13 * p[1]), 1.0, 0.0);
                n.Normalize();
                pNormals->GetDirectArray().Add(n);
            }
        }
    }
    // The sizes split the corner list into runs of four. The normals and UV indices were added in
    // the order of this list, so corner k of the mesh owns entry k of both.
    pMesh->SetPolygons(std::move(vCorners), vSizes);
}

// Builds the file on the first call and keeps it for the whole run. Callers fetch it before their
// timing loop, so the build is not measured.
const std::string& GridFile()
{
    static const std::string c_strFile = []
    {
        FbxManager* pManager = FbxManager::Create();
        FbxScene* pScene = FbxScene::Create(pManager, "");
        BuildGrid(pScene);
        std::string strBytes = FbxExporter::ExportToMemory(*pScene, 7500);
        // The exported bytes are in a string of their own, so they outlive the manager and its
        // scene.
        pManager->Destroy();
        return strBytes;
    }();
    return c_strFile;
}

void BM_ReadRecords(benchmark::State& state)
{
    const std::string& strFile = GridFile();
    for (auto _ : state)
    {
        // A fresh tree for each round, so its construction and release are timed along with the
        // read.
        CFbxRecordTree cTree;
        std::string strError;
        const bool bRead = CFbxBinaryReader::Read(reinterpret_cast<const std::uint8_t*>(strFile.data()),
                                                  strFile.size(), cTree, strError);
        benchmark::DoNotOptimize(bRead);
    }
    // Counts the bytes of the compressed file, not of the unpacked arrays.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(strFile.size()));
    state.counters["corners"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 4.0 * c_nSide * c_nSide, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadRecords)->Unit(benchmark::kMillisecond);

void BM_ImportScene(benchmark::State& state)
{
    const std::string& strFile = GridFile();
    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "");
    FbxImporter* pImporter = FbxImporter::Create(pManager, "");
    for (auto _ : state)
    {
        const bool bImported = pImporter->ImportFromMemory(strFile.data(), strFile.size(), pScene);
        // Marking the run as failed does not leave the loop body at once, and the manager is still
        // destroyed after the loop.
        if (!bImported)
            state.SkipWithError(pImporter->GetStatus().GetErrorString());
        benchmark::DoNotOptimize(bImported);
    }
    pManager->Destroy();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(strFile.size()));
    state.counters["corners"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 4.0 * c_nSide * c_nSide, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportScene)->Unit(benchmark::kMillisecond);

void BM_ExportScene(benchmark::State& state)
{
    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "");
    BuildGrid(pScene);
    std::size_t nBytes = 0;
    for (auto _ : state)
    {
        const std::string strBytes = FbxExporter::ExportToMemory(*pScene, 7500);
        // The string dies with each round, so its size is carried out of the loop for the byte
        // rate.
        nBytes = strBytes.size();
        benchmark::DoNotOptimize(strBytes.data());
    }
    pManager->Destroy();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(nBytes));
}
BENCHMARK(BM_ExportScene)->Unit(benchmark::kMillisecond);
} // namespace
