#include "model/document/CMessageReporter.h"

#include "model/node/CNode.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <set>

int CMessageReporter::m_eWindowStyle = 0;
bool CMessageReporter::m_bFullMessage = true;

namespace
{

// A small number of the calling thread's own, given on its first report and given back when the thread
// ends: no two threads that live at the same time share one, whether they are workers of an OpenMP team
// (of any team: a plain thread's own region numbers its workers from 0 again) or plain threads. The
// smallest free number is given first, so the numbers stay below the number of reporting threads.
class CReportingThread
{
public:
    CReportingThread()
    {
        const std::lock_guard<std::mutex> cLock(Mutex());
        std::set<size_t>& setFree = Free();
        if (setFree.empty())
        {
            m_nNumber = Next()++;
        }
        else
        {
            m_nNumber = *setFree.begin();
            setFree.erase(setFree.begin());
        }
    }
    ~CReportingThread()
    {
        const std::lock_guard<std::mutex> cLock(Mutex());
        Free().insert(m_nNumber);
    }
    CReportingThread(const CReportingThread&) = delete;
    CReportingThread& operator=(const CReportingThread&) = delete;

    size_t Number() const { return m_nNumber; }

private:
    static std::mutex& Mutex()
    {
        static std::mutex s_cMutex;
        return s_cMutex;
    }
    static std::set<size_t>& Free()
    {
        static std::set<size_t> s_setFree;
        return s_setFree;
    }
    static size_t& Next()
    {
        static size_t s_nNext = 0;
        return s_nNext;
    }

    size_t m_nNumber = 0;
};

size_t ReportingThreadNumber()
{
    thread_local const CReportingThread t_cThread;
    return t_cThread.Number();
}

size_t WantedThreadListCount()
{
    return 2 * static_cast<size_t>(std::max(1, omp_get_max_threads()));
}

// A number without an entry ranks as the message-system error that stands in for it.
int Priority(EMessage eId)
{
    const SMessageData* pData = GetMessageCatalogueEntry(eId);
    return (pData != nullptr ? pData : GetMessageCatalogueEntry(MESSAGE_SYSTEM_ERROR))->m_nPriority;
}

} // namespace

bool CMessageReporter::SNewMessage::operator<(const SNewMessage& sOther) const
{
    const int nPriority = Priority(m_eMessage);
    const int nOtherPriority = Priority(sOther.m_eMessage);
    if (nPriority != nOtherPriority)
    {
        return nPriority < nOtherPriority;
    }
    return m_eMessage < sOther.m_eMessage;
}

CMessageReporter::CMessageReporter() : m_vThreadReports(WantedThreadListCount()) {}

void CMessageReporter::ReportNew(EMessage eId, SMessageReporterObject* pObject)
{
    const size_t nThread = ReportingThreadNumber();
    if (nThread < m_vThreadReports.size())
    {
        SThreadReports& sThread = m_vThreadReports[nThread];
        sThread.m_nTeamThread = omp_get_thread_num();
        sThread.m_vReports.push_back(SNewReport{eId, pObject});
        return;
    }
#pragma omp critical(MessageReporterOverflow)
    m_vOverflowReports.push_back(SNewReport{eId, pObject});
}

void CMessageReporter::Apply(const SNewReport& sReport)
{
    if (sReport.m_eMessage == MESSAGE_WITHDRAW)
    {
        for (SNewMessage& sMessage : m_vNewMessages)
        {
            sMessage.m_setObjects.erase(sReport.m_pObject);
        }
        return;
    }
    const EMessage eId =
        GetMessageCatalogueEntry(sReport.m_eMessage) != nullptr ? sReport.m_eMessage : MESSAGE_SYSTEM_ERROR;
    for (SNewMessage& sMessage : m_vNewMessages)
    {
        if (sMessage.m_eMessage == eId)
        {
            sMessage.m_setObjects.insert(sReport.m_pObject);
            return;
        }
    }
    m_vNewMessages.push_back(SNewMessage{eId, {sReport.m_pObject}});
}

std::vector<const CMessageReporter::SThreadReports*> CMessageReporter::ThreadListsInOrder() const
{
    std::vector<const SThreadReports*> vLists;
    for (const SThreadReports& sThread : m_vThreadReports)
    {
        if (!sThread.m_vReports.empty())
        {
            vLists.push_back(&sThread);
        }
    }
    // Team order first, as the threads of a compute are numbered; threads of the same number (plain
    // threads, the GUI thread) by their own numbers.
    std::stable_sort(vLists.begin(), vLists.end(),
                     [](const SThreadReports* pA, const SThreadReports* pB)
                     { return pA->m_nTeamThread < pB->m_nTeamThread; });
    return vLists;
}

void CMessageReporter::ConsolidateMessages()
{
    for (const SThreadReports* pThread : ThreadListsInOrder())
    {
        for (const SNewReport& sReport : pThread->m_vReports)
        {
            Apply(sReport);
        }
    }
    for (SThreadReports& sThread : m_vThreadReports)
    {
        sThread.m_vReports.clear();
    }
    for (const SNewReport& sReport : m_vOverflowReports)
    {
        Apply(sReport);
    }
    m_vOverflowReports.clear();
    m_vNewMessages.erase(std::remove_if(m_vNewMessages.begin(), m_vNewMessages.end(),
                                        [](const SNewMessage& sMessage)
                                        { return sMessage.m_setObjects.empty(); }),
                         m_vNewMessages.end());
    std::sort(m_vNewMessages.begin(), m_vNewMessages.end());
    FitThreadLists();
}

void CMessageReporter::Clear()
{
    for (SThreadReports& sThread : m_vThreadReports)
    {
        sThread.m_vReports.clear();
    }
    m_vOverflowReports.clear();
    m_vNewMessages.clear();
    FitThreadLists();
}

void CMessageReporter::FitThreadLists()
{
    const size_t nWanted = WantedThreadListCount();
    if (m_vThreadReports.size() < nWanted)
    {
        m_vThreadReports.resize(nWanted);
    }
}

EMessage CMessageReporter::GetFirstNewMessage(int& nCount) const
{
    if (m_vNewMessages.empty())
    {
        return MESSAGE_NONE;
    }
    nCount = static_cast<int>(m_vNewMessages.front().m_setObjects.size());
    return m_vNewMessages.front().m_eMessage;
}

EMessage CMessageReporter::GetFirstNewMessageForNode(CNode* pNode, int& nCount) const
{
    SMessageReporterObject* pObject = pNode;
    for (const SNewMessage& sMessage : m_vNewMessages)
    {
        if (sMessage.m_setObjects.count(pObject) != 0)
        {
            nCount = static_cast<int>(sMessage.m_setObjects.size());
            return sMessage.m_eMessage;
        }
    }
    nCount = 0;
    return MESSAGE_NONE;
}

std::vector<CMessageReporter::SNewReport> CMessageReporter::GetNewReports() const
{
    std::vector<SNewReport> vReports;
    for (const SThreadReports* pThread : ThreadListsInOrder())
    {
        vReports.insert(vReports.end(), pThread->m_vReports.begin(), pThread->m_vReports.end());
    }
    vReports.insert(vReports.end(), m_vOverflowReports.begin(), m_vOverflowReports.end());
    return vReports;
}

const SMessageData* CMessageReporter::GetMessageData(EMessage eId)
{
    return GetMessageCatalogueEntry(eId);
}
