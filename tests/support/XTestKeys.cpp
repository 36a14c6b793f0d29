#include "tests/support/XTestKeys.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace dvtest
{
bool SendKeyThroughServer(unsigned long ulKeySymbol, bool bPress)
{
    Display* pDisplay = XOpenDisplay(nullptr);
    if (pDisplay == nullptr)
    {
        return false;
    }
    int nEvent = 0, nError = 0, nMajor = 0, nMinor = 0;
    bool bSent = false;
    const KeyCode uiCode = XKeysymToKeycode(pDisplay, static_cast<KeySym>(ulKeySymbol));
    if (XTestQueryExtension(pDisplay, &nEvent, &nError, &nMajor, &nMinor) && uiCode != 0)
    {
        bSent = XTestFakeKeyEvent(pDisplay, uiCode, bPress ? True : False, CurrentTime) != 0;
        XSync(pDisplay, False);
    }
    XCloseDisplay(pDisplay);
    return bSent;
}
} // namespace dvtest
