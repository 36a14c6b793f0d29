#pragma once
// What the frond's two skin builders (the ribbed grid and the bent mesh) share: the colour bytes, the
// wind records of a wind mode, and a rib read at a planned tap. The small helpers are inline, since the
// skins call them for every vertex; the others are defined in CFrondNodeSkin.cpp.

#include "generators/card/CFrondNode.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace dvfrond
{
// A channel value as a colour byte: 255 from 1 up, 0 from 0 down (and for NaN), rounded between.
inline std::uint8_t ColorByte(float fValue)
{
    if (!(fValue > 0.0f))
    {
        return 0;
    }
    if (fValue >= 1.0f)
    {
        return 255;
    }
    return static_cast<std::uint8_t>(static_cast<int>(255.0f * fValue + 0.5f));
}

// The low eight bits of trunc(fValue); values beyond the range of a 64-bit count and NaN give 0.
inline std::uint8_t LowByte(float fValue)
{
    if (!(std::fabs(fValue) < 9.0e18f))
    {
        return 0;
    }
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(fValue)) & 0xFFu);
}

// The wind records that a wind mode reads.
struct SWindRecords
{
    int m_nWeight;
    int m_nCross;
    int m_nBoost;
};
SWindRecords WindRecords(Dravolith::EWindMode eMode);

// What a skin vertex takes from its rib: the sample LerpSpine gives at the column's percent, of the words
// the skin reads.
struct SRibPoint
{
    OrlMatrix3 m_mFrame{true};
    OrlVec3 m_vPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vGrowth{0.0f, 0.0f, 0.0f};
    float m_fPercent = 0.0f;
    SBranchWindData m_sWindData;
};

// a + t (b - a), per component; inline, since the skins blend every vertex's words with it.
inline float Blend(float a, float b, float t)
{
    return a + t * (b - a);
}

inline OrlVec3 Blend(const OrlVec3& a, const OrlVec3& b, float t)
{
    return OrlVec3(Blend(a.x, b.x, t), Blend(a.y, b.y, t), Blend(a.z, b.z, t));
}

// The rib at a planned tap, blended as CSpineVertex::Lerp blends these words; without bFrame the frame is
// left as it was (for reads that take only the place, growth and wind).
void SampleRib(const std::vector<CSpineVertex>& vRib, const SSpineTap& sTap, Dravolith::EWindMode eMode,
               SRibPoint& sPoint, bool bFrame = true);

// SampleRib with the frame, except that a blended frame is left as the element-wise blend: the answer
// tells whether the frame still has to be made orthonormal (OrlMatrix3::OrthoNormalize, or
// OrlMatrix3::OrthoNormalizeAll for many reads at once) to be SampleRib's.
bool SampleRibFrameUnnormalized(const std::vector<CSpineVertex>& vRib, const SSpineTap& sTap,
                                Dravolith::EWindMode eMode, SRibPoint& sPoint);
} // namespace dvfrond
