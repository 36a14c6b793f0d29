#pragma once
// The legacy wind (modes LEGACY_CUSTOM to LEGACY_PALM) evaluated on the CPU: moves one point of exported
// geometry the way the view's legacy wind shaders move it, from a copy of the wind state manager's
// legacy block (rows 0-14) and its legacy option flags. The result is an offset, the sum of the global
// motion, the two branch levels, the frond ripple and the leaf motion (ripple, tumble, twitch), each
// switched by the option flags and each computed from the unmoved record (branch level 2 alone sees the
// position that level 1 produced). Only positions come out.
//
// A motion that would have to normalise a vector of zero length (a tumble axis along the wind, a point
// at its leaf's anchor, a zero branch direction, a point at the tree's base) leaves the point where that
// motion found it; a negative exponent counts as 0. So no NaN comes from the evaluation itself.
//
// Threading: pure functions of their arguments; exports call them from several worker threads, each
// with its own record.

#include "framework/OrlVector.h"

struct SExportSpineVertex;
struct SExportVertex;

namespace Dravolith
{
class CWindStateMgr;
}

// One branch level of a point, decoded from a packed weight-and-phase float p and a packed direction q.
struct SWindBranchVertexLegacy
{
    // floor(p) / 1000.
    float m_fWeight = 0.0f;
    // UnpackNormalizedFloat (q).
    OrlVec3 m_vecDirection{0.0f, 0.0f, 0.0f};
    // q itself, a phase of the turbulence.
    float m_fPackedDirection = 0.0f;
    // (p - floor(p)) * 100.
    float m_fPhaseOffset = 0.0f;

    static SWindBranchVertexLegacy Decode(float p, float q);
};

// The state of one branch level: rows 4-5 of the legacy block for level 1, rows 6-7 for level 2.
struct SWindBranchStateLegacy
{
    float m_fPhase = 0.0f;
    float m_fDistance = 0.0f;
    float m_fTwitch = 0.0f;
    float m_fTwitchFreqScale = 0.0f;
    float m_fWhip = 0.0f;
    float m_fDirectionAdherence = 0.0f;
    float m_fTurbulence = 0.0f;
    float m_fUnused = 0.0f;

    // nLevel 0 or 1.
    static SWindBranchStateLegacy FromBlock(const float* pBlock, int nLevel);
};

// The flags of one branch level, BRANCH_1_SIMPLE ... BRANCH_1_OSC_COMPLEX or the level-2 ones.
struct SWindBranchOptionsLegacy
{
    bool m_bSimple = false;
    bool m_bDirectional = false;
    bool m_bDirectionalFrond = false;
    bool m_bTurbulence = false;
    bool m_bWhip = false;
    bool m_bOscComplex = false;

    static SWindBranchOptionsLegacy FromOptions(const bool* pOptions, int nLevel);
};

// The state of one leaf group: rows 8-10 of the legacy block for group 1, rows 11-13 for group 2.
struct SWindLeafStateLegacy
{
    float m_fRipplePhase = 0.0f;
    float m_fRippleDistance = 0.0f;
    float m_fLeewardScalar = 1.0f;
    float m_fTumblePhase = 0.0f;
    float m_fTumbleFlip = 0.0f;
    float m_fTumbleTwist = 0.0f;
    float m_fTumbleDirectionAdherence = 0.0f;
    float m_fTwitchThrow = 0.0f;
    float m_fTwitchSharpness = 0.0f;
    float m_fTwitchPhase = 0.0f;
    float m_afUnused[2] = {};

    // nGroup 0 or 1.
    static SWindLeafStateLegacy FromBlock(const float* pBlock, int nGroup);
};

// The flags of one leaf group: LEAF_RIPPLE_VERTEX_NORMAL_1 ... LEAF_OCCLUSION_1 or the group-2 ones.
struct SWindLeafOptionsLegacy
{
    bool m_bRippleVertexNormal = false;
    bool m_bRippleComputed = false;
    bool m_bTumble = false;
    bool m_bTwitch = false;
    bool m_bOcclusion = false;

    static SWindLeafOptionsLegacy FromOptions(const bool* pOptions, int nGroup);
};

// One point in.
struct SWindInputLegacy
{
    static constexpr int c_nOptions = 27;
    static constexpr int c_nBlock = 60;

    // Model space, relative to the tree's base.
    OrlVec3 m_vecPosition{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecNormal{0.0f, 0.0f, 0.0f};
    OrlVec3 m_vecTangent{0.0f, 0.0f, 0.0f};
    OrlVec2 m_vecTexCoord{0.0f, 0.0f};
    // The leaf centre or the geometry's anchor.
    OrlVec3 m_vecAnchor{0.0f, 0.0f, 0.0f};
    // 0 none, 1 branch, 2 frond, 3 or 5 leaf of group 1, 4 or 6 leaf of group 2.
    float m_fGeometryType = 0.0f;
    // 1 for a point of a chunk of the second leaf group, else 0.
    float m_fLeafGroup2 = 0.0f;
    // From wind floats 0 and 1, and 2 and 3.
    SWindBranchVertexLegacy m_asBranch[2];
    // Wind floats 4 to 15: 4-6 the two-sided frond ripple direction, 7 the frond ripple weight, 8 the
    // two-sided ripple coordinate, 9 the leaf wind weight, 10-12 the leaf's twist axis, 13-15 the
    // computed ripple direction.
    float m_afWind[12] = {};
    // The first three values are the instance position.
    float m_afInstance[4] = {};
    // The legacy option flags GLOBAL_WIND ... FROND_RIPPLE_ADJUST_LIGHTING.
    bool m_abOptions[c_nOptions] = {};
    // Rows 0-14 of the manager's legacy block.
    float m_afBlock[c_nBlock] = {};
    // Each branch level's last unpacked direction with the packed value (its bits) it came from: the
    // points of one branch share their packed directions, and the unpacking is the dear part of their
    // decoding. Filled and read by SetVertex and SetSpineSample alone; a record copied from another keeps
    // entries that still hold.
    bool m_abDirectionKept[2] = {};
    float m_afDirectionPacked[2] = {};
    OrlVec3 m_avecDirectionKept[2];

    // Wind float nIndex (4 to 15).
    float Wind(int nIndex) const { return m_afWind[nIndex - 4]; }
    // Copies the option flags and the legacy block of the manager (zeros when it is not in a legacy
    // mode).
    void SetManager(const Dravolith::CWindStateMgr& cManager);
    // The point from an export vertex: position anchor + offset, its frame, texture coordinates, anchor,
    // geometry type and wind floats. The instance, flags and block stay.
    void SetVertex(const SExportVertex& sVertex);
    // A spine sample: its position and wind floats as a branch point, everything else zero.
    void SetSpineSample(const SExportSpineVertex& sSample);

private:
    // m_asBranch[nLevel] from p and q as SWindBranchVertexLegacy::Decode gives it.
    void DecodeBranch(int nLevel, float p, float q);
};

// The wave helpers, component by component: |2 fract(x + 0.5) - 1|; x^2 (3 - 2x); and
// 2 (CubicSmooth (TriangleWave (x)) - 0.5), a cosine-like wave of period 1, -1 at whole numbers.
OrlVec4 WindUtil_TriangleWave(const OrlVec4& x);
OrlVec4 WindUtil_CubicSmooth(const OrlVec4& x);
OrlVec4 WindUtil_TrigApproximate(const OrlVec4& x);

// 1 - (sin(0.1 c d + b) sin(0.1 a + b))^2 d.
float WindTurbulenceLegacy(float a, float b, float c, float d);

// The whole offset of the point: new position = position + offset.
OrlVec3 WindLegacy(const SWindInputLegacy& sInput);
// The global offset (only horizontal unless GLOBAL_PRESERVE_SHAPE keeps the distance from the base).
OrlVec3 WindGlobalBehaviorLegacy(const SWindInputLegacy& sInput);
// The offsets of branch levels 1 and 2, level 2 evaluated at the position level 1 gave.
OrlVec3 WindBranchBehaviorLegacy(const SWindInputLegacy& sInput);
// The oscillation value of a branch level at strength fStrength; q receives the wave values.
float WindOscillateBranchLegacy(const SWindBranchStateLegacy& sState, const SWindBranchVertexLegacy& sVertex,
                                const SWindBranchOptionsLegacy& sOptions, float fStrength, OrlVec4& q);
OrlVec3 WindSimpleBranchLegacy(const SWindInputLegacy& sInput, const SWindBranchStateLegacy& sState,
                               const SWindBranchOptionsLegacy& sOptions,
                               const SWindBranchVertexLegacy& sVertex);
OrlVec3 WindDirectionalBranchLegacy(const SWindInputLegacy& sInput, const SWindBranchStateLegacy& sState,
                                    const SWindBranchOptionsLegacy& sOptions,
                                    const SWindBranchVertexLegacy& sVertex);
OrlVec3 WindDirectionalBranchFrondStyleLegacy(const SWindInputLegacy& sInput,
                                              const SWindBranchStateLegacy& sState,
                                              const SWindBranchOptionsLegacy& sOptions,
                                              const SWindBranchVertexLegacy& sVertex);
OrlVec3 WindFrondRippleOneSidedLegacy(const SWindInputLegacy& sInput);
OrlVec3 WindFrondRippleTwoSidedLegacy(const SWindInputLegacy& sInput);
// Ripple plus tumble of a leaf point; vecNormal and vecTangent receive the turned frame.
OrlVec3 WindLeafLegacy(const SWindInputLegacy& sInput, OrlVec3& vecNormal, OrlVec3& vecTangent,
                       const SWindLeafStateLegacy& sState, const SWindLeafOptionsLegacy& sOptions,
                       const OrlVec3& vecAnchor);
// fScale is the leaf weight, fPhaseOffset the point's ripple phase.
OrlVec3 WindLeafRippleLegacy(const SWindInputLegacy& sInput, const SWindLeafStateLegacy& sState, float fScale,
                             bool bVertexNormal, float fPhaseOffset);
// fPhaseOffset is the leaf's tumble phase, the same for all its points.
OrlVec3 WindLeafTumbleLegacy(const SWindInputLegacy& sInput, OrlVec3& vecNormal, OrlVec3& vecTangent,
                             const SWindLeafStateLegacy& sState, const SWindLeafOptionsLegacy& sOptions,
                             float fScale, const OrlVec3& vecAnchor, float fPhaseOffset);
float WindLeafTwitchLegacy(const SWindInputLegacy& sInput, const SWindLeafStateLegacy& sState,
                           float fPhaseOffset);
