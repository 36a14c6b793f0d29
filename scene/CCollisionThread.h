#pragma once
// CCollisionThread: the worker thread on which a model runs its collision pass, away from the GUI thread.
// The model owns one and hands it the pass to run as a callback; the pass is expected to look at the
// model's abort flag and return early once it is set. The object only starts the pass, reports whether it
// is still running and waits for it.
//
// Threading: Start, Stop and IsRunning are called from the owning (GUI) thread; the pass runs on the
// worker thread. The destructor waits for a running pass.

#include <atomic>
#include <functional>
#include <thread>

class CCollisionThread
{
public:
    CCollisionThread() = default;
    ~CCollisionThread();

    CCollisionThread(const CCollisionThread&) = delete;
    CCollisionThread& operator=(const CCollisionThread&) = delete;

    // Runs fnPass on a new worker thread. A previous pass is waited for first, so there is never more than
    // one. An empty callback starts nothing and returns false.
    bool Start(std::function<void()> fnPass);
    // Waits without a time limit for the pass to return (it does not ask it to stop: the owner sets its abort
    // flag first). Safe without Start and when called more than once.
    void Stop();
    // True from Start until the pass has returned.
    bool IsRunning() const { return m_bRunning.load(); }

private:
    std::thread m_cThread;
    std::atomic<bool> m_bRunning{false};
};
