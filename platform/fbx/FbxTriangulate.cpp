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
// c_nCornersWithoutTree an ear's test still looks at every remaining corner.
constexpr int c_nCornersClippedDirectly = 64;
constexpr int c_nCornersWithoutTree = 1024;
// The corners of the smallest boxes of the tree.
constexpr int c_nCornersInABox = 8;
// The work of a large polygon (corner tests and boxes looked at) is bounded by this many times n log n;
// round and wavy polygons of 100,000 corners need about a sixteenth of it.
constexpr double c_dWorkPerCorner = 64.0;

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
// Large polygons find the corners that may lie in a triangle through a tree of boxes over their corners,
// each box counting the corners that remain in it, so that a test looks only into the boxes its triangle
// meets; smaller ones test every remaining corner, exactly as the direct clipping does. The work of one
// polygon is bounded: beyond it the remaining corners are fanned and the polygon counts as not cut.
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
    int FindBlockerInTree(int iPrevious, int i, int iNext);
    void Cut(int i, std::vector<int>& rTriangles);
    void FanRemaining(std::vector<int>& rTriangles) const;

    void BuildTree();
    // Builds the box of the corners m_vTreeCorners[nFirst, nEnd) and those below it; its index.
    int BuildBox(int nFirst, int nEnd, int nParent);
    void RemoveFromTree(int i);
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

    // The tree: boxes of corners halved along their longer side down to a few corners; each holds a
    // range of m_vTreeCorners and counts the corners of it that remain.
    struct SBox
    {
        double m_dMinX, m_dMinY, m_dMaxX, m_dMaxY;
        int m_nFirst, m_nEnd;
        int m_nParent, m_nLow, m_nHigh;
        int m_nLeft;
    };
    bool m_bTree = false;
    double m_dMargin = 0.0;
    std::vector<SBox> m_vBoxes;
    std::vector<int> m_vTreeCorners;
    std::vector<int> m_vBoxOf;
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
    if (m_n > c_nCornersWithoutTree && bFinite)
        BuildTree();
    // Polygons of up to c_nCornersWithoutTree corners are never stopped, so that they keep every cut of
    // direct clipping; the bound only stops a large polygon whose corners crowd into its ears' triangles.
    const double dCorners = static_cast<double>(m_n);
    m_uiBudget = m_n <= c_nCornersWithoutTree
                     ? std::numeric_limits<std::size_t>::max()
                     : static_cast<std::size_t>(c_dWorkPerCorner * dCorners * std::log2(dCorners));
}

void CEarClipper::BuildTree()
{
    double dMinX = m_vPoints[0].x, dMinY = m_vPoints[0].y, dMaxX = dMinX, dMaxY = dMinY;
    for (const SPoint2& p : m_vPoints)
    {
        dMinX = std::min(dMinX, p.x);
        dMinY = std::min(dMinY, p.y);
        dMaxX = std::max(dMaxX, p.x);
        dMaxY = std::max(dMaxY, p.y);
    }
    const double dSize = std::max(dMaxX - dMinX, dMaxY - dMinY);
    if (!std::isfinite(dSize))
        return;
    // Rounding in the corner tests reaches far less than this beyond a triangle.
    m_dMargin = 1e-9 * dSize;
    m_vTreeCorners.resize(m_vPoints.size());
    std::iota(m_vTreeCorners.begin(), m_vTreeCorners.end(), 0);
    m_vBoxOf.assign(m_vPoints.size(), -1);
    m_vBoxes.reserve(m_vPoints.size() / (c_nCornersInABox / 2) + 1);
    BuildBox(0, m_n, -1);
    m_bTree = true;
}

int CEarClipper::BuildBox(int nFirst, int nEnd, int nParent)
{
    const int nBox = static_cast<int>(m_vBoxes.size());
    SBox sBox{m_vPoints[static_cast<std::size_t>(m_vTreeCorners[static_cast<std::size_t>(nFirst)])].x,
              m_vPoints[static_cast<std::size_t>(m_vTreeCorners[static_cast<std::size_t>(nFirst)])].y,
              0.0,
              0.0,
              nFirst,
              nEnd,
              nParent,
              -1,
              -1,
              nEnd - nFirst};
    sBox.m_dMaxX = sBox.m_dMinX;
    sBox.m_dMaxY = sBox.m_dMinY;
    for (int k = nFirst; k < nEnd; ++k)
    {
        const SPoint2& p = m_vPoints[static_cast<std::size_t>(m_vTreeCorners[static_cast<std::size_t>(k)])];
        sBox.m_dMinX = std::min(sBox.m_dMinX, p.x);
        sBox.m_dMinY = std::min(sBox.m_dMinY, p.y);
        sBox.m_dMaxX = std::max(sBox.m_dMaxX, p.x);
        sBox.m_dMaxY = std::max(sBox.m_dMaxY, p.y);
    }
    m_vBoxes.push_back(sBox);
    if (nEnd - nFirst <= c_nCornersInABox)
    {
        for (int k = nFirst; k < nEnd; ++k)
            m_vBoxOf[static_cast<std::size_t>(m_vTreeCorners[static_cast<std::size_t>(k)])] = nBox;
        return nBox;
    }
    const bool bAcross = sBox.m_dMaxX - sBox.m_dMinX >= sBox.m_dMaxY - sBox.m_dMinY;
    const int nMiddle = nFirst + (nEnd - nFirst) / 2;
    std::nth_element(
        m_vTreeCorners.begin() + nFirst, m_vTreeCorners.begin() + nMiddle, m_vTreeCorners.begin() + nEnd,
        [this, bAcross](int a, int b)
        {
            const SPoint2& p = m_vPoints[static_cast<std::size_t>(a)];
            const SPoint2& q = m_vPoints[static_cast<std::size_t>(b)];
            return bAcross ? (p.x < q.x || (p.x == q.x && a < b)) : (p.y < q.y || (p.y == q.y && a < b));
        });
    const int nLow = BuildBox(nFirst, nMiddle, nBox);
    const int nHigh = BuildBox(nMiddle, nEnd, nBox);
    m_vBoxes[static_cast<std::size_t>(nBox)].m_nLow = nLow;
    m_vBoxes[static_cast<std::size_t>(nBox)].m_nHigh = nHigh;
    return nBox;
}

void CEarClipper::RemoveFromTree(int i)
{
    for (int nBox = m_vBoxOf[static_cast<std::size_t>(i)]; nBox >= 0;
         nBox = m_vBoxes[static_cast<std::size_t>(nBox)].m_nParent)
        --m_vBoxes[static_cast<std::size_t>(nBox)].m_nLeft;
}

int CEarClipper::FindBlocker(int iPrevious, int i, int iNext)
{
    if (m_bTree)
        return FindBlockerInTree(iPrevious, i, iNext);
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

int CEarClipper::FindBlockerInTree(int iPrevious, int i, int iNext)
{
    const SPoint2& a = m_vPoints[static_cast<std::size_t>(iPrevious)];
    const SPoint2& b = m_vPoints[static_cast<std::size_t>(i)];
    const SPoint2& c = m_vPoints[static_cast<std::size_t>(iNext)];
    const double dMinX = std::min({a.x, b.x, c.x}) - m_dMargin, dMaxX = std::max({a.x, b.x, c.x}) + m_dMargin;
    const double dMinY = std::min({a.y, b.y, c.y}) - m_dMargin, dMaxY = std::max({a.y, b.y, c.y}) + m_dMargin;
    // Each edge's line, and how far (in its cross products) a box may stand outside it and still be met.
    const SPoint2* apEdges[3][2] = {{&a, &b}, {&b, &c}, {&c, &a}};
    double adReach[3];
    for (int e = 0; e < 3; ++e)
        adReach[e] =
            -m_dMargin * std::hypot(apEdges[e][1]->x - apEdges[e][0]->x, apEdges[e][1]->y - apEdges[e][0]->y);
    const auto Meets = [&](const SBox& sBox)
    {
        if (sBox.m_dMaxX < dMinX || sBox.m_dMinX > dMaxX || sBox.m_dMaxY < dMinY || sBox.m_dMinY > dMaxY)
            return false;
        const SPoint2 asCorners[4] = {{sBox.m_dMinX, sBox.m_dMinY},
                                      {sBox.m_dMaxX, sBox.m_dMinY},
                                      {sBox.m_dMaxX, sBox.m_dMaxY},
                                      {sBox.m_dMinX, sBox.m_dMaxY}};
        for (int e = 0; e < 3; ++e)
        {
            bool bOutside = true;
            for (const SPoint2& p : asCorners)
                bOutside = bOutside && Cross(*apEdges[e][0], *apEdges[e][1], p) < adReach[e];
            if (bOutside)
                return false;
        }
        return true;
    };
    int anStack[64];
    int nDepth = 0;
    anStack[nDepth++] = 0;
    while (nDepth > 0)
    {
        const SBox& sBox = m_vBoxes[static_cast<std::size_t>(anStack[--nDepth])];
        ++m_uiWork;
        if (sBox.m_nLeft == 0 || !Meets(sBox))
            continue;
        if (sBox.m_nLow < 0)
        {
            for (int s = sBox.m_nFirst; s < sBox.m_nEnd; ++s)
            {
                const int k = m_vTreeCorners[static_cast<std::size_t>(s)];
                if (m_vState[static_cast<std::size_t>(k)] == STATE_CUT || k == iPrevious || k == i ||
                    k == iNext)
                    continue;
                ++m_uiWork;
                if (Blocks(m_vPoints[static_cast<std::size_t>(k)], a, b, c))
                    return k;
            }
        }
        else
        {
            anStack[nDepth++] = sBox.m_nLow;
            anStack[nDepth++] = sBox.m_nHigh;
        }
        if (OutOfWork())
            return -1;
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
    if (m_bTree)
        RemoveFromTree(i);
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
