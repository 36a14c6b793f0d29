/*
 * Builds the paint panel's widgets in code and stores the ones that the panel's logic needs in
 * public members. Two local helpers give the sliders a common range and the action buttons a
 * common checkable, exclusive behaviour; setupUi then arranges them in a grid and a form layout.
 * No signals are connected and no button is checked here, so behaviour and starting state are up
 * to the caller. The members are plain pointers to widgets parented below the panel, so they are
 * valid only while the panel lives.
 */
#include "ui/editing/Ui_CFreehandPaintWidget.h"

#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/FormBuilder.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace
{
// The slider yields whole numbers from 0 to 99, so full travel reads 99, not 100.
QSlider* BrushSlider(QWidget* pParent, const char* pName)
{
    auto* pSlider = dvforms::Named(new QSlider(Qt::Horizontal, pParent), pName);
    pSlider->setRange(0, 99);
    return pSlider;
}

// Auto-exclusion works among buttons with the same parent, so the buttons of one set must all be
// given the same pParent. Auto-default is turned off so that Enter in a surrounding dialog does
// not press the button.
QPushButton* ActionButton(QWidget* pParent, const char* pName, const QString& strText)
{
    auto* pButton = dvforms::Named(new QPushButton(strText, pParent), pName);
    pButton->setCheckable(true);
    pButton->setAutoExclusive(true);
    pButton->setAutoDefault(false);
    return pButton;
}
} // namespace

void Ui_CFreehandPaintWidget::setupUi(QWidget* pPanel)
{
    if (pPanel->objectName().isEmpty())
        pPanel->setObjectName(QStringLiteral("CFreehandPaintWidget"));
    pPanel->setWindowTitle(QStringLiteral("Form"));
    pPanel->resize(291, 246);
    // Installs the panel's layout, so setupUi must run once on a panel that has none yet.
    auto* pMain = new QVBoxLayout(pPanel);
    pMain->setSpacing(4);
    pMain->setContentsMargins(0, 0, 0, 0);

    m_pwBrushGroup = dvforms::Named(new QGroupBox(QStringLiteral("Brush"), pPanel), "m_pwBrushGroup");
    auto* pGrid = new QGridLayout(m_pwBrushGroup);
    pGrid->setContentsMargins(4, 4, 4, 4);
    pGrid->setSpacing(4);
    m_pwBrushSize = BrushSlider(m_pwBrushGroup, "m_pwBrushSize");
    m_pwBrushFalloff = BrushSlider(m_pwBrushGroup, "m_pwBrushFalloff");
    m_pwBrushStrength = BrushSlider(m_pwBrushGroup, "m_pwBrushStrength");
    int nRow = 0;
    // The first entry spells out the pair type because the bare braces after it have no type to
    // deduce from.
    for (const auto& sRow : {std::pair<const char*, QSlider*>{"Size", m_pwBrushSize},
                             {"Falloff", m_pwBrushFalloff},
                             {"Strength", m_pwBrushStrength}})
    {
        pGrid->addWidget(new QLabel(QString::fromLatin1(sRow.first), m_pwBrushGroup), nRow, 0);
        pGrid->addWidget(sRow.second, nRow, 1);
        ++nRow;
    }
    pMain->addWidget(m_pwBrushGroup);

    m_pwToolGroup = dvforms::Named(new QGroupBox(QStringLiteral("Actions"), pPanel), "m_pwToolGroup");
    auto* pForm = new QFormLayout(m_pwToolGroup);
    pForm->setContentsMargins(4, 4, 4, 4);
    pForm->setHorizontalSpacing(7);
    pForm->setVerticalSpacing(4);

    m_pwPlusMinusCheck = ActionButton(m_pwToolGroup, "m_pwPlusMinusCheck", QStringLiteral("+/-"));
    auto* pChannels = new QHBoxLayout();
    pChannels->setSpacing(4);
    m_pwRGB = dvforms::Named(new QLabel(QStringLiteral("RGB"), m_pwToolGroup), "m_pwRGB");
    m_pwR = dvforms::NewNamed<QCheckBox>(m_pwToolGroup, "m_pwR");
    m_pwG = dvforms::NewNamed<QCheckBox>(m_pwToolGroup, "m_pwG");
    m_pwB = dvforms::NewNamed<QCheckBox>(m_pwToolGroup, "m_pwB");
    // The casts give the list a single element type; a label and check boxes would not deduce to
    // one.
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pwRGB), static_cast<QWidget*>(m_pwR),
                             static_cast<QWidget*>(m_pwG), static_cast<QWidget*>(m_pwB)})
        pChannels->addWidget(pWidget);
    pChannels->addStretch(1);
    pForm->addRow(m_pwPlusMinusCheck, pChannels);

    m_pwSetCheck = ActionButton(m_pwToolGroup, "m_pwSetCheck", QStringLiteral("Set"));
    auto* pSetRow = new QHBoxLayout();
    pSetRow->setSpacing(4);
    m_pwSetValue = dvforms::NewNamed<CDoubleSpinBox>(m_pwToolGroup, "m_pwSetValue");
    m_pwSetValue->setDecimals(3);
    m_pwSetValue->setRange(-100.0, 100.0);
    m_pwSetValue->setSingleStep(0.001);
    // The step follows the value, one power of ten below it: 0.1 at 5.0 and 1 at 50, and not finer
    // than the three decimals allow.
    m_pwSetValue->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    m_pwSetColor = dvforms::Named(new CColorButton(m_pwToolGroup, Qt::gray), "m_pwSetColor");
    pSetRow->addWidget(m_pwSetValue, 1);
    pSetRow->addWidget(m_pwSetColor, 1);
    pForm->addRow(m_pwSetCheck, pSetRow);

    m_pwSmoothCheck = ActionButton(m_pwToolGroup, "m_pwSmoothCheck", QStringLiteral("Smooth"));
    // A row given a single widget spans both columns of the form.
    pForm->addRow(m_pwSmoothCheck);
    m_pwClear = dvforms::Named(new QPushButton(QStringLiteral("Clear"), m_pwToolGroup), "m_pwClear");
    m_pwClear->setAutoDefault(false);
    pForm->addRow(m_pwClear);
    pMain->addWidget(m_pwToolGroup);
    pMain->addStretch(1);
}
