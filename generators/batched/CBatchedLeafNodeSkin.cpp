// The leaf-type table and the skins: every placed leaf built with the leaf mesh's builder into the skin
// of its chunk and leaf type, in one parallel pass over whole chunks.
#include "generators/batched/CBatchedLeafNode.h"

#include "generators/leaf/CLeafMeshNode.h"

#include "model/generator/CForceGroup.h"
#include "model/node/CNodeHost.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SBranchWindData.h"
#include "scene/CForceObject.h"
#include "scene/CWindStateMgr.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlConsole.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlPrimitives.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

using Dravolith::EWindMode;

namespace
{
constexpr float c_fPi = 3.1415927f;
constexpr EMessage c_eEmptyMesh = static_cast<EMessage>(106);

// Columns of a "Leaves:Type" group.
constexpr unsigned int c_uiMaterialColumn = 0;
constexpr unsigned int c_uiMeshColumn = 1;
constexpr unsigned int c_uiWeightColumn = 2;

OrlVec3 Normalized(OrlVec3 vec)
{
    vec.Normalize();
    return vec;
}

void RotateAboutWorldAxis(OrlMatrix3& matFrame, const OrlVec3& vecAxis, float fDegrees)
{
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(vecAxis, fDegrees);
    matFrame = matTurn * matFrame;
}

// A level with vertices: nLevel, else the nearest lower one with vertices, else 0.
int LevelWithVertices(const SMeshInfo& sMesh, int nLevel)
{
    for (int n = std::min(nLevel, static_cast<int>(sMesh.m_vLods.size()) - 1); n > 0; --n)
    {
        if (!sMesh.m_vLods[static_cast<std::size_t>(n)].m_vVertices.empty())
        {
            return n;
        }
    }
    return 0;
}

// The weight and cross records of a wind mode.
void WindRecords(EWindMode eMode, int& nWeight, int& nCross)
{
    switch (eMode)
    {
        case Dravolith::SDK:
            nWeight = CBatchedLeafNode::REC_WIND_GAMES_WEIGHT;
            nCross = CBatchedLeafNode::REC_WIND_GAMES_CROSS;
            return;
        case Dravolith::VFX:
            nWeight = CBatchedLeafNode::REC_WIND_VFX_WEIGHT;
            nCross = CBatchedLeafNode::REC_WIND_VFX_CROSS;
            return;
        case Dravolith::ENGINE:
            nWeight = CBatchedLeafNode::REC_WIND_LUMBERYARD_WEIGHT;
            nCross = CBatchedLeafNode::REC_WIND_LUMBERYARD_CROSS;
            return;
        default:
            break;
    }
    if (static_cast<int>(eMode) <= 5)
    {
        nWeight = CBatchedLeafNode::REC_WIND_LEGACY_WEIGHT;
        nCross = CBatchedLeafNode::REC_WIND_LEGACY_CROSS;
        return;
    }
    nWeight = CBatchedLeafNode::REC_WIND_SCALAR;
    nCross = CBatchedLeafNode::REC_WIND_SCALAR;
}

// The generator's profile of a record as the leaf builder reads it.
CLeafMeshNode::SProfileCurves Profile(CGenerator* pGenerator, int nRecord)
{
    CLeafMeshNode::SProfileCurves sCurves;
    sCurves.m_pGenerator = dvkind::GeneratorProfileCurve(pGenerator, nRecord);
    return sCurves;
}

float ProfileAt(CGenerator* pGenerator, int nRecord, float fX)
{
    OrlBezierSpline* pCurve = dvkind::GeneratorProfileCurve(pGenerator, nRecord);
    return pCurve != nullptr ? pCurve->Evaluate(fX) : 1.0f;
}

// Force groups that act on a leaf: switched on, bound, of the given type (-1: any).
bool ActsAs(const CForceGroup& cGroup, int nType)
{
    const CForceObject* pForce = cGroup.GetForceObject();
    return cGroup.IsSwitchedOn() && pForce != nullptr && (nType < 0 || pForce->GetForceType() == nType);
}

// The group's strength is its curve's own value (a curve property keeps no value in its variant).
float GroupStrength(const CForceGroup& cGroup)
{
    return cGroup.GetProperty() != nullptr ? cGroup.GetProperty()->m_fValue : 0.0f;
}

OrlVec3 ForceAt(const CForceGroup& cGroup, const OrlVec3& vecPoint, const OrlMatrix3& matFrame)
{
    OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
    cGroup.GetForceObject()->Compute(false, 1, GroupStrength(cGroup), vecPoint, matFrame, vecPoint, matFrame,
                                     OrlVec3::kUnitY, vecPoint, vecOut, 0);
    return vecOut;
}

} // namespace

// --- Leaf types ------------------------------------------------------------------------------------------

int CBatchedLeafNode::MeshIndexForValue(float fValue, bool bCardAllowed)
{
    if (!(fValue > 0.0f))
    {
        if (bCardAllowed)
        {
            return -2;
        }
        fValue = 0.0f;
    }
    const int n = static_cast<int>(2.0f - 2.0f * std::min(fValue, 1.0f) + 0.75f);
    return n >= 2 ? 2 : (n == 1 ? 1 : 0);
}

int CBatchedLeafNode::GetMeshIndex(bool bCardAllowed) const
{
    const CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 0.0f;
    return MeshIndexForValue(ProfileAt(m_pGenerator, REC_MESH_LOD, fResolution), bCardAllowed);
}

void CBatchedLeafNode::SetupMaterials()
{
    m_vMaterials.clear();
    CNodeModelHost* pModel = GetModelHost();
    OrlMultiProperty* pTypes = m_pGenerator != nullptr
                                   ? dynamic_cast<OrlMultiProperty*>(GetHost()->GetDerivedProperty(REC_TYPE))
                                   : nullptr;
    if (pTypes == nullptr || pModel == nullptr)
    {
        return;
    }
    CAssets& cAssets = *pModel->GetAssets();
    const int nLevel = std::max(0, GetMeshIndex(false));
    for (unsigned int uiGroup = 0; uiGroup < pTypes->GetNumGroups(); ++uiGroup)
    {
        OrlProperty* pMaterial = pTypes->GetProperty(uiGroup, c_uiMaterialColumn);
        OrlProperty* pMesh = pTypes->GetProperty(uiGroup, c_uiMeshColumn);
        auto* pWeight = dynamic_cast<CSplineProperty*>(pTypes->GetProperty(uiGroup, c_uiWeightColumn));
        if (pMaterial == nullptr)
        {
            continue;
        }
        std::vector<CAssets::SGroupEntry> vEntries;
        cAssets.ExpandGroup(pMaterial->GetAsInt(), vEntries);
        const int nMeshChoice = pMesh != nullptr ? pMesh->GetAsInt() : -10;
        for (const CAssets::SGroupEntry& sEntry : vEntries)
        {
            std::vector<int> vMeshes;
            cAssets.GetAllMaterialAssignedCutouts(sEntry.m_nMaterialId, nMeshChoice, vMeshes);
            for (int nMesh : vMeshes)
            {
                SMaterial sMaterial;
                sMaterial.m_nMaterialId = sEntry.m_nMaterialId;
                sMaterial.m_nMeshId = nMesh < 0 ? -3 : nMesh;
                sMaterial.m_pWeight = pWeight;
                float fThickness = 0.0f;
                sMaterial.m_nBackMaterialId =
                    cAssets.GetMaterialBackMaterial(sEntry.m_nMaterialId, fThickness);
                sMaterial.m_fBackThickness = sMaterial.m_nBackMaterialId >= 0 ? fThickness : 0.0f;
                sMaterial.m_fWeight = sEntry.m_fWeight;
                sMaterial.m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
                sMaterial.m_cSeasonCurve2.SelectPreset(OrlBezierSpline::PRESET_MAX);
                if (sEntry.m_pSeasonCurve != nullptr)
                {
                    sMaterial.m_cSeasonCurve2 = *sEntry.m_pSeasonCurve;
                }
                const SMeshInfo* pInfo = CLeafMeshNode::MeshOf(sMaterial.m_nMeshId, *pModel);
                sMaterial.m_nLodVertexCount = 1;
                if (pInfo != nullptr && !pInfo->m_vLods.empty())
                {
                    sMaterial.m_nLodVertexCount = static_cast<int>(
                        pInfo->m_vLods[static_cast<std::size_t>(LevelWithVertices(*pInfo, nLevel))]
                            .m_vVertices.size());
                }
                // Built once here, so that the workers only read the curves.
                sMaterial.m_cSeasonCurve.Evaluate(0.5f);
                sMaterial.m_cSeasonCurve2.Evaluate(0.5f);
                m_vMaterials.push_back(std::move(sMaterial));
            }
        }
    }
}

// --- Indices ------------------------------------------------------------------------------------------------

void CBatchedLeafNode::SetupIndicesForSkin(const SMeshInfo& sMesh, CSkin& cSkin, int nLevel,
                                           unsigned int uiLeafCount, bool bFlip,
                                           const std::vector<bool>& vMirror, bool bFixWinding) const
{
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[static_cast<std::size_t>(nLevel)];
    const unsigned int uiTriangles = static_cast<unsigned int>(sLevel.m_vTriangles.size());
    const unsigned int uiQuads = static_cast<unsigned int>(sLevel.m_vQuads.size());
    const unsigned int uiVertices = static_cast<unsigned int>(sLevel.m_vVertices.size());
    const CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes();

    cSkin.SetNumIndices(uiLeafCount * uiTriangles);
    cSkin.SetIndicesPerInstance(uiTriangles);
    unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int n = 0; n < uiLeafCount; ++n)
    {
        const unsigned int uiOffset = n * uiVertices;
        const bool bMirrored = bFlip && n < vMirror.size() && vMirror[n];
        unsigned int* pLeaf = pIndices + static_cast<std::size_t>(n) * uiTriangles;
        for (unsigned int t = 0; t + 2 < uiTriangles; t += 3)
        {
            const unsigned int i0 = static_cast<unsigned int>(sLevel.m_vTriangles[t]) + uiOffset;
            const unsigned int i1 = static_cast<unsigned int>(sLevel.m_vTriangles[t + 1]) + uiOffset;
            const unsigned int i2 = static_cast<unsigned int>(sLevel.m_vTriangles[t + 2]) + uiOffset;
            pLeaf[t] = i0;
            pLeaf[t + 1] = bMirrored ? i2 : i1;
            pLeaf[t + 2] = bMirrored ? i1 : i2;
        }
        if (bFixWinding && uiTriangles > 0)
        {
            cSkin.FixWindingForNormals(false, nullptr, n * uiTriangles, (n + 1) * uiTriangles);
        }
    }
    if (bQuads && uiLeafCount > 0)
    {
        cSkin.SetNumQuadIndices(uiLeafCount * uiQuads);
        unsigned int* pQuads = cSkin.GetQuadIndices();
        for (unsigned int n = 0; n < uiLeafCount; ++n)
        {
            const unsigned int uiOffset = n * uiVertices;
            const bool bMirrored = bFlip && n < vMirror.size() && vMirror[n];
            unsigned int* pLeaf = pQuads + static_cast<std::size_t>(n) * uiQuads;
            for (unsigned int q = 0; q + 3 < uiQuads; q += 4)
            {
                const unsigned int q0 = static_cast<unsigned int>(sLevel.m_vQuads[q]) + uiOffset;
                const unsigned int q1 = static_cast<unsigned int>(sLevel.m_vQuads[q + 1]) + uiOffset;
                const unsigned int q2 = static_cast<unsigned int>(sLevel.m_vQuads[q + 2]) + uiOffset;
                const unsigned int q3 = static_cast<unsigned int>(sLevel.m_vQuads[q + 3]) + uiOffset;
                pLeaf[q] = q0;
                pLeaf[q + 1] = bMirrored ? q3 : q1;
                pLeaf[q + 2] = q2;
                pLeaf[q + 3] = bMirrored ? q1 : q3;
            }
        }
    }
    else
    {
        cSkin.ClearQuadIndices(true);
    }
    cSkin.ClearAmbientOcclusion(true, pModel != nullptr && pModel->IsAmbientOcclusionRequested());
}

bool CBatchedLeafNode::LandOnGroundPlane(OrlVec3& vecPosition, const OrlVec3& vecFall)
{
    if (!(vecFall.z <= -0.5f))
    {
        return false;
    }
    vecPosition = vecPosition + vecFall * (-vecPosition.z / vecFall.z);
    vecPosition.z = 0.0f;
    return true;
}

float CBatchedLeafNode::LeafWindWeight(float fWeight, bool bFallen)
{
    if (bFallen)
    {
        fWeight *= 0.05f;
    }
    return std::isfinite(fWeight) ? std::min(10.0f, std::max(-10.0f, fWeight)) : 0.0f;
}

// --- Forces -------------------------------------------------------------------------------------------------

void CBatchedLeafNode::BatchAlignToForces(bool bGroup, const OrlVec3& vecPosition, const SLocation& sLocation,
                                          OrlMatrix3& matLeaf, OrlMatrix3& matReference)
{
    if (m_pGenerator == nullptr || !GetHost()->AreForcesAllowed())
    {
        return;
    }
    CRandom cRandom(sLocation.m_uiChildSeed);
    const float fAmount =
        EvaluateParentProperty(REC_ALIGN_AMOUNT, &cRandom, sLocation.m_fRelativeStartPercent,
                               sLocation.m_fAngleStartPercent, sLocation.m_pNode);
    if (fAmount == 0.0f)
    {
        return;
    }
    const OrlVec3 vecUp = matReference * OrlVec3::kUnitY;
    const OrlVec3 vecForward = matReference * OrlVec3::kUnitZ;
    const OrlMatrix3& matForce = bGroup ? matReference : matLeaf;
    OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
    bool bAny = false;
    for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
    {
        if (!cGroup.IsEnabledForAlign() || cGroup.GetForceObject() == nullptr)
        {
            continue;
        }
        bAny = true;
        OrlVec3 vecOut(0.0f, 0.0f, 0.0f);
        cGroup.GetForceObject()->Compute(true, 1, GroupStrength(cGroup), vecPosition, matLeaf, vecPosition,
                                         matForce, vecForward, vecForward, vecOut, cGroup.GetBehaviorIndex());
        vecSum = vecSum + vecOut;
    }
    if (!bAny || vecSum.LengthSquared() == 0.0f)
    {
        return;
    }
    const float a = std::min(1.0f, std::max(0.0f, fAmount * vecSum.Length()));
    const OrlVec3 vecDirection = Normalized(vecUp + (Normalized(vecSum) - vecUp) * a);
    OrlMatrix3& matTurned = bGroup ? matReference : matLeaf;
    const OrlMatrix3 matBefore = matTurned;
    const float fTurn = vecUp.AngleTo(vecDirection);
    if (fTurn > 1e-7f)
    {
        RotateAboutWorldAxis(matTurned, Normalized(vecUp.Cross(vecDirection)), fTurn);
    }
    if (bGroup)
    {
        OrlMatrix3 matInverse = matBefore;
        if (matInverse.Invert())
        {
            matLeaf = matLeaf * (matInverse * matTurned);
        }
    }
}

bool CBatchedLeafNode::AccurateKill(CSkin& cSkin, unsigned int uiFirstVertex, int nMeshLod,
                                    const SMeshInfo* pMesh, const OrlVec3& vecPosition, float fTolerance)
{
    if (m_pGenerator == nullptr || pMesh == nullptr || nMeshLod < 0 ||
        static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return false;
    }
    std::vector<CForceObject*> vGeometry;
    for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
    {
        if (ActsAs(cGroup, CForceObject::FORCE_GEOMETRY))
        {
            vGeometry.push_back(cGroup.GetForceObject());
        }
    }
    const std::vector<int>& vTriangles = pMesh->m_vLods[static_cast<std::size_t>(nMeshLod)].m_vTriangles;
    if (vGeometry.empty() || vTriangles.empty())
    {
        return false;
    }
    const CSkinVertex* pVertices = cSkin.GetVertices();
    const unsigned int uiVertices = cSkin.GetNumVertices();
    const auto Cuts = [&](CForceObject* pForce, const OrlVec3& vecFrom, const OrlVec3& vecTo)
    {
        const OrlVec3 vecEdge = vecTo - vecFrom;
        const float fLength = vecEdge.Length();
        OrlVec3 vecHit;
        return pForce->NipIt(vecFrom, fLength > 0.0f ? vecEdge / fLength : vecEdge, fLength, 0.0f, true,
                             &vecHit, nullptr) &&
               (vecHit - vecPosition).Length() > fTolerance;
    };
    for (std::size_t t = 0; t + 2 < vTriangles.size(); t += 3)
    {
        const unsigned int a = uiFirstVertex + static_cast<unsigned int>(vTriangles[t]);
        const unsigned int b = uiFirstVertex + static_cast<unsigned int>(vTriangles[t + 1]);
        const unsigned int c = uiFirstVertex + static_cast<unsigned int>(vTriangles[t + 2]);
        if (a >= uiVertices || b >= uiVertices || c >= uiVertices)
        {
            continue;
        }
        const OrlVec3& P0 = pVertices[a].m_vecPosition;
        const OrlVec3& P1 = pVertices[b].m_vecPosition;
        const OrlVec3& P2 = pVertices[c].m_vecPosition;
        for (CForceObject* pForce : vGeometry)
        {
            if (Cuts(pForce, P1, P0) || Cuts(pForce, P2, P0) || Cuts(pForce, P2, P1))
            {
                return true;
            }
        }
    }
    return false;
}

// --- Skins ---------------------------------------------------------------------------------------------------

namespace
{
// What the build reads once, before the workers start.
struct SBuildInputs
{
    EWindMode m_eWindMode = Dravolith::OFF;
    int m_nWeightRecord = CBatchedLeafNode::REC_WIND_LEGACY_WEIGHT;
    int m_nCrossRecord = CBatchedLeafNode::REC_WIND_LEGACY_CROSS;
    bool m_bUseActualSize = false;
    bool m_bFlip = true;
    bool m_bSynchronized = false;
    bool m_bWeld = false;
    bool m_bKeepFailedWelds = true;
    bool m_bCross = false;
    bool m_bFixWinding = false;
    bool m_bLegacyAnchors = true;
    int m_nUnification = 0;
    int m_nSensitivityAnchor = 2;
    int m_nAlignStyle = 1;
    int m_nKillAction = 0;
    float m_fTolerance = 0.1f;
    bool m_bLocalLighting = true;
    float m_fSmooth = 0.0f;
    int m_nPuffAnchor = 1;
    bool m_bQuads = false;
    bool m_bVertexColors = false;
    int m_anColorStyles[3] = {0, 0, 0};
    bool m_bMeshAdd = false;
    float m_fResolution = 0.0f;
    float m_fSizeIncrease = 0.0f;
    bool m_bForces = false;
    bool m_bForceGroups = false;
    bool m_bExport = false;
};

// One worker's share of the node-wide results.
struct SBuildTotals
{
    OrlBox3 m_cBox;
    float m_fMaxRipple = 0.0f;
};
} // namespace

void CBatchedLeafNode::BuildSkins(std::vector<SExportNodeInfo>* pExport)
{
    CNodeModelHost* pModel = GetModelHost();
    TakeCurves();
    m_cDrawHelp.ClearSegments();
    m_fLeafSize = EvaluateParentProperty(REC_SIZE, nullptr, 0.0f, 0.0f, nullptr);
    m_fMaxRipple = 0.0f;
    if (pModel == nullptr || m_pGenerator == nullptr)
    {
        return;
    }

    SBuildInputs sIn;
    sIn.m_eWindMode = pModel->GetWindStateMgr().GetMode();
    WindRecords(sIn.m_eWindMode, sIn.m_nWeightRecord, sIn.m_nCrossRecord);
    sIn.m_bUseActualSize = RecordBool(REC_USE_ACTUAL_SIZE);
    sIn.m_bFlip = RecordBool(REC_FLIP);
    sIn.m_bSynchronized = RecordEnumeration(REC_INITIAL_ORIENTATION) == 1;
    sIn.m_bWeld = RecordBool(REC_WELD);
    sIn.m_bKeepFailedWelds = RecordBool(REC_KEEP_FAILED_WELDS);
    sIn.m_bCross = RecordBool(REC_CROSS);
    sIn.m_bFixWinding = RecordBool(REC_FIX_WINDING);
    sIn.m_bLegacyAnchors = RecordEnumeration(REC_ANCHOR_STYLE_3D) == 0;
    sIn.m_nUnification = RecordEnumeration(REC_UNIFICATION);
    sIn.m_nSensitivityAnchor = RecordEnumeration(REC_SENSITIVITY_ANCHOR);
    sIn.m_nAlignStyle = RecordEnumeration(REC_ALIGN_STYLE);
    sIn.m_nKillAction = RecordEnumeration(REC_GEOMETRY_KILL_ACTION);
    sIn.m_fTolerance = EvaluateParentProperty(REC_GEOMETRY_TOLERANCE, nullptr, 0.0f, 0.0f, nullptr);
    sIn.m_bLocalLighting = RecordEnumeration(REC_LIGHTING_STYLE) != 0;
    sIn.m_fSmooth = std::min(1.0f, std::max(0.0f, RecordFloat(REC_LIGHT_SMOOTH)));
    sIn.m_nPuffAnchor = RecordEnumeration(REC_PUFF_PARENT_ANCHOR);
    sIn.m_bQuads = pModel->UseQuadsOnFrondsAndMeshes();
    sIn.m_bVertexColors = pModel->ComputeVertexColors();
    if (sIn.m_bVertexColors)
    {
        sIn.m_anColorStyles[0] = RecordEnumeration(REC_COLOR_RED_STYLE);
        sIn.m_anColorStyles[1] = RecordEnumeration(REC_COLOR_GREEN_STYLE);
        sIn.m_anColorStyles[2] = RecordEnumeration(REC_COLOR_BLUE_STYLE);
        sIn.m_bMeshAdd = RecordEnumeration(REC_COLOR_MESH_STYLE) == 1;
    }
    sIn.m_fResolution = pModel->GetResolution();
    sIn.m_fSizeIncrease = ProfileAt(m_pGenerator, REC_SIZE_INCREASE, sIn.m_fResolution);
    sIn.m_bForceGroups = !GetHost()->GetForceGroups().empty();
    if (GetHost()->AreForcesAllowed())
    {
        for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
        {
            if (cGroup.IsSwitchedOn() && cGroup.GetForceObject() != nullptr &&
                cGroup.GetForceObject()->GetForceType() != CForceObject::FORCE_SEASON_LIGHT)
            {
                sIn.m_bForces = true;
            }
        }
    }
    sIn.m_bExport = pExport != nullptr;
    const int nMeshLevel = GetMeshIndex(false);
    const int nCardLevel = GetMeshIndex(true);

    // The vertices the batch asks for, in 64 bits: a batch past the limit builds nothing.
    std::uint64_t uiWanted = 0;
    for (const SChunk& sChunk : m_vChunks)
    {
        for (std::size_t k = 0; k < sChunk.m_vDrawCalls.size() && k < m_vMaterials.size(); ++k)
        {
            uiWanted += static_cast<std::uint64_t>(std::max(0, sChunk.m_vDrawCalls[k]->m_nAssignedLeaves)) *
                        static_cast<std::uint64_t>(std::max(1, m_vMaterials[k].m_nLodVertexCount));
        }
    }
    if (uiWanted > c_uiMaxBatchVertices)
    {
        OrlWarning("The batched leaves of \"%s\" would need %llu vertices, more than one batch holds (%llu); "
                   "none are built.\n",
                   GetHost()->GetName().c_str(), static_cast<unsigned long long>(uiWanted),
                   static_cast<unsigned long long>(c_uiMaxBatchVertices));
        for (SChunk& sChunk : m_vChunks)
        {
            for (auto& pCall : sChunk.m_vDrawCalls)
            {
                pCall->Reset();
                pCall->m_nBuiltLeaves = 0;
            }
        }
        return;
    }

    const int nChunks = static_cast<int>(m_vChunks.size());
    std::vector<SBuildTotals> vTotals(static_cast<std::size_t>(nChunks));
    std::vector<std::vector<SExportNodeInfo>> vExports(static_cast<std::size_t>(nChunks));
    std::vector<char> vEmptyMesh(static_cast<std::size_t>(nChunks), 0);
    // An export builds on this thread alone, so that its records come in chunk order without switching
    // the application's threading off under other computes.
    const int nThreads = sIn.m_bExport ? 1 : pModel->GetComputeThreadCount();

    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) num_threads(nThreads)
    for (int nChunk = 0; nChunk < nChunks; ++nChunk)
    {
        if (cErrors.HasFailed())
        {
            continue;
        }
        try
        {
            SChunk& sChunk = m_vChunks[static_cast<std::size_t>(nChunk)];
            SBuildTotals& sTotals = vTotals[static_cast<std::size_t>(nChunk)];
            for (std::size_t k = 0; k < sChunk.m_vDrawCalls.size() && k < m_vMaterials.size(); ++k)
            {
                SDrawCall& sCall = *sChunk.m_vDrawCalls[k];
                const SMaterial& sMaterial = m_vMaterials[k];
                sCall.m_cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
                sCall.m_cBackSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
                sCall.m_cSkin.SetOwnAnchors(true);
                sCall.m_cBackSkin.SetOwnAnchors(true);
                sCall.m_cBounds.MakeEmpty();
                sCall.m_nBuiltLeaves = 0;
                sCall.m_nFailedAnchors = 0;
                const SMeshInfo* pMesh = CLeafMeshNode::MeshOf(sMaterial.m_nMeshId, *pModel);
                if (pMesh == nullptr || pMesh->m_vLods.empty())
                {
                    sCall.m_cSkin.Clear();
                    sCall.m_cBackSkin.Clear();
                    continue;
                }
                sCall.m_cBackSkin.Clear();
                int nLevel = pMesh->m_bSimpleMesh ? nCardLevel : nMeshLevel;
                bool bCard = sMaterial.m_nMeshId == -3;
                if (nLevel == -2)
                {
                    pMesh = &pModel->GetDefaultMesh();
                    nLevel = 0;
                    bCard = true;
                }
                if (pMesh->m_vLods.empty())
                {
                    sCall.m_cSkin.Clear();
                    continue;
                }
                nLevel = LevelWithVertices(*pMesh, nLevel);
                const float fAspect =
                    bCard ? pModel->GetAssets()->GetMaterialAspectRatio(sMaterial.m_nMaterialId, -10) : 1.0f;
                if (sCall.m_nAssignedLeaves <= 0)
                {
                    sCall.m_cSkin.Clear();
                    continue;
                }
                const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
                const unsigned int cm = static_cast<unsigned int>(sLevel.m_vVertices.size());
                if (cm == 0)
                {
                    sCall.m_cSkin.Clear();
                    vEmptyMesh[static_cast<std::size_t>(nChunk)] = 1;
                    continue;
                }
                std::unique_ptr<CSkin> pShown;
                if (sIn.m_bExport)
                {
                    pShown = std::make_unique<CSkin>();
                    *pShown = sCall.m_cSkin;
                }
                sCall.m_cSkin.SetNumVertices(static_cast<unsigned int>(sCall.m_nAssignedLeaves) * cm);
                std::vector<bool> vMirror;
                if (sIn.m_bFlip)
                {
                    vMirror.reserve(static_cast<std::size_t>(sCall.m_nAssignedLeaves));
                }
                unsigned int uiFirst = 0;
                for (std::size_t j = 0; j < sChunk.m_vLocations.size(); ++j)
                {
                    SLocation& sLocation = sChunk.m_vLocations[j];
                    if (sLocation.m_nBatchIndex != static_cast<int>(k) ||
                        sLocation.HasFlag(SLocation::LOCATION_PRUNED) || sLocation.m_pNode == nullptr)
                    {
                        continue;
                    }
                    CNode* pParent = sLocation.m_pNode;
                    const bool bFallen = sLocation.HasFlag(SLocation::LOCATION_SEASON_A);
                    const bool bExtension = sLocation.HasFlag(SLocation::LOCATION_EXTENSION);
                    const float fPercent = sLocation.m_fRelativeStartPercent;
                    const float fAngle = sLocation.m_fAngleStartPercent;

                    // 1. Anchor on the parent.
                    OrlVec3 p;
                    OrlMatrix3 M(true);
                    OrlMatrix3 M2(true);
                    float fRadius = 0.0f;
                    float fStart = 0.0f;
                    CNode::SWeldHints* pHints = nullptr;
                    if (!pParent->ComputeAnchorPoint(
                            sLocation.m_fAbsoluteStartPercent, fAngle, sLocation.m_nAnchorIndex, p, M, M2,
                            fStart, fRadius, pHints, static_cast<unsigned int>(j), m_pGenerator, true))
                    {
                        ++sCall.m_nFailedAnchors;
                        continue;
                    }
                    if (sIn.m_bLegacyAnchors && sLocation.m_nAnchorIndex >= 0)
                    {
                        pParent->CorrectLeafOrientationBug(M, sLocation.m_nAnchorIndex);
                    }
                    if (sIn.m_nAlignStyle == 1)
                    {
                        BatchAlignToForces(false, p, sLocation, M, M);
                    }
                    else if (sIn.m_nAlignStyle == 2)
                    {
                        OrlVec3 q;
                        OrlMatrix3 G(true);
                        OrlMatrix3 G2(true);
                        if (pParent->ComputeAnchorPoint(
                                sLocation.m_fAbsoluteStartPercent, fAngle, sLocation.m_nAnchorIndex, q, G, G2,
                                fStart, fRadius, nullptr, static_cast<unsigned int>(j), m_pGenerator, true))
                        {
                            BatchAlignToForces(true, p, sLocation, M, G);
                        }
                    }
                    // 4. The leaf's random source.
                    const unsigned int s =
                        sLocation.m_uiChildSeed * 3u +
                        static_cast<unsigned int>(static_cast<int>((fPercent + fAngle) * 233.0f));
                    CRandom cRandom(s);
                    const auto Value = [&](int nRecord)
                    { return EvaluateParentProperty(nRecord, &cRandom, fPercent, fAngle, pParent); };

                    // 5. The leaf's shaping values.
                    CLeafMeshNode::SDNA sDna;
                    sDna.m_bUseQuads = sIn.m_bQuads;
                    sDna.m_bWindCurves = true;
                    sDna.m_sWeightCurves = Profile(m_pGenerator, sIn.m_nWeightRecord);
                    sDna.m_sCrossCurves = Profile(m_pGenerator, sIn.m_nCrossRecord);
                    sDna.m_sVertexAmountCurves = Profile(m_pGenerator, REC_VERTEX_AMOUNT);
                    sDna.m_sFoldCurves = Profile(m_pGenerator, REC_FOLD);
                    sDna.m_sTwistCurves = Profile(m_pGenerator, REC_TWIST);
                    sDna.m_afWindDraws[0] = cRandom.GetNext() * 100.0f;
                    sDna.m_afWindDraws[1] = cRandom.GetNext() * 100.0f;
                    sDna.m_afScale[0] = Value(REC_SCALE_X) * fAspect;
                    sDna.m_afScale[1] = Value(REC_SCALE_Y);
                    sDna.m_afScale[2] = Value(REC_SCALE_Z);
                    sDna.m_fWindRandom = cRandom.GetNext();
                    const float fCollisionDraw = cRandom.GetNext();
                    const float fCollisionWeight = Value(REC_COLLISION_WEIGHT) * fCollisionDraw;
                    const bool bMirrorCandidate = cRandom.GetNext() > 0.5f;
                    sDna.m_bCross = sIn.m_bCross;

                    // 6. Fallen leaves find the ground.
                    OrlVec3 vecGround(0.0f, 0.0f, 1.0f);
                    bool bDead = false;
                    if (bFallen)
                    {
                        CRandom cFall(s + 1000u);
                        OrlVec3 d(0.0f, 0.0f, -1.0f);
                        if (sIn.m_bForces)
                        {
                            for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
                            {
                                if (ActsAs(cGroup, CForceObject::FORCE_SEASON_WIND))
                                {
                                    d = d + ForceAt(cGroup, p, M);
                                }
                            }
                        }
                        const float fSpread = Value(REC_SEASON_SPREAD);
                        const float fTheta = (2.0f * cFall.GetNext() - 1.0f) * c_fPi;
                        const float t = cFall.GetNext();
                        d.x += fSpread * t * std::cos(fTheta);
                        d.y += fSpread * t * std::sin(fTheta);
                        d.Normalize();
                        bool bTested = false;
                        bool bHit = false;
                        float fNearest = FLT_MAX;
                        OrlVec3 vecHitPoint;
                        OrlVec3 vecHitNormal;
                        if (sIn.m_bForces)
                        {
                            for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
                            {
                                if (!ActsAs(cGroup, CForceObject::FORCE_GEOMETRY) ||
                                    !cGroup.GetForceObject()->IsForceEnabledForCompute())
                                {
                                    continue;
                                }
                                bTested = true;
                                OrlVec3 vecPoint;
                                OrlVec3 vecNormal;
                                float fDistance = 0.0f;
                                if (cGroup.GetForceObject()->RayIntersects(p, d, vecPoint, vecNormal,
                                                                           fDistance, false) &&
                                    fDistance < fNearest)
                                {
                                    fNearest = fDistance;
                                    vecHitPoint = vecPoint;
                                    vecHitNormal = vecNormal;
                                    bHit = true;
                                }
                            }
                        }
                        if (!bTested)
                        {
                            bDead = !LandOnGroundPlane(p, d);
                        }
                        else if (bHit && vecHitNormal.z >= Value(REC_SEASON_SLOPE_LIMIT))
                        {
                            p = vecHitPoint;
                            vecGround = Normalized(vecHitNormal);
                        }
                        else
                        {
                            bDead = true;
                        }
                    }
                    if (bDead)
                    {
                        // A fallen leaf without ground stays dead for the rest of this computation.
                        sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
                        continue;
                    }

                    // 7. The frame around the parent and the parent's wind.
                    OrlMatrix3 Mz = M2;
                    Mz.Rotate(OrlVec3::kUnitZ, -(fAngle * 360.0f));
                    const OrlVec3 v = Mz * OrlVec3::kUnitX;
                    int nWindLevel = 0;
                    sDna.m_sParentWind = pParent->GetBranchWindData(
                        sLocation.m_fAbsoluteStartPercent, sLocation.m_nAnchorIndex,
                        pParent->GetCumulativeSeedId(), nWindLevel, false);

                    // 8. Size.
                    float fSize = Value(REC_SIZE);
                    if (sIn.m_bUseActualSize)
                    {
                        fSize *= sLevel.m_fOrigScale;
                    }
                    fSize *= pParent->GetEffectiveSizeScalar() * sLocation.m_fLocalSizeScalar;
                    fSize *= (1.0f + sIn.m_fSizeIncrease) * pMesh->m_fScale;
                    if (!std::isfinite(fSize))
                    {
                        fSize = 0.0f;
                    }
                    sDna.m_fSize = fSize;
                    sDna.m_bUseActualSize = false;
                    sTotals.m_fMaxRipple = std::max(sTotals.m_fMaxRipple, fSize);

                    // 9. Extents.
                    for (int c = 0; c < 8; ++c)
                    {
                        const OrlVec3 vecCorner(p.x + ((c & 1) ? fSize : -fSize),
                                                p.y + ((c & 2) ? fSize : -fSize),
                                                p.z + ((c & 4) ? fSize : -fSize));
                        sCall.m_cBounds.ExpandAround(vecCorner);
                    }

                    // 10. Facing.
                    M.RotateY(90.0f);
                    bool bFlipped = false;
                    if (sLocation.m_nSide == 1)
                    {
                        M.RotateY(180.0f);
                        bFlipped = true;
                    }
                    else if (sLocation.m_nSide != 0 && (M * OrlVec3::kUnitZ).Dot(v) < 0.0f)
                    {
                        M.RotateY(180.0f);
                        bFlipped = true;
                    }

                    // 11-12. Sensitivity and orientation values.
                    float fParentAmount = Value(REC_SENSITIVITY_PARENT);
                    OrlVec3 vecSensitivity(0.0f, 0.0f, 0.0f);
                    if (fParentAmount != 0.0f)
                    {
                        if (pParent->ComputeAnchor(static_cast<CNode::EAnchorType>(sIn.m_nSensitivityAnchor),
                                                   vecSensitivity, 0.0f, 0.0f, false, true))
                        {
                            sCall.m_vSensitivityAnchor = vecSensitivity;
                        }
                        else
                        {
                            fParentAmount = 0.0f;
                        }
                    }
                    const float fSky = Value(REC_SKY_INFLUENCE);
                    const float fLocalFold = Value(REC_LOCAL_FOLD);
                    const float fAlign = bExtension ? 1.0f : Value(REC_LOCAL_ALIGN);
                    const float fFace = Value(REC_LOCAL_FACE);
                    const float fSensitivitySky = Value(REC_SENSITIVITY_SKY);
                    float fUp = Value(REC_ADJUST_UP);
                    float fRight = Value(REC_ADJUST_RIGHT);
                    float fOut = Value(REC_ADJUST_OUT);
                    float fDroop = Value(REC_SEASON_DROOP);
                    if (fDroop != 0.0f)
                    {
                        fDroop *= ProfileAt(m_pGenerator, REC_SEASON_DROOP, sLocation.m_fSeasonPercent);
                    }

                    // 13. Curl and fold.
                    float fCurl = Value(REC_CURL);
                    const float fSeasonCurl = Value(REC_SEASON_CURL);
                    float fFold = Value(REC_FOLD);
                    const float fSeasonFold = Value(REC_SEASON_FOLD);
                    float fTwist = Value(REC_TWIST);
                    if (fSeasonCurl != 0.0f || fSeasonFold != 0.0f || fCurl != 0.0f || fFold != 0.0f)
                    {
                        fCurl += fSeasonCurl *
                                 ProfileAt(m_pGenerator, REC_SEASON_CURL, sLocation.m_fSeasonPercent);
                        fFold += fSeasonFold *
                                 ProfileAt(m_pGenerator, REC_SEASON_FOLD, sLocation.m_fSeasonPercent);
                        if (bFallen)
                        {
                            const float fKeep = 1.0f - Value(REC_SEASON_FLATTEN);
                            fCurl *= fKeep;
                            fFold *= fKeep;
                            fTwist *= fKeep;
                        }
                    }
                    sDna.m_fCurl = fCurl;
                    sDna.m_fFold = fFold;
                    sDna.m_fTwist = fTwist;
                    sDna.m_nVertexSeed = static_cast<int>(s);
                    sDna.m_fVertexAmount = Value(REC_VERTEX_AMOUNT) * fSize;
                    sDna.m_fVertexNoise = Value(REC_VERTEX_NOISE);

                    // 14. Unification.
                    if (sIn.m_nUnification != CNode::ANCHOR_NONE)
                    {
                        OrlVec3 a;
                        if (pParent->ComputeAnchor(static_cast<CNode::EAnchorType>(sIn.m_nUnification), a,
                                                   0.0f, 0.0f, false, true))
                        {
                            const OrlVec3 vecOut = p - a;
                            if (vecOut.LengthSquared() > 0.0f && vecOut.AngleTo(M * OrlVec3::kUnitZ) > 90.0f)
                            {
                                M.RotateY(180.0f);
                                bFlipped = !bFlipped;
                            }
                        }
                    }

                    // 15-17. The leaf mesh's orientation steps.
                    CLeafMeshNode::AddLocalOrientation(M, fSky, fLocalFold, fAlign, fFace, bFlipped, v);
                    if (!bFallen)
                    {
                        CLeafMeshNode::AddSensitivityOrientation(M, fSensitivitySky, fParentAmount, p, fSize,
                                                                 vecSensitivity, false);
                    }
                    else
                    {
                        const float fJumble = Value(REC_SEASON_JUMBLE);
                        fUp = (2.0f * cRandom.GetNext() - 1.0f) * fJumble;
                        fRight = (2.0f * cRandom.GetNext() - 1.0f) * fJumble;
                        fOut = (2.0f * cRandom.GetNext() - 1.0f) * fJumble;
                        M.RotateY(-90.0f);
                        const OrlVec3 z = M * OrlVec3::kUnitZ;
                        const float fTilt = z.AngleTo(vecGround);
                        if (fTilt > 0.001f)
                        {
                            RotateAboutWorldAxis(M, Normalized(z.Cross(vecGround)), fTilt);
                        }
                        fDroop = 0.0f;
                    }
                    CLeafMeshNode::AddFinalAdjustmentOrientation(M, fUp, fRight, fOut, fDroop, bFlipped,
                                                                 false);

                    // 18. Force alignment.
                    bool bGeometryForce = false;
                    if (sIn.m_bForces && !bFallen && sIn.m_bForceGroups)
                    {
                        const OrlVec3 y = M * OrlVec3::kUnitY;
                        OrlVec3 vecSum = y;
                        for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
                        {
                            if (!ActsAs(cGroup, -1))
                            {
                                continue;
                            }
                            const int nType = cGroup.GetForceObject()->GetForceType();
                            bGeometryForce = bGeometryForce || nType == CForceObject::FORCE_GEOMETRY;
                            if (nType != CForceObject::FORCE_SEASON_LIGHT &&
                                nType != CForceObject::FORCE_SEASON_WIND)
                            {
                                vecSum = vecSum + ForceAt(cGroup, p, M);
                            }
                        }
                        vecSum.Normalize();
                        const float fTurn = y.AngleTo(vecSum);
                        if (fTurn > 1e-7f)
                        {
                            RotateAboutWorldAxis(M, Normalized(y.Cross(vecSum)), fTurn);
                        }
                    }

                    // 19-21. Weld and kills.
                    bool bKilled = false;
                    bool bColorFromWeld = false;
                    float afParentColor[3] = {0.0f, 0.0f, 0.0f};
                    if (sIn.m_bWeld && !bExtension && !bFallen)
                    {
                        CSkinVertex cVertex;
                        CSkinVertexExtra cExtra;
                        const OrlRay cRay(p,
                                          Normalized(M * OrlVec3(0.0f, 1.5f * fRadius + 0.5f * fSize, 0.0f)));
                        if (pParent->RayIntersectsReverse(cRay, cVertex, cExtra))
                        {
                            p = cVertex.m_vecPosition;
                            if (sIn.m_bVertexColors || sIn.m_eWindMode == Dravolith::ENGINE)
                            {
                                bColorFromWeld = true;
                                for (int c = 0; c < 3; ++c)
                                {
                                    afParentColor[c] = static_cast<float>(cVertex.m_aucColor[c]) / 255.0f;
                                }
                            }
                        }
                        else if (!sIn.m_bKeepFailedWelds)
                        {
                            bKilled = true;
                        }
                    }
                    if (!bKilled && bGeometryForce)
                    {
                        const OrlVec3 y = M * OrlVec3::kUnitY;
                        for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
                        {
                            if (ActsAs(cGroup, CForceObject::FORCE_GEOMETRY) &&
                                cGroup.GetForceObject()->NipIt(p, -y, 0.1f * fSize, 0.0f, false, nullptr,
                                                               nullptr))
                            {
                                bKilled = true;
                                break;
                            }
                        }
                    }
                    if (!bKilled && sIn.m_nKillAction == 1 && sIn.m_bForceGroups)
                    {
                        const OrlVec3 y = M * OrlVec3::kUnitY;
                        const OrlVec3 vecTip = p + y * fSize;
                        const float fTolerance = sIn.m_fTolerance * 1.01f * fSize;
                        for (const CForceGroup& cGroup : GetHost()->GetForceGroups())
                        {
                            OrlVec3 vecHit;
                            if (ActsAs(cGroup, CForceObject::FORCE_GEOMETRY) &&
                                cGroup.GetForceObject()->NipIt(vecTip, -y, fSize, 0.0f, true, &vecHit,
                                                               nullptr) &&
                                (vecHit - p).Length() > fTolerance)
                            {
                                bKilled = true;
                                break;
                            }
                        }
                    }
                    if (bKilled)
                    {
                        sDna.m_fSize = 0.0f;
                    }

                    // 22. The parent's colour under the leaf.
                    if (!bColorFromWeld && (sIn.m_bVertexColors || sIn.m_eWindMode == Dravolith::ENGINE))
                    {
                        const OrlVec3 vecColor = pParent->GetVertexColorFromPosition(
                            sLocation.m_fAbsoluteStartPercent, sLocation.m_nAnchorIndex, bExtension, p);
                        afParentColor[0] = vecColor.x;
                        afParentColor[1] = vecColor.y;
                        afParentColor[2] = vecColor.z;
                    }

                    // 23. Sink.
                    if (!bFallen)
                    {
                        p = p + M * OrlVec3(0.0f, -sLocation.m_fSink, 0.0f);
                    }
                    sDna.m_vecWindAnchor = p;
                    sDna.m_vecPositionOffset = OrlVec3(0.0f, 0.0f, 0.0f);

                    // 24. Wind weight.
                    sDna.m_fWindWeight = LeafWindWeight(Value(sIn.m_nWeightRecord), bFallen);

                    // 25. Facing code: the mesh's reference direction in the leaf's frame.
                    sDna.m_fWindDirection = PackNormalizedFloat(M * pMesh->m_vecWind);

                    // 26. Mirror.
                    if (sIn.m_bFlip)
                    {
                        vMirror.push_back(bMirrorCandidate);
                        sDna.m_bMirrored = false;
                    }
                    else
                    {
                        sDna.m_bMirrored = bFlipped && sIn.m_bSynchronized;
                    }

                    // 27. The export record.
                    if (sIn.m_bExport)
                    {
                        SExportNodeInfo sInfo;
                        sInfo.m_pLocation = &sLocation;
                        sInfo.m_pDrawCall = &sCall;
                        sInfo.m_pMaterial = &sMaterial;
                        sInfo.m_vPosition = p;
                        sInfo.m_mOrientation = M;
                        sInfo.m_fSize = sDna.m_fSize;
                        sInfo.m_uiFirstVertex = uiFirst;
                        sInfo.m_uiVertexCount = cm;
                        const std::uint32_t uiTriangles =
                            static_cast<std::uint32_t>(sLevel.m_vTriangles.size());
                        const std::uint32_t uiQuads =
                            sIn.m_bQuads ? static_cast<std::uint32_t>(sLevel.m_vQuads.size()) : 0u;
                        sInfo.m_uiFirstIndex = (uiFirst / cm) * uiTriangles;
                        sInfo.m_uiIndexCount = uiTriangles;
                        sInfo.m_uiFirstQuadIndex = (uiFirst / cm) * uiQuads;
                        sInfo.m_uiQuadIndexCount = uiQuads;
                        sInfo.m_nMeshId = sMaterial.m_nMeshId;
                        sInfo.m_nMeshLod = nLevel;
                        vExports[static_cast<std::size_t>(nChunk)].push_back(sInfo);
                    }

                    // 28. Colour.
                    if (sIn.m_bVertexColors)
                    {
                        const int aValues[3] = {REC_COLOR_RED_VALUE, REC_COLOR_GREEN_VALUE,
                                                REC_COLOR_BLUE_VALUE};
                        for (int c = 0; c < 3; ++c)
                        {
                            sDna.m_afColorBase[c] = sIn.m_anColorStyles[c] == 1 ? afParentColor[c] : 0.0f;
                            sDna.m_afColorValues[c] = Value(aValues[c]);
                            sDna.m_asColorCurves[c] = Profile(m_pGenerator, aValues[c]);
                        }
                        sDna.m_fMeshContribution = Value(REC_COLOR_MESH_CONTRIBUTION);
                        sDna.m_sContributionCurves = Profile(m_pGenerator, REC_COLOR_MESH_CONTRIBUTION);
                        sDna.m_bMeshAdd = sIn.m_bMeshAdd;
                    }
                    else if (sIn.m_eWindMode == Dravolith::ENGINE)
                    {
                        std::copy(afParentColor, afParentColor + 3, sDna.m_afColorBase);
                    }

                    // 29. Height and roughness.
                    sDna.m_fHeight = Value(REC_HEIGHT);
                    sDna.m_sHeightCurves = Profile(m_pGenerator, REC_HEIGHT);
                    sDna.m_fReferenceRoughness = 0.0f;
                    if (sDna.m_fHeight != 0.0f && sLevel.m_nNearestVertex >= 0 &&
                        static_cast<std::size_t>(sLevel.m_nNearestVertex) < sLevel.m_vVertices.size())
                    {
                        const OrlVec2& vecUv =
                            sLevel.m_vVertices[static_cast<std::size_t>(sLevel.m_nNearestVertex)]
                                .m_vecTexCoords;
                        sDna.m_fReferenceRoughness =
                            pModel->GetCompositeRoughness(-3, sMaterial.m_nMaterialId, vecUv.x, vecUv.y);
                    }
                    sDna.m_bFallen = bFallen;

                    // 30. The vertices.
                    CLeafMeshNode::ComputeSkinFromMesh(
                        *pMesh, uiFirst, sCall.m_cSkin, 0.0f, nLevel, M, sDna, sIn.m_bVertexColors, true,
                        sIn.m_eWindMode, pModel,
                        static_cast<unsigned int>(std::max(0, sMaterial.m_nMaterialId)));
                    // 31. Accurate kill.
                    if (!bKilled && sIn.m_nKillAction == 2)
                    {
                        bKilled = AccurateKill(sCall.m_cSkin, uiFirst, nLevel, pMesh, p,
                                               sIn.m_fTolerance * 1.01f * fSize);
                    }
                    CSkinVertex* pVertices = sCall.m_cSkin.GetVertices() + uiFirst;
                    // What the collision filing reads of each leaf: its weight and its location in the chunk
                    // (whose record names the parent node).
                    CSkinVertexExtra* pExtras = sCall.m_cSkin.GetExtras() + uiFirst;
                    for (unsigned int i = 0; i < cm; ++i)
                    {
                        pExtras[i].m_afGeneratorValues[0] =
                            std::isfinite(fCollisionWeight) ? fCollisionWeight : 0.0f;
                        pExtras[i].m_afGeneratorValues[1] = static_cast<float>(j);
                    }
                    // 32. Fallen leaves rest on the ground point.
                    if (bFallen)
                    {
                        float fLowest = -FLT_MAX;
                        unsigned int uiLowest = 0;
                        for (unsigned int i = 0; i < cm; ++i)
                        {
                            pVertices[i].m_sWindData = SBranchWindData(sIn.m_eWindMode);
                            const float fDepth = (-vecGround).Dot(pVertices[i].m_vecPosition);
                            if (fDepth > fLowest)
                            {
                                fLowest = fDepth;
                                uiLowest = i;
                            }
                        }
                        const OrlVec3 vecShift = p - pVertices[uiLowest].m_vecPosition;
                        for (unsigned int i = 0; i < cm; ++i)
                        {
                            pVertices[i].m_vecPosition = pVertices[i].m_vecPosition + vecShift;
                            pVertices[i].m_vecAnchor = pVertices[i].m_vecAnchor + vecShift;
                        }
                    }
                    // 33. Lighting.
                    if (sIn.m_bLocalLighting)
                    {
                        float fPuff = Value(REC_PUFF_PARENT_AMOUNT);
                        if (fPuff != 0.0f)
                        {
                            const float fShift = Value(REC_PUFF_SHIFT_POSITION);
                            const float fShiftAmount = Value(REC_PUFF_SHIFT_AMOUNT);
                            OrlVec3 vecAnchor;
                            if (pParent->ComputeAnchor(static_cast<CNode::EAnchorType>(sIn.m_nPuffAnchor),
                                                       vecAnchor, fShift, fShiftAmount, false, true))
                            {
                                sCall.m_vPuffinessAnchor = vecAnchor;
                                CLeafMeshNode::ComputeParentPuffiness(fPuff, p, vecAnchor, fSize,
                                                                      &sCall.m_cSkin, uiFirst, cm);
                            }
                            else
                            {
                                fPuff = 0.0f;
                            }
                        }
                        const float fPuffiness = Value(REC_PUFFINESS);
                        if (fPuffiness > 0.0f)
                        {
                            CLeafMeshNode::ComputePuffiness(fPuffiness, &sCall.m_cSkin, uiFirst, cm);
                        }
                    }
                    else
                    {
                        ComputeGlobalLighting(sCall.m_cSkin, uiFirst, cm, pParent, fPercent, fAngle);
                    }
                    // 34. Leaves removed from the shown skin stay removed in the export.
                    if (pShown != nullptr && uiFirst + cm <= pShown->GetNumVertices())
                    {
                        const CSkinVertex* pWas = pShown->GetVertices() + uiFirst;
                        for (unsigned int i = 0; i < cm; ++i)
                        {
                            const OrlVec3& n = pWas[i].m_vecNormal;
                            if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
                            {
                                CSkinVertex& sVertex = pVertices[i];
                                sVertex.m_vecPosition = sVertex.m_vecNormal = sVertex.m_vecBinormal =
                                    sVertex.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
                                sVertex.m_sWindData = SBranchWindData(sIn.m_eWindMode);
                                sVertex.m_fWindExtraX = sVertex.m_fWindExtraY = sVertex.m_fWindExtraZ = 0.0f;
                            }
                        }
                    }
                    // 35. A killed leaf keeps its slot with its vertices at the origin.
                    if (bKilled)
                    {
                        for (unsigned int i = 0; i < cm; ++i)
                        {
                            pVertices[i].m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
                            pVertices[i].m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
                        }
                    }
                    ++sCall.m_nBuiltLeaves;
                    uiFirst += cm;
                }
                // The skin holds what was built, not what was assigned.
                sCall.m_cSkin.SetNumVertices(uiFirst);
                SetupIndicesForSkin(*pMesh, sCall.m_cSkin, nLevel, uiFirst / cm, sIn.m_bFlip, vMirror,
                                    sIn.m_bFixWinding);
                if (sIn.m_bLocalLighting && sIn.m_fSmooth != 0.0f && uiFirst > 0)
                {
                    sCall.m_cSkin.SmoothNormals(sIn.m_fSmooth, false);
                }
                if (sMaterial.m_nBackMaterialId > 0 && uiFirst > 0)
                {
                    sCall.m_cBackSkin.CreateBackSkin(sCall.m_cSkin, sMaterial.m_fBackThickness);
                }
                if (sCall.m_cBounds.IsValid())
                {
                    sTotals.m_cBox.ExpandAround(sCall.m_cBounds.m_vecMin);
                    sTotals.m_cBox.ExpandAround(sCall.m_cBounds.m_vecMax);
                }
            }
        }
        catch (...)
        {
            cErrors.KeepCurrent();
        }
    }
    cErrors.Rethrow();

    OrlBox3 cBox;
    for (std::size_t c = 0; c < vTotals.size(); ++c)
    {
        if (vTotals[c].m_cBox.IsValid())
        {
            cBox.ExpandAround(vTotals[c].m_cBox.m_vecMin);
            cBox.ExpandAround(vTotals[c].m_cBox.m_vecMax);
        }
        m_fMaxRipple = std::max(m_fMaxRipple, vTotals[c].m_fMaxRipple);
        if (pExport != nullptr)
        {
            pExport->insert(pExport->end(), vExports[c].begin(), vExports[c].end());
        }
    }
    if (std::find(vEmptyMesh.begin(), vEmptyMesh.end(), 1) != vEmptyMesh.end())
    {
        ReportNewMessage(c_eEmptyMesh);
    }
    SetExtents(cBox);
}
