#pragma once
// The keys the application says are held: Ctrl, Alt, Shift and the action key (space). None is held
// without an application (tests, tools).
//
// Threading: GUI thread only.

#include "model/services/AppServices.h"

// What the application's key query answers; false without an application.
inline bool KeyHeld(bool (OrlSysApp::*pfnDown)())
{
    OrlSysApp* pApp = dvmodel::App();
    return pApp != nullptr && (pApp->*pfnDown)();
}

inline bool CtrlHeld()
{
    return KeyHeld(&OrlSysApp::IsCtrlDown);
}

inline bool AltHeld()
{
    return KeyHeld(&OrlSysApp::IsAltDown);
}

inline bool ShiftHeld()
{
    return KeyHeld(&OrlSysApp::IsShiftDown);
}

inline bool ActionKeyHeld()
{
    return KeyHeld(&OrlSysApp::IsActionKeyDown);
}
