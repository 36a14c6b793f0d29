/*
 * Computes how far a tree point moves in the legacy wind modes, as a sum of offsets from its rest
 * position. The input record is filled first: SetManager copies the constants and options,
 * SetVertex or SetSpineSample decodes one point, and the instance position has to be in place too.
 * WindLegacy then adds the global sway, the two branch levels and, depending on the geometry type,
 * a frond ripple or the leaf motion. Small state and option records, cut from the shared block by
 * level or group, feed the single motions. Most functions return offsets, so a result must be
 * added to the position.
 */
#include "scene/WindLegacy.h"

#include "framework/OrlMathConstants.h"
#include "geometry/CTreeGeometry.h"
#include "geometry/ColorHelpers.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindSimd.h"
#include "scene/WindUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;

float Fract(float x)
{
    return WindFract1(x);
}

// Has period 1 and stays in 0 to 1: x = 0 gives 0, 0.25 gives 0.5 and 0.5 gives 1.
float Triangle(float x)
{
    return std::fabs(2.0f * Fract(x + 0.5f) - 1.0f);
}

// Keeps 0 and 1 and flattens the curve at both ends; 0.25 becomes 0.0625 * 2.5 = 0.15625.
float Smooth(float x)
{
    return x * x * (3.0f - 2.0f * x);
}

float Trig(float x)
{
    return WindTrig1(x);
}

// The wave of four values straight from registers (a vector built in memory from four scalar stores
// and loaded whole stalls the load).
OrlVec4 Trig4(float x, float y, float z, float w)
{
    alignas(16) float af[4];
    // _mm_set_ps takes the highest lane first, hence the reversed arguments; the aligned store
    // then puts x at af[0].
    _mm_store_ps(af, WindTrig4(_mm_set_ps(w, z, y, x)));
    return OrlVec4(af[0], af[1], af[2], af[3]);
}

// The packed unit direction of the branch levels, bit for bit the geometry's UnpackNormalizedFloat
// (fractions of 0.01 q, q and 100 q in double precision, normalised; zero stays zero) with the fractions
// taken inline.
OrlVec3 UnpackDirection(float fPacked)
{
    const double d = fPacked;
    // Each fraction in 0 to 1 is spread to -1 to 1. A packed 0 is thus not a zero direction: it
    // gives (-1, -1, -1) before normalising.
    const float x = 2.0f * (WindModfFraction(0.01 * d) - 0.5f);
    const float y = 2.0f * (WindModfFraction(d) - 0.5f);
    const float z = 2.0f * (WindModfFraction(100.0 * d) - 0.5f);
    const float fLengthSquared = x * x + y * y + z * z;
    if (fLengthSquared == 0.0f)
        return OrlVec3(x, y, z);
    // The three divisions at once (each lane the same quotient).
    alignas(16) float af[4];
    _mm_store_ps(af, _mm_div_ps(_mm_set_ps(0.0f, z, y, x), _mm_set1_ps(std::sqrt(fLengthSquared))));
    return OrlVec3(af[0], af[1], af[2]);
}

OrlVec3 RowXyz(const float* pBlock, int nRow)
{
    // A row is four floats, of which the fourth is left out here: row 1 is read from floats 4, 5
    // and 6.
    return OrlVec3(pBlock[4 * nRow], pBlock[4 * nRow + 1], pBlock[4 * nRow + 2]);
}

OrlVec3 Instance(const SWindInputLegacy& s)
{
    return OrlVec3(s.m_afInstance[0], s.m_afInstance[1], s.m_afInstance[2]);
}

// x (in [0, 1]) to the power e; an exponent below 0 counts as 0 (no pole at a factor of 0). The ends
// need no power: 1 stays 1 and 0 stays 0 for a positive exponent.
float Power(float x, float e)
{
    const float f = std::max(e, 0.0f);
    if (x == 1.0f || (x == 0.0f && f > 0.0f))
        return x;
    // With an exponent of 0 even x = 0 comes here and gives 1, so the factor is then 1 everywhere.
    return std::pow(x, f);
}

// The turbulence factor of the directional motions, with the whip's share.
float DirectionalFactor(const SWindInputLegacy& s, const SWindBranchStateLegacy& sState,
                        const SWindBranchOptionsLegacy& sOptions, const SWindBranchVertexLegacy& sVertex,
                        float fFirst, const OrlVec4& q)
{
    // q must already hold the waves of WindOscillateBranchLegacy for the same level, because the
    // whip's share reads q.w. The whip is added on top of the turbulence, so the result can exceed
    // 1.
    float k = 1.0f;
    if (sOptions.m_bTurbulence)
        k = WindTurbulenceLegacy(fFirst, sVertex.m_fPackedDirection, s.m_afBlock[7], sState.m_fTurbulence);
    // The packed direction serves as a phase here, unpacked or not, so that branches with
    // different directions do not flutter together.
    if (sOptions.m_bWhip)
        k += s.m_afBlock[3] * q.w * sState.m_fWhip;
    return k;
}

// The frond-style motion of a point at P (the record's position, or where branch level 1 moved it).
OrlVec3 FrondStyleAt(const SWindInputLegacy& s, const OrlVec3& P, const SWindBranchStateLegacy& sState,
                     const SWindBranchOptionsLegacy& sOptions, const SWindBranchVertexLegacy& sVertex)
{
    OrlVec4 q;
    const float fOsc = WindOscillateBranchLegacy(sState, sVertex, sOptions, s.m_afBlock[3], q);
    const float k =
        DirectionalFactor(s, sState, sOptions, sVertex, sState.m_fPhase + 2.0f * sVertex.m_fPhaseOffset, q);
    const float m = sVertex.m_fWeight;
    const OrlVec3 K = RowXyz(s.m_afBlock, 1);
    const OrlVec3 P1 = P + sVertex.m_vecDirection * (m * fOsc * sState.m_fDistance);
    // Pulls the oscillated point towards the anchor K by a fraction: 0 leaves it at P1, 1 puts it
    // on K. Since the weight scales both steps, a point of weight 0 stays put.
    const OrlVec3 P2 = P1 + (K - P1) * (sState.m_fDirectionAdherence * k * m);
    return P2 - P;
}

// One level's offset at P; only the frond-style motion depends on the position.
OrlVec3 BranchLevel(const SWindInputLegacy& s, const OrlVec3& P, int nLevel)
{
    const SWindBranchOptionsLegacy sOptions = SWindBranchOptionsLegacy::FromOptions(s.m_abOptions, nLevel);
    // Skips cutting out the state for a level without motion.
    if (!sOptions.m_bSimple && !sOptions.m_bDirectional && !sOptions.m_bDirectionalFrond)
        return OrlVec3(0.0f, 0.0f, 0.0f);
    const SWindBranchStateLegacy sState = SWindBranchStateLegacy::FromBlock(s.m_afBlock, nLevel);
    const SWindBranchVertexLegacy& sVertex = s.m_asBranch[nLevel];
    // The order decides when several options are set: simple wins over directional, and
    // directional over frond style.
    if (sOptions.m_bSimple)
        return WindSimpleBranchLegacy(s, sState, sOptions, sVertex);
    if (sOptions.m_bDirectional)
        return WindDirectionalBranchLegacy(s, sState, sOptions, sVertex);
    return FrondStyleAt(s, P, sState, sOptions, sVertex);
}
// The tumble; the turned frame only when bFrame (the whole offset needs none).
template <bool bFrame>
OrlVec3 TumbleAt(const SWindInputLegacy& s, OrlVec3& vecNormal, OrlVec3& vecTangent,
                 const SWindLeafStateLegacy& sState, const SWindLeafOptionsLegacy& sOptions, float fScale,
                 const OrlVec3& A, float fPhaseOffset)
{
    if (bFrame)
    {
        // Copied before any early return, so the caller gets the rest frame whenever the tumble
        // does not apply. Without bFrame the two output vectors are never written.
        vecNormal = s.m_vecNormal;
        vecTangent = s.m_vecTangent;
    }
    if (!sOptions.m_bTumble)
        return OrlVec3(0.0f, 0.0f, 0.0f);
    const float fPhase = sState.m_fTumblePhase;
    const float o = fPhaseOffset;
    const float T1 = Trig(fPhase + o);
    const float T2 = Trig(0.75f * fPhase - o);
    const OrlVec3& P = s.m_vecPosition;
    const OrlVec3 v = P - A;
    const OrlVec3 e(s.Wind(10), s.Wind(11), s.Wind(12));
    const OrlVec3 W = RowXyz(s.m_afBlock, 0);
    const SFloat3x3 M1 =
        WindUtil_RotationMatrix(e.x, e.y, e.z, fScale * sState.m_fTumbleTwist * (T1 + T2 * T2));
    // Rounding can push the dot product of two unit vectors slightly past 1, outside the range
    // meant for the angle formula below.
    const float d = std::clamp(e.Dot(W), -1.0f, 1.0f);
    // The cross product vanishes when the leaf's axis and the wind are parallel; the z term then
    // still supplies an axis.
    const OrlVec3 c = e.Cross(W) + OrlVec3(0.0f, 0.0f, d);
    const float fAxis = c.Length();
    // No axis to turn about: the tumble leaves the leaf as it is.
    if (!(fAxis > 0.0f))
        return OrlVec3(0.0f, 0.0f, 0.0f);
    const OrlVec3 bAxis = c / fAxis;
    const float fAlpha = (-0.6981317f * d * d - 0.8726646f) * d + 0.5f * c_fPi;
    const float j = sOptions.m_bTwitch ? WindLeafTwitchLegacy(s, sState, o) : 0.0f;
    const SFloat3x3 M2 = WindUtil_RotationMatrix(
        bAxis.x, bAxis.y, bAxis.z,
        fScale * (fAlpha * sState.m_fTumbleDirectionAdherence + sState.m_fTumbleFlip * (T2 - T1 * T1) + j));
    const SFloat3x3 M = WindUtil_Multiply(M1, M2);
    if (bFrame)
    {
        vecNormal = WindUtil_Times(s.m_vecNormal, M);
        vecTangent = WindUtil_Times(s.m_vecTangent, M);
    }
    // A point on the anchor has no arm to turn, so its offset is 0, but its normal and tangent
    // have already been turned above.
    const float fLength = v.Length();
    if (!(fLength > 0.0f))
        return OrlVec3(0.0f, 0.0f, 0.0f);
    const OrlVec3 vTurned = WindUtil_Times(v, M);
    const float fTurned = vTurned.Length();
    if (!(fTurned > 0.0f))
        return OrlVec3(0.0f, 0.0f, 0.0f);
    // Rescaling to the old arm length keeps the leaf from growing or shrinking, even if the
    // combined matrix is not an exact rotation.
    return A + vTurned * (fLength / fTurned) - P;
}

template <bool bFrame>
OrlVec3 LeafAt(const SWindInputLegacy& s, OrlVec3& vecNormal, OrlVec3& vecTangent,
               const SWindLeafStateLegacy& sState, const SWindLeafOptionsLegacy& sOptions, const OrlVec3& A)
{
    float k = s.Wind(9);
    if (sOptions.m_bOcclusion)
    {
        const OrlVec3 W = RowXyz(s.m_afBlock, 0);
        const float fHorizontal = std::sqrt(A.x * A.x + A.y * A.y);
        // An anchor on the vertical axis has no side of the trunk: the dot product counts as 0.
        const float fDot = fHorizontal > 0.0f ? (W.x * A.x + W.y * A.y) / fHorizontal : 0.0f;
        // An anchor on the side the wind blows towards has a dot of 1, so m = 0 and the full
        // leeward scalar applies; on the windward side m = 1 and k is unchanged. Crosswind, a
        // scalar of 0.4 gives 0.5 + 0.5 * 0.4 = 0.7.
        const float m = 0.5f * (1.0f - fDot);
        k *= m + (1.0f - m) * sState.m_fLeewardScalar;
    }
    const OrlVec3 I = Instance(s);
    const OrlVec3& P = s.m_vecPosition;
    OrlVec3 vecOffset(0.0f, 0.0f, 0.0f);
    if (sOptions.m_bRippleVertexNormal || sOptions.m_bRippleComputed)
    {
        // The vertex position is part of this phase, so the points of one leaf ripple at different
        // times. With both ripple options set, the vertex normal is used.
        const float rho = 10.0f * ((I.x + A.x + P.x) + (I.y + A.y + P.y) + (I.z + A.z + P.z));
        vecOffset = WindLeafRippleLegacy(s, sState, k, sOptions.m_bRippleVertexNormal, rho);
    }
    // Built from the instance and the anchor alone, so all points that share an anchor tumble
    // together as one rigid leaf.
    const float o = 10.0f * ((I.x + A.x) + (I.y + A.y) + (I.z + A.z));
    return vecOffset + TumbleAt<bFrame>(s, vecNormal, vecTangent, sState, sOptions, k, A, o);
}

} // namespace

namespace
{
// The level from p and q with q's unpacked direction.
SWindBranchVertexLegacy DecodeWith(float p, float q, const OrlVec3& vecDirection)
{
    SWindBranchVertexLegacy v;
    // One float carries two values: the whole part is the weight in thousandths, the fraction the
    // phase offset in hundredths. p = 1500.25 gives a weight of 1.5 and an offset of 25.
    const float fFloor = WindFloor1(p);
    v.m_fWeight = fFloor / 1000.0f;
    v.m_vecDirection = vecDirection;
    v.m_fPackedDirection = q;
    v.m_fPhaseOffset = (p - fFloor) * 100.0f;
    return v;
}
} // namespace

SWindBranchVertexLegacy SWindBranchVertexLegacy::Decode(float p, float q)
{
    return DecodeWith(p, q, UnpackDirection(q));
}

void SWindInputLegacy::DecodeBranch(int nLevel, float p, float q)
{
    // Reuses the last unpacked direction of this level while q repeats, which saves the square
    // root and divisions for neighbouring points. Comparing bits rather than values lets a NaN
    // match itself and keeps 0 and -0 apart. The flag covers the first call, when nothing has been
    // kept yet.
    if (!m_abDirectionKept[nLevel] || std::memcmp(&m_afDirectionPacked[nLevel], &q, sizeof(float)) != 0)
    {
        m_avecDirectionKept[nLevel] = UnpackDirection(q);
        m_afDirectionPacked[nLevel] = q;
        m_abDirectionKept[nLevel] = true;
    }
    m_asBranch[nLevel] = DecodeWith(p, q, m_avecDirectionKept[nLevel]);
}

SWindBranchStateLegacy SWindBranchStateLegacy::FromBlock(const float* b, int nLevel)
{
    // Two rows per level from row 4: level 0 reads floats 16 to 23, level 1 floats 24 to 31.
    const float* r = b + 4 * (4 + 2 * nLevel);
    SWindBranchStateLegacy s;
    s.m_fPhase = r[0];
    s.m_fDistance = r[1];
    s.m_fTwitch = r[2];
    s.m_fTwitchFreqScale = r[3];
    s.m_fWhip = r[4];
    s.m_fDirectionAdherence = r[5];
    s.m_fTurbulence = r[6];
    s.m_fUnused = r[7];
    return s;
}

SWindBranchOptionsLegacy SWindBranchOptionsLegacy::FromOptions(const bool* pOptions, int nLevel)
{
    // Relies on the six options of a level being consecutive in the enumeration, in the order read
    // below; inserting one in between would shift the others.
    const bool* o = pOptions + (nLevel == 0 ? SLegacy::BRANCH_1_SIMPLE : SLegacy::BRANCH_2_SIMPLE);
    SWindBranchOptionsLegacy s;
    s.m_bSimple = o[0];
    s.m_bDirectional = o[1];
    s.m_bDirectionalFrond = o[2];
    s.m_bTurbulence = o[3];
    s.m_bWhip = o[4];
    s.m_bOscComplex = o[5];
    return s;
}

SWindLeafStateLegacy SWindLeafStateLegacy::FromBlock(const float* b, int nGroup)
{
    // Three rows per group from row 8: group 0 reads floats 32 to 43, group 1 floats 44 to 55. The
    // frond ripple row follows at float 56.
    const float* r = b + 4 * (8 + 3 * nGroup);
    SWindLeafStateLegacy s;
    s.m_fRipplePhase = r[0];
    s.m_fRippleDistance = r[1];
    s.m_fLeewardScalar = r[2];
    s.m_fTumblePhase = r[3];
    s.m_fTumbleFlip = r[4];
    s.m_fTumbleTwist = r[5];
    s.m_fTumbleDirectionAdherence = r[6];
    s.m_fTwitchThrow = r[7];
    s.m_fTwitchSharpness = r[8];
    s.m_fTwitchPhase = r[9];
    s.m_afUnused[0] = r[10];
    s.m_afUnused[1] = r[11];
    return s;
}

SWindLeafOptionsLegacy SWindLeafOptionsLegacy::FromOptions(const bool* pOptions, int nGroup)
{
    // The five options of a group must likewise stay consecutive and in this order.
    const bool* o = pOptions + (nGroup == 0 ? SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_1
                                            : SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_2);
    SWindLeafOptionsLegacy s;
    s.m_bRippleVertexNormal = o[0];
    s.m_bRippleComputed = o[1];
    s.m_bTumble = o[2];
    s.m_bTwitch = o[3];
    s.m_bOcclusion = o[4];
    return s;
}

void SWindInputLegacy::SetManager(const Dravolith::CWindStateMgr& cManager)
{
    const float* pBlock = IsLegacyWindMode(cManager.GetMode()) ? cManager.GetShaderConstants() : nullptr;
    if (pBlock != nullptr)
        std::copy(pBlock, pBlock + c_nBlock, m_afBlock);
    else
        std::fill(m_afBlock, m_afBlock + c_nBlock, 0.0f);
    // Unlike the block, the options are copied whatever the mode.
    const bool* pOptions = cManager.GetConfigLegacy().m_abOptions;
    std::copy(pOptions, pOptions + c_nOptions, m_abOptions);
}

void SWindInputLegacy::SetVertex(const SExportVertex& v)
{
    m_vecPosition = v.Position();
    m_vecNormal = v.m_vecNormal;
    m_vecTangent = v.m_vecTangent;
    m_vecTexCoord = v.m_vecTexCoord;
    m_vecAnchor = v.m_vecAnchor;
    const bool bGroup2 = v.m_bWindLeaf2 != 0;
    // WindLegacy compares these numbers by size: 2 is a frond and anything above 2 a leaf, so a
    // new kind must not be numbered above 2 unless it has leaf wind.
    switch (v.m_eChunkGeometryType)
    {
        case GEOMETRY_BRANCHES:
        case GEOMETRY_SUBDIV_BRANCHES:
        case GEOMETRY_CAPS:
            m_fGeometryType = 1.0f;
            break;
        case GEOMETRY_FRONDS:
            m_fGeometryType = 2.0f;
            break;
        case GEOMETRY_LEAVES:
            m_fGeometryType = bGroup2 ? 4.0f : 3.0f;
            break;
        case GEOMETRY_CAMERA_FACING_LEAVES:
            m_fGeometryType = bGroup2 ? 6.0f : 5.0f;
            break;
        default:
            // Meshes, and chunks without a geometry type, which get no wind of their own kind.
            m_fGeometryType = 0.0f;
            break;
    }
    // Kept apart from the geometry type because WindLegacy selects the leaf group from this value,
    // not from 3 against 4 or 5 against 6.
    m_fLeafGroup2 = bGroup2 ? 1.0f : 0.0f;
    // Wind values 0 and 1 describe the first branch level, 2 and 3 the second; the remaining
    // twelve, 4 to 15, are kept raw for the frond and leaf motions.
    DecodeBranch(0, v.m_afWind[0], v.m_afWind[1]);
    DecodeBranch(1, v.m_afWind[2], v.m_afWind[3]);
    std::copy(v.m_afWind + 4, v.m_afWind + 16, m_afWind);
}

void SWindInputLegacy::SetSpineSample(const SExportSpineVertex& sSample)
{
    const float* f = sSample.m_afValues;
    m_vecPosition = OrlVec3(f[0], f[1], f[2]);
    m_vecNormal = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecTangent = OrlVec3(0.0f, 0.0f, 0.0f);
    m_vecTexCoord = OrlVec2(0.0f, 0.0f);
    m_vecAnchor = OrlVec3(0.0f, 0.0f, 0.0f);
    // Treated as a branch point, so WindLegacy gives it global and branch motion and never reads
    // the zeroed normal, texture coordinate or anchor.
    m_fGeometryType = 1.0f;
    m_fLeafGroup2 = 0.0f;
    // The sample's twelve wind floats are stored transposed: x of the four triples, then y, then z.
    float w[12];
    // The first triple comes from f[7], f[11] and f[15]; the second starts at f[8], and the last
    // value, k = 11, is f[18].
    for (int k = 0; k < 12; ++k)
        w[k] = f[7 + (k % 3) * 4 + k / 3];
    DecodeBranch(0, w[0], w[1]);
    DecodeBranch(1, w[2], w[3]);
    std::copy(w + 4, w + 12, m_afWind);
    // The sample supplies just twelve values, so the last four are cleared; otherwise those of an
    // earlier vertex would remain.
    std::fill(m_afWind + 8, m_afWind + 12, 0.0f);
}

OrlVec4 WindUtil_TriangleWave(const OrlVec4& x)
{
    return OrlVec4(Triangle(x.x), Triangle(x.y), Triangle(x.z), Triangle(x.w));
}

OrlVec4 WindUtil_CubicSmooth(const OrlVec4& x)
{
    return OrlVec4(Smooth(x.x), Smooth(x.y), Smooth(x.z), Smooth(x.w));
}

OrlVec4 WindUtil_TrigApproximate(const OrlVec4& x)
{
    return Trig4(x.x, x.y, x.z, x.w);
}

float WindTurbulenceLegacy(float a, float b, float c, float d)
{
    const float f = std::sin(0.1f * c * d + b) * std::sin(0.1f * a + b);
    // The squared product lies in 0 to 1, so for d in 0 to 1 the factor stays between 1 - d and 1.
    // With d = 0 there is no turbulence and the factor is 1.
    return 1.0f - f * f * d;
}

OrlVec3 WindGlobalBehaviorLegacy(const SWindInputLegacy& s)
{
    const float* b = s.m_afBlock;
    const OrlVec3 W = RowXyz(b, 0);
    const float fPhase = b[8];
    const float D = b[9];
    const float H = b[10];
    const float e = b[11];
    const float G = b[12];
    const OrlVec3& P = s.m_vecPosition;
    const OrlVec3 I = Instance(s);
    // The lowest quarter of the height H stays still. With H = 20 and z = 10, v = (10 - 5) / 20 =
    // 0.25, and an exponent of 2 makes that 0.0625. At z = H the value is 0.75; the clamp takes
    // effect from 1.25 H.
    const float v = std::max(0.0f, P.z - 0.25f * H) / H;
    const float a = Power(std::clamp(v, 0.0f, 1.0f), e);
    // The instance position shifts the two waves, so that trees standing apart do not sway in
    // step.
    const float x = Trig(fPhase + I.x);
    const float y = Trig(I.y + 0.8f * fPhase);
    // H * G is a steady lean and D scales the swing around it; both fade with the height factor.
    const float w = a * (H * G + D * (x + y * y));
    OrlVec3 Q(P.x + w * W.x, P.y + w * W.y, P.z);
    if (s.m_abOptions[SLegacy::GLOBAL_PRESERVE_SHAPE])
    {
        const float fLength = Q.Length();
        if (!(fLength > 0.0f))
            return OrlVec3(0.0f, 0.0f, 0.0f);
        // Brings the point back to its old distance from the origin, so the tree bends instead of
        // stretching. P = (0, 0, 3) shifted by 4 along x has the length 5 and is scaled by 0.6 to
        // (2.4, 0, 1.8).
        Q = Q * (P.Length() / fLength);
    }
    return Q - P;
}

float WindOscillateBranchLegacy(const SWindBranchStateLegacy& sState, const SWindBranchVertexLegacy& sVertex,
                                const SWindBranchOptionsLegacy& sOptions, float fStrength, OrlVec4& q)
{
    const float g = sState.m_fPhase + sVertex.m_fPhaseOffset;
    const float m = sVertex.m_fWeight;
    const float f = sState.m_fTwitchFreqScale;
    float fOsc = 0.0f;
    if (sOptions.m_bOscComplex)
    {
        // The fourth wave is filled in for the whip alone; q goes back to the caller, which passes
        // it on to the directional factor.
        q = Trig4(g, f * g, 0.5f * f * g, sOptions.m_bWhip ? 1.0f - m + g : 0.0f);
        const float r = q.y * q.z;
        const float u = 1.0f - std::fabs(r);
        const float k = sState.m_fTwitch;
        // Blends the main wave with a sharper twitch by k; a strength of 1 removes the twitch. The
        // polynomial equals r * (1 + u + u * u), which lifts medium values and keeps the ends: r =
        // 0.5 gives 0.875 and r = 1 gives 1.
        fOsc = (1.0f - k) * q.x + k * (1.0f - fStrength) * ((r * u + r) * u + r);
    }
    else
    {
        q = Trig4(g, 0.689f * g, 0.0f, 1.0f - m + g);
        fOsc = q.x * (1.0f + q.y);
    }
    if (sOptions.m_bWhip)
        fOsc *= 1.0f + sState.m_fWhip * q.w * m;
    return fOsc;
}

OrlVec3 WindSimpleBranchLegacy(const SWindInputLegacy& s, const SWindBranchStateLegacy& sState,
                               const SWindBranchOptionsLegacy& sOptions,
                               const SWindBranchVertexLegacy& sVertex)
{
    const float fLength = sVertex.m_vecDirection.Length();
    // Tested before the oscillation because the length is divided by below; a branch without a
    // direction does not move.
    if (!(fLength > 0.0f))
        return OrlVec3(0.0f, 0.0f, 0.0f);
    OrlVec4 q;
    const float fOsc = WindOscillateBranchLegacy(sState, sVertex, sOptions, s.m_afBlock[3], q);
    return sVertex.m_vecDirection * (sVertex.m_fWeight * fOsc * sState.m_fDistance / fLength);
}

OrlVec3 WindDirectionalBranchLegacy(const SWindInputLegacy& s, const SWindBranchStateLegacy& sState,
                                    const SWindBranchOptionsLegacy& sOptions,
                                    const SWindBranchVertexLegacy& sVertex)
{
    OrlVec4 q;
    const float fOsc = WindOscillateBranchLegacy(sState, sVertex, sOptions, s.m_afBlock[3], q);
    const OrlVec3 I = Instance(s);
    // The turbulence phase uses the instance's x and y here, whereas the frond style uses the
    // vertex's phase offset.
    const float k = DirectionalFactor(s, sState, sOptions, sVertex, sState.m_fPhase + I.x + I.y, q);
    const OrlVec3 W = RowXyz(s.m_afBlock, 0);
    // Two parts are added, a swing along the branch's own direction and a push along the wind, and
    // the weight scales both.
    return (sVertex.m_vecDirection * (fOsc * sState.m_fDistance) + W * (sState.m_fDirectionAdherence * k)) *
           sVertex.m_fWeight;
}

OrlVec3 WindDirectionalBranchFrondStyleLegacy(const SWindInputLegacy& s, const SWindBranchStateLegacy& sState,
                                              const SWindBranchOptionsLegacy& sOptions,
                                              const SWindBranchVertexLegacy& sVertex)
{
    return FrondStyleAt(s, s.m_vecPosition, sState, sOptions, sVertex);
}

OrlVec3 WindBranchBehaviorLegacy(const SWindInputLegacy& s)
{
    const OrlVec3 vecFirst = BranchLevel(s, s.m_vecPosition, 0);
    // The second level is evaluated where the first one left the point, because the frond style
    // pulls towards a fixed anchor and depends on the position. Each level returns its own offset,
    // so the sum counts neither twice.
    return vecFirst + BranchLevel(s, s.m_vecPosition + vecFirst, 1);
}

OrlVec3 WindFrondRippleOneSidedLegacy(const SWindInputLegacy& s)
{
    const float* r = s.m_afBlock + 4 * 14;
    const float u = s.m_vecTexCoord.x;
    const float v = s.m_vecTexCoord.y;
    // The half of the frond with u below 0.5 runs three quarters of a period ahead, so the two
    // halves do not ripple together.
    const float a = Trig(r[0] * v * r[2] + (u < 0.5f ? 0.75f : 0.0f));
    return s.m_vecNormal * (a * s.Wind(7) * r[1]);
}

OrlVec3 WindFrondRippleTwoSidedLegacy(const SWindInputLegacy& s)
{
    const float* r = s.m_afBlock + 4 * 14;
    // Takes the place along the ripple from wind value 8 instead of the texture coordinate, and
    // its direction from values 4 to 6 instead of the normal.
    const float a = Trig(r[0] * s.Wind(8) * r[2]);
    return OrlVec3(s.Wind(4), s.Wind(5), s.Wind(6)) * (a * s.Wind(7) * r[1]);
}

OrlVec3 WindLeafRippleLegacy(const SWindInputLegacy& s, const SWindLeafStateLegacy& sState, float fScale,
                             bool bVertexNormal, float fPhaseOffset)
{
    const float a = Trig(sState.m_fRipplePhase + fPhaseOffset);
    // The alternative direction comes with the vertex, in wind values 13 to 15.
    const OrlVec3 V = bVertexNormal ? s.m_vecNormal : OrlVec3(s.Wind(13), s.Wind(14), s.Wind(15));
    return V * (a * sState.m_fRippleDistance * fScale);
}

float WindLeafTwitchLegacy(const SWindInputLegacy& /*sInput*/, const SWindLeafStateLegacy& sState,
                           float fPhaseOffset)
{
    const float o = fPhaseOffset;
    const float t = sState.m_fTwitchPhase;
    const float a = Trig(o * o + t + o);
    const float b = Trig(0.87f * (t + o) + o);
    // The waves are combined into 0 to 1 and raised to the sharpness, which leaves short peaks:
    // with a sharpness of 8, a middle value of 0.5 drops to about 0.004. The clamp keeps the base
    // of the power in range. Throw scales the result, which the tumble adds to its angle.
    return sState.m_fTwitchThrow *
           Power(std::clamp(0.5f * (1.0f + a * b * b), 0.0f, 1.0f), sState.m_fTwitchSharpness);
}

OrlVec3 WindLeafTumbleLegacy(const SWindInputLegacy& s, OrlVec3& vecNormal, OrlVec3& vecTangent,
                             const SWindLeafStateLegacy& sState, const SWindLeafOptionsLegacy& sOptions,
                             float fScale, const OrlVec3& A, float fPhaseOffset)
{
    return TumbleAt<true>(s, vecNormal, vecTangent, sState, sOptions, fScale, A, fPhaseOffset);
}

OrlVec3 WindLeafLegacy(const SWindInputLegacy& s, OrlVec3& vecNormal, OrlVec3& vecTangent,
                       const SWindLeafStateLegacy& sState, const SWindLeafOptionsLegacy& sOptions,
                       const OrlVec3& A)
{
    return LeafAt<true>(s, vecNormal, vecTangent, sState, sOptions, A);
}

OrlVec3 WindLegacy(const SWindInputLegacy& s)
{
    OrlVec3 vecOffset(0.0f, 0.0f, 0.0f);
    if (s.m_abOptions[SLegacy::GLOBAL_WIND])
        vecOffset += WindGlobalBehaviorLegacy(s);
    // The branch motion starts from the rest position and not from the globally swayed one; the
    // offsets are simply added.
    vecOffset += WindBranchBehaviorLegacy(s);
    if (s.m_fGeometryType == 2.0f)
    {
        // With both frond options set, the one-sided ripple is the one applied.
        if (s.m_abOptions[SLegacy::FROND_RIPPLE_ONE_SIDED])
            vecOffset += WindFrondRippleOneSidedLegacy(s);
        else if (s.m_abOptions[SLegacy::FROND_RIPPLE_TWO_SIDED])
            vecOffset += WindFrondRippleTwoSidedLegacy(s);
    }
    else if (s.m_fGeometryType > 2.0f)
    {
        const int nGroup = s.m_fLeafGroup2 > 0.0f ? 1 : 0;
        OrlVec3 vecNormal;
        OrlVec3 vecTangent;
        // The offset needs no turned frame, so the two vectors are placeholders that LeafAt<false>
        // leaves unwritten; callers that want the frame use WindLeafLegacy.
        vecOffset +=
            LeafAt<false>(s, vecNormal, vecTangent, SWindLeafStateLegacy::FromBlock(s.m_afBlock, nGroup),
                          SWindLeafOptionsLegacy::FromOptions(s.m_abOptions, nGroup), s.m_vecAnchor);
    }
    return vecOffset;
}
