// The cutout canvas's arithmetic: the band and its mapping back into the texture, the UV checks, the view,
// the brushes, strokes, commits and fills, the opacity weights, picking and the drags.
#include "geometry/CutoutCanvas.h"

#include "framework/ImageBlur.h"
#include "framework/OrlPrimitives.h"

#include <QImage>

#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace CutoutCanvas
{
namespace
{
// Samples of the Bézier curve that the arc length is measured on.
constexpr int c_nArcSamples = 100;
// A dab count beyond which a segment is not split further (a hostile position or a brush of a fraction of
// a pixel would otherwise loop for minutes); two dabs a pixel of the segment's length are always allowed.
constexpr double c_dMostDabs = 1 << 20;
// Curves and widths shorter than this (a hundred-thousandth of a texture, far below a texel of any texture
// GL holds) count as 0: points that coincide leave rounding of that order in the Bézier's sums.
constexpr float c_fShortest = 1e-5f;

OrlVec3 Normalized(OrlVec3 v)
{
    v.Normalize();
    return v;
}

bool IsFinite(const OrlVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float UsableAspect(float fAspect)
{
    return std::isfinite(fAspect) && fAspect > 0.0f ? fAspect : 1.0f;
}

// The right-hand perpendicular of a direction in the plane, scaled to w.
OrlVec3 Offset(const OrlVec3& vecDirection, float w)
{
    return Normalized(Normalized(vecDirection).Cross(OrlVec3(0.0f, 0.0f, 1.0f))) * w;
}

// The integer part of the dab count a brush asks for along a segment of the given pixel extent, held to
// two dabs a pixel and to c_dMostDabs.
int DabCount(double dWanted, double dExtent)
{
    double d = std::floor(dWanted);
    d = std::min(d, std::floor(2.0 * dExtent) + 1.0);
    d = std::min(d, c_dMostDabs);
    return d >= 1.0 ? static_cast<int>(d) : 0;
}

// The texel rows and columns (each within 0 .. n - 1) that the square of half-size h pixels around the
// screen position covers; false when the square lies wholly outside the grid or is not finite.
bool TexelSquare(const OrlMatrix4& matScreenToTexture, const OrlVec3& c, float h, int n, int& k0, int& k1,
                 int& j0, int& j1)
{
    const OrlVec3 p = matScreenToTexture * OrlVec3(c.x - h, c.y - h, 0.0f);
    const OrlVec3 q = matScreenToTexture * OrlVec3(c.x + h, c.y + h, 0.0f);
    const double dN = n;
    const double x0 = std::min(p.x, q.x) * dN;
    const double x1 = std::max(p.x, q.x) * dN;
    const double y0 = std::min(p.y, q.y) * dN;
    const double y1 = std::max(p.y, q.y) * dN;
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
        return false;
    if (x1 < 0.0 || y1 < 0.0 || x0 >= dN || y0 >= dN)
        return false;
    k0 = static_cast<int>(std::clamp(std::floor(x0), 0.0, dN - 1.0));
    k1 = static_cast<int>(std::clamp(std::floor(x1), 0.0, dN - 1.0));
    j0 = static_cast<int>(std::clamp(std::floor(y0), 0.0, dN - 1.0));
    j1 = static_cast<int>(std::clamp(std::floor(y1), 0.0, dN - 1.0));
    return true;
}

// Runs fnDab for each of the N + 1 dabs evenly along a → b whose square of half-size h pixels covers part
// of the grid, with the dab's centre and the square's texel columns k0 .. k1 and rows j0 .. j1.
template <typename TDab>
void ForEachDab(const OrlVec3& a, const OrlVec3& b, int N, const OrlMatrix4& matScreenToTexture, float h,
                int n, const TDab& fnDab)
{
    for (int i = 0; i <= N; ++i)
    {
        const OrlVec3 c = a + (b - a) * (static_cast<float>(i) / static_cast<float>(N));
        int k0 = 0;
        int k1 = 0;
        int j0 = 0;
        int j1 = 0;
        if (TexelSquare(matScreenToTexture, c, h, n, k0, k1, j0, j1))
            fnDab(c, k0, k1, j0, j1);
    }
}

// The pixel extents of a segment in x and y.
void Extents(const OrlVec3& a, const OrlVec3& b, double& dx, double& dy)
{
    dx = std::fabs(static_cast<double>(b.x) - a.x);
    dy = std::fabs(static_cast<double>(b.y) - a.y);
}

std::uint8_t Channel(std::uint32_t uiColor, int nChannel)
{
    return static_cast<std::uint8_t>((uiColor >> (8 * nChannel)) & 0xFFu);
}

// old + (paint - old)·w, truncated, held to a byte.
std::uint8_t BlendByte(std::uint8_t ucOld, std::uint8_t ucPaint, float fWeight)
{
    const float fOld = ucOld;
    const float f = (static_cast<float>(ucPaint) - fOld) * fWeight + fOld;
    if (!(f > 0.0f))
        return 0;
    return f >= 255.0f ? 255 : static_cast<std::uint8_t>(f);
}

// The matrix of View step 5 for the zoom and pan.
OrlMatrix4 ViewMatrix(float a, float b, float z, const OrlVec2& cPan, float fWidth, float fHeight)
{
    OrlMatrix4 m;
    m.Translate((1.0f - a) * fWidth / 2.0f, (1.0f - b) * fHeight / 2.0f, 0.0f);
    m.Scale(fWidth * a * z, fHeight * b * z, z);
    m.Translate(cPan.x / a / z, cPan.y / b / z, 0.0f);
    return m;
}

void SetMatrices(SView& sView, float a, float b, float fWidth, float fHeight)
{
    const float z = sView.m_fZoom;
    sView.m_cTextureToScreen = ViewMatrix(a, b, z, sView.m_cPan, fWidth, fHeight);
    OrlMatrix4 matInverse = sView.m_cTextureToScreen;
    sView.m_cScreenToTexture = matInverse.Invert() ? matInverse : OrlMatrix4();
    sView.m_fUnitPixelsX = fWidth * a * z;
    sView.m_fUnitPixelsY = fHeight * b * z;
    sView.m_fUnitPixelsZ = z;
}

// Whether P lies on the inner side of all three edges of the triangle (edges included), in x and y.
bool Contains(const OrlVec3& A, const OrlVec3& B, const OrlVec3& C, const OrlVec3& P)
{
    auto fnSide = [](const OrlVec3& U, const OrlVec3& V, const OrlVec3& W)
    { return (V.x - U.x) * (W.y - U.y) - (V.y - U.y) * (W.x - U.x); };
    const float d1 = fnSide(A, B, P);
    const float d2 = fnSide(B, C, P);
    const float d3 = fnSide(C, A, P);
    const bool bNegative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
    const bool bPositive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
    return !(bNegative && bPositive);
}
} // namespace

// --- Band ----------------------------------------------------------------------------------------------

void MakeSpline(const OrlVec3 aPoints[4], std::vector<OrlVec3>& vSamples, float* pLength)
{
    const OrlVec3& Q0 = aPoints[0];
    const OrlVec3& Q3 = aPoints[3];
    const OrlVec3 d1 = aPoints[1] - Q0 * (27.0f / 64.0f) - Q3 * (1.0f / 64.0f);
    const OrlVec3 d2 = aPoints[2] - Q0 * (1.0f / 64.0f) - Q3 * (27.0f / 64.0f);
    const OrlVec3 C1 = (d1 * (27.0f / 64.0f) - d2 * (9.0f / 64.0f)) * (512.0f / 81.0f);
    const OrlVec3 C2 = (d2 * (27.0f / 64.0f) - d1 * (9.0f / 64.0f)) * (512.0f / 81.0f);

    OrlVec3 aS[c_nArcSamples];
    float aL[c_nArcSamples];
    for (int i = 0; i < c_nArcSamples; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(c_nArcSamples - 1);
        const float s = 1.0f - t;
        aS[i] = Q0 * (s * s * s) + C1 * (3.0f * s * s * t) + C2 * (3.0f * s * t * t) + Q3 * (t * t * t);
        aL[i] = i == 0 ? 0.0f : aL[i - 1] + (aS[i] - aS[i - 1]).Length();
    }
    const float fMeasured = aL[c_nArcSamples - 1];
    const float L = fMeasured > c_fShortest && std::isfinite(fMeasured) ? fMeasured : 0.0f;

    vSamples.assign(c_nCurveSamples, Q0);
    if (L > 0.0f)
    {
        vSamples[c_nCurveSamples - 1] = Q3;
        int i = 1;
        for (int k = 1; k < c_nCurveSamples - 1; ++k)
        {
            const float s = static_cast<float>(k) * L / static_cast<float>(c_nCurveSamples - 1);
            // The targets grow with k, so the search goes on from where the last one stopped.
            while (i < c_nArcSamples - 1 && aL[i] < s)
                ++i;
            const float fSpan = aL[i] - aL[i - 1];
            const float f = fSpan > 0.0f ? (s - aL[i - 1]) / fSpan : 0.0f;
            vSamples[static_cast<std::size_t>(k)] = aS[i - 1] + (aS[i] - aS[i - 1]) * f;
        }
    }
    if (pLength != nullptr)
        *pLength = L;
}

void CalculateCenterCurve(OrlVec3 aStraighten[5], float fTextureAspect, std::vector<OrlVec3>& vCenter,
                          std::vector<OrlVec3>& vRight, std::vector<OrlVec3>& vLeft, float& fStraightenAspect)
{
    const float fAlpha = UsableAspect(fTextureAspect);
    OrlVec3 aC[4];
    for (int i = 0; i < 4; ++i)
        aC[i] = OrlVec3(fAlpha * aStraighten[i].x, aStraighten[i].y, 0.0f);
    const float w = aC[0].DistanceTo(OrlVec3(fAlpha * aStraighten[4].x, aStraighten[4].y, 0.0f));
    const OrlVec3 aT[4] = {aC[1] - aC[0], aC[2] - aC[0], aC[3] - aC[1], aC[3] - aC[2]};
    OrlVec3 aO[4];
    OrlVec3 aR[4];
    OrlVec3 aL[4];
    for (int i = 0; i < 4; ++i)
    {
        aO[i] = Offset(aT[i], w);
        aR[i] = aC[i] + aO[i];
        aL[i] = aC[i] - aO[i];
    }
    float fLength = 0.0f;
    MakeSpline(aC, vCenter, &fLength);
    MakeSpline(aR, vRight, nullptr);
    MakeSpline(aL, vLeft, nullptr);

    // A band of no length or no width has no extent to straighten: the views and rasters keep the last
    // aspect that had one.
    const float fAspect = 2.0f * w / fLength;
    if (fLength > 0.0f && w > c_fShortest && std::isfinite(fAspect))
        fStraightenAspect = fAspect;

    for (std::vector<OrlVec3>* pCurve : {&vCenter, &vRight, &vLeft})
    {
        for (OrlVec3& v : *pCurve)
            v.x /= fAlpha;
    }
    aStraighten[4] = OrlVec3((aC[0].x + aO[0].x) / fAlpha, aC[0].y + aO[0].y, aC[0].z + aO[0].z);
}

OrlVec3 DeformToOriginalUV(const OrlVec3& vecStraightened, const std::vector<OrlVec3>& vCenter,
                           const std::vector<OrlVec3>& vRight, const std::vector<OrlVec3>& vLeft)
{
    const std::size_t n = vCenter.size();
    if (n == 0 || vRight.size() < n || vLeft.size() < n)
        return vecStraightened;
    const float u = vecStraightened.x;
    const float v = std::isfinite(vecStraightened.y) ? std::clamp(vecStraightened.y, 0.0f, 1.0f) : 0.0f;
    const float fScaled = static_cast<float>(n - 1) * v;
    const std::size_t e = std::min(n - 1, static_cast<std::size_t>(fScaled));
    const std::size_t e1 = std::min(n - 1, e + 1);
    const float f = fScaled - static_cast<float>(e);
    const OrlVec3 m = vCenter[e] + (vCenter[e1] - vCenter[e]) * f;
    const OrlVec3 l = vLeft[e] + (vLeft[e1] - vLeft[e]) * f;
    const OrlVec3 r = vRight[e] + (vRight[e1] - vRight[e]) * f;
    if (u < 0.5f)
        return l + (m - l) * (2.0f * u);
    return m + (r - m) * (2.0f * (u - 0.5f));
}

bool StraightenIsDefault(const std::vector<OrlVec3>& vRight, const std::vector<OrlVec3>& vLeft)
{
    if (vRight.empty() || vLeft.empty())
        return false;
    constexpr float c_fTolerance = 0.00001f;
    auto fnNear = [](const OrlVec3& a, const OrlVec3& b)
    {
        return std::fabs(a.x - b.x) <= c_fTolerance && std::fabs(a.y - b.y) <= c_fTolerance &&
               std::fabs(a.z - b.z) <= c_fTolerance;
    };
    return fnNear(vLeft.front(), OrlVec3(0.0f, 0.0f, 0.0f)) &&
           fnNear(vRight.back(), OrlVec3(1.0f, 1.0f, 0.0f));
}

bool HasBadUVInterpolation(int nLevel, const std::vector<OrlVec3>& vVertices,
                           const std::vector<int>& vIndices, const std::vector<OrlVec3>& vAnchors,
                           const std::vector<OrlVec3>& vCenter, const std::vector<OrlVec3>& vRight,
                           const std::vector<OrlVec3>& vLeft, std::vector<int>* pList)
{
    if (pList != nullptr)
        pList->clear();
    if (nLevel != UV_WARNINGS_LOW && nLevel != UV_WARNINGS_HIGH && nLevel != UV_WARNINGS_ALWAYS)
        return false;
    const std::size_t uiTriangles = vIndices.size() / 3;
    const int nVertices = static_cast<int>(std::min<std::size_t>(vVertices.size(), INT32_MAX));
    auto fnValid = [&](std::size_t t)
    {
        for (int c = 0; c < 3; ++c)
        {
            const int nIndex = vIndices[3 * t + static_cast<std::size_t>(c)];
            if (nIndex < 0 || nIndex >= nVertices)
                return false;
        }
        return true;
    };
    auto fnCorner = [&](std::size_t t, int c) -> const OrlVec3&
    { return vVertices[static_cast<std::size_t>(vIndices[3 * t + static_cast<std::size_t>(c)])]; };
    auto fnT = [&](const OrlVec3& v) { return DeformToOriginalUV(v, vCenter, vRight, vLeft); };

    std::vector<char> vFlagged(uiTriangles, 0);
    if (nLevel == UV_WARNINGS_ALWAYS)
    {
        for (std::size_t t = 0; t < uiTriangles; ++t)
            vFlagged[t] = fnValid(t) ? 1 : 0;
    }
    else
    {
        const float fTolerance = nLevel == UV_WARNINGS_LOW ? 0.01f : 0.001f;
        const float fRatio = nLevel == UV_WARNINGS_LOW ? 0.08f : 0.05f;
        for (std::size_t a = 0; a < vAnchors.size(); a += 2)
        {
            const OrlVec3& P = vAnchors[a];
            for (std::size_t t = 0; t < uiTriangles; ++t)
            {
                if (!fnValid(t))
                    continue;
                const OrlVec3& A = fnCorner(t, 0);
                const OrlVec3& B = fnCorner(t, 1);
                const OrlVec3& C = fnCorner(t, 2);
                if (A == B || B == C || A == C || !Contains(A, B, C, P))
                    continue;
                const OrlVec3 v0 = B - A;
                const OrlVec3 v1 = C - A;
                const OrlVec3 v2 = P - A;
                const float d00 = v0.Dot(v0);
                const float d01 = v0.Dot(v1);
                const float d11 = v1.Dot(v1);
                const float d20 = v2.Dot(v0);
                const float d21 = v2.Dot(v1);
                const float fDenominator = d00 * d11 - d01 * d01;
                // Three distinct corners on one line hold no point inside.
                if (!(fDenominator != 0.0f))
                    continue;
                const float wb = (d11 * d20 - d01 * d21) / fDenominator;
                const float wc = (d00 * d21 - d01 * d20) / fDenominator;
                const float wa = 1.0f - wb - wc;
                const OrlVec3 vecInterpolated = fnT(A) * wa + fnT(B) * wb + fnT(C) * wc;
                if (vecInterpolated.DistanceTo(fnT(P)) > fTolerance)
                    vFlagged[t] = 1;
                break;
            }
        }
        for (std::size_t t = 0; t < uiTriangles; ++t)
        {
            if (vFlagged[t] != 0 || !fnValid(t))
                continue;
            for (int e = 0; e < 3; ++e)
            {
                const OrlVec3& A = fnCorner(t, e);
                const OrlVec3& B = fnCorner(t, (e + 1) % 3);
                const OrlVec3 vecMiddle = fnT((A + B) * 0.5f);
                if (vecMiddle.DistanceTo((fnT(A) + fnT(B)) * 0.5f) > fRatio * A.DistanceTo(B))
                {
                    vFlagged[t] = 1;
                    break;
                }
            }
        }
    }

    bool bAny = false;
    for (std::size_t t = 0; t < uiTriangles; ++t)
    {
        if (vFlagged[t] == 0)
            continue;
        bAny = true;
        if (pList != nullptr)
            pList->insert(pList->end(), vIndices.begin() + static_cast<std::ptrdiff_t>(3 * t),
                          vIndices.begin() + static_cast<std::ptrdiff_t>(3 * t + 3));
    }
    return bAny;
}

// --- View ----------------------------------------------------------------------------------------------

void FitFractions(float fAspect, float fWidth, float fHeight, float& a, float& b)
{
    const float fAlpha = UsableAspect(fAspect);
    const float m = std::max(fAlpha * fHeight, fWidth);
    if (!(m >= 0.001f) || !std::isfinite(m))
    {
        a = 1.0f;
        b = 1.0f;
        return;
    }
    a = fAlpha * fHeight / m;
    b = fWidth / m;
    // A widget of no height or width leaves nothing to cover in that direction.
    if (!(a > 0.0f) || !(b > 0.0f))
    {
        a = 1.0f;
        b = 1.0f;
    }
}

void UpdateView(SView& sView, float fAspect, float fWidth, float fHeight)
{
    float a = 1.0f;
    float b = 1.0f;
    FitFractions(fAspect, fWidth, fHeight, a, b);
    if (!std::isfinite(sView.m_fZoom) || !(sView.m_fZoom >= 0.5f))
        sView.m_fZoom = std::isfinite(sView.m_fZoom) ? 0.5f : 1.0f;
    if (!std::isfinite(sView.m_cPan.x) || !std::isfinite(sView.m_cPan.y))
        sView.m_cPan = OrlVec2(0.0f, 0.0f);
    if (sView.m_fZoomDelta != 0.0f)
    {
        const float z = std::isfinite(sView.m_fZoomDelta) ? std::max(0.5f, sView.m_fZoom + sView.m_fZoomDelta)
                                                          : sView.m_fZoom;
        sView.m_fZoomDelta = 0.0f;
        const OrlVec3 c = sView.m_cScreenToTexture * OrlVec3(fWidth / 2.0f, fHeight / 2.0f, 0.0f);
        const OrlVec3 p = ViewMatrix(a, b, z, sView.m_cPan, fWidth, fHeight) * c;
        if (IsFinite(p) && fWidth > 0.0f && fHeight > 0.0f)
        {
            sView.m_cPan.x -= (p.x - fWidth / 2.0f) / fWidth;
            sView.m_cPan.y -= (p.y - fHeight / 2.0f) / fHeight;
        }
        sView.m_fZoom = z;
    }
    const float z = sView.m_fZoom;
    sView.m_cPan.x = std::min(a * 0.5f, std::max(a * (0.5f - z), sView.m_cPan.x));
    sView.m_cPan.y = std::min(b * 0.5f, std::max(b * (0.5f - z), sView.m_cPan.y));
    SetMatrices(sView, a, b, fWidth, fHeight);
}

bool FrameBox(SView& sView, const OrlVec3& vecMin, const OrlVec3& vecMax, float fAspect, float fWidth,
              float fHeight)
{
    const OrlVec3 vecDiagonal = vecMax - vecMin;
    if (!IsFinite(vecDiagonal) || !(vecDiagonal.LengthSquared() > 0.001f))
        return false;
    float a = 1.0f;
    float b = 1.0f;
    FitFractions(fAspect, fWidth, fHeight, a, b);
    const OrlVec3 vecCentre = (vecMin + vecMax) * 0.5f;
    const float ex = vecDiagonal.x * a;
    const float ey = vecDiagonal.y * b;
    sView.m_fZoom = 1.0f;
    sView.m_cPan = OrlVec2((0.5f - vecCentre.x) * a, (0.5f - vecCentre.y) * b);
    sView.m_fZoomDelta = 0.9f / std::max(ex, ey) - 1.0f;
    SetMatrices(sView, a, b, fWidth, fHeight);
    return true;
}

// --- Painting ------------------------------------------------------------------------------------------

float MaskBrushRadius(float fSize, float fScale, float fZoom, float fScreen)
{
    return fSize * fScale * (fScreen > 0.5f ? 1.0f : fZoom);
}

void ColorBrushRadii(float fSize, float fFalloff, float fScale, float fZoom, float fScreen, float& fOuter,
                     float& fInner)
{
    const float f = std::isfinite(fFalloff) ? std::clamp(fFalloff, 0.0f, 1.0f) : 0.0f;
    const float z = fScreen > 0.5f ? 1.0f : fZoom;
    fOuter = fSize * (1.0f + f) * fScale * z;
    fInner = fSize * (1.0f - f) * fScale * z;
}

int RasterSide(std::size_t uiTexels)
{
    auto n = static_cast<std::size_t>(std::sqrt(static_cast<double>(uiTexels)));
    // The root of a large count may round up past the side.
    while (n > 0 && n * n > uiTexels)
        --n;
    return static_cast<int>(std::min<std::size_t>(n, INT32_MAX));
}

bool PaintMask(std::vector<bool>& vMask, const OrlMatrix4& matTextureToScreen,
               const OrlMatrix4& matScreenToTexture, const OrlVec3& a, const OrlVec3& b, float fRadius,
               bool bValue)
{
    const int n = RasterSide(vMask.size());
    if (!(fRadius > 0.0f) || !std::isfinite(fRadius) || n == 0 || !IsFinite(a) || !IsFinite(b))
        return false;
    double dx = 0.0;
    double dy = 0.0;
    Extents(a, b, dx, dy);
    const int N = std::max(1, DabCount(2.0 * dx / fRadius + 2.0 * dy / fRadius, dx + dy));
    const float fTexel = 1.0f / static_cast<float>(n);
    std::vector<unsigned char> vHits;
    ForEachDab(
        a, b, N, matScreenToTexture, fRadius + 2.0f, n,
        [&](const OrlVec3& c, int k0, int k1, int j0, int j1)
        {
            const int nColumns = k1 - k0 + 1;
            const int nRows = j1 - j0 + 1;
            const auto uiColumns = static_cast<std::size_t>(nColumns);
            vHits.assign(uiColumns * static_cast<std::size_t>(nRows), 0);
        // The distances in parallel into bytes of the thread's own rows; the bits, which share
        // words across rows, are written after the loop on this thread.
#pragma omp parallel for schedule(static)
            for (int r = 0; r < nRows; ++r)
            {
                const float y = (static_cast<float>(j0 + r) + 0.5f) * fTexel;
                for (int q = 0; q < nColumns; ++q)
                {
                    const OrlVec3 p =
                        matTextureToScreen * OrlVec3((static_cast<float>(k0 + q) + 0.5f) * fTexel, y, 0.0f);
                    if (p.DistanceTo(c) < fRadius)
                        vHits[static_cast<std::size_t>(r) * uiColumns + static_cast<std::size_t>(q)] = 1;
                }
            }
            for (int r = 0; r < nRows; ++r)
            {
                for (int q = 0; q < nColumns; ++q)
                {
                    if (vHits[static_cast<std::size_t>(r) * uiColumns + static_cast<std::size_t>(q)] != 0)
                        vMask[static_cast<std::size_t>(j0 + r) * static_cast<std::size_t>(n) +
                              static_cast<std::size_t>(k0 + q)] = bValue;
                }
            }
        });
    return true;
}

bool PaintColor(std::vector<float>& vStroke, std::size_t uiTexels, const OrlMatrix4& matTextureToScreen,
                const OrlMatrix4& matScreenToTexture, const OrlVec3& a, const OrlVec3& b, float fOuter,
                float fInner)
{
    const int n = RasterSide(uiTexels);
    if (!(fOuter > 0.0f) || !std::isfinite(fOuter) || !std::isfinite(fInner) || n == 0 || !IsFinite(a) ||
        !IsFinite(b))
        return false;
    if (vStroke.size() != uiTexels)
        vStroke.assign(uiTexels, 0.0f);
    const float fInnerRadius = std::clamp(fInner, 0.0f, fOuter);
    double dx = 0.0;
    double dy = 0.0;
    Extents(a, b, dx, dy);
    const int N =
        std::max(1, 2 * DabCount((dx + dy) / (static_cast<double>(fInnerRadius) + 1.0), (dx + dy) / 2.0));
    const float fTexel = 1.0f / static_cast<float>(n);
    const float fBand = fOuter - fInnerRadius;
    ForEachDab(
        a, b, N, matScreenToTexture, fOuter + 2.0f, n,
        [&](const OrlVec3& c, int k0, int k1, int j0, int j1)
        {
#pragma omp parallel for schedule(static)
            for (int j = j0; j <= j1; ++j)
            {
                const float y = static_cast<float>(j) * fTexel;
                float* pRow = vStroke.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
                for (int k = k0; k <= k1; ++k)
                {
                    const float d =
                        (matTextureToScreen * OrlVec3(static_cast<float>(k) * fTexel, y, 0.0f)).DistanceTo(c);
                    if (!(d < fOuter))
                        continue;
                    if (d < fInnerRadius)
                    {
                        pRow[k] = 1.0f;
                        continue;
                    }
                    const float f = 1.0f - (d - fInnerRadius) / fBand;
                    pRow[k] = std::max(pRow[k], f * f);
                }
            }
        });
    return true;
}

std::uint32_t BlendTowards(std::uint32_t uiOld, std::uint32_t uiPaint, float fWeight)
{
    std::uint32_t uiResult = uiOld & 0xFF000000u;
    for (int c = 0; c < 3; ++c)
        uiResult |= static_cast<std::uint32_t>(BlendByte(Channel(uiOld, c), Channel(uiPaint, c), fWeight))
                    << (8 * c);
    return uiResult;
}

void CommitColorStroke(std::vector<std::uint32_t>& vColors, const std::vector<float>& vStroke,
                       const std::vector<float>& vOpacityWeights, std::uint32_t uiPaint)
{
    const auto nCount =
        static_cast<std::ptrdiff_t>(std::min({vColors.size(), vStroke.size(), vOpacityWeights.size()}));
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        if (vOpacityWeights[u] > 0.0f)
            vColors[u] = BlendTowards(vColors[u], uiPaint, vStroke[u]);
    }
}

bool CommitLayerStroke(std::vector<std::vector<std::uint8_t>>& vLayers, int nLayer,
                       const std::vector<float>& vStroke, const std::vector<float>& vOpacityWeights,
                       std::uint32_t uiPaint)
{
    if (nLayer < 0 || nLayer >= c_nMostLayers)
        return false;
    if (vStroke.empty())
        return true;
    while (vLayers.size() <= static_cast<std::size_t>(nLayer))
        vLayers.emplace_back(static_cast<std::size_t>(c_nLayerTexels), std::uint8_t(0));
    std::vector<std::uint8_t>& vLayer = vLayers[static_cast<std::size_t>(nLayer)];
    const std::uint8_t ucTarget = Channel(uiPaint, 0);
    const auto nCount =
        static_cast<std::ptrdiff_t>(std::min({vLayer.size(), vStroke.size(), vOpacityWeights.size()}));
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        if (vOpacityWeights[u] > 0.0f)
            vLayer[u] = BlendByte(vLayer[u], ucTarget, vStroke[u]);
    }
    return true;
}

void FillColors(std::vector<std::uint32_t>& vColors, std::uint32_t uiColor)
{
    const auto nCount = static_cast<std::ptrdiff_t>(vColors.size());
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
        vColors[static_cast<std::size_t>(i)] = uiColor;
}

void FillLayer(std::vector<std::uint8_t>& vLayer, std::uint8_t ucValue)
{
    const auto nCount = static_cast<std::ptrdiff_t>(vLayer.size());
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
        vLayer[static_cast<std::size_t>(i)] = ucValue;
}

std::vector<std::uint32_t> PaintTexels(bool bLayerMode, const std::vector<std::uint32_t>& vColors,
                                       const std::vector<std::vector<std::uint8_t>>& vLayers, int nLayer,
                                       const std::vector<float>& vStroke,
                                       const std::vector<float>& vOpacityWeights, std::uint32_t uiPaint)
{
    std::vector<std::uint32_t> vTexels;
    if (bLayerMode)
    {
        vTexels.assign(static_cast<std::size_t>(c_nLayerTexels), 0xFF000000u);
        if (nLayer >= 0 && static_cast<std::size_t>(nLayer) < vLayers.size())
        {
            const std::vector<std::uint8_t>& vLayer = vLayers[static_cast<std::size_t>(nLayer)];
            const auto nCount = static_cast<std::ptrdiff_t>(std::min(vLayer.size(), vTexels.size()));
#pragma omp parallel for schedule(static)
            for (std::ptrdiff_t i = 0; i < nCount; ++i)
            {
                const float v = static_cast<float>(vLayer[static_cast<std::size_t>(i)]) / 255.0f;
                const auto ucRed = static_cast<std::uint32_t>(v * 255.0f);
                const auto ucGreen = static_cast<std::uint32_t>(v * 127.0f);
                vTexels[static_cast<std::size_t>(i)] = 0xFF000000u | (ucGreen << 16) | (ucGreen << 8) | ucRed;
            }
        }
    }
    else
    {
        vTexels = vColors;
    }
    const auto nCount =
        static_cast<std::ptrdiff_t>(std::min({vTexels.size(), vStroke.size(), vOpacityWeights.size()}));
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        if (vOpacityWeights[u] > 0.0f)
            vTexels[u] = BlendTowards(vTexels[u], uiPaint, vStroke[u]) | 0xFF000000u;
    }
    return vTexels;
}

std::vector<std::uint32_t> MaskTexels(const std::vector<bool>& vMask)
{
    const int n = RasterSide(vMask.size());
    std::vector<std::uint32_t> vTexels(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    const auto nCount = static_cast<std::ptrdiff_t>(vTexels.size());
    // Reading the packed bits from several threads is safe; each thread writes only its own texels.
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
        vTexels[static_cast<std::size_t>(i)] = vMask[static_cast<std::size_t>(i)] ? 0x00FFFFFFu : 0xFFFFFFFFu;
    return vTexels;
}

bool OpacityWeights(const std::vector<bool>& vOpacity, int nWidth, int nHeight, float fMargin,
                    std::size_t uiTexels, std::vector<float>& vWeights)
{
    const int n = RasterSide(uiTexels);
    const bool bRaster =
        nWidth > 0 && nHeight > 0 &&
        vOpacity.size() == static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
    if (!(fMargin >= 0.0f) || !bRaster || n == 0)
    {
        vWeights.assign(uiTexels, 1.0f);
        return !(fMargin >= 0.0f) || (nWidth == 0 && nHeight == 0 && vOpacity.empty());
    }

    QImage cImage(nWidth, nHeight, QImage::Format_ARGB32);
    if (cImage.isNull())
    {
        vWeights.assign(uiTexels, 1.0f);
        return false;
    }
    uchar* pBits = cImage.bits();
    const qsizetype nStride = cImage.bytesPerLine();
#pragma omp parallel for schedule(static)
    for (int y = 0; y < nHeight; ++y)
    {
        auto* pRow = reinterpret_cast<QRgb*>(pBits + static_cast<qsizetype>(y) * nStride);
        for (int x = 0; x < nWidth; ++x)
            pRow[x] = vOpacity[static_cast<std::size_t>(y) * static_cast<std::size_t>(nWidth) +
                               static_cast<std::size_t>(x)]
                          ? 0xFFFFFFFFu
                          : 0xFF000000u;
    }
    const QImage cScaled = cImage.scaled(n, n, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    vWeights.assign(uiTexels, 0.0f);
    const bool bBlur = fMargin >= 0.00001f;
    std::vector<glm::vec3> vImage(bBlur ? static_cast<std::size_t>(n) * static_cast<std::size_t>(n) : 0);
#pragma omp parallel for schedule(static)
    for (int y = 0; y < n; ++y)
    {
        const auto* pRow = reinterpret_cast<const QRgb*>(cScaled.constScanLine(y));
        for (int x = 0; x < n; ++x)
        {
            const std::size_t i =
                static_cast<std::size_t>(y) * static_cast<std::size_t>(n) + static_cast<std::size_t>(x);
            const float w = static_cast<float>(qRed(pRow[x])) / 255.0f;
            vWeights[i] = w;
            if (bBlur)
                vImage[i] = glm::vec3(w);
        }
    }
    if (!(fMargin > 0.0f))
        return true;
    if (bBlur)
    {
        // The library's blur takes σ = radius / 2.
        GaussianBlur<glm::vec3, glm::dvec3>(fMargin, reinterpret_cast<char*>(vImage.data()), n, n,
                                            n * static_cast<int>(sizeof(glm::vec3)), false, false);
    }
    const auto nCount =
        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < nCount; ++i)
    {
        const auto u = static_cast<std::size_t>(i);
        const float w = bBlur ? vImage[u].x : vWeights[u];
        vWeights[u] = w > 0.03f ? 1.0f : w;
    }
    return true;
}

// --- Points, anchors and band editing ----------------------------------------------------------------

int PickMarker(const std::vector<OrlVec3>& vMarkers, const OrlMatrix4& matTextureToScreen,
               const OrlVec3& vecMouse, float fFirst, float fOthers)
{
    for (std::size_t i = 0; i < vMarkers.size(); ++i)
    {
        const float fRadius = i == 0 ? fFirst : fOthers;
        if ((matTextureToScreen * vMarkers[i]).DistanceTo(vecMouse) < fRadius)
            return static_cast<int>(std::min<std::size_t>(i, INT32_MAX));
    }
    return -1;
}

bool AnyMarkerNear(const std::vector<OrlVec3>& vMarkers, const OrlMatrix4& matTextureToScreen,
                   const OrlVec3& vecMouse, float fRadius)
{
    return PickMarker(vMarkers, matTextureToScreen, vecMouse, fRadius, fRadius) >= 0;
}

void SelectInBox(const OrlVec3& vecFrom, const OrlVec3& vecTo, const OrlMatrix4& matScreenToTexture,
                 const std::vector<OrlVec3>& vMarkers, std::vector<bool>& vSelected)
{
    vSelected.assign(vMarkers.size(), false);
    OrlBox3 cBox;
    cBox.ExpandAround(OrlVec3(vecFrom.x, vecFrom.y, -1.0f));
    cBox.ExpandAround(OrlVec3(vecTo.x, vecTo.y, 1.0f));
    cBox.TransformMaintainingExtents(matScreenToTexture);
    for (std::size_t i = 0; i < vMarkers.size(); ++i)
    {
        const OrlVec3& p = vMarkers[i];
        bool bInside = true;
        for (int c = 0; c < 3; ++c)
            bInside = bInside && cBox.m_vecMin[c] < p[c] && p[c] < cBox.m_vecMax[c];
        vSelected[i] = bInside;
    }
}

void MoveSelected(std::vector<OrlVec3>& vPoints, const std::vector<bool>& vPointSelected,
                  std::vector<OrlVec3>& vAnchors, const std::vector<bool>& vAnchorSelected,
                  const OrlVec3& vecDelta)
{
    if (!IsFinite(vecDelta))
        return;
    for (std::size_t i = 0; i < vPoints.size() && i < vPointSelected.size(); ++i)
    {
        if (!vPointSelected[i])
            continue;
        OrlVec3& p = vPoints[i];
        p += vecDelta;
        p.x = std::clamp(p.x, 0.0f, 1.0f);
        p.y = std::clamp(p.y, 0.0f, 1.0f);
    }
    const std::size_t uiCount = std::min(vAnchors.size(), vAnchorSelected.size());
    for (std::size_t i = 0; i < uiCount; ++i)
    {
        if (!vAnchorSelected[i])
            continue;
        if (i % 2 == 0)
        {
            vAnchors[i] += vecDelta;
            if (i + 1 < vAnchors.size())
                vAnchors[i + 1] += vecDelta;
        }
        else if (!vAnchorSelected[i - 1])
        {
            vAnchors[i] += vecDelta;
        }
    }
}

void DragAnchor(std::vector<OrlVec3>& vAnchors, int k, const OrlVec3& vecPosition)
{
    if (k < 0 || static_cast<std::size_t>(k) >= vAnchors.size() || !IsFinite(vecPosition))
        return;
    const auto u = static_cast<std::size_t>(k);
    if (u % 2 == 1)
    {
        vAnchors[u] = vecPosition;
        return;
    }
    const OrlVec3 vecOffset = vecPosition - vAnchors[u];
    vAnchors[u] = vecPosition;
    if (u + 1 < vAnchors.size())
        vAnchors[u + 1] += vecOffset;
}

OrlVec3 NewAnchorHandle(const OrlVec3& vecAnchor, const OrlVec3& vecPivot)
{
    return vecAnchor + Normalized(vecAnchor - vecPivot) * 0.05f;
}

void DragBand(OrlVec3 aStraighten[5], int k, const OrlVec3& vecCanvas, const OrlVec3& vecScreen, bool bAlt,
              const OrlMatrix4& matTextureToScreen, const OrlMatrix4& matScreenToTexture)
{
    if (k < 0 || k > 4 || !IsFinite(vecCanvas) || !IsFinite(vecScreen))
        return;
    if (k == 0)
    {
        const OrlVec3 vecDelta = vecCanvas - aStraighten[0];
        aStraighten[0] = vecCanvas;
        if (!bAlt)
        {
            for (int i = 1; i <= 3; ++i)
                aStraighten[i] += vecDelta;
        }
        aStraighten[4] += vecDelta;
        return;
    }
    if (k != 3 || bAlt)
    {
        aStraighten[k] = vecCanvas;
        return;
    }
    OrlVec3 aS[5];
    for (int i = 0; i < 5; ++i)
        aS[i] = matTextureToScreen * aStraighten[i];
    const OrlVec3 d = aS[3] - aS[0];
    const float L = d.Length();
    const OrlVec3 vecEnd(vecScreen.x, vecScreen.y, 0.0f);
    const OrlVec3 d1 = vecEnd - aS[0];
    const float L1 = d1.Length();
    // A band of no length on screen has no axis to turn; it only gets its end.
    if (!(L > 0.0f) || !std::isfinite(L))
    {
        aStraighten[3] = vecCanvas;
        return;
    }
    // The mouse on the band's start would fold the band onto one point.
    if (!(L1 > 0.0f))
        return;
    const OrlVec3 u = d / L;
    const OrlVec3 nrm = Normalized(u.Cross(OrlVec3(0.0f, 0.0f, 1.0f)));
    const OrlVec3 u1 = d1 / L1;
    const OrlVec3 n1 = Normalized(u1.Cross(OrlVec3(0.0f, 0.0f, 1.0f)));
    aS[3] = vecEnd;
    for (int i : {1, 2, 4})
    {
        const OrlVec3 r = aS[i] - aS[0];
        aS[i] = aS[0] + (u1 * r.Dot(u) + n1 * r.Dot(nrm)) * (L1 / L);
    }
    for (int i = 0; i < 5; ++i)
        aStraighten[i] = matScreenToTexture * aS[i];
}
} // namespace CutoutCanvas
