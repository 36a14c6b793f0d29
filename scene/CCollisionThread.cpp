#include "scene/CCollisionThread.h"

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
    m_bRunning.store(true);
    m_cThread = std::thread(
        [this, fnPass = std::move(fnPass)]()
        {
            fnPass();
            m_bRunning.store(false);
        });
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
