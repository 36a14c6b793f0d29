/*
 * Runs a pass on a worker thread, joining the previous one first, and reports through an atomic
 * flag whether it is still going.
 */
#include "scene/CCollisionThread.h"

#include <system_error>
#include <utility>

CCollisionThread::~CCollisionThread()
{
    Stop();
}

bool CCollisionThread::Start(std::function<void()> fnPass)
{
    if (!fnPass)
        return false;
    Stop();
    // Set before the thread exists: a short pass could otherwise clear the flag first and leave it
    // stuck at true.
    m_bRunning.store(true);
    try
    {
        m_cThread = std::thread(
            [this, fnPass]()
            {
                fnPass();
                m_bRunning.store(false);
            });
    }
    catch (const std::system_error&)
    {
        m_bRunning.store(false);
        fnPass();
    }
    return true;
}

void CCollisionThread::Stop()
{
    if (m_cThread.joinable())
        m_cThread.join();
    m_bRunning.store(false);
}

void CCollisionThread::RunHere(const std::function<void()>& fnPass)
{
    Stop();
    if (fnPass)
        fnPass();
}
