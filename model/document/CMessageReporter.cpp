#include "model/document/CMessageReporter.h"

#include "model/node/CNode.h"

#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <mutex>
#include <queue>
#include <set>
#include <utility>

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
    // The lock and the free numbers are never destroyed: a thread that ends while the process exits
    // (after its static objects are gone) still gives its number back.
    static std::mutex& Mutex()
    {
        static std::mutex* const s_pMutex = new std::mutex;
        return *s_pMutex;
    }
    static std::set<size_t>& Free()
    {
        static std::set<size_t>* const s_pFree = new std::set<size_t>;
        return *s_pFree;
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

// The number a report is kept under: its own, or the message-system error for a number without an entry.
EMessage CatalogueNumber(EMessage eId)
{
    return GetMessageCatalogueEntry(eId) != nullptr ? eId : MESSAGE_SYSTEM_ERROR;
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

CMessageReporter::CMessageReporter(const CMessageReporter& cOther)
    : m_vThreadReports(cOther.m_vThreadReports), m_vOverflowReports(cOther.m_vOverflowReports),
      m_vNewMessages(cOther.m_vNewMessages), m_uiMessageCount(cOther.m_uiMessageCount.load())
{
}

CMessageReporter& CMessageReporter::operator=(const CMessageReporter& cOther)
{
    if (this != &cOther)
    {
        m_vThreadReports = cOther.m_vThreadReports;
        m_vOverflowReports = cOther.m_vOverflowReports;
        m_vNewMessages = cOther.m_vNewMessages;
        m_uiMessageCount.store(cOther.m_uiMessageCount.load());
    }
    return *this;
}

void CMessageReporter::ReportNew(EMessage eId, SMessageReporterObject* pObject)
{
    const size_t nThread = ReportingThreadNumber();
    if (nThread < m_vThreadReports.size())
    {
        // A thread's own tickets rise, so its list stays in ticket order.
        m_vThreadReports[nThread].m_vReports.push_back(SNewReport{eId, pObject, TakeTicket(eId)});
        return;
    }
    // The ticket is taken inside the section, so the shared list stays in ticket order too.
#pragma omp critical(MessageReporterOverflow)
    m_vOverflowReports.push_back(SNewReport{eId, pObject, TakeTicket(eId)});
}

std::uint64_t CMessageReporter::TakeTicket(EMessage eId)
{
    // Every node withdraws as it computes, so withdrawals only read the count, which stays in the
    // threads' caches; messages, which are few, count. A withdrawal goes after every message counted
    // before it was made and before every message counted after: whatever made one of them happen
    // before the other (a node finishing before its child computes) orders the count's read and
    // increment alike.
    if (eId == MESSAGE_WITHDRAW)
    {
        return 2 * m_uiMessageCount.load();
    }
    return 2 * m_uiMessageCount++ + 1;
}

void CMessageReporter::Withdraw(SMessageReporterObject* pObject, const EMessage* pKept)
{
    for (SNewMessage& sMessage : m_vNewMessages)
    {
        if (pKept == nullptr || sMessage.m_eMessage != *pKept)
        {
            sMessage.m_setObjects.erase(pObject);
        }
    }
}

void CMessageReporter::Apply(const SNewReport& sReport)
{
    if (sReport.m_eMessage == MESSAGE_WITHDRAW)
    {
        Withdraw(sReport.m_pObject, nullptr);
        return;
    }
    const EMessage eId = CatalogueNumber(sReport.m_eMessage);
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

template <typename TFn>
void CMessageReporter::ForEachPendingInTicketOrder(TFn&& fnReport) const
{
    // Every list is in ticket order: merge them.
    std::vector<const std::vector<SNewReport>*> vLists;
    for (const SThreadReports& sThread : m_vThreadReports)
    {
        if (!sThread.m_vReports.empty())
        {
            vLists.push_back(&sThread.m_vReports);
        }
    }
    if (!m_vOverflowReports.empty())
    {
        vLists.push_back(&m_vOverflowReports);
    }
    if (vLists.size() == 1)
    {
        for (const SNewReport& sReport : *vLists.front())
        {
            fnReport(sReport);
        }
        return;
    }
    // The head of each list, smallest ticket on top.
    using THead = std::pair<std::uint64_t, std::pair<std::size_t, std::size_t>>;
    std::priority_queue<THead, std::vector<THead>, std::greater<THead>> qHeads;
    for (std::size_t l = 0; l < vLists.size(); ++l)
    {
        qHeads.push({vLists[l]->front().m_uiTicket, {l, 0}});
    }
    while (!qHeads.empty())
    {
        const auto [uiList, uiIndex] = qHeads.top().second;
        qHeads.pop();
        const std::vector<SNewReport>& vList = *vLists[uiList];
        fnReport(vList[uiIndex]);
        if (uiIndex + 1 < vList.size())
        {
            qHeads.push({vList[uiIndex + 1].m_uiTicket, {uiList, uiIndex + 1}});
        }
    }
}

void CMessageReporter::ConsolidateMessages()
{
    // Every node withdraws its messages as it computes, and a node that reports mostly reports the
    // message it reported before, right after its withdrawal: such a pair leaves the object in that
    // message, where taking it out and putting it back would free and make its entry again. A withdrawal
    // waits for the report after it to tell.
    //
    // Such pairs come in runs of one message (every node of a generator reporting the same), and nodes
    // mostly stand in the order of their addresses, by which the set is ordered: the place after the
    // object a run took last is mostly where the next one stands, which a hinted insert takes without a
    // walk down the set. The hint serves only while nothing but that run's inserts touches the messages
    // (a withdrawal from its set or a new message would leave it dangling).
    using ObjectSet = std::set<SMessageReporterObject*>;
    ObjectSet* pRunSet = nullptr;
    EMessage eRun = MESSAGE_WITHDRAW;
    ObjectSet::iterator itRunNext;
    const SNewReport* pWithdrawal = nullptr;
    ForEachPendingInTicketOrder(
        [&](const SNewReport& sReport)
        {
            if (pWithdrawal != nullptr && sReport.m_eMessage != MESSAGE_WITHDRAW &&
                sReport.m_pObject == pWithdrawal->m_pObject)
            {
                const EMessage eKept = CatalogueNumber(sReport.m_eMessage);
                if (pRunSet == nullptr || eRun != eKept)
                {
                    pRunSet = nullptr;
                }
                // Leaves the kept message's set as it is.
                Withdraw(sReport.m_pObject, &eKept);
                pWithdrawal = nullptr;
                if (pRunSet != nullptr)
                {
                    itRunNext = std::next(pRunSet->insert(itRunNext, sReport.m_pObject));
                    return;
                }
                Apply(sReport);
                for (SNewMessage& sMessage : m_vNewMessages)
                {
                    if (sMessage.m_eMessage == eKept)
                    {
                        pRunSet = &sMessage.m_setObjects;
                        eRun = eKept;
                        itRunNext = std::next(pRunSet->find(sReport.m_pObject));
                    }
                }
                return;
            }
            if (pWithdrawal != nullptr)
            {
                pRunSet = nullptr;
                Apply(*pWithdrawal);
                pWithdrawal = nullptr;
            }
            if (sReport.m_eMessage == MESSAGE_WITHDRAW)
            {
                pWithdrawal = &sReport;
                return;
            }
            pRunSet = nullptr;
            Apply(sReport);
        });
    if (pWithdrawal != nullptr)
    {
        Apply(*pWithdrawal);
    }
    for (SThreadReports& sThread : m_vThreadReports)
    {
        sThread.m_vReports.clear();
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
    ForEachPendingInTicketOrder([&vReports](const SNewReport& sReport) { vReports.push_back(sReport); });
    return vReports;
}

const SMessageData* CMessageReporter::GetMessageData(EMessage eId)
{
    return GetMessageCatalogueEntry(eId);
}
