#pragma once
// Live keyboard state for the widget tests: keys pressed and released on the X server through XTest, so
// that QGuiApplication::queryKeyboardModifiers (which asks the server, not the events QTest sends) sees
// them. The keys are released when the object goes.

#include <Qt>

#include <vector>

namespace dvtest
{
class HeldModifiers
{
public:
    // Presses the left Ctrl, Shift and Alt keys that eModifiers names and waits until the server reports
    // them.
    explicit HeldModifiers(Qt::KeyboardModifiers eModifiers);
    ~HeldModifiers();
    HeldModifiers(const HeldModifiers&) = delete;
    HeldModifiers& operator=(const HeldModifiers&) = delete;

    // False when the display has no XTest extension (nothing was pressed).
    bool IsHeld() const { return m_bHeld; }

private:
    std::vector<unsigned int> m_vKeyCodes;
    bool m_bHeld = false;
};
} // namespace dvtest
