#pragma once
// The items [0, n) of one loop shared out among a team whose items differ much in cost, where a few items
// may cost as much as hundreds of others and lie side by side. Each thread starts on its own block of
// equal size, the same block whenever the loop has the same count and team, so that it finds the items'
// memory in its own cache and the allocator's arena it used before; it takes its block's items one at a
// time from the front. A thread whose block is done takes the back half of the block with most items
// left (its owner's or another taker's), and so on until no block holds an item. A shared counter would
// instead either hand out items one by one through one contended line or in chunks that gather the
// costly items together.
//
// Which thread runs which item follows the threads' timing: the loop's body must give the same results
// whichever thread runs an item, and in whatever order the items run.
//
// A block is one 64-bit word (the next item in its low half, the end in its high half): a loop holds at
// most c_uiMostItems items.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace dvthreads
{
class CStealingRanges
{
public:
    static constexpr std::size_t c_uiMostItems = UINT32_MAX;

    // Shares uiCount items (at most c_uiMostItems) out among nThreads blocks. One thread, while no
    // thread takes items (before the team's barrier).
    void Reset(std::size_t uiCount, int nThreads);

    // The next item for thread nThread (0 .. the team's size - 1): its block's front, or the front of the
    // half it took from another block. False when no block holds an item.
    bool Next(int nThread, std::size_t& uiItem);

private:
    struct alignas(64) SBlock
    {
        std::atomic<std::uint64_t> m_uiRange{0};
    };

    // Moves the back half of the fullest block into the empty block of nThread; false when every block
    // is empty.
    bool Steal(int nThread);

    std::unique_ptr<SBlock[]> m_pBlocks;
    int m_nBlocks = 0;
    int m_nCapacity = 0;
};
} // namespace dvthreads
