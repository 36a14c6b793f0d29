/*
 * Shows the first bound curve as a small cached picture on a button and offers copy and paste from
 * a right-click menu. Binding, resizing, enabling or disabling, and pasting all discard the
 * picture, and the next paint or Thumbnail call rebuilds it. A rebuild samples the curve, scales
 * the samples to rows of an image four times too large, strokes them and shrinks the result.
 * Copied curves live in static members of CBezierSplineEditor, so they are shared between buttons.
 * Copying reads the first property, while pasting writes to every bound one.
 */
#include "ui/properties/CSplineButton.h"

#include "ui/widgets/CBezierSplineEditor.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlBezierSpline.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
const QColor c_cPruneColor(180, 0, 180);
const QColor c_cDistributionColor(230, 180, 0);
const QColor c_cResolutionColor(204, 102, 76);
const QColor c_cForceColor(69, 106, 242);
const QColor c_cDisabledCurve(150, 150, 150);
const QColor c_cFrame(32, 32, 32);
const QColor c_cDisabledFrame(54, 54, 54);
// Work pixels kept free above and below the curve's range in the four-times image.
constexpr int c_nWorkMargin = 4;
// Samples per dash of the overlay on curves that skip the first ancestor.
constexpr int c_nDash = 15;

// The curve's value at x in [0, 1]: recognised shapes by themselves, others from the lookup table.
float CurveValue(const OrlBezierSpline& cCurve, float x)
{
    float fShape = 0.0f;
    if (OrlBezierSpline::ShapeValue(cCurve.GetShortCut(), x, fShape))
        return fShape;
    const std::vector<OrlVec2>& vTable = cCurve.GetEvenlySpacedPoints();
    const int nSize = static_cast<int>(vTable.size());
    // Without two points there is nothing to interpolate. The value 1 ends up at the top of the
    // picture, since SampleCurve flips it.
    if (nSize < 2)
        return 1.0f;
    const float fLast = static_cast<float>(nSize - 1);
    // Only the points' y is used, as their x spacing is taken to be even. With 5 points and x =
    // 0.6, the position is 2.4, so the index is 2 and t below is (0.6 - 0.5) * 4 = 0.4.
    const int nIndex = std::min(std::max(static_cast<int>(fLast * x), 0), nSize - 1);
    // At x = 1 there is no following point, so interpolating would read past the end of the table.
    if (nIndex == nSize - 1)
        return vTable.back().y;
    const float t = (x - static_cast<float>(nIndex) / fLast) * fLast;
    return vTable[static_cast<size_t>(nIndex)].y +
           t * (vTable[static_cast<size_t>(nIndex) + 1].y - vTable[static_cast<size_t>(nIndex)].y);
}
} // namespace

CSplineButton::CSplineButton(QWidget* pParent) : QPushButton(pParent) {}

CSplineButton::~CSplineButton() = default;

void CSplineButton::SetSplineProperty(const std::vector<OrlProperty*>& vProperties, bool bProfile,
                                      bool bMixed)
{
    // Entries that are null or not spline properties are skipped by the cast. The rest are kept as
    // plain pointers, so the button must be bound again before those properties are destroyed.
    m_vSplines.clear();
    for (OrlProperty* pProperty : vProperties)
        if (auto* pSpline = dynamic_cast<CSplineProperty*>(pProperty))
            m_vSplines.push_back(pSpline);
    m_bProfile = bProfile;
    m_bMixed = bMixed;
    m_cThumbnail = QImage();
    m_bThumbnailBuilt = false;
    update();
}

bool CSplineButton::event(QEvent* pEvent)
{
    // Returning false leaves the wheel event unhandled, so Qt can offer it to the parent widget.
    if (pEvent->type() == QEvent::Wheel && !isEnabled())
        return false;
    // Both events change something the picture was built from: the size, or the curve and
    // background colours.
    if (pEvent->type() == QEvent::EnabledChange || pEvent->type() == QEvent::Resize)
    {
        m_cThumbnail = QImage();
        m_bThumbnailBuilt = false;
    }
    return QPushButton::event(pEvent);
}

bool CSplineButton::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // Returning true keeps right-button presses and releases from reaching the objects this button
    // filters.
    if (pEvent->type() == QEvent::MouseButtonPress || pEvent->type() == QEvent::MouseButtonRelease)
        if (static_cast<QMouseEvent*>(pEvent)->button() == Qt::RightButton)
            return true;
    return QPushButton::eventFilter(pObject, pEvent);
}

void CSplineButton::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::RightButton || m_vSplines.empty())
    {
        QAbstractButton::mousePressEvent(pEvent);
        return;
    }
    QMenu cMenu(this);
    const std::pair<QAction*, QAction*> actions = FillMenu(cMenu);
    // The call blocks until the menu closes and returns null when it is dismissed, in which case
    // neither branch runs. The actions belong to cMenu and are valid only while it exists.
    QAction* pChosen = cMenu.exec(pEvent->globalPos());
    if (pChosen == actions.first)
        Copy();
    else if (pChosen != nullptr && pChosen == actions.second)
        Paste();
}

std::pair<QAction*, QAction*> CSplineButton::FillMenu(QMenu& cMenu)
{
    QAction* pCopy = cMenu.addAction(QStringLiteral("Copy"));
    QAction* pPaste = cMenu.addAction(QStringLiteral("Paste"));
    pPaste->setEnabled(CanPaste());
    return {pCopy, pPaste};
}

bool CSplineButton::CanPaste() const
{
    // Profile and parent curves are copied to separate places, so a copied profile never enables
    // pasting on a parent-curve button, or the reverse.
    return m_bProfile ? !CBezierSplineEditor::m_cCopySpline.GetControlPoints().empty()
                      : !CBezierSplineEditor::m_vCopyParentSplines.empty();
}

void CSplineButton::Copy()
{
    if (m_vSplines.empty())
        return;
    CSplineProperty* pFirst = m_vSplines.front();
    if (m_bProfile)
    {
        CBezierSplineEditor::m_cCopySpline = *pFirst->AllocateProfileSpline();
        return;
    }
    // The position in the list is the parent level, which Paste relies on. Copying a property
    // without parent curves empties the shared list and so disables pasting.
    std::vector<OrlBezierSpline> vCurves;
    for (int i = 0; i < pFirst->GetNumParentSplines(); ++i)
        vCurves.push_back(*pFirst->GetParentSpline(i));
    CBezierSplineEditor::m_vCopyParentSplines = std::move(vCurves);
}

void CSplineButton::Paste()
{
    if (m_vSplines.empty() || !CanPaste())
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // A local copy keeps the source fixed while the loop calls into the properties.
    const std::vector<OrlBezierSpline> vParents = CBezierSplineEditor::m_vCopyParentSplines;
    for (CSplineProperty* pSpline : m_vSplines)
    {
        // The undo entry is requested before the curve is overwritten, once for each property that
        // has a container.
        if (pApp != nullptr && pSpline->GetContainer() != nullptr)
            pApp->AddToUndoBuffer(pSpline->GetContainer(), "curve edit", false);
        if (m_bProfile)
            *pSpline->AllocateProfileSpline() = CBezierSplineEditor::m_cCopySpline;
        else
        {
            // Existing levels are reset before as many as were copied are requested. A level for
            // which no curve is returned is skipped.
            pSpline->ResetParentCurves();
            pSpline->AllocateParentLevels(static_cast<int>(vParents.size()));
            for (size_t i = 0; i < vParents.size(); ++i)
                if (OrlBezierSpline* pCurve = pSpline->GetParentSpline(static_cast<int>(i)))
                    *pCurve = vParents[i];
        }
        // The value returned by GetAsDouble is not used; the call has to follow MarkAsDirty so
        // that it runs on a property already marked as changed.
        pSpline->MarkAsDirty();
        pSpline->GetAsDouble();
    }
    m_cThumbnail = QImage();
    m_bThumbnailBuilt = false;
    update();
    if (pApp != nullptr)
        pApp->RedrawPropertyBars(false, false);
}

std::vector<float> CSplineButton::SampleCurve(OrlBezierSpline& cCurve, int nSamples, bool bClamp)
{
    std::vector<float> vValues;
    if (nSamples < 1)
        return vValues;
    vValues.reserve(static_cast<size_t>(nSamples));
    // The lower limit of 1 avoids dividing by zero for a single sample. Five samples fall at 0,
    // 0.25, 0.5, 0.75 and 1.
    const float fLast = static_cast<float>(std::max(nSamples - 1, 1));
    for (int i = 0; i < nSamples; ++i)
    {
        const float x = std::min(1.0f, static_cast<float>(i) / fLast);
        // CurveValue reads the lookup table, so a stale one is rebuilt first; this is why the
        // curve is not passed as const.
        if (cCurve.IsTableStale())
            cCurve.CreateEvenlySpacedPoints(true);
        // Image rows count downwards, so the value is flipped: 1 lands at the top and 0 at the
        // bottom.
        float v = 1.0f - CurveValue(cCurve, x);
        // Infinite values are left as they are. Clamping would turn them into an ordinary 0 or 1,
        // and they would be drawn instead of leaving a gap.
        if (bClamp && std::isfinite(v))
            v = std::min(std::max(v, 0.0f), 1.0f);
        vValues.push_back(v);
    }
    return vValues;
}

std::vector<float> CSplineButton::WorkRows(OrlBezierSpline& cCurve, int nSamples, int nHeight, bool bClamp)
{
    std::vector<float> vRows = SampleCurve(cCurve, nSamples, bClamp);
    // Starting from 0 to 1 gives all curves within that range the same scale; only values outside
    // it compress the picture.
    float fMin = 0.0f, fMax = 1.0f;
    for (float v : vRows)
        if (std::isfinite(v))
        {
            fMin = std::min(fMin, v);
            fMax = std::max(fMax, v);
        }
    const float fRange = fMax - fMin;
    // A height of 80 leaves 72 usable rows, so 0 maps to 4.5 and 1 to 76.5. If the samples reach
    // 2, the factor halves to 36 and 1 maps to 40.5.
    float fFactor = static_cast<float>(std::max(nHeight - 1 - 2 * c_nWorkMargin + 1, 0));
    if (fRange > 0.0f && std::isfinite(fRange))
        fFactor /= fRange;
    // Values that are not finite stay so after scaling, which lets the drawing loop recognise
    // them.
    for (float& v : vRows)
        v = static_cast<float>(c_nWorkMargin) + (v - fMin) * fFactor + 0.5f;
    return vRows;
}

std::uint32_t CSplineButton::CurveColor() const
{
    // The order of the tests is the priority. Being disabled overrides everything, and a profile
    // curve flagged as both distribution and LOD gets the distribution colour.
    if (!isEnabled())
        return c_cDisabledCurve.rgba();
    if (m_vSplines.empty())
        return m_bProfile ? g_clProfileColor : g_clParentColor;
    const CSplineProperty* pFirst = m_vSplines.front();
    if (!m_bProfile)
        return pFirst->m_bPruneCurve ? c_cPruneColor.rgba() : g_clParentColor;
    if (pFirst->m_bDistributionCurve)
        return c_cDistributionColor.rgba();
    if (pFirst->m_bResolutionCurve)
        return c_cResolutionColor.rgba();
    if (pFirst->m_bLodCurve)
        return c_cForceColor.rgba();
    if (pFirst->m_bSkipFirstParentLevel)
        return g_clParentColor;
    return g_clProfileColor;
}

CSplineButton::SGeometry CSplineButton::Geometry() const
{
    SGeometry sGeometry;
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    sGeometry.m_fScaling = pApp != nullptr ? pApp->GetDisplayScaling(false) : 1.0f;
    // A scaling that is zero, negative or not finite would spoil every size derived from it, so 1
    // is used instead.
    if (!std::isfinite(sGeometry.m_fScaling) || sGeometry.m_fScaling <= 0.0f)
        sGeometry.m_fScaling = 1.0f;
    // Right and bottom are inclusive. A 60 by 20 button at scaling 1 gets margin 1, right 57 and
    // bottom 17; at scaling 2 these are 3, 55 and 15.
    sGeometry.m_nMargin = static_cast<int>(1.5f * sGeometry.m_fScaling);
    const int k = static_cast<int>(-1.5f * sGeometry.m_fScaling);
    sGeometry.m_nRight = width() - 2 + k;
    sGeometry.m_nBottom = height() - 2 + k;
    return sGeometry;
}

QColor CSplineButton::BackgroundColor() const
{
    // Mixed values share the disabled background, but the curve keeps its normal colour while the
    // button is enabled.
    if (!isEnabled() || m_bMixed)
        return palette().color(QPalette::Disabled, QPalette::Window).darker(110);
    return palette().color(QPalette::Active, QPalette::Window);
}

int CSplineButton::ParentLevels() const
{
    // One level is assumed when no generator in a model is behind the first property. A generator
    // with an empty ancestor list gives 0.
    if (m_vSplines.empty())
        return 1;
    auto* pGenerator = dynamic_cast<CGenerator*>(m_vSplines.front()->GetContainer());
    if (pGenerator == nullptr || pGenerator->GetModel() == nullptr)
        return 1;
    std::vector<CGenerator*> vAncestors;
    pGenerator->GetModel()->GetAllAncestorsOf(pGenerator, vAncestors);
    return static_cast<int>(vAncestors.size());
}

const QImage& CSplineButton::Thumbnail()
{
    if (!m_bThumbnailBuilt)
        RebuildThumbnail();
    return m_cThumbnail;
}

void CSplineButton::RebuildThumbnail()
{
    // The flag is set before the early returns, so a button with nothing to draw counts as built
    // and does not retry on every paint. Callers must expect a null image.
    m_bThumbnailBuilt = true;
    m_cThumbnail = QImage();
    m_nShownLevel = 0;
    if (m_vSplines.empty())
        return;
    // A 60 by 20 button at scaling 1 gives a picture 57 wide, a work height of 4 * 17 = 68, 60
    // usable rows and 228 samples, one for each work column.
    const SGeometry g = Geometry();
    const int nWidth = g.m_nRight - g.m_nMargin + 1;
    const int nHeight = 4 * (g.m_nBottom - g.m_nMargin + 1);
    // Too small for a curve: no thumbnail (background and frame only).
    const int nRange = nHeight - 1 - 2 * c_nWorkMargin + 1;
    if (width() < 2 || height() < 9 || nWidth < 2 || nRange <= 0)
        return;
    const int nSamples = 4 * nWidth;

    CSplineProperty* pFirst = m_vSplines.front();
    OrlBezierSpline* pCurve = nullptr;
    bool bClamp = false;
    if (m_bProfile)
    {
        pCurve = pFirst->AllocateProfileSpline();
        bClamp = pFirst->m_bClampProfileCurve;
    }
    else
    {
        int nLevel = 0;
        // The call also reports the level it settled on, which paintEvent later shows as a badge.
        pCurve = pFirst->GetFirstInterestingParentCurve(nLevel, ParentLevels());
        m_nShownLevel = nLevel;
        bClamp = pFirst->m_bClampParentCurve;
    }
    if (pCurve == nullptr)
        return;
    const std::vector<float> vRows = WorkRows(*pCurve, nSamples, nHeight, bClamp);

    const QColor cBackground = BackgroundColor();
    QImage cWork(nSamples, nHeight, QImage::Format_ARGB32);
    cWork.fill(cBackground);
    {
        // The block ends the painter before the image is read for scaling.
        QPainter cPainter(&cWork);
        // The work image is four times the thumbnail's size and its smooth reduction smooths the line's
        // edges: stroking it antialiased as well would cost more than twice the whole rebuild.
        cPainter.setRenderHint(QPainter::Antialiasing, false);
        cPainter.setBrush(Qt::NoBrush);
        const QColor cColor = QColor::fromRgba(CurveColor());
        QPen cPen(cColor);
        // Four work pixels shrink to one final pixel. The width is rounded to a whole number, so a
        // scaling of 1.25 gives 5.
        cPen.setWidthF(static_cast<qreal>(static_cast<int>(4.0f * g.m_fScaling + 0.5f)));
        const bool bDashed = m_bProfile && pFirst->m_bSkipFirstParentLevel;
        // The first pass draws the whole curve; the second lays darker dashes over it, covering
        // segments 0 to 14, skipping 15 to 29, and so on.
        for (int nPass = 0; nPass < (bDashed ? 2 : 1); ++nPass)
        {
            if (nPass == 1)
                cPen.setColor(cColor.darker(200));
            cPainter.setPen(cPen);
            for (int i = 0; i + 1 < nSamples; ++i)
            {
                const float y0 = vRows[static_cast<size_t>(i)];
                const float y1 = vRows[static_cast<size_t>(i) + 1];
                // A segment needs two finite ends, so an undefined stretch of the curve appears as
                // a gap.
                if (!std::isfinite(y0) || !std::isfinite(y1))
                    continue;
                if (nPass == 1 && (i / c_nDash) % 2 != 0)
                    continue;
                cPainter.drawLine(QPointF(i, y0), QPointF(i + 1, y1));
            }
        }
    }
    // The height follows from the aspect ratio: 228 by 68 becomes 57 by 17, which fits inside the
    // frame.
    m_cThumbnail = cWork.scaledToWidth(nWidth, Qt::SmoothTransformation);
}

void CSplineButton::paintEvent(QPaintEvent*)
{
    const SGeometry g = Geometry();
    const QColor cBackground = BackgroundColor();
    QPainter cPainter(this);
    cPainter.setRenderHint(QPainter::Antialiasing, true);
    cPainter.setPen(Qt::NoPen);
    cPainter.setBrush(cBackground);
    cPainter.drawRoundedRect(QRectF(0, 0, width() - 1, height() - 1), 3, 3, Qt::AbsoluteSize);
    if (!m_bThumbnailBuilt)
        RebuildThumbnail();
    if (!m_cThumbnail.isNull())
    {
        cPainter.drawImage(QPoint(g.m_nMargin, g.m_nMargin), m_cThumbnail);
        // Levels count from zero and the badge from one, so level 1 shows "2". The nearest level
        // gets no badge.
        if (!m_bProfile && m_nShownLevel > 0)
        {
            const QRect rectBadge(QPoint(g.m_nMargin + g.m_nRight - 7, g.m_nMargin + 6),
                                  QPoint(g.m_nRight, g.m_nBottom + 1));
            QColor cBadge = cBackground.lighter(400);
            cBadge.setAlpha(200);
            cPainter.fillRect(rectBadge, cBadge);
            QFont cFont = font();
            cFont.setPixelSize(9);
            cPainter.setFont(cFont);
            cPainter.setPen(Qt::black);
            cPainter.drawText(rectBadge.adjusted(0, -1, -1, 0), Qt::AlignRight | Qt::AlignTop,
                              QString::number(m_nShownLevel + 1));
        }
    }
    // The frame is drawn last and without a brush, so it borders the picture instead of covering
    // it. Its rectangle starts one pixel outside the picture's margin.
    cPainter.setPen(isEnabled() ? c_cFrame : c_cDisabledFrame);
    cPainter.setBrush(Qt::NoBrush);
    cPainter.drawRoundedRect(
        QRectF(g.m_nMargin - 1, g.m_nMargin - 1, g.m_nRight - g.m_nMargin + 3, g.m_nBottom - g.m_nMargin + 3),
        3, 3);
}
