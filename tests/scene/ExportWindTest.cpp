#include "scene/ExportWind.h"

#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindVfx.h"
#include "tests/support/geometry/GeometryBuilder.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstdint>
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

// The vertices that move go four at a time, and the last few of a thread's share one by one: a batch of a
// length that is not a multiple of four, with vertices that do not move among them, branch vertices that
// share their wind values with their neighbours or not, fronds and leaves, moves every vertex as moving
// each alone does, on one thread and on sixteen.
TEST(ExportWind, VerticesGatheredInFoursMoveAsEachAlone)
{
    dvtest::CGeometryBuilder cBuilder;
    std::vector<SExportVertex> vStill = Vertices(cBuilder, 20000);
    // Enough for a team of threads, each with a share that does not divide into fours.
    ASSERT_GT(vStill.size(), 10003u);
    vStill.resize(10003);
    const std::uint8_t aeTypes[] = {GEOMETRY_BRANCHES, GEOMETRY_MESHES, GEOMETRY_FRONDS, GEOMETRY_BRANCHES,
                                    GEOMETRY_LEAVES,   GEOMETRY_UNSET,  GEOMETRY_CAPS};
    for (std::size_t i = 0; i < vStill.size(); ++i)
    {
        SExportVertex& v = vStill[i];
        // Each vertex on its own, then runs of three or four with one type and one set of wind values.
        const std::size_t uiRun = i < 5000 ? i : 5000 + (i - 5000) * 2 / 7;
        v.m_eChunkGeometryType = aeTypes[uiRun % 7];
        v.m_bWindLeaf2 = (uiRun / 7) % 2 == 0 ? 0 : 1;
        // Branch wind value k is stored at (k % 3) * 4 + k / 3: the level-1 position and weight.
        v.m_afWind[0] = 0.1f * static_cast<float>(uiRun % 5);
        v.m_afWind[10] = 0.25f + 0.01f * static_cast<float>(uiRun % 13);
        v.m_afWind[12] = 0.5f;
        v.m_afWind[15] = 0.02f * static_cast<float>(uiRun % 11);
    }
    const Dravolith::CWindStateMgr cMgr = Windy();

    std::vector<SExportVertex> vAlone = vStill;
    std::size_t uiMoving = 0;
    for (SExportVertex& v : vAlone)
    {
        if (WindGeometryTypeVfx(v) == 0.0f)
            continue;
        ++uiMoving;
        SWindInputVfx s;
        s.SetBlock(cMgr);
        SetWindInputVfx(s, v);
        WindVfx(s);
        v.m_vecOffset = s.m_vecPosition - v.m_vecAnchor;
        v.m_vecNormal = s.m_vecNormal;
        v.m_vecBinormal = s.m_vecBinormal;
        v.m_vecTangent = s.m_vecTangent;
    }
    // One thread, too, ends with fewer than four.
    ASSERT_NE(uiMoving % 4, 0u);

    const int nDefault = omp_get_max_threads();
    for (int nThreads : {1, 16})
    {
        SCOPED_TRACE(testing::Message() << nThreads << " threads");
        omp_set_num_threads(nThreads);
        std::vector<SExportVertex> v = vStill;
        MoveExportVerticesByWindVfx(v, cMgr);
        std::size_t uiMoved = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
        {
            ASSERT_EQ(std::memcmp(&v[i].m_vecOffset, &vAlone[i].m_vecOffset, sizeof(OrlVec3)), 0) << i;
            ASSERT_EQ(std::memcmp(&v[i].m_vecNormal, &vAlone[i].m_vecNormal, sizeof(OrlVec3)), 0) << i;
            ASSERT_EQ(std::memcmp(&v[i].m_vecBinormal, &vAlone[i].m_vecBinormal, sizeof(OrlVec3)), 0) << i;
            ASSERT_EQ(std::memcmp(&v[i].m_vecTangent, &vAlone[i].m_vecTangent, sizeof(OrlVec3)), 0) << i;
            if ((v[i].Position() - vStill[i].Position()).Length() > 1e-4f)
                ++uiMoved;
        }
        EXPECT_GT(uiMoved, v.size() / 2);
    }
    omp_set_num_threads(nDefault);
}
