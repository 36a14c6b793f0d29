#pragma once
// The short form of the application-services object that the model's command sources use: null while
// none is published (tests, tools). What the model tells the views goes through CModelViewNotices.
//
// Threading: as OrlSysApp: GUI thread, except console output.

#include "framework/OrlSysApp.h"

namespace dvmodel
{
inline OrlSysApp* App()
{
    return OrlSysApp::m_pOrlSysApp;
}
} // namespace dvmodel
