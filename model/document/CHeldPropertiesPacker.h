#pragma once
// CHeldPropertiesPacker: packs the held copies of generators (each its element in a document of its own,
// written on the GUI thread) into compressed blocks, on threads of its own while the GUI thread writes
// the next copies. Batches are packed one at a time, in the order they are handed over; each copy is
// packed alone, so the blocks do not depend on the number of threads or their timing. Nothing but the
// packer reads a batch it was given.

#include "framework/OrlGuid.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class OrlMasterXMLInterface;
class OrlSnapshotPacker;

// One packed copy of a generator: its block, or no block when it could not be packed.
struct SHeldPropertiesBlock
{
    ORL_GUID m_cGuid{};
    bool m_bPacked = false;
    std::string m_strBlock;
};

class CHeldPropertiesPacker
{
public:
    using Batch = std::vector<std::pair<ORL_GUID, std::unique_ptr<OrlMasterXMLInterface>>>;
    using SPacked = SHeldPropertiesBlock;

    // The copies of a batch handed over at once. Each hand-over waits for the batch before it, whose
    // team ends when its slowest thread does; on a busy machine a team of 128 copies kept the writing
    // thread waiting longer than it took to write them (a load of 10,000 generators waited about 330 ms
    // to 190 ms of writing). A batch of elements of a large generator takes a few megabytes per hundred
    // copies before it is packed.
    static constexpr std::size_t c_uiBatchCopies = 512;

    CHeldPropertiesPacker();
    // Waits for the batch under way and ends the packing thread.
    ~CHeldPropertiesPacker();
    CHeldPropertiesPacker(const CHeldPropertiesPacker&) = delete;
    CHeldPropertiesPacker& operator=(const CHeldPropertiesPacker&) = delete;

    // Starts packing the batch on the packer's thread (one for the packer's life) with a team of
    // nThreads; the batch under way, if any, is taken first (see Take) and its blocks are returned. When
    // no thread can be started the batch is packed at once and its blocks follow those.
    std::vector<SPacked> Start(Batch vBatch, int nThreads);
    // Waits for the batch under way and gives its blocks in the batch's order; empty when none is under
    // way.
    std::vector<SPacked> Take();

    // Packs the batch with a team of nThreads on the calling thread; the blocks in the batch's order.
    static std::vector<SPacked> Pack(const Batch& vBatch, int nThreads);
    // The same with the packers of the team's threads kept in vPackers (grown as needed) for the next
    // batch.
    static std::vector<SPacked> Pack(const Batch& vBatch, int nThreads,
                                     std::vector<OrlSnapshotPacker>& vPackers);

private:
    void Work();

    std::thread m_cWorker;
    std::mutex m_cMutex;
    std::condition_variable m_cChanged;
    // Under the mutex: the batch handed over, its team, the blocks of the last batch packed, whether a
    // batch is under way and whether the thread is to end.
    Batch m_vBatch;
    int m_nThreads = 1;
    std::vector<SPacked> m_vPacked;
    // The packing thread's team's packers, kept from batch to batch (only that thread touches them).
    std::vector<OrlSnapshotPacker> m_vPackers;
    bool m_bBusy = false;
    bool m_bQuit = false;
};
