#pragma once
// An exception must not leave a parallel region: the OpenMP runtime ends the program when one does (the
// region's body cannot throw past its threads). A region's work therefore runs through CRegionErrors::Run,
// which keeps the first exception that any thread raised and lets the bodies that come after it return at
// once; after the region, the calling thread raises the kept exception with Rethrow, where the caller's own
// handler (a compute's, a load's) tells it. Out of memory in a node loop thus ends the compute with a
// message instead of the program. The body of a critical section, which an exception must not leave
// either, runs through Caught.

#include <atomic>
#include <exception>
#include <mutex>
#include <utility>

namespace dvthreads
{
class CRegionErrors
{
public:
    // Runs fnBody unless a body has failed already; true when it ran to its end. Any thread.
    template <class TBody>
    bool Run(TBody&& fnBody) noexcept
    {
        if (HasFailed())
        {
            return false;
        }
        try
        {
            std::forward<TBody>(fnBody)();
            return true;
        }
        catch (...)
        {
            Keep(std::current_exception());
        }
        return false;
    }

    bool HasFailed() const { return m_bFailed.load(std::memory_order_acquire); }
    // Keeps the exception being handled, for a body that catches itself (a catch block's own call).
    void KeepCurrent() noexcept { Keep(std::current_exception()); }

    // Raises the first kept exception; nothing when every body ran. The calling thread, after the region.
    void Rethrow();

private:
    void Keep(std::exception_ptr pError) noexcept;

    std::atomic<bool> m_bFailed{false};
    std::mutex m_cLock;
    std::exception_ptr m_pFirst;
};

// Runs fnBody and hands back what it raised, null when nothing: the caller raises it again once out of
// the critical section that ran it.
template <class TBody>
std::exception_ptr Caught(TBody&& fnBody) noexcept
{
    try
    {
        std::forward<TBody>(fnBody)();
    }
    catch (...)
    {
        return std::current_exception();
    }
    return nullptr;
}
} // namespace dvthreads
