/*
 * Builds the variance popup's form in code: a form layout on top, a stretching gap, and a box with
 * a second form layout below. The small helpers create the repeated pieces, and setupUi stores
 * what they return in the members before retranslateUi writes the texts. Layouts start without a
 * parent and are adopted when they are added to another layout or set on the box, while widgets
 * get their parent at creation. No signal is connected and no value is filled in here.
 */
#include "ui/properties/Ui_CVarianceSettingsDialog.h"

#include "ui/widgets/CDoubleSpinBox.h"
#include "ui/widgets/CSmartSlider.h"
#include "ui/widgets/CThumbWheel.h"
#include "ui/widgets/FormBuilder.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// The text stays empty until retranslateUi sets it, so a new label needs a line there too.
QLabel* Label(QWidget* pParent, const char* pName)
{
    auto* pLabel = dvforms::NewNamed<QLabel>(pParent, pName);
    pLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pLabel;
}

// The result belongs to nobody until the caller adds it to a layout or sets it on a widget.
QFormLayout* Form(const char* pName)
{
    auto* pForm = dvforms::Named(new QFormLayout(), pName);
    pForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pForm->setHorizontalSpacing(4);
    pForm->setVerticalSpacing(4);
    return pForm;
}

// A thumb wheel taking the row's extra width, then a number field.
QHBoxLayout* WheelRow(QWidget* pParent, const char* pName, CThumbWheel*& pWheel, const char* pWheelName,
                      CDoubleSpinBox*& pField, const char* pFieldName)
{
    // pWheel and pField are references to the caller's pointers, so one call fills two members and
    // returns the row as a third. pParent has to be the widget that will hold the row: the dialog
    // for the variance, the group box for scale and offset.
    auto* pRow = dvforms::Named(new QHBoxLayout(), pName);
    pRow->setSpacing(4);
    pWheel = dvforms::NewNamed<CThumbWheel>(pParent, pWheelName);
    // Stretch 1 here against 0 for the field: when the popup widens, the wheel grows and the field
    // keeps its width.
    pRow->addWidget(pWheel, 1);
    pField = dvforms::NewNamed<CDoubleSpinBox>(pParent, pFieldName);
    pRow->addWidget(pField);
    return pRow;
}
} // namespace

// Call it once per dialog, before any member is read.
void Ui_CVarianceSettingsDialog::setupUi(QWidget* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("CVarianceSettingsDialog"));
    pDialog->resize(286, 203);

    verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
    verticalLayout->setSpacing(4);
    verticalLayout->setContentsMargins(4, 4, 4, 4);

    formLayout = Form("formLayout");
    label_5 = Label(pDialog, "label_5");
    horizontalLayout_4 = WheelRow(pDialog, "horizontalLayout_4", m_pwVarianceWheel, "m_pwVarianceWheel",
                                  m_pwVariance, "m_pwVariance");
    formLayout->addRow(label_5, horizontalLayout_4);
    label_6 = Label(pDialog, "label_6");
    m_pwDistribution = dvforms::NewNamed<QComboBox>(pDialog, "m_pwDistribution");
    // The two empty items reserve the indexes that retranslateUi names: 0 is uniform, 1 is
    // Gaussian. Setting the text of an item that does not exist would do nothing.
    m_pwDistribution->addItem(QString());
    m_pwDistribution->addItem(QString());
    formLayout->addRow(label_6, m_pwDistribution);
    label_7 = Label(pDialog, "label_7");
    m_pwFavorOutliers = dvforms::NewNamed<QSlider>(pDialog, "m_pwFavorOutliers");
    m_pwFavorOutliers->setOrientation(Qt::Horizontal);
    // The upper end repeats CVarianceSettingsDialog::c_nSliderMax as a plain number, as does the
    // cohesion slider's below; all three have to change together.
    m_pwFavorOutliers->setRange(0, 999);
    formLayout->addRow(label_7, m_pwFavorOutliers);
    verticalLayout->addLayout(formLayout);

    // Takes the extra height, so the box stays at the lower edge when the popup is made taller.
    verticalSpacer = new QSpacerItem(1, 1, QSizePolicy::Minimum, QSizePolicy::Expanding);
    verticalLayout->addItem(verticalSpacer);

    groupBox = dvforms::NewNamed<QGroupBox>(pDialog, "groupBox");
    formLayout_2 = Form("formLayout_2");
    formLayout_2->setContentsMargins(4, 4, 4, 4);
    // From here on the box owns the form layout, and rows added to it belong to the box.
    groupBox->setLayout(formLayout_2);
    // Serves both as the row's label and as the name of the slider's low end; label_2 names the
    // high end.
    label = Label(groupBox, "label");
    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(4);
    m_pwCohesion = dvforms::NewNamed<CClickSlider>(groupBox, "m_pwCohesion");
    m_pwCohesion->setOrientation(Qt::Horizontal);
    m_pwCohesion->setRange(0, 999);
    horizontalLayout->addWidget(m_pwCohesion, 1);
    label_2 = Label(groupBox, "label_2");
    horizontalLayout->addWidget(label_2);
    formLayout_2->addRow(label, horizontalLayout);
    label_3 = Label(groupBox, "label_3");
    horizontalLayout_2 = WheelRow(groupBox, "horizontalLayout_2", m_pwScaleThumbwheel, "m_pwScaleThumbwheel",
                                  m_pwCohesionScale, "m_pwCohesionScale");
    formLayout_2->addRow(label_3, horizontalLayout_2);
    label_4 = Label(groupBox, "label_4");
    // A direction set on the widget itself is not inherited from the dialog, so this label stays
    // left-to-right even in a right-to-left interface.
    label_4->setLayoutDirection(Qt::LeftToRight);
    horizontalLayout_3 = WheelRow(groupBox, "horizontalLayout_3", m_pwOffsetThumbwheel,
                                  "m_pwOffsetThumbwheel", m_pwCohesionOffset, "m_pwCohesionOffset");
    formLayout_2->addRow(label_4, horizontalLayout_3);
    verticalLayout->addWidget(groupBox);

    retranslateUi(pDialog);
}

// Can run again on a finished form: it replaces texts and leaves the sliders, the fields and the
// chosen distribution as they are.
void Ui_CVarianceSettingsDialog::retranslateUi(QWidget* pDialog)
{
    pDialog->setWindowTitle(QStringLiteral("Form"));
    label_5->setText(QStringLiteral("Variance"));
    label_6->setText(QStringLiteral("Distribution"));
    m_pwDistribution->setItemText(0, QStringLiteral("Uniform (random)"));
    m_pwDistribution->setItemText(1, QStringLiteral("Gaussian (bell curve)"));
    label_7->setText(QStringLiteral("Favor outliers"));
    groupBox->setTitle(QStringLiteral("Cohesion"));
    label->setText(QStringLiteral("Cohesive"));
    label_2->setText(QStringLiteral("Random"));
    label_3->setText(QStringLiteral("Scale"));
    label_4->setText(QStringLiteral("Offset"));
}
