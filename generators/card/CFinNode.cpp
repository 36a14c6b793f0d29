/*
 * Gives the fin kind its fixed identity, its short answers about skins, area and flipping, and the
 * choice of the mesh level a fin is built from. That choice runs in two steps: ComputeLodValues
 * makes sure the generator's resolution curve has a spline, then GetMeshIndex evaluates it at the
 * model's resolution and hands plain numbers to ChooseMeshIndex. The order matters because
 * GetMeshIndex does not create the spline and takes a resolution of 1 without it.
 */
#include "generators/card/CFinNode.h"

#include "generators/kind/MeshLevels.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"

#include "assets/SMeshInfo.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"

#include <cstddef>

namespace
{
const dvkind::SLightmapReset c_aLightmapResets[] = {{CFinNode::REC_LIGHTMAP_WEIGHT, 1.0f}};
} // namespace

// --- Identity ------------------------------------------------------------------------------------------

ORL_GUID CFinNode::ClassId()
{
    return ORL_GUID{0xF64FBDD9u, 0x8246u, 0x47EBu, {0x98, 0x06, 0x4A, 0x0F, 0xC4, 0xFC, 0x80, 0xCF}};
}

ORL_GUID CFinNode::GeneratorGuid()
{
    return ORL_GUID{0x35E2DCF1u, 0x972Bu, 0x4374u, {0xA4, 0x46, 0xD7, 0xBF, 0xCB, 0x04, 0x96, 0x4A}};
}

const char* CFinNode::TypeName()
{
    return "Fin";
}

const dvkind::SMeshKindTraits& CFinNode::MeshTraits()
{
    // No fin generator has "Leaves:Type": between fins the material copy finds no table and does nothing.
    static const dvkind::SMeshKindTraits s_sTraits = {{50.0f / 255.0f, 87.0f / 255.0f, 82.0f / 255.0f, 1.0f},
                                                      "/../app_data/generator_fin.tga",
                                                      1,
                                                      "Leaves:Type",
                                                      c_aLightmapResets,
                                                      1,
                                                      false,
                                                      true};
    return s_sTraits;
}

// --- Construction --------------------------------------------------------------------------------------

CFinNode::CFinNode() = default;

CFinNode::~CFinNode() = default;

// --- Simple answers ------------------------------------------------------------------------------------

int CFinNode::GetMeshId()
{
    return COffsetProperty::GetAsMesh(AltGeneratorVariant(0), AltOffsetVariant(0));
}

float CFinNode::GetLodWeight()
{
    return RecordFloat(REC_LOD_WEIGHT);
}

float CFinNode::GetArea()
{
    return m_sLod0.m_cSkin.ComputeSurfaceArea();
}

bool CFinNode::ComputeAnchorPoint(float /*fPercent*/, float /*fAnglePercent*/, int /*nAnchorIndex*/,
                                  OrlVec3& /*vecPosition*/, OrlMatrix3& /*matOrientation*/,
                                  OrlMatrix3& /*matAttachmentFrame*/, float& /*fStartDistance*/,
                                  float& /*fRadiusLimit*/, CNode::SWeldHints* /*pHints*/,
                                  unsigned int /*uiSeedId*/, CGenerator* /*pChildGenerator*/, bool /*bFlag*/)
{
    // The reference arguments stay as the caller passed them, so they hold no anchor after the
    // call.
    return false;
}

bool CFinNode::IsFlipped()
{
    return dvkind::FlipChoice(m_acOffsetProperties[REC_FLIP], m_vEdits, RecordBool(REC_FLIP), m_uiSeedId);
}

std::string CFinNode::GetEditSkinName(int nIndex)
{
    // Index 0 is the one skin there is; for other indices GetEditSkin returns null to match.
    return nIndex == 0 ? "Fin" : "Error";
}

CSkin* CFinNode::GetEditSkin(int nIndex, int nLod)
{
    SLod* pLod = nIndex == 0 ? GetLod(nLod) : nullptr;
    return pLod != nullptr ? &pLod->m_cSkin : nullptr;
}

OrlMatrix3 CFinNode::GetBaseTransformForVertex(int /*nIndex*/)
{
    return m_matStartOrientation;
}

// --- Level records -------------------------------------------------------------------------------------

void CFinNode::Clear(SLod& sLod)
{
    // m_bDead keeps its value, as emptying the skin does not decide whether the level counts as
    // dropped.
    sLod.m_cSkin.Clear();
}

// --- Curves --------------------------------------------------------------------------------------------

CFinNode::SCurves CFinNode::Curves(int nRecord) const
{
    // nRecord indexes the node's offset properties directly, so it must be a valid record number.
    SCurves sCurves;
    sCurves.m_pGenerator = dvkind::GeneratorProfileCurve(m_pGenerator, nRecord);
    sCurves.m_pNode = m_acOffsetProperties[nRecord].GetNodeCurve(m_vEdits);
    return sCurves;
}

// --- Mesh level ----------------------------------------------------------------------------------------

void CFinNode::ComputeLodValues(const CGenerator* pGenerator, const PropertyList& /*vProperties*/)
{
    // The resolution curve is read by every fin of the generator, on the worker threads: it is made here,
    // on the template node, before any fin computes.
    if (pGenerator == nullptr)
    {
        return;
    }
    auto* pCurve = dynamic_cast<CSplineProperty*>(HostOf(pGenerator)->GetDerivedProperty(REC_MESH_LOD));
    // Only a missing spline is allocated, so a repeated call keeps the one already there.
    if (pCurve != nullptr && pCurve->GetProfileSpline() == nullptr)
    {
        pCurve->AllocateProfileSpline();
    }
}

int CFinNode::GetMeshIndex(const SMeshInfo* pMesh, float fX)
{
    float fResolution = 1.0f;
    auto* pCurve = m_pGenerator != nullptr
                       ? dynamic_cast<CSplineProperty*>(GetHost()->GetDerivedProperty(REC_MESH_LOD))
                       : nullptr;
    if (pCurve != nullptr)
    {
        if (OrlBezierSpline* pProfile = pCurve->GetProfileSpline())
        {
            const CNodeModelHost* pModel = GetModelHost();
            fResolution = pProfile->Evaluate(pModel != nullptr ? pModel->GetResolution() : 1.0f, nullptr);
        }
    }
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    return ChooseMeshIndex(pMesh, fResolution, RecordInt(REC_MESH_LOD_OFFSET), bTopologicalLeaf, fX);
}

int CFinNode::ChooseMeshIndex(const SMeshInfo* pMesh, float fResolution, int nOffset, bool bTopologicalLeaf,
                              float fX)
{
    // A mesh without levels is no mesh.
    if (pMesh != nullptr && pMesh->m_vLods.empty())
    {
        pMesh = nullptr;
    }
    // A null mesh fails this test as well, so the three-level rule further down serves both no
    // mesh and a mesh of exactly three levels.
    if (pMesh != nullptr && pMesh->m_vLods.size() != 3)
    {
        // Without the leaf flag a resolution of 0 goes on and yields the last level, before the
        // offset.
        if (fResolution <= 0.0f && bTopologicalLeaf)
        {
            return -2;
        }
        const int nLast = static_cast<int>(pMesh->m_vLods.size()) - 1;
        // Adding 0.5 before the cast rounds to the nearest level. With five levels nLast is 4: a
        // resolution of 0.5 at fX 1 gives 2.5, so level 2, and fX 0 gives level 4.
        const int f = static_cast<int>(static_cast<float>(nLast) * (1.0f - fResolution * fX) + 0.5f);
        // The cap keeps a positive offset inside the mesh: level 2 with an offset of 3 would be 5
        // and becomes 4.
        return dvkind::DownToVertices(*pMesh, std::min(nLast, f + nOffset));
    }
    // The offset held to 0..2; it becomes the lowest level number reachable while the resolution
    // times fX stays within 1.
    const int c = nOffset <= 0 ? 0 : (nOffset == 1 ? 1 : 2);
    if (fResolution <= 0.0f)
    {
        return -2;
    }
    // With c 0 and resolution 1, fX 1 gives 2.75, so g is 2 and the level 0; fX 0.5 gives 1.75 and
    // level 1; fX 0 gives level 2. With c 1, fX 1 reaches only level 1, and with c 2 the level
    // stays 2.
    const int g = static_cast<int>(fResolution * static_cast<float>(2 - c) * fX + 0.75f);
    const int nLod = 2 - g;
    // A resolution above 1 can push the number below 0: 1.2 at fX 1 gives g 3 and level -1, which
    // counts as 0.
    if (nLod <= 0)
    {
        return 0;
    }
    return dvkind::ThreeLevelsDown(pMesh, nLod == 1 ? 1 : 2);
}
