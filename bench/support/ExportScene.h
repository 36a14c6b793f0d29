#pragma once
// The export benchmarks' scenes: the compiled model of the fixture of tests/support/geometry, batched and
// preprocessed as an export does it, and that model of about 300,000 triangles under a legacy-mode wind of
// 30 frames (a second at 30 frames per second), made once per benchmark program, which the point-cache
// exporters' benchmarks animate.
#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "scene/CWindStateMgr.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <cstdint>
#include <memory>

namespace dvbench
{
// The model of about nTriangles triangles, batched and preprocessed.
inline void MakeExportModel(dvtest::CGeometryBuilder& cBuilder, CTreeGeometry& cGeometry, int nTriangles)
{
    dvtest::MakeCompiledModel(cBuilder, cGeometry, nTriangles);
    cGeometry.Batch();
    cGeometry.m_nBatchCounter = 0;
    cGeometry.m_nPolygonTotal = 0;
    cGeometry.PreProcessBatchGeometryRecursive(&cGeometry.m_sRootBatch, OrlVec3(0.0f, 0.0f, 0.0f));
    cGeometry.RecomputeBatchCount();
}

inline Dravolith::CWindStateMgr LegacyWind()
{
    using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;
    Dravolith::CWindStateMgr cMgr(Dravolith::LEGACY_BETTER);
    cMgr.SetSeed(6);
    SLegacy sConfig;
    for (int k = 0; k < Dravolith::CWindStateMgr::c_nLegacyTable; ++k)
    {
        for (auto& afOsc : sConfig.Osc)
            afOsc[k] = 1.5f;
        sConfig.GlobalDistance[k] = 0.1f;
        for (auto& sLevel : sConfig.m_asBranch)
            sLevel.Distance[k] = 0.1f;
    }
    for (int n : {SLegacy::GLOBAL_WIND, SLegacy::BRANCH_1_DIRECTIONAL, SLegacy::BRANCH_2_DIRECTIONAL})
        sConfig.m_abOptions[n] = true;
    cMgr.Configure(sConfig);
    cMgr.Tick(0.0f, true);
    return cMgr;
}

inline void AddWind(STreeGeometryBatch& sBatch, std::uint32_t& u)
{
    for (SExportVertex& v : sBatch.m_vecVertices)
    {
        u = u * 1664525u + 1013904223u;
        const float f = static_cast<float>(u >> 8) / 16777216.0f;
        v.m_afWind[0] = 500.25f + 100.0f * f;
        v.m_afWind[1] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
        v.m_afWind[2] = 300.5f;
        v.m_afWind[3] = PackNormalizedFloat(OrlVec3(1.0f, 0.0f, 0.0f));
        v.m_afWind[10] = 1.0f;
        v.m_afWind[13] = 0.8f;
    }
    for (STreeGeometryBatch* pChild : sBatch.m_vecChildren)
        AddWind(*pChild, u);
}

// The compiled model under a wind of 30 frames.
struct SWindScene
{
    SWindScene()
    {
        SExportOptions sOptions;
        sOptions.AnimationWind = true;
        sOptions.AnimationFPS = 30.0f;
        sOptions.AnimationLength = 1.0f;
        sOptions.AnimationWindGusting = false;
        m_pGeometry = std::make_unique<CTreeGeometry>(nullptr, sOptions, nullptr, Dravolith::LEGACY_BETTER);
        MakeExportModel(m_cBuilder, *m_pGeometry, 300000);
        m_pGeometry->m_sRootBatch.m_strName = "Tree";
        std::uint32_t u = 3u;
        AddWind(m_pGeometry->m_sRootBatch, u);
    }

    dvtest::CGeometryBuilder m_cBuilder;
    std::unique_ptr<CTreeGeometry> m_pGeometry;
    Dravolith::CWindStateMgr m_cWind = LegacyWind();
};

inline SWindScene& WindScene()
{
    static SWindScene s_cScene;
    return s_cScene;
}

} // namespace dvbench
