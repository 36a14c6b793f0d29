#include "geometry/CCutoutGeometry.h"

#include "framework/OrlImage.h"
#include "framework/OrlVec3Comparator.h"
#include "geometry/CTriangulate.h"
#include "geometry/DigitalLine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>

namespace
{
constexpr int c_nAlphaThreshold = 10; // alpha above this is opaque

// Read access to the alpha of an RGBA image in normalised coordinates.
class CAlpha
{
public:
    explicit CAlpha(const OrlImage& cImage)
        : m_pData(cImage.GetRawData()), m_nWidth(int(cImage.GetWidth())), m_nHeight(int(cImage.GetHeight())),
          m_fPixel(1.0f / float(std::max(m_nWidth, m_nHeight)))
    {
    }

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The size of one pixel in normalised units: 1 / the longer side.
    float PixelSize() const { return m_fPixel; }

    // Pixels outside the image are clear.
    bool Opaque(int nColumn, int nRow) const
    {
        if (nColumn < 0 || nRow < 0 || nColumn >= m_nWidth || nRow >= m_nHeight)
            return false;
        return m_pData[(std::size_t(nRow) * std::size_t(m_nWidth) + std::size_t(nColumn)) * 4 + 3] >
               c_nAlphaThreshold;
    }

    int Column(float x) const { return Truncate(float(m_nWidth) * x + 0.5f); }
    int Row(float y) const { return Truncate(float(m_nHeight) * y + 0.5f); }

    // Walks the digital line between the pixels of a and b (the second end excluded); true when it
    // meets an opaque pixel.
    bool Blocked(const OrlVec3& a, const OrlVec3& b) const
    {
        return DigitalLineMeetsOpaque(Column(a.x), Row(a.y), Column(b.x), Row(b.y),
                                      [this](int nColumn, int nRow) { return Opaque(nColumn, nRow); });
    }

    bool RowHasOpaque(int nRow) const
    {
        for (int c = 0; c < m_nWidth; ++c)
            if (Opaque(c, nRow))
                return true;
        return false;
    }

    bool ColumnHasOpaque(int nColumn) const
    {
        for (int r = 0; r < m_nHeight; ++r)
            if (Opaque(nColumn, r))
                return true;
        return false;
    }

private:
    // Points stay near the unit square; far values are held just outside the image.
    static int Truncate(float f)
    {
        if (!(f > -2.0f))
            return -2;
        if (f > float(c_uiFar))
            return int(c_uiFar);
        return static_cast<int>(f);
    }
    static constexpr std::uint32_t c_uiFar = OrlImage::c_uiMaxSide + 2;

    const std::uint8_t* m_pData;
    int m_nWidth;
    int m_nHeight;
    float m_fPixel;
};

void ClampToUnitSquare(OrlVec3& p)
{
    p.x = std::min(std::max(p.x, 0.0f), 1.0f);
    p.y = std::min(std::max(p.y, 0.0f), 1.0f);
    p.z = 0.0f;
}

bool UsableImage(const OrlImage* pImage)
{
    return pImage != nullptr && pImage->GetRawData() != nullptr && pImage->GetDepth() == 4;
}

bool HasOpaquePixel(const OrlImage& cImage)
{
    const std::uint8_t* pData = cImage.GetRawData();
    const std::size_t uiPixels = std::size_t(cImage.GetWidth()) * cImage.GetHeight();
    for (std::size_t i = 0; i < uiPixels; ++i)
        if (pData[i * 4 + 3] > c_nAlphaThreshold)
            return true;
    return false;
}

// Scales a non-zero vector to unit length.
OrlVec3 Unit(OrlVec3 v)
{
    v.Normalize();
    return v;
}

OrlVec3 Abs(const OrlVec3& v)
{
    return OrlVec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}
} // namespace

void CCutoutGeometry::GetGeometry(std::vector<OrlVec3>& vVertices, std::vector<int>& vIndices) const
{
    vVertices = m_vVertices;
    vIndices = m_vIndices;
}

void CCutoutGeometry::ComputeAdaptiveGeometry(int nPoints, SCutoutControls::ECenter eCenter, float fCenterX,
                                              float fCenterY)
{
    m_vVertices.clear();
    if (!UsableImage(m_pImage))
        return;
    const CAlpha cAlpha(*m_pImage);
    const int n = std::min(std::max(nPoints, 4), 20);

    // Four groups of points on the corners, counter-clockwise with y up.
    for (int i = 0; i < n; ++i)
    {
        if (i < n / 4)
            m_vVertices.emplace_back(1.0f, 1.0f, 0.0f);
        else if (i < n / 2)
            m_vVertices.emplace_back(0.0f, 1.0f, 0.0f);
        else if (i < 3 * n / 4)
            m_vVertices.emplace_back(0.0f, 0.0f, 0.0f);
        else
            m_vVertices.emplace_back(1.0f, 0.0f, 0.0f);
    }

    const float s = cAlpha.PixelSize();
    // A push whose pair of points moved less than this was clamped away at the image border. Half a
    // pixel, but at most 1e-6: a fixed bound alone would count every push on images of more than
    // 2000 pixels as clamped, and the outline would collapse.
    const float fClampedAway = std::min(1e-6f, 0.25f * s * s);
    float fStep = float(n) * 0.01f;
    std::vector<OrlVec3> vMoves(static_cast<std::size_t>(n));
    for (int nIteration = 0; nIteration < 100 && fStep > s * 0.5f; ++nIteration)
    {
        // Pull every point towards its neighbours and the centre, at least a pixel and at most 1.
        OrlVec3 g;
        for (const OrlVec3& p : m_vVertices)
            g += p;
        g /= float(n);
        for (int i = 0; i < n; ++i)
        {
            const OrlVec3& p = m_vVertices[std::size_t(i)];
            const OrlVec3& prev = m_vVertices[std::size_t((i + n - 1) % n)];
            const OrlVec3& next = m_vVertices[std::size_t((i + 1) % n)];
            OrlVec3 d = ((prev - p) + (next - p) + (g - p) * 2.0f) * fStep;
            const float fLength = d.Length();
            if (fLength > 1.0f)
                d = Unit(d);
            else if (fLength < s)
                d = fLength >= 1e-6f ? Unit(d) * s : Unit(g - p) * s;
            vMoves[std::size_t(i)] = d;
        }
        fStep *= 0.975f;
        for (int i = 0; i < n; ++i)
        {
            m_vVertices[std::size_t(i)] += vMoves[std::size_t(i)];
            ClampToUnitSquare(m_vVertices[std::size_t(i)]);
        }

        // Push edges that cross opaque pixels back out, away from the centre.
        for (int nPass = 0; nPass < 9; ++nPass)
        {
            bool bMoved = false;
            for (int i = 0; i < n; ++i)
            {
                OrlVec3& a = m_vVertices[std::size_t(i)];
                OrlVec3& b = m_vVertices[std::size_t((i + 1) % n)];
                if (a == b)
                    continue;
                for (int nTry = 0; nTry < 9; ++nTry)
                {
                    if (!cAlpha.Blocked(a, b))
                        break;
                    const OrlVec3 m = (a + b) * 0.5f;
                    const OrlVec3 v = Unit((m - g) * 2.0f + OrlVec3(b.y - a.y, -(b.x - a.x), b.z - a.z));
                    const OrlVec3 vecSumBefore = a + b;
                    a += v * s;
                    b += v * s;
                    ClampToUnitSquare(a);
                    ClampToUnitSquare(b);
                    if (((a + b) - vecSumBefore).LengthSquared() < fClampedAway)
                        break;
                    bMoved = true;
                }
            }
            if (!bMoved)
                break;
        }
    }

    std::vector<OrlVec2> vOutline;
    OrlVec2 vecAverage;
    for (const OrlVec3& p : m_vVertices)
    {
        vOutline.emplace_back(p.x, p.y);
        vecAverage += OrlVec2(p.x, p.y);
    }
    vecAverage /= float(n);
    OrlVec2 vecPivot;
    if (eCenter == SCutoutControls::CENTER_AUTO)
        vecPivot = vecAverage;
    else if (eCenter == SCutoutControls::CENTER_GIVEN)
        vecPivot = OrlVec2(fCenterX * 0.5f + 0.5f, fCenterY * 0.5f + 0.5f);
    CTriangulateWithPivot::Process(vOutline, m_vIndices, eCenter != SCutoutControls::CENTER_NONE, vecPivot);
    if (vOutline.size() != m_vVertices.size())
    {
        m_vVertices.resize(vOutline.size());
        for (std::size_t i = 0; i < vOutline.size(); ++i)
            m_vVertices[i] = OrlVec3(vOutline[i].x, vOutline[i].y, 0.0f);
    }
}

void CCutoutGeometry::ComputeGridGeometry(int nColumns, int nRows, SCutoutControls::ECenter eCenter,
                                          float fCenterX)
{
    m_vVertices.clear();
    m_vIndices.clear();
    if (!UsableImage(m_pImage))
        return;
    const CAlpha cAlpha(*m_pImage);
    const float s = cAlpha.PixelSize();

    // Bounds of the opaque pixels, scanning whole rows and columns inwards from each side.
    float fYMax = 1.0f, fYMin = 0.0f, fXMax = 1.0f, fXMin = 0.0f;
    for (; fYMax > 0.0f && !cAlpha.RowHasOpaque(cAlpha.Row(fYMax)); fYMax -= s)
    {
    }
    for (; fYMin < 1.0f && !cAlpha.RowHasOpaque(cAlpha.Row(fYMin)); fYMin += s)
    {
    }
    for (; fXMax > 0.0f && !cAlpha.ColumnHasOpaque(cAlpha.Column(fXMax)); fXMax -= s)
    {
    }
    for (; fXMin < 1.0f && !cAlpha.ColumnHasOpaque(cAlpha.Column(fXMin)); fXMin += s)
    {
    }

    const bool bCenter = eCenter != SCutoutControls::CENTER_NONE;
    const float fCenter = eCenter == SCutoutControls::CENTER_AUTO
                              ? (fXMax + fXMin) * 0.5f
                              : (eCenter == SCutoutControls::CENTER_GIVEN ? fCenterX * 0.5f + 0.5f : 0.5f);
    const int nRowCount = std::min(std::max(nRows, 2), 20);
    const int nColumnCount = std::min(std::max(nColumns, 2), 20);

    std::vector<std::vector<OrlVec3>> vGrid(static_cast<std::size_t>(nRowCount));
    std::size_t uiCenter = 0; // the centre's place in every row
    for (int r = 0; r < nRowCount; ++r)
    {
        const float y = float(r) * (fYMax - fYMin) / float(nRowCount - 1) + fYMin;
        std::vector<OrlVec3>& vRow = vGrid[std::size_t(r)];
        for (int c = 0; c < nColumnCount; ++c)
            vRow.emplace_back(float(c) * (fXMax - fXMin) / float(nColumnCount - 1) + fXMin, y, 0.0f);
        if (bCenter)
        {
            const auto it =
                std::find_if(vRow.begin(), vRow.end(), [&](const OrlVec3& p) { return p.x > fCenter; });
            uiCenter = std::size_t(it - vRow.begin());
            vRow.insert(it, OrlVec3(fCenter, y, 0.0f));
        }
    }
    const std::size_t uiPerRow = vGrid[0].size();

    // Pull the outer columns in, one pixel a pass, while the lines to the neighbouring rows stay clear.
    // Without a centre a point stops at the far side of the bounds and never leaves the image.
    for (const bool bFirst : {true, false})
    {
        const std::size_t uiColumn = bFirst ? 0 : uiPerRow - 1;
        const float fStep = bFirst ? s : -s;
        bool bAccepted = true;
        while (bAccepted)
        {
            bAccepted = false;
            for (std::size_t r = 0; r < vGrid.size(); ++r)
            {
                OrlVec3 cand = vGrid[r][uiColumn];
                cand.x += fStep;
                if (bCenter && (bFirst ? cand.x > fCenter : cand.x < fCenter))
                    continue;
                if (bFirst ? cand.x > fXMax : cand.x < fXMin)
                    continue;
                if (cand.x < 0.0f || cand.x > 1.0f)
                    continue;
                if (r > 0 && cAlpha.Blocked(vGrid[r - 1][uiColumn], cand))
                    continue;
                if (r + 1 < vGrid.size() && cAlpha.Blocked(vGrid[r + 1][uiColumn], cand))
                    continue;
                vGrid[r][uiColumn] = cand;
                bAccepted = true;
            }
        }
    }

    // Keep each row ordered from its first point to its last.
    for (std::vector<OrlVec3>& vRow : vGrid)
    {
        const float fFirst = vRow.front().x;
        const std::size_t uiRaiseEnd = bCenter ? uiCenter : vRow.size();
        for (std::size_t i = 1; i < uiRaiseEnd; ++i)
            vRow[i].x = std::max(vRow[i].x, fFirst);
        const float fLast = vRow.back().x;
        const std::size_t uiLowerEnd = bCenter ? uiCenter + 1 : 0;
        for (std::size_t i = vRow.size() - 1; i-- > uiLowerEnd;)
            vRow[i].x = std::min(vRow[i].x, fLast);
    }

    std::vector<OrlVec3> vPoints;
    for (const std::vector<OrlVec3>& vRow : vGrid)
        vPoints.insert(vPoints.end(), vRow.begin(), vRow.end());
    const int nPerRow = int(uiPerRow);
    std::vector<int> vIndices;
    for (int r = 0; r + 1 < nRowCount; ++r)
    {
        for (int c = 0; c + 1 < nPerRow; ++c)
        {
            const int a = r * nPerRow + c, b = a + nPerRow;
            vIndices.insert(vIndices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }

    // Merge exact duplicates; the vertex list comes out sorted by x, then y, then z.
    std::map<OrlVec3, int, OrlVec3Comparator> mapVertices;
    for (const OrlVec3& p : vPoints)
        mapVertices.emplace(p, 0);
    int nNumber = 0;
    for (auto& [p, nIndex] : mapVertices)
    {
        nIndex = nNumber++;
        m_vVertices.push_back(p);
    }
    m_vIndices.reserve(vIndices.size());
    for (const int i : vIndices)
        m_vIndices.push_back(mapVertices.at(vPoints[std::size_t(i)]));
}

void CCutoutGeometry::RecomputeGeometry(const SCutoutControls& sControls)
{
    const bool bUsable = UsableImage(m_pImage) && HasOpaquePixel(*m_pImage);
    m_vVertices.clear();
    m_vIndices.clear();
    m_sMesh.m_vLods.clear();
    if (!bUsable)
        return;

    if (sControls.m_nMethod == 0)
        ComputeAdaptiveGeometry(sControls.m_nPoints, sControls.m_eCenter, sControls.m_fCenterX,
                                sControls.m_fCenterY);
    else if (sControls.m_nMethod == 1)
        ComputeGridGeometry(sControls.m_nGridColumns, sControls.m_nGridRows, sControls.m_eCenter,
                            sControls.m_fCenterX);
    const bool bGrid = sControls.m_nMethod == 1;

    auto fnCorner = [&](std::size_t t, int c) -> const OrlVec3&
    { return m_vVertices[std::size_t(m_vIndices[t + std::size_t(c)])]; };
    float fArea = 0.0f;
    for (std::size_t t = 0; t + 2 < m_vIndices.size(); t += 3)
        fArea += (fnCorner(t, 1) - fnCorner(t, 0)).Cross(fnCorner(t, 2) - fnCorner(t, 0)).Length() / 2.0f;
    m_fArea = fArea;

    for (OrlVec3& p : m_vVertices)
        p = OrlVec3(2.0f * p.x - 1.0f, 2.0f * p.y - 1.0f, 2.0f * p.z);

    float fDepthX = 0.0f, fDepthY = 0.0f;
    if (sControls.m_nDepthCenter == 0)
    {
        fDepthX = sControls.m_fCenterX;
        fDepthY = sControls.m_fCenterY;
    }
    else if (sControls.m_nDepthCenter == 1 && !m_vVertices.empty())
    {
        for (const OrlVec3& p : m_vVertices)
        {
            fDepthX += p.x;
            fDepthY += p.y;
        }
        fDepthX /= float(m_vVertices.size());
        fDepthY /= float(m_vVertices.size());
    }

    const float fWidth = float(m_pImage->GetWidth()), fHeight = float(m_pImage->GetHeight());
    float fAspectX = 1.0f, fAspectY = 1.0f;
    if (fHeight < fWidth)
        fAspectY = fHeight / fWidth;
    else
        fAspectX = fWidth / fHeight;

    m_sMesh.m_vLods.emplace_back();
    SMeshInfo::SLod& sLod = m_sMesh.m_vLods.back();

    // The bulge: squared distance from the depth centre over its largest value. When every vertex sits
    // at the depth centre there is no bulge to scale, and the mesh stays flat.
    auto fnDistanceSq = [&](const OrlVec3& p)
    {
        const float dx = p.x - fDepthX, dy = bGrid ? 0.0f : p.y - fDepthY;
        return dx * dx + dy * dy + p.z * p.z;
    };
    float q = 0.0f;
    for (const OrlVec3& p : m_vVertices)
        q = std::max(q, fnDistanceSq(p));
    const float k = q > 0.0f ? 1.0f / q : 0.0f;

    sLod.m_vVertices.reserve(m_vVertices.size() * (sControls.m_bTwoSided ? 2 : 1));
    for (const OrlVec3& p : m_vVertices)
    {
        SMeshAssetVertex sVertex;
        sVertex.m_vecPosition =
            OrlVec3((p.x - sControls.m_fCenterX) * fAspectX, (p.y - sControls.m_fCenterY) * fAspectY,
                    fnDistanceSq(p) * k * k * sControls.m_fDepth);
        sVertex.m_vecTexCoords = OrlVec2((1.0f + p.x) * 0.5f, (p.y + 1.0f) * 0.5f);
        sLod.m_vVertices.push_back(sVertex);
    }

    sLod.m_vTriangles = m_vIndices;
    std::vector<SMeshAssetVertex>& vMesh = sLod.m_vVertices;
    std::vector<int>& vTriangles = sLod.m_vTriangles;
    for (std::size_t t = 0; t + 2 < vTriangles.size(); t += 3)
    {
        SMeshAssetVertex& v0 = vMesh[std::size_t(vTriangles[t])];
        SMeshAssetVertex& v1 = vMesh[std::size_t(vTriangles[t + 1])];
        SMeshAssetVertex& v2 = vMesh[std::size_t(vTriangles[t + 2])];
        const OrlVec3 n =
            Unit((v1.m_vecPosition - v0.m_vecPosition).Cross(v2.m_vecPosition - v0.m_vecPosition));
        v0.m_vecNormal += n;
        v1.m_vecNormal += n;
        v2.m_vecNormal += n;
    }
    for (SMeshAssetVertex& v : vMesh)
        v.m_vecNormal.Normalize();

    if (sControls.m_bTwoSided)
    {
        const std::size_t m = vMesh.size();
        for (std::size_t i = 0; i < m; ++i)
        {
            SMeshAssetVertex sBack = vMesh[i];
            sBack.m_vecPosition.z -= 0.001f;
            sBack.m_vecNormal = -sBack.m_vecNormal;
            vMesh.push_back(sBack);
        }
        const int nOffset = int(m);
        for (std::size_t t = 0; t + 2 < m_vIndices.size(); t += 3)
        {
            vTriangles.insert(vTriangles.end(), {m_vIndices[t] + nOffset, m_vIndices[t + 2] + nOffset,
                                                 m_vIndices[t + 1] + nOffset});
        }
    }

    // Orientation: rows of the axis arrangement, then mirrored output components.
    OrlVec3 aRows[3] = {OrlVec3(1, 0, 0), OrlVec3(0, 1, 0), OrlVec3(0, 0, 1)};
    bool bReverse = false;
    switch (sControls.m_nAxes)
    {
        case 1:
            aRows[0] = OrlVec3(1, 0, 0), aRows[1] = OrlVec3(0, 0, 1), aRows[2] = OrlVec3(0, 1, 0);
            bReverse = true;
            break;
        case 2:
            aRows[0] = OrlVec3(0, 1, 0), aRows[1] = OrlVec3(1, 0, 0), aRows[2] = OrlVec3(0, 0, 1);
            bReverse = true;
            break;
        case 3:
            aRows[0] = OrlVec3(0, 0, -1), aRows[1] = OrlVec3(1, 0, 0), aRows[2] = OrlVec3(0, -1, 0);
            break;
        case 4:
            aRows[0] = OrlVec3(0, 1, 0), aRows[1] = OrlVec3(0, 0, -1), aRows[2] = OrlVec3(-1, 0, 0);
            break;
        case 5:
            aRows[0] = OrlVec3(0, 0, 1), aRows[1] = OrlVec3(0, 1, 0), aRows[2] = OrlVec3(1, 0, 0);
            bReverse = true;
            break;
        default:
            break;
    }
    static const bool c_aabMirror[8][3] = {{false, false, false}, {true, false, false}, {false, true, false},
                                           {false, false, true},  {true, true, false},  {true, false, true},
                                           {false, true, true},   {true, true, true}};
    const int nMirror = sControls.m_nMirror >= 1 && sControls.m_nMirror <= 7 ? sControls.m_nMirror : 0;
    for (OrlVec3& r : aRows)
        for (int c = 0; c < 3; ++c)
            if (c_aabMirror[nMirror][c])
                r[c] = -r[c];
    if (nMirror == 1 || nMirror == 2 || nMirror == 3 || nMirror == 7)
        bReverse = !bReverse;
    auto fnOrient = [&](const OrlVec3& p) { return aRows[0] * p.x + aRows[1] * p.y + aRows[2] * p.z; };
    for (SMeshAssetVertex& v : vMesh)
    {
        v.m_vecPosition = fnOrient(v.m_vecPosition);
        v.m_vecNormal = fnOrient(v.m_vecNormal);
    }

    // Winding, small-triangle removal and the per-corner binormal and tangent sums.
    std::vector<int> vKept;
    vKept.reserve(vTriangles.size());
    for (std::size_t t = 0; t + 2 < vTriangles.size(); t += 3)
    {
        int i0 = vTriangles[t], i1 = vTriangles[t + 1], i2 = vTriangles[t + 2];
        if (bReverse)
            std::swap(i1, i2);
        SMeshAssetVertex& v0 = vMesh[std::size_t(i0)];
        SMeshAssetVertex& v1 = vMesh[std::size_t(i1)];
        SMeshAssetVertex& v2 = vMesh[std::size_t(i2)];
        const OrlVec3 e1 = v1.m_vecPosition - v0.m_vecPosition, e2 = v2.m_vecPosition - v0.m_vecPosition;
        const OrlVec3 vecCross = e1.Cross(e2);
        if (vecCross.Length() < 2.0f * sControls.m_fMinTriangleArea || vecCross == OrlVec3(0, 0, 0))
            continue;
        const float ds1 = v1.m_vecTexCoords.x - v0.m_vecTexCoords.x,
                    dt1 = v1.m_vecTexCoords.y - v0.m_vecTexCoords.y;
        const float ds2 = v2.m_vecTexCoords.x - v0.m_vecTexCoords.x,
                    dt2 = v2.m_vecTexCoords.y - v0.m_vecTexCoords.y;
        const float d = ds1 * dt2 - ds2 * dt1;
        OrlVec3 vecB = e2 * ds1 - e1 * ds2, vecT = e2 * dt1 - e1 * dt2;
        if (d != 0.0f)
        {
            vecB /= d;
            vecT /= d;
        }
        for (SMeshAssetVertex* pV : {&v0, &v1, &v2})
        {
            pV->m_vecBinormal += vecB;
            pV->m_vecTangent += vecT;
        }
        vKept.insert(vKept.end(), {i0, i1, i2});
    }
    vTriangles.swap(vKept);

    for (SMeshAssetVertex& v : vMesh)
    {
        const OrlVec3& n = v.m_vecNormal;
        OrlVec3 t = Abs(v.m_vecBinormal.Cross(n));
        OrlVec3 b = Abs(n.Cross(t));
        b.Normalize();
        t.Normalize();
        for (int c = 0; c < 3; ++c)
        {
            if (v.m_vecTangent[c] > 0.0f)
                t[c] = -t[c];
            if (v.m_vecBinormal[c] < 0.0f)
                b[c] = -b[c];
        }
        v.m_vecBinormal = b;
        v.m_vecTangent = t;
    }
}
