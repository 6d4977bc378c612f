// Engine frame costs: per active component Update, per resumed routine, per due timed call.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
