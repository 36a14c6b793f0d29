#pragma once
// The effects-mode wind evaluated on the CPU: moves vertices of exported geometry (their positions and
// normals, binormals and tangents) the way the view's effects wind shaders move them, from a copy of the
// wind state manager's effects block. Exports move them four at a time and each frame from several worker
// threads; each thread owns its SWindInputVfx records, and nothing else is shared.

#include "framework/OrlVector.h"
#include "geometry/ColorHelpers.h"

namespace Dravolith
{
class CWindStateMgr;
}

// One branch level's unpacked position and hash, from its packed position, and its unpacked direction,
// from its packed direction (each kept while its own packed value stays).
struct SWindLevelMemoVfx
{
    bool m_bSet = false;
    float m_afPacked[2] = {};
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
    float m_fHash = 0.0f;
};

// What the evaluation worked out from the values that the points of one branch or one leaf share, kept
// in the record so that the next point with the same values takes it instead of working it out again:
// the trunk's two noises (from the block, instance and noise switches), the chain of branch levels (from
// the twelve branch wind values), the last point moved by the branches with its frame rotation (a leaf's
// points all move their anchor), a frond's unpacked direction and base, a leaf's unpacked direction and
// the last leaf rotation (from anchor and extras). Every entry is checked bit for bit against the values
// it came from, so results are those of working everything out, on any thread and whatever the records
// were copied from. Filled and read by WindVfx alone.
struct SWindMemoVfx
{
    bool m_bShared = false;
    float m_afBlock[84] = {};
    float m_afInstance[4] = {};
    bool m_bFastNoise = false;
    float m_fInstanceNoiseScale = 0.0f;
    float m_afTrunkNoise[2] = {};
    // The trunk's bending, from the block and its two noises: the tree's height, the height where the
    // bending starts, and the turns about the up axis and about the axis across the wind per unit height.
    float m_fTrunkHeight = 1.0f;
    float m_fTrunkStart = 0.0f;
    float m_fTrunkTwist = 0.0f;
    float m_fTrunkBend = 0.0f;
    float m_fTrunkTurbulence = 0.0f;

    // Each level's unpacked values on their own: points of different branches that miss the chain still
    // share their outer levels (every point of a tree has the trunk's).
    SWindLevelMemoVfx m_asLevels[4];

    bool m_bChain = false;
    float m_afBranchWind[12] = {};
    OrlVec3 m_vecChainPoint{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecChainAnchor{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecChainDirection{0.0f, 0.0f, 0.0f};
    float m_fChainWeight = 0.0f;
    float m_fChainHash = 0.0f;
    int m_nChainLevel = 1;
    SFloat3x3 m_mtxChain{};
    // The point's own level: its rotation, shortening and the rotation so far after it.
    SFloat3x3 m_mtxLevel{};
    float m_fLevelShorten = 0.0f;
    SFloat3x3 m_mtxAfterLevel{};

    bool m_bPoint = false;
    OrlVec3 m_vecPointIn{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecPointOut{0.0f, 0.0f, 0.0f};
    SFloat3x3 m_mtxPoint{};

    // A frond's unpacked direction and first branch level position, from their packed values.
    bool m_bFrond = false;
    float m_afFrondPacked[2] = {};
    OrlVec3 m_vecFrondDirection{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecFrondBase{0.0f, 0.0f, 0.0f};

    // The last noise that four points side by side took at one point (a level's noise point is often the
    // same for all points: with no flexibility it depends on the level alone).
    bool m_bNoise = false;
    bool m_bNoiseFast = false;
    OrlVec3 m_vecNoisePoint{0.0f, 0.0f, 0.0f};
    float m_fNoise = 0.0f;

    // A leaf's unpacked direction and its angle to the wind (from the packed direction and the block).
    bool m_bLeafDirection = false;
    float m_fLeafDirectionPacked = 0.0f;
    OrlVec3 m_vecLeafDirection{0.0f, 0.0f, 0.0f};
    float m_fLeafWindAngle = 0.0f;

    bool m_bLeaf = false;
    OrlVec3 m_vecLeafAnchor{0.0f, 0.0f, 0.0f};
    float m_afLeafExtras[4] = {};
    int m_nLeafGroup = 0;
    SFloat3x3 m_mtxLeaf{};
};

// One vertex in and out.
struct SWindInputVfx
{
    // Model space, relative to the tree's base; moved in place.
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    // 0 no wind, 1 branch, 2 frond, 3 or 5 leaf of group 1, 4 or 6 leaf of group 2; others count as 1.
    float m_fGeometryType = 1.0f;
    // The leaf's or frond's attachment point.
    OrlVec3 m_vecAnchor{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecNormal{0.0f, 0.0f, 1.0f};
    OrlVec3 m_vecBinormal{0.0f, 1.0f, 0.0f};
    OrlVec3 m_vecTangent{1.0f, 0.0f, 0.0f};
    float m_afCarried[2] = {};
    // Four packed level positions, four packed level directions, four level weights.
    float m_afBranchWind[12] = {};
    // Leaf: amplitude, packed leaf direction, unused, per-leaf offset. Frond: packed direction, weight.
    float m_afExtras[4] = {};
    // The first three values are the instance position.
    float m_afInstance[4] = {};
    bool m_bFastNoise = false;
    float m_fInstanceNoiseScale = 0.0f;
    // A copy of the manager's effects block.
    float m_afBlock[84] = {};
    // Worked-out values that later points may share (see SWindMemoVfx).
    SWindMemoVfx m_sMemo;

    // Copies the effects block of the manager (zeros when it has none).
    void SetBlock(const Dravolith::CWindStateMgr& cManager);
};

// The state of one branch level.
struct SWindBranchStateVfx
{
    OrlVec3 m_vecOffset{0.0f, 0.0f, 0.0f};
    float m_fIndependence = 0.0f;
    float m_fBend = 0.0f;
    float m_fTurbulence = 0.0f;
    float m_fFlexibility = 0.0f;
    float m_fMaxBranchLength = 0.0f;
};

// Moves the vertex by its geometry type.
void WindVfx(SWindInputVfx& sInput);
// Moves four vertices as WindVfx moves each of them in turn, with the same bits; the first record's memo
// serves all four (the others' memos are not read). Four vertices whose chains are all different, or all
// one, have their branch motion evaluated side by side in SSE lanes (leaf and frond motions stay per
// vertex); four that repeat one another's values go one by one through the memo.
void WindVfx4(SWindInputVfx (&asInputs)[4]);
// The point moved by the branch levels and the trunk; turns the record's frame vectors.
OrlVec3 WindBranchVfx(SWindInputVfx& sInput, const OrlVec3& vecPoint);
// The motion of one branch level: the moved vector; mtxAccumulated takes the level's rotation.
OrlVec3 WindBranchByLevelVfx(const SWindInputVfx& sInput, const SWindBranchStateVfx& sLevel,
                             const OrlVec3& vecVector, const OrlVec3& vecAnchor, const OrlVec3& vecDirection,
                             float fWeight, float fHash, SFloat3x3& mtxAccumulated);
