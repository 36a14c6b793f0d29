#include "scene/WindVfx.h"

#include "framework/OrlMathConstants.h"

#include "scene/CWindStateMgr.h"
#include "scene/WindUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    const float fSign = y > 0.0f ? 1.0f : (y < 0.0f ? -1.0f : 0.0f);
    return fSign * std::pow(std::fabs(y), s + 1.75f * (1.0f - s));
}

void LeafMotion(SWindInputVfx& s, const OrlVec3& P, const OrlVec3& A, const OrlVec3& Q, int nGroup)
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
    SWindMemoVfx& m = s.m_sMemo;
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
    const OrlVec3 Ld = VfxUtil_UnpackNormalizedFloat(s.m_afExtras[1]);
    const float U = s.m_afExtras[0];
    const float k = s.m_afExtras[3];
    const float c = Noise(s, A * e_t + o_t - OrlVec3(0.0f, 0.0f, k));
    const float e = Shape(Noise(s, A + o_f + OrlVec3(0.0f, 0.0f, k)), fStrength);
    const float f = Shape(Noise(s, A + o_f + OrlVec3(0.0f, k, 0.0f)), fStrength);
    const SFloat3x3 Rt =
        WindUtil_RotationMatrix(W.Cross(Ld), c * 2.0f * U * tau * (2.0f * c - 1.0f) -
                                                 beta * U * std::acos(std::clamp(Ld.Dot(W), 0.0f, 1.0f)));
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

void FrondMotion(SWindInputVfx& s)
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
    SWindMemoVfx& m = s.m_sMemo;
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
    const float g1 = Noise(s, P1 * (1.0f - rho) + v * rho + o);
    const SFloat3x3 Rr = WindUtil_RotationMatrix(Fd, tau * (2.0f * g1 - 1.0f) * r);
    s.m_vecPosition = A + Normalised(WindUtil_Times(v, WindUtil_Multiply(Rr, Rb))) * t;
    const float g2 = Noise(s, (A - Fd * (0.1f * t)) * e_f + o);
    const float g3 = Noise(s, (A + Fd * (0.1f * t)) * e_f + o);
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
    const float g = Noise(s, n);
    const float fRoll = (1.0f - sLevel.m_fBend) * (1.0f - sLevel.m_fBend);
    const SFloat3x3 R1 = WindUtil_RotationMatrix(D, (2.0f * h - 1.0f) * c_fPi * fRoll * fRoll);
    const OrlVec3 a = WindUtil_Apply(R1, W.Cross(D));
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
void CheckShared(SWindInputVfx& s)
{
    SWindMemoVfx& m = s.m_sMemo;
    if (m.m_bShared && m.m_bFastNoise == s.m_bFastNoise &&
        SameBits(&m.m_fInstanceNoiseScale, &s.m_fInstanceNoiseScale, sizeof(float)) &&
        SameBits(m.m_afInstance, s.m_afInstance, sizeof(m.m_afInstance)) &&
        SameBits(m.m_afBlock, s.m_afBlock, sizeof(m.m_afBlock)))
        return;
    m.m_bChain = false;
    m.m_bPoint = false;
    m.m_bLeaf = false;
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

// Level k's (1 to 4) unpacked position, direction and hash, from the level's memo when its packed values
// are those it holds.
const SWindLevelMemoVfx& UnpackedLevel(SWindInputVfx& s, int k)
{
    SWindLevelMemoVfx& e = s.m_sMemo.m_asLevels[k - 1];
    const float afPacked[2] = {s.m_afBranchWind[k - 1], s.m_afBranchWind[3 + k]};
    if (e.m_bSet && SameBits(e.m_afPacked, afPacked, sizeof(afPacked)))
        return e;
    const OrlVec3 P = VfxUtil_UnpackVector(afPacked[0]);
    e.m_vecPosition = P;
    e.m_vecDirection = VfxUtil_UnpackNormalizedFloat(afPacked[1]);
    const double dHash = static_cast<double>(P.x) * 1346.3 * static_cast<double>(P.y) + P.z;
    e.m_fHash = static_cast<float>(dHash - std::floor(dHash));
    std::copy(afPacked, afPacked + 2, e.m_afPacked);
    e.m_bSet = true;
    return e;
}

// The chain of branch levels above the point's own: where the last level's base has moved (Q), its rest
// base (A), direction, weight and hash, and the rotation so far; from the twelve branch wind values.
void CheckChain(SWindInputVfx& s)
{
    SWindMemoVfx& m = s.m_sMemo;
    if (m.m_bChain && SameBits(m.m_afBranchWind, s.m_afBranchWind, sizeof(m.m_afBranchWind)))
        return;
    m.m_bPoint = false;
    const float* b = s.m_afBlock;
    OrlVec3 P[5];
    OrlVec3 Dk[5];
    float Gk[6] = {};
    float hk[5] = {};
    for (int k = 1; k <= 4; ++k)
    {
        const float fLength = b[8 + k - 1];
        // A level length the model has not written yet weighs nothing.
        Gk[k] = fLength != 0.0f ? s.m_afBranchWind[7 + k] / fLength : 0.0f;
    }
    // Only the first level and those that weigh something or are compared with the next one that does are
    // read below; the others are not unpacked.
    for (int k = 1; k <= 4; ++k)
    {
        if (k != 1 && Gk[k] == 0.0f && Gk[k + 1] == 0.0f)
            continue;
        const SWindLevelMemoVfx& sLevel = UnpackedLevel(s, k);
        P[k] = sLevel.m_vecPosition;
        Dk[k] = sLevel.m_vecDirection;
        hk[k] = sLevel.m_fHash;
    }
    SFloat3x3 M = WindUtil_Identity();
    int nLevel = 1;
    OrlVec3 A = P[1];
    OrlVec3 Q = P[1];
    OrlVec3 D = Dk[1];
    float G = Gk[1];
    float h = hk[1];
    if (Gk[2] != 0.0f && !(P[2] == P[1]))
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
        if (Gk[k + 1] != 0.0f && !(P[k + 1] == P[k]))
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

OrlVec3 WindBranchVfx(SWindInputVfx& s, const OrlVec3& vecPoint)
{
    CheckShared(s);
    CheckChain(s);
    SWindMemoVfx& m = s.m_sMemo;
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

void WindVfx(SWindInputVfx& s)
{
    const int nType = static_cast<int>(s.m_fGeometryType);
    if (s.m_fGeometryType == 0.0f)
        return;
    if (s.m_fGeometryType == 2.0f)
    {
        FrondMotion(s);
        s.m_vecPosition = WindBranchVfx(s, s.m_vecPosition);
        return;
    }
    if (s.m_fGeometryType == static_cast<float>(nType) && nType >= 3 && nType <= 6)
    {
        const OrlVec3 P = s.m_vecPosition;
        const OrlVec3 A = s.m_vecAnchor;
        const OrlVec3 Q = WindBranchVfx(s, A);
        LeafMotion(s, P, A, Q, (nType == 3 || nType == 5) ? 0 : 1);
        return;
    }
    s.m_vecPosition = WindBranchVfx(s, s.m_vecPosition);
}
