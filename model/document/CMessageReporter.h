#pragma once
// CMessageReporter: collects model messages (entries of the message catalogue, each with the object that
// reports it) from any number of worker threads without a lock, and consolidates them afterwards into one
// list of distinct messages, each with the set of objects that reported it, the most important first.
// Each generator owns one and its generated nodes report into it; the model owns one for messages that
// belong to no generator.
//
// Reports stay pending until ConsolidateMessages; consolidated messages stay until their objects
// withdraw them (a report of MESSAGE_WITHDRAW) or the reporter is cleared.
//
// Threading: ReportNew may run on any OpenMP thread at once, each thread appending to its own list;
// every other operation belongs to the thread that owns the reporter and must not run while threads
// report. Distinct reporters may be consolidated in parallel. Each report takes a ticket from one of the
// reporter's ticket counters, the one its object's address chooses, and consolidation applies each
// object's reports in ticket order, which is the order they were made wherever one was made before the
// other: a node withdraws its messages when it computes, and a child computed later on another thread
// may report a message of that node (an anchor the node's mesh lacks); the withdrawal comes first,
// whichever threads the two ran on. Reports of different objects commute (the consolidated messages
// depend only on each object's own reports), so their order across objects is not kept.

#include "model/document/CMessageCatalogue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class CNode;
// The identity of a reporting object (framework/SMessageReporterObject.h): every model object is one
// through its model-object part.
struct SMessageReporterObject;

class CMessageReporter
{
public:
    // One raw report. The object is not owned.
    struct SNewReport
    {
        EMessage m_eMessage;
        SMessageReporterObject* m_pObject;
        // The reporter's ticket: reports are applied in this order. Its top six bits are the stripe of
        // the object (TicketStripe), the others count within the stripe.
        std::uint64_t m_uiTicket = 0;
    };

    // One consolidated message: its number and every object that reported it (not owned).
    struct SNewMessage
    {
        EMessage m_eMessage;
        std::set<SMessageReporterObject*> m_setObjects;

        // Lower catalogue priority first; equal priorities by message number.
        bool operator<(const SNewMessage& sOther) const;
    };

    // Which messages the message window shows: 0 all, 1 errors and warnings, 2 errors only. Kept by the
    // preferences; GUI thread.
    static int m_eWindowStyle;
    // Whether the message window shows the message text (true) or only its icon. GUI thread.
    static bool m_bFullMessage;

    // Empty, with report lists for twice the current OpenMP thread count.
    CMessageReporter();
    // A copy holds the same pending reports and messages and goes on with the same tickets.
    CMessageReporter(const CMessageReporter& cOther);
    CMessageReporter& operator=(const CMessageReporter& cOther);

    // Appends (eId, pObject) to the list of the calling thread; MESSAGE_WITHDRAW withdraws the object's
    // messages at the next consolidation. Each thread that reports has a number of its own while it lives
    // (OpenMP workers and plain threads alike, never the OpenMP thread number, which threads of different
    // teams share); reports are lock-free for every thread numbered below the list count, and a thread
    // above it (more threads report than the lists were made for) appends to a shared list under a lock.
    void ReportNew(EMessage eId, SMessageReporterObject* pObject);
    // Applies every pending report, in the order the reports were made (their tickets), to the
    // consolidated list; drops messages left without objects and sorts the list. A number that names no
    // catalogue entry is kept as MESSAGE_SYSTEM_ERROR.
    void ConsolidateMessages();
    // Forgets every pending report and every consolidated message.
    void Clear();

    // The first consolidated message with nCount set to the number of its objects; MESSAGE_NONE (nCount
    // untouched) when there is none.
    EMessage GetFirstNewMessage(int& nCount) const;
    // The first consolidated message that pNode reported (null matches a null object), with nCount set to
    // the number of all its objects; MESSAGE_NONE and nCount 0 when pNode reported none.
    EMessage GetFirstNewMessageForNode(CNode* pNode, int& nCount) const;
    // The consolidated list, most important first.
    const std::vector<SNewMessage>& GetNewMessages() const { return m_vNewMessages; }
    // Every pending report: those of one thread in the order they were made; with several threads, each
    // object's reports in the order they were made, by the counter the object's address chooses.
    std::vector<SNewReport> GetNewReports() const;

    // The catalogue entry of a message number; null for a number that names none.
    static const SMessageData* GetMessageData(EMessage eId);

    // The number of ticket counters; an object's address chooses its stripe by the 64 KiB block it lies
    // in, so that the nodes one thread computes one after another mostly share a counter that stays in
    // that thread's cache.
    static constexpr std::size_t c_nTicketStripes = 64;
    // Where a ticket keeps its stripe, and the bits below that count within the stripe.
    static constexpr int c_nTicketStripeShift = 58;
    static constexpr std::uint64_t c_uiTicketCountMask = (std::uint64_t{1} << c_nTicketStripeShift) - 1;
    static std::size_t TicketStripe(const SMessageReporterObject* pObject)
    {
        static_assert(c_nTicketStripes == 64, "the stripe is the top six bits of the block's hash");
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pObject) >> 16) *
             0x9E3779B97F4A7C15ull) >>
            58);
    }

private:
    // Grows the thread lists to the current thread count; never shrinks them.
    void FitThreadLists();
    using ObjectSet = std::set<SMessageReporterObject*>;
    // Makes setObjects hold exactly the objects of vObjects (ascending, each once): entries it keeps are
    // not touched, those it loses go to the spare entries, and new ones come from there where one is left.
    void MatchObjects(ObjectSet& setObjects, const std::vector<SMessageReporterObject*>& vObjects);
    // An entry for pObject from the spare entries or the sets of the cleared messages that no message
    // takes back; an empty handle when there is none.
    ObjectSet::node_type SpareEntry(SMessageReporterObject* pObject);

    // One thread's reports, on cache lines of its own: the workers of a compute append one for every
    // node they compute. The tickets of a list's reports on the objects of one stripe rise.
    struct alignas(64) SThreadReports
    {
        std::vector<SNewReport> m_vReports;
    };
    // The ticket of a report of eId on pObject made now, from the counter of pObject's stripe.
    std::uint64_t TakeTicket(EMessage eId, const SMessageReporterObject* pObject);
    // Calls fnReport with every pending report and the index of the report list that holds it (one list
    // a reporting thread): a single list in its order, else in ticket order (by stripe, then by the count
    // within it), equal tickets by list and then by place in the list.
    template <typename TFn>
    void ForEachPendingInTicketOrder(TFn&& fnReport) const;
    std::vector<SThreadReports> m_vThreadReports;
    // Reports of threads numbered beyond the thread lists; guarded by a named critical section.
    std::vector<SNewReport> m_vOverflowReports;
    std::vector<SNewMessage> m_vNewMessages;
    // The messages that Clear forgot, kept for their entries: a compute clears the reporter and its nodes
    // mostly report the same again, so the next consolidation takes back the set of the same message and
    // keeps the entries of the objects that reported it again, without freeing and making them. The
    // objects in them are only compared, never read. What is left is freed at the next Clear. Never copied.
    std::vector<SNewMessage> m_vClearedMessages;
    // Entries that a consolidation took out of a set, for the objects it puts into sets next.
    std::vector<ObjectSet::node_type> m_vSpareEntries;
    // One pending report while consolidating (kept for its memory): its object and its message.
    struct SEvent
    {
        std::uintptr_t m_uiObject;
        EMessage m_eMessage;
    };
    std::vector<SEvent> m_vEvents;
    std::vector<SEvent> m_vEventsSorted;
    // m_vEvents sorted by object, each object's in the order they had (in m_vEvents or m_vEventsSorted).
    const std::vector<SEvent>& SortEventsByObject();

    // The messages reported on the objects of one stripe (withdrawals not counted) since nothing was
    // last pending, on a cache line of its own.
    struct alignas(64) STicketCounter
    {
        std::atomic<std::uint64_t> m_uiMessageCount{0};
    };
    // Starts every counter again from 0; only while nothing is pending.
    void ResetTickets();
    std::array<STicketCounter, c_nTicketStripes> m_aTicketCounters;
};
