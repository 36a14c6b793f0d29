#include "model/document/CMessageReporter.h"

#include "model/node/CNode.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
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
      m_vNewMessages(cOther.m_vNewMessages)
{
    for (std::size_t i = 0; i < c_nTicketStripes; ++i)
    {
        m_aTicketCounters[i].m_uiMessageCount.store(cOther.m_aTicketCounters[i].m_uiMessageCount.load());
    }
}

CMessageReporter& CMessageReporter::operator=(const CMessageReporter& cOther)
{
    if (this != &cOther)
    {
        m_vThreadReports = cOther.m_vThreadReports;
        m_vOverflowReports = cOther.m_vOverflowReports;
        m_vNewMessages = cOther.m_vNewMessages;
        for (std::size_t i = 0; i < c_nTicketStripes; ++i)
        {
            m_aTicketCounters[i].m_uiMessageCount.store(cOther.m_aTicketCounters[i].m_uiMessageCount.load());
        }
    }
    return *this;
}

void CMessageReporter::ResetTickets()
{
    for (STicketCounter& sCounter : m_aTicketCounters)
    {
        sCounter.m_uiMessageCount.store(0, std::memory_order_relaxed);
    }
}

void CMessageReporter::ReportNew(EMessage eId, SMessageReporterObject* pObject)
{
    const size_t nThread = ReportingThreadNumber();
    if (nThread < m_vThreadReports.size())
    {
        // A thread's own tickets of one stripe rise, so its list keeps each stripe in ticket order.
        m_vThreadReports[nThread].m_vReports.push_back(SNewReport{eId, pObject, TakeTicket(eId, pObject)});
        return;
    }
    // The ticket is taken inside the section, so the shared list keeps each stripe in ticket order too.
#pragma omp critical(MessageReporterOverflow)
    m_vOverflowReports.push_back(SNewReport{eId, pObject, TakeTicket(eId, pObject)});
}

std::uint64_t CMessageReporter::TakeTicket(EMessage eId, const SMessageReporterObject* pObject)
{
    // Every node withdraws as it computes, so withdrawals only read the count; messages count. A
    // withdrawal goes after every message of its stripe counted before it was made and before every one
    // counted after: whatever made one of them happen before the other (a node finishing before its child
    // computes) orders the count's read and increment alike. Each object's reports all take tickets of
    // its own stripe, so its order is kept; the stripes spread the threads' counts over cache lines.
    const std::size_t nStripe = TicketStripe(pObject);
    std::atomic<std::uint64_t>& uiCount = m_aTicketCounters[nStripe].m_uiMessageCount;
    const std::uint64_t uiStripe = static_cast<std::uint64_t>(nStripe) << c_nTicketStripeShift;
    if (eId == MESSAGE_WITHDRAW)
    {
        return uiStripe | ((2 * uiCount.load()) & c_uiTicketCountMask);
    }
    return uiStripe | ((2 * uiCount++ + 1) & c_uiTicketCountMask);
}

bool CMessageReporter::Withdraw(SMessageReporterObject* pObject, const EMessage* pKept)
{
    bool bRemoved = false;
    for (SNewMessage& sMessage : m_vNewMessages)
    {
        if (pKept == nullptr || sMessage.m_eMessage != *pKept)
        {
            bRemoved = sMessage.m_setObjects.erase(pObject) != 0 || bRemoved;
        }
    }
    return bRemoved;
}

std::set<SMessageReporterObject*>::iterator
CMessageReporter::InsertObject(std::set<SMessageReporterObject*>& setObjects,
                               std::set<SMessageReporterObject*>::const_iterator itHint,
                               SMessageReporterObject* pObject)
{
    while (!m_vSpareSets.empty() && m_vSpareSets.back().empty())
    {
        m_vSpareSets.pop_back();
    }
    if (m_vSpareSets.empty())
    {
        return setObjects.insert(itHint, pObject);
    }
    std::set<SMessageReporterObject*>& setSpare = m_vSpareSets.back();
    auto hEntry = setSpare.extract(std::prev(setSpare.end()));
    hEntry.value() = pObject;
    // An object the set holds already leaves the entry in hEntry, which frees it.
    return setObjects.insert(itHint, std::move(hEntry));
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
    if (vLists.empty())
    {
        return;
    }
    if (vLists.size() == 1)
    {
        for (const SNewReport& sReport : *vLists.front())
        {
            fnReport(sReport, 0);
        }
        return;
    }
    // Within a stripe a message's ticket is odd and its own, and withdrawals share the even ticket below
    // the next message's; the counters start from 0 whenever nothing is pending, so a stripe's pending
    // tickets lie between 0 and twice its count, about twice its reports: they are sorted by counting,
    // stripe by stripe, equal tickets by list and then by place in the list.
    std::size_t nAll = 0;
    for (const std::vector<SNewReport>* pList : vLists)
    {
        nAll += pList->size();
    }
    // Where each stripe's tickets start among the places of the count, and how many there are.
    std::array<std::uint64_t, c_nTicketStripes> aBase;
    std::array<std::uint64_t, c_nTicketStripes> aCount;
    std::uint64_t uiSpan = 0;
    for (std::size_t s = 0; s < c_nTicketStripes; ++s)
    {
        aBase[s] = uiSpan;
        aCount[s] = 2 * std::min(m_aTicketCounters[s].m_uiMessageCount.load(), c_uiTicketCountMask / 4) + 1;
        uiSpan += aCount[s];
    }
    std::vector<std::pair<const SNewReport*, std::size_t>> vOrdered(nAll);
    bool bCounted = nAll <= UINT32_MAX / 8 && uiSpan <= 4 * static_cast<std::uint64_t>(nAll) + 64;
    if (bCounted)
    {
        const auto fnKey = [&aBase](std::uint64_t uiTicket)
        {
            return static_cast<std::size_t>(
                aBase[static_cast<std::size_t>(uiTicket >> c_nTicketStripeShift)] +
                (uiTicket & c_uiTicketCountMask));
        };
        std::vector<std::uint32_t> vStarts(static_cast<std::size_t>(uiSpan) + 1, 0);
        for (std::size_t l = 0; l < vLists.size() && bCounted; ++l)
        {
            for (const SNewReport& sReport : *vLists[l])
            {
                // A ticket past its stripe's count (which the reporter never gives) is sorted below.
                if ((sReport.m_uiTicket & c_uiTicketCountMask) >=
                    aCount[static_cast<std::size_t>(sReport.m_uiTicket >> c_nTicketStripeShift)])
                {
                    bCounted = false;
                    break;
                }
                ++vStarts[fnKey(sReport.m_uiTicket) + 1];
            }
        }
        if (bCounted)
        {
            for (std::size_t i = 1; i < vStarts.size(); ++i)
            {
                vStarts[i] += vStarts[i - 1];
            }
            for (std::size_t l = 0; l < vLists.size(); ++l)
            {
                for (const SNewReport& sReport : *vLists[l])
                {
                    vOrdered[vStarts[fnKey(sReport.m_uiTicket)]++] = {&sReport, l};
                }
            }
        }
    }
    if (!bCounted)
    {
        // Tickets spread too widely to count: the same order by a stable sort of the lists one after
        // another.
        std::size_t i = 0;
        for (std::size_t l = 0; l < vLists.size(); ++l)
        {
            for (const SNewReport& sReport : *vLists[l])
            {
                vOrdered[i++] = {&sReport, l};
            }
        }
        std::stable_sort(vOrdered.begin(), vOrdered.end(),
                         [](const std::pair<const SNewReport*, std::size_t>& a,
                            const std::pair<const SNewReport*, std::size_t>& b)
                         { return a.first->m_uiTicket < b.first->m_uiTicket; });
    }
    for (const auto& [pReport, uiList] : vOrdered)
    {
        fnReport(*pReport, uiList);
    }
}

void CMessageReporter::ConsolidateMessages()
{
    // Every node withdraws its messages as it computes, and a node that reports mostly reports the
    // message it reported before, right after its withdrawal on the same thread: such a pair leaves the
    // object in that message, where taking it out and putting it back would free and make its entry
    // again. A withdrawal waits in its list's slot for the report after it in that list to tell; the
    // reports of other lists that come between concern other objects and are applied meanwhile (a
    // withdrawal and a report of different objects commute), and one that concerns the same object
    // applies the waiting withdrawal first.
    //
    // The nodes of one thread mostly stand in the order of their addresses, by which a set is ordered:
    // the place after the object a list put into a set last is mostly where that list's next one stands,
    // which a hinted insert takes without a walk down the set. A hint serves while no entry was taken out
    // of any set and no message was added (either could leave it dangling); a stale one is not used.
    using ObjectSet = std::set<SMessageReporterObject*>;
    struct SListState
    {
        const SNewReport* m_pWithdrawal = nullptr;
        ObjectSet* m_pHintSet = nullptr;
        ObjectSet::iterator m_itHint;
        std::uint64_t m_uiHintAge = 0;
    };
    std::vector<SListState> vLists;
    std::uint64_t uiAge = 1;
    // The waiting withdrawals by a hash of their object: a report looks through the lists for a
    // withdrawal of its object only where one may wait.
    std::array<std::uint32_t, 256> aWaiting{};
    const auto fnSlot = [](const SMessageReporterObject* pObject)
    {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pObject) >> 4) *
             0x9E3779B97F4A7C15ull) >>
            56);
    };
    const auto fnTakeWaiting = [&](SListState& sList)
    {
        --aWaiting[fnSlot(sList.m_pWithdrawal->m_pObject)];
        sList.m_pWithdrawal = nullptr;
    };
    // Withdraws pObject from every message but *pKept; a removal makes every hint stale.
    const auto fnWithdraw = [&](SMessageReporterObject* pObject, const EMessage* pKept)
    {
        if (Withdraw(pObject, pKept))
        {
            ++uiAge;
        }
    };
    // Puts the object of sReport, a message, into its message's set with list uiList's hint.
    const auto fnReportMessage = [&](const SNewReport& sReport, std::size_t uiList)
    {
        const EMessage eId = CatalogueNumber(sReport.m_eMessage);
        ObjectSet* pSet = nullptr;
        for (SNewMessage& sMessage : m_vNewMessages)
        {
            if (sMessage.m_eMessage == eId)
            {
                pSet = &sMessage.m_setObjects;
                break;
            }
        }
        if (pSet == nullptr)
        {
            m_vNewMessages.push_back(SNewMessage{eId, {}});
            pSet = &m_vNewMessages.back().m_setObjects;
            ++uiAge;
        }
        SListState& sList = vLists[uiList];
        const bool bHint = sList.m_uiHintAge == uiAge && sList.m_pHintSet == pSet;
        sList.m_itHint =
            std::next(InsertObject(*pSet, bHint ? sList.m_itHint : pSet->end(), sReport.m_pObject));
        sList.m_pHintSet = pSet;
        sList.m_uiHintAge = uiAge;
    };
    ForEachPendingInTicketOrder(
        [&](const SNewReport& sReport, std::size_t uiList)
        {
            if (uiList >= vLists.size())
            {
                vLists.resize(uiList + 1);
            }
            SListState& sList = vLists[uiList];
            const bool bOwnWaits =
                sList.m_pWithdrawal != nullptr && sList.m_pWithdrawal->m_pObject == sReport.m_pObject;
            // A withdrawal of this object waiting in another list was made before this report.
            if (aWaiting[fnSlot(sReport.m_pObject)] > (bOwnWaits ? 1u : 0u))
            {
                for (std::size_t l = 0; l < vLists.size(); ++l)
                {
                    const SNewReport* pWaiting = vLists[l].m_pWithdrawal;
                    if (l != uiList && pWaiting != nullptr && pWaiting->m_pObject == sReport.m_pObject)
                    {
                        fnTakeWaiting(vLists[l]);
                        fnWithdraw(sReport.m_pObject, nullptr);
                    }
                }
            }
            if (bOwnWaits && sReport.m_eMessage != MESSAGE_WITHDRAW)
            {
                // Leaves the kept message's set as it is.
                const EMessage eKept = CatalogueNumber(sReport.m_eMessage);
                fnTakeWaiting(sList);
                fnWithdraw(sReport.m_pObject, &eKept);
                fnReportMessage(sReport, uiList);
                return;
            }
            if (sList.m_pWithdrawal != nullptr)
            {
                SMessageReporterObject* pWithdrawn = sList.m_pWithdrawal->m_pObject;
                fnTakeWaiting(sList);
                fnWithdraw(pWithdrawn, nullptr);
            }
            if (sReport.m_eMessage == MESSAGE_WITHDRAW)
            {
                sList.m_pWithdrawal = &sReport;
                ++aWaiting[fnSlot(sReport.m_pObject)];
                return;
            }
            fnReportMessage(sReport, uiList);
        });
    for (SListState& sList : vLists)
    {
        if (sList.m_pWithdrawal != nullptr)
        {
            fnWithdraw(sList.m_pWithdrawal->m_pObject, nullptr);
        }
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
    ResetTickets();
    FitThreadLists();
}

void CMessageReporter::Clear()
{
    for (SThreadReports& sThread : m_vThreadReports)
    {
        sThread.m_vReports.clear();
    }
    m_vOverflowReports.clear();
    // What the last compute's nodes did not report again is freed; this compute's entries wait for the
    // next consolidation.
    m_vSpareSets.clear();
    for (SNewMessage& sMessage : m_vNewMessages)
    {
        m_vSpareSets.push_back(std::move(sMessage.m_setObjects));
    }
    m_vNewMessages.clear();
    ResetTickets();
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
    ForEachPendingInTicketOrder([&vReports](const SNewReport& sReport, std::size_t /*uiList*/)
                                { vReports.push_back(sReport); });
    return vReports;
}

const SMessageData* CMessageReporter::GetMessageData(EMessage eId)
{
    return GetMessageCatalogueEntry(eId);
}
