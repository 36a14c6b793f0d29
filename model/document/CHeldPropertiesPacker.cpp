#include "model/document/CHeldPropertiesPacker.h"

#include "framework/OrlXMLInterface.h"

#include <omp.h>

#include <algorithm>
#include <iterator>
#include <system_error>

CHeldPropertiesPacker::CHeldPropertiesPacker() = default;

CHeldPropertiesPacker::~CHeldPropertiesPacker()
{
    if (m_cWorker.joinable())
    {
        {
            std::unique_lock<std::mutex> cLock(m_cMutex);
            m_cChanged.wait(cLock, [this]() { return !m_bBusy; });
            m_bQuit = true;
        }
        m_cChanged.notify_all();
        m_cWorker.join();
    }
}

std::vector<CHeldPropertiesPacker::SPacked> CHeldPropertiesPacker::Start(Batch vBatch, int nThreads)
{
    std::vector<SPacked> vTaken = Take();
    if (!m_cWorker.joinable())
    {
        try
        {
            m_cWorker = std::thread([this]() { Work(); });
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the batch is packed here, after the one taken.
            std::vector<SPacked> vPacked = Pack(vBatch, nThreads);
            vTaken.insert(vTaken.end(), std::make_move_iterator(vPacked.begin()),
                          std::make_move_iterator(vPacked.end()));
            return vTaken;
        }
    }
    {
        const std::lock_guard<std::mutex> cLock(m_cMutex);
        m_vBatch = std::move(vBatch);
        m_nThreads = nThreads;
        m_bBusy = true;
    }
    m_cChanged.notify_all();
    return vTaken;
}

std::vector<CHeldPropertiesPacker::SPacked> CHeldPropertiesPacker::Take()
{
    std::unique_lock<std::mutex> cLock(m_cMutex);
    m_cChanged.wait(cLock, [this]() { return !m_bBusy; });
    std::vector<SPacked> vPacked = std::move(m_vPacked);
    m_vPacked.clear();
    return vPacked;
}

void CHeldPropertiesPacker::Work()
{
    // One thread for every batch: its team of packing threads is made once and serves them all, where a
    // thread per batch would make and tear down a whole team each time.
    std::unique_lock<std::mutex> cLock(m_cMutex);
    for (;;)
    {
        m_cChanged.wait(cLock, [this]() { return m_bBusy || m_bQuit; });
        if (!m_bBusy)
        {
            return;
        }
        Batch vBatch = std::move(m_vBatch);
        m_vBatch.clear();
        const int nThreads = m_nThreads;
        cLock.unlock();
        std::vector<SPacked> vPacked = Pack(vBatch, nThreads, m_vPackers);
        // The copies' documents are let go here, beside the packing, not on the thread that waits.
        vBatch.clear();
        cLock.lock();
        m_vPacked = std::move(vPacked);
        m_bBusy = false;
        m_cChanged.notify_all();
    }
}

std::vector<CHeldPropertiesPacker::SPacked> CHeldPropertiesPacker::Pack(const Batch& vBatch, int nThreads)
{
    std::vector<OrlSnapshotPacker> vPackers;
    return Pack(vBatch, nThreads, vPackers);
}

std::vector<CHeldPropertiesPacker::SPacked>
CHeldPropertiesPacker::Pack(const Batch& vBatch, int nThreads, std::vector<OrlSnapshotPacker>& vPackers)
{
    const int nCount = static_cast<int>(vBatch.size());
    std::vector<SPacked> vPacked(vBatch.size());
    const int nTeam = std::max(1, std::min(nThreads, nCount));
    if (vPackers.size() < static_cast<std::size_t>(nTeam))
    {
        vPackers.resize(static_cast<std::size_t>(nTeam));
    }
    // Each thread packs whole copies of its own into their own slots, with a packer of its own.
#pragma omp parallel num_threads(nTeam) if (nTeam > 1)
    {
        OrlSnapshotPacker& cPacker = vPackers[static_cast<std::size_t>(omp_get_thread_num())];
#pragma omp for schedule(dynamic)
        for (int i = 0; i < nCount; ++i)
        {
            const auto uiAt = static_cast<std::size_t>(i);
            SPacked& sPacked = vPacked[uiAt];
            sPacked.m_cGuid = vBatch[uiAt].first;
            // At the fastest level: every generator keeps its copy, and a load or save makes them all anew.
            sPacked.m_bPacked = cPacker.Pack(*vBatch[uiAt].second, true, sPacked.m_strBlock);
        }
    }
    return vPacked;
}
