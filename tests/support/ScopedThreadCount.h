#pragma once
// The OpenMP thread count a test sets for its scope, and gives back when the scope ends.

#include <omp.h>

namespace dvtest
{
class ScopedThreadCount
{
public:
    explicit ScopedThreadCount(int nThreads) : m_nSaved(omp_get_max_threads())
    {
        omp_set_num_threads(nThreads);
    }
    ~ScopedThreadCount() { omp_set_num_threads(m_nSaved); }
    ScopedThreadCount(const ScopedThreadCount&) = delete;
    ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

private:
    int m_nSaved;
};
} // namespace dvtest
