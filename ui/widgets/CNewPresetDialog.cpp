#include "ui/widgets/CNewPresetDialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

CNewPresetDialog::CNewPresetDialog(QWidget* parent) : QDialog(parent, Qt::Popup)
{
    setWindowTitle(tr("Preset"));
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel(tr("Name"), this), 0, 0);
    m_pName = new QLineEdit(this);
    pLayout->addWidget(m_pName, 0, 1);
    pLayout->addWidget(new QLabel(tr("Description"), this), 1, 0, Qt::AlignTop);
    m_pDescription = new QPlainTextEdit(this);
    pLayout->addWidget(m_pDescription, 1, 1);
    auto* pButtons = new QHBoxLayout();
    pButtons->addStretch(1);
    m_pCancel = new QPushButton(tr("Cancel"), this);
    m_pOk = new QPushButton(tr("OK"), this);
    pButtons->addWidget(m_pCancel);
    pButtons->addWidget(m_pOk);
    pLayout->addLayout(pButtons, 2, 0, 1, 2);
}

void CNewPresetDialog::Show(QPoint cPoint)
{
    QScreen* pScreen = QGuiApplication::screenAt(cPoint);
    if (pScreen == nullptr)
        pScreen = QGuiApplication::primaryScreen();
    if (pScreen != nullptr)
    {
        const QRect cArea = pScreen->availableGeometry();
        const QSize cSize = sizeHint();
        cPoint.setX(std::max(cArea.left(), std::min(cPoint.x(), cArea.right() - cSize.width())));
        cPoint.setY(std::max(cArea.top(), std::min(cPoint.y(), cArea.bottom() - cSize.height())));
    }
    move(cPoint);
    show();
    raise();
    activateWindow();
    setFocus();
}
