/*
 * Checks a memory budget counted in vertices and bytes: how its default is derived, when an
 * account's running totals pass it, and how a scope connects an account to the current thread. An
 * account is started with an owner's name and a budget before anything is taken from it. Amounts
 * reach it directly or through CBudgetScope::Take, which charges the account of the innermost
 * scope open on the calling thread. Passing the budget raises an exception that names the owner
 * and the account.
 */
#include "framework/CComputeBudget.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace
{
// 1000 vertices and 64 MB. The message expected below spells out both numbers, so they have to
// change together.
const SComputeBudget c_sBudget{1000, 64ull << 20};

TEST(ComputeBudget, TheMachineDefaultIsAThirdOfTheMemoryAndTheVerticesFollowTheBytes)
{
    const SComputeBudget sMachine = SComputeBudget::ForMachine();
    // The memory of the machine running the test is unknown, so only the floor of 1 MB and the
    // ratio of bytes to vertices can be checked.
    EXPECT_GE(sMachine.m_uiBytes, 1ull << 20);
    EXPECT_EQ(sMachine.m_uiVertices, sMachine.m_uiBytes / SComputeBudget::c_uiBytesPerVertex);
    EXPECT_EQ(SComputeBudget::ForMemory(0).m_uiBytes, 1ull << 20);
    // 256 MB give 268435456 / 128 = 2097152 vertices, from the full amount passed in and not from
    // a third of it.
    EXPECT_EQ(SComputeBudget::ForMemory(256ull << 20).m_uiVertices, (256ull << 20) / 128);
}

// A series of takes for one account. The two vectors are read in pairs by index and need equal
// lengths, because the loop is bounded by the vertices alone.
struct STakeCase
{
    const char* m_pName;
    std::vector<std::uint64_t> m_vVertices;
    std::vector<std::uint64_t> m_vBytes;
    bool m_bExceeds;
};

// The totals of every take count, not the single amounts; the budget itself is still within it.
const STakeCase c_aTakeCases[] = {
    {"within", {400, 600}, {1, 1}, false},
    {"vertices pass", {400, 601}, {1, 1}, true},
    {"bytes pass", {1, 1}, {64ull << 20, 1}, true},
    {"one huge amount", {UINT64_MAX}, {0}, true},
    {"amounts that would wrap", {UINT64_MAX - 1, 5}, {0, 0}, true},
};

TEST(ComputeBudget, AnAccountRaisesOnceItsTotalsPassTheBudgetWithTheMessage)
{
    for (const STakeCase& sCase : c_aTakeCases)
    {
        SCOPED_TRACE(sCase.m_pName);
        CBudgetAccount cAccount;
        cAccount.Start("Trunk", c_sBudget);
        bool bRaised = false;
        // Stops at the first raise. 400 + 600 equals the budget and passes, 400 + 601 does not.
        // UINT64_MAX - 1 plus 5 would wrap round to 3, which looks small but still has to raise.
        for (std::size_t i = 0; i < sCase.m_vVertices.size() && !bRaised; ++i)
        {
            try
            {
                cAccount.Take(sCase.m_vVertices[i], sCase.m_vBytes[i]);
            }
            catch (const CBudgetExceeded& e)
            {
                bRaised = true;
                EXPECT_EQ(e.GetOwner(), "Trunk");
                EXPECT_EQ(e.GetAccount(), &cAccount);
                EXPECT_STREQ(e.what(),
                             "Generator 'Trunk' would make more than the model's memory budget of 1000 "
                             "vertices and 64 MB; it makes nothing until it asks for less.");
            }
        }
        EXPECT_EQ(bRaised, sCase.m_bExceeds);
        // Once passed, every later take raises as well; a new start empties the account.
        if (sCase.m_bExceeds)
        {
            // Taking nothing raises too, because the totals are still past the budget.
            EXPECT_THROW(cAccount.Take(0, 0), CBudgetExceeded);
        }
        cAccount.Start("Trunk", c_sBudget);
        // This is the whole vertex budget, so it fits only if Start has set the totals back to
        // zero.
        EXPECT_NO_THROW(cAccount.Take(1000, 1));
    }
}

TEST(ComputeBudget, TheScopeCountsOnTheThreadsOwnAccountAndGivesThePreviousBack)
{
    CBudgetAccount cOuter;
    CBudgetAccount cInner;
    cOuter.Start("Outer", c_sBudget);
    cInner.Start("Inner", c_sBudget);
    // No account: nothing is counted anywhere.
    EXPECT_NO_THROW(CBudgetScope::Take(UINT64_MAX, UINT64_MAX));
    {
        const CBudgetScope cScope(&cOuter);
        CBudgetScope::Take(10, 100);
        {
            // While this scope lives, takes go to the inner account; its end brings the outer one
            // back for the next take.
            const CBudgetScope cNested(&cInner);
            CBudgetScope::Take(1, 2);
        }
        CBudgetScope::Take(10, 100);
    }
    // Both scopes have ended, so these amounts are dropped and the outer totals stay at 20 and
    // 200.
    CBudgetScope::Take(5, 5);
    EXPECT_EQ(cOuter.GetVertices(), 20u);
    EXPECT_EQ(cOuter.GetBytes(), 200u);
    EXPECT_EQ(cInner.GetVertices(), 1u);
    EXPECT_EQ(cInner.GetBytes(), 2u);
}

// Whether a share passes depends on its total only: the same takes on one thread or sixteen raise alike.
TEST(ComputeBudget, WhetherTheBudgetIsPassedDoesNotDependOnTheThreads)
{
    // 600 takes of 1 stay within the 1000 vertices; 600 takes of 2 make 1200 and pass it.
    for (const std::uint64_t uiEach : {1ull, 2ull})
    {
        for (const int nThreads : {1, 16})
        {
            CBudgetAccount cAccount;
            cAccount.Start("Leaves", c_sBudget);
            std::atomic<int> nRaised{0};
#pragma omp parallel for num_threads(nThreads)
            for (int i = 0; i < 600; ++i)
            {
                // The scope is opened inside the loop body because the current account belongs to
                // a thread: a scope opened before the loop would not reach the other threads.
                const CBudgetScope cScope(&cAccount);
                // OpenMP requires an exception to be caught inside the parallel region by the
                // thread that threw it.
                try
                {
                    CBudgetScope::Take(uiEach, 0);
                }
                catch (const CBudgetExceeded&)
                {
                    nRaised.fetch_add(1);
                }
            }
            EXPECT_EQ(nRaised.load() > 0, uiEach * 600 > c_sBudget.m_uiVertices) << nThreads;
            // Takes that raised are counted as well, so the total is the full 1200 in the second
            // case.
            EXPECT_EQ(cAccount.GetVertices(), uiEach * 600);
        }
    }
}
} // namespace
