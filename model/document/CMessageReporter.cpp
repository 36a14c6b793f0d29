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

CMessageReporter::ObjectSet::node_type CMessageReporter::SpareEntry(SMessageReporterObject* pObject)
{
    while (m_vSpareEntries.empty() && !m_vClearedMessages.empty())
    {
        ObjectSet& setCleared = m_vClearedMessages.back().m_setObjects;
        if (setCleared.empty())
        {
            m_vClearedMessages.pop_back();
            continue;
        }
        m_vSpareEntries.push_back(setCleared.extract(std::prev(setCleared.end())));
    }
    if (m_vSpareEntries.empty())
    {
        return ObjectSet::node_type();
    }
    ObjectSet::node_type hEntry = std::move(m_vSpareEntries.back());
    m_vSpareEntries.pop_back();
    hEntry.value() = pObject;
    return hEntry;
}

void CMessageReporter::MatchObjects(ObjectSet& setObjects,
                                    const std::vector<SMessageReporterObject*>& vObjects)
{
    // Both ascend: one walk along the set, each new object inserted just before the entry after it.
    auto it = setObjects.begin();
    for (SMessageReporterObject* pObject : vObjects)
    {
        while (it != setObjects.end() && *it < pObject)
        {
            m_vSpareEntries.push_back(setObjects.extract(it++));
        }
        if (it != setObjects.end() && *it == pObject)
        {
            ++it;
            continue;
        }
        ObjectSet::node_type hEntry = SpareEntry(pObject);
        if (hEntry.empty())
        {
            setObjects.insert(it, pObject);
        }
        else
        {
            setObjects.insert(it, std::move(hEntry));
        }
    }
    while (it != setObjects.end())
    {
        m_vSpareEntries.push_back(setObjects.extract(it++));
    }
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
    // An object's messages after its pending reports depend only on those reports, in the order they were
    // made: after its last withdrawal, the messages it reported since; without one, the messages it had
    // and those it reported. So the reports, in ticket order, are sorted by object (stably, which keeps
    // each object's order), each object's are read once, and each message's objects come out ascending,
    // the order its set keeps, which takes them in one walk.
    m_vEvents.clear();
    ForEachPendingInTicketOrder(
        [this](const SNewReport& sReport, std::size_t /*uiList*/)
        {
            m_vEvents.push_back(SEvent{reinterpret_cast<std::uintptr_t>(sReport.m_pObject),
                                       sReport.m_eMessage == MESSAGE_WITHDRAW
                                           ? MESSAGE_WITHDRAW
                                           : CatalogueNumber(sReport.m_eMessage)});
        });
    const std::vector<SEvent>& vEvents = SortEventsByObject();

    // The objects that withdrew, ascending, and the objects each message gained, ascending.
    std::vector<SMessageReporterObject*> vWithdrawn;
    std::vector<std::pair<EMessage, std::vector<SMessageReporterObject*>>> vGained;
    std::size_t uiLastGained = 0;
    const auto fnGained = [&](EMessage eId) -> std::vector<SMessageReporterObject*>&
    {
        if (uiLastGained < vGained.size() && vGained[uiLastGained].first == eId)
        {
            return vGained[uiLastGained].second;
        }
        for (uiLastGained = 0; uiLastGained < vGained.size(); ++uiLastGained)
        {
            if (vGained[uiLastGained].first == eId)
            {
                return vGained[uiLastGained].second;
            }
        }
        vGained.emplace_back(eId, std::vector<SMessageReporterObject*>());
        return vGained.back().second;
    };
    for (std::size_t i = 0; i < vEvents.size();)
    {
        const std::uintptr_t uiObject = vEvents[i].m_uiObject;
        std::size_t uiEnd = i + 1;
        while (uiEnd < vEvents.size() && vEvents[uiEnd].m_uiObject == uiObject)
        {
            ++uiEnd;
        }
        // Only what follows the object's last withdrawal counts.
        std::size_t uiFrom = uiEnd;
        while (uiFrom > i && vEvents[uiFrom - 1].m_eMessage != MESSAGE_WITHDRAW)
        {
            --uiFrom;
        }
        SMessageReporterObject* pObject = reinterpret_cast<SMessageReporterObject*>(uiObject);
        if (uiFrom > i)
        {
            vWithdrawn.push_back(pObject);
        }
        for (std::size_t j = uiFrom; j < uiEnd; ++j)
        {
            std::vector<SMessageReporterObject*>& vObjects = fnGained(vEvents[j].m_eMessage);
            if (vObjects.empty() || vObjects.back() != pObject)
            {
                vObjects.push_back(pObject);
            }
        }
        i = uiEnd;
    }

    // Each message that had objects keeps those that did not withdraw, and gains the new ones.
    std::vector<SMessageReporterObject*> vObjects;
    for (SNewMessage& sMessage : m_vNewMessages)
    {
        const auto itGained =
            std::find_if(vGained.begin(), vGained.end(),
                         [&sMessage](const auto& sGained) { return sGained.first == sMessage.m_eMessage; });
        if (vWithdrawn.empty() && itGained == vGained.end())
        {
            continue;
        }
        vObjects.clear();
        auto itWithdrawn = vWithdrawn.begin();
        for (SMessageReporterObject* pObject : sMessage.m_setObjects)
        {
            while (itWithdrawn != vWithdrawn.end() && *itWithdrawn < pObject)
            {
                ++itWithdrawn;
            }
            if (itWithdrawn == vWithdrawn.end() || *itWithdrawn != pObject)
            {
                vObjects.push_back(pObject);
            }
        }
        if (itGained != vGained.end())
        {
            const std::size_t uiKept = vObjects.size();
            vObjects.insert(vObjects.end(), itGained->second.begin(), itGained->second.end());
            std::inplace_merge(vObjects.begin(), vObjects.begin() + static_cast<std::ptrdiff_t>(uiKept),
                               vObjects.end());
            vObjects.erase(std::unique(vObjects.begin(), vObjects.end()), vObjects.end());
            itGained->second.clear();
        }
        MatchObjects(sMessage.m_setObjects, vObjects);
    }
    // New messages take back the set of a cleared message of the same number, whose entries mostly stay.
    for (auto& [eId, vGainedObjects] : vGained)
    {
        if (vGainedObjects.empty())
        {
            continue;
        }
        const EMessage eNumber = eId;
        const auto itCleared =
            std::find_if(m_vClearedMessages.begin(), m_vClearedMessages.end(),
                         [eNumber](const SNewMessage& sCleared) { return sCleared.m_eMessage == eNumber; });
        SNewMessage sMessage{eId, {}};
        if (itCleared != m_vClearedMessages.end())
        {
            sMessage.m_setObjects = std::move(itCleared->m_setObjects);
            m_vClearedMessages.erase(itCleared);
        }
        MatchObjects(sMessage.m_setObjects, vGainedObjects);
        m_vNewMessages.push_back(std::move(sMessage));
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

const std::vector<CMessageReporter::SEvent>& CMessageReporter::SortEventsByObject()
{
    const std::size_t n = m_vEvents.size();
    if (n < 256 || n > UINT32_MAX)
    {
        std::stable_sort(m_vEvents.begin(), m_vEvents.end(),
                         [](const SEvent& a, const SEvent& b) { return a.m_uiObject < b.m_uiObject; });
        return m_vEvents;
    }
    // A stable radix sort over the bits in which the objects' addresses differ, least significant digit
    // first.
    std::uintptr_t uiDiffer = 0;
    const std::uintptr_t uiFirst = m_vEvents.front().m_uiObject;
    for (const SEvent& sEvent : m_vEvents)
    {
        uiDiffer |= sEvent.m_uiObject ^ uiFirst;
    }
    if (uiDiffer == 0)
    {
        return m_vEvents;
    }
    int nLow = 0;
    while (((uiDiffer >> nLow) & 1u) == 0)
    {
        ++nLow;
    }
    int nHigh = static_cast<int>(sizeof(std::uintptr_t)) * 8;
    while (((uiDiffer >> (nHigh - 1)) & 1u) == 0)
    {
        --nHigh;
    }
    constexpr int c_nMostDigitBits = 11;
    const int nBits = nHigh - nLow;
    const int nPasses = (nBits + c_nMostDigitBits - 1) / c_nMostDigitBits;
    const int nDigitBits = (nBits + nPasses - 1) / nPasses;
    const std::size_t uiBuckets = std::size_t{1} << nDigitBits;
    const std::uintptr_t uiMask = static_cast<std::uintptr_t>(uiBuckets - 1);
    std::vector<std::uint32_t> vStarts(uiBuckets * static_cast<std::size_t>(nPasses), 0);
    for (const SEvent& sEvent : m_vEvents)
    {
        for (int p = 0; p < nPasses; ++p)
        {
            ++vStarts[static_cast<std::size_t>(p) * uiBuckets +
                      ((sEvent.m_uiObject >> (nLow + p * nDigitBits)) & uiMask)];
        }
    }
    m_vEventsSorted.resize(n);
    std::vector<SEvent>* pFrom = &m_vEvents;
    std::vector<SEvent>* pTo = &m_vEventsSorted;
    for (int p = 0; p < nPasses; ++p)
    {
        std::uint32_t* pStarts = vStarts.data() + static_cast<std::size_t>(p) * uiBuckets;
        std::uint32_t uiSum = 0;
        for (std::size_t b = 0; b < uiBuckets; ++b)
        {
            const std::uint32_t uiCount = pStarts[b];
            pStarts[b] = uiSum;
            uiSum += uiCount;
        }
        const int nShift = nLow + p * nDigitBits;
        SEvent* pOut = pTo->data();
        for (const SEvent& sEvent : *pFrom)
        {
            pOut[pStarts[(sEvent.m_uiObject >> nShift) & uiMask]++] = sEvent;
        }
        std::swap(pFrom, pTo);
    }
    return *pFrom;
}

void CMessageReporter::Clear()
{
    for (SThreadReports& sThread : m_vThreadReports)
    {
        sThread.m_vReports.clear();
    }
    m_vOverflowReports.clear();
    // What the last compute's nodes did not report again is freed; this compute's sets wait for the
    // next consolidation.
    m_vSpareEntries.clear();
    m_vClearedMessages = std::move(m_vNewMessages);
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
