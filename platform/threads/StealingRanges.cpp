/*
 * Hands out loop items from one range per thread, each packed in an atomic word so that a single
 * compare-and-swap changes begin and end together. After Reset, each thread calls Next until it
 * returns false. Next takes from the thread's own range and calls Steal when that is empty.
 */
#include "platform/threads/StealingRanges.h"

#include <algorithm>

namespace dvthreads
{
namespace
{
constexpr std::uint64_t Pack(std::uint64_t uiBegin, std::uint64_t uiEnd)
{
    return uiBegin | (uiEnd << 32);
}
constexpr std::uint32_t Begin(std::uint64_t uiRange)
{
    return static_cast<std::uint32_t>(uiRange);
}
constexpr std::uint32_t End(std::uint64_t uiRange)
{
    return static_cast<std::uint32_t>(uiRange >> 32);
}
} // namespace

void CStealingRanges::Reset(std::size_t uiCount, int nThreads)
{
    const int nBlocks = std::max(1, nThreads);
    // The array only grows; a smaller team reuses it, and m_nBlocks limits which blocks are used.
    if (nBlocks > m_nCapacity)
    {
        m_pBlocks = std::make_unique<SBlock[]>(static_cast<std::size_t>(nBlocks));
        m_nCapacity = nBlocks;
    }
    m_nBlocks = nBlocks;
    const std::uint64_t uiItems = std::min<std::uint64_t>(uiCount, c_uiMostItems);
    const auto uiBlocks = static_cast<std::uint64_t>(nBlocks);
    for (int b = 0; b < nBlocks; ++b)
    {
        const auto ui = static_cast<std::uint64_t>(b);
        // Neighbouring blocks share their bound, so no item is lost or doubled: 10 items on 4
        // blocks give 0-2, 2-5, 5-7 and 7-10, ends excluded.
        m_pBlocks[b].m_uiRange.store(Pack(uiItems * ui / uiBlocks, uiItems * (ui + 1) / uiBlocks),
                                     std::memory_order_relaxed);
    }
}

bool CStealingRanges::Next(int nThread, std::size_t& uiItem)
{
    if (nThread < 0 || nThread >= m_nBlocks)
    {
        return false;
    }
    std::atomic<std::uint64_t>& aRange = m_pBlocks[nThread].m_uiRange;
    for (;;)
    {
        std::uint64_t uiRange = aRange.load(std::memory_order_acquire);
        while (Begin(uiRange) < End(uiRange))
        {
            // A failed exchange reloads uiRange, so the loop tests the range again in case a taker
            // has shortened it.
            if (aRange.compare_exchange_weak(uiRange, Pack(Begin(uiRange) + 1ull, End(uiRange)),
                                             std::memory_order_acq_rel, std::memory_order_acquire))
            {
                uiItem = Begin(uiRange);
                return true;
            }
        }
        // After a successful steal the range is read afresh, as another thread may already have
        // taken part of it.
        if (!Steal(nThread))
        {
            return false;
        }
    }
}

bool CStealingRanges::Steal(int nThread)
{
    for (;;)
    {
        int nFullest = -1;
        std::uint64_t uiFullest = 0;
        std::uint32_t uiMost = 0;
        for (int b = 0; b < m_nBlocks; ++b)
        {
            const std::uint64_t uiRange = m_pBlocks[b].m_uiRange.load(std::memory_order_acquire);
            const std::uint32_t uiLeft = End(uiRange) - std::min(Begin(uiRange), End(uiRange));
            if (b != nThread && uiLeft > uiMost)
            {
                nFullest = b;
                uiFullest = uiRange;
                uiMost = uiLeft;
            }
        }
        if (nFullest < 0)
        {
            return false;
        }
        // The back half, the single item of a block of one included: its owner may be held up.
        const std::uint32_t uiTaken = (uiMost + 1) / 2;
        // A range 10-15 has 5 items left: 3 are taken, the split is 12, the owner keeps 10-12 and
        // this thread gets 12-15.
        const std::uint32_t uiSplit = End(uiFullest) - uiTaken;
        if (m_pBlocks[nFullest].m_uiRange.compare_exchange_strong(uiFullest, Pack(Begin(uiFullest), uiSplit),
                                                                  std::memory_order_acq_rel,
                                                                  std::memory_order_acquire))
        {
            // Only this thread fills its own block, and only while it is empty: a taker that read it
            // before sees the change and fails.
            m_pBlocks[nThread].m_uiRange.store(Pack(uiSplit, End(uiFullest)), std::memory_order_release);
            return true;
        }
        // Another thread changed that block meanwhile: look again.
    }
}
} // namespace dvthreads
