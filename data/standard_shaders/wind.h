// The wind of the vertex stage: the legacy modes (their options come as the DV_WIND_LEGACY_ defines,
// true or false) and the effects mode, both read from the wind block that starts at float 578. They move
// a vertex exactly as the CPU evaluation of exports moves the same vertex: the legacy wind moves the
// position only, the effects wind the position and the three frame vectors.
//
// What a vertex carries for the wind: the branch wind record in the three BranchWind attributes (twelve
// floats), the anchor in in_vAnchor.xyz, and three extras in in_vTexCoords.zw and in_vAnchor.w (a
// fourth, the effects leaves' per-leaf offset, in in_vBinormal.w). The kind of geometry is the stage's
// TREE_GEOM_ define. There is one tree in a view: the instance position of the CPU evaluation is the
// origin here.

// Row r of the wind block: floats 578 + 4r to 581 + 4r, which straddle two registers.
#define WIND_ROW(r) vec4(CB[144 + (r)].zw, CB[145 + (r)].xy)

const float c_fWindPi = 3.1415927;

// The cosine-like wave of period 1 that the wind uses instead of cos: -1 at whole numbers.
float WindTrig(float x)
{
    float t = abs(2.0 * fract(x + 0.5) - 1.0);
    return 2.0 * (t * t * (3.0 - 2.0 * t) - 0.5);
}

vec4 WindTrig(vec4 x)
{
    vec4 t = abs(2.0 * fract(x + 0.5) - 1.0);
    return 2.0 * (t * t * (3.0 - 2.0 * t) - 0.5);
}

// A unit direction packed into one float (see the branch wind record); zero stays zero.
vec3 WindUnpackNormalized(float fPacked)
{
    vec3 v = 2.0 * (fract(vec3(0.01 * fPacked, fPacked, 100.0 * fPacked)) - 0.5);
    float fLength = length(v);
    return fLength > 0.0 ? v / fLength : v;
}

// A vector packed into one float: a tenth of the whole part is its length, the fraction two angles.
vec3 WindUnpackVector(float fPacked)
{
    float fFloor = floor(fPacked);
    float fLength = fFloor / 10.0;
    float r = fPacked - fFloor;
    float fTheta = fract(r) * 6.2831855 - c_fWindPi;
    float fPhi = fract(100.0 * r) * 6.2831855 - c_fWindPi;
    float fCosPhi = cos(fPhi);
    return vec3(cos(fTheta) * fCosPhi * fLength, sin(fTheta) * fCosPhi * fLength, sin(fPhi) * fLength);
}

// The rotation by fAngle about the axis (used as it is, not normalised); a row vector turns by v * M.
mat3 WindRotation(vec3 vAxis, float fAngle)
{
    float c = cos(fAngle);
    float s = sin(fAngle);
    float t = 1.0 - c;
    float x = vAxis.x;
    float y = vAxis.y;
    float z = vAxis.z;
    return mat3(t * x * x + c, t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
                t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c);
}

// x (in [0, 1]) to the power e; an exponent below 0 counts as 0, and 0 to the power 0 is 1.
float WindPower(float x, float e)
{
    float f = max(e, 0.0);
    if (f == 0.0 || x == 1.0)
        return 1.0 + (x - 1.0) * float(f > 0.0);
    if (x <= 0.0)
        return 0.0;
    return pow(x, f);
}

// The vertex's geometry kind: 0 no wind, 1 branch, 2 frond, 3 or 5 leaf of the first leaf group,
// 4 or 6 of the second.
#if defined(MESH_GEOM) || defined(TREE_GEOM_ZONE)
const float c_fWindGeometry = 0.0;
#elif defined(TREE_GEOM_FROND)
const float c_fWindGeometry = 2.0;
#elif defined(TREE_GEOM_LEAF1)
const float c_fWindGeometry = 3.0;
#elif defined(TREE_GEOM_LEAF2)
const float c_fWindGeometry = 4.0;
#elif defined(TREE_GEOM_FACINGLEAF1)
const float c_fWindGeometry = 5.0;
#elif defined(TREE_GEOM_FACINGLEAF2)
const float c_fWindGeometry = 6.0;
#elif defined(TREE_GEOM_BRANCH)
const float c_fWindGeometry = 1.0;
#else
const float c_fWindGeometry = 0.0;
#endif

// ---------------------------------------------------------------------------------------------------
// Legacy modes.
#ifdef DV_WIND_LEGACY_GLOBAL_WIND
#define WIND_LEGACY
const bool c_bGlobalWind = DV_WIND_LEGACY_GLOBAL_WIND;
const bool c_bGlobalPreserveShape = DV_WIND_LEGACY_GLOBAL_PRESERVE_SHAPE;
const bool c_bBranch1Simple = DV_WIND_LEGACY_BRANCH_1_SIMPLE;
const bool c_bBranch1Directional = DV_WIND_LEGACY_BRANCH_1_DIRECTIONAL;
const bool c_bBranch1DirectionalFrond = DV_WIND_LEGACY_BRANCH_1_DIRECTIONAL_FROND;
const bool c_bBranch1Turbulence = DV_WIND_LEGACY_BRANCH_1_TURBULENCE;
const bool c_bBranch1Whip = DV_WIND_LEGACY_BRANCH_1_WHIP;
const bool c_bBranch1OscComplex = DV_WIND_LEGACY_BRANCH_1_OSC_COMPLEX;
const bool c_bBranch2Simple = DV_WIND_LEGACY_BRANCH_2_SIMPLE;
const bool c_bBranch2Directional = DV_WIND_LEGACY_BRANCH_2_DIRECTIONAL;
const bool c_bBranch2DirectionalFrond = DV_WIND_LEGACY_BRANCH_2_DIRECTIONAL_FROND;
const bool c_bBranch2Turbulence = DV_WIND_LEGACY_BRANCH_2_TURBULENCE;
const bool c_bBranch2Whip = DV_WIND_LEGACY_BRANCH_2_WHIP;
const bool c_bBranch2OscComplex = DV_WIND_LEGACY_BRANCH_2_OSC_COMPLEX;
const bool c_bLeafRippleVertexNormal1 = DV_WIND_LEGACY_LEAF_RIPPLE_VERTEX_NORMAL_1;
const bool c_bLeafRippleComputed1 = DV_WIND_LEGACY_LEAF_RIPPLE_COMPUTED_1;
const bool c_bLeafTumble1 = DV_WIND_LEGACY_LEAF_TUMBLE_1;
const bool c_bLeafTwitch1 = DV_WIND_LEGACY_LEAF_TWITCH_1;
const bool c_bLeafOcclusion1 = DV_WIND_LEGACY_LEAF_OCCLUSION_1;
const bool c_bLeafRippleVertexNormal2 = DV_WIND_LEGACY_LEAF_RIPPLE_VERTEX_NORMAL_2;
const bool c_bLeafRippleComputed2 = DV_WIND_LEGACY_LEAF_RIPPLE_COMPUTED_2;
const bool c_bLeafTumble2 = DV_WIND_LEGACY_LEAF_TUMBLE_2;
const bool c_bLeafTwitch2 = DV_WIND_LEGACY_LEAF_TWITCH_2;
const bool c_bLeafOcclusion2 = DV_WIND_LEGACY_LEAF_OCCLUSION_2;
const bool c_bFrondRippleOneSided = DV_WIND_LEGACY_FROND_RIPPLE_ONE_SIDED;
const bool c_bFrondRippleTwoSided = DV_WIND_LEGACY_FROND_RIPPLE_TWO_SIDED;

// The global sway: horizontal, growing with height; the distance from the base is kept when asked.
vec3 WindLegacyGlobal(vec3 P)
{
    vec3 W = WIND_ROW(0).xyz;
    vec4 r2 = WIND_ROW(2);
    float fPhase = r2.x;
    float D = r2.y;
    float H = r2.z;
    float G = WIND_ROW(3).x;
    if (H <= 0.0)
        return vec3(0.0);
    float a = WindPower(clamp(max(0.0, P.z - 0.25 * H) / H, 0.0, 1.0), r2.w);
    float x = WindTrig(fPhase);
    float y = WindTrig(0.8 * fPhase);
    float w = a * (H * G + D * (x + y * y));
    vec3 Q = vec3(P.x + w * W.x, P.y + w * W.y, P.z);
    if (c_bGlobalPreserveShape)
    {
        float fLength = length(Q);
        if (!(fLength > 0.0))
            return vec3(0.0);
        Q *= length(P) / fLength;
    }
    return Q - P;
}

// The oscillation of one branch level (rows rA and rB of its state) for a point of weight m and phase
// offset fPhaseOffset; q receives the wave values.
float WindLegacyOscillate(vec4 rA, vec4 rB, float m, float fPhaseOffset, bool bOscComplex, bool bWhip,
                          out vec4 q)
{
    float g = rA.x + fPhaseOffset;
    float f = rA.w;
    float fOsc;
    if (bOscComplex)
    {
        q = WindTrig(vec4(g, f * g, 0.5 * f * g, bWhip ? 1.0 - m + g : 0.0));
        float r = q.y * q.z;
        float u = 1.0 - abs(r);
        float k = rA.z;
        fOsc = (1.0 - k) * q.x + k * (1.0 - WIND_ROW(0).w) * ((r * u + r) * u + r);
    }
    else
    {
        q = WindTrig(vec4(g, 0.689 * g, 0.0, 1.0 - m + g));
        fOsc = q.x * (1.0 + q.y);
    }
    if (bWhip)
        fOsc *= 1.0 + rB.x * q.w * m;
    return fOsc;
}

// The offset of one branch level at the point P; the level's record is the packed pair (p, q).
vec3 WindLegacyBranchLevel(vec3 P, vec4 rA, vec4 rB, float p, float fPackedDirection, bool bSimple,
                           bool bDirectional, bool bDirectionalFrond, bool bTurbulence, bool bWhip,
                           bool bOscComplex)
{
    if (!bSimple && !bDirectional && !bDirectionalFrond)
        return vec3(0.0);
    float fFloor = floor(p);
    float m = fFloor / 1000.0;
    float fPhaseOffset = (p - fFloor) * 100.0;
    vec3 vDirection = WindUnpackNormalized(fPackedDirection);
    vec4 q;
    float fOsc = WindLegacyOscillate(rA, rB, m, fPhaseOffset, bOscComplex, bWhip, q);
    if (bSimple)
    {
        float fLength = length(vDirection);
        if (!(fLength > 0.0))
            return vec3(0.0);
        return vDirection * (m * fOsc * rA.y / fLength);
    }
    // The turbulence factor of the directional motions, with the whip's share.
    float fFirst = bDirectional ? rA.x : rA.x + 2.0 * fPhaseOffset;
    float k = 1.0;
    if (bTurbulence)
    {
        float fWave = sin(0.1 * WIND_ROW(1).w * rB.z + fPackedDirection) * sin(0.1 * fFirst + fPackedDirection);
        k = 1.0 - fWave * fWave * rB.z;
    }
    if (bWhip)
        k += WIND_ROW(0).w * q.w * rB.x;
    if (bDirectional)
        return (vDirection * (fOsc * rA.y) + WIND_ROW(0).xyz * (rB.y * k)) * m;
    vec3 P1 = P + vDirection * (m * fOsc * rA.y);
    vec3 P2 = P1 + (WIND_ROW(1).xyz - P1) * (rB.y * k * m);
    return P2 - P;
}

// The two branch levels, the second evaluated where the first moved the point.
vec3 WindLegacyBranches(vec3 P, vec4 vRecord)
{
    vec3 vFirst = WindLegacyBranchLevel(P, WIND_ROW(4), WIND_ROW(5), vRecord.x, vRecord.y, c_bBranch1Simple,
                                        c_bBranch1Directional, c_bBranch1DirectionalFrond, c_bBranch1Turbulence,
                                        c_bBranch1Whip, c_bBranch1OscComplex);
    return vFirst + WindLegacyBranchLevel(P + vFirst, WIND_ROW(6), WIND_ROW(7), vRecord.z, vRecord.w,
                                          c_bBranch2Simple, c_bBranch2Directional, c_bBranch2DirectionalFrond,
                                          c_bBranch2Turbulence, c_bBranch2Whip, c_bBranch2OscComplex);
}

// The ripple of a frond along its normal (one-sided) or along its packed ripple direction.
vec3 WindLegacyFrondRipple(vec3 vNormal, vec4 vTexCoords, float fRippleWeight)
{
    vec4 r = WIND_ROW(14);
    if (c_bFrondRippleOneSided)
    {
        float a = WindTrig(r.x * vTexCoords.y * r.z + (vTexCoords.x < 0.5 ? 0.75 : 0.0));
        return vNormal * (a * fRippleWeight * r.y);
    }
    if (c_bFrondRippleTwoSided)
    {
        float a = WindTrig(r.x * vTexCoords.w * r.z);
        return WindUnpackNormalized(vTexCoords.z) * (a * fRippleWeight * r.y);
    }
    return vec3(0.0);
}

// The twitch of a leaf: rows R1 and R2 of its group.
float WindLegacyTwitch(vec4 R1, vec4 R2, float o)
{
    float t = R2.y;
    float a = WindTrig(o * o + t + o);
    float b = WindTrig(0.87 * (t + o) + o);
    return R1.w * WindPower(clamp(0.5 * (1.0 + a * b * b), 0.0, 1.0), R2.x);
}

// Ripple and tumble of a leaf point P around its anchor A, for the leaf group whose rows start at
// nRow; the extras are the leaf weight, the packed twist axis and the packed ripple direction.
vec3 WindLegacyLeaf(vec3 P, vec3 vNormal, vec3 A, vec3 vExtras, int nRow, bool bRippleVertexNormal,
                    bool bRippleComputed, bool bTumble, bool bTwitch, bool bOcclusion)
{
    vec4 R0 = WIND_ROW(nRow);
    vec4 R1 = WIND_ROW(nRow + 1);
    vec4 R2 = WIND_ROW(nRow + 2);
    vec3 W = WIND_ROW(0).xyz;
    float k = vExtras.x;
    if (bOcclusion)
    {
        float fHorizontal = length(A.xy);
        float fDot = fHorizontal > 0.0 ? dot(W.xy, A.xy) / fHorizontal : 0.0;
        float m = 0.5 * (1.0 - fDot);
        k *= m + (1.0 - m) * R0.z;
    }
    vec3 vOffset = vec3(0.0);
    if (bRippleVertexNormal || bRippleComputed)
    {
        float fRho = 10.0 * ((A.x + P.x) + (A.y + P.y) + (A.z + P.z));
        vec3 V = bRippleVertexNormal ? vNormal : WindUnpackNormalized(vExtras.z);
        vOffset = V * (WindTrig(R0.x + fRho) * R0.y * k);
    }
    if (!bTumble)
        return vOffset;
    float o = 10.0 * (A.x + A.y + A.z);
    float T1 = WindTrig(R0.w + o);
    float T2 = WindTrig(0.75 * R0.w - o);
    vec3 e = WindUnpackNormalized(vExtras.y);
    mat3 M1 = WindRotation(e, k * R1.y * (T1 + T2 * T2));
    float d = clamp(dot(e, W), -1.0, 1.0);
    vec3 c = cross(e, W) + vec3(0.0, 0.0, d);
    float fAxis = length(c);
    if (!(fAxis > 0.0))
        return vOffset;
    float fAlpha = (-0.6981317 * d * d - 0.8726646) * d + 0.5 * c_fWindPi;
    float j = bTwitch ? WindLegacyTwitch(R1, R2, o) : 0.0;
    mat3 M2 = WindRotation(c / fAxis, k * (fAlpha * R1.z + R1.x * (T2 - T1 * T1) + j));
    vec3 v = P - A;
    float fLength = length(v);
    if (!(fLength > 0.0))
        return vOffset;
    vec3 vTurned = v * (M1 * M2);
    float fTurned = length(vTurned);
    if (!(fTurned > 0.0))
        return vOffset;
    return vOffset + A + vTurned * (fLength / fTurned) - P;
}

// The whole legacy offset of the vertex.
vec3 WindLegacy(vec3 P, vec3 vNormal, vec3 vAnchor, vec4 vTexCoords, float fAnchorW, vec4 vRecord)
{
    vec3 vOffset = vec3(0.0);
    if (c_fWindGeometry == 0.0)
        return vOffset;
    if (c_bGlobalWind)
        vOffset += WindLegacyGlobal(P);
    vOffset += WindLegacyBranches(P, vRecord);
    if (c_fWindGeometry == 2.0)
        vOffset += WindLegacyFrondRipple(vNormal, vTexCoords, fAnchorW);
    else if (c_fWindGeometry == 3.0 || c_fWindGeometry == 5.0)
        vOffset += WindLegacyLeaf(P, vNormal, vAnchor, vec3(vTexCoords.z, vTexCoords.w, fAnchorW), 8,
                                  c_bLeafRippleVertexNormal1, c_bLeafRippleComputed1, c_bLeafTumble1,
                                  c_bLeafTwitch1, c_bLeafOcclusion1);
    else if (c_fWindGeometry > 2.0)
        vOffset += WindLegacyLeaf(P, vNormal, vAnchor, vec3(vTexCoords.z, vTexCoords.w, fAnchorW), 11,
                                  c_bLeafRippleVertexNormal2, c_bLeafRippleComputed2, c_bLeafTumble2,
                                  c_bLeafTwitch2, c_bLeafOcclusion2);
    return vOffset;
}
#endif

// ---------------------------------------------------------------------------------------------------
// Effects mode.
#ifdef DV_WIND_SHADER_MODE_VFX
#if DV_WIND_SHADER_MODE_VFX
#define WIND_VFX

vec4 WindPermute(vec4 x)
{
    vec4 p = (x * 34.0 + 1.0) * x;
    return p - floor(p * 0.0034602077) * 289.0;
}

// Three-dimensional simplex noise mapped to about [0, 1].
float WindNoise(vec3 v)
{
    const float C1 = 0.16666667;
    const float C2 = 0.33333334;
    vec3 i = floor(v + dot(v, vec3(C2)));
    vec3 x0 = v - i + dot(i, vec3(C1));
    vec3 g = step(x0.yzx, x0.xyz);
    vec3 l = 1.0 - g;
    vec3 i1 = min(g.xyz, l.zxy);
    vec3 i2 = max(g.xyz, l.zxy);
    vec3 x1 = x0 - i1 + C1;
    vec3 x2 = x0 - i2 + C2;
    vec3 x3 = x0 - 0.5;
    i = i - floor(i / 289.0) * 289.0;
    vec4 p = WindPermute(WindPermute(WindPermute(i.z + vec4(0.0, i1.z, i2.z, 1.0)) + i.y +
                                     vec4(0.0, i1.y, i2.y, 1.0)) +
                         i.x + vec4(0.0, i1.x, i2.x, 1.0));
    // The corner gradients: 7 x 7 points over a square mapped onto an octahedron.
    const vec3 ns = vec3(0.2857143, -0.9285714, 0.14285715);
    vec4 j = p - 49.0 * floor(p * ns.z * ns.z);
    vec4 x_ = floor(j * ns.z);
    vec4 y_ = floor(j - 7.0 * x_);
    vec4 gx = x_ * ns.x + ns.y;
    vec4 gy = y_ * ns.x + ns.y;
    vec4 h = 1.0 - abs(gx) - abs(gy);
    vec4 sh = -step(h, vec4(0.0));
    gx = gx + (floor(gx) * 2.0 + 1.0) * sh;
    gy = gy + (floor(gy) * 2.0 + 1.0) * sh;
    vec3 g0 = vec3(gx.x, gy.x, h.x);
    vec3 g1 = vec3(gx.y, gy.y, h.y);
    vec3 g2 = vec3(gx.z, gy.z, h.z);
    vec3 g3 = vec3(gx.w, gy.w, h.w);
    g0 *= 1.7928429 - 0.85373473 * dot(g0, g0);
    g1 *= 1.7928429 - 0.85373473 * dot(g1, g1);
    g2 *= 1.7928429 - 0.85373473 * dot(g2, g2);
    g3 *= 1.7928429 - 0.85373473 * dot(g3, g3);
    vec4 m = max(0.6 - vec4(dot(x0, x0), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
    m = m * m;
    return 0.5 + 21.0 * dot(m * m, vec4(dot(g0, x0), dot(g1, x1), dot(g2, x2), dot(g3, x3)));
}

float WindSafeAcos(float c)
{
    return acos(clamp(c, -1.0, 1.0));
}

float WindSafeRoot(float c)
{
    return sqrt(1.0 - min(abs(c), 1.0));
}

// The motion of branch level nLevel (1 to 4) of a point whose chain has reached the moved anchor Q
// with direction D, weight G and hash h: the moved vector V; the level's rotation enters M twice.
vec3 WindVfxLevel(int nLevel, vec3 V, vec3 Q, vec3 D, float G, float h, inout mat3 M)
{
    vec4 rA = WIND_ROW(3 + 2 * nLevel);
    vec4 rB = WIND_ROW(4 + 2 * nLevel);
    vec4 vMaxLength = WIND_ROW(2);
    float fMaxLength = nLevel == 1 ? vMaxLength.x : (nLevel == 2 ? vMaxLength.y : (nLevel == 3 ? vMaxLength.z : vMaxLength.w));
    vec3 W = WIND_ROW(0).xyz;
    float c = dot(D, W);
    float f = ((c + 1.0) * 0.5) * ((c + 1.0) * 0.5);
    vec3 n = (Q + D * fMaxLength) * rA.w + rA.xyz + vec3(100.0, -100.0, 55.0) + W * (rB.z * G * f);
    float g = WindNoise(n);
    float fRoll = (1.0 - rB.x) * (1.0 - rB.x);
    mat3 R1 = WindRotation(D, (2.0 * h - 1.0) * c_fWindPi * fRoll * fRoll);
    vec3 a = R1 * cross(W, D);
    float fAlpha = (2.0 * g - 1.0) * rB.y * G - rB.x * G * WindSafeAcos(c) * WindSafeRoot(c);
    mat3 R2 = WindRotation(a, fAlpha);
    M = M * R2 * R2;
    vec3 Vp = V * R2;
    float fLength = length(V) * (1.0 - 0.1 * min(abs(fAlpha), 1.0));
    if (fLength > 0.0)
        Vp = SafeNormalize(Vp) * fLength;
    return Vp;
}

// Branch level k of the record: its packed anchor, packed direction and weight.
vec3 WindVfxRecordLevel(int k, vec4 vAlpha, vec4 vBeta, vec4 vGamma)
{
    if (k == 1)
        return vAlpha.xyz;
    if (k == 2)
        return vec3(vAlpha.w, vBeta.xy);
    if (k == 3)
        return vec3(vBeta.zw, vGamma.x);
    return vGamma.yzw;
}

// The point p moved by the chain of branch levels and the trunk; the frame vectors turn with it.
vec3 WindVfxBranches(vec3 p, vec4 vAlpha, vec4 vBeta, vec4 vGamma, inout vec3 vNormal, inout vec3 vBinormal,
                     inout vec3 vTangent)
{
    vec4 vMaxLength = WIND_ROW(2);
    vec3 P[4];
    vec3 Dk[4];
    float Gk[4];
    float hk[4];
    for (int k = 0; k < 4; ++k)
    {
        vec3 vLevel = WindVfxRecordLevel(k + 1, vAlpha, vBeta, vGamma);
        float fLength = k == 0 ? vMaxLength.x : (k == 1 ? vMaxLength.y : (k == 2 ? vMaxLength.z : vMaxLength.w));
        P[k] = WindUnpackVector(vLevel.x);
        Dk[k] = WindUnpackNormalized(vLevel.y);
        Gk[k] = fLength != 0.0 ? vLevel.z / fLength : 0.0;
        hk[k] = fract(P[k].x * 1346.3 * P[k].y + P[k].z);
    }
    mat3 M = mat3(1.0);
    int nLevel = 1;
    vec3 A = P[0];
    vec3 Q = P[0];
    vec3 D = Dk[0];
    float G = Gk[0];
    float h = hk[0];
    if (Gk[1] != 0.0 && P[1] != P[0])
    {
        Q = P[0] + WindVfxLevel(1, P[1] - P[0], Q, Dk[0], Gk[0], hk[0], M);
        nLevel = 2;
        A = P[1];
        D = Dk[1];
        G = Gk[1];
        h = hk[1];
    }
    if (Gk[2] != 0.0 && P[2] != P[1])
    {
        Q = Q + WindVfxLevel(2, (P[2] - P[1]) * M, Q, D, G, h, M);
        nLevel = 3;
        A = P[2];
        D = Dk[2] * M;
        G = Gk[2];
        h = hk[2];
    }
    if (Gk[3] != 0.0 && P[3] != P[2])
    {
        Q = Q + WindVfxLevel(3, (P[3] - P[2]) * M, Q, D, G, h, M);
        nLevel = 4;
        A = P[3];
        D = Dk[3] * M;
        G = Gk[3];
        h = hk[3];
    }
    if (G != 0.0)
        p = Q + WindVfxLevel(nLevel, (p - A) * M, Q, D, G, h, M);

    // The trunk: a bend along the wind and a twist about the vertical, growing with height.
    float fLength = length(p);
    if (fLength > 0.0)
    {
        vec3 W = WIND_ROW(0).xyz;
        float fInvHeight = WIND_ROW(1).x;
        float H = fInvHeight != 0.0 ? 1.0 / fInvHeight : 1.0;
        vec4 rA = WIND_ROW(3);
        vec4 rB = WIND_ROW(4);
        float t = max(0.0, p.z - H * rA.w) / H;
        vec3 j1 = rA.xyz;
        vec3 j2 = vec3(0.5 * j1.x + 150.0, 0.5 * j1.y + 100.0, 0.5 * j1.z - 300.0);
        float fA = WindNoise(j1);
        float fB = WindNoise(j2);
        mat3 T = WindRotation(vec3(0.0, 0.0, 1.0), (2.0 * fB - 1.0) * rB.z * t);
        mat3 K = WindRotation(vec3(W.y, -W.x, 0.0),
                              -WindSafeAcos(W.z) * WindSafeRoot(W.z) * rB.x * t + (2.0 * fA - 1.0) * rB.y * t);
        p = SafeNormalize(p * (K * T)) * fLength;
        M = M * K * K;
    }
    vNormal = vNormal * M;
    vBinormal = vBinormal * M;
    vTangent = vTangent * M;
    return p;
}

// The shaping of a leaf's flutter noise, sharper at low strength.
float WindVfxShape(float x, float s)
{
    float y = 2.0 * x - 1.0;
    return sign(y) * pow(abs(y), s + 1.75 * (1.0 - s));
}

// A leaf point P of the group whose rows start at nRow, around its anchor A that the branches moved to
// Q; the extras are the amplitude, the packed leaf direction and the per-leaf offset.
vec3 WindVfxLeaf(vec3 P, vec3 A, vec3 Q, int nRow, float U, float fPackedDirection, float k,
                 inout vec3 vNormal, inout vec3 vBinormal, inout vec3 vTangent)
{
    vec4 r0 = WIND_ROW(0);
    vec4 rT = WIND_ROW(nRow);
    vec4 rF = WIND_ROW(nRow + 1);
    vec4 rA = WIND_ROW(nRow + 2);
    vec3 W = r0.xyz;
    vec3 Ld = WindUnpackNormalized(fPackedDirection);
    float c = WindNoise(A * rT.w + rT.xyz - vec3(0.0, 0.0, k));
    float e = WindVfxShape(WindNoise(A + rF.xyz + vec3(0.0, 0.0, k)), r0.w);
    float f = WindVfxShape(WindNoise(A + rF.xyz + vec3(0.0, k, 0.0)), r0.w);
    mat3 Rt = WindRotation(cross(W, Ld), c * 2.0 * U * rA.x * (2.0 * c - 1.0) -
                                             rF.w * U * acos(clamp(dot(Ld, W), 0.0, 1.0)));
    mat3 Rf = WindRotation(Ld, (0.5 + k) * 2.0 * U * rA.y * (2.0 * e - 1.0));
    mat3 Rp = WindRotation(vec3(-Ld.y, Ld.x, 0.0), (0.5 + k) * 2.0 * U * rA.y * (2.0 * f - 1.0));
    mat3 F = Rt * Rf * Rp;
    vNormal = vNormal * F;
    vBinormal = vBinormal * F;
    vTangent = vTangent * F;
    vec3 v = P - A;
    float fLength = length(v);
    return fLength > 0.0 ? Q + SafeNormalize(v * F) * fLength : Q;
}

// A frond point P around its anchor A: ripple and bend move it, a twist turns only its frame.
vec3 WindVfxFrond(vec3 P, vec3 A, float fFirstAnchor, float fPackedDirection, float r, inout vec3 vNormal,
                  inout vec3 vBinormal, inout vec3 vTangent)
{
    vec3 v = P - A;
    float t = length(v);
    if (t <= 0.001)
        return P;
    vec3 W = WIND_ROW(0).xyz;
    vec4 r13 = WIND_ROW(13);
    vec4 r14 = WIND_ROW(14);
    vec3 o = r13.xyz;
    vec3 Fd = WindUnpackNormalized(fPackedDirection);
    vec3 vHat = v / t;
    float fTheta = WindSafeAcos(dot(vHat, W));
    vec3 x = cross(W, vHat);
    mat3 Rb = length(x) < 0.1 ? mat3(1.0) : WindRotation(x / t, abs(r) * (-fTheta) * r14.x);
    vec3 P1 = WindUnpackVector(fFirstAnchor);
    float g1 = WindNoise(P1 * (1.0 - r14.z) + v * r14.z + o);
    mat3 Rr = WindRotation(Fd, r14.y * (2.0 * g1 - 1.0) * r);
    float g2 = WindNoise((A - Fd * (0.1 * t)) * r13.w + o);
    float g3 = WindNoise((A + Fd * (0.1 * t)) * r13.w + o);
    mat3 Rw = WindRotation(vHat, 2.0 * r14.y * r * (g2 - g3));
    mat3 mFrame = Rr * Rw * Rb;
    vNormal = vNormal * mFrame;
    vBinormal = vBinormal * mFrame;
    vTangent = vTangent * mFrame;
    return A + SafeNormalize(v * (Rr * Rb)) * t;
}

// The vertex moved by its kind; the frame vectors turn with it.
vec3 WindVfx(vec3 P, vec3 vAnchor, vec4 vExtras, vec4 vAlpha, vec4 vBeta, vec4 vGamma, inout vec3 vNormal,
             inout vec3 vBinormal, inout vec3 vTangent)
{
    if (c_fWindGeometry == 0.0)
        return P;
    if (c_fWindGeometry == 2.0)
    {
        vec3 vMoved = WindVfxFrond(P, vAnchor, vAlpha.x, vExtras.x, vExtras.y, vNormal, vBinormal, vTangent);
        return WindVfxBranches(vMoved, vAlpha, vBeta, vGamma, vNormal, vBinormal, vTangent);
    }
    if (c_fWindGeometry >= 3.0)
    {
        vec3 Q = WindVfxBranches(vAnchor, vAlpha, vBeta, vGamma, vNormal, vBinormal, vTangent);
        int nRow = (c_fWindGeometry == 3.0 || c_fWindGeometry == 5.0) ? 15 : 18;
        return WindVfxLeaf(P, vAnchor, Q, nRow, vExtras.x, vExtras.y, vExtras.w, vNormal, vBinormal, vTangent);
    }
    return WindVfxBranches(P, vAlpha, vBeta, vGamma, vNormal, vBinormal, vTangent);
}
#endif
#endif
