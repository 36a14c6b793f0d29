// The libFuzzer program of every target: one program, called by the name of a target's link to it
// (fuzz_<name>), runs that target. A broken round trip aborts with its message, so that libFuzzer keeps
// the input as a crash.

#include "fuzz/FuzzTargets.h"

#include "framework/OrlSysApp.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Application services that keep quiet: readers warn about every damaged input.
class CQuietSysApp : public OrlSysApp
{
public:
    using OrlSysApp::PrintToConsole;
    void PrintToConsole(const std::string& /*text*/) const override {}
    bool IsGuiSuppressed() const override { return true; }
};

const SFuzzTarget* g_pTarget = nullptr;

// The target that a program name stands for: the file name after its last "/", less "fuzz_".
std::string TargetOfProgram(const char* szProgram)
{
    std::string strName = szProgram != nullptr ? szProgram : "";
    const std::size_t uiSlash = strName.rfind('/');
    if (uiSlash != std::string::npos)
        strName.erase(0, uiSlash + 1);
    const std::string strPrefix = "fuzz_";
    if (strName.compare(0, strPrefix.size(), strPrefix) == 0)
        strName.erase(0, strPrefix.size());
    return strName;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    static CQuietSysApp s_cSysApp;
    OrlSysApp::m_pOrlSysApp = &s_cSysApp;
    const std::string strTarget = TargetOfProgram(*pArgc > 0 ? (*pArgv)[0] : nullptr);
    g_pTarget = FindFuzzTarget(strTarget);
    if (g_pTarget == nullptr)
    {
        std::fprintf(stderr,
                     "no fuzz target named \"%s\": run this program by a target's link, fuzz_<target>\n",
                     strTarget.c_str());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    try
    {
        g_pTarget->m_pEntry(pData, nSize);
    }
    catch (const std::exception& cFailure)
    {
        std::fprintf(stderr, "fuzz_%s: %s\n", g_pTarget->m_szName, cFailure.what());
        std::abort();
    }
    return 0;
}
