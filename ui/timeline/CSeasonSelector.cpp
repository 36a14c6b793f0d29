/*
 * Shows the season as a slider with the labels painted above it and steps from label to label.
 * Arrow buttons and label clicks only move the slider; its valueChanged signal then leads to
 * SlotSliderMoved, which writes the season to the model. UpdateControls goes the other way, from
 * model to controls, with m_bUpdating set to stop the slots from writing back. While the label
 * editor is open, m_bHideOnDeactivate is off so that this popup stays.
 */
#include "ui/timeline/CSeasonSelector.h"

#include "ui/timeline/ActiveTimelineModel.h"
#include "ui/timeline/CSeasonLabelDialog.h"
#include "ui/timeline/Ui_CSeasonSelector.h"
#include "ui/widgets/CSmartSlider.h"

#include "model/tree/CTreeModel.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace
{
// A season on a label, or within this of it, moves on to the neighbouring label.
constexpr float c_fLabelMargin = 0.001f;
// Labels stand in a strip this high above the slider.
constexpr double c_dLabelHeight = 16.0;
} // namespace

CSeasonSelector::CSeasonSelector(QWidget* pParent) : CClickAwayDialog(pParent), m_pUi(new Ui_CSeasonSelector)
{
    m_pUi->setupUi(this);
    connect(m_pUi->m_pwSeasonSlider, &QSlider::valueChanged, this, &CSeasonSelector::SlotSliderMoved);
    // clicked is not emitted by setChecked, so refreshing the box from the model does not come
    // back as a user's choice.
    connect(m_pUi->m_pwShowDroppedLeaves, &QCheckBox::clicked, this, &CSeasonSelector::SlotShowDroppedLeaves);
    connect(m_pUi->m_pEdit, &QPushButton::clicked, this, &CSeasonSelector::EditLabels);
    connect(m_pUi->m_pPrevious, &QToolButton::clicked, this, &CSeasonSelector::Previous);
    connect(m_pUi->m_pNext, &QToolButton::clicked, this, &CSeasonSelector::Next);
    m_pLabelDialog = new CSeasonLabelDialog(this);
    connect(m_pLabelDialog, &CSeasonLabelDialog::Closed, this, &CSeasonSelector::EditClosed);
}

// Deleting the editor takes it out of this widget's children, so Qt does not delete it a second
// time.
CSeasonSelector::~CSeasonSelector()
{
    delete m_pLabelDialog;
    delete m_pUi;
}

void CSeasonSelector::Edit(QPoint ptPos, const std::string& strTitle)
{
    ShowTimelinePopup(*this, ptPos, strTitle);
    UpdateControls();
}

// Rounds to the nearest step by adding 0.5 before the fraction is cut: with a maximum of 1000,
// 0.3336 gives 334.1 and so 334. NaN and infinity give 0.
int CSeasonSelector::SliderValue(float fSeason, int nMaximum)
{
    // Held to the range before the conversion: a season of 1e30 is no slider value.
    const float fHeld = std::isfinite(fSeason) ? std::clamp(fSeason, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(static_cast<float>(nMaximum) * fHeld + 0.5f);
}

void CSeasonSelector::SetSliderToSeason(float fSeason)
{
    m_pUi->m_pwSeasonSlider->setValue(SliderValue(fSeason, m_pUi->m_pwSeasonSlider->maximum()));
}

void CSeasonSelector::UpdateControls()
{
    const CTreeModel* pModel = ActiveTimelineModel();
    if (pModel == nullptr)
        return;
    // setValue emits valueChanged. Without the flag SlotSliderMoved would write the rounded slider
    // value over the model's season, 0.33 for 0.333 on a slider with a maximum of 100.
    m_bUpdating = true;
    SetSliderToSeason(pModel->GetTimelineData().m_fSeason);
    m_pUi->m_pwShowDroppedLeaves->setChecked(pModel->GetTimelineData().m_bSeasonShowDroppedLeaves);
    m_bUpdating = false;
}

void CSeasonSelector::SlotSliderMoved(int nValue)
{
    CTreeModel* pModel = m_bUpdating ? nullptr : ActiveTimelineModel();
    if (pModel == nullptr)
        return;
    // Changes one field in a copy of the whole record, so the labels and the other settings go
    // back as they were.
    STimelineData sData = pModel->GetTimelineData();
    sData.m_fSeason = static_cast<float>(nValue) / static_cast<float>(m_pUi->m_pwSeasonSlider->maximum());
    pModel->SetTimelineData(sData);
}

void CSeasonSelector::SlotShowDroppedLeaves(bool bState)
{
    CTreeModel* pModel = m_bUpdating ? nullptr : ActiveTimelineModel();
    if (pModel == nullptr)
        return;
    STimelineData sData = pModel->GetTimelineData();
    sData.m_bSeasonShowDroppedLeaves = bState;
    pModel->SetTimelineData(sData);
}

// Holds the value to 0..1 as SliderValue does, but cuts the fraction instead of rounding: with a
// maximum of 1000, 0.3336 gives 333 here.
void CSeasonSelector::LabelClick(float fValue)
{
    const float fHeld = std::isfinite(fValue) ? std::clamp(fValue, 0.0f, 1.0f) : 0.0f;
    m_pUi->m_pwSeasonSlider->setValue(
        static_cast<int>(fHeld * static_cast<float>(m_pUi->m_pwSeasonSlider->maximum())));
}

// Goes to the last label below the season and wraps round to the final one. With labels at 0.2,
// 0.5 and 0.8, a season of 0.5 leads to 0.2, and 0.2 leads to 0.8. Relies on the labels being in
// ascending order.
void CSeasonSelector::Previous()
{
    const CTreeModel* pModel = ActiveTimelineModel();
    if (pModel == nullptr || pModel->GetTimelineData().m_asSeasonLabels.empty())
        return;
    const STimelineData& sData = pModel->GetTimelineData();
    // The slider's rounding can leave the season just past its label: 0.3336 becomes 0.334 with a
    // maximum of 1000. Without the margin the search would find that same label again and never
    // move on.
    const float fTarget = sData.m_fSeason - c_fLabelMargin;
    const auto& vLabels = sData.m_asSeasonLabels;
    const auto itFound =
        std::find_if(vLabels.rbegin(), vLabels.rend(),
                     [fTarget](const STimelineData::SSeasonLabel& s) { return s.m_fPosition <= fTarget; });
    SetSliderToSeason(itFound != vLabels.rend() ? itFound->m_fPosition : vLabels.back().m_fPosition);
}

void CSeasonSelector::Next()
{
    const CTreeModel* pModel = ActiveTimelineModel();
    if (pModel == nullptr || pModel->GetTimelineData().m_asSeasonLabels.empty())
        return;
    const STimelineData& sData = pModel->GetTimelineData();
    const float fTarget = sData.m_fSeason + c_fLabelMargin;
    const auto& vLabels = sData.m_asSeasonLabels;
    const auto itFound =
        std::find_if(vLabels.begin(), vLabels.end(),
                     [fTarget](const STimelineData::SSeasonLabel& s) { return s.m_fPosition >= fTarget; });
    SetSliderToSeason(itFound != vLabels.end() ? itFound->m_fPosition : vLabels.front().m_fPosition);
}

void CSeasonSelector::EditLabels()
{
    // Opening the editor takes the activation from this popup, which must not hide for it;
    // EditClosed turns the flag on again.
    m_bHideOnDeactivate = false;
    QPushButton* pEdit = m_pUi->m_pEdit;
    m_pLabelDialog->Edit(pEdit->mapToGlobal(QPoint(0, pEdit->height() - 1)), std::string());
}

void CSeasonSelector::EditClosed()
{
    activateWindow();
    setFocus();
    // Set only after this popup has asked for the activation back. The repaint then shows the
    // edited labels.
    m_bHideOnDeactivate = true;
    updateGeometry();
    update();
}

// Centres a label over its place on the slider, in this widget's coordinates. For a slider at x 20
// and 219 wide, the travel is 200 and position 0.5 lies at 20 + 10 + 100 = 130. A text 40 wide is
// painted in 100 to 160 but takes clicks in 110 to 150, so the room around the text does not
// react.
QRectF CSeasonSelector::LabelRect(float fPosition, double dTextWidth, bool bPainted) const
{
    const QWidget* pSlider = m_pUi->m_pwSeasonSlider;
    const QPoint ptTopLeft = pSlider->mapTo(this, QPoint(0, 0));
    const double dLeft = ptTopLeft.x();
    const double dRight = dLeft + pSlider->width() - 1;
    const double dTravel = dRight - dLeft - 18.0;
    const double dCentre = dLeft + 10.0 + static_cast<double>(fPosition) * dTravel;
    const double dHalf = (bPainted ? 0.75 : 0.5) * dTextWidth;
    return QRectF(dCentre - dHalf, ptTopLeft.y() - c_dLabelHeight, 2.0 * dHalf, c_dLabelHeight);
}

void CSeasonSelector::paintEvent(QPaintEvent* pEvent)
{
    // The base class paints first, so that the labels lie on top.
    CClickAwayDialog::paintEvent(pEvent);
    const CTreeModel* pModel = ActiveTimelineModel();
    if (pModel == nullptr)
        return;
    QPainter cPainter(this);
    cPainter.setFont(font());
    const QFontMetricsF cMetrics(font());
    for (const STimelineData::SSeasonLabel& sLabel : pModel->GetTimelineData().m_asSeasonLabels)
    {
        const QString strName = QString::fromStdString(sLabel.m_strName);
        cPainter.drawText(LabelRect(sLabel.m_fPosition, cMetrics.horizontalAdvance(strName), true),
                          Qt::AlignCenter, strName);
    }
}

void CSeasonSelector::mousePressEvent(QMouseEvent* pEvent)
{
    const CTreeModel* pModel = ActiveTimelineModel();
    if (pModel == nullptr)
    {
        // Without a model the press is passed on to the parent and the base class does not see it.
        pEvent->ignore();
        return;
    }
    // Measured with the same font as in paintEvent, or the click areas would drift from the
    // painted names.
    const QFontMetricsF cMetrics(font());
    for (const STimelineData::SSeasonLabel& sLabel : pModel->GetTimelineData().m_asSeasonLabels)
    {
        const QString strName = QString::fromStdString(sLabel.m_strName);
        if (LabelRect(sLabel.m_fPosition, cMetrics.horizontalAdvance(strName), false)
                .contains(pEvent->localPos()))
        {
            SetSliderToSeason(sLabel.m_fPosition);
            // Where click areas overlap, the first label in the list wins. The base class gets the
            // press either way.
            break;
        }
    }
    CClickAwayDialog::mousePressEvent(pEvent);
}
