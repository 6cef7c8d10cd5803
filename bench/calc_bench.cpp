#include "calc/run.h"

#include <benchmark/benchmark.h>

namespace {

// One complete run of Calculate on a plain table sheet.
void BM_RunCalculation(benchmark::State &state)
{
    calc::TableSheet sheet;
    for (auto _ : state) {
        calc::RunCalculation(sheet);
        benchmark::DoNotOptimize(sheet);
    }
}
BENCHMARK(BM_RunCalculation);

} // namespace
