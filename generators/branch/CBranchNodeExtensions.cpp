// The branch end's extension spots: the split of the cross-section into two circles that grow along the
// branch (each circle a spot that an extension child continues), and the shaping of an extension's base
// onto its parent's surface by reverse rays.
//
// The split runs on the calling thread. The shaping reads everything it needs of the node before its
// loops; each iteration writes only its own ring vertex and asks the parent through RayIntersectsReverse,
// which only reads the parent's geometry, so the result does not depend on the number of threads.

#include "generators/branch/CBranchNode.h"

#include "framework/OrlMathConstants.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

// t^p for the split's blend weights, 0 at the base: the split grows out of an untouched base ring even
// when a smoothness of 0 gives a power of 0.
float GrowthPower(float t, float p)
{
    return t > 0.0f ? std::pow(t, p) : 0.0f;
}

// The point at fAngle on the circle of radius fRadius around vecCentre in the plane of the frame's X and Y
// axes; a mirrored node takes the opposite side of the centre.
OrlVec3 CirclePoint(const OrlVec3& vecCentre, float fRadius, const OrlMatrix3& matFrame, float fAngle,
                    bool bMirrored)
{
    const OrlVec3 vecArm =
        (matFrame.Column(0) * std::cos(fAngle) + matFrame.Column(1) * std::sin(fAngle)) * fRadius;
    return bMirrored ? vecCentre - vecArm : vecCentre + vecArm;
}
} // namespace

float CBranchNode::ComputeOutPercent(float a, float fPower)
{
    if (std::isnan(a))
    {
        return std::pow(0.0f, fPower);
    }
    return a < 0.5f ? std::pow(1.0f - 2.0f * a, fPower) : std::pow(2.0f * (a - 0.5f), fPower);
}

int CBranchNode::SplitSpotZeroTiles(int nTiles, float& fBalance)
{
    int k0 = static_cast<int>(fBalance * static_cast<float>(nTiles) + 0.5f);
    const float fHalfTile = 0.5f / static_cast<float>(nTiles);
    if (k0 <= 0)
    {
        k0 = 1;
        fBalance = std::max(fHalfTile, fBalance);
    }
    else if (k0 >= nTiles)
    {
        k0 = nTiles - 1;
        fBalance = std::min(1.0f - fHalfTile, fBalance);
    }
    return k0;
}

void CBranchNode::ComputeTwoExtensionSpots(SLod& sLod, const STexCoordValues& sValues)
{
    // A split needs two tiles around (the spot decision refuses fewer); never fewer here either.
    const int n = std::max(2, static_cast<int>(sValues.m_fUTileCount + 0.5f));
    const float fInner = 10.0f * RecordFloat(REC_SPLITS_SMOOTH_INNER);
    const float fOuter = (0.9f * RecordFloat(REC_SPLITS_SMOOTH_OUTER) + 0.1f) * 10.0f;
    const float s1 = RecordFloat(REC_SPLITS_SPREAD_1);
    const float s2 = RecordFloat(REC_SPLITS_SPREAD_2);
    const float m = (s1 + s2) * 0.5f;
    const float fInnerPower = fInner + (3.0f * fInner - fInner) * m;
    const float fOuterPower = std::max(1.0f, fOuter + (0.15f * fOuter - fOuter) * m);
    const float f = m * 0.5f;
    const float e1 = 1.0f + RecordFloat(REC_SPLITS_EXPAND_1);
    const float e2 = 1.0f + RecordFloat(REC_SPLITS_EXPAND_2);

    float b = RecordFloat(REC_SPLITS_BALANCE);
    const int k0 = SplitSpotZeroTiles(n, b);
    m_bFirstSpotSmaller = b <= 1.0f - b;
    const float fSum = b + (1.0f - b);
    const float q = (1.0f - b) / (fSum != 0.0f ? fSum : 1.0f);

    sLod.m_pExtensionSpines = std::make_unique<std::array<std::vector<CSpineVertex>, 2>>();
    std::vector<CSpineVertex>& vSpot0 = (*sLod.m_pExtensionSpines)[0];
    std::vector<CSpineVertex>& vSpot1 = (*sLod.m_pExtensionSpines)[1];
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const std::size_t N = vSamples.size();
    if (N == 0)
    {
        return;
    }
    const float fHalf = static_cast<float>(k0) * 360.0f / static_cast<float>(n) * 0.5f;
    float fTwist = -RecordFloat(REC_TWIST) * m_fLength;
    if (vSamples.front().m_fRadius != 0.0f)
    {
        fTwist *= vSamples.back().m_fRadius / vSamples.front().m_fRadius;
    }
    const bool bMirrored = m_bMirrored.load();
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    const long long nSkinVertices = static_cast<long long>(cSkin.GetNumVertices());
    vSpot0.reserve(N);
    vSpot1.reserve(N);

    for (std::size_t i = 0; i < N; ++i)
    {
        const CSpineVertex& sSample = vSamples[i];
        const OrlMatrix3& F = sSample.m_mFrame;
        const OrlVec3& P = sSample.m_vPosition;
        const float r = sSample.m_fRadius;
        const int o = sSample.m_nBranchVertexStart;
        const int c = std::max(0, sSample.m_nBranchVertexCount);
        const float t = N > 1 ? static_cast<float>(i) / static_cast<float>(N - 1) : 0.0f;
        // Whole tiles of the ring for spot 0; at least one vertex edge on each side when the ring is too
        // coarse for the tile count (a ring with fewer vertices than tiles would give spot 0 none).
        int L = (c / n) * k0;
        if (L < 1)
        {
            L = 1;
        }
        if (L > c - 1)
        {
            L = std::max(0, c - 1);
        }
        // A ring outside the skin is not moved; its spot samples are still made.
        const bool bRingInSkin = o >= 0 && static_cast<long long>(o) + c <= nSkinVertices && c >= 2;

        OrlMatrix3 A = F;
        A.RotateZ(fHalf);
        const OrlVec3 S = P + A.Column(0) * (r * (2.0f * q - 1.0f));

        const float R0 = r * (0.5f * s1 + 1.0f) * b * e1;
        OrlMatrix3 A0 = A;
        A0.RotateY(45.0f * s1);
        A0.RotateX(fTwist);
        const OrlVec3 C0 = S + A0.Column(0) * R0;

        const float pi = GrowthPower(t, fInnerPower);
        const float po = GrowthPower(t, fOuterPower);
        const float g = i + 1 < N ? vSamples[i + 1].m_fLength - sSample.m_fLength : 0.0f;
        const float d = g * f * t;
        const OrlVec3 vecForward = F.Column(2);

        const auto Move = [&](int nVertex, const OrlVec3& vecPoint, float Q)
        {
            CSkinVertex& cVertex = cSkin.GetVertices()[nVertex];
            const float w = (pi - po) * Q + po;
            cVertex.m_vecPosition = cVertex.m_vecPosition + (vecPoint - cVertex.m_vecPosition) * w;
            cVertex.m_vecPosition = cVertex.m_vecPosition + vecForward * (d * Q * Q * Q * t);
            cVertex.m_vecLodPosition = cVertex.m_vecPosition;
        };

        if (bRingInSkin && L > 0)
        {
            for (int j = 0; j <= L; ++j)
            {
                const float a = static_cast<float>(j) / static_cast<float>(L);
                const float fAngle = a * c_fTwoPi - c_fPi + (bMirrored ? c_fPi : 0.0f);
                const int nVertex = bMirrored ? o + c - 1 - j : o + j;
                Move(nVertex, CirclePoint(C0, R0, A0, fAngle, bMirrored), ComputeOutPercent(a, 1.0f));
            }
        }
        CSpineVertex sSpot0 = sSample;
        sSpot0.m_mFrame = A0;
        sSpot0.m_vPosition = P + (C0 - P) * t;
        sSpot0.m_fRadius = R0;
        // A mirrored node runs its arcs from the other end of the ring: each spot still names the L + 1
        // (or c - L) vertices of its own circle.
        sSpot0.m_nBranchVertexStart = bMirrored ? o + c - 1 - L : o;
        sSpot0.m_nBranchVertexCount = L + 1;
        vSpot0.push_back(sSpot0);

        const float R1 = r * (0.5f * s2 + 1.0f) * (1.0f - b) * e2;
        OrlMatrix3 A1 = F;
        A1.RotateZ(180.0f + fHalf);
        A1.RotateY(45.0f * s2);
        A1.RotateX(fTwist);
        const OrlVec3 C1 = S + A1.Column(0) * R1;
        const int nArc = c - L - 1;
        if (bRingInSkin && nArc > 0)
        {
            for (int j = 1; j <= nArc; ++j)
            {
                const float a = static_cast<float>(j) / static_cast<float>(nArc);
                const float fAngle = a * c_fTwoPi + (bMirrored ? -c_fPi : c_fPi);
                const int nVertex = bMirrored ? o + c - 1 - L - j : o + L + j;
                Move(nVertex, CirclePoint(C1, R1, A1, fAngle, bMirrored), ComputeOutPercent(a, 1.0f));
            }
        }
        CSpineVertex sSpot1 = sSample;
        sSpot1.m_mFrame = A1;
        sSpot1.m_vPosition = P + (C1 - P) * t;
        sSpot1.m_fRadius = R1;
        sSpot1.m_nBranchVertexStart = bMirrored ? o : o + L;
        sSpot1.m_nBranchVertexCount = c - L;
        vSpot1.push_back(sSpot1);
    }
}

void CBranchNode::ShapeExtension(SLod& sLod)
{
    CNode* pParent = GetNodeParent();
    float fInset = 0.0f;
    float fLength = 0.0f;
    float fReach = 0.0f;
    if (pParent == nullptr || !pParent->GetShapingInfo(fInset, fLength, fReach))
    {
        return;
    }
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    const long long nSkinVertices = static_cast<long long>(cSkin.GetNumVertices());
    const int nThreads = LoopThreadCount();
    for (std::size_t i = 0; i < vSamples.size(); ++i)
    {
        const CSpineVertex& sSample = vSamples[i];
        if (!(sSample.m_fLength <= fLength))
        {
            break;
        }
        const float w = pParent->EvaluateShapingProfile(fLength > 0.0f ? sSample.m_fLength / fLength : 0.0f);
        const int o = sSample.m_nBranchVertexStart;
        const int c = sSample.m_nBranchVertexCount;
        if (o < 0 || c <= 0 || static_cast<long long>(o) + c > nSkinVertices)
        {
            continue;
        }
        const OrlVec3 P = sSample.m_vPosition;
        CSkinVertex* pVertices = cSkin.GetVertices();
        // Every vertex casts its rays; a ring worth the threads has a few of them per thread.
        const bool bParallel = nThreads > 1 && c >= 4 * nThreads && omp_in_parallel() == 0;
        dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static) num_threads(nThreads) if (bParallel)
        for (int k = 0; k < c; ++k)
        {
            if (cErrors.HasFailed())
            {
                continue;
            }
            try
            {
                CSkinVertex& cVertex = pVertices[o + k];
                OrlVec3 vecDirection = cVertex.m_vecPosition - P;
                if (vecDirection.Dot(vecDirection) != 0.0f)
                {
                    vecDirection.Normalize();
                }
                // Tries the sample's own position first, then the earlier samples', nearest first.
                for (long long nFrom = static_cast<long long>(i); nFrom >= 0; --nFrom)
                {
                    const OrlVec3 vecOrigin = vSamples[static_cast<std::size_t>(nFrom)].m_vPosition;
                    CSkinVertex cHit;
                    CSkinVertexExtra cExtra;
                    if (!pParent->RayIntersectsReverse(OrlRay(vecOrigin, vecDirection), cHit, cExtra))
                    {
                        continue;
                    }
                    const OrlVec3 vecReach = cHit.m_vecPosition - vecOrigin;
                    if (!(vecReach.Length() < fReach))
                    {
                        continue;
                    }
                    const OrlVec3 vecTarget = P + vecReach * (1.0f - fInset);
                    cVertex.m_vecPosition = cVertex.m_vecPosition + (vecTarget - cVertex.m_vecPosition) * w;
                    break;
                }
            }
            catch (...)
            {
                cErrors.KeepCurrent();
            }
        }
        cErrors.Rethrow();
    }
}
