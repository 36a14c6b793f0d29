#pragma once
// SLocation: the placement record of one child on one parent node. A generator fills a vector of them
// for each parent node (its placement modes, the parent's anchors, projector hits and the parent's
// stored click places), and the parent's child placement turns record i into the child with seed id i,
// copying the fields below into it. A plain value type: every placement source starts from the
// defaults here and sets what it knows.

#include <cstdint>

class CGenerator;
class CNode;

struct SLocation
{
    // Bits of m_ucFlags.
    enum EFlags : std::uint8_t
    {
        // The child exists but is pruned.
        LOCATION_PRUNED = 1u << 0,
        // The child continues its parent as an extension.
        LOCATION_EXTENSION = 1u << 1,
        // Season marks of the batched kinds.
        LOCATION_SEASON_A = 1u << 2,
        LOCATION_SEASON_B = 1u << 3,
        // The child starts from its parent's own start point and frame.
        LOCATION_PARENT_GENERATION = 1u << 4,
        // A surface spot: the child starts at the alternate anchor index and start percents (a triangle
        // and two barycentric coordinates) instead of the ordinary ones.
        LOCATION_ALT_ANCHOR = 1u << 5,
        LOCATION_SIBLING_EXTENSIONS = 1u << 6,
        // Placed by a projector ray: m_nRayHitIndex is valid.
        LOCATION_RAY_HIT = 1u << 7
    };

    float m_fAbsoluteStartPercent = 0.0f;
    float m_fRelativeStartPercent = 0.0f;
    float m_fAngleStartPercent = 0.0f;
    float m_fLocalSizeScalar = 1.0f;
    // The generator that placed the record and creates its child (not owned).
    CGenerator* m_pGenerator = nullptr;
    // Set by the batched kinds only (not owned).
    CNode* m_pNode = nullptr;
    float m_fSink = 0.0f;
    int m_nReserved1 = -1;
    int m_nBatchIndex = -1;
    int m_nSide = 2;
    float m_fSeasonPercent = 0.0f;
    int m_nSpineInfoIndex = 0;
    float m_fKnockoutPriority = 0.5f;
    int m_nReserved2 = 0;
    unsigned int m_uiChildSeed = 0;
    int m_nAnchorIndex = -1;
    int m_nAltAnchorIndex = 0;
    float m_fAltAbsoluteStartPercent = 0.0f;
    float m_fAltRelativeStartPercent = 0.0f;
    int m_nRayHitIndex = -1;
    std::uint8_t m_ucFlags = 0;

    bool HasFlag(EFlags eFlag) const { return (m_ucFlags & eFlag) != 0; }
    void SetFlag(EFlags eFlag, bool bOn)
    {
        m_ucFlags = static_cast<std::uint8_t>(bOn ? (m_ucFlags | eFlag) : (m_ucFlags & ~eFlag));
    }
};
