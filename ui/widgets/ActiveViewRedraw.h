#pragma once
// The interface's one request that the active display system be drawn again.
//
// Threading: GUI thread only.

#include "model/services/AppServices.h"

// Asks the application to redraw its active display system; nothing without an application (tests, tools).
inline void RedrawActiveView()
{
    if (OrlSysApp* pApp = dvmodel::App())
        pApp->RedrawActiveDisplaySystem();
}
