/*
 * Builds the curve editor's form in code and holds the table that fills its preset list. A
 * position in that table serves as list index, preset number and argument of PresetIcon alike, so
 * entries cannot be reordered on their own. setupUi creates the widgets and layouts, stores them
 * in the members and ends with retranslateUi, which writes the visible texts and so needs the
 * widgets to exist. The members merely point into the dialog's widget tree and must not be used
 * after the dialog is gone.
 */
#include "ui/properties/Ui_CSplineEditorDialog.h"

#include "ui/widgets/CBezierSplineEditor.h"
#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/FormBuilder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
struct SPresetItem
{
    // Read as Latin-1 when retranslateUi puts it into the list, so it has to stay within that
    // character set.
    const char* m_pText;
    // The icon's file in the interface's picture folder, or null for an entry without an icon.
    const char* m_pIcon;
};

// The size is fixed by c_nPresetCount: a surplus entry does not compile, but a missing one goes
// unnoticed and leaves null pointers at the end.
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
    // One step changes the last shown digit, 0.125 to 0.126; with Qt's default of two decimals
    // such a step would be rounded away.
    pField->setDecimals(3);
    // Qt's default range of 0 to 99.99 would clamp negative values and large ones.
    pField->setRange(-9999999.0, 9999999.0);
    pField->setSingleStep(0.001);
    pField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Typed digits move nothing until the value is committed.
    pField->setKeyboardTracking(false);
}
} // namespace

// Null means either no icon or an index outside the table: 1 gives "preset_max.png", while 0, 3,
// 24 and -1 give null.
const char* Ui_CSplineEditorDialog::PresetIcon(int nItem)
{
    return nItem >= 0 && nItem < c_nPresetCount ? c_asPresets[nItem].m_pIcon : nullptr;
}

// Call it once per dialog and before using a member: a widget accepts just one top-level layout.
void Ui_CSplineEditorDialog::setupUi(QWidget* pDialog)
{
    // A name the owner has already given is kept, so style sheets and lookups by that name go on
    // working.
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("SplineEditorDialog"));
    pDialog->resize(538, 332);

    verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    // Made without a parent; addLayout below hands it to verticalLayout. Its widgets are created
    // on the dialog itself.
    horizontalLayout_2 = dvforms::Named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(4);

    m_pParentLabel = dvforms::NewNamed<QLabel>(pDialog, "m_pParentLabel");
    horizontalLayout_2->addWidget(m_pParentLabel);

    m_pwParent = dvforms::NewNamed<CNoWheelComboBox>(pDialog, "m_pwParent");
    m_pwParent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pwParent->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    horizontalLayout_2->addWidget(m_pwParent);

    m_pDraw = dvforms::NewNamed<QPushButton>(pDialog, "m_pDraw");
    m_pDraw->setCheckable(true);
    horizontalLayout_2->addWidget(m_pDraw);

    // Takes the row's spare width, which keeps the parent level and Draw at one end and the
    // presets, fields and pin at the other.
    horizontalSpacer = new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);

    m_pwPresets = dvforms::NewNamed<CNoWheelComboBox>(pDialog, "m_pwPresets");
    m_pwPresets->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pwPresets->setMaxVisibleItems(40);
    // The width follows the contents length set below, not the longest entry, so "Season -
    // transition to autumn" does not widen the row.
    m_pwPresets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Without a contents length the box leaves no room for the icon it shows.
    m_pwPresets->setMinimumContentsLength(1);
    m_pwPresets->setIconSize(QSize(24, 16));
    // The items get their icons here and their texts in retranslateUi. The first one added becomes
    // current, so the box starts on the header entry.
    for (int i = 0; i < c_nPresetCount; ++i)
        m_pwPresets->addItem(
            c_asPresets[i].m_pIcon != nullptr ? QIcon(QString::fromLatin1(c_asPresets[i].m_pIcon)) : QIcon(),
            QString());
    horizontalLayout_2->addWidget(m_pwPresets);

    label_3 = dvforms::NewNamed<QLabel>(pDialog, "label_3");
    horizontalLayout_2->addWidget(label_3);
    m_pwX = dvforms::NewNamed<CDoubleSpinBox>(pDialog, "m_pwX");
    SetUpField(m_pwX);
    horizontalLayout_2->addWidget(m_pwX);

    label_4 = dvforms::NewNamed<QLabel>(pDialog, "label_4");
    horizontalLayout_2->addWidget(label_4);
    m_pwY = dvforms::NewNamed<CDoubleSpinBox>(pDialog, "m_pwY");
    SetUpField(m_pwY);
    horizontalLayout_2->addWidget(m_pwY);

    m_pwPin = dvforms::NewNamed<QPushButton>(pDialog, "m_pwPin");
    m_pwPin->setCheckable(true);
    horizontalLayout_2->addWidget(m_pwPin);

    verticalLayout->addLayout(horizontalLayout_2);

    m_pwEditor = dvforms::NewNamed<CBezierSplineEditor>(pDialog, "m_pwEditor");
    m_pwEditor->setMinimumSize(100, 100);
    verticalLayout->addWidget(m_pwEditor, 1);

    // Comes last because it writes to the widgets made above and to the list's items.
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
    // The second bound covers a list that holds fewer items than the table. Setting texts by index
    // leaves the current selection alone.
    for (int i = 0; i < c_nPresetCount && i < m_pwPresets->count(); ++i)
        m_pwPresets->setItemText(i, QString::fromLatin1(c_asPresets[i].m_pText));
    label_3->setText(QStringLiteral(" X"));
    label_4->setText(QStringLiteral(" Y"));
    m_pwPin->setText(QString());
    m_pwPin->setToolTip(QStringLiteral("Pin this curve editor so it doesn't go away."));
}
