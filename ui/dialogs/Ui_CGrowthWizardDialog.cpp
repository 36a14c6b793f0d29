/*
 * Builds the form in which the user picks one of two growth styles and reads a note about
 * converted generators. setupUi creates the widgets from top to bottom in one column and then
 * calls retranslateUi, which holds the visible texts. The dialog reads the choice from the two
 * radio buttons.
 */
#include "ui/dialogs/Ui_CGrowthWizardDialog.h"

#include "ui/dialogs/DialogFormTools.h"
#include "ui/widgets/FormBuilder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QVBoxLayout>

void Ui_CGrowthWizardDialog::setupUi(QDialog* pDialog)
{
    verticalLayout_3 = dvforms::NewDialogColumn(pDialog, "CGrowthWizardDialog", 400, 245, "verticalLayout_3");

    groupBox = dvforms::NewNamed<QGroupBox>(pDialog, "groupBox");
    gridLayout = dvforms::NewNamed<QGridLayout>(groupBox, "gridLayout");
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(3);
    gridLayout->setContentsMargins(6, 0, 6, 0);
    m_pwGrow = dvforms::NewNamed<QRadioButton>(groupBox, "m_pwGrow");
    // Radio buttons with the same parent exclude each other, so starting with this one checked
    // means that a style is selected from the beginning.
    m_pwGrow->setChecked(true);
    gridLayout->addWidget(m_pwGrow, 0, 0);
    label = dvforms::NewNamed<QLabel>(groupBox, "label");
    label->setWordWrap(true);
    gridLayout->addWidget(label, 0, 1);
    m_pwReveal = dvforms::NewNamed<QRadioButton>(groupBox, "m_pwReveal");
    // Grid row 1 stays empty between the two styles.
    gridLayout->addWidget(m_pwReveal, 2, 0);
    label_2 = dvforms::NewNamed<QLabel>(groupBox, "label_2");
    label_2->setWordWrap(true);
    gridLayout->addWidget(label_2, 2, 1);
    // The explanations take the spare width, while the radio buttons keep the width they need.
    gridLayout->setColumnStretch(1, 1);
    // The stretch of 1 gives this group the extra height when the dialog grows; the note and the
    // buttons are added without any.
    verticalLayout_3->addWidget(groupBox, 1);

    groupBox_2 = dvforms::NewNamed<QGroupBox>(pDialog, "groupBox_2");
    verticalLayout_2 = dvforms::NewNamed<QVBoxLayout>(groupBox_2, "verticalLayout_2");
    label_3 = dvforms::NewNamed<QLabel>(groupBox_2, "label_3");
    label_3->setWordWrap(true);
    verticalLayout_2->addWidget(label_3);
    verticalLayout_3->addWidget(groupBox_2);

    buttonBox = dvforms::NewOkCancelBox(pDialog, "buttonBox");
    verticalLayout_3->addWidget(buttonBox);

    // Comes after the last widget is made, because retranslateUi uses the pointers without testing
    // them.
    retranslateUi(pDialog);
    // Looks for slots of the dialog named on_<object name>_<signal>, so the object names must be
    // set by now and renaming a widget can break such a link.
    QMetaObject::connectSlotsByName(pDialog);
}

void Ui_CGrowthWizardDialog::retranslateUi(QDialog* pDialog)
{
    const dvforms::CFormText Tr("CGrowthWizardDialog");
    pDialog->setWindowTitle(Tr("Growth Wizard"));
    groupBox->setTitle(Tr("Style"));
    m_pwGrow->setText(Tr("Grow"));
    label->setText(
        Tr("The model will develop into its final form gradually with branches and leaves beginning "
           "to grow once their parents have started growing."));
    m_pwReveal->setText(Tr("Reveal  "));
    label_2->setText(Tr("The model will appear to be traced out into its final form.  This style is commonly "
                        "used when branches grow around meshes (e.g., vines on a trellis)."));
    groupBox_2->setTitle(Tr("Note"));
    label_3->setText(
        Tr("\"Batched Leaf\" generators will be converted to \"Leaf Mesh\" generators.  This may "
           "result in slight changes to the model and all node edits on these generators will be "
           "lost."));
}
