/*
 * Checks the legacy wind functions against Ref, a second implementation on plain arrays, and
 * against cases whose result follows from the formulas. Record draws a random SWindInputLegacy
 * with chosen option flags, and both sides compute from that one record. The total offset is the
 * sum of global, branch, and frond or leaf motion, each taken from the rest position, except that
 * the second branch level starts where the first one left the point. The last two tests cover how
 * a record is filled from a manager, an export vertex and a spine sample, including its reuse from
 * point to point.
 */
#include "scene/WindLegacy.h"

#include "geometry/CTreeGeometry.h"
#include "geometry/SBranchWindData.h"
#include "scene/CWindStateMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using SLegacy = Dravolith::CWindStateMgr::SConfigLegacy;

// --- An independent reference, written from the formulas with plain arrays ---------------------------

struct V3
{
    float x, y, z;
};

V3 Add(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 Sub(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 Mul(V3 a, float f)
{
    return {a.x * f, a.y * f, a.z * f};
}
float DotR(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float Len(V3 a)
{
    return std::sqrt(DotR(a, a));
}
V3 CrossR(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
V3 Of(const OrlVec3& v)
{
    return {v.x, v.y, v.z};
}

float FractR(float x)
{
    return x - std::floor(x);
}
// 2 (s(|2 fract(x + 0.5) - 1|) - 0.5) with s(y) = y^2 (3 - 2y).
float TrR(float x)
{
    // The wave repeats every 1 and runs smoothly between -1 and 1. At x = 0, t is 0 and the result
    // -1; at 0.25, t is 0.5 and the result 0; at 0.5, t is 1 and the result 1.
    const float t = std::fabs(2.0f * FractR(x + 0.5f) - 1.0f);
    return 2.0f * (t * t * (3.0f - 2.0f * t) - 0.5f);
}

// The nine stored values of the rotation about (x, y, z); v M dots v with the stored triples 0-2, 3-5,
// 6-8.
struct Rot
{
    float e[9];
};
// The axis must have unit length, or the result also scales the vector. A quarter turn about Z
// gives the triples (0, -1, 0), (1, 0, 0) and (0, 0, 1), so Turn takes (1, 0, 0) to (0, 1, 0).
Rot RotR(V3 a, float th)
{
    const float c = std::cos(th), s = std::sin(th), t = 1.0f - c;
    return {{t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y, t * a.x * a.y + s * a.z,
             t * a.y * a.y + c, t * a.y * a.z - s * a.x, t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x,
             t * a.z * a.z + c}};
}
V3 Turn(V3 v, const Rot& M)
{
    return {v.x * M.e[0] + v.y * M.e[1] + v.z * M.e[2], v.x * M.e[3] + v.y * M.e[4] + v.z * M.e[5],
            v.x * M.e[6] + v.y * M.e[7] + v.z * M.e[8]};
}

// Evaluates the motions for one record, reading its block as rows of four floats: Row(2, 2) is
// entry 10, the height.
struct Ref
{
    // A reference, so the record has to outlive the Ref; the tests use it as a temporary within
    // one expression.
    const SWindInputLegacy& s;
    const float* b() const { return s.m_afBlock; }
    float Row(int r, int c) const { return s.m_afBlock[4 * r + c]; }
    V3 W() const { return {Row(0, 0), Row(0, 1), Row(0, 2)}; }
    V3 I() const { return {s.m_afInstance[0], s.m_afInstance[1], s.m_afInstance[2]}; }
    bool Opt(int n) const { return s.m_abOptions[n]; }
    // Wind floats 0 to 3 are held decoded in m_asBranch, so the array starts at float 4: Wf(9)
    // reads m_afWind[5]. Valid k run from 4 to 15.
    float Wf(int k) const { return s.m_afWind[k - 4]; }

    V3 Global(V3 P) const
    {
        const float phi = Row(2, 0), D = Row(2, 1), H = Row(2, 2), e = Row(2, 3), G = Row(3, 0);
        // The height factor starts at a quarter of H and reaches 1 at one and a quarter. For H =
        // 10, a height of 2.5 gives 0, 7.5 gives 0.5 and 12.5 or more gives 1. H is a divisor and
        // must not be 0.
        float v = (P.z - 0.25f * H > 0.0f ? P.z - 0.25f * H : 0.0f) / H;
        v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        const float a = std::pow(v, e);
        // The instance position shifts both phases, so trees in different places sway out of step.
        const float x = TrR(phi + I().x), y = TrR(I().y + 0.8f * phi);
        // H * G is a steady lean along the wind and D scales the sway around it. The sway sum x +
        // y * y lies between -1 and 2.
        const float w = a * (H * G + D * (x + y * y));
        V3 Q = {P.x + w * W().x, P.y + w * W().y, P.z};
        // Scales the moved point back to its old distance from the origin, which also changes its
        // height.
        if (Opt(SLegacy::GLOBAL_PRESERVE_SHAPE))
            Q = Mul(Q, Len(P) / Len(Q));
        return Sub(Q, P);
    }

    // One branch level (n 0 or 1) at position P.
    V3 Level(int n, V3 P) const
    {
        // The six options of a level are read as consecutive numbers from its SIMPLE flag, so the
        // order of the enumerators matters here.
        const int o0 = n == 0 ? SLegacy::BRANCH_1_SIMPLE : SLegacy::BRANCH_2_SIMPLE;
        const bool simple = Opt(o0), dir = Opt(o0 + 1), frond = Opt(o0 + 2), turb = Opt(o0 + 3),
                   whip = Opt(o0 + 4), complex = Opt(o0 + 5);
        // Turbulence, whip and complex oscillation only modify one of these three styles and move
        // nothing by themselves.
        if (!simple && !dir && !frond)
            return {0, 0, 0};
        // Each level owns two rows: 4 and 5 for the first, 6 and 7 for the second.
        const int r = 4 + 2 * n;
        const float phi = Row(r, 0), d = Row(r, 1), k = Row(r, 2), f = Row(r, 3);
        const float h = Row(r + 1, 0), c = Row(r + 1, 1), T = Row(r + 1, 2);
        const SWindBranchVertexLegacy& bv = s.m_asBranch[n];
        const float m = bv.m_fWeight, o = bv.m_fPhaseOffset, q0 = bv.m_fPackedDirection;
        const V3 bdir = Of(bv.m_vecDirection);
        const float str = Row(0, 3), t = Row(1, 3);
        const float g = phi + o;
        float q[4];
        float osc;
        if (complex)
        {
            q[0] = TrR(g);
            q[1] = TrR(f * g);
            q[2] = TrR(0.5f * f * g);
            // Subtracting the weight from the phase makes the whip reach points of different
            // weight at different times. Without whip the value is never read.
            q[3] = TrR(whip ? 1.0f - m + g : 0.0f);
            // The polynomial pushes the product towards the ends without passing 1: rr = 0.5 gives
            // u = 0.5 and (0.25 + 0.5) * 0.5 + 0.5 = 0.875, while rr = 1 stays 1. The factor 1 -
            // str fades this part out as the strength nears 1.
            const float rr = q[1] * q[2], u = 1.0f - std::fabs(rr);
            osc = (1.0f - k) * q[0] + k * (1.0f - str) * ((rr * u + rr) * u + rr);
        }
        else
        {
            q[0] = TrR(g);
            q[1] = TrR(0.689f * g);
            q[2] = TrR(0.0f);
            q[3] = TrR(1.0f - m + g);
            osc = q[0] * (1.0f + q[1]);
        }
        if (whip)
            osc *= 1.0f + h * q[3] * m;
        // The styles exclude each other in the order simple, directional, frond style. A level
        // with all three flags therefore moves in the simple way.
        if (simple)
        {
            // Only this style divides by the length of the branch direction, so its reach does not
            // depend on that length, but the length must not be 0.
            const float L = Len(bdir);
            return Mul(bdir, m * osc * d / L);
        }
        auto turbulence = [&](float a)
        {
            // The squared product of sines lies between 0 and 1, so the factor stays between 1 - T
            // and 1: with T = 0.5 the push never falls below half. The packed direction serves
            // here as a plain number that shifts the phase.
            const float sn = std::sin(0.1f * t * T + q0) * std::sin(0.1f * a + q0);
            return 1.0f - sn * sn * T;
        };
        if (dir)
        {
            // The phase comes from the instance position, so the whole tree shares one gust. The
            // frond style below uses the branch's own offset instead.
            float kk = turb ? turbulence(phi + I().x + I().y) : 1.0f;
            if (whip)
                kk += str * q[3] * h;
            // Both the swing along the branch and the push along the wind are scaled by the
            // weight, so a point of weight 0 stays still.
            return Mul(Add(Mul(bdir, osc * d), Mul(W(), c * kk)), m);
        }
        float kk = turb ? turbulence(phi + 2.0f * o) : 1.0f;
        if (whip)
            kk += str * q[3] * h;
        const V3 K = {Row(1, 0), Row(1, 1), Row(1, 2)};
        const V3 P1 = Add(P, Mul(bdir, m * osc * d));
        // Moves the swung point a fraction of the way to K: from (0, 0, 0) towards (0, 0, 10), a
        // fraction of 0.1 gives (0, 0, 1). This is the only style that depends on P, and the
        // reason why Level takes a position.
        const V3 P2 = Add(P1, Mul(Sub(K, P1), c * kk * m));
        return Sub(P2, P);
    }

    // The second level receives the point as the first one moved it, and the two offsets are
    // added.
    V3 Branch(V3 P) const
    {
        const V3 a = Level(0, P);
        return Add(a, Level(1, Add(P, a)));
    }

    V3 Frond() const
    {
        const float phi = Row(14, 0), F = Row(14, 1), L = Row(14, 2);
        const float r = Wf(7);
        if (Opt(SLegacy::FROND_RIPPLE_ONE_SIDED))
        {
            const float u = s.m_vecTexCoord.x, v = s.m_vecTexCoord.y;
            // The two halves of the frond run three quarters of a period apart. At v = 0 the half
            // with u below 0.5 has TrR(0.75) = 0 and the other half TrR(0) = -1.
            const float a = TrR(phi * v * L + (u < 0.5f ? 0.75f : 0.0f));
            return Mul(Of(s.m_vecNormal), a * r * F);
        }
        if (Opt(SLegacy::FROND_RIPPLE_TWO_SIDED))
        {
            const float a = TrR(phi * Wf(8) * L);
            return Mul(V3{Wf(4), Wf(5), Wf(6)}, a * r * F);
        }
        return {0, 0, 0};
    }

    // Returns the offset and writes the turned normal and tangent. Without tumble they come back
    // as the rest values, so the caller gets usable vectors in either case.
    V3 Leaf(V3& N, V3& Tg) const
    {
        const int g = s.m_fLeafGroup2 > 0.0f ? 1 : 0;
        const int o0 = g == 0 ? SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_1 : SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_2;
        // Each leaf group owns three rows: 8 to 10 for the first, 11 to 13 for the second.
        const int r = 8 + 3 * g;
        const V3 P = Of(s.m_vecPosition), A = Of(s.m_vecAnchor), In = I();
        N = Of(s.m_vecNormal);
        Tg = Of(s.m_vecTangent);
        float k = Wf(9);
        if (Opt(o0 + 4))
        {
            const float hl = std::sqrt(A.x * A.x + A.y * A.y);
            // For a horizontal unit wind vector, m is 0 when the anchor lies in the direction of W
            // and 1 when it lies the opposite way.
            const float m = 0.5f * (1.0f - (W().x * A.x / hl + W().y * A.y / hl));
            // Blends from Row(r, 2) at m = 0 to the full weight at m = 1: with m = 0.5 and a row
            // value of 0.4 the weight is multiplied by 0.7.
            k *= m + (1.0f - m) * Row(r, 2);
        }
        V3 out = {0, 0, 0};
        if (Opt(o0) || Opt(o0 + 1))
        {
            const float rho = 10.0f * ((In.x + A.x + P.x) + (In.y + A.y + P.y) + (In.z + A.z + P.z));
            const float a = TrR(Row(r, 0) + rho);
            // The vertex normal wins if both ripple flags are set; otherwise the direction comes
            // from wind floats 13 to 15.
            const V3 V = Opt(o0) ? N : V3{Wf(13), Wf(14), Wf(15)};
            out = Mul(V, a * Row(r, 1) * k);
        }
        if (Opt(o0 + 2))
        {
            // Unlike the ripple phase this leaves out the point's position, so all points with the
            // same anchor share a phase and the leaf turns as a whole.
            const float o = 10.0f * ((In.x + A.x) + (In.y + A.y) + (In.z + A.z));
            const float phi = Row(r, 3);
            const float T1 = TrR(phi + o), T2 = TrR(0.75f * phi - o);
            const V3 v = Sub(P, A);
            const V3 e = {Wf(10), Wf(11), Wf(12)};
            // The first turn is about the leaf's own axis, which must have unit length.
            const Rot M1 = RotR(e, k * Row(r + 1, 1) * (T1 + T2 * T2));
            float d = DotR(e, W());
            d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
            // The cross product vanishes when the leaf axis is parallel to the wind. The added d
            // is then 1 or -1 and keeps the axis from becoming zero.
            V3 bb = Add(CrossR(e, W()), V3{0, 0, d});
            bb = Mul(bb, 1.0f / Len(bb));
            // A polynomial in place of the arc cosine: d = 1 gives about 0, d = 0.5 gives 1.0472,
            // d = 0 gives 1.5708 and d = -1 gives 3.1416.
            const float alpha = (-0.6981317f * d * d - 0.8726646f) * d + 1.5707964f;
            float j = 0.0f;
            if (Opt(o0 + 3))
            {
                const float pt = Row(r + 2, 1), z = Row(r + 2, 0), w = Row(r + 1, 3);
                const float a = TrR(o * o + pt + o), b2 = TrR(0.87f * (pt + o) + o);
                float c = 0.5f * (1.0f + a * b2 * b2);
                // Rounding must not push the base below 0, where pow with a fractional exponent
                // gives NaN.
                c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
                j = w * std::pow(c, z);
            }
            // The three parts are the turn towards the wind, the rocking and the twitch. All are
            // multiplied by the weight, so a weight of 0 makes both rotations the identity.
            const Rot M2 = RotR(bb, k * (alpha * Row(r + 1, 2) + Row(r + 1, 0) * (T2 - T1 * T1) + j));
            // The order matters, because rotations about different axes do not commute: the twist
            // comes first, then the turn towards the wind.
            const V3 vt = Turn(Turn(v, M1), M2);
            // The length correction keeps the point at its old distance from the anchor, which
            // rounding in the rotations could otherwise change. The result is added to the ripple
            // as an offset from the rest position.
            out = Add(out, Sub(Add(A, Mul(vt, Len(v) / Len(vt))), P));
            N = Turn(Turn(N, M1), M2);
            Tg = Turn(Turn(Tg, M1), M2);
        }
        return out;
    }

    V3 Total() const
    {
        const V3 P = Of(s.m_vecPosition);
        V3 out = {0, 0, 0};
        if (Opt(SLegacy::GLOBAL_WIND))
            out = Add(out, Global(P));
        out = Add(out, Branch(P));
        // Types up to 1 get no further motion, 2 is a frond and anything above is a leaf. The
        // branch motion above applies to all types.
        if (s.m_fGeometryType == 2.0f)
            out = Add(out, Frond());
        else if (s.m_fGeometryType > 2.0f)
        {
            V3 N, T;
            out = Add(out, Leaf(N, T));
        }
        return out;
    }
};

// --- Records ----------------------------------------------------------------------------------------------

// A small deterministic generator of values in [lo, hi).
struct CValues
{
    // Each test makes its own generator from this start value, so extra draws in one test do not
    // change the records of another.
    std::uint32_t m_u = 12345u;
    float Next(float lo, float hi)
    {
        m_u = m_u * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(m_u >> 8) / 16777216.0f;
    }
};

OrlVec3 Unit(CValues& r)
{
    OrlVec3 v(r.Next(-1, 1), r.Next(-1, 1), r.Next(-1, 1));
    v.Normalize();
    return v;
}

// A record with a plausible legacy block, every value drawn from r, the given flags and a point of the
// geometry type.
SWindInputLegacy Record(CValues& r, const std::vector<int>& vFlags, float fType, bool bGroup2)
{
    SWindInputLegacy s;
    float* b = s.m_afBlock;
    // Every entry gets a value first, and the ones with a limited range are replaced afterwards:
    // the wind direction needs unit length, and the height and exponent have to be positive.
    for (int k = 0; k < SWindInputLegacy::c_nBlock; ++k)
        b[k] = r.Next(0.0f, 2.0f);
    const OrlVec3 W = Unit(r);
    b[0] = W.x;
    b[1] = W.y;
    b[2] = W.z;
    b[3] = r.Next(0.1f, 1.0f);
    b[4 * 2 + 2] = r.Next(5.0f, 15.0f); // GlobalHeight
    b[4 * 2 + 3] = r.Next(0.5f, 2.5f);  // exponent
    // Entries 40 and 52 are Row(r + 2, 0) in Ref::Leaf, for r = 8 and r = 11.
    b[4 * 10] = r.Next(0.0f, 3.0f);     // twitch sharpness, group 1
    b[4 * 13] = r.Next(0.0f, 3.0f);     // group 2
    for (int n : vFlags)
        s.m_abOptions[n] = true;
    s.m_vecPosition = OrlVec3(r.Next(-5, 5), r.Next(-5, 5), r.Next(0, 20));
    s.m_vecNormal = Unit(r);
    s.m_vecTangent = Unit(r);
    s.m_vecTexCoord = OrlVec2(r.Next(0, 1), r.Next(0, 1));
    s.m_vecAnchor = s.m_vecPosition + OrlVec3(r.Next(-0.3f, 0.3f), r.Next(-0.3f, 0.3f), r.Next(-0.3f, 0.3f));
    s.m_fGeometryType = fType;
    s.m_fLeafGroup2 = bGroup2 ? 1.0f : 0.0f;
    // The whole part carries the phase offset and the fraction the weight: 250.25 gives offset 25
    // and weight 0.25. Starting at 100 avoids values such as 0.73, which decode to weight 0.
    for (auto& sLevel : s.m_asBranch)
        sLevel = SWindBranchVertexLegacy::Decode(std::floor(r.Next(100.0f, 1000.0f)) + r.Next(0.0f, 0.99f),
                                                 PackNormalizedFloat(Unit(r)));
    // Has to come before the axis and the weight are set, since it overwrites the whole array.
    for (float& f : s.m_afWind)
        f = r.Next(-1.0f, 1.0f);
    const OrlVec3 e = Unit(r);
    s.m_afWind[6] = e.x; // twist axis, wind floats 10-12
    s.m_afWind[7] = e.y;
    s.m_afWind[8] = e.z;
    s.m_afWind[5] = r.Next(0.2f, 1.0f); // leaf weight, wind float 9
    for (int k = 0; k < 3; ++k)
        s.m_afInstance[k] = r.Next(-3.0f, 3.0f);
    return s;
}

void ExpectNear(const OrlVec3& a, const V3& e, const char* pszWhat)
{
    const float fScale = std::max(1.0f, Len(e));
    EXPECT_NEAR(a.x, e.x, 1e-5f * fScale) << pszWhat;
    EXPECT_NEAR(a.y, e.y, 1e-5f * fScale) << pszWhat;
    EXPECT_NEAR(a.z, e.z, 1e-5f * fScale) << pszWhat;
}

// Adds every flag from 0 to LEAF_OCCLUSION_2 and one frond ripple. The one-sided ripple would hide
// the two-sided one if both were set, so each needs a list of its own.
std::vector<int> AllFlags(int nTwoSidedInsteadOfOne)
{
    std::vector<int> v;
    for (int n = 0; n <= SLegacy::LEAF_OCCLUSION_2; ++n)
        v.push_back(n);
    v.push_back(nTwoSidedInsteadOfOne != 0 ? SLegacy::FROND_RIPPLE_TWO_SIDED
                                           : SLegacy::FROND_RIPPLE_ONE_SIDED);
    return v;
}

struct SFlagCase
{
    const char* m_pszName;
    std::vector<int> m_vFlags;
};

// In the two cases with everything set, both branch levels take the simple style. The directional
// and frond styles are reached only through the last two cases, where the simple flag is off.
const std::vector<SFlagCase>& FlagCases()
{
    static const std::vector<SFlagCase> s_v = {
        {"everything", AllFlags(0)},
        {"everything, two-sided fronds", AllFlags(1)},
        {"simple levels, vertex-normal ripple",
         {SLegacy::BRANCH_1_SIMPLE, SLegacy::BRANCH_2_SIMPLE, SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_1,
          SLegacy::LEAF_RIPPLE_VERTEX_NORMAL_2, SLegacy::FROND_RIPPLE_TWO_SIDED}},
        {"directional with turbulence and whip, preserved shape",
         {SLegacy::GLOBAL_WIND, SLegacy::GLOBAL_PRESERVE_SHAPE, SLegacy::BRANCH_1_DIRECTIONAL,
          SLegacy::BRANCH_1_TURBULENCE, SLegacy::BRANCH_1_WHIP, SLegacy::BRANCH_2_DIRECTIONAL,
          SLegacy::BRANCH_2_OSC_COMPLEX, SLegacy::LEAF_TUMBLE_1, SLegacy::LEAF_TUMBLE_2,
          SLegacy::LEAF_RIPPLE_COMPUTED_1}},
        {"frond style, tumble with twitch",
         {SLegacy::GLOBAL_WIND, SLegacy::BRANCH_1_DIRECTIONAL_FROND, SLegacy::BRANCH_1_TURBULENCE,
          SLegacy::BRANCH_1_WHIP, SLegacy::BRANCH_1_OSC_COMPLEX, SLegacy::BRANCH_2_DIRECTIONAL_FROND,
          SLegacy::BRANCH_2_WHIP, SLegacy::LEAF_TUMBLE_1, SLegacy::LEAF_TWITCH_1, SLegacy::LEAF_TUMBLE_2,
          SLegacy::LEAF_TWITCH_2, SLegacy::LEAF_OCCLUSION_2, SLegacy::FROND_RIPPLE_ONE_SIDED}},
    };
    return s_v;
}
} // namespace

TEST(WindLegacy, EveryPointAgreesWithTheReference)
{
    CValues r;
    for (const SFlagCase& c : FlagCases())
    {
        for (float fType : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        {
            for (int n = 0; n < 40; ++n)
            {
                // Types 4 and 6 are the second-group variants of 3 and 5, so the group flag has to
                // agree with the type.
                const bool bGroup2 = fType == 4.0f || fType == 6.0f;
                const SWindInputLegacy s = Record(r, c.m_vFlags, fType, bGroup2);
                SCOPED_TRACE(testing::Message() << c.m_pszName << ", type " << fType << ", point " << n);
                ExpectNear(WindLegacy(s), Ref{s}.Total(), "offset");
                // WindLegacy returns the offset alone, so the turned normal and tangent are
                // compared through a direct call for the leaf types.
                if (fType > 2.0f)
                {
                    const int g = bGroup2 ? 1 : 0;
                    OrlVec3 N, T;
                    WindLeafLegacy(s, N, T, SWindLeafStateLegacy::FromBlock(s.m_afBlock, g),
                                   SWindLeafOptionsLegacy::FromOptions(s.m_abOptions, g), s.m_vecAnchor);
                    V3 eN, eT;
                    Ref{s}.Leaf(eN, eT);
                    ExpectNear(N, eN, "normal");
                    ExpectNear(T, eT, "tangent");
                }
            }
        }
    }
}

// The block and the point still hold random values, so the flags alone must stop the motion.
// Nothing is computed, hence the exact comparison.
TEST(WindLegacy, WithEveryFlagOffEveryPointStaysAtRest)
{
    CValues r;
    for (float fType : {0.0f, 1.0f, 2.0f, 3.0f, 6.0f})
    {
        const SWindInputLegacy s = Record(r, {}, fType, false);
        EXPECT_EQ(WindLegacy(s), OrlVec3(0.0f, 0.0f, 0.0f)) << fType;
    }
}

// Every branch term is multiplied by the weight, so a weight of 0 has to stop each style, whatever
// its turbulence or whip.
TEST(WindLegacy, AWeightBelowOneThousandthGivesNoBranchMotion)
{
    CValues r;
    for (const SFlagCase& c : FlagCases())
    {
        SWindInputLegacy s = Record(r, c.m_vFlags, 1.0f, false);
        for (auto& sLevel : s.m_asBranch)
            sLevel = SWindBranchVertexLegacy::Decode(0.73f, PackNormalizedFloat(OrlVec3(0.0f, 0.6f, 0.8f)));
        EXPECT_EQ(s.m_asBranch[0].m_fWeight, 0.0f);
        const OrlVec3 v = WindBranchBehaviorLegacy(s);
        EXPECT_NEAR(v.Length(), 0.0f, 1e-7f) << c.m_pszName;
    }
}

TEST(WindLegacy, GlobalMotionStartsAtAQuarterOfTheHeightAndIsFullFromOneAndAQuarter)
{
    CValues r;
    SWindInputLegacy s = Record(r, {SLegacy::GLOBAL_WIND}, 1.0f, false);
    const float H = s.m_afBlock[10];
    // Just under a quarter of the height the base of the power is 0, and with a positive exponent
    // the result is exactly 0.
    s.m_vecPosition = OrlVec3(1.0f, 2.0f, 0.24f * H);
    EXPECT_EQ(WindGlobalBehaviorLegacy(s), OrlVec3(0.0f, 0.0f, 0.0f));
    // From 1.25 H the factor is 1 whatever the exponent: the same offset at two heights.
    s.m_vecPosition.z = 1.25f * H;
    const OrlVec3 a = WindGlobalBehaviorLegacy(s);
    s.m_vecPosition.z = 3.0f * H;
    const OrlVec3 b = WindGlobalBehaviorLegacy(s);
    EXPECT_GT(a.Length(), 0.0f);
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.y, b.y, 1e-6f);
    // Without GLOBAL_PRESERVE_SHAPE no height changes.
    for (float z : {0.1f * H, 0.5f * H, 0.9f * H, 2.0f * H})
    {
        s.m_vecPosition.z = z;
        EXPECT_EQ(WindGlobalBehaviorLegacy(s).z, 0.0f) << z;
    }
    // With it the distance from the base stays.
    s.m_abOptions[SLegacy::GLOBAL_PRESERVE_SHAPE] = true;
    s.m_vecPosition = OrlVec3(1.0f, 2.0f, 0.9f * H);
    EXPECT_NEAR((s.m_vecPosition + WindGlobalBehaviorLegacy(s)).Length(), s.m_vecPosition.Length(), 1e-5f);
}

// The throw is multiplied by a value between 0 and 1 raised to the sharpness. Any such power of 0
// is 1, which gives the throw itself. A negative exponent would instead grow without limit near 0,
// as 0.1 to the power -2 is 100.
TEST(WindLegacy, SharpnessZeroMakesEveryTwitchAngleTheThrowAndANegativeOneCountsAsZero)
{
    CValues r;
    for (int n = 0; n < 20; ++n)
    {
        const SWindInputLegacy s = Record(r, {}, 3.0f, false);
        SWindLeafStateLegacy sState = SWindLeafStateLegacy::FromBlock(s.m_afBlock, 0);
        sState.m_fTwitchSharpness = 0.0f;
        const float o = r.Next(-30.0f, 30.0f);
        EXPECT_EQ(WindLeafTwitchLegacy(s, sState, o), sState.m_fTwitchThrow);
        sState.m_fTwitchSharpness = -2.0f;
        EXPECT_EQ(WindLeafTwitchLegacy(s, sState, o), sState.m_fTwitchThrow);
    }
}

TEST(WindLegacy, ATumbleOfWeightZeroChangesNothingAndOneKeepsTheDistanceFromTheAnchor)
{
    CValues r;
    for (int n = 0; n < 20; ++n)
    {
        SWindInputLegacy s = Record(
            r, {SLegacy::LEAF_TUMBLE_1, SLegacy::LEAF_TWITCH_1, SLegacy::LEAF_OCCLUSION_1}, 3.0f, false);
        const SWindLeafStateLegacy sState = SWindLeafStateLegacy::FromBlock(s.m_afBlock, 0);
        const SWindLeafOptionsLegacy sOptions = SWindLeafOptionsLegacy::FromOptions(s.m_abOptions, 0);
        // Filled by the call even at weight 0, where they have to equal the rest vectors.
        OrlVec3 N, T;
        const OrlVec3 v = WindLeafTumbleLegacy(s, N, T, sState, sOptions, 0.0f, s.m_vecAnchor, 3.0f);
        EXPECT_NEAR(v.Length(), 0.0f, 1e-6f);
        EXPECT_NEAR((N - s.m_vecNormal).Length(), 0.0f, 1e-6f);
        EXPECT_NEAR((T - s.m_vecTangent).Length(), 0.0f, 1e-6f);
        const OrlVec3 w = WindLeafTumbleLegacy(s, N, T, sState, sOptions, 0.8f, s.m_vecAnchor, 3.0f);
        EXPECT_NEAR((s.m_vecPosition + w - s.m_vecAnchor).Length(),
                    (s.m_vecPosition - s.m_vecAnchor).Length(), 1e-5f);
    }
}

// Covers the inputs for which the plain formulas divide by zero. Ref has no guards for them, so
// the expected results are written out here.
TEST(WindLegacy, ZeroLengthAxesAndAnchorsGiveNoMotionAndNoNaN)
{
    CValues r;
    SWindInputLegacy s = Record(r, AllFlags(0), 3.0f, false);
    // A zero twist axis leaves the tumble without an axis to turn about.
    s.m_afWind[6] = s.m_afWind[7] = s.m_afWind[8] = 0.0f;
    // Its horizontal length is 0, and the occlusion term divides by that length.
    s.m_vecAnchor = OrlVec3(0.0f, 0.0f, s.m_vecAnchor.z); // on the vertical axis
    // The vector from anchor to point is then zero, and so is the length by which the tumble
    // corrects its distance.
    s.m_vecPosition = s.m_vecAnchor;                      // at its anchor
    const OrlVec3 v = WindLegacy(s);
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    OrlVec3 N, T;
    const OrlVec3 t = WindLeafTumbleLegacy(s, N, T, SWindLeafStateLegacy::FromBlock(s.m_afBlock, 0),
                                           SWindLeafOptionsLegacy::FromOptions(s.m_abOptions, 0), 0.7f,
                                           s.m_vecAnchor, 1.0f);
    EXPECT_EQ(t, OrlVec3(0.0f, 0.0f, 0.0f));
    // A point at the tree's base with a preserved shape, and a zero branch direction.
    s.m_vecPosition = OrlVec3(0.0f, 0.0f, 0.0f);
    // At z = 0 a height of -1 makes the factor 0.25 / -1 = -0.25. It has to be held at 0 before
    // the power is taken, because a negative base can give NaN.
    s.m_afBlock[10] = -1.0f;
    EXPECT_EQ(WindGlobalBehaviorLegacy(s), OrlVec3(0.0f, 0.0f, 0.0f));
    s.m_asBranch[0].m_vecDirection = OrlVec3(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(WindSimpleBranchLegacy(s, SWindBranchStateLegacy::FromBlock(s.m_afBlock, 0),
                                     SWindBranchOptionsLegacy::FromOptions(s.m_abOptions, 0),
                                     s.m_asBranch[0]),
              OrlVec3(0.0f, 0.0f, 0.0f));
}

// Level two uses the frond style because only that style depends on the position; with another one
// the test could not tell which position was passed on.
TEST(WindLegacy, LevelTwoSeesLevelOnesPositionAndTheOtherMotionsTheRestPosition)
{
    CValues r;
    SWindInputLegacy s =
        Record(r, {SLegacy::BRANCH_1_SIMPLE, SLegacy::BRANCH_2_DIRECTIONAL_FROND, SLegacy::GLOBAL_WIND}, 1.0f,
               false);
    const OrlVec3 vecFirst =
        WindSimpleBranchLegacy(s, SWindBranchStateLegacy::FromBlock(s.m_afBlock, 0),
                               SWindBranchOptionsLegacy::FromOptions(s.m_abOptions, 0), s.m_asBranch[0]);
    // Only the position is changed; the states, options and branch values are still those of the
    // rest record.
    SWindInputLegacy sMoved = s;
    sMoved.m_vecPosition += vecFirst;
    const OrlVec3 vecSecond = WindDirectionalBranchFrondStyleLegacy(
        sMoved, SWindBranchStateLegacy::FromBlock(s.m_afBlock, 1),
        SWindBranchOptionsLegacy::FromOptions(s.m_abOptions, 1), s.m_asBranch[1]);
    const OrlVec3 vecBranch = WindBranchBehaviorLegacy(s);
    EXPECT_NEAR((vecBranch - (vecFirst + vecSecond)).Length(), 0.0f, 1e-5f);
    // Global motion is computed from s and not from sMoved, which shows that it starts at the rest
    // position.
    EXPECT_NEAR((WindLegacy(s) - (vecBranch + WindGlobalBehaviorLegacy(s))).Length(), 0.0f, 1e-5f);
}

TEST(WindLegacy, TheRecordComesFromTheExportVertexAndTheManager)
{
    Dravolith::CWindStateMgr cMgr(Dravolith::LEGACY_BEST);
    cMgr.SetSeed(4);
    SLegacy sConfig;
    sConfig.m_abOptions[SLegacy::LEAF_TUMBLE_2] = true;
    sConfig.m_abOptions[SLegacy::GLOBAL_WIND] = true;
    for (int k = 0; k < Dravolith::CWindStateMgr::c_nLegacyTable; ++k)
        sConfig.GlobalDistance[k] = 0.1f * static_cast<float>(k);
    cMgr.Configure(sConfig);
    cMgr.ForceStrength(0.5f);
    cMgr.Tick(0.0f, true);
    cMgr.Tick(2.0f, true);

    // Filled after the last tick, so its block has to match the constants the manager holds now.
    SWindInputLegacy s;
    s.SetManager(cMgr);
    for (int k = 0; k < SWindInputLegacy::c_nBlock; ++k)
        EXPECT_EQ(s.m_afBlock[k], cMgr.GetShaderConstants()[k]) << k;
    EXPECT_TRUE(s.m_abOptions[SLegacy::LEAF_TUMBLE_2]);
    EXPECT_TRUE(s.m_abOptions[SLegacy::GLOBAL_WIND]);
    EXPECT_FALSE(s.m_abOptions[SLegacy::LEAF_TUMBLE_1]);

    SExportVertex v;
    v.m_vecAnchor = OrlVec3(1.0f, 2.0f, 3.0f);
    v.m_vecOffset = OrlVec3(0.5f, 0.0f, -1.0f);
    v.m_afWind[0] = 250.25f;
    v.m_afWind[1] = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
    v.m_afWind[2] = 1500.5f;
    // Each float holds its own index, so a wrong shift in Wind(k) shows up as a wrong number.
    for (int k = 4; k < 16; ++k)
        v.m_afWind[k] = static_cast<float>(k);
    struct SType
    {
        int m_eChunk;
        bool m_bGroup2;
        float m_fExpected;
    };
    // The group flag matters for the two leaf kinds only: it turns 3 into 4 and 5 into 6.
    // Branches, subdivided branches and caps share type 1, and the remaining kinds give 0.
    for (const SType& t :
         {SType{GEOMETRY_BRANCHES, false, 1.0f}, SType{GEOMETRY_SUBDIV_BRANCHES, false, 1.0f},
          SType{GEOMETRY_CAPS, false, 1.0f}, SType{GEOMETRY_FRONDS, false, 2.0f},
          SType{GEOMETRY_LEAVES, false, 3.0f}, SType{GEOMETRY_LEAVES, true, 4.0f},
          SType{GEOMETRY_CAMERA_FACING_LEAVES, false, 5.0f}, SType{GEOMETRY_CAMERA_FACING_LEAVES, true, 6.0f},
          SType{GEOMETRY_MESHES, false, 0.0f}, SType{GEOMETRY_UNSET, false, 0.0f}})
    {
        v.m_eChunkGeometryType = static_cast<std::uint8_t>(t.m_eChunk);
        v.m_bWindLeaf2 = t.m_bGroup2 ? 1 : 0;
        s.SetVertex(v);
        EXPECT_EQ(s.m_fGeometryType, t.m_fExpected) << t.m_eChunk;
        EXPECT_EQ(s.m_fLeafGroup2, t.m_bGroup2 ? 1.0f : 0.0f);
    }
    // The position is anchor plus offset: (1, 2, 3) + (0.5, 0, -1).
    EXPECT_EQ(s.m_vecPosition, OrlVec3(1.5f, 2.0f, 2.0f));
    EXPECT_FLOAT_EQ(s.m_asBranch[0].m_fWeight, 0.25f);
    EXPECT_NEAR(s.m_asBranch[0].m_fPhaseOffset, 25.0f, 1e-3f);
    EXPECT_NEAR(s.m_asBranch[0].m_vecDirection.z, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s.m_asBranch[1].m_fWeight, 1.5f);
    EXPECT_EQ(s.Wind(4), 4.0f);
    EXPECT_EQ(s.Wind(15), 15.0f);

    // A spine sample is a branch point with its own position and wind floats, the rest zero.
    SExportSpineVertex sSample;
    sSample.m_afValues[0] = 7.0f;
    sSample.m_afValues[2] = 9.0f;
    sSample.m_afValues[7] = 500.5f; // x of the first triple: wind float 0
    s.SetSpineSample(sSample);
    EXPECT_EQ(s.m_fGeometryType, 1.0f);
    EXPECT_EQ(s.m_vecPosition, OrlVec3(7.0f, 0.0f, 9.0f));
    EXPECT_FLOAT_EQ(s.m_asBranch[0].m_fWeight, 0.5f);
    // The same record held the anchor (1, 2, 3) and wind float 12 = 12 from the vertex, so these
    // zeros show that a spine sample clears what it does not supply.
    EXPECT_EQ(s.m_vecAnchor, OrlVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(s.Wind(12), 0.0f);
}

// A record keeps each level's last unpacked direction for the next point with the same packed value: over
// a run of vertices and spine samples through one record whose packed directions change one level at a
// time, come back, differ only in their last bit, are zero, negative zero or not a number, every level is
// the one that Decode gives, bit for bit.
TEST(WindLegacy, AReusedRecordDecodesEveryLevelAsDecodeDoes)
{
    const float fUp = PackNormalizedFloat(OrlVec3(0.0f, 0.0f, 1.0f));
    const float fSide = PackNormalizedFloat(OrlVec3(1.0f, 0.3f, 0.0f));
    // The next float above fUp, so a comparison with a tolerance would wrongly take the two for
    // the same direction.
    const float fUpNext = std::nextafter(fUp, 1e9f);
    const float afDirections[][2] = {
        {fUp, fSide},   {fUp, fSide},   {fSide, fSide}, {fSide, fUp},     {fUp, fUp},
        {fUpNext, fUp}, {fUp, fUpNext}, {0.0f, -0.0f},  {-0.0f, 0.0f},    {NAN, fUp},
        {NAN, NAN},     {fUp, fSide},   {fSide, 0.0f},  {fSide, fUpNext}, {fUp, fSide},
    };
    auto fnSame = [](const SWindBranchVertexLegacy& a, const SWindBranchVertexLegacy& b)
    {
        const float afA[6] = {a.m_fWeight,        a.m_vecDirection.x,   a.m_vecDirection.y,
                              a.m_vecDirection.z, a.m_fPackedDirection, a.m_fPhaseOffset};
        const float afB[6] = {b.m_fWeight,        b.m_vecDirection.x,   b.m_vecDirection.y,
                              b.m_vecDirection.z, b.m_fPackedDirection, b.m_fPhaseOffset};
        // Compares bits, because == calls NaN unequal to itself and 0 equal to -0. Copying the six
        // floats into arrays keeps any padding out of the comparison.
        return std::memcmp(afA, afB, sizeof(afA)) == 0;
    };
    // Declared outside the loops on purpose: the directions kept from one point to the next are
    // what is being tested.
    SWindInputLegacy s;
    int nPoint = 0;
    for (const auto& afPair : afDirections)
    {
        // Each pair passes through the vertex first and then the spine sample, so the second point
        // repeats both packed directions through the other setter.
        for (const bool bSpine : {false, true})
        {
            SCOPED_TRACE(nPoint);
            // The first values change at every point while the directions may repeat, so a record
            // that kept the weight or phase offset along with the direction would fail.
            const float p0 = 250.25f + static_cast<float>(nPoint);
            const float p1 = 1500.5f - static_cast<float>(nPoint);
            ++nPoint;
            if (bSpine)
            {
                SExportSpineVertex sSample;
                // Wind floats 0 to 3 are the x, y and z of the first triple and the x of the second.
                sSample.m_afValues[7] = p0;
                // The triples are stored by component, with x from 7, y from 11 and z from 15, so
                // the x of the second triple is at 8.
                sSample.m_afValues[11] = afPair[0];
                sSample.m_afValues[15] = p1;
                sSample.m_afValues[8] = afPair[1];
                s.SetSpineSample(sSample);
            }
            else
            {
                SExportVertex v;
                v.m_eChunkGeometryType = GEOMETRY_BRANCHES;
                v.m_afWind[0] = p0;
                v.m_afWind[1] = afPair[0];
                v.m_afWind[2] = p1;
                v.m_afWind[3] = afPair[1];
                s.SetVertex(v);
            }
            EXPECT_TRUE(fnSame(s.m_asBranch[0], SWindBranchVertexLegacy::Decode(p0, afPair[0])));
            EXPECT_TRUE(fnSame(s.m_asBranch[1], SWindBranchVertexLegacy::Decode(p1, afPair[1])));
        }
    }
}
