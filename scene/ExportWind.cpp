#include "scene/ExportWind.h"

#include "geometry/CTreeGeometry.h"
#include "geometry/SkinParallel.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindVfx.h"

#include <algorithm>
#include <cstdint>

float WindGeometryTypeVfx(const SExportVertex& v)
{
    const bool bGroup2 = v.m_bWindLeaf2 != 0;
    switch (v.m_eChunkGeometryType)
    {
        case GEOMETRY_BRANCHES:
        case GEOMETRY_SUBDIV_BRANCHES:
        case GEOMETRY_CAPS:
            return 1.0f;
        case GEOMETRY_FRONDS:
            return 2.0f;
        case GEOMETRY_LEAVES:
            return bGroup2 ? 4.0f : 3.0f;
        case GEOMETRY_CAMERA_FACING_LEAVES:
            return bGroup2 ? 6.0f : 5.0f;
        default:
            return 0.0f;
    }
}

void SetWindInputVfx(SWindInputVfx& s, const SExportVertex& v)
{
    s.m_fGeometryType = WindGeometryTypeVfx(v);
    s.m_vecPosition = v.Position();
    s.m_vecAnchor = v.m_vecAnchor;
    s.m_vecNormal = v.m_vecNormal;
    s.m_vecBinormal = v.m_vecBinormal;
    s.m_vecTangent = v.m_vecTangent;
    // The effects block holds the four wind triples transposed: x of each, then y, then z.
    for (int k = 0; k < 12; ++k)
        s.m_afBranchWind[k] = v.m_afWind[(k % 3) * 4 + k / 3];
    for (int k = 0; k < 4; ++k)
        s.m_afExtras[k] = v.m_afWind[12 + k];
}

void PrefetchExportVertices(const SExportVertex* pFirst, std::size_t uiCount)
{
    if (uiCount == 0)
        return;
    const char* pBegin = reinterpret_cast<const char*>(pFirst);
    const std::size_t uiBytes = uiCount * sizeof(SExportVertex);
    for (std::size_t uiOffset = 0; uiOffset < uiBytes; uiOffset += 64)
        __builtin_prefetch(pBegin + uiOffset);
    // The line of the last byte, which the steps above miss when the run does not start on a line.
    __builtin_prefetch(pBegin + uiBytes - 1);
}

void SetWindInputVfx(SWindInputVfx& s, const SExportSpineVertex& sSample)
{
    const float* f = sSample.m_afValues;
    s.m_fGeometryType = 1.0f;
    s.m_vecPosition = OrlVec3(f[0], f[1], f[2]);
    s.m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
    s.m_vecNormal = OrlVec3(0.0f, 0.0f, 0.0f);
    s.m_vecBinormal = OrlVec3(0.0f, 0.0f, 0.0f);
    s.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
    std::fill(s.m_afCarried, s.m_afCarried + 2, 0.0f);
    // Stored transposed like the vertices' blocks.
    for (int k = 0; k < 12; ++k)
        s.m_afBranchWind[k] = f[7 + (k % 3) * 4 + k / 3];
    std::fill(s.m_afExtras, s.m_afExtras + 4, 0.0f);
}

void MoveExportVerticesByWindVfx(std::vector<SExportVertex>& vVertices,
                                 const Dravolith::CWindStateMgr& cManager, bool bFastNoise,
                                 float fInstanceNoiseScale)
{
    if (cManager.GetMode() != Dravolith::VFX || cManager.GetShaderConstants() == nullptr)
        return;
    // The block is copied once; each thread moves its vertices in its own four copies of this record,
    // four at a time in their order through WindVfx4 (the first record's memo keeps what consecutive
    // vertices share, see SWindMemoVfx), and the last few of its share one by one through the first
    // record. The memo is only a cache, so how the vertices fall into fours changes no bits.
    SWindInputVfx sTemplate;
    sTemplate.SetBlock(cManager);
    sTemplate.m_bFastNoise = bFastNoise;
    sTemplate.m_fInstanceNoiseScale = fInstanceNoiseScale;
    auto fnStore = [&](const SWindInputVfx& s, std::size_t i)
    {
        SExportVertex& v = vVertices[i];
        v.m_vecOffset = s.m_vecPosition - v.m_vecAnchor;
        v.m_vecNormal = s.m_vecNormal;
        v.m_vecBinormal = s.m_vecBinormal;
        v.m_vecTangent = s.m_vecTangent;
    };
    // A thread's four records and the vertices waiting in them.
    struct SQuad
    {
        SWindInputVfx m_as[4];
        std::size_t m_auWaiting[4] = {};
        std::size_t m_uiWaiting = 0;
    };
    // Adds a vertex that moves to the waiting ones; four waiting move together.
    auto fnAdd = [&](SQuad& q, std::size_t i)
    {
        if (i + c_uiWindPrefetchAhead < vVertices.size())
            PrefetchExportVertices(&vVertices[i + c_uiWindPrefetchAhead], 1);
        const SExportVertex& v = vVertices[i];
        if (WindGeometryTypeVfx(v) == 0.0f)
            return;
        SetWindInputVfx(q.m_as[q.m_uiWaiting], v);
        q.m_auWaiting[q.m_uiWaiting] = i;
        if (++q.m_uiWaiting < 4)
            return;
        WindVfx4(q.m_as);
        for (std::size_t l = 0; l < 4; ++l)
            fnStore(q.m_as[l], q.m_auWaiting[l]);
        q.m_uiWaiting = 0;
    };
    // The last vertices of a share, fewer than four, one by one.
    auto fnFinish = [&](SQuad& q)
    {
        for (std::size_t l = 0; l < q.m_uiWaiting; ++l)
        {
            SetWindInputVfx(q.m_as[0], vVertices[q.m_auWaiting[l]]);
            WindVfx(q.m_as[0]);
            fnStore(q.m_as[0], q.m_auWaiting[l]);
        }
        q.m_uiWaiting = 0;
    };
    // The skin loops' threading: a team only when worth it, statically split.
    if (!dvskin::WorthThreads(vVertices.size()))
    {
        SQuad q{{sTemplate, sTemplate, sTemplate, sTemplate}};
        for (std::size_t i = 0; i < vVertices.size(); ++i)
            fnAdd(q, i);
        fnFinish(q);
        return;
    }
    const std::int64_t nCount = static_cast<std::int64_t>(vVertices.size());
#pragma omp parallel
    {
        SQuad q{{sTemplate, sTemplate, sTemplate, sTemplate}};
#pragma omp for schedule(static) nowait
        for (std::int64_t i = 0; i < nCount; ++i)
            fnAdd(q, static_cast<std::size_t>(i));
        fnFinish(q);
    }
}
