/*
 * Blends two spine samples into a new one, with file-local helpers for floats, vectors and packed
 * colours. The result starts from the member defaults, so a field that Lerp does not assign, such
 * as m_nFirstIndex, keeps its default instead of a value from either input. Both inputs are only
 * read.
 */
#include "model/node/CSpineVertex.h"

#include <cmath>

namespace
{
float LerpFloat(float a, float b, float t)
{
    return a + t * (b - a);
}

OrlVec3 LerpVec3(const OrlVec3& a, const OrlVec3& b, float t)
{
    return OrlVec3(LerpFloat(a.x, b.x, t), LerpFloat(a.y, b.y, t), LerpFloat(a.z, b.z, t));
}

// Each 8-bit channel on its own: (ca + (cb - ca) t) 255 + 0.5 truncated, low 8 bits.
std::uint32_t LerpColour(std::uint32_t uiA, std::uint32_t uiB, float t)
{
    std::uint32_t uiResult = 0;
    for (int nShift = 0; nShift < 32; nShift += 8)
    {
        const float fA = static_cast<float>((uiA >> nShift) & 0xFFu) / 255.0f;
        const float fB = static_cast<float>((uiB >> nShift) & 0xFFu) / 255.0f;
        // Halves round up: 0 and 255 at t = 0.5 give 127.5 + 0.5 = 128. An overshoot wraps instead
        // of saturating: the same pair at t = 2 gives 510, whose low 8 bits are 254.
        const float fValue = std::trunc((fA + (fB - fA) * t) * 255.0f + 0.5f);
        // Only a t far outside 0..1 leaves the range; such a channel is 0 rather than undefined.
        const std::uint32_t uiChannel =
            std::fabs(fValue) < 2147483648.0f
                ? static_cast<std::uint32_t>(static_cast<std::int32_t>(fValue)) & 0xFFu
                : 0u;
        uiResult |= uiChannel << nShift;
    }
    return uiResult;
}
} // namespace

CSpineVertex CSpineVertex::Lerp(const CSpineVertex& a, const CSpineVertex& b, float t,
                                Dravolith::EWindMode eMode)
{
    CSpineVertex cResult;
    for (int i = 0; i < 9; ++i)
    {
        cResult.m_mFrame[i] = LerpFloat(a.m_mFrame[i], b.m_mFrame[i], t);
    }
    // Has to follow the loop: blending elements shortens the axes, so two unit axes 90 degrees
    // apart average to a length of about 0.71.
    cResult.m_mFrame.OrthoNormalize();
    cResult.m_vPosition = LerpVec3(a.m_vPosition, b.m_vPosition, t);
    cResult.m_vGrowth = LerpVec3(a.m_vGrowth, b.m_vGrowth, t);
    cResult.m_fLength = LerpFloat(a.m_fLength, b.m_fLength, t);
    // Needs no total length: for two samples of one spine, length and percent are both linear in
    // t, so their ratio holds.
    cResult.m_fPercent = LerpFloat(a.m_fPercent, b.m_fPercent, t);
    cResult.m_fDisplacementScale = LerpFloat(a.m_fDisplacementScale, b.m_fDisplacementScale, t);
    cResult.m_fRadius = LerpFloat(a.m_fRadius, b.m_fRadius, t);
    cResult.m_fBaseRadius = LerpFloat(a.m_fBaseRadius, b.m_fBaseRadius, t);
    cResult.m_fBaseVUnadjusted = LerpFloat(a.m_fBaseVUnadjusted, b.m_fBaseVUnadjusted, t);
    cResult.m_fBaseV = LerpFloat(a.m_fBaseV, b.m_fBaseV, t);
    cResult.m_fDetailV = LerpFloat(a.m_fDetailV, b.m_fDetailV, t);
    // The ring stays the first sample's; a blended sample has no frond vertices of its own.
    cResult.m_nBranchVertexStart = a.m_nBranchVertexStart;
    cResult.m_nBranchVertexCount = a.m_nBranchVertexCount;
    cResult.m_nFrondVertexStart = 0;
    cResult.m_nFrondVertexCount = 0;
    cResult.m_sWindData = SBranchWindData::Lerp(a.m_sWindData, b.m_sWindData, t, eMode);
    cResult.m_uiColor = LerpColour(a.m_uiColor, b.m_uiColor, t);
    return cResult;
}
