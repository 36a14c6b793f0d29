#pragma once
// One benchmark fixture alive at a time. A benchmark program runs all its benchmarks in one process; the
// fixtures (trees of thousands of nodes with their skins) kept in function-local statics all stayed until
// its end, and the generator benchmarks' trees together outgrew the machine's memory. A fixture asked for
// under another key drops the one held before it is built; benchmarks of one fixture run one after the
// other, so each is built once a run.
//
// Threading: the benchmark's own thread, between runs.

#include <memory>
#include <string>
#include <utility>

namespace dvbench
{
struct SHeldFixture
{
    std::string m_strKey;
    std::shared_ptr<void> m_pObject;
};

inline SHeldFixture& HeldFixtureSlot()
{
    static SHeldFixture s_sHeld;
    return s_sHeld;
}

// The fixture held under the key, made by fnMake (which returns a std::shared_ptr<T>) when another one (or
// none) is held.
template <class T, class TMake>
T& HeldFixtureMade(const std::string& strKey, TMake&& fnMake)
{
    SHeldFixture& sHeld = HeldFixtureSlot();
    if (sHeld.m_pObject == nullptr || sHeld.m_strKey != strKey)
    {
        sHeld.m_pObject.reset();
        sHeld.m_strKey.clear();
        std::shared_ptr<T> pMade = fnMake();
        sHeld.m_pObject = std::move(pMade);
        sHeld.m_strKey = strKey;
    }
    return *static_cast<T*>(sHeld.m_pObject.get());
}

// The fixture held under the key, built from the arguments when another one (or none) is held.
template <class T, class... TArgs>
T& HeldFixture(const std::string& strKey, TArgs&&... args)
{
    return HeldFixtureMade<T>(strKey, [&]() { return std::make_shared<T>(std::forward<TArgs>(args)...); });
}
} // namespace dvbench
