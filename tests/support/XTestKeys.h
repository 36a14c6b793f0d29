#pragma once
// Keys pressed and released at the X server through its XTest extension, as a keyboard would press
// them, so that they reach the focused window as real key events (QTest's events never reach the
// keyboard state that the program's services query). The test display must be the one the
// application shows its windows on.

namespace dvtest
{
// The key symbol of the space bar.
constexpr unsigned long c_ulSpaceKey = 0x20;

// Presses (bPress) or releases the key of the key symbol and waits until the server took the event.
// False without a display, without the extension or for a symbol that no key of the keyboard carries.
bool SendKeyThroughServer(unsigned long ulKeySymbol, bool bPress);
} // namespace dvtest
