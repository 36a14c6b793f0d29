/*
 * Turns wind settings, time and a seeded random sequence into blocks of shader constants, with a
 * separate block and layout for each kind of wind mode. SetStrength and SetDirection only record
 * the ends and times of a blend; Tick does the work. It derives the time step, advances gust,
 * direction and strength in that order, converts the strength to a table position and lets the
 * function for the current mode fill its block, which GetShaderConstants hands out. The mode also
 * picks the configuration that supplies response times and gust settings. Legacy phases accumulate
 * in m_sState, whereas the SDK and VFX offsets accumulate inside their blocks, so those blocks
 * carry state from one tick to the next.
 */
#include "scene/CWindStateMgr.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace Dravolith
{
namespace
{
// Any number outside 0 to OFF becomes OFF, so m_eMode holds a valid enumerator.
EWindMode ValidMode(int nMode)
{
    return nMode >= 0 && nMode <= OFF ? static_cast<EWindMode>(nMode) : OFF;
}

// The table position of strength s in a table of n entries: indices i, j and the fraction f.
void TableIndices(float s, int n, int& i, int& j, float& f)
{
    // Tick passes a strength already clamped to 0..1. For n = 11, s = 0.25 gives x = 2.5, so i =
    // 2, j = 3 and f = 0.5. At s = 1, j would be 11, past the end, so both indices become 10 and f
    // becomes 0.
    const float x = s * static_cast<float>(n - 1);
    i = static_cast<int>(x);
    j = i + 1;
    if (j > n - 1)
    {
        i = j = n - 1;
        f = 0.0f;
    }
    else if (i < 0)
    {
        i = j = 0;
        f = 0.0f;
    }
    else
    {
        f = x - static_cast<float>(i);
    }
}

float Lookup(const float* pTable, int i, int j, float f)
{
    return pTable[i] + (pTable[j] - pTable[i]) * f;
}

float Clamp01(float u)
{
    return u <= 0.0f ? 0.0f : (u >= 1.0f ? 1.0f : u);
}

// An S-curve over u in 0..1: about 0.0025 at 0, 0.5 at the middle and about 0.9975 at 1. It comes
// close to both ends without reaching them exactly.
float Blend(float u)
{
    return WindSigmoid(12.0f * u - 6.0f);
}

// The eased blend of directions and gust falls.
float SoftBlend(float u)
{
    // Averaging with the straight line softens the steep middle of the S-curve. At u = 0.25, Blend
    // gives about 0.047 and the result is about 0.149.
    return 0.5f * u + 0.5f * Blend(u);
}

// A zero vector stays zero instead of being divided by its length. SetDirection meets this case
// when the new direction is exactly opposite to the current one and their midpoint vanishes.
void Normalise(float* p)
{
    const float fLength = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    if (fLength > 0.0f)
    {
        p[0] /= fLength;
        p[1] /= fLength;
        p[2] /= fLength;
    }
    else
    {
        p[0] = p[1] = p[2] = 0.0f;
    }
}

// The blocks are arrays of rows of four floats, so row n starts at element 4 * n. All four values
// are overwritten, which is why rows holding a running offset are not written through here during
// a tick.
void Row(float* pBlock, int nRow, float x, float y, float z, float w)
{
    pBlock[4 * nRow] = x;
    pBlock[4 * nRow + 1] = y;
    pBlock[4 * nRow + 2] = z;
    pBlock[4 * nRow + 3] = w;
}

// Moves the offset in row nRow (x, y, z) against the wind.
void MoveOffset(float* pBlock, int nRow, const float* pDirection, float fAmount)
{
    // Only x, y and z move; the fourth value of the row belongs to a setting that is written
    // separately.
    for (int k = 0; k < 3; ++k)
        pBlock[4 * nRow + k] -= pDirection[k] * fAmount;
}

// The seed must not be 0: the xor and shift steps in RandomFloat would then yield 0 for ever.
std::uint32_t ClockSeed()
{
    const std::uint32_t uiSeed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
    return uiSeed != 0 ? uiSeed : 1u;
}
} // namespace

float WindSigmoid(float x)
{
    return 1.0f / (1.0f + std::exp(-x));
}

CWindStateMgr::CWindStateMgr(int nMode) : m_eMode(ValidMode(nMode)), m_uiRandom(ClockSeed())
{
    // Marks the clock as not started, so that the first Tick has a step of 0.
    ResetTime();
}

CWindStateMgr& CWindStateMgr::operator=(const CWindStateMgr& other)
{
    if (this == &other)
        return *this;
    m_eMode = other.m_eMode;
    m_sLegacy = other.m_sLegacy;
    m_sSdk = other.m_sSdk;
    m_sVfx = other.m_sVfx;
    m_sLumberyard = other.m_sLumberyard;
    // The blocks are copied along with the state because the SDK and VFX offsets live only there;
    // without them the copy would jump to other offsets.
    std::copy(other.m_afLegacy, other.m_afLegacy + c_nLegacyBlock, m_afLegacy);
    std::copy(other.m_afSdk, other.m_afSdk + c_nSdkBlock, m_afSdk);
    std::copy(other.m_afVfx, other.m_afVfx + c_nVfxBlock, m_afVfx);
    std::copy(other.m_afLumberyard, other.m_afLumberyard + c_nLumberyardBlock, m_afLumberyard);
    m_sState = other.m_sState;
    m_uiRandom = other.m_uiRandom;
    // m_eActive is derived from the copied mode rather than taken from other.
    switch (m_eMode)
    {
        case VFX:
            m_eActive = ACTIVE_VFX;
            break;
        case ENGINE:
            m_eActive = ACTIVE_LUMBERYARD;
            break;
        case SDK:
            m_eActive = ACTIVE_SDK;
            break;
        default:
            m_eActive = ACTIVE_LEGACY;
            break;
    }
    return *this;
}

// Ticking again at the last time gives a step of 0, so the block of the new mode is filled at once
// while phases and offsets stay where they are.
void CWindStateMgr::SetMode(int nMode)
{
    m_eMode = ValidMode(nMode);
    if (IsConfigured())
        Tick(m_sState.m_fLastTime, true);
}

// The Configure overloads store the settings and mark them active but compute nothing; the
// constants change at the next Tick. The mode is not touched either.
void CWindStateMgr::Configure(const SConfigLegacy& sConfig)
{
    m_sLegacy = sConfig;
    m_eActive = ACTIVE_LEGACY;
}

void CWindStateMgr::Configure(const SConfigSdk& sConfig)
{
    m_sSdk = sConfig;
    m_eActive = ACTIVE_SDK;
}

void CWindStateMgr::Configure(const SConfigVfx& sConfig)
{
    m_sVfx = sConfig;
    m_eActive = ACTIVE_VFX;
}

void CWindStateMgr::Configure(const SConfigLumberyard& sConfig)
{
    m_sLumberyard = sConfig;
    m_eActive = ACTIVE_LUMBERYARD;
}

const CWindStateMgr::SConfigCommon& CWindStateMgr::Common() const
{
    // The choice follows m_eMode, not m_eActive. Modes without a case of their own share the
    // legacy settings.
    switch (m_eMode)
    {
        case SDK:
            return m_sSdk.m_sCommon;
        case VFX:
            return m_sVfx.m_sCommon;
        case ENGINE:
            return m_sLumberyard.m_sCommon;
        default:
            return m_sLegacy.m_sCommon;
    }
}

CWindStateMgr::SConfigCommon& CWindStateMgr::Common()
{
    // Reuses the selection of the const overload; the cast removes only the const that was added
    // for that call.
    return const_cast<SConfigCommon&>(static_cast<const CWindStateMgr*>(this)->Common());
}

void CWindStateMgr::SetStrength(float fStrength)
{
    SInternalState& s = m_sState;
    if (fStrength == s.m_fStrengthBase)
        return;
    // The blend starts from the strength reached at the last tick, so a change during a running
    // blend continues from there. Its length grows with the distance: from 0.2 to 0.8 with a
    // StrengthResponse of 2 it takes 2 * (0.5 + 0.5 * 0.6) = 1.6.
    s.m_fStrengthStartTime = s.m_fLastTime;
    s.m_fStrengthStartValue = s.m_fStrengthBase;
    s.m_fStrengthTarget = fStrength;
    s.m_fStrengthEndTime =
        s.m_fStrengthStartTime +
        Common().StrengthResponse * (0.5f + 0.5f * std::fabs(fStrength - s.m_fStrengthBase));
}

void CWindStateMgr::SetDirection(const float* pDirection)
{
    if (pDirection == nullptr)
        return;
    SInternalState& s = m_sState;
    if (pDirection[0] == s.m_afDirection[0] && pDirection[1] == s.m_afDirection[1] &&
        pDirection[2] == s.m_afDirection[2])
        return;
    // The dot product measures the turn and assumes unit vectors. An unchanged direction (1) would
    // take half of DirectionResponse, a right angle (0) three quarters and a reversal (-1) all of
    // it.
    float fDot = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        s.m_afDirectionTarget[k] = pDirection[k];
        s.m_afDirectionStart[k] = s.m_afDirection[k];
        // The blend runs through this normalised midpoint, so that it follows the arc more closely
        // than a single straight line would.
        s.m_afDirectionMid[k] = (s.m_afDirection[k] + pDirection[k]) * 0.5f;
        fDot += s.m_afDirection[k] * pDirection[k];
    }
    Normalise(s.m_afDirectionMid);
    s.m_fDirectionStartTime = s.m_fLastTime;
    s.m_fDirectionEndTime =
        s.m_fDirectionStartTime + Common().DirectionResponse * (0.5f + 0.5f * (1.0f - (fDot + 1.0f) * 0.5f));
}

void CWindStateMgr::ForceStrength(float fStrength)
{
    SInternalState& s = m_sState;
    // Start and target become equal, so a blend still running yields the same value at every tick.
    // Gusting stays enabled, so new gusts can follow.
    s.m_fStrengthBase = s.m_fStrengthTarget = s.m_fStrengthStartValue = s.m_fStrength = fStrength;
    s.m_fGust = s.m_fGustTarget = s.m_fGustRiseEnd = s.m_fGustFallEnd = 0.0f;
}

void CWindStateMgr::ForceGustOff()
{
    SInternalState& s = m_sState;
    s.m_bGustRequested = false;
    s.m_bGusting = false;
    // Zero end times mark the gust as absent. Gust tests m_fGustFallEnd > 0 before it computes a
    // fall, so the hold end left over from an old gust has no effect.
    s.m_fGust = s.m_fGustTarget = s.m_fGustRiseEnd = s.m_fGustFallEnd = 0.0f;
}

void CWindStateMgr::GustSetFrequency(float fFrequency)
{
    // Changes the stored settings of the current mode only; a later Configure for that mode
    // replaces the value.
    Common().GustFrequency = fFrequency;
}

void CWindStateMgr::ResetTime()
{
    // -1 means that no tick has happened yet. Tick clamps time to 0 or more, so it never stores
    // this value itself.
    m_sState.m_fLastTime = -1.0f;
    m_sState.m_fStep = 0.0f;
    // These are the rows whose x, y and z TickVfx moves as offsets. The list must match the row
    // numbers used there.
    for (int nRow : {3, 5, 7, 9, 11, 13, 15, 16, 18, 19})
        for (int k = 0; k < 3; ++k)
            m_afVfx[4 * nRow + k] = 0.0f;
}

float CWindStateMgr::RandomFloat(float fLow, float fHigh)
{
    // A 32-bit xorshift generator: each call advances m_uiRandom, so adding or reordering calls
    // changes the whole sequence that follows. Scaling by 2^-32 gives a fraction below 1 in
    // double, but rounding to float can produce fHigh itself.
    std::uint32_t x = m_uiRandom;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_uiRandom = x;
    return fLow + (fHigh - fLow) * static_cast<float>(static_cast<double>(x) * (1.0 / 4294967296.0));
}

void CWindStateMgr::Gust(float t)
{
    SInternalState& s = m_sState;
    const SConfigCommon& c = Common();
    bool bStart = s.m_bGustRequested;
    // A new gust may start by chance after the last one has ended or while it holds its peak, not
    // during its rise or fall. A requested gust skips this test.
    if (!bStart && (t > s.m_fGustFallEnd || (t > s.m_fGustRiseEnd && t < s.m_fGustHoldEnd)))
    {
        const float r = RandomFloat(0.0f, s.m_fStep);
        // Both sides scale with the step, so for a positive step the chance per tick is 0.1 times
        // the squared frequency: 0.4 at a frequency of 2. A step of 0 never starts a gust here.
        bStart = s.m_fStep * c.GustFrequency * c.GustFrequency * 0.1f > r;
    }
    if (bStart)
    {
        s.m_fGustStartTime = t;
        s.m_fGustStartValue = s.m_fGust;
        // The cap keeps the base strength plus the gust from exceeding 1: with a base of 0.7 the
        // target is at most 0.3.
        s.m_fGustTarget =
            std::min(RandomFloat(c.GustStrengthMin, c.GustStrengthMax), 1.0f - s.m_fStrengthBase);
        const float d = c.StrengthResponse * (0.5f + 0.5f * std::fabs(s.m_fGustTarget - s.m_fStrengthBase));
        // A gust that begins during the hold of another may have a lower target, and then moves
        // towards it with the fall scalar.
        const float k = s.m_fGustTarget > s.m_fGust ? c.GustRiseScalar : c.GustFallScalar;
        s.m_fGustRiseEnd = t + k * RandomFloat(d, 2.0f * d);
        s.m_fGustHoldEnd = s.m_fGustRiseEnd + RandomFloat(c.GustDurationMin, c.GustDurationMax);
        s.m_fGustFallEnd = s.m_fGustHoldEnd + c.GustFallScalar * RandomFloat(2.0f * d, 3.0f * d);
    }
    // Between the rise end and the hold end neither branch applies, so the gust keeps its last
    // value.
    float g = s.m_fGust;
    if (t < s.m_fGustRiseEnd)
    {
        const float u = (t - s.m_fGustStartTime) / (s.m_fGustRiseEnd - s.m_fGustStartTime);
        g = s.m_fGustStartValue + (s.m_fGustTarget - s.m_fGustStartValue) * Blend(u);
    }
    else if (t > s.m_fGustHoldEnd && s.m_fGustFallEnd > 0.0f && s.m_fGustFallEnd > s.m_fGustHoldEnd)
    {
        // Past the fall end u exceeds 1 and the factor drops below 0; the clamp below turns that
        // into a gust of 0. The condition above also rules out a division by a zero fall time.
        const float u = (t - s.m_fGustHoldEnd) / (s.m_fGustFallEnd - s.m_fGustHoldEnd);
        g = s.m_fGustTarget * (1.0f - SoftBlend(u));
    }
    s.m_fGust = std::clamp(g, 0.0f, 1.0f);
    s.m_bGustRequested = false;
}

void CWindStateMgr::Tick(float fTime, bool bWindEnabled)
{
    SInternalState& s = m_sState;
    const float t = std::max(fTime, 0.0f);
    // The first tick after ResetTime has no predecessor and gets a step of 0. An earlier time than
    // the last gives a negative step, which Rewind uses to run phases and offsets backwards.
    s.m_fStep = s.m_fLastTime == -1.0f ? 0.0f : t - s.m_fLastTime;
    s.m_fLastTime = t;
    // The time has already been stored, so switching the wind on again later does not produce one
    // huge step.
    if (!bWindEnabled)
    {
        if (IsLegacyWindMode(m_eMode))
            SetNoWindLegacy();
        else if (m_eMode == SDK)
            SetNoWindSdk();
        else if (m_eMode == VFX)
            SetNoWindVfx();
        else if (m_eMode == ENGINE)
            SetNoWindLumberyard();
        return;
    }
    // Runs before the strength blend, so the gust target is capped against the base strength of
    // the previous tick.
    if (s.m_bGusting && m_eMode != ENGINE)
        Gust(t);
    else
        s.m_fGust = 0.0f;

    // Direction blend.
    {
        const float fSpan = s.m_fDirectionEndTime - s.m_fDirectionStartTime;
        // A span of 0 counts as a finished blend and also avoids dividing by zero.
        const float u = fSpan == 0.0f ? 1.0f : Clamp01((t - s.m_fDirectionStartTime) / fSpan);
        const float w = SoftBlend(u);
        for (int k = 0; k < 3; ++k)
        {
            // The first half of w leads from the start to the midpoint, the second from there to
            // the target. At w = 0.25 the direction is halfway along the first leg, at w = 0.75
            // halfway along the second.
            s.m_afDirection[k] =
                w < 0.5f
                    ? s.m_afDirectionStart[k] + (s.m_afDirectionMid[k] - s.m_afDirectionStart[k]) * 2.0f * w
                    : s.m_afDirectionMid[k] +
                          (s.m_afDirectionTarget[k] - s.m_afDirectionMid[k]) * 2.0f * (w - 0.5f);
        }
        Normalise(s.m_afDirection);
    }
    // Strength blend.
    {
        const float fSpan = s.m_fStrengthEndTime - s.m_fStrengthStartTime;
        const float u = fSpan == 0.0f ? 0.0f : Clamp01((t - s.m_fStrengthStartTime) / fSpan);
        s.m_fStrengthBase =
            s.m_fStrengthStartValue + (s.m_fStrengthTarget - s.m_fStrengthStartValue) * Blend(u);
    }
    // This mode takes neither gusts nor strength tables, so it leaves before both.
    if (m_eMode == ENGINE)
    {
        s.m_fStrength = s.m_fStrengthBase;
        TickLumberyard();
        return;
    }
    s.m_fStrength = std::clamp(s.m_fStrengthBase + s.m_fGust, 0.0f, 1.0f);
    int i = 0;
    int j = 0;
    float f = 0.0f;
    if (m_eMode == VFX)
    {
        TableIndices(s.m_fStrength, c_nVfxTable, i, j, f);
        TickVfx(i, j, f);
    }
    else if (m_eMode == SDK)
    {
        TableIndices(s.m_fStrength, c_nSdkTable, i, j, f);
        TickSdk(i, j, f);
    }
    else if (IsLegacyWindMode(m_eMode))
    {
        TableIndices(s.m_fStrength, c_nLegacyTable, i, j, f);
        TickLegacy(i, j, f);
    }
}

void CWindStateMgr::Preroll(float fStart, float fDuration, float fStep)
{
    ResetTime();
    // The negated comparison also catches NaN. A step of 0 or less would never reach the end time,
    // so such input gets a single tick at the start.
    if (!(fStep > 0.0f) || !std::isfinite(fStep) || !std::isfinite(fStart) || !std::isfinite(fDuration))
    {
        Tick(std::isfinite(fStart) ? fStart : 0.0f, true);
        return;
    }
    // Times from the step count, so that rounding does not accumulate over a long preroll; a little
    // tolerance keeps the end time itself when the duration is a whole number of steps.
    const double dEnd = static_cast<double>(fStart) + static_cast<double>(fDuration);
    // The tick for n = 0 is the start itself. With start 0, duration 1 and step 0.1f the tick for
    // n = 10 lands slightly above 1; the tolerance admits it and the minimum brings it back to 1.
    // A clearly negative duration runs no tick.
    for (long n = 0;; ++n)
    {
        const double dTime =
            static_cast<double>(fStart) + static_cast<double>(n) * static_cast<double>(fStep);
        if (dTime > dEnd + 1e-6 * std::max(1.0, std::fabs(dEnd)))
            break;
        Tick(static_cast<float>(std::min(dTime, dEnd)), true);
    }
}

void CWindStateMgr::Rewind(float fDelta)
{
    Tick(m_sState.m_fLastTime - fDelta, true);
}

// The pointer refers to the manager's own array, so its contents change with later ticks. The
// layout depends on the mode, and a mode without a block yields null.
const float* CWindStateMgr::GetShaderConstants() const
{
    if (IsLegacyWindMode(m_eMode))
        return m_afLegacy;
    switch (m_eMode)
    {
        case SDK:
            return m_afSdk;
        case VFX:
            return m_afVfx;
        case ENGINE:
            return m_afLumberyard;
        default:
            return nullptr;
    }
}

void CWindStateMgr::TickLegacy(int i, int j, float f)
{
    const SConfigLegacy& c = m_sLegacy;
    SInternalState& s = m_sState;
    // Each phase adds speed times step instead of multiplying speed by absolute time, so a change
    // of strength alters the speed without making the phase jump.
    for (int k = 0; k < SConfigLegacy::OSC_COUNT; ++k)
        s.m_afPhases[k] += Lookup(c.Osc[k], i, j, f) * s.m_fStep;
    auto T = [&](const float* pTable) { return Lookup(pTable, i, j, f); };
    const float* d = s.m_afDirection;
    float* b = m_afLegacy;
    // This block can be cleared on each tick because its running values are kept in m_afPhases.
    std::fill(b, b + c_nLegacyBlock, 0.0f);
    // Scales the anchor distance. A branch length of 4 and a scale of 0.5 give 2; with direction
    // (1, 0, 0) and an AnchorOffset of 0.25 the anchor is (2, 0, 0.5) before the frond anchor is
    // added.
    const float fLA = c.MaxBranchLength * c.AnchorDistanceScale;
    Row(b, 0, d[0], d[1], d[2], s.m_fStrength);
    Row(b, 1, d[0] * fLA + c.FrondStyleBranchAnchorX, d[1] * fLA + c.FrondStyleBranchAnchorY,
        (d[2] + c.AnchorOffset) * fLA + c.FrondStyleBranchAnchorZ, s.m_fLastTime);
    Row(b, 2, s.m_afPhases[0], T(c.GlobalDistance), c.GlobalHeight == 0.0f ? 1.0f : c.GlobalHeight,
        c.GlobalHeightExponent);
    b[12] = T(c.GlobalDirectionAdherence);
    for (int n = 0; n < 2; ++n)
    {
        const SConfigLegacy::SBranchWindLevel& l = c.m_asBranch[n];
        const bool bDirectional =
            c.m_abOptions[n == 0 ? SConfigLegacy::BRANCH_1_DIRECTIONAL : SConfigLegacy::BRANCH_2_DIRECTIONAL];
        Row(b, 4 + 2 * n, s.m_afPhases[1 + n], T(l.Distance), l.Twitch, l.TwitchFreqScale);
        Row(b, 5 + 2 * n, T(l.Whip), T(l.DirectionAdherence) * (bDirectional ? c.MaxBranchLength : 1.0f),
            l.Turbulence, 0.0f);
    }
    for (int n = 0; n < 2; ++n)
    {
        const SConfigLegacy::SLeafGroup& l = c.m_asLeaf[n];
        // Leaf group 0 uses rows 8 to 10 and phases 3 to 5, group 1 rows 11 to 13 and phases 6 to
        // 8. Phase 0 is the global one, 1 and 2 belong to the branches and 9 to the fronds.
        const int nRow = 8 + 3 * n;
        const int nPhase = 3 + 3 * n;
        const float w = T(c.Osc[nPhase + 2]);
        // Dividing by the twitch speed needs this guard: a speed near zero gives a sharpness of 0.
        // With TwitchSharpness 2 and w = 4 the result is 5.
        const float fSharpness = w < 1.1920929e-7f ? 0.0f : 10.0f * l.TwitchSharpness / w;
        Row(b, nRow, s.m_afPhases[nPhase], T(l.RippleDistance), l.LeewardScalar, s.m_afPhases[nPhase + 1]);
        Row(b, nRow + 1, T(l.TumbleFlip), T(l.TumbleTwist), T(l.TumbleDirectionAdherence), T(l.TwitchThrow));
        Row(b, nRow + 2, fSharpness, s.m_afPhases[nPhase + 2], 0.0f, 0.0f);
    }
    Row(b, 14, s.m_afPhases[9], T(c.FrondRippleDistance), c.FrondRippleTile, c.FrondRippleLightingScalar);
}

void CWindStateMgr::TickSdk(int i, int j, float f)
{
    const SConfigSdk& c = m_sSdk;
    const SInternalState& s = m_sState;
    auto T = [&](const float* pTable) { return Lookup(pTable, i, j, f); };
    const float* d = s.m_afDirection;
    float* b = m_afSdk;
    // The offsets in rows 3, 5, 7 and 9 continue from the previous tick, so the block must not be
    // cleared here and those rows get only their fourth value below.
    for (int n = 0; n < 3; ++n)
        MoveOffset(b, 3 + 2 * n, d, s.m_fStep * 0.1f * T(c.m_asLevels[n].Speed));
    MoveOffset(b, 9, d, s.m_fStep * 0.1f * T(c.m_sRipple.Speed));
    Row(b, 0, d[0], d[1], d[2], s.m_fStrength);
    Row(b, 1, c.m_afBoundingBox[0], c.m_afBoundingBox[1], c.m_afBoundingBox[2], c.HeightStart);
    Row(b, 2, c.m_afBoundingBox[3], c.m_afBoundingBox[4], c.m_afBoundingBox[5], c.StretchLimit[0]);
    for (int n = 0; n < 3; ++n)
    {
        const SConfigSdk::SBranchWindLevel& l = c.m_asLevels[n];
        b[4 * (3 + 2 * n) + 3] = l.Independence;
        Row(b, 4 + 2 * n, T(l.Bend), T(l.Oscillation), T(l.Turbulence), T(l.Flexibility));
    }
    b[4 * 9 + 3] = c.m_sRipple.Independence;
    Row(b, 10, T(c.m_sRipple.Planar), T(c.m_sRipple.Directional), T(c.m_sRipple.Flexibility),
        c.m_sRipple.Shimmer);
    Row(b, 11, c.StretchLimit[1], 0.0f, 0.0f, 0.0f);
}

void CWindStateMgr::TickVfx(int i, int j, float f)
{
    const SConfigVfx& c = m_sVfx;
    const SInternalState& s = m_sState;
    auto T = [&](const float* pTable) { return Lookup(pTable, i, j, f); };
    // Without a positive height the value is scaled by 0.05, as if the height were 20.
    auto PerHeight = [&](float v) { return c.GlobalHeight > 0.0f ? v / c.GlobalHeight : v * 0.05f; };
    const float* d = s.m_afDirection;
    const float fStep = s.m_fStep;
    float* b = m_afVfx;
    // Rows 3 to 11 in steps of two, row 13 and two rows per leaf group hold running offsets. They
    // are moved in place, so clearing the block here would lose them.
    for (int k = 0; k < 5; ++k)
        MoveOffset(b, 3 + 2 * k, d, fStep * T(c.m_asLevels[k].Frequency));
    MoveOffset(b, 13, d, fStep * T(c.m_sFrond.TurbulenceFrequency));
    for (int n = 0; n < 2; ++n)
    {
        MoveOffset(b, 15 + 3 * n, d, fStep * T(c.m_asLeaf[n].TurbulenceFrequency));
        MoveOffset(b, 16 + 3 * n, d, fStep * T(c.m_asLeaf[n].FlutterFrequency));
    }
    Row(b, 0, d[0], d[1], d[2], s.m_fStrength);
    Row(b, 1, c.GlobalHeight == 0.0f ? 1.0f : 1.0f / c.GlobalHeight, 0.0f, 0.0f, 0.0f);
    Row(b, 2, c.MaxBranchLength[0], c.MaxBranchLength[1], c.MaxBranchLength[2], c.MaxBranchLength[3]);
    for (int k = 0; k < 5; ++k)
    {
        const SConfigVfx::SBranchWindLevel& l = c.m_asLevels[k];
        // Level 0 keeps its independence as configured; the other levels have theirs divided by
        // the height.
        b[4 * (3 + 2 * k) + 3] = k == 0 ? l.Independence : PerHeight(l.Independence);
        Row(b, 4 + 2 * k, std::min(T(l.Bend), 1.0f), T(l.Turbulence), T(l.Flexibility), l.Chaos);
    }
    b[4 * 13 + 3] = PerHeight(c.m_sFrond.TurbulenceIndependence);
    Row(b, 14, T(c.m_sFrond.Bend), T(c.m_sFrond.TurbulenceAmount), c.m_sFrond.Ripple, 0.0f);
    for (int n = 0; n < 2; ++n)
    {
        const SConfigVfx::SLeafGroup& l = c.m_asLeaf[n];
        const int nRow = 15 + 3 * n;
        b[4 * nRow + 3] = PerHeight(l.TurbulenceIndependence);
        b[4 * (nRow + 1) + 3] = T(l.Bend);
        Row(b, nRow + 2, T(l.TurbulenceAmount), T(l.FlutterAmount), 0.0f, 0.0f);
    }
}

void CWindStateMgr::TickLumberyard()
{
    const SConfigLumberyard& c = m_sLumberyard;
    const SInternalState& s = m_sState;
    float* b = m_afLumberyard;
    // Everything is rebuilt from the current state, with the absolute time in row 1, so nothing in
    // this block accumulates.
    Row(b, 0, s.m_afDirection[0], s.m_afDirection[1], s.m_afDirection[2], s.m_fStrength);
    Row(b, 1, s.m_fLastTime, c.Bend, c.BranchAmplitude, c.LeafAmplitude);
    Row(b, 2, c.DetailFrequency, c.GlobalHeight == 0.0f ? 1.0f : 1.0f / c.GlobalHeight, 0.0f, 0.0f);
}

void CWindStateMgr::SetNoWindLegacy()
{
    float* b = m_afLegacy;
    std::fill(b, b + c_nLegacyBlock, 0.0f);
    // Direction x with strength 0. The other ones fill the slots where TickLegacy puts the height
    // and its exponent, the leeward scalars and the frond lighting scalar. The phases in m_sState
    // are kept.
    b[0] = 1.0f;
    b[4 * 2 + 2] = 1.0f;
    b[4 * 2 + 3] = 1.0f;
    b[4 * 8 + 2] = 1.0f;
    b[4 * 11 + 2] = 1.0f;
    b[4 * 14 + 3] = 1.0f;
}

void CWindStateMgr::SetNoWindSdk()
{
    float* b = m_afSdk;
    // Also clears the running offsets, so they start from zero when the wind returns. The rows
    // below describe a box from -0.5 to 0.5 on each axis.
    std::fill(b, b + c_nSdkBlock, 0.0f);
    b[0] = 1.0f;
    Row(b, 1, -0.5f, -0.5f, -0.5f, 0.0f);
    Row(b, 2, 0.5f, 0.5f, 0.5f, 0.0f);
}

void CWindStateMgr::SetNoWindVfx()
{
    float* b = m_afVfx;
    std::fill(b, b + c_nVfxBlock, 0.0f);
    b[0] = 1.0f;
    // Stands for an inverse height of 1, the value TickVfx writes for a height of 0; the row below
    // sets the four branch lengths to 1.
    b[4] = 1.0f;
    Row(b, 2, 1.0f, 1.0f, 1.0f, 1.0f);
}

void CWindStateMgr::SetNoWindLumberyard()
{
    std::fill(m_afLumberyard, m_afLumberyard + c_nLumberyardBlock, 0.0f);
    m_afLumberyard[0] = 1.0f;
}
const char* CWindStateMgr::SConfigLegacy::OptionName(int nOption)
{
    // The position in this list is the option number, so the order has to follow the option
    // enumeration. A number out of range returns an empty string, not null.
    static const char* const s_apszNames[OPTION_COUNT] = {"GLOBAL_WIND",
                                                          "GLOBAL_PRESERVE_SHAPE",
                                                          "BRANCH_1_SIMPLE",
                                                          "BRANCH_1_DIRECTIONAL",
                                                          "BRANCH_1_DIRECTIONAL_FROND",
                                                          "BRANCH_1_TURBULENCE",
                                                          "BRANCH_1_WHIP",
                                                          "BRANCH_1_OSC_COMPLEX",
                                                          "BRANCH_2_SIMPLE",
                                                          "BRANCH_2_DIRECTIONAL",
                                                          "BRANCH_2_DIRECTIONAL_FROND",
                                                          "BRANCH_2_TURBULENCE",
                                                          "BRANCH_2_WHIP",
                                                          "BRANCH_2_OSC_COMPLEX",
                                                          "LEAF_RIPPLE_VERTEX_NORMAL_1",
                                                          "LEAF_RIPPLE_COMPUTED_1",
                                                          "LEAF_TUMBLE_1",
                                                          "LEAF_TWITCH_1",
                                                          "LEAF_OCCLUSION_1",
                                                          "LEAF_RIPPLE_VERTEX_NORMAL_2",
                                                          "LEAF_RIPPLE_COMPUTED_2",
                                                          "LEAF_TUMBLE_2",
                                                          "LEAF_TWITCH_2",
                                                          "LEAF_OCCLUSION_2",
                                                          "FROND_RIPPLE_ONE_SIDED",
                                                          "FROND_RIPPLE_TWO_SIDED",
                                                          "FROND_RIPPLE_ADJUST_LIGHTING",
                                                          "ROLLING",
                                                          "VFX"};
    return nOption >= 0 && nOption < OPTION_COUNT ? s_apszNames[nOption] : "";
}

} // namespace Dravolith
