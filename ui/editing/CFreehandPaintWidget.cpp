/*
 * Couples the brush controls to the node manipulator in both directions. UpdateGUI copies the
 * manipulator's paint settings into the controls; a change by the user reaches SaveGUI, which
 * writes the whole set back and asks the application for a redraw. The flag m_bUpdating separates
 * the two directions. The manipulator is fetched through the source function for each operation,
 * so the panel follows whichever one the source names at that time.
 */
#include "ui/editing/CFreehandPaintWidget.h"

#include "ui/editing/CNodeManipulator.h"
#include "ui/editing/Ui_CFreehandPaintWidget.h"
#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

#include "framework/OrlSysApp.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <string>

namespace
{
int SliderPosition(const QSlider* pSlider, float fValue)
{
    return static_cast<int>(static_cast<float>(pSlider->maximum()) * fValue + 0.5f);
}

// The inverse of SliderPosition, to the precision of one step: position 26 of 100 gives 0.26. A
// maximum of 0 gives 0 instead of a division by zero.
float SliderValue(const QSlider* pSlider)
{
    return pSlider->maximum() > 0
               ? static_cast<float>(pSlider->value()) / static_cast<float>(pSlider->maximum())
               : 0.0f;
}
} // namespace

CFreehandPaintWidget::CFreehandPaintWidget(QWidget* pParent)
    : QWidget(pParent), m_pUi(std::make_unique<Ui_CFreehandPaintWidget>())
{
    Ui_CFreehandPaintWidget& ui = *m_pUi;
    ui.setupUi(this);
    // SaveGUI is overloaded, so each cast picks the overload whose parameter matches the signal it
    // is connected to.
    const auto fnSaveInt = static_cast<void (CFreehandPaintWidget::*)(int)>(&CFreehandPaintWidget::SaveGUI);
    const auto fnSaveBool = static_cast<void (CFreehandPaintWidget::*)(bool)>(&CFreehandPaintWidget::SaveGUI);
    const auto fnSaveDouble =
        static_cast<void (CFreehandPaintWidget::*)(double)>(&CFreehandPaintWidget::SaveGUI);
    for (QSlider* pSlider : {ui.m_pwBrushSize, ui.m_pwBrushFalloff, ui.m_pwBrushStrength})
        connect(pSlider, &QSlider::valueChanged, this, fnSaveInt);
    for (QPushButton* pButton : {ui.m_pwPlusMinusCheck, ui.m_pwSmoothCheck, ui.m_pwSetCheck})
        connect(pButton, &QPushButton::toggled, this, fnSaveBool);
    for (QCheckBox* pBox : {ui.m_pwR, ui.m_pwG, ui.m_pwB})
        connect(pBox, &QCheckBox::toggled, this, fnSaveBool);
    connect(ui.m_pwClear, &QPushButton::clicked, this, &CFreehandPaintWidget::ClearButton);
    connect(ui.m_pwSetValue, QOverload<double>::of(&CDoubleSpinBox::valueChanged), this, fnSaveDouble);
    connect(ui.m_pwSetColor, &CColorButton::clicked, this, &CFreehandPaintWidget::SetColorClicked);
    UpdateGUI();
}

CFreehandPaintWidget::~CFreehandPaintWidget() = default;

void CFreehandPaintWidget::SetManipulatorSource(std::function<CNodeManipulator*()> fnSource)
{
    m_fnManipulator = std::move(fnSource);
}

// Null both when no source has been set and when the source has no manipulator to give; the
// callers treat the two alike.
CNodeManipulator* CFreehandPaintWidget::Manipulator() const
{
    return m_fnManipulator ? m_fnManipulator() : nullptr;
}

// The value field and the colour controls exclude each other, so one call switches both sets.
void CFreehandPaintWidget::SetIsColor(bool bColor)
{
    Ui_CFreehandPaintWidget& ui = *m_pUi;
    ui.m_pwSetValue->setVisible(!bColor);
    for (QWidget* pWidget :
         {static_cast<QWidget*>(ui.m_pwSetColor), static_cast<QWidget*>(ui.m_pwRGB),
          static_cast<QWidget*>(ui.m_pwR), static_cast<QWidget*>(ui.m_pwG), static_cast<QWidget*>(ui.m_pwB)})
        pWidget->setVisible(bColor);
}

void CFreehandPaintWidget::UpdateGUI()
{
    const CNodeManipulator* pManipulator = Manipulator();
    if (pManipulator == nullptr)
        return;
    // Setting a control emits its change signal at once. Without the flag, the first setValue
    // would run SaveGUI and store the old contents of the controls not yet filled over the
    // manipulator's settings.
    m_bUpdating = true;
    Ui_CFreehandPaintWidget& ui = *m_pUi;
    ui.m_pwBrushSize->setValue(SliderPosition(ui.m_pwBrushSize, pManipulator->GetPaintBrushSize()));
    ui.m_pwBrushFalloff->setValue(SliderPosition(ui.m_pwBrushFalloff, pManipulator->GetPaintBrushFalloff()));
    ui.m_pwBrushStrength->setValue(
        SliderPosition(ui.m_pwBrushStrength, pManipulator->GetPaintBrushStrength()));
    // The numbers match those SaveGUI stores: 0 for plus/minus, 1 for smooth, 2 for set. Any other
    // number leaves the buttons as they were.
    const int nOp = pManipulator->m_ePaintOp;
    if (nOp == 0)
        ui.m_pwPlusMinusCheck->setChecked(true);
    else if (nOp == 1)
        ui.m_pwSmoothCheck->setChecked(true);
    else if (nOp == 2)
        ui.m_pwSetCheck->setChecked(true);
    ui.m_pwSetValue->setValue(static_cast<double>(pManipulator->m_fPaintSetValue));
    const OrlVec3& vColor = pManipulator->m_vPaintColor;
    // fromRgbF works with channels from 0 to 1, so a stored channel of 1.2 is shown as 1.0.
    ui.m_pwSetColor->SetColor(QColor::fromRgbF(std::clamp(static_cast<double>(vColor.x), 0.0, 1.0),
                                               std::clamp(static_cast<double>(vColor.y), 0.0, 1.0),
                                               std::clamp(static_cast<double>(vColor.z), 0.0, 1.0)));
    // One bit per channel: 5 is 1 + 4, which checks R and B and leaves G unchecked.
    const int nChannels = pManipulator->m_nPaintChannels;
    ui.m_pwR->setChecked((nChannels & 1) != 0);
    ui.m_pwG->setChecked((nChannels & 2) != 0);
    ui.m_pwB->setChecked((nChannels & 4) != 0);
    m_bUpdating = false;
}

// Writes all settings whichever control changed, which is why the overloads can drop their
// argument.
void CFreehandPaintWidget::SaveGUI()
{
    if (m_bUpdating)
        return;
    CNodeManipulator* pManipulator = Manipulator();
    if (pManipulator == nullptr)
        return;
    const Ui_CFreehandPaintWidget& ui = *m_pUi;
    pManipulator->SetPaintBrushSize(SliderValue(ui.m_pwBrushSize));
    pManipulator->SetPaintBrushFalloff(SliderValue(ui.m_pwBrushFalloff));
    pManipulator->SetPaintBrushStrength(SliderValue(ui.m_pwBrushStrength));
    if (ui.m_pwPlusMinusCheck->isChecked())
        pManipulator->m_ePaintOp = 0;
    else if (ui.m_pwSmoothCheck->isChecked())
        pManipulator->m_ePaintOp = 1;
    else if (ui.m_pwSetCheck->isChecked())
        pManipulator->m_ePaintOp = 2;
    pManipulator->m_fPaintSetValue = static_cast<float>(ui.m_pwSetValue->value());
    // Builds the bits that UpdateGUI takes apart: R and B checked give 1 + 4 = 5, no box checked
    // gives 0.
    pManipulator->m_nPaintChannels =
        (ui.m_pwR->isChecked() ? 1 : 0) + (ui.m_pwG->isChecked() ? 2 : 0) + (ui.m_pwB->isChecked() ? 4 : 0);
    const QColor& cColor = ui.m_pwSetColor->GetColor();
    pManipulator->m_vPaintColor =
        OrlVec3(static_cast<float>(cColor.redF()), static_cast<float>(cColor.greenF()),
                static_cast<float>(cColor.blueF()));
    if (OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp)
    {
        pApp->UpdateFreeHand();
        pApp->RedrawActiveDisplaySystem();
    }
}

void CFreehandPaintWidget::SaveGUI(int /*nIgnored*/)
{
    SaveGUI();
}

void CFreehandPaintWidget::SaveGUI(bool /*bIgnored*/)
{
    SaveGUI();
}

void CFreehandPaintWidget::SaveGUI(double /*dIgnored*/)
{
    SaveGUI();
}

void CFreehandPaintWidget::ClearButton()
{
    if (m_bUpdating)
        return;
    if (CNodeManipulator* pManipulator = Manipulator())
        pManipulator->ClearPaintMap();
}

void CFreehandPaintWidget::SetColorClicked()
{
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    // Without a manipulator a picked colour could not be stored, so the editor is not opened.
    if (m_bUpdating || pApp == nullptr || Manipulator() == nullptr)
        return;
    const CColorButton* pButton = m_pUi->m_pwSetColor;
    // The answer comes back through the ColorChanged slot, which is named as text and so must keep
    // this exact signature. The position passed is the button's lower left corner in screen
    // coordinates.
    pApp->EditColor(std::string(), pButton->GetColor(), this, SLOT(ColorChanged(QColor)),
                    pButton->mapToGlobal(QPoint(0, pButton->height() - 1)));
}

void CFreehandPaintWidget::ColorChanged(QColor cColor)
{
    if (m_bUpdating)
        return;
    // The button must take the colour before SaveGUI runs, because SaveGUI reads the paint colour
    // from the button. The call is explicit since the constructor connects only the button's
    // click.
    m_pUi->m_pwSetColor->SetColor(cColor);
    SaveGUI();
}
