#pragma once
// Short forms of the application-services calls that the model's command sources make. Each answers null
// or does nothing while no application-services object is published (tests, tools).
//
// Threading: as OrlSysApp: GUI thread, except console output.

#include "framework/OrlSysApp.h"

namespace dvmodel
{
inline OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}

// The active view is drawn again on the next idle pass.
inline void RedrawActiveView()
{
    if (App() != nullptr)
    {
        App()->RedrawActiveDisplaySystem();
    }
}
} // namespace dvmodel
