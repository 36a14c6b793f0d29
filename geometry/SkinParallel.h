#pragma once
// The data-parallel loop of the skin operations: one call per index on the OpenMP pool, statically
// scheduled, on a team of the calling thread's team size (omp_get_max_threads, which a caller that
// computes on fewer threads sets with CLoopThreads). Small counts, a team size of one and loops started
// inside a parallel region run on the calling thread alone, without opening a region. The body must write
// only what belongs to its own index, so that the result does not depend on the number of threads.

#include "framework/HugePages.h"
#include "platform/threads/RegionErrors.h"

#include <omp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dvskin
{
// Below this count a loop is not worth the threads.
constexpr std::size_t c_uiParallelThreshold = 4096;

// True when a loop over uiCount items is worth a team: enough items, a team size above one and no
// enclosing parallel region.
inline bool WorthThreads(std::size_t uiCount)
{
    return uiCount >= c_uiParallelThreshold && omp_in_parallel() == 0 && omp_get_max_threads() > 1;
}

template <typename TBody>
void ParallelFor(std::size_t uiCount, const TBody& fnBody)
{
    if (!WorthThreads(uiCount))
    {
        for (std::size_t i = 0; i < uiCount; ++i)
        {
            fnBody(i);
        }
        return;
    }
    const std::int64_t nCount = static_cast<std::int64_t>(uiCount);
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(static)
    for (std::int64_t i = 0; i < nCount; ++i)
    {
        cErrors.Run([&] { fnBody(static_cast<std::size_t>(i)); });
    }
    cErrors.Rethrow();
}

// The same for loops whose items differ much in cost (one skin, batch or chunk each): the items go one
// at a time to whichever thread is free, from the first count on. The body must write only what belongs
// to its own item.
template <typename TBody>
void ParallelForEach(std::size_t uiCount, const TBody& fnBody)
{
    const std::int64_t nCount = static_cast<std::int64_t>(uiCount);
    const bool bTeam = uiCount > 1 && omp_in_parallel() == 0 && omp_get_max_threads() > 1;
    dvthreads::CRegionErrors cErrors;
#pragma omp parallel for schedule(dynamic, 1) if (bTeam)
    for (std::int64_t i = 0; i < nCount; ++i)
    {
        cErrors.Run([&] { fnBody(static_cast<std::size_t>(i)); });
    }
    cErrors.Rethrow();
}

// Gives vValues room for uiCount elements without writing it: its pages are faulted in only when used.
// The room asks for huge pages where the system grants them on request. The elements held are unchanged.
template <typename T>
void ReserveUntouched(std::vector<T>& vValues, std::size_t uiCount)
{
    if (uiCount <= vValues.capacity())
    {
        return;
    }
    vValues.reserve(uiCount);
    AdviseHugePages(vValues.data() + vValues.size(), vValues.data() + vValues.capacity());
}

// Below this many pages a touch is not worth the threads: a page's fault costs as much as thousands of
// loop items.
constexpr std::size_t c_uiTouchThreshold = 64;

// Writes one byte of every page of the room between the elements held and element uiCount (no further
// than the capacity) on the team, so that the resize or appends that follow do not fault the pages in one
// at a time on one thread.
template <typename T>
void TouchRoom(std::vector<T>& vValues, std::size_t uiCount)
{
    if (uiCount > vValues.capacity())
    {
        uiCount = vValues.capacity();
    }
    if (uiCount <= vValues.size())
    {
        return;
    }
    unsigned char* pBegin = reinterpret_cast<unsigned char*>(vValues.data() + vValues.size());
    unsigned char* pEnd = reinterpret_cast<unsigned char*>(vValues.data() + uiCount);
    constexpr std::size_t c_uiPage = 4096;
    const std::size_t uiPages = (static_cast<std::size_t>(pEnd - pBegin) + c_uiPage - 1) / c_uiPage;
    const std::int64_t nPages = static_cast<std::int64_t>(uiPages);
    const bool bTeam = uiPages >= c_uiTouchThreshold && omp_in_parallel() == 0 && omp_get_max_threads() > 1;
#pragma omp parallel for schedule(static) if (bTeam)
    for (std::int64_t i = 0; i < nPages; ++i)
    {
        *static_cast<volatile unsigned char*>(pBegin + static_cast<std::size_t>(i) * c_uiPage) = 0;
    }
}

// Gives vValues room for uiCount elements and writes one byte of every page of the new room on the team
// (ReserveUntouched, then TouchRoom over the whole capacity). The elements held are unchanged.
template <typename T>
void ReserveTouched(std::vector<T>& vValues, std::size_t uiCount)
{
    if (uiCount <= vValues.capacity())
    {
        return;
    }
    ReserveUntouched(vValues, uiCount);
    TouchRoom(vValues, vValues.capacity());
}

// Sets the calling thread's team size for the parallel regions it opens without a thread count (those of
// the skin operations) while it lives, and restores the earlier size. A computation that runs on fewer
// threads than the pool holds so keeps its skin loops to its own thread count.
class CLoopThreads
{
public:
    explicit CLoopThreads(int nThreads) : m_nKept(omp_get_max_threads())
    {
        omp_set_num_threads(nThreads > 1 ? nThreads : 1);
    }
    ~CLoopThreads() { omp_set_num_threads(m_nKept); }
    CLoopThreads(const CLoopThreads&) = delete;
    CLoopThreads& operator=(const CLoopThreads&) = delete;

private:
    int m_nKept;
};
} // namespace dvskin
