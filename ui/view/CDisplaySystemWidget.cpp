/*
 * Hosts one display system in a Qt GL widget and translates Qt's events into calls on it. Set-up,
 * resizing, mouse and wheel input go to the display system itself; keys, focus, leave and drops go
 * to its CQtGuiLayer side, if it has one. Mouse input passes through event(), which compares the
 * buttons Qt reports with m_abButtonDown and sends the presses and releases that follow. The
 * widget owns the display system, and GL entry points are loaded once for all widgets.
 * Multisampling can be moved into a buffer of the widget's own, with a timer that asks for another
 * frame once the camera rests.
 */
#include "ui/view/CDisplaySystemWidget.h"

#include "render/display/CQtGuiLayer.h"

#include "model/document/CTreeDocument.h"

#include "framework/OrlDisplaySystem.h"
#include "framework/OrlSysApp.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>
#include <QTimer>
#include <QWheelEvent>

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// A tree window (a model document) has the application redraw the active view; any other display
// system is the generation editor.
bool IsTreeWindowSystem(const OrlDisplaySystem* pSystem)
{
    return dynamic_cast<const CTreeDocument*>(pSystem) != nullptr;
}

// Null for a missing display system and for one without this interface, so each handler needs only
// the one test.
CQtGuiLayer* GuiLayer(OrlDisplaySystem* pSystem)
{
    return dynamic_cast<CQtGuiLayer*>(pSystem);
}

// The two arrays run in parallel and also index m_abButtonDown: 0 is left, 1 middle, 2 right.
constexpr OrlMouseState::EMouseButtonType c_aeButtons[3] = {
    OrlMouseState::MOUSE_BUTTON_LEFT, OrlMouseState::MOUSE_BUTTON_MIDDLE, OrlMouseState::MOUSE_BUTTON_RIGHT};
constexpr Qt::MouseButton c_aeQtButtons[3] = {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton};

// How often a view drawn single-sampled asks whether its camera rests: short beside a frame, long beside
// the motion's own events.
constexpr int c_nRestCheckMs = 100;
} // namespace

// The MIME formats a drag may carry to be accepted by dragEnterEvent; one match is enough.
const char* const CDisplaySystemWidget::c_apszDragFormats[5] = {"DV_ColorSet", "DV_Material", "DV_Mesh",
                                                                "DV_Roughness", "DV_Mask"};

// Static, so the loader and its success are shared by all widgets of the class.
CDisplaySystemWidget::EntryPointLoader CDisplaySystemWidget::m_pfnLoader = nullptr;
bool CDisplaySystemWidget::m_bEntryPointsLoaded = false;

// The format has to be set here, before the widget gets its context. The rest timer fires once per
// start, and CheckCameraRest starts it again as long as it is needed.
CDisplaySystemWidget::CDisplaySystemWidget(QWidget* pParent, const QSurfaceFormat* pFormat)
    : QOpenGLWidget(pParent)
{
    if (pFormat != nullptr)
        setFormat(*pFormat);
    m_pRestTimer = new QTimer(this);
    m_pRestTimer->setSingleShot(true);
    m_pRestTimer->setInterval(c_nRestCheckMs);
    connect(m_pRestTimer, &QTimer::timeout, this, &CDisplaySystemWidget::CheckCameraRest);
    Initialize();
}

// The share widget is not used; both constructors build the same widget.
CDisplaySystemWidget::CDisplaySystemWidget(QWidget* pParent, const QSurfaceFormat* pFormat,
                                           QOpenGLWidget* /*pShare*/)
    : CDisplaySystemWidget(pParent, pFormat)
{
}

CDisplaySystemWidget::~CDisplaySystemWidget()
{
    // The display system and the buffer free their GL objects in the widget's context.
    const bool bContext = context() != nullptr;
    // The base class destructor takes the context away, so this is the last place where the GL
    // objects can be freed in it. A widget that never got a context skips the switch but still
    // deletes its display system.
    if (bContext)
        makeCurrent();
    delete m_pDisplaySystem;
    m_pDisplaySystem = nullptr;
    m_pMultisampleBuffer.reset();
    if (bContext)
        doneCurrent();
}

void CDisplaySystemWidget::Initialize()
{
    // Sets the pointer without deleting anything, so this is meant for construction only.
    m_pDisplaySystem = nullptr;
    m_bRebase = false;
    // Reports moves with no button pressed as well, so the display system also hears of plain
    // hovering.
    setAttribute(Qt::WA_MouseTracking, true);
    std::fill(std::begin(m_abButtonDown), std::end(m_abButtonDown), false);
    m_nWarmUpPaints = 4;
    // Key events reach only a widget with focus; this policy gives it focus by click and by Tab.
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
}

// Takes ownership and deletes the system held before. Passing the current one again must do
// nothing, or it would be deleted and then kept as a dangling pointer. No GL set-up happens here;
// initializeGL does that.
void CDisplaySystemWidget::SetDisplaySystem(OrlDisplaySystem* pDisplaySystem)
{
    if (pDisplaySystem == m_pDisplaySystem)
        return;
    delete m_pDisplaySystem;
    m_pDisplaySystem = pDisplaySystem;
}

void CDisplaySystemWidget::MultisampleInOwnBuffer()
{
    // Qt takes no new format once the widget has its context.
    if (isValid() || format().samples() <= 0)
        return;
    QSurfaceFormat cFormat = format();
    // Moves the sample count from the widget's format to m_nSamples: a format with 8 samples
    // leaves 8 here and 0 in the format. A second call finds 0 samples and returns early, keeping
    // the stored count.
    m_nSamples = std::max(0, cFormat.samples());
    cFormat.setSamples(0);
    setFormat(cFormat);
}

// Has to be set before the first widget initialises; without a loader initializeGL counts the
// entry points as loaded.
void CDisplaySystemWidget::SetEntryPointLoader(EntryPointLoader pfnLoader)
{
    m_pfnLoader = pfnLoader;
}

bool CDisplaySystemWidget::AreEntryPointsLoaded()
{
    return m_bEntryPointsLoaded;
}

// --- GL life cycle --------------------------------------------------------------------------------------

void CDisplaySystemWidget::initializeGL()
{
    // Done here because loading needs a current context. After a failure the flag stays false, so
    // the next initializeGL tries again.
    if (!m_bEntryPointsLoaded)
    {
        std::string strReason;
        if (m_pfnLoader == nullptr || m_pfnLoader(strReason))
        {
            m_bEntryPointsLoaded = true;
        }
        else
        {
            const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
            if (pApp != nullptr)
                pApp->PrintToConsole("<error> GLEW initialization failed: " + strReason + "\n");
        }
    }
    // Qt calls initializeGL again when the widget gets a new context, for instance in another
    // window, so both calls can reach the same display system more than once.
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
    // Held at 0 before the cast, as a negative size would turn into a huge unsigned one: -1 would
    // become 4294967295.
    if (m_pDisplaySystem != nullptr)
        m_pDisplaySystem->WindowResized(static_cast<unsigned int>(std::max(0, nWidth)),
                                        static_cast<unsigned int>(std::max(0, nHeight)));
}

// Makes the buffer on first use and again whenever its size no longer matches; otherwise the
// existing one is bound. False means that the buffer is not bound and the frame has to go to the
// widget's own framebuffer.
bool CDisplaySystemWidget::BindMultisampleBuffer(int nWidth, int nHeight)
{
    // A buffer whose context went (the widget moved to another window) is no longer valid.
    if (m_pMultisampleBuffer == nullptr || !m_pMultisampleBuffer->isValid() ||
        m_pMultisampleBuffer->width() != nWidth || m_pMultisampleBuffer->height() != nHeight)
    {
        // As Qt makes a multisampled widget's buffer.
        QOpenGLFramebufferObjectFormat cFormat;
        cFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        cFormat.setSamples(m_nSamples);
        cFormat.setInternalTextureFormat(GL_RGBA8);
        // Frees the old buffer first, so that the two do not take up memory at the same time.
        m_pMultisampleBuffer.reset();
        m_pMultisampleBuffer = std::make_unique<QOpenGLFramebufferObject>(nWidth, nHeight, cFormat);
        if (!m_pMultisampleBuffer->isValid())
        {
            // The driver refuses the buffer: the widget draws single-sampled from now on.
            m_pMultisampleBuffer.reset();
            m_nSamples = 0;
            // Goes back to the widget's framebuffer after the failed attempt, so that drawing does
            // not land in a buffer that is gone.
            QOpenGLFramebufferObject::bindDefault();
            return false;
        }
    }
    return m_pMultisampleBuffer->bind();
}

void CDisplaySystemWidget::CheckCameraRest()
{
    // A last frame that was already multisampled needs no better one, so the checks end here.
    if (m_pDisplaySystem == nullptr || m_nLastFrameSamples != 0)
        return;
    // While the camera moves, the question is put off by another 100 ms; once it rests, one
    // repaint is requested.
    if (m_pDisplaySystem->IsCameraMoving())
        m_pRestTimer->start();
    else
        update();
}

// --- Mouse ------------------------------------------------------------------------------------------------

OrlVec2 CDisplaySystemWidget::ConvertPosition(const QPoint& cPosition) const
{
    // QRect's bottom is top + height - 1, hence the + 1. Qt counts y downwards and the display
    // system upwards: in a height of 400, y = 0 becomes 400 and y = 399 becomes 1.
    const int nHeight = geometry().bottom() - geometry().top() + 1;
    return OrlVec2(static_cast<float>(cPosition.x()), static_cast<float>(nHeight - cPosition.y()));
}

void CDisplaySystemWidget::UpdateMouseState(QMouseEvent* pEvent)
{
    const QPointF cLocal = pEvent->localPos();
    m_cMouseState.SetCoords(ConvertPosition(
        QPoint(static_cast<int>(std::lround(cLocal.x())), static_cast<int>(std::lround(cLocal.y())))));
    // These are the buttons held after the event, so on a release the released button already
    // reads as up.
    const Qt::MouseButtons eButtons = pEvent->buttons();
    for (int n = 0; n < 3; ++n)
        m_cMouseState.SetButtonDown(c_aeButtons[n], eButtons.testFlag(c_aeQtButtons[n]));
}

// Any button other than left or right is reported as the middle one.
void CDisplaySystemWidget::SetButtonEvent(Qt::MouseButton eButton)
{
    if (eButton & Qt::LeftButton)
        m_cMouseState.SetEventButton(OrlMouseState::MOUSE_BUTTON_LEFT);
    else if (eButton & Qt::RightButton)
        m_cMouseState.SetEventButton(OrlMouseState::MOUSE_BUTTON_RIGHT);
    else
        m_cMouseState.SetEventButton(OrlMouseState::MOUSE_BUTTON_MIDDLE);
}

// Mouse presses, releases and moves are handled completely here and do not reach Qt's usual
// dispatch, so a mousePressEvent override would not be called. Double clicks, the wheel and the
// rest go through the base class to their handlers.
bool CDisplaySystemWidget::event(QEvent* pEvent)
{
    switch (pEvent->type())
    {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        {
            auto* pMouse = static_cast<QMouseEvent*>(pEvent);
            // The motion must be handled before UpdateMouseState, which stores the new position:
            // done the other way round, mouseMoveEvent would find no difference and drop every
            // move.
            if (pEvent->type() == QEvent::MouseMove)
                mouseMoveEvent(pMouse);
            UpdateMouseState(pMouse);
            const Qt::MouseButtons eButtons = pMouse->buttons();
            // Compares each button with its remembered state and reports only changes. If right is
            // pressed while left is held, left is down and already marked, so nothing is sent for
            // it, and only right gets a press.
            for (int n = 0; n < 3; ++n)
            {
                const bool bDown = eButtons.testFlag(c_aeQtButtons[n]);
                if (m_pDisplaySystem != nullptr)
                {
                    m_cMouseState.SetEventButton(c_aeButtons[n]);
                    // A press of a button still marked down: its release went to another widget or window
                    // (a popup, a drag let go outside). The old gesture ends here, so that this press
                    // begins a new one instead of being taken for the same.
                    if (bDown && m_abButtonDown[n] && pEvent->type() == QEvent::MouseButtonPress &&
                        pMouse->button() == c_aeQtButtons[n])
                    {
                        m_pDisplaySystem->MouseButtonRelease(m_cMouseState);
                        m_abButtonDown[n] = false;
                    }
                    if (bDown && !m_abButtonDown[n])
                        m_pDisplaySystem->MouseButtonPress(m_cMouseState);
                    else if (!bDown && m_abButtonDown[n])
                        m_pDisplaySystem->MouseButtonRelease(m_cMouseState);
                }
                // Kept up to date without a display system too, so one set later does not receive
                // a press for a button that was already down.
                m_abButtonDown[n] = bDown;
            }
            return true;
        }
        case QEvent::KeyPress:
        {
            // A disabled widget leaves the key to the base class.
            if (!isEnabled())
                break;
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            if ((pKey->modifiers() & Qt::AltModifier) &&
                (pKey->key() == Qt::Key_Return || pKey->key() == Qt::Key_Enter))
            {
                // Alt+Enter is not used here; ignoring it lets the event travel on to the parent
                // widgets.
                pEvent->ignore();
                return false;
            }
            // Called directly, past QWidget's own key handling, so Tab reaches the display system
            // instead of moving the focus.
            keyPressEvent(pKey);
            return true;
        }
        default:
            break;
    }
    return QOpenGLWidget::event(pEvent);
}

// Turns the new position into a delta from the stored one. Moves are dropped while the window is
// inactive, and a move that ends on the same rounded pixel is not reported.
void CDisplaySystemWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_pDisplaySystem == nullptr || !isActiveWindow())
        return;
    const QPointF cLocal = pEvent->localPos();
    const OrlVec2 vecPosition = ConvertPosition(
        QPoint(static_cast<int>(std::lround(cLocal.x())), static_cast<int>(std::lround(cLocal.y()))));
    // After a reset, the first move only sets the new starting point: the delta becomes zero and
    // the comparison below returns. The jump since the stored position is thus not taken for a
    // motion.
    if (m_bRebase)
    {
        m_cMouseState.SetCoords(vecPosition);
        m_bRebase = false;
    }
    const OrlVec2 vecStored = m_cMouseState.GetCoords();
    if (vecPosition.x == vecStored.x && vecPosition.y == vecStored.y)
        return;
    const OrlVec2 vecDelta(vecPosition.x - vecStored.x, vecPosition.y - vecStored.y);
    m_cMouseState.SetCoords(vecPosition);
    // The display system handles the motion with this widget's context current.
    makeCurrent();
    bool bReset = false;
    // False means the motion changed nothing to show, so no redraw is asked for.
    if (!m_pDisplaySystem->MouseMotion(m_cMouseState, vecDelta, bReset))
        return;
    if (bReset)
        m_bRebase = true;
    OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp == nullptr)
        return;
    if (IsTreeWindowSystem(m_pDisplaySystem))
        pApp->RedrawActiveDisplaySystem();
    else
        pApp->RedrawGenerationEditor(false);
}

// Qt sends this event in place of the second press. The button is not marked as down here, so
// letting it go straight afterwards sends no MouseButtonRelease.
void CDisplaySystemWidget::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    if (m_pDisplaySystem == nullptr)
        return;
    SetButtonEvent(pEvent->button());
    UpdateMouseState(pEvent);
    m_pDisplaySystem->MouseButtonDoublePress(m_cMouseState);
}

void CDisplaySystemWidget::wheelEvent(QWheelEvent* pEvent)
{
    if (m_pDisplaySystem == nullptr)
        return;
    // The wheel is reported as an event of the middle button.
    m_cMouseState.SetEventButton(OrlMouseState::MOUSE_BUTTON_MIDDLE);
    // A delta beyond 16 bits is held at the largest step rather than wrapped.
    const int nDelta = std::clamp(pEvent->angleDelta().y(), -SHRT_MAX, SHRT_MAX);
    // A delta of 40000 arrives as 32767, where a plain cast would make it -25536 and reverse the
    // direction.
    m_pDisplaySystem->MouseWheelMotion(m_cMouseState, static_cast<short>(nDelta));
}

// --- Keys, focus, leave ---------------------------------------------------------------------------------

void CDisplaySystemWidget::keyPressEvent(QKeyEvent* pEvent)
{
    if (CQtGuiLayer* pLayer = GuiLayer(m_pDisplaySystem))
        pLayer->KeyPressEvent(pEvent);
}

void CDisplaySystemWidget::keyReleaseEvent(QKeyEvent* pEvent)
{
    if (CQtGuiLayer* pLayer = GuiLayer(m_pDisplaySystem))
        pLayer->KeyReleaseEvent(pEvent);
}

void CDisplaySystemWidget::focusInEvent(QFocusEvent* pEvent)
{
    if (CQtGuiLayer* pLayer = GuiLayer(m_pDisplaySystem))
        pLayer->FocusInEvent(pEvent);
    // The base class still gets the event after the layer, so Qt's own focus handling stays in
    // place.
    QOpenGLWidget::focusInEvent(pEvent);
}

void CDisplaySystemWidget::focusOutEvent(QFocusEvent* pEvent)
{
    if (CQtGuiLayer* pLayer = GuiLayer(m_pDisplaySystem))
        pLayer->FocusOutEvent(pEvent);
    QOpenGLWidget::focusOutEvent(pEvent);
}

void CDisplaySystemWidget::leaveEvent(QEvent* pEvent)
{
    if (CQtGuiLayer* pLayer = GuiLayer(m_pDisplaySystem))
        pLayer->LeaveEvent(pEvent);
    QOpenGLWidget::leaveEvent(pEvent);
}

// --- Drag and drop --------------------------------------------------------------------------------------

void CDisplaySystemWidget::dragEnterEvent(QDragEnterEvent* pEvent)
{
    const QMimeData* pData = pEvent->mimeData();
    if (pData == nullptr)
        return;
    // If no format matches, the event is not accepted, and Qt then sends this widget no moves and
    // no drop for that drag.
    for (const char* pszFormat : c_apszDragFormats)
    {
        if (pData->hasFormat(QString::fromLatin1(pszFormat)))
        {
            pEvent->acceptProposedAction();
            return;
        }
    }
}

void CDisplaySystemWidget::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (CQtGuiLayer* pLayer = GuiLayer(m_pDisplaySystem))
        pLayer->DragMoveEvent(pEvent);
    // The format was checked on entry, so each move is accepted, whatever the layer did with the
    // event.
    pEvent->acceptProposedAction();
}

void CDisplaySystemWidget::dropEvent(QDropEvent* pEvent)
{
    // The layer handles the drop first; the acceptance afterwards tells the drag's source that the
    // proposed action was taken, even without a layer.
    if (CQtGuiLayer* pLayer = GuiLayer(m_pDisplaySystem))
        pLayer->DropEvent(pEvent);
    pEvent->acceptProposedAction();
}
