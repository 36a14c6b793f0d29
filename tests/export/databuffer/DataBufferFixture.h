#pragma once
// The fixture that the data-buffer files' tests share: a compiled geometry of two levels of detail (grids
// of 1 and 2 cells, branches of material 1 "Bark" beside leaves of material 2 "Leaf"), a capsule "trunk"
// and bone 4, and games and legacy wind configurations whose every field holds a value of its own.

#include "geometry/CTreeGeometry.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindConfigLayout.h"

#include "tests/support/geometry/GeometryBuilder.h"

namespace dvtest
{
inline void FillTwoLevelGeometry(CTreeGeometry& cGeometry, CGeometryBuilder& cBuilder)
{
    cGeometry.SetNodeHierarchy(&cBuilder);
    cGeometry.m_mapMaterials[1].m_nId = 1;
    cGeometry.m_mapMaterials[1].m_strName = "Bark";
    cGeometry.m_mapMaterials[2].m_nId = 2;
    cGeometry.m_mapMaterials[2].m_strName = "Leaf";
    for (int nLod = 0; nLod < 2; ++nLod)
    {
        cGeometry.m_sOptions.GatherLod = nLod;
        cGeometry.AddChunk(CGeometryBuilder::Chunk(cBuilder.Node(), nullptr,
                                                   &cBuilder.Grid(1 + static_cast<unsigned int>(nLod), 1),
                                                   GEOMETRY_BRANCHES, 1));
        cGeometry.AddChunk(CGeometryBuilder::Chunk(
            cBuilder.Node(), nullptr,
            &cBuilder.Grid(1 + static_cast<unsigned int>(nLod), 1, OrlVec3(0.0f, 5.0f, 0.0f)),
            GEOMETRY_LEAVES, 2));
    }
    STreeGeometryCollision sCapsule;
    sCapsule.m_vecPosition2 = OrlVec3(0.0f, 0.0f, 2.0f);
    sCapsule.m_fRadius = 0.25f;
    sCapsule.m_strUserData = "trunk";
    cGeometry.m_vecCollisionObjects.push_back(sCapsule);
    cGeometry.m_mapBones[4].m_uiId = 4;
    cGeometry.m_mapBones[4].m_uiParentId = 0;
    cGeometry.m_mapBones[4].m_fMass = 3.5f;
}

// A configuration whose every field holds its own value: field k of the walk holds 0.5 + k / 64.
inline Dravolith::CWindStateMgr::SConfigSdk DistinctWindConfig()
{
    Dravolith::CWindStateMgr::SConfigSdk c;
    float fNext = 0.5f;
    const auto fnNext = [&] { return fNext += 1.0f / 64.0f; };
    float* apCommon[] = {
        &c.m_sCommon.StrengthResponse, &c.m_sCommon.DirectionResponse, &c.m_sCommon.GustFrequency,
        &c.m_sCommon.GustStrengthMin,  &c.m_sCommon.GustStrengthMax,   &c.m_sCommon.GustDurationMin,
        &c.m_sCommon.GustDurationMax,  &c.m_sCommon.GustRiseScalar,    &c.m_sCommon.GustFallScalar};
    for (float* pValue : apCommon)
        *pValue = fnNext();
    for (auto& sLevel : c.m_asLevels)
    {
        for (int k = 0; k < 20; ++k)
        {
            sLevel.Bend[k] = fnNext();
            sLevel.Oscillation[k] = fnNext();
            sLevel.Speed[k] = fnNext();
            sLevel.Turbulence[k] = fnNext();
            sLevel.Flexibility[k] = fnNext();
        }
        sLevel.Independence = fnNext();
    }
    for (int k = 0; k < 20; ++k)
    {
        c.m_sRipple.Planar[k] = fnNext();
        c.m_sRipple.Directional[k] = fnNext();
        c.m_sRipple.Speed[k] = fnNext();
        c.m_sRipple.Flexibility[k] = fnNext();
    }
    c.m_sRipple.Independence = fnNext();
    c.m_sRipple.Shimmer = fnNext();
    c.HeightStart = fnNext();
    c.StretchLimit[0] = fnNext();
    c.StretchLimit[1] = fnNext();
    c.Enabled[0] = true;
    c.Enabled[1] = false;
    c.Enabled[2] = true;
    c.Enabled[3] = false;
    c.ShimmerEnabled = true;
    return c;
}

// A legacy configuration whose every float holds its own value: 0.5 + (k + 1) / 64 for field k of the
// configuration's float layout; every third option is on, from the first.
inline Dravolith::CWindStateMgr::SConfigLegacy DistinctLegacyWindConfig()
{
    Dravolith::CWindStateMgr::SConfigLegacy c;
    for (int k = 0; k < Dravolith::c_nLegacyFloats; ++k)
        Dravolith::ConfigField(c, k) = 0.5f + static_cast<float>(k + 1) / 64.0f;
    for (int n = 0; n < Dravolith::CWindStateMgr::SConfigLegacy::OPTION_COUNT; ++n)
        c.m_abOptions[n] = n % 3 == 0;
    return c;
}
} // namespace dvtest
