// The sketch canvas's strokes: the pointer's work in sketch coordinates, the hover search, finishing a
// stroke, the background picture's placement and the point-list operations the strokes and the
// generators share.
#include "ui/editing/CSketch.h"

#include "ui/widgets/GlViewFormat.h"

#include "framework/Orl3dCamera.h"
#include "framework/OrlSysApp.h"
#include "model/services/AppServices.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

using dvmodel::App;

namespace
{
// A vertex joins a stroke only this far (strictly) from the last one; hover reaches this far too.
constexpr float c_fVertexSpacing = 1.0f;
constexpr float c_fHoverReach = 1.0f;

// The direction of a step, unit length (a zero step stays zero), turned 90 degrees clockwise: (x, y)
// becomes (y, -x).
OrlVec2 SideNormal(const OrlVec2& vecStep)
{
    // A step of (3, 4) has the direction (0.6, 0.8) and gives the normal (0.8, -0.6).
    const OrlVec2 vecDirection = CSketch::UnitOrZero(vecStep);
    return OrlVec2(vecDirection.y, -vecDirection.x);
}

// The mean of the points with index in [i - w, i + w] that exist, and the end blend of the smoothing
// window: 1 at both ends (the drawn point kept), falling to 0 over a third of the points from each end,
// the same from either end.
OrlVec2 WindowMean(const std::vector<OrlVec2>& vPoints, int i, int w)
{
    // The window is cut off at the ends of the list, not padded: with ten points and w = 2, point
    // 0 is averaged over points 0 to 2 only.
    const int n = static_cast<int>(vPoints.size());
    OrlVec2 vecSum;
    int nCount = 0;
    for (int k = std::max(0, i - w); k <= std::min(n - 1, i + w); ++k)
    {
        vecSum += vPoints[static_cast<std::size_t>(k)];
        ++nCount;
    }
    return nCount > 0 ? vecSum / static_cast<float>(nCount) : vecSum;
}

// With n = 9 and e = 3 the blend runs 1, 2/3, 1/3 over points 0 to 2, is 0 for points 3 to 5, and
// runs 1/3, 2/3, 1 over points 6 to 8.
float EndBlend(int i, int n, int e)
{
    // e is 0 only for fewer than three points. The window half-width is 0 then too, so the mean is
    // the point itself and the blend makes no difference.
    if (e == 0)
        return 0.0f;
    if (i < e)
        return 1.0f - static_cast<float>(i) / static_cast<float>(e);
    if (i > n - 1 - e)
        return 1.0f - static_cast<float>(n - 1 - i) / static_cast<float>(e);
    return 0.0f;
}
} // namespace

CSketch::SLevelMaxes::SLevelMaxes()
{
    // The lowest finite float instead of 0, so that a maximum started from here also comes out
    // right when all values are negative.
    m_afMax.fill(-std::numeric_limits<float>::max());
}

CSketch::SProfile::SProfile() : m_vPoints(7) {}

// A negative level is raised to 0 first, since casting it to size_t would ask for an enormous
// vector.
CSketch::SCurveLevel::SCurveLevel(int nLevel) : m_vBundles(static_cast<std::size_t>(std::max(0, nLevel)))
{
    m_afMax.fill(-std::numeric_limits<float>::max());
}

CSketch::CSketch(QWidget* pParent) : QOpenGLWidget(pParent)
{
    // The ground line is the root of the stroke tree: 20 units long, centred on the origin. Its
    // distances, parameters and normals are set by hand because FinishLine, which computes lengths
    // and parameters, runs only on drawn strokes. The normal (0, -1) is what SideNormal gives for
    // a step to the right.
    SVertex sLeft;
    sLeft.m_vecPosition = OrlVec2(-10.0f, 0.0f);
    sLeft.m_vecNormal = OrlVec2(0.0f, -1.0f);
    SVertex sRight = sLeft;
    sRight.m_vecPosition = OrlVec2(10.0f, 0.0f);
    sRight.m_fDistance = 20.0f;
    sRight.m_fParameter = 1.0f;
    m_sGround.m_vVertices = {sLeft, sRight};
    m_sGround.m_fLength = 20.0f;
    setFormat(ViewSurfaceFormat(App() != nullptr ? App()->GetViewSampleCount() : 0));
    QSizePolicy cPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    cPolicy.setHeightForWidth(true);
    setSizePolicy(cPolicy);
    // Without tracking, Qt sends move events only while a button is held, and the hover point
    // would not follow a free pointer.
    setMouseTracking(true);
}

CSketch::~CSketch()
{
    // The textures belong to this canvas's context.
    if (context() != nullptr)
    {
        makeCurrent();
        m_cBackground.Release();
        m_cPaper.Release();
        m_cGraphite.Release();
        doneCurrent();
    }
}

void CSketch::SetBackgroundScale(float fScale)
{
    m_fBackgroundScale = std::max(fScale, c_fMinBackgroundScale);
}

// --- The pointer ---------------------------------------------------------------------------------------

void CSketch::TakeMousePosition(const QPointF& cLocal)
{
    // Nearest pixel, halves toward positive infinity.
    m_cPixel = QPoint(static_cast<int>(std::floor(cLocal.x() + 0.5)),
                      static_cast<int>(std::floor(cLocal.y() + 0.5)));
    m_vecMouse = SketchPoint(m_cPixel);
}

OrlVec2 CSketch::SketchPoint(const QPoint& cPixel)
{
    // Qt counts rows down from the top, the grid up from the bottom: with m_nHeight at 400, row
    // 100 goes in as 300. WidgetPixel applies the same flip on the way back.
    m_cGrid.SetMouseCoordinates(cPixel.x(), m_nHeight - cPixel.y());
    OrlVec2 vecPoint;
    m_cGrid.GetMouseCoordinates(vecPoint);
    return vecPoint;
}

QPoint CSketch::WidgetPixel(const OrlVec2& vecPoint) const
{
    int nX = 0;
    int nY = 0;
    m_cGrid.GetWindowCoordinates(vecPoint, nX, nY);
    return QPoint(nX, m_nHeight - nY);
}

void CSketch::mousePressEvent(QMouseEvent* pEvent)
{
    TakeMousePosition(pEvent->localPos());
    // The first middle-button move is measured from the press, not from wherever the pointer was
    // last seen.
    m_cPreviousPixel = m_cPixel;
    PressAt(m_vecMouse, (pEvent->buttons() & Qt::LeftButton) != 0);
    update();
}

void CSketch::PressAt(const OrlVec2& vecPoint, bool bLeft)
{
    m_vecMouse = vecPoint;
    m_vecPreviousMouse = vecPoint;
    if (!bLeft)
        return;
    // The hover of the last move stays unless a nearer stroke is found.
    FindHoverVertex(m_sGround);
    // A stroke can only grow out of the ground line or an earlier stroke; a press away from all of
    // them starts nothing.
    if (m_pHoverLine != nullptr)
        StartNewLine();
}

void CSketch::mouseMoveEvent(QMouseEvent* pEvent)
{
    TakeMousePosition(pEvent->localPos());
    // Panning comes first and returns, so a stroke gets no vertices and the hover is not searched
    // while the view slides under the pointer.
    if ((pEvent->buttons() & Qt::MiddleButton) != 0)
    {
        bool bTranslate = false;
        bool bRotate = false;
        bool bZoom = false;
        Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
        // The y difference is taken the other way round from x because the grid's y points up: a
        // drag from row 100 to row 90 pans by +10. The reversed setting negates both axes.
        if (!bTranslate)
            m_cGrid.PanGrid(m_cPixel.x() - m_cPreviousPixel.x(), m_cPreviousPixel.y() - m_cPixel.y());
        else
            m_cGrid.PanGrid(m_cPreviousPixel.x() - m_cPixel.x(), m_cPixel.y() - m_cPreviousPixel.y());
        m_vecPreviousMouse = m_vecMouse;
        m_cPreviousPixel = m_cPixel;
        update();
        return;
    }
    const bool bRepaint = MoveTo(m_vecMouse, (pEvent->buttons() & Qt::LeftButton) != 0);
    m_cPreviousPixel = m_cPixel;
    if (bRepaint)
        update();
}

// Returns whether a repaint is needed, which is false only when a hover search ends on the same
// line and point as before. A left drag that began away from any stroke also lands in the hover
// search, so it never starts a stroke halfway.
bool CSketch::MoveTo(const OrlVec2& vecPoint, bool bLeft)
{
    m_vecMouse = vecPoint;
    if (bLeft && m_pCurrentLine != nullptr)
    {
        AddVertexToLine();
    }
    else if (m_pCurrentLine == nullptr)
    {
        // The old hover is remembered for the comparison and then dropped, because FindHoverVertex
        // measures new candidates against whatever hover is still set.
        const SLine* pOldLine = m_pHoverLine;
        const OrlVec2 vecOldPoint = m_vecHoverPoint;
        KillHoverVertex();
        FindHoverVertex(m_sGround);
        if (m_pHoverLine == pOldLine && (pOldLine == nullptr || m_vecHoverPoint == vecOldPoint))
        {
            m_vecPreviousMouse = m_vecMouse;
            return false;
        }
    }
    m_vecPreviousMouse = m_vecMouse;
    return true;
}

void CSketch::mouseReleaseEvent(QMouseEvent* /*pEvent*/)
{
    Release();
    setCursor(Qt::ArrowCursor);
    update();
}

void CSketch::Release()
{
    // FinishLine dereferences m_pCurrentLine without a test of its own, so this check has to stay.
    if (m_pCurrentLine != nullptr)
        FinishLine();
}

void CSketch::mouseDoubleClickEvent(QMouseEvent* /*pEvent*/)
{
    update();
}

void CSketch::wheelEvent(QWheelEvent* pEvent)
{
    bool bTranslate = false;
    bool bRotate = false;
    bool bZoom = false;
    Orl3dCamera::GetReverseStates(bTranslate, bRotate, bZoom);
    // A usual wheel notch reports 120, which becomes a zoom step of 30.
    float fDelta = static_cast<float>(pEvent->angleDelta().y()) * 0.25f;
    if (bZoom)
        fDelta = -fDelta;
    m_cGrid.CursorZoom(0, static_cast<int>(fDelta));
    update();
}

// --- Strokes -------------------------------------------------------------------------------------------

void CSketch::StartNewLine()
{
    if (m_pHoverLine == nullptr)
        return;
    // The parent owns the new stroke through a unique_ptr, so the stroke's address stays put when
    // the child vector grows. The raw parent, hover and current-line pointers depend on that.
    SLine* pParent = m_pHoverLine;
    pParent->m_vChildren.push_back(std::make_unique<SLine>());
    SLine* pLine = pParent->m_vChildren.back().get();
    pLine->m_pParent = pParent;
    pLine->m_nAnchorSegment = m_nHoverSegment;
    pLine->m_fAnchorFraction = m_fHoverFraction;
    pLine->m_nLevel = pParent->m_nLevel + 1;
    // On the ground line: 0 at its middle, 1 at either end.
    pLine->m_fPositionOnParent =
        pParent == &m_sGround ? std::fabs(m_fHoverParameter - 0.5f) * 2.0f : m_fHoverParameter;
    SVertex sFirst;
    // The stroke starts at the hover point, not at the pointer, so that it touches its parent. The
    // normal (1, 0) is that of a step straight up and holds until AddVertexToLine replaces it with
    // the second vertex.
    sFirst.m_vecPosition = m_vecHoverPoint;
    sFirst.m_vecNormal = OrlVec2(1.0f, 0.0f);
    pLine->m_vVertices.push_back(sFirst);
    m_pCurrentLine = pLine;
}

void CSketch::AddVertexToLine()
{
    if (m_pCurrentLine == nullptr || m_pCurrentLine->m_vVertices.empty())
        return;
    std::vector<SVertex>& vVertices = m_pCurrentLine->m_vVertices;
    if ((m_vecMouse - vVertices.back().m_vecPosition).Length() <= c_fVertexSpacing)
        return;
    const OrlVec2 vecNormal = SideNormal(m_vecMouse - vVertices.back().m_vecPosition);
    // The vertex that was last now has a neighbour on both sides, so its normal is taken across
    // them; a first vertex has only the step leaving it. After (0, 0) and (0, 2), adding (2, 2)
    // gives the middle vertex the normal of the step (2, 2), about (0.71, -0.71).
    if (vVertices.size() < 2)
        vVertices.back().m_vecNormal = vecNormal;
    else
        vVertices.back().m_vecNormal = SideNormal(m_vecMouse - vVertices[vVertices.size() - 2].m_vecPosition);
    SVertex sVertex;
    sVertex.m_vecPosition = m_vecMouse;
    sVertex.m_vecNormal = vecNormal;
    vVertices.push_back(sVertex);
}

void CSketch::FinishLine()
{
    SLine& sLine = *m_pCurrentLine;
    // The drawn vertices keep their positions; smoothing works on a copy with one point per
    // vertex, so index i means the same point in both. The result of the first pass is kept apart
    // from that of the second.
    sLine.m_vSmoothed.clear();
    for (const SVertex& sVertex : sLine.m_vVertices)
        sLine.m_vSmoothed.push_back(sVertex.m_vecPosition);
    AverageVectorHonoringEdges(sLine.m_vSmoothed);
    sLine.m_vSmoothedOnce = sLine.m_vSmoothed;
    AverageVectorHonoringEdges(sLine.m_vSmoothed);
    sLine.m_fLength = 0.0f;
    for (std::size_t i = 0; i < sLine.m_vVertices.size(); ++i)
    {
        if (i > 0)
            sLine.m_fLength += (sLine.m_vSmoothed[i] - sLine.m_vSmoothed[i - 1]).Length();
        // Distances follow the twice-smoothed curve, not the drawn one. Smoothed points (0, 0),
        // (0, 3), (4, 3) give distances 0, 3, 7 and then parameters 0, 3/7, 1.
        sLine.m_vVertices[i].m_fDistance = sLine.m_fLength;
    }
    // A click without a drag leaves a single vertex and length 0, so the division is skipped.
    if (sLine.m_fLength > 0.0f)
        for (SVertex& sVertex : sLine.m_vVertices)
            sVertex.m_fParameter = sVertex.m_fDistance / sLine.m_fLength;
    m_pCurrentLine = nullptr;
}

// Searches this line and then, recursively, its children, improving on the hover already set. The
// caller decides whether to clear that first: MoveTo does, PressAt does not. As children come
// after their parent, a pointer equally near to both picks the child.
void CSketch::FindHoverVertex(SLine& sLine)
{
    const std::vector<SVertex>& v = sLine.m_vVertices;
    // A candidate within reach is taken unless the present hover point is nearer: a tie goes to the later.
    const auto fnConsider = [&](const OrlVec2& vecCandidate, int nSegment)
    {
        const float fDistance = (vecCandidate - m_vecMouse).Length();
        if (fDistance >= c_fHoverReach ||
            (m_pHoverLine != nullptr && (m_vecHoverPoint - m_vecMouse).Length() < fDistance))
            return;
        m_pHoverLine = &sLine;
        m_vecHoverPoint = vecCandidate;
        m_nHoverSegment = nSegment;
        m_fHoverParameter = 0.0f;
        m_fHoverFraction = 0.0f;
        // A one-vertex stroke has no edge, so segment, parameter and fraction stay 0 and
        // v[nSegment + 1] is not read.
        if (v.size() < 2)
            return;
        const OrlVec2 vecEdge = v[nSegment + 1].m_vecPosition - v[nSegment].m_vecPosition;
        const float fEdge = vecEdge.Length();
        if (fEdge > 0.0f && sLine.m_fLength > 0.0f)
        {
            // The fraction is the place within the segment, the parameter the place along the
            // whole line. A hit at x = -5 on the ground line gives 5 / 20 = 0.25 for both, which
            // StartNewLine turns into a position of 0.5 on the parent.
            m_fHoverFraction = (vecCandidate - v[nSegment].m_vecPosition).Length() / fEdge;
            m_fHoverParameter = v[nSegment].m_fParameter +
                                (v[nSegment + 1].m_fParameter - v[nSegment].m_fParameter) * m_fHoverFraction;
        }
    };
    if (v.size() == 1)
    {
        fnConsider(v[0].m_vecPosition, 0);
    }
    else
    {
        // Written as i + 1 < size because size - 1 would wrap around for an empty list.
        for (std::size_t i = 0; i + 1 < v.size(); ++i)
        {
            const OrlVec2& vecA = v[i].m_vecPosition;
            const OrlVec2 vecEdge = v[i + 1].m_vecPosition - vecA;
            // Projects the pointer onto the edge, with the division left until it is needed. For
            // an edge from (0, 0) to (4, 0) and the pointer at (1, 0.5), fS is 4 and fSquared 16,
            // so the candidate is (1, 0). An edge of zero length has both at 0 and takes the first
            // branch, which avoids 0 / 0.
            const float fS = vecEdge.Dot(m_vecMouse - vecA);
            const float fSquared = vecEdge.LengthSquared();
            OrlVec2 vecCandidate = vecA;
            if (fS >= fSquared)
                vecCandidate = v[i + 1].m_vecPosition;
            else if (fS > 0.0f)
                vecCandidate = vecA + vecEdge * (fS / fSquared);
            fnConsider(vecCandidate, static_cast<int>(i));
        }
    }
    for (const std::unique_ptr<SLine>& pChild : sLine.m_vChildren)
        FindHoverVertex(*pChild);
}

// --- Background picture --------------------------------------------------------------------------------

bool CSketch::SetBackgroundImage(const std::string& strPath)
{
    // Before the canvas is first shown it has no context to load into: the picture waits for the context
    // (initializeGL), and the placement set in between (the pad's stored one) stays.
    if (context() == nullptr)
    {
        // The true returned here means only that the path was noted; whether the file loads is not
        // known yet.
        m_strPendingBackground = strPath;
        return true;
    }
    return LoadBackground(strPath, true);
}

std::string CSketch::GetBackgroundPath() const
{
    // A waiting path takes precedence, so the caller gets back the picture last asked for even
    // before it is loaded.
    return m_strPendingBackground.empty() ? m_strBackgroundPath : m_strPendingBackground;
}

bool CSketch::LoadBackground(const std::string& strPath, bool bResetPlacement)
{
    // initializeGL calls with the context current, and leaves it so.
    const bool bCurrent = QOpenGLContext::currentContext() == context();
    if (!bCurrent)
        makeCurrent();
    m_cBackground.Release();
    const bool bLoaded = m_cBackground.LoadFromFile(strPath, true);
    if (!bCurrent)
        doneCurrent();
    if (!bLoaded || !m_cBackground.IsValid())
    {
        if (App() != nullptr)
            App()->PrintToConsole("<error> Failed to load '%s'.\n", strPath.c_str());
        return false;
    }
    m_strBackgroundPath = strPath;
    if (m_cBackground.GetWidth() != 0)
    {
        if (bResetPlacement)
        {
            m_vecBackgroundOffset = OrlVec2();
            m_fBackgroundScale = 1.0f;
        }
        // The picture is always 40 units wide and its height follows the aspect ratio: 800 x 600
        // pixels become 40 x 30. The width test above keeps the division from meeting 0.
        m_fBackgroundWidth = 40.0f;
        m_fBackgroundHeight = 40.0f * static_cast<float>(m_cBackground.GetHeight()) /
                              static_cast<float>(m_cBackground.GetWidth());
    }
    return true;
}

// --- Point lists ---------------------------------------------------------------------------------------

void CSketch::SmoothHonoringEdges(std::vector<OrlVec2>& vPoints, bool bBothAxes)
{
    // Means are read from an untouched copy; working in place would feed points already smoothed
    // into the windows of later ones.
    const std::vector<OrlVec2> vSource = vPoints;
    const int n = static_cast<int>(vSource.size());
    // With 15 points, w is 3 and e is 5: point 0 stays as drawn, point 1 keeps 0.8 of its offset
    // from the mean, and point 7 becomes the plain mean of points 4 to 10. Below five points w is
    // 0, so the list keeps its shape.
    const int w = n / 5;
    const int e = n / 3;
    for (int i = 0; i < n; ++i)
    {
        const OrlVec2 vecMean = WindowMean(vSource, i, w);
        const float fBlend = EndBlend(i, n, e);
        const OrlVec2& vecDrawn = vSource[static_cast<std::size_t>(i)];
        OrlVec2& vecPoint = vPoints[static_cast<std::size_t>(i)];
        vecPoint.y = vecMean.y + (vecDrawn.y - vecMean.y) * fBlend;
        if (bBothAxes)
            vecPoint.x = vecMean.x + (vecDrawn.x - vecMean.x) * fBlend;
    }
}

void CSketch::AverageVectorHonoringEdges(std::vector<OrlVec2>& vPoints)
{
    SmoothHonoringEdges(vPoints, true);
}

// Averages y over each point and its direct neighbours and leaves x alone. The end points have one
// neighbour and do move, unlike in the edge-honouring versions: y values 0, 3, 9 become 1.5, 4, 6.
void CSketch::AverageVector(std::vector<OrlVec2>& vPoints)
{
    const std::vector<OrlVec2> vSource = vPoints;
    const std::size_t n = vSource.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        float fSum = vSource[i].y;
        int nCount = 1;
        if (i > 0)
        {
            fSum += vSource[i - 1].y;
            ++nCount;
        }
        if (i + 1 < n)
        {
            fSum += vSource[i + 1].y;
            ++nCount;
        }
        vPoints[i].y = fSum / static_cast<float>(nCount);
    }
}

void CSketch::SmoothVector(std::vector<OrlVec2>& vPoints)
{
    // Only y is smoothed, so the points keep their x spacing.
    SmoothHonoringEdges(vPoints, false);
}

OrlVec2 CSketch::UnitOrZero(const OrlVec2& vec)
{
    const float fLength = vec.Length();
    // A zero vector comes back as it is instead of turning into NaN; SideNormal and
    // GetNormalizedAverageDirection rely on this.
    return fLength > 0.0f ? vec / fLength : vec;
}

OrlVec2 CSketch::GetNormalizedAverageDirection(const std::vector<OrlVec2>& vPoints, int nFirst, int nLast)
{
    if (nLast < nFirst)
        return OrlVec2();
    const int n = static_cast<int>(vPoints.size());
    OrlVec2 vecSum;
    // Segment k joins points k and k + 1, and segments outside the list are left out. The steps
    // are summed at full length, so longer ones weigh more and the inner points cancel: nFirst = 1
    // and nLast = 2 give the direction from point 1 to point 3. If nothing is summed, or the ends
    // coincide, the result is zero.
    for (int k = std::max(nFirst, 0) + 1; k <= nLast + 1 && k < n; ++k)
        vecSum += vPoints[static_cast<std::size_t>(k)] - vPoints[static_cast<std::size_t>(k - 1)];
    return UnitOrZero(vecSum);
}
