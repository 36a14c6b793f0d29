/*
 * Builds the dialog that asks about a model and its leaves in order to set up wind. setupUi fills
 * a general group and a leaves group with label and control rows, then adds a note and the button
 * box below. Combo boxes with fixed choices get blank entries there, and retranslateUi writes the
 * texts by index, so the number and order of entries must agree between the two methods. Slots are
 * matched by name at the very end, when the widgets and their texts are in place.
 */
#include "ui/dialogs/Ui_WindWizardDialog.h"

#include "ui/dialogs/DialogFormTools.h"
#include "ui/widgets/CNoWheelComboBox.h"
#include "ui/widgets/FormBuilder.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// A combo box that widens to its longest entry but never gets narrower than nMinimumWidth, so
// short or missing entries don't shrink it.
CNoWheelComboBox* NewCombo(QWidget* pParent, const char* szName, int nMinimumWidth)
{
    auto* pCombo = dvforms::NewNamed<CNoWheelComboBox>(pParent, szName);
    pCombo->setMinimumWidth(nMinimumWidth);
    // Also follows text set later, which matters because the entries are still blank when setupUi
    // adds them.
    pCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return pCombo;
}
} // namespace

void Ui_WindWizardDialog::setupUi(QDialog* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("WindWizardDialog"));
    pDialog->resize(549, 470);
    // The dialog opens at height 470 and can be made 31 pixels lower, no more.
    pDialog->setMinimumHeight(439);
    verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
    verticalLayout->setContentsMargins(6, 6, 6, 6);

    groupBox = dvforms::NewNamed<QGroupBox>(pDialog, "groupBox");
    formLayout = dvforms::NewFormRows(groupBox, "formLayout");
    formLayout->setContentsMargins(6, 4, 6, 6);
    label = dvforms::NewNamed<QLabel>(groupBox, "label");
    m_pwModelCombo = NewCombo(groupBox, "m_pwModelCombo", 286);
    // Leaves room for a 64 by 64 picture beside each entry. No entries are added here, so the list
    // of models has to be filled by the code that uses the form.
    m_pwModelCombo->setIconSize(QSize(64, 64));
    formLayout->addRow(label, m_pwModelCombo);
    label_2 = dvforms::NewNamed<QLabel>(groupBox, "label_2");
    m_pwWeightsAndLevels = NewCombo(groupBox, "m_pwWeightsAndLevels", 286);
    // Two blank entries, named in retranslateUi; the first becomes current, so "Set them for me"
    // is preselected.
    m_pwWeightsAndLevels->addItem(QString());
    m_pwWeightsAndLevels->addItem(QString());
    formLayout->addRow(label_2, m_pwWeightsAndLevels);
    label_4 = dvforms::NewNamed<QLabel>(groupBox, "label_4");
    m_pwConditions = NewCombo(groupBox, "m_pwConditions", 286);
    // Must match the six texts in retranslateUi: setItemText ignores an index that has no entry,
    // so a text too many would not appear.
    for (int i = 0; i < 6; ++i)
        m_pwConditions->addItem(QString());
    formLayout->addRow(label_4, m_pwConditions);
    m_pwFavorLabel = dvforms::NewNamed<QLabel>(groupBox, "m_pwFavorLabel");
    // Puts the slider between its two end labels; the form row below takes the whole strip as a
    // single field.
    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    m_pwSpeedLabel = dvforms::NewNamed<QLabel>(groupBox, "m_pwSpeedLabel");
    horizontalLayout->addWidget(m_pwSpeedLabel);
    m_pwFavorSlider = dvforms::Named(new QSlider(Qt::Horizontal, groupBox), "m_pwFavorSlider");
    // Four positions, 0 at the "speed" end to 3 at the "quality" end.
    m_pwFavorSlider->setRange(0, 3);
    // The default page step of 10 would exceed the whole range, so a single Page Up from 0 would
    // land on 3; with 1 it moves to the next position.
    m_pwFavorSlider->setPageStep(1);
    m_pwFavorSlider->setTickPosition(QSlider::NoTicks);
    horizontalLayout->addWidget(m_pwFavorSlider);
    m_pwQuality = dvforms::NewNamed<QLabel>(groupBox, "m_pwQuality");
    horizontalLayout->addWidget(m_pwQuality);
    formLayout->addRow(m_pwFavorLabel, horizontalLayout);
    verticalLayout->addWidget(groupBox);

    m_pwLeavesGroup = dvforms::NewNamed<QGroupBox>(pDialog, "m_pwLeavesGroup");
    formLayout_2 = dvforms::NewNamed<QFormLayout>(m_pwLeavesGroup, "formLayout_2");
    formLayout_2->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pwLeafLikeLabel = dvforms::NewNamed<QLabel>(m_pwLeavesGroup, "m_pwLeafLikeLabel");
    m_pwLeafDescriptionCombo = NewCombo(m_pwLeavesGroup, "m_pwLeafDescriptionCombo", 237);
    // Matches the five leaf texts in retranslateUi, index by index.
    for (int i = 0; i < 5; ++i)
        m_pwLeafDescriptionCombo->addItem(QString());
    dvforms::SetFormRow(formLayout_2, 0, m_pwLeafLikeLabel, m_pwLeafDescriptionCombo);
    m_pwIndividualLabel = dvforms::NewNamed<QLabel>(m_pwLeavesGroup, "m_pwIndividualLabel");
    m_pwIndividualLeaves = dvforms::NewNamed<QCheckBox>(m_pwLeavesGroup, "m_pwIndividualLeaves");
    dvforms::SetFormRow(formLayout_2, 1, m_pwIndividualLabel, m_pwIndividualLeaves);
    // Row 2 holds just a gap, at least 30 high, that sets the two general questions apart from the
    // text in row 3.
    formLayout_2->setItem(2, QFormLayout::LabelRole,
                          new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::MinimumExpanding));
    label_3 = dvforms::NewNamed<QLabel>(m_pwLeavesGroup, "label_3");
    // The text spans both columns as a heading and so is aligned left, unlike the right-aligned
    // labels set for this form. It is the last row here, so rows appended later come below it.
    label_3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    formLayout_2->setWidget(3, QFormLayout::SpanningRole, label_3);
    verticalLayout->addWidget(m_pwLeavesGroup);

    // Takes the spare height between the groups and the note, which keeps the note next to the
    // buttons.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    label_6 = dvforms::NewNamed<QLabel>(pDialog, "label_6");
    label_6->setWordWrap(true);
    label_6->setFrameShape(QFrame::NoFrame);
    verticalLayout->addWidget(label_6);
    m_pwButtonBox = dvforms::NewNamed<QDialogButtonBox>(pDialog, "m_pwButtonBox");
    m_pwButtonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_pwButtonBox->setCenterButtons(false);
    verticalLayout->addWidget(m_pwButtonBox);

    // Done before the slots are matched, so writing the texts triggers none of the slots connected
    // below.
    retranslateUi(pDialog);
    QMetaObject::connectSlotsByName(pDialog);
}

// Needs the widgets and blank entries from setupUi. It replaces texts in place, so calling it
// again keeps the selections and the slider position.
void Ui_WindWizardDialog::retranslateUi(QDialog* pDialog)
{
    const dvforms::CFormText Tr("WindWizardDialog");
    pDialog->setWindowTitle(Tr("Wind Wizard"));
    groupBox->setTitle(Tr("General"));
    label->setText(Tr("This model most closely resembles a"));
    label_2->setText(Tr("Generator wind weights and levels"));
    m_pwWeightsAndLevels->setItemText(0, Tr("Set them for me"));
    m_pwWeightsAndLevels->setItemText(1, Tr("Do nothing, mine are fine"));
    label_4->setText(Tr("Conditions"));
    // The position in this array is the entry's index in m_pwConditions: 4 is "Stormy", 5 leaves
    // the conditions alone. Code that reads the index relies on this order.
    const char* const apszConditions[] = {"Breezy",
                                          "Calm, occasional gusts",
                                          "Calm, occasional breezes",
                                          "Calm",
                                          "Stormy",
                                          "Do nothing (my conditions are fine)"};
    // The bound has to equal the array's length; a larger one would read past its end.
    for (int i = 0; i < 6; ++i)
        m_pwConditions->setItemText(i, Tr(apszConditions[i]));
    m_pwFavorLabel->setText(Tr("Favor"));
    m_pwSpeedLabel->setText(Tr("speed"));
    m_pwQuality->setText(Tr("quality"));
    m_pwLeavesGroup->setTitle(Tr("Leaves/Needles"));
    m_pwLeafLikeLabel->setText(Tr("The leaves/fronds of this model are most like"));
    // Same rule for m_pwLeafDescriptionCombo: index 2 is "Pine needles". The strings serve as
    // translation keys, so rewording one needs a new translation.
    const char* const apszLeaves[] = {
        "Small, rustly leaves (e.g., oak leaves)", "Large, floppy leaves (e.g., magnolia leaves)",
        "Pine needles", "Wide, flat fronds (e.g., banana tree)", "Long, narrow leaves (e.g., coconut palm)"};
    for (int i = 0; i < 5; ++i)
        m_pwLeafDescriptionCombo->setItemText(i, Tr(apszLeaves[i]));
    m_pwIndividualLabel->setText(Tr("Individually modeled leaves/needles"));
    label_3->setText(Tr("Please identify what each of the following leaf generators represent:"));
    // Plain text without tags, unlike a rich text label, so the double spaces are shown as written
    // and the lines break by word wrap.
    label_6->setText(
        Tr("NOTE:  The Wind Wizard makes assumptions about the structure of your model and may not "
           "always produce the desired result.  Please see the Wind Wizard section of the "
           "documentation for information about fine tuning wind behavior."));
}
