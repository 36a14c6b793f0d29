#include "scene/WindEngineMode.h"

#include "framework/OrlMathConstants.h"
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cmath>

namespace
{
float Fract(float x)
{
    return x - std::floor(x);
}

// One detail wave: a sawtooth of k x scaled by the detail frequency and speed, folded into a triangle.
float Wave(float k, float x, float fScale)
{
    const float v = (2.0f * Fract(k * x) - 1.0f) * fScale;
    return std::fabs(2.0f * Fract(v + 0.5f) - 1.0f);
}
} // namespace

void SWindEngineMode::SetManager(const Dravolith::CWindStateMgr& cManager)
{
    const float* pBlock = cManager.GetMode() == Dravolith::ENGINE ? cManager.GetShaderConstants() : nullptr;
    if (pBlock != nullptr)
        std::copy(pBlock, pBlock + c_nBlock, m_afBlock);
    else
        std::fill(m_afBlock, m_afBlock + c_nBlock, 0.0f);
    Prepare();
}

void SWindEngineMode::SetInstance(const float* pInstance)
{
    std::copy(pInstance, pInstance + 4, m_afInstance);
    Prepare();
}

void SWindEngineMode::Prepare()
{
    const float* b = m_afBlock;
    const float* I = m_afInstance;
    OrlVec2 w = OrlVec2(b[0], b[1]) * (0.25f * b[3]);
    w = w * (2.0f / (w.Length() + 2.0f));
    const float t = b[4];
    // Without a height the sway takes its slowest frequency.
    const float h = b[9] != 0.0f ? 0.3f / b[9] : 0.0f;
    const float f = b[9] != 0.0f ? 0.4f / (h + 1.0f) + 0.2f : 0.2f;
    const float s1 = std::sin(c_fTwoPi * (0.125f * I[0] + f * t));
    const float s2 = std::sin(c_fTwoPi * (1.125f * f * t + 0.125f * I[1]));
    m_vecWind = w;
    m_fWindLength = w.Length();
    m_vecSway = OrlVec2(s1 * (0.008f * w.x + 0.002f * w.y), s2 * (0.008f * w.y - 0.002f * w.x));
    m_fDetailSpeed = 0.6f * (w + m_vecSway).Length();
    m_fBendScale = 0.1f * b[5];
    m_fInstancePhase = 2.0f * (I[0] + I[1] + I[2]);
}

OrlVec3 WindEngineMode(const SWindEngineMode& s, const OrlVec3& P, float fNormalX, float fNormalY,
                       const OrlVec3& c)
{
    const float* b = s.m_afBlock;
    const float t = b[4];
    const OrlVec3 p = P * 0.3f;
    const float fPhase = s.m_fInstancePhase + c.y;
    const float a = t + fPhase * (p.x + p.y + p.z);
    const float e = t + fPhase;
    const float fScale = b[8] * s.m_fDetailSpeed;
    const float A = Wave(1.975f, a, fScale) + Wave(0.793f, a, fScale);
    const float B = Wave(0.375f, e, fScale) + Wave(0.193f, e, fScale);
    const float fLeaf = c.x * b[7] * A;
    const OrlVec3 q = p + OrlVec3(fNormalX * fLeaf, fNormalY * fLeaf, (1.0f - c.z) * b[6] * B);
    const float beta = s.m_fBendScale;
    const float g = q.z * 2.0f * s.m_fWindLength * beta;
    const float fBend = g * g * beta;
    const OrlVec3 Q(q.x + fBend * (s.m_vecWind.x + 50.0f * s.m_vecSway.x),
                    q.y + fBend * (s.m_vecWind.y + 50.0f * s.m_vecSway.y), q.z);
    const float fLength = Q.Length();
    if (!(fLength > 0.0f))
        return q / 0.3f;
    return Q * (q.Length() / (fLength * 0.3f));
}
