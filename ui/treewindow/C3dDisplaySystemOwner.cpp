/*
 * Sends error and warning lines to the application's console, with a tag put before the text;
 * while no application object exists the text is dropped.
 */
#include "ui/treewindow/C3dDisplaySystemOwner.h"

#include "framework/OrlSysApp.h"

void C3dDisplaySystemOwner::PrintError(const std::string& strText) const
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->PrintToConsole("<error>" + strText);
}

void C3dDisplaySystemOwner::PrintWarning(const std::string& strText) const
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    if (pApp != nullptr)
        pApp->PrintToConsole("<warning>" + strText);
}
