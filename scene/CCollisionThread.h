#pragma once
// CCollisionThread: the worker thread on which a model runs its collision pass, away from the GUI thread.
// The model owns one and hands it the pass to run as a callback; the pass is expected to look at the
// model's abort flag and return early once it is set. The object only starts the pass, reports whether it
// is still running and waits for it. Exports run the same pass on the calling thread instead (RunHere), so
// that the pass has ended when they read the model.
//
// Threading: Start, Stop, RunHere and IsRunning are called from the owning (GUI) thread; a started pass
// runs on the worker thread. The destructor waits for a running pass.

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
    // one. Where the system gives no thread (its limits reached), the pass runs to its end here instead, as
    // RunHere would. An empty callback starts nothing and returns false.
    bool Start(std::function<void()> fnPass);
    // Waits without a time limit for the pass to return (it does not ask it to stop: the owner sets its abort
    // flag first). Safe without Start and when called more than once.
    void Stop();
    // Waits for a running pass (as Stop), then runs fnPass to its end on the calling thread. An empty
    // callback runs nothing.
    void RunHere(const std::function<void()>& fnPass);
    // True from Start until the pass has returned.
    bool IsRunning() const { return m_bRunning.load(); }

private:
    std::thread m_cThread;
    std::atomic<bool> m_bRunning{false};
};
