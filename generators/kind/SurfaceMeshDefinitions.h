/*
 * Writes out, through one macro, the member functions that tie a kind's own members to the shared
 * templates in dvkind. Drawing, export and the rendered skins ask GetLod for the level wanted and
 * hand the pointer on, null included, to a helper that deals with a missing level. The children's
 * members work from m_sLod whatever level is being shown, so children hang on the skin of level 0.
 * The mesh travels as a lambda around Mesh(), which is asked for only once the cheaper tests of
 * SurfaceAnchorLevel have passed.
 */
#pragma once
// The members of DV_SURFACE_MESH_LEVEL_MEMBERS (SurfaceMeshMembers.h) that the kinds laying a mesh onto
// their parent's surface (the decal and the mesh detail) define alike, written once in the kind's levels
// source:
//
//     DV_SURFACE_MESH_LEVEL_DEFINITIONS(CDecalNode, m_nMesh, m_nMaterial);
//
// It defines PrepareForLods, GetLodSkins and GetRenderedSkins (the main skin of each level),
// DrawImmediateModeExtras, GatherExportData (the main skin, with material m_nMaterialMember) and the
// children on the mesh's anchors (FillLocationVector, ComputeAnchorPoint, on mesh m_nMeshMember). The
// kind's class has SLod (with m_cSkin), m_sLod, m_vLowerLods, GetLod(nLod), Mesh() and
// m_matStartOrientation; ComputeLodSkin and FillTreeBuffers are each kind's own.

#include "generators/kind/KindLevels.h"
#include "generators/kind/SurfaceLevels.h"

#include "geometry/CTreeGeometry.h"

// The two member arguments are pasted in as names, not values, so each call reads the members as
// they stand at that moment, and the names must be visible inside the kind's own functions. The
// bodies are ordinary non-inline definitions: expand the macro once per kind, in a source file, or
// the linker meets them twice. The closing static_assert declares nothing and is there to take the
// semicolon written after the macro. Keep line comments out of the body, because a continued line
// would draw the rest of the macro into the comment.
#define DV_SURFACE_MESH_LEVEL_DEFINITIONS(Kind, m_nMeshMember, m_nMaterialMember)                            \
    void Kind::PrepareForLods(int nCount)                                                                    \
    {                                                                                                        \
        dvkind::PrepareLevels(m_sLod, m_vLowerLods, nCount);                                                 \
    }                                                                                                        \
    void Kind::GetLodSkins(std::vector<CSkin*>& vSkins)                                                      \
    {                                                                                                        \
        vSkins.push_back(&m_sLod.m_cSkin);                                                                   \
    }                                                                                                        \
    void Kind::GetRenderedSkins(int nLod, std::vector<CSkin*>& vSkins, bool bIncludeHidden)                  \
    {                                                                                                        \
        if (SLod* pLod = dvkind::ShownLevel(*this, GetLod(nLod), bIncludeHidden))                            \
        {                                                                                                    \
            vSkins.push_back(&pLod->m_cSkin);                                                                \
        }                                                                                                    \
    }                                                                                                        \
    void Kind::DrawImmediateModeExtras(bool bChildren, int nLod, EHintFlags eHints,                          \
                                       const OrlCameraDescription* pCamera)                                  \
    {                                                                                                        \
        dvkind::DrawSurfaceLevelExtras(*this, GetLod(nLod), bChildren, nLod, eHints, pCamera);               \
    }                                                                                                        \
    void Kind::GatherExportData(CTreeGeometry& cGeometry)                                                    \
    {                                                                                                        \
        dvkind::GatherSurfaceLevel(*this, cGeometry, GetLod(cGeometry.m_sOptions.GatherLod),                 \
                                   m_nMaterialMember);                                                       \
    }                                                                                                        \
    void Kind::FillLocationVector(std::vector<SLocation>& vLocations, CGenerator* pGenerator,                \
                                  unsigned int uiSeed, float fFirst, float fLast, int nGroup)                \
    {                                                                                                        \
        dvkind::FillSurfaceAnchorLocations(                                                                  \
            *this, m_nMeshMember, m_sLod, [this]() { return Mesh(); }, vLocations, pGenerator, uiSeed,       \
            fFirst, fLast, nGroup);                                                                          \
    }                                                                                                        \
    bool Kind::ComputeAnchorPoint(float fPercent, float fAnglePercent, int nAnchorIndex,                     \
                                  OrlVec3& vecPosition, OrlMatrix3& matOrientation,                          \
                                  OrlMatrix3& matAttachmentFrame, float& fStartDistance,                     \
                                  float& fRadiusLimit, CNode::SWeldHints* pHints, unsigned int uiSeedId,     \
                                  CGenerator* pChildGenerator, bool bFlag)                                   \
    {                                                                                                        \
        return dvkind::SurfaceAnchorPoint(                                                                   \
            *this, m_nMeshMember, m_sLod, [this]() { return Mesh(); }, m_matStartOrientation, fPercent,      \
            fAnglePercent, nAnchorIndex, vecPosition, matOrientation, matAttachmentFrame, fStartDistance,    \
            fRadiusLimit, pHints, uiSeedId, pChildGenerator, bFlag);                                         \
    }                                                                                                        \
    static_assert(true, "")
