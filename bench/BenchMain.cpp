// Benchmark program entry: like the tests, the benchmarks run in a throw-away home folder, so
// that the processors they build never make the maker folder in the real documents folder.

#include "support/TemporaryHome.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    const tarnwell::test::TemporaryHome home ("bench");

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
