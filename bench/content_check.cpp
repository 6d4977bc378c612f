// prankhouse-sim --check-content over the shipped content, in this process: every scene,
// template, animator, clip table and atlas loaded and checked, each level started and its end
// conditions walked to on a freshly baked navigation mesh. The aim is well under a second.
#include <benchmark/benchmark.h>

#include "app/sim/check/ContentCheck.h"

namespace {

void BM_CheckShippedContent(benchmark::State& state) {
    size_t findings = 0;
    for (auto _ : state) findings = phcheck::CheckContent(PH_SOURCE_CONTENT_DIR).size();
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_CheckShippedContent)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
