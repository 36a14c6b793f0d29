// main of the plain ui benchmarks (ui_bench): runs the benchmarks the command line chose, then ends the
// widget application that they made, if any, before the program exits.
#include "bench/support/OffscreenApplication.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dvbench::CloseOffscreenApplication();
    return 0;
}
