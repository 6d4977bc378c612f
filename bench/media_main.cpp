// Entry point of the media benchmarks: tweens, animators, audio sources and the UI per frame.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
