#include "scene/WindVfx.h"

#include "framework/OrlMathConstants.h"

#include "scene/CWindStateMgr.h"
#include "scene/WindSimd.h"
#include "scene/WindSinCos.h"
#include "scene/WindUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace
{

OrlVec3 RowXyz(const float* pBlock, int nRow)
{
    return OrlVec3(pBlock[4 * nRow], pBlock[4 * nRow + 1], pBlock[4 * nRow + 2]);
}

bool SameBits(const void* a, const void* b, std::size_t uiBytes)
{
    return std::memcmp(a, b, uiBytes) == 0;
}

bool SameBits(const OrlVec3& a, const OrlVec3& b)
{
    const float afA[3] = {a.x, a.y, a.z};
    const float afB[3] = {b.x, b.y, b.z};
    return SameBits(afA, afB, sizeof(afA));
}

float Noise(const SWindInputVfx& s, const OrlVec3& p)
{
    return s.m_bFastNoise ? VfxUtil_FastNoise(p) : VfxUtil_SimplexNoise(p);
}

// The noises of three points, side by side in three lanes of the simplex noise (each with the one-point
// noise's bits).
void Noise3(const SWindInputVfx& s, const OrlVec3& p0, const OrlVec3& p1, const OrlVec3& p2, float* pNoise)
{
    if (s.m_bFastNoise)
    {
        pNoise[0] = VfxUtil_FastNoise(p0);
        pNoise[1] = VfxUtil_FastNoise(p1);
        pNoise[2] = VfxUtil_FastNoise(p2);
        return;
    }
    alignas(16) float afNoise[4];
    _mm_store_ps(afNoise,
                 VfxUtil_SimplexNoise4(_mm_set_ps(p2.x, p2.x, p1.x, p0.x), _mm_set_ps(p2.y, p2.y, p1.y, p0.y),
                                       _mm_set_ps(p2.z, p2.z, p1.z, p0.z)));
    std::copy(afNoise, afNoise + 3, pNoise);
}

// acos of a dot product that rounding may have pushed past +-1.
float SafeAcos(float c)
{
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// sqrt(1 - |c|) of a dot product, clamped the same way.
float SafeRoot(float c)
{
    return std::sqrt(1.0f - std::min(std::fabs(c), 1.0f));
}

OrlVec3 Normalised(const OrlVec3& v)
{
    OrlVec3 r = v;
    r.Normalize();
    return r;
}

OrlVec3 InstancePosition(const SWindInputVfx& s)
{
    return OrlVec3(s.m_afInstance[0], s.m_afInstance[1], s.m_afInstance[2]);
}

SWindBranchStateVfx LevelState(const SWindInputVfx& s, int k)
{
    const float* b = s.m_afBlock;
    SWindBranchStateVfx sLevel;
    sLevel.m_vecOffset = RowXyz(b, 3 + 2 * k);
    sLevel.m_fIndependence = b[4 * (3 + 2 * k) + 3];
    sLevel.m_fBend = b[4 * (4 + 2 * k)];
    sLevel.m_fTurbulence = b[4 * (4 + 2 * k) + 1];
    sLevel.m_fFlexibility = b[4 * (4 + 2 * k) + 2];
    sLevel.m_fMaxBranchLength = k >= 1 ? b[8 + k - 1] : 0.0f;
    return sLevel;
}

// The leaf's shaping of flutter noise, sharper at low strength.
float Shape(float x, float s)
{
    const float y = 2.0f * x - 1.0f;
    // 1, -1 or 0 (not-a-numbers too) from the two comparisons, without a branch: the noise's side of one
    // half is as likely as the other, which a branch would mispredict every other leaf.
    const float fSign = static_cast<float>(y > 0.0f) - static_cast<float>(y < 0.0f);
    return fSign * std::pow(std::fabs(y), s + 1.75f * (1.0f - s));
}

// Inlined where it is called, as FrondMotion is: each clone of WindVfx4 then has a copy built for its own
// target, and the one-point evaluation keeps the plain one.
[[gnu::always_inline]] inline void LeafMotion(SWindInputVfx& s, SWindMemoVfx& m, const OrlVec3& P,
                                              const OrlVec3& A, const OrlVec3& Q, int nGroup)
{
    const float* b = s.m_afBlock;
    const int nRow = 15 + 3 * nGroup;
    const OrlVec3 W = RowXyz(b, 0);
    const float fStrength = b[3];
    const OrlVec3 o_t = RowXyz(b, nRow);
    const float e_t = b[4 * nRow + 3];
    const OrlVec3 o_f = RowXyz(b, nRow + 1);
    const float beta = b[4 * (nRow + 1) + 3];
    const float tau = b[4 * (nRow + 2)];
    const float psi = b[4 * (nRow + 2) + 1];

    const OrlVec3 v = P - A;
    if (m.m_bLeaf && m.m_nLeafGroup == nGroup && SameBits(m.m_vecLeafAnchor, A) &&
        SameBits(m.m_afLeafExtras, s.m_afExtras, sizeof(m.m_afLeafExtras)))
    {
        const SFloat3x3& F = m.m_mtxLeaf;
        const float fLength = v.Length();
        s.m_vecPosition = fLength > 0.0f ? Q + Normalised(WindUtil_Times(v, F)) * fLength : Q;
        s.m_vecNormal = WindUtil_Times(s.m_vecNormal, F);
        s.m_vecBinormal = WindUtil_Times(s.m_vecBinormal, F);
        s.m_vecTangent = WindUtil_Times(s.m_vecTangent, F);
        return;
    }
    // The leaves of a tree mostly share their packed direction.
    if (!m.m_bLeafDirection || !SameBits(&m.m_fLeafDirectionPacked, &s.m_afExtras[1], sizeof(float)))
    {
        m.m_vecLeafDirection = VfxUtil_UnpackNormalizedFloat(s.m_afExtras[1]);
        m.m_fLeafWindAngle = std::acos(std::clamp(m.m_vecLeafDirection.Dot(W), 0.0f, 1.0f));
        m.m_fLeafDirectionPacked = s.m_afExtras[1];
        m.m_bLeafDirection = true;
    }
    const OrlVec3 Ld = m.m_vecLeafDirection;
    const float U = s.m_afExtras[0];
    const float k = s.m_afExtras[3];
    float afNoise[3];
    Noise3(s, A * e_t + o_t - OrlVec3(0.0f, 0.0f, k), A + o_f + OrlVec3(0.0f, 0.0f, k),
           A + o_f + OrlVec3(0.0f, k, 0.0f), afNoise);
    const float c = afNoise[0];
    const float e = Shape(afNoise[1], fStrength);
    const float f = Shape(afNoise[2], fStrength);
    const SFloat3x3 Rt = WindUtil_RotationMatrix(W.Cross(Ld), c * 2.0f * U * tau * (2.0f * c - 1.0f) -
                                                                  beta * U * m.m_fLeafWindAngle);
    const SFloat3x3 Rf = WindUtil_RotationMatrix(Ld, (0.5f + k) * 2.0f * U * psi * (2.0f * e - 1.0f));
    const SFloat3x3 Rp =
        WindUtil_RotationMatrix(OrlVec3(-Ld.y, Ld.x, 0.0f), (0.5f + k) * 2.0f * U * psi * (2.0f * f - 1.0f));
    const SFloat3x3 F = WindUtil_Multiply(WindUtil_Multiply(Rt, Rf), Rp);
    m.m_bLeaf = true;
    m.m_nLeafGroup = nGroup;
    m.m_vecLeafAnchor = A;
    std::copy(s.m_afExtras, s.m_afExtras + 4, m.m_afLeafExtras);
    m.m_mtxLeaf = F;
    const float fLength = v.Length();
    s.m_vecPosition = fLength > 0.0f ? Q + Normalised(WindUtil_Times(v, F)) * fLength : Q;
    s.m_vecNormal = WindUtil_Times(s.m_vecNormal, F);
    s.m_vecBinormal = WindUtil_Times(s.m_vecBinormal, F);
    s.m_vecTangent = WindUtil_Times(s.m_vecTangent, F);
}

[[gnu::always_inline]] inline void FrondMotion(SWindInputVfx& s, SWindMemoVfx& m)
{
    const float* b = s.m_afBlock;
    const OrlVec3 W = RowXyz(b, 0);
    const OrlVec3 o = RowXyz(b, 13);
    const float e_f = b[4 * 13 + 3];
    const float beta = b[4 * 14];
    const float tau = b[4 * 14 + 1];
    const float rho = b[4 * 14 + 2];
    const OrlVec3 A = s.m_vecAnchor;
    const OrlVec3 v = s.m_vecPosition - A;
    const float t = v.Length();
    if (t <= 0.001f)
        return;
    const float afPacked[2] = {s.m_afExtras[0], s.m_afBranchWind[0]};
    if (!m.m_bFrond || !SameBits(m.m_afFrondPacked, afPacked, sizeof(afPacked)))
    {
        m.m_vecFrondDirection = VfxUtil_UnpackNormalizedFloat(afPacked[0]);
        m.m_vecFrondBase = VfxUtil_UnpackVector(afPacked[1]);
        std::copy(afPacked, afPacked + 2, m.m_afFrondPacked);
        m.m_bFrond = true;
    }
    const OrlVec3 Fd = m.m_vecFrondDirection;
    const float r = s.m_afExtras[1];
    const OrlVec3 vHat = v / t;
    const float theta = SafeAcos(vHat.Dot(W));
    const OrlVec3 x = W.Cross(vHat);
    const SFloat3x3 Rb = x.Length() < 0.1f ? WindUtil_Identity()
                                           : WindUtil_RotationMatrix(x / t, std::fabs(r) * (-theta) * beta);
    const OrlVec3 P1 = m.m_vecFrondBase;
    float afNoise[3];
    Noise3(s, P1 * (1.0f - rho) + v * rho + o, (A - Fd * (0.1f * t)) * e_f + o,
           (A + Fd * (0.1f * t)) * e_f + o, afNoise);
    const float g1 = afNoise[0];
    const SFloat3x3 Rr = WindUtil_RotationMatrix(Fd, tau * (2.0f * g1 - 1.0f) * r);
    s.m_vecPosition = A + Normalised(WindUtil_Times(v, WindUtil_Multiply(Rr, Rb))) * t;
    const float g2 = afNoise[1];
    const float g3 = afNoise[2];
    const SFloat3x3 Rw = WindUtil_RotationMatrix(vHat, 2.0f * tau * r * (g2 - g3));
    const SFloat3x3 mtxFrame = WindUtil_Multiply(WindUtil_Multiply(Rr, Rw), Rb);
    s.m_vecNormal = WindUtil_Times(s.m_vecNormal, mtxFrame);
    s.m_vecBinormal = WindUtil_Times(s.m_vecBinormal, mtxFrame);
    s.m_vecTangent = WindUtil_Times(s.m_vecTangent, mtxFrame);
}
} // namespace

void SWindInputVfx::SetBlock(const Dravolith::CWindStateMgr& cManager)
{
    const float* pBlock = cManager.GetMode() == Dravolith::VFX ? cManager.GetShaderConstants() : nullptr;
    if (pBlock != nullptr)
        std::copy(pBlock, pBlock + 84, m_afBlock);
    else
        std::fill(m_afBlock, m_afBlock + 84, 0.0f);
}

namespace
{
// The part of a level's motion that does not depend on the moved vector: its rotation R2 and the
// shortening of the vector's length.
void LevelRotation(const SWindInputVfx& s, const SWindBranchStateVfx& sLevel, const OrlVec3& Q,
                   const OrlVec3& D, float G, float h, SFloat3x3& R2, float& fShorten)
{
    const OrlVec3 W = RowXyz(s.m_afBlock, 0);
    const float c = D.Dot(W);
    const float f = ((c + 1.0f) * 0.5f) * ((c + 1.0f) * 0.5f);
    const OrlVec3 n = (InstancePosition(s) * s.m_fInstanceNoiseScale + Q + D * sLevel.m_fMaxBranchLength) *
                          sLevel.m_fIndependence +
                      sLevel.m_vecOffset + OrlVec3(100.0f, -100.0f, 55.0f) +
                      W * (sLevel.m_fFlexibility * G * f);
    // The turn about the direction first, as in LevelRotation4 (it does not wait for the noise).
    const float fRoll = (1.0f - sLevel.m_fBend) * (1.0f - sLevel.m_fBend);
    const SFloat3x3 R1 = WindUtil_RotationMatrix(D, (2.0f * h - 1.0f) * c_fPi * fRoll * fRoll);
    const OrlVec3 a = WindUtil_Apply(R1, W.Cross(D));
    const float g = Noise(s, n);
    const float alpha =
        (2.0f * g - 1.0f) * sLevel.m_fTurbulence * G - sLevel.m_fBend * G * SafeAcos(c) * SafeRoot(c);
    R2 = WindUtil_RotationMatrix(a, alpha);
    fShorten = 1.0f - 0.1f * std::min(std::fabs(alpha), 1.0f);
}

// The vector V turned by a level's rotation and shortened.
OrlVec3 LevelMoved(const OrlVec3& V, const SFloat3x3& R2, float fShorten)
{
    OrlVec3 Vp = WindUtil_Times(V, R2);
    const float fLength = V.Length() * fShorten;
    if (fLength > 0.0f)
        Vp = Normalised(Vp) * fLength;
    return Vp;
}
} // namespace

OrlVec3 WindBranchByLevelVfx(const SWindInputVfx& s, const SWindBranchStateVfx& sLevel, const OrlVec3& V,
                             const OrlVec3& Q, const OrlVec3& D, float G, float h, SFloat3x3& M)
{
    SFloat3x3 R2;
    float fShorten = 0.0f;
    LevelRotation(s, sLevel, Q, D, G, h, R2, fShorten);
    M = WindUtil_Multiply(WindUtil_Multiply(M, R2), R2);
    return LevelMoved(V, R2, fShorten);
}

namespace
{
// The block, instance and noise switches as the memo holds them; when they changed, every entry is stale
// and the trunk's two noises (which depend on nothing else) are worked out again.
bool SharedHolds(const SWindInputVfx& s, const SWindMemoVfx& m)
{
    return m.m_bShared && m.m_bFastNoise == s.m_bFastNoise &&
           SameBits(&m.m_fInstanceNoiseScale, &s.m_fInstanceNoiseScale, sizeof(float)) &&
           SameBits(m.m_afInstance, s.m_afInstance, sizeof(m.m_afInstance)) &&
           SameBits(m.m_afBlock, s.m_afBlock, sizeof(m.m_afBlock));
}

void CheckShared(const SWindInputVfx& s, SWindMemoVfx& m)
{
    if (SharedHolds(s, m))
        return;
    m.m_bChain = false;
    m.m_bPoint = false;
    m.m_bLeaf = false;
    m.m_bLeafDirection = false;
    std::copy(s.m_afBlock, s.m_afBlock + 84, m.m_afBlock);
    std::copy(s.m_afInstance, s.m_afInstance + 4, m.m_afInstance);
    m.m_bFastNoise = s.m_bFastNoise;
    m.m_fInstanceNoiseScale = s.m_fInstanceNoiseScale;
    const SWindBranchStateVfx sTrunk = LevelState(s, 0);
    const OrlVec3 j1 = sTrunk.m_vecOffset + InstancePosition(s) * s.m_fInstanceNoiseScale;
    const OrlVec3 j2(0.5f * j1.x + 150.0f, 0.5f * j1.y + 100.0f, 0.5f * j1.z - 300.0f);
    m.m_afTrunkNoise[0] = Noise(s, j1);
    m.m_afTrunkNoise[1] = Noise(s, j2);
    const float* b = s.m_afBlock;
    const float fInvHeight = b[4];
    const OrlVec3 W = RowXyz(b, 0);
    m.m_fTrunkHeight = fInvHeight != 0.0f ? 1.0f / fInvHeight : 1.0f;
    m.m_fTrunkStart = m.m_fTrunkHeight * sTrunk.m_fIndependence;
    m.m_fTrunkTwist = (2.0f * m.m_afTrunkNoise[1] - 1.0f) * sTrunk.m_fFlexibility;
    m.m_fTrunkBend = -SafeAcos(W.z) * SafeRoot(W.z) * sTrunk.m_fBend;
    m.m_fTrunkTurbulence = (2.0f * m.m_afTrunkNoise[0] - 1.0f) * sTrunk.m_fTurbulence;
    m.m_bShared = true;
}

// A branch level's hash, from its unpacked position.
float LevelHash(const OrlVec3& P)
{
    const double dHash = static_cast<double>(P.x) * 1346.3 * static_cast<double>(P.y) + P.z;
    return static_cast<float>(dHash - std::floor(dHash));
}

// Level k's (1 to 4) unpacked position, direction and hash, from the level's memo when its packed values
// are those it holds. With bPosition or bDirection false the memo's entry may keep that part of another
// point (each part is held with its own packed value), unless the entry is still empty.
const SWindLevelMemoVfx& UnpackedLevel(const SWindInputVfx& s, SWindMemoVfx& m, int k, bool bPosition = true,
                                       bool bDirection = true)
{
    SWindLevelMemoVfx& e = m.m_asLevels[k - 1];
    const float afPacked[2] = {s.m_afBranchWind[k - 1], s.m_afBranchWind[3 + k]};
    // Position (with the hash) and direction each from its own packed value: branches that share a level's
    // direction but not its position (or the other way round) unpack only what differs.
    if (!e.m_bSet || (bPosition && !SameBits(&e.m_afPacked[0], &afPacked[0], sizeof(float))))
    {
        e.m_vecPosition = VfxUtil_UnpackVector(afPacked[0]);
        e.m_fHash = LevelHash(e.m_vecPosition);
        e.m_afPacked[0] = afPacked[0];
    }
    if (!e.m_bSet || (bDirection && !SameBits(&e.m_afPacked[1], &afPacked[1], sizeof(float))))
    {
        e.m_vecDirection = VfxUtil_UnpackNormalizedFloat(afPacked[1]);
        e.m_afPacked[1] = afPacked[1];
    }
    e.m_bSet = true;
    return e;
}

// The branch levels of a point as the chain reads them: positions, directions, weights and hashes (index
// 1 to 4), and which of levels 2 to 4 move the chain (bit k - 2 for level k).
struct SChainLevels
{
    OrlVec3 m_avecPosition[5];
    OrlVec3 m_avecDirection[5];
    float m_afWeight[6] = {};
    float m_afHash[5] = {};
    int m_nTaken = 0;
};

// Which of levels 2 to 4 move the chain: those that weigh something and do not sit where the level below
// them does.
void SetTakenLevels(SChainLevels& c)
{
    c.m_nTaken = 0;
    for (int k = 2; k <= 4; ++k)
        if (c.m_afWeight[k] != 0.0f && !(c.m_avecPosition[k] == c.m_avecPosition[k - 1]))
            c.m_nTaken |= 1 << (k - 2);
}

// Whether the point reads level k (1 to 4): the first level, and those that weigh something or are
// compared with the next one that does; the others are not unpacked.
bool ReadsLevel(const SChainLevels& c, int k)
{
    return k == 1 || c.m_afWeight[k] != 0.0f || c.m_afWeight[k + 1] != 0.0f;
}

void ReadChainLevels(const SWindInputVfx& s, SWindMemoVfx& m, SChainLevels& c)
{
    const float* b = s.m_afBlock;
    for (int k = 1; k <= 4; ++k)
    {
        const float fLength = b[8 + k - 1];
        // A level length the model has not written yet weighs nothing.
        c.m_afWeight[k] = fLength != 0.0f ? s.m_afBranchWind[7 + k] / fLength : 0.0f;
    }
    for (int k = 1; k <= 4; ++k)
    {
        if (!ReadsLevel(c, k))
            continue;
        const SWindLevelMemoVfx& sLevel = UnpackedLevel(s, m, k);
        c.m_avecPosition[k] = sLevel.m_vecPosition;
        c.m_avecDirection[k] = sLevel.m_vecDirection;
        c.m_afHash[k] = sLevel.m_fHash;
    }
    SetTakenLevels(c);
}

// The chain of branch levels above the point's own: where the last level's base has moved (Q), its rest
// base (A), direction, weight and hash, and the rotation so far; from the twelve branch wind values.
void CheckChain(const SWindInputVfx& s, SWindMemoVfx& m)
{
    if (m.m_bChain && SameBits(m.m_afBranchWind, s.m_afBranchWind, sizeof(m.m_afBranchWind)))
        return;
    m.m_bPoint = false;
    SChainLevels c;
    ReadChainLevels(s, m, c);
    const OrlVec3* P = c.m_avecPosition;
    const OrlVec3* Dk = c.m_avecDirection;
    const float* Gk = c.m_afWeight;
    const float* hk = c.m_afHash;
    SFloat3x3 M = WindUtil_Identity();
    int nLevel = 1;
    OrlVec3 A = P[1];
    OrlVec3 Q = P[1];
    OrlVec3 D = Dk[1];
    float G = Gk[1];
    float h = hk[1];
    if ((c.m_nTaken & 1) != 0)
    {
        Q = P[1] + WindBranchByLevelVfx(s, LevelState(s, 1), P[2] - P[1], Q, Dk[1], Gk[1], hk[1], M);
        nLevel = 2;
        A = P[2];
        D = Dk[2];
        G = Gk[2];
        h = hk[2];
    }
    for (int k = 2; k <= 3; ++k)
    {
        if ((c.m_nTaken >> (k - 1) & 1) != 0)
        {
            Q = Q +
                WindBranchByLevelVfx(s, LevelState(s, k), WindUtil_Times(P[k + 1] - P[k], M), Q, D, G, h, M);
            nLevel = k + 1;
            A = P[k + 1];
            D = WindUtil_Times(Dk[k + 1], M);
            G = Gk[k + 1];
            h = hk[k + 1];
        }
    }
    std::copy(s.m_afBranchWind, s.m_afBranchWind + 12, m.m_afBranchWind);
    m.m_vecChainPoint = Q;
    m.m_vecChainAnchor = A;
    m.m_vecChainDirection = D;
    m.m_fChainWeight = G;
    m.m_fChainHash = h;
    m.m_nChainLevel = nLevel;
    m.m_mtxChain = M;
    // The point's own level turns every point of the chain alike.
    if (G != 0.0f)
    {
        LevelRotation(s, LevelState(s, nLevel), Q, D, G, h, m.m_mtxLevel, m.m_fLevelShorten);
        m.m_mtxAfterLevel = WindUtil_Multiply(WindUtil_Multiply(M, m.m_mtxLevel), m.m_mtxLevel);
    }
    m.m_bChain = true;
}
} // namespace

namespace
{
OrlVec3 BranchPoint(SWindInputVfx& s, SWindMemoVfx& m, const OrlVec3& vecPoint)
{
    CheckShared(s, m);
    CheckChain(s, m);
    if (!m.m_bPoint || !SameBits(m.m_vecPointIn, vecPoint))
    {
        const float* b = s.m_afBlock;
        SFloat3x3 M = m.m_mtxChain;
        const OrlVec3& Q = m.m_vecChainPoint;
        const float G = m.m_fChainWeight;
        OrlVec3 p = vecPoint;
        // The point's own level: the rotation and shortening that the chain worked out for every point of
        // it, the same as working the level out here.
        if (G != 0.0f)
        {
            p = Q + LevelMoved(WindUtil_Times(p - m.m_vecChainAnchor, M), m.m_mtxLevel, m.m_fLevelShorten);
            M = m.m_mtxAfterLevel;
        }

        const float fLength = p.Length();
        if (fLength > 0.0f)
        {
            const OrlVec3 W = RowXyz(b, 0);
            const float t = std::max(0.0f, p.z - m.m_fTrunkStart) / m.m_fTrunkHeight;
            const SFloat3x3 T = WindUtil_RotationMatrix(OrlVec3(0.0f, 0.0f, 1.0f), m.m_fTrunkTwist * t);
            const SFloat3x3 K = WindUtil_RotationMatrix(OrlVec3(W.y, -W.x, 0.0f),
                                                        m.m_fTrunkBend * t + m.m_fTrunkTurbulence * t);
            p = Normalised(WindUtil_Times(p, WindUtil_Multiply(K, T))) * fLength;
            M = WindUtil_Multiply(WindUtil_Multiply(M, K), K);
        }
        m.m_vecPointIn = vecPoint;
        m.m_vecPointOut = p;
        m.m_mtxPoint = M;
        m.m_bPoint = true;
    }
    const SFloat3x3& M = m.m_mtxPoint;
    s.m_vecNormal = WindUtil_Times(s.m_vecNormal, M);
    s.m_vecBinormal = WindUtil_Times(s.m_vecBinormal, M);
    s.m_vecTangent = WindUtil_Times(s.m_vecTangent, M);
    return m.m_vecPointOut;
}

void MoveVertex(SWindInputVfx& s, SWindMemoVfx& m)
{
    const int nType = static_cast<int>(s.m_fGeometryType);
    if (s.m_fGeometryType == 0.0f)
        return;
    if (s.m_fGeometryType == 2.0f)
    {
        FrondMotion(s, m);
        s.m_vecPosition = BranchPoint(s, m, s.m_vecPosition);
        return;
    }
    if (s.m_fGeometryType == static_cast<float>(nType) && nType >= 3 && nType <= 6)
    {
        const OrlVec3 P = s.m_vecPosition;
        const OrlVec3 A = s.m_vecAnchor;
        const OrlVec3 Q = BranchPoint(s, m, A);
        LeafMotion(s, m, P, A, Q, (nType == 3 || nType == 5) ? 0 : 1);
        return;
    }
    s.m_vecPosition = BranchPoint(s, m, s.m_vecPosition);
}
} // namespace

namespace
{
// Four points side by side, one per lane: every operation below is the one the one-point code does, in its
// order, so that each lane has that code's bits. The cosines, sines and arc cosines are the library's, lane
// by lane.
struct SLanes
{
    __m128 m_vec;
};

SLanes Lanes(float f)
{
    return {_mm_set1_ps(f)};
}

// Four floats just written one by one, put together in registers (a vector load of them would wait for
// the four stores).
SLanes Lanes4(const float* af)
{
    return {_mm_set_ps(af[3], af[2], af[1], af[0])};
}

SLanes operator+(SLanes a, SLanes b)
{
    return {_mm_add_ps(a.m_vec, b.m_vec)};
}

SLanes operator-(SLanes a, SLanes b)
{
    return {_mm_sub_ps(a.m_vec, b.m_vec)};
}

SLanes operator*(SLanes a, SLanes b)
{
    return {_mm_mul_ps(a.m_vec, b.m_vec)};
}

SLanes operator/(SLanes a, SLanes b)
{
    return {_mm_div_ps(a.m_vec, b.m_vec)};
}

// Whether every lane holds the bits of the first (a point's outer levels are often those of the points
// next to it: their trigonometry and noise are then worked out once).
bool SameInEveryLane(SLanes a)
{
    const __m128i vecBits = _mm_castps_si128(a.m_vec);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(vecBits, _mm_shuffle_epi32(vecBits, 0))) == 0xFFFF;
}

// std::min (b < a ? b : a) and std::max (a < b ? b : a), not-a-numbers included.
SLanes Min(SLanes a, SLanes b)
{
    return {_mm_min_ps(b.m_vec, a.m_vec)};
}

SLanes Max(SLanes a, SLanes b)
{
    return {_mm_max_ps(b.m_vec, a.m_vec)};
}

// std::clamp (c < lo ? lo : hi < c ? hi : c) for lo <= hi.
SLanes Clamp(SLanes c, float fLow, float fHigh)
{
    return {_mm_max_ps(_mm_set1_ps(fLow), _mm_min_ps(_mm_set1_ps(fHigh), c.m_vec))};
}

SLanes Abs(SLanes a)
{
    return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.m_vec)};
}

// a where the mask is set, else b.
SLanes Select(__m128 vecMask, SLanes a, SLanes b)
{
    return {_mm_or_ps(_mm_and_ps(vecMask, a.m_vec), _mm_andnot_ps(vecMask, b.m_vec))};
}

struct SLanes3
{
    SLanes x, y, z;
};

SLanes3 Lanes3(const OrlVec3& v)
{
    return {Lanes(v.x), Lanes(v.y), Lanes(v.z)};
}

SLanes3 operator+(const SLanes3& a, const SLanes3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

SLanes3 operator-(const SLanes3& a, const SLanes3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SLanes3 operator*(const SLanes3& a, SLanes f)
{
    return {a.x * f, a.y * f, a.z * f};
}

SLanes Dot(const SLanes3& a, const SLanes3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

SLanes3 Cross(const SLanes3& a, const SLanes3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

SLanes Length(const SLanes3& a)
{
    return {_mm_sqrt_ps(Dot(a, a).m_vec)};
}

SLanes3 Select(__m128 vecMask, const SLanes3& a, const SLanes3& b)
{
    return {Select(vecMask, a.x, b.x), Select(vecMask, a.y, b.y), Select(vecMask, a.z, b.z)};
}

// OrlVec3::Normalize: a squared length of exactly 0 leaves the vector as it is.
SLanes3 Normalised(const SLanes3& a)
{
    const SLanes fLengthSquared = Dot(a, a);
    const SLanes fLength{_mm_sqrt_ps(fLengthSquared.m_vec)};
    const __m128 vecZero = _mm_cmpeq_ps(fLengthSquared.m_vec, _mm_setzero_ps());
    return {Select(vecZero, a.x, a.x / fLength), Select(vecZero, a.y, a.y / fLength),
            Select(vecZero, a.z, a.z / fLength)};
}

struct SLanes3x3
{
    SLanes m[3][3];
};

SLanes3x3 Identity3x3()
{
    const SLanes o = Lanes(0.0f);
    const SLanes i = Lanes(1.0f);
    return SLanes3x3{{{i, o, o}, {o, i, o}, {o, o, i}}};
}

SLanes3x3 Select(__m128 vecMask, const SLanes3x3& a, const SLanes3x3& b)
{
    SLanes3x3 r;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            r.m[c][k] = Select(vecMask, a.m[c][k], b.m[c][k]);
    return r;
}

// WindUtil_RotationMatrix lane by lane, with the library's cosine and sine of each lane's angle.
DV_WIND_WIDE_CLONES SLanes3x3 Rotation(const SLanes3& a, SLanes fAngle)
{
    alignas(16) float afAngle[4];
    _mm_store_ps(afAngle, fAngle.m_vec);
    SLanes c;
    SLanes s;
    if (SameInEveryLane(fAngle))
    {
        c = Lanes(std::cos(afAngle[0]));
        s = Lanes(std::sin(afAngle[0]));
    }
    else
    {
        float afCos[4];
        float afSin[4];
        for (int l = 0; l < 4; ++l)
        {
            afCos[l] = std::cos(afAngle[l]);
            afSin[l] = std::sin(afAngle[l]);
        }
        c = Lanes4(afCos);
        s = Lanes4(afSin);
    }
    const SLanes t = Lanes(1.0f) - c;
    const SLanes x = a.x;
    const SLanes y = a.y;
    const SLanes z = a.z;
    return SLanes3x3{{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                      {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                      {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
}

SLanes3x3 Multiply(const SLanes3x3& A, const SLanes3x3& B)
{
    SLanes3x3 C;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            C.m[c][r] = A.m[0][r] * B.m[c][0] + A.m[1][r] * B.m[c][1] + A.m[2][r] * B.m[c][2];
    return C;
}

SLanes3 Times(const SLanes3& v, const SLanes3x3& M)
{
    return {v.x * M.m[0][0] + v.y * M.m[0][1] + v.z * M.m[0][2],
            v.x * M.m[1][0] + v.y * M.m[1][1] + v.z * M.m[1][2],
            v.x * M.m[2][0] + v.y * M.m[2][1] + v.z * M.m[2][2]};
}

SLanes3 Apply(const SLanes3x3& M, const SLanes3& v)
{
    return {M.m[0][0] * v.x + M.m[1][0] * v.y + M.m[2][0] * v.z,
            M.m[0][1] * v.x + M.m[1][1] * v.y + M.m[2][1] * v.z,
            M.m[0][2] * v.x + M.m[1][2] * v.y + M.m[2][2] * v.z};
}

// One float of each lane's value through a library function.
template <typename F>
SLanes PerLane(SLanes a, F fn)
{
    alignas(16) float af[4];
    _mm_store_ps(af, a.m_vec);
    if (SameInEveryLane(a))
        return Lanes(fn(af[0]));
    for (float& f : af)
        f = fn(f);
    return Lanes4(af);
}

// The noise of four points; one point in every lane is looked up in the memo's last such point first.
// Inlined into each clone of its caller (as the other parts of WindVfx4 below that are not clones
// themselves), so that the clone's target builds it.
[[gnu::always_inline]] inline SLanes Noise4(const SWindInputVfx& s, SWindMemoVfx& m, const SLanes3& p)
{
    const bool bSame = SameInEveryLane(p.x) && SameInEveryLane(p.y) && SameInEveryLane(p.z);
    if (bSame)
    {
        const OrlVec3 q(_mm_cvtss_f32(p.x.m_vec), _mm_cvtss_f32(p.y.m_vec), _mm_cvtss_f32(p.z.m_vec));
        if (!m.m_bNoise || m.m_bNoiseFast != s.m_bFastNoise || !SameBits(m.m_vecNoisePoint, q))
        {
            m.m_fNoise = s.m_bFastNoise ? VfxUtil_FastNoise(q) : VfxUtil_SimplexNoise(q);
            m.m_vecNoisePoint = q;
            m.m_bNoiseFast = s.m_bFastNoise;
            m.m_bNoise = true;
        }
        return Lanes(m.m_fNoise);
    }
    if (!s.m_bFastNoise)
        return {VfxUtil_SimplexNoise4(p.x.m_vec, p.y.m_vec, p.z.m_vec)};
    alignas(16) float aaf[3][4];
    _mm_store_ps(aaf[0], p.x.m_vec);
    _mm_store_ps(aaf[1], p.y.m_vec);
    _mm_store_ps(aaf[2], p.z.m_vec);
    float af[4];
    for (int l = 0; l < 4; ++l)
        af[l] = VfxUtil_FastNoise(OrlVec3(aaf[0][l], aaf[1][l], aaf[2][l]));
    return Lanes4(af);
}

// LevelRotation of four points.
DV_WIND_WIDE_CLONES void LevelRotation4(const SWindInputVfx& s, SWindMemoVfx& m,
                                        const SWindBranchStateVfx& sLevel, const SLanes3& Q, const SLanes3& D,
                                        SLanes G, SLanes h, SLanes3x3& R2, SLanes& fShorten)
{
    const OrlVec3 vecW = RowXyz(s.m_afBlock, 0);
    const SLanes3 W = Lanes3(vecW);
    const SLanes c = Dot(D, W);
    const SLanes f = ((c + Lanes(1.0f)) * Lanes(0.5f)) * ((c + Lanes(1.0f)) * Lanes(0.5f));
    const SLanes3 n =
        (Lanes3(InstancePosition(s) * s.m_fInstanceNoiseScale) + Q + D * Lanes(sLevel.m_fMaxBranchLength)) *
            Lanes(sLevel.m_fIndependence) +
        Lanes3(sLevel.m_vecOffset) + Lanes3(OrlVec3(100.0f, -100.0f, 55.0f)) +
        W * (Lanes(sLevel.m_fFlexibility) * G * f);
    // The turn about the direction and the arc cosine first: they do not wait for the noise, and the
    // processor works them out while the noise's long chain of lookups runs.
    const float fRoll = (1.0f - sLevel.m_fBend) * (1.0f - sLevel.m_fBend);
    const SLanes3x3 R1 =
        Rotation(D, (Lanes(2.0f) * h - Lanes(1.0f)) * Lanes(c_fPi) * Lanes(fRoll) * Lanes(fRoll));
    const SLanes3 a = Apply(R1, Cross(W, D));
    const SLanes fAcos = PerLane(Clamp(c, -1.0f, 1.0f), [](float x) { return std::acos(x); });
    const SLanes fRoot{_mm_sqrt_ps((Lanes(1.0f) - Min(Abs(c), Lanes(1.0f))).m_vec)};
    const SLanes g = Noise4(s, m, n);
    const SLanes alpha = (Lanes(2.0f) * g - Lanes(1.0f)) * Lanes(sLevel.m_fTurbulence) * G -
                         Lanes(sLevel.m_fBend) * G * fAcos * fRoot;
    R2 = Rotation(a, alpha);
    fShorten = Lanes(1.0f) - Lanes(0.1f) * Min(Abs(alpha), Lanes(1.0f));
}

DV_WIND_WIDE_CLONES SLanes3 LevelMoved4(const SLanes3& V, const SLanes3x3& R2, SLanes fShorten)
{
    const SLanes3 Vp = Times(V, R2);
    const SLanes fLength = Length(V) * fShorten;
    const __m128 vecPositive = _mm_cmpgt_ps(fLength.m_vec, _mm_setzero_ps());
    return Select(vecPositive, Normalised(Vp) * fLength, Vp);
}

DV_WIND_WIDE_CLONES SLanes3 BranchByLevel4(const SWindInputVfx& s, SWindMemoVfx& m,
                                           const SWindBranchStateVfx& sLevel, const SLanes3& V,
                                           const SLanes3& Q, const SLanes3& D, SLanes G, SLanes h,
                                           SLanes3x3& M)
{
    SLanes3x3 R2;
    SLanes fShorten;
    LevelRotation4(s, m, sLevel, Q, D, G, h, R2, fShorten);
    M = Multiply(Multiply(M, R2), R2);
    return LevelMoved4(V, R2, fShorten);
}

// Lane l of a vector from the four points' values.
template <typename F>
SLanes3 Gather3(F fn)
{
    const OrlVec3 v0 = fn(0);
    const OrlVec3 v1 = fn(1);
    const OrlVec3 v2 = fn(2);
    const OrlVec3 v3 = fn(3);
    return {{_mm_set_ps(v3.x, v2.x, v1.x, v0.x)},
            {_mm_set_ps(v3.y, v2.y, v1.y, v0.y)},
            {_mm_set_ps(v3.z, v2.z, v1.z, v0.z)}};
}

template <typename F>
SLanes Gather(F fn)
{
    return {_mm_set_ps(fn(3), fn(2), fn(1), fn(0))};
}

// Lane l of v written to fn(l), one vector of each lane in place (the records' frame vectors are written
// where they are kept: a copy of them out of an array of the lanes would load whole vectors across the
// array's stores, which the processor cannot hand on to the loads).
template <typename F>
void Scatter3(const SLanes3& v, F fn)
{
    alignas(16) float aaf[3][4];
    _mm_store_ps(aaf[0], v.x.m_vec);
    _mm_store_ps(aaf[1], v.y.m_vec);
    _mm_store_ps(aaf[2], v.z.m_vec);
    for (int l = 0; l < 4; ++l)
        fn(l) = OrlVec3(aaf[0][l], aaf[1][l], aaf[2][l]);
}

void Scatter3(const SLanes3& v, OrlVec3* pOut)
{
    Scatter3(v, [pOut](int l) -> OrlVec3& { return pOut[l]; });
}

// VfxUtil_UnpackVector of four packed values, in its order of operations.
DV_WIND_WIDE_CLONES SLanes3 UnpackVector4(SLanes x)
{
    const SLanes fFloor{WindFloor4(x.m_vec)};
    const SLanes fLength = fFloor / Lanes(10.0f);
    const SLanes r = x - fFloor;
    const SLanes fTheta = SLanes{WindFract4(r.m_vec)} * Lanes(6.2831855f) - Lanes(3.1415927f);
    const SLanes fPhi = SLanes{WindFract4((Lanes(100.0f) * r).m_vec)} * Lanes(6.2831855f) - Lanes(3.1415927f);
    SLanes fSinTheta;
    SLanes fCosTheta;
    SLanes fSinPhi;
    SLanes fCosPhi;
    WindSinCos4(fTheta.m_vec, fSinTheta.m_vec, fCosTheta.m_vec);
    WindSinCos4(fPhi.m_vec, fSinPhi.m_vec, fCosPhi.m_vec);
    return {fCosTheta * fCosPhi * fLength, fSinTheta * fCosPhi * fLength, fSinPhi * fLength};
}

// The float of the double product of each lane with d.
SLanes TimesInDouble(SLanes x, double d)
{
    const __m128d vecD = _mm_set1_pd(d);
    const __m128 vecLow = _mm_cvtpd_ps(_mm_mul_pd(vecD, _mm_cvtps_pd(x.m_vec)));
    const __m128 vecHigh = _mm_cvtpd_ps(_mm_mul_pd(vecD, _mm_cvtps_pd(_mm_movehl_ps(x.m_vec, x.m_vec))));
    return {_mm_movelh_ps(vecLow, vecHigh)};
}

// VfxUtil_UnpackNormalizedFloat of four packed values, in its order of operations.
DV_WIND_WIDE_CLONES SLanes3 UnpackNormalizedFloat4(SLanes x)
{
    const SLanes a = TimesInDouble(x, 100.0);
    const SLanes b = TimesInDouble(x, 0.01);
    const auto fnComponent = [](SLanes f)
    { return Lanes(2.0f) * (SLanes{WindFract4(f.m_vec)} - Lanes(0.5f)); };
    const SLanes3 v{fnComponent(b), fnComponent(x), fnComponent(a)};
    const SLanes fLength = Length(v);
    const __m128 vecPositive = _mm_cmpgt_ps(fLength.m_vec, _mm_setzero_ps());
    return Select(vecPositive, SLanes3{v.x / fLength, v.y / fLength, v.z / fLength}, v);
}

// The branch levels of four points as their chains read them, one point per lane (as SChainLevels), and
// which levels move each point's chain.
struct SChainLevelLanes
{
    SLanes3 m_avecPosition[5];
    SLanes3 m_avecDirection[5];
    SLanes m_afWeight[6];
    SLanes m_afHash[5];
    int m_anTaken[4] = {};
};

// The lanes whose value is not 0 (not-a-numbers included, as with != 0.0f).
int NonZeroLanes(SLanes a)
{
    return _mm_movemask_ps(_mm_cmpneq_ps(a.m_vec, _mm_setzero_ps()));
}

// ReadChainLevels of four points whose records share their block: the weights side by side, and each
// level that its reading lanes hold with the same packed values unpacked once (through the memo), others
// side by side. Levels that no lane reads are zeros.
[[gnu::always_inline]] inline void ReadChainLevels4(const SWindInputVfx* as, SWindMemoVfx& m,
                                                    SChainLevelLanes& c)
{
    const float* b = as[0].m_afBlock;
    int anNonZero[6] = {};
    c.m_afWeight[0] = Lanes(0.0f);
    c.m_afWeight[5] = Lanes(0.0f);
    for (int k = 1; k <= 4; ++k)
    {
        const float fLength = b[8 + k - 1];
        c.m_afWeight[k] =
            fLength != 0.0f ? Gather([as, k](int l) { return as[l].m_afBranchWind[7 + k]; }) / Lanes(fLength)
                            : Lanes(0.0f);
        anNonZero[k] = NonZeroLanes(c.m_afWeight[k]);
    }
    c.m_avecPosition[0] = Lanes3(OrlVec3(0.0f, 0.0f, 0.0f));
    c.m_avecDirection[0] = c.m_avecPosition[0];
    c.m_afHash[0] = Lanes(0.0f);
    for (int k = 1; k <= 4; ++k)
    {
        const int nReading = k == 1 ? 15 : (anNonZero[k] | anNonZero[k + 1]);
        if (nReading == 0)
        {
            c.m_avecPosition[k] = c.m_avecPosition[0];
            c.m_avecDirection[k] = c.m_avecPosition[0];
            c.m_afHash[k] = Lanes(0.0f);
            continue;
        }
        const int nFirst = __builtin_ctz(static_cast<unsigned>(nReading));
        const float* pFirst = as[nFirst].m_afBranchWind;
        // Position and direction each: the reading lanes' packed values all one (unpacked once, through the
        // memo) or not (unpacked side by side); branches of one level often share its direction alone.
        bool bSamePosition = true;
        bool bSameDirection = true;
        for (int l = nFirst + 1; l < 4; ++l)
        {
            if ((nReading >> l & 1) == 0)
                continue;
            bSamePosition =
                bSamePosition && SameBits(&as[l].m_afBranchWind[k - 1], &pFirst[k - 1], sizeof(float));
            bSameDirection =
                bSameDirection && SameBits(&as[l].m_afBranchWind[3 + k], &pFirst[3 + k], sizeof(float));
        }
        if (bSamePosition || bSameDirection)
        {
            const SWindLevelMemoVfx& e = UnpackedLevel(as[nFirst], m, k, bSamePosition, bSameDirection);
            if (bSamePosition)
            {
                c.m_avecPosition[k] = Lanes3(e.m_vecPosition);
                c.m_afHash[k] = Lanes(e.m_fHash);
            }
            if (bSameDirection)
                c.m_avecDirection[k] = Lanes3(e.m_vecDirection);
        }
        if (!bSamePosition)
        {
            c.m_avecPosition[k] =
                UnpackVector4(Gather([as, k](int l) { return as[l].m_afBranchWind[k - 1]; }));
            OrlVec3 avecPosition[4];
            Scatter3(c.m_avecPosition[k], avecPosition);
            float afHash[4];
            for (int l = 0; l < 4; ++l)
                afHash[l] = LevelHash(avecPosition[l]);
            c.m_afHash[k] = Lanes4(afHash);
        }
        if (!bSameDirection)
            c.m_avecDirection[k] =
                UnpackNormalizedFloat4(Gather([as, k](int l) { return as[l].m_afBranchWind[3 + k]; }));
    }
    // SetTakenLevels lane by lane.
    for (int k = 2; k <= 4; ++k)
    {
        const SLanes3& P = c.m_avecPosition[k];
        const SLanes3& B = c.m_avecPosition[k - 1];
        const __m128 vecSame =
            _mm_and_ps(_mm_and_ps(_mm_cmpeq_ps(P.x.m_vec, B.x.m_vec), _mm_cmpeq_ps(P.y.m_vec, B.y.m_vec)),
                       _mm_cmpeq_ps(P.z.m_vec, B.z.m_vec));
        const int nTaking = anNonZero[k] & ~_mm_movemask_ps(vecSame);
        for (int l = 0; l < 4; ++l)
            if ((nTaking >> l & 1) != 0)
                c.m_anTaken[l] |= 1 << (k - 2);
    }
}

// The chain of four points in lanes, as the memo holds it for one: where the last level's base has moved
// (Q), its rest base (A), the rotation so far (M), the point's own level's rotation (L), shortening and the
// rotation after it, and whether the own level weighs something (in every lane or in none).
struct SChainLanes
{
    SLanes3 m_vecQ;
    SLanes3 m_vecA;
    SLanes3x3 m_mtxM;
    SLanes3x3 m_mtxL;
    SLanes m_fShorten;
    SLanes3x3 m_mtxAfter;
    bool m_bOwnLevel = false;
};

// The memo's chain, the same in every lane.
[[gnu::always_inline]] inline void ChainFromMemo(const SWindMemoVfx& m, SChainLanes& c)
{
    const auto fnMatrix = [](const SFloat3x3& M)
    {
        SLanes3x3 r;
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r.m[j][k] = Lanes(M.m[j][k]);
        return r;
    };
    c.m_vecQ = Lanes3(m.m_vecChainPoint);
    c.m_vecA = Lanes3(m.m_vecChainAnchor);
    c.m_mtxM = fnMatrix(m.m_mtxChain);
    c.m_bOwnLevel = m.m_fChainWeight != 0.0f;
    if (c.m_bOwnLevel)
    {
        c.m_mtxL = fnMatrix(m.m_mtxLevel);
        c.m_fShorten = Lanes(m.m_fLevelShorten);
        c.m_mtxAfter = fnMatrix(m.m_mtxAfterLevel);
    }
}

// CheckChain of four points whose chains take the same levels.
[[gnu::always_inline]] inline void ChainLanes(const SWindInputVfx& s, SWindMemoVfx& m,
                                              const SChainLevelLanes& c4, SChainLanes& c)
{
    const int nTaken = c4.m_anTaken[0];
    const SLanes3* P = c4.m_avecPosition;
    const SLanes3* Dk = c4.m_avecDirection;
    const SLanes* Gk = c4.m_afWeight;
    const SLanes* hk = c4.m_afHash;
    SLanes3x3 M = Identity3x3();
    int nLevel = 1;
    SLanes3 A = P[1];
    SLanes3 Q = P[1];
    SLanes3 D = Dk[1];
    SLanes G = Gk[1];
    SLanes h = hk[1];
    if ((nTaken & 1) != 0)
    {
        Q = P[1] + BranchByLevel4(s, m, LevelState(s, 1), P[2] - P[1], Q, Dk[1], Gk[1], hk[1], M);
        nLevel = 2;
        A = P[2];
        D = Dk[2];
        G = Gk[2];
        h = hk[2];
    }
    for (int k = 2; k <= 3; ++k)
    {
        if ((nTaken >> (k - 1) & 1) != 0)
        {
            Q = Q + BranchByLevel4(s, m, LevelState(s, k), Times(P[k + 1] - P[k], M), Q, D, G, h, M);
            nLevel = k + 1;
            A = P[k + 1];
            D = Times(Dk[k + 1], M);
            G = Gk[k + 1];
            h = hk[k + 1];
        }
    }
    c.m_vecQ = Q;
    c.m_vecA = A;
    c.m_mtxM = M;
    // The caller has checked that the point's own level weighs something in every lane or in none.
    c.m_bOwnLevel = _mm_cvtss_f32(Gk[nLevel].m_vec) != 0.0f;
    if (c.m_bOwnLevel)
    {
        LevelRotation4(s, m, LevelState(s, nLevel), Q, D, G, h, c.m_mtxL, c.m_fShorten);
        c.m_mtxAfter = Multiply(Multiply(M, c.m_mtxL), c.m_mtxL);
    }
}

// BranchPoint of four points on their chains: the moved points, and each record's frame vectors turned.
[[gnu::always_inline]] inline void BranchPoints4(SWindInputVfx* as, const SWindMemoVfx& m,
                                                 const SChainLanes& c, const OrlVec3* avecPoint,
                                                 OrlVec3* avecOut)
{
    const SWindInputVfx& s = as[0];
    SLanes3x3 M = c.m_mtxM;
    SLanes3 p = Gather3([avecPoint](int l) { return avecPoint[l]; });
    if (c.m_bOwnLevel)
    {
        p = c.m_vecQ + LevelMoved4(Times(p - c.m_vecA, M), c.m_mtxL, c.m_fShorten);
        M = c.m_mtxAfter;
    }
    const SLanes fLength = Length(p);
    const __m128 vecPositive = _mm_cmpgt_ps(fLength.m_vec, _mm_setzero_ps());
    if (_mm_movemask_ps(vecPositive) != 0)
    {
        const OrlVec3 W = RowXyz(s.m_afBlock, 0);
        const SLanes t = Max(Lanes(0.0f), p.z - Lanes(m.m_fTrunkStart)) / Lanes(m.m_fTrunkHeight);
        const SLanes3x3 T = Rotation(Lanes3(OrlVec3(0.0f, 0.0f, 1.0f)), Lanes(m.m_fTrunkTwist) * t);
        const SLanes3x3 K = Rotation(Lanes3(OrlVec3(W.y, -W.x, 0.0f)),
                                     Lanes(m.m_fTrunkBend) * t + Lanes(m.m_fTrunkTurbulence) * t);
        p = Select(vecPositive, Normalised(Times(p, Multiply(K, T))) * fLength, p);
        M = Select(vecPositive, Multiply(Multiply(M, K), K), M);
    }
    Scatter3(p, avecOut);
    Scatter3(Times(Gather3([as](int l) { return as[l].m_vecNormal; }), M),
             [as](int l) -> OrlVec3& { return as[l].m_vecNormal; });
    Scatter3(Times(Gather3([as](int l) { return as[l].m_vecBinormal; }), M),
             [as](int l) -> OrlVec3& { return as[l].m_vecBinormal; });
    Scatter3(Times(Gather3([as](int l) { return as[l].m_vecTangent; }), M),
             [as](int l) -> OrlVec3& { return as[l].m_vecTangent; });
}

// SharedHolds of records nFirst to 3 at once: each 32 or 16 bytes of the memo's block and instance are
// loaded once, and the records' differences from them gathered into values that are zero when all bits
// agree.
[[gnu::always_inline]] inline bool SharedHoldsAll(const SWindInputVfx* as, int nFirst, const SWindMemoVfx& m)
{
    if (!m.m_bShared)
        return false;
    for (int l = nFirst; l < 4; ++l)
        if (as[l].m_bFastNoise != m.m_bFastNoise ||
            !SameBits(&as[l].m_fInstanceNoiseScale, &m.m_fInstanceNoiseScale, sizeof(float)))
            return false;
    // The block 32 bytes at a time (one AVX register in the AVX2 clone, two SSE registers in the plain one),
    // its last 16 bytes with the instance.
    typedef long long TWide __attribute__((vector_size(32)));
    static_assert(sizeof(m.m_afBlock) % 32 == 16 && sizeof(m.m_afInstance) == 16, "whole 32-byte loads");
    constexpr std::size_t c_uiWide = sizeof(m.m_afBlock) / 32;
    TWide vecWide = {0, 0, 0, 0};
    for (std::size_t i = 0; i < c_uiWide; ++i)
    {
        TWide vecMemo;
        std::memcpy(&vecMemo, m.m_afBlock + 8 * i, sizeof(vecMemo));
        for (int l = nFirst; l < 4; ++l)
        {
            TWide vecRecord;
            std::memcpy(&vecRecord, as[l].m_afBlock + 8 * i, sizeof(vecRecord));
            vecWide |= vecRecord ^ vecMemo;
        }
    }
    const auto fnLoad = [](const float* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    const __m128i vecMemoInstance = fnLoad(m.m_afInstance);
    const __m128i vecMemoTail = fnLoad(m.m_afBlock + 8 * c_uiWide);
    __m128i vecDiffering = _mm_setzero_si128();
    for (int l = nFirst; l < 4; ++l)
        vecDiffering = _mm_or_si128(
            vecDiffering, _mm_or_si128(_mm_xor_si128(fnLoad(as[l].m_afInstance), vecMemoInstance),
                                       _mm_xor_si128(fnLoad(as[l].m_afBlock + 8 * c_uiWide), vecMemoTail)));
    const bool bWideSame = (vecWide[0] | vecWide[1] | vecWide[2] | vecWide[3]) == 0;
    return bWideSame && _mm_movemask_epi8(_mm_cmpeq_epi8(vecDiffering, _mm_setzero_si128())) == 0xFFFF;
}

// Whether WindVfx moves the record by its branch point (branches, fronds, leaves) and, for a leaf, its group.
bool MovedByBranches(const SWindInputVfx& s, bool& bLeaf, int& nGroup)
{
    const int nType = static_cast<int>(s.m_fGeometryType);
    bLeaf = s.m_fGeometryType == static_cast<float>(nType) && nType >= 3 && nType <= 6;
    nGroup = (nType == 3 || nType == 5) ? 0 : 1;
    return s.m_fGeometryType != 0.0f;
}
} // namespace

DV_WIND_WIDE_CLONES void WindVfx4(SWindInputVfx (&as)[4])
{
    SWindMemoVfx& m = as[0].m_sMemo;
    // Four points side by side pay when they share their chain (it is then worked out once) or when none
    // would find its chain in the memo: each differs in its branch wind values from the one before it. The
    // others, points that share what the memo holds for all of a tree and points whose chains take
    // different levels are moved one by one through the first record's memo.
    bool abLeaf[4] = {};
    int anGroup[4] = {};
    bool bLanes = true;
    for (int l = 0; l < 4; ++l)
        bLanes = MovedByBranches(as[l], abLeaf[l], anGroup[l]) && bLanes;
    // Commonly every record holds what the memo holds: one pass over the four blocks decides it. Otherwise
    // the first record sets the memo, and the others must hold what it holds.
    if (bLanes && !SharedHoldsAll(as, 0, m))
    {
        CheckShared(as[0], m);
        bLanes = SharedHoldsAll(as, 1, m);
    }
    constexpr std::size_t c_uiWind = sizeof(as[0].m_afBranchWind);
    bool bOneChain = true;
    for (int l = 1; l < 4; ++l)
        bOneChain = bOneChain && SameBits(as[l].m_afBranchWind, as[0].m_afBranchWind, c_uiWind);
    SChainLevelLanes sLevels;
    if (bLanes && !bOneChain)
    {
        bLanes = !(m.m_bChain && SameBits(m.m_afBranchWind, as[0].m_afBranchWind, c_uiWind));
        for (int l = 1; l < 4 && bLanes; ++l)
            bLanes = !SameBits(as[l].m_afBranchWind, as[l - 1].m_afBranchWind, c_uiWind);
        if (bLanes)
            ReadChainLevels4(as, m, sLevels);
        for (int l = 1; l < 4 && bLanes; ++l)
            bLanes = sLevels.m_anTaken[l] == sLevels.m_anTaken[0];
        if (bLanes)
        {
            // The point's own level is the last one taken; it must weigh something in every lane or in none.
            const int nTaken = sLevels.m_anTaken[0];
            const int nLevel = (nTaken & 4) != 0 ? 4 : (nTaken & 2) != 0 ? 3 : (nTaken & 1) != 0 ? 2 : 1;
            const int nWeighing = NonZeroLanes(sLevels.m_afWeight[nLevel]);
            bLanes = nWeighing == 0 || nWeighing == 15;
        }
    }
    if (!bLanes)
    {
        for (SWindInputVfx& s : as)
            MoveVertex(s, m);
        return;
    }
    OrlVec3 avecPoint[4];
    for (int l = 0; l < 4; ++l)
    {
        SWindInputVfx& s = as[l];
        if (s.m_fGeometryType == 2.0f)
            FrondMotion(s, m);
        avecPoint[l] = abLeaf[l] ? s.m_vecAnchor : s.m_vecPosition;
    }
    OrlVec3 avecOut[4];
    SChainLanes sChain;
    bool bPointLanes = true;
    if (bOneChain)
    {
        CheckChain(as[0], m);
        // Points that repeat the one before them (a leaf's, which all move its anchor) find it in the memo.
        bPointLanes = !(m.m_bPoint && SameBits(m.m_vecPointIn, avecPoint[0]));
        for (int l = 1; l < 4 && bPointLanes; ++l)
            bPointLanes = !SameBits(avecPoint[l], avecPoint[l - 1]);
        if (bPointLanes)
            ChainFromMemo(m, sChain);
    }
    else
    {
        ChainLanes(as[0], m, sLevels, sChain);
    }
    if (bPointLanes)
        BranchPoints4(as, m, sChain, avecPoint, avecOut);
    else
        for (int l = 0; l < 4; ++l)
            avecOut[l] = BranchPoint(as[l], m, avecPoint[l]);
    for (int l = 0; l < 4; ++l)
    {
        SWindInputVfx& s = as[l];
        if (abLeaf[l])
            LeafMotion(s, m, s.m_vecPosition, s.m_vecAnchor, avecOut[l], anGroup[l]);
        else
            s.m_vecPosition = avecOut[l];
    }
}

OrlVec3 WindBranchVfx(SWindInputVfx& s, const OrlVec3& vecPoint)
{
    return BranchPoint(s, s.m_sMemo, vecPoint);
}

void WindVfx(SWindInputVfx& s)
{
    MoveVertex(s, s.m_sMemo);
}
