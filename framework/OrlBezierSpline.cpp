/*
 * Keeps a curve in three linked forms: control points, the Bezier polygon derived from them, and a
 * table of values that evaluation reads. AddControlPoint extends points and polygon together, and
 * editing methods call MarkChanged, which marks derived data stale and draws a new revision. The
 * next evaluation that finds the table stale enters the critical section, where RebuildTableLocked
 * either records one of four simple shapes in the short-cut or samples the polygon into the table.
 * Readers test the stale flag, then the short-cut, then the table, and the builder's stores are
 * ordered to suit. In drawing mode the flow reverses: the table is edited directly, and leaving
 * the mode fits new control points to it.
 */
#include "framework/OrlBezierSpline.h"

#include "framework/CPointSpline.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <iterator>

namespace
{
// Source of curve revisions: every new shape of every curve takes the next number, so a revision
// names one shape of one curve for the whole run.
std::atomic<uint64_t> g_uiNextRevision{1};

uint64_t NewRevision()
{
    // Relaxed order is enough because only the uniqueness of the number matters; the counter
    // orders no other data. It starts at 1, which leaves 0 free to mean "no curve".
    return g_uiNextRevision.fetch_add(1, std::memory_order_relaxed);
}

// One control point as AddControlPoint takes it. The tangent need not have unit length, as (0.1,
// 0.98) in Round shows, because AddControlPoint normalises it.
struct SPresetPoint
{
    float fX, fY;
    float fTangentX, fTangentY;
    float fLength;
};

struct SPreset
{
    const char* szName;
    std::vector<SPresetPoint> vPoints;
};

// Control points of each preset, indexed by EPreset; Custom has none.
const std::vector<SPreset>& Presets()
{
    // SelectPreset and PresetName index this list directly with the enum value, so the entries
    // must stay in the order of EPreset and number PRESET_COUNT. As a function-local static it is
    // built once, on first use, even when several threads arrive together.
    static const std::vector<SPreset> s_vPresets = {
        {"Custom", {}},
        {"Max", {{0, 1, 1, 0, 0}, {1, 1, 1, 0, 0}}},
        {"Min", {{0, 0, 1, 0, 0}, {1, 0, 1, 0, 0}}},
        {"Half", {{0, 0.5f, 1, 0, 0}, {1, 0.5f, 1, 0, 0}}},
        {"Linear growth", {{0, 0, 1, 0, 0}, {1, 1, 1, 0, 0}}},
        {"Linear decay", {{0, 1, 1, 0, 0}, {1, 0, 1, 0, 0}}},
        {"Exp growth", {{0, 0, 1, 0, 0.5f}, {1, 1, 0.25f, 1, 0.75f}}},
        {"Exp decay", {{0, 1, 0.25f, -1, 0.5f}, {1, 0, 1, 0, 0.5f}}},
        {"Rise", {{0, 0, 1, 0, 0}, {1, 0.5f, 1, 0, 0}}},
        {"Droop", {{0, 1, 1, 0, 0}, {1, 0.5f, 1, 0, 0}}},
        {"Round", {{0, 0, 0.1f, 0.98f, 0.25f}, {0.5f, 1, 1, 0, 0.4f}, {1, 0, 0.1f, -0.98f, 0.25f}}},
        {"Bell", {{0, 0, 1, 0, 0.5f}, {0.5f, 1, 1, 0, 0.2f}, {1, 0, 1, 0, 0.5f}}},
        {"S-Curve", {{0, 0, 1, 0, 0.45f}, {1, 1, 1, 0, 0.45f}}},
        {"Conical", {{0, 0, 0.11f, 0.99f, 0.1f}, {0.2f, 1, 1, 0, 0.2f}, {1, 0, 0.707f, -0.707f, 0.1f}}},
        {"Fade in/out",
         {{0, 0, 1, 0, 0.1f}, {0.2f, 1, 1, 0, 0.1f}, {0.8f, 1, 1, 0, 0.1f}, {1, 0, 1, 0, 0.1f}}},
        {"Season - blossom", {{0, 1, 1, 0, 0}, {0.05f, 1, 1, 0, 0}, {0.1f, 0, 1, 0, 0}, {1, 0, 1, 0, 0}}},
        {"Season - spring", {{0, 1, 1, 0, 0}, {0.075f, 1, 1, 0, 0}, {0.15f, 0, 1, 0, 0}, {1, 0, 1, 0, 0}}},
        {"Season - summer",
         {{0, 0, 1, 0, 0},
          {0.075f, 0, 1, 0, 0},
          {0.15f, 1, 1, 0, 0},
          {0.35f, 1, 1, 0, 0},
          {0.5f, 0, 1, 0, 0},
          {1, 0, 1, 0, 0}}},
        {"Season - transition to autumn",
         {{0, 0, 1, 0, 0}, {0.5f, 0, 1, 0, 0}, {0.575f, 1, 1, 0, 0}, {0.75f, 0, 1, 0, 0}, {1, 0, 1, 0, 0}}},
        {"Season - autumn",
         {{0, 0, 1, 0, 0},
          {0.6f, 0, 1, 0, 0},
          {0.65f, 1, 1, 0, 0},
          {0.75f, 1, 1, 0, 0},
          {0.8f, 0, 1, 0, 0},
          {1, 0, 1, 0, 0}}},
        {"Season - dead", {{0, 0, 1, 0, 0}, {0.825f, 0, 1, 0, 0}, {1, 1, 1, 0, 0}}},
        {"Resolution - standard",
         {{0, 1, 1, 0, 0}, {0.333f, 0.75f, 1, 0, 0}, {0.667f, 0.5f, 1, 0, 0}, {1, 0.25f, 1, 0, 0}}},
        {"Resolution - aggressive",
         {{0, 1, 1, 0, 0}, {0.333f, 0.667f, 1, 0, 0}, {0.667f, 0.333f, 1, 0, 0}, {1, 0, 1, 0, 0}}},
        {"Resolution - draft knockout",
         {{0, 0, 1, 0, 0}, {0.333f, 0, 1, 0, 0}, {0.667f, 0, 1, 0, 0}, {1, 0.5f, 1, 0, 0}}},
    };
    return s_vPresets;
}

bool IsNear(float a, float b)
{
    // The tolerance is absolute, which suits coordinates of the order of 1. A NaN on either side
    // compares false and so counts as not near.
    return std::fabs(a - b) < 1e-5f;
}

// A handle that lies on the straight line of slope fSlope through its point: it coincides with the point
// or leaves it at that slope.
bool HandleOnLine(const OrlVec2& vecPoint, const OrlVec2& vecHandle, float fSlope)
{
    // Dividing by a near-zero x difference is avoided here. A handle straight above its point is
    // therefore rejected whatever the slope, while one that coincides with the point is accepted.
    if (IsNear(vecHandle.x, vecPoint.x))
        return IsNear(vecHandle.y, vecPoint.y);
    return IsNear((vecHandle.y - vecPoint.y) / (vecHandle.x - vecPoint.x), fSlope);
}

OrlVec2 Lerp2(const OrlVec2& a, const OrlVec2& b, float u)
{
    return a + (b - a) * u;
}

// The direction of vec with unit length; a zero direction stays zero. Computed in double, so that even
// the smallest directions come out of unit length to a float's precision (within 1 FLT_EPSILON of 1
// squared). A direction that is of unit length to that precision already comes back unchanged: normalising
// it again could move it by a rounding step, and a curve read back from its document would then differ
// from the curve that was written.
OrlVec2 Normalized(OrlVec2 vec)
{
    const double dX = vec.x;
    const double dY = vec.y;
    // The square of even the smallest float is representable in double, so the sum is zero only
    // for a true zero vector and the division further down is never by zero.
    const double dLengthSquared = dX * dX + dY * dY;
    if (dLengthSquared == 0.0 || std::fabs(dLengthSquared - 1.0) <= 2.0 * FLT_EPSILON)
        return vec;
    const double dLength = std::sqrt(dLengthSquared);
    return OrlVec2(static_cast<float>(dX / dLength), static_cast<float>(dY / dLength));
}

// x clamped to [0, 1]; NaN gives 0.
float ClampUnit(float x)
{
    // The negated test is what catches NaN: every comparison with NaN is false, so a plain x <= 0
    // would let it through to the int conversion in TableAt.
    if (!(x > 0.0f))
        return 0.0f;
    return x > 1.0f ? 1.0f : x;
}

// Strictly increasing x over 1001 raw samples, the first above -1e-5.
bool IsSingleValued(const OrlBezierSpline& cCurve)
{
    // Starting just below zero lets a first sample at exactly 0 pass. With fewer than two control
    // points every sample is (0, 0), so the first passes and the second fails, which gives false.
    float fPrevious = -1e-5f;
    for (int k = 0; k <= 1000; ++k)
    {
        const float fX = cCurve.EvaluateRawPoint(static_cast<float>(k) / 1000.0f).x;
        // Negated so that a NaN x fails the test too.
        if (!(fX > fPrevious))
            return false;
        fPrevious = fX;
    }
    return true;
}

// printf's "%4.2f" with '.' whatever the locale.
void AppendFixed2(std::string& strText, float fValue)
{
    // The longest finite float in this format has a sign, 39 digits, a point and two decimals, 43
    // characters, so the conversion cannot run out of room.
    char acText[64];
    const auto result = std::to_chars(acText, acText + sizeof(acText), fValue, std::chars_format::fixed, 2);
    const size_t nLength = static_cast<size_t>(result.ptr - acText);
    // A finite number has at least four characters here, such as "0.50", so the padding only
    // affects "inf" and "nan", which become " inf" and " nan".
    if (nLength < 4)
        strText.append(4 - nLength, ' ');
    strText.append(acText, nLength);
}
} // namespace

// Compares field by field to give the strict ordering that std::map needs. Every field has to take
// part: two keys that differ only in an omitted one would count as equal and share a cached
// result.
bool OrlBezierSpline::SDistributionCache::operator<(const SDistributionCache& other) const
{
    if (m_uiCount != other.m_uiCount)
        return m_uiCount < other.m_uiCount;
    if (m_uiOtherRevision != other.m_uiOtherRevision)
        return m_uiOtherRevision < other.m_uiOtherRevision;
    if (m_bInvert != other.m_bInvert)
        return m_bInvert < other.m_bInvert;
    return m_bHighQuality < other.m_bHighQuality;
}

OrlBezierSpline::OrlBezierSpline()
    : m_bTableStale(true), m_bAreaStale(true), m_fArea(0.0f), m_fMinValue(0.0f), m_fMaxValue(1.0f),
      m_eShortCut(0), m_bDrawingMode(false), m_uiRevision(NewRevision())
{
}

// Delegates to the default constructor first so that the atomics and flags hold values before
// CopyFrom stores into them. The copy is written by hand because std::atomic members cannot be
// copied.
OrlBezierSpline::OrlBezierSpline(const OrlBezierSpline& other) : OrlBezierSpline()
{
    CopyFrom(other);
}

OrlBezierSpline& OrlBezierSpline::operator=(const OrlBezierSpline& other)
{
    // CopyFrom on the curve itself would empty its cache and draw a new revision although the
    // shape had not changed.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

OrlBezierSpline::~OrlBezierSpline() = default;

// Takes over the derived data together with its stale flags, so a copy of an already tabulated
// curve can be evaluated without a rebuild. The flags are stored after the data they describe.
void OrlBezierSpline::CopyFrom(const OrlBezierSpline& other)
{
    m_vControlPoints = other.m_vControlPoints;
    m_mapDistributionCache.clear();
    m_vBezierPoints = other.m_vBezierPoints;
    m_vEvenlySpacedPoints = other.m_vEvenlySpacedPoints;
    m_fArea = other.m_fArea;
    m_fMinValue = other.m_fMinValue;
    m_fMaxValue = other.m_fMaxValue;
    m_eShortCut.store(other.m_eShortCut.load(std::memory_order_acquire), std::memory_order_release);
    m_bDrawingMode = other.m_bDrawingMode;
    m_bAreaStale.store(other.m_bAreaStale.load(std::memory_order_acquire), std::memory_order_release);
    m_bTableStale.store(other.m_bTableStale.load(std::memory_order_acquire), std::memory_order_release);
    // The copy needs a revision of its own: distributions cached under the number this curve had
    // before belong to its former shape.
    m_uiRevision = NewRevision();
    if (m_vControlPoints.size() < 2)
        SelectPreset(PRESET_MAX);
}

OrlBezierSpline OrlBezierSpline::Curve(float fY0, float fLength0, float fY1, float fLength1)
{
    OrlBezierSpline cCurve;
    cCurve.AddControlPoint(OrlVec2(0.0f, fY0), OrlVec2(1.0f, 0.0f), fLength0);
    cCurve.AddControlPoint(OrlVec2(1.0f, fY1), OrlVec2(1.0f, 0.0f), fLength1);
    return cCurve;
}

// Pass false when the table itself was edited and is already current, as in drawing mode. The area
// and the revision change in either case, because both depend on the values however they were
// produced.
void OrlBezierSpline::MarkChanged(bool bTable)
{
    m_uiRevision = NewRevision();
    m_bAreaStale.store(true, std::memory_order_release);
    if (bTable)
        m_bTableStale.store(true, std::memory_order_release);
}

// Leaves the drawing-mode flag alone, which is why Clear resets it separately. The minimum and
// maximum also keep their old values until a table is built or a shape recognised.
void OrlBezierSpline::ResetShape()
{
    m_vControlPoints.clear();
    m_vBezierPoints.clear();
    m_vEvenlySpacedPoints.clear();
    m_fArea = 0.0f;
    m_eShortCut.store(0, std::memory_order_release);
    MarkChanged(true);
}

void OrlBezierSpline::Clear()
{
    m_bDrawingMode = false;
    ResetShape();
}

// Keeps the polygon at 3n - 2 entries: the first point adds one and each later point adds three.
// For S-Curve, points (0, 0) and (1, 1) with direction (1, 0) and length 0.45 give the polygon (0,
// 0), (0.45, 0), (0.55, 1), (1, 1).
void OrlBezierSpline::AddControlPoint(OrlVec2 vecPos, OrlVec2 vecTangent, float fLength)
{
    const SControlPoint sPoint{vecPos, Normalized(vecTangent), fLength};
    if (!m_vControlPoints.empty())
    {
        // This reference points into m_vControlPoints, so both handles must be computed before the
        // push_back into that vector, which may move its storage.
        const SControlPoint& sPrevious = m_vControlPoints.back();
        m_vBezierPoints.push_back(sPrevious.m_vecPos + sPrevious.m_vecTangent * sPrevious.m_fLength);
        m_vBezierPoints.push_back(sPoint.m_vecPos - sPoint.m_vecTangent * sPoint.m_fLength);
    }
    m_vControlPoints.push_back(sPoint);
    m_vBezierPoints.push_back(sPoint.m_vecPos);
    m_vEvenlySpacedPoints.clear();
    MarkChanged(true);
}

void OrlBezierSpline::SelectPreset(EPreset ePreset)
{
    if (ePreset == PRESET_CUSTOM && m_vControlPoints.size() >= 2)
        return;
    // Custom arrives here only for a curve with fewer than two points. It has no points of its own
    // to load, so it falls back to Max along with numbers outside the enum.
    if (ePreset <= PRESET_CUSTOM || ePreset >= PRESET_COUNT)
        ePreset = PRESET_MAX;
    ResetShape();
    for (const SPresetPoint& sPoint : Presets()[static_cast<size_t>(ePreset)].vPoints)
        AddControlPoint(OrlVec2(sPoint.fX, sPoint.fY), OrlVec2(sPoint.fTangentX, sPoint.fTangentY),
                        sPoint.fLength);
}

std::string OrlBezierSpline::PresetName(EPreset ePreset)
{
    // The enum has a fixed underlying type and can carry any int, so the range is checked before
    // indexing. Custom is allowed here, unlike in SelectPreset, because it does have a name.
    if (ePreset < PRESET_CUSTOM || ePreset >= PRESET_COUNT)
        return std::string();
    return Presets()[static_cast<size_t>(ePreset)].szName;
}

// Builds each candidate in a scratch curve, so a failed attempt leaves this one untouched. Moving
// the end to the start is tried first and wins when both would work: Linear decay, from (0, 1) to
// (1, 0), becomes flat at 1. A curve with fewer than two points counts as cyclical already.
bool OrlBezierSpline::MakeCyclical()
{
    if (m_vControlPoints.size() < 2)
        return true;
    const SControlPoint sFirst = m_vControlPoints.front();
    const SControlPoint sLast = m_vControlPoints.back();

    OrlBezierSpline cEndAtStart;
    for (size_t i = 0; i + 1 < m_vControlPoints.size(); ++i)
        cEndAtStart.AddControlPoint(m_vControlPoints[i].m_vecPos, m_vControlPoints[i].m_vecTangent,
                                    m_vControlPoints[i].m_fLength);
    cEndAtStart.AddControlPoint(OrlVec2(1.0f, sFirst.m_vecPos.y), sFirst.m_vecTangent, sFirst.m_fLength);
    // The leading :: selects the sampling helper; the plain name would find the member function,
    // which takes no argument. Assigning the scratch curve also turns drawing mode off, because
    // the scratch curve is not in it.
    if (::IsSingleValued(cEndAtStart))
    {
        *this = cEndAtStart;
        return true;
    }

    OrlBezierSpline cStartAtEnd;
    cStartAtEnd.AddControlPoint(OrlVec2(0.0f, sLast.m_vecPos.y), sLast.m_vecTangent, sLast.m_fLength);
    for (size_t i = 1; i < m_vControlPoints.size(); ++i)
        cStartAtEnd.AddControlPoint(m_vControlPoints[i].m_vecPos, m_vControlPoints[i].m_vecTangent,
                                    m_vControlPoints[i].m_fLength);
    if (::IsSingleValued(cStartAtEnd))
    {
        *this = cStartAtEnd;
        return true;
    }
    return false;
}

bool OrlBezierSpline::Lerp(OrlBezierSpline* pA, OrlBezierSpline* pB, float t)
{
    if (pA == nullptr || pB == nullptr)
        return false;
    const int eShortCut = GetShortCut();
    // When all three curves are already recognised as the same shape, blending would give that
    // shape again, so the points, table and revision are left as they are. Short-cuts are 0 until
    // a table request has recognised the shape, so freshly edited curves take the long way.
    if (eShortCut != 0 && eShortCut == pA->GetShortCut() && eShortCut == pB->GetShortCut())
        return true;
    const size_t nCount = m_vControlPoints.size();
    // The counts are compared before ResetShape, so a mismatch loses nothing.
    if (pA->m_vControlPoints.size() != nCount || pB->m_vControlPoints.size() != nCount)
        return false;
    // Copies: pA or pB may be this curve.
    const std::vector<SControlPoint> vA = pA->m_vControlPoints;
    const std::vector<SControlPoint> vB = pB->m_vControlPoints;
    ResetShape();
    for (size_t i = 0; i < nCount; ++i)
    {
        // The factor t is not clamped, so values outside [0, 1] extrapolate. AddControlPoint
        // normalises the blended direction: (1, 0) and (0, 1) at t = 0.5 give (0.5, 0.5), stored
        // as about (0.707, 0.707). Exactly opposite directions cancel to zero at that t and stay
        // zero.
        AddControlPoint(Lerp2(vA[i].m_vecPos, vB[i].m_vecPos, t),
                        Lerp2(vA[i].m_vecTangent, vB[i].m_vecTangent, t),
                        vA[i].m_fLength + (vB[i].m_fLength - vA[i].m_fLength) * t);
    }
    return true;
}

void OrlBezierSpline::SetDrawingMode(bool bDraw)
{
    if (bDraw == m_bDrawingMode)
        return;
    if (bDraw)
    {
        m_fArea = 0.0f;
        m_eShortCut.store(0, std::memory_order_release);
        // The order matters. Marking the table stale forces a rebuild from the control points,
        // passing false demands a real table even for a simple shape, and the mode flag is set
        // last because CreateEvenlySpacedPoints returns at once while it is set.
        MarkChanged(true);
        CreateEvenlySpacedPoints(false);
        m_bDrawingMode = true;
        return;
    }

    // Cleared before fitting so that the next evaluation can rebuild the table, whether from the
    // fitted points or from the old ones.
    m_bDrawingMode = false;
    std::vector<OrlVec3> vDrawn;
    vDrawn.reserve(m_vEvenlySpacedPoints.size());
    for (const OrlVec2& vecEntry : m_vEvenlySpacedPoints)
        vDrawn.emplace_back(vecEntry.x, vecEntry.y, 0.0f);
    CPointSpline cFit;
    cFit.Fit(vDrawn, 0.02f, CPointSpline::POINT_STYLE_SMOOTH, false);
    if (!SetFromFittedPolygon(cFit.GetPoints()))
    {
        // Nothing to fit (an empty or degenerate table): back to the control points the curve had.
        m_vEvenlySpacedPoints.clear();
        m_fArea = 0.0f;
        m_eShortCut.store(0, std::memory_order_release);
        MarkChanged(true);
    }
}

bool OrlBezierSpline::SetDrawnPoint(int nIndex, const OrlVec2& vecPoint)
{
    if (!m_bDrawingMode || nIndex < 0 || nIndex >= static_cast<int>(m_vEvenlySpacedPoints.size()))
        return false;
    // The minimum and maximum are not updated here; FinishDrawnPoints takes them over the whole
    // table after a run of edits.
    m_vEvenlySpacedPoints[static_cast<size_t>(nIndex)] = vecPoint;
    MarkChanged(false);
    return true;
}

void OrlBezierSpline::FinishDrawnPoints()
{
    if (!m_bDrawingMode)
        return;
    float fMin = FLT_MAX;
    float fMax = -FLT_MAX;
    for (const OrlVec2& vecEntry : m_vEvenlySpacedPoints)
    {
        if (!std::isfinite(vecEntry.y))
            continue;
        fMin = std::min(fMin, vecEntry.y);
        fMax = std::max(fMax, vecEntry.y);
    }
    // The starting values are still crossed only when no finite entry was found, which includes an
    // empty table; the range then becomes 0 to 0.
    if (fMin > fMax)
    {
        fMin = 0.0f;
        fMax = 0.0f;
    }
    m_fMinValue = fMin;
    m_fMaxValue = fMax;
    m_eShortCut.store(0, std::memory_order_release);
    MarkChanged(false);
}

bool OrlBezierSpline::SetFromFittedPolygon(const std::vector<OrlVec3>& vFitted)
{
    // Four entries are the smallest cubic polygon: a curve point, two handles and another curve
    // point.
    if (vFitted.size() < 4)
        return false;
    ResetShape();
    for (size_t i = 0; i < vFitted.size(); i += 3)
    {
        const OrlVec2 vecPos(vFitted[i].x, vFitted[i].y);
        // The last curve point has no outgoing handle to read. Both ends therefore get direction
        // (1, 0) with length 0, so their handles coincide with the points.
        if (i == 0 || i + 1 >= vFitted.size())
        {
            AddControlPoint(vecPos, OrlVec2(1.0f, 0.0f), 0.0f);
            continue;
        }
        // The 0.01 added to x keeps a handle that coincides with its point from giving a zero
        // direction: (0, 0) becomes (0.01, 0), which normalises to (1, 0).
        const OrlVec2 vecHandle = OrlVec2(vFitted[i + 1].x - vecPos.x + 0.01f, vFitted[i + 1].y - vecPos.y);
        const OrlVec2 vecDirection = Normalized(vecHandle);
        // The direction has unit length, so 0.99 corresponds to a slope of about 82 degrees.
        // Steeper interior points are left out, and the neighbouring points are then joined
        // directly.
        if (std::fabs(vecDirection.y) > 0.99f)
            continue;
        AddControlPoint(vecPos, vecDirection, vecHandle.Length() * 0.5f);
    }
    return true;
}

// Measures the range on the table, applies the same linear map in y to points, polygon and drawn
// table, then moves the limits the opposite way. With a range of 0.2 to 0.7 and limits 0 and 10,
// the limits become 2 and 7.
void OrlBezierSpline::Normalize(float& fMin, float& fMax)
{
    // Recognition is refused because a recognised shape has no table to measure. In drawing mode
    // the call does nothing and the drawn table is measured as it stands.
    CreateEvenlySpacedPoints(false);
    if (m_vEvenlySpacedPoints.empty())
        return;
    float fLow = FLT_MAX;
    float fHigh = -FLT_MAX;
    for (const OrlVec2& vecEntry : m_vEvenlySpacedPoints)
    {
        fLow = std::min(fLow, vecEntry.y);
        fHigh = std::max(fHigh, vecEntry.y);
    }
    // A flat curve would otherwise give a range of zero to divide by. Flat at 1, it widens to
    // 0.9999 and 1.0001, rounds outwards to 0.999 and 1.001, and the curve ends up at about 0.5.
    if (fHigh - fLow < 1e-4f)
    {
        fLow -= 1e-4f;
        fHigh += 1e-4f;
    }
    fLow = std::floor(fLow * 1000.0f) / 1000.0f;
    fHigh = std::ceil(fHigh * 1000.0f) / 1000.0f;
    const float fRange = fHigh - fLow;
    if (!(fRange > 0.0f) || !std::isfinite(fRange))
        return;

    for (SControlPoint& sPoint : m_vControlPoints)
    {
        sPoint.m_vecPos.y = (sPoint.m_vecPos.y - fLow) / fRange;
        // The handle, length times direction, has to scale like the points, so y is divided by the
        // range and the vector is split again into a unit direction and a length. Direction (0.6,
        // 0.8) with length 1 and range 2 gives the handle (0.6, 0.4): length about 0.72 along
        // about (0.83, 0.55).
        const OrlVec2 vecScaled(sPoint.m_vecTangent.x, sPoint.m_vecTangent.y / fRange);
        const float fScale = vecScaled.Length();
        if (fScale > 0.0f)
        {
            sPoint.m_vecTangent = vecScaled / fScale;
            sPoint.m_fLength *= fScale;
        }
    }
    // A Bezier curve follows a linear map of its polygon, so mapping the polygon directly keeps it
    // in step with the control points without rebuilding it.
    for (OrlVec2& vecPoint : m_vBezierPoints)
        vecPoint.y = (vecPoint.y - fLow) / fRange;
    if (m_bDrawingMode)
    {
        // The drawn table is the curve: rescale it rather than drop it.
        for (OrlVec2& vecEntry : m_vEvenlySpacedPoints)
            vecEntry.y = (vecEntry.y - fLow) / fRange;
        m_fMinValue = (m_fMinValue - fLow) / fRange;
        m_fMaxValue = (m_fMaxValue - fLow) / fRange;
        MarkChanged(false);
    }
    else
    {
        m_vEvenlySpacedPoints.clear();
        MarkChanged(true);
    }
    // Both new limits are relative to the old fMin, so the span is taken first and fMax is
    // assigned before fMin is overwritten.
    const float fSpan = fMax - fMin;
    fMax = fMin + fHigh * fSpan;
    fMin = fMin + fLow * fSpan;
}

// Looks at the control points only, so the answer does not depend on whether a table request has
// already recognised the shape, as GetShortCut does.
bool OrlBezierSpline::IsMinCurve() const
{
    return m_vControlPoints.size() == 2 && m_vControlPoints[0].m_vecPos == OrlVec2(0.0f, 0.0f) &&
           m_vControlPoints[1].m_vecPos == OrlVec2(1.0f, 0.0f) &&
           m_vControlPoints[0].m_vecTangent == OrlVec2(1.0f, 0.0f) &&
           m_vControlPoints[1].m_vecTangent == OrlVec2(1.0f, 0.0f);
}

bool OrlBezierSpline::IsSingleValued() const
{
    return ::IsSingleValued(*this);
}

bool OrlBezierSpline::IsMaxCurve() const
{
    return m_vControlPoints.size() == 2 && m_vControlPoints[0].m_vecPos == OrlVec2(0.0f, 1.0f) &&
           m_vControlPoints[1].m_vecPos == OrlVec2(1.0f, 1.0f) &&
           m_vControlPoints[0].m_vecTangent == OrlVec2(1.0f, 0.0f) &&
           m_vControlPoints[1].m_vecTangent == OrlVec2(1.0f, 0.0f);
}

// Numbers the entries from 1 and multiplies each direction by its length, so a tangent is written
// as a handle offset. The first point of S-Curve gives "Curve[1] = { 0.00, 0.00, 0.45, 0.00 }"
// after the tab. Two decimals round the values, so the text does not reproduce a curve exactly.
std::string OrlBezierSpline::CopyCurveForScript() const
{
    std::string strScript = "Curve = {}\n";
    int nNumber = 1;
    for (const SControlPoint& sPoint : m_vControlPoints)
    {
        strScript += "\tCurve[" + std::to_string(nNumber++) + "] = { ";
        const float afValues[] = {sPoint.m_vecPos.x, sPoint.m_vecPos.y,
                                  sPoint.m_fLength * sPoint.m_vecTangent.x,
                                  sPoint.m_fLength * sPoint.m_vecTangent.y};
        for (size_t i = 0; i < std::size(afValues); ++i)
        {
            if (i > 0)
                strScript += ", ";
            AppendFixed2(strScript, afValues[i]);
        }
        strScript += " }\n";
    }
    return strScript;
}

// Inline: every evaluation asks it first.
inline bool OrlBezierSpline::ShortCutValue(float x, float& fValue) const
{
    // The acquire load pairs with the release store in RebuildTableLocked: a reader that sees a
    // former short-cut replaced by 0 also sees the finished table.
    return ShapeValue(m_eShortCut.load(std::memory_order_acquire), x, fValue);
}

float OrlBezierSpline::Evaluate(float x, OrlBezierSpline* pOther)
{
    x = ClampUnit(x);
    float fValue = EvaluateClamped(x);
    if (pOther != nullptr)
        fValue += pOther->EvaluateClamped(x);
    return fValue;
}

void OrlBezierSpline::EvaluateEvenly(int nCount, float* pOut, OrlBezierSpline* pOther)
{
    // The places first, then their values read in place.
    for (int i = 0; i < nCount; ++i)
        pOut[i] = nCount > 1 ? static_cast<float>(i) / static_cast<float>(nCount - 1) : 0.0f;
    // pOut serves as both input and output, which works because EvaluateMany reads each place
    // before writing its value there. A count of 5 gives the places 0, 0.25, 0.5, 0.75 and 1.
    EvaluateMany(pOut, nCount, pOut, pOther);
}

float OrlBezierSpline::EvaluateClamped(float x)
{
    // The stale flag must be tested before the short-cut, because both short-cut and table may be
    // out of date until it is clear.
    if (m_bTableStale.load(std::memory_order_acquire))
        CreateEvenlySpacedPoints(true);
    float fValue = 0.0f;
    return ShortCutValue(x, fValue) ? fValue : TableValue(x);
}

// A full table's value at x in [0, 1].
inline float OrlBezierSpline::TableAt(const OrlVec2* pTable, float x)
{
    // At x = 0.5 the product is 499.5, so c is 499 and the result lies midway between entries 499
    // and 500. The caller must have clamped x: a negative one would index before the table.
    const int c = static_cast<int>(999.0f * x);
    // x = 1 gives c = 999, which has no following entry to interpolate with.
    if (c >= c_nTableSize - 1)
        return pTable[c_nTableSize - 1].y;
    const float d = 0.001001001f;
    const float y0 = pTable[c].y;
    const float y1 = pTable[c + 1].y;
    return y0 + (y1 - y0) * (x - static_cast<float>(c) * d) / d;
}

void OrlBezierSpline::EvaluateMany(const float* pX, int nCount, float* pOut, OrlBezierSpline* pOther)
{
    if (nCount <= 0)
        return;
    // Both curves are brought up to date before any SReader is made, since a reader captures the
    // table's address and a later rebuild would replace that storage.
    if (m_bTableStale.load(std::memory_order_acquire))
        CreateEvenlySpacedPoints(true);
    if (pOther != nullptr && pOther->m_bTableStale.load(std::memory_order_acquire))
        pOther->CreateEvenlySpacedPoints(true);
    // A curve's short-cut and table as EvaluateClamped reads them (a table left stale, in drawing mode,
    // as it stands), taken once.
    struct SReader
    {
        // Declared before m_pTable so that it is loaded first: an acquire load that gives 0
        // ensures the finished table is visible when its size and address are read.
        int m_eShape;
        // Null unless the table has all its entries.
        const OrlVec2* m_pTable;
        explicit SReader(const OrlBezierSpline& cCurve)
            : m_eShape(cCurve.m_eShortCut.load(std::memory_order_acquire)),
              m_pTable(cCurve.m_vEvenlySpacedPoints.size() == static_cast<size_t>(c_nTableSize)
                           ? cCurve.m_vEvenlySpacedPoints.data()
                           : nullptr)
        {
        }
        float operator()(float x) const
        {
            float fValue = 0.0f;
            if (ShapeValue(m_eShape, x, fValue))
                return fValue;
            return m_pTable != nullptr ? TableAt(m_pTable, x) : 0.0f;
        }
    };
    const SReader cThis(*this);
    if (pOther == nullptr)
    {
        // One loop for each kind of curve, so that none asks the kind at every value.
        float fValue = 0.0f;
        // Evaluating at 0 serves as a test for a recognised shape, and it also leaves the constant
        // in fValue that the default case below writes for Max (1) and Min (0).
        if (!ShapeValue(cThis.m_eShape, 0.0f, fValue))
        {
            if (cThis.m_pTable == nullptr)
            {
                std::fill(pOut, pOut + nCount, 0.0f);
                return;
            }
            for (int i = 0; i < nCount; ++i)
                pOut[i] = TableAt(cThis.m_pTable, ClampUnit(pX[i]));
            return;
        }
        switch (cThis.m_eShape)
        {
            case PRESET_LINEAR_GROWTH:
                for (int i = 0; i < nCount; ++i)
                    pOut[i] = ClampUnit(pX[i]);
                return;
            case PRESET_LINEAR_DECAY:
                for (int i = 0; i < nCount; ++i)
                    pOut[i] = 1.0f - ClampUnit(pX[i]);
                return;
            default:
                // A constant.
                std::fill(pOut, pOut + nCount, fValue);
                return;
        }
    }
    const SReader cOther(*pOther);
    for (int i = 0; i < nCount; ++i)
    {
        // pX[i] is read before pOut[i] is written, which is what allows pOut to be pX.
        const float x = ClampUnit(pX[i]);
        pOut[i] = cThis(x) + cOther(x);
    }
}

// The table is read as if its entries were 1/999 apart.
float OrlBezierSpline::TableValue(float x) const
{
    // Without this check TableAt would read beyond a table that is empty, as it can be in drawing
    // mode.
    if (m_vEvenlySpacedPoints.size() != static_cast<size_t>(c_nTableSize))
        return 0.0f;
    return TableAt(m_vEvenlySpacedPoints.data(), x);
}

float OrlBezierSpline::EvaluateTiled(float x, OrlBezierSpline* pOther)
{
    // An infinite or NaN x has no meaningful tile number or fraction.
    if (!std::isfinite(x))
        x = 0.0f;
    if (IsTableStale())
        CreateEvenlySpacedPoints(true);
    float fValue = 0.0f;
    // x is deliberately not clamped, because the formulas already continue across tiles. Linear
    // decay at 2.3 gives 1 - 2.3 = -1.3, the same as two falls of 1 plus the value 0.7 at 0.3.
    if (ShortCutValue(x, fValue))
        return fValue;
    if (m_vEvenlySpacedPoints.empty())
        return 0.0f;
    // floor rounds towards minus infinity, so the remainder is not negative for negative x either:
    // -0.25 lies in tile -1 at place 0.75.
    const float fRepeat = std::floor(x);
    const float fFirst = Evaluate(0.0f, pOther);
    const float fLast = Evaluate(1.0f, pOther);
    // For a curve that runs from 0.2 to 0.7, x = 2.5 gives 2 * 0.5 plus the value at 0.5.
    return (fLast - fFirst) * fRepeat + Evaluate(x - fRepeat, pOther);
}

OrlVec2 OrlBezierSpline::EvaluateRawPoint(float t) const
{
    const size_t nPoints = m_vControlPoints.size();
    if (nPoints < 2 || m_vBezierPoints.size() != 3 * nPoints - 2)
        return OrlVec2();
    // The whole part of s selects the segment and the fraction is the parameter inside it. With
    // three points, t = 0.75 gives s = 1.5, so segment 1 is evaluated at u = 0.5 from polygon
    // entries 3 to 6.
    const float s = static_cast<float>(nPoints - 1) * ClampUnit(t);
    const size_t b = static_cast<size_t>(s);
    // t = 1 lands one past the last segment, so the end point is returned directly instead of
    // reading beyond the polygon.
    if (b >= nPoints - 1)
        return m_vControlPoints.back().m_vecPos;
    const float u = s - std::trunc(s);
    const OrlVec2* p = &m_vBezierPoints[3 * b];
    // De Casteljau's scheme: three rounds of linear interpolation reduce the four polygon points
    // to the point on the curve.
    const OrlVec2 a01 = Lerp2(p[0], p[1], u);
    const OrlVec2 a12 = Lerp2(p[1], p[2], u);
    const OrlVec2 a23 = Lerp2(p[2], p[3], u);
    return Lerp2(Lerp2(a01, a12, u), Lerp2(a12, a23, u), u);
}

void OrlBezierSpline::CreateEvenlySpacedPoints(bool bRecognise)
{
    // Saves taking the lock in drawing mode. An OpenMP critical section cannot be entered again by
    // the thread that holds it, so code already inside "BezierSpline" must call RebuildTableLocked
    // rather than this method.
    if (m_bDrawingMode)
        return;
#pragma omp critical(BezierSpline)
    RebuildTableLocked(bRecognise);
}

// Readers on the fast path look at the table only after seeing the stale flag clear and the short-cut 0
// (acquire loads), so both are stored last, with release, once the table is complete.
void OrlBezierSpline::RebuildTableLocked(bool bRecognise)
{
    if (m_bDrawingMode)
        return;
    // Another thread may have finished the work while this one waited for the lock. Relaxed loads
    // are enough here because the builders run under that same lock.
    if (!m_bTableStale.load(std::memory_order_relaxed))
    {
        // A short-cut of 0 on a current curve means the table exists. A simple shape that has been
        // tabulated on request therefore keeps using its table until the next edit marks it stale.
        if (bRecognise || m_eShortCut.load(std::memory_order_relaxed) == 0)
            return;
        // A recognised shape that now needs its table: readers keep using the short-cut until the
        // table is complete.
        BuildTableLocked();
        m_eShortCut.store(0, std::memory_order_release);
        return;
    }
    // Resetting the short-cut early does no harm: the stale flag is still set, so readers that
    // test it come here and wait for the lock.
    m_eShortCut.store(0, std::memory_order_relaxed);
    if (!bRecognise || !RecogniseLocked())
        BuildTableLocked();
    m_bTableStale.store(false, std::memory_order_release);
}

bool OrlBezierSpline::RecogniseLocked()
{
    // Only a single segment can qualify. The tests below read the polygon, not the tangents, so
    // any handle length is accepted as long as the handles lie on the line.
    if (m_vControlPoints.size() != 2 || m_vBezierPoints.size() != 4)
        return false;
    const OrlVec2& p0 = m_vBezierPoints[0];
    const OrlVec2& h0 = m_vBezierPoints[1];
    const OrlVec2& h1 = m_vBezierPoints[2];
    const OrlVec2& p1 = m_vBezierPoints[3];
    // A flat shape needs flat handles; a diagonal one handles on the diagonal. A handle straight above
    // or below its point bends the curve, so it never counts as flat.
    int eShape = 0;
    if (IsNear(p0.y, 0.0f) && IsNear(p1.y, 0.0f) && IsNear(h0.y, 0.0f) && IsNear(h1.y, 0.0f))
        eShape = PRESET_MIN;
    else if (IsNear(p0.y, 0.0f) && IsNear(p1.y, 1.0f) && HandleOnLine(p0, h0, 1.0f) &&
             HandleOnLine(p1, h1, 1.0f))
        eShape = PRESET_LINEAR_GROWTH;
    else if (IsNear(p0.y, 1.0f) && IsNear(p1.y, 0.0f) && HandleOnLine(p0, h0, -1.0f) &&
             HandleOnLine(p1, h1, -1.0f))
        eShape = PRESET_LINEAR_DECAY;
    else if (IsNear(p0.y, 1.0f) && IsNear(p1.y, 1.0f) && IsNear(h0.y, 1.0f) && IsNear(h1.y, 1.0f))
        eShape = PRESET_MAX;
    if (eShape == 0)
        return false;
    m_vEvenlySpacedPoints.clear();
    // Without a table to scan, the range follows from the shape: 1 to 1 for Max, 0 to 0 for Min
    // and 0 to 1 for both diagonals.
    m_fMinValue = eShape == PRESET_MAX ? 1.0f : 0.0f;
    m_fMaxValue = eShape == PRESET_MIN ? 0.0f : 1.0f;
    // Relaxed is enough because RebuildTableLocked clears the stale flag with a release store
    // afterwards, which publishes this value too.
    m_eShortCut.store(eShape, std::memory_order_relaxed);
    return true;
}

// Samples the polygon at equal steps of the parameter, whose x values are generally uneven, then
// interpolates those samples at even steps of x. The result is assembled in a local vector and
// swapped in only when complete.
void OrlBezierSpline::BuildTableLocked()
{
    std::vector<OrlVec2> vTable(static_cast<size_t>(c_nTableSize));
    if (m_vControlPoints.size() < 2)
    {
        // Nothing to tabulate: a flat curve at 0.
        for (int i = 0; i < c_nTableSize; ++i)
            vTable[static_cast<size_t>(i)] = OrlVec2(static_cast<float>(i) / 999.0f, 0.0f);
    }
    else
    {
        std::vector<OrlVec2> vRaw(static_cast<size_t>(c_nTableSize));
        for (int k = 0; k < c_nTableSize; ++k)
            vRaw[static_cast<size_t>(k)] = EvaluateRawPoint(static_cast<float>(k) / 1000.0f);
        vTable.front() = m_vControlPoints.front().m_vecPos;
        // Kept across the outer loop: the targets only increase, so the search resumes where it
        // stopped and passes over the samples once in total.
        size_t m = 0;
        for (int i = 1; i < c_nTableSize - 1; ++i)
        {
            const float fTarget = static_cast<float>(i) / 1000.0f;
            // The bound keeps m + 1 inside vRaw. If no pair encloses the target, m stops at 998
            // and the last pair serves all remaining entries, extended along its line.
            while (m < static_cast<size_t>(c_nTableSize) - 2 &&
                   !(vRaw[m].x <= fTarget && fTarget < vRaw[m + 1].x))
                ++m;
            const OrlVec2& r0 = vRaw[m];
            const OrlVec2& r1 = vRaw[m + 1];
            const float fDx = r1.x - r0.x;
            // An enclosing pair has r0.x below r1.x, so a zero fDx can only come from the last
            // pair used as a fallback. Between (0.1, 0.4) and (0.102, 0.6), the target 0.101 gives
            // 0.5.
            const float fY = fDx != 0.0f ? r0.y + (r1.y - r0.y) * (fTarget - r0.x) / fDx : r0.y;
            vTable[static_cast<size_t>(i)] = OrlVec2(fTarget, fY);
        }
        // The samples stop at parameter 0.999, so the end value is taken from the control point
        // itself, as the first entry is.
        vTable.back() = m_vControlPoints.back().m_vecPos;
    }
    float fMin = FLT_MAX;
    float fMax = -FLT_MAX;
    for (const OrlVec2& vecEntry : vTable)
    {
        fMin = std::min(fMin, vecEntry.y);
        fMax = std::max(fMax, vecEntry.y);
    }
    m_vEvenlySpacedPoints.swap(vTable);
    m_fMinValue = fMin;
    m_fMaxValue = fMax;
}
