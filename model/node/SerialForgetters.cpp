/*
 * Keeps one process-wide list of callbacks behind a mutex; registration appends to it and
 * forgetting walks it with the serial.
 */
#include "model/node/SerialForgetters.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace dvnode
{
namespace
{
struct SSerialForgetters
{
    std::mutex m_cMutex;
    std::vector<SerialForgetter> m_vForgetters;
};

SSerialForgetters& Forgetters()
{
    static SSerialForgetters& s_sForgetters = *new SSerialForgetters;
    return s_sForgetters;
}
} // namespace

void AddSerialForgetter(SerialForgetter pForget)
{
    SSerialForgetters& sForgetters = Forgetters();
    std::lock_guard<std::mutex> cLock(sForgetters.m_cMutex);
    if (pForget != nullptr && std::find(sForgetters.m_vForgetters.begin(), sForgetters.m_vForgetters.end(),
                                        pForget) == sForgetters.m_vForgetters.end())
    {
        sForgetters.m_vForgetters.push_back(pForget);
    }
}

void ForgetSerial(std::uint64_t uiSerial)
{
    SSerialForgetters& sForgetters = Forgetters();
    // The lock stays held while the callbacks run, so a callback must not register another or
    // forget a serial itself: one thread cannot lock a std::mutex twice.
    std::lock_guard<std::mutex> cLock(sForgetters.m_cMutex);
    for (SerialForgetter pForget : sForgetters.m_vForgetters)
    {
        pForget(uiSerial);
    }
}
} // namespace dvnode
