/*
 * Builds the widgets of a small form and nests two layouts, the labelled rows and the button row,
 * in a vertical one. setupUi creates everything first and then calls retranslateUi, which fills in
 * the texts and needs the widgets to exist.
 */
#include "ui/widgets/Ui_CNewPresetDialog.h"

#include "ui/widgets/FormBuilder.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

void Ui_CNewPresetDialog::setupUi(QWidget* pDialog)
{
    // A name the caller has already given is kept.
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("CNewPresetDialog"));
    pDialog->resize(400, 193);

    verticalLayout = dvforms::NewNamed<QVBoxLayout>(pDialog, "verticalLayout");
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(10, 10, 10, 10);

    // Made without a parent, because the dialog already has its one top-level layout; addLayout
    // below takes it over.
    formLayout = dvforms::Named(new QFormLayout(), "formLayout");
    formLayout->setHorizontalSpacing(5);
    formLayout->setVerticalSpacing(5);
    {
        // Only the left margin is cleared; the other three keep the values the layout reports.
        const QMargins cMargins = formLayout->contentsMargins();
        formLayout->setContentsMargins(0, cMargins.top(), cMargins.right(), cMargins.bottom());
    }
    label = dvforms::NewNamed<QLabel>(pDialog, "label");
    formLayout->setWidget(0, QFormLayout::LabelRole, label);
    m_pName = dvforms::NewNamed<QLineEdit>(pDialog, "m_pName");
    formLayout->setWidget(0, QFormLayout::FieldRole, m_pName);
    label_2 = dvforms::NewNamed<QLabel>(pDialog, "label_2");
    formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
    m_pDescription = dvforms::NewNamed<QPlainTextEdit>(pDialog, "m_pDescription");
    formLayout->setWidget(1, QFormLayout::FieldRole, m_pDescription);
    verticalLayout->addLayout(formLayout);

    horizontalLayout = dvforms::Named(new QHBoxLayout(), "horizontalLayout");
    horizontalLayout->setSpacing(5);
    // The expanding spacer takes the spare width and so pushes both buttons to the right.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pCancel = dvforms::NewNamed<QPushButton>(pDialog, "m_pCancel");
    horizontalLayout->addWidget(m_pCancel);
    m_pOk = dvforms::NewNamed<QPushButton>(pDialog, "m_pOk");
    horizontalLayout->addWidget(m_pOk);
    verticalLayout->addLayout(horizontalLayout);
    // Item 0 is the form, so extra height goes to it and not to the button row.
    verticalLayout->setStretch(0, 1);

    retranslateUi(pDialog);
}

// Sets texts only and creates nothing, so it can run again after a change of language.
void Ui_CNewPresetDialog::retranslateUi(QWidget* pDialog)
{
    const dvforms::CFormText Tr("CNewPresetDialog");
    pDialog->setWindowTitle(Tr("Preset"));
    label->setText(Tr("Name"));
    label_2->setText(Tr("Description"));
    m_pCancel->setText(Tr("Cancel"));
    m_pOk->setText(Tr("OK"));
}
