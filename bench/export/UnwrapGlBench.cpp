// The unwrapped maps of a 2048 x 2048 atlas on the benchmark's context (Xvfb with Mesa): 64 cut-out groups
// of two materials laid out, every one of the twelve layers drawn, read back, tested for emptiness,
// dilated and written as TIFF files into the geometry's temporary folder.
#include "export/core/CaptureDrawServices.h"
#include "geometry/CSkin.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/SCaptureServices.h"

#include <QOpenGLContext>

#include <benchmark/benchmark.h>

#include <cmath>

#include <deque>
#include <string>

namespace
{
void BM_UnwrapAtlas2048TwelveLayers(benchmark::State& state)
{
    SCaptureServices sServices = MakeCaptureServices();
    sServices.m_fnMakeContextCurrent = [] { return QOpenGLContext::currentContext() != nullptr; };
    sServices.m_fnSetProgress = nullptr;
    sServices.m_fnWasCancelled = nullptr;
    CCaptureServicesScope cScope(sServices);

    std::deque<CSkin> dqSkins;
    std::deque<int> dqNodes;
    CTreeGeometry cGeometry;
    cGeometry.m_vecChunks.reserve(128);
    cGeometry.m_sUnwrapSettings.m_nSize = 2048;
    cGeometry.m_sUnwrapSettings.m_vecRows.assign(1, SUnwrapSettings::SRow{true, 1.0f});
    for (int nMaterial : {1, 2})
    {
        CAssets::SMaterial& sMaterial = cGeometry.m_mapMaterials[nMaterial];
        sMaterial.m_nId = nMaterial;
        sMaterial.m_strName = "M" + std::to_string(nMaterial);
        sMaterial.m_aMaps[MAP_COLOR].m_vecColor = OrlVec3(0.2f * static_cast<float>(nMaterial), 0.5f, 0.3f);
        sMaterial.m_aMaps[MAP_OPACITY].m_vecColor = OrlVec3(1.0f, 1.0f, 1.0f);
        sMaterial.m_aMaps[MAP_OPACITY].m_strTexFilename = "cut.png";
    }
    for (int i = 0; i < 64; ++i)
    {
        // A fan of a few triangles, each group its own node.
        CSkin& cSkin = dqSkins.emplace_back();
        cSkin.SetNumVertices(6);
        for (unsigned int v = 0; v < 6; ++v)
        {
            CSkinVertex& s = cSkin.GetVertices()[v];
            CSkinVertex::SetDefaultValues(&s);
            const float a = 1.0471976f * static_cast<float>(v);
            s.m_vecPosition =
                OrlVec3(std::cos(a), std::sin(a), 0.0f) * (1.0f + 0.05f * static_cast<float>(i));
            s.m_fU = 0.5f + 0.5f * std::cos(a);
            s.m_fV = 0.5f + 0.5f * std::sin(a);
        }
        cSkin.CopyIndices({0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5});
        dqNodes.push_back(i);
        STreeGeometryChunk sChunk;
        sChunk.m_pNode = reinterpret_cast<CNode*>(&dqNodes.back());
        sChunk.m_pSkin = &cSkin;
        sChunk.m_eGeometryType = GEOMETRY_LEAVES;
        sChunk.m_nMaterial = 1 + i % 2;
        cGeometry.AddChunk(sChunk);
    }
    for (auto _ : state)
    {
        std::string strError;
        if (!cGeometry.Unwrap("/bench/tree.fbx", nullptr, false, false, nullptr, strError))
        {
            state.SkipWithError(strError.c_str());
            break;
        }
    }
}
BENCHMARK(BM_UnwrapAtlas2048TwelveLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
