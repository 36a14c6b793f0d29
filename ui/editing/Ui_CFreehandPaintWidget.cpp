#include "ui/editing/Ui_CFreehandPaintWidget.h"

#include "ui/widgets/CColorButton.h"
#include "ui/widgets/CDoubleSpinBox.h"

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
QSlider* BrushSlider(QWidget* pParent, const char* pName)
{
    auto* pSlider = new QSlider(Qt::Horizontal, pParent);
    pSlider->setObjectName(QString::fromLatin1(pName));
    pSlider->setRange(0, 99);
    return pSlider;
}

QPushButton* ActionButton(QWidget* pParent, const char* pName, const QString& strText)
{
    auto* pButton = new QPushButton(strText, pParent);
    pButton->setObjectName(QString::fromLatin1(pName));
    pButton->setCheckable(true);
    pButton->setAutoExclusive(true);
    pButton->setAutoDefault(false);
    return pButton;
}

QCheckBox* Channel(QWidget* pParent, const char* pName)
{
    auto* pBox = new QCheckBox(pParent);
    pBox->setObjectName(QString::fromLatin1(pName));
    return pBox;
}
} // namespace

void Ui_CFreehandPaintWidget::setupUi(QWidget* pPanel)
{
    if (pPanel->objectName().isEmpty())
        pPanel->setObjectName(QStringLiteral("CFreehandPaintWidget"));
    pPanel->setWindowTitle(QStringLiteral("Form"));
    pPanel->resize(291, 246);
    auto* pMain = new QVBoxLayout(pPanel);
    pMain->setSpacing(4);
    pMain->setContentsMargins(0, 0, 0, 0);

    m_pwBrushGroup = new QGroupBox(QStringLiteral("Brush"), pPanel);
    m_pwBrushGroup->setObjectName(QStringLiteral("m_pwBrushGroup"));
    auto* pGrid = new QGridLayout(m_pwBrushGroup);
    pGrid->setContentsMargins(4, 4, 4, 4);
    pGrid->setSpacing(4);
    m_pwBrushSize = BrushSlider(m_pwBrushGroup, "m_pwBrushSize");
    m_pwBrushFalloff = BrushSlider(m_pwBrushGroup, "m_pwBrushFalloff");
    m_pwBrushStrength = BrushSlider(m_pwBrushGroup, "m_pwBrushStrength");
    int nRow = 0;
    for (const auto& sRow : {std::pair<const char*, QSlider*>{"Size", m_pwBrushSize},
                             {"Falloff", m_pwBrushFalloff},
                             {"Strength", m_pwBrushStrength}})
    {
        pGrid->addWidget(new QLabel(QString::fromLatin1(sRow.first), m_pwBrushGroup), nRow, 0);
        pGrid->addWidget(sRow.second, nRow, 1);
        ++nRow;
    }
    pMain->addWidget(m_pwBrushGroup);

    m_pwToolGroup = new QGroupBox(QStringLiteral("Actions"), pPanel);
    m_pwToolGroup->setObjectName(QStringLiteral("m_pwToolGroup"));
    auto* pForm = new QFormLayout(m_pwToolGroup);
    pForm->setContentsMargins(4, 4, 4, 4);
    pForm->setHorizontalSpacing(7);
    pForm->setVerticalSpacing(4);

    m_pwPlusMinusCheck = ActionButton(m_pwToolGroup, "m_pwPlusMinusCheck", QStringLiteral("+/-"));
    auto* pChannels = new QHBoxLayout();
    pChannels->setSpacing(4);
    m_pwRGB = new QLabel(QStringLiteral("RGB"), m_pwToolGroup);
    m_pwRGB->setObjectName(QStringLiteral("m_pwRGB"));
    m_pwR = Channel(m_pwToolGroup, "m_pwR");
    m_pwG = Channel(m_pwToolGroup, "m_pwG");
    m_pwB = Channel(m_pwToolGroup, "m_pwB");
    for (QWidget* pWidget : {static_cast<QWidget*>(m_pwRGB), static_cast<QWidget*>(m_pwR),
                             static_cast<QWidget*>(m_pwG), static_cast<QWidget*>(m_pwB)})
        pChannels->addWidget(pWidget);
    pChannels->addStretch(1);
    pForm->addRow(m_pwPlusMinusCheck, pChannels);

    m_pwSetCheck = ActionButton(m_pwToolGroup, "m_pwSetCheck", QStringLiteral("Set"));
    auto* pSetRow = new QHBoxLayout();
    pSetRow->setSpacing(4);
    m_pwSetValue = new CDoubleSpinBox(m_pwToolGroup);
    m_pwSetValue->setObjectName(QStringLiteral("m_pwSetValue"));
    m_pwSetValue->setDecimals(3);
    m_pwSetValue->setRange(-100.0, 100.0);
    m_pwSetValue->setSingleStep(0.001);
    m_pwSetValue->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    m_pwSetColor = new CColorButton(m_pwToolGroup, Qt::gray);
    m_pwSetColor->setObjectName(QStringLiteral("m_pwSetColor"));
    pSetRow->addWidget(m_pwSetValue, 1);
    pSetRow->addWidget(m_pwSetColor, 1);
    pForm->addRow(m_pwSetCheck, pSetRow);

    m_pwSmoothCheck = ActionButton(m_pwToolGroup, "m_pwSmoothCheck", QStringLiteral("Smooth"));
    pForm->addRow(m_pwSmoothCheck);
    m_pwClear = new QPushButton(QStringLiteral("Clear"), m_pwToolGroup);
    m_pwClear->setObjectName(QStringLiteral("m_pwClear"));
    m_pwClear->setAutoDefault(false);
    pForm->addRow(m_pwClear);
    pMain->addWidget(m_pwToolGroup);
    pMain->addStretch(1);
}
