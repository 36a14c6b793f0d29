// The faces of the branch skin: every pair of consecutive rings joined into a triangle strip or into
// quads (regular quads where the rings match, fan quads where the larger ring has vertices to spare),
// and the bottom spine a trunk offers extensions that grow downwards.

#include "generators/branch/CBranchNode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// Vertex k of the ring of a sample.
unsigned int RingVertex(const CSpineVertex& sSample, int k)
{
    return static_cast<unsigned int>(sSample.m_nBranchVertexStart + k);
}
} // namespace

// --- Triangles ---------------------------------------------------------------------------------------------------

void CBranchNode::ComputeBranchTriangles(SLod& sLod)
{
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const std::size_t uiSamples = vSamples.size();
    if (uiSamples < 2)
    {
        cSkin.SetNumIndices(0);
        return;
    }

    // The worst case: every column of every band gives two triangles.
    std::size_t uiWorst = 0;
    for (std::size_t j = 0; j + 1 < uiSamples; ++j)
    {
        const int a = vSamples[j].m_nBranchVertexCount;
        const int b = vSamples[j + 1].m_nBranchVertexCount;
        uiWorst += 3u * static_cast<std::size_t>(std::max(0, a - 1) + std::max(0, b - 1));
    }
    cSkin.SetNumIndices(static_cast<unsigned int>(uiWorst));

    unsigned int uiCursor = 0;
    std::vector<unsigned int> vStrip;
    for (std::size_t j = 0; j + 1 < uiSamples; ++j)
    {
        const CSpineVertex& sLower = vSamples[j];
        const CSpineVertex& sUpper = vSamples[j + 1];
        vSamples[j].m_nFirstIndex = static_cast<std::int32_t>(uiCursor);
        const int a = sLower.m_nBranchVertexCount;
        const int b = sUpper.m_nBranchVertexCount;
        const int m = std::max(a, b);
        if (m < 2 || a < 1 || b < 1)
        {
            cSkin.StartNewStrip();
            continue;
        }
        vStrip.resize(2 * static_cast<std::size_t>(m));
        for (int k = 0; k < m; ++k)
        {
            // Both rings are walked from their first vertex to their seam duplicate, so the band closes
            // at the seam without wrapping around.
            const float t = static_cast<float>(k) / static_cast<float>(m - 1);
            const int nUpper = static_cast<int>(t * static_cast<float>(b - 1) + 0.5f);
            const int nLower = static_cast<int>(t * static_cast<float>(a - 1) + 0.5f);
            vStrip[2 * static_cast<std::size_t>(k)] = RingVertex(sUpper, nUpper);
            vStrip[2 * static_cast<std::size_t>(k) + 1] = RingVertex(sLower, nLower);
        }
        cSkin.AddStrip(uiCursor, vStrip.data(), vStrip.size());
    }
    cSkin.FinalizeStrips(uiCursor);
}

// --- Quads -------------------------------------------------------------------------------------------------------

void CBranchNode::PlanBandQuads(int nLower, int nUpper, std::vector<SBandQuad>& vQuads)
{
    vQuads.clear();
    const int nLarge = std::max(nLower, nUpper);
    const int nSmall = std::min(nLower, nUpper);
    if (nSmall < 1)
    {
        return;
    }
    const int o = (nLarge - nSmall) / 2;
    const int q = nSmall + o - 1;
    int g = 0;
    int h = 0;
    if (q > 0)
    {
        // The accumulator runs in single precision: its rounding decides where the fans fall.
        const float s = static_cast<float>(o) / static_cast<float>(q);
        float d = 2.0f * s;
        for (int n = 0; n < q; ++n)
        {
            SBandQuad sQuad;
            sQuad.m_nLarge = g;
            sQuad.m_nSmall = h;
            // A quad never reaches past the last vertex of either ring.
            const bool bFanFits = g + 2 <= nLarge - 1;
            const bool bRegularFits = g + 1 <= nLarge - 1 && h + 1 <= nSmall - 1;
            if ((d > 1.0f && bFanFits) || (!bRegularFits && bFanFits))
            {
                sQuad.m_bFan = true;
                if (d > 1.0f)
                {
                    d -= 1.0f;
                }
                g += 2;
            }
            else if (bRegularFits)
            {
                g += 1;
                h += 1;
            }
            else
            {
                break;
            }
            vQuads.push_back(sQuad);
            d += s;
        }
    }
    // Where the counts differ by an odd number, the larger ring keeps an uncovered edge at its seam end:
    // close it with a triangle on the smaller ring's last vertex.
    while (g + 1 <= nLarge - 1)
    {
        SBandQuad sQuad;
        sQuad.m_nLarge = g;
        sQuad.m_nSmall = h;
        sQuad.m_bClosing = true;
        vQuads.push_back(sQuad);
        g += 1;
    }
}

void CBranchNode::ComputeBranchQuads(SLod& sLod)
{
    CSkin& cSkin = sLod.m_cGeometry.m_cSkin;
    const std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const std::size_t uiSamples = vSamples.size();
    std::vector<std::uint32_t>* pSubDQuads =
        m_bSubDivision && m_pSubDData != nullptr ? &m_pSubDData->m_vQuadIndices : nullptr;
    if (uiSamples < 2)
    {
        cSkin.SetNumQuadIndices(0);
        cSkin.SetNumIndices(0);
        if (pSubDQuads != nullptr)
        {
            pSubDQuads->clear();
        }
        return;
    }

    std::vector<std::vector<SBandQuad>> vPlans(uiSamples - 1);
    std::size_t uiQuads = 0;
    for (std::size_t j = 0; j + 1 < uiSamples; ++j)
    {
        PlanBandQuads(vSamples[j].m_nBranchVertexCount, vSamples[j + 1].m_nBranchVertexCount, vPlans[j]);
        uiQuads += vPlans[j].size();
    }
    cSkin.SetNumQuadIndices(static_cast<unsigned int>(4 * uiQuads));
    if (pSubDQuads != nullptr)
    {
        pSubDQuads->assign(4 * uiQuads, 0u);
    }
    unsigned int* pQuads = cSkin.GetQuadIndices();
    const CSkinVertex* pVertices = cSkin.GetVertices();

    std::size_t uiOut = 0;
    for (std::size_t j = 0; j + 1 < uiSamples; ++j)
    {
        const CSpineVertex& sB = vSamples[j];
        const CSpineVertex& sU = vSamples[j + 1];
        // On a tie the lower ring counts as the larger.
        const bool bLowerLarger = sB.m_nBranchVertexCount >= sU.m_nBranchVertexCount;
        const OrlVec3 vecAxis = sB.m_mFrame.Column(0);
        for (const SBandQuad& sQuad : vPlans[j])
        {
            const int u = bLowerLarger ? sQuad.m_nSmall : sQuad.m_nLarge;
            const int b = bLowerLarger ? sQuad.m_nLarge : sQuad.m_nSmall;
            unsigned int q[4];
            if (sQuad.m_bClosing)
            {
                if (bLowerLarger)
                {
                    q[0] = RingVertex(sU, u);
                    q[1] = RingVertex(sB, b);
                    q[2] = RingVertex(sB, b + 1);
                    q[3] = RingVertex(sU, u);
                }
                else
                {
                    q[0] = RingVertex(sU, u + 1);
                    q[1] = RingVertex(sU, u);
                    q[2] = RingVertex(sB, b);
                    q[3] = RingVertex(sB, b);
                }
            }
            else if (!sQuad.m_bFan)
            {
                q[0] = RingVertex(sU, u + 1);
                q[1] = RingVertex(sU, u);
                q[2] = RingVertex(sB, b);
                q[3] = RingVertex(sB, b + 1);
            }
            else if (bLowerLarger)
            {
                q[0] = RingVertex(sU, u);
                q[1] = RingVertex(sB, b);
                q[2] = RingVertex(sB, b + 1);
                q[3] = RingVertex(sB, b + 2);
            }
            else
            {
                q[0] = RingVertex(sU, u + 2);
                q[1] = RingVertex(sU, u + 1);
                q[2] = RingVertex(sU, u);
                q[3] = RingVertex(sB, b);
            }
            // The quad is split along its stored corners 1 and 3: keep the diagonal with the smaller extent
            // along the frame's X axis.
            if (!m_bSubDivision && !sQuad.m_bClosing)
            {
                const float f13 =
                    std::fabs((pVertices[q[1]].m_vecPosition - pVertices[q[3]].m_vecPosition).Dot(vecAxis));
                const float f02 =
                    std::fabs((pVertices[q[0]].m_vecPosition - pVertices[q[2]].m_vecPosition).Dot(vecAxis));
                if (f13 > f02)
                {
                    const unsigned int uiFirst = q[0];
                    q[0] = q[1];
                    q[1] = q[2];
                    q[2] = q[3];
                    q[3] = uiFirst;
                }
            }
            for (unsigned int c = 0; c < 4; ++c)
            {
                pQuads[uiOut + c] = q[c];
            }
            // The sub-division cage closes its rings: a seam duplicate is its ring's first vertex there.
            if (pSubDQuads != nullptr)
            {
                const unsigned int uiUpperSeam = RingVertex(sU, sU.m_nBranchVertexCount - 1);
                const unsigned int uiLowerSeam = RingVertex(sB, sB.m_nBranchVertexCount - 1);
                for (unsigned int c = 0; c < 4; ++c)
                {
                    unsigned int uiIndex = q[c];
                    if (uiIndex == uiUpperSeam)
                    {
                        uiIndex = RingVertex(sU, 0);
                    }
                    if (uiIndex == uiLowerSeam)
                    {
                        uiIndex = RingVertex(sB, 0);
                    }
                    (*pSubDQuads)[uiOut + c] = uiIndex;
                }
            }
            uiOut += 4;
        }
    }

    // The triangles follow the quads: (p0, p1, p3) and (p3, p1, p2), skipping the degenerate half of a
    // closing triangle.
    cSkin.SetNumIndices(static_cast<unsigned int>(6 * uiQuads));
    unsigned int* pIndices = cSkin.GetIndices();
    unsigned int uiTriangleOut = 0;
    const auto Emit = [&](unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c)
        {
            return;
        }
        pIndices[uiTriangleOut++] = a;
        pIndices[uiTriangleOut++] = b;
        pIndices[uiTriangleOut++] = c;
    };
    for (std::size_t i = 0; i < uiOut; i += 4)
    {
        Emit(pQuads[i], pQuads[i + 1], pQuads[i + 3]);
        Emit(pQuads[i + 3], pQuads[i + 1], pQuads[i + 2]);
    }
    cSkin.SetNumIndices(uiTriangleOut);
}

// --- Bottom spine ------------------------------------------------------------------------------------------------

void CBranchNode::ComputeBottomSpine(SLod& sLod)
{
    sLod.m_pBottomSpine.reset();
    CNode* pParent = GetNodeParent();
    if (pParent == nullptr || !pParent->IsZoneNode())
    {
        return;
    }
    sLod.m_pBottomSpine = std::make_unique<std::vector<CSpineVertex>>();
    const std::vector<CSpineVertex>& vSamples = sLod.m_cGeometry.m_vSamples;
    const std::size_t n = vSamples.size();
    if (n == 0)
    {
        return;
    }
    std::vector<CSpineVertex>& vBottom = *sLod.m_pBottomSpine;
    vBottom.assign(vSamples.rbegin(), vSamples.rend());
    for (std::size_t i = 0; i < n; ++i)
    {
        CSpineVertex& sSample = vBottom[i];
        sSample.m_mFrame.RotateZ(180.0f);
        sSample.m_mFrame.RotateY(180.0f);
        sSample.m_fLength =
            i == 0 ? 0.0f
                   : vBottom[i - 1].m_fLength + vBottom[i - 1].m_vPosition.DistanceTo(sSample.m_vPosition);
        sSample.m_fPercent = 0.0f;
    }
    const float fLength = vBottom.back().m_fLength;
    if (fLength > 0.0f)
    {
        for (CSpineVertex& sSample : vBottom)
        {
            sSample.m_fPercent = sSample.m_fLength / fLength;
        }
    }
}
