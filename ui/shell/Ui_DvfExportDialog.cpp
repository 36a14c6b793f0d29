#include "ui/shell/Ui_DvfExportDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
QString Tr(const char* szText)
{
    return QCoreApplication::translate("DvfExportDialog", szText, nullptr);
}

void AddRow(QFormLayout* pRows, QWidget* pParent, const char* szLabel, QWidget* pField)
{
    auto* pLabel = new QLabel(Tr(szLabel), pParent);
    pLabel->setMinimumWidth(113);
    pLabel->setLayoutDirection(Qt::RightToLeft);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pRows->addRow(pLabel, pField);
}
} // namespace

void Ui_DvfExportDialog::setupUi(QDialog* pDialog)
{
    if (pDialog->objectName().isEmpty())
        pDialog->setObjectName(QStringLiteral("DvfExportDialog"));
    pDialog->resize(275, 125);
    pDialog->setMaximumHeight(125);
    auto* pColumn = new QVBoxLayout(pDialog);
    formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setVerticalSpacing(3);
    m_pwObjectNameSource = new QComboBox(pDialog);
    m_pwObjectNameSource->setObjectName(QStringLiteral("m_pwObjectNameSource"));
    for (int n = 0; n < 4; ++n)
        m_pwObjectNameSource->addItem(QString());
    m_pwTile = new QSpinBox(pDialog);
    m_pwTile->setObjectName(QStringLiteral("m_pwTile"));
    m_pwTile->setRange(1, 100000);
    m_pwFormat = new QComboBox(pDialog);
    m_pwFormat->setObjectName(QStringLiteral("m_pwFormat"));
    for (int n = 0; n < 2; ++n)
        m_pwFormat->addItem(QString());
    AddRow(formLayout, pDialog, "Object name source", m_pwObjectNameSource);
    AddRow(formLayout, pDialog, "Tile", m_pwTile);
    AddRow(formLayout, pDialog, "Format", m_pwFormat);
    pColumn->addLayout(formLayout);

    auto* pButtons = new QHBoxLayout();
    pButtons->setSpacing(6);
    pButtons->setContentsMargins(0, 0, 0, 0);
    pButtons->addStretch(1);
    okButton = new QPushButton(pDialog);
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton = new QPushButton(pDialog);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    pButtons->addWidget(okButton);
    pButtons->addWidget(cancelButton);
    pColumn->addLayout(pButtons);

    retranslateUi(pDialog);
    QObject::connect(okButton, &QPushButton::clicked, pDialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, pDialog, &QDialog::reject);
}

void Ui_DvfExportDialog::retranslateUi(QDialog* pDialog)
{
    pDialog->setWindowTitle(Tr("World Building Export"));
    const char* aSources[] = {"Mesh asset filename", "Mesh asset name", "Material name", "Generator name"};
    for (int n = 0; n < 4; ++n)
        m_pwObjectNameSource->setItemText(n, Tr(aSources[n]));
    m_pwFormat->setItemText(0, Tr("DVA (ascii v6.0)"));
    m_pwFormat->setItemText(1, Tr("DVF (ascii v5.2)"));
    okButton->setText(Tr("OK"));
    cancelButton->setText(Tr("Cancel"));
}
