/*
 * Gives every event hook an empty body, so a derived display system overrides just those it needs;
 * the event stays untouched.
 */
#include "render/display/CQtGuiLayer.h"

void CQtGuiLayer::KeyPressEvent(QKeyEvent* /*pEvent*/) {}

void CQtGuiLayer::KeyReleaseEvent(QKeyEvent* /*pEvent*/) {}

void CQtGuiLayer::DropEvent(QDropEvent* /*pEvent*/) {}

void CQtGuiLayer::DragMoveEvent(QDragMoveEvent* /*pEvent*/) {}

void CQtGuiLayer::LeaveEvent(QEvent* /*pEvent*/) {}

void CQtGuiLayer::FocusOutEvent(QFocusEvent* /*pEvent*/) {}

void CQtGuiLayer::FocusInEvent(QFocusEvent* /*pEvent*/) {}
