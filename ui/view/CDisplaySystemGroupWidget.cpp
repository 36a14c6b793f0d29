/*
 * Stacks a tool bar, a ribbon and a framed GL widget into one panel around a display system. The
 * constructor builds everything and passes the display system to the GL widget; the tool bar and
 * the ribbon start empty and are reached through the getters. The display system is not stored
 * here: GetDisplaySystem asks the GL widget, so the answer follows any later exchange there.
 */
#include "ui/view/CDisplaySystemGroupWidget.h"

#include "ui/view/CDisplaySystemWidget.h"
#include "ui/widgets/CFlowLayout.h"
#include "ui/widgets/FormBuilder.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLayout>
#include <QToolBar>
#include <QVBoxLayout>

CDisplaySystemGroupWidget::CDisplaySystemGroupWidget(OrlDisplaySystem* pDisplaySystem, QWidget* pParent,
                                                     const QSurfaceFormat* pFormat, QOpenGLWidget* pShare)
    : QWidget(pParent)
{
    setObjectName(QStringLiteral("DisplaySystem"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setSpacing(1);
    pLayout->setContentsMargins(0, 4, 0, 4);

    m_pToolBar = new QToolBar(this);
    m_pToolBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pToolBar->setIconSize(QSize(19, 19));
    // The spacing is set on the tool bar's internal layout, which is used only if it exists.
    if (m_pToolBar->layout() != nullptr)
        m_pToolBar->layout()->setSpacing(1);

    m_pRibbon = dvforms::NewNamed<QWidget>(this, "Ribbon");
    auto* pFlow = new CFlowLayout(m_pRibbon, 1, 1, 2);
    pFlow->setContentsMargins(4, 4, 4, 4);
    m_pRibbon->setContentsMargins(0, 0, 0, 0);
    // The tool bar and the ribbon have a fixed height policy, so spare height goes to the frame
    // with the GL widget.
    m_pRibbon->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_pFrame = new QFrame(this);
    m_pFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* pFrameLayout = new QVBoxLayout(m_pFrame);
    pFrameLayout->setContentsMargins(4, 4, 4, 4);

    m_pGlWidget = pShare != nullptr ? new CDisplaySystemWidget(m_pFrame, pFormat, pShare)
                                    : new CDisplaySystemWidget(m_pFrame, pFormat);
    m_pGlWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Set before the widget is first shown: its initializeGL calls WindowCreated and InitOpenGL
    // only on a display system that is already there.
    m_pGlWidget->SetDisplaySystem(pDisplaySystem);
    m_pGlWidget->setAcceptDrops(true);
    pFrameLayout->addWidget(m_pGlWidget);

    pLayout->addWidget(m_pToolBar);
    pLayout->addWidget(m_pRibbon);
    pLayout->addWidget(m_pFrame);
}

QSize CDisplaySystemGroupWidget::sizeHint() const
{
    return QSize(300, 400);
}

void CDisplaySystemGroupWidget::closeEvent(QCloseEvent* pEvent)
{
    // With the event ignored, close() returns false and the panel stays visible.
    pEvent->ignore();
}

OrlDisplaySystem* CDisplaySystemGroupWidget::GetDisplaySystem() const
{
    return m_pGlWidget != nullptr ? m_pGlWidget->GetDisplaySystem() : nullptr;
}
