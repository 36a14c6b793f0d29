/*
 * Keeps a child tool button in step with the text of a line edit. Every text change, typed, set or
 * cleared, passes through textChanged to UpdateCloseButton, so a click on the button hides it by
 * the same path.
 */
#include "ui/widgets/CLineEditWithClear.h"

#include "framework/OrlSysApp.h"

#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

CLineEditWithClear::CLineEditWithClear(QWidget* pParent) : QLineEdit(pParent)
{
    m_pClearButton = new QToolButton(this);
    // Without an application object the path starts empty; the button works without its picture
    // too.
    const std::string strFolder =
        OrlSysApp::m_pOrlSysApp != nullptr ? OrlSysApp::m_pOrlSysApp->GetExePath() : std::string();
    const QPixmap cPixmap(QString::fromStdString(strFolder + "/../app_data/Property Bar/") +
                          QStringLiteral("PropertyFilterClear.png"));
    m_pClearButton->setIcon(QIcon(cPixmap));
    // The icon size is set before sizeHint() is read below, as the hint depends on it. A picture
    // that failed to load has size 0 and leaves the default.
    if (!cPixmap.isNull())
        m_pClearButton->setIconSize(cPixmap.size());
    m_pClearButton->setCursor(Qt::ArrowCursor);
    m_pClearButton->setStyleSheet(QStringLiteral("background:none; border:none; padding:0; margin:0;"));
    m_pClearButton->hide();
    connect(m_pClearButton, &QToolButton::clicked, this, &QLineEdit::clear);
    connect(this, &QLineEdit::textChanged, this, &CLineEditWithClear::UpdateCloseButton);

    const int nFrame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize cButton = m_pClearButton->sizeHint();
    setStyleSheet(QStringLiteral("padding-right:%1px;").arg(nFrame + cButton.width() + 1));
    const QSize cLeast = minimumSizeHint();
    setMinimumSize(std::max(cLeast.width(), cButton.height() + 2 * nFrame + 2),
                   std::max(cLeast.height(), cButton.height() + 2 * nFrame + 2));
    UpdateCloseButton(text());
}

void CLineEditWithClear::UpdateCloseButton(const QString& strText)
{
    const bool bText = !strText.isEmpty();
    setStyleSheet(bText ? QStringLiteral("color:#000; background-color:#EBF9FB;") : QString());
    m_pClearButton->setVisible(bText);
}

void CLineEditWithClear::resizeEvent(QResizeEvent* pEvent)
{
    QLineEdit::resizeEvent(pEvent);
    const int nFrame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize cButton = m_pClearButton->sizeHint();
    // In a field of 200 by 30 with a frame of 2 and a button of 20 by 20, the button goes to x 199
    // - 2 - 20 = 177 and y (30 - 20) / 2 = 5.
    m_pClearButton->move(rect().right() - nFrame - cButton.width(),
                         (rect().bottom() + 1 - cButton.height()) / 2);
}
