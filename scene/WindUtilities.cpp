#include "scene/WindUtilities.h"

#include "framework/OrlMathConstants.h"

#include <cmath>

namespace
{

float Fract(float x)
{
    return x - std::floor(x);
}

float Mix(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

// The lattice coordinates are reduced by a division; the permutation by the product with 1 / 289.
float Mod289(float x)
{
    return x - std::floor(x / 289.0f) * 289.0f;
}

float Permute(float x)
{
    const float p = (x * 34.0f + 1.0f) * x;
    return p - std::floor(p * 0.0034602077f) * 289.0f;
}

float Step(float fEdge, float x)
{
    return x < fEdge ? 0.0f : 1.0f;
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
} // namespace

OrlVec4 VfxUtil_Permute(const OrlVec4& x)
{
    return OrlVec4(Permute(x.x), Permute(x.y), Permute(x.z), Permute(x.w));
}

OrlVec3 VfxUtil_UnpackNormalizedFloat(float x)
{
    const float a = static_cast<float>(100.0 * static_cast<double>(x));
    const float b = static_cast<float>(0.01 * static_cast<double>(x));
    OrlVec3 v(2.0f * (Fract(b) - 0.5f), 2.0f * (Fract(x) - 0.5f), 2.0f * (Fract(a) - 0.5f));
    const float fLength = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero packed vector is no direction: it stays zero rather than becoming not-a-number.
    if (fLength > 0.0f)
        v = OrlVec3(v.x / fLength, v.y / fLength, v.z / fLength);
    return v;
}

OrlVec3 VfxUtil_UnpackVector(float x)
{
    const float fFloor = std::floor(x);
    const float fLength = fFloor / 10.0f;
    const float r = x - fFloor;
    const float fTheta = Fract(r) * 6.2831855f - 3.1415927f;
    const float fPhi = Fract(100.0f * r) * 6.2831855f - 3.1415927f;
    const float fCosPhi = std::cos(fPhi);
    return OrlVec3(std::cos(fTheta) * fCosPhi * fLength, std::sin(fTheta) * fCosPhi * fLength,
                   std::sin(fPhi) * fLength);
}

float VfxUtil_FastNoise(const OrlVec3& p)
{
    const OrlVec3 q = p * 2.4f;
    const float afCell[3] = {std::floor(q.x), std::floor(q.y), std::floor(q.z)};
    float afT[3];
    for (int k = 0; k < 3; ++k)
    {
        const float f = q[k] - afCell[k];
        afT[k] = f * f * (3.0f - 2.0f * f);
    }
    const float n = afCell[0] + 57.0f * afCell[1] + 113.0f * afCell[2];
    auto fnHash = [n](float c) { return Fract(std::sin(n + c) * 43758.547f); };
    const float fLow =
        Mix(Mix(fnHash(0.0f), fnHash(1.0f), afT[0]), Mix(fnHash(57.0f), fnHash(58.0f), afT[0]), afT[1]);
    const float fHigh =
        Mix(Mix(fnHash(113.0f), fnHash(114.0f), afT[0]), Mix(fnHash(170.0f), fnHash(171.0f), afT[0]), afT[1]);
    return Mix(fLow, fHigh, afT[2]);
}

float VfxUtil_SimplexNoise(const OrlVec3& v)
{
    const float C1 = 0.16666667f;
    const float C2 = 0.33333334f;
    // The first corner.
    const float fSkew = v.x * C2 + v.y * C2 + v.z * C2;
    float i[3] = {std::floor(v.x + fSkew), std::floor(v.y + fSkew), std::floor(v.z + fSkew)};
    const float fUnskew = i[0] * C1 + i[1] * C1 + i[2] * C1;
    float x0[3] = {v.x - i[0] + fUnskew, v.y - i[1] + fUnskew, v.z - i[2] + fUnskew};
    // The other corners.
    const float g[3] = {Step(x0[1], x0[0]), Step(x0[2], x0[1]), Step(x0[0], x0[2])};
    const float l[3] = {1.0f - g[0], 1.0f - g[1], 1.0f - g[2]};
    const float i1[3] = {std::min(g[0], l[2]), std::min(g[1], l[0]), std::min(g[2], l[1])};
    const float i2[3] = {std::max(g[0], l[2]), std::max(g[1], l[0]), std::max(g[2], l[1])};
    float x1[3];
    float x2[3];
    float x3[3];
    for (int k = 0; k < 3; ++k)
    {
        x1[k] = x0[k] - i1[k] + C1;
        x2[k] = x0[k] - i2[k] + C2;
        x3[k] = x0[k] - 0.5f;
    }
    // Permutations.
    for (float& f : i)
        f = Mod289(f);
    float p[4];
    const float afZ[4] = {0.0f, i1[2], i2[2], 1.0f};
    const float afY[4] = {0.0f, i1[1], i2[1], 1.0f};
    const float afX[4] = {0.0f, i1[0], i2[0], 1.0f};
    for (int c = 0; c < 4; ++c)
        p[c] = Permute(Permute(Permute(i[2] + afZ[c]) + i[1] + afY[c]) + i[0] + afX[c]);
    // Gradients: 7 x 7 points over a square, mapped onto an octahedron.
    const float n_ = 0.14285715f;
    const float ns[3] = {0.2857143f, -0.9285714f, n_};
    float gx[4];
    float gy[4];
    float h[4];
    for (int c = 0; c < 4; ++c)
    {
        const float j = p[c] - 49.0f * std::floor(p[c] * ns[2] * ns[2]);
        const float x_ = std::floor(j * ns[2]);
        const float y_ = std::floor(j - 7.0f * x_);
        gx[c] = x_ * ns[0] + ns[1];
        gy[c] = y_ * ns[0] + ns[1];
        h[c] = 1.0f - std::fabs(gx[c]) - std::fabs(gy[c]);
    }
    const float b0[4] = {gx[0], gx[1], gy[0], gy[1]};
    const float b1[4] = {gx[2], gx[3], gy[2], gy[3]};
    float s0[4];
    float s1[4];
    float sh[4];
    for (int c = 0; c < 4; ++c)
    {
        s0[c] = std::floor(b0[c]) * 2.0f + 1.0f;
        s1[c] = std::floor(b1[c]) * 2.0f + 1.0f;
        sh[c] = -Step(h[c], 0.0f);
    }
    // a0 = b0.xzyw + s0.xzyw * sh.xxyy; a1 = b1.xzyw + s1.xzyw * sh.zzww.
    const float a0[4] = {b0[0] + s0[0] * sh[0], b0[2] + s0[2] * sh[0], b0[1] + s0[1] * sh[1],
                         b0[3] + s0[3] * sh[1]};
    const float a1[4] = {b1[0] + s1[0] * sh[2], b1[2] + s1[2] * sh[2], b1[1] + s1[1] * sh[3],
                         b1[3] + s1[3] * sh[3]};
    float g0[3] = {a0[0], a0[1], h[0]};
    float g1[3] = {a0[2], a0[3], h[1]};
    float g2[3] = {a1[0], a1[1], h[2]};
    float g3[3] = {a1[2], a1[3], h[3]};
    float* apGradients[4] = {g0, g1, g2, g3};
    for (float* pG : apGradients)
    {
        const float fNorm = 1.7928429f - 0.85373473f * Dot(pG, pG);
        for (int k = 0; k < 3; ++k)
            pG[k] *= fNorm;
    }
    const float* apCorners[4] = {x0, x1, x2, x3};
    float fSum = 0.0f;
    for (int c = 0; c < 4; ++c)
    {
        float m = std::max(0.6f - Dot(apCorners[c], apCorners[c]), 0.0f);
        m = m * m;
        fSum += m * m * Dot(apGradients[c], apCorners[c]);
    }
    return 0.5f + 21.0f * fSum;
}

SFloat3x3 WindUtil_RotationMatrix(float x, float y, float z, float fAngle)
{
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    const float t = 1.0f - c;
    SFloat3x3 M{{{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                 {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                 {t * x * z - s * y, t * y * z + s * x, t * z * z + c}}};
    return M;
}

SFloat3x3 WindUtil_Multiply(const SFloat3x3& A, const SFloat3x3& B)
{
    SFloat3x3 C{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            C.m[c][r] = A.m[0][r] * B.m[c][0] + A.m[1][r] * B.m[c][1] + A.m[2][r] * B.m[c][2];
    return C;
}

OrlVec3 WindUtil_Apply(const SFloat3x3& M, const OrlVec3& v)
{
    OrlVec3 r;
    for (int k = 0; k < 3; ++k)
        r[k] = M.m[0][k] * v.x + M.m[1][k] * v.y + M.m[2][k] * v.z;
    return r;
}

SFloat3x3 WindUtil_Identity()
{
    return SFloat3x3{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}
