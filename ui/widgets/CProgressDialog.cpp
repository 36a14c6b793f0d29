#include "ui/widgets/CProgressDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CProgressDialog::CProgressDialog(QWidget* pParent, int nMaximum, bool bCancelButton)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_pProgressBar(new QProgressBar(this)), m_pLabel(new QLabel(this)), m_bBusy(nMaximum <= 0)
{
    setWindowModality(Qt::WindowModal);
    setFixedSize(250, bCancelButton ? 110 : 75);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(6, 6, 6, 6);
    m_pLabel->setAlignment(Qt::AlignCenter);
    pLayout->addWidget(m_pLabel);
    // A bar whose minimum and maximum are both 0 is Qt's busy indicator.
    m_pProgressBar->setRange(0, m_bBusy ? 0 : nMaximum);
    m_pProgressBar->setTextVisible(false);
    pLayout->addWidget(m_pProgressBar);
    if (bCancelButton)
    {
        auto* pCancel = new QPushButton(QCoreApplication::translate("CProgressDialog", "Cancel"), this);
        pLayout->addWidget(pCancel);
        connect(pCancel, &QPushButton::clicked, this, &CProgressDialog::Cancel);
    }
}

void CProgressDialog::SetCurrent(int nValue, QString strMessage)
{
    if (!m_bBusy)
    {
        m_pProgressBar->setValue(nValue);
    }
    m_pLabel->setText(strMessage);
}

void CProgressDialog::Cancel()
{
    m_bCancelled = true;
}
