/*
 * Counts what a compute is about to make against a limit on vertices and bytes. A CBudgetAccount
 * adds up amounts in two atomics, so several threads may count on one account at once, and Take
 * throws as soon as a sum passes the limit. CBudgetScope puts an account in a thread-local
 * pointer, through which its static Take finds it without being handed one. Start must come before
 * the counting, since the limit and the started flag are plain members.
 */
#include "framework/CComputeBudget.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace
{
constexpr std::uint64_t c_uiMegabyte = 1024ull * 1024ull;
constexpr std::uint64_t c_uiUnreadMemory = 12ull * 1024ull * c_uiMegabyte;

thread_local CBudgetAccount* t_pAccount = nullptr;

// a + b, at most the largest value: hostile counts must not wrap the totals below the budget.
std::uint64_t SaturatingAdd(std::atomic<std::uint64_t>& uiTotal, std::uint64_t uiAmount)
{
    // Relaxed order is enough because the total guards no other data. A failed exchange reloads
    // uiOld, so the sum is worked out afresh on each try.
    std::uint64_t uiOld = uiTotal.load(std::memory_order_relaxed);
    std::uint64_t uiNew = 0;
    do
    {
        // The room left is compared before adding, since the sum itself could wrap to a small
        // number and look affordable.
        uiNew = uiOld > UINT64_MAX - uiAmount ? UINT64_MAX : uiOld + uiAmount;
    } while (!uiTotal.compare_exchange_weak(uiOld, uiNew, std::memory_order_relaxed));
    return uiNew;
}
} // namespace

SComputeBudget SComputeBudget::ForMemory(std::uint64_t uiBytes)
{
    SComputeBudget sBudget;
    // The floor keeps the limits above zero: one megabyte gives 1048576 / 128 = 8192 vertices.
    sBudget.m_uiBytes = std::max(uiBytes, c_uiMegabyte);
    sBudget.m_uiVertices = sBudget.m_uiBytes / c_uiBytesPerVertex;
    return sBudget;
}

SComputeBudget SComputeBudget::ForMachine()
{
    std::uint64_t uiMemory = c_uiUnreadMemory;
#if defined(__linux__)
    const long nPages = sysconf(_SC_PHYS_PAGES);
    const long nPageSize = sysconf(_SC_PAGE_SIZE);
    if (nPages > 0 && nPageSize > 0)
    {
        uiMemory = static_cast<std::uint64_t>(nPages) * static_cast<std::uint64_t>(nPageSize);
    }
#endif
    return ForMemory(uiMemory / 3);
}

CBudgetExceeded::CBudgetExceeded(const CBudgetAccount* pAccount, const std::string& strOwner,
                                 const SComputeBudget& sBudget)
    : std::runtime_error(Message(strOwner, sBudget)), m_pAccount(pAccount), m_strOwner(strOwner)
{
}

std::string CBudgetExceeded::Message(const std::string& strOwner, const SComputeBudget& sBudget)
{
    // Only the two numbers go through the fixed buffer; the owner's name is joined as a string, so
    // a long one is not cut.
    char szText[160];
    std::snprintf(szText, sizeof(szText),
                  "the model's memory budget of %" PRIu64 " vertices and %" PRIu64 " MB",
                  sBudget.m_uiVertices, sBudget.m_uiBytes / c_uiMegabyte);
    return "Generator '" + strOwner + "' would make more than " + szText +
           "; it makes nothing until it asks for less.";
}

void CBudgetAccount::Start(const std::string& strOwner, const SComputeBudget& sBudget)
{
    m_strOwner = strOwner;
    m_sBudget = sBudget;
    m_bStarted = true;
    m_uiVertices.store(0, std::memory_order_relaxed);
    m_uiBytes.store(0, std::memory_order_relaxed);
}

bool CBudgetAccount::TryTake(std::uint64_t uiVertices, std::uint64_t uiBytes)
{
    // Both amounts are added before either is tested, so a refusal over vertices still counts the
    // bytes. Reaching the limit exactly is allowed: with 100 vertices allowed and 90 taken, 10
    // more pass and 11 do not.
    const std::uint64_t uiAllVertices = SaturatingAdd(m_uiVertices, uiVertices);
    const std::uint64_t uiAllBytes = SaturatingAdd(m_uiBytes, uiBytes);
    return !m_bStarted || (uiAllVertices <= m_sBudget.m_uiVertices && uiAllBytes <= m_sBudget.m_uiBytes);
}

void CBudgetAccount::Take(std::uint64_t uiVertices, std::uint64_t uiBytes)
{
    if (!TryTake(uiVertices, uiBytes))
    {
        throw CBudgetExceeded(this, m_strOwner, m_sBudget);
    }
}

bool CBudgetAccount::HasPassed() const
{
    return m_bStarted && (GetVertices() > m_sBudget.m_uiVertices || GetBytes() > m_sBudget.m_uiBytes);
}

// Scopes nest like a stack, so they must end in reverse order on the thread that made them. A null
// account switches counting off until the scope ends.
CBudgetScope::CBudgetScope(CBudgetAccount* pAccount) : m_pPrevious(t_pAccount)
{
    t_pAccount = pAccount;
}

CBudgetScope::~CBudgetScope()
{
    t_pAccount = m_pPrevious;
}

void CBudgetScope::Take(std::uint64_t uiVertices, std::uint64_t uiBytes)
{
    if (t_pAccount != nullptr)
    {
        t_pAccount->Take(uiVertices, uiBytes);
    }
}
