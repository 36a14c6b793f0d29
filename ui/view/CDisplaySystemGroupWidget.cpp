#include "ui/view/CDisplaySystemGroupWidget.h"

#include "ui/view/CDisplaySystemWidget.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

CDisplaySystemGroupWidget::CDisplaySystemGroupWidget(OrlDisplaySystem* pSystem, QWidget* pParent,
                                                     const QSurfaceFormat* pFormat, QOpenGLWidget* pShare)
    : QWidget(pParent)
{
    setObjectName("DisplaySystem");
    QVBoxLayout* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(1);
    pLayout->setContentsMargins(0, 4, 0, 4);

    m_pToolBar = new QToolBar(this);
    m_pToolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pToolBar->setIconSize(QSize(19, 19));
    m_pToolBar->layout()->setSpacing(1);

    m_pRibbon = new QWidget(this);
    m_pRibbon->setObjectName("Ribbon");
    QHBoxLayout* pRibbonLayout = new QHBoxLayout(m_pRibbon);
    pRibbonLayout->setContentsMargins(4, 4, 4, 4);
    pRibbonLayout->setSpacing(1);
    m_pRibbon->setContentsMargins(0, 0, 0, 0);
    m_pRibbon->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    QFrame* pFrame = new QFrame(this);
    pFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    QVBoxLayout* pFrameLayout = new QVBoxLayout(pFrame);
    pFrameLayout->setContentsMargins(4, 4, 4, 4);

    m_pDisplayWidget = new CDisplaySystemWidget(pFrame, pFormat, pShare);
    m_pDisplayWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pDisplayWidget->SetDisplaySystem(pSystem);
    pFrameLayout->addWidget(m_pDisplayWidget);

    pLayout->addWidget(m_pToolBar);
    pLayout->addWidget(m_pRibbon);
    pLayout->addWidget(pFrame);
}

OrlDisplaySystem* CDisplaySystemGroupWidget::GetDisplaySystem() const
{
    return m_pDisplayWidget->GetDisplaySystem();
}

void CDisplaySystemGroupWidget::closeEvent(QCloseEvent* pEvent)
{
    pEvent->ignore();
}
