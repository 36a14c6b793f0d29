#pragma once
// CHeldPropertiesPacker: packs the held copies of generators (each its element in a document of its own,
// written on the GUI thread) into compressed blocks, on threads of its own while the GUI thread writes
// the next copies. Batches are packed one at a time, in the order they are handed over; each copy is
// packed alone, so the blocks do not depend on the number of threads or their timing. Nothing but the
// packer reads a batch it was given.

#include "framework/OrlGuid.h"

#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class OrlMasterXMLInterface;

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

    CHeldPropertiesPacker();
    // Waits for the batch under way.
    ~CHeldPropertiesPacker();
    CHeldPropertiesPacker(const CHeldPropertiesPacker&) = delete;
    CHeldPropertiesPacker& operator=(const CHeldPropertiesPacker&) = delete;

    // Starts packing the batch on a thread of its own with a team of nThreads; the batch under way, if
    // any, is taken first (see Take) and its blocks are returned. When no thread can be started the
    // batch is packed at once and its blocks follow those.
    std::vector<SPacked> Start(Batch vBatch, int nThreads);
    // Waits for the batch under way and gives its blocks in the batch's order; empty when none is under
    // way.
    std::vector<SPacked> Take();

    // Packs the batch with a team of nThreads on the calling thread; the blocks in the batch's order.
    static std::vector<SPacked> Pack(const Batch& vBatch, int nThreads);

private:
    // The batch under way, kept alive until its blocks are taken.
    Batch m_vBatch;
    std::future<std::vector<SPacked>> m_cPacking;
};
