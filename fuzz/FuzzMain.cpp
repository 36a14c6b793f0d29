// The libFuzzer program of one target, chosen by DV_FUZZ_TARGET at build time. A broken round trip
// aborts with its message, so that libFuzzer keeps the input as a crash.

#include "fuzz/FuzzTargets.h"

#include "framework/OrlSysApp.h"

#include <cstdio>
#include <cstdlib>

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
} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    static CQuietSysApp s_cSysApp;
    OrlSysApp::m_pOrlSysApp = &s_cSysApp;
    g_pTarget = FindFuzzTarget(DV_FUZZ_TARGET);
    if (g_pTarget == nullptr)
    {
        std::fprintf(stderr, "no fuzz target named %s\n", DV_FUZZ_TARGET);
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
        std::fprintf(stderr, "%s: %s\n", DV_FUZZ_TARGET, cFailure.what());
        std::abort();
    }
    return 0;
}
