#include "ui/dialogs/Ui_CGrowthWizardDialog.h"

#include "ui/dialogs/DialogFormTools.h"

#include <QCoreApplication>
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

    groupBox = new QGroupBox(pDialog);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    gridLayout = new QGridLayout(groupBox);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(3);
    gridLayout->setContentsMargins(6, 0, 6, 0);
    m_pwGrow = new QRadioButton(groupBox);
    m_pwGrow->setObjectName(QStringLiteral("m_pwGrow"));
    m_pwGrow->setChecked(true);
    gridLayout->addWidget(m_pwGrow, 0, 0);
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    gridLayout->addWidget(label, 0, 1);
    m_pwReveal = new QRadioButton(groupBox);
    m_pwReveal->setObjectName(QStringLiteral("m_pwReveal"));
    gridLayout->addWidget(m_pwReveal, 2, 0);
    label_2 = new QLabel(groupBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setWordWrap(true);
    gridLayout->addWidget(label_2, 2, 1);
    gridLayout->setColumnStretch(1, 1);
    verticalLayout_3->addWidget(groupBox, 1);

    groupBox_2 = new QGroupBox(pDialog);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    verticalLayout_2 = new QVBoxLayout(groupBox_2);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    label_3 = new QLabel(groupBox_2);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setWordWrap(true);
    verticalLayout_2->addWidget(label_3);
    verticalLayout_3->addWidget(groupBox_2);

    buttonBox = dvforms::NewOkCancelBox(pDialog, "buttonBox");
    verticalLayout_3->addWidget(buttonBox);

    retranslateUi(pDialog);
    QMetaObject::connectSlotsByName(pDialog);
}

void Ui_CGrowthWizardDialog::retranslateUi(QDialog* pDialog)
{
    const auto Tr = [](const char* pszText)
    { return QCoreApplication::translate("CGrowthWizardDialog", pszText, nullptr); };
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
