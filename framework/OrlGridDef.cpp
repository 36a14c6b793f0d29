// The grid's settings, view arithmetic and document form. Every change of the view box is checked
// (RestrictView for proposed views, IsValidView for set and loaded ones), so that the view is valid
// whatever the caller or the document gives.
#include "framework/OrlGridDef.h"

#include "framework/OrlConsole.h"
#include "framework/OrlDisplaySystem.h"
#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace
{
// The box elements of the document form, in the order they are written and read.
const char* const c_apszBoxElements[] = {"m_cView", "m_cTarget", "m_cOriginal", "m_cZoom"};

// Infinity and NaN are refused along with zero and negatives, so a step that passes can be divided
// by and counted with. The step setters don't check their values; the test happens where a step is
// used.
bool IsPositiveStep(float fStep)
{
    return std::isfinite(fStep) && fStep > 0.0f;
}

// Towards zero, held within the range of int (NaN gives 0), so that no position far outside the view
// converts out of range.
int TruncateToInt(float fValue)
{
    // NaN has to go first: it fails both range comparisons below and would reach the cast, which
    // is undefined for it.
    if (std::isnan(fValue))
        return 0;
    // The bound is 2 to the power 31 because INT_MAX has no exact float; it would round up to this
    // value. The lower bound is exact, so -2147483648 itself still converts normally.
    if (fValue >= 2147483648.0f)
        return INT_MAX;
    if (fValue < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(fValue);
}

// One coordinate to the nearest multiple of the step, halves away from zero.
float SnapCoordinate(float fValue, float fStep)
{
    // The caller guarantees a positive step. With step 5, 7.5 gives quotient 1.5, truncated to 1
    // and raised to 2, so the result is 10; -7.5 goes the same way to -10.
    const float fQuotient = fValue / fStep;
    // A quotient that overflows, or a value that was not finite to begin with, has no usable
    // multiple, so the coordinate is returned as it came.
    if (!std::isfinite(fQuotient))
        return fValue;
    float fMultiple = std::trunc(fQuotient);
    const float fMagnitude = std::fabs(fQuotient);
    if (fMagnitude - std::trunc(fMagnitude) >= 0.5f)
        fMultiple += fQuotient < 0.0f ? -1.0f : 1.0f;
    return fStep * fMultiple;
}

// Leaves the interface at the element it started from: the parent is re-entered even when a write
// has failed, and when the child cannot be added no move is made.
bool WriteBox(OrlXMLInterface* pXml, const char* pszName, const OrlBox2& cBox)
{
    if (!pXml->AddAndMoveToChildNode(pszName))
        return false;
    // No reader uses the depth values; they are written as 0.
    bool bOk = pXml->WriteFloat("min_x", cBox.m_vecMin.x);
    // The write stands before "&& bOk" so that it still runs after an earlier failure; the other
    // way round, the first failure would skip the remaining values.
    bOk = pXml->WriteFloat("min_y", cBox.m_vecMin.y) && bOk;
    bOk = pXml->WriteFloat("min_z", 0.0f) && bOk;
    bOk = pXml->WriteFloat("max_x", cBox.m_vecMax.x) && bOk;
    bOk = pXml->WriteFloat("max_y", cBox.m_vecMax.y) && bOk;
    bOk = pXml->WriteFloat("max_z", 0.0f) && bOk;
    return pXml->MoveToParent() && bOk;
}

// A missing element reads as the zero box.
OrlBox2 ReadBox(OrlXMLInterface* pXml, const char* pszName)
{
    // The zero box doubles as the "nothing read" answer: its minimum is not below its maximum, so
    // IsValidView refuses it and Load passes over it.
    OrlBox2 cBox(OrlVec2::kZero, OrlVec2::kZero);
    if (!pXml->MoveToChildNode(pszName))
        return cBox;
    cBox.m_vecMin.x = pXml->ReadFloat("min_x", 0.0f);
    cBox.m_vecMin.y = pXml->ReadFloat("min_y", 0.0f);
    cBox.m_vecMax.x = pXml->ReadFloat("max_x", 0.0f);
    cBox.m_vecMax.y = pXml->ReadFloat("max_y", 0.0f);
    pXml->MoveToParent();
    return cBox;
}

// nCount may be at most 3, the number of names in the table; pfValues must hold that many floats.
bool WritePoint(OrlXMLInterface* pXml, const char* pszName, const float* pfValues, int nCount)
{
    static const char* const c_apszNames[] = {"x", "y", "z"};
    if (!pXml->AddAndMoveToChildNode(pszName))
        return false;
    bool bOk = true;
    for (int i = 0; i < nCount; ++i)
        bOk = pXml->WriteFloat(c_apszNames[i], pfValues[i]) && bOk;
    return pXml->MoveToParent() && bOk;
}

// A missing element reads as zeros.
void ReadPoint(OrlXMLInterface* pXml, const char* pszName, float* pfValues, int nCount)
{
    static const char* const c_apszNames[] = {"x", "y", "z"};
    const bool bPresent = pXml->MoveToChildNode(pszName);
    // All nCount outputs are written whether or not the element exists, so Load can reuse one
    // buffer for several points without values leaking from one to the next.
    for (int i = 0; i < nCount; ++i)
        pfValues[i] = bPresent ? pXml->ReadFloat(c_apszNames[i], 0.0f) : 0.0f;
    if (bPresent)
        pXml->MoveToParent();
}
} // namespace

OrlGridDef::OrlGridDef(OrlGrid* pOwner) : m_pOwner(pOwner) {}

// The new object gets its own owner, not the source's, and its view stack stays empty because
// CopySettings does not touch it.
OrlGridDef::OrlGridDef(OrlGrid* pOwner, const OrlGridDef& cSource) : m_pOwner(pOwner)
{
    CopySettings(cSource);
}

OrlGridDef::~OrlGridDef() = default;

// Leaves out the owner and the view stack, so a target that already has stacked views keeps them.
// A new setting has to be added here by hand or copies will miss it.
void OrlGridDef::CopySettings(const OrlGridDef& cSource)
{
    m_cView = cSource.m_cView;
    m_cTarget = cSource.m_cTarget;
    m_cOriginal = cSource.m_cOriginal;
    m_cZoom = cSource.m_cZoom;
    m_fDensity = cSource.m_fDensity;
    m_fUnits = cSource.m_fUnits;
    // Copied rather than recomputed: after Load the line step is whatever the document held, which
    // need not equal density x units x spacing.
    m_fGridDensity = cSource.m_fGridDensity;
    m_vecMouse = cSource.m_vecMouse;
    m_vecAnchor = cSource.m_vecAnchor;
    m_nSpacing = cSource.m_nSpacing;
    m_nMapWidth = cSource.m_nMapWidth;
    m_nMapHeight = cSource.m_nMapHeight;
    m_eDragging = cSource.m_eDragging;
    m_eGridType = cSource.m_eGridType;
    m_vecGridColor = cSource.m_vecGridColor;
    m_bTransSnap = cSource.m_bTransSnap;
    m_bRotSnap = cSource.m_bRotSnap;
    m_bScaleSnap = cSource.m_bScaleSnap;
    m_fRotUnits = cSource.m_fRotUnits;
    m_fScaleUnits = cSource.m_fScaleUnits;
    m_fNearClip = cSource.m_fNearClip;
    m_fFarClip = cSource.m_fFarClip;
    m_fUnitsScale = cSource.m_fUnitsScale;
    m_fZoomThreshhold = cSource.m_fZoomThreshhold;
    m_bEnableRendering = cSource.m_bEnableRendering;
    m_bCuttingAllowed = cSource.m_bCuttingAllowed;
    m_bMoving = cSource.m_bMoving;
    m_bInserting = cSource.m_bInserting;
    m_nInMotion = cSource.m_nInMotion;
}

// Other methods divide by the view's width and height on the strength of this test. The
// differences are checked as well because two finite ends can be too far apart: -3e38 to 3e38 has
// a width that overflows float to infinity.
bool OrlGridDef::IsValidView(const OrlBox2& cBox)
{
    const OrlVec2& vecMin = cBox.m_vecMin;
    const OrlVec2& vecMax = cBox.m_vecMax;
    return std::isfinite(vecMin.x) && std::isfinite(vecMin.y) && std::isfinite(vecMax.x) &&
           std::isfinite(vecMax.y) && vecMin.x < vecMax.x && vecMin.y < vecMax.y &&
           std::isfinite(vecMax.x - vecMin.x) && std::isfinite(vecMax.y - vecMin.y);
}

// Fills vOut with the multiples of fStep between fMin and fMax in rising order. False means the
// step or range is unusable or the lattice too fine; true with an empty list means that no
// multiple falls inside.
bool OrlGridDef::LatticeCoordinates(float fMin, float fMax, float fStep, std::vector<float>& vOut)
{
    vOut.clear();
    if (!IsPositiveStep(fStep) || !std::isfinite(fMin) || !std::isfinite(fMax))
        return false;
    // The first multiple: at or above a negative minimum, strictly above a minimum of 0 or more.
    const float fQuotient = std::fabs(fMin) / fStep;
    // Distance from the minimum to the neighbouring multiple nearer zero. For fMin = -50 and step
    // 8 the quotient is 6.25, the offset 2 and the first line -48. For fMin = 3 and step 2 the
    // offset is 1, and 3 - 1 + 2 gives 4.
    const float fOffset = (fQuotient - std::floor(fQuotient)) * fStep;
    const float fFirst = fMin < 0.0f ? fMin + fOffset : fMin - fOffset + fStep;
    // Counted before any loop, in double so that a huge range cannot overflow the count.
    const double dCount =
        std::floor((static_cast<double>(fMax) - static_cast<double>(fFirst)) / static_cast<double>(fStep)) +
        1.0;
    // Written as a negated "<=" so that a NaN count is refused too; one arises when fMin / fStep
    // overflows to infinity. What passes also fits the int conversion below.
    if (!(dCount <= static_cast<double>(OrlGrid::c_nMaxLinesPerAxis)))
        return false;
    if (dCount < 1.0)
        return true;
    const int nCount = static_cast<int>(dCount);
    vOut.reserve(static_cast<std::size_t>(nCount) + 1);
    // Runs one step beyond the count, in case the division rounded a last line away; the test
    // against fMax drops it when it lies outside. From -48 to 50 with step 8 the count is 13,
    // ending at 48, and the extra 56 is dropped.
    for (int i = 0; i <= nCount; ++i)
    {
        // Multiplied out from the first line instead of adding the step repeatedly, so rounding
        // errors do not build up along the axis.
        const float fValue = fFirst + static_cast<float>(i) * fStep;
        if (fValue > fMax)
            break;
        vOut.push_back(fValue);
    }
    return true;
}

// fRatio is height / width and must be above 0. Only ever enlarges: with ratio 0.5, a 40 x 10 box
// becomes 40 x 20, and a 10 x 10 box, already too high, becomes 20 x 10. The work is done on a
// copy, so a result that overflows leaves cBox untouched.
bool OrlGridDef::GrowToAspect(OrlBox2& cBox, float fRatio)
{
    OrlBox2 cGrown = cBox;
    const float fWidth = cBox.m_vecMax.x - cBox.m_vecMin.x;
    const float fHeight = cBox.m_vecMax.y - cBox.m_vecMin.y;
    const float fDy = 0.5f * (fRatio * fWidth - fHeight);
    cGrown.m_vecMin.y -= fDy;
    cGrown.m_vecMax.y += fDy;
    if (cGrown.m_vecMax.y - cGrown.m_vecMin.y < fHeight)
    {
        // Too high for the ratio: keep the height and widen instead.
        cGrown.m_vecMin.y = cBox.m_vecMin.y;
        cGrown.m_vecMax.y = cBox.m_vecMax.y;
        const float fDx = 0.5f * (fHeight / fRatio - fWidth);
        cGrown.m_vecMin.x -= fDx;
        cGrown.m_vecMax.x += fDx;
    }
    if (!IsValidView(cGrown))
        return false;
    cBox = cGrown;
    return true;
}

// Has to follow each change to one of the three factors. With density 0.5, units 10 and spacing 4
// the line step is 20, while snapping uses 0.5 x 10 = 5.
void OrlGridDef::UpdateGridDensity()
{
    m_fGridDensity = m_fDensity * m_fUnits * static_cast<float>(m_nSpacing);
}

void OrlGridDef::SetDensity(float fDensity)
{
    m_fDensity = fDensity;
    UpdateGridDensity();
}

void OrlGridDef::SetUnits(float fUnits)
{
    m_fUnits = fUnits;
    UpdateGridDensity();
}

void OrlGridDef::SetSpacing(int nSpacing)
{
    m_nSpacing = nSpacing;
    UpdateGridDensity();
}

// Only the last factor is kept, not the product: from density 1, two calls with 2 leave density 4
// and a stored factor of 2. A factor of 0 wipes out the density, which a later factor cannot bring
// back.
void OrlGridDef::SetUnitsScale(float fScale)
{
    m_fUnitsScale = fScale;
    m_fDensity *= fScale;
    UpdateGridDensity();
}

// The step is taken over even when bOn is false, so switching snapping off with a different step
// still changes the line spacing.
void OrlGridDef::SetTransSnap(bool bOn, float fStep)
{
    // The translation increment and the base step are one value.
    m_fDensity = fStep;
    m_bTransSnap = bOn;
    UpdateGridDensity();
}

void OrlGridDef::SetRotSnap(bool bOn, float fDegrees)
{
    m_bRotSnap = bOn;
    m_fRotUnits = fDegrees;
}

void OrlGridDef::SetScaleSnap(bool bOn, float fStep)
{
    m_bScaleSnap = bOn;
    m_fScaleUnits = fStep;
}

// Reports the density without the units factor; the distance GetClosestSnapPoint really uses is
// this value times m_fUnits.
void OrlGridDef::GetTransUnits(bool& bOn, float& fStep) const
{
    bOn = m_bTransSnap;
    fStep = m_fDensity;
}

void OrlGridDef::GetRotUnits(bool& bOn, float& fDegrees) const
{
    bOn = m_bRotSnap;
    fDegrees = m_fRotUnits;
}

void OrlGridDef::GetScaleUnits(bool& bOn, float& fStep) const
{
    bOn = m_bScaleSnap;
    fStep = m_fScaleUnits;
}

void OrlGridDef::SetClippingPlanes(float fNear, float fFar)
{
    m_fNearClip = fNear;
    m_fFarClip = fFar;
}

void OrlGridDef::GetClippingPlanes(float& fNear, float& fFar) const
{
    fNear = m_fNearClip;
    fFar = m_fFarClip;
}

// Resets the box alone. The view stack stays, so PopView can still return to an older view, and
// the square box is not fitted to the map's aspect.
void OrlGridDef::New()
{
    m_cView = OrlBox2(OrlVec2(-10.0f, -10.0f), OrlVec2(10.0f, 10.0f));
}

void OrlGridDef::SetCurrentView(const OrlBox2& cView)
{
    if (IsValidView(cView))
        m_cView = cView;
}

void OrlGridDef::SetMapDimensions(int nWidth, int nHeight)
{
    m_nMapWidth = nWidth;
    m_nMapHeight = nHeight;
}

void OrlGridDef::SetViewport()
{
    OrlDisplaySystem::SetViewport(0, 0, m_nMapWidth, m_nMapHeight);
}

// The view width is above 0, so a map width of 0 gives infinity here and not NaN.
float OrlGridDef::GetSinglePixelScale() const
{
    return (m_cView.m_vecMax.x - m_cView.m_vecMin.x) / static_cast<float>(m_nMapWidth);
}

void OrlGridDef::GetCoordinates(int nX, int nY, OrlVec2& vecOut) const
{
    if (m_nMapWidth < 1 || m_nMapHeight < 1)
    {
        vecOut = m_cView.m_vecMin;
        return;
    }
    const OrlVec2 vecSize = m_cView.m_vecMax - m_cView.m_vecMin;
    // Linear and not clamped, so pixels outside the viewport give positions outside the view. With
    // a view from -50 to 50 on 200 pixels, pixel 50 maps to -50 + 100 * 50 / 200 = -25.
    vecOut.x = m_cView.m_vecMin.x + vecSize.x * static_cast<float>(nX) / static_cast<float>(m_nMapWidth);
    vecOut.y = m_cView.m_vecMin.y + vecSize.y * static_cast<float>(nY) / static_cast<float>(m_nMapHeight);
}

void OrlGridDef::GetWindowCoordinates(const OrlVec2& vecPoint, int& nX, int& nY) const
{
    // The view is always valid, so neither size is 0.
    const OrlVec2 vecSize = m_cView.m_vecMax - m_cView.m_vecMin;
    // Truncation towards zero means that a point less than one pixel left of or below the view
    // also answers 0, the same as the first pixel.
    nX = TruncateToInt((vecPoint.x - m_cView.m_vecMin.x) * static_cast<float>(m_nMapWidth) / vecSize.x);
    nY = TruncateToInt((vecPoint.y - m_cView.m_vecMin.y) * static_cast<float>(m_nMapHeight) / vecSize.y);
}

void OrlGridDef::GetProjectionInfo(OrlVec2& vecOrigin, OrlVec2& vecSize) const
{
    vecOrigin = m_cView.m_vecMin;
    vecSize = m_cView.m_vecMax - m_cView.m_vecMin;
}

// Stacked views are corrected together with the current one, so that PopView brings back a box
// that already fits the map. A box whose growth would overflow keeps its shape.
void OrlGridDef::CalcAspectRatio()
{
    if (m_nMapWidth < 1 || m_nMapHeight < 1)
        return;
    const float fRatio = static_cast<float>(m_nMapHeight) / static_cast<float>(m_nMapWidth);
    for (OrlBox2& cBox : m_vViewStack)
        GrowToAspect(cBox, fRatio);
    GrowToAspect(m_cView, fRatio);
}

void OrlGridDef::AdjustAspectRatio()
{
    if (m_nMapHeight < 1)
        return;
    // Without a width there is no ratio to divide by; the boxes are then made square, as wide as
    // they are high.
    const float fRatio =
        m_nMapWidth < 1 ? 1.0f : static_cast<float>(m_nMapHeight) / static_cast<float>(m_nMapWidth);
    auto fnAdjust = [&](OrlBox2& cBox)
    {
        const float fWidth = cBox.m_vecMax.x - cBox.m_vecMin.x;
        const float fHeight = cBox.m_vecMax.y - cBox.m_vecMin.y;
        // Unlike GrowToAspect this may also narrow a box: at height 20 on a 200 x 100 map the
        // ratio is 0.5 and the width becomes 40, whether it was 30 or 60. The minimum view size is
        // not applied here.
        const float fNewWidth = m_nMapWidth < 1 ? fHeight : fHeight / fRatio;
        const float fDx = 0.5f * (fNewWidth - fWidth);
        OrlBox2 cAdjusted = cBox;
        cAdjusted.m_vecMin.x -= fDx;
        cAdjusted.m_vecMax.x += fDx;
        if (IsValidView(cAdjusted))
            cBox = cAdjusted;
    };
    for (OrlBox2& cBox : m_vViewStack)
        fnAdjust(cBox);
    fnAdjust(m_cView);
}

// The gate for proposed views: pan, zoom and MoveGrid go through it. Takes the box by value since
// it widens it, and touches m_cView only once the final box is valid; on false the view is as
// before.
bool OrlGridDef::RestrictView(OrlBox2 cBox)
{
    if (!IsValidView(cBox))
        return false;
    const float fThreshold = m_fZoomThreshhold;
    bool bWidened = false;
    const float fWidth = cBox.m_vecMax.x - cBox.m_vecMin.x;
    if (fWidth < fThreshold)
    {
        // Half the shortfall on each side plus a thousandth of the threshold, so that rounding
        // does not leave the box just under the limit. Width 0.2 with threshold 1 grows by 0.401
        // on each side, to 1.002.
        const float fGrow = 0.5f * (fThreshold - fWidth) + 0.001f * fThreshold;
        cBox.m_vecMin.x -= fGrow;
        cBox.m_vecMax.x += fGrow;
        bWidened = true;
    }
    const float fHeight = cBox.m_vecMax.y - cBox.m_vecMin.y;
    if (fHeight < fThreshold)
    {
        const float fGrow = 0.5f * (fThreshold - fHeight) + 0.001f * fThreshold;
        cBox.m_vecMin.y -= fGrow;
        cBox.m_vecMax.y += fGrow;
        bWidened = true;
    }
    // Checked again because the widening can spoil a valid box, for example with an infinite
    // threshold.
    if (!IsValidView(cBox))
        return false;
    m_cView = cBox;
    // Widening one axis alone changes the shape. The correction works on m_cView, so it must come
    // after the assignment, and it only enlarges, so the minimum size still holds.
    if (bWidened)
        CalcAspectRatio();
    return true;
}

void OrlGridDef::PanGrid(int nDx, int nDy)
{
    if (m_nMapWidth < 1 || m_nMapHeight < 1)
        return;
    const OrlVec2 vecSize = m_cView.m_vecMax - m_cView.m_vecMin;
    // Negated so that the content follows the cursor: on a map 100 pixels wide showing -50 to 50,
    // dragging 10 pixels to the right moves the view to -60 to 40.
    const OrlVec2 vecShift(-static_cast<float>(nDx) / static_cast<float>(m_nMapWidth) * vecSize.x,
                           -static_cast<float>(nDy) / static_cast<float>(m_nMapHeight) * vecSize.y);
    RestrictView(OrlBox2(m_cView.m_vecMin + vecShift, m_cView.m_vecMax + vecShift));
}

void OrlGridDef::CursorZoom(int nDx, int nDy)
{
    if (m_nMapWidth < 1 || m_nMapHeight < 1)
        return;
    const float fWidth = static_cast<float>(m_nMapWidth);
    const float fHeight = static_cast<float>(m_nMapHeight);
    // World units added at the top and bottom each. On an 800 x 600 map with an 80 x 60 view, nDy
    // = 60 gives fG = 6 and fH = 8, so the view becomes 96 x 72. Zooming in by half the height or
    // more turns the box inside out, and RestrictView refuses it.
    const float fG = (static_cast<float>(nDy) / fHeight - static_cast<float>(nDx) / fWidth) *
                     (m_cView.m_vecMax.y - m_cView.m_vecMin.y);
    const float fH = fG * fWidth / fHeight;
    RestrictView(OrlBox2(m_cView.m_vecMin - OrlVec2(fH, fG), m_cView.m_vecMax + OrlVec2(fH, fG)));
}

void OrlGridDef::ZoomAll(const OrlBox2& cBox)
{
    ZoomToBox(cBox, 0.0f, true);
}

void OrlGridDef::ZoomTo(const OrlBox2& cBox, float fA, float fB)
{
    // Pushed before anything changes, so PopView can return here. The pushed copy is also grown to
    // the map's aspect by ZoomToBox.
    PushView();
    float fExtra = 0.0f;
    // Half of what the box lacks to the height m_nMapHeight * fA / fB, never negative. With map
    // height 600, fA / fB = 0.1 and a box 40 high, 60 is wanted and 10 is added at each end.
    if (fA != 0.0f && fB != 0.0f)
        fExtra = std::max(
            0.0f, 0.5f * (static_cast<float>(m_nMapHeight) * fA / fB - (cBox.m_vecMax.y - cBox.m_vecMin.y)));
    ZoomToBox(cBox, fExtra, false);
}

// Uses m_cView as scratch space: the box is restricted and aspect corrected there, saved as the
// target, and the old view put back so that m_cOriginal records it before MoveGrid makes the
// change.
void OrlGridDef::ZoomToBox(const OrlBox2& cBox, float fExtraY, bool bEmptyStack)
{
    const OrlBox2 cBefore = m_cView;
    // Ten pixels of the box's own scale on every side.
    const float fMargin = 10.0f * ((cBox.m_vecMax.x - cBox.m_vecMin.x) / static_cast<float>(m_nMapWidth));
    const OrlVec2 vecGrow(fMargin, fExtraY + fMargin);
    RestrictView(OrlBox2(cBox.m_vecMin - vecGrow, cBox.m_vecMax + vecGrow));
    CalcAspectRatio();
    m_cTarget = m_cView;
    m_cView = cBefore;
    m_cOriginal = m_cView;
    if (bEmptyStack)
        m_vViewStack.clear();
    MoveGrid();
}

void OrlGridDef::PushView()
{
    m_vViewStack.push_back(m_cView);
}

void OrlGridDef::PopView()
{
    if (m_vViewStack.empty())
        return;
    m_cOriginal = m_cView;
    // The target is copied before pop_back, which ends the life of the element that back() refers
    // to.
    m_cTarget = m_vViewStack.back();
    m_vViewStack.pop_back();
    MoveGrid();
}

// Goes through RestrictView, so a restored view is widened too if the threshold has been raised
// since it was pushed, and an invalid target leaves the view alone.
void OrlGridDef::MoveGrid()
{
    RestrictView(m_cTarget);
}

// Keeps the view's size and puts its centre on the anchor; the push lets PopView undo the jump.
void OrlGridDef::GoToAnchor()
{
    PushView();
    m_cOriginal = m_cView;
    const OrlVec2 vecHalf = (m_cView.m_vecMax - m_cView.m_vecMin) * 0.5f;
    m_cTarget = OrlBox2(m_vecAnchor - vecHalf, m_vecAnchor + vecHalf);
    MoveGrid();
}

void OrlGridDef::SetMouseCoordinates(int nX, int nY)
{
    GetCoordinates(nX, nY, m_vecMouse);
}

void OrlGridDef::GetSnapPoint(OrlVec2& vecOut, bool bNoSnap) const
{
    vecOut = m_vecMouse;
    if (m_bTransSnap && !bNoSnap)
        GetClosestSnapPoint(vecOut);
}

void OrlGridDef::GetClosestSnapPoint(OrlVec2& vecPoint) const
{
    // The snap step, not the line step. A step that is not a positive number snaps nothing.
    const float fStep = m_fDensity * m_fUnits;
    // The switch is tested here as well as in GetSnapPoint, because this method can also be called
    // directly.
    if (!m_bTransSnap || !IsPositiveStep(fStep))
        return;
    vecPoint.x = SnapCoordinate(vecPoint.x, fStep);
    vecPoint.y = SnapCoordinate(vecPoint.y, fStep);
}

// Works from the position stored by the last SetMouseCoordinates, so that call has to come first.
void OrlGridDef::SetAnchor(int /*nX*/, int /*nY*/)
{
    GetSnapPoint(m_vecAnchor, false);
}

// m_cZoom is in pixels and not a sorted box: m_vecMin holds the start corner and m_vecMax the
// moving one, which preserves the drag direction for InitiateZoom. Only a zoom pushes the view; a
// selection leaves the stack alone.
void OrlGridDef::SetZoomStart(int nX, int nY, OrlGrid::EDragType eType)
{
    m_eDragging = eType;
    const OrlVec2 vecCorner(static_cast<float>(nX), static_cast<float>(nY));
    m_cZoom = OrlBox2(vecCorner, vecCorner);
    if (eType == OrlGrid::DRAG_ZOOM)
        PushView();
}

void OrlGridDef::UpdateZoomPosition(int nX, int nY)
{
    m_cZoom.m_vecMax = OrlVec2(static_cast<float>(nX), static_cast<float>(nY));
}

// The end corner is the one last given to UpdateZoomPosition, so the final mouse position must go
// there before this call. pOut is written for a selection only.
bool OrlGridDef::InitiateZoom(int /*nX*/, int /*nY*/, OrlBox2* pOut)
{
    const int nX0 = TruncateToInt(m_cZoom.m_vecMin.x);
    const int nY0 = TruncateToInt(m_cZoom.m_vecMin.y);
    const int nX1 = TruncateToInt(m_cZoom.m_vecMax.x);
    const int nY1 = TruncateToInt(m_cZoom.m_vecMax.y);
    // Dragged upwards or from right to left.
    const bool bCrossing =
        m_cZoom.m_vecMin.y < m_cZoom.m_vecMax.y || m_cZoom.m_vecMax.x <= m_cZoom.m_vecMin.x;
    // From x = 100, ending at 109 is a click and at 110 a zoom; the height plays no part. The
    // difference is taken in long long because two clamped int extremes would overflow int.
    if (m_eDragging == OrlGrid::DRAG_ZOOM &&
        std::llabs(static_cast<long long>(nX1) - static_cast<long long>(nX0)) < 10)
    {
        // A click: back to the view that the start pushed.
        m_eDragging = OrlGrid::DRAG_NONE;
        PopView();
        return bCrossing;
    }
    // Sorted here since the drag may run in any direction. A straight drag leaves the box without
    // extent on one axis, and a selection hands it out like that.
    GetCoordinates(std::min(nX0, nX1), std::min(nY0, nY1), m_cTarget.m_vecMin);
    GetCoordinates(std::max(nX0, nX1), std::max(nY0, nY1), m_cTarget.m_vecMax);
    if (m_eDragging == OrlGrid::DRAG_ZOOM)
    {
        // Also gives height to a purely horizontal drag, which RestrictView would otherwise refuse
        // as an invalid box.
        if (m_nMapWidth >= 1 && m_nMapHeight >= 1)
            GrowToAspect(m_cTarget, static_cast<float>(m_nMapHeight) / static_cast<float>(m_nMapWidth));
        m_eDragging = OrlGrid::DRAG_NONE;
        m_cOriginal = m_cView;
        MoveGrid();
    }
    else if (m_eDragging == OrlGrid::DRAG_SELECT)
    {
        m_eDragging = OrlGrid::DRAG_NONE;
        if (pOut)
            *pOut = m_cTarget;
    }
    return bCrossing;
}

// True only if each write succeeded, though a failure does not stop the later ones. The target,
// the previous view and the rubber band are not stored, nor are the view stack and the grid
// colour's fourth component.
bool OrlGridDef::Save(OrlXMLInterface* pXml)
{
    if (!pXml)
        return false;
    // Every box element holds the view: the view is what a document keeps.
    bool bOk = true;
    for (const char* pszName : c_apszBoxElements)
        bOk = WriteBox(pXml, pszName, m_cView) && bOk;
    bOk = pXml->WriteFloat("m_fDensity", m_fDensity) && bOk;
    bOk = pXml->WriteFloat("m_fUnits", m_fUnits) && bOk;
    bOk = pXml->WriteFloat("m_fGridDensity", m_fGridDensity) && bOk;
    const float afMouse[] = {m_vecMouse.x, m_vecMouse.y};
    bOk = WritePoint(pXml, "m_vecMouse", afMouse, 2) && bOk;
    const float afAnchor[] = {m_vecAnchor.x, m_vecAnchor.y};
    bOk = WritePoint(pXml, "m_vecAnchor", afAnchor, 2) && bOk;
    bOk = pXml->WriteInt("m_nSpacing", m_nSpacing) && bOk;
    bOk = pXml->WriteInt("m_nMapWidth", m_nMapWidth) && bOk;
    bOk = pXml->WriteInt("m_nMapHeight", m_nMapHeight) && bOk;
    bOk = pXml->WriteInt("m_eGridType", static_cast<int>(m_eGridType)) && bOk;
    const float afColor[] = {m_vecGridColor.x, m_vecGridColor.y, m_vecGridColor.z};
    bOk = WritePoint(pXml, "m_vecGridColor", afColor, 3) && bOk;
    bOk = pXml->WriteBool("m_bTransSnap", m_bTransSnap) && bOk;
    bOk = pXml->WriteBool("m_bRotSnap", m_bRotSnap) && bOk;
    bOk = pXml->WriteBool("m_bScaleSnap", m_bScaleSnap) && bOk;
    bOk = pXml->WriteFloat("m_fRotUnits", m_fRotUnits) && bOk;
    bOk = pXml->WriteFloat("m_fScaleUnits", m_fScaleUnits) && bOk;
    bOk = pXml->WriteFloat("m_fNearClip", m_fNearClip) && bOk;
    bOk = pXml->WriteFloat("m_fFarClip", m_fFarClip) && bOk;
    bOk = pXml->WriteFloat("m_fUnitsScale", m_fUnitsScale) && bOk;
    bOk = pXml->WriteFloat("m_fZoomThreshhold", m_fZoomThreshhold) && bOk;
    bOk = pXml->WriteBool("m_bEnableRendering", m_bEnableRendering) && bOk;
    return bOk;
}

bool OrlGridDef::Load(OrlXMLInterface* pXml)
{
    if (!pXml)
        return false;
    // The last valid box element is the view; without one the view stays.
    bool bViewTaken = false;
    for (const char* pszName : c_apszBoxElements)
    {
        const OrlBox2 cBox = ReadBox(pXml, pszName);
        // Tested for validity only; the minimum size and the map's aspect are not applied to a
        // loaded view.
        if (IsValidView(cBox))
        {
            m_cView = cBox;
            bViewTaken = true;
        }
    }
    if (!bViewTaken)
        OrlWarning(" OrlGrid - The document holds no valid view box: the view is kept\n");
    // Views stacked before belong to what was shown before.
    m_vViewStack.clear();

    // Stored directly instead of through the setters: the saved density already contains the units
    // scale, and SetUnitsScale would multiply it in a second time.
    m_fDensity = pXml->ReadFloat("m_fDensity", 1.0f);
    m_fUnits = pXml->ReadFloat("m_fUnits", 1.0f);
    m_fGridDensity = pXml->ReadFloat("m_fGridDensity", 1.0f);
    float afPoint[3] = {0.0f, 0.0f, 0.0f};
    ReadPoint(pXml, "m_vecMouse", afPoint, 2);
    m_vecMouse = OrlVec2(afPoint[0], afPoint[1]);
    ReadPoint(pXml, "m_vecAnchor", afPoint, 2);
    m_vecAnchor = OrlVec2(afPoint[0], afPoint[1]);
    m_nSpacing = pXml->ReadInt("m_nSpacing", 1);
    // Replaces the current map size with the document's. If the element is missing the size is 0,
    // and panning and cursor zoom do nothing until SetMapDimensions is called.
    m_nMapWidth = pXml->ReadInt("m_nMapWidth", 0);
    m_nMapHeight = pXml->ReadInt("m_nMapHeight", 0);
    const int nType = pXml->ReadInt("m_eGridType", 0);
    // The range is checked before the cast so that m_eGridType holds one of the three declared
    // patterns.
    if (nType >= OrlGrid::GRID_LINES && nType <= OrlGrid::GRID_CROSSES)
        m_eGridType = static_cast<OrlGrid::EGridType>(nType);
    else
        OrlWarning(" OrlGrid - Unknown grid pattern %d: the pattern is kept\n", nType);
    ReadPoint(pXml, "m_vecGridColor", afPoint, 3);
    // The fourth component is not in the document, so the present one is carried over.
    m_vecGridColor = OrlVec4(afPoint[0], afPoint[1], afPoint[2], m_vecGridColor.w);
    m_bTransSnap = pXml->ReadBool("m_bTransSnap", false);
    m_bRotSnap = pXml->ReadBool("m_bRotSnap", false);
    m_bScaleSnap = pXml->ReadBool("m_bScaleSnap", false);
    m_fRotUnits = pXml->ReadFloat("m_fRotUnits", 15.0f);
    m_fScaleUnits = pXml->ReadFloat("m_fScaleUnits", 0.5f);
    m_fNearClip = pXml->ReadFloat("m_fNearClip", -100.0f);
    m_fFarClip = pXml->ReadFloat("m_fFarClip", 100.0f);
    m_fUnitsScale = pXml->ReadFloat("m_fUnitsScale", 1.0f);
    m_fZoomThreshhold = pXml->ReadFloat("m_fZoomThreshhold", 1.0f);
    m_bEnableRendering = pXml->ReadBool("m_bEnableRendering", true);

    const float fSnapStep = m_fDensity * m_fUnits;
    // Only reports: the values stay as loaded, and LatticeCoordinates and GetClosestSnapPoint
    // refuse such steps when they are used. The result is still true.
    if (!IsPositiveStep(m_fGridDensity) || !IsPositiveStep(fSnapStep))
        OrlWarning(" OrlGrid - The document's grid step is not above 0 (line step %g, snap step %g): "
                   "no grid pattern or snapping for it\n",
                   static_cast<double>(m_fGridDensity), static_cast<double>(fSnapStep));
    return true;
}
