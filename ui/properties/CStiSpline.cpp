/*
 * Edits a curve property in one row: its value and variance numbers, its parent and profile
 * curves, its enable state and, for a force, its behaviour. UpdateControls creates the controls
 * once through CreateControls, lays them out and, on a refresh, has FillValues copy the first
 * bound curve into them and mark what differs in the others. The slots carry input back to the
 * bound curves, and while m_bUpdating is set they ignore signals. m_bEditingVariance decides
 * whether the spin box stands for the value or the variance, so showing and storing must choose
 * the same field.
 */
#include "ui/properties/CStiSpline.h"

#include "ui/properties/CScrollableToolboxHost.h"
#include "ui/properties/CSplineButton.h"
#include "ui/properties/CVarianceSettingsDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/CSplineEditorHost.h"
#include "ui/widgets/CThumbWheel.h"
#include "ui/widgets/SpinFieldWiring.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"
#include "model/generator/CGenerator.h"
#include "model/node/CNode.h"
#include "model/tree/CTreeModel.h"
#include "scene/CForceObject.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// Background for a variance that is not zero and is the same in the shown curves, on the variance
// button or on the spin box while that shows the variance.
const QColor CStiSpline::c_cVarianceSet(181, 108, 136);
// Background for a variance that differs between the shown curves; it takes precedence over the
// colour for a set one.
const QColor CStiSpline::c_cVarianceMixed(80, 110, 105);
// Used on the variance button while the spin box shows the variance: the button then stands for
// the value, and this colour tells that the values differ.
const QColor CStiSpline::c_cValueMixedOnButton(210, 210, 210);
// Background of the spin box when the curve belongs to a node and its value is not zero.
const QColor CStiSpline::c_cNodeValueSet(84, 69, 50);

namespace
{
// The one variance popup; it goes with the window it was made in, and the next request makes another.
QPointer<CVarianceSettingsDialog>& SharedVarianceDialog()
{
    static QPointer<CVarianceSettingsDialog> pDialog;
    return pDialog;
}

constexpr int c_nRandomRange = 30000;

// Style sheets are parsed and the widget polished again on every change: a refresh sets only new ones.
void SetStyle(QWidget* pWidget, const QString& strStyle)
{
    if (pWidget->styleSheet() != strStyle)
        pWidget->setStyleSheet(strStyle);
}

QString Background(const QColor& cColor)
{
    return QStringLiteral("background-color:rgb(%1,%2,%3);")
        .arg(cColor.red())
        .arg(cColor.green())
        .arg(cColor.blue());
}

// A float of the spin box's value: limited to the float range, and 0 for a negative zero.
float ToFloat(double dValue)
{
    // Converting a double beyond the float range, such as 1e300, would be undefined, so it is
    // clamped first. NaN passes through both comparisons unchanged, which is why the callers test
    // for finite numbers themselves. A negative zero compares equal to 0.0f and is returned as
    // plain zero.
    const float f = static_cast<float>(
        std::min(std::max(dValue, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
    return f == 0.0f ? 0.0f : f;
}
} // namespace

CStiSpline::CStiSpline() = default;

CVarianceSettingsDialog* CStiSpline::VarianceDialog()
{
    return SharedVarianceDialog().data();
}

// Null when nothing is bound or when the first bound property is not a curve. The first curve
// supplies the shown numbers and decides which controls the row gets.
CSplineProperty* CStiSpline::FirstSpline() const
{
    return m_vProperties.empty() ? nullptr : dynamic_cast<CSplineProperty*>(m_vProperties.front());
}

QWidget* CStiSpline::GetTabControl()
{
    return m_pGroupButton;
}

// Null for a row that has only curve buttons, since m_pGroupButton is set only when the curve has
// a value or a variance. Callers must test the result.
CDoubleSpinBox* CStiSpline::Spin() const
{
    return qobject_cast<CDoubleSpinBox*>(m_pGroupButton);
}

// Holds null for each control the row does not have, so loops over the list must skip nulls. A new
// control has to be added here to be shown after creation and lowered with the others.
std::vector<QWidget*> CStiSpline::Controls() const
{
    return {m_pGroupButton,     m_pVarianceButton, m_pParentButton, m_pProfileButton, m_pEnableCheck,
            m_pForceNameButton, m_pSlider,         m_pThumbWheel,   m_pEnableCombo,   m_pRandomizeButton};
}

// Makes a text short enough for the narrow variance button. Zero, non-finite numbers and those of
// 1000 or more give the neutral "+/-", and the sign is dropped.
QString CStiSpline::VarianceText(float fVariance)
{
    if (fVariance == 0.0f || !std::isfinite(fVariance))
        return QStringLiteral("+/-");
    const float m = std::fabs(fVariance);
    // Rounding to hundredths comes before the choice of format: 0.254 gives k = 25 and ".25",
    // while 0.996 gives k = 100 and so goes on to the next format as "1.0" instead of a two-digit
    // fraction.
    const int k = static_cast<int>(m * 100.0f + 0.5f);
    if (k < 100)
        return QString::asprintf(".%02d", k);
    if (m < 10.0f)
        return QString::asprintf("%.1f", static_cast<double>(m));
    // From 10 on only whole numbers are shown: 12.6 becomes "13".
    if (m < 1000.0f)
        return QString::number(static_cast<int>(m + 0.5f));
    return QStringLiteral("+/-");
}

// A third of the width, held between nMin and nMax, but not more than the width itself. With
// limits 100 and 140, a width of 360 gives 120, 600 gives 140, and 80 gives 80 because the last
// limit wins over nMin.
int CStiSpline::SpinWidth(int nWidth, int nMin, int nMax)
{
    return std::min(std::min(std::max(nWidth / 3, nMin), nMax), nWidth);
}

// Compares shapes through their tables of evenly spaced points, adding up absolute differences
// until the sum passes 0.001. Two missing curves count as equal, one missing curve as different.
bool CStiSpline::CurvesDiffer(OrlBezierSpline* pFirst, OrlBezierSpline* pOther)
{
    if (pFirst == pOther)
        return false;
    if (pFirst == nullptr || pOther == nullptr)
        return true;
    // The tables are built on demand, so a stale one must be rebuilt before it is read, or the
    // comparison would use the shape from before the last edit.
    for (OrlBezierSpline* pCurve : {pFirst, pOther})
        if (pCurve->IsTableStale())
            pCurve->CreateEvenlySpacedPoints(true);
    const std::vector<OrlVec2>& vFirst = pFirst->GetEvenlySpacedPoints();
    const std::vector<OrlVec2>& vOther = pOther->GetEvenlySpacedPoints();
    double dSum = 0.0;
    if (vFirst.size() == vOther.size())
    {
        // Copies of one curve (the common case of a selection) are told at once.
        if (vFirst.empty() || std::memcmp(vFirst.data(), vOther.data(), vFirst.size() * sizeof(OrlVec2)) == 0)
            return false;
        // The sum covers the whole curve, so many tiny offsets count together: 100 points that are
        // each 0.00002 off in y add up to 0.002 and make the curves differ. The loop stops as soon
        // as the limit is passed.
        for (size_t i = 0; i < vFirst.size() && dSum <= 0.001; ++i)
            dSum += std::fabs(static_cast<double>(vFirst[i].x) - vOther[i].x) +
                    std::fabs(static_cast<double>(vFirst[i].y) - vOther[i].y);
        // Written as a negation so that a NaN in either table, which fails every comparison, makes
        // the curves count as different.
        return !(dSum <= 0.001);
    }
    // A recognised shape (Max, Min, a straight line) is evaluated without a table: it is compared with
    // the other curve's table entries through its value there.
    if (!vFirst.empty() && !vOther.empty())
        return true;
    // Exactly one table is empty at this point: equal sizes and two filled tables have returned
    // above. The curve with the empty table is evaluated at the x of each entry of the other.
    OrlBezierSpline* pShape = vFirst.empty() ? pFirst : pOther;
    const std::vector<OrlVec2>& vTable = vFirst.empty() ? vOther : vFirst;
    for (size_t i = 0; i < vTable.size() && dSum <= 0.001; ++i)
        dSum += std::fabs(static_cast<double>(pShape->Evaluate(vTable[i].x)) - vTable[i].y);
    return !(dSum <= 0.001);
}

// The colour arrives with red in the lowest byte, while a style sheet reads eight hex digits as
// alpha, red, green, blue. Red and blue therefore change places: 0xff2040c0 becomes ffc04020.
QString CStiSpline::ForceColorStyle(unsigned int uiAbgr)
{
    const unsigned int a = (uiAbgr >> 24) & 0xffu;
    const unsigned int b = (uiAbgr >> 16) & 0xffu;
    const unsigned int g = (uiAbgr >> 8) & 0xffu;
    const unsigned int r = uiAbgr & 0xffu;
    const unsigned int uiArgb = (a << 24) | (r << 16) | (g << 8) | b;
    // The other edges are set too: a style sheet that leaves them native draws none of its borders.
    return QStringLiteral("border:none; border-left:3px solid #%1;").arg(uiArgb, 0, 16);
}

// A curve may be held by a generator directly or by one of its nodes; both lead to the same kind
// of result. Null when there is no property or its container is neither.
CGenerator* CStiSpline::GeneratorOf(const OrlProperty* pProperty)
{
    OrlPropertyContainer* pContainer = pProperty != nullptr ? pProperty->GetContainer() : nullptr;
    if (auto* pGenerator = dynamic_cast<CGenerator*>(pContainer))
        return pGenerator;
    if (auto* pNode = dynamic_cast<CNode*>(pContainer))
        return pNode->GetGenerator();
    return nullptr;
}

QString CStiSpline::VarianceIconUrl()
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const std::string strExe = pApp != nullptr ? pApp->GetExePath() : std::string();
    return QString::fromStdString(strExe) + QString::fromLatin1(c_strVarianceIcon);
}

// Tells which number the spin box shows. A curve without a value can show only its variance; one
// with both shows it while the variance is edited, and the variance button exists only for such
// curves. EditingFinished makes the matching choice when it stores.
bool CStiSpline::ShowsVariance(const CSplineProperty* pFirst) const
{
    return !pFirst->m_bHasValue || (m_bEditingVariance && m_pVarianceButton != nullptr);
}

// Nothing is deleted here, the row only lets go of its controls. ForgetSliderControls comes first
// because it raises m_bUpdating and needs m_pSlider to take off the event filter. With
// m_bControlsMade lowered, the next UpdateControls fetches a new set.
void CStiSpline::Clear()
{
    ForgetSliderControls();
    m_pVarianceButton = nullptr;
    m_pParentButton = nullptr;
    m_pProfileButton = nullptr;
    m_pEnableCheck = nullptr;
    m_pForceNameButton = nullptr;
    m_pEnableCombo = nullptr;
    m_bControlsMade = false;
    m_strForceText.clear();
    CStiProperty::Clear();
}

void CStiSpline::DrawName(QPainter* pPainter)
{
    // A force curve's name button covers the name column.
    const CSplineProperty* pFirst = FirstSpline();
    // A row with children keeps its drawn name, because UpdateControls returns before it creates
    // controls for such a row and no button would cover the column.
    if (pFirst != nullptr && pFirst->m_bEnabledRebuildsBar && m_vChildren.empty())
        return;
    CStiProperty::DrawName(pPainter);
}

// Fetches the controls that the first curve's flags ask for and connects them. The caller must
// have made sure that there is a first curve and a toolbox, and must call this once per binding,
// as a second call would connect the slots again. Geometry is left to UpdateControls.
void CStiSpline::CreateControls()
{
    CSplineProperty* pFirst = FirstSpline();
    if (pFirst->m_bHasValue || pFirst->m_bHasVariance)
    {
        // The number gets one companion, a slider or a thumb wheel, not both. Later code tests the
        // two pointers to learn which one it is.
        if (!CanPropertyBeASlider(pFirst))
        {
            m_pThumbWheel = m_pToolbox->GetCachedControl<CThumbWheel>(QStringLiteral("CurveWheel"));
            m_pThumbWheel->Reset();
            connect(m_pThumbWheel, &CThumbWheel::SignalValueChanged, this, &CStiSpline::SlotThumbWheelMoved);
            connect(m_pThumbWheel, &CThumbWheel::SignalStartSpin, this, &CStiSpline::StartSpin);
            connect(m_pThumbWheel, &CThumbWheel::SignalEndSpin, this, &CStiSpline::EndSpin);
            m_pThumbWheel->setVisible(!m_bEditingVariance);
        }
        else
        {
            m_pSlider = m_pToolbox->GetCachedControl<QSlider>(QStringLiteral("CurveSlider"));
            m_pSlider->installEventFilter(this);
            // The range is set before valueChanged is connected: a slider taken from the cache may
            // hold a position outside it, and the correction must not reach SlotSliderMoved as if
            // the user had moved it.
            m_pSlider->setRange(0, 1000);
            m_pSlider->setOrientation(Qt::Horizontal);
            m_pSlider->setTracking(true);
            m_pSlider->setPageStep(250);
            connect(m_pSlider, &QSlider::valueChanged, this, &CStiSpline::SlotSliderMoved);
            connect(m_pSlider, &QSlider::sliderPressed, this, &CStiSpline::StartSpin);
            connect(m_pSlider, &QSlider::sliderReleased, this, &CStiSpline::EndSpin);
            m_pSlider->setVisible(!m_bEditingVariance);
        }
        // Integer and real spin boxes come from pools of their own: a spin box keeps the limits it was
        // first given.
        const bool bInteger = pFirst->m_bInteger;
        auto* pSpin = m_pToolbox->GetCachedControl<CDoubleSpinBox>(bInteger ? QStringLiteral("CurveInteger")
                                                                            : QStringLiteral("CurveReal"));
        SetSpinBoxKind(pSpin, bInteger);
        m_pGroupButton = pSpin;
        if (QPushButton* pRandomize = RandomizeButtonFor(pFirst))
        {
            m_pRandomizeButton = pRandomize;
            connect(m_pRandomizeButton, &QPushButton::clicked, this, &CStiSpline::Randomize);
        }
        dvforms::ConnectSpinField(pSpin, this, &CStiSpline::ValueChanged, &CStiSpline::EditingFinished,
                                  &CStiSpline::StartSpin, &CStiSpline::EndSpin);
        // The button switches attention between two numbers, so a curve with only one of them has
        // none.
        if (pFirst->m_bHasValue && pFirst->m_bHasVariance)
        {
            m_pVarianceButton = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("VarianceButton"));
            connect(m_pVarianceButton, &QPushButton::clicked, this, &CStiSpline::ValueVariance);
        }
    }
    if (pFirst->m_bParentCurve)
    {
        // Parent and profile buttons come from the same pool; the first flag given to
        // SetSplineProperty, false here and true for the profile, tells them apart. The second
        // flag marks differing curves and is worked out later, in FillValues.
        m_pParentButton = m_pToolbox->GetCachedControl<CSplineButton>(QStringLiteral("CurveButton"));
        m_pParentButton->SetSplineProperty(m_vProperties, false, false);
        connect(m_pParentButton, &QPushButton::clicked, this, &CStiSpline::ParentCurve);
    }
    if (pFirst->m_bProfileCurve)
    {
        m_pProfileButton = m_pToolbox->GetCachedControl<CSplineButton>(QStringLiteral("CurveButton"));
        m_pProfileButton->SetSplineProperty(m_vProperties, true, false);
        connect(m_pProfileButton, &QPushButton::clicked, this, &CStiSpline::ProfileCurve);
    }
    if (!pFirst->m_bHasEnabled)
        return;
    if (pFirst->m_bHasEnabledCombo)
    {
        m_pEnableCombo = m_pToolbox->GetCachedControl<CNoWheelComboBox>(QStringLiteral("CurveEnableList"));
        // A list taken from the cache already has its entries, and adding them again would double
        // them. Their order is the stored number: SlotEnabledComboChanged writes the index 0, 1 or
        // 2 as it is. Filling comes before the connection, so the index change it causes is not
        // stored.
        if (m_pEnableCombo->count() == 0)
            m_pEnableCombo->addItems(
                {QStringLiteral("Gen"), QStringLiteral("True"), QStringLiteral("False")});
        connect(m_pEnableCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CStiSpline::SlotEnabledComboChanged);
    }
    else
    {
        m_pEnableCheck = m_pToolbox->GetCachedControl<QCheckBox>(QStringLiteral("CurveEnable"));
        // Checked before toggled is connected. The other way round, filling the box would run
        // Enable.
        m_pEnableCheck->setChecked(pFirst->m_bEnabled);
        connect(m_pEnableCheck, &QCheckBox::toggled, this, &CStiSpline::Enable);
    }
    if (!pFirst->m_bEnabledRebuildsBar)
        return;
    m_pForceNameButton = m_pToolbox->GetCachedControl<QPushButton>(QStringLiteral("ForceNameButton"));
    QString strText = m_strName;
    m_pForceNameButton->setCursor(Qt::PointingHandCursor);
    m_pForceNameButton->setFlat(true);
    m_pForceNameButton->setToolTip(m_strName);
    QString strStyle;
    // The force is found by the row's name, so that name must stay the one the generator knows.
    // Without a generator the button keeps an empty style.
    if (CGenerator* pGenerator = GeneratorOf(pFirst))
    {
        const std::string strName = m_strName.toStdString();
        strStyle = ForceColorStyle(pGenerator->GetForceColor(strName));
        CForceObject* pForce = pGenerator->GetForce(strName);
        if (pFirst->m_bEnabled && pForce != nullptr)
        {
            std::vector<CForceObject::SBehavior> vBehaviors;
            pForce->GetBehaviors(vBehaviors);
            // The behaviour is named only where there is a choice: with two or more behaviours an
            // enabled force reads as its name followed by the current behaviour in brackets, with
            // a single one just as its name.
            if (vBehaviors.size() >= 2)
                for (const CForceObject::SBehavior& sBehavior : vBehaviors)
                    if (sBehavior.m_nHiddenId == pFirst->m_nForceBehaviorID)
                        strText += QStringLiteral(" [%1]").arg(QString::fromStdString(sBehavior.m_strName));
        }
    }
    SetStyle(m_pForceNameButton, strStyle);
    // The full text is kept because the button shows a shortened form; each layout shortens it
    // afresh, so a wider name column brings back what was cut.
    m_strForceText = strText;
    m_pForceNameButton->setText(strText);
    connect(m_pForceNameButton, &QPushButton::clicked, this, &CStiSpline::NameClick);
}

// Runs in a fixed order: create the controls if needed, lay them out, set what is enabled, then
// fill in values on a refresh. Without bRefresh only layout and enabled states change, which is
// what Enable relies on.
void CStiSpline::UpdateControls(int iDepth, bool bRefresh)
{
    CSplineProperty* pFirst = FirstSpline();
    if (pFirst == nullptr || m_pToolbox == nullptr)
        return;
    if (!BeginUpdate(
            bRefresh, Controls(),
            {m_pGroupButton, m_pVarianceButton, m_pEnableCheck, m_pForceNameButton, m_pRandomizeButton}))
        return;
    // The curve buttons, the enable list, the slider and the wheel stand aside while the variance is edited.
    for (QWidget* pControl : {static_cast<QWidget*>(m_pParentButton), static_cast<QWidget*>(m_pProfileButton),
                              static_cast<QWidget*>(m_pEnableCombo), static_cast<QWidget*>(m_pSlider),
                              static_cast<QWidget*>(m_pThumbWheel)})
        if (pControl != nullptr)
            pControl->setVisible(!m_bEditingVariance);
    // Rows at the top level and rows with children have no curve controls of their own. The flag
    // must be lowered on this way out too, or the row would ignore input from then on.
    if (iDepth < 1 || !m_vChildren.empty())
    {
        UpdateOwnControls(iDepth, bRefresh);
        m_bUpdating = false;
        return;
    }
    // Remembered so that Enable can repeat the layout later at the same depth.
    m_nDepth = iDepth;
    if (!m_bControlsMade)
    {
        CreateControls();
        m_bControlsMade = true;
        // New controls hold no values of this row yet, so the first pass must fill them whatever
        // the caller asked for.
        bRefresh = true;
        // The slider and the wheel are left out because the layout below decides by the available
        // width whether they are visible.
        for (QWidget* pControl : Controls())
            if (pControl != nullptr && pControl != m_pSlider && pControl != m_pThumbWheel &&
                (!m_bEditingVariance ||
                 (pControl != m_pParentButton && pControl != m_pProfileButton && pControl != m_pEnableCombo)))
                pControl->show();
    }

    const CScrollableToolboxHost& cBox = *m_pToolbox;
    const bool bEditable = pFirst->IsGuiEditable();
    int nLeft = cBox.m_iNameWidth + 5;
    const int nTop = m_rectRow.top() + 1;
    // The space to the right of this edge, m_iSplineWidth wide, is kept for the curve buttons or
    // the randomize button, also when the curve has neither, so the spin boxes of different rows
    // end at the same place.
    const int nRight = m_rectRow.right() - cBox.m_iMaxIndent - m_iSplineWidth;
    const int nBottom = m_rectRow.bottom() - 1;
    bool bSwitchedOff = false;
    if (m_pEnableCheck != nullptr)
    {
        const int w = cBox.Scale(17);
        m_pEnableCheck->setGeometry(QRect(QPoint(nLeft, nTop + 2), QPoint(nLeft + w - 2, nBottom - 2)));
        nLeft += w;
        m_pEnableCheck->setEnabled(bEditable && !m_bEditingVariance);
        // Read from the check box and not from the property, so the other controls follow what the
        // box shows. In Enable the box has already changed when this runs.
        bSwitchedOff = !m_pEnableCheck->isChecked();
    }
    if (m_pEnableCombo != nullptr)
    {
        const int w = cBox.Scale(50);
        m_pEnableCombo->setGeometry(QRect(QPoint(nLeft, nTop + 2), QPoint(nLeft + w - 2, nBottom - 2)));
        nLeft += w;
        m_pEnableCombo->setEnabled(bEditable && !m_bEditingVariance);
    }
    if (m_pForceNameButton != nullptr)
    {
        const QRect rectName(QPoint(m_rectRow.left() - 2, m_rectRow.top()),
                             QPoint(cBox.m_iNameWidth + 2, m_rectRow.bottom()));
        m_pForceNameButton->setGeometry(rectName);
        m_pForceNameButton->setText(Elliditide(m_strForceText, m_pForceNameButton->fontMetrics(), rectName));
    }
    // The edges are inclusive pixels, hence the + 1. With nLeft 101, nRight 400 and a scale of 1,
    // nWidth is 300, s is 100 and v is 20: the slider covers 101 to 296, the spin box 300 to 376
    // and the variance button 380 to 400.
    const int nWidth = nRight - nLeft + 1;
    const int s = SpinWidth(nWidth, cBox.Scale(100), cBox.Scale(140));
    const int v = cBox.Scale(20);
    const bool bCompanion = m_pSlider != nullptr || m_pThumbWheel != nullptr;
    if (m_pGroupButton != nullptr)
    {
        const int nSpinRight = bCompanion && m_pVarianceButton != nullptr ? nRight - v - 4 : nRight;
        m_pGroupButton->setGeometry(
            QRect(QPoint(bCompanion ? nRight - s : nLeft, nTop), QPoint(nSpinRight, nBottom)));
        // While the variance is edited the spin box stays usable only if it can show a variance,
        // that is, if there is a variance button or the curve has no value.
        m_pGroupButton->setEnabled(
            !bSwitchedOff && bEditable &&
            (!m_bEditingVariance || m_pVarianceButton != nullptr || !pFirst->m_bHasValue));
    }
    // The companion needs at least v pixels beside the spin box. At nWidth 110 with s = 100 and v
    // = 20 only 90 are left after v, so it is hidden and the number keeps its room.
    const bool bBeside = nWidth - v >= s;
    const bool bCompanionEnabled = bEditable && !m_bEditingVariance && !bSwitchedOff;
    if (m_pSlider != nullptr)
    {
        m_pSlider->setGeometry(QRect(QPoint(nLeft, nTop), QPoint(nRight - s - 4, nBottom)));
        m_pSlider->setVisible(bBeside);
        m_pSlider->setEnabled(bCompanionEnabled);
    }
    if (m_pThumbWheel != nullptr)
    {
        m_pThumbWheel->setGeometry(QRect(QPoint(nLeft, nTop + 4), QPoint(nRight - s - 4, nBottom - 4)));
        m_pThumbWheel->setVisible(bBeside);
        m_pThumbWheel->setEnabled(bCompanionEnabled);
    }
    if (m_pVarianceButton != nullptr)
    {
        m_pVarianceButton->setGeometry(QRect(QPoint(nRight - v, nTop), QPoint(nRight, nBottom)));
        m_pVarianceButton->setEnabled(!bSwitchedOff && bEditable);
    }
    const int nHalf = m_iSplineWidth / 2;
    // Beside a spin box the curve buttons stand in the column kept for them at the right; without
    // one they start where the value column begins.
    const int x = m_pGroupButton != nullptr ? m_rectRow.right() - m_iSplineWidth + 3 - cBox.m_iMaxIndent
                                            : cBox.m_iNameWidth + 5;
    // Each button takes half the column less a small gap. With m_iSplineWidth 60 and x = 100 the
    // first covers 100 to 126, and the shift by 29 below puts the second at 129 to 155.
    QRect rectCurve(QPoint(x, m_rectRow.top() + 2), QPoint(x - 4 + nHalf, m_rectRow.bottom() - 1));
    if (m_pRandomizeButton != nullptr)
    {
        m_pRandomizeButton->setGeometry(rectCurve);
        m_pRandomizeButton->setEnabled(bCompanionEnabled);
    }
    const bool bCurvesEnabled = !bSwitchedOff && bEditable && !m_bEditingVariance;
    if (m_pParentButton != nullptr)
    {
        m_pParentButton->setGeometry(rectCurve);
        m_pParentButton->setEnabled(bCurvesEnabled);
        // The randomize button uses the same rectangle, so the curve buttons give way to it; the
        // profile button below does the same.
        if (m_pRandomizeButton != nullptr)
            m_pParentButton->hide();
    }
    rectCurve.translate(nHalf - 1, 0);
    if (m_pProfileButton != nullptr)
    {
        m_pProfileButton->setGeometry(rectCurve);
        m_pProfileButton->setEnabled(bCurvesEnabled);
        if (m_pRandomizeButton != nullptr)
            m_pProfileButton->hide();
    }
    for (QWidget* pControl : Controls())
        if (pControl != nullptr)
            pControl->lower();
    if (bRefresh)
        FillValues();
    // Lowered only after the last write to a control, since the slots return early while it is
    // set.
    m_bUpdating = false;
}

// Shows the first curve's numbers and compares every other bound curve with it, which is enough to
// tell whether all are alike. Called only from UpdateControls, before m_bUpdating is lowered, so
// the writes to the controls are not stored as input.
void CStiSpline::FillValues()
{
    CSplineProperty* pFirst = FirstSpline();
    bool bValueDiffers = false;
    bool bVarianceDiffers = false;
    bool bParentDiffers = false;
    bool bProfileDiffers = false;
    for (OrlProperty* pProperty : m_vProperties)
    {
        auto* pOther = dynamic_cast<CSplineProperty*>(pProperty);
        if (pOther == nullptr || pOther == pFirst)
            continue;
        // A curve that lacks the number is not compared and cannot make the row look mixed.
        bValueDiffers = bValueDiffers || (pOther->m_bHasValue && pOther->m_fValue != pFirst->m_fValue);
        bVarianceDiffers =
            bVarianceDiffers || (pOther->m_bHasVariance && pOther->m_fVariance != pFirst->m_fVariance);
        // Curves are compared only when their button exists and only until one difference is
        // found, because a comparison may have to rebuild point tables.
        if (m_pParentButton != nullptr && !bParentDiffers)
        {
            pFirst->AllocateParentSpline();
            pOther->AllocateParentSpline();
            bParentDiffers = CurvesDiffer(pFirst->GetParentSpline(0), pOther->GetParentSpline(0));
        }
        if (m_pProfileButton != nullptr && !bProfileDiffers)
            bProfileDiffers = CurvesDiffer(pFirst->AllocateProfileSpline(), pOther->AllocateProfileSpline());
    }
    const QColor cMixed = m_pToolbox->palette().color(QPalette::Disabled, QPalette::Window).darker(110);
    const QString strFont = QStringLiteral("font-size:%1px; ").arg(m_pToolbox->Scale(9));
    if (CDoubleSpinBox* pSpin = Spin())
    {
        if (!m_bEditingVariance && m_pSlider != nullptr)
            SetSliderFromProperty(pFirst, m_pSlider);
        if (!ShowsVariance(pFirst))
        {
            // An integer curve may hold a fraction; it is cut off for display, so 3.7 shows as 3
            // while the stored number stays as it is.
            pSpin->setValue(pFirst->m_bInteger ? std::trunc(static_cast<double>(pFirst->m_fValue))
                                               : static_cast<double>(pFirst->m_fValue));
            QString strStyle;
            // The mixed colour comes first: a node's value is highlighted only when the selection
            // agrees on it.
            if (bValueDiffers)
                strStyle = Background(cMixed);
            else if (dynamic_cast<CNode*>(pFirst->GetContainer()) != nullptr && pFirst->m_fValue != 0.0f)
                strStyle = Background(c_cNodeValueSet);
            SetStyle(pSpin, strStyle);
            if (m_pVarianceButton != nullptr)
            {
                m_pVarianceButton->setText(VarianceText(pFirst->m_fVariance));
                QString strButton;
                if (bVarianceDiffers)
                    strButton = Background(c_cVarianceMixed);
                else if (pFirst->m_fVariance != 0.0f)
                    strButton = Background(c_cVarianceSet);
                SetStyle(m_pVarianceButton, strButton + QStringLiteral("font-size:7.5pt;") + strFont);
                m_pVarianceButton->setToolTip(
                    QString::number(static_cast<double>(pFirst->m_fVariance), 'g', 6));
            }
        }
        else
        {
            pSpin->setValue(static_cast<double>(pFirst->m_fVariance));
            QString strStyle;
            if (bVarianceDiffers)
                strStyle = Background(c_cVarianceMixed);
            else if (pFirst->m_bHasValue && pFirst->m_fVariance != 0.0f)
                strStyle = Background(c_cVarianceSet);
            // A border of its own: with a native border and a background colour the toolkit paints no
            // background image.
            SetStyle(pSpin, strStyle + QStringLiteral("background-image:url('%1'); background-position:left; "
                                                      "background-repeat:no-repeat; padding-left:12px; "
                                                      "border:1px solid palette(mid);")
                                           .arg(VarianceIconUrl()));
            if (m_pVarianceButton != nullptr)
            {
                m_pVarianceButton->setText(QStringLiteral("#"));
                m_pVarianceButton->setToolTip(QString::number(static_cast<double>(pFirst->m_fValue), 'g', 6));
                SetStyle(m_pVarianceButton, (bValueDiffers ? Background(c_cValueMixedOnButton) : QString()) +
                                                strFont + QStringLiteral("font-size:7.5pt;"));
            }
        }
    }
    if (m_pParentButton != nullptr)
        m_pParentButton->SetSplineProperty(m_vProperties, false, bParentDiffers);
    if (m_pProfileButton != nullptr)
        m_pProfileButton->SetSplineProperty(m_vProperties, true, bProfileDiffers);
    if (m_pEnableCheck != nullptr)
        m_pEnableCheck->setChecked(pFirst->m_bEnabled);
    if (m_pEnableCombo != nullptr)
    {
        // Not set yet: the list's first entry, stored. A value from elsewhere that the list does not
        // offer shows no entry and stays as it is until the user chooses one.
        if (pFirst->m_nEnabledCombo == -1)
            pFirst->SetEnabledComboValue(0);
        const int nValue = pFirst->m_nEnabledCombo;
        // An index of -1 leaves the list without a current entry. The slot ignores negative
        // indices, so clearing the display stores nothing.
        m_pEnableCombo->setCurrentIndex(nValue >= 0 && nValue < m_pEnableCombo->count() ? nValue : -1);
    }
}

void CStiSpline::AfterValueChange()
{
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        // The running computation is broken off before the redraw is asked for; EditingFinished
        // and the wheel keep the same order.
        pApp->BreakQuantumCompute();
        pApp->RedrawActiveDisplaySystem();
    }
}

// Stores the typed number in the first curve, shows what was really stored, then copies it to the
// other bound curves. Unlike the thumb wheel, which shifts each curve from its own number, this
// makes them all equal.
void CStiSpline::EditingFinished()
{
    CSplineProperty* pFirst = FirstSpline();
    CDoubleSpinBox* pSpin = Spin();
    if (m_bUpdating || pFirst == nullptr || pSpin == nullptr)
        return;
    const double dTyped = pSpin->value();
    if (!std::isfinite(dTyped))
        return;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->BreakQuantumCompute();
    // An undo entry must be taken before the field changes. During a spin none is made here, or
    // every step of one drag would become an entry of its own.
    if (!m_bSpinning)
        RecordUndo(*pFirst, "property change");
    m_bUpdating = true;
    // Picks the field the spin box shows, in step with ShowsVariance. A curve with both numbers
    // stores its variance while that is edited; a curve with only one of them stores that one in
    // either mode.
    const bool bValue = (!m_bEditingVariance && pFirst->m_bHasValue) || !pFirst->m_bHasVariance;
    float CSplineProperty::*pField = bValue ? &CSplineProperty::m_fValue : &CSplineProperty::m_fVariance;
    float fTyped = ToFloat(dTyped);
    // Whole numbers are cut toward zero after limiting: 2.9 is stored as 2 and -2.9 as -2.
    if (bValue && pFirst->m_bInteger)
        fTyped =
            static_cast<float>(std::trunc(std::min(std::max(dTyped, -c_dIntegerLimit), c_dIntegerLimit)));
    // Only a real change marks the property dirty, so leaving the field without editing it does
    // not.
    if (fTyped != pFirst->*pField)
    {
        pFirst->*pField = fTyped;
        pFirst->MarkAsDirty();
    }
    const float fStored = pFirst->*pField;
    pFirst->PullData();
    // The stored number can differ from the typed one through limiting, cutting or float
    // precision, so the box is set to it. m_bUpdating is still raised here, which keeps this write
    // and the slider's from coming back as edits.
    pSpin->setValue(bValue && pFirst->m_bInteger ? std::trunc(static_cast<double>(fStored))
                                                 : static_cast<double>(fStored));
    if (m_pSlider != nullptr)
        SetSliderFromProperty(pFirst, m_pSlider);
    m_bUpdating = false;
    ForEachBound<CSplineProperty>(
        [&](CSplineProperty& cOther)
        {
            // The first curve is done already, and equal ones are skipped so that they get neither
            // an undo entry nor a dirty mark.
            if (&cOther == pFirst || cOther.*pField == fStored)
                return;
            if (!m_bSpinning)
                RecordUndo(cOther, "property change");
            cOther.*pField = fStored;
            cOther.MarkAsDirty();
            cOther.PullData();
        });
    if (pApp != nullptr)
        pApp->RedrawActiveDisplaySystem();
}

void CStiSpline::SlotSliderMoved(int)
{
    if (m_bUpdating || m_pSlider == nullptr)
        return;
    // Ends as the number of the last curve visited, which is what the spin box then shows.
    double dShown = 0.0;
    ForEachBound<CSplineProperty>(
        [&](CSplineProperty& cSpline)
        {
            SetPropertyFromSlider(&cSpline, m_pSlider);
            cSpline.PullData();
            dShown = static_cast<double>(cSpline.m_fValue);
        });
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->BreakQuantumCompute();
    ShowValue(dShown);
}

// Adds the wheel's movement to each curve's own number, so differences within a selection remain.
// Integer curves move by the wheel's whole steps, real ones by a hundredth per unit: a delta of 25
// turns 1.5 into 1.75.
void CStiSpline::SlotThumbWheelMoved(int nDelta)
{
    CSplineProperty* pFirst = FirstSpline();
    if (m_bUpdating || pFirst == nullptr)
        return;
    const int nSteps = m_pThumbWheel != nullptr ? m_pThumbWheel->GetSteps() : 0;
    ForEachBound<CSplineProperty>(
        [&](CSplineProperty& cSpline)
        {
            double dNew = 0.0;
            if (cSpline.m_bInteger)
                dNew = std::round(
                    std::min(std::max(static_cast<double>(cSpline.m_fValue) + nSteps, -c_dIntegerLimit),
                             c_dIntegerLimit));
            else
                dNew = static_cast<double>(cSpline.m_fValue) + static_cast<double>(nDelta) / 100.0;
            const float fNew = ToFloat(dNew);
            // Stops a NaN from reaching the property, and a curve already at its limit from being
            // marked dirty though nothing changed.
            if (std::isfinite(fNew) && fNew != cSpline.m_fValue)
            {
                cSpline.m_fValue = fNew;
                cSpline.MarkAsDirty();
            }
            cSpline.PullData();
        });
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->BreakQuantumCompute();
    ShowValue(pFirst->m_bInteger ? std::round(static_cast<double>(pFirst->m_fValue))
                                 : static_cast<double>(pFirst->m_fValue));
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

void CStiSpline::Randomize()
{
    if (m_bUpdating || FirstSpline() == nullptr)
        return;
    // Drawn once, outside the loop, so every bound curve receives the same number and the
    // selection does not become mixed.
    const int r = RandomSeed(c_nRandomRange);
    ForEachBound<CSplineProperty>(
        [r](CSplineProperty& cSpline)
        {
            RecordUndo(cSpline, "randomize");
            if (cSpline.m_fValue != static_cast<float>(r))
            {
                cSpline.m_fValue = static_cast<float>(r);
                cSpline.MarkAsDirty();
            }
            cSpline.PullData();
        });
    ShowValue(r);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawActiveDisplaySystem();
}

// The variance button opens the settings popup; it does not itself change m_bEditingVariance.
void CStiSpline::ValueVariance()
{
    SlotVarianceSettings();
}

void CStiSpline::SlotVarianceSettings()
{
    if (m_bUpdating || FirstSpline() == nullptr)
        return;
    // Held by reference, so the assignment below stores the new dialog in the shared pointer. That
    // QPointer turns null when the dialog is destroyed, and the next request then makes another.
    QPointer<CVarianceSettingsDialog>& pDialog = SharedVarianceDialog();
    if (pDialog.isNull())
    {
        // The outermost window of the row: a floating property bar's owner, not the floating dock.
        QWidget* pWindow = m_pToolbox != nullptr ? m_pToolbox->window() : nullptr;
        while (pWindow != nullptr && pWindow->parentWidget() != nullptr)
            pWindow = pWindow->parentWidget()->window();
        pDialog = new CVarianceSettingsDialog(pWindow);
    }
    pDialog->Edit(m_vProperties, QCursor::pos());
}

// Hands all bound curves to the application's editor at once, placed at the top right corner of
// the button that was clicked. nMode is 1 for the parent curve and 2 for the profile curve. Bound
// properties that are not curves are left out, and without any curve nothing opens.
void CStiSpline::EditCurves(int nMode, QPushButton* pButton)
{
    if (m_bUpdating || pButton == nullptr)
        return;
    std::vector<CEditSpline> vSplines;
    for (OrlProperty* pProperty : m_vProperties)
        if (auto* pSpline = dynamic_cast<CSplineProperty*>(pProperty))
            vSplines.push_back(CEditSpline{pSpline});
    if (vSplines.empty())
        return;
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->EditSplines(vSplines, nMode, pButton->mapToGlobal(QPoint(pButton->width() - 1, 0)), 0.0f, 1.0f,
                          -1);
}

void CStiSpline::ParentCurve()
{
    EditCurves(1, m_pParentButton);
}

void CStiSpline::ProfileCurve()
{
    EditCurves(2, m_pProfileButton);
}

void CStiSpline::SendSplines() {}

// Stores the check box state in every bound curve, with an undo entry taken before each change.
// The bar is asked for a forced redraw if at least one of them has m_bEnabledRebuildsBar set.
void CStiSpline::Enable(bool bState)
{
    if (m_bUpdating || FirstSpline() == nullptr)
        return;
    bool bForce = false;
    ForEachBound<CSplineProperty>(
        [&](CSplineProperty& cSpline)
        {
            RecordUndo(cSpline, "property change");
            cSpline.m_bEnabled = bState;
            cSpline.MarkAsDirty();
            cSpline.PullData();
            bForce = bForce || cSpline.m_bEnabledRebuildsBar;
        });
    // The row's own controls follow the switch at once; the bar updates from the idle pass.
    UpdateControls(m_nDepth, false);
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawPropertyBars(bForce, false);
}

void CStiSpline::SlotEnabledComboChanged(int nIndex)
{
    // The list reports -1 when it has no current entry, and that must not be stored. The upper
    // limit matches the three entries that CreateControls adds.
    if (m_bUpdating || nIndex < 0 || nIndex > 2)
        return;
    ForEachBound<CSplineProperty>(
        [nIndex](CSplineProperty& cSpline)
        {
            // Curves without such a list keep their state even when they are bound together with
            // ones that have it.
            if (!cSpline.m_bHasEnabledCombo || cSpline.m_nEnabledCombo == nIndex)
                return;
            RecordUndo(cSpline, "property change");
            cSpline.SetEnabledComboValue(nIndex);
            cSpline.PullData();
        });
}

// Looks the force up anew by the row's name on each call and keeps no pointer, so a force that has
// been deleted gives null. The generator is handed out even when the force is missing; a result
// that is not null means there is a generator too.
CForceObject* CStiSpline::RowForce(CGenerator** ppGenerator) const
{
    CGenerator* pGenerator = GeneratorOf(FirstSpline());
    if (ppGenerator != nullptr)
        *ppGenerator = pGenerator;
    return pGenerator != nullptr ? pGenerator->GetForce(m_strName.toStdString()) : nullptr;
}

// Returns false, with the menu still empty, when there is nothing to choose: no force, fewer than
// two behaviours, or a curve held by a node and not directly by the generator. NameClick then
// selects the force at once.
bool CStiSpline::FillBehaviorMenu(QMenu& cMenu)
{
    CSplineProperty* pFirst = FirstSpline();
    CGenerator* pGenerator = nullptr;
    CForceObject* pForce = RowForce(&pGenerator);
    if (pFirst == nullptr || pForce == nullptr ||
        dynamic_cast<CGenerator*>(pFirst->GetContainer()) == nullptr)
        return false;
    std::vector<CForceObject::SBehavior> vBehaviors;
    pForce->GetBehaviors(vBehaviors);
    if (vBehaviors.size() < 2)
        return false;
    // Each entry carries the number NameClick acts on: -1 for selecting the force, otherwise the
    // behaviour's id. The "Behavior" heading is disabled and so cannot be chosen.
    cMenu.addAction(QStringLiteral("Select force"))->setData(-1);
    cMenu.addSeparator();
    cMenu.addAction(QStringLiteral("Behavior"))->setEnabled(false);
    for (const CForceObject::SBehavior& sBehavior : vBehaviors)
    {
        QAction* pAction = cMenu.addAction(QString::fromStdString(sBehavior.m_strName));
        pAction->setData(sBehavior.m_nHiddenId);
        pAction->setCheckable(true);
        pAction->setChecked(sBehavior.m_nHiddenId == pFirst->m_nForceBehaviorID);
    }
    return true;
}

void CStiSpline::NameClick()
{
    if (m_bUpdating)
        return;
    CGenerator* pGenerator = nullptr;
    RowForce(&pGenerator);
    if (pGenerator == nullptr)
        return;
    const std::string strName = m_strName.toStdString();
    QMenu cMenu;
    if (!FillBehaviorMenu(cMenu))
    {
        pGenerator->SelectForce(strName);
        return;
    }
    // A copy of the bound pointers, compared after the menu closes to notice that the row was
    // given other properties in the meantime.
    const std::vector<OrlProperty*> vBound = m_vProperties;
    QAction* pChosen = cMenu.exec(QCursor::pos());
    // The menu ran an event loop: the page may have been refilled or the force deleted meanwhile.
    if (pChosen == nullptr || m_vProperties != vBound)
        return;
    // The generator and force found before the menu may be stale by now, so both are looked up
    // again and only the new pointers are used.
    CGenerator* pNow = nullptr;
    CForceObject* pForce = RowForce(&pNow);
    if (pForce == nullptr)
    {
        if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
            pApp->PrintToConsole("The force \"" + strName +
                                 "\" no longer exists; its behaviour was not changed.");
        return;
    }
    const int nId = pChosen->data().toInt();
    if (nId == -1)
    {
        pNow->SelectForce(strName);
        return;
    }
    // The behaviours may have changed while the menu was open too, so an id the force no longer
    // has is dropped without a change.
    std::vector<CForceObject::SBehavior> vBehaviors;
    pForce->GetBehaviors(vBehaviors);
    if (std::none_of(vBehaviors.begin(), vBehaviors.end(),
                     [nId](const CForceObject::SBehavior& s) { return s.m_nHiddenId == nId; }))
        return;
    ChooseBehavior(nId);
}

// Stores the id in every bound curve that does not have it yet, then rebuilds the property bars
// and tells the tree model about the force. The id is not checked here; NameClick does that before
// it calls.
void CStiSpline::ChooseBehavior(int nId)
{
    CGenerator* pGenerator = nullptr;
    CForceObject* pForce = RowForce(&pGenerator);
    if (pForce == nullptr)
        return;
    ForEachBound<CSplineProperty>(
        [nId](CSplineProperty& cSpline)
        {
            if (cSpline.m_nForceBehaviorID == nId)
                return;
            RecordUndo(cSpline, "property change");
            cSpline.m_nForceBehaviorID = nId;
        });
    // Forced, because the name button's text contains the behaviour and is put together only when
    // the controls are created.
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
        pApp->RedrawPropertyBars(true, false);
    if (CTreeModel* pModel = pGenerator->GetModel())
        pModel->ForceChanged(pForce, true);
}
