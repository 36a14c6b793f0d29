#pragma once
// CQtGuiLayer: the Qt side of a display system that lives in a Qt widget. A display system (the tree
// window, the generation editor) takes it as a second base beside its OrlDisplaySystem; the hosting
// widget finds it by a type test and hands it the key, drop, drag, leave and focus events that the
// framework's display system has no hooks for. Every hook does nothing here.
//
// The widget that shows the display system is kept as an opaque pointer (the main window sets it when it
// makes the window's widget); cursors of the 3D views are set on it. This layer links no Qt Widgets.
//
// Threading: GUI thread only.

class QDragMoveEvent;
class QDropEvent;
class QEvent;
class QFocusEvent;
class QKeyEvent;
class QWidget;

class CQtGuiLayer
{
public:
    CQtGuiLayer() = default;
    virtual ~CQtGuiLayer() = default;
    CQtGuiLayer(const CQtGuiLayer&) = delete;
    CQtGuiLayer& operator=(const CQtGuiLayer&) = delete;

    virtual void KeyPressEvent(QKeyEvent* pEvent);
    virtual void KeyReleaseEvent(QKeyEvent* pEvent);
    virtual void DropEvent(QDropEvent* pEvent);
    virtual void DragMoveEvent(QDragMoveEvent* pEvent);
    virtual void LeaveEvent(QEvent* pEvent);
    virtual void FocusOutEvent(QFocusEvent* pEvent);
    virtual void FocusInEvent(QFocusEvent* pEvent);

    // The widget showing the display system (not owned); null until the window sets it.
    void SetHostWidget(QWidget* pWidget) { m_pHostWidget = pWidget; }
    QWidget* GetHostWidget() const { return m_pHostWidget; }

private:
    QWidget* m_pHostWidget = nullptr;
};
