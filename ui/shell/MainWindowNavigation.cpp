// The navigation control schemes: which held buttons and keys make a drag in a view rotate, pan or zoom,
// when a right click navigates, and which zoom directions are reversed. The buttons are read through
// IsMouseButtonDown, which in the default scheme already reads Alt and the left button as the middle one.
#include "ui/shell/MainWindow.h"

namespace
{
enum EScheme
{
    SCHEME_DEFAULT = 0,
    SCHEME_MAYA = 1,
    SCHEME_MAX = 2
};

struct SInput
{
    bool m_bLeft;
    bool m_bMiddle;
    bool m_bRight;
    bool m_bAlt;
    bool m_bCtrl;
};

// The buttons and modifiers, read once per query so that a query answers for one input state.
SInput ReadInput(MainWindow& cWindow)
{
    return {cWindow.IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_LEFT),
            cWindow.IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_MIDDLE),
            cWindow.IsMouseButtonDown(OrlMouseState::MOUSE_BUTTON_RIGHT), cWindow.IsAltDown(),
            cWindow.IsCtrlDown()};
}
} // namespace

bool MainWindow::ShouldBeRotating()
{
    const SInput sIn = ReadInput(*this);
    switch (GetControlScheme())
    {
        case SCHEME_MAYA:
            return sIn.m_bAlt && sIn.m_bLeft && !sIn.m_bMiddle && !sIn.m_bRight;
        case SCHEME_MAX:
            return sIn.m_bAlt && !sIn.m_bCtrl && sIn.m_bMiddle && !sIn.m_bLeft && !sIn.m_bRight;
        default:
            return sIn.m_bLeft && !sIn.m_bMiddle && !sIn.m_bRight;
    }
}

bool MainWindow::ShouldBePanning(bool bPlainButtons)
{
    const SInput sIn = ReadInput(*this);
    const bool bMiddleOnly = sIn.m_bMiddle && !sIn.m_bLeft && !sIn.m_bRight;
    switch (GetControlScheme())
    {
        case SCHEME_MAYA:
            return bMiddleOnly && (sIn.m_bAlt || bPlainButtons);
        case SCHEME_MAX:
            return bMiddleOnly && !sIn.m_bAlt;
        default:
            return bMiddleOnly;
    }
}

bool MainWindow::ShouldBeZooming(bool bPlainButtons)
{
    const SInput sIn = ReadInput(*this);
    const bool bLeftAndMiddle = sIn.m_bLeft && sIn.m_bMiddle && !sIn.m_bRight;
    switch (GetControlScheme())
    {
        case SCHEME_MAYA:
            return (sIn.m_bAlt && bLeftAndMiddle) ||
                   (sIn.m_bAlt && sIn.m_bRight && !sIn.m_bLeft && !sIn.m_bMiddle) ||
                   (bPlainButtons && !sIn.m_bAlt && bLeftAndMiddle);
        case SCHEME_MAX:
            return (sIn.m_bAlt && sIn.m_bCtrl && sIn.m_bMiddle && !sIn.m_bLeft && !sIn.m_bRight) ||
                   (bPlainButtons && !sIn.m_bAlt && bLeftAndMiddle);
        default:
            return bLeftAndMiddle;
    }
}

bool MainWindow::IsRightClickNavigating()
{
    return GetControlScheme() == SCHEME_MAYA && IsAltDown();
}

bool MainWindow::ShouldReverseWheelZoom()
{
    const int nScheme = GetControlScheme();
    return nScheme == SCHEME_MAYA || nScheme == SCHEME_MAX;
}

bool MainWindow::ShouldReverseZoom()
{
    return GetControlScheme() == SCHEME_MAX;
}
