/*
 * Sends key and pointer input to an X display through the XTest extension, looks up and closes
 * windows by title, and can start an Xvfb server of its own to do so on. The free functions open a
 * connection per call, while the held keys and the pointer keep one for their lifetime and let go
 * of what they pressed when destroyed. Input is followed by XSync, so that the server has
 * processed it before the code goes on. The pointer's waiting methods note a counter, send the
 * input, and run the event loop until an application-wide event filter has raised that counter.
 */
#include "tests/support/XTestInput.h"

#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QProcess>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace dvtest
{
namespace
{
// Blocks the thread without running Qt's event loop. It suits waits for the X server or another
// program; a wait for an event of this program needs WaitUntil.
void Sleep(int nMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
}

unsigned int HeldMask(Display* pDisplay)
{
    Window cRoot = 0;
    Window cChild = 0;
    int x = 0;
    int y = 0;
    int wx = 0;
    int wy = 0;
    unsigned int uiMask = 0;
    XQueryPointer(pDisplay, DefaultRootWindow(pDisplay), &cRoot, &cChild, &x, &y, &wx, &wy, &uiMask);
    // The server's mask also carries the lock keys and the pointer buttons. They are dropped
    // because callers compare the result for equality with MaskOf, which a Num Lock left on would
    // otherwise spoil.
    return uiMask & (ControlMask | ShiftMask | Mod1Mask);
}

// Covers the same three modifiers as HeldMask, so the two can be compared: Control with Alt gives
// ControlMask | Mod1Mask. Other Qt modifiers add no bit.
unsigned int MaskOf(Qt::KeyboardModifiers eModifiers)
{
    unsigned int uiMask = 0;
    if (eModifiers & Qt::ControlModifier)
        uiMask |= ControlMask;
    if (eModifiers & Qt::ShiftModifier)
        uiMask |= ShiftMask;
    if (eModifiers & Qt::AltModifier)
        uiMask |= Mod1Mask;
    return uiMask;
}

// The shown top-level windows of the display (children of the root without a window manager).
std::vector<Window> ShownTopLevels(Display* pDisplay)
{
    std::vector<Window> vWindows;
    Window cRoot = 0;
    Window cParent = 0;
    Window* pChildren = nullptr;
    unsigned int uiCount = 0;
    // A failed query gives an empty list, which callers cannot tell from a display without
    // windows.
    if (!XQueryTree(pDisplay, DefaultRootWindow(pDisplay), &cRoot, &cParent, &pChildren, &uiCount))
        return vWindows;
    for (unsigned int i = 0; i < uiCount; ++i)
    {
        XWindowAttributes sAttributes;
        // The tree also lists windows that were created but not mapped; only viewable ones count
        // as shown.
        if (XGetWindowAttributes(pDisplay, pChildren[i], &sAttributes) && sAttributes.map_state == IsViewable)
            vWindows.push_back(pChildren[i]);
    }
    // Xlib allocates the list, and leaves the pointer null when the root has no children.
    if (pChildren != nullptr)
        XFree(pChildren);
    return vWindows;
}

// A window without a name gives an empty string. The name is copied before Xlib's own memory is
// freed.
std::string Title(Display* pDisplay, Window cWindow)
{
    char* pName = nullptr;
    std::string strTitle;
    if (XFetchName(pDisplay, cWindow, &pName) && pName != nullptr)
    {
        strTitle = pName;
        XFree(pName);
    }
    return strTitle;
}
// Waits up to nMs milliseconds until a shown top-level window titled strTitle is there (bShown) or is not.
bool WaitForTitle(const std::string& strDisplay, const std::string& strTitle, bool bShown, int nMs)
{
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    // False whichever state was asked for, so a display that cannot be opened is not taken for a
    // window that has gone.
    if (pDisplay == nullptr)
        return false;
    const auto fnShown = [&]()
    {
        const std::vector<Window> vWindows = ShownTopLevels(pDisplay);
        return std::any_of(vWindows.begin(), vWindows.end(),
                           [&](Window cWindow) { return Title(pDisplay, cWindow) == strTitle; });
    };
    // The state is checked once before any sleep, so an nMs of 0 is a single look at the display.
    bool bAsWanted = fnShown() == bShown;
    // Only the sleeps are counted, in steps of 20 ms, so the wait can run somewhat over: an nMs of
    // 50 allows three sleeps, 60 ms, plus the time of the queries.
    for (int nWaited = 0; !bAsWanted && nWaited < nMs; nWaited += 20)
    {
        Sleep(20);
        bAsWanted = fnShown() == bShown;
    }
    XCloseDisplay(pDisplay);
    return bAsWanted;
}
} // namespace

// Returns only after the server has reported its display number or the wait has run out. m_strName
// is set only on success.
PrivateXServer::PrivateXServer() : m_pServer(std::make_unique<QProcess>())
{
    // The server picks a free display number and writes it to its standard output.
    m_pServer->start(QStringLiteral("Xvfb"),
                     {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                      QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                      QStringLiteral("tcp")});
    if (!m_pServer->waitForStarted(10000))
        return;
    QByteArray aNumber;
    // The number can arrive in pieces, so output is gathered until the line end shows that it is
    // complete: reading "1" of "12" too early would name another display. At 50 ms a round, 200
    // rounds allow about ten seconds.
    for (int i = 0; i < 200 && !aNumber.contains('\n'); ++i)
    {
        m_pServer->waitForReadyRead(50);
        aNumber += m_pServer->readAllStandardOutput();
    }
    bool bOk = false;
    // The line "7" gives the name ":7". Empty or other output leaves bOk false and the name unset.
    const int nDisplay = aNumber.trimmed().toInt(&bOk);
    if (bOk)
        m_strName = ":" + std::to_string(nDisplay);
}

PrivateXServer::~PrivateXServer()
{
    // Skipped when the server never started or has already ended. Otherwise it is asked to
    // terminate and killed only after five seconds; the last wait lets a killed process finish
    // before the QProcess is destroyed.
    if (m_pServer->state() != QProcess::NotRunning)
    {
        m_pServer->terminate();
        if (!m_pServer->waitForFinished(5000))
            m_pServer->kill();
        m_pServer->waitForFinished(5000);
    }
}

namespace
{
// Whether the display is open and offers the XTest extension.
bool HasXTest(Display* pDisplay)
{
    int nEvent = 0;
    int nError = 0;
    int nMajor = 0;
    int nMinor = 0;
    // A null display is ruled out before the query, so callers can pass the result of XOpenDisplay
    // directly. The four numbers are needed only as places for the call to write to.
    return pDisplay != nullptr && XTestQueryExtension(pDisplay, &nEvent, &nError, &nMajor, &nMinor);
}
} // namespace

// Closes the display when the owner's members are destroyed. That comes after the body of the
// owner's destructor, which still needs the connection to send the key releases.
struct HeldModifiers::SConnection
{
    Display* m_pDisplay = nullptr;
    ~SConnection()
    {
        if (m_pDisplay != nullptr)
            XCloseDisplay(m_pDisplay);
    }
};

HeldModifiers::HeldModifiers(Qt::KeyboardModifiers eModifiers, const std::string& strDisplay)
    : m_pConnection(std::make_unique<SConnection>())
{
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    m_pConnection->m_pDisplay = pDisplay;
    // Nothing has been pressed at this point, so the destructor finds no key codes to release.
    if (!HasXTest(pDisplay))
        return;
    const std::pair<Qt::KeyboardModifier, KeySym> aKeys[] = {
        {Qt::ControlModifier, XK_Control_L}, {Qt::ShiftModifier, XK_Shift_L}, {Qt::AltModifier, XK_Alt_L}};
    for (const auto& sKey : aKeys)
    {
        if (!(eModifiers & sKey.first))
            continue;
        const unsigned int nCode = XKeysymToKeycode(pDisplay, sKey.second);
        // No key of the keyboard gives this symbol. It is skipped, and the mask below then lacks
        // its bit, so the modifiers are not reported as held.
        if (nCode == 0)
            continue;
        XTestFakeKeyEvent(pDisplay, nCode, True, CurrentTime);
        m_vKeyCodes.push_back(nCode);
    }
    XSync(pDisplay, False);
    const unsigned int uiWanted = MaskOf(eModifiers);
    // Polls the server's own modifier state every 5 ms, for about a second at most.
    for (int i = 0; i < 200 && HeldMask(pDisplay) != uiWanted; ++i)
        Sleep(5);
    // The match is exact: a missing modifier gives false, and so does an extra one that something
    // else holds down.
    m_bHeld = HeldMask(pDisplay) == uiWanted;
}

HeldKey::HeldKey(unsigned long uiKeySym, const std::string& strDisplay)
{
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    // Stored before the checks, so that the destructor closes the connection even when the
    // constructor returns early.
    m_pDisplay = pDisplay;
    if (!HasXTest(pDisplay))
        return;
    m_uiKeyCode = XKeysymToKeycode(pDisplay, static_cast<KeySym>(uiKeySym));
    if (m_uiKeyCode == 0)
        return;
    // Auto-repeat is switched off for this one key before it goes down; otherwise the server would
    // send a stream of repeats for as long as the key is held.
    XKeyboardControl sControl;
    sControl.key = static_cast<int>(m_uiKeyCode);
    sControl.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(pDisplay, KBKey | KBAutoRepeatMode, &sControl);
    XTestFakeKeyEvent(pDisplay, m_uiKeyCode, True, CurrentTime);
    XSync(pDisplay, False);
}

HeldKey::~HeldKey()
{
    auto* pDisplay = static_cast<Display*>(m_pDisplay);
    if (pDisplay == nullptr)
        return;
    // The key goes up first and its auto-repeat is restored afterwards, so no repeat can start in
    // between. The mode returns to the server's default, not to a value read earlier.
    if (m_uiKeyCode != 0)
    {
        XTestFakeKeyEvent(pDisplay, m_uiKeyCode, False, CurrentTime);
        XKeyboardControl sControl;
        sControl.key = static_cast<int>(m_uiKeyCode);
        sControl.auto_repeat_mode = AutoRepeatModeDefault;
        XChangeKeyboardControl(pDisplay, KBKey | KBAutoRepeatMode, &sControl);
        XSync(pDisplay, False);
    }
    XCloseDisplay(pDisplay);
}

bool TapKey(const std::string& strDisplay, unsigned long uiKeySym, Qt::KeyboardModifiers eModifiers)
{
    // Lives until the function returns, so the modifiers are down before the tap and go up after
    // it. On the early return below, its destructor releases whatever was pressed.
    std::unique_ptr<HeldModifiers> pHeld;
    if (eModifiers != Qt::NoModifier)
    {
        pHeld = std::make_unique<HeldModifiers>(eModifiers, strDisplay);
        if (!pHeld->IsHeld())
            return false;
    }
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    if (!HasXTest(pDisplay))
    {
        if (pDisplay != nullptr)
            XCloseDisplay(pDisplay);
        return false;
    }
    const unsigned int nCode = XKeysymToKeycode(pDisplay, static_cast<KeySym>(uiKeySym));
    if (nCode != 0)
    {
        XTestFakeKeyEvent(pDisplay, nCode, True, CurrentTime);
        XTestFakeKeyEvent(pDisplay, nCode, False, CurrentTime);
        // The modifiers are released over another connection, and the server keeps no order
        // between connections. This sync makes sure the tap is processed before those releases are
        // sent.
        XSync(pDisplay, False);
    }
    XCloseDisplay(pDisplay);
    return nCode != 0;
}

// The pointer's connection; null inside means that no input can be sent, and the methods that use
// it then do nothing.
struct XTestPointer::SConnection
{
    Display* m_pDisplay = nullptr;
    ~SConnection()
    {
        if (m_pDisplay != nullptr)
            XCloseDisplay(m_pDisplay);
    }
};

// The pointer events that reach the program's windows from the window system (those a test sends to a
// widget itself go to the widget, not to its window): the moves counted and the last one's place, the
// presses counted and the last one's place, and the releases counted.
class XTestPointer::CDeliveries : public QObject
{
public:
    CDeliveries()
    {
        // A filter on the application sees events for objects throughout the program, so no window
        // has to be registered. Without an application nothing is counted, and the waiting methods
        // run into their limits.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->installEventFilter(this);
    }
    ~CDeliveries() override
    {
        // The application may have been destroyed before the pointer, so it is looked up again
        // here.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeEventFilter(this);
    }

    int m_nMoves = 0;
    QPoint m_cLastMove;
    int m_nPresses = 0;
    QPoint m_cLastPress;
    int m_nReleases = 0;

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // Qt passes a window's mouse event on to a widget as well. Counting only at the window
        // keeps one input from counting twice, and the spontaneous flag leaves out events made by
        // the program itself.
        if (pObject->isWindowType() && pEvent->spontaneous())
        {
            if (pEvent->type() == QEvent::MouseMove)
            {
                ++m_nMoves;
                // Global coordinates, because MoveTo and the waiting methods work in positions on
                // the screen.
                m_cLastMove = static_cast<QMouseEvent*>(pEvent)->globalPos();
            }
            else if (pEvent->type() == QEvent::MouseButtonPress ||
                     pEvent->type() == QEvent::MouseButtonDblClick)
            {
                // A press that Qt reports as a double click counts too, so quick clicks on one
                // spot do not leave PressAndWait waiting.
                ++m_nPresses;
                m_cLastPress = static_cast<QMouseEvent*>(pEvent)->globalPos();
            }
            else if (pEvent->type() == QEvent::MouseButtonRelease)
                ++m_nReleases;
        }
        // The base class returns false, so the event goes on to its receiver; the filter only
        // observes.
        return QObject::eventFilter(pObject, pEvent);
    }
};

XTestPointer::XTestPointer(const std::string& strDisplay)
    : m_pConnection(std::make_unique<SConnection>()), m_pDeliveries(std::make_unique<CDeliveries>())
{
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    int nEvent = 0;
    int nError = 0;
    int nMajor = 0;
    int nMinor = 0;
    // A display without XTest is closed and treated as not open, so a null check is enough in the
    // other methods.
    if (pDisplay != nullptr && !XTestQueryExtension(pDisplay, &nEvent, &nError, &nMajor, &nMinor))
    {
        XCloseDisplay(pDisplay);
        pDisplay = nullptr;
    }
    m_pConnection->m_pDisplay = pDisplay;
}

XTestPointer::~XTestPointer()
{
    for (auto it = m_vHeld.rbegin(); it != m_vHeld.rend(); ++it)
        Release(*it);
}

bool XTestPointer::IsOpen() const
{
    return m_pConnection->m_pDisplay != nullptr;
}

void XTestPointer::MoveTo(int nX, int nY)
{
    Display* pDisplay = m_pConnection->m_pDisplay;
    if (pDisplay == nullptr)
        return;
    XTestFakeMotionEvent(pDisplay, DefaultScreen(pDisplay), nX, nY, CurrentTime);
    XSync(pDisplay, False);
    int x = 0;
    int y = 0;
    // Waits about a second at most for the server to report the new place, and returns without a
    // sign if it does not. A target outside the screen is never reached, so it costs the whole
    // wait.
    for (int i = 0; i < 200; ++i)
    {
        Position(x, y);
        if (x == nX && y == nY)
            break;
        Sleep(5);
    }
}

void XTestPointer::Press(unsigned int nButton)
{
    Display* pDisplay = m_pConnection->m_pDisplay;
    if (pDisplay == nullptr)
        return;
    XTestFakeButtonEvent(pDisplay, nButton, True, CurrentTime);
    XSync(pDisplay, False);
    // Remembered so that the destructor can release a button the test left down.
    m_vHeld.push_back(nButton);
}

void XTestPointer::Release(unsigned int nButton)
{
    Display* pDisplay = m_pConnection->m_pDisplay;
    if (pDisplay == nullptr)
        return;
    XTestFakeButtonEvent(pDisplay, nButton, False, CurrentTime);
    XSync(pDisplay, False);
    // Removes all entries of the button, because one release lets it go however often Press was
    // called for it.
    m_vHeld.erase(std::remove(m_vHeld.begin(), m_vHeld.end(), nButton), m_vHeld.end());
}

void XTestPointer::Position(int& nX, int& nY) const
{
    // Set first, so that the results are defined even without a display.
    nX = 0;
    nY = 0;
    Display* pDisplay = m_pConnection->m_pDisplay;
    if (pDisplay == nullptr)
        return;
    Window cRoot = 0;
    Window cChild = 0;
    int wx = 0;
    int wy = 0;
    unsigned int uiMask = 0;
    XQueryPointer(pDisplay, DefaultRootWindow(pDisplay), &cRoot, &cChild, &nX, &nY, &wx, &wy, &uiMask);
}

bool XTestPointer::MoveToAndWait(int nX, int nY, int nMs)
{
    int x = 0;
    int y = 0;
    Position(x, y);
    // The server sends no motion for a move to where the pointer already is, so it first steps one
    // pixel aside: from x = 100 to 99, from x = 0 to 1. The inner call starts away from its own
    // target and so does not recurse again. The sidestep has to be delivered as well, and the
    // whole can take twice nMs.
    if (x == nX && y == nY && !MoveToAndWait(nX > 0 ? nX - 1 : nX + 1, nY, nMs))
        return false;
    const int nBefore = m_pDeliveries->m_nMoves;
    MoveTo(nX, nY);
    const QPoint cAt(nX, nY);
    // The count rules out an earlier move to the same place, and the position rules out a move
    // still on its way from before.
    return WaitUntil([&] { return m_pDeliveries->m_nMoves > nBefore && m_pDeliveries->m_cLastMove == cAt; },
                     nMs);
}

bool XTestPointer::PressAndWait(unsigned int nButton, int nMs)
{
    // Noted before the press is sent, so that only a later press ends the wait. The button number
    // is not compared: a press of another button would count as well.
    const int nBefore = m_pDeliveries->m_nPresses;
    Press(nButton);
    return WaitUntil([&] { return m_pDeliveries->m_nPresses > nBefore; }, nMs);
}

bool XTestPointer::ReleaseAndWait(unsigned int nButton, int nMs)
{
    const int nBefore = m_pDeliveries->m_nReleases;
    Release(nButton);
    return WaitUntil([&] { return m_pDeliveries->m_nReleases > nBefore; }, nMs);
}

bool XTestPointer::ClickAndWait(int nX, int nY, unsigned int nButton, int nMs)
{
    MoveTo(nX, nY);
    // MoveTo does not wait for the program, so the place is checked on the press itself, which
    // also works when the pointer was already there.
    const bool bPressed = PressAndWait(nButton, nMs) && m_pDeliveries->m_cLastPress == QPoint(nX, nY);
    // The release comes first in the expression so that it is sent even when the press did not
    // arrive or landed elsewhere; the button must not stay down.
    return ReleaseAndWait(nButton, nMs) && bPressed;
}

bool XTestPointer::WaitForProgramAt(int nX, int nY, int nMs)
{
    const QPoint cAt(nX, nY);
    // Sends nothing and accepts a move that was delivered earlier. The count is needed because
    // m_cLastMove starts as (0, 0) and would match that position before any move.
    return WaitUntil([&] { return m_pDeliveries->m_nMoves > 0 && m_pDeliveries->m_cLastMove == cAt; }, nMs);
}

HeldModifiers::~HeldModifiers()
{
    Display* pDisplay = m_pConnection->m_pDisplay;
    if (pDisplay == nullptr)
        return;
    // Releases only the keys this object pressed, last one first. The connection is still open
    // here, as members are destroyed after this body.
    for (auto it = m_vKeyCodes.rbegin(); it != m_vKeyCodes.rend(); ++it)
        XTestFakeKeyEvent(pDisplay, *it, False, CurrentTime);
    XSync(pDisplay, False);
}

bool WaitForWindow(const std::string& strDisplay, const std::string& strTitle, int nMs)
{
    return WaitForTitle(strDisplay, strTitle, true, nMs);
}

bool WaitForWindowGone(const std::string& strDisplay, const std::string& strTitle, int nMs)
{
    return WaitForTitle(strDisplay, strTitle, false, nMs);
}

// Windows without a name appear as empty strings. An empty list means either that no window is
// shown or that the display could not be opened.
std::vector<std::string> ShownWindowTitles(const std::string& strDisplay)
{
    std::vector<std::string> vTitles;
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    if (pDisplay == nullptr)
        return vTitles;
    for (Window cWindow : ShownTopLevels(pDisplay))
        vTitles.push_back(Title(pDisplay, cWindow));
    XCloseDisplay(pDisplay);
    return vTitles;
}

bool TypeKeyInWindow(const std::string& strDisplay, const std::string& strTitle, unsigned long ulKeySym)
{
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    if (pDisplay == nullptr)
        return false;
    bool bTyped = false;
    for (Window cWindow : ShownTopLevels(pDisplay))
    {
        // Only the first window with the title gets the key, even when several share it.
        if (bTyped || Title(pDisplay, cWindow) != strTitle)
            continue;
        // Key events go to the window that has the input focus, and without a window manager
        // nothing else would hand it over.
        XSetInputFocus(pDisplay, cWindow, RevertToParent, CurrentTime);
        XSync(pDisplay, False);
        // The program takes its focus change before the key.
        Sleep(200);
        const unsigned int nCode = XKeysymToKeycode(pDisplay, static_cast<KeySym>(ulKeySym));
        XTestFakeKeyEvent(pDisplay, nCode, True, CurrentTime);
        XTestFakeKeyEvent(pDisplay, nCode, False, CurrentTime);
        XSync(pDisplay, False);
        bTyped = nCode != 0;
    }
    XCloseDisplay(pDisplay);
    return bTyped;
}

// Asks windows to close as a window manager's close button does. The program may refuse or show a
// question first, so the result counts the requests, not the windows closed; WaitForWindowGone
// tells whether one went.
int CloseTopLevelWindows(const std::string& strDisplay, const std::string& strTitle)
{
    Display* pDisplay = XOpenDisplay(strDisplay.c_str());
    if (pDisplay == nullptr)
        return 0;
    const Atom cProtocols = XInternAtom(pDisplay, "WM_PROTOCOLS", False);
    const Atom cDelete = XInternAtom(pDisplay, "WM_DELETE_WINDOW", False);
    int nAsked = 0;
    for (Window cWindow : ShownTopLevels(pDisplay))
    {
        // An empty title selects all shown top-level windows.
        if (!strTitle.empty() && Title(pDisplay, cWindow) != strTitle)
            continue;
        XEvent sEvent = {};
        sEvent.xclient.type = ClientMessage;
        sEvent.xclient.window = cWindow;
        sEvent.xclient.message_type = cProtocols;
        // Format 32 makes the data an array of longs: the first names the protocol, the second is
        // the time.
        sEvent.xclient.format = 32;
        sEvent.xclient.data.l[0] = static_cast<long>(cDelete);
        sEvent.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client has selected.
        XSendEvent(pDisplay, cWindow, False, NoEventMask, &sEvent);
        ++nAsked;
    }
    XSync(pDisplay, False);
    XCloseDisplay(pDisplay);
    return nAsked;
}
} // namespace dvtest
