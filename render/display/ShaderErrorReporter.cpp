/*
 * Keeps one reporter for the whole process: SetShaderErrorReporter swaps it, and ReportShaderError
 * passes a failure to it or to the console.
 */
#include "render/display/ShaderErrorReporter.h"

#include "framework/OrlSysApp.h"

#include <utility>

namespace
{
FShaderErrorReport& InstalledReporter()
{
    static FShaderErrorReport s_fnReporter;
    return s_fnReporter;
}
} // namespace

FShaderErrorReport SetShaderErrorReporter(FShaderErrorReport fnReporter)
{
    return std::exchange(InstalledReporter(), std::move(fnReporter));
}

int ReportShaderError(const std::string& strMessage, const std::string& strSource)
{
    const OrlSysApp* pApp = OrlSysApp::m_pOrlSysApp;
    const FShaderErrorReport& fnReporter = InstalledReporter();
    // Without an application object nothing is printed, yet the answer is still 1.
    if (!fnReporter || (pApp && pApp->IsGuiSuppressed()))
    {
        if (pApp)
            pApp->PrintToConsole("%s\n", strMessage.c_str());
        return 1;
    }
    return fnReporter(strMessage, strSource);
}
