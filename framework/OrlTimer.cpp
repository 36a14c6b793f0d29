/*
 * Holds two steady-clock instants and converts their difference to float seconds after
 * subtracting; call Start, then Stop, before GetSec, since Start leaves the stop instant as it was
 * and only ReportMilliSec ignores it.
 */
#include "framework/OrlTimer.h"

namespace
{
float Seconds(std::chrono::steady_clock::duration cElapsed)
{
    return static_cast<float>(std::chrono::duration<double>(cElapsed).count());
}
} // namespace

OrlTimer::OrlTimer() : m_cStart(Clock::now()), m_cStop(m_cStart) {}

void OrlTimer::Start()
{
    m_cStart = Clock::now();
}

void OrlTimer::Stop()
{
    m_cStop = Clock::now();
}

float OrlTimer::GetSec() const
{
    return Seconds(m_cStop - m_cStart);
}

float OrlTimer::GetMilliSec() const
{
    return GetSec() * 1000.0f;
}

float OrlTimer::GetMicroSec() const
{
    return GetSec() * 1000000.0f;
}

float OrlTimer::ReportMilliSec() const
{
    return Seconds(Clock::now() - m_cStart) * 1000.0f;
}
