/*
 * Estimates how many cores other processes keep busy and turns that into a thread count. On Linux,
 * DefaultTeamSize compares two samples of the machine's and this process's CPU seconds, stores the
 * difference per second of wall time in one process-wide state, and hands it to TeamForLoad. The
 * first call has no earlier sample to compare with, so it gets the full team. ReadMachineTicks and
 * TeamForLoad touch no shared state.
 */
#include "platform/threads/CoreBudget.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace dvthreads
{
bool ReadMachineTicks(const char* szProcStat, std::uint64_t& uiBusy, std::uint64_t& uiTotal)
{
    if (szProcStat == nullptr)
    {
        return false;
    }
    // The aggregate line comes first: "cpu" followed by blanks (the per-core lines are "cpu0", ...).
    const char* szLine = szProcStat;
    // szLine[3] is read only after "cpu" has matched, so it is at worst the terminator.
    while (!(std::strncmp(szLine, "cpu", 3) == 0 && (szLine[3] == ' ' || szLine[3] == '\t')))
    {
        szLine = std::strchr(szLine, '\n');
        if (szLine == nullptr)
        {
            return false;
        }
        ++szLine;
    }
    // user nice system idle iowait irq softirq steal (later fields, guest time, are inside user and nice)
    std::uint64_t auiField[8] = {};
    const char* szAt = szLine + 3;
    int nRead = 0;
    for (; nRead < 8; ++nRead)
    {
        char* szEnd = nullptr;
        const unsigned long long ullValue = std::strtoull(szAt, &szEnd, 10);
        // strtoull skips line breaks as blanks, so a field that would start at the newline ends
        // the reading here; otherwise a short line could run on into the next one.
        if (szEnd == szAt || *szAt == '\n')
        {
            break;
        }
        auiField[nRead] = ullValue;
        szAt = szEnd;
    }
    // The first four fields reach as far as idle, without which there is no total; later ones that
    // are absent count as zero.
    if (nRead < 4)
    {
        return false;
    }
    uiBusy = auiField[0] + auiField[1] + auiField[2] + auiField[5] + auiField[6] + auiField[7];
    uiTotal = uiBusy + auiField[3] + auiField[4];
    return true;
}

int TeamForLoad(int nCores, double dOtherBusyCores)
{
    const int nMost = std::max(1, nCores);
    const int nLeast = std::min(nMost, c_nLeastDefaultTeam);
    // The difference of two separately read clocks can come out slightly negative, which means no
    // other load.
    if (!std::isfinite(dOtherBusyCores) || dOtherBusyCores <= 0.0)
    {
        return nMost;
    }
    const double dFree = static_cast<double>(nMost) - dOtherBusyCores;
    const int nFree =
        dFree <= 0.0 ? 0 : static_cast<int>(std::lround(std::min(dFree, static_cast<double>(nMost))));
    // With 16 cores and 5.4 busy, 10.6 are free and the team is 11; with 8 cores and 6.5 busy, 1.5
    // rounds to 2 and is raised to 4.
    return std::clamp(nFree, nLeast, nMost);
}

#if defined(__linux__)
namespace
{
struct SSample
{
    double m_dWall = 0.0;    // seconds, steady clock
    double m_dMachine = 0.0; // busy seconds of every core together
    double m_dOwn = 0.0;     // CPU seconds of this process
};

double WallSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool TakeSample(SSample& sSample)
{
    std::FILE* pFile = std::fopen("/proc/stat", "re");
    if (pFile == nullptr)
    {
        return false;
    }
    // Only the start of the file is needed, as the aggregate line comes first; one byte stays free
    // for the terminator.
    char acText[512];
    const std::size_t nRead = std::fread(acText, 1, sizeof(acText) - 1, pFile);
    std::fclose(pFile);
    acText[nRead] = '\0';
    std::uint64_t uiBusy = 0;
    std::uint64_t uiTotal = 0;
    const long nTicks = sysconf(_SC_CLK_TCK);
    rusage sUsage{};
    if (!ReadMachineTicks(acText, uiBusy, uiTotal) || nTicks <= 0 || getrusage(RUSAGE_SELF, &sUsage) != 0)
    {
        return false;
    }
    sSample.m_dWall = WallSeconds();
    // Dividing by the ticks per second gives the same unit as the process's own time, so the two
    // can be subtracted.
    sSample.m_dMachine = static_cast<double>(uiBusy) / static_cast<double>(nTicks);
    sSample.m_dOwn = static_cast<double>(sUsage.ru_utime.tv_sec + sUsage.ru_stime.tv_sec) +
                     1e-6 * static_cast<double>(sUsage.ru_utime.tv_usec + sUsage.ru_stime.tv_usec);
    return true;
}

// The measurement's state, for the whole process: the previous sample and the cores that other work kept
// busy over the last window.
struct SBudget
{
    // Guards every member but m_dOtherBusy, which is atomic because callers that miss the lock
    // still read it.
    std::mutex m_cMutex;
    bool m_bHasSample = false;
    // Once set it stays set: no later call tries to sample again.
    bool m_bUnreadable = false;
    SSample m_sLast;
    std::atomic<double> m_dOtherBusy{0.0};
};

SBudget& Budget()
{
    static SBudget s_sBudget;
    return s_sBudget;
}
} // namespace

int DefaultTeamSize(int nCores)
{
    SBudget& sBudget = Budget();
    std::unique_lock<std::mutex> cLock(sBudget.m_cMutex, std::try_to_lock);
    // Ownership is tested first, since the members after it may be read only under the lock.
    if (cLock.owns_lock() && !sBudget.m_bUnreadable &&
        (!sBudget.m_bHasSample || WallSeconds() - sBudget.m_sLast.m_dWall >= c_dLeastWindowSeconds))
    {
        SSample sNow;
        if (!TakeSample(sNow))
        {
            sBudget.m_bUnreadable = true;
            sBudget.m_dOtherBusy.store(0.0);
        }
        else
        {
            if (sBudget.m_bHasSample)
            {
                // At least c_dLeastWindowSeconds by the test above, so the division is sound. Over
                // 0.5 s, 3 busy seconds of which 1 is our own give 4 other cores.
                const double dWindow = sNow.m_dWall - sBudget.m_sLast.m_dWall;
                const double dOther = ((sNow.m_dMachine - sBudget.m_sLast.m_dMachine) -
                                       (sNow.m_dOwn - sBudget.m_sLast.m_dOwn)) /
                                      dWindow;
                sBudget.m_dOtherBusy.store(dOther);
            }
            sBudget.m_sLast = sNow;
            sBudget.m_bHasSample = true;
        }
    }
    return TeamForLoad(nCores, sBudget.m_dOtherBusy.load());
}
#else
int DefaultTeamSize(int nCores)
{
    return std::max(1, nCores);
}
#endif
} // namespace dvthreads
