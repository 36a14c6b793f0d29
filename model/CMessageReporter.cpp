/*
 * Files each report under the calling OpenMP thread's number, in an outer vector sized once at
 * construction, so threads with different numbers append to different lists. GetNewReports joins
 * the lists into a copy and leaves them filled until Clear.
 */
#include "model/CMessageReporter.h"

#include <omp.h>

#include <cstddef>

CMessageReporter::CMessageReporter() : m_vThreadReports(static_cast<size_t>(omp_get_max_threads())) {}

void CMessageReporter::ReportNew(EMessage eId, SMessageReporterObject* pObject)
{
    const size_t nThread = static_cast<size_t>(omp_get_thread_num());
    if (nThread < m_vThreadReports.size())
    {
        m_vThreadReports[nThread].push_back(SNewReport{eId, pObject});
        return;
    }
    // A thread numbered beyond the count known at construction (the thread count was raised since)
    // shares one list under a lock.
#pragma omp critical(MessageReporterOverflow)
    m_vOverflowReports.push_back(SNewReport{eId, pObject});
}

std::vector<CMessageReporter::SNewReport> CMessageReporter::GetNewReports() const
{
    std::vector<SNewReport> vReports;
    for (const std::vector<SNewReport>& vThread : m_vThreadReports)
    {
        vReports.insert(vReports.end(), vThread.begin(), vThread.end());
    }
    // Overflow reports come last, whatever moment they were made.
    vReports.insert(vReports.end(), m_vOverflowReports.begin(), m_vOverflowReports.end());
    return vReports;
}

void CMessageReporter::Clear()
{
    for (std::vector<SNewReport>& vThread : m_vThreadReports)
    {
        // Only the inner lists are emptied; the outer vector keeps its size, which ReportNew needs
        // for its thread index.
        vThread.clear();
    }
    m_vOverflowReports.clear();
}
