/*
 * Stores the first exception under a lock and raises it later, while an atomic flag tells other
 * threads of a failure without locking.
 */
#include "platform/threads/RegionErrors.h"

namespace dvthreads
{
void CRegionErrors::Rethrow()
{
    std::exception_ptr pError;
    {
        const std::lock_guard<std::mutex> cGuard(m_cLock);
        pError = std::move(m_pFirst);
        m_pFirst = nullptr;
    }
    // Cleared before the throw, so the object can serve another region.
    m_bFailed.store(false, std::memory_order_release);
    if (pError)
    {
        std::rethrow_exception(pError);
    }
}

void CRegionErrors::Keep(std::exception_ptr pError) noexcept
{
    {
        const std::lock_guard<std::mutex> cGuard(m_cLock);
        if (!m_pFirst)
        {
            m_pFirst = std::move(pError);
        }
    }
    m_bFailed.store(true, std::memory_order_release);
}
} // namespace dvthreads
