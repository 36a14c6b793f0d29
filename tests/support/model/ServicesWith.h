#pragma once
// The installed services record with one entry replaced, for a test that installs that entry for a scope:
//     const CModelServicesScope cClock(dvtest::ServicesWith(&SModelServices::m_pSeedClock, &FixedTime));

#include "model/services/SModelServices.h"

#include <ctime>
#include <utility>

namespace dvtest
{
template <typename Entry, typename Value>
SModelServices ServicesWith(Entry SModelServices::*pEntry, Value&& value)
{
    SModelServices sServices = ModelServices();
    sServices.*pEntry = std::forward<Value>(value);
    return sServices;
}

// The installed services record with a seed clock that always answers tSeconds: models built under it take
// equal seeds, wherever their builds fall between two ticks of the wall clock.
template <std::time_t tSeconds>
SModelServices ServicesWithFixedSeedClock()
{
    return ServicesWith(&SModelServices::m_pSeedClock, []() -> std::time_t { return tSeconds; });
}
} // namespace dvtest
