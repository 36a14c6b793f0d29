#include "generators/kind/KindVectors.h"
#include "generators/kind/STexCoordValues.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/stitch/CStitchNodeCaster.h"

#include "assets/CAssets.h"
#include "geometry/CVertexEditor.h"
#include "model/document/CMessageCatalogue.h"
#include "model/node/CNodeHost.h"

#include "framework/OrlConsole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

// The Band style: a tube of vertex rings from the loop where the parent was cut to the loop where the
// child was cut (or, in the extension form, to a circle of the stitch's mean radius), its triangles zipped
// ring to ring in order of u and its texture seam repaired.

namespace
{
constexpr int c_nParentLoopFailed = 72;
constexpr int c_nChildLoopFailed = 73;
constexpr int c_nMoveStitchDown = 77;
constexpr int c_nBandCreationFailed = 78;
constexpr int c_nVertexEditsLost = 103;
constexpr float c_fPi = 3.1415927f;
// The progress of a ring that has no next vertex.
constexpr float c_fDone = 9999.0f;

CNode* FirstChild(CNode& cNode)
{
    return cNode.NumChildren() > 0 ? dynamic_cast<CNode*>(cNode.GetChild(0)) : nullptr;
}

void ReportEntry(CNode& cNode, int nEntry)
{
    cNode.ReportNewMessage(static_cast<EMessage>(nEntry));
}

// True when the stitch has the measures of a band; otherwise (no radius or no axis: there is no band to make,
// and nothing to divide by) false, with the stitch invalid and the band's failure reported.
bool HasBandOrReport(CStitchNode& cNode)
{
    if (cNode.HasBandMeasures())
    {
        return true;
    }
    cNode.m_bValidPosition = false;
    ReportEntry(cNode, c_nBandCreationFailed);
    return false;
}

// u raised by whole turns to at least g - 0.25: the zipper's running unwrap of a ring's u.
float Unwrapped(float u, float g)
{
    return CStitchNode::RaiseByTurns(u, g - 0.25f);
}
} // namespace

float CStitchNode::RaiseByTurns(float u, float fTarget)
{
    if (!std::isfinite(u) || !std::isfinite(fTarget) || u >= fTarget)
    {
        return u;
    }
    return static_cast<float>(static_cast<double>(u) +
                              std::ceil(static_cast<double>(fTarget) - static_cast<double>(u)));
}

float CStitchNode::LowerByTurns(float u, float fTarget)
{
    if (!std::isfinite(u) || !std::isfinite(fTarget) || u <= fTarget)
    {
        return u;
    }
    return static_cast<float>(static_cast<double>(u) -
                              std::ceil(static_cast<double>(u) - static_cast<double>(fTarget)));
}

bool CStitchNode::HasBandMeasures() const
{
    const float fMean = 0.5f * (m_fContactRadius + m_fSmallestContactDistance);
    const float fLength = (m_vTopPoint - m_vBasePoint).Length();
    return std::isfinite(m_fContactRadius) && m_fContactRadius > 0.0f && std::isfinite(fMean) &&
           fMean > 0.0f && std::isfinite(fLength) && fLength > 0.0f;
}

// --- Drivers -------------------------------------------------------------------------------------------

void CStitchNode::ComputeTextureBlend(SLod& sLod, int nLod)
{
    CNode* pWeldParent = WeldParent();
    CNode* pChild = FirstChild(*this);
    if (pWeldParent == nullptr || pChild == nullptr)
    {
        m_bValidPosition = false;
        return;
    }
    if (!HasBandOrReport(*this))
    {
        return;
    }
    if (nLod == 0)
    {
        int nMesh = 0;
        m_acOffsetProperties[REC_BAND_MATERIAL_MATERIAL].GetAsSeasonMaterial(
            this, REC_BAND_MATERIAL_MATERIAL, m_vEdits, m_avAltValues[0], m_avAltValues[1], m_nBandMaterialId,
            nMesh, false, nullptr);
    }
    pWeldParent->PrepareToBeStitched();
    pChild->PrepareToBeStitched();
    m_nChildMaterialId = InheritFrom(*pChild);
    // The background skin and the child steal take the same region of the child's skin, which the parent
    // steal between them leaves as it is unless the two share a skin.
    SChildRegion sChildRegion;
    ComputeBackgroundSkin(pChild, nLod, &sChildRegion);
    CSkin* pParentFirst = nullptr;
    CSkin* pParentSkin = nullptr;
    pWeldParent->GetStitchSkin(nLod, pParentFirst, pParentSkin);
    const bool bRegionKept = sChildRegion.m_pSkin != nullptr && sChildRegion.m_pSkin != pParentSkin;
    StealFromParent(sLod, pWeldParent, nLod);
    if (!ComputeLoop(sLod.m_vParentCutPoints, sLod.m_cMainSkin, sLod.m_vParentLoop, m_cBasePlane))
    {
        m_bValidPosition = false;
        ReportEntry(*this, c_nParentLoopFailed);
    }
    StealFromChild(sLod, pChild, nLod, bRegionKept ? &sChildRegion : nullptr);
    // The child's loop is looked for (and its failure told) only where the parent's was found: a failed
    // parent loop leaves the child's untried.
    if (m_bValidPosition &&
        !ComputeLoop(sLod.m_vChildCutPoints, sLod.m_cChildBandSkin, sLod.m_vChildLoop, m_cChildCutPlane))
    {
        m_bValidPosition = false;
        ReportEntry(*this, c_nChildLoopFailed);
    }
    m_fBandAspect = (m_vTopPoint - m_vBasePoint).Length() /
                    (2.0f * c_fPi * 0.5f * (m_fContactRadius + m_fSmallestContactDistance));
    if (!m_bValidPosition)
    {
        return;
    }
    ProcessSpine(sLod);
    ComputeBandSkinRings(sLod, pWeldParent, pChild);
    ComputeBandTriangles(sLod);
    FixBandSeams(sLod);
    m_nParentMaterialId = InheritFrom(*pWeldParent);
    ComputeFittedBlendSkin(sLod, pWeldParent);
    sLod.m_cBandSkin.SetBlendValues(1.0f);
    sLod.m_cMainSkin.SetBlendValues(1.0f);
    sLod.m_cChildBandSkin.SetBlendValues(1.0f);
}

void CStitchNode::ComputeExtensionBand(SLod& sLod, int nLod)
{
    CNode* pWeldParent = WeldParent();
    if (pWeldParent == nullptr)
    {
        m_bValidPosition = false;
        return;
    }
    if (!HasBandOrReport(*this))
    {
        return;
    }
    pWeldParent->PrepareToBeStitched();
    StealFromParent(sLod, pWeldParent, nLod);
    if (!ComputeLoop(sLod.m_vParentCutPoints, sLod.m_cMainSkin, sLod.m_vParentLoop, m_cBasePlane))
    {
        m_bValidPosition = false;
        ReportEntry(*this, c_nParentLoopFailed);
    }
    const std::size_t n = sLod.m_vParentLoop.size();
    if (n <= 2)
    {
        return;
    }
    sLod.m_vChildLoop.resize(n);
    const float r = 0.5f * (m_fContactRadius + m_fSmallestContactDistance);
    for (std::size_t i = 0; i < n; ++i)
    {
        OrlMatrix3 matTurned = m_matStartOrientation;
        matTurned.RotateZ(static_cast<float>(i) / static_cast<float>(n - 1) * 360.0f);
        sLod.m_vChildLoop[i].m_vecPosition = m_vTopPoint + matTurned.Column(0) * r;
    }
    ProcessSpine(sLod);
    ComputeExtensionBandSkin(sLod, pWeldParent);
    ComputeBandTriangles(sLod);
    sLod.m_cMainSkin.SetBlendValues(1.0f);
    sLod.m_cChildBandSkin.SetBlendValues(1.0f);
    sLod.m_cBandSkin.SetBlendValues(1.0f);
    if (CVertexEditor* pEditor = GetVertexEditor(1, nLod, true))
    {
        if (pEditor->InitFromSkin(this, &sLod.m_cBandSkin, 1, nLod))
        {
            ReportEntry(*this, c_nVertexEditsLost);
        }
        pEditor->ApplyEditsToSkin();
        pEditor->ApplyRotateEditsToSkin();
    }
}

// --- Rings ---------------------------------------------------------------------------------------------

namespace
{
// What both ring builders share: the cut loops' arc lengths and the ray of a ring vertex.
struct SRingPass
{
    SRingPass(const CStitchNode::SLod& sLod, const OrlVec3& vecAxis, float fContactRadius,
              const OrlVec3& vecBase, const OrlVec3& vecTop)
        : m_sLod(sLod), m_vecOffset(vecAxis * (0.0001f * fContactRadius)), m_vecBase(vecBase),
          m_vecTop(vecTop)
    {
        CStitchNode::CacheLoopDistances(sLod.m_vParentLoop, m_vParentDistances, m_fParentLength);
        CStitchNode::CacheLoopDistances(sLod.m_vChildLoop, m_vChildDistances, m_fChildLength);
    }
    // Whether vertex i of sample k of K sits on the parent's or the child's cut loop.
    bool IsFirst(std::size_t k, std::size_t uiI) const { return k == 0 && uiI < m_sLod.m_vParentLoop.size(); }
    bool IsLast(std::size_t k, std::size_t K, std::size_t uiI) const
    {
        return k == K - 1 && uiI < m_sLod.m_vChildLoop.size();
    }
    // The first ring's vertex i looks out from the base point through the parent loop's vertex i, the last
    // ring's from the top point through the child loop's, each started a little along the axis into the
    // band; a ring between looks along the blend, by the sample's percent, of the two loops' directions at
    // the vertex's share of the way round.
    OrlRay Ray(const CSpineVertex& cSample, std::size_t k, std::size_t K, int i, int n)
    {
        const std::size_t uiI = static_cast<std::size_t>(i);
        if (IsFirst(k, uiI))
        {
            return OrlRay(cSample.m_vPosition + m_vecOffset,
                          dvkind::NormalizedCopy(m_sLod.m_vParentLoop[uiI].m_vecPosition - m_vecBase));
        }
        if (IsLast(k, K, uiI))
        {
            return OrlRay(cSample.m_vPosition - m_vecOffset,
                          dvkind::NormalizedCopy(m_sLod.m_vChildLoop[uiI].m_vecPosition - m_vecTop));
        }
        const SDirections& sDirections = DirectionsOf(n);
        const OrlVec3& dP = sDirections.m_vParent[uiI];
        const OrlVec3& dQ = sDirections.m_vChild[uiI];
        return OrlRay(cSample.m_vPosition, dvkind::NormalizedCopy(dP + (dQ - dP) * cSample.m_fPercent));
    }

    // The two loops' directions at each vertex's share of the way round, alike for every ring of as many
    // vertices: found once per vertex count.
    struct SDirections
    {
        std::vector<OrlVec3> m_vParent;
        std::vector<OrlVec3> m_vChild;
    };
    const SDirections& DirectionsOf(int n)
    {
        SDirections& sDirections = m_mapDirections[n];
        if (sDirections.m_vParent.empty())
        {
            for (int i = 0; i < n; ++i)
            {
                const float f = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
                const OrlVec3 P = CStitchNode::FindPointOnLoop(m_sLod.m_vParentLoop, m_vParentDistances,
                                                               m_fParentLength, f);
                const OrlVec3 Q =
                    CStitchNode::FindPointOnLoop(m_sLod.m_vChildLoop, m_vChildDistances, m_fChildLength, f);
                sDirections.m_vParent.push_back(dvkind::NormalizedCopy(P - m_vecBase));
                sDirections.m_vChild.push_back(dvkind::NormalizedCopy(Q - m_vecTop));
            }
        }
        return sDirections;
    }

    const CStitchNode::SLod& m_sLod;
    OrlVec3 m_vecOffset;
    OrlVec3 m_vecBase;
    OrlVec3 m_vecTop;
    std::vector<float> m_vParentDistances;
    std::vector<float> m_vChildDistances;
    float m_fParentLength = 0.0f;
    float m_fChildLength = 0.0f;
    std::map<int, SDirections> m_mapDirections;
};

void LayOutRings(std::vector<CSpineVertex>& vSpine, CSkin& cBand)
{
    cBand.Clear();
    std::int32_t nTotal = 0;
    for (CSpineVertex& cSample : vSpine)
    {
        cSample.m_nBranchVertexStart = nTotal;
        nTotal += std::max(cSample.m_nBranchVertexCount, 0);
    }
    cBand.SetNumVertices(static_cast<unsigned int>(nTotal));
}

// A band vertex's tangent and binormal about the band's axis a, its w and level-of-detail value, and its
// extra record at its defaults.
void FinishBandVertex(CSkinVertex& v, const OrlVec3& a, CSkinVertexExtra& cExtra)
{
    v.m_vecTangent = dvkind::NormalizedCopy(a.Cross(v.m_vecNormal));
    v.m_vecBinormal = dvkind::NormalizedCopy(v.m_vecNormal.Cross(v.m_vecTangent));
    v.m_fPositionW = 1.0f;
    v.m_fLodValue = 1.0f;
    CSkinVertexExtra::SetDefaultValues(&cExtra);
}

// True when the stitch is placed and its spine has the two samples a band skin needs; a placed stitch with
// a shorter spine reports the internal error and is no longer placed.
bool ReadyForBandSkin(CStitchNode& cNode)
{
    if (!cNode.m_bValidPosition)
    {
        return false;
    }
    if (cNode.m_vStitchSpine.size() < 2)
    {
        OrlPrint("<error>[INTERNAL ERROR] Stitch spine initialized improperly.\n");
        cNode.m_bValidPosition = false;
        return false;
    }
    return true;
}
} // namespace

void CStitchNode::ComputeBandSkinRings(SLod& sLod, CNode* pWeldParent, CNode* pChild)
{
    if (!ReadyForBandSkin(*this))
    {
        return;
    }
    if (pChild != nullptr)
    {
        m_nChildMaterialId = InheritFrom(*pChild);
    }
    CSkin& cBand = sLod.m_cBandSkin;
    LayOutRings(m_vStitchSpine, cBand);
    const OrlVec3 a = dvkind::NormalizedCopy(m_matStartOrientation.Column(2));
    SRingPass cPass(sLod, a, m_fContactRadius, m_vBasePoint, m_vTopPoint);
    const Dravolith::EWindMode eMode = WindMode();
    const float fPinchLow = RecordFloat(REC_BAND_GEOMETRY_PINCH_V_LOW) * 0.01f;
    const float fPinchHigh = RecordFloat(REC_BAND_GEOMETRY_PINCH_V_HIGH) * 0.01f;
    const bool bExistingMaps = m_bInPlace || UsesExistingMaps();
    const CStitchNodeCaster cBackground(m_cBackgroundSkin);
    const CStitchNodeCaster cParent(m_cStolenParentSkin);
    const std::size_t K = m_vStitchSpine.size();
    for (std::size_t k = 0; k < K && m_bValidPosition; ++k)
    {
        const CSpineVertex& cSample = m_vStitchSpine[k];
        const int n = cSample.m_nBranchVertexCount;
        const float fPercent = std::min(std::max(cSample.m_fPercent, 0.0f), 1.0f);
        const float t = RecordProfile(REC_BAND_GEOMETRY_OVERLAP, fPercent);
        for (int i = 0; i < n && m_bValidPosition; ++i)
        {
            const std::size_t uiI = static_cast<std::size_t>(i);
            OrlRay cRay = cPass.Ray(cSample, k, K, i, n);
            CSkinVertex cHitB;
            CSkinVertexExtra cExtraB;
            // Of the parent's hit only the vertex is read.
            CSkinVertex cHitP;
            bool bHit = CastSureFireHitReverse(cRay, cBackground, cHitB, cExtraB, 0.001f * m_fContactRadius);
            if (!bHit)
            {
                ReportEntry(*this, c_nBandCreationFailed);
            }
            else if (!cParent.CastReverseVertex(cRay, cHitP) &&
                     !CastSureFireHitReverse(cRay, cParent, cHitP, 0.001f * m_fContactRadius))
            {
                // A ray aimed at a loop vertex runs along an edge of the parent's surface, which a single
                // cast may slip through: it gets the background cast's jittered retries before it counts
                // as a miss.
                bHit = false;
                ReportEntry(*this, c_nMoveStitchDown);
            }
            if (!bHit)
            {
                m_bValidPosition = false;
                m_vHintPoints.push_back(cRay.m_vecOrigin);
                m_vHintPoints.push_back(cRay.m_vecOrigin + cRay.m_vecDirection * (5.0f * m_fContactRadius));
                cBand.Clear();
                break;
            }
            CSkinVertex& v = cBand.GetVertices()[cSample.m_nBranchVertexStart + i];
            if (k == K - 1)
            {
                v = cHitB;
            }
            else
            {
                CSkinVertex::Lerp(&v, &cHitP, &cHitB, t, eMode);
            }
            v.m_fU = cExtraB.m_afSurfaceValues[0];
            v.m_fV = cExtraB.m_afSurfaceValues[1];
            if (k == 0 && uiI < sLod.m_vParentLoop.size())
            {
                v.m_vecPosition = sLod.m_vParentLoop[uiI].m_vecPosition;
                v.m_fV += fPinchLow;
            }
            else if (k == K - 1 && uiI < sLod.m_vChildLoop.size())
            {
                v.m_vecPosition = sLod.m_vChildLoop[uiI].m_vecPosition;
                v.m_fV -= fPinchHigh;
            }
            FinishBandVertex(v, a, cBand.GetExtras()[cSample.m_nBranchVertexStart + i]);
        }
    }
    if (!bExistingMaps || !m_bValidPosition)
    {
        return;
    }
    // Existing maps: u around the axis and v along it, scaled to the band material's aspect.
    const OrlVec3 S0 = m_vStitchSpine.front().m_vPosition;
    const OrlVec3 D = m_vStitchSpine.back().m_vPosition - S0;
    const float fLengthSquared = D.LengthSquared();
    const float A = pWeldParent != nullptr && GetModel() != nullptr
                        ? GetModelHost()->GetAssets()->GetMaterialAspectRatio(m_nBandMaterialId, -10)
                        : 1.0f;
    const float c = A > 0.0f ? 2.0f * c_fPi * m_fContactRadius / A : 1.0f;
    const float fUShift = RecordFloat(REC_BAND_GEOMETRY_U_SHIFT);
    const float fVScale = RecordFloat(REC_BAND_GEOMETRY_V_SCALE);
    CSkinVertex* pVertices = cBand.GetVertices();
    for (unsigned int uiV = 0; uiV < cBand.GetNumVertices(); ++uiV)
    {
        CSkinVertex& v = pVertices[uiV];
        const float t = fLengthSquared > 0.0f ? (v.m_vecPosition - S0).Dot(D) / fLengthSquared : 0.0f;
        const OrlVec3 Q = S0 + D * t;
        v.m_fV = (S0 - Q).Length() / c * fVScale;
        m_fBandMaxV = std::max(m_fBandMaxV, v.m_fV);
        v.m_fU = AngularCoordinate(dvkind::NormalizedCopy(v.m_vecPosition - Q)) + fUShift;
    }
}

void CStitchNode::ComputeExtensionBandSkin(SLod& sLod, CNode* /*pWeldParent*/)
{
    if (!ReadyForBandSkin(*this))
    {
        return;
    }
    int nMesh = 0;
    m_acOffsetProperties[REC_BAND_MATERIAL_MATERIAL].GetAsSeasonMaterial(
        this, REC_BAND_MATERIAL_MATERIAL, m_vEdits, m_avAltValues[0], m_avAltValues[1], m_nBandMaterialId,
        nMesh, false, &m_nUvAreaIndex);
    CSkin& cBand = sLod.m_cBandSkin;
    LayOutRings(m_vStitchSpine, cBand);
    const OrlVec3 a = dvkind::NormalizedCopy(m_matStartOrientation.Column(2));
    SRingPass cPass(sLod, a, m_fContactRadius, m_vBasePoint, m_vTopPoint);
    const float fParentLength = cPass.m_fParentLength;
    const float fPinchLow = RecordFloat(REC_BAND_GEOMETRY_PINCH_V_LOW) * 0.01f;
    const float fPinchHigh = RecordFloat(REC_BAND_GEOMETRY_PINCH_V_HIGH) * 0.01f;
    const float fUShift = RecordFloat(REC_BAND_GEOMETRY_U_SHIFT);
    const float fVScale = RecordFloat(REC_BAND_GEOMETRY_V_SCALE);
    const bool bExistingMaps = m_bInPlace || UsesExistingMaps();
    const OrlVec3 S0 = m_vStitchSpine.front().m_vPosition;
    const OrlVec3 D = m_vStitchSpine.back().m_vPosition - S0;
    const float fLengthSquared = D.LengthSquared();
    float A = 1.0f;
    if (bExistingMaps && GetModel() != nullptr)
    {
        A = GetModelHost()->GetAssets()->GetMaterialAspectRatio(m_nBandMaterialId, -10);
    }
    // The parent loop's length over the material's aspect; a loop of no length gives no scale to divide.
    const float c = A > 0.0f && fParentLength > 0.0f ? fParentLength / A : 1.0f;
    const CStitchNodeCaster cParent(m_cStolenParentSkin);
    const std::size_t K = m_vStitchSpine.size();
    for (std::size_t k = 0; k < K && m_bValidPosition; ++k)
    {
        const CSpineVertex& cSample = m_vStitchSpine[k];
        const int n = cSample.m_nBranchVertexCount;
        for (int i = 0; i < n && m_bValidPosition; ++i)
        {
            const std::size_t uiI = static_cast<std::size_t>(i);
            const bool bFirst = cPass.IsFirst(k, uiI);
            const bool bLast = cPass.IsLast(k, K, uiI);
            // The aimed ray; the cast may move its copy to a jittered origin.
            const OrlRay cAimed = cPass.Ray(cSample, k, K, i, n);
            OrlRay cRay = cAimed;
            // Of the hit only the vertex is read.
            CSkinVertex cHit;
            // As in the texture blend, a cast that slips along an edge gets jittered retries.
            if (!cParent.CastReverseVertex(cRay, cHit) &&
                !CastSureFireHitReverse(cRay, cParent, cHit, 0.001f * m_fContactRadius))
            {
                m_bValidPosition = false;
                ReportEntry(*this, c_nMoveStitchDown);
                m_vHintPoints.push_back(cAimed.m_vecOrigin);
                m_vHintPoints.push_back(cAimed.m_vecOrigin +
                                        cAimed.m_vecDirection * (5.0f * m_fContactRadius));
                cBand.Clear();
                break;
            }
            CSkinVertex& v = cBand.GetVertices()[cSample.m_nBranchVertexStart + i];
            v = cHit;
            if (bFirst)
            {
                v.m_vecPosition = sLod.m_vParentLoop[uiI].m_vecPosition;
                v.m_fV += fPinchLow;
            }
            else if (bLast)
            {
                v.m_fV -= fPinchHigh;
            }
            FinishBandVertex(v, a, cBand.GetExtras()[cSample.m_nBranchVertexStart + i]);
            if (!bExistingMaps)
            {
                v.m_fU = (n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f) + fUShift;
                v.m_fV = fVScale * cSample.m_fPercent;
                if (bFirst)
                {
                    const CSkinVertex& cLoop = sLod.m_vParentLoop[uiI];
                    v.m_vecNormal = cLoop.m_vecNormal;
                    v.m_vecBinormal = cLoop.m_vecBinormal;
                    v.m_vecTangent = cLoop.m_vecTangent;
                }
            }
            else
            {
                const float t = fLengthSquared > 0.0f ? (v.m_vecPosition - S0).Dot(D) / fLengthSquared : 0.0f;
                const OrlVec3 Q = S0 + D * t;
                float q = (S0 - Q).Length() / c;
                if (k == 0)
                {
                    q += fPinchLow;
                }
                m_fBandMaxV = std::max(m_fBandMaxV, q);
                float u = AngularCoordinate(dvkind::NormalizedCopy(v.m_vecPosition - Q));
                if (i == 0)
                {
                    u = 0.0f;
                }
                else if (i == n - 1)
                {
                    u = 1.0f;
                }
                v.m_fU = u + fUShift;
                v.m_fV = q * fVScale;
            }
        }
    }
    for (CSpineVertex& cSample : m_vStitchSpine)
    {
        cSample.m_fBaseV = cSample.m_fPercent * m_fBandMaxV;
    }
}

// --- Triangles and seams -------------------------------------------------------------------------------

void CStitchNode::ComputeBandTriangles(SLod& sLod)
{
    if (!m_bValidPosition)
    {
        return;
    }
    CSkin& cBand = sLod.m_cBandSkin;
    const std::size_t K = m_vStitchSpine.size();
    if (K < 2)
    {
        cBand.ClearIndices(false);
        return;
    }
    const unsigned int uiVertices = cBand.GetNumVertices();
    std::vector<unsigned int> vIndices;
    std::size_t uiCount = 0;
    for (std::size_t k = 0; k + 1 < K; ++k)
    {
        const int n = m_vStitchSpine[k].m_nBranchVertexCount;
        const int m = m_vStitchSpine[k + 1].m_nBranchVertexCount;
        if (n > 0 && m > 0)
        {
            uiCount += 3 * static_cast<std::size_t>(n + m - 2);
        }
    }
    vIndices.reserve(uiCount);
    const CSkinVertex* pVertices = cBand.GetVertices();
    for (std::size_t k = 0; k + 1 < K; ++k)
    {
        CSpineVertex& cSample = m_vStitchSpine[k];
        cSample.m_nFirstIndex = static_cast<std::int32_t>(vIndices.size());
        const int n = cSample.m_nBranchVertexCount;
        const int m = m_vStitchSpine[k + 1].m_nBranchVertexCount;
        const unsigned int a0 = static_cast<unsigned int>(std::max(cSample.m_nBranchVertexStart, 0));
        const unsigned int b0 =
            static_cast<unsigned int>(std::max(m_vStitchSpine[k + 1].m_nBranchVertexStart, 0));
        if (n <= 0 || m <= 0 || a0 + static_cast<unsigned int>(n) > uiVertices ||
            b0 + static_cast<unsigned int>(m) > uiVertices)
        {
            continue;
        }
        int i = 0;
        int j = 0;
        float gA = pVertices[a0].m_fU;
        float gB = pVertices[b0].m_fU;
        // The progress of a ring's next vertex: its u unwrapped past the ring's running maximum, counted
        // from the ring's first u.
        const auto fProgress = [&](unsigned int uiFirst, int nAt, int nCount, float& g)
        {
            if (nAt >= nCount - 1)
            {
                return c_fDone;
            }
            const float u = Unwrapped(pVertices[uiFirst + static_cast<unsigned int>(nAt) + 1].m_fU, g);
            g = std::max(g, u);
            const float e = g - pVertices[uiFirst].m_fU;
            // A coordinate that is not a number makes no progress of its own.
            return std::isfinite(e) ? e : 0.0f;
        };
        float eA = fProgress(a0, i, n, gA);
        float eB = fProgress(b0, j, m, gB);
        while (eA <= 9000.0f || eB <= 9000.0f)
        {
            const unsigned int uiA = a0 + static_cast<unsigned int>(i);
            const unsigned int uiB = b0 + static_cast<unsigned int>(j);
            if (eA < eB)
            {
                vIndices.insert(vIndices.end(), {uiB, uiA, uiA + 1});
                ++i;
                eA = fProgress(a0, i, n, gA);
            }
            else
            {
                vIndices.insert(vIndices.end(), {uiB, uiA, uiB + 1});
                ++j;
                eB = fProgress(b0, j, m, gB);
            }
        }
    }
    cBand.CopyIndices(vIndices);
}

void CStitchNode::FixBandSeams(SLod& sLod)
{
    CSkin& cBand = sLod.m_cBandSkin;
    const unsigned int uiVertices = cBand.GetNumVertices();
    const unsigned int uiIndices = cBand.GetNumIndices() / 3 * 3;
    std::vector<CSkinVertex> vNewVertices;
    std::vector<unsigned int> vNewIndices;
    unsigned int* pIndices = cBand.GetIndices();
    const CSkinVertex* pVertices = cBand.GetVertices();
    for (unsigned int t = 0; t < uiIndices; t += 3)
    {
        unsigned int* pTri = pIndices + t;
        if (pTri[0] >= uiVertices || pTri[1] >= uiVertices || pTri[2] >= uiVertices)
        {
            continue;
        }
        bool bLow = false;
        bool bHigh = false;
        for (int c = 0; c < 3; ++c)
        {
            const float u = pVertices[pTri[c]].m_fU;
            bLow = bLow || u < 0.33f;
            bHigh = bHigh || u > 0.667f;
        }
        if (!bLow || !bHigh)
        {
            continue;
        }
        for (int c = 0; c < 3; ++c)
        {
            CSkinVertex cCopy = pVertices[pTri[c]];
            cCopy.m_fU = RaiseByTurns(cCopy.m_fU, 0.667f);
            vNewIndices.push_back(uiVertices + static_cast<unsigned int>(vNewVertices.size()));
            vNewVertices.push_back(cCopy);
        }
        pTri[0] = pTri[1] = pTri[2] = 0;
    }
    if (!vNewVertices.empty())
    {
        cBand.AddTriangles(vNewVertices, vNewIndices);
    }
}

// --- The child's texture coordinates ---------------------------------------------------------------------

void CStitchNode::FillBaseTexCoordValues(STexCoordValues& sValues)
{
    sValues.m_nUAbsolute = 1;
    sValues.m_fU = 0.0f;
    sValues.m_fUOffset = 0.0f;
    sValues.m_fUTwist = 0.0f;
    sValues.m_fUTileCount = 1.0f;
    sValues.m_fVScale = 1.0f;
    sValues.m_fVOffset = m_fBandMaxV;
    sValues.m_fRadius = 0.5f * (m_fContactRadius + m_fSmallestContactDistance);
    sValues.m_bVAbsolute = false;
    sValues.m_bVKeepAspect = true;
    sValues.m_bVAnchorStart = true;
    sValues.m_bTwistFlag = true;
}
