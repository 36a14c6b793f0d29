#pragma once
// CPropertyBarHost: what the property bar asks of the window that docks it, beyond the application
// services: the active document window's model and its wind and light objects, and the commands of the
// start panel that belong to the main window. The main window implements it and installs itself.
//
// Threading: GUI thread only.

#include <string>

class CTreeModel;
class OrlSandboxIcon;

class CPropertyBarHost
{
public:
    // The start panel's commands that the main window runs.
    enum ECommand
    {
        COMMAND_AMBIENT_OCCLUSION,
        COMMAND_EXPORT,
        COMMAND_NEW,
        COMMAND_OPEN,
        COMMAND_BROWSE_SAMPLES,
        COMMAND_PREFERENCES,
        COMMAND_WIND_WIZARD
    };

    virtual ~CPropertyBarHost() = default;

    // The model of the active document window; null when none is open.
    virtual CTreeModel* GetActivePropertyModel() = 0;
    // The active document window's wind and light objects; null when none is open.
    virtual OrlSandboxIcon* GetActiveWind() = 0;
    virtual OrlSandboxIcon* GetActiveLight() = 0;
    virtual void RunPropertyBarCommand(ECommand eCommand) = 0;
    // Opens a web page (or a local file's address) in the system's browser.
    virtual void OpenPropertyBarUrl(const std::string& strUrl) = 0;
};
