/*
 * Merges bounding boxes and hashes arrays into sample keys, using other threads when there is
 * enough data. MakeKeys returns with its keys set, while CKeysBehind may still be hashing until
 * Wait returns. The arrays and key slots are only pointed to, so they must stay alive until then.
 */
#include "export/alembic/AlembicSampleArrays.h"

#include "platform/alembic/AbcDigest.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace dvabcexport
{
void SBox::Add(const OrlVec3& vecPoint)
{
    const double adPoint[3] = {vecPoint.x, vecPoint.y, vecPoint.z};
    for (int i = 0; i < 3; ++i)
    {
        // On a tie std::min and std::max keep their first argument, so of 0.0 and -0.0 the earlier
        // stays.
        m_adBox[i] = std::min(m_adBox[i], adPoint[i]);
        m_adBox[3 + i] = std::max(m_adBox[3 + i], adPoint[i]);
    }
}

void SBox::Add(const SBox& sLater)
{
    for (int i = 0; i < 3; ++i)
    {
        m_adBox[i] = std::min(m_adBox[i], sLater.m_adBox[i]);
        m_adBox[3 + i] = std::max(m_adBox[3 + i], sLater.m_adBox[3 + i]);
    }
}

SBox Join(const std::vector<SBox>& vPieces)
{
    SBox sOut;
    for (const SBox& sPiece : vPieces)
        sOut.Add(sPiece);
    return sOut;
}

void MakeKeys(const std::vector<SKeyJob>& vJobs)
{
    const auto nJobs = static_cast<long long>(vJobs.size());
    std::size_t uiBytes = 0;
    for (const SKeyJob& sJob : vJobs)
        uiBytes += sJob.m_nBytes;
#pragma omp parallel for schedule(dynamic, 1) if (nJobs > 1 && uiBytes >= c_nTeamKeyBytes)
    for (long long n = 0; n < nJobs; ++n)
    {
        const SKeyJob& sJob = vJobs[static_cast<std::size_t>(n)];
        sJob.m_pKey->Set(dvabc::Murmur3x64_128(sJob.m_pData, sJob.m_nBytes, 0));
    }
}
namespace
{
void MakeKeysHere(const std::vector<SKeyJob>& vJobs)
{
    for (const SKeyJob& sJob : vJobs)
        sJob.m_pKey->Set(dvabc::Murmur3x64_128(sJob.m_pData, sJob.m_nBytes, 0));
}
} // namespace

CKeysBehind::CKeysBehind(std::vector<SKeyJob> vJobs) : m_vJobs(std::move(vJobs))
{
    std::size_t uiBytes = 0;
    for (const SKeyJob& sJob : m_vJobs)
        uiBytes += sJob.m_nBytes;
    if (uiBytes < c_nTeamKeyBytes)
        return;
    try
    {
        m_cThread = std::thread([this]() { MakeKeysHere(m_vJobs); });
    }
    catch (const std::system_error&)
    {
        // Wait makes the keys.
    }
}

CKeysBehind::~CKeysBehind()
{
    // Destroying a std::thread that is still joinable would end the program, so it is joined here.
    Wait();
}

void CKeysBehind::Wait()
{
    // After a join the thread is no longer joinable, so without this flag a second call, such as
    // the destructor's, would hash everything again.
    if (m_bDone)
        return;
    if (m_cThread.joinable())
        m_cThread.join();
    else
        MakeKeysHere(m_vJobs);
    m_bDone = true;
}
} // namespace dvabcexport
