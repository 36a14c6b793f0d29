/*
 * Moves a tree point on the CPU in two stages, a wave-driven shake followed by a bend downwind.
 * Setting the manager or the instance copies the raw inputs and runs Prepare again, so the two may
 * come in either order. WindEngineMode then reads the prepared values without changing them. It
 * works in coordinates scaled by 0.3 and returns a position in model units, not an offset.
 */
#include "scene/WindEngineMode.h"

#include "framework/OrlMathConstants.h"
#include "scene/CWindStateMgr.h"
#include "scene/WindSimd.h"

#include <algorithm>
#include <cmath>

namespace
{
// The four detail waves at once: sawtooths of k x scaled by the detail frequency and speed, folded into
// triangles.
__m128 Waves(__m128 kx, float fScale)
{
    const __m128 vecOne = _mm_set1_ps(1.0f);
    const __m128 vecTwo = _mm_set1_ps(2.0f);
    // With a scale of 1, kx = 0.25 gives v = -0.5 and a wave of 1, while kx = 0.5 gives v = 0 and
    // a wave of 0. A scale of 0 therefore stills every wave.
    const __m128 v = _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(vecTwo, WindFract4(kx)), vecOne), _mm_set1_ps(fScale));
    const __m128 w = _mm_sub_ps(_mm_mul_ps(vecTwo, WindFract4(_mm_add_ps(v, _mm_set1_ps(0.5f)))), vecOne);
    // Clearing the sign bits takes the absolute value of all four lanes.
    return _mm_andnot_ps(_mm_set1_ps(-0.0f), w);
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
    // Limits the length smoothly: L becomes 2L / (L + 2), so 2 becomes 1 and no finite wind
    // reaches 2. Calm air divides by 2, not by 0.
    w = w * (2.0f / (w.Length() + 2.0f));
    const float t = b[4];
    // Without a height the sway takes its slowest frequency.
    const float h = b[9] != 0.0f ? 0.3f / b[9] : 0.0f;
    // A height of 10 gives h = 3 and f = 0.3; the frequency falls towards 0.2 as trees get taller.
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
    // Lanes in memory order: 1.975 a, 0.793 a, 0.375 e, 0.193 e.
    alignas(16) float afWaves[4];
    _mm_store_ps(
        afWaves,
        Waves(_mm_mul_ps(_mm_set_ps(0.193f, 0.375f, 0.793f, 1.975f), _mm_set_ps(e, e, a, a)), fScale));
    const float A = afWaves[0] + afWaves[1];
    const float B = afWaves[2] + afWaves[3];
    const float fLeaf = c.x * b[7] * A;
    const OrlVec3 q = p + OrlVec3(fNormalX * fLeaf, fNormalY * fLeaf, (1.0f - c.z) * b[6] * B);
    const float beta = s.m_fBendScale;
    const float g = q.z * 2.0f * s.m_fWindLength * beta;
    const float fBend = g * g * beta;
    const OrlVec3 Q(q.x + fBend * (s.m_vecWind.x + 50.0f * s.m_vecSway.x),
                    q.y + fBend * (s.m_vecWind.y + 50.0f * s.m_vecSway.y), q.z);
    // Back to model units with the distance from the base of q: one root of the squared ratio.
    const float fSquared = Q.LengthSquared();
    // Written as a negation so that a NaN also takes this exit.
    if (!(fSquared > 0.0f))
        return q / 0.3f;
    if (!std::isfinite(fSquared))
        return Q * (q.Length() / (Q.Length() * 0.3f));
    return Q * (std::sqrt(q.LengthSquared() / fSquared) * (1.0f / 0.3f));
}
