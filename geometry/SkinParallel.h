#pragma once
// The data-parallel loop of the skin operations: one call per index on the OpenMP pool, statically
// scheduled. Small counts, and loops started inside a parallel region, run on the calling thread alone.
// The body must write only what belongs to its own index, so that the result does not depend on the
// number of threads.

#include <omp.h>

#include <cstddef>
#include <cstdint>

namespace dvskin
{
// Below this count a loop is not worth the threads.
constexpr std::size_t c_uiParallelThreshold = 4096;

template <typename TBody>
void ParallelFor(std::size_t uiCount, const TBody& fnBody)
{
    const bool bParallel = uiCount >= c_uiParallelThreshold && omp_in_parallel() == 0;
    const std::int64_t nCount = static_cast<std::int64_t>(uiCount);
#pragma omp parallel for schedule(static) if (bParallel)
    for (std::int64_t i = 0; i < nCount; ++i)
    {
        fnBody(static_cast<std::size_t>(i));
    }
}
} // namespace dvskin
