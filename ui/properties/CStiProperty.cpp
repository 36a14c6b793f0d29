/*
 * Binds a toolbox row to a list of property pointers, which it never deletes, and paints,
 * refreshes and edits the row through them. A plain row's refresh passes BeginUpdate, which turns
 * away rows outside the visible band, and then UpdateOwnControls. While m_bUpdating is set, the
 * press, drag, release and delete slots return at once, so loading a control is not taken for an
 * edit. A drag runs StartSpin, ValueChanged, EditingFinished, EndSpin, and its undo entries are
 * recorded in the first step, before a value changes. What a row displays comes from the first
 * bound property, while undo covers the whole list.
 */
#include "ui/properties/CStiProperty.h"

#include "framework/CRandom.h"
#include "framework/CSplineProperty.h"
#include "framework/OrlMultiProperty.h"
#include "framework/OrlProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "ui/properties/CScrollableToolboxHost.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "model/base/CDravolithBaseObject.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>

int CStiProperty::m_iSplineWidth = 75;
bool CStiProperty::m_bEditingVariance = false;

namespace
{
const QColor c_cDisabled(120, 120, 120);

// The value range of a property that can drive a slider: false unless bounded at both ends and not empty.
bool SliderRange(OrlProperty* pProperty, float& fValue, float& fMin, float& fMax)
{
    // The curve type is tested first because its value and limits come from its own members, not
    // from the plain property's GetClamp and GetAsDouble.
    if (auto* pSpline = dynamic_cast<CSplineProperty*>(pProperty))
    {
        if (pSpline->GetValueClamp(fMin, fMax) != 3)
            return false;
        fValue = pSpline->m_fValue;
    }
    else if (pProperty != nullptr && pProperty->GetDataType() == ORL_REAL)
    {
        if (pProperty->GetClamp(fMin, fMax) != 3)
            return false;
        fValue = static_cast<float>(pProperty->GetAsDouble());
    }
    else
        return false;
    // SetSliderFromProperty divides by fMax - fMin, so an empty range must be refused here;
    // infinite or NaN limits would spoil the mapping in both directions.
    return std::isfinite(fMin) && std::isfinite(fMax) && fMin < fMax;
}
} // namespace

CStiProperty::CStiProperty() = default;

// Resetting m_bValueLoaded makes the next UpdateOwnControls rebuild the value text even when that
// refresh is not forced.
void CStiProperty::SetProperties(const std::vector<OrlProperty*>& vProperties)
{
    m_vProperties = vProperties;
    m_bValueLoaded = false;
}

OrlProperty* CStiProperty::GetPropertyName()
{
    return m_vProperties.empty() ? nullptr : m_vProperties.front();
}

// Leaves m_bUpdating set on purpose of the slots: a late signal from a control the row has let go
// finds the guard up and does nothing, until the next completed refresh lowers it. The main
// control's pointer is dropped, not deleted, because controls come from the toolbox's cache. Null
// there also makes the next refresh fetch and connect a control anew.
void CStiProperty::Clear()
{
    m_bUpdating = true;
    m_pGroupButton = nullptr;
    m_vProperties.clear();
    m_bMultiPropertyRow = false;
    m_bSpinning = false;
    m_bValueLoaded = false;
    m_strValueText.clear();
    CScrollableToolboxItem::Clear();
}

// The row's own first property decides at once; otherwise the search goes depth first and stops at
// the first editable row. Children that are not property rows are passed over, together with what
// lies below them.
bool CStiProperty::IsEnabled(bool bDeep) const
{
    if (!m_vProperties.empty() && m_vProperties.front() != nullptr && m_vProperties.front()->IsGuiEditable())
        return true;
    if (!bDeep)
        return false;
    for (CScrollableToolboxItem* pChild : m_vChildren)
        if (auto* pRow = dynamic_cast<CStiProperty*>(pChild))
            if (pRow->IsEnabled(true))
                return true;
    return false;
}

void CStiProperty::DrawName(QPainter* pPainter)
{
    if (m_pToolbox == nullptr || m_rectRow.bottom() <= m_pToolbox->m_iTopStack ||
        m_rectRow.top() >= m_pToolbox->m_iBottomStack)
        return;
    const bool bEnabled = IsEnabled(true);
    const bool bHover = m_pToolbox->m_pHoverItem == this;
    const bool bHighlight = m_pToolbox->m_pHighlightItem == this;
    pPainter->save();
    // The order of the tests sets the precedence: disabled beats hover, and hover beats highlight.
    // A plain enabled row outside node editing matches none of them and keeps the painter's
    // current pen.
    if (!bEnabled)
        pPainter->setPen(c_cDisabled);
    else if (bHover)
        pPainter->setPen(m_pToolbox->m_bNodeEditing ? QColor(212, 221, 211) : QColor(211, 172, 125));
    else if (bHighlight)
        pPainter->setPen(QColor(255, 255, 0));
    else if (m_pToolbox->m_bNodeEditing)
        pPainter->setPen(QColor(211, 172, 125));
    QRect rectLabel = m_rectRow;
    rectLabel.setRight(m_pToolbox->m_iNameRight);
    pPainter->drawText(rectLabel, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                       Elliditide(m_strName, pPainter->fontMetrics(), rectLabel));
    pPainter->restore();
    if (m_strValueText.isEmpty())
        return;
    pPainter->save();
    if (!bEnabled)
        pPainter->setPen(c_cDisabled);
    else if (bHover)
        pPainter->setPen(QColor(255, 255, 255));
    else if (bHighlight)
        pPainter->setPen(QColor(255, 255, 0));
    else
        pPainter->setPen(QColor(210, 210, 210));
    // The value gets the strip from 5 pixels right of the label's edge up to m_iNameWidth, which
    // is where ControlRect starts the controls (5 pixels further on), so text and controls do not
    // overlap.
    QRect rectValue = m_rectRow;
    rectValue.setLeft(m_pToolbox->m_iNameRight + 5);
    rectValue.setRight(m_pToolbox->m_iNameWidth);
    pPainter->drawText(rectValue, Qt::AlignCenter | Qt::TextSingleLine,
                       Elliditide(m_strValueText, pPainter->fontMetrics(), rectValue));
    pPainter->restore();
}

void CStiProperty::DrawItem(QPainter* pPainter, int iDepth)
{
    // Tests the group's rectangle, not the row's: a box whose header has scrolled out must still
    // be painted while part of its children is in the band.
    if (m_pToolbox == nullptr || m_rectGroup.bottom() <= m_pToolbox->m_iTopStack ||
        m_rectGroup.top() >= m_pToolbox->m_iBottomStack)
        return;
    if (m_vChildren.empty() || iDepth == 0)
    {
        CScrollableToolboxItem::DrawItem(pPainter, iDepth);
        return;
    }
    DrawBox(pPainter, iDepth, 7, false);
}

// The frame starts half a row down, so that its top edge runs through the middle of the label. For
// a row from 100 to 119, iHalf is 10 and a box whose group also begins at 100 starts at 110.
// Deeper boxes end further left, by one indent per level.
void CStiProperty::DrawBox(QPainter* pPainter, int iDepth, int nValueStep, bool bMultiGroup)
{
    const int iHalf = (m_rectRow.bottom() - m_rectRow.top() + 1) / 2;
    const int iIndent = m_pToolbox->m_iIndent;
    QRect rectBox = m_rectGroup;
    rectBox.setLeft(rectBox.left() + iIndent / 2);
    rectBox.setTop(rectBox.top() + iHalf);
    if (!bMultiGroup || !m_vChildren.empty())
        rectBox.setBottom(rectBox.bottom() - iHalf);
    rectBox.setRight(rectBox.right() - iIndent * iDepth);
    const QColor cWindow = m_pToolbox->palette().color(QPalette::Current, QPalette::Window);
    int h = 0, s = 0, v = 0;
    cWindow.getHsv(&h, &s, &v);
    // Deeper boxes get darker. With a step of 7 at depth 2, a plain box lowers the value by 21 and
    // a multi-group by 14. The floor of 0 matters because fromHsv gives an invalid colour for a
    // negative value; the hue of -1 that a grey window colour yields is accepted.
    const QColor cFill =
        QColor::fromHsv(h, s, std::max(0, v - nValueStep * (bMultiGroup ? iDepth : iDepth + 1)));
    pPainter->save();
    pPainter->fillRect(rectBox, cFill);
    if (!m_bMultiPropertyRow)
    {
        QRect rectLabel = m_rectRow;
        rectLabel.setLeft(rectLabel.left() + iIndent);
        if (!bMultiGroup && !IsEnabled(true))
            pPainter->setPen(c_cDisabled);
        QRect rectBound;
        // Drawn after the fill, which would otherwise cover the label's lower half. The rectangle
        // the text really took is then cut out of the clip region, so the frame lines stop at the
        // label and do not strike through it.
        pPainter->drawText(rectLabel, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strName,
                           &rectBound);
        pPainter->setClipRegion(QRegion(rectBox).subtracted(QRegion(rectBound)));
    }
    // With a one pixel pen, drawRect paints one pixel past the rectangle's right and bottom. For a
    // box from 0 to 99, an inset of 1 puts the dark line at 99 and the shifted light one at 100,
    // where the clip set with a label cuts it off; an inset of 2 puts them at 98 and 99.
    const int nInset = bMultiGroup ? 2 : 1;
    rectBox.setRight(rectBox.right() - nInset);
    rectBox.setBottom(rectBox.bottom() - nInset);
    pPainter->setBrush(Qt::NoBrush);
    pPainter->setPen(cFill.lighter(125));
    pPainter->drawRect(rectBox.translated(1, 1));
    pPainter->setPen(cFill.darker(125));
    pPainter->drawRect(rectBox);
    pPainter->restore();
}

// On true the row is left with m_bUpdating set, and the caller must clear it once its controls are
// loaded. On false the flag is untouched and the caller must stop.
bool CStiProperty::BeginUpdate(bool& bForce, const std::vector<QWidget*>& vHidden,
                               const std::vector<QWidget*>& vShown)
{
    // The comparisons are strict, so a row that just touches the band still keeps its controls,
    // although DrawName already skips it.
    if (m_pToolbox == nullptr || m_rectRow.bottom() < m_pToolbox->m_iTopStack ||
        m_rectRow.top() > m_pToolbox->m_iBottomStack)
    {
        for (QWidget* pControl : vHidden)
            if (pControl != nullptr)
                pControl->hide();
        // A forced refresh must not get lost while the row is out of sight. It is kept here and
        // turns bForce on at the next call that finds the row in the band, even if that call
        // itself is not forced.
        if (bForce)
            m_bRefreshPending = true;
        return false;
    }
    for (QWidget* pControl : vShown)
        if (pControl != nullptr)
            pControl->show();
    m_bUpdating = true;
    bForce = bForce || m_bRefreshPending;
    m_bRefreshPending = false;
    return true;
}

// True means the update is over and the guard is down again. False means the row has a control to
// load: the guard stays up, and the row kind must go on, load its values and clear m_bUpdating
// itself.
bool CStiProperty::RefreshOwnControlsOnly(int iDepth, bool bForce)
{
    if (iDepth >= 1 && m_vChildren.empty() && !m_vProperties.empty() && m_vProperties.front() != nullptr)
        return false;
    UpdateOwnControls(iDepth, bForce);
    m_bUpdating = false;
    return true;
}

// Needs a toolbox, so call it only after BeginUpdate has succeeded or the toolbox is otherwise
// known to be set. For a row ending at 400, a spline column of 75 and a largest indent of 20, the
// controls end at 305; subtracting the largest indent rather than the row's own keeps the right
// edges of nested rows apart from the curve column.
QRect CStiProperty::ControlRect() const
{
    return QRect(
        QPoint(m_pToolbox->m_iNameWidth + 5, m_rectRow.top() + 1),
        QPoint(m_rectRow.right() - (m_iSplineWidth + m_pToolbox->m_iMaxIndent), m_rectRow.bottom() - 1));
}

void CStiProperty::UpdateControls(int iDepth, bool bForce)
{
    // Group headers follow their (possibly stacked) rectangle wherever it is; only a plain row waits
    // outside the visible band.
    if (!m_bMultiPropertyRow && m_vChildren.empty() && !BeginUpdate(bForce, {}))
        return;
    UpdateOwnControls(iDepth, bForce);
    m_bUpdating = false;
}

// Raises the guard but does not lower it; both callers here do that after it returns.
void CStiProperty::UpdateOwnControls(int iDepth, bool bForce)
{
    m_bUpdating = true;
    if (m_bMultiPropertyRow)
    {
        // Fetched and connected only while there is no button. Connecting on each refresh would
        // make one click run the deletion several times.
        if (m_pGroupButton == nullptr)
        {
            auto* pButton = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("PropertyDelete"));
            pButton->setIcon(PropertyBarIcon("Property_Delete_dark.png"));
            pButton->show();
            connect(pButton, &QPushButton::clicked, this, &CStiProperty::PressedMultipropDelete);
            m_pGroupButton = pButton;
        }
        m_pGroupButton->setGeometry(QRect(QPoint(m_rectRow.left(), m_rectRow.top() + 2),
                                          QPoint(m_rectRow.left() + 14, m_rectRow.top() + 18)));
        m_pGroupButton->lower();
    }
    else
        CScrollableToolboxItem::UpdateControls(iDepth, bForce);
    // The text is built only on a forced refresh or after a new binding, so scrolling does not
    // read the property again.
    if (!m_vProperties.empty() && m_vChildren.empty() && (bForce || !m_bValueLoaded))
    {
        const QString strText = MakeValueText();
        // An unchanged text leaves the layout alone. A different one clears the cached label width
        // and asks for a new layout pass.
        if (strText != m_strValueText)
        {
            m_strValueText = strText;
            m_iLabelWidth = 0;
            m_pToolbox->m_bLayoutDirty = true;
        }
        m_bValueLoaded = true;
    }
}

QString CStiProperty::MakeValueText()
{
    OrlProperty* pProperty = GetPropertyName();
    if (pProperty == nullptr)
        return QString();
    switch (pProperty->GetDataType())
    {
        case ORL_STRING:
            return QString::fromStdString(pProperty->GetAsString());
        case ORL_INTEGER:
            return QString::fromStdString(pProperty->GetEnumerationString());
        case ORL_BOOLEAN:
            return static_cast<bool>(*pProperty) ? QStringLiteral("on") : QStringLiteral("off");
        case ORL_FILENAME:
        case ORL_FOLDER:
            // A page that gives paths no control of their own shows their label only.
            return QString();
        default:
            // Six significant digits, with an exponent for large numbers: 0.123456789 shows as
            // 0.123457 and 1234567 as 1.23457e+06.
            return QString::number(pProperty->GetAsDouble(), 'g', 6);
    }
}

// This row stands for one group of the multi-property its parent is bound to, and its position
// among the parent's children serves as the group number. The children must therefore be in the
// same order as the groups.
void CStiProperty::PressedMultipropDelete()
{
    if (m_bUpdating)
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    auto* pParentRow = dynamic_cast<CStiProperty*>(m_pParent);
    if (pParentRow != nullptr)
    {
        const auto& vSiblings = pParentRow->m_vChildren;
        const int i =
            static_cast<int>(std::find(vSiblings.begin(), vSiblings.end(), this) - vSiblings.begin());
        for (OrlProperty* pProperty : pParentRow->m_vProperties)
        {
            auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty);
            // Objects edited together may hold different numbers of groups. With i = 3, an object
            // with five groups loses its fourth, and one with three groups is left as it is,
            // without an undo entry.
            if (pMulti == nullptr || !pMulti->m_bUserResizable || pMulti->GetNumGroups() == 0 ||
                i >= static_cast<int>(pMulti->GetNumGroups()))
                continue;
            // Must come before the removal, so that the entry is taken while the group is still
            // there.
            if (pApp != nullptr)
                pApp->AddToUndoBuffer(pMulti->GetContainer(), "multiproperty change", false);
            pMulti->RemovePropertyGroup(i);
        }
    }
    if (pApp != nullptr)
    {
        pApp->RedrawPropertyBars(true, true);
        pApp->RedrawActiveDisplaySystem();
    }
}

void CStiProperty::RecordUndo(const OrlProperty& cProperty, const char* pLabel)
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr && cProperty.GetContainer() != nullptr)
        pApp->AddToUndoBuffer(cProperty.GetContainer(), pLabel, false);
}

void CStiProperty::SaveUndo(const char* pLabel)
{
    ForEachBound([pLabel](const OrlProperty& cProperty) { RecordUndo(cProperty, pLabel); });
}

bool CStiProperty::IsEditable() const
{
    return !m_vProperties.empty() && m_vProperties.front() != nullptr &&
           m_vProperties.front()->IsGuiEditable() && !m_bEditingVariance;
}

QString CStiProperty::MixedStyleSheet(bool bMixed)
{
    return bMixed ? QStringLiteral("background-color:lightgrey;") : QString();
}

// A curve must also be non-integer and hold a value inside its limits: with limits 0 to 1 and a
// value of 1.5 it gets no slider, since the handle could only stand at the end and misstate the
// value. A plain Real is judged by its limits alone. An empty range is not refused here; the two
// mapping functions below check that themselves and then do nothing.
bool CStiProperty::CanPropertyBeASlider(OrlProperty* pProperty)
{
    if (auto* pSpline = dynamic_cast<CSplineProperty*>(pProperty))
    {
        float fMin = 0.0f, fMax = 0.0f;
        if (pSpline->m_bInteger || pSpline->GetValueClamp(fMin, fMax) != 3)
            return false;
        return pSpline->m_fValue >= fMin && pSpline->m_fValue <= fMax;
    }
    if (pProperty != nullptr && pProperty->GetDataType() == ORL_REAL)
    {
        float fMin = 0.0f, fMax = 0.0f;
        return pProperty->GetClamp(fMin, fMax) == 3;
    }
    return false;
}

void CStiProperty::SetSliderFromProperty(OrlProperty* pProperty, QSlider* pSlider)
{
    float fValue = 0.0f, fMin = 0.0f, fMax = 0.0f;
    if (pSlider == nullptr || !SliderRange(pProperty, fValue, fMin, fMax) || !std::isfinite(fValue))
        return;
    const float fSpan = static_cast<float>(pSlider->maximum() - pSlider->minimum());
    // Maps the value linearly onto the slider's steps; the added 0.5 makes the later truncation
    // round to the nearest step. On a slider from 0 to 1000, a value of 0.25 in 0 to 2 gives 125.5
    // and so 125.
    const float fPosition =
        (fValue - fMin) / (fMax - fMin) * fSpan + static_cast<float>(pSlider->minimum()) + 0.5f;
    const float fLow = static_cast<float>(pSlider->minimum());
    const float fHigh = static_cast<float>(pSlider->maximum());
    // Limited while still a float, because converting a float beyond the int range is undefined.
    // It also catches the top end, where the rounding gives 1000.5 for a maximum of 1000.
    pSlider->setValue(static_cast<int>(std::min(std::max(fPosition, fLow), fHigh)));
    pSlider->setToolTip(QString::number(static_cast<double>(fValue), 'g', 6));
}

// The inverse of SetSliderFromProperty: step 125 of 0 to 1000 in a range of 0 to 2 gives 0.25. The
// result is as coarse as the slider's steps. A slider without travel is refused, as its span is
// the divisor.
void CStiProperty::SetPropertyFromSlider(OrlProperty* pProperty, QSlider* pSlider)
{
    float fValue = 0.0f, fMin = 0.0f, fMax = 0.0f;
    if (pSlider == nullptr || pSlider->minimum() >= pSlider->maximum() ||
        !SliderRange(pProperty, fValue, fMin, fMax))
        return;
    const float fPart = static_cast<float>(pSlider->value() - pSlider->minimum()) /
                        static_cast<float>(pSlider->maximum() - pSlider->minimum());
    const float v = fPart * (fMax - fMin) + fMin;
    if (auto* pSpline = dynamic_cast<CSplineProperty*>(pProperty))
    {
        // Marks the curve dirty only when the value really moved, so a slider reporting the same
        // step again causes no recomputation through it.
        if (v != pSpline->m_fValue)
        {
            pSpline->m_fValue = v;
            pSpline->MarkAsDirty();
        }
        return;
    }
    pProperty->SetAsDouble(v);
    pProperty->GetAsDouble();
}

// Only the first bound property is copied, and a row bound to nothing adds no entry of its own.
// The row's entry goes in before the base class adds to the buffer, so the order of entries
// follows from this order of calls.
void CStiProperty::FillBuffer(std::vector<CDravolithBaseObject::SBufferEntry>& vBuffer)
{
    if (OrlProperty* pProperty = GetPropertyName())
    {
        CDravolithBaseObject::SBufferEntry sEntry;
        sEntry.m_strName = pProperty->GetDisplayName();
        if (auto* pSpline = dynamic_cast<CSplineProperty*>(pProperty))
        {
            sEntry.m_fValue = pSpline->m_fValue;
            sEntry.m_fVariance = pSpline->m_fVariance;
            // Parent curves are copied by value, so the buffer does not depend on the property
            // living on; null ones are left out.
            for (int i = 0; i < pSpline->GetNumParentSplines(); ++i)
                if (OrlBezierSpline* pCurve = pSpline->GetParentSpline(i))
                    sEntry.m_vParentSplines.push_back(*pCurve);
            sEntry.m_cProfileSpline = *pSpline->AllocateProfileSpline();
            sEntry.m_bEnabled = pSpline->m_bEnabled;
            sEntry.m_bSpline = true;
        }
        else
        {
            pProperty->PullData();
            sEntry.m_cValue = static_cast<OrlVariant>(*pProperty);
            sEntry.m_bEnumerated = pProperty->IsEnumerated();
            sEntry.m_eDataType = pProperty->GetDataType();
            if (sEntry.m_bEnumerated)
                pProperty->GetEnumerationNames(sEntry.m_vEnumerationNames, sEntry.m_vEnumerationValues);
            // The variant of a text property carries no text.
            const OrlDataType eType = sEntry.m_eDataType;
            if (eType == ORL_STRING || eType == ORL_FILENAME || eType == ORL_FOLDER)
                sEntry.m_strText = pProperty->GetAsString();
            if (auto* pMulti = dynamic_cast<OrlMultiProperty*>(pProperty))
                sEntry.m_nGroupCount = static_cast<int>(pMulti->GetNumGroups());
        }
        vBuffer.push_back(std::move(sEntry));
    }
    CScrollableToolboxItem::FillBuffer(vBuffer);
}

// A null property or one without a container needs no extra test, because dynamic_cast of a null
// pointer gives null and falls through to the final check.
CTreeModel* CStiProperty::ModelOf(const OrlProperty* pProperty)
{
    OrlPropertyContainer* pContainer = pProperty != nullptr ? pProperty->GetContainer() : nullptr;
    CGenerator* pGenerator = dynamic_cast<CGenerator*>(pContainer);
    if (pGenerator == nullptr)
        if (auto* pNode = dynamic_cast<CNode*>(pContainer))
            pGenerator = pNode->GetGenerator();
    return pGenerator != nullptr ? pGenerator->GetModel() : nullptr;
}

int CStiProperty::RandomSeed(int nRange)
{
    // Constructed on the first call and kept for the run. The mask keeps the low 31 bits of the
    // clock count, so the seed fits an unsigned int.
    static CRandom cSource(
        static_cast<unsigned int>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
    if (nRange <= 1)
        return 0;
    // The draw is truncated to a whole number, and the minimum keeps the upper bound exclusive:
    // for a range of 30000, a draw of 29999.7 gives 29999, and so would one of exactly 30000.
    return std::min(static_cast<int>(cSource.GetRange(0.0f, static_cast<float>(nRange))), nRange - 1);
}

// The sum is formed in long long, where it cannot overflow for ordinary step counts, and only then
// limited. 2147483600 plus 100 steps gives 2147483647. The lowest int, -2147483648, comes back as
// -2147483647 even with no steps.
int CStiProperty::AddSaturated(int nValue, long long nSteps)
{
    const long long n = static_cast<long long>(nValue) + nSteps;
    return static_cast<int>(std::min<long long>(std::max<long long>(n, -2147483647LL), 2147483647LL));
}

// A pooled box may have served a row of the other kind, so both branches set decimals, step and
// range; a setting left out of one would carry over. Strong focus takes clicks and the Tab key but
// not the wheel, so scrolling over a box does not focus it.
void CStiProperty::SetSpinBoxKind(CDoubleSpinBox* pSpin, bool bInteger)
{
    pSpin->setFocusPolicy(Qt::StrongFocus);
    if (bInteger)
    {
        pSpin->setDecimals(0);
        pSpin->setSingleStep(1.0);
        pSpin->setRange(-c_dIntegerLimit, c_dIntegerLimit);
    }
    else
    {
        pSpin->setDecimals(3);
        pSpin->setSingleStep(0.001);
        pSpin->setRange(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
    }
}

QIcon CStiProperty::PropertyBarIcon(const char* pFile)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strExe = pApp != nullptr ? pApp->GetExePath() : std::string();
    return QIcon(QString::fromStdString(strExe) + QStringLiteral("/../app_data/Property Bar/") +
                 QString::fromLatin1(pFile));
}

// pFirst must not be null. The button is returned without being shown, placed or connected, which
// is left to the caller.
QPushButton* CStiProperty::RandomizeButtonFor(OrlProperty* pFirst)
{
    auto* pObject = dynamic_cast<CDravolithBaseObject*>(pFirst->GetContainer());
    if (pObject == nullptr || !pObject->IsPropertyRandom(pFirst))
        return nullptr;
    auto* pButton = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("RandomizeButton"));
    pButton->setIcon(PropertyBarIcon("RandomizeButton.png"));
    return pButton;
}

// Only the first call after a Clear connects fnPressed and sets the text; later calls just place
// the button, and the function they pass is ignored. It should therefore not capture values that
// change between refreshes. The static cast requires that the row keeps nothing but a push button
// in m_pGroupButton.
QPushButton* CStiProperty::NamedButton(const std::function<void()>& fnPressed)
{
    auto* pButton = static_cast<QPushButton*>(m_pGroupButton);
    if (pButton == nullptr)
    {
        pButton = m_pToolbox->GetCachedControl<QPushButton>(QString());
        pButton->setText(m_strName);
        pButton->show();
        m_pGroupButton = pButton;
        connect(pButton, &QPushButton::clicked, this, [fnPressed]() { fnPressed(); });
    }
    pButton->setGeometry(ControlRect());
    pButton->lower();
    return pButton;
}

// Both steps are needed: returning true from an event filter keeps the slider from moving, and the
// ignored event is passed on to the parent widget.
bool CStiProperty::FilterSliderWheel(QObject* pObject, QEvent* pEvent, const QSlider* pSlider)
{
    if (pEvent == nullptr || pEvent->type() != QEvent::Wheel || pObject == nullptr || pObject != pSlider)
        return false;
    pEvent->ignore();
    return true;
}

// The undo entries come before the flag, because ValueChanged starts applying values as soon as
// m_bSpinning is set.
void CStiProperty::StartSpin()
{
    if (m_bUpdating)
        return;
    SaveUndo("property change");
    m_bSpinning = true;
}

void CStiProperty::EndSpin()
{
    if (m_bUpdating)
        return;
    m_bSpinning = false;
}

// Outside a drag nothing is applied, so the digits of a half-typed number do not reach the
// objects. The argument is unused, as EditingFinished takes the value from the control.
void CStiProperty::ValueChanged(double)
{
    if (m_bUpdating || !m_bSpinning)
        return;
    EditingFinished();
}

void CStiProperty::ShowValue(double dValue)
{
    auto* pSpin = qobject_cast<CDoubleSpinBox*>(m_pGroupButton);
    if (pSpin == nullptr)
        return;
    // The earlier state is put back rather than false: called during a refresh, a plain false
    // would lower that refresh's guard too early. setValue signals before it returns, so the guard
    // covers it.
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    pSpin->setValue(dValue);
    m_bUpdating = bWas;
}
