// The curve editor widget: its data and its view of curve space (its drawing is in its Draw file).
#include "ui/widgets/CBezierSplineEditor.h"

#include "ui/widgets/GlViewFormat.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "scene/CFan.h"

#include <QColor>
#include <QPalette>

#include <algorithm>
#include <cmath>

// Static members: all curve editors in the process share these values, so a change made through
// one holds for the others.
OrlBezierSpline CBezierSplineEditor::m_cCopySpline;
std::vector<OrlBezierSpline> CBezierSplineEditor::m_vCopyParentSplines;
bool CBezierSplineEditor::m_bScaleHandles = true;
bool CBezierSplineEditor::m_bAllowScaleFlip = true;
bool CBezierSplineEditor::m_bDrawVariance = true;
bool CBezierSplineEditor::m_bDrawHandles = true;

// --- Points ----------------------------------------------------------------------------------------------

CBezierSplineEditor::SCurvePoint::SCurvePoint()
{
    // Each of the three points leads back to the object that holds it. These are addresses into
    // this very object, so copying needs the operator below.
    m_cPoint.m_pCurvePoint = this;
    m_cInHandle.m_pCurvePoint = this;
    m_cOutHandle.m_pCurvePoint = this;
    m_cInHandle.m_bHandle = true;
    m_cOutHandle.m_bHandle = true;
}

CBezierSplineEditor::SCurvePoint::SCurvePoint(const SCurvePoint& other) : SCurvePoint()
{
    *this = other;
}

CBezierSplineEditor::SCurvePoint& CBezierSplineEditor::SCurvePoint::operator=(const SCurvePoint& other)
{
    m_cPoint = other.m_cPoint;
    m_cInHandle = other.m_cInHandle;
    m_cOutHandle = other.m_cOutHandle;
    m_bExpanded = other.m_bExpanded;
    // The assignments above can bring over the source's back pointers; they must name this object
    // again, or the points would lead to a source that may no longer exist.
    m_cPoint.m_pCurvePoint = this;
    m_cInHandle.m_pCurvePoint = this;
    m_cOutHandle.m_pCurvePoint = this;
    return *this;
}

// --- Construction ----------------------------------------------------------------------------------------

CBezierSplineEditor::CBezierSplineEditor(QWidget* pParent) : QOpenGLWidget(pParent)
{
    // Set in the constructor because the format must be known before Qt creates the widget's
    // context. Without an application it asks for 0 samples.
    setFormat(ViewSurfaceFormat(
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetViewSampleCount() : 0));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_cReferenceCurve.Clear();
}

CBezierSplineEditor::~CBezierSplineEditor() = default;

// Switches to another property and ends any interaction in progress. The point list is not read
// again here, so it holds the former curve's points until UpdateParameters runs; the parent level
// is kept too.
void CBezierSplineEditor::SetSpline(CEditSpline cSpline, bool bEditProfile, bool bProfileAsParent)
{
    m_pProperty = cSpline.m_pProperty;
    m_bEditProfile = bEditProfile;
    m_bProfileAsParent = bProfileAsParent;
    m_nHighlightPoint = -1;
    m_nActivePoint = -1;
    m_bMoved = false;
    m_bReferenceTaken = false;
    // Left set, this flag would keep UpdateParameters from reading the new curve's points.
    m_bApplying = false;
    m_bRubberBand = false;
    m_bScaling = false;
    m_bSkipMove = false;
    m_bLeftDown = false;
    m_bMiddleDown = false;
    m_fScale = 1.0f;
    for (SPoint* pPoint : m_vPoints)
        pPoint->m_bSelected = false;
}

// Asking for the level already shown just refreshes. The level matters only while a parent curve
// is edited; EditedSpline ignores it for the profile curve.
void CBezierSplineEditor::ShowParentLevel(int nLevel)
{
    if (nLevel != m_nParentLevel)
    {
        // Another curve: the indices name none of its points.
        m_nHighlightPoint = -1;
        m_nActivePoint = -1;
    }
    m_nParentLevel = nLevel;
    UpdateParameters();
}

OrlBezierSpline* CBezierSplineEditor::EditedSpline()
{
    if (m_pProperty == nullptr)
        return nullptr;
    OrlBezierSpline* pCurve =
        m_bEditProfile ? m_pProperty->AllocateProfileSpline() : m_pProperty->GetParentSpline(m_nParentLevel);
    // Outside drawing mode a curve needs two control points to be edited, so a shorter one is
    // filled from a preset. Merely asking for the curve can therefore change it.
    if (pCurve != nullptr && !pCurve->IsDrawingMode() && pCurve->GetControlPoints().size() < 2)
        pCurve->SelectPreset(OrlBezierSpline::PRESET_MAX);
    return pCurve;
}

bool CBezierSplineEditor::IsClamped() const
{
    if (m_pProperty == nullptr)
        return false;
    return m_bEditProfile ? m_pProperty->m_bClampProfileCurve : m_pProperty->m_bClampParentCurve;
}

// Rebuilds the editor's points from the edited curve, then refreshes the numbers in the dialog.
// While m_bApplying is set the points stay as they are and only the numbers are refreshed.
void CBezierSplineEditor::UpdateParameters()
{
    if (m_pProperty == nullptr)
        return;
    OrlBezierSpline* pCurve = EditedSpline();
    if (!m_bApplying)
    {
        // A missing curve counts as one without points, which empties both lists below.
        const std::vector<OrlBezierSpline::SControlPoint> vControl =
            pCurve != nullptr ? pCurve->GetControlPoints() : std::vector<OrlBezierSpline::SControlPoint>();
        const size_t n = vControl.size();
        if (n != m_vCurvePoints.size())
        {
            // The indices into the old list name other points, or none at all.
            m_nHighlightPoint = -1;
            m_nActivePoint = -1;
        }
        // With an unchanged count the elements stay, and the loop does not write their selection
        // flags, so a selection survives the refresh.
        m_vCurvePoints.resize(n);
        m_vPoints.resize(3 * n);
        for (size_t k = 0; k < n; ++k)
        {
            const OrlBezierSpline::SControlPoint& sControl = vControl[k];
            SCurvePoint& cPoint = m_vCurvePoints[k];
            // The handles lie symmetrically about the point: position (0.5, 0.4), tangent (1, 0)
            // and length 0.2 put them at (0.3, 0.4) and (0.7, 0.4). With length 0 both fall on the
            // point and are hidden.
            const OrlVec2 vOffset = sControl.m_vecTangent * sControl.m_fLength;
            const bool bExpanded = sControl.m_fLength > 0.0f;
            cPoint.m_bExpanded = bExpanded;
            cPoint.m_cPoint.m_fX = sControl.m_vecPos.x;
            cPoint.m_cPoint.m_fY = sControl.m_vecPos.y;
            cPoint.m_cPoint.m_bHandle = false;
            cPoint.m_cPoint.m_bVisible = true;
            cPoint.m_cInHandle.m_fX = sControl.m_vecPos.x - vOffset.x;
            cPoint.m_cInHandle.m_fY = sControl.m_vecPos.y - vOffset.y;
            cPoint.m_cOutHandle.m_fX = sControl.m_vecPos.x + vOffset.x;
            cPoint.m_cOutHandle.m_fY = sControl.m_vecPos.y + vOffset.y;
            cPoint.m_cInHandle.m_bHandle = true;
            cPoint.m_cOutHandle.m_bHandle = true;
            cPoint.m_cInHandle.m_bVisible = bExpanded;
            cPoint.m_cOutHandle.m_bVisible = bExpanded;
        }
        // Resizing may have moved the curve points and added empty entries to the flat list, so it
        // must be linked again before UpdateXY walks it.
        RelinkPoints();
    }
    UpdateXY();
}

void CBezierSplineEditor::UpdateXY()
{
    if (m_pDialog == nullptr)
        return;
    const float fValue = m_pProperty != nullptr ? m_pProperty->m_fValue : 0.0f;
    // The dialog shows y multiplied by the property's value: 0.4 on the curve reads 2 for a value
    // of 5. A value of 0 counts as 1, or each y would read 0.
    const float s = fValue != 0.0f ? fValue : 1.0f;
    const SPoint* pFirst = nullptr;
    int nSelected = 0;
    for (const SPoint* pPoint : m_vPoints)
    {
        if (!pPoint->m_bSelected)
            continue;
        if (pFirst == nullptr)
            pFirst = pPoint;
        ++nSelected;
    }
    if (nSelected == 0)
        m_pDialog->SetXY(false, m_vMouse.x, false, m_vMouse.y * s);
    else if (nSelected == 1)
    {
        // A curve point exactly at x = 0 or x = 1 is an end of the curve; a handle there is not.
        const bool bEnd = !pFirst->m_bHandle && (pFirst->m_fX == 0.0f || pFirst->m_fX == 1.0f);
        m_pDialog->SetXY(!bEnd, pFirst->m_fX, true, pFirst->m_fY * s);
    }
    else
        m_pDialog->SetXY(false, pFirst->m_fX, true, pFirst->m_fY * s);
}

// Flags and indices are cleared together so that they agree. A rubber band already running
// (m_bRubberBand) is not ended here.
void CBezierSplineEditor::UnselectAll()
{
    for (SPoint* pPoint : m_vPoints)
    {
        pPoint->m_bSelected = false;
        pPoint->m_bHighlighted = false;
    }
    m_nHighlightPoint = -1;
    m_nActivePoint = -1;
    m_bMayRubberBand = false;
}

// --- View ------------------------------------------------------------------------------------------------

int CBezierSplineEditor::PixelWidth() const
{
    // At least 1, because ToCurve divides by it even when the widget has no size yet.
    return std::max(width(), 1);
}

int CBezierSplineEditor::PixelHeight() const
{
    return std::max(height(), 1);
}

// Turns Qt's downward y into an upward one: in a widget 200 high, y = 50 becomes 150. ToCurve
// expects positions in this form.
std::pair<int, int> CBezierSplineEditor::ToPixels(int nX, int nY) const
{
    return {nX, height() - nY};
}

OrlVec2 CBezierSplineEditor::ToCurve(const std::pair<int, int>& ptPixels) const
{
    // Linear across the view: with edges -0.112 and 1.112 and a width of 400, pixel 200 gives x =
    // 0.5.
    return OrlVec2(m_fViewLeft +
                       static_cast<float>(ptPixels.first) * ViewWidth() / static_cast<float>(PixelWidth()),
                   m_fViewBottom + static_cast<float>(ptPixels.second) * ViewHeight() /
                                       static_cast<float>(PixelHeight()));
}

// Scales about the view's centre; a factor above 1 shows more of the curve. Within the limits,
// factor 2 turns 0..1 into -0.5..1.5. Width and height are limited separately, so their ratio can
// change at a limit.
void CBezierSplineEditor::ScaleView(float fFactor)
{
    // Clamping lets NaN through, and it would then spoil all four edges for good.
    if (!std::isfinite(fFactor))
        return;
    fFactor = std::clamp(fFactor, c_fMinZoomFactor, c_fMaxZoomFactor);
    const float fCentreX = 0.5f * (m_fViewLeft + m_fViewRight);
    const float fCentreY = 0.5f * (m_fViewBottom + m_fViewTop);
    const float fHalfWidth = 0.5f * std::clamp(ViewWidth() * fFactor, c_fMinViewSize, c_fMaxViewSize);
    const float fHalfHeight = 0.5f * std::clamp(ViewHeight() * fFactor, c_fMinViewSize, c_fMaxViewSize);
    m_fViewLeft = fCentreX - fHalfWidth;
    m_fViewRight = fCentreX + fHalfWidth;
    m_fViewBottom = fCentreY - fHalfHeight;
    m_fViewTop = fCentreY + fHalfHeight;
}

void CBezierSplineEditor::Zoom(bool bSelectedOnly)
{
    float fMinX = 0.0f, fMaxX = 0.0f, fMinY = 0.0f, fMaxY = 0.0f;
    bool bAny = false;
    for (const SPoint* pPoint : m_vPoints)
    {
        if (!pPoint->m_bVisible || (bSelectedOnly && !pPoint->m_bSelected))
            continue;
        // A handle beyond 0..1 in x does not widen the view; a curve point counts wherever it
        // lies.
        if (pPoint->m_bHandle && !(pPoint->m_fX >= 0.0f && pPoint->m_fX <= 1.0f))
            continue;
        if (!std::isfinite(pPoint->m_fX) || !std::isfinite(pPoint->m_fY))
            continue;
        if (!bAny)
        {
            fMinX = fMaxX = pPoint->m_fX;
            fMinY = fMaxY = pPoint->m_fY;
            bAny = true;
            continue;
        }
        fMinX = std::min(fMinX, pPoint->m_fX);
        fMaxX = std::max(fMaxX, pPoint->m_fX);
        fMinY = std::min(fMinY, pPoint->m_fY);
        fMaxY = std::max(fMaxY, pPoint->m_fY);
    }
    if (bSelectedOnly)
    {
        // With nothing usable selected the view stays as it was.
        if (!bAny)
            return;
        // The 0.01 margin gives a single point an area to show: x = 0.5 becomes 0.49..0.51, and
        // the padding makes it 0.488..0.512.
        float fLeft = fMinX - 0.01f, fRight = fMaxX + 0.01f;
        float fBottom = fMinY - 0.01f, fTop = fMaxY + 0.01f;
        const float fPadX = 0.1f * (fRight - fLeft);
        const float fPadY = 0.1f * (fTop - fBottom);
        m_fViewLeft = fLeft - fPadX;
        m_fViewRight = fRight + fPadX;
        m_fViewBottom = fBottom - fPadY;
        m_fViewTop = fTop + fPadY;
    }
    else
    {
        // The range 0..1 with the same 0.01 margin and 10% padding: 1.02 wide, so 0.102 more on
        // each side.
        m_fViewLeft = -0.112f;
        m_fViewRight = 1.112f;
        // The view covers at least 0..1 in y. Points from 0 to 2 give -0.01..2.01, padded to
        // -0.212..2.212.
        float fTop = bAny ? std::max(fMaxY + 0.01f, 1.0f) : 1.0f;
        float fBottom = bAny ? std::min(fMinY - 0.01f, 0.0f) : 0.0f;
        const float fPad = 0.1f * (fTop - fBottom);
        m_fViewTop = fTop + fPad;
        m_fViewBottom = fBottom - fPad;
    }
    // Points far outside any sensible range must not leave a view the drawing cannot handle.
    if (ViewWidth() > c_fMaxViewSize || ViewHeight() > c_fMaxViewSize)
        ScaleView(1.0f);
}

// --- Drawing ---------------------------------------------------------------------------------------------

void CBezierSplineEditor::initializeGL()
{
    // The font is shared, so once it is loaded later editors skip this. A failure only warns, and
    // the next editor to initialise tries again.
    if (!OrlTextureText::IsInitialized() && OrlSysApp::m_pOrlSysApp != nullptr)
    {
        std::string strReason;
        const std::string strPath = OrlSysApp::m_pOrlSysApp->GetExePath() + "/../app_data/DejaVuSans.fnt";
        if (!OrlTextureText::InitializeFromFile(strPath, strReason))
            OrlSysApp::m_pOrlSysApp->PrintToConsole(
                "<warning> The curve editor has no font for its labels: %s\n", strReason.c_str());
    }
}

namespace
{
// A finite value, else 0.
float Finite(float f)
{
    return std::isfinite(f) ? f : 0.0f;
}
} // namespace

// Gives nWidth + 1 samples so that both ends are included: 100 yields 101, with x = 0.5 at index
// 50. nWidth must be at least 1, as it is the divisor.
std::vector<OrlVec2> CBezierSplineEditor::Sample(OrlBezierSpline& cCurve, int nWidth) const
{
    const bool bClamped = IsClamped();
    std::vector<OrlVec2> vSamples(static_cast<size_t>(nWidth) + 1);
    for (int i = 0; i <= nWidth; ++i)
    {
        const float x = static_cast<float>(i) / static_cast<float>(nWidth);
        // Made finite before the clamp, which would pass NaN on.
        float y = Finite(cCurve.Evaluate(x));
        if (bClamped)
            y = std::clamp(y, 0.0f, 1.0f);
        vSamples[static_cast<size_t>(i)] = OrlVec2(x, y);
    }
    return vSamples;
}
