#include "ui/widgets/Ui_CNewPresetDialog.h"

#include <QCoreApplication>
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
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("CNewPresetDialog"));
    pDialog->resize(400, 193);

    verticalLayout = new QVBoxLayout(pDialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(5);
    verticalLayout->setContentsMargins(10, 10, 10, 10);

    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setHorizontalSpacing(5);
    formLayout->setVerticalSpacing(5);
    {
        const QMargins cMargins = formLayout->contentsMargins();
        formLayout->setContentsMargins(0, cMargins.top(), cMargins.right(), cMargins.bottom());
    }
    label = new QLabel(pDialog);
    label->setObjectName(QStringLiteral("label"));
    formLayout->setWidget(0, QFormLayout::LabelRole, label);
    m_pName = new QLineEdit(pDialog);
    m_pName->setObjectName(QStringLiteral("m_pName"));
    formLayout->setWidget(0, QFormLayout::FieldRole, m_pName);
    label_2 = new QLabel(pDialog);
    label_2->setObjectName(QStringLiteral("label_2"));
    formLayout->setWidget(1, QFormLayout::LabelRole, label_2);
    m_pDescription = new QPlainTextEdit(pDialog);
    m_pDescription->setObjectName(QStringLiteral("m_pDescription"));
    formLayout->setWidget(1, QFormLayout::FieldRole, m_pDescription);
    verticalLayout->addLayout(formLayout);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(5);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pCancel = new QPushButton(pDialog);
    m_pCancel->setObjectName(QStringLiteral("m_pCancel"));
    horizontalLayout->addWidget(m_pCancel);
    m_pOk = new QPushButton(pDialog);
    m_pOk->setObjectName(QStringLiteral("m_pOk"));
    horizontalLayout->addWidget(m_pOk);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->setStretch(0, 1);

    retranslateUi(pDialog);
}

void Ui_CNewPresetDialog::retranslateUi(QWidget* pDialog)
{
    const auto Tr = [](const char* pText) { return QCoreApplication::translate("CNewPresetDialog", pText); };
    pDialog->setWindowTitle(Tr("Preset"));
    label->setText(Tr("Name"));
    label_2->setText(Tr("Description"));
    m_pCancel->setText(Tr("Cancel"));
    m_pOk->setText(Tr("OK"));
}
