/*
 * Turns closed outlines into triangle index lists in two unrelated ways. In the first, AddVert
 * stores each vertex and hands its address to the GLU tessellator, EndPoly builds the table from
 * positions to indices, and gluTessEndPolygon then runs the static callbacks, which look up
 * indices, add crossing points and unfold each section into triangles. Calls have to nest as
 * BeginPoly, BeginContour, AddVert, EndContour, EndPoly, with no Clear in between, because the
 * tessellator still holds the addresses. The second works on a 2D outline without GLU and settles
 * inside and visibility questions with one segment intersection test.
 */
#include "geometry/CTriangulate.h"

#include "framework/OrlSysApp.h"

#include <GL/glu.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <list>

namespace
{
constexpr double c_dMaxCoordinate = 1e150; // the tessellator refuses coordinates beyond this

double ClampCoordinate(double d)
{
    // This test comes first because a NaN fails both comparisons below and would pass through
    // unchanged; an infinity does not need it and ends at ±1e150.
    if (std::isnan(d))
        return 0.0;
    return d > c_dMaxCoordinate ? c_dMaxCoordinate : (d < -c_dMaxCoordinate ? -c_dMaxCoordinate : d);
}

template <typename TFunction>
_GLUfuncptr Callback(TFunction* pFunction)
{
    return reinterpret_cast<_GLUfuncptr>(pFunction);
}
} // namespace

bool CTriangulate::SDoubleVecLess::operator()(const SDoubleVec& a, const SDoubleVec& b) const
{
    // Byte order is not numeric order, but it is a strict order, which is what the map needs. 0.0
    // and -0.0 differ in their sign bit and so count as two positions. The record must stay free
    // of padding, whose bytes would be compared too.
    return std::memcmp(&a, &b, sizeof(SDoubleVec)) < 0;
}

CTriangulate::CTriangulate()
{
    m_pTesselator = gluNewTess();
    if (m_pTesselator != nullptr)
    {
        // The _DATA variants hand back the polygon pointer given to gluTessBeginPolygon, which is
        // how these static functions reach their instance. No edge flag callback is registered, so
        // strips and fans may arrive as well as separate triangles.
        gluTessCallback(m_pTesselator, GLU_TESS_BEGIN_DATA, Callback(&TessBeginCallback));
        gluTessCallback(m_pTesselator, GLU_TESS_VERTEX_DATA, Callback(&TessVertexCallback));
        gluTessCallback(m_pTesselator, GLU_TESS_END_DATA, Callback(&TessEndCallback));
        gluTessCallback(m_pTesselator, GLU_TESS_COMBINE_DATA, Callback(&TessCombineCallback));
        gluTessCallback(m_pTesselator, GLU_TESS_ERROR_DATA, Callback(&TessErrorCallback));
        gluTessProperty(m_pTesselator, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
        gluTessProperty(m_pTesselator, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    }
    Clear();
}

CTriangulate::~CTriangulate()
{
    if (m_pTesselator != nullptr)
        gluDeleteTess(m_pTesselator);
    Clear();
}

void CTriangulate::Clear()
{
    m_vVertices.clear();
    m_vIndices.clear();
    m_vSectionIndices.clear();
    m_mapIndices.clear();
}

void CTriangulate::BeginPoly(int /*nVertexCount*/)
{
    if (m_pTesselator != nullptr)
        gluTessBeginPolygon(m_pTesselator, this);
}

void CTriangulate::BeginContour()
{
    if (m_pTesselator != nullptr)
        gluTessBeginContour(m_pTesselator);
}

void CTriangulate::AddVert(double x, double y, double z)
{
    m_vVertices.push_back(SDoubleVec{ClampCoordinate(x), ClampCoordinate(y), ClampCoordinate(z)});
    SDoubleVec& sStored = m_vVertices.back();
    // The first pointer is read as three consecutive doubles, which relies on x, y and z lying
    // together in that order; the second comes back as pVertex in the vertex callback.
    if (m_pTesselator != nullptr)
        gluTessVertex(m_pTesselator, &sStored.x, &sStored);
}

void CTriangulate::EndContour()
{
    if (m_pTesselator != nullptr)
        gluTessEndContour(m_pTesselator);
}

void CTriangulate::EndPoly()
{
    // The table has to be filled before gluTessEndPolygon, because the vertex and combine
    // callbacks search it during that call. Assignment lets a later duplicate win: in a square
    // whose fifth vertex repeats the first, that position leads to index 4.
    int nIndex = 0;
    for (const SDoubleVec& s : m_vVertices)
        m_mapIndices[s] = nIndex++;
    if (m_pTesselator != nullptr)
        gluTessEndPolygon(m_pTesselator);
    m_vSectionIndices.clear();
}

void CTriangulate::AppendSection(unsigned int uiType, const std::vector<int>& vSection,
                                 std::vector<int>& vIndices)
{
    const std::size_t m = vSection.size();
    switch (uiType)
    {
        case GL_TRIANGLES:
            vIndices.insert(vIndices.end(), vSection.begin(), vSection.begin() + std::ptrdiff_t(m - m % 3));
            break;
        case GL_TRIANGLE_STRIP:
            // Writing i + 2 < m avoids m - 2, which would wrap to a huge number for fewer than two
            // entries. The strip 0, 1, 2, 3 gives (0, 1, 2) and (1, 3, 2).
            for (std::size_t i = 0; i + 2 < m; ++i)
            {
                const bool bOdd = (i % 2) != 0;
                vIndices.insert(vIndices.end(), {vSection[i], vSection[bOdd ? i + 2 : i + 1],
                                                 vSection[bOdd ? i + 1 : i + 2]});
            }
            break;
        case GL_TRIANGLE_FAN:
            for (std::size_t k = 2; k < m; ++k)
                vIndices.insert(vIndices.end(), {vSection[0], vSection[k - 1], vSection[k]});
            break;
        default:
            break;
    }
}

// The tessellator calls back with the instance as polygon data. It passes null only after it began a
// polygon on its own to recover from calls out of order; such a polygon has already been reported.

void CTriangulate::TessBeginCallback(unsigned int uiType, void* pPolygon)
{
    if (pPolygon == nullptr)
        return;
    auto* pThis = static_cast<CTriangulate*>(pPolygon);
    pThis->m_eSectionType = uiType;
    pThis->m_vSectionIndices.clear();
}

void CTriangulate::TessVertexCallback(void* pVertex, void* pPolygon)
{
    if (pPolygon == nullptr || pVertex == nullptr)
        return;
    auto* pThis = static_cast<CTriangulate*>(pPolygon);
    // emplace leaves an existing entry alone, so this yields the index that EndPoly or the combine
    // callback stored for the position.
    const auto it = pThis->m_mapIndices.emplace(*static_cast<const SDoubleVec*>(pVertex), 0).first;
    pThis->m_vSectionIndices.push_back(it->second);
}

void CTriangulate::TessEndCallback(void* pPolygon)
{
    if (pPolygon == nullptr)
        return;
    auto* pThis = static_cast<CTriangulate*>(pPolygon);
    AppendSection(pThis->m_eSectionType, pThis->m_vSectionIndices, pThis->m_vIndices);
    pThis->m_vSectionIndices.clear();
}

// Supplies the vertex the tessellator needs where edges cross or vertices merge. The neighbours
// and weights go unused because a vertex carries nothing but its position.
void CTriangulate::TessCombineCallback(double adCoords[3], void* /*apNeighbours*/[4], float /*afWeights*/[4],
                                       void** ppOut, void* pPolygon)
{
    if (pPolygon == nullptr || ppOut == nullptr)
        return;
    auto* pThis = static_cast<CTriangulate*>(pPolygon);
    const SDoubleVec sPosition{adCoords[0], adCoords[1], adCoords[2]};
    const auto it = pThis->m_mapIndices.find(sPosition);
    if (it != pThis->m_mapIndices.end())
    {
        *ppOut = &pThis->m_vVertices[std::size_t(it->second)];
        return;
    }
    // The index is taken before the push, when the size equals the place of the record to come:
    // with 4 vertices stored, the new one is 4.
    pThis->m_mapIndices.emplace(sPosition, static_cast<int>(pThis->m_vVertices.size()));
    pThis->m_vVertices.push_back(sPosition);
    *ppOut = &pThis->m_vVertices.back();
}

void CTriangulate::TessErrorCallback(unsigned int uiError, void* /*pPolygon*/)
{
    if (OrlSysApp::m_pOrlSysApp == nullptr)
        return;
    const GLubyte* pText = gluErrorString(uiError);
    OrlSysApp::m_pOrlSysApp->PrintToConsole("<error> Shapefile - Polygon tessellation error: %s\n",
                                            pText != nullptr ? reinterpret_cast<const char*>(pText)
                                                             : "unknown");
}

namespace
{
// Sign of (r - p) × (q - p) from two single-precision products: exactly equal products give 0.
int Orientation(const OrlVec2& p, const OrlVec2& q, const OrlVec2& r)
{
    const float fLeft = (r.x - p.x) * (q.y - p.y);
    const float fRight = (r.y - p.y) * (q.x - p.x);
    return fLeft > fRight ? 1 : (fLeft < fRight ? -1 : 0);
}

bool InBox(const OrlVec2& p, const OrlVec2& a, const OrlVec2& b)
{
    // Meant for a point already known to be collinear with A and B; then lying in their bounding
    // box means lying on the segment.
    return p.x >= std::fmin(a.x, b.x) && p.x <= std::fmax(a.x, b.x) && p.y >= std::fmin(a.y, b.y) &&
           p.y <= std::fmax(a.y, b.y);
}

// Closed segments PQ and AB meet: crossing, touching at an end point, or overlapping.
bool SegmentsIntersect(const OrlVec2& p, const OrlVec2& q, const OrlVec2& a, const OrlVec2& b)
{
    const int o1 = Orientation(a, b, p), o2 = Orientation(a, b, q);
    const int o3 = Orientation(p, q, a), o4 = Orientation(p, q, b);
    if (o1 != 0 && o2 != 0 && o1 != o2 && o3 != 0 && o4 != 0 && o3 != o4)
        return true;
    return (o1 == 0 && InBox(p, a, b)) || (o2 == 0 && InBox(q, a, b)) || (o3 == 0 && InBox(a, p, q)) ||
           (o4 == 0 && InBox(b, p, q));
}

// Odd number of outline edges met by the segment from the point to a far point.
template <typename TOutline>
bool Inside(const OrlVec2& vecPoint, const std::vector<OrlVec2>& vPoints, const TOutline& outline)
{
    // The parity tells inside from outside only while this fixed far point lies outside the
    // outline. In the unit square, (0.5, 0.5) meets just the right edge, so 1 and inside; (-1,
    // 0.5) meets the left and right edges, so 2 and outside.
    const OrlVec2 vecFar(1000.0f, 0.0f);
    int nCrossings = 0;
    for (auto it = outline.begin(); it != outline.end(); ++it)
    {
        auto itNext = std::next(it);
        if (itNext == outline.end())
            itNext = outline.begin();
        if (SegmentsIntersect(vecPoint, vecFar, vPoints[std::size_t(*it)], vPoints[std::size_t(*itNext)]))
            ++nCrossings;
    }
    return (nCrossings % 2) != 0;
}

// The pivot sees corner k when its segment to k meets no outline edge but the two that end at k.
bool Visible(const std::vector<OrlVec2>& vPoints, const OrlVec2& vecPivot, std::size_t k)
{
    const std::size_t n = vPoints.size();
    for (std::size_t e = 0; e < n; ++e)
    {
        // Edges k and k - 1 touch the segment at corner k itself and would hide every corner; for
        // k = 0 and n = 4 they are 0 and 3.
        if (e == k || e == (k + n - 1) % n)
            continue;
        if (SegmentsIntersect(vecPivot, vPoints[k], vPoints[e], vPoints[(e + 1) % n]))
            return false;
    }
    return true;
}
} // namespace

void CTriangulateWithPivot::Process(std::vector<OrlVec2>& vPoints, std::vector<int>& vIndices, bool bPivot,
                                    const OrlVec2& vecPivot)
{
    vIndices.clear();
    const std::size_t n = vPoints.size();
    if (n < 3)
        return;

    if (bPivot)
    {
        std::vector<int> vOutline(n);
        for (std::size_t i = 0; i < n; ++i)
            vOutline[i] = static_cast<int>(i);
        std::size_t j = n;
        if (Inside(vecPivot, vPoints, vOutline))
        {
            float fBest = FLT_MAX;
            for (std::size_t i = 0; i < n; ++i)
            {
                const float d = (vPoints[i] - vecPivot).LengthSquared();
                if (d < fBest && Visible(vPoints, vecPivot, i))
                {
                    j = i;
                    fBest = d;
                }
            }
        }
        if (j < n) // a pivot outside, or one that sees no corner, is left out
        {
            const std::size_t prev = j == 0 ? n - 1 : j - 1;
            const std::size_t next = j == n - 1 ? 0 : j + 1;
            const bool bPrevVisible = Visible(vPoints, vecPivot, prev);
            const bool bNextVisible = Visible(vPoints, vecPivot, next);
            const float fPrev = (vPoints[prev] - vecPivot).LengthSquared();
            const float fNext = (vPoints[next] - vecPivot).LengthSquared();
            // The pivot goes into the edge to the nearer visible neighbour; a tie, or neither
            // being visible, selects the next one.
            const bool bUseNext =
                (bNextVisible && (!bPrevVisible || fNext <= fPrev)) || (!bNextVisible && !bPrevVisible);
            const int nj = static_cast<int>(j), nNext = static_cast<int>(next),
                      nPrev = static_cast<int>(prev);
            if (bUseNext)
            {
                // Inserting shifts every later corner up by one. In a square with j = 1 and next =
                // 2, the pivot becomes 2 and the old corner 2 becomes 3, so the triangle split off
                // between that edge and the pivot is (1, 3, 2). When next is 0 everything shifts,
                // j included.
                vPoints.insert(vPoints.begin() + std::ptrdiff_t(next), vecPivot);
                if (next > 0)
                    vIndices.insert(vIndices.end(), {nj, nNext + 1, nNext});
                else
                    vIndices.insert(vIndices.end(), {nj + 1, 1, 0});
            }
            else
            {
                // Here the pivot takes place j and corner j moves to j + 1, while the previous
                // corner keeps its index unless j is 0, when it moves from n - 1 to n.
                vPoints.insert(vPoints.begin() + std::ptrdiff_t(j), vecPivot);
                if (j > 0)
                    vIndices.insert(vIndices.end(), {nPrev, nj + 1, nj});
                else
                    vIndices.insert(vIndices.end(), {static_cast<int>(n), 1, 0});
            }
        }
    }

    // Ear clipping: each time, cut off the corner whose closing diagonal is shortest among those whose
    // midpoint lies inside what remains.
    std::list<int> lOutline;
    for (std::size_t i = 0; i < vPoints.size(); ++i)
        lOutline.push_back(static_cast<int>(i));
    // Each clip removes one corner and adds one triangle, and the last three corners form the
    // final one: 5 corners give 2 clips and 3 triangles.
    while (lOutline.size() > 3)
    {
        float fBest = FLT_MAX;
        auto itEar = lOutline.end();
        for (auto it = lOutline.begin(); it != lOutline.end(); ++it)
        {
            const int nPrev = it == lOutline.begin() ? lOutline.back() : *std::prev(it);
            const int nNext = std::next(it) == lOutline.end() ? lOutline.front() : *std::next(it);
            const OrlVec2& a = vPoints[std::size_t(nPrev)];
            const OrlVec2& b = vPoints[std::size_t(nNext)];
            const float d = (a - b).LengthSquared();
            if (d < fBest && Inside((a + b) * 0.5f, vPoints, lOutline))
            {
                itEar = it;
                fBest = d;
            }
        }
        // No diagonal qualified, as can happen with degenerate corners; leaving here keeps the
        // loop from running forever.
        if (itEar == lOutline.end())
            break;
        const int nPrev = itEar == lOutline.begin() ? lOutline.back() : *std::prev(itEar);
        const int nNext = std::next(itEar) == lOutline.end() ? lOutline.front() : *std::next(itEar);
        vIndices.insert(vIndices.end(), {nPrev, *itEar, nNext});
        lOutline.erase(itEar);
    }
    auto it = lOutline.begin();
    const int a = *it++, b = *it++, c = *it;
    vIndices.insert(vIndices.end(), {a, b, c});
}
