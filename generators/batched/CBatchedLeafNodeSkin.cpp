// The leaf-type table and the skins: every placed leaf built with the leaf mesh's builder into the skin
// of its chunk and leaf type, in one parallel pass over whole chunks.
#include "generators/batched/CBatchedLeafNode.h"

#include "generators/batched/BatchPasses.h"
#include "generators/kind/KindVectors.h"
#include "generators/kind/SeasonFall.h"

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

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using Dravolith::EWindMode;

namespace
{
constexpr EMessage c_eEmptyMesh = static_cast<EMessage>(106);

// Columns of a "Leaves:Type" group.
constexpr unsigned int c_uiMaterialColumn = 0;
constexpr unsigned int c_uiMeshColumn = 1;
constexpr unsigned int c_uiWeightColumn = 2;

using dvkind::Normalized;

// The turn is multiplied on the left, so it acts after matFrame and about a world axis. On the
// right it would turn about the leaf's own axes.
void RotateAboutWorldAxis(OrlMatrix3& matFrame, const OrlVec3& vecAxis, float fDegrees)
{
    OrlMatrix3 matTurn(true);
    matTurn.Rotate(vecAxis, fDegrees);
    matFrame = matTurn * matFrame;
}

// A level with vertices: nLevel, else the nearest lower one with vertices, else 0.
int LevelWithVertices(const SMeshInfo& sMesh, int nLevel)
{
    // The start is limited to the last level: with 3 levels, a wish for 5 starts at 2. Level 0 is
    // returned without a test, so the caller must check that it exists and has vertices.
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
    // The three modes named here have their own pairs of records. Of the rest, values up to 5
    // share the legacy pair, and higher ones use the plain scalar record for both weight and
    // cross.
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

// A record without a profile curve gives 1, which is neutral where the result is a factor and
// means the full mesh level in GetMeshIndex.
float ProfileAt(CGenerator* pGenerator, int nRecord, float fX)
{
    OrlBezierSpline* pCurve = dvkind::GeneratorProfileCurve(pGenerator, nRecord);
    return pCurve != nullptr ? pCurve->Evaluate(fX) : 1.0f;
}

// Force groups that act on a leaf: switched on, bound, of the given type (-1: any).
bool ActsAs(const CForceGroup& cGroup, int nType)
{
    // The force object is tested before its type is read, so callers may use GetForceObject()
    // without a test of their own once this returned true.
    const CForceObject* pForce = cGroup.GetForceObject();
    return cGroup.IsSwitchedOn() && pForce != nullptr && (nType < 0 || pForce->GetForceType() == nType);
}

// The group's strength is its curve's own value (a curve property keeps no value in its variant).
float GroupStrength(const CForceGroup& cGroup)
{
    return cGroup.GetProperty() != nullptr ? cGroup.GetProperty()->m_fValue : 0.0f;
}

// The group must have passed ActsAs, because its force object is used here without a null test.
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
    // The negated test also catches a value that is not a number. The result -2 asks Prepare for
    // the model's default mesh; where cards are not allowed, such a value counts as 0 and gives
    // level 2.
    if (!(fValue > 0.0f))
    {
        if (bCardAllowed)
        {
            return -2;
        }
        fValue = 0.0f;
    }
    // Rounds to a level with an offset of 0.75: a value of 1 gives 0.75 and level 0, 0.5 gives
    // 1.75 and level 1, and 0.2 gives 2.35 and level 2. The borders lie at 0.875 and 0.375.
    const int n = static_cast<int>(2.0f - 2.0f * std::min(fValue, 1.0f) + 0.75f);
    return n >= 2 ? 2 : (n == 1 ? 1 : 0);
}

int CBatchedLeafNode::GetMeshIndex(bool bCardAllowed) const
{
    const CNodeModelHost* pModel = GetModelHost();
    const float fResolution = pModel != nullptr ? pModel->GetResolution() : 0.0f;
    return MeshIndexForValue(ProfileAt(m_pGenerator, REC_MESH_LOD, fResolution), bCardAllowed);
}

// Expands the leaf-type groups into a flat table, with one row for each mesh of each material
// entry in each group. A row's position is the batch index of its leaves and the number of its
// draw call, so the order must not change between placement and build.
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
    // This level serves the vertex counts below, from which FitsInOneBatch works out the size of
    // the batch; Prepare picks the level that is built.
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
                // All negative mesh ids become -3, the value Prepare reads as a card that takes
                // the material's aspect ratio.
                sMaterial.m_nMeshId = nMesh < 0 ? -3 : nMesh;
                sMaterial.m_pWeight = pWeight;
                float fThickness = 0.0f;
                sMaterial.m_nBackMaterialId =
                    cAssets.GetMaterialBackMaterial(sEntry.m_nMaterialId, fThickness);
                sMaterial.m_fBackThickness = sMaterial.m_nBackMaterialId >= 0 ? fThickness : 0.0f;
                sMaterial.m_fWeight = sEntry.m_fWeight;
                sMaterial.m_cSeasonCurve.SelectPreset(OrlBezierSpline::PRESET_MAX);
                sMaterial.m_cSeasonCurve2.SelectPreset(OrlBezierSpline::PRESET_MAX);
                // The entry's own season curve replaces the second preset; the first one stays as
                // set above.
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
    // The level must exist and be the one the vertices were built from, since its vertex count
    // sets the step from leaf to leaf.
    const SMeshInfo::SLod& sLevel = sMesh.m_vLods[static_cast<std::size_t>(nLevel)];
    const unsigned int uiTriangles = static_cast<unsigned int>(sLevel.m_vTriangles.size());
    const unsigned int uiQuads = static_cast<unsigned int>(sLevel.m_vQuads.size());
    const unsigned int uiVertices = static_cast<unsigned int>(sLevel.m_vVertices.size());
    const CNodeModelHost* pModel = GetModelHost();
    const bool bQuads = pModel != nullptr && pModel->UseQuadsOnFrondsAndMeshes();

    // All leaves of a skin have the same shape, so leaf n owns a fixed run of indices. With 4
    // vertices and 6 indices per leaf, leaf 2 starts at index 12 and counts its vertices from 8.
    // AddExportRecord relies on the same layout.
    cSkin.SetNumIndices(uiLeafCount * uiTriangles);
    cSkin.SetIndicesPerInstance(uiTriangles);
    unsigned int* pIndices = cSkin.GetIndices();
    for (unsigned int n = 0; n < uiLeafCount; ++n)
    {
        const unsigned int uiOffset = n * uiVertices;
        // Entry n belongs to the nth built leaf, not to the nth location; a leaf without an entry
        // is not mirrored.
        const bool bMirrored = bFlip && n < vMirror.size() && vMirror[n];
        unsigned int* pLeaf = pIndices + static_cast<std::size_t>(n) * uiTriangles;
        for (unsigned int t = 0; t + 2 < uiTriangles; t += 3)
        {
            const unsigned int i0 = static_cast<unsigned int>(sLevel.m_vTriangles[t]) + uiOffset;
            const unsigned int i1 = static_cast<unsigned int>(sLevel.m_vTriangles[t + 1]) + uiOffset;
            const unsigned int i2 = static_cast<unsigned int>(sLevel.m_vTriangles[t + 2]) + uiOffset;
            pLeaf[t] = i0;
            // Swapping the last two corners turns the triangle's winding round and keeps its first
            // corner.
            pLeaf[t + 1] = bMirrored ? i2 : i1;
            pLeaf[t + 2] = bMirrored ? i1 : i2;
        }
        if (bFixWinding && uiTriangles > 0)
        {
            // Runs after the leaf's triangles are written and is limited to its own index range,
            // so it does not touch its neighbours.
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
                // Swapping the second and fourth corner reverses the quad, 0 1 2 3 to 0 3 2 1, and
                // keeps its diagonal from 0 to 2.
                pLeaf[q + 1] = bMirrored ? q3 : q1;
                pLeaf[q + 2] = q2;
                pLeaf[q + 3] = bMirrored ? q1 : q3;
            }
        }
    }
    else
    {
        // Drops quads from an earlier build, which would otherwise point at vertices that are no
        // longer there.
        cSkin.ClearQuadIndices(true);
    }
    cSkin.ClearAmbientOcclusion(true, pModel != nullptr && pModel->IsAmbientOcclusionRequested());
}

// Moves the position along the fall to height 0. A fall that is too flat is refused, since it
// would carry the leaf very far, and so is one that is not a number.
bool CBatchedLeafNode::LandOnGroundPlane(OrlVec3& vecPosition, const OrlVec3& vecFall)
{
    if (!(vecFall.z <= -0.5f))
    {
        return false;
    }
    // From height 10 a fall of (1, 0, -2) is followed 5 times, which moves the leaf 5 along x.
    // Height is then set to exactly 0, because the division can leave a small rest.
    vecPosition = vecPosition + vecFall * (-vecPosition.z / vecFall.z);
    vecPosition.z = 0.0f;
    return true;
}

// A fallen leaf keeps a twentieth of its weight: 4 becomes 0.2. The result stays within -10 and
// 10, and a weight that is not finite becomes 0.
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
    // The amount has its own random source, so reading it does not move the one from which
    // SLeafBuild draws the leaf's other values.
    CRandom cRandom(sLocation.m_uiChildSeed);
    const float fAmount =
        EvaluateParentProperty(REC_ALIGN_AMOUNT, &cRandom, sLocation.m_fRelativeStartPercent,
                               sLocation.m_fAngleStartPercent, sLocation.m_pNode);
    if (fAmount == 0.0f)
    {
        return;
    }
    // Up and forward are copied before anything turns, because Anchor passes the same matrix as
    // leaf and reference for the individual style.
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
    // Forces that cancel out leave no direction to turn to, so the leaf keeps its frame.
    if (!bAny || vecSum.LengthSquared() == 0.0f)
    {
        return;
    }
    // The amount times the length of the summed force gives the share of the way to go: 0.5 with a
    // length of 1 goes half way, and with a length of 4 it is held at 1, where the up follows the
    // force entirely.
    const float a = std::min(1.0f, std::max(0.0f, fAmount * vecSum.Length()));
    const OrlVec3 vecDirection = Normalized(vecUp + (Normalized(vecSum) - vecUp) * a);
    OrlMatrix3& matTurned = bGroup ? matReference : matLeaf;
    const OrlMatrix3 matBefore = matTurned;
    const float fTurn = vecUp.AngleTo(vecDirection);
    // For an angle this small the cross product is too short to give an axis.
    if (fTurn > 1e-7f)
    {
        RotateAboutWorldAxis(matTurned, Normalized(vecUp.Cross(vecDirection)), fTurn);
    }
    if (bGroup)
    {
        OrlMatrix3 matInverse = matBefore;
        if (matInverse.Invert())
        {
            // The inverse times the turned reference is the reference's change in its own axes.
            // Applied on the right, it gives the leaf the same change in its local axes. A
            // reference that cannot be inverted leaves the leaf as it was.
            matLeaf = matLeaf * (matInverse * matTurned);
        }
    }
}

// Tests the edges of the leaf's built triangles against the acting geometry, so its vertices must
// already be in the skin. One cut is enough to answer true.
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
        // An edge of length 0 is passed on undivided. A hit within the tolerance of the leaf's
        // position does not count, so a leaf may touch geometry where it is attached.
        return pForce->NipIt(vecFrom, fLength > 0.0f ? vecEdge / fLength : vecEdge, fLength, 0.0f, true,
                             &vecHit, nullptr) &&
               (vecHit - vecPosition).Length() > fTolerance;
    };
    for (std::size_t t = 0; t + 2 < vTriangles.size(); t += 3)
    {
        // The mesh counts its vertices from 0; adding the leaf's first vertex gives their places
        // in the skin.
        const unsigned int a = uiFirstVertex + static_cast<unsigned int>(vTriangles[t]);
        const unsigned int b = uiFirstVertex + static_cast<unsigned int>(vTriangles[t + 1]);
        const unsigned int c = uiFirstVertex + static_cast<unsigned int>(vTriangles[t + 2]);
        // A triangle that points past the skin is passed over, and the others are still tested.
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
    // True for the first entry of the 3D anchor style; Anchor then corrects the frame at numbered
    // anchors.
    bool m_bLegacyAnchors = true;
    // The anchor fields hold record entries that are cast to CNode::EAnchorType, so the order of
    // names in the records must follow that enumeration.
    int m_nUnification = 0;
    int m_nSensitivityAnchor = 2;
    int m_nAlignStyle = 1;
    int m_nKillAction = 0;
    float m_fTolerance = 0.1f;
    // False for the first lighting style, which hands the normals to ComputeGlobalLighting
    // instead.
    bool m_bLocalLighting = true;
    float m_fSmooth = 0.0f;
    int m_nPuffAnchor = 1;
    bool m_bQuads = false;
    bool m_bVertexColors = false;
    int m_anColorStyles[3] = {0, 0, 0};
    bool m_bMeshAdd = false;
    float m_fResolution = 0.0f;
    float m_fSizeIncrease = 0.0f;
    // True when the host allows forces and at least one bound group is switched on, the season's
    // light not counted.
    bool m_bForces = false;
    // True as soon as the host has a group, whether or not it is switched on.
    bool m_bForceGroups = false;
    bool m_bExport = false;
    int m_nMeshLevel = 0;
    // Used for meshes marked as simple; -2 means that the model's default mesh takes their place.
    int m_nCardLevel = 0;
};

// One worker's share of the node-wide results.
struct SBuildTotals
{
    // BuildSkins keeps one of these for each chunk and joins them after the workers end, so no
    // lock is needed while building.
    OrlBox3 m_cBox;
    float m_fMaxRipple = 0.0f;
};

// The values that turn a leaf after its facing: read in this order, since most draw variance from the
// leaf's random source.
struct SOrientationValues
{
    // Set back to 0 when the parent gives no sensitivity anchor, so that Turn does not pull toward
    // a point that was never computed.
    float m_fParentAmount = 0.0f;
    OrlVec3 m_vecSensitivity{0.0f, 0.0f, 0.0f};
    float m_fSky = 0.0f;
    float m_fLocalFold = 0.0f;
    float m_fAlign = 0.0f;
    float m_fFace = 0.0f;
    float m_fSensitivitySky = 0.0f;
    float m_fUp = 0.0f;
    float m_fRight = 0.0f;
    float m_fOut = 0.0f;
    // Scaled by its profile at the leaf's season, and cleared for a leaf on the ground.
    float m_fDroop = 0.0f;
};
} // namespace

// One draw call of a chunk as it is built: the mesh level its leaves take, the vertices of one leaf, the
// skin as it was shown (for an export) and how far the built leaves fill the skin.
struct CBatchedLeafNode::SDrawCallBuild
{
    SDrawCallBuild(SDrawCall& sCall, const SMaterial& sMaterial, SBuildTotals& sTotals,
                   std::vector<SExportNodeInfo>& vExport)
        : m_sCall(sCall), m_sMaterial(sMaterial), m_sTotals(sTotals), m_vExport(vExport)
    {
    }

    SDrawCall& m_sCall;
    const SMaterial& m_sMaterial;
    SBuildTotals& m_sTotals;
    std::vector<SExportNodeInfo>& m_vExport;
    // This may be the model's default mesh instead of the one the leaf type names.
    const SMeshInfo* m_pMesh = nullptr;
    int m_nLevel = 0;
    const SMeshInfo::SLod* m_pLevel = nullptr;
    // The vertices of one leaf.
    unsigned int m_uiLeafVertices = 0;
    // Cards take the width of their material from this factor; other meshes keep 1.
    float m_fAspect = 1.0f;
    // Stays null outside an export.
    std::unique_ptr<CSkin> m_pShown;
    // PlaceOnParent adds one entry per leaf when flipping is on. No step after it may give the
    // leaf up, or the entries would slip against the built leaves.
    std::vector<bool> m_vMirror;
    // The first vertex of the next leaf.
    unsigned int m_uiFirst = 0;
};

// One leaf of a draw call, built in the steps of Build; each step reads what the ones before it left.
struct CBatchedLeafNode::SLeafBuild
{
    // The random seed mixes the child seed with the place on the parent: seed 7 at percent 0.5 and
    // angle 0.25 gives 21 + 174 = 195. The same location thus gets the same values in the shown
    // build and in an export.
    SLeafBuild(CBatchedLeafNode& cNode, CNodeModelHost& cModel, const SBuildInputs& sIn,
               SDrawCallBuild& sBuild, SLocation& sLocation, unsigned int uiLocation)
        : m_cNode(cNode), m_cModel(cModel), m_sIn(sIn), m_sBuild(sBuild), m_sCall(sBuild.m_sCall),
          m_sLocation(sLocation), m_uiLocation(uiLocation), m_pParent(sLocation.m_pNode),
          m_bFallen(sLocation.HasFlag(SLocation::LOCATION_SEASON_A)),
          m_bExtension(sLocation.HasFlag(SLocation::LOCATION_EXTENSION)),
          m_fPercent(sLocation.m_fRelativeStartPercent), m_fAngle(sLocation.m_fAngleStartPercent),
          m_uiSeed(sLocation.m_uiChildSeed * 3u +
                   static_cast<unsigned int>(static_cast<int>((m_fPercent + m_fAngle) * 233.0f))),
          m_cRandom(m_uiSeed)
    {
    }

    // Builds the leaf into the draw call's skin; false when it builds none (its parent gives no anchor, or
    // it fell and found no ground).
    bool Build()
    {
        // The step that can still fail for an anchor comes first, before any draw or write. The
        // location is not marked, so a later build tries it again.
        if (!Anchor())
        {
            ++m_sCall.m_nFailedAnchors;
            return false;
        }
        // This comes before the fall, because both draw from the leaf's random source and the fall
        // may end the build.
        DrawShapingValues();
        if (m_bFallen && !FallToGround())
        {
            // A fallen leaf without ground stays dead for the rest of this computation.
            m_sLocation.SetFlag(SLocation::LOCATION_PRUNED, true);
            return false;
        }
        // Unify and Turn measure with the size and the direction around the parent, so both must
        // be known before Orient.
        FrameAndSize();
        Orient();
        AlignToForces();
        WeldAndKill();
        PlaceOnParent();
        // The record is taken after the kills and the sink, so it holds the final position, frame
        // and size.
        if (m_sIn.m_bExport)
        {
            AddExportRecord();
        }
        ColorAndHeight();
        BuildVertices();
        Light();
        // This stays last: lighting writes normals, and would give a removed vertex back the
        // normal whose zero marks it as removed.
        ClearRemovedVertices();
        return true;
    }

private:
    // Record nRecord's value for this leaf, with variance from the leaf's random source.
    float Value(int nRecord)
    {
        // Reading a record can advance the random source, so adding, dropping or moving a call
        // changes the values read after it for the same leaf.
        return m_cNode.EvaluateParentProperty(nRecord, &m_cRandom, m_fPercent, m_fAngle, m_pParent);
    }

    // The anchor on the parent, turned by the align style; false when the parent gives none.
    bool Anchor()
    {
        CNode::SWeldHints* pHints = nullptr;
        // The parent is used without a null test, because BuildDrawCall passes over locations that
        // have none.
        if (!m_pParent->ComputeAnchorPoint(m_sLocation.m_fAbsoluteStartPercent, m_fAngle,
                                           m_sLocation.m_nAnchorIndex, m_vecPosition, m_matFrame, m_matParent,
                                           m_fStart, m_fRadius, pHints, m_uiLocation, m_cNode.m_pGenerator,
                                           true))
        {
            return false;
        }
        // Applies to the legacy anchor style and to numbered anchors; a negative index means that
        // the leaf sits on no such anchor.
        if (m_sIn.m_bLegacyAnchors && m_sLocation.m_nAnchorIndex >= 0)
        {
            m_pParent->CorrectLeafOrientationBug(m_matFrame, m_sLocation.m_nAnchorIndex);
        }
        if (m_sIn.m_nAlignStyle == 1)
        {
            // In the individual style the leaf is its own reference, so the forces turn its frame
            // directly.
            m_cNode.BatchAlignToForces(false, m_vecPosition, m_sLocation, m_matFrame, m_matFrame);
        }
        else if (m_sIn.m_nAlignStyle == 2)
        {
            OrlVec3 q;
            OrlMatrix3 G(true);
            OrlMatrix3 G2(true);
            // In the group style the anchor is asked for a second time, into frames of its own. G
            // is the uncorrected frame that the forces turn, and the leaf follows its change. The
            // second position, q, is not used.
            if (m_pParent->ComputeAnchorPoint(m_sLocation.m_fAbsoluteStartPercent, m_fAngle,
                                              m_sLocation.m_nAnchorIndex, q, G, G2, m_fStart, m_fRadius,
                                              nullptr, m_uiLocation, m_cNode.m_pGenerator, true))
            {
                // The force is taken at the leaf's own position, while G gives the up and forward
                // directions.
                m_cNode.BatchAlignToForces(true, m_vecPosition, m_sLocation, m_matFrame, G);
            }
        }
        return true;
    }

    // The leaf's shaping values and its first draws.
    void DrawShapingValues()
    {
        CGenerator* pGenerator = m_cNode.m_pGenerator;
        m_sDna.m_bUseQuads = m_sIn.m_bQuads;
        m_sDna.m_bWindCurves = true;
        m_sDna.m_sWeightCurves = Profile(pGenerator, m_sIn.m_nWeightRecord);
        m_sDna.m_sCrossCurves = Profile(pGenerator, m_sIn.m_nCrossRecord);
        m_sDna.m_sVertexAmountCurves = Profile(pGenerator, REC_VERTEX_AMOUNT);
        m_sDna.m_sFoldCurves = Profile(pGenerator, REC_FOLD);
        m_sDna.m_sTwistCurves = Profile(pGenerator, REC_TWIST);
        m_sDna.m_afWindDraws[0] = m_cRandom.GetNext() * 100.0f;
        m_sDna.m_afWindDraws[1] = m_cRandom.GetNext() * 100.0f;
        // The aspect factor widens a card to its material's proportions; for other meshes it is 1.
        m_sDna.m_afScale[0] = Value(REC_SCALE_X) * m_sBuild.m_fAspect;
        m_sDna.m_afScale[1] = Value(REC_SCALE_Y);
        m_sDna.m_afScale[2] = Value(REC_SCALE_Z);
        m_sDna.m_fWindRandom = m_cRandom.GetNext();
        // The draw gets its own statement, because C++ does not fix the order of two calls inside
        // one product, and the leaf's values depend on that order.
        const float fCollisionDraw = m_cRandom.GetNext();
        m_fCollisionWeight = Value(REC_COLLISION_WEIGHT) * fCollisionDraw;
        // Drawn whether or not flipping is on, so switching that record leaves the values that
        // follow unchanged.
        m_bMirrorCandidate = m_cRandom.GetNext() > 0.5f;
        m_sDna.m_bCross = m_sIn.m_bCross;
    }

    // A fallen leaf falls with the season wind and its spread onto the nearest acting geometry (if its
    // slope holds it) or, without geometry forces, onto the ground plane; false when it finds no ground.
    bool FallToGround()
    {
        // The spread has a source of its own, seeded 1000 further on, so its two draws do not
        // shift the leaf's other values.
        CRandom cFall(m_uiSeed + 1000u);
        // The fall starts as straight down, and the season winds are added to it, so a strong wind
        // makes it flatter.
        OrlVec3 d(0.0f, 0.0f, -1.0f);
        if (m_sIn.m_bForces)
        {
            for (const CForceGroup& cGroup : m_cNode.GetHost()->GetForceGroups())
            {
                if (ActsAs(cGroup, CForceObject::FORCE_SEASON_WIND))
                {
                    d = d + ForceAt(cGroup, m_vecPosition, m_matFrame);
                }
            }
        }
        const float fSpread = Value(REC_SEASON_SPREAD);
        // The two draws are separate statements so that their order is fixed.
        const float r = cFall.GetNext();
        const float t = cFall.GetNext();
        dvkind::SpreadFall(d, fSpread, r, t);
        dvkind::SFallHit sHit;
        if (m_sIn.m_bForces)
        {
            for (const CForceGroup& cGroup : m_cNode.GetHost()->GetForceGroups())
            {
                if (ActsAs(cGroup, CForceObject::FORCE_GEOMETRY) &&
                    cGroup.GetForceObject()->IsForceEnabledForCompute())
                {
                    sHit.Offer(*cGroup.GetForceObject(), m_vecPosition, d);
                }
            }
        }
        // The ground plane is a stand for scenes without geometry. Once geometry was tested, a
        // miss or a slope that is too steep ends the leaf instead of sending it to the plane.
        if (!sHit.m_bTested)
        {
            return LandOnGroundPlane(m_vecPosition, d);
        }
        // The height of the normal is compared with the limit: for a unit normal, 0.5 accepts
        // ground tilted by up to 60 degrees.
        if (sHit.m_bHit && sHit.m_vecNormal.z >= Value(REC_SEASON_SLOPE_LIMIT))
        {
            m_vecPosition = sHit.m_vecPoint;
            m_vecGround = Normalized(sHit.m_vecNormal);
            return true;
        }
        return false;
    }

    // The frame around the parent, the parent's wind, the leaf's size and its share of the bounds.
    void FrameAndSize()
    {
        OrlMatrix3 Mz = m_matParent;
        // The angle is a share of a full turn, so 0.25 turns the parent frame by -90 degrees. The
        // X axis of the result points to the leaf's side; Face and the local orientation use it.
        Mz.Rotate(OrlVec3::kUnitZ, -(m_fAngle * 360.0f));
        m_vecAround = Mz * OrlVec3::kUnitX;
        int nWindLevel = 0;
        m_sDna.m_sParentWind =
            m_pParent->GetBranchWindData(m_sLocation.m_fAbsoluteStartPercent, m_sLocation.m_nAnchorIndex,
                                         m_pParent->GetCumulativeSeedId(), nWindLevel, false);

        float fSize = Value(REC_SIZE);
        if (m_sIn.m_bUseActualSize)
        {
            fSize *= m_sBuild.m_pLevel->m_fOrigScale;
        }
        // The size is a chain of factors: the record, the parent's scalar, the location's scalar,
        // the resolution's increase and the mesh's scale. A size of 2 with an increase of 0.5 and
        // the other factors at 1 gives 3.
        fSize *= m_pParent->GetEffectiveSizeScalar() * m_sLocation.m_fLocalSizeScalar;
        fSize *= (1.0f + m_sIn.m_fSizeIncrease) * m_sBuild.m_pMesh->m_fScale;
        // A size that is not finite becomes 0, so that it cannot spread into the bounds and the
        // vertices.
        if (!std::isfinite(fSize))
        {
            fSize = 0.0f;
        }
        m_fSize = fSize;
        m_sDna.m_fSize = fSize;
        // The original scale is already part of the size, so the mesh builder is told not to use
        // it.
        m_sDna.m_bUseActualSize = false;
        m_sBuild.m_sTotals.m_fMaxRipple = std::max(m_sBuild.m_sTotals.m_fMaxRipple, fSize);

        const OrlVec3& p = m_vecPosition;
        // Grows the bounds by a cube of one leaf size to each side, whatever the leaf's direction.
        // The bits of c choose the signs: 5 is plus x, minus y, plus z.
        for (int c = 0; c < 8; ++c)
        {
            const OrlVec3 vecCorner(p.x + ((c & 1) ? fSize : -fSize), p.y + ((c & 2) ? fSize : -fSize),
                                    p.z + ((c & 4) ? fSize : -fSize));
            m_sCall.m_cBounds.ExpandAround(vecCorner);
        }
    }

    // The facing, the orientation values, curl and fold, the unification and the leaf mesh's orientation
    // steps.
    void Orient()
    {
        // The steps keep this order because the values are drawn from one random source, and
        // because Unify and Turn go by the frame and the flip that Face leaves.
        Face();
        SOrientationValues sValues = ReadOrientationValues();
        CurlAndFold();
        Unify();
        Turn(sValues);
    }

    // Turns the leaf a quarter about its Y axis and then picks its side. Side 0 stays, side 1
    // turns round, and any other side turns round if it faces away from the direction around the
    // parent.
    void Face()
    {
        m_matFrame.RotateY(90.0f);
        if (m_sLocation.m_nSide == 1)
        {
            m_matFrame.RotateY(180.0f);
            m_bFlipped = true;
        }
        else if (m_sLocation.m_nSide != 0 && (m_matFrame * OrlVec3::kUnitZ).Dot(m_vecAround) < 0.0f)
        {
            m_matFrame.RotateY(180.0f);
            m_bFlipped = true;
        }
    }

    // Reads the orientation records in one go, ahead of the curl and the unification.
    SOrientationValues ReadOrientationValues()
    {
        SOrientationValues sValues;
        sValues.m_fParentAmount = Value(REC_SENSITIVITY_PARENT);
        if (sValues.m_fParentAmount != 0.0f)
        {
            if (m_pParent->ComputeAnchor(static_cast<CNode::EAnchorType>(m_sIn.m_nSensitivityAnchor),
                                         sValues.m_vecSensitivity, 0.0f, 0.0f, false, true))
            {
                // Kept for the display of a selected batch; a later leaf of the same draw call
                // overwrites it.
                m_sCall.m_vSensitivityAnchor = sValues.m_vecSensitivity;
            }
            else
            {
                sValues.m_fParentAmount = 0.0f;
            }
        }
        sValues.m_fSky = Value(REC_SKY_INFLUENCE);
        sValues.m_fLocalFold = Value(REC_LOCAL_FOLD);
        // An extension leaf is fully aligned, and its align record is not read, so it takes no
        // draw for it.
        sValues.m_fAlign = m_bExtension ? 1.0f : Value(REC_LOCAL_ALIGN);
        sValues.m_fFace = Value(REC_LOCAL_FACE);
        sValues.m_fSensitivitySky = Value(REC_SENSITIVITY_SKY);
        sValues.m_fUp = Value(REC_ADJUST_UP);
        sValues.m_fRight = Value(REC_ADJUST_RIGHT);
        sValues.m_fOut = Value(REC_ADJUST_OUT);
        sValues.m_fDroop = Value(REC_SEASON_DROOP);
        if (sValues.m_fDroop != 0.0f)
        {
            sValues.m_fDroop *=
                ProfileAt(m_cNode.m_pGenerator, REC_SEASON_DROOP, m_sLocation.m_fSeasonPercent);
        }
        return sValues;
    }

    // Adds the season's share to curl and fold and takes some of the shape out of a leaf on the
    // ground. The five records are read before any test, so their draws do not depend on each
    // other's values.
    void CurlAndFold()
    {
        CGenerator* pGenerator = m_cNode.m_pGenerator;
        float fCurl = Value(REC_CURL);
        const float fSeasonCurl = Value(REC_SEASON_CURL);
        float fFold = Value(REC_FOLD);
        const float fSeasonFold = Value(REC_SEASON_FOLD);
        float fTwist = Value(REC_TWIST);
        if (fSeasonCurl != 0.0f || fSeasonFold != 0.0f || fCurl != 0.0f || fFold != 0.0f)
        {
            // A curl of 0.2 with a season curl of 0.5 and a profile of 0.4 gives 0.4.
            fCurl += fSeasonCurl * ProfileAt(pGenerator, REC_SEASON_CURL, m_sLocation.m_fSeasonPercent);
            fFold += fSeasonFold * ProfileAt(pGenerator, REC_SEASON_FOLD, m_sLocation.m_fSeasonPercent);
            if (m_bFallen)
            {
                // Flattening is the share that is lost: at 0.75 a quarter is kept, so a curl of
                // 0.4 becomes 0.1.
                const float fKeep = 1.0f - Value(REC_SEASON_FLATTEN);
                fCurl *= fKeep;
                fFold *= fKeep;
                fTwist *= fKeep;
            }
        }
        m_sDna.m_fCurl = fCurl;
        m_sDna.m_fFold = fFold;
        m_sDna.m_fTwist = fTwist;
        m_sDna.m_nVertexSeed = static_cast<int>(m_uiSeed);
        // The amount grows with the leaf, so large and small leaves are deformed in the same
        // proportion.
        m_sDna.m_fVertexAmount = Value(REC_VERTEX_AMOUNT) * m_fSize;
        m_sDna.m_fVertexNoise = Value(REC_VERTEX_NOISE);
    }

    // A leaf that faces back toward the parent's unification anchor turns round.
    void Unify()
    {
        if (m_sIn.m_nUnification == CNode::ANCHOR_NONE)
        {
            return;
        }
        OrlVec3 a;
        if (m_pParent->ComputeAnchor(static_cast<CNode::EAnchorType>(m_sIn.m_nUnification), a, 0.0f, 0.0f,
                                     false, true))
        {
            const OrlVec3 vecOut = m_vecPosition - a;
            // A leaf exactly on the anchor has no outward direction and is left alone. Otherwise
            // more than 90 degrees between the outward direction and its Z axis counts as facing
            // back.
            if (vecOut.LengthSquared() > 0.0f && vecOut.AngleTo(m_matFrame * OrlVec3::kUnitZ) > 90.0f)
            {
                m_matFrame.RotateY(180.0f);
                // Toggled and not set, because Face may already have turned the leaf round once.
                m_bFlipped = !m_bFlipped;
            }
        }
    }

    // The leaf mesh's orientation steps; a fallen leaf is jumbled and lies along its ground instead of
    // following the sensitivity.
    void Turn(SOrientationValues& sValues)
    {
        CLeafMeshNode::AddLocalOrientation(m_matFrame, sValues.m_fSky, sValues.m_fLocalFold, sValues.m_fAlign,
                                           sValues.m_fFace, m_bFlipped, m_vecAround);
        // The fallen branch takes further draws, so the two kinds of leaf read different values
        // from here on.
        if (!m_bFallen)
        {
            CLeafMeshNode::AddSensitivityOrientation(m_matFrame, sValues.m_fSensitivitySky,
                                                     sValues.m_fParentAmount, m_vecPosition, m_fSize,
                                                     sValues.m_vecSensitivity, false);
        }
        else
        {
            const float fJumble = Value(REC_SEASON_JUMBLE);
            // Replaces the adjustment records by a random turn to either side: a jumble of 0.1 and
            // a draw of 0.75 give 0.05. Three separate statements keep the draws in order.
            sValues.m_fUp = (2.0f * m_cRandom.GetNext() - 1.0f) * fJumble;
            sValues.m_fRight = (2.0f * m_cRandom.GetNext() - 1.0f) * fJumble;
            sValues.m_fOut = (2.0f * m_cRandom.GetNext() - 1.0f) * fJumble;
            m_matFrame.RotateY(-90.0f);
            const OrlVec3 z = m_matFrame * OrlVec3::kUnitZ;
            const float fTilt = z.AngleTo(m_vecGround);
            // Turns the leaf's Z axis onto the up of its ground. An angle near 0 is passed over,
            // as its cross product gives no dependable axis.
            if (fTilt > 0.001f)
            {
                RotateAboutWorldAxis(m_matFrame, Normalized(z.Cross(m_vecGround)), fTilt);
            }
            // Droop would bend the leaf out of the ground it has just been laid on.
            sValues.m_fDroop = 0.0f;
        }
        CLeafMeshNode::AddFinalAdjustmentOrientation(m_matFrame, sValues.m_fUp, sValues.m_fRight,
                                                     sValues.m_fOut, sValues.m_fDroop, m_bFlipped, false);
    }

    // The leaf's up turns toward the sum of the acting forces (the season's aside); notes whether a
    // geometry force acts.
    void AlignToForces()
    {
        // Leaving here keeps m_bGeometryForce false, so WeldAndKill also skips its short test
        // under the leaf.
        if (!m_sIn.m_bForces || m_bFallen || !m_sIn.m_bForceGroups)
        {
            return;
        }
        const OrlVec3 y = m_matFrame * OrlVec3::kUnitY;
        // The sum starts with the leaf's own up, so forces bend it rather than replace it: one
        // unit force at a right angle turns it by 45 degrees.
        OrlVec3 vecSum = y;
        for (const CForceGroup& cGroup : m_cNode.GetHost()->GetForceGroups())
        {
            if (!ActsAs(cGroup, -1))
            {
                continue;
            }
            const int nType = cGroup.GetForceObject()->GetForceType();
            m_bGeometryForce = m_bGeometryForce || nType == CForceObject::FORCE_GEOMETRY;
            // The season's light acts on the season offset and its wind on the fall; neither
            // should also bend a leaf on its branch.
            if (nType != CForceObject::FORCE_SEASON_LIGHT && nType != CForceObject::FORCE_SEASON_WIND)
            {
                vecSum = vecSum + ForceAt(cGroup, m_vecPosition, m_matFrame);
            }
        }
        vecSum.Normalize();
        const float fTurn = y.AngleTo(vecSum);
        if (fTurn > 1e-7f)
        {
            RotateAboutWorldAxis(m_matFrame, Normalized(y.Cross(vecSum)), fTurn);
        }
    }

    // The weld onto the parent's surface (with its colour), and the kills by a failed weld and by
    // geometry under the leaf or across its length.
    void WeldAndKill()
    {
        if (m_sIn.m_bWeld && !m_bExtension && !m_bFallen)
        {
            CSkinVertex cVertex;
            CSkinVertexExtra cExtra;
            const OrlRay cRay(
                m_vecPosition,
                Normalized(m_matFrame * OrlVec3(0.0f, 1.5f * m_fRadius + 0.5f * m_fSize, 0.0f)));
            if (m_pParent->RayIntersectsReverse(cRay, cVertex, cExtra))
            {
                m_vecPosition = cVertex.m_vecPosition;
                if (m_sIn.m_bVertexColors || m_sIn.m_eWindMode == Dravolith::ENGINE)
                {
                    // Tells PlaceOnParent that the colour is known, so it does not replace it with
                    // one looked up on the parent.
                    m_bColorFromWeld = true;
                    for (int c = 0; c < 3; ++c)
                    {
                        m_afParentColor[c] = static_cast<float>(cVertex.m_aucColor[c]) / 255.0f;
                    }
                }
            }
            else if (!m_sIn.m_bKeepFailedWelds)
            {
                // A miss kills the leaf unless failed welds are kept, in which case it stays where
                // its anchor put it.
                m_bKilled = true;
            }
        }
        const OrlVec3& p = m_vecPosition;
        const float fSize = m_fSize;
        // Looks for geometry from the leaf's base straight down its own axis, over a tenth of its
        // size: 0.2 for a leaf of size 2.
        if (!m_bKilled && m_bGeometryForce)
        {
            const OrlVec3 y = m_matFrame * OrlVec3::kUnitY;
            for (const CForceGroup& cGroup : m_cNode.GetHost()->GetForceGroups())
            {
                if (ActsAs(cGroup, CForceObject::FORCE_GEOMETRY) &&
                    cGroup.GetForceObject()->NipIt(p, -y, 0.1f * fSize, 0.0f, false, nullptr, nullptr))
                {
                    m_bKilled = true;
                    break;
                }
            }
        }
        // The quick kill sends one ray from the tip back to the base. A hit counts if it lies
        // farther from the base than the tolerance: with a size of 2 and a tolerance of 0.1, that
        // is 0.202.
        if (!m_bKilled && m_sIn.m_nKillAction == 1 && m_sIn.m_bForceGroups)
        {
            const OrlVec3 y = m_matFrame * OrlVec3::kUnitY;
            const OrlVec3 vecTip = p + y * fSize;
            const float fTolerance = m_sIn.m_fTolerance * 1.01f * fSize;
            for (const CForceGroup& cGroup : m_cNode.GetHost()->GetForceGroups())
            {
                OrlVec3 vecHit;
                if (ActsAs(cGroup, CForceObject::FORCE_GEOMETRY) &&
                    cGroup.GetForceObject()->NipIt(vecTip, -y, fSize, 0.0f, true, &vecHit, nullptr) &&
                    (vecHit - p).Length() > fTolerance)
                {
                    m_bKilled = true;
                    break;
                }
            }
        }
        if (m_bKilled)
        {
            // The builder gets size 0, while m_fSize keeps the real one. The leaf goes on through
            // the remaining steps, so it still fills its slot of vertices.
            m_sDna.m_fSize = 0.0f;
        }
    }

    // The parent's colour under the leaf, the sink, the wind weight, the facing code (the mesh's reference
    // direction in the leaf's frame) and the mirror.
    void PlaceOnParent()
    {
        // The engine's wind mode needs the parent's colour even when vertex colours are off. A
        // colour taken at the weld goes first.
        if (!m_bColorFromWeld && (m_sIn.m_bVertexColors || m_sIn.m_eWindMode == Dravolith::ENGINE))
        {
            const OrlVec3 vecColor = m_pParent->GetVertexColorFromPosition(
                m_sLocation.m_fAbsoluteStartPercent, m_sLocation.m_nAnchorIndex, m_bExtension, m_vecPosition);
            m_afParentColor[0] = vecColor.x;
            m_afParentColor[1] = vecColor.y;
            m_afParentColor[2] = vecColor.z;
        }
        if (!m_bFallen)
        {
            // The sink runs along the leaf's own Y axis, backward: 0.1 moves it 0.1 toward its
            // base. A fallen leaf keeps the point it landed on.
            m_vecPosition = m_vecPosition + m_matFrame * OrlVec3(0.0f, -m_sLocation.m_fSink, 0.0f);
        }
        // Taken after the sink, so that the wind turns the leaf about the point where it really
        // sits.
        m_sDna.m_vecWindAnchor = m_vecPosition;
        m_sDna.m_vecPositionOffset = OrlVec3(0.0f, 0.0f, 0.0f);
        m_sDna.m_fWindWeight = LeafWindWeight(Value(m_sIn.m_nWeightRecord), m_bFallen);
        m_sDna.m_fWindDirection = PackNormalizedFloat(m_matFrame * m_sBuild.m_pMesh->m_vecWind);
        if (m_sIn.m_bFlip)
        {
            m_sBuild.m_vMirror.push_back(m_bMirrorCandidate);
            // With flipping on, mirroring is done later by the index order in SetupIndicesForSkin,
            // so the vertices must not be mirrored too.
            m_sDna.m_bMirrored = false;
        }
        else
        {
            // Without flipping, a leaf is mirrored when it was turned round and the initial
            // orientation is the synchronized one.
            m_sDna.m_bMirrored = m_bFlipped && m_sIn.m_bSynchronized;
        }
    }

    void AddExportRecord()
    {
        const SMeshInfo::SLod& sLevel = *m_sBuild.m_pLevel;
        const unsigned int uiFirst = m_sBuild.m_uiFirst;
        const unsigned int cm = m_sBuild.m_uiLeafVertices;
        SExportNodeInfo sInfo;
        // The record points into the chunks and the leaf-type table, so it can be used until
        // either of them is rebuilt or cleared.
        sInfo.m_pLocation = &m_sLocation;
        sInfo.m_pDrawCall = &m_sCall;
        sInfo.m_pMaterial = &m_sBuild.m_sMaterial;
        sInfo.m_vPosition = m_vecPosition;
        sInfo.m_mOrientation = m_matFrame;
        // The builder's size, and so 0 for a leaf that WeldAndKill killed.
        sInfo.m_fSize = m_sDna.m_fSize;
        sInfo.m_uiFirstVertex = uiFirst;
        sInfo.m_uiVertexCount = cm;
        const std::uint32_t uiTriangles = static_cast<std::uint32_t>(sLevel.m_vTriangles.size());
        const std::uint32_t uiQuads =
            m_sIn.m_bQuads ? static_cast<std::uint32_t>(sLevel.m_vQuads.size()) : 0u;
        // The first vertex divided by the vertices per leaf is the leaf's number in the skin: 12 /
        // 4 is leaf 3, whose indices start at 18 when a leaf has 6.
        sInfo.m_uiFirstIndex = (uiFirst / cm) * uiTriangles;
        sInfo.m_uiIndexCount = uiTriangles;
        sInfo.m_uiFirstQuadIndex = (uiFirst / cm) * uiQuads;
        sInfo.m_uiQuadIndexCount = uiQuads;
        sInfo.m_nMeshId = m_sBuild.m_sMaterial.m_nMeshId;
        sInfo.m_nMeshLod = m_sBuild.m_nLevel;
        m_sBuild.m_vExport.push_back(sInfo);
    }

    // The colour values (or, for the engine's wind, the parent's colour as the base), the height and the
    // roughness under it.
    void ColorAndHeight()
    {
        CGenerator* pGenerator = m_cNode.m_pGenerator;
        if (m_sIn.m_bVertexColors)
        {
            const int aValues[3] = {REC_COLOR_RED_VALUE, REC_COLOR_GREEN_VALUE, REC_COLOR_BLUE_VALUE};
            for (int c = 0; c < 3; ++c)
            {
                // With style 1 the colour starts from the parent's, with any other from 0; the
                // record's value and its curve are passed along beside it.
                m_sDna.m_afColorBase[c] = m_sIn.m_anColorStyles[c] == 1 ? m_afParentColor[c] : 0.0f;
                m_sDna.m_afColorValues[c] = Value(aValues[c]);
                m_sDna.m_asColorCurves[c] = Profile(pGenerator, aValues[c]);
            }
            m_sDna.m_fMeshContribution = Value(REC_COLOR_MESH_CONTRIBUTION);
            m_sDna.m_sContributionCurves = Profile(pGenerator, REC_COLOR_MESH_CONTRIBUTION);
            m_sDna.m_bMeshAdd = m_sIn.m_bMeshAdd;
        }
        else if (m_sIn.m_eWindMode == Dravolith::ENGINE)
        {
            std::copy(m_afParentColor, m_afParentColor + 3, m_sDna.m_afColorBase);
        }

        const SMeshInfo::SLod& sLevel = *m_sBuild.m_pLevel;
        m_sDna.m_fHeight = Value(REC_HEIGHT);
        m_sDna.m_sHeightCurves = Profile(pGenerator, REC_HEIGHT);
        m_sDna.m_fReferenceRoughness = 0.0f;
        // The roughness is looked up when there is a height to apply and the level names a valid
        // nearest vertex. Otherwise the reference stays 0.
        if (m_sDna.m_fHeight != 0.0f && sLevel.m_nNearestVertex >= 0 &&
            static_cast<std::size_t>(sLevel.m_nNearestVertex) < sLevel.m_vVertices.size())
        {
            const OrlVec2& vecUv =
                sLevel.m_vVertices[static_cast<std::size_t>(sLevel.m_nNearestVertex)].m_vecTexCoords;
            m_sDna.m_fReferenceRoughness =
                m_cModel.GetCompositeRoughness(-3, m_sBuild.m_sMaterial.m_nMaterialId, vecUv.x, vecUv.y);
        }
        m_sDna.m_bFallen = m_bFallen;
    }

    // The vertices from the leaf mesh, the accurate kill, what the collision filing reads of each leaf
    // (its weight and its location in the chunk, whose record names the parent node) and, for a fallen
    // leaf, the rest on its ground point.
    void BuildVertices()
    {
        const unsigned int uiFirst = m_sBuild.m_uiFirst;
        const unsigned int cm = m_sBuild.m_uiLeafVertices;
        CSkin& cSkin = m_sCall.m_cSkin;
        // Prepare made room for all assigned leaves, and m_uiFirst moves on one leaf at a time, so
        // this run of vertices fits the skin.
        CLeafMeshNode::ComputeSkinFromMesh(
            *m_sBuild.m_pMesh, uiFirst, cSkin, 0.0f, m_sBuild.m_nLevel, m_matFrame, m_sDna,
            m_sIn.m_bVertexColors, true, m_sIn.m_eWindMode, &m_cModel,
            static_cast<unsigned int>(std::max(0, m_sBuild.m_sMaterial.m_nMaterialId)));
        // This kill needs finished vertices, so it cannot join the ones in WeldAndKill. It sets
        // the flag, and ClearRemovedVertices then empties the leaf.
        if (!m_bKilled && m_sIn.m_nKillAction == 2)
        {
            m_bKilled = m_cNode.AccurateKill(cSkin, uiFirst, m_sBuild.m_nLevel, m_sBuild.m_pMesh,
                                             m_vecPosition, m_sIn.m_fTolerance * 1.01f * m_fSize);
        }
        CSkinVertex* pVertices = cSkin.GetVertices() + uiFirst;
        CSkinVertexExtra* pExtras = cSkin.GetExtras() + uiFirst;
        for (unsigned int i = 0; i < cm; ++i)
        {
            pExtras[i].m_afGeneratorValues[0] = std::isfinite(m_fCollisionWeight) ? m_fCollisionWeight : 0.0f;
            // The location index travels as a float, which holds whole numbers exactly up to
            // 16777216.
            pExtras[i].m_afGeneratorValues[1] = static_cast<float>(m_uiLocation);
        }
        if (m_bFallen)
        {
            float fLowest = -FLT_MAX;
            unsigned int uiLowest = 0;
            for (unsigned int i = 0; i < cm; ++i)
            {
                // Clears the wind data that came from the parent, since a leaf on the ground no
                // longer moves with its branch.
                pVertices[i].m_sWindData = SBranchWindData(m_sIn.m_eWindMode);
                // Depth is measured against the up of the ground: with an up of (0, 0, 1), a
                // vertex at height -0.3 has depth 0.3. The largest depth marks the vertex that
                // will touch the ground.
                const float fDepth = (-m_vecGround).Dot(pVertices[i].m_vecPosition);
                if (fDepth > fLowest)
                {
                    fLowest = fDepth;
                    uiLowest = i;
                }
            }
            // One shift moves the whole leaf until its deepest vertex lies on the landing point.
            // Anchors move with their vertices, so the distance between the two stays the same.
            const OrlVec3 vecShift = m_vecPosition - pVertices[uiLowest].m_vecPosition;
            for (unsigned int i = 0; i < cm; ++i)
            {
                pVertices[i].m_vecPosition = pVertices[i].m_vecPosition + vecShift;
                pVertices[i].m_vecAnchor = pVertices[i].m_vecAnchor + vecShift;
            }
        }
    }

    // Local lighting (the parent's puffiness and the leaf's own) or the model's global lighting.
    void Light()
    {
        // Works on the normals in the skin, so it must follow BuildVertices. Global lighting
        // replaces both kinds of puffiness and returns early.
        const unsigned int uiFirst = m_sBuild.m_uiFirst;
        const unsigned int cm = m_sBuild.m_uiLeafVertices;
        if (!m_sIn.m_bLocalLighting)
        {
            m_cNode.ComputeGlobalLighting(m_sCall.m_cSkin, uiFirst, cm, m_pParent, m_fPercent, m_fAngle);
            return;
        }
        float fPuff = Value(REC_PUFF_PARENT_AMOUNT);
        if (fPuff != 0.0f)
        {
            // The shift records are read for leaves with a parent amount, so other leaves take no
            // draw for them.
            const float fShift = Value(REC_PUFF_SHIFT_POSITION);
            const float fShiftAmount = Value(REC_PUFF_SHIFT_AMOUNT);
            OrlVec3 vecAnchor;
            if (m_pParent->ComputeAnchor(static_cast<CNode::EAnchorType>(m_sIn.m_nPuffAnchor), vecAnchor,
                                         fShift, fShiftAmount, false, true))
            {
                m_sCall.m_vPuffinessAnchor = vecAnchor;
                CLeafMeshNode::ComputeParentPuffiness(fPuff, m_vecPosition, vecAnchor, m_fSize,
                                                      &m_sCall.m_cSkin, uiFirst, cm);
            }
            else
            {
                fPuff = 0.0f;
            }
        }
        const float fPuffiness = Value(REC_PUFFINESS);
        // The leaf's own puffiness is applied on top of the parent's, to normals that step may
        // already have changed.
        if (fPuffiness > 0.0f)
        {
            CLeafMeshNode::ComputePuffiness(fPuffiness, &m_sCall.m_cSkin, uiFirst, cm);
        }
    }

    // Leaves removed from the shown skin stay removed in the export; a killed leaf keeps its slot with its
    // vertices at the origin.
    void ClearRemovedVertices()
    {
        const unsigned int uiFirst = m_sBuild.m_uiFirst;
        const unsigned int cm = m_sBuild.m_uiLeafVertices;
        CSkinVertex* pVertices = m_sCall.m_cSkin.GetVertices() + uiFirst;
        const CSkin* pShown = m_sBuild.m_pShown.get();
        // The old and the new skin are compared slot by slot. This works because an export builds
        // the same leaves in the same order; a leaf past the end of the old skin has nothing to
        // compare with.
        if (pShown != nullptr && uiFirst + cm <= pShown->GetNumVertices())
        {
            const CSkinVertex* pWas = pShown->GetVertices() + uiFirst;
            for (unsigned int i = 0; i < cm; ++i)
            {
                const OrlVec3& n = pWas[i].m_vecNormal;
                // A normal of exactly 0 is the mark of a removed vertex.
                if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f)
                {
                    CSkinVertex& sVertex = pVertices[i];
                    sVertex.m_vecPosition = sVertex.m_vecNormal = sVertex.m_vecBinormal =
                        sVertex.m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
                    sVertex.m_sWindData = SBranchWindData(m_sIn.m_eWindMode);
                    sVertex.m_fWindExtraX = sVertex.m_fWindExtraY = sVertex.m_fWindExtraZ = 0.0f;
                }
            }
        }
        // At the origin the leaf's triangles have no area. The vertices are kept, because the
        // indices count on the same number for each leaf.
        if (m_bKilled)
        {
            for (unsigned int i = 0; i < cm; ++i)
            {
                pVertices[i].m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
                pVertices[i].m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
            }
        }
    }

    CBatchedLeafNode& m_cNode;
    CNodeModelHost& m_cModel;
    const SBuildInputs& m_sIn;
    SDrawCallBuild& m_sBuild;
    SDrawCall& m_sCall;
    SLocation& m_sLocation;
    // The index of the leaf's location in its chunk.
    unsigned int m_uiLocation;
    CNode* m_pParent;
    bool m_bFallen;
    bool m_bExtension;
    // The order of these four fields matters: C++ initialises members as they are declared, the
    // seed is made from the percent and the angle, and the random source from the seed.
    float m_fPercent;
    float m_fAngle;
    unsigned int m_uiSeed;
    CRandom m_cRandom;

    // Starts at the anchor and may then move to the ground point or the weld, and at last by the
    // sink.
    OrlVec3 m_vecPosition;
    OrlMatrix3 m_matFrame{true};
    OrlMatrix3 m_matParent{true};
    float m_fRadius = 0.0f;
    float m_fStart = 0.0f;
    // Filled step by step and handed to the mesh builder in BuildVertices; a step that runs after
    // it can no longer change the shape.
    CLeafMeshNode::SDNA m_sDna;
    float m_fCollisionWeight = 0.0f;
    // Has an effect only when flipping is on, through the draw call's mirror list.
    bool m_bMirrorCandidate = false;
    // The up of the ground a fallen leaf rests on.
    OrlVec3 m_vecGround{0.0f, 0.0f, 1.0f};
    // The parent frame's direction toward the leaf's angle.
    OrlVec3 m_vecAround;
    // The leaf's real size, which stays even when the leaf is killed.
    float m_fSize = 0.0f;
    bool m_bFlipped = false;
    // Noted by AlignToForces and read by WeldAndKill, which therefore has to run after it.
    bool m_bGeometryForce = false;
    bool m_bKilled = false;
    bool m_bColorFromWeld = false;
    float m_afParentColor[3] = {0.0f, 0.0f, 0.0f};
};

// The build of every draw call's skins: what it reads once before the workers start, then one draw call at
// a time (the workers share it and only read it).
struct CBatchedLeafNode::SSkinBuild
{
    SSkinBuild(CBatchedLeafNode& cNode, CNodeModelHost& cModel, bool bExport)
        : m_cNode(cNode), m_cModel(cModel)
    {
        // Reading the records here, on the calling thread, spares the workers from asking the node
        // for them.
        ReadInputs(bExport);
    }

    // The vertices the batch asks for, in 64 bits: a batch past the limit builds nothing (false, with a
    // warning and every draw call emptied).
    bool FitsInOneBatch() const
    {
        const std::vector<SMaterial>& vMaterials = m_cNode.m_vMaterials;
        std::uint64_t uiWanted = 0;
        for (const SChunk& sChunk : m_cNode.m_vChunks)
        {
            // Adds the assigned leaves times the vertices of their level: 1000 leaves of 24
            // vertices add 24000. Negative counts are taken as 0, and a level without vertices as
            // 1.
            for (std::size_t k = 0; k < sChunk.m_vDrawCalls.size() && k < vMaterials.size(); ++k)
            {
                uiWanted +=
                    static_cast<std::uint64_t>(std::max(0, sChunk.m_vDrawCalls[k]->m_nAssignedLeaves)) *
                    static_cast<std::uint64_t>(std::max(1, vMaterials[k].m_nLodVertexCount));
            }
        }
        // A batch of exactly the limit is still built.
        if (uiWanted <= c_uiMaxBatchVertices)
        {
            return true;
        }
        OrlWarning("The batched leaves of \"%s\" would need %llu vertices, more than one batch holds (%llu); "
                   "none are built.\n",
                   m_cNode.GetHost()->GetName().c_str(), static_cast<unsigned long long>(uiWanted),
                   static_cast<unsigned long long>(c_uiMaxBatchVertices));
        for (SChunk& sChunk : m_cNode.m_vChunks)
        {
            for (auto& pCall : sChunk.m_vDrawCalls)
            {
                pCall->Reset();
                // Set to 0 as well, so that GetBatchCount agrees with the empty skins.
                pCall->m_nBuiltLeaves = 0;
            }
        }
        return false;
    }

    // Draw call k of a chunk: its leaves in location order, then its indices and the rest of its skins.
    // cEmptyMesh becomes 1 when its mesh level has no vertices.
    void BuildDrawCall(SChunk& sChunk, std::size_t k, SBuildTotals& sTotals,
                       std::vector<SExportNodeInfo>& vExport, char& cEmptyMesh) const
    {
        SDrawCallBuild sBuild(*sChunk.m_vDrawCalls[k], m_cNode.m_vMaterials[k], sTotals, vExport);
        if (!Prepare(sBuild, cEmptyMesh))
        {
            return;
        }
        for (std::size_t j = 0; j < sChunk.m_vLocations.size(); ++j)
        {
            SLocation& sLocation = sChunk.m_vLocations[j];
            // Draw call k walks all locations of its chunk and takes those that the placement gave
            // leaf type k. Pruned locations include the fallen leaves that found no ground in an
            // earlier build.
            if (sLocation.m_nBatchIndex != static_cast<int>(k) ||
                sLocation.HasFlag(SLocation::LOCATION_PRUNED) || sLocation.m_pNode == nullptr)
            {
                continue;
            }
            SLeafBuild sLeaf(m_cNode, m_cModel, m_sIn, sBuild, sLocation, static_cast<unsigned int>(j));
            if (sLeaf.Build())
            {
                ++sBuild.m_sCall.m_nBuiltLeaves;
                // Moves on only after a built leaf. A leaf that fails does so before it writes
                // vertices, so the next one takes its slot and the skin has no gaps.
                sBuild.m_uiFirst += sBuild.m_uiLeafVertices;
            }
        }
        Finish(sBuild);
    }

    // BuildSkins reads the export flag from here to choose its thread count.
    SBuildInputs m_sIn;

private:
    void ReadInputs(bool bExport)
    {
        CBatchedLeafNode& cNode = m_cNode;
        SBuildInputs& sIn = m_sIn;
        sIn.m_eWindMode = m_cModel.GetWindStateMgr().GetMode();
        WindRecords(sIn.m_eWindMode, sIn.m_nWeightRecord, sIn.m_nCrossRecord);
        sIn.m_bUseActualSize = cNode.RecordBool(REC_USE_ACTUAL_SIZE);
        sIn.m_bFlip = cNode.RecordBool(REC_FLIP);
        sIn.m_bSynchronized = cNode.RecordEnumeration(REC_INITIAL_ORIENTATION) == 1;
        sIn.m_bWeld = cNode.RecordBool(REC_WELD);
        sIn.m_bKeepFailedWelds = cNode.RecordBool(REC_KEEP_FAILED_WELDS);
        sIn.m_bCross = cNode.RecordBool(REC_CROSS);
        sIn.m_bFixWinding = cNode.RecordBool(REC_FIX_WINDING);
        sIn.m_bLegacyAnchors = cNode.RecordEnumeration(REC_ANCHOR_STYLE_3D) == 0;
        sIn.m_nUnification = cNode.RecordEnumeration(REC_UNIFICATION);
        sIn.m_nSensitivityAnchor = cNode.RecordEnumeration(REC_SENSITIVITY_ANCHOR);
        sIn.m_nAlignStyle = cNode.RecordEnumeration(REC_ALIGN_STYLE);
        sIn.m_nKillAction = cNode.RecordEnumeration(REC_GEOMETRY_KILL_ACTION);
        // The tolerance is read once without a parent or random source, so all leaves of the batch
        // share it.
        sIn.m_fTolerance = cNode.EvaluateParentProperty(REC_GEOMETRY_TOLERANCE, nullptr, 0.0f, 0.0f, nullptr);
        sIn.m_bLocalLighting = cNode.RecordEnumeration(REC_LIGHTING_STYLE) != 0;
        sIn.m_fSmooth = std::min(1.0f, std::max(0.0f, cNode.RecordFloat(REC_LIGHT_SMOOTH)));
        sIn.m_nPuffAnchor = cNode.RecordEnumeration(REC_PUFF_PARENT_ANCHOR);
        sIn.m_bQuads = m_cModel.UseQuadsOnFrondsAndMeshes();
        sIn.m_bVertexColors = m_cModel.ComputeVertexColors();
        // The colour styles are read when the model computes vertex colours; otherwise the
        // defaults stand, and no leaf asks for them.
        if (sIn.m_bVertexColors)
        {
            sIn.m_anColorStyles[0] = cNode.RecordEnumeration(REC_COLOR_RED_STYLE);
            sIn.m_anColorStyles[1] = cNode.RecordEnumeration(REC_COLOR_GREEN_STYLE);
            sIn.m_anColorStyles[2] = cNode.RecordEnumeration(REC_COLOR_BLUE_STYLE);
            sIn.m_bMeshAdd = cNode.RecordEnumeration(REC_COLOR_MESH_STYLE) == 1;
        }
        sIn.m_fResolution = m_cModel.GetResolution();
        sIn.m_fSizeIncrease = ProfileAt(cNode.m_pGenerator, REC_SIZE_INCREASE, sIn.m_fResolution);
        sIn.m_bForceGroups = !cNode.GetHost()->GetForceGroups().empty();
        if (cNode.GetHost()->AreForcesAllowed())
        {
            for (const CForceGroup& cGroup : cNode.GetHost()->GetForceGroups())
            {
                // The season's light is left out because it does its work during placement; alone
                // it would make the leaf steps walk the groups for nothing.
                if (cGroup.IsSwitchedOn() && cGroup.GetForceObject() != nullptr &&
                    cGroup.GetForceObject()->GetForceType() != CForceObject::FORCE_SEASON_LIGHT)
                {
                    sIn.m_bForces = true;
                }
            }
        }
        sIn.m_bExport = bExport;
        sIn.m_nMeshLevel = cNode.GetMeshIndex(false);
        sIn.m_nCardLevel = cNode.GetMeshIndex(true);
    }

    // Resets the draw call and picks its mesh, level and aspect; false (its skin cleared) when it builds no
    // leaves.
    bool Prepare(SDrawCallBuild& sBuild, char& cEmptyMesh) const
    {
        SDrawCall& sCall = sBuild.m_sCall;
        const SMaterial& sMaterial = sBuild.m_sMaterial;
        sCall.m_cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
        sCall.m_cBackSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
        sCall.m_cSkin.SetOwnAnchors(true);
        sCall.m_cBackSkin.SetOwnAnchors(true);
        // The bounds grow leaf by leaf, so those of the last build must go first.
        sCall.m_cBounds.MakeEmpty();
        sCall.m_nBuiltLeaves = 0;
        sCall.m_nFailedAnchors = 0;
        const SMeshInfo* pMesh = CLeafMeshNode::MeshOf(sMaterial.m_nMeshId, m_cModel);
        if (pMesh == nullptr || pMesh->m_vLods.empty())
        {
            sCall.m_cSkin.Clear();
            sCall.m_cBackSkin.Clear();
            return false;
        }
        sCall.m_cBackSkin.Clear();
        // Only this branch for simple meshes can give -2, which the next test turns into the
        // default mesh.
        int nLevel = pMesh->m_bSimpleMesh ? m_sIn.m_nCardLevel : m_sIn.m_nMeshLevel;
        bool bCard = sMaterial.m_nMeshId == -3;
        // The default mesh stands in for the leaf's own and is treated as a card, so it takes the
        // material's aspect ratio.
        if (nLevel == -2)
        {
            pMesh = &m_cModel.GetDefaultMesh();
            nLevel = 0;
            bCard = true;
        }
        if (pMesh->m_vLods.empty())
        {
            sCall.m_cSkin.Clear();
            return false;
        }
        // The chosen level may be empty, so this steps down to one with vertices; level 0 can come
        // back empty and is tested below.
        nLevel = LevelWithVertices(*pMesh, nLevel);
        const float fAspect =
            bCard ? m_cModel.GetAssets()->GetMaterialAspectRatio(sMaterial.m_nMaterialId, -10) : 1.0f;
        // This test comes before the one for an empty level, so an empty mesh that no leaf uses
        // raises no message.
        if (sCall.m_nAssignedLeaves <= 0)
        {
            sCall.m_cSkin.Clear();
            return false;
        }
        const SMeshInfo::SLod& sLevel = pMesh->m_vLods[static_cast<std::size_t>(nLevel)];
        const unsigned int cm = static_cast<unsigned int>(sLevel.m_vVertices.size());
        if (cm == 0)
        {
            sCall.m_cSkin.Clear();
            cEmptyMesh = 1;
            return false;
        }
        sBuild.m_pMesh = pMesh;
        sBuild.m_nLevel = nLevel;
        sBuild.m_pLevel = &sLevel;
        sBuild.m_uiLeafVertices = cm;
        sBuild.m_fAspect = fAspect;
        if (m_sIn.m_bExport)
        {
            // Copies the shown skin before SetNumVertices and the build write over it;
            // ClearRemovedVertices reads the removed leaves from the copy.
            sBuild.m_pShown = std::make_unique<CSkin>();
            *sBuild.m_pShown = sCall.m_cSkin;
        }
        // Makes room for all assigned leaves; Finish cuts it back to the ones that were built.
        sCall.m_cSkin.SetNumVertices(static_cast<unsigned int>(sCall.m_nAssignedLeaves) * cm);
        if (m_sIn.m_bFlip)
        {
            sBuild.m_vMirror.reserve(static_cast<std::size_t>(sCall.m_nAssignedLeaves));
        }
        return true;
    }

    // The skin holds what was built, not what was assigned; then its indices, its smoothing, its back skin
    // and its share of the bounds.
    void Finish(SDrawCallBuild& sBuild) const
    {
        SDrawCall& sCall = sBuild.m_sCall;
        const unsigned int uiFirst = sBuild.m_uiFirst;
        // With 10 leaves assigned, 7 built and 4 vertices each, the skin shrinks from 40 vertices
        // to 28, and the next call makes indices for 7 leaves.
        sCall.m_cSkin.SetNumVertices(uiFirst);
        m_cNode.SetupIndicesForSkin(*sBuild.m_pMesh, sCall.m_cSkin, sBuild.m_nLevel,
                                    uiFirst / sBuild.m_uiLeafVertices, m_sIn.m_bFlip, sBuild.m_vMirror,
                                    m_sIn.m_bFixWinding);
        // Smoothing belongs to local lighting; normals from global lighting stay as they were
        // blended.
        if (m_sIn.m_bLocalLighting && m_sIn.m_fSmooth != 0.0f && uiFirst > 0)
        {
            sCall.m_cSkin.SmoothNormals(m_sIn.m_fSmooth, false);
        }
        if (sBuild.m_sMaterial.m_nBackMaterialId > 0 && uiFirst > 0)
        {
            // The back skin is made from the finished front skin, so it has to follow the indices
            // and the smoothing.
            sCall.m_cBackSkin.CreateBackSkin(sCall.m_cSkin, sBuild.m_sMaterial.m_fBackThickness);
        }
        // Bounds that no leaf has grown are still empty, and their corners must not enter the
        // total.
        if (sCall.m_cBounds.IsValid())
        {
            sBuild.m_sTotals.m_cBox.ExpandAround(sCall.m_cBounds.m_vecMin);
            sBuild.m_sTotals.m_cBox.ExpandAround(sCall.m_cBounds.m_vecMax);
        }
    }

    CBatchedLeafNode& m_cNode;
    CNodeModelHost& m_cModel;
};

// Builds the skins of all chunks from the placed locations and then joins bounds, ripple and
// messages. With a list, it also gives back one record per built leaf. It can run again on the
// same placement, which is how the exports use it.
void CBatchedLeafNode::BuildSkins(std::vector<SExportNodeInfo>* pExport)
{
    CNodeModelHost* pModel = GetModelHost();
    TakeCurves();
    m_cDrawHelp.ClearSegments();
    m_fLeafSize = EvaluateParentProperty(REC_SIZE, nullptr, 0.0f, 0.0f, nullptr);
    // Cleared before the early returns, so a build that stops there leaves no old ripple behind.
    m_fMaxRipple = 0.0f;
    if (pModel == nullptr || m_pGenerator == nullptr)
    {
        return;
    }
    const SSkinBuild sBuild(*this, *pModel, pExport != nullptr);
    // When the batch is too large, the list stays as it was passed and the extents are not set.
    if (!sBuild.FitsInOneBatch())
    {
        return;
    }

    const int nChunks = static_cast<int>(m_vChunks.size());
    // Workers write to the slot of their own chunk, so they share no result and need no lock.
    std::vector<SBuildTotals> vTotals(static_cast<std::size_t>(nChunks));
    std::vector<std::vector<SExportNodeInfo>> vExports(static_cast<std::size_t>(nChunks));
    // A vector of char and not of bool, because bool elements are packed into shared bytes, and
    // two workers setting neighbouring ones would collide.
    std::vector<char> vEmptyMesh(static_cast<std::size_t>(nChunks), 0);
    // An export builds on this thread alone, so that its records come in chunk order without switching
    // the application's threading off under other computes.
    const int nThreads = sBuild.m_sIn.m_bExport ? 1 : pModel->GetComputeThreadCount();

    dvbatch::RunChunks(nChunks, nThreads,
                       [&](int nChunk)
                       {
                           const std::size_t c = static_cast<std::size_t>(nChunk);
                           SChunk& sChunk = m_vChunks[c];
                           // Stops at the shorter of the two lists, so a draw call without a row
                           // in the leaf-type table is not built.
                           for (std::size_t k = 0; k < sChunk.m_vDrawCalls.size() && k < m_vMaterials.size();
                                ++k)
                           {
                               sBuild.BuildDrawCall(sChunk, k, vTotals[c], vExports[c], vEmptyMesh[c]);
                           }
                       });

    OrlBox3 cBox;
    for (std::size_t c = 0; c < vTotals.size(); ++c)
    {
        // A chunk without leaves has an empty box, and joining its corners would spoil the total.
        if (vTotals[c].m_cBox.IsValid())
        {
            cBox.ExpandAround(vTotals[c].m_cBox.m_vecMin);
            cBox.ExpandAround(vTotals[c].m_cBox.m_vecMax);
        }
        m_fMaxRipple = std::max(m_fMaxRipple, vTotals[c].m_fMaxRipple);
        if (pExport != nullptr)
        {
            // Appended in chunk order, so the records come out in the same order from one export
            // to the next.
            pExport->insert(pExport->end(), vExports[c].begin(), vExports[c].end());
        }
    }
    // One message covers the batch, however many chunks met an empty mesh level.
    if (std::find(vEmptyMesh.begin(), vEmptyMesh.end(), 1) != vEmptyMesh.end())
    {
        ReportNewMessage(c_eEmptyMesh);
    }
    SetExtents(cBox);
}
