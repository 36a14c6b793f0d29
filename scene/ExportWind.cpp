#include "scene/ExportWind.h"

#include "geometry/CTreeGeometry.h"
#include "geometry/SkinParallel.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindVfx.h"

namespace
{
// The wind evaluation's geometry type of a chunk type; 0 for no wind.
float WindType(const SExportVertex& v)
{
    switch (v.m_eChunkGeometryType)
    {
        case GEOMETRY_BRANCHES:
        case GEOMETRY_SUBDIV_BRANCHES:
        case GEOMETRY_CAPS:
            return 1.0f;
        case GEOMETRY_FRONDS:
            return 2.0f;
        case GEOMETRY_LEAVES:
        case GEOMETRY_CAMERA_FACING_LEAVES:
            return v.m_bWindLeaf2 != 0 ? 4.0f : 3.0f;
        default:
            return 0.0f;
    }
}
} // namespace

void MoveExportVerticesByWindVfx(std::vector<SExportVertex>& vVertices,
                                 const Dravolith::CWindStateMgr& cManager, bool bFastNoise,
                                 float fInstanceNoiseScale)
{
    if (cManager.GetMode() != Dravolith::VFX || cManager.GetShaderConstants() == nullptr)
        return;
    // The block is copied once; every vertex starts from this record.
    SWindInputVfx sTemplate;
    sTemplate.SetBlock(cManager);
    sTemplate.m_bFastNoise = bFastNoise;
    sTemplate.m_fInstanceNoiseScale = fInstanceNoiseScale;
    dvskin::ParallelFor(vVertices.size(),
                        [&](std::size_t i)
                        {
                            SExportVertex& v = vVertices[i];
                            const float fType = WindType(v);
                            if (fType == 0.0f)
                                return;
                            SWindInputVfx s = sTemplate;
                            s.m_fGeometryType = fType;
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
                            WindVfx(s);
                            v.m_vecOffset = s.m_vecPosition - v.m_vecAnchor;
                            v.m_vecNormal = s.m_vecNormal;
                            v.m_vecBinormal = s.m_vecBinormal;
                            v.m_vecTangent = s.m_vecTangent;
                        });
}
