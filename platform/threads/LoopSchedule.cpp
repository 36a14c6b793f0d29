/*
 * Sets the calling thread's OpenMP schedule to the one a loop names, unless two process-wide
 * atomics hold a forced one, which then replaces both kind and chunk.
 */
#include "platform/threads/LoopSchedule.h"

#include <omp.h>

#include <atomic>

namespace dvthreads
{
namespace
{
// The forced schedule, kind + 1 (0: none forced) and its chunk. Read by any thread that starts a loop.
std::atomic<int> g_nForcedKind{0};
std::atomic<int> g_nForcedChunk{0};

omp_sched_t RuntimeKind(ELoopSchedule eKind)
{
    switch (eKind)
    {
        case ELoopSchedule::DYNAMIC:
            return omp_sched_dynamic;
        case ELoopSchedule::GUIDED:
            return omp_sched_guided;
        case ELoopSchedule::STATIC:
        default:
            return omp_sched_static;
    }
}
} // namespace

void UseLoopSchedule(ELoopSchedule eKind, int nChunk)
{
    const int nForced = g_nForcedKind.load(std::memory_order_acquire);
    if (nForced != 0)
    {
        // Undoes the + 1 of the constructor: a stored 2 is DYNAMIC.
        eKind = static_cast<ELoopSchedule>(nForced - 1);
        nChunk = g_nForcedChunk.load(std::memory_order_relaxed);
    }
    omp_set_schedule(RuntimeKind(eKind), nChunk);
}

CForcedLoopSchedule::CForcedLoopSchedule(ELoopSchedule eKind, int nChunk)
{
    // The chunk goes first and the kind is released after it, so a thread that acquires a nonzero
    // kind also sees its chunk.
    g_nForcedChunk.store(nChunk, std::memory_order_relaxed);
    g_nForcedKind.store(static_cast<int>(eKind) + 1, std::memory_order_release);
}

CForcedLoopSchedule::~CForcedLoopSchedule()
{
    g_nForcedKind.store(0, std::memory_order_release);
}
} // namespace dvthreads
