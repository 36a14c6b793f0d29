// Force evaluation: Compute over every kind but Geometry with distance attenuation, as spine steps ask
// it (target: 10 M evaluations per second and core). The argument is the thread count; "evals/s/core" is
// the rate divided by the threads, so the 16-thread speed-up is the ratio of the two rates.
#include "scene/CForceObject.h"

#include "framework/OrlMatrix.h"
#include "framework/OrlProperty.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Builds one force for each type number except FORCE_GEOMETRY, then times Compute over a fixed
// path of 262,144 sample points. Each point asks the forces in turn and adds up their output
// vectors, so the sums keep the work from being dropped. The OpenMP loop splits the points between
// the threads, while the forces are shared, so their properties and InitForCompute have to be
// finished before it starts.
void BM_ForceCompute(benchmark::State& cState)
{
    const int nThreads = static_cast<int>(cState.range(0));
    std::vector<std::unique_ptr<CForceObject>> vForces;
    for (int nType = 0; nType < CForceObject::FORCE_TYPE_COUNT; ++nType)
    {
        if (nType == CForceObject::FORCE_GEOMETRY)
            continue;
        vForces.push_back(std::make_unique<CForceObject>());
        vForces.back()->GetTypeProperty()->SetAsInt(nType);
        // The remainder cycles through 0, 1 and 2, so the setting takes 1, 2 or 3 and never 0;
        // type 4, for instance, gets 2.
        vForces.back()->GetProperty("Attenuation:Type")->SetAsInt(1 + nType % 3);
        vForces.back()->SetTranslation(OrlVec3(static_cast<float>(nType), 2.0f, 5.0f));
        vForces.back()->SetRotation(OrlVec4(1.0f, 0.5f, 0.0f, 20.0f * static_cast<float>(nType)));
        vForces.back()->InitForCompute();
    }
    const int nSteps = 1 << 18;
    double dSum = 0.0;
    for (auto _ : cState)
    {
        double dRound = 0.0;
#pragma omp parallel for num_threads(nThreads) schedule(static) reduction(+ : dRound)
        for (int i = 0; i < nSteps; ++i)
        {
            // t runs from 0 to about 26.2, so the points climb along z while circling about four
            // times at radius 10.
            const float t = static_cast<float>(i) * 1e-4f;
            const OrlVec3 vecPosition(std::sin(t) * 10.0f, std::cos(t) * 10.0f, t);
            OrlMatrix3 matGrowth;
            matGrowth.SetColumn(2, OrlVec3(0.0f, 0.6f, 0.8f));
            const OrlMatrix3 matFrame(true);
            OrlVec3 vecSum(0.0f, 0.0f, 0.0f);
            for (const auto& pForce : vForces)
            {
                OrlVec3 vecOut;
                pForce->Compute(false, 2, 0.7f, vecPosition, matFrame, vecPosition, matGrowth,
                                OrlVec3(0.0f, 0.0f, 1.0f), vecPosition, vecOut, 0);
                vecSum = vecSum + vecOut;
            }
            dRound += static_cast<double>(vecSum.x + vecSum.y + vecSum.z);
        }
        dSum += dRound;
    }
    benchmark::DoNotOptimize(dSum);
    // vForces.size() leaves the skipped type out, so the rate counts only the Compute calls really
    // made.
    const double dEvaluations =
        static_cast<double>(cState.iterations()) * nSteps * static_cast<double>(vForces.size());
    cState.counters["evals/s"] = benchmark::Counter(dEvaluations, benchmark::Counter::kIsRate);
    cState.counters["evals/s/core"] =
        benchmark::Counter(dEvaluations / nThreads, benchmark::Counter::kIsRate);
}
// Wall time is needed for the rates: the default is the main thread's CPU time, which leaves out
// the other OpenMP threads.
BENCHMARK(BM_ForceCompute)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
