#pragma once
// Live keyboard state and window handling on an X display for the widget and program tests. Keys are
// pressed and released on the X server through XTest, so that QGuiApplication::queryKeyboardModifiers
// (which asks the server, not the events QTest sends) sees them. Since every client of the server sees
// held keys, the tests hold them on an X server of their own (PrivateXServer), never on the display that
// other tests share.

#include <Qt>

#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace dvtest
{
// An Xvfb server of the test's own (1280 x 1024, 24 bits), stopped when the object goes.
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The display name (":N"); empty when the server could not start.
    const std::string& Name() const { return m_strName; }

private:
    std::unique_ptr<QProcess> m_pServer;
    std::string m_strName;
};

class HeldModifiers
{
public:
    // Presses the left Ctrl, Shift and Alt keys that eModifiers names on the display and waits until the
    // server reports them held.
    HeldModifiers(Qt::KeyboardModifiers eModifiers, const std::string& strDisplay);
    ~HeldModifiers();
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

    // False when the display cannot be opened or has no XTest extension (nothing was pressed).
    bool IsHeld() const { return m_bHeld; }

private:
    struct SConnection;
    std::unique_ptr<SConnection> m_pConnection;
    std::vector<unsigned int> m_vKeyCodes;
    bool m_bHeld = false;
};

// Holds the key of an X keysym (such as XK_space) pressed on the display while it lives, its automatic
// repeat off meanwhile, so that the program sees one press and, when the object goes, one release.
class HeldKey
{
public:
    HeldKey(unsigned long uiKeySym, const std::string& strDisplay);
    ~HeldKey();
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

    // False when the display cannot be opened, has no XTest extension or no key for the keysym.
    bool IsHeld() const { return m_uiKeyCode != 0; }

private:
    void* m_pDisplay = nullptr;
    unsigned int m_uiKeyCode = 0;
};

// Presses and releases the key of the X keysym on the display, the Ctrl, Shift and Alt keys that
// eModifiers names held around it, as a person types it: whichever window has the keyboard focus gets it.
// False when the display cannot be opened, has no XTest extension or no key for the keysym.
bool TapKey(const std::string& strDisplay, unsigned long uiKeySym,
            Qt::KeyboardModifiers eModifiers = Qt::NoModifier);

// The longest a test waits for the program to take a pointer event that the X server has sent it.
constexpr int c_nPointerWaitMs = 10000;

// The pointer of a display moved and its buttons pressed on the X server through XTest, as a person's
// mouse would: every client sees the motion and the held button, and a program that warps the pointer
// (QCursor::setPos) gets the motion that follows with the button still held. Buttons still held are
// released when the object goes. MoveTo, Press and Release return once the server has taken the call;
// the program under test still has to process its events. The ...AndWait forms then process events
// until the test's own program has taken the event, as a person's next step follows what the screen
// showed of the last: the server's events come to the program's windows some time later, more so on a
// loaded machine, and one still on its way arrives in the middle of whatever the test does next.
class XTestPointer
{
public:
    explicit XTestPointer(const std::string& strDisplay);
    ~XTestPointer();
    XTestPointer(const XTestPointer&) = delete;
    XTestPointer& operator=(const XTestPointer&) = delete;

    // False when the display cannot be opened or has no XTest extension.
    bool IsOpen() const;
    // Global screen coordinates.
    void MoveTo(int nX, int nY);
    // 1 left, 2 middle, 3 right.
    void Press(unsigned int nButton);
    void Release(unsigned int nButton);
    // Where the server has the pointer now.
    void Position(int& nX, int& nY) const;

    // Moves the pointer and waits until a pointer move has reached one of the program's windows since the
    // call and the last one to reach them is at the point. A pointer already there is first moved one
    // pixel aside, and that move waited for too: the server sends no motion for a move to where the
    // pointer is, and Qt drops a motion to where it last saw the pointer, so that a move aside and back
    // that reached the program together would come as no move at all.
    bool MoveToAndWait(int nX, int nY, int nMs = c_nPointerWaitMs);
    // Presses (releases) the button and waits until one more press (release) has reached the program's
    // windows.
    bool PressAndWait(unsigned int nButton, int nMs = c_nPointerWaitMs);
    bool ReleaseAndWait(unsigned int nButton, int nMs = c_nPointerWaitMs);
    // A click at the point: the move there, then PressAndWait, with the press taken at the point, and
    // ReleaseAndWait. The press tells that the program has the pointer there (Qt gives a press at a new
    // place a move first), which the move itself cannot: Qt drops a motion to where it last saw the
    // pointer.
    bool ClickAndWait(int nX, int nY, unsigned int nButton = 1, int nMs = c_nPointerWaitMs);
    // Processes events until the last pointer move that reached the program's windows is at the point
    // (a move of the program's own, such as the one of a warp, included).
    bool WaitForProgramAt(int nX, int nY, int nMs = c_nPointerWaitMs);

private:
    struct SConnection;
    class CDeliveries;
    std::unique_ptr<SConnection> m_pConnection;
    std::unique_ptr<CDeliveries> m_pDeliveries;
    std::vector<unsigned int> m_vHeld;
};

// Waits up to nMs milliseconds for a shown top-level window of the display whose title is strTitle.
bool WaitForWindow(const std::string& strDisplay, const std::string& strTitle, int nMs);
// Waits up to nMs milliseconds until no shown top-level window of the display has the title strTitle.
bool WaitForWindowGone(const std::string& strDisplay, const std::string& strTitle, int nMs);
// The titles of the display's shown top-level windows, for a test's failure message.
std::vector<std::string> ShownWindowTitles(const std::string& strDisplay);
// Gives the shown top-level window titled strTitle the keyboard focus and types one key into it (an X
// key symbol, such as XK_Return) through XTest. False when there is no such window.
bool TypeKeyInWindow(const std::string& strDisplay, const std::string& strTitle, unsigned long ulKeySym);
// Asks every shown top-level window of the display to close, as a window manager's close button does
// (the WM_DELETE_WINDOW message); with strTitle only those of that title. Answers how many were asked.
int CloseTopLevelWindows(const std::string& strDisplay, const std::string& strTitle = std::string());
} // namespace dvtest
