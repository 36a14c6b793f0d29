#include "tests/support/XTestInput.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace dvtest
{
namespace
{
// One connection for the test program: XTest changes the server's state, which every client sees.
Display* TestDisplay()
{
    static Display* s_pDisplay = XOpenDisplay(nullptr);
    return s_pDisplay;
}

bool HasXTest(Display* pDisplay)
{
    int nEvent = 0;
    int nError = 0;
    int nMajor = 0;
    int nMinor = 0;
    return pDisplay != nullptr && XTestQueryExtension(pDisplay, &nEvent, &nError, &nMajor, &nMinor);
}

void WaitForModifiers(Qt::KeyboardModifiers eWanted, bool bHeld)
{
    for (int i = 0; i < 200; ++i)
    {
        const Qt::KeyboardModifiers eNow = QGuiApplication::queryKeyboardModifiers() & eWanted;
        if (bHeld ? eNow == eWanted : eNow == Qt::NoModifier)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
} // namespace

HeldModifiers::HeldModifiers(Qt::KeyboardModifiers eModifiers)
{
    Display* pDisplay = TestDisplay();
    if (!HasXTest(pDisplay))
        return;
    const std::pair<Qt::KeyboardModifier, KeySym> aKeys[] = {
        {Qt::ControlModifier, XK_Control_L}, {Qt::ShiftModifier, XK_Shift_L}, {Qt::AltModifier, XK_Alt_L}};
    for (const auto& sKey : aKeys)
    {
        if (!(eModifiers & sKey.first))
            continue;
        const unsigned int nCode = XKeysymToKeycode(pDisplay, sKey.second);
        if (nCode == 0)
            continue;
        XTestFakeKeyEvent(pDisplay, nCode, True, CurrentTime);
        m_vKeyCodes.push_back(nCode);
    }
    XSync(pDisplay, False);
    m_bHeld = true;
    WaitForModifiers(eModifiers, true);
}

HeldModifiers::~HeldModifiers()
{
    Display* pDisplay = TestDisplay();
    if (!m_bHeld || pDisplay == nullptr)
        return;
    for (auto it = m_vKeyCodes.rbegin(); it != m_vKeyCodes.rend(); ++it)
        XTestFakeKeyEvent(pDisplay, *it, False, CurrentTime);
    XSync(pDisplay, False);
    WaitForModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, false);
}
} // namespace dvtest
