/*
 * Compares WindEngineMode with a second implementation of the same formulas in plain floats, then
 * checks the cases whose result is known beforehand: no strength, no bend and a manager in another
 * mode. Manager builds and ticks a wind manager, and Wind puts its values and an instance position
 * into a record. Reference and WindEngineMode both read that record, so the comparison covers the
 * formulas and not the way the manager fills its block. The random inputs come from a generator
 * with a fixed start, so a failing point can be reproduced.
 */
#include "scene/WindEngineMode.h"

#include "scene/CWindStateMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
// The reference, step by step from the formulas, in plain floats.
float FractR(float x)
{
    // Floor rounds down, so negative input also lands between 0 and 1: -0.25 - (-1) = 0.75.
    return x - std::floor(x);
}

// Writes the moved position, not an offset. The point is scaled by 0.3 on the way in and divided
// by 0.3 at the end, so everything between works in scaled units.
void Reference(const float* b, const float* I, const float P[3], float nx, float ny, const float c[3],
               float out[3])
{
    const float p[3] = {0.3f * P[0], 0.3f * P[1], 0.3f * P[2]};
    float wx = 0.25f * b[3] * b[0], wy = 0.25f * b[3] * b[1];
    const float wl = std::sqrt(wx * wx + wy * wy);
    // Keeps the direction and holds the length below 2: a length of 2 becomes 2 * 2 / 4 = 1, and 6
    // becomes 6 * 2 / 8 = 1.5. Both components use the length taken before either is changed.
    wx *= 2.0f / (wl + 2.0f);
    wy *= 2.0f / (wl + 2.0f);
    const float t = b[4];
    // b[9] is a divisor and must not be 0. For positive values f stays between 0.2 and 0.6: b[9] =
    // 0.3 gives h = 1 and f = 0.4.
    const float h = 0.3f / b[9];
    const float f = 0.4f / (h + 1.0f) + 0.2f;
    // The factor is two pi, so the bracket counts whole turns, and instances 8 units apart along X
    // sway alike (0.125 * 8 = 1).
    const float s1 = std::sin(6.2831855f * (0.125f * I[0] + f * t));
    const float s2 = std::sin(6.2831855f * (1.125f * f * t + 0.125f * I[1]));
    const float dx = s1 * (0.008f * wx + 0.002f * wy), dy = s2 * (0.008f * wy - 0.002f * wx);
    const float sp = 0.6f * std::sqrt((wx + dx) * (wx + dx) + (wy + dy) * (wy + dy));
    const float beta = 0.1f * b[5];
    const float phi = 2.0f * (I[0] + I[1] + I[2]) + c[1];
    // This phase includes the point's position and the next one does not, so wave A differs from
    // point to point while B is shared by points with the same c[1].
    const float a = t + phi * (p[0] + p[1] + p[2]);
    const float bb = t + phi;
    auto wave = [&](float k, float x)
    {
        // With no wind v is 0 and the wave is |2 * 0.5 - 1| = 0. Up to |v| = 0.5 the result is
        // 2|v|, so 0.25 gives 0.5; beyond that it folds back, and 0.75 gives 0.5 again.
        const float v = (2.0f * FractR(k * x) - 1.0f) * b[8] * sp;
        return std::fabs(2.0f * FractR(v + 0.5f) - 1.0f);
    };
    const float A = wave(1.975f, a) + wave(0.793f, a);
    const float B = wave(0.375f, bb) + wave(0.193f, bb);
    const float q[3] = {p[0] + nx * c[0] * b[7] * A, p[1] + ny * c[0] * b[7] * A,
                        p[2] + (1.0f - c[2]) * b[6] * B};
    const float wlen = std::sqrt(wx * wx + wy * wy);
    // Grows with the square of the height, so a point at height 0 is not bent.
    const float e = (q[2] * 2.0f * wlen * beta) * (q[2] * 2.0f * wlen * beta);
    const float Q[3] = {q[0] + e * beta * (wx + 50.0f * dx), q[1] + e * beta * (wy + 50.0f * dy), q[2]};
    const float lq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const float lQ = std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2]);
    // Gives the bent point the length it had before the bending. At the origin this would be 0 /
    // 0, so Reference needs a point away from it.
    for (int k = 0; k < 3; ++k)
        out[k] = Q[k] / lQ * lq / 0.3f;
}

struct CValues
{
    std::uint32_t m_u = 777u;
    float Next(float lo, float hi)
    {
        // Unsigned arithmetic wraps by definition, which makes the sequence the same everywhere.
        // The upper 24 bits fit a float exactly, so the fraction stays below 1: 8388608 / 16777216
        // = 0.5 is the middle of the range.
        m_u = m_u * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(m_u >> 8) / 16777216.0f;
    }
};

// A ticked engine-mode manager.
Dravolith::CWindStateMgr Manager(float fStrength, float fBend)
{
    Dravolith::CWindStateMgr cMgr(Dravolith::ENGINE);
    cMgr.SetSeed(2);
    Dravolith::CWindStateMgr::SConfigLumberyard sConfig;
    sConfig.Bend = fBend;
    sConfig.GlobalHeight = 12.0f;
    cMgr.Configure(sConfig);
    // Unit length (0.36 + 0.64 = 1), so the direction does not alter the strength.
    const float afDirection[3] = {0.6f, 0.8f, 0.0f};
    cMgr.SetDirection(afDirection);
    cMgr.ForceStrength(fStrength);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(30.0f, true);
    cMgr.Tick(33.7f, true);
    return cMgr;
}

// The manager may be a temporary, as in the first test, so the values the record takes have to
// stay valid after the manager is gone.
SWindEngineMode Wind(const Dravolith::CWindStateMgr& cMgr, float x, float y, float z)
{
    SWindEngineMode s;
    const float afInstance[4] = {x, y, z, 0.0f};
    s.SetInstance(afInstance);
    s.SetManager(cMgr);
    return s;
}
} // namespace

TEST(WindEngineMode, EveryPointAgreesWithTheReference)
{
    CValues r;
    for (float fStrength : {0.2f, 0.7f, 1.0f, 2.5f})
    {
        const SWindEngineMode s = Wind(Manager(fStrength, 5.0f), r.Next(-4, 4), r.Next(-4, 4), r.Next(-4, 4));
        for (int n = 0; n < 500; ++n)
        {
            const float P[3] = {r.Next(-6, 6), r.Next(-6, 6), r.Next(0, 15)};
            const float c[3] = {r.Next(0, 1), r.Next(0, 1), r.Next(0, 1)};
            const float nx = r.Next(-1, 1), ny = r.Next(-1, 1);
            float e[3];
            Reference(s.m_afBlock, s.m_afInstance, P, nx, ny, c, e);
            const OrlVec3 v = WindEngineMode(s, OrlVec3(P[0], P[1], P[2]), nx, ny, OrlVec3(c[0], c[1], c[2]));
            // The tolerance is absolute up to length 1 and relative above it: a result of length
            // 20 may differ by 0.0002.
            const float fScale = std::max(1.0f, std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]));
            EXPECT_NEAR(v.x, e[0], 1e-5f * fScale) << n;
            EXPECT_NEAR(v.y, e[1], 1e-5f * fScale) << n;
            EXPECT_NEAR(v.z, e[2], 1e-5f * fScale) << n;
        }
    }
}

// Without wind the waves and the bending in the formulas are 0, and only the rounding of the
// scaling is left.
TEST(WindEngineMode, StrengthZeroKeepsTheRestPosition)
{
    const SWindEngineMode s = Wind(Manager(0.0f, 5.0f), 1.0f, 2.0f, 3.0f);
    CValues r;
    for (int n = 0; n < 100; ++n)
    {
        const OrlVec3 P(r.Next(-6, 6), r.Next(-6, 6), r.Next(0, 15));
        const OrlVec3 v = WindEngineMode(s, P, 0.3f, -0.4f, OrlVec3(1.0f, 0.5f, 0.0f));
        EXPECT_NEAR((v - P).Length(), 0.0f, 1e-5f * P.Length());
    }
}

TEST(WindEngineMode, BendZeroSwitchesTheMainBendingOffAndItNeverChangesTheDistanceFromTheBase)
{
    CValues r;
    const Dravolith::CWindStateMgr cBent = Manager(0.8f, 5.0f);
    const Dravolith::CWindStateMgr cStraight = Manager(0.8f, 0.0f);
    // Without detail bending (white colour, no amplitudes reach) only the main bending acts.
    const OrlVec3 c(0.0f, 0.3f, 1.0f);
    // The colour has c[0] = 0 and c[2] = 1, which cancels both detail terms, A through the factor
    // c[0] and B through 1 - c[2].
    const SWindEngineMode sBent = Wind(cBent, 0.0f, 0.0f, 0.0f);
    const SWindEngineMode sStraight = Wind(cStraight, 0.0f, 0.0f, 0.0f);
    for (int n = 0; n < 100; ++n)
    {
        const OrlVec3 P(r.Next(-6, 6), r.Next(-6, 6), r.Next(1, 15));
        const OrlVec3 a = WindEngineMode(sBent, P, 0.5f, 0.5f, c);
        EXPECT_NEAR(a.Length(), P.Length(), 1e-5f * P.Length());
        // Without this check a function that returned P unchanged would pass the length test
        // above.
        EXPECT_GT((a - P).Length(), 1e-4f);
        const OrlVec3 b = WindEngineMode(sStraight, P, 0.5f, 0.5f, c);
        EXPECT_NEAR((b - P).Length(), 0.0f, 1e-5f * P.Length());
    }
    // A point at the base stays there.
    EXPECT_EQ(WindEngineMode(sBent, OrlVec3(0.0f, 0.0f, 0.0f), 0.5f, 0.5f, c), OrlVec3(0.0f, 0.0f, 0.0f));
}

TEST(WindEngineMode, AManagerInAnotherModeGivesTheRestPosition)
{
    Dravolith::CWindStateMgr cMgr(Dravolith::VFX);
    cMgr.Tick(1.0f, true);
    SWindEngineMode s;
    s.SetManager(cMgr);
    const OrlVec3 P(1.0f, 2.0f, 3.0f);
    EXPECT_NEAR((WindEngineMode(s, P, 1.0f, 0.0f, OrlVec3(1.0f, 1.0f, 0.0f)) - P).Length(), 0.0f, 1e-6f);
}
