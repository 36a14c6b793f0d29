#include "generators/kind/KindVectors.h"
#include "generators/kind/StitchMeshTools.h"
#include "generators/stitch/CStitchNode.h"
#include "generators/stitch/CStitchNodeCaster.h"

#include "model/document/CMessageCatalogue.h"

#include "framework/CNoise.h"
#include "framework/CRandom.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

// The blend skins: the parent's surface around the joint as a sleeve that fades into the child (Band),
// and the opacities and child shaping of the Wrap style's main skin.

namespace
{
constexpr int c_nBlendRegionError = 75;
constexpr int c_nCannotBeStitched = 79;
// The sleeve of the fitted blend skin, in contact radii from the axis.
constexpr float c_fSleeve = 1.17f;

// The perpendicular foot of p on the infinite line through a and b; a when they coincide.
OrlVec3 FootOnAxis(const OrlVec3& p, const OrlVec3& a, const OrlVec3& b)
{
    const OrlVec3 vecAlong = b - a;
    const float fLength = vecAlong.LengthSquared();
    if (!(fLength > 0.0f))
    {
        return a;
    }
    return a + vecAlong * ((p - a).Dot(vecAlong) / fLength);
}

// A record's generator curve, looked up on its first use rather than at every vertex (the lookup gives
// the same curve each time).
class CCurveOnce
{
public:
    explicit CCurveOnce(int nRecord) : m_nRecord(nRecord) {}
    int Record() const { return m_nRecord; }
    OrlBezierSpline* Get(CGenerator* pGenerator)
    {
        if (!m_bFound)
        {
            m_pCurve = dvkind::GeneratorProfileCurve(pGenerator, m_nRecord);
            m_bFound = true;
        }
        return m_pCurve;
    }
    // COffsetProperty::EvaluateProfile's answer at x, the node's own curve of the record (its edit's) also
    // looked up once: with it, the generator's curve added; without it, the generator's alone; 0 without
    // either.
    float Profile(const COffsetProperty& cProperty, CGenerator* pGenerator, const std::vector<SEdit>& vEdits,
                  float x)
    {
        OrlBezierSpline* pCurve = Get(pGenerator);
        if (OrlBezierSpline* pNodeCurve = NodeCurve(cProperty, vEdits))
        {
            return pNodeCurve->Evaluate(x, pCurve);
        }
        return pCurve != nullptr ? pCurve->Evaluate(x) : 0.0f;
    }
    // Profile at pX[i] for every i in [0, uiCount) into pOut (which may be pX), bit for bit.
    void ProfileMany(const COffsetProperty& cProperty, CGenerator* pGenerator,
                     const std::vector<SEdit>& vEdits, const float* pX, unsigned int uiCount, float* pOut)
    {
        OrlBezierSpline* pCurve = Get(pGenerator);
        const int nCount = static_cast<int>(uiCount);
        if (OrlBezierSpline* pNodeCurve = NodeCurve(cProperty, vEdits))
        {
            pNodeCurve->EvaluateMany(pX, nCount, pOut, pCurve);
        }
        else if (pCurve != nullptr)
        {
            pCurve->EvaluateMany(pX, nCount, pOut);
        }
        else
        {
            std::fill(pOut, pOut + uiCount, 0.0f);
        }
    }

private:
    // The node's own curve of the record (its edit's), looked up on the first call.
    OrlBezierSpline* NodeCurve(const COffsetProperty& cProperty, const std::vector<SEdit>& vEdits)
    {
        if (!m_bNodeFound)
        {
            m_pNodeCurve = cProperty.GetNodeCurve(vEdits);
            m_bNodeFound = true;
        }
        return m_pNodeCurve;
    }

    int m_nRecord;
    bool m_bFound = false;
    OrlBezierSpline* m_pCurve = nullptr;
    bool m_bNodeFound = false;
    OrlBezierSpline* m_pNodeCurve = nullptr;
};

// The angular coordinate of directions about an axis (CStitchNode::AngularCoordinate) with the frame's
// columns and the length of its X axis taken once, for many directions: the same value bit for bit.
class CAngularFrame
{
public:
    explicit CAngularFrame(const OrlMatrix3& matFrame)
        : m_vecX(matFrame.Column(0)), m_vecZ(matFrame.Column(2)), m_fXLength(m_vecX.Length())
    {
    }
    float operator()(const OrlVec3& vecDirection) const
    {
        // The angle from X to the direction: the same cosine and divisor as the angle from the direction
        // to X (both products are commutative).
        const float a = m_vecX.AngleToWithLength(vecDirection, m_fXLength);
        return m_vecX.Cross(vecDirection).Dot(m_vecZ) > 0.0f ? a / 360.0f : 1.0f - a / 360.0f;
    }
    const OrlVec3& X() const { return m_vecX; }
    const OrlVec3& Z() const { return m_vecZ; }
    float XLength() const { return m_fXLength; }

private:
    OrlVec3 m_vecX;
    OrlVec3 m_vecZ;
    float m_fXLength;
};

// What the Wrap blend reads of each vertex before it moves it, which hangs on its position alone: its
// coordinates (one array each, for the noise), whether it lies above the lowered base, its height above
// the base and the angular coordinate about the axis of its foot on the base seen from O.
struct SVertexFrame
{
    const OrlPlane& m_cBase;
    OrlVec3 m_vecLowering;
    OrlVec3 m_vecO;
    const CAngularFrame& m_cAngular;
};

struct SVertexValues
{
    float* m_pX;
    float* m_pY;
    float* m_pZ;
    unsigned char* m_pAbove;
    float* m_pHeights;
    float* m_pCoordinates;
};

// Vertex i alone, as the blend takes it.
void FrameOneVertex(const SVertexFrame& sFrame, const OrlVec3& p, unsigned int i, const SVertexValues& sOut)
{
    sOut.m_pX[i] = p.x;
    sOut.m_pY[i] = p.y;
    sOut.m_pZ[i] = p.z;
    const OrlVec3 vecNormal = sFrame.m_cBase.Normal();
    sOut.m_pAbove[i] = vecNormal.Dot(p - sFrame.m_vecLowering) + sFrame.m_cBase.d > 0.0f ? 1 : 0;
    OrlVec3 q;
    sFrame.m_cBase.ProjectPointToPlaneWithDistance(p, q, sOut.m_pHeights[i]);
    sOut.m_pCoordinates[i] = sFrame.m_cAngular(dvkind::NormalizedCopy(q - sFrame.m_vecO));
}

// FrameOneVertex for the uiVertices vertices, four at a time: each lane runs the operations of one
// vertex alone in their order (the dot and cross products, the normalisation's root and divisions, the
// cosine's divisor, the C library's arc cosine, the angle's bounds), so that every value is the
// same bit for bit. A group in which a NaN arises anywhere goes one vertex at a time, and so do the last
// vertices short of a group.
void FrameVertices(const SVertexFrame& sFrame, const CSkinVertex* pVertices, unsigned int uiVertices,
                   const SVertexValues& sOut)
{
    const OrlVec3 n = sFrame.m_cBase.Normal();
    const __m128 vNX = _mm_set1_ps(n.x);
    const __m128 vNY = _mm_set1_ps(n.y);
    const __m128 vNZ = _mm_set1_ps(n.z);
    const __m128 vD = _mm_set1_ps(sFrame.m_cBase.d);
    const __m128 vLowX = _mm_set1_ps(sFrame.m_vecLowering.x);
    const __m128 vLowY = _mm_set1_ps(sFrame.m_vecLowering.y);
    const __m128 vLowZ = _mm_set1_ps(sFrame.m_vecLowering.z);
    const __m128 vOX = _mm_set1_ps(sFrame.m_vecO.x);
    const __m128 vOY = _mm_set1_ps(sFrame.m_vecO.y);
    const __m128 vOZ = _mm_set1_ps(sFrame.m_vecO.z);
    const OrlVec3& X = sFrame.m_cAngular.X();
    const OrlVec3& Z = sFrame.m_cAngular.Z();
    const __m128 vXX = _mm_set1_ps(X.x);
    const __m128 vXY = _mm_set1_ps(X.y);
    const __m128 vXZ = _mm_set1_ps(X.z);
    const __m128 vZX = _mm_set1_ps(Z.x);
    const __m128 vZY = _mm_set1_ps(Z.y);
    const __m128 vZZ = _mm_set1_ps(Z.z);
    const __m128 vXLength = _mm_set1_ps(sFrame.m_cAngular.XLength());
    const __m128 vZero = _mm_setzero_ps();
    const __m128 vOne = _mm_set1_ps(1.0f);
    const __m128 vMinusOne = _mm_set1_ps(-1.0f);
    const __m128 v360 = _mm_set1_ps(360.0f);
    const auto fnSelect = [](__m128 vMask, __m128 vIf, __m128 vElse)
    { return _mm_or_ps(_mm_and_ps(vMask, vIf), _mm_andnot_ps(vMask, vElse)); };
    // OrlVec3::Dot's order: (x x' + y y') + z z'.
    const auto fnDot = [](__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz)
    { return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)), _mm_mul_ps(az, bz)); };
    unsigned int i = 0;
    for (; i + 4 <= uiVertices; i += 4)
    {
        const OrlVec3& p0 = pVertices[i].m_vecPosition;
        const OrlVec3& p1 = pVertices[i + 1].m_vecPosition;
        const OrlVec3& p2 = pVertices[i + 2].m_vecPosition;
        const OrlVec3& p3 = pVertices[i + 3].m_vecPosition;
        const __m128 vPX = _mm_setr_ps(p0.x, p1.x, p2.x, p3.x);
        const __m128 vPY = _mm_setr_ps(p0.y, p1.y, p2.y, p3.y);
        const __m128 vPZ = _mm_setr_ps(p0.z, p1.z, p2.z, p3.z);
        _mm_storeu_ps(sOut.m_pX + i, vPX);
        _mm_storeu_ps(sOut.m_pY + i, vPY);
        _mm_storeu_ps(sOut.m_pZ + i, vPZ);
        const __m128 vAbove = _mm_cmpgt_ps(_mm_add_ps(fnDot(vNX, vNY, vNZ, _mm_sub_ps(vPX, vLowX),
                                                            _mm_sub_ps(vPY, vLowY), _mm_sub_ps(vPZ, vLowZ)),
                                                      vD),
                                           vZero);
        const __m128 vH = _mm_add_ps(fnDot(vNX, vNY, vNZ, vPX, vPY, vPZ), vD);
        // The foot on the base seen from O, normalised unless its squared length is 0.
        const __m128 vWX = _mm_sub_ps(_mm_sub_ps(vPX, _mm_mul_ps(vNX, vH)), vOX);
        const __m128 vWY = _mm_sub_ps(_mm_sub_ps(vPY, _mm_mul_ps(vNY, vH)), vOY);
        const __m128 vWZ = _mm_sub_ps(_mm_sub_ps(vPZ, _mm_mul_ps(vNZ, vH)), vOZ);
        const __m128 vLengthSquared = fnDot(vWX, vWY, vWZ, vWX, vWY, vWZ);
        const __m128 vKeep = _mm_cmpeq_ps(vLengthSquared, vZero);
        const __m128 vLength = _mm_sqrt_ps(vLengthSquared);
        const __m128 vUX = fnSelect(vKeep, vWX, _mm_div_ps(vWX, vLength));
        const __m128 vUY = fnSelect(vKeep, vWY, _mm_div_ps(vWY, vLength));
        const __m128 vUZ = fnSelect(vKeep, vWZ, _mm_div_ps(vWZ, vLength));
        // The angle from X: 0 for a zero divisor or a cosine of 1 or more, 180 for one of -1 or less.
        const __m128 vDivisor = _mm_mul_ps(vXLength, _mm_sqrt_ps(fnDot(vUX, vUY, vUZ, vUX, vUY, vUZ)));
        const __m128 vCos = _mm_div_ps(fnDot(vXX, vXY, vXZ, vUX, vUY, vUZ), vDivisor);
        const __m128 vZeroDivisor = _mm_cmpeq_ps(vDivisor, vZero);
        const __m128 vNaN = _mm_andnot_ps(vZeroDivisor, _mm_cmpunord_ps(vCos, vCos));
        if (_mm_movemask_ps(_mm_or_ps(vNaN, _mm_cmpunord_ps(vH, vH))) != 0)
        {
            for (unsigned int k = i; k < i + 4; ++k)
            {
                FrameOneVertex(sFrame, pVertices[k].m_vecPosition, k, sOut);
            }
            continue;
        }
        const __m128 vInside = _mm_and_ps(_mm_cmplt_ps(vCos, vOne), _mm_cmpgt_ps(vCos, vMinusOne));
        // The arc cosines from the C library, lane by lane.
        alignas(16) float afArc[4];
        _mm_store_ps(afArc, fnSelect(vInside, vCos, vZero));
        for (float& fArc : afArc)
        {
            fArc = std::acos(fArc);
        }
        __m128 vAngle = _mm_mul_ps(_mm_load_ps(afArc), _mm_set1_ps(kOrlRadiansToDegrees));
        vAngle = fnSelect(vInside, vAngle, _mm_and_ps(_mm_cmple_ps(vCos, vMinusOne), _mm_set1_ps(180.0f)));
        vAngle = _mm_andnot_ps(vZeroDivisor, vAngle);
        // The side of X the direction turns to about Z: X x u . Z.
        const __m128 vCX = _mm_sub_ps(_mm_mul_ps(vXY, vUZ), _mm_mul_ps(vXZ, vUY));
        const __m128 vCY = _mm_sub_ps(_mm_mul_ps(vXZ, vUX), _mm_mul_ps(vXX, vUZ));
        const __m128 vCZ = _mm_sub_ps(_mm_mul_ps(vXX, vUY), _mm_mul_ps(vXY, vUX));
        const __m128 vTurn = _mm_cmpgt_ps(fnDot(vCX, vCY, vCZ, vZX, vZY, vZZ), vZero);
        const __m128 vFraction = _mm_div_ps(vAngle, v360);
        _mm_storeu_ps(sOut.m_pHeights + i, vH);
        _mm_storeu_ps(sOut.m_pCoordinates + i, fnSelect(vTurn, vFraction, _mm_sub_ps(vOne, vFraction)));
        const int nAbove = _mm_movemask_ps(vAbove);
        for (int k = 0; k < 4; ++k)
        {
            sOut.m_pAbove[i + static_cast<unsigned int>(k)] = static_cast<unsigned char>((nAbove >> k) & 1);
        }
    }
    for (; i < uiVertices; ++i)
    {
        FrameOneVertex(sFrame, pVertices[i].m_vecPosition, i, sOut);
    }
}

// The noise at each vertex whose flag in vAbove is set (0 at the others), the vertices' positions given
// one coordinate to an array, each the value of GetNoise at the vertex alone bit for bit: the vertices go
// to the batched noise in groups of one lattice cell along z (in the order of the skin within a group),
// which it samples far faster than one point at a time. Where the cells span more than there are
// vertices, or a coordinate has no cell, they go in the skin's order.
std::vector<float> OpacityNoise(const float* pPositionsX, const float* pPositionsY, const float* pPositionsZ,
                                const CNoise& cNoise, const std::vector<unsigned char>& vAbove)
{
    const unsigned int uiVertices = static_cast<unsigned int>(vAbove.size());
    const float fFrequency = cNoise.m_cFastNoise.GetFrequency();
    std::vector<unsigned int> vTaken;
    std::vector<std::int32_t> vCells;
    vTaken.reserve(uiVertices);
    vCells.reserve(uiVertices);
    std::int32_t nLow = std::numeric_limits<std::int32_t>::max();
    std::int32_t nHigh = std::numeric_limits<std::int32_t>::min();
    bool bCells = true;
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        if (vAbove[i] != 0)
        {
            const float fCell = std::floor(pPositionsZ[i] * fFrequency);
            bCells = bCells && std::fabs(fCell) < 1.0e9f;
            const std::int32_t nCell = bCells ? static_cast<std::int32_t>(fCell) : 0;
            nLow = std::min(nLow, nCell);
            nHigh = std::max(nHigh, nCell);
            vTaken.push_back(i);
            vCells.push_back(nCell);
        }
    }
    const std::size_t uiTaken = vTaken.size();
    std::vector<unsigned int> vOrder;
    if (bCells && uiTaken > 0 && static_cast<std::int64_t>(nHigh) - nLow < static_cast<std::int64_t>(uiTaken))
    {
        // A counting sort by cell, which keeps the skin's order within a cell.
        std::vector<unsigned int> vStarts(static_cast<std::size_t>(nHigh - nLow) + 2, 0u);
        for (const std::int32_t nCell : vCells)
        {
            ++vStarts[static_cast<std::size_t>(nCell - nLow) + 1];
        }
        for (std::size_t c = 1; c < vStarts.size(); ++c)
        {
            vStarts[c] += vStarts[c - 1];
        }
        vOrder.resize(uiTaken);
        for (std::size_t k = 0; k < uiTaken; ++k)
        {
            vOrder[vStarts[static_cast<std::size_t>(vCells[k] - nLow)]++] = vTaken[k];
        }
    }
    else
    {
        vOrder.swap(vTaken);
    }
    // Every coordinate is written before it is read, and every noise value by the batch: no fill first.
    const std::unique_ptr<float[]> pCoordinates(new float[4 * uiTaken]);
    float* pX = pCoordinates.get();
    float* pY = pX + uiTaken;
    float* pZ = pY + uiTaken;
    float* pOut = pZ + uiTaken;
    for (std::size_t k = 0; k < uiTaken; ++k)
    {
        const unsigned int uiVertex = vOrder[k];
        pX[k] = pPositionsX[uiVertex];
        pY[k] = pPositionsY[uiVertex];
        pZ[k] = pPositionsZ[uiVertex];
    }
    cNoise.m_cFastNoise.GetNoise(pX, pY, pZ, static_cast<int>(uiTaken), pOut);
    std::vector<float> vNoise(uiVertices, 0.0f);
    for (std::size_t k = 0; k < uiTaken; ++k)
    {
        vNoise[vOrder[k]] = pOut[k];
    }
    return vNoise;
}
} // namespace

float CStitchNode::AngularCoordinate(const OrlVec3& vecDirection) const
{
    return CAngularFrame(m_matStartOrientation)(vecDirection);
}

bool CStitchNode::CastBandWithRetries(const CStitchNodeCaster& cBand, const OrlRay& cRay, float& fHitU)
{
    OrlVec3 vecHit(0.0f, 0.0f, 0.0f);
    float fHitV = 0.0f;
    if (cBand.CastReversePoint(cRay, vecHit, fHitU, fHitV))
    {
        return true;
    }
    CRandom cRandom(444);
    OrlRay cTry = cRay;
    for (int nTry = 0; nTry < 10; ++nTry)
    {
        const float x = cRandom.GetNext();
        const float y = cRandom.GetNext();
        const float z = cRandom.GetNext();
        cTry.m_vecOrigin = cRay.m_vecOrigin + OrlVec3(x, y, z) * 0.001f;
        if (cBand.CastReversePoint(cTry, vecHit, fHitU, fHitV))
        {
            return true;
        }
    }
    ReportNewMessage(static_cast<EMessage>(c_nBlendRegionError));
    m_vHintPoints.push_back(cTry.m_vecOrigin);
    m_vHintPoints.push_back(cTry.m_vecOrigin + cTry.m_vecDirection * 10.0f);
    return false;
}

bool CStitchNode::TakeBlendRegion(CNode* pWeldParent, std::vector<CSkinVertex>& vVertices,
                                  std::vector<unsigned int>& vIndices)
{
    if (!m_bValidPosition || pWeldParent == nullptr)
    {
        m_cBlendSkin = m_cStolenParentSkin;
        return false;
    }
    if (!pWeldParent->CanBeStitched())
    {
        m_cBlendSkin = m_cStolenParentSkin;
        m_bValidPosition = false;
        ReportNewMessage(static_cast<EMessage>(c_nCannotBeStitched));
        return false;
    }
    CSkin* pFirst = nullptr;
    CSkin* pSecond = nullptr;
    pWeldParent->GetStitchSkin(0, pFirst, pSecond);
    if (pFirst == nullptr || pSecond == nullptr)
    {
        m_cBlendSkin = m_cStolenParentSkin;
        m_bValidPosition = false;
        return false;
    }
    const Dravolith::EWindMode eMode = WindMode();
    const float R = RecordFloat(REC_BLEND_CLEARANCE) * m_fContactRadius;
    const float fRadiusSquared = R * R;
    const OrlVec3 n = m_cBasePlane.Normal();
    const CSkin& cSource = *pFirst;
    const unsigned int uiVertices = cSource.GetNumVertices();
    const unsigned int uiIndices = cSource.GetNumIndices() / 3 * 3;
    const CSkinVertex* pSourceVertices = cSource.GetVertices();
    // Each source vertex is tested once, in one pass along the records that the scan of the triangles
    // after it reads no more, and numbered by its first appearance in a taken triangle.
    constexpr unsigned char c_ucAbove = 1;
    constexpr unsigned char c_ucNear = 2;
    constexpr unsigned char c_ucBelowTop = 4;
    constexpr unsigned int c_uiUnset = ~0u;
    const std::vector<unsigned char> vFlags = VertexFlags(
        cSource,
        [&](const OrlVec3& p)
        {
            const float h = n.Dot(p) + m_cBasePlane.d;
            const bool bNear = (p - n * h - m_vAnchorPoint).LengthSquared() <= fRadiusSquared;
            const bool bBelowTop = !(m_cTopPlane.Normal().Dot(p) + m_cTopPlane.d > 0.0f);
            return static_cast<unsigned char>((h > 0.0f ? c_ucAbove : 0) | (bNear ? c_ucNear : 0) |
                                              (bBelowTop ? c_ucBelowTop : 0));
        });
    const unsigned char* pFlags = vFlags.data();
    std::vector<unsigned int> vNewOf(uiVertices, c_uiUnset);
    std::vector<unsigned int> vSources;
    vIndices.clear();
    vIndices.reserve(1000);
    const unsigned int* pSourceIndices = cSource.GetIndices();
    for (unsigned int i = 0; i < uiIndices; i += 3)
    {
        const unsigned int* pTri = pSourceIndices + i;
        if ((pTri[0] == 0 && pTri[1] == 0 && pTri[2] == 0) || pTri[0] >= uiVertices ||
            pTri[1] >= uiVertices || pTri[2] >= uiVertices)
        {
            continue;
        }
        const unsigned int uc0 = pFlags[pTri[0]];
        const unsigned int uc1 = pFlags[pTri[1]];
        const unsigned int uc2 = pFlags[pTri[2]];
        const unsigned int uiAny = uc0 | uc1 | uc2;
        const bool bAnyAbove = (uiAny & c_ucAbove) != 0;
        const bool bNear = (uc0 & uc1 & uc2 & c_ucNear) != 0;
        const bool bAnyBelowTop = (uiAny & c_ucBelowTop) != 0;
        if (!bAnyAbove || !bNear || !bAnyBelowTop)
        {
            continue;
        }
        for (int k = 0; k < 3; ++k)
        {
            unsigned int& uiNew = vNewOf[pTri[k]];
            if (uiNew == c_uiUnset)
            {
                uiNew = static_cast<unsigned int>(vSources.size());
                vSources.push_back(pTri[k]);
            }
            vIndices.push_back(uiNew);
        }
    }
    vVertices.clear();
    vVertices.reserve(RoomForCuts(vSources.size()));
    const SBranchWindData sWind(eMode);
    for (std::size_t i = 0; i < vSources.size(); ++i)
    {
        CSkinVertex& cVertex = vVertices.emplace_back(pSourceVertices[vSources[i]]);
        cVertex.m_fLodValue = 1.0f;
        cVertex.m_fPositionW = 1.0f;
        cVertex.m_sWindData = sWind;
    }
    if (!vIndices.empty())
    {
        SplitPass(m_cBasePlane, vVertices, vIndices, eMode, false, false, nullptr, nullptr);
        SplitPass(m_cTopPlane, vVertices, vIndices, eMode, false, false, nullptr, nullptr);
    }
    for (CSkinVertex& cVertex : vVertices)
    {
        cVertex.m_fLodValue = 1.0f;
    }
    // The records made here replace the stolen piece's, whose settings the skin takes.
    m_cBlendSkin.CopySettingsFrom(m_cStolenParentSkin);
    m_nParentMaterialId = InheritFrom(*pWeldParent);
    return true;
}

void CStitchNode::ComputeBlendSkin(SLod& /*sLod*/, CNode* pWeldParent)
{
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    if (TakeBlendRegion(pWeldParent, vVertices, vIndices))
    {
        StitchMeshTools::GenerateSkinFromVectors(m_cBlendSkin, vVertices, vIndices, WindMode(), nullptr);
    }
}

void CStitchNode::ComputeFittedBlendSkin(SLod& sLod, CNode* pWeldParent)
{
    std::vector<CSkinVertex> vVertices;
    std::vector<unsigned int> vIndices;
    if (!TakeBlendRegion(pWeldParent, vVertices, vIndices))
    {
        FitBlendSkin(sLod);
        return;
    }
    if (!m_bValidPosition || !(RecordFloat(REC_BLEND_HEIGHT) * m_fContactRadius > 0.0f))
    {
        // Nothing to fit: the region stays as ComputeBlendSkin leaves it.
        StitchMeshTools::GenerateSkinFromVectors(m_cBlendSkin, vVertices, vIndices, WindMode(), nullptr);
        return;
    }
    // The lists as the skin filled from them would hand them on, with default extra records.
    StitchMeshTools::MakeListsAsSkinHolds(vVertices, vIndices);
    const std::size_t uiVertices = vVertices.size();
    CSkinVertexExtra cDefault;
    CSkinVertexExtra::SetDefaultValues(&cDefault);
    std::vector<CSkinVertexExtra> vExtras;
    vExtras.reserve(2 * uiVertices);
    vExtras.assign(uiVertices, cDefault);
    FitBlendLists(sLod, vVertices, vExtras, vIndices);
}

void CStitchNode::FitBlendSkin(SLod& sLod)
{
    if (!m_bValidPosition)
    {
        return;
    }
    const float H = RecordFloat(REC_BLEND_HEIGHT) * m_fContactRadius;
    if (!(H > 0.0f))
    {
        return;
    }
    const unsigned int N = m_cBlendSkin.GetNumVertices();
    // Room for as many seam copies as there are vertices before the vectors grow, made before the
    // records are copied in so that they are copied once.
    std::vector<CSkinVertex> vVertices;
    std::vector<CSkinVertexExtra> vExtras;
    vVertices.reserve(2 * static_cast<std::size_t>(N));
    vExtras.reserve(2 * static_cast<std::size_t>(N));
    const CSkin& cBlend = m_cBlendSkin;
    vVertices.assign(cBlend.GetVertices(), cBlend.GetVertices() + N);
    vExtras.assign(cBlend.GetExtras(), cBlend.GetExtras() + N);
    std::vector<unsigned int> vIndices(cBlend.GetIndices(),
                                       cBlend.GetIndices() + cBlend.GetNumIndices() / 3 * 3);
    FitBlendLists(sLod, vVertices, vExtras, vIndices);
}

void CStitchNode::FitBlendLists(SLod& sLod, std::vector<CSkinVertex>& vVertices,
                                std::vector<CSkinVertexExtra>& vExtras, std::vector<unsigned int>& vIndices)
{
    const float H = RecordFloat(REC_BLEND_HEIGHT) * m_fContactRadius;
    const Dravolith::EWindMode eMode = WindMode();
    const bool bOpacity = RecordBool(REC_BLEND_OPACITY_ENABLE);
    const float s = RecordFloat(REC_BLEND_GEOMETRY_SEAL);
    const float fSleeve = c_fSleeve * m_fContactRadius;
    const unsigned int N = static_cast<unsigned int>(vVertices.size());
    // The band skin stays as it is while the sleeve is fitted: one caster over it for every vertex.
    const CStitchNodeCaster cBandCaster(sLod.m_cBandSkin);
    // RecordProfile's answer with the generator's curve found once.
    const auto fProfile = [this](CCurveOnce& cCurve, float x)
    { return m_acOffsetProperties[cCurve.Record()].EvaluateProfile(x, cCurve.Get(m_pGenerator), m_vEdits); };
    CCurveOnce cHeightCurve(REC_BLEND_HEIGHT);
    const CAngularFrame cAngular(m_matStartOrientation);
    const SBranchWindData sWind(eMode);
    for (unsigned int i = 0; i < N; ++i)
    {
        CSkinVertex& v = vVertices[i];
        CSkinVertexExtra& e = vExtras[i];
        v.m_sWindData = sWind;
        OrlVec3 q;
        float d = 0.0f;
        m_cBasePlane.ProjectPointToPlaneWithDistance(v.m_vecPosition, q, d);
        const float u = cAngular(dvkind::NormalizedCopy(q - m_vBasePoint));
        e.m_afSurfaceValues[0] = u;
        e.m_afSurfaceValues[1] = d / H;
        const OrlVec3 f = FootOnAxis(v.m_vecPosition, m_vBasePoint, m_vTopPoint);
        // Of a hit on the band only its position and texture coordinates are read.
        OrlVec3 vecHit(0.0f, 0.0f, 0.0f);
        float fHitU = 0.0f;
        float fHitV = 0.0f;
        if (d > 0.0f)
        {
            const OrlRay cRay(f, dvkind::NormalizedCopy(v.m_vecPosition - f));
            if (cBandCaster.CastReversePoint(cRay, vecHit, fHitU, fHitV))
            {
                v.m_vecPosition = v.m_vecPosition + (vecHit - v.m_vecPosition) * s;
                e.m_afSurfaceValues[0] = fHitU;
                e.m_afSurfaceValues[1] = fHitV;
            }
            else
            {
                const float t =
                    (f - m_vTopPoint).LengthSquared() <= (f - m_vBasePoint).LengthSquared() ? 0.99f : 0.01f;
                const OrlRay cRetry(m_vBasePoint + (m_vTopPoint - m_vBasePoint) * t, cRay.m_vecDirection);
                if (CastBandWithRetries(cBandCaster, cRetry, fHitU))
                {
                    e.m_afSurfaceValues[0] = fHitU;
                }
            }
            const float fScaled = H * fProfile(cHeightCurve, u);
            const float l = fScaled > 0.0f && d / fScaled > 0.0f ? std::min(d / fScaled, 1.0f) : 0.0f;
            v.m_fLodValue = bOpacity ? 1.0f - l : 1.0f;
        }
        else
        {
            const OrlRay cRay(m_vBasePoint + (m_vTopPoint - m_vBasePoint) * 0.01f,
                              dvkind::NormalizedCopy(v.m_vecPosition - f));
            if (CastBandWithRetries(cBandCaster, cRay, fHitU))
            {
                e.m_afSurfaceValues[0] = fHitU;
            }
            v.m_fLodValue = 1.0f;
        }
        const OrlVec3 fMoved = FootOnAxis(v.m_vecPosition, m_vBasePoint, m_vTopPoint);
        v.m_vecPosition = fMoved + dvkind::NormalizedCopy(v.m_vecPosition - fMoved) * fSleeve;
    }

    // Triangles across the seam of the angular coordinate get copies on either side of it.
    std::vector<unsigned int> vNewIndices;
    auto fAppend = [&](const unsigned int* pTri, auto&& fShift)
    {
        for (int k = 0; k < 3; ++k)
        {
            CSkinVertex cVertex = vVertices[pTri[k]];
            CSkinVertexExtra cExtra = vExtras[pTri[k]];
            cExtra.m_afSurfaceValues[0] = fShift(cExtra.m_afSurfaceValues[0]);
            vNewIndices.push_back(static_cast<unsigned int>(vVertices.size()));
            vVertices.push_back(cVertex);
            vExtras.push_back(cExtra);
        }
    };
    const std::size_t uiTriangles = vIndices.size();
    for (std::size_t i = 0; i < uiTriangles; i += 3)
    {
        unsigned int* pTri = &vIndices[i];
        if (pTri[0] >= N || pTri[1] >= N || pTri[2] >= N)
        {
            continue;
        }
        const unsigned int auiTri[3] = {pTri[0], pTri[1], pTri[2]};
        const float au[3] = {vExtras[auiTri[0]].m_afSurfaceValues[0], vExtras[auiTri[1]].m_afSurfaceValues[0],
                             vExtras[auiTri[2]].m_afSurfaceValues[0]};
        bool abNear[3];
        int nNear = 0;
        for (int k = 0; k < 3; ++k)
        {
            abNear[k] = std::fabs(au[k] - 1.0f) < 0.5f;
            nNear += abNear[k] ? 1 : 0;
        }
        const auto fDown = [](float u) { return u - 1.0f; };
        if (au[0] > 1.0f && au[1] > 1.0f && au[2] > 1.0f)
        {
            fAppend(auiTri, fDown);
        }
        else if (nNear == 3)
        {
            if (au[0] >= 1.0f || au[1] >= 1.0f || au[2] >= 1.0f)
            {
                fAppend(auiTri, fDown);
            }
        }
        else if (nNear > 0)
        {
            const float m =
                std::max({std::fabs(au[0] - au[1]), std::fabs(au[0] - au[2]), std::fabs(au[1] - au[2])});
            if (m > 0.5f)
            {
                const float fHi = std::max({au[0], au[1], au[2]});
                const float fLo = std::min({au[0], au[1], au[2]});
                for (int nCopy = 0; nCopy < 2; ++nCopy)
                {
                    for (int k = 0; k < 3; ++k)
                    {
                        CSkinVertexExtra cExtra = vExtras[auiTri[k]];
                        float& u = cExtra.m_afSurfaceValues[0];
                        if (nCopy == 0 && !abNear[k])
                        {
                            u = RaiseByTurns(u, fHi);
                        }
                        else if (nCopy == 1 && abNear[k])
                        {
                            u = LowerByTurns(u, fLo);
                        }
                        vNewIndices.push_back(static_cast<unsigned int>(vVertices.size()));
                        vVertices.push_back(vVertices[auiTri[k]]);
                        vExtras.push_back(cExtra);
                    }
                }
                pTri = &vIndices[i];
                pTri[0] = pTri[1] = pTri[2] = 0;
            }
        }
    }
    vIndices.insert(vIndices.end(), vNewIndices.begin(), vNewIndices.end());

    const int nRepeat = RecordInt(REC_BAND_TEXTURE_BLEND_REPEAT);
    const float fShift = RecordFloat(REC_BAND_TEXTURE_BLEND_SHIFT);
    const float fStretch = RecordFloat(REC_BAND_TEXTURE_BLEND_STRETCH);
    m_cBlendSkin.Clear();
    m_cBlendSkin.SetNumVertices(static_cast<unsigned int>(vVertices.size()));
    for (std::size_t i = 0; i < vVertices.size(); ++i)
    {
        CSkinVertex& cVertex = m_cBlendSkin.GetVertices()[i];
        cVertex = vVertices[i];
        m_cBlendSkin.GetExtras()[i] = vExtras[i];
        cVertex.m_sWindData.m_afData[0] =
            vExtras[i].m_afSurfaceValues[0] * static_cast<float>(nRepeat) + fShift;
        cVertex.m_sWindData.m_afData[1] =
            std::min(vExtras[i].m_afSurfaceValues[1] * (1.0f - fStretch), 0.95f);
    }
    if (!vVertices.empty())
    {
        m_cBlendSkin.CopyIndices(vIndices);
    }
}

void CStitchNode::Blend(SLod& sLod)
{
    const float H = RecordFloat(REC_BLEND_HEIGHT) * m_fContactRadius;
    if (!m_bValidPosition || !(H > 0.0f))
    {
        return;
    }
    const Dravolith::EWindMode eMode = WindMode();
    const bool bOpacity = RecordBool(REC_BLEND_OPACITY_ENABLE);
    const float s = RecordFloat(REC_BLEND_GEOMETRY_SEAL);
    const float G = RecordFloat(REC_BLEND_GEOMETRY_MINIMUM_GAP) * m_fContactRadius * 0.1f;
    const float A = RecordFloat(REC_BLEND_OPACITY_NOISE_AMOUNT);
    CNoise cNoise(1, RecordFloat(REC_BLEND_OPACITY_NOISE_SCALE));
    cNoise.m_cFastNoise.SetSeed(RecordSeed(REC_BLEND_OPACITY_NOISE_SEED));
    const OrlVec3 vecZ = m_matStartOrientation.Column(2);
    OrlVec3 vecFoot;
    float fAnchorDistance = 0.0f;
    m_cBasePlane.ProjectPointToPlaneWithDistance(m_vAnchorPoint, vecFoot, fAnchorDistance);
    const OrlVec3 O = vecFoot + vecZ * (0.1f * m_fContactRadius);
    CNode* pChild = NumChildren() > 0 ? dynamic_cast<CNode*>(GetChild(0)) : nullptr;
    // RecordProfile's answer with the generator's and the node's own curve found once.
    const auto fProfile = [this](CCurveOnce& cCurve, float x)
    { return cCurve.Profile(m_acOffsetProperties[cCurve.Record()], m_pGenerator, m_vEdits, x); };
    CCurveOnce cHeightCurve(REC_BLEND_HEIGHT);
    CCurveOnce cContrastCurve(REC_BLEND_OPACITY_NOISE_CONTRAST);
    CCurveOnce cFadeCurve(REC_BLEND_OPACITY_FADE);
    CCurveOnce cSealCurve(REC_BLEND_GEOMETRY_SEAL);
    CCurveOnce cGapCurve(REC_BLEND_GEOMETRY_MINIMUM_GAP);
    CSkin& cSkin = sLod.m_cMainSkin;
    const unsigned int uiVertices = cSkin.GetNumVertices();
    CSkinVertex* pVertices = cSkin.GetVertices();
    // A vertex is moved only at its own turn, and what the loop below reads of it before (its side of the
    // base, its height above it, its angular coordinate, its opacity noise) hangs on its own position
    // alone: each is found for every vertex ahead of the loop, in passes of their own, so that the long
    // chains of roots, divisions and arc cosines of one vertex overlap those of the next instead of
    // waiting on the branches of the whole blend. The first pass reads each position once, four vertices
    // at a time, and keeps its coordinates in arrays of their own, which the noise reads from there.
    const CAngularFrame cAngular(m_matStartOrientation);
    const SVertexFrame sFrame{m_cBasePlane, vecZ * (0.01f * m_fSmallestContactDistance), O, cAngular};
    std::vector<unsigned char> vAbove(uiVertices);
    // The coordinates, the heights, the angular coordinates (which become the blend values), a profile's
    // values and the opacities: each is written for every vertex before it is read, so none is filled first.
    const std::unique_ptr<float[]> pValues(new float[7 * static_cast<std::size_t>(uiVertices)]);
    float* pPositionsX = pValues.get();
    float* pPositionsY = pPositionsX + uiVertices;
    float* pPositionsZ = pPositionsY + uiVertices;
    float* const pHeights = pPositionsZ + uiVertices;
    float* const pBlends = pHeights + uiVertices;
    float* const pProfile = pBlends + uiVertices;
    float* const pOpacities = pProfile + uiVertices;
    FrameVertices(sFrame, pVertices, uiVertices,
                  SVertexValues{pPositionsX, pPositionsY, pPositionsZ, vAbove.data(), pHeights, pBlends});
    const std::vector<float> vNoise =
        bOpacity ? OpacityNoise(pPositionsX, pPositionsY, pPositionsZ, cNoise, vAbove) : std::vector<float>();
    // Each vertex's blend value (its height over the height profile at its angular coordinate), then its
    // opacity by the curves of that value. Each profile is read for every vertex in one call (the values
    // of the vertices below the base are not used).
    const auto fnProfileMany = [this](CCurveOnce& cCurve, const float* pX, unsigned int uiCount, float* pOut)
    { cCurve.ProfileMany(m_acOffsetProperties[cCurve.Record()], m_pGenerator, m_vEdits, pX, uiCount, pOut); };
    fnProfileMany(cHeightCurve, pBlends, uiVertices, pProfile);
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        if (vAbove[i] != 0)
        {
            const float d = pHeights[i];
            const float fScaled = H * pProfile[i];
            pBlends[i] = fScaled > 0.0f && d / fScaled > 0.0f ? std::min(d / fScaled, 1.0f) : 0.0f;
        }
    }
    if (bOpacity)
    {
        // The noise's contrast values (0 below the base), their profile, then the fade profile.
        for (unsigned int i = 0; i < uiVertices; ++i)
        {
            pOpacities[i] =
                vAbove[i] != 0
                    ? std::min(std::max((vNoise[i] * cNoise.m_fAmplitude + 0.6f) / 1.2f, 0.0f), 1.0f)
                    : 0.0f;
        }
        fnProfileMany(cContrastCurve, pOpacities, uiVertices, pOpacities);
        fnProfileMany(cFadeCurve, pBlends, uiVertices, pProfile);
        for (unsigned int i = 0; i < uiVertices; ++i)
        {
            if (vAbove[i] != 0)
            {
                const float cc = (pOpacities[i] - 1.0f) * A + 1.0f;
                const float F = pProfile[i];
                pOpacities[i] = F >= 1.0f ? 1.0f : (F <= 0.0f ? 0.0f : F + (1.0f - F) * F * (cc - 1.0f));
            }
        }
    }
    const SBranchWindData sWind(eMode);
    if (pChild == nullptr || !(s > 0.0f))
    {
        // Nothing is sealed, so no vertex moves: each keeps its position as its level-of-detail position,
        // taken from the coordinates' arrays, and the loop only writes.
        for (unsigned int i = 0; i < uiVertices; ++i)
        {
            CSkinVertex& v = pVertices[i];
            v.m_vecLodPosition = OrlVec3(pPositionsX[i], pPositionsY[i], pPositionsZ[i]);
            v.m_fLodValue = bOpacity && vAbove[i] != 0 ? pOpacities[i] : 1.0f;
            v.m_sWindData = sWind;
        }
        return;
    }
    for (unsigned int i = 0; i < uiVertices; ++i)
    {
        CSkinVertex& v = pVertices[i];
        v.m_sWindData = sWind;
        if (vAbove[i] == 0)
        {
            v.m_fLodValue = 1.0f;
            v.m_vecLodPosition = v.m_vecPosition;
            continue;
        }
        const float l = pBlends[i];
        v.m_fLodValue = bOpacity ? pOpacities[i] : 1.0f;
        const OrlVec3 f = FootOnAxis(v.m_vecPosition, m_vBasePoint, m_vTopPoint);
        const OrlVec3 vecInward = dvkind::NormalizedCopy(f - v.m_vecPosition);
        const float k = std::min(std::max(fProfile(cSealCurve, l), 0.0f), 1.0f);
        CSkinVertex cHit;
        CSkinVertexExtra cExtra;
        int nIndex = 0;
        OrlVec3 vecTarget;
        const OrlRay cRay(v.m_vecPosition, vecInward);
        if (pChild->RayIntersects(cRay, 0.0f, cHit, cExtra, 0, m_fContactRadius, nullptr, nIndex) &&
            (cHit.m_vecPosition - v.m_vecPosition).Length() < 0.5f * m_fContactRadius)
        {
            v.m_vecPosition = v.m_vecPosition + (cHit.m_vecPosition - v.m_vecPosition) * (k * s);
            v.m_vecNormal =
                dvkind::NormalizedCopy(v.m_vecNormal + (cHit.m_vecNormal - v.m_vecNormal) * (k * s));
            vecTarget = cHit.m_vecPosition;
        }
        else if (pChild->RayIntersectsReverse(OrlRay(v.m_vecPosition, vecInward * -1.0f), cHit, cExtra))
        {
            v.m_vecPosition = cHit.m_vecPosition;
            v.m_vecNormal = cHit.m_vecNormal;
            vecTarget = cHit.m_vecPosition;
        }
        else
        {
            v.m_fLodValue = 1.0f;
            m_vHintPoints.push_back(v.m_vecPosition);
            m_vHintPoints.push_back(v.m_vecPosition - vecInward);
            v.m_vecLodPosition = v.m_vecPosition;
            continue;
        }
        const float g = G * fProfile(cGapCurve, l);
        const float fGap = (vecTarget - v.m_vecPosition).Length();
        if (g > fGap)
        {
            v.m_vecPosition = v.m_vecPosition - vecInward * (g - fGap);
        }
        v.m_vecLodPosition = v.m_vecPosition;
    }
}
