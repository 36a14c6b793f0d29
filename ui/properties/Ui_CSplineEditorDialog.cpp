#include "ui/properties/Ui_CSplineEditorDialog.h"

#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
struct SPresetItem
{
    const char* m_pText;
    // The icon's file in the interface's picture folder, or null for an entry without an icon.
    const char* m_pIcon;
};

const SPresetItem c_asPresets[Ui_CSplineEditorDialog::c_nPresetCount] = {
    {"Presets", nullptr},
    {"Max", "preset_max.png"},
    {"Min", "preset_min.png"},
    {"Half", nullptr},
    {"Linear growth", "preset_linear_growth.png"},
    {"Linear decay", "preset_linear_decay.png"},
    {"Exp growth", "preset_exp_growth.png"},
    {"Exp decay", "preset_exp_decay.png"},
    {"Rise", "preset_rise.png"},
    {"Droop", "preset_droop.png"},
    {"Round", "preset_round.png"},
    {"Bell", "preset_bell.png"},
    {"S-Curve", "preset_s_curve.png"},
    {"Conical", "preset_conical.png"},
    {"Fade in/out", "preset_fade_in_out.png"},
    {"Season - blossom", nullptr},
    {"Season - spring", nullptr},
    {"Season - summer", nullptr},
    {"Season - transition to autumn", nullptr},
    {"Season - autumn", nullptr},
    {"Season - dead", nullptr},
    {"Resolution - standard", nullptr},
    {"Resolution - aggressive", nullptr},
    {"Resolution - draft knockout", nullptr},
};

void SetUpField(CDoubleSpinBox* pField)
{
    pField->setDecimals(3);
    pField->setRange(-9999999.0, 9999999.0);
    pField->setSingleStep(0.001);
    pField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Typed digits move nothing until the value is committed.
    pField->setKeyboardTracking(false);
}
} // namespace

const char* Ui_CSplineEditorDialog::PresetIcon(int nItem)
{
    return nItem >= 0 && nItem < c_nPresetCount ? c_asPresets[nItem].m_pIcon : nullptr;
}

void Ui_CSplineEditorDialog::setupUi(QWidget* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("SplineEditorDialog"));
    pDialog->resize(538, 332);

    verticalLayout = new QVBoxLayout(pDialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(4);

    m_pParentLabel = new QLabel(pDialog);
    m_pParentLabel->setObjectName(QStringLiteral("m_pParentLabel"));
    horizontalLayout_2->addWidget(m_pParentLabel);

    m_pwParent = new CNoWheelComboBox(pDialog);
    m_pwParent->setObjectName(QStringLiteral("m_pwParent"));
    m_pwParent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pwParent->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    horizontalLayout_2->addWidget(m_pwParent);

    m_pDraw = new QPushButton(pDialog);
    m_pDraw->setObjectName(QStringLiteral("m_pDraw"));
    m_pDraw->setCheckable(true);
    horizontalLayout_2->addWidget(m_pDraw);

    horizontalSpacer = new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);

    m_pwPresets = new CNoWheelComboBox(pDialog);
    m_pwPresets->setObjectName(QStringLiteral("m_pwPresets"));
    m_pwPresets->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pwPresets->setMaxVisibleItems(40);
    m_pwPresets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_pwPresets->setIconSize(QSize(24, 16));
    for (int i = 0; i < c_nPresetCount; ++i)
        m_pwPresets->addItem(
            c_asPresets[i].m_pIcon != nullptr ? QIcon(QString::fromLatin1(c_asPresets[i].m_pIcon)) : QIcon(),
            QString());
    horizontalLayout_2->addWidget(m_pwPresets);

    label_3 = new QLabel(pDialog);
    label_3->setObjectName(QStringLiteral("label_3"));
    horizontalLayout_2->addWidget(label_3);
    m_pwX = new CDoubleSpinBox(pDialog);
    m_pwX->setObjectName(QStringLiteral("m_pwX"));
    SetUpField(m_pwX);
    horizontalLayout_2->addWidget(m_pwX);

    label_4 = new QLabel(pDialog);
    label_4->setObjectName(QStringLiteral("label_4"));
    horizontalLayout_2->addWidget(label_4);
    m_pwY = new CDoubleSpinBox(pDialog);
    m_pwY->setObjectName(QStringLiteral("m_pwY"));
    SetUpField(m_pwY);
    horizontalLayout_2->addWidget(m_pwY);

    m_pwPin = new QPushButton(pDialog);
    m_pwPin->setObjectName(QStringLiteral("m_pwPin"));
    m_pwPin->setCheckable(true);
    horizontalLayout_2->addWidget(m_pwPin);

    verticalLayout->addLayout(horizontalLayout_2);

    m_pwEditor = new CBezierSplineEditor(pDialog);
    m_pwEditor->setObjectName(QStringLiteral("m_pwEditor"));
    m_pwEditor->setMinimumSize(100, 100);
    verticalLayout->addWidget(m_pwEditor, 1);

    retranslateUi(pDialog);
}

void Ui_CSplineEditorDialog::retranslateUi(QWidget* pDialog)
{
    pDialog->setWindowTitle(QStringLiteral("Form"));
    m_pParentLabel->setText(QStringLiteral("Parent:"));
    m_pParentLabel->setToolTip(QStringLiteral("Parent level"));
    m_pwParent->setToolTip(QStringLiteral("Parent level"));
    m_pDraw->setText(QStringLiteral("Draw"));
    m_pwPresets->setToolTip(QStringLiteral("Set curve to preset"));
    for (int i = 0; i < c_nPresetCount && i < m_pwPresets->count(); ++i)
        m_pwPresets->setItemText(i, QString::fromLatin1(c_asPresets[i].m_pText));
    label_3->setText(QStringLiteral(" X"));
    label_4->setText(QStringLiteral(" Y"));
    m_pwPin->setText(QString());
    m_pwPin->setToolTip(QStringLiteral("Pin this curve editor so it doesn't go away."));
}
