#pragma once
// OrlBezierSpline: a value curve y(x) on [0, 1], drawn by the user as a chain of cubic Bezier segments,
// that shapes property values along a node, over its parents, across seasons and levels of detail.
//
// Generation evaluates curves for every node from parallel loops, so a curve keeps a lookup table of
// 1000 evenly spaced values and evaluates by table interpolation. The table is built lazily, after an
// edit, by whichever thread evaluates first; four trivial shapes (constant 1, constant 0, the rising and
// the falling diagonal) are recognised and evaluated without a table. The same curve turns its table
// into distributions (positions whose density follows the area under the curve), random points under
// the curve and crossings, and caches distributions until the curve changes.
//
// Threading: evaluation, distributions, random points and crossings may run from many threads at once.
// Table, area and cache builders share the OpenMP named critical section "BezierSpline" with every other
// curve and publish their results with release stores; the evaluation fast path takes no lock and
// allocates nothing. Editing operations (adding points, presets, drawing mode, Lerp, Normalize,
// assignment) are for the user-interface thread while no computation reads the curve.

#include "framework/OrlVector.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CRandom;

class OrlBezierSpline
{
public:
    // Entries of the lookup table.
    static constexpr int c_nTableSize = 1000;

    struct SControlPoint
    {
        // The point; x runs from 0 at the first point to 1 at the last.
        OrlVec2 m_vecPos;
        // Unit tangent direction (zero when added as zero).
        OrlVec2 m_vecTangent;
        // Handle length: the outgoing handle lies at m_vecPos + m_fLength * m_vecTangent, the incoming
        // one at m_vecPos - m_fLength * m_vecTangent.
        float m_fLength;
    };

    // Key of the distribution cache. The second curve is named by its revision, which no other curve
    // and no later shape of the same curve ever carries, so neither a curve built at a freed address nor
    // an edited second curve can meet a stale entry. Plain and high-quality results are kept apart, so
    // an answer never depends on which kind was asked first.
    struct SDistributionCache
    {
        unsigned int m_uiCount;
        // GetRevision() of the second curve, 0 for none.
        uint64_t m_uiOtherRevision;
        bool m_bInvert;
        bool m_bHighQuality;

        bool operator<(const SDistributionCache& other) const;
    };

    // Preset shapes; the numbers are stored with generator records and must not change.
    enum EPreset : int
    {
        PRESET_CUSTOM = 0,
        PRESET_MAX = 1,
        PRESET_MIN = 2,
        PRESET_HALF = 3,
        PRESET_LINEAR_GROWTH = 4,
        PRESET_LINEAR_DECAY = 5,
        PRESET_EXP_GROWTH = 6,
        PRESET_EXP_DECAY = 7,
        PRESET_RISE = 8,
        PRESET_DROOP = 9,
        PRESET_ROUND = 10,
        PRESET_BELL = 11,
        PRESET_S_CURVE = 12,
        PRESET_CONICAL = 13,
        PRESET_FADE_IN_OUT = 14,
        PRESET_SEASON_BLOSSOM = 15,
        PRESET_SEASON_SPRING = 16,
        PRESET_SEASON_SUMMER = 17,
        PRESET_SEASON_TRANSITION_TO_AUTUMN = 18,
        PRESET_SEASON_AUTUMN = 19,
        PRESET_SEASON_DEAD = 20,
        PRESET_RESOLUTION_STANDARD = 21,
        PRESET_RESOLUTION_AGGRESSIVE = 22,
        PRESET_RESOLUTION_DRAFT_KNOCKOUT = 23,
        PRESET_COUNT = 24
    };

    // A curve with no control points (it evaluates to 0 everywhere), range 0 to 1, everything stale.
    OrlBezierSpline();
    // Copies points, polygon, table, flags, area, range and short-cut; the copy's distribution cache
    // starts empty. A result with fewer than two control points becomes the Max preset.
    OrlBezierSpline(const OrlBezierSpline& other);
    OrlBezierSpline& operator=(const OrlBezierSpline& other);
    virtual ~OrlBezierSpline();

    // Two control points (0, fY0) and (1, fY1), direction (1, 0), handle lengths fLength0 and fLength1.
    static OrlBezierSpline Curve(float fY0, float fLength0, float fY1, float fLength1);

    // Editing (user-interface thread only).

    // Appends a control point; the direction is normalised (a zero direction stays zero, and one that
    // is of unit length to a float's precision is kept exactly, so that a curve read back from its
    // document has the tangents it was saved with). Points are neither sorted nor validated. Marks table
    // and area stale.
    void AddControlPoint(OrlVec2 vecPos, OrlVec2 vecTangent, float fLength);
    // Replaces the points by a preset's. Custom keeps a curve of two or more points and turns a shorter
    // one into Max; numbers outside 0..23 give Max.
    void SelectPreset(EPreset ePreset);
    // The preset's display name; empty for a number outside 0..23.
    static std::string PresetName(EPreset ePreset);
    // Makes the curve end at the height it starts (or start where it ends) while staying single-valued;
    // false, and the curve unchanged, when neither way gives a single-valued curve.
    bool MakeCyclical();
    // Interpolates control points between pA and pB (t = 0 gives pA); false, and the curve unchanged,
    // when a curve is missing or the three curves differ in point count. pA or pB may be this curve.
    bool Lerp(OrlBezierSpline* pA, OrlBezierSpline* pB, float t);
    // Drawing mode: the lookup table itself is the curve (editors write it with SetDrawnPoint) and is
    // not rebuilt. Leaving it fits a smooth point spline to the drawn table and makes its curve points
    // the control points (SetFromFittedPolygon); a table that gives no fit returns the curve to the
    // control points it had.
    void SetDrawingMode(bool bDraw);
    bool IsDrawingMode() const { return m_bDrawingMode; }
    // Writes table entry nIndex while in drawing mode; false (nothing written) outside drawing mode or
    // for an index outside the table.
    bool SetDrawnPoint(int nIndex, const OrlVec2& vecPoint);
    // Ends a run of SetDrawnPoint calls: the lowest and highest value are taken again over the whole
    // table (entries that are not finite numbers are left out) and the table stays the curve. Nothing
    // outside drawing mode.
    void FinishDrawnPoints();
    // Replaces the control points by the curve points of a fitted cubic polygon (curve points at
    // indices 0, 3, 6, ..., each followed by its outgoing handle; z is ignored). Steep points are
    // skipped. False, and the curve unchanged, for a polygon with fewer than two curve points.
    bool SetFromFittedPolygon(const std::vector<OrlVec3>& vFitted);
    // Rescales y so that the table spans [0, 1] (widened to multiples of 0.001), and moves fMin and
    // fMax so that fMin + curve * (fMax - fMin) is unchanged.
    void Normalize(float& fMin, float& fMax);
    // Leaves the curve unchanged.
    void Invert() {}
    // Exactly two points at (0, 0) and (1, 0) (Min) or (0, 1) and (1, 1) (Max), both with direction
    // exactly (1, 0); lengths are ignored.
    bool IsMinCurve() const;
    // Whether the control-point path, sampled at 1001 evenly spaced parameters, has strictly increasing
    // x (the first above -0.00001), so that the curve is a function of x. Never for fewer than two points.
    bool IsSingleValued() const;
    bool IsMaxCurve() const;
    // The control points as a rule-script table: "Curve = {}\n" and one "\tCurve[n] = { x, y, tx, ty }\n"
    // line per point (tangent = length times direction), two decimals with '.' whatever the locale.
    std::string CopyCurveForScript() const;
    // Empties the curve: no points, polygon or table, drawing mode off, area and short-cut 0, stale.
    void Clear();

    // Evaluation (any thread).

    // The curve's value at x clamped to [0, 1] (NaN counts as 0), plus pOther's value at the same x when
    // given. Builds a stale table first; otherwise lock-free and allocation-free.
    float Evaluate(float x, OrlBezierSpline* pOther = nullptr);
    // Evaluate(i / (nCount - 1), pOther) for every i in [0, nCount) into pOut (Evaluate(0, pOther) for a
    // count of one), bit for bit, with the stale tables built once before the first value.
    void EvaluateEvenly(int nCount, float* pOut, OrlBezierSpline* pOther = nullptr);
    // Evaluate(pX[i], pOther) for every i in [0, nCount) into pOut (which may be pX), bit for bit, with the
    // stale tables built once before the first value and each curve's short-cut read once.
    void EvaluateMany(const float* pX, int nCount, float* pOut, OrlBezierSpline* pOther = nullptr);
    // The curve (plus pOther) repeated along x: each whole unit of x adds the rise from x = 0 to x = 1, so
    // tiles join end to start. A recognised shape answers by itself (pOther is then not added); a
    // non-finite x counts as 0.
    float EvaluateTiled(float x, OrlBezierSpline* pOther = nullptr);
    // The point of the Bezier segments at curve parameter t clamped to [0, 1], without the table;
    // segments share the parameter range equally. (0, 0) for fewer than two control points.
    OrlVec2 EvaluateRawPoint(float t) const;
    // Brings the table up to date; with bRecognise the four trivial shapes are recognised instead of
    // tabulated. Does nothing in drawing mode.
    void CreateEvenlySpacedPoints(bool bRecognise);

    // Distributions (any thread; results depend only on the curves, never on timing).

    // Increasing positions in [0, 1], first 0 and last 1, spaced by the area under the curve (plus
    // pOther, or under 1 - curve with bInvert and no pOther); each table cell counts at least 0.01.
    // Cached per (count, pOther's revision, bInvert) until the curve changes.
    void ComputeDistribution(unsigned int uiCount, std::vector<float>& vOut,
                             OrlBezierSpline* pOther = nullptr, bool bInvert = false);
    // The same with positions interpolated inside cells and no minimum weight; cached the same way.
    // [0, 0] when it places nothing.
    void ComputeDistributionHighQuality(unsigned int uiCount, std::vector<float>& vOut,
                                        OrlBezierSpline* pOther = nullptr, bool bInvert = false);
    // The position where the running area reaches the fraction x of the total (0 for x <= 0, 1 for
    // x >= 1, 0 when the total is not positive).
    float ComputeDistributionImmediate(float x, OrlBezierSpline* pOther = nullptr);
    // Raises the table values to fPower in place, then gives exactly uiCount non-decreasing positions in
    // [0, 1]: 0 first, then one each time the running weight (each cell at least 0.01) passes another
    // uiCount-th of the weight walked, 1 for any the walk did not reach. Changes the curve without the
    // lock: for a scratch copy owned by one thread.
    void ComputeCustomDistributionWithPow(unsigned int uiCount, std::vector<float>& vOut, float fPower);
    // A random point under the curve (plus pOther) from exactly one draw of cRandom; false, and no draw,
    // when the total area is not positive.
    bool ComputeRandomPointBelowCurve(CRandom& cRandom, OrlVec2& vecOut, OrlBezierSpline* pOther = nullptr);
    // The first x where the curve (plus pOther) exceeds fY, interpolated between samples 1/999 apart;
    // 0 when it exceeds fY at 0, fY itself when it never does.
    float FindCrossing(float fY, OrlBezierSpline* pOther = nullptr);
    // The k-th of the c_nTableSize samples FindCrossing walks (k from 0): the curve (plus pOther) at
    // k / 999.
    float CrossingSample(int k, OrlBezierSpline* pOther = nullptr);
    // FindCrossing's answer when sample k (fAt) is the first above fY and k > 0 (fBefore is sample
    // k - 1): the x where the line between the two samples reaches fY.
    static float InterpolateCrossing(int k, float fBefore, float fAt, float fY);

    // Drawing (user-interface thread, inside a current OpenGL context).

    // Draws the lookup table as a line strip in the rectangle, x from fLeft to fRight and y mapped from
    // [min(minimum value, 0), max(maximum value, 1)] to [fBottom, fTop], with the current colour and
    // matrices. Builds a full table first when the curve has none.
    void Draw(float fLeft, float fRight, float fBottom, float fTop);

    // State, for editors, documents and tests.

    const std::vector<SControlPoint>& GetControlPoints() const { return m_vControlPoints; }
    // The Bezier polygon: the first point, then per further point the previous outgoing handle, this
    // point's incoming handle and this point (3n - 2 entries).
    const std::vector<OrlVec2>& GetBezierPoints() const { return m_vBezierPoints; }
    // The lookup table: empty or c_nTableSize entries. Only stable while nothing rebuilds it.
    const std::vector<OrlVec2>& GetEvenlySpacedPoints() const { return m_vEvenlySpacedPoints; }
    bool IsTableStale() const { return m_bTableStale.load(std::memory_order_acquire); }
    bool IsAreaStale() const { return m_bAreaStale.load(std::memory_order_acquire); }
    float GetArea() const { return m_fArea; }
    float GetMinValue() const { return m_fMinValue; }
    float GetMaxValue() const { return m_fMaxValue; }
    // The recognised shape (PRESET_MAX, PRESET_MIN, PRESET_LINEAR_GROWTH, PRESET_LINEAR_DECAY) or 0.
    int GetShortCut() const { return m_eShortCut.load(std::memory_order_acquire); }
    // The value at x in [0, 1] of a recognised shape, as a curve of that shape reads it without its table;
    // false for any other shape.
    static bool ShapeValue(int eShape, float x, float& fValue)
    {
        switch (eShape)
        {
            case PRESET_MAX:
                fValue = 1.0f;
                return true;
            case PRESET_MIN:
                fValue = 0.0f;
                return true;
            case PRESET_LINEAR_GROWTH:
                fValue = x;
                return true;
            case PRESET_LINEAR_DECAY:
                fValue = 1.0f - x;
                return true;
            default:
                return false;
        }
    }
    // Changes with every change of shape; never 0 and never shared by two curves.
    uint64_t GetRevision() const { return m_uiRevision; }
    // The revision of pCurve, 0 for no curve.
    static uint64_t RevisionOf(const OrlBezierSpline* pCurve)
    {
        return pCurve != nullptr ? pCurve->GetRevision() : 0;
    }

private:
    // Everything below this point runs inside the critical section "BezierSpline".
    void RebuildTableLocked(bool bRecognise);
    bool RecogniseLocked();
    void BuildTableLocked();
    class CCells;

    // Area refresh of distributions: brings the table, the area and the cache up to date.
    void RefreshArea();
    void RefreshAreas(OrlBezierSpline* pOther);
    // True with vOut filled when the cache holds the answer; otherwise refreshes both curves and
    // empties vOut for the computation.
    bool BeginDistribution(const SDistributionCache& key, OrlBezierSpline* pOther, std::vector<float>& vOut);

    float EvaluateClamped(float x);
    // The value of a recognised shape at x (not clamped); false when the curve has none.
    bool ShortCutValue(float x, float& fValue) const;
    float TableValue(float x) const;
    static float TableAt(const OrlVec2* pTable, float x);
    // Empties points, polygon and table, zeroes area and short-cut and marks everything stale.
    void ResetShape();
    // Marks the table (when asked) and the area stale and draws a new revision.
    void MarkChanged(bool bTable);
    void CopyFrom(const OrlBezierSpline& other);

    bool LookUpDistribution(const SDistributionCache& key, OrlBezierSpline* pOther, std::vector<float>& vOut);
    void StoreDistribution(const SDistributionCache& key, const std::vector<float>& vValues);

    std::vector<SControlPoint> m_vControlPoints;
    std::map<SDistributionCache, std::vector<float>> m_mapDistributionCache;
    std::vector<OrlVec2> m_vBezierPoints;
    // Cleared with a release store once the table (or short-cut) is complete.
    std::atomic<bool> m_bTableStale;
    std::vector<OrlVec2> m_vEvenlySpacedPoints;
    // Cleared with a release store once m_fArea is complete and the cache emptied.
    std::atomic<bool> m_bAreaStale;
    float m_fArea;
    float m_fMinValue;
    float m_fMaxValue;
    // An EPreset value; set to 0 with a release store only after the table is complete.
    std::atomic<int> m_eShortCut;
    bool m_bDrawingMode;
    uint64_t m_uiRevision;
};
