/*
 * Keeps the fields of an image export form consistent with each other while the user edits them.
 * Signals connected in the constructor run the slots: width and height follow each other through
 * KeepAspect, frame rate and length through SetFramesOver. They share m_bUpdating, a lock that
 * stops a value set by code from starting the reverse calculation; it begins true and showEvent
 * opens it. The material mode and the frame count have to be set before the dialog is shown,
 * because showEvent picks the visible rows and buttons from them.
 */
#include "ui/dialogs/CScreenshotDialog.h"

#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CMiniColorDialog.h"

#include "ui_CScreenshotDialog.h"

#include <QSettings>
#include <QShowEvent>

namespace
{
// Shows or hides a row of a form layout: its field and its label.
void ShowRow(QFormLayout* pLayout, QWidget* pField, bool bShow)
{
    pField->setVisible(bShow);
    // A field without a label yields null here, and then only the field itself changes.
    if (QWidget* pLabel = pLayout->labelForField(pField))
        pLabel->setVisible(bShow);
}
} // namespace

CScreenshotDialog::CScreenshotDialog(QWidget* pParent)
    : QDialog(pParent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint), m_pUi(new Ui_ScreenshotDialog)
{
    m_pUi->setupUi(this);
    m_pUi->m_pwBackground->SetColor(Qt::gray);
    m_pColorDialog = new CMiniColorDialog(this);
    // Connected after setupUi, so the initial values of the form do not reach these slots.
    connect(m_pUi->m_pwBackground, &QPushButton::clicked, this, &CScreenshotDialog::BackgroundPressed);
    connect(m_pUi->m_pwWidth, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CScreenshotDialog::WidthChanged);
    connect(m_pUi->m_pwHeight, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CScreenshotDialog::HeightChanged);
    connect(m_pUi->m_pwAspect, &QCheckBox::stateChanged, this, &CScreenshotDialog::AspectChanged);
    connect(m_pUi->m_pwClipboard, &QPushButton::clicked, this, &CScreenshotDialog::Clipboard);
    connect(m_pUi->m_pwAlpha, &QCheckBox::toggled, this, &CScreenshotDialog::UpdateShadow);
    connect(m_pUi->m_pwStreak, &QCheckBox::toggled, this, &CScreenshotDialog::UpdateShadow);
    connect(m_pUi->m_pwFrameRate, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CScreenshotDialog::SlotFrameRateChanged);
    connect(m_pUi->m_pwLength, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &CScreenshotDialog::SlotLengthChanged);
    connect(m_pUi->m_pwWind, &QCheckBox::toggled, this, &CScreenshotDialog::SlotWind);
}

CScreenshotDialog::~CScreenshotDialog()
{
    delete m_pColorDialog;
    delete m_pUi;
}

// The ratio comes from the size that showEvent stored, not from the other field's present value,
// so repeated edits do not pile up rounding. Shown at 1920 x 1080, a new width of 960 gives 960 /
// 1920 * 1080 = 540. A stored side of 0 or less, such as the initial -1, changes nothing and keeps
// the division defined.
void CScreenshotDialog::KeepAspect(double dValue, int nChanged, int nOther, QDoubleSpinBox* pOther)
{
    if (m_bUpdating || !isVisible() || !m_pUi->m_pwAspect->isChecked() || nChanged <= 0)
        return;
    // setValue emits valueChanged at once; without the lock the other field's slot would write
    // back into the field being edited.
    m_bUpdating = true;
    pOther->setValue(dValue / nChanged * nOther);
    m_bUpdating = false;
}

void CScreenshotDialog::WidthChanged(double fWidth)
{
    KeepAspect(fWidth, m_nWidth, m_nHeight, m_pUi->m_pwHeight);
}

void CScreenshotDialog::HeightChanged(double fHeight)
{
    KeepAspect(fHeight, m_nHeight, m_nWidth, m_pUi->m_pwWidth);
}

// Ticking the box applies the ratio at once: the larger side stays and the other is computed from
// it, and with equal sides the height stays. In material mode the tick alone changes nothing; the
// next size edit does.
void CScreenshotDialog::AspectChanged(int nState)
{
    if (m_bMaterial || nState == Qt::Unchecked)
        return;
    if (m_pUi->m_pwWidth->value() > m_pUi->m_pwHeight->value())
        WidthChanged(m_pUi->m_pwWidth->value());
    else
        HeightChanged(m_pUi->m_pwHeight->value());
}

// The lock keeps the result from being turned round: 100 frames at a rate of 30 shown as a length
// of 3.33 would otherwise come back as a rate of 30.03.
void CScreenshotDialog::SetFramesOver(QDoubleSpinBox* pTarget, const QDoubleSpinBox* pDivisor)
{
    m_bUpdating = true;
    const float fDivisor = static_cast<float>(pDivisor->value());
    const float fFrames = static_cast<float>(m_pUi->m_pwFrames->value());
    pTarget->setValue(fDivisor > 0.0f ? fFrames / fDivisor : 0.0f);
    m_bUpdating = false;
}

void CScreenshotDialog::LengthFromFrameRate()
{
    SetFramesOver(m_pUi->m_pwLength, m_pUi->m_pwFrameRate);
}

void CScreenshotDialog::FrameRateFromLength()
{
    SetFramesOver(m_pUi->m_pwFrameRate, m_pUi->m_pwLength);
}

void CScreenshotDialog::SlotFrameRateChanged(double /*fFrameRate*/)
{
    if (!m_bUpdating)
        LengthFromFrameRate();
}

void CScreenshotDialog::SlotLengthChanged(double /*fLength*/)
{
    if (!m_bUpdating)
        FrameRateFromLength();
}

void CScreenshotDialog::SetNumFrames(unsigned int uiFrames)
{
    m_pUi->m_pwFrames->setValue(uiFrames);
    m_pUi->m_pwFrames->setEnabled(false);
    m_pUi->m_pwFramesLabel->setEnabled(false);
}

void CScreenshotDialog::UpdateSequenceStates()
{
    const bool bWind = m_pUi->m_pwWind->isChecked();
    for (QWidget* pWidget :
         {static_cast<QWidget*>(m_pUi->m_pwFrameRate), static_cast<QWidget*>(m_pUi->m_pwLength),
          static_cast<QWidget*>(m_pUi->m_pwFrameRateLabel), static_cast<QWidget*>(m_pUi->m_pwLengthLabel)})
        pWidget->setEnabled(bWind);
}

void CScreenshotDialog::SlotWind(bool /*bWind*/)
{
    UpdateSequenceStates();
}

// The tick removed here is not restored when both boxes are cleared again; the shadow box only
// becomes available.
void CScreenshotDialog::UpdateShadow(bool /*bUnused*/)
{
    const bool bNoGround = m_pUi->m_pwAlpha->isChecked() || m_pUi->m_pwStreak->isChecked();
    if (bNoGround)
        m_pUi->m_pwShadow->setChecked(false);
    m_pUi->m_pwShadow->setEnabled(!bNoGround);
    m_pUi->m_pwShadowLabel->setEnabled(!bNoGround);
}

void CScreenshotDialog::BackgroundPressed()
{
    CColorButton* pButton = m_pUi->m_pwBackground;
    // The slot is named by a string, so the compiler does not notice when ColorChanged is renamed
    // or its parameter changes.
    m_pColorDialog->EditColor("Background", pButton->GetColor(), this, SLOT(ColorChanged(QColor)),
                              pButton->mapToGlobal(pButton->rect().bottomLeft()));
}

void CScreenshotDialog::ColorChanged(QColor cColor)
{
    m_pUi->m_pwBackground->SetColor(cColor);
}

void CScreenshotDialog::Clipboard()
{
    // Set before accept, so that whatever runs on the dialog's finish already sees it; it holds
    // until the next showEvent.
    m_bClipboard = true;
    accept();
}

void CScreenshotDialog::showEvent(QShowEvent* pEvent)
{
    m_bClipboard = false;
    m_bUpdating = false;
    m_nWidth = static_cast<int>(m_pUi->m_pwWidth->value());
    m_nHeight = static_cast<int>(m_pUi->m_pwHeight->value());
    QSettings cSettings;
    if (m_bMaterial)
    {
        // The stored size is applied as it is, not as an aspect-locked edit.
        m_bUpdating = true;
        m_pUi->m_pwWidth->setValue(cSettings.value("preferences/export_material_width", 1024).toInt());
        m_pUi->m_pwHeight->setValue(cSettings.value("preferences/export_material_height", 1024).toInt());
        m_bUpdating = false;
        if (cSettings.contains("preferences/export_material_aspect_ratio"))
            m_pUi->m_pwAspect->setChecked(
                cSettings.value("preferences/export_material_aspect_ratio").toBool());
        if (cSettings.contains("preferences/export_material_transmission_scalar"))
            m_pUi->m_pwTransmissionMaskScalar->setValue(
                cSettings.value("preferences/export_material_transmission_scalar").toDouble());
    }
    // The lock is open here, so a rate that differs from the field's also recomputes the length:
    // 120 frames at a stored 30 give 4. An equal value emits no signal and leaves the length
    // alone.
    if (cSettings.contains("preferences/export_sequence_frame_rate"))
        m_pUi->m_pwFrameRate->setValue(cSettings.value("preferences/export_sequence_frame_rate").toFloat());
    if (cSettings.contains("preferences/export_sequence_wind"))
        m_pUi->m_pwWind->setChecked(cSettings.value("preferences/export_sequence_wind").toBool());
    // Only a single image, meaning a frame count of 0, can go to the clipboard.
    m_pUi->m_pwClipboard->setVisible(m_pUi->m_pwFrames->value() == 0.0 && !m_bMaterial);
    QFormLayout* pImage = m_pUi->m_pwImageLayout;
    ShowRow(pImage, m_pUi->m_pwAlpha, !m_bMaterial);
    ShowRow(pImage, m_pUi->m_pwStreak, !m_bMaterial);
    ShowRow(pImage, m_pUi->m_pwShadow, !m_bMaterial);
    ShowRow(pImage, m_pUi->m_pwTransmissionMaskScalar, m_bMaterial);
    m_pUi->m_pwClipboardNote2->setVisible(m_bMaterial);
    UpdateSequenceStates();
    // Shrinks the window to the rows left visible above, so this has to follow the ShowRow calls.
    resize(minimumSizeHint());
    QDialog::showEvent(pEvent);
    // The toggled signal reports changes only, so the shadow row is matched once to the boxes as
    // they stand.
    UpdateShadow(false);
}
