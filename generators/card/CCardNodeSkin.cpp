// The card's frame and skin passes: the season test (with the season light's share), the card's place,
// size, flip, frame, weld and sink, the mesh level, and the skin built from the mesh by the leaf builder
// with the parent and own puffiness and the lighting turns.
#include "generators/card/CCardNode.h"
#include "generators/kind/KindBoxes.h"
#include "generators/kind/MeshLevels.h"
#include "generators/kind/SeasonLight.h"
#include "generators/kind/SeasonMaterials.h"
#include "generators/kind/SurfaceMeshes.h"
#include "generators/leaf/CLeafMeshNode.h"

#include "model/node/CNodeHost.h"
#include "model/node/CNodeRecords.h"
#include "model/node/STimelineData.h"
#include "scene/CWindStateMgr.h"

#include "assets/CAssets.h"
#include "assets/SMeshInfo.h"
#include "geometry/CSkinVertex.h"
#include "geometry/SBranchWindData.h"

#include "framework/CRandom.h"
#include "framework/OrlPrimitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>

// --- Skin pass -----------------------------------------------------------------------------------------

void CCardNode::ComputeSkin()
{
    // Lowered for the length of the pass and raised at its end even for an empty card: the flag
    // tells that the pass ran, not that there are vertices.
    m_bHasSkin.store(false);
    m_bEliminatedDuringCollision.store(false);
    CNodeModelHost* pModel = GetModelHost();

    const int nMaterial = dvkind::SeasonMaterial(*this, REC_TYPE).m_nMaterial;
    m_nMaterialId = nMaterial;
    int nMesh = pModel != nullptr ? pModel->GetAssets()->GetMaterialAssignedCutout(nMaterial, -10, 0) : -3;
    // Both -1 and 0 become -3, the id for which ComputeCard applies the default quad's aspect
    // ratio and AnchoredSkin offers no anchors.
    m_nMeshId = (nMesh == -1 || nMesh == 0) ? -3 : nMesh;

    bool bValid = m_bValidPosition.load();
    if (m_nMaterialId == -9)
    {
        bValid = false;
    }
    bool bDropped = false;
    bool bBlownAway = false;
    m_fSeasonPercent = GetSeasonPercent(bDropped, bBlownAway);
    if (bDropped)
    {
        bValid = false;
    }
    m_vecVertexColor = OrlVec3(0.0f, 0.0f, 0.0f);

    // ComputeCardBasics goes first because ComputeCard reads the position, size, flip and colour
    // it sets. It also turns m_matCard in place, so this pass counts on ComputeFrame having reset
    // that matrix, and ComputeLodSkin later builds the lower levels with the turned frame.
    if (bValid && ComputeCardBasics(m_matCard, m_fSeasonPercent))
    {
        m_sLod.m_bHidden = false;
        ComputeCard(m_nMeshId, m_sLod, 0.0f, m_matCard, m_fSeasonPercent);
        SetActualExtents();
    }
    else
    {
        // Withdrawing the position also keeps children off the card, as AnchoredSkin then returns
        // no mesh level.
        m_bValidPosition.store(false);
        Clear(m_sLod);
    }
    // The level-of-detail passes scale from the positions as built.
    m_vKeptPositions.resize(m_sLod.m_cSkin.GetNumVertices());
    const CSkinVertex* pVertices = m_sLod.m_cSkin.GetVertices();
    for (std::size_t i = 0; i < m_vKeptPositions.size(); ++i)
    {
        m_vKeptPositions[i] = pVertices[i].m_vecPosition;
    }
    m_bHasSkin.store(true);
}

// --- Season --------------------------------------------------------------------------------------------

float CCardNode::GetSeasonPercent(bool& bDropped, bool& /*bBlownAway*/)
{
    bDropped = false;
    // A season light of no strength adds nothing.
    const float fOffset = RecordFloat(REC_SEASON_START_OFFSET) + GetEffectiveSeasonOffset() +
                          dvkind::NodeSeasonLightOffset(*this, m_fAbsoluteStartPercent);
    const CNodeModelHost* pModel = GetModelHost();
    const float fSeason = pModel != nullptr ? pModel->GetTimelineData().m_fSeason : 0.0f;
    float fPercent = RecordFloat(REC_SEASON_TIME_SCALE) * fSeason + fOffset;
    // Not a number (a damaged document) counts as the season's start.
    fPercent = std::isfinite(fPercent) ? std::clamp(fPercent, 0.0f, 1.0f) : (fPercent > 0.0f ? 1.0f : 0.0f);
    // The test is strict and the percent is clamped to 1, so a drop time of 1 keeps the card all
    // year. With a time scale of 1, a season of 0.8 and an offset of 0.05, the percent is 0.85 and
    // passes a drop time of 0.75: the card is dropped.
    bDropped = fPercent > RecordFloat(REC_SEASON_DROP_TIME);
    return fPercent;
}

OrlVec3 CCardNode::ComputeAnatomicalAnchor(int nLevels, float fOffset)
{
    return dvkind::AnatomicalAnchor(*this, nLevels, m_fAbsoluteStartPercent, fOffset);
}

bool CCardNode::IsFlipped()
{
    return dvkind::FlipChoice(m_acOffsetProperties[REC_FLIP], m_vEdits, RecordBool(REC_FLIP), m_uiSeedId);
}

// --- Card basics ---------------------------------------------------------------------------------------

bool CCardNode::ComputeCardBasics(OrlMatrix3& matFrame, float /*fSeasonPercent*/)
{
    CNodeModelHost* pModel = GetModelHost();
    CNode* pParent = GetNodeParent();
    // Starting again from the start position keeps the weld and the sink of an earlier pass from
    // adding up.
    m_vecPosition = m_vecStartPosition;
    m_fSize = RecordFloat(REC_SIZE) * GetEffectiveSizeScalar();
    // The increase is a share on top of the size: a size of 2, a scalar of 1.5 and an increase of
    // 0.2 give 3.6.
    m_fSize *= 1.0f + dvkind::SurfaceMeshResolution(*this, REC_SIZE_INCREASE, 0.0f);
    m_bFlipped = IsFlipped();

    // The adjustments must be in the frame before the weld and the sink, since both follow the
    // card's own Y axis.
    CLeafMeshNode::AddFinalAdjustmentOrientation(matFrame, RecordFloat(REC_ADJUST_UP),
                                                 RecordFloat(REC_ADJUST_RIGHT), RecordFloat(REC_ADJUST_OUT),
                                                 0.0f, false, false);

    // A card of no size (or a size that is no number) has no tip to cast from: it is not welded.
    bool bWeldHit = false;
    if (m_bWeld && !m_bExtension.load() && pParent != nullptr && m_fSize > 0.0f && std::isfinite(m_fSize))
    {
        // The ray runs from the tip back to the base. With an untouched frame, a base at the
        // origin and a size of 3, it starts at (0, 3, 0) and points along (0, -1, 0).
        const OrlVec3 vecTip = m_vecPosition + matFrame * OrlVec3(0.0f, m_fSize, 0.0f);
        OrlVec3 vecDirection = m_vecPosition - vecTip;
        vecDirection.Normalize();
        CSkinVertex cVertex;
        CSkinVertexExtra cExtra;
        int nCount = 0;
        if (pParent->RayIntersects(OrlRay(vecTip, vecDirection), 0.0f, cVertex, cExtra, m_uiSeedId, m_fSize,
                                   m_pWeldHints.get(), nCount))
        {
            bWeldHit = true;
            m_vecPosition = cVertex.m_vecPosition;
            m_vecVertexColor = OrlVec3(static_cast<float>(cVertex.m_aucColor[0]) / 255.0f,
                                       static_cast<float>(cVertex.m_aucColor[1]) / 255.0f,
                                       static_cast<float>(cVertex.m_aucColor[2]) / 255.0f);
        }
    }

    const bool bEngineWind = pModel != nullptr && pModel->GetWindStateMgr().GetMode() == Dravolith::ENGINE;
    const bool bColors = pModel != nullptr && pModel->ComputeVertexColors();
    // A hit keeps the colour found at the hit point, unless the engine wind mode is on, which
    // takes the parent's colour instead. Without a hit the parent is asked if vertex colours or
    // that wind mode need it; otherwise the black set by ComputeSkin stays.
    if (pParent != nullptr && ((bWeldHit && bEngineWind) || (!bWeldHit && (bColors || bEngineWind))))
    {
        m_vecVertexColor = pParent->GetVertexColorFromPosition(m_fAbsoluteStartPercent, m_nAnchorIndex,
                                                               m_bExtension.load(), m_vecStartPosition);
    }

    // The sink comes after the weld, so it is measured from the point that was hit, not from the
    // original start.
    m_vecPosition = m_vecPosition - matFrame * OrlVec3(0.0f, GetEffectiveSink(), 0.0f);
    return true;
}

// --- Card skin -----------------------------------------------------------------------------------------

float CCardNode::WindDirectionKey(const OrlVec3& vecDirection)
{
    return PackNormalizedFloat(vecDirection);
}

// Builds one level's skin: level 0 for ComputeSkin, the lower ones for ComputeLodSkin. The size,
// position, flip and colour come from members, so ComputeCardBasics must have run; the level of
// detail enters through fLodFraction.
void CCardNode::ComputeCard(int nMeshId, SLod& sLod, float fLodFraction, const OrlMatrix3& matFrame,
                            float /*fSeasonPercent*/)
{
    // Clearing before the early returns means that each of them leaves an empty skin instead of
    // the previous one.
    Clear(sLod);
    CNodeModelHost* pModel = GetModelHost();
    if (pModel == nullptr)
    {
        return;
    }
    const SMeshInfo* pMesh = CLeafMeshNode::MeshOf(nMeshId, *pModel);
    // A mesh without levels is no mesh: the card stays empty.
    if (pMesh == nullptr || pMesh->m_vLods.empty())
    {
        return;
    }
    const Dravolith::EWindMode eWindMode = pModel->GetWindStateMgr().GetMode();
    const bool bColors = pModel->ComputeVertexColors();

    CLeafMeshNode::SDNA sDna;
    CNode* pParent = GetNodeParent();
    sDna.m_sParentWind = SBranchWindData(eWindMode);
    if (pParent != nullptr)
    {
        int nLevel = 0;
        sDna.m_sParentWind = pParent->GetBranchWindData(m_fAbsoluteStartPercent, m_nAnchorIndex, m_uiSeedId,
                                                        nLevel, m_bExtension.load());
    }
    sDna.m_fSize = m_fSize;
    sDna.m_bUseQuads = pModel->UseQuadsOnFrondsAndMeshes();
    sDna.m_vecWindAnchor = m_vecPosition;
    sDna.m_fWindWeight = RecordFloat(REC_WIND_SCALAR);
    sDna.m_bWindCurves = true;
    sDna.m_sWeightCurves = Curves(REC_WIND_SCALAR);
    sDna.m_fWindDirection = WindDirectionKey(matFrame * pMesh->m_vecWind);
    // The three draws share one generator, so their order is part of the result: a draw added or
    // moved here would change the wind of existing cards with the same seed. Each level starts
    // again from that seed and so gets the same draws.
    CRandom cWind(static_cast<unsigned int>(RecordSeed(REC_WIND_SEED)));
    sDna.m_afWindDraws[0] = cWind.GetNext() * 100.0f;
    sDna.m_afWindDraws[1] = cWind.GetNext() * 100.0f;
    sDna.m_fWindRandom = cWind.GetNext();
    sDna.m_nVertexSeed = RecordSeed(REC_VERTEX_SEED);
    // Scaled by the card's size, so the deformation keeps its proportion: an amount of 0.1 on a
    // card of size 4 becomes 0.4.
    sDna.m_fVertexAmount = RecordFloat(REC_VERTEX_AMOUNT) * m_fSize;
    sDna.m_sVertexAmountCurves = Curves(REC_VERTEX_AMOUNT);
    sDna.m_fVertexNoise = RecordFloat(REC_VERTEX_NOISE);
    sDna.m_bMirrored = m_bFlipped;
    sDna.m_afScale[0] = RecordFloat(REC_SCALE_X);
    sDna.m_afScale[1] = RecordFloat(REC_SCALE_Y);
    sDna.m_afScale[2] = RecordFloat(REC_SCALE_Z);
    sDna.m_fHalf = 0.5f;
    if (bColors)
    {
        const int aStyles[3] = {REC_COLOR_RED_STYLE, REC_COLOR_GREEN_STYLE, REC_COLOR_BLUE_STYLE};
        const int aValues[3] = {REC_COLOR_RED_VALUE, REC_COLOR_GREEN_VALUE, REC_COLOR_BLUE_VALUE};
        const float afParent[3] = {m_vecVertexColor.x, m_vecVertexColor.y, m_vecVertexColor.z};
        for (int c = 0; c < 3; ++c)
        {
            // Style 1 builds the channel on the parent's colour; other styles start from 0.
            sDna.m_afColorBase[c] = RecordEnumeration(aStyles[c]) == 1 ? afParent[c] : 0.0f;
            sDna.m_afColorValues[c] = RecordFloat(aValues[c]);
            sDna.m_asColorCurves[c] = Curves(aValues[c]);
        }
        sDna.m_fMeshContribution = RecordFloat(REC_COLOR_MESH_CONTRIBUTION);
        sDna.m_sContributionCurves = Curves(REC_COLOR_MESH_CONTRIBUTION);
        sDna.m_bMeshAdd = RecordEnumeration(REC_COLOR_MESH_STYLE) == 1;
    }
    else if (eWindMode == Dravolith::ENGINE)
    {
        // With vertex colours off, the engine wind mode still needs the parent's colour, which is
        // passed on without the card's own values or curves.
        sDna.m_afColorBase[0] = m_vecVertexColor.x;
        sDna.m_afColorBase[1] = m_vecVertexColor.y;
        sDna.m_afColorBase[2] = m_vecVertexColor.z;
    }

    const float fMeshIndexValue = RecordProfile(REC_LOD_MESH_INDEX, fLodFraction);
    int nMeshLod = GetMeshIndex(pMesh, pMesh->m_bSimpleMesh, fMeshIndexValue);
    // The default quad stands in for a mesh at the lowest resolutions; it, and the default geometry
    // itself, take the material's aspect ratio across (once).
    const bool bQuad = nMeshLod == -2 || nMeshId == -3;
    // The -2 is replaced by a real level of the default mesh, which is why bQuad has to be taken
    // before this point.
    if (nMeshLod == -2)
    {
        pMesh = &pModel->GetDefaultMesh();
        nMeshLod = 0;
    }
    else if (nMeshLod > 0 && !dvkind::LevelHasVertices(*pMesh, nMeshLod))
    {
        // The three-level branch of ChooseMeshIndex does not look at the vertices, so a level
        // without any is exchanged here.
        nMeshLod = dvkind::DownToVertices(*pMesh, nMeshLod);
    }
    if (bQuad)
    {
        // Multiplied into the record's X scale, not put in its place: a scale of 2 and a ratio of
        // 0.5 give 1.
        sDna.m_afScale[0] *= pModel->GetAssets()->GetMaterialAspectRatio(m_nMaterialId, -10);
    }
    if (nMeshLod < 0 || static_cast<std::size_t>(nMeshLod) >= pMesh->m_vLods.size())
    {
        return;
    }
    // Only the card's own level 0 is remembered, since children sit on its triangles. For the quad
    // the stored -2 makes AnchoredSkin offer no anchors.
    if (&sLod == &m_sLod)
    {
        m_nMeshLod0 = bQuad ? -2 : nMeshLod;
    }

    CSkin& cSkin = sLod.m_cSkin;
    CLeafMeshNode::SetupSkinForMesh(cSkin, *pMesh, nMeshLod, sDna.m_bUseQuads, m_bFlipped);
    cSkin.SetPositionOffset(OrlVec3(0.0f, 0.0f, 0.0f), false);
    cSkin.SetOwnAnchors(true);
    CLeafMeshNode::ComputeSkinFromMesh(*pMesh, 0, cSkin, fLodFraction, nMeshLod, matFrame, sDna, bColors,
                                       m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf(), eWindMode,
                                       nullptr, 0);

    const unsigned int uiCount = cSkin.GetNumVertices();
    const float fParent = RecordFloat(REC_PUFF_PARENT_AMOUNT);
    if (fParent > 0.0f && uiCount > 0)
    {
        OrlVec3 vecAnchor;
        // Without an anchor the parent puffiness is left out and the rest of the lighting goes on.
        if (ComputeAnchor(PuffinessAnchor(), vecAnchor, 0.0f, 0.0f, false, false))
        {
            CLeafMeshNode::ComputeParentPuffiness(fParent, m_vecPosition, vecAnchor, m_fSize, &cSkin, 0,
                                                  uiCount);
        }
    }
    const float fPuffiness = RecordFloat(REC_PUFFINESS);
    if (fPuffiness > 0.0f && uiCount > 0)
    {
        CLeafMeshNode::ComputePuffiness(fPuffiness, &cSkin, 0, uiCount);
    }
    const float fUp = RecordFloat(REC_LIGHT_ADJUST_UP);
    const float fRight = RecordFloat(REC_LIGHT_ADJUST_RIGHT);
    const float fOut = RecordFloat(REC_LIGHT_ADJUST_OUT);
    if (fUp != 0.0f || fRight != 0.0f || fOut != 0.0f)
    {
        // The turns come last and act on the vectors as both puffiness steps left them. A record
        // value of 0.5 gives an angle of 90, and "Right" turns the opposite way. The order X, Z, Y
        // matters, as rotations do not commute. R starts from the identity, not from the card's
        // frame.
        OrlMatrix3 R(true);
        R.RotateX(fUp * 180.0f);
        R.RotateZ(fOut * 180.0f);
        R.RotateY(fRight * -180.0f);
        CSkinVertex* pVertices = cSkin.GetVertices();
        for (unsigned int i = 0; i < uiCount; ++i)
        {
            pVertices[i].m_vecNormal = R * pVertices[i].m_vecNormal;
            pVertices[i].m_vecBinormal = R * pVertices[i].m_vecBinormal;
            pVertices[i].m_vecTangent = R * pVertices[i].m_vecTangent;
        }
    }
}

// --- Mesh level ----------------------------------------------------------------------------------------

int CCardNode::GetMeshIndex(const SMeshInfo* pMesh, bool bCardFallback, float fX)
{
    const float fResolution = dvkind::SurfaceMeshResolution(*this, REC_MESH_LOD, 1.0f);
    const bool bTopologicalLeaf = m_pGenerator != nullptr && GetHost()->IsTopologicalLeaf();
    return ChooseMeshIndex(pMesh, bCardFallback, bTopologicalLeaf, fResolution,
                           RecordInt(REC_MESH_LOD_OFFSET), fX);
}

// Returns a level, 0 being the finest, or -2 for the default quad. It reads no members, so all
// that decides the choice is in its arguments.
int CCardNode::ChooseMeshIndex(const SMeshInfo* pMesh, bool bCardFallback, bool bTopologicalLeaf,
                               float fResolution, int nOffset, float fX)
{
    // A mesh without levels is no mesh.
    if (pMesh != nullptr && pMesh->m_vLods.empty())
    {
        pMesh = nullptr;
    }
    if (pMesh == nullptr || pMesh->m_vLods.size() == 3)
    {
        if (fResolution <= 0.0f && bCardFallback)
        {
            return -2;
        }
        // The product of fResolution and fX picks the level: above 0.875 gives 0, above 0.375
        // gives 1, the rest 2. At 0.5 the sum is 1.75, cut to 1. The offset is added after the
        // cut, so it moves by whole levels, and the next line holds the result within 0 to 2.
        const int i = static_cast<int>(2.0f - 2.0f * fResolution * fX + 0.75f) + nOffset;
        return i <= 0 ? 0 : (i == 1 ? 1 : 2);
    }
    // With another number of levels, the quad also needs a topological leaf; other cards keep a
    // mesh level even at no resolution.
    if (fResolution <= 0.0f && bCardFallback && bTopologicalLeaf)
    {
        return -2;
    }
    const int nLast = static_cast<int>(pMesh->m_vLods.size()) - 1;
    // Rounds to the nearest level, then adds the offset. With five levels nLast is 4, and a
    // product of 0.5 gives 2.5, cut to 2; an offset of 3 would make 5 and is held at 4.
    const int i = std::min(
        nLast, static_cast<int>(static_cast<float>(nLast) * (1.0f - fResolution * fX) + 0.5f) + nOffset);
    if (i <= 0)
    {
        return 0;
    }
    return dvkind::DownToVertices(*pMesh, i);
}

// --- Extents -------------------------------------------------------------------------------------------

void CCardNode::SetActualExtents()
{
    CNodeModelHost* pModel = GetModelHost();
    const SMeshInfo* pMesh = pModel != nullptr ? CLeafMeshNode::MeshOf(m_nMeshId, *pModel) : nullptr;
    // Stays at -1 when there is no mesh or its level 0 has no triangles.
    float fHalf = -1.0f;
    if (pMesh != nullptr && !pMesh->m_vLods.empty() && !pMesh->m_vLods[0].m_vTriangles.empty())
    {
        // Level 0 is measured whichever level the skin was built from, so the extents do not
        // change with the resolution.
        fHalf = dvkind::ScaledCornerReach(pMesh->m_vLods[0].m_cExtents, m_fSize);
    }
    SetExtents(dvkind::CubeAbout(m_vecPosition, fHalf));
}

CNode::EAnchorType CCardNode::PuffinessAnchor() const
{
    const int nAnchor = RecordEnumeration(REC_PUFF_PARENT_ANCHOR);
    // A number outside the enumeration, such as -1, counts as no anchor. DrawImmediateModeExtras
    // asks here too, so the anchor it draws is of the kind the lighting uses.
    return nAnchor >= 0 && nAnchor <= ANCHOR_NONE ? static_cast<EAnchorType>(nAnchor) : ANCHOR_NONE;
}
