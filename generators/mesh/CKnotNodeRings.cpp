// Ring lists into skins: the knot's builders hand over R rings of P points taken from the parent's
// surface; the points get frames from the ring geometry, texture u continuous with the parent, and the
// rings are joined by strips of triangles (and quads where the model keeps them).
#include "generators/mesh/CKnotNode.h"

#include <algorithm>
#include <cstddef>

namespace
{
// Below this length a ring's around or across step is taken as no step: the ring has collapsed.
constexpr float c_fLeastStep = 0.01f;

OrlVec3 Unit(OrlVec3 v)
{
    if (v.LengthSquared() > 0.0f)
    {
        v.Normalize();
    }
    return v;
}

struct SFrame
{
    OrlVec3 m_vecNormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecBinormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecTangent{0.0f, 0.0f, 0.0f};
};

// The sums of a ring's frames.
SFrame SumOf(const CKnotNode::SRing& sRing)
{
    SFrame sSum;
    for (const CSkinVertex& cVertex : sRing.m_vVertices)
    {
        sSum.m_vecNormal = sSum.m_vecNormal + cVertex.m_vecNormal;
        sSum.m_vecBinormal = sSum.m_vecBinormal + cVertex.m_vecBinormal;
        sSum.m_vecTangent = sSum.m_vecTangent + cVertex.m_vecTangent;
    }
    return sSum;
}

void SetFrame(CKnotNode::SRing& sRing, const SFrame& sFrame)
{
    for (CSkinVertex& cVertex : sRing.m_vVertices)
    {
        cVertex.m_vecNormal = sFrame.m_vecNormal;
        cVertex.m_vecBinormal = sFrame.m_vecBinormal;
        cVertex.m_vecTangent = sFrame.m_vecTangent;
    }
}
} // namespace

void CKnotNode::ComputeSkinsFromRing(CSkin& cSkin, RingList& vRings, bool bKeepFirstRing, bool bWrapU,
                                     bool bRingFrames, bool bFlatLastRing, const OrlVec2& vecURange,
                                     bool bQuads)
{
    const int R = static_cast<int>(vRings.size());
    const int P = R > 0 ? static_cast<int>(vRings[0].m_vVertices.size()) : 0;
    if (R < 2 || P < 2)
    {
        cSkin.Clear();
        return;
    }
    const float fPeriod =
        vRings[0].m_vExtras[0].m_afInterpolatedValues[1] - vRings[0].m_vExtras[0].m_afInterpolatedValues[0];
    const auto Point = [&vRings](int i, int j) -> CSkinVertex&
    { return vRings[static_cast<std::size_t>(i)].m_vVertices[static_cast<std::size_t>(j)]; };

    std::vector<bool> vDegenerate(static_cast<std::size_t>(R), false);
    for (int i = bKeepFirstRing ? 1 : 0; i < R; ++i)
    {
        const int iPrevious = std::max(i - 1, 0);
        const int iNext = std::min(i + 1, R - 1);
        for (int j = 0; j < P; ++j)
        {
            const int jPrevious = std::max(j - 1, 0);
            const int jNext = std::min(j + 1, P - 1);
            const OrlVec3 vecAround = Point(i, jNext).m_vecPosition - Point(i, jPrevious).m_vecPosition;
            const OrlVec3 vecAcross = Point(iNext, j).m_vecPosition - Point(iPrevious, j).m_vecPosition;
            const OrlVec3 a = Unit(vecAround);
            const OrlVec3 b = Unit(vecAcross);
            CSkinVertex& cPoint = Point(i, j);
            cPoint.m_vecNormal = Unit(a.Cross(b));
            if (vecAround.Length() < c_fLeastStep || vecAcross.Length() < c_fLeastStep)
            {
                vDegenerate[static_cast<std::size_t>(i)] = true;
            }
            if (vDegenerate[static_cast<std::size_t>(i)])
            {
                continue;
            }
            if (bRingFrames)
            {
                cPoint.m_vecTangent = b;
                cPoint.m_vecBinormal = a;
            }
            else
            {
                cPoint.m_vecTangent = Unit(cPoint.m_vecBinormal.Cross(cPoint.m_vecNormal));
                cPoint.m_vecBinormal = Unit(cPoint.m_vecNormal.Cross(cPoint.m_vecTangent));
            }
            if (j == P - 1)
            {
                // The seam's two points share one frame.
                CSkinVertex& cFirst = Point(i, 0);
                const OrlVec3 n = Unit(cFirst.m_vecNormal + cPoint.m_vecNormal);
                const OrlVec3 bn = Unit(cFirst.m_vecBinormal + cPoint.m_vecBinormal);
                const OrlVec3 tg = Unit(cFirst.m_vecTangent + cPoint.m_vecTangent);
                cFirst.m_vecNormal = cPoint.m_vecNormal = n;
                cFirst.m_vecBinormal = cPoint.m_vecBinormal = bn;
                cFirst.m_vecTangent = cPoint.m_vecTangent = tg;
            }
        }
    }

    if (bWrapU)
    {
        for (SRing& sRing : vRings)
        {
            for (CSkinVertex& cPoint : sRing.m_vVertices)
            {
                if (cPoint.m_fU < vecURange.x)
                {
                    cPoint.m_fU += fPeriod;
                }
                else if (cPoint.m_fU > vecURange.y)
                {
                    cPoint.m_fU -= fPeriod;
                }
            }
        }
    }

    if (bFlatLastRing)
    {
        const SFrame sSum = SumOf(vRings[static_cast<std::size_t>(R - 2)]);
        SFrame sMean;
        sMean.m_vecNormal = Unit(sSum.m_vecNormal);
        sMean.m_vecBinormal = Unit(sSum.m_vecBinormal);
        sMean.m_vecTangent = Unit(sSum.m_vecTangent);
        SetFrame(vRings[static_cast<std::size_t>(R - 1)], sMean);
    }
    for (int i = 1; i < R; ++i)
    {
        if (!vDegenerate[static_cast<std::size_t>(i)])
        {
            continue;
        }
        const SFrame sSum = SumOf(vRings[static_cast<std::size_t>(i - 1)]);
        const float fInverse = 1.0f / static_cast<float>(P);
        SFrame sMean;
        sMean.m_vecNormal = sSum.m_vecNormal * fInverse;
        sMean.m_vecBinormal = sSum.m_vecBinormal * fInverse;
        sMean.m_vecTangent = sSum.m_vecTangent * fInverse;
        SetFrame(vRings[static_cast<std::size_t>(i)], sMean);
    }

    const unsigned int uiVertices = static_cast<unsigned int>(P) * static_cast<unsigned int>(R);
    cSkin.SetNumVertices(uiVertices);
    CSkinVertex* pVertices = cSkin.GetVertices();
    CSkinVertexExtra* pExtras = cSkin.GetExtras();
    unsigned int k = 0;
    for (const SRing& sRing : vRings)
    {
        for (int j = 0; j < P; ++j, ++k)
        {
            pVertices[k] = sRing.m_vVertices[static_cast<std::size_t>(j)];
            pVertices[k].m_fLodValue = 1.0f;
            pExtras[k] = sRing.m_vExtras[static_cast<std::size_t>(j)];
        }
    }

    const unsigned int uiCells = static_cast<unsigned int>(P - 1) * static_cast<unsigned int>(R - 1);
    cSkin.SetNumIndices(uiCells * 6);
    unsigned int uiCursor = 0;
    std::vector<unsigned int> vStrip(2 * static_cast<std::size_t>(P));
    const auto Index = [P](int i, int j) { return static_cast<unsigned int>(i * P + j); };
    for (int r = 0; r + 1 < R; ++r)
    {
        for (int j = 0; j < P; ++j)
        {
            vStrip[2 * static_cast<std::size_t>(j)] = Index(r + 1, j);
            vStrip[2 * static_cast<std::size_t>(j) + 1] = Index(r, j);
        }
        cSkin.StartNewStrip();
        cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    cSkin.FinalizeStrips(uiCursor);

    if (!bQuads)
    {
        cSkin.SetNumQuadIndices(0);
        return;
    }
    cSkin.SetNumQuadIndices(uiCells * 4);
    unsigned int* pQuads = cSkin.GetQuadIndices();
    for (int r = 0; r + 1 < R; ++r)
    {
        for (int j = 0; j + 1 < P; ++j)
        {
            *pQuads++ = Index(r + 1, j + 1);
            *pQuads++ = Index(r + 1, j);
            *pQuads++ = Index(r, j);
            *pQuads++ = Index(r, j + 1);
        }
    }
}
