#include "platform/threads/ThreadWait.h"

#include <omp.h>

#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace dvthreads
{
const char* FindVariable(const char* const* ppEnvironment, const char* szName)
{
    const std::size_t nName = std::strlen(szName);
    for (const char* const* ppEntry = ppEnvironment; ppEntry != nullptr && *ppEntry != nullptr; ++ppEntry)
    {
        if (std::strncmp(*ppEntry, szName, nName) == 0 && (*ppEntry)[nName] == '=')
        {
            return *ppEntry + nName + 1;
        }
    }
    return nullptr;
}

bool NeedsBoundedSpin(const char* const* ppEnvironment)
{
    return FindVariable(ppEnvironment, c_szSpinCountVariable) == nullptr &&
           FindVariable(ppEnvironment, c_szWaitPolicyVariable) == nullptr;
}

int MallocArenaLimit(long nCores)
{
    return static_cast<int>(nCores < 2 ? 2 : nCores > 16 ? 16 : nCores);
}

bool NeedsArenaLimit(const char* const* ppEnvironment)
{
    const char* szTunables = FindVariable(ppEnvironment, c_szTunablesVariable);
    return FindVariable(ppEnvironment, c_szArenaMaxVariable) == nullptr &&
           (szTunables == nullptr || std::strstr(szTunables, c_szArenaMaxTunable) == nullptr);
}

void EndIdleThreads()
{
    // A hard pause ends the threads and joins them: each has run its thread-local destructors on return.
    omp_pause_resource_all(omp_pause_hard);
}
} // namespace dvthreads

#if defined(__linux__)
namespace
{
// Runs before the C++ runtime and the C library's environment are set up: only the loader's arguments,
// malloc and system calls.
void PrepareStart(int /*nArgs*/, char** ppArgs, char** ppEnvironment)
{
    if (ppEnvironment != nullptr && dvthreads::NeedsArenaLimit(ppEnvironment))
    {
        mallopt(M_ARENA_MAX, dvthreads::MallocArenaLimit(sysconf(_SC_NPROCESSORS_ONLN)));
    }
    if (ppArgs == nullptr || ppEnvironment == nullptr || !dvthreads::NeedsBoundedSpin(ppEnvironment))
    {
        return;
    }
    std::size_t nEntries = 0;
    while (ppEnvironment[nEntries] != nullptr)
    {
        ++nEntries;
    }
    auto** ppWith = static_cast<char**>(std::malloc((nEntries + 2) * sizeof(char*)));
    if (ppWith == nullptr)
    {
        return;
    }
    std::memcpy(ppWith, ppEnvironment, nEntries * sizeof(char*));
    ppWith[nEntries] = const_cast<char*>(dvthreads::c_szBoundedSpinEntry);
    ppWith[nEntries + 1] = nullptr;
    execve("/proc/self/exe", ppArgs, ppWith);
    // Not started again (no /proc, or no permission): on with the runtime's default.
    std::free(ppWith);
}
} // namespace

// An entry of the executable's start-up array, which the dynamic loader runs before the constructors of
// the shared libraries, the OpenMP runtime's among them. (Only an executable's array runs; the platform
// library's link options name this symbol so that the linker keeps it.)
extern "C" __attribute__((used, section(".preinit_array"))) void (*const dv_thread_wait_entry)(
    int, char**, char**) = &PrepareStart;
#endif
