// The benchmarks' main: Mesa's shader cache is prepared before any thread starts, as in
// the hack (the benchmarks draw on the same GL contexts).
#include "appkit/ShaderDiskCache.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    ns::ShaderDiskCache::prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
