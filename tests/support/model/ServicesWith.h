#pragma once
// The installed services record with one entry replaced, for a test that installs that entry for a scope:
//     const CModelServicesScope cClock(dvtest::ServicesWith(&SModelServices::m_pSeedClock, &FixedTime));

#include "model/services/SModelServices.h"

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
} // namespace dvtest
