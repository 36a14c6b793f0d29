#include "ui/widgets/CExportProgressDialog.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace
{
// The painted area: the message's rectangle and the bar's, in pixels of the dialog.
constexpr int c_nLeft = 10;
constexpr int c_nMessageTop = 10;
constexpr int c_nMessageHeight = 25;
constexpr int c_nBarTop = 35;
constexpr int c_nBarWidth = 230;
constexpr int c_nBarHeight = 20;
} // namespace

CExportProgressDialog::CExportProgressDialog(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QCoreApplication::translate("CExportProgressDialog", "Exporting"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(250, 110);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 10, 10);
    pLayout->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding));
    auto* pCancel = new QPushButton(QCoreApplication::translate("CExportProgressDialog", "Cancel"), this);
    pLayout->addWidget(pCancel);
    connect(pCancel, &QPushButton::clicked, this, &CExportProgressDialog::Cancel);
    ClearState();
}

void CExportProgressDialog::ClearState()
{
    m_strMessage = QStringLiteral("Exporting mesh");
    m_fProgress = 0.0f;
    m_bCancelled = false;
    update();
}

void CExportProgressDialog::SetCurrent(float fPercentage)
{
    // Written so that not-a-number falls to the full bar: every comparison with it is false.
    m_fProgress = fPercentage < 1.0f ? (fPercentage > 0.0f ? fPercentage : 0.0f) : 1.0f;
    update();
}

void CExportProgressDialog::SetCurrentMessage(const QString& strMessage)
{
    m_strMessage = strMessage;
    update();
}

void CExportProgressDialog::Cancel()
{
    m_bCancelled = true;
}

void CExportProgressDialog::paintEvent(QPaintEvent* pEvent)
{
    QDialog::paintEvent(pEvent);
    QPainter cPainter(this);
    cPainter.drawText(QRect(c_nLeft, c_nMessageTop, c_nBarWidth, c_nMessageHeight), Qt::AlignCenter,
                      m_strMessage);
    const int nDone = static_cast<int>(static_cast<float>(c_nBarWidth) * m_fProgress);
    cPainter.fillRect(QRect(c_nLeft, c_nBarTop, nDone, c_nBarHeight), Qt::darkGreen);
    cPainter.setBrush(Qt::NoBrush);
    cPainter.setPen(QColor(33, 33, 33, 255));
    // A pen of width 1 draws the outline one pixel wider and higher than the rectangle it is given.
    cPainter.drawRect(QRect(c_nLeft, c_nBarTop, c_nBarWidth - 1, c_nBarHeight - 1));
}
