#pragma once
// The memory a model's compute may make: a budget of skin vertices and bytes that every generator's share
// of one compute counts against, checked before the large allocations rather than after them. A capped
// count (placements, rings, segments) still multiplies by everything below it, so a cap alone bounds no
// memory: a huge trunk frequency, segment count or leaf mesh would fill the machine before any cap told.
//
// Each generator holds an account (CBudgetAccount) that the model starts at the beginning of a compute
// with the model's budget. While a node computes, its generator's account is the calling thread's
// (CBudgetScope), and the skins count what they are about to allocate on it (CBudgetScope::Take): the
// records of their vertex blocks and their index arrays. Only additions are counted, so the total a
// generator reaches, and whether it passes the budget, is the same on any number of threads and in any
// order or slicing of the node loops; a generator that passes raises CBudgetExceeded on the thread that
// passed it, before the allocation, and the model turns that into one message naming the generator and the
// budget.

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>

struct SComputeBudget
{
    // The most skin vertices and bytes one generator may make in one compute.
    std::uint64_t m_uiVertices = 0;
    std::uint64_t m_uiBytes = 0;

    // The bytes of a skin vertex's records (vertex and extra) by which the vertices follow from the bytes.
    static constexpr std::uint64_t c_uiBytesPerVertex = 128;

    // A budget of uiBytes (at least one megabyte) and the vertices whose records fill it.
    static SComputeBudget ForMemory(std::uint64_t uiBytes);
    // The default: a third of the machine's physical memory (4 GB where it cannot be read).
    static SComputeBudget ForMachine();

    bool operator==(const SComputeBudget& other) const
    {
        return m_uiVertices == other.m_uiVertices && m_uiBytes == other.m_uiBytes;
    }
    bool operator!=(const SComputeBudget& other) const { return !(*this == other); }
};

class CBudgetAccount;

// Raised where a generator's share of a compute would pass the budget; what() is the message, and the
// account that passed tells the owner (a generator computed ahead in its parent's loop is not the loop's).
class CBudgetExceeded : public std::runtime_error
{
public:
    CBudgetExceeded(const CBudgetAccount* pAccount, const std::string& strOwner,
                    const SComputeBudget& sBudget);

    // The text naming the generator and the budget.
    static std::string Message(const std::string& strOwner, const SComputeBudget& sBudget);

    const std::string& GetOwner() const { return m_strOwner; }
    const CBudgetAccount* GetAccount() const { return m_pAccount; }

private:
    const CBudgetAccount* m_pAccount;
    std::string m_strOwner;
};

class CBudgetAccount
{
public:
    // Empties the account and gives it an owner's name and a budget. Calling thread, no compute running in
    // the owner.
    void Start(const std::string& strOwner, const SComputeBudget& sBudget);
    // Ends the compute: the totals stay for reading, and nothing passes a budget until the next Start.
    void Finish() { m_bStarted = false; }

    // Counts what is about to be made; false once the totals pass the budget (the amounts stay counted,
    // so every later call is false too). Any thread. An account that was never started (or has finished)
    // has no budget and counts only.
    bool TryTake(std::uint64_t uiVertices, std::uint64_t uiBytes);
    // TryTake, raising CBudgetExceeded where it is false.
    void Take(std::uint64_t uiVertices, std::uint64_t uiBytes);
    // Whether the totals have passed the budget.
    bool HasPassed() const;
    // The message naming the owner and the budget (CBudgetExceeded::Message).
    std::string Message() const { return CBudgetExceeded::Message(m_strOwner, m_sBudget); }

    std::uint64_t GetVertices() const { return m_uiVertices.load(std::memory_order_relaxed); }
    std::uint64_t GetBytes() const { return m_uiBytes.load(std::memory_order_relaxed); }
    const SComputeBudget& GetBudget() const { return m_sBudget; }
    bool IsStarted() const { return m_bStarted; }

private:
    std::string m_strOwner;
    SComputeBudget m_sBudget;
    bool m_bStarted = false;
    std::atomic<std::uint64_t> m_uiVertices{0};
    std::atomic<std::uint64_t> m_uiBytes{0};
};

// Makes pAccount the calling thread's account for its lifetime and gives the previous one back after. The
// account belongs to the thread, not to the process: a node loop's threads each set their own around a
// node, and a thread without one (a load, an export, a tool) counts nothing.
class CBudgetScope
{
public:
    explicit CBudgetScope(CBudgetAccount* pAccount);
    ~CBudgetScope();
    CBudgetScope(const CBudgetScope&) = delete;
    CBudgetScope& operator=(const CBudgetScope&) = delete;

    // Takes the amounts on the calling thread's account (see CBudgetAccount::Take); nothing without one.
    static void Take(std::uint64_t uiVertices, std::uint64_t uiBytes);

private:
    CBudgetAccount* m_pPrevious;
};
