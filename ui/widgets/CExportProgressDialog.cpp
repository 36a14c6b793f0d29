#include "ui/widgets/CExportProgressDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

CExportProgressDialog::CExportProgressDialog(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(QCoreApplication::translate("CExportProgressDialog", "Exporting"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(250, 110);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 10, 10);
    pLayout->addStretch(1);
    auto* pButtons = new QHBoxLayout();
    pButtons->addStretch(1);
    auto* pCancel = new QPushButton(QCoreApplication::translate("CExportProgressDialog", "Cancel"), this);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    connect(pCancel, &QPushButton::clicked, this, [this] { Cancel(); });
    ClearState();
}

void CExportProgressDialog::ClearState()
{
    m_strMessage = QStringLiteral("Exporting mesh");
    m_fFraction = 0.0f;
    m_bCancelled = false;
    update();
}

void CExportProgressDialog::SetCurrent(float fFraction)
{
    m_fFraction = std::clamp(fFraction, 0.0f, 1.0f);
    update();
}

void CExportProgressDialog::SetCurrentMessage(const QString& strMessage)
{
    m_strMessage = strMessage;
    update();
}

void CExportProgressDialog::paintEvent(QPaintEvent* pEvent)
{
    QDialog::paintEvent(pEvent);
    QPainter cPainter(this);
    const QRect cText(10, 10, width() - 20, 20);
    cPainter.drawText(cText, Qt::AlignLeft | Qt::AlignVCenter, m_strMessage);
    const QRect cBar(10, 36, width() - 21, 14);
    cPainter.drawRect(cBar);
    const int nFilled = static_cast<int>(static_cast<float>(cBar.width() - 1) * m_fFraction);
    cPainter.fillRect(QRect(cBar.left() + 1, cBar.top() + 1, nFilled, cBar.height() - 1),
                      palette().highlight());
}
