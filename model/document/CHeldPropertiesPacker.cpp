#include "model/document/CHeldPropertiesPacker.h"

#include "framework/OrlXMLInterface.h"

#include <algorithm>
#include <iterator>
#include <system_error>

CHeldPropertiesPacker::CHeldPropertiesPacker() = default;

CHeldPropertiesPacker::~CHeldPropertiesPacker()
{
    Take();
}

std::vector<CHeldPropertiesPacker::SPacked> CHeldPropertiesPacker::Start(Batch vBatch, int nThreads)
{
    std::vector<SPacked> vTaken = Take();
    m_vBatch = std::move(vBatch);
    const Batch* pBatch = &m_vBatch;
    try
    {
        m_cPacking = std::async(std::launch::async, [pBatch, nThreads]() { return Pack(*pBatch, nThreads); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the batch is packed here, after the one taken.
        std::vector<SPacked> vPacked = Pack(m_vBatch, nThreads);
        m_vBatch.clear();
        vTaken.insert(vTaken.end(), std::make_move_iterator(vPacked.begin()),
                      std::make_move_iterator(vPacked.end()));
    }
    return vTaken;
}

std::vector<CHeldPropertiesPacker::SPacked> CHeldPropertiesPacker::Take()
{
    std::vector<SPacked> vPacked;
    if (m_cPacking.valid())
    {
        vPacked = m_cPacking.get();
    }
    m_vBatch.clear();
    return vPacked;
}

std::vector<CHeldPropertiesPacker::SPacked> CHeldPropertiesPacker::Pack(const Batch& vBatch, int nThreads)
{
    const int nCount = static_cast<int>(vBatch.size());
    std::vector<SPacked> vPacked(vBatch.size());
    const int nTeam = std::max(1, std::min(nThreads, nCount));
    // Each thread packs whole copies of its own into their own slots.
#pragma omp parallel for schedule(dynamic) num_threads(nTeam) if (nTeam > 1)
    for (int i = 0; i < nCount; ++i)
    {
        const auto uiAt = static_cast<std::size_t>(i);
        SPacked& sPacked = vPacked[uiAt];
        sPacked.m_cGuid = vBatch[uiAt].first;
        unsigned int uiSize = 0;
        // At the fastest level: every generator keeps its copy, and a load or save makes them all anew.
        const std::unique_ptr<char[]> pBlock(vBatch[uiAt].second->SaveDataToMemory(uiSize, true, true));
        if (pBlock != nullptr)
        {
            sPacked.m_strBlock.assign(pBlock.get(), uiSize);
            sPacked.m_bPacked = true;
        }
    }
    return vPacked;
}
