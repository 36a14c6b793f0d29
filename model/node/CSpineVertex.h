#pragma once
// CSpineVertex: one sample along the spine of a generated node: where the spine is, which way it points,
// how thick it is there, how far along it lies, which skin vertices were built from it, and the wind
// data, texture V values and colour that the mesh around it inherits. Spine-based kinds keep their
// spines as ordered vectors of these records and hand them out through CNode::GetSpineInfo; placement
// reads the end samples' radii to decide where extensions may grow.
//
// A plain value type: it owns nothing and is copied member by member. Its wind record starts with the
// defaults of the published wind mode (see SBranchWindData).

#include "framework/EWindMode.h"
#include "framework/OrlMatrix.h"
#include "framework/OrlVector.h"
#include "geometry/SBranchWindData.h"

#include <cstdint>

class CSpineVertex
{
public:
    // The sample between a (t = 0) and b (t = 1): the frame blended element by element and made
    // orthonormal; position, growth, lengths, radii and V values blended; a's ring range; frond range 0
    // and 0; the wind record blended in the mode (the caller's model's); each colour channel rounded;
    // both flags clear. t is not clamped.
    static CSpineVertex Lerp(const CSpineVertex& a, const CSpineVertex& b, float t,
                             Dravolith::EWindMode eMode);

    // Orientation at the sample; its Z axis is the spine direction.
    OrlMatrix3 m_mFrame;
    SBranchWindData m_sWindData;
    // Position in the node's space.
    OrlVec3 m_vPosition{0.0f, 0.0f, 0.0f};
    // Unit direction from the previous sample times the growth amount; zero where growth is off.
    OrlVec3 m_vGrowth{0.0f, 0.0f, 0.0f};
    // Distance along the spine from the first sample, and that distance over the whole length.
    float m_fLength = 0.0f;
    float m_fPercent = 0.0f;
    float m_fDisplacementScale = 1.0f;
    // Radius of the ring at the sample, and the radius first computed from the radius profile.
    float m_fRadius = 0.0f;
    float m_fBaseRadius = 0.0f;
    // The sample's ring in the branch skin, and its frond vertices (-1: none).
    std::int32_t m_nBranchVertexStart = -1;
    std::int32_t m_nBranchVertexCount = 0;
    std::int32_t m_nFrondVertexStart = -1;
    std::int32_t m_nFrondVertexCount = 0;
    float m_fBaseVUnadjusted = 0.0f;
    float m_fBaseV = 0.0f;
    float m_fDetailV = 0.0f;
    // Where the triangles of the segment to the next sample begin in the index list.
    std::int32_t m_nFirstIndex = 0;
    // Red in bits 0-7 up to alpha in bits 24-31; opaque black.
    std::uint32_t m_uiColor = 0xFF000000u;
    // The frond guide pass dropped the sample.
    bool m_bNoFrond = false;
    // The spine pass moved the sample out of a collision object.
    bool m_bCollided = false;
};
