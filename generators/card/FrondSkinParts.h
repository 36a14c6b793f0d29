#pragma once
// What the frond's two skin builders (the ribbed grid and the bent mesh) share: the colour bytes, the
// wind records of a wind mode, and a rib read at a planned tap. Defined in CFrondNodeSkin.cpp.

#include "generators/card/CFrondNode.h"

#include <cstdint>
#include <vector>

namespace dvfrond
{
// A channel value as a colour byte: 255 from 1 up, 0 from 0 down (and for NaN), rounded between.
std::uint8_t ColorByte(float fValue);
// The low eight bits of trunc(fValue); values beyond the range of a 64-bit count and NaN give 0.
std::uint8_t LowByte(float fValue);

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

float Blend(float a, float b, float t);
OrlVec3 Blend(const OrlVec3& a, const OrlVec3& b, float t);

// The rib at a planned tap, blended as CSpineVertex::Lerp blends these words; without bFrame the frame is
// left as it was (for reads that take only the place, growth and wind).
void SampleRib(const std::vector<CSpineVertex>& vRib, const SSpineTap& sTap, Dravolith::EWindMode eMode,
               SRibPoint& sPoint, bool bFrame = true);
} // namespace dvfrond
