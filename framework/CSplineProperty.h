#pragma once
// CSplineProperty: the property behind the numbers that generators vary from node to node. It holds a
// base value with its range, a variance with its range and its way of drawing deviations (uniform or
// Gaussian draws from the caller's CRandom stream, smooth cohesion noise, a push toward the extremes),
// a stack of parent-level curves that the generator multiplies into the value by where a node's
// ancestors sit, and an optional profile curve that shapes a quantity along the node itself.
//
// The generator walks a node's ancestors, multiplies the parent-level curve values and passes the
// product to EvaluateParentValue; node kinds read the profile and its distributions. The property's own
// OrlVariant value is not used. It also owns the one document form of a single curve (SaveSpline,
// LoadSpline), which every owner of a curve uses.
//
// Owners set the public members below directly (from their property records) and then call
// MarkAsDirty; the setters here call it themselves.
//
// Threading: evaluation (EvaluateParentValue, the profile and distribution operations, and
// AllocateProfileSpline, which they may reach) runs on the worker threads of generation loops: the
// property is only read, curve tables are built under the curves' own lock, the random stream belongs to
// the calling thread. The profile curve is created once, under the named OpenMP critical section
// "AllocateSpline", and published complete. Every other change (setters, Load, FakeCascade, parent
// levels, assignment) belongs to the user-interface thread while no computation runs.

#include "framework/OrlBezierSpline.h"
#include "framework/OrlProperty.h"

#include <atomic>
#include <string>
#include <vector>

class CNoise;
class CRandom;
class OrlXMLInterface;

class CSplineProperty : public OrlProperty
{
public:
    // Parent levels are limited to this many; a document asking for more is cut down with a warning.
    static constexpr int c_nMaxParentLevels = 256;
    // Curve elements are limited to this many control points; further ones are ignored.
    static constexpr int c_nMaxControlPoints = 4096;
    // Curve numbers read from documents are limited to this magnitude.
    static constexpr float c_fCurveLimit = 1.0e6f;
    // Distribution counts are limited to this many positions.
    static constexpr unsigned int c_uiMaxDistributionCount = 1u << 20;

    // A saved property of the data type (Real unless the application makes a curve column of type 22),
    // with the defaults: value 1, variance 0, open ranges, no curves, only m_bHasValue and
    // m_bCompoundParentSplines set. It is not added to the container.
    CSplineProperty(const std::string& strName, OrlPropertyContainer* pContainer,
                    OrlDataType eType = ORL_REAL);
    // A property of the source's name, container and data type with the defaults, then assigned.
    CSplineProperty(const CSplineProperty& other);
    // Copies the curves (a source without a profile leaves this one's), the value and the variance; unless
    // m_bCopiesAreForConversion, also the ranges, cohesion, outliers and most flags; always the enable
    // combo and toggle. m_nDistribution, m_nForceBehaviorID, m_bWindCurve and m_bSkipFirstParentLevel are
    // never copied. The base property is not touched and nothing is marked dirty.
    CSplineProperty& operator=(const CSplineProperty& other);
    ~CSplineProperty() override;

    bool IsSplineProperty() const override;

    // Evaluation (any thread; only the caller's random stream and the curves' tables change).

    // The node's value from the product of its parent-level curves fParent (clamped to [0, 1] with
    // m_bClampParentCurve): m_fValue x fParent plus a deviation when m_bHasVariance is set, pRandom is
    // given and m_bAltGeneratorValue is clear, plus 0.5 for an integer property. The deviation takes
    // exactly one draw (uniform or Gaussian by m_nDistribution; none for another distribution), blends
    // in noise sampled at (fX, fY) with weight m_fCohesion, and is pushed toward +-m_fVariance by
    // m_fOutliers. Without pNoise the cohesion is ignored. Allocates nothing; not clamped to the range.
    float EvaluateParentValue(float fParent, float fX, float fY, float fOffset, CRandom* pRandom,
                              CNoise* pNoise) const;
    // The profile at x clamped to [0, 1], plus pOffset's value there, clamped to [0, 1] with
    // m_bClampProfileCurve; 0 without a profile. pRandom is not used.
    float EvaluateProfile(float x, CRandom* pRandom, OrlBezierSpline* pOffset) const;
    // The profile repeated along x beyond [0, 1], each repetition starting where the previous one
    // ended; a linear profile gives x (or 1 - x) unclamped, a flat one 1 or 0 whatever the offset.
    // An x that is not finite reads as 0. 0 without a profile. pRandom is not used.
    float EvaluateProfileTiled(float x, CRandom* pRandom, OrlBezierSpline* pOffset) const;
    // The profile's distribution of round(level-0 curve at x times m_fValue) positions; nothing without
    // a parent curve or a profile. A count below 0 (or not a number) counts as 0.
    void ComputeDistribution(float x, std::vector<float>& vOut);
    // The profile's distribution of round(m_fValue) positions; nothing without a profile.
    void ComputeRawDistribution(std::vector<float>& vOut) const;
    // The profile's distribution with these arguments; nothing without a profile.
    void ComputeAdjustedDistribution(unsigned int uiCount, std::vector<float>& vOut, OrlBezierSpline* pOther,
                                     bool bInvert) const;
    // The profile's area quantile; 0 without a profile.
    float ComputeDistributionImmediate(float x, OrlBezierSpline* pOther) const;
    // A random point under the profile (one draw); false, and no draw, without a profile.
    bool ComputeRandomPointBelowCurve(CRandom& cRandom, OrlVec2& vecOut, OrlBezierSpline* pOther) const;
    // The value range limited to [-FLT_MAX, FLT_MAX]; bit 0 when the minimum is bounded, bit 1 when the
    // maximum is.
    int GetValueClamp(float& fMin, float& fMax) const;

    // Curves.

    // The profile curve, null until allocated. Owned by the property; lives as long as it.
    OrlBezierSpline* GetProfileSpline() const { return m_pProfileSpline.load(std::memory_order_acquire); }
    // Creates the profile curve with the Max preset when there is none. Safe from worker threads: the
    // curve is complete before any thread can see it.
    OrlBezierSpline* AllocateProfileSpline();
    int GetNumParentSplines() const { return static_cast<int>(m_vParentSplines.size()); }
    // The curve of a parent level; null outside 0..GetNumParentSplines() - 1.
    OrlBezierSpline* GetParentSpline(int nLevel);
    // Appends one Linear growth level when there is none.
    void AllocateParentSpline();
    // Appends Max levels until there are at least nLevels (at most c_nMaxParentLevels).
    void AllocateParentLevels(int nLevels);
    // Leaves one Max level. Does not mark the property dirty.
    void ResetParentCurves();
    // The first of the levels 0 .. min(nMaxLevels, levels) - 1 that is not the flat Max shape, with its
    // level in nLevel; otherwise level 0. Allocates level 0 when there is none.
    OrlBezierSpline* GetFirstInterestingParentCurve(int& nLevel, int nMaxLevels);

    // Changing (user-interface thread).

    // Range clamps and hint flags (not while a document loads), the changed flag, the container's dirty
    // mark and a redraw request.
    void MarkAsDirty();
    void SetEnabledComboValue(int nValue);
    void SetProfileSpline(const OrlBezierSpline& cSpline);
    void SetParentSpline(const OrlBezierSpline& cSpline);
    // Rebuilds levels 0 .. n - 2 from the last level, flattened toward 1 by fCascade (mirrored left to
    // right as well for a negative cascade unless bGeneration); nothing for a cascade of 0.
    void FakeCascade(float fCascade, bool bGeneration);

    // Persistence; the cursor is on the property's element and stays there.

    void Save(OrlXMLInterface* pXml) const;
    // Reads what Save writes (and the older single-curve and cascade forms), then MarkAsDirty. Damaged
    // input (numbers that are not finite, absurd level or point counts, a broken drawing) is limited or
    // replaced by defaults with a console warning naming the property.
    void Load(OrlXMLInterface* pXml);
    // One curve under the cursor's element: a "ControlPoint" child per point, the "DrawMode" attribute
    // and, while drawing, the "DrawnCurve" text.
    static void SaveSpline(OrlXMLInterface* pXml, const OrlBezierSpline* pSpline);
    // Replaces the curve by the one under the cursor's element; strOwner names the curve in warnings.
    // A curve with fewer than two points becomes the Max shape; a drawing that does not hold exactly 1000
    // finite numbers is ignored (the curve keeps the control points read) with a warning.
    static void LoadSpline(OrlXMLInterface* pXml, OrlBezierSpline* pSpline,
                           const std::string& strOwner = "curve");

    // Values (owners write them directly, then call MarkAsDirty).
    float m_fValue = 1.0f;
    float m_fVariance = 0.0f;
    float m_fValueMin;
    float m_fValueMax;
    float m_fVarianceMin;
    float m_fVarianceMax;
    int m_nEnabledCombo = 0;
    float m_fCohesion = 0.0f;
    float m_fCohesionScale = 1.0f;
    float m_fCohesionOffset = 0.0f;
    float m_fOutliers = 0.0f;
    int m_nForceBehaviorID = -1;
    // 0 uniform, 1 Gaussian; any other value draws no deviation.
    int m_nDistribution = 0;

    bool m_bHasValue = true;
    bool m_bHasVariance = false;
    bool m_bParentCurve = false;
    bool m_bProfileCurve = false;
    bool m_bDistributionCurve = false;
    bool m_bClampParentCurve = false;
    bool m_bClampProfileCurve = false;
    bool m_bHasEnabled = false;
    bool m_bEnabled = false;
    bool m_bInteger = false;
    bool m_bCompoundParentSplines = true;
    bool m_bPruneCurve = false;
    bool m_bLodCurve = false;
    bool m_bAltGeneratorValue = false;
    bool m_bEnabledRebuildsBar = false;
    bool m_bHasEnabledCombo = false;
    bool m_bResolutionCurve = false;
    bool m_bWindCurve = false;
    bool m_bSkipFirstParentLevel = false;
    bool m_bLockFirstProfilePoint = false;
    bool m_bFromCascade = false;

    // Set by the document-upgrade code while it copies curve properties between generator kinds: then
    // assignment copies only the curves, value, variance, enable combo and toggle.
    static bool m_bCopiesAreForConversion;

private:
    std::vector<OrlBezierSpline> m_vParentSplines;
    // Published with a release store once complete; read with acquire loads.
    std::atomic<OrlBezierSpline*> m_pProfileSpline{nullptr};
};
