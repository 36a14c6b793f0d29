#include "model/document/CMessageCatalogue.h"
#include "model/document/CMessageReporter.h"
#include "model/document/CObjectManager.h"
#include "model/generator/CGenerator.h"
#include "model/tree/CTreeModel.h"

#include "framework/SMessageReporterObject.h"
#include "tests/support/ScopedThreadCount.h"
#include "tests/support/model/RowGenerator.h"
#include "tests/support/model/TestNode.h"
#include "tests/support/model/TestTreeBuilder.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using dvtest::CTestNode;

EMessage Id(int nId)
{
    return static_cast<EMessage>(nId);
}

// One report as a test writes it: the message number and the index of the reporting node.
struct SReport
{
    int m_nId;
    int m_nNode;
};

// A consolidated message as a test expects it: its number and the indices of its nodes.
struct SExpected
{
    int m_nId;
    std::set<int> m_setNodes;

    bool operator==(const SExpected& sOther) const
    {
        return m_nId == sOther.m_nId && m_setNodes == sOther.m_setNodes;
    }
};

void PrintTo(const SExpected& sMessage, std::ostream* pOut)
{
    *pOut << "{" << sMessage.m_nId << ":";
    for (int nNode : sMessage.m_setNodes)
    {
        *pOut << " " << nNode;
    }
    *pOut << "}";
}

// The messages that each object's expected messages (vExpected, by object index) make up, in the order
// of anIds, without the empty ones.
std::vector<SExpected> WantedMessages(const std::vector<std::set<int>>& vExpected,
                                      std::initializer_list<int> anIds)
{
    std::vector<SExpected> vWanted;
    for (const int nId : anIds)
    {
        SExpected sMessage{nId, {}};
        for (std::size_t i = 0; i < vExpected.size(); ++i)
        {
            if (vExpected[i].count(nId) != 0)
            {
                sMessage.m_setNodes.insert(static_cast<int>(i));
            }
        }
        if (!sMessage.m_setNodes.empty())
        {
            vWanted.push_back(sMessage);
        }
    }
    return vWanted;
}

using dvtest::ScopedThreadCount;

class MessageReporterTest : public ::testing::Test
{
protected:
    SMessageReporterObject* Node(int nNode)
    {
        return m_vObjects.empty() ? &m_acNodes[nNode] : m_vObjects[static_cast<std::size_t>(nNode)];
    }

    // The reports name c_nNodes plain objects, each in a 64 KiB block of its own, instead of the nodes:
    // objects in blocks of their own take their tickets from different counters.
    void UseSpacedObjects()
    {
        constexpr std::size_t c_uiBlock = std::size_t{1} << 16;
        m_vObjects.clear();
        m_vSpacedObjects.clear();
        m_pSpacedStorage.reset(new unsigned char[(c_nNodes + 1) * c_uiBlock]);
        const std::uintptr_t uiStart =
            (reinterpret_cast<std::uintptr_t>(m_pSpacedStorage.get()) + c_uiBlock - 1) & ~(c_uiBlock - 1);
        unsigned char* pFirst =
            m_pSpacedStorage.get() + (uiStart - reinterpret_cast<std::uintptr_t>(m_pSpacedStorage.get()));
        for (int i = 0; i < c_nNodes; ++i)
        {
            m_vSpacedObjects.emplace_back(new (pFirst + static_cast<std::size_t>(i) * c_uiBlock)
                                              SMessageReporterObject());
            m_vObjects.push_back(m_vSpacedObjects.back().get());
        }
    }

    // Ends the lifetime of an object placed in the spaced storage.
    struct SPlacedDelete
    {
        void operator()(SMessageReporterObject* pObject) const { pObject->~SMessageReporterObject(); }
    };

    // Each element of vThreads is the report list of one OpenMP thread, numbered by position; all
    // threads report at once.
    void ReportFromThreads(const std::vector<std::vector<SReport>>& vThreads)
    {
        const int nThreads = static_cast<int>(vThreads.size());
        int nTeam = 0;
#pragma omp parallel num_threads(nThreads)
        {
            const int nThread = omp_get_thread_num();
#pragma omp single
            nTeam = omp_get_num_threads();
            for (const SReport& sReport : vThreads[static_cast<size_t>(nThread)])
            {
                m_cReporter.ReportNew(Id(sReport.m_nId), Node(sReport.m_nNode));
            }
        }
        ASSERT_EQ(nTeam, nThreads) << "the test needs a team of this size";
    }

    // Each (thread, report) pair in turn: thread t makes its report while the others wait, so the reports
    // are made in the order given, each on its own thread.
    void ReportInTurns(int nThreads, const std::vector<std::pair<int, SReport>>& vTurns)
    {
        int nTeam = 0;
#pragma omp parallel num_threads(nThreads)
        {
#pragma omp single
            nTeam = omp_get_num_threads();
            for (const auto& [nThread, sReport] : vTurns)
            {
                if (omp_get_thread_num() == nThread)
                {
                    m_cReporter.ReportNew(Id(sReport.m_nId), Node(sReport.m_nNode));
                }
#pragma omp barrier
            }
        }
        ASSERT_EQ(nTeam, nThreads) << "the test needs a team of this size";
    }

    // The turns all on thread 0.
    static std::vector<std::pair<int, SReport>> OnThreadZero(std::vector<std::pair<int, SReport>> vTurns)
    {
        for (auto& sTurn : vTurns)
        {
            sTurn.first = 0;
        }
        return vTurns;
    }

    void ReportFromOneThread(const std::vector<SReport>& vReports)
    {
        for (const SReport& sReport : vReports)
        {
            m_cReporter.ReportNew(Id(sReport.m_nId), Node(sReport.m_nNode));
        }
    }

    std::vector<SExpected> Consolidated() const
    {
        std::vector<SExpected> vMessages;
        for (const CMessageReporter::SNewMessage& sMessage : m_cReporter.GetNewMessages())
        {
            SExpected sSeen{static_cast<int>(sMessage.m_eMessage), {}};
            for (SMessageReporterObject* pObject : sMessage.m_setObjects)
            {
                sSeen.m_setNodes.insert(NodeIndex(pObject));
            }
            vMessages.push_back(sSeen);
        }
        return vMessages;
    }

    int NodeIndex(const SMessageReporterObject* pObject) const
    {
        for (int i = 0; i < c_nNodes; ++i)
        {
            if (pObject == const_cast<MessageReporterTest*>(this)->Node(i))
            {
                return i;
            }
        }
        return -1;
    }

    static constexpr int c_nNodes = 8;
    CTestNode m_acNodes[c_nNodes];
    // Declared before the reporter, so that the reporter (which only keeps pointers) goes first.
    std::unique_ptr<unsigned char[]> m_pSpacedStorage;
    std::vector<std::unique_ptr<SMessageReporterObject, SPlacedDelete>> m_vSpacedObjects;
    std::vector<SMessageReporterObject*> m_vObjects;
    CMessageReporter m_cReporter;
};

// --- Consolidation
// ------------------------------------------------------------------------------------------------

TEST_F(MessageReporterTest, OneMessageFromTwoThreadsConsolidatesToOneMessageWithBothReporters)
{
    ReportFromThreads({{{101, 0}}, {{101, 1}}});

    int nCount = 7;
    EXPECT_EQ(m_cReporter.GetFirstNewMessage(nCount), MESSAGE_NONE) << "reports wait for consolidation";
    EXPECT_EQ(nCount, 7);

    m_cReporter.ConsolidateMessages();
    EXPECT_EQ(m_cReporter.GetFirstNewMessage(nCount), Id(101));
    EXPECT_EQ(nCount, 2);
    EXPECT_EQ(Consolidated(), (std::vector<SExpected>{{101, {0, 1}}}));
    EXPECT_TRUE(m_cReporter.GetNewReports().empty());
}

TEST_F(MessageReporterTest, ConsolidatedMessagesRunByPriorityThenByNumber)
{
    struct SCase
    {
        const char* m_szName;
        std::vector<int> m_vReported;
        std::vector<int> m_vExpected;
    };
    // Priorities: 1 and 6 and 7: 1500; 3: 3500; 4: 2500; 11: 1600; 12: 1400; 24: 2500; 50: 400;
    // 84: 3510; 97: 3500; 101: 1100.
    const SCase asCases[] = {
        {"lower priority first", {4, 1}, {1, 4}},
        {"equal priorities by number", {7, 6, 1}, {1, 6, 7}},
        {"priority outranks the number", {84, 97, 11, 12}, {12, 11, 97, 84}},
        {"severe errors lead", {3, 101, 24, 50}, {50, 101, 24, 3}},
        {"a repeated number stays one message", {4, 1, 4}, {1, 4}},
    };
    for (const SCase& sCase : asCases)
    {
        m_cReporter.Clear();
        for (int nId : sCase.m_vReported)
        {
            m_cReporter.ReportNew(Id(nId), Node(0));
        }
        m_cReporter.ConsolidateMessages();
        std::vector<int> vSeen;
        for (const SExpected& sMessage : Consolidated())
        {
            vSeen.push_back(sMessage.m_nId);
        }
        EXPECT_EQ(vSeen, sCase.m_vExpected) << sCase.m_szName;
    }
}

TEST_F(MessageReporterTest, MessagesSurviveUntilWithdrawnAndReportsApplyInTheOrderTheyWereMade)
{
    struct SCase
    {
        const char* m_szName;
        // Consolidated before the reports under test.
        std::vector<SReport> m_vEarlier;
        // The reports under test, in the order they are made, each on the thread given.
        std::vector<std::pair<int, SReport>> m_vTurns;
        std::vector<SExpected> m_vExpected;
    };
    const SCase asCases[] = {
        {"earlier messages stay and merge with new ones",
         {{4, 0}},
         {{0, {4, 1}}, {1, {1, 2}}},
         {{1, {2}}, {4, {0, 1}}}},
        {"a withdrawal removes the object from every message",
         {{4, 0}, {4, 1}, {1, 0}},
         {{0, {-1, 0}}},
         {{4, {1}}}},
        {"a report made after a withdrawal on a lower thread stands",
         {},
         {{0, {-1, 0}}, {1, {4, 0}}},
         {{4, {0}}}},
        // A node withdraws its messages as it computes; a child computed after it, on a lower thread,
        // reports one of the node's messages.
        {"a report made after a withdrawal on a higher thread stands",
         {},
         {{1, {-1, 0}}, {0, {4, 0}}},
         {{4, {0}}}},
        {"a withdrawal on a higher thread removes an earlier report", {}, {{0, {4, 0}}, {1, {-1, 0}}}, {}},
        {"a withdrawal on a lower thread removes an earlier report", {}, {{1, {4, 0}}, {0, {-1, 0}}}, {}},
        {"order within one thread", {}, {{0, {4, 0}}, {0, {-1, 0}}, {0, {6, 0}}}, {{6, {0}}}},
        {"a withdrawal by an object without messages changes nothing", {{4, 0}}, {{0, {-1, 3}}}, {{4, {0}}}},
        // A node that computes again withdraws and mostly reports what it reported before.
        {"a withdrawal and a report again of the same message keep it and drop the object's others",
         {{4, 0}, {1, 0}, {4, 1}},
         {{0, {-1, 0}}, {0, {4, 0}}},
         {{4, {0, 1}}}},
        {"a withdrawal and a report of a new message by the same object",
         {{4, 0}},
         {{0, {-1, 0}}, {0, {6, 0}}},
         {{6, {0}}}},
        {"a report by another object between a withdrawal and its object's report",
         {{4, 0}, {1, 0}},
         {{0, {-1, 0}}, {1, {1, 2}}, {0, {4, 0}}},
         {{1, {2}}, {4, {0}}}},
        {"two withdrawals of one object before its report",
         {{4, 0}, {1, 0}},
         {{0, {-1, 0}}, {0, {-1, 0}}, {0, {1, 0}}},
         {{1, {0}}}},
        {"a withdrawal of one object and a report of the next",
         {{4, 0}, {4, 1}},
         {{0, {-1, 0}}, {0, {-1, 1}}, {0, {4, 1}}},
         {{4, {1}}}},
        {"a withdrawal and a report of a number outside the catalogue by the same object",
         {{c_nMessageCount, 0}, {4, 0}},
         {{0, {-1, 0}}, {0, {100000, 0}}},
         {{static_cast<int>(MESSAGE_SYSTEM_ERROR), {0}}}},
        {"a withdrawal left last takes effect", {{4, 0}}, {{0, {4, 1}}, {0, {-1, 0}}}, {{4, {1}}}},
    };
    for (const SCase& sCase : asCases)
    {
        m_cReporter.Clear();
        ReportFromOneThread(sCase.m_vEarlier);
        m_cReporter.ConsolidateMessages();
        ReportInTurns(2, sCase.m_vTurns);
        m_cReporter.ConsolidateMessages();
        EXPECT_EQ(Consolidated(), sCase.m_vExpected) << sCase.m_szName;
    }
}

// Many nodes withdrawing and reporting as a generator's nodes do: long runs of one message, in the nodes'
// address order and out of it, broken by another message, by lone withdrawals and by reports without a
// withdrawal, over rounds that each change which node does what.
TEST(MessageReporterRuns, LongRunsConsolidateAsTheReportsOneAfterAnother)
{
    constexpr int c_nCount = 300;
    std::vector<CTestNode> vNodes(c_nCount);
    CMessageReporter cReporter;
    // What the reports leave, applied one after another: each node's messages.
    std::vector<std::set<int>> vExpected(c_nCount);
    const auto Report = [&](int nId, int nNode)
    {
        cReporter.ReportNew(Id(nId), &vNodes[static_cast<std::size_t>(nNode)]);
        if (nId == MESSAGE_WITHDRAW)
        {
            vExpected[static_cast<std::size_t>(nNode)].clear();
        }
        else
        {
            vExpected[static_cast<std::size_t>(nNode)].insert(nId);
        }
    };
    unsigned int uiShuffle = 12345u;
    for (int nRound = 0; nRound < 4; ++nRound)
    {
        std::vector<int> vOrder(c_nCount);
        for (int i = 0; i < c_nCount; ++i)
        {
            vOrder[static_cast<std::size_t>(i)] = nRound == 1 ? c_nCount - 1 - i : i;
        }
        if (nRound == 2)
        {
            for (int i = c_nCount - 1; i > 0; --i)
            {
                uiShuffle = uiShuffle * 1103515245u + 12345u;
                std::swap(vOrder[static_cast<std::size_t>(i)],
                          vOrder[(uiShuffle >> 8) % static_cast<unsigned int>(i + 1)]);
            }
        }
        for (int nNode : vOrder)
        {
            switch ((nNode * 7 + nRound * 3) % 11)
            {
                case 0:
                    Report(MESSAGE_WITHDRAW, nNode);
                    break;
                case 1:
                    Report(MESSAGE_WITHDRAW, nNode);
                    Report(4, nNode);
                    break;
                case 2:
                    Report(101, nNode);
                    break;
                case 3:
                    Report(MESSAGE_WITHDRAW, nNode);
                    Report(101, nNode);
                    Report(4, nNode);
                    break;
                default:
                    Report(MESSAGE_WITHDRAW, nNode);
                    Report(101, nNode);
                    break;
            }
        }
        cReporter.ConsolidateMessages();
        const std::vector<SExpected> vWanted = WantedMessages(vExpected, {4, 101});
        std::vector<SExpected> vSeen;
        for (const CMessageReporter::SNewMessage& sMessage : cReporter.GetNewMessages())
        {
            SExpected sSeen{static_cast<int>(sMessage.m_eMessage), {}};
            for (SMessageReporterObject* pObject : sMessage.m_setObjects)
            {
                sSeen.m_setNodes.insert(static_cast<int>(static_cast<CTestNode*>(pObject) - vNodes.data()));
            }
            vSeen.push_back(sSeen);
        }
        // The ranking of the two messages is another test's.
        std::sort(vSeen.begin(), vSeen.end(),
                  [](const SExpected& a, const SExpected& b) { return a.m_nId < b.m_nId; });
        EXPECT_EQ(vSeen, vWanted) << "round " << nRound;
    }
}

// A compute's worth of objects reporting on a team, as the node loops do: each object's reports on the
// thread that takes it, and, after the team has finished them, reports on some of them from other
// threads (a child reporting on its parent). The objects lie close together in one array and scattered
// over the heap, so that their addresses differ in few and in many bits. Whether the reporter was cleared
// before each round or not, each object ends with the messages its own reports leave, applied one after
// another, and the messages come out the same on one thread and on several.
TEST(MessageReporterRuns, ManyObjectsOnATeamConsolidateAsTheirReportsOneAfterAnother)
{
    constexpr int c_nPacked = 3000;
    constexpr int c_nScattered = 1000;
    constexpr int c_nObjects = c_nPacked + c_nScattered;
    std::vector<SMessageReporterObject> vPacked(c_nPacked);
    std::vector<std::unique_ptr<SMessageReporterObject>> vScattered;
    std::vector<SMessageReporterObject*> vObjects;
    for (SMessageReporterObject& sObject : vPacked)
    {
        vObjects.push_back(&sObject);
    }
    for (int i = 0; i < c_nScattered; ++i)
    {
        vScattered.push_back(std::make_unique<SMessageReporterObject>());
        // Between the packed ones in the order of the reports, far from them in memory.
        vObjects.insert(vObjects.begin() + 3 * i + 1, vScattered.back().get());
    }
    std::map<const SMessageReporterObject*, int> mapIndex;
    for (int i = 0; i < c_nObjects; ++i)
    {
        mapIndex[vObjects[static_cast<std::size_t>(i)]] = i;
    }
    const auto fnIndex = [&mapIndex](SMessageReporterObject* pObject)
    {
        const auto it = mapIndex.find(pObject);
        return it != mapIndex.end() ? it->second : -1;
    };
    // An object's own reports in a round: a withdrawal and mostly one message, as a node's compute makes
    // them; sometimes two messages, none, or messages without a withdrawal.
    const auto fnOwnReports = [](int nObject, int nRound)
    {
        switch ((nObject * 13 + nRound * 5) % 9)
        {
            case 0:
                return std::vector<int>{MESSAGE_WITHDRAW};
            case 1:
                return std::vector<int>{MESSAGE_WITHDRAW, 4, 101};
            case 2:
                return std::vector<int>{101};
            case 3:
                return std::vector<int>{MESSAGE_WITHDRAW, 101, MESSAGE_WITHDRAW, 6};
            case 4:
                return std::vector<int>{};
            default:
                return std::vector<int>{MESSAGE_WITHDRAW, nRound % 3 == 0 ? 4 : 101};
        }
    };
    // The message another thread reports on the object after the team's own reports; 0 for none.
    const auto fnLateReport = [](int nObject, int nRound) { return (nObject + nRound) % 17 == 0 ? 1 : 0; };

    std::vector<std::vector<SExpected>> vOneThread;
    for (const int nThreads : {1, 8})
    {
        SCOPED_TRACE(std::to_string(nThreads) + " threads");
        const ScopedThreadCount cThreads(nThreads);
        CMessageReporter cReporter;
        std::vector<std::set<int>> vExpected(c_nObjects);
        for (int nRound = 0; nRound < 6; ++nRound)
        {
            const bool bCleared = nRound % 2 == 0;
            if (bCleared)
            {
                cReporter.Clear();
                vExpected.assign(c_nObjects, {});
            }
            for (int i = 0; i < c_nObjects; ++i)
            {
                for (const int nId : fnOwnReports(i, nRound))
                {
                    if (nId == MESSAGE_WITHDRAW)
                    {
                        vExpected[static_cast<std::size_t>(i)].clear();
                    }
                    else
                    {
                        vExpected[static_cast<std::size_t>(i)].insert(nId);
                    }
                }
                if (fnLateReport(i, nRound) != 0)
                {
                    vExpected[static_cast<std::size_t>(i)].insert(fnLateReport(i, nRound));
                }
            }
#pragma omp parallel num_threads(nThreads)
            {
#pragma omp for schedule(dynamic, 16)
                for (int i = 0; i < c_nObjects; ++i)
                {
                    for (const int nId : fnOwnReports(i, nRound))
                    {
                        cReporter.ReportNew(Id(nId), vObjects[static_cast<std::size_t>(i)]);
                    }
                }
                // The loop's barrier orders the late reports after every object's own.
#pragma omp for schedule(static, 7)
                for (int i = c_nObjects - 1; i >= 0; --i)
                {
                    if (fnLateReport(i, nRound) != 0)
                    {
                        cReporter.ReportNew(Id(fnLateReport(i, nRound)),
                                            vObjects[static_cast<std::size_t>(i)]);
                    }
                }
            }
            cReporter.ConsolidateMessages();

            std::vector<SExpected> vSeen;
            for (const CMessageReporter::SNewMessage& sMessage : cReporter.GetNewMessages())
            {
                SExpected sSeen{static_cast<int>(sMessage.m_eMessage), {}};
                for (SMessageReporterObject* pObject : sMessage.m_setObjects)
                {
                    sSeen.m_setNodes.insert(fnIndex(pObject));
                }
                vSeen.push_back(sSeen);
            }
            const std::vector<SExpected> vWanted = WantedMessages(vExpected, {1, 4, 6, 101});
            // The ranking of the messages is another test's; here it only has to be the same on any team.
            std::vector<SExpected> vByNumber = vSeen;
            std::sort(vByNumber.begin(), vByNumber.end(),
                      [](const SExpected& a, const SExpected& b) { return a.m_nId < b.m_nId; });
            EXPECT_EQ(vByNumber, vWanted) << "round " << nRound << (bCleared ? ", cleared before" : "");
            if (nThreads == 1)
            {
                vOneThread.push_back(vSeen);
            }
            else
            {
                EXPECT_EQ(vSeen, vOneThread[static_cast<std::size_t>(nRound)]) << "round " << nRound;
            }
        }
    }
}

// A compute clears the reporter and its nodes mostly report the same again: a reporter cleared after
// earlier messages gives the same messages as a new one for the same reports, however they differ from
// the cleared ones, from one thread and from several.
TEST_F(MessageReporterTest, AClearedReporterConsolidatesTheNextReportsAsANewOneDoes)
{
    struct SCase
    {
        const char* m_szName;
        // Consolidated, then cleared.
        std::vector<SReport> m_vCleared;
        // The reports under test, each on the thread given (of two).
        std::vector<std::pair<int, SReport>> m_vTurns;
    };
    const SCase asCases[] = {
        {"the same reports again",
         {{-1, 0}, {4, 0}, {-1, 1}, {4, 1}, {-1, 2}, {4, 2}},
         {{0, {-1, 0}}, {0, {4, 0}}, {1, {-1, 1}}, {1, {4, 1}}, {0, {-1, 2}}, {0, {4, 2}}}},
        {"fewer objects", {{4, 0}, {4, 1}, {4, 2}, {4, 3}}, {{0, {-1, 1}}, {0, {4, 1}}, {1, {4, 3}}}},
        {"more objects", {{4, 2}}, {{0, {4, 0}}, {1, {4, 1}}, {0, {4, 2}}, {1, {4, 3}}, {0, {4, 7}}}},
        {"the objects in another order", {{4, 0}, {4, 1}, {4, 2}}, {{1, {4, 2}}, {0, {4, 0}}, {1, {4, 1}}}},
        {"an object moves to another message",
         {{4, 0}, {1, 1}, {4, 2}},
         {{0, {-1, 0}}, {0, {1, 0}}, {1, {-1, 1}}, {1, {4, 1}}, {0, {4, 2}}}},
        {"withdrawals without a report", {{4, 0}, {4, 1}, {1, 2}}, {{0, {-1, 0}}, {1, {-1, 2}}, {0, {4, 1}}}},
        {"nothing reported again", {{4, 0}, {1, 1}}, {}},
        {"a report made twice", {{4, 0}}, {{0, {4, 0}}, {1, {4, 0}}, {0, {4, 1}}}},
        {"more messages than were cleared",
         {{4, 0}},
         {{0, {4, 0}}, {0, {1, 1}}, {1, {6, 2}}, {1, {c_nMessageCount, 3}}, {0, {24, 4}}}},
        {"a report withdrawn again on the other thread",
         {{4, 0}, {4, 1}},
         {{0, {-1, 0}}, {0, {4, 0}}, {1, {-1, 0}}, {1, {4, 1}}}},
    };
    for (const SCase& sCase : asCases)
    {
        for (const bool bOneThread : {true, false})
        {
            // The reports of the case on a new reporter.
            m_cReporter = CMessageReporter();
            ReportInTurns(bOneThread ? 1 : 2, bOneThread ? OnThreadZero(sCase.m_vTurns) : sCase.m_vTurns);
            m_cReporter.ConsolidateMessages();
            const std::vector<SExpected> vNew = Consolidated();

            m_cReporter = CMessageReporter();
            ReportFromOneThread(sCase.m_vCleared);
            m_cReporter.ConsolidateMessages();
            m_cReporter.Clear();
            EXPECT_TRUE(m_cReporter.GetNewMessages().empty()) << sCase.m_szName;
            ReportInTurns(bOneThread ? 1 : 2, bOneThread ? OnThreadZero(sCase.m_vTurns) : sCase.m_vTurns);
            m_cReporter.ConsolidateMessages();
            EXPECT_EQ(Consolidated(), vNew)
                << sCase.m_szName << (bOneThread ? ", one thread" : ", two threads");
            // Cleared twice: what the first clear kept and nobody reported again goes with the second.
            m_cReporter.Clear();
            m_cReporter.ConsolidateMessages();
            EXPECT_TRUE(m_cReporter.GetNewMessages().empty()) << sCase.m_szName;
        }
    }
}

// Reports made in turns on several threads, each thread's list holding withdrawals that wait for the
// report after them while other threads' reports of the same and of other objects come between:
// consolidated after every round, they give what the reports give applied one after another in the
// order they were made. Once with the nodes, which lie close together, and once with objects in blocks
// of their own, whose tickets come from different counters and meet equal tickets of the others.
TEST_F(MessageReporterTest, ReportsInTurnsOnSeveralThreadsGiveWhatTheyGiveOneAfterAnother)
{
    constexpr int c_nThreads = 4;
    constexpr int c_nObjects = 6;
    const int anMessages[] = {MESSAGE_WITHDRAW, MESSAGE_WITHDRAW, MESSAGE_WITHDRAW, 4, 1, 6};
    for (const bool bSpaced : {false, true})
    {
        SCOPED_TRACE(bSpaced ? "objects in blocks of their own" : "nodes");
        m_cReporter.Clear();
        if (bSpaced)
        {
            UseSpacedObjects();
            std::set<std::size_t> setStripes;
            for (int i = 0; i < c_nObjects; ++i)
            {
                setStripes.insert(CMessageReporter::TicketStripe(Node(i)));
            }
            ASSERT_GE(setStripes.size(), 3u) << "the objects should take tickets from several counters";
        }
        // Each object's messages as the reports leave them, applied one after another.
        std::vector<std::set<int>> vExpected(c_nObjects);
        unsigned int uiNext = 2024u;
        const auto fnRandom = [&uiNext](unsigned int uiCount)
        {
            uiNext = uiNext * 1103515245u + 12345u;
            return (uiNext >> 8) % uiCount;
        };
        for (int nRound = 0; nRound < 40; ++nRound)
        {
            if (nRound % 10 == 9)
            {
                m_cReporter.Clear();
                vExpected.assign(c_nObjects, {});
            }
            std::vector<std::pair<int, SReport>> vTurns;
            for (int i = 0; i < 60; ++i)
            {
                const int nThread = static_cast<int>(fnRandom(c_nThreads));
                const int nObject = static_cast<int>(fnRandom(c_nObjects));
                const int nId = anMessages[fnRandom(6)];
                vTurns.push_back({nThread, {nId, nObject}});
                // Mostly a withdrawal followed by a report of its object on the same thread, as a node does.
                if (nId == MESSAGE_WITHDRAW && fnRandom(3) != 0)
                {
                    vTurns.push_back({nThread, {anMessages[3 + fnRandom(3)], nObject}});
                }
            }
            for (const auto& [nThread, sReport] : vTurns)
            {
                if (sReport.m_nId == MESSAGE_WITHDRAW)
                {
                    vExpected[static_cast<std::size_t>(sReport.m_nNode)].clear();
                }
                else
                {
                    vExpected[static_cast<std::size_t>(sReport.m_nNode)].insert(sReport.m_nId);
                }
            }
            ReportInTurns(c_nThreads, vTurns);
            m_cReporter.ConsolidateMessages();
            // Priorities: 1 and 6: 1500, 4: 2500, so the messages come in this order.
            const std::vector<SExpected> vWanted = WantedMessages(vExpected, {1, 6, 4});
            EXPECT_EQ(Consolidated(), vWanted) << "round " << nRound;
        }
    }
}

// The reports of many threads come back with each object's own in the order they were made, their
// tickets never falling (the reports of different objects commute, so their order across objects is not
// kept); with the nodes and with objects in blocks of their own, which take tickets from different counters.
TEST_F(MessageReporterTest, ReportsOfManyThreadsComeBackInTheOrderTheyWereMade)
{
    constexpr int c_nThreads = 6;
    for (const bool bSpaced : {false, true})
    {
        SCOPED_TRACE(bSpaced ? "objects in blocks of their own" : "nodes");
        m_cReporter.Clear();
        if (bSpaced)
        {
            UseSpacedObjects();
        }
        std::vector<std::pair<int, SReport>> vTurns;
        unsigned int uiNext = 77u;
        for (int i = 0; i < 300; ++i)
        {
            uiNext = uiNext * 1103515245u + 12345u;
            const int nThread = static_cast<int>((uiNext >> 8) % c_nThreads);
            const bool bWithdraw = ((uiNext >> 20) % 3) != 0;
            vTurns.push_back({nThread, {bWithdraw ? static_cast<int>(MESSAGE_WITHDRAW) : 4, i % c_nNodes}});
        }
        ReportInTurns(c_nThreads, vTurns);
        const std::vector<CMessageReporter::SNewReport> vReports = m_cReporter.GetNewReports();
        ASSERT_EQ(vReports.size(), vTurns.size());
        for (int nNode = 0; nNode < c_nNodes; ++nNode)
        {
            std::vector<int> vMade;
            for (const auto& sTurn : vTurns)
            {
                if (sTurn.second.m_nNode == nNode)
                {
                    vMade.push_back(sTurn.second.m_nId);
                }
            }
            std::vector<int> vBack;
            std::uint64_t uiLastTicket = 0;
            for (const CMessageReporter::SNewReport& sReport : vReports)
            {
                if (sReport.m_pObject == Node(nNode))
                {
                    vBack.push_back(static_cast<int>(sReport.m_eMessage));
                    EXPECT_LE(uiLastTicket, sReport.m_uiTicket) << "node " << nNode;
                    uiLastTicket = sReport.m_uiTicket;
                }
            }
            EXPECT_EQ(vBack, vMade) << "node " << nNode;
        }
    }
}

TEST_F(MessageReporterTest, NumbersOutsideTheCatalogueAreKeptAsAMessageSystemError)
{
    ReportFromOneThread({{c_nMessageCount, 0}, {-2, 1}, {100000, 2}, {1, 3}});
    m_cReporter.ConsolidateMessages();

    EXPECT_EQ(Consolidated(), (std::vector<SExpected>{{MESSAGE_SYSTEM_ERROR, {0, 1, 2}}, {1, {3}}}));
    int nCount = 0;
    ASSERT_NE(CMessageReporter::GetMessageData(m_cReporter.GetFirstNewMessage(nCount)), nullptr);
}

TEST(MessageOrder, ANumberWithoutAnEntryRanksAsTheMessageSystemError)
{
    using SNewMessage = CMessageReporter::SNewMessage;
    const SNewMessage sUnknown{Id(c_nMessageCount), {}};
    const SNewMessage sError{Id(1), {}};
    const SNewMessage sSevere{Id(50), {}};
    EXPECT_TRUE(sUnknown < sError) << "priority 500 before 1500";
    EXPECT_TRUE(sSevere < sUnknown) << "priority 400 before 500";
}

TEST_F(MessageReporterTest, ClearForgetsPendingAndConsolidatedMessages)
{
    ReportFromOneThread({{4, 0}});
    m_cReporter.ConsolidateMessages();
    ReportFromOneThread({{1, 1}});

    m_cReporter.Clear();
    EXPECT_TRUE(m_cReporter.GetNewReports().empty());
    m_cReporter.ConsolidateMessages();
    EXPECT_TRUE(m_cReporter.GetNewMessages().empty());
}

// A thread numbered beyond the lists made at construction (the thread count was raised since) still
// reports, and the reporter takes the new count at its next consolidation.
TEST_F(MessageReporterTest, ThreadsAboveTheCountAtConstructionReportSafely)
{
    std::unique_ptr<CMessageReporter> pReporter;
    {
        ScopedThreadCount cOne(1);
        pReporter = std::make_unique<CMessageReporter>();
    }
    constexpr int c_nThreads = 6;
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        int nTeam = 0;
#pragma omp parallel num_threads(c_nThreads)
        {
            const int nThread = omp_get_thread_num();
#pragma omp single
            nTeam = omp_get_num_threads();
            pReporter->ReportNew(Id(4), Node(nThread));
            if (nThread == c_nThreads - 1)
            {
                pReporter->ReportNew(MESSAGE_WITHDRAW, Node(nThread));
            }
        }
        ASSERT_EQ(nTeam, c_nThreads);
        EXPECT_EQ(pReporter->GetNewReports().size(), static_cast<size_t>(c_nThreads + 1)) << nRound;

        pReporter->ConsolidateMessages();
        int nCount = 0;
        EXPECT_EQ(pReporter->GetFirstNewMessage(nCount), Id(4)) << nRound;
        EXPECT_EQ(nCount, c_nThreads - 1) << nRound;
        pReporter->Clear();
    }
}

// Plain threads that report while others do, each with an OpenMP team of its own whose workers are
// numbered from 0 again, share no list with each other: every report arrives.
TEST_F(MessageReporterTest, PlainThreadsAndTheirOwnTeamsReportBesideEachOther)
{
    constexpr int c_nThreads = 4;
    constexpr int c_nTeam = 3;
    constexpr int c_nEach = 2000;
    std::vector<std::thread> vThreads;
    for (int nThread = 0; nThread < c_nThreads; ++nThread)
    {
        vThreads.emplace_back(
            [this, nThread]()
            {
#pragma omp parallel num_threads(c_nTeam)
                for (int i = 0; i < c_nEach; ++i)
                {
                    m_cReporter.ReportNew(Id(4), Node(nThread));
                }
            });
    }
    // The calling thread reports too, outside any team, as the GUI thread does.
    for (int i = 0; i < c_nEach; ++i)
    {
        m_cReporter.ReportNew(Id(1), Node(c_nThreads));
    }
    for (std::thread& cThread : vThreads)
    {
        cThread.join();
    }
    EXPECT_EQ(m_cReporter.GetNewReports().size(),
              static_cast<size_t>(c_nEach) * (static_cast<size_t>(c_nThreads) * c_nTeam + 1));
    m_cReporter.ConsolidateMessages();
    EXPECT_EQ(Consolidated(), (std::vector<SExpected>{{1, {c_nThreads}}, {4, {0, 1, 2, 3}}}));
}

// --- Queries
// ------------------------------------------------------------------------------------------------------

TEST_F(MessageReporterTest, FirstMessageForANodeIsItsMostImportantWithAllReportersCounted)
{
    ReportFromOneThread({{4, 0}, {1, 0}, {1, 1}, {1, 2}, {3, 3}});
    m_cReporter.ReportNew(Id(24), nullptr);
    m_cReporter.ConsolidateMessages();

    struct SCase
    {
        const char* m_szName;
        CNode* m_pNode;
        EMessage m_eExpected;
        int m_nExpectedCount;
    };
    const SCase asCases[] = {
        {"most important of the node's messages", &m_acNodes[0], Id(1), 3},
        {"a message that others share", &m_acNodes[2], Id(1), 3},
        {"a message of its own", &m_acNodes[3], Id(3), 1},
        {"a node that reported nothing", &m_acNodes[5], MESSAGE_NONE, 0},
        {"a null node matches a null object", nullptr, Id(24), 1},
    };
    for (const SCase& sCase : asCases)
    {
        int nCount = 99;
        EXPECT_EQ(m_cReporter.GetFirstNewMessageForNode(sCase.m_pNode, nCount), sCase.m_eExpected)
            << sCase.m_szName;
        EXPECT_EQ(nCount, sCase.m_nExpectedCount) << sCase.m_szName;
    }
}

// A record that messages can name but that is no model object, as an asset record is.
struct SNamedRecord : SMessageReporterObject
{
    int m_nId = 0;
};

TEST_F(MessageReporterTest, RecordsThatAreNoModelObjectsReportBesideNodes)
{
    EXPECT_FALSE((std::is_base_of<CDravolithBaseObject, SNamedRecord>::value));
    EXPECT_TRUE((std::is_base_of<SMessageReporterObject, CNode>::value));

    SNamedRecord asRecords[2];
    m_cReporter.ReportNew(Id(3), &asRecords[0]);
    m_cReporter.ReportNew(Id(3), Node(1));
    m_cReporter.ReportNew(Id(1), &asRecords[1]);
    m_cReporter.ReportNew(MESSAGE_WITHDRAW, &asRecords[1]);
    m_cReporter.ConsolidateMessages();

    ASSERT_EQ(m_cReporter.GetNewMessages().size(), 1u);
    const CMessageReporter::SNewMessage& sMessage = m_cReporter.GetNewMessages().front();
    EXPECT_EQ(sMessage.m_eMessage, Id(3));
    EXPECT_EQ(sMessage.m_setObjects, (std::set<SMessageReporterObject*>{&asRecords[0], Node(1)}));
    int nCount = 0;
    EXPECT_EQ(m_cReporter.GetFirstNewMessageForNode(&m_acNodes[1], nCount), Id(3));
    EXPECT_EQ(nCount, 2);
}

// --- Catalogue
// ----------------------------------------------------------------------------------------------------

TEST(MessageCatalogue, EntriesCarryTheirSeverityPriorityTitleAndText)
{
    struct SCase
    {
        int m_nId;
        int m_nSeverity;
        int m_nPriority;
        const char* m_szTitle;
        const char* m_szText;
    };
    const SCase asCases[] = {
        {0, 0, 500, "Error in the message system",
         "This message should never be seen and indicates a serious error.  Please save your work and "
         "restart "
         "the application."},
        {13, 3, 3500, "Failed to attach to parent", "Conflicted with sibling."},
        {21, 3, 3500, "Late noise disabled",
         "This branch has a \"Spine:Late noise\" value greater than zero and is colliding with a Geometry "
         "Force.  This type of noise is applied after mesh collision and can cause the branch to move off or "
         "through the mesh unintentionally.  Consider using \"Early noise\" instead. "},
        {42, 3, 3500, "Branch stopped by geometry force (no solution)",
         "This branch could not find a valid path on a <b>Geometry Force</b>.  Your <b>\"Failed\"</b> "
         "setting is <b>\"Stop it\"</b> so it stopped at the point of the trouble."},
        {50, 0, 400, "Invalid triangulation",
         "No valid triangulation of this feature vertex configuration could be found.  Please edit the "
         "branch, "
         "randomize the generator, or disable feature vertices to correct this error."},
        {84, 3, 3510, "Stitch might have problems",
         "This Stitch didn't completely work.  It may be fine as is and, if so, please ignore this note.  If "
         "it's not, enable \"Show->Hints\" and look for the red lines showing places where the stitch failed "
         "to match up to either the Mesh or Branch."},
        {98, 2, 2500, "Failed weld", "Failed to weld to parent."},
        {101, 1, 1100, "Geometry Force not ready",
         "This node is using a Geometry Force that references part of the model that hasn't been computed "
         "yet.  To fix this, make sure this generator is computed after everything it depends on by "
         "increasing its \"Generation:Shared:Compute pass\" property until the problem goes away."},
        {108, 1, 1000, "Invalid Base generator parent",
         "Base generators must be direct children of the Tree generator. Drop this generator on the Tree "
         "generator to place it in a valid location."},
    };
    for (const SCase& sCase : asCases)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(Id(sCase.m_nId));
        ASSERT_NE(pData, nullptr) << sCase.m_nId;
        EXPECT_EQ(pData->m_nSeverity, sCase.m_nSeverity) << sCase.m_nId;
        EXPECT_EQ(pData->m_nPriority, sCase.m_nPriority) << sCase.m_nId;
        EXPECT_EQ(std::string(pData->m_szTitle), sCase.m_szTitle) << sCase.m_nId;
        EXPECT_EQ(std::string(pData->m_szText), sCase.m_szText) << sCase.m_nId;
    }
}

TEST(MessageCatalogue, EveryNumberHasAnEntryAndNoOtherNumberHasOne)
{
    for (int nId = 0; nId < c_nMessageCount; ++nId)
    {
        const SMessageData* pData = CMessageReporter::GetMessageData(Id(nId));
        ASSERT_NE(pData, nullptr) << nId;
        EXPECT_GE(pData->m_nSeverity, c_nSeveritySevereError) << nId;
        EXPECT_LE(pData->m_nSeverity, c_nSeverityNote) << nId;
        EXPECT_FALSE(std::string(pData->m_szTitle).empty()) << nId;
        EXPECT_FALSE(std::string(pData->m_szText).empty()) << nId;
    }
    for (int nId : {c_nMessageCount, -1, -2, -1000, 1 << 30})
    {
        EXPECT_EQ(CMessageReporter::GetMessageData(Id(nId)), nullptr) << nId;
    }
}

// --- The model
// ----------------------------------------------------------------------------------------------------

// A node that reports one message per compute: message 4 for even seeds and 1 for odd ones.
class CReportingNode : public CTestNode
{
public:
    std::unique_ptr<CNode> Clone() const override { return std::make_unique<CReportingNode>(); }
    void ComputeFrame() override { ReportNewMessage(Id(m_uiSeedId % 2 == 0 ? 4 : 1)); }
};

TEST(ModelMessages, NodesReportDuringAComputeAndTheModelConsolidatesEachGenerator)
{
    constexpr int c_nNodes = 40;
    dvtest::CTestTreeBuilder cTree;
    CTreeModel& cModel = cTree.Model();
    CNode* pTemplate = cTree.GiveTemplate(std::make_unique<CReportingNode>());
    CGenerator* pGenerator = cTree.AddRowGenerator(pTemplate, cModel.GetTreeGenerator(), c_nNodes);

    ScopedThreadCount cThreads(4);
    for (int nDraws = 0; (cModel.IsQuantizing() || cModel.IsComputeNeeded()) && nDraws < 1000; ++nDraws)
    {
        cModel.ComputeForDraw();
    }

    EXPECT_EQ(pGenerator->GetNumGeneratedNodes(), 40u);
    const std::vector<CMessageReporter::SNewMessage>& vMessages = pGenerator->GetReporter()->GetNewMessages();
    ASSERT_EQ(vMessages.size(), 2u);
    EXPECT_EQ(vMessages[0].m_eMessage, Id(1));
    EXPECT_EQ(vMessages[0].m_setObjects.size(), static_cast<size_t>(c_nNodes / 2));
    EXPECT_EQ(vMessages[1].m_eMessage, Id(4));
    EXPECT_EQ(vMessages[1].m_setObjects.size(), static_cast<size_t>(c_nNodes / 2));
    EXPECT_TRUE(cModel.GetTreeGenerator()->GetReporter()->GetNewMessages().empty());
}

} // namespace
