// Opening an FBX scene of a million polygon corners: import, the change to Z-up axes and the
// triangulation of its quads (target: under a second on 16 cores); and loading it as a mesh asset
// level: the same with the mesh filling and the level's preparation (target: about two seconds on 16
// cores); and the mesh filling alone on a scene opened once. The argument is the thread count.
#include "assets/CAssets.h"
#include "assets/SceneContext.h"

#include "framework/OrlSaveFile.h"
#include "platform/fbx/Fbx.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// A Y-up grid of 500 × 500 quads (1,000,000 corners) with normals and coordinates by corner, written
// once.
std::string WriteGrid()
{
    const std::string strPath = "/tmp/dv-fbx-load-bench.fbx";
    // An existing file is reused unread, so after a change to the grid below the old file must be
    // deleted for the change to take effect.
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "rb"))
    {
        std::fclose(pFile);
        return strPath;
    }
    using namespace fbxsdk;
    FbxManager* pManager = FbxManager::Create();
    FbxScene* pScene = FbxScene::Create(pManager, "grid");
    // Y-up differs from the axes LoadFile wants, so the axis conversion really runs and is part of
    // the measurement.
    pScene->GetGlobalSettings().SetAxisSystem(FbxAxisSystem::MayaYUp);
    FbxNode* pNode = FbxNode::Create(pScene, "Grid");
    pScene->GetRootNode()->AddChild(pNode);
    FbxMesh* pMesh = FbxMesh::Create(pScene, "GridMesh");
    pNode->SetNodeAttribute(pMesh);
    const int nSide = 500;
    pMesh->InitControlPoints((nSide + 1) * (nSide + 1));
    // The heights repeat in steps of 0.01 from 0 to 0.10, so the grid is not flat: x = 1, y = 2
    // gives 13 % 11 = 2, a height of 0.02.
    for (int y = 0; y <= nSide; ++y)
        for (int x = 0; x <= nSide; ++x)
            pMesh->SetControlPointAt(FbxVector4(x * 0.1, 0.01 * ((x * 7 + y * 3) % 11), y * 0.1),
                                     y * (nSide + 1) + x);
    std::vector<int> vCorners, vSizes;
    vCorners.reserve(static_cast<std::size_t>(nSide) * nSide * 4);
    FbxLayerElementNormal* pNormals = pMesh->CreateElementNormal();
    pNormals->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    FbxLayerElementUV* pUV = pMesh->CreateElementUV("map");
    pUV->SetMappingMode(FbxLayerElement::eByPolygonVertex);
    for (int y = 0; y < nSide; ++y)
    {
        for (int x = 0; x < nSide; ++x)
        {
            const int a = y * (nSide + 1) + x;
            // Rows are nSide + 1 = 501 points long. For x = 2, y = 1, a is 503 and the corners are
            // 503, 1004, 1005 and 504, an order whose winding faces +Y like the normals.
            for (int i : {a, a + nSide + 1, a + nSide + 2, a + 1})
            {
                vCorners.push_back(i);
                pNormals->GetDirectArray().Add(FbxVector4(0, 1, 0, 0));
                // The point index is split back into column and row: 1005 is column 3, row 2,
                // giving (0.006, 0.004). Normals and coordinates are added once per corner, in
                // step with vCorners, as the mapping by polygon vertex requires.
                pUV->GetDirectArray().Add(
                    FbxVector2((i % (nSide + 1)) / double(nSide), (i / (nSide + 1)) / double(nSide)));
            }
            vSizes.push_back(4);
        }
    }
    pMesh->SetPolygons(std::move(vCorners), vSizes);
    FbxExporter* pExporter = FbxExporter::Create(pManager, "");
    pExporter->SetCompressionLevel(1);
    fbxsdk::CFbxMemoryOutput cOutput;
    // The scene is exported to memory first, and the file is written only if that succeeded. The
    // path is returned either way.
    if (pExporter->Initialize(strPath.c_str()) && pExporter->Export(pScene, cOutput))
    {
        OrlSaveFile cFile(strPath);
        if (cFile.Open(false))
        {
            cFile.Write(cOutput.GetBytes().data(), cOutput.GetBytes().size());
            cFile.Commit();
        }
    }
    pManager->Destroy();
    return strPath;
}

void BM_FbxLoadFileMillionCorners(benchmark::State& cState)
{
    const std::string strPath = WriteGrid();
    const int nThreads = omp_get_max_threads();
    // The OpenMP thread count outlasts this function, so the earlier value is kept and put back
    // for the benchmarks that follow.
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    for (auto _ : cState)
    {
        // LoadFile imports only once per context, so each pass needs a new one; its construction
        // and destruction are timed as well.
        SceneContext cContext(strPath.c_str(), 720, 486, false);
        benchmark::DoNotOptimize(cContext.LoadFile());
    }
    omp_set_num_threads(nThreads);
}
// Real time is used because the work is spread over threads, which the main thread's CPU time
// would not show.
BENCHMARK(BM_FbxLoadFileMillionCorners)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FbxMeshAssetMillionCorners(benchmark::State& cState)
{
    const std::string strPath = WriteGrid();
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    CAssets cAssets;
    cAssets.MakeNewMesh("Grid", 1);
    CAssets::SMesh& sMesh = cAssets.Meshes()[0];
    sMesh.m_vLods[0].m_strFilename = strPath;
    // The same asset level is loaded again on each pass, so the counters below describe the last
    // load.
    for (auto _ : cState)
        benchmark::DoNotOptimize(cAssets.LoadMesh(&sMesh, 0));
    // The index list holds three entries per triangle.
    cState.counters["triangles"] = static_cast<double>(sMesh.m_vLods[0].m_vTriangles.size() / 3);
    cState.counters["vertices"] = static_cast<double>(sMesh.m_vLods[0].m_vVertices.size());
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_FbxMeshAssetMillionCorners)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_FbxMeshFillMillionCorners(benchmark::State& cState)
{
    const std::string strPath = WriteGrid();
    const int nThreads = omp_get_max_threads();
    omp_set_num_threads(static_cast<int>(cState.range(0)));
    SceneContext cContext(strPath.c_str(), 720, 486, false);
    // The import stays outside the timed loop, so only the filling is measured.
    cContext.LoadFile();
    std::size_t nVertices = 0;
    for (auto _ : cState)
    {
        // FillMeshData appends, so a level kept between passes would grow; a new one gives each
        // pass the same work. Its vertex count is copied out before it is destroyed.
        SMeshInfo::SLod sLod;
        cContext.FillMeshData(&sLod);
        nVertices = sLod.m_vVertices.size();
        benchmark::DoNotOptimize(sLod.m_vTriangles.data());
    }
    cState.counters["vertices"] = static_cast<double>(nVertices);
    omp_set_num_threads(nThreads);
}
BENCHMARK(BM_FbxMeshFillMillionCorners)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
