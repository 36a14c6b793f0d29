// Triangulation of polygon meshes by ear clipping, in about n log n for polygons of many corners.

#include "platform/fbx/FbxGeometry.h"
#include "platform/fbx/FbxGeometryConverter.h"
#include "platform/fbx/FbxLayer.h"
#include "platform/fbx/FbxScene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>

namespace fbxsdk
{
namespace
{
struct SPoint2
{
    double x, y;
};

double Cross(const SPoint2& a, const SPoint2& b, const SPoint2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// True when p lies inside the counter-clockwise triangle abc or on its border.
bool InTriangle(const SPoint2& p, const SPoint2& a, const SPoint2& b, const SPoint2& c)
{
    return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}

bool Same(const SPoint2& a, const SPoint2& b)
{
    return a.x == b.x && a.y == b.y;
}

// True when corner p keeps the counter-clockwise triangle abc from being an ear: it lies inside or on
// the border without standing on one of the triangle's corners.
bool Blocks(const SPoint2& p, const SPoint2& a, const SPoint2& b, const SPoint2& c)
{
    return !Same(p, a) && !Same(p, b) && !Same(p, c) && InTriangle(p, a, b, c);
}

// Up to this many corners, polygons are clipped as defined, searching all of them for every ear; up to
// c_nCornersWithoutGrid an ear's test still looks at every remaining corner.
constexpr int c_nCornersClippedDirectly = 64;
constexpr int c_nCornersWithoutGrid = 1024;
// The work of a large polygon (corner tests and grid cells looked at) is bounded by this many times
// n^1.5: a round polygon of n corners needs about n^1.5, cutting the fan of its first corner with slivers
// that cross about the square root of n cells each.
constexpr double c_dWorkPerCorner = 16.0;

void Fan(const std::vector<int>& vCorners, std::vector<int>& rTriangles)
{
    for (std::size_t i = 1; i + 1 < vCorners.size(); ++i)
        rTriangles.insert(rTriangles.end(), {vCorners[0], vCorners[i], vCorners[i + 1]});
}

// Values of an array rebuilt from the old values at the source positions; fill where a source lies
// outside the old values.
template <class T>
void Remap(std::vector<T>& rValues, const std::vector<int>& vSources, const T& fill)
{
    std::vector<T> vNew(vSources.size(), fill);
    for (std::size_t k = 0; k < vSources.size(); ++k)
    {
        const int s = vSources[k];
        if (s >= 0 && static_cast<std::size_t>(s) < rValues.size())
            vNew[k] = rValues[static_cast<std::size_t>(s)];
    }
    rValues.swap(vNew);
}

template <class T>
void RemapDirect(FbxLayerElement& rElement, const std::vector<int>& vSources)
{
    auto& rTyped = static_cast<FbxLayerElementTemplate<T>&>(rElement);
    Remap(rTyped.GetDirectArray().Values(), vSources, T());
}

// Moves an element's values to the new corners (by polygon vertex) or triangles (by polygon).
void RemapElement(FbxLayerElement& rElement, const std::vector<int>& vCornerSources,
                  const std::vector<int>& vPolygonSources)
{
    const FbxLayerElement::EMappingMode eMapping = rElement.GetMappingMode();
    if (eMapping == FbxLayerElement::eByEdge)
    {
        rElement.SetMappingMode(FbxLayerElement::eNone);
        rElement.GetIndexArray().Clear();
        return;
    }
    if (eMapping != FbxLayerElement::eByPolygonVertex && eMapping != FbxLayerElement::eByPolygon)
        return;
    const std::vector<int>& vSources =
        eMapping == FbxLayerElement::eByPolygonVertex ? vCornerSources : vPolygonSources;
    if (rElement.GetReferenceMode() != FbxLayerElement::eDirect ||
        rElement.GetType() == FbxLayerElement::eMaterial)
    {
        Remap(rElement.GetIndexArray().Values(), vSources, -1);
        return;
    }
    switch (rElement.GetType())
    {
        case FbxLayerElement::eNormal:
        case FbxLayerElement::eBiNormal:
        case FbxLayerElement::eTangent:
            RemapDirect<FbxVector4>(rElement, vSources);
            break;
        case FbxLayerElement::eUV:
            RemapDirect<FbxVector2>(rElement, vSources);
            break;
        case FbxLayerElement::eVertexColor:
            RemapDirect<FbxColor>(rElement, vSources);
            break;
        case FbxLayerElement::eSmoothing:
            RemapDirect<int>(rElement, vSources);
            break;
        default:
            break;
    }
}
// Ear clipping as it is defined: cut the first ear in the order of the remaining corners, starting at the
// second of them (the first comes last), then search again. A convex polygon becomes the fan of its
// first corner. The work grows with the cube of the corners, which costs nothing for small polygons.
bool ClipEarsDirectly(const std::vector<SPoint2>& vPoints, std::vector<int>& rTriangles)
{
    std::vector<int> vCorners(vPoints.size());
    std::iota(vCorners.begin(), vCorners.end(), 0);
    while (vCorners.size() > 3)
    {
        const std::size_t m = vCorners.size();
        bool bCut = false;
        for (std::size_t j = 0; j < m && !bCut; ++j)
        {
            const std::size_t i = (j + 1) % m;
            const int iPrevious = vCorners[(i + m - 1) % m], iCorner = vCorners[i],
                      iNext = vCorners[(i + 1) % m];
            const SPoint2& a = vPoints[static_cast<std::size_t>(iPrevious)];
            const SPoint2& b = vPoints[static_cast<std::size_t>(iCorner)];
            const SPoint2& c = vPoints[static_cast<std::size_t>(iNext)];
            if (!(Cross(a, b, c) > 0.0))
                continue;
            bool bEar = true;
            for (std::size_t k = 0; k < m && bEar; ++k)
            {
                const int iOther = vCorners[k];
                if (iOther != iPrevious && iOther != iCorner && iOther != iNext)
                    bEar = !Blocks(vPoints[static_cast<std::size_t>(iOther)], a, b, c);
            }
            if (!bEar)
                continue;
            rTriangles.insert(rTriangles.end(), {iPrevious, iCorner, iNext});
            vCorners.erase(vCorners.begin() + static_cast<std::ptrdiff_t>(i));
            bCut = true;
        }
        if (!bCut)
        {
            Fan(vCorners, rTriangles);
            return false;
        }
    }
    Fan(vCorners, rTriangles);
    return true;
}

// The same cuts as ClipEarsDirectly, found without searching the whole polygon for every ear.
//
// Whether a corner is an ear depends only on its two neighbours and on the corners that remain: cutting a
// corner changes its neighbours' triangles, and otherwise only removes a corner, which can turn a corner
// it blocked into an ear but never spoils an ear. So every corner keeps its last answer (an ear, a
// reflex corner, or blocked by a witness corner inside its triangle) until a neighbour is cut or its
// witness goes. The corners whose answer is an ear or not known yet are kept in index order, which is the
// order of the remaining corners, so the first ear after the first corner is found at once.
//
// The corners that may lie in a triangle come from a grid over the polygon's box for large polygons, so
// that a test looks near its triangle only; smaller ones test every remaining corner, exactly as the
// direct clipping does. The work of one polygon is bounded: beyond it the remaining corners are fanned
// and the polygon counts as not cut.
class CEarClipper
{
public:
    explicit CEarClipper(const std::vector<SPoint2>& vPoints);

    // Appends the triangles; false when no ear was left to cut, or the work ran out.
    bool Run(std::vector<int>& rTriangles);

private:
    enum EState : std::uint8_t
    {
        STATE_UNKNOWN,
        STATE_EAR,
        STATE_REFLEX,
        STATE_BLOCKED,
        STATE_CUT
    };

    // The corner's answer, found now when it is not known; false also when the work runs out.
    bool IsEar(int i);
    // A remaining corner other than the triangle's own that blocks the ear (iPrevious, i, iNext); -1 when
    // none does.
    int FindBlocker(int iPrevious, int i, int iNext);
    int FindBlockerInGrid(int iPrevious, int i, int iNext);
    void Cut(int i, std::vector<int>& rTriangles);
    void FanRemaining(std::vector<int>& rTriangles) const;

    void BuildGrid();
    int Column(double x) const;
    int Row(double y) const;
    void RemoveFromGrid(int i);
    bool OutOfWork() const { return m_uiWork > m_uiBudget; }

    const std::vector<SPoint2>& m_vPoints;
    const int m_n;
    std::vector<int> m_vPrevious;
    std::vector<int> m_vNext;
    std::vector<EState> m_vState;
    std::vector<int> m_vWitness;
    // The corners that each corner was found to block (some may have another answer since).
    std::vector<std::vector<int>> m_vBlocked;
    std::set<int> m_setCandidates;
    int m_iFirst = 0;
    int m_nLeft = 0;
    std::size_t m_uiWork = 0;
    std::size_t m_uiBudget = 0;

    // The grid: cells in rows, each cell's corners in one range of m_vCellCorners, the first
    // m_vCellCount of it remaining.
    bool m_bGrid = false;
    double m_dMinX = 0.0, m_dMinY = 0.0, m_dInverseWidth = 0.0, m_dInverseHeight = 0.0;
    double m_dCellWidth = 0.0, m_dCellHeight = 0.0, m_dMargin = 0.0;
    int m_nColumns = 1, m_nRows = 1;
    std::vector<int> m_vCellStart;
    std::vector<int> m_vCellCount;
    std::vector<int> m_vCellCorners;
    std::vector<int> m_vCellOf;
    std::vector<int> m_vSlot;
};

CEarClipper::CEarClipper(const std::vector<SPoint2>& vPoints)
    : m_vPoints(vPoints), m_n(static_cast<int>(vPoints.size())), m_vPrevious(vPoints.size()),
      m_vNext(vPoints.size()), m_vState(vPoints.size(), STATE_UNKNOWN), m_vWitness(vPoints.size(), -1),
      m_vBlocked(vPoints.size()), m_nLeft(static_cast<int>(vPoints.size()))
{
    for (int i = 0; i < m_n; ++i)
    {
        m_vPrevious[static_cast<std::size_t>(i)] = (i + m_n - 1) % m_n;
        m_vNext[static_cast<std::size_t>(i)] = (i + 1) % m_n;
        m_setCandidates.insert(m_setCandidates.end(), i);
    }
    const bool bFinite =
        std::all_of(vPoints.begin(), vPoints.end(),
                    [](const SPoint2& p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (m_n > c_nCornersWithoutGrid && bFinite)
        BuildGrid();
    // Polygons that clipping directly would cut too keep every cut; the bound only stops a large polygon
    // whose corners crowd into the triangles of its ears.
    const double dCorners = static_cast<double>(m_n);
    m_uiBudget = m_n <= c_nCornersWithoutGrid
                     ? std::numeric_limits<std::size_t>::max()
                     : static_cast<std::size_t>(c_dWorkPerCorner * dCorners * std::sqrt(dCorners));
}

void CEarClipper::BuildGrid()
{
    double dMaxX = m_vPoints[0].x, dMaxY = m_vPoints[0].y;
    m_dMinX = dMaxX;
    m_dMinY = dMaxY;
    for (const SPoint2& p : m_vPoints)
    {
        m_dMinX = std::min(m_dMinX, p.x);
        m_dMinY = std::min(m_dMinY, p.y);
        dMaxX = std::max(dMaxX, p.x);
        dMaxY = std::max(dMaxY, p.y);
    }
    const double dWidth = dMaxX - m_dMinX, dHeight = dMaxY - m_dMinY;
    if (!std::isfinite(dWidth) || !std::isfinite(dHeight))
        return;
    // About four corners a cell: fewer rows for a long triangle to cross, few corners to test in each.
    const double dCells = std::max(1.0, static_cast<double>(m_n) / 4.0);
    if (dWidth > 0.0 && dHeight > 0.0)
        m_nColumns =
            static_cast<int>(std::clamp(std::round(std::sqrt(dCells * dWidth / dHeight)), 1.0, dCells));
    else
        m_nColumns = dWidth > 0.0 ? static_cast<int>(dCells) : 1;
    m_nRows = std::max(1, static_cast<int>(std::min(dCells, std::ceil(dCells / m_nColumns))));
    m_dCellWidth = dWidth / m_nColumns;
    m_dCellHeight = dHeight / m_nRows;
    m_dInverseWidth = dWidth > 0.0 ? m_nColumns / dWidth : 0.0;
    m_dInverseHeight = dHeight > 0.0 ? m_nRows / dHeight : 0.0;
    // Rounding in the corner tests reaches far less than this beyond a triangle.
    m_dMargin = 1e-9 * std::max(dWidth, dHeight);

    const std::size_t uiCells = static_cast<std::size_t>(m_nColumns) * static_cast<std::size_t>(m_nRows);
    m_vCellStart.assign(uiCells + 1, 0);
    m_vCellCount.assign(uiCells, 0);
    m_vCellOf.resize(m_vPoints.size());
    m_vSlot.resize(m_vPoints.size());
    for (int i = 0; i < m_n; ++i)
    {
        const SPoint2& p = m_vPoints[static_cast<std::size_t>(i)];
        const int iCell = Row(p.y) * m_nColumns + Column(p.x);
        m_vCellOf[static_cast<std::size_t>(i)] = iCell;
        ++m_vCellStart[static_cast<std::size_t>(iCell) + 1];
    }
    for (std::size_t c = 0; c < uiCells; ++c)
    {
        m_vCellCount[c] = m_vCellStart[c + 1];
        m_vCellStart[c + 1] += m_vCellStart[c];
    }
    m_vCellCorners.resize(m_vPoints.size());
    std::vector<int> vFill(m_vCellStart.begin(), m_vCellStart.end() - 1);
    for (int i = 0; i < m_n; ++i)
    {
        const int iSlot = vFill[static_cast<std::size_t>(m_vCellOf[static_cast<std::size_t>(i)])]++;
        m_vCellCorners[static_cast<std::size_t>(iSlot)] = i;
        m_vSlot[static_cast<std::size_t>(i)] = iSlot;
    }
    m_bGrid = true;
}

int CEarClipper::Column(double x) const
{
    const double d = std::floor((x - m_dMinX) * m_dInverseWidth);
    return d > 0.0 ? static_cast<int>(std::min(d, static_cast<double>(m_nColumns - 1))) : 0;
}

int CEarClipper::Row(double y) const
{
    const double d = std::floor((y - m_dMinY) * m_dInverseHeight);
    return d > 0.0 ? static_cast<int>(std::min(d, static_cast<double>(m_nRows - 1))) : 0;
}

void CEarClipper::RemoveFromGrid(int i)
{
    const std::size_t uiCell = static_cast<std::size_t>(m_vCellOf[static_cast<std::size_t>(i)]);
    const int iLast = m_vCellStart[uiCell] + --m_vCellCount[uiCell];
    const int iSlot = m_vSlot[static_cast<std::size_t>(i)];
    const int iMoved = m_vCellCorners[static_cast<std::size_t>(iLast)];
    m_vCellCorners[static_cast<std::size_t>(iSlot)] = iMoved;
    m_vSlot[static_cast<std::size_t>(iMoved)] = iSlot;
    m_vCellCorners[static_cast<std::size_t>(iLast)] = i;
    m_vSlot[static_cast<std::size_t>(i)] = iLast;
}

int CEarClipper::FindBlocker(int iPrevious, int i, int iNext)
{
    if (m_bGrid)
        return FindBlockerInGrid(iPrevious, i, iNext);
    const SPoint2& a = m_vPoints[static_cast<std::size_t>(iPrevious)];
    const SPoint2& b = m_vPoints[static_cast<std::size_t>(i)];
    const SPoint2& c = m_vPoints[static_cast<std::size_t>(iNext)];
    for (int k = m_vNext[static_cast<std::size_t>(iNext)]; k != iPrevious;
         k = m_vNext[static_cast<std::size_t>(k)])
    {
        ++m_uiWork;
        if (Blocks(m_vPoints[static_cast<std::size_t>(k)], a, b, c))
            return k;
        if (OutOfWork())
            return -1;
    }
    return -1;
}

int CEarClipper::FindBlockerInGrid(int iPrevious, int i, int iNext)
{
    const SPoint2& a = m_vPoints[static_cast<std::size_t>(iPrevious)];
    const SPoint2& b = m_vPoints[static_cast<std::size_t>(i)];
    const SPoint2& c = m_vPoints[static_cast<std::size_t>(iNext)];
    const SPoint2* apEdges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    const double dLow = std::min({a.y, b.y, c.y}) - m_dMargin;
    const double dHigh = std::max({a.y, b.y, c.y}) + m_dMargin;
    const int nFirstRow = Row(dLow), nLastRow = Row(dHigh);
    for (int r = nFirstRow; r <= nLastRow; ++r)
    {
        // The triangle's reach across this row's band.
        const double y0 = r == nFirstRow ? dLow : m_dMinY + r * m_dCellHeight;
        const double y1 = r == nLastRow ? dHigh : m_dMinY + (r + 1) * m_dCellHeight;
        double dLeft = std::numeric_limits<double>::infinity();
        double dRight = -dLeft;
        for (const auto& apEdge : apEdges)
        {
            const SPoint2& p = *apEdge[0];
            const SPoint2& q = *apEdge[1];
            const double dBottom = std::max(y0, std::min(p.y, q.y));
            const double dTop = std::min(y1, std::max(p.y, q.y));
            if (dBottom > dTop)
                continue;
            if (p.y == q.y)
            {
                dLeft = std::min({dLeft, p.x, q.x});
                dRight = std::max({dRight, p.x, q.x});
                continue;
            }
            const double dSlope = (q.x - p.x) / (q.y - p.y);
            for (const double y : {dBottom, dTop})
            {
                const double x = p.x + (y - p.y) * dSlope;
                dLeft = std::min(dLeft, x);
                dRight = std::max(dRight, x);
            }
        }
        if (dLeft > dRight)
            continue;
        const int nLastColumn = Column(dRight + m_dMargin);
        for (int nColumn = Column(dLeft - m_dMargin); nColumn <= nLastColumn; ++nColumn)
        {
            const std::size_t uiCell = static_cast<std::size_t>(r) * static_cast<std::size_t>(m_nColumns) +
                                       static_cast<std::size_t>(nColumn);
            const int iStart = m_vCellStart[uiCell];
            const int iEnd = iStart + m_vCellCount[uiCell];
            ++m_uiWork;
            for (int s = iStart; s < iEnd; ++s)
            {
                const int k = m_vCellCorners[static_cast<std::size_t>(s)];
                ++m_uiWork;
                if (k != iPrevious && k != i && k != iNext &&
                    Blocks(m_vPoints[static_cast<std::size_t>(k)], a, b, c))
                    return k;
            }
            if (OutOfWork())
                return -1;
        }
    }
    return -1;
}

bool CEarClipper::IsEar(int i)
{
    const std::size_t ui = static_cast<std::size_t>(i);
    if (m_vState[ui] != STATE_UNKNOWN)
        return m_vState[ui] == STATE_EAR;
    const int iPrevious = m_vPrevious[ui], iNext = m_vNext[ui];
    if (!(Cross(m_vPoints[static_cast<std::size_t>(iPrevious)], m_vPoints[ui],
                m_vPoints[static_cast<std::size_t>(iNext)]) > 0.0))
    {
        m_vState[ui] = STATE_REFLEX;
        return false;
    }
    const int iBlocker = FindBlocker(iPrevious, i, iNext);
    if (OutOfWork())
        return false;
    if (iBlocker >= 0)
    {
        m_vState[ui] = STATE_BLOCKED;
        m_vWitness[ui] = iBlocker;
        m_vBlocked[static_cast<std::size_t>(iBlocker)].push_back(i);
        return false;
    }
    m_vState[ui] = STATE_EAR;
    return true;
}

void CEarClipper::Cut(int i, std::vector<int>& rTriangles)
{
    const std::size_t ui = static_cast<std::size_t>(i);
    const int iPrevious = m_vPrevious[ui], iNext = m_vNext[ui];
    rTriangles.insert(rTriangles.end(), {iPrevious, i, iNext});
    m_vNext[static_cast<std::size_t>(iPrevious)] = iNext;
    m_vPrevious[static_cast<std::size_t>(iNext)] = iPrevious;
    m_vState[ui] = STATE_CUT;
    --m_nLeft;
    m_setCandidates.erase(i);
    if (m_bGrid)
        RemoveFromGrid(i);
    if (i == m_iFirst)
        m_iFirst = iNext;
    for (const int iNeighbour : {iPrevious, iNext})
    {
        m_vState[static_cast<std::size_t>(iNeighbour)] = STATE_UNKNOWN;
        m_setCandidates.insert(iNeighbour);
    }
    std::vector<int> vBlocked;
    vBlocked.swap(m_vBlocked[ui]);
    for (const int iBlocked : vBlocked)
    {
        const std::size_t uiBlocked = static_cast<std::size_t>(iBlocked);
        if (m_vState[uiBlocked] == STATE_BLOCKED && m_vWitness[uiBlocked] == i)
        {
            m_vState[uiBlocked] = STATE_UNKNOWN;
            m_setCandidates.insert(iBlocked);
        }
    }
}

void CEarClipper::FanRemaining(std::vector<int>& rTriangles) const
{
    std::vector<int> vCorners;
    vCorners.reserve(static_cast<std::size_t>(m_nLeft));
    int k = m_iFirst;
    for (int c = 0; c < m_nLeft; ++c, k = m_vNext[static_cast<std::size_t>(k)])
        vCorners.push_back(k);
    Fan(vCorners, rTriangles);
}

bool CEarClipper::Run(std::vector<int>& rTriangles)
{
    while (m_nLeft > 3)
    {
        int iEar = -1;
        // The corners after the first in their order, then the first.
        auto it = m_setCandidates.upper_bound(m_iFirst);
        while (it != m_setCandidates.end() && iEar < 0)
        {
            if (IsEar(*it))
                iEar = *it;
            else if (OutOfWork())
                break;
            else
                it = m_setCandidates.erase(it);
        }
        if (iEar < 0 && !OutOfWork() && m_setCandidates.count(m_iFirst) != 0)
        {
            if (IsEar(m_iFirst))
                iEar = m_iFirst;
            else if (!OutOfWork())
                m_setCandidates.erase(m_iFirst);
        }
        if (iEar < 0)
        {
            FanRemaining(rTriangles);
            return false;
        }
        Cut(iEar, rTriangles);
    }
    FanRemaining(rTriangles);
    return true;
}
} // namespace

bool FbxTriangulatePolygon(const FbxVector4* pPositions, int n, std::vector<int>& rTriangles)
{
    if (n < 3)
        return false;
    if (n == 3)
    {
        rTriangles.insert(rTriangles.end(), {0, 1, 2});
        return true;
    }
    // Newell's normal: the plane the polygon fits best, and its orientation.
    double adNormal[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i)
    {
        const FbxVector4& a = pPositions[i];
        const FbxVector4& b = pPositions[(i + 1) % n];
        adNormal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        adNormal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        adNormal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    int iAxis = 0;
    for (int a = 1; a < 3; ++a)
    {
        if (std::fabs(adNormal[a]) > std::fabs(adNormal[iAxis]))
            iAxis = a;
    }
    if (!(std::fabs(adNormal[iAxis]) > 0.0))
    {
        std::vector<int> vCorners(static_cast<std::size_t>(n));
        std::iota(vCorners.begin(), vCorners.end(), 0);
        Fan(vCorners, rTriangles);
        return true;
    }
    // Drop the dominant axis; swap the other two when the polygon faces down that axis, so that it
    // runs counter-clockwise in the plane.
    int u = (iAxis + 1) % 3, v = (iAxis + 2) % 3;
    if (adNormal[iAxis] < 0.0)
        std::swap(u, v);
    std::vector<SPoint2> vPoints(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        vPoints[static_cast<std::size_t>(i)] = {pPositions[i][u], pPositions[i][v]};
    if (n <= c_nCornersClippedDirectly)
        return ClipEarsDirectly(vPoints, rTriangles);
    return CEarClipper(vPoints).Run(rTriangles);
}

bool FbxGeometryConverter::Triangulate(FbxMesh* pMesh)
{
    if (!pMesh)
        return false;
    const int nPolygons = pMesh->GetPolygonCount();
    bool bNeeded = false;
    for (int p = 0; p < nPolygons && !bNeeded; ++p)
        bNeeded = pMesh->GetPolygonSize(p) > 3;
    if (!bNeeded)
        return true;

    // Each polygon's first new corner and first new polygon, then the polygons cut in parallel.
    std::vector<std::size_t> vCornerStart(static_cast<std::size_t>(nPolygons) + 1, 0);
    std::vector<std::size_t> vPolygonStart(static_cast<std::size_t>(nPolygons) + 1, 0);
    for (int p = 0; p < nPolygons; ++p)
    {
        const int n = pMesh->GetPolygonSize(p);
        const std::size_t uiCorners =
            n < 3 ? static_cast<std::size_t>(n) : 3u * static_cast<std::size_t>(n - 2);
        const std::size_t uiPolygons = n < 3 ? 1u : static_cast<std::size_t>(n - 2);
        vCornerStart[static_cast<std::size_t>(p) + 1] = vCornerStart[static_cast<std::size_t>(p)] + uiCorners;
        vPolygonStart[static_cast<std::size_t>(p) + 1] =
            vPolygonStart[static_cast<std::size_t>(p)] + uiPolygons;
    }
    const std::size_t uiCorners = vCornerStart.back();
    const std::size_t uiNewPolygons = vPolygonStart.back();
    std::vector<int> vVertices(uiCorners), vCornerSources(uiCorners), vSizes(uiNewPolygons),
        vPolygonSources(uiNewPolygons);
    const int nPoints = pMesh->GetControlPointsCount();
    const FbxVector4* pPoints = pMesh->GetControlPoints();
    int nFailures = 0;

#pragma omp parallel reduction(+ : nFailures)
    {
        std::vector<FbxVector4> vPositions;
        std::vector<int> vTriangles;
#pragma omp for schedule(static)
        for (int p = 0; p < nPolygons; ++p)
        {
            const int n = pMesh->GetPolygonSize(p);
            const int iFirst = pMesh->GetPolygonVertexIndex(p);
            std::size_t c = vCornerStart[static_cast<std::size_t>(p)];
            std::size_t q = vPolygonStart[static_cast<std::size_t>(p)];
            if (n < 3)
            {
                for (int k = 0; k < n; ++k, ++c)
                {
                    vVertices[c] = pMesh->GetPolygonVertex(p, k);
                    vCornerSources[c] = iFirst + k;
                }
                vSizes[q] = n;
                vPolygonSources[q] = p;
                continue;
            }
            vPositions.assign(static_cast<std::size_t>(n), FbxVector4(0, 0, 0));
            for (int k = 0; k < n; ++k)
            {
                const int iPoint = pMesh->GetPolygonVertex(p, k);
                if (iPoint >= 0 && iPoint < nPoints)
                    vPositions[static_cast<std::size_t>(k)] = pPoints[iPoint];
            }
            vTriangles.clear();
            if (!FbxTriangulatePolygon(vPositions.data(), n, vTriangles))
                ++nFailures;
            for (std::size_t t = 0; t < vTriangles.size(); ++t, ++c)
            {
                const int k = vTriangles[t];
                vVertices[c] = pMesh->GetPolygonVertex(p, k);
                vCornerSources[c] = iFirst + k;
            }
            for (int t = 0; t < n - 2; ++t, ++q)
            {
                vSizes[q] = 3;
                vPolygonSources[q] = p;
            }
        }
    }

    std::set<FbxLayerElement*> setDone;
    for (int l = 0; l < pMesh->GetLayerCount(); ++l)
    {
        const FbxLayer* pLayer = pMesh->GetLayer(l);
        for (int t = FbxLayerElement::eNormal; t < FbxLayerElement::eTypeCount; ++t)
        {
            FbxLayerElement* pElement = pLayer->GetLayerElementOfType(static_cast<FbxLayerElement::EType>(t));
            if (pElement && setDone.insert(pElement).second)
                RemapElement(*pElement, vCornerSources, vPolygonSources);
        }
    }
    pMesh->SetPolygons(std::move(vVertices), vSizes);
    pMesh->SetEdges({});
    return nFailures == 0;
}

bool FbxGeometryConverter::Triangulate(FbxScene* pScene, bool bReplace, bool)
{
    if (!pScene || !bReplace)
        return false;
    bool bAll = true;
    for (int i = 0; i < pScene->GetSrcObjectCount<FbxMesh>(); ++i)
        bAll = Triangulate(pScene->GetSrcObject<FbxMesh>(i)) && bAll;
    return bAll;
}
} // namespace fbxsdk
