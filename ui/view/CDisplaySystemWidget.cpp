#include "ui/view/CDisplaySystemWidget.h"

#include "framework/OrlDisplaySystem.h"

#include <QMouseEvent>

#include <GL/gl.h>

CDisplaySystemWidget::CDisplaySystemWidget(QWidget* pParent, const QSurfaceFormat* pFormat,
                                           QOpenGLWidget* /*pShare*/)
    : QOpenGLWidget(pParent)
{
    if (pFormat != nullptr)
        setFormat(*pFormat);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

CDisplaySystemWidget::~CDisplaySystemWidget()
{
    delete m_pDisplaySystem;
}

void CDisplaySystemWidget::initializeGL()
{
    if (m_pDisplaySystem != nullptr)
    {
        m_pDisplaySystem->WindowCreated();
        m_pDisplaySystem->InitOpenGL();
    }
}

void CDisplaySystemWidget::resizeGL(int nWidth, int nHeight)
{
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    if (m_pDisplaySystem != nullptr)
        m_pDisplaySystem->WindowResized(static_cast<unsigned int>(nWidth),
                                        static_cast<unsigned int>(nHeight));
}

void CDisplaySystemWidget::paintGL()
{
    if (m_bPainting || m_pDisplaySystem == nullptr || m_nWidth == 0 || m_nHeight == 0)
        return;
    m_bPainting = true;
    glViewport(0, 0, m_nWidth, m_nHeight);
    if (!m_pDisplaySystem->IsManagingScreenClears())
    {
        const OrlVec4 vColour = m_pDisplaySystem->GetClearColor();
        glClearColor(vColour.x, vColour.y, vColour.z, vColour.w);
        glClear(m_pDisplaySystem->GetClearBit());
        glDisable(GL_SCISSOR_TEST);
    }
    m_pDisplaySystem->Draw();
    m_bPainting = false;
}

bool CDisplaySystemWidget::event(QEvent* pEvent)
{
    const QEvent::Type eType = pEvent->type();
    if (eType != QEvent::MouseButtonPress && eType != QEvent::MouseButtonRelease)
        return QOpenGLWidget::event(pEvent);
    const QMouseEvent* pMouse = static_cast<QMouseEvent*>(pEvent);
    const int nHeight = geometry().bottom() - geometry().top() + 1;
    m_cMouseState.SetCoords(OrlVec2(static_cast<float>(qRound(pMouse->localPos().x())),
                                    static_cast<float>(nHeight - qRound(pMouse->localPos().y()))));
    static const Qt::MouseButton c_aeButtons[3] = {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton};
    for (int i = 0; i < 3; ++i)
    {
        m_cMouseState.SetButtonDown(static_cast<OrlMouseState::EMouseButtonType>(i),
                                    (pMouse->buttons() & c_aeButtons[i]) != 0);
    }
    for (int i = 0; i < 3 && m_pDisplaySystem != nullptr; ++i)
    {
        const bool bDown = (pMouse->buttons() & c_aeButtons[i]) != 0;
        m_cMouseState.SetEventButton(static_cast<OrlMouseState::EMouseButtonType>(i));
        if (bDown && !m_abButtonDown[i])
            m_pDisplaySystem->MouseButtonPress(m_cMouseState);
        else if (!bDown && m_abButtonDown[i])
            m_pDisplaySystem->MouseButtonRelease(m_cMouseState);
        m_abButtonDown[i] = bDown;
    }
    return true;
}
