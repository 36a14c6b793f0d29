#include "ui/shell/CDescriptionButton.h"

#include "ui/widgets/FormBuilder.h"

#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

#include <algorithm>

CDescriptionButton::CDescriptionButton(QWidget* pParent) : QPushButton(pParent)
{
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(3);
    pLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_pText = dvforms::NewNamed<QLabel>(this, "text");
    m_pText->setWordWrap(false);
    m_pDescription = dvforms::NewNamed<QLabel>(this, "description");
    m_pDescription->setWordWrap(true);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(m_pDescription);
}

void CDescriptionButton::SetDescription(const QString& strText)
{
    if (!text().isEmpty())
    {
        m_pText->setText(text());
        setText(QString());
    }
    m_pDescription->setText(strText);
}

void CDescriptionButton::resizeEvent(QResizeEvent* pEvent)
{
    QPushButton::resizeEvent(pEvent);
    setContentsMargins(5, 5, 5, 5);
    // The labels start right of the icon, which the button paints at its left.
    if (layout() != nullptr)
        layout()->setContentsMargins(icon().isNull() ? 0 : iconSize().width() + 10, 5, 5, 5);
}

void CDescriptionButton::paintEvent(QPaintEvent* /*pEvent*/)
{
    // The frame without the icon, which goes left of the labels instead of over them.
    QStylePainter cPainter(this);
    QStyleOptionButton sOption;
    initStyleOption(&sOption);
    sOption.icon = QIcon();
    sOption.text.clear();
    cPainter.drawControl(QStyle::CE_PushButton, sOption);
    if (!icon().isNull())
    {
        const QSize cSize = iconSize();
        const QRect cIcon(10, (height() - cSize.height()) / 2, cSize.width(), cSize.height());
        // As a picture: a tinted engine painting straight onto the button would cover its frame.
        cPainter.drawPixmap(cIcon, icon().pixmap(cSize, isEnabled() ? QIcon::Normal : QIcon::Disabled));
    }
}

QSize CDescriptionButton::sizeHint() const
{
    const QSize cLabels = layout() != nullptr ? layout()->sizeHint() : QSize();
    return QSize(std::max(240, cLabels.width() + iconSize().width() + 20),
                 std::max(iconSize().height(), cLabels.height()) + 20);
}

QSize CDescriptionButton::minimumSizeHint() const
{
    return sizeHint();
}
