#include "ui/properties/CVarianceSettingsDialog.h"

#include "ui/properties/Ui_CVarianceSettingsDialog.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/CThumbWheel.h"

#include "framework/CSplineProperty.h"
#include "framework/OrlPropertyContainer.h"
#include "framework/OrlSysApp.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
void SetUpField(CDoubleSpinBox* pField)
{
    pField->setDecimals(3);
    pField->setSingleStep(0.001);
    pField->setRange(-static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
}

// A float of a field's value, limited to the float range, and 0 for a negative zero.
float FieldValue(const CDoubleSpinBox* pField)
{
    const double d = pField->value();
    if (!std::isfinite(d))
        return 0.0f;
    const float f = static_cast<float>(
        std::min(std::max(d, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
    return f == 0.0f ? 0.0f : f;
}

// A document's value as shown by a field: a number that is not finite shows as 0.
double Shown(float fValue)
{
    return std::isfinite(fValue) ? static_cast<double>(fValue) : 0.0;
}

// The slider position of a fraction in [0, 1] (out-of-range and non-finite fractions at the ends).
int Position(float fFraction, float fRound)
{
    if (!std::isfinite(fFraction))
        return 0;
    const float f = std::min(std::max(fFraction, 0.0f), 1.0f);
    return static_cast<int>(f * static_cast<float>(CVarianceSettingsDialog::c_nSliderMax) + fRound);
}
} // namespace

CVarianceSettingsDialog::CVarianceSettingsDialog(QWidget* pParent)
    : CClickAwayDialog(pParent), m_pUi(std::make_unique<Ui_CVarianceSettingsDialog>())
{
    m_pUi->setupUi(this);
    hide();
    setFocusPolicy(Qt::StrongFocus);
    Ui_CVarianceSettingsDialog& ui = *m_pUi;
    for (CDoubleSpinBox* pField : {ui.m_pwVariance, ui.m_pwCohesionScale, ui.m_pwCohesionOffset})
        SetUpField(pField);
    ui.m_pwVariance->setStyleSheet(QStringLiteral("background-color:rgb(%1,%2,%3);")
                                       .arg(c_anVarianceColor[0])
                                       .arg(c_anVarianceColor[1])
                                       .arg(c_anVarianceColor[2]));
    connect(ui.m_pwCohesion, &QSlider::valueChanged, this, &CVarianceSettingsDialog::SliderMoved);
    connect(ui.m_pwFavorOutliers, &QSlider::valueChanged, this, &CVarianceSettingsDialog::SliderMoved);
    connect(ui.m_pwScaleThumbwheel, &CThumbWheel::SignalValueChanged, this,
            &CVarianceSettingsDialog::SlotThumbWheelMoved);
    connect(ui.m_pwOffsetThumbwheel, &CThumbWheel::SignalValueChanged, this,
            &CVarianceSettingsDialog::SlotOffsetThumbWheelMoved);
    connect(ui.m_pwVarianceWheel, &CThumbWheel::SignalValueChanged, this,
            &CVarianceSettingsDialog::SlotVarianceThumbWheelMoved);
    for (CDoubleSpinBox* pField : {ui.m_pwCohesionScale, ui.m_pwCohesionOffset, ui.m_pwVariance})
    {
        connect(pField, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &CVarianceSettingsDialog::SlotTextChanged);
        connect(pField, &QDoubleSpinBox::editingFinished, this, &CVarianceSettingsDialog::SlotTextEdited);
    }
    connect(ui.m_pwDistribution, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CVarianceSettingsDialog::SlotDistributionChanged);
}

CVarianceSettingsDialog::~CVarianceSettingsDialog()
{
    // Hidden while the form still exists: a field losing the focus as the popup goes finishes its edit,
    // and the slots read the form (the base classes would hide it after the form is gone).
    m_bUpdating = true;
    hide();
    m_vSplines.clear();
}

void CVarianceSettingsDialog::Edit(const std::vector<OrlProperty*>& vProperties, const QPoint& ptGlobal)
{
    setWindowTitle(QStringLiteral("Variance Settings"));
    move(ptGlobal + QPoint(10, 0));
    m_vSplines.clear();
    for (OrlProperty* pProperty : vProperties)
        if (auto* pSpline = dynamic_cast<CSplineProperty*>(pProperty))
            m_vSplines.push_back(pSpline);
    FillControls();
    AdjustPosition();
    showNormal();
    raise();
    activateWindow();
    m_pUi->m_pwVariance->selectAll();
    m_pUi->m_pwVariance->setFocus(Qt::ActiveWindowFocusReason);
}

void CVarianceSettingsDialog::FillControls()
{
    m_bUpdating = true;
    m_bUndoPending = true;
    if (!m_vSplines.empty())
    {
        const CSplineProperty& cFirst = *m_vSplines.front();
        Ui_CVarianceSettingsDialog& ui = *m_pUi;
        ui.m_pwVariance->setValue(Shown(cFirst.m_fVariance));
        ui.m_pwCohesion->setValue(Position(1.0f - cFirst.m_fCohesion, 0.0f));
        ui.m_pwCohesionScale->setValue(Shown(cFirst.m_fCohesionScale));
        ui.m_pwCohesionOffset->setValue(Shown(cFirst.m_fCohesionOffset));
        ui.m_pwDistribution->setCurrentIndex(cFirst.m_nDistribution >= 0 &&
                                                     cFirst.m_nDistribution < ui.m_pwDistribution->count()
                                                 ? cFirst.m_nDistribution
                                                 : -1);
        ui.m_pwFavorOutliers->setValue(Position(cFirst.m_fOutliers, 0.5f));
    }
    m_bUpdating = false;
}

void CVarianceSettingsDialog::EmptyControls()
{
    if (m_bUpdating)
        return;
    const Ui_CVarianceSettingsDialog& ui = *m_pUi;
    const float fMax = static_cast<float>(c_nSliderMax);
    const float fVariance = FieldValue(ui.m_pwVariance);
    const float fCohesion = 1.0f - static_cast<float>(ui.m_pwCohesion->value()) / fMax;
    const float fScale = FieldValue(ui.m_pwCohesionScale);
    const float fOffset = FieldValue(ui.m_pwCohesionOffset);
    const float fOutliers = static_cast<float>(ui.m_pwFavorOutliers->value()) / fMax;
    const int nDistribution = ui.m_pwDistribution->currentIndex();
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    for (CSplineProperty* pSpline : m_vSplines)
    {
        if (m_bUndoPending && pApp != nullptr && pSpline->GetContainer() != nullptr)
            pApp->AddToUndoBuffer(pSpline->GetContainer(), "Variance edit", false);
        if (pSpline->m_fVariance != fVariance)
        {
            pSpline->m_fVariance = fVariance;
            pSpline->MarkAsDirty();
        }
        pSpline->m_fCohesion = fCohesion;
        pSpline->MarkAsDirty();
        pSpline->m_fCohesionScale = fScale;
        pSpline->MarkAsDirty();
        pSpline->m_fCohesionOffset = fOffset;
        pSpline->MarkAsDirty();
        // A list showing no entry (a document's value it does not offer) keeps the stored one.
        if (nDistribution >= 0)
            pSpline->m_nDistribution = nDistribution;
        pSpline->m_fOutliers = fOutliers;
        if (OrlPropertyContainer* pContainer = pSpline->GetContainer())
            pContainer->InvokeCalculate();
    }
    m_bUndoPending = false;
    if (pApp != nullptr)
    {
        pApp->RedrawPropertyBars(false, false);
        pApp->RedrawActiveDisplaySystem();
    }
}

void CVarianceSettingsDialog::StepField(CDoubleSpinBox* pField, int nValue)
{
    m_bUpdating = true;
    const float fValue = FieldValue(pField) + static_cast<float>(nValue) * 0.001f;
    pField->setValue(std::isfinite(fValue) ? static_cast<double>(fValue) : pField->value());
    m_bUpdating = false;
    EmptyControls();
}

void CVarianceSettingsDialog::SliderMoved(int)
{
    if (!m_bUpdating)
        EmptyControls();
}

void CVarianceSettingsDialog::StartSpin()
{
    if (!m_bUpdating)
        EmptyControls();
}

void CVarianceSettingsDialog::EndSpin()
{
    if (!m_bUpdating)
        EmptyControls();
}

void CVarianceSettingsDialog::SlotThumbWheelMoved(int nValue)
{
    if (!m_bUpdating)
        StepField(m_pUi->m_pwCohesionScale, nValue);
}

void CVarianceSettingsDialog::SlotOffsetThumbWheelMoved(int nValue)
{
    if (!m_bUpdating)
        StepField(m_pUi->m_pwCohesionOffset, nValue);
}

void CVarianceSettingsDialog::SlotVarianceThumbWheelMoved(int nValue)
{
    if (!m_bUpdating)
        StepField(m_pUi->m_pwVariance, nValue);
}

void CVarianceSettingsDialog::SlotTextEdited()
{
    if (!m_bUpdating)
        EmptyControls();
}

void CVarianceSettingsDialog::SlotTextChanged(double)
{
    if (!m_bUpdating)
        EmptyControls();
}

void CVarianceSettingsDialog::SlotDistributionChanged(int)
{
    if (!m_bUpdating)
        EmptyControls();
}

void CVarianceSettingsDialog::hideEvent(QHideEvent* pEvent)
{
    // Nothing is written while hidden; the next Edit names the properties again.
    m_vSplines.clear();
    CClickAwayDialog::hideEvent(pEvent);
}
