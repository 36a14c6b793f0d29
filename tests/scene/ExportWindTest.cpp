#include "scene/ExportWind.h"

#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstring>
#include <vector>

namespace
{
Dravolith::CWindStateMgr Windy()
{
    Dravolith::CWindStateMgr cMgr(Dravolith::VFX);
    cMgr.SetSeed(9);
    Dravolith::CWindStateMgr::SConfigVfx sConfig;
    for (auto& sLevel : sConfig.m_asLevels)
        for (int k = 0; k < Dravolith::CWindStateMgr::c_nVfxTable; ++k)
        {
            sLevel.Bend[k] = 0.01f * k;
            sLevel.Turbulence[k] = 0.003f * k;
            sLevel.Frequency[k] = 0.01f * k;
        }
    sConfig.GlobalHeight = 20.0f;
    for (float& f : sConfig.MaxBranchLength)
        f = 5.0f;
    cMgr.Configure(sConfig);
    cMgr.ForceStrength(0.8f);
    cMgr.Preroll(0.0f, 2.0f, 1.0f / 30.0f);
    return cMgr;
}

// The batched vertices of a small branch model in the effects layout.
std::vector<SExportVertex> Vertices(dvtest::CGeometryBuilder& cBuilder, std::size_t uiTriangles)
{
    CTreeGeometry cGeometry(nullptr, SExportOptions(), nullptr, Dravolith::VFX);
    dvtest::MakeCompiledModel(cBuilder, cGeometry, uiTriangles);
    for (const STreeGeometryChunk& sChunk : cGeometry.m_vecChunks)
    {
        for (unsigned int i = 0; i < sChunk.m_pSkin->GetNumVertices(); ++i)
        {
            // Level-1 weight; positions and directions unpack from zeros.
            sChunk.m_pSkin->GetVertices()[i].m_sWindData.m_afData[8] = 0.5f;
            sChunk.m_pSkin->GetVertices()[i].m_sWindData.m_afData[11] = 0.5f;
        }
    }
    cGeometry.Batch();
    return cGeometry.m_sRootBatch.m_vecVertices;
}
} // namespace

TEST(ExportWind, VerticesMoveTheSameOnEveryThreadCount)
{
    dvtest::CGeometryBuilder cBuilder;
    const std::vector<SExportVertex> vStill = Vertices(cBuilder, 20000);
    const Dravolith::CWindStateMgr cMgr = Windy();
    const int nDefault = omp_get_max_threads();
    omp_set_num_threads(1);
    std::vector<SExportVertex> vOne = vStill;
    MoveExportVerticesByWindVfx(vOne, cMgr);
    omp_set_num_threads(16);
    std::vector<SExportVertex> vSixteen = vStill;
    MoveExportVerticesByWindVfx(vSixteen, cMgr);
    omp_set_num_threads(nDefault);

    ASSERT_EQ(vOne.size(), vSixteen.size());
    std::size_t uiMoved = 0;
    for (std::size_t i = 0; i < vOne.size(); ++i)
    {
        ASSERT_EQ(std::memcmp(&vOne[i].m_vecOffset, &vSixteen[i].m_vecOffset, sizeof(OrlVec3)), 0) << i;
        ASSERT_EQ(std::memcmp(&vOne[i].m_vecNormal, &vSixteen[i].m_vecNormal, sizeof(OrlVec3)), 0) << i;
        if ((vOne[i].Position() - vStill[i].Position()).Length() > 1e-4f)
            ++uiMoved;
    }
    EXPECT_GT(uiMoved, vOne.size() / 2);
}

TEST(ExportWind, OnlyTheEffectsModeMovesVertices)
{
    dvtest::CGeometryBuilder cBuilder;
    const std::vector<SExportVertex> vStill = Vertices(cBuilder, 600);
    Dravolith::CWindStateMgr cSdk(Dravolith::SDK);
    cSdk.Tick(0.0f, true);
    std::vector<SExportVertex> vVertices = vStill;
    MoveExportVerticesByWindVfx(vVertices, cSdk);
    for (std::size_t i = 0; i < vVertices.size(); ++i)
        EXPECT_EQ(vVertices[i].m_vecOffset, vStill[i].m_vecOffset);
}
