// Coalescing a million random prefixes of each family, and the whole merge of
// a million IPv4 prefixes from text to text (parse, coalesce, write), the
// part of a `merge` run that is not reading and writing files.
#include "ip/set.h"
#include "ip/grammar.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kItems = 1'000'000;

// Seeded, so that every run measures the same sets: lengths 24 to 32 for
// IPv4, 32 to 128 for IPv6, each network anywhere (shorter ones would soon
// cover the whole space and leave little to merge).
std::vector<ip::Prefix> RandomPrefixes(ip::Family family)
{
    std::mt19937_64 random(family == ip::Family::V4 ? 4 : 6);
    const int shortest = family == ip::Family::V4 ? 24 : 32;
    std::uniform_int_distribution<int> length(shortest, ip::Bits(family));
    std::vector<ip::Prefix> prefixes;
    prefixes.reserve(kItems);
    for (std::size_t i = 0; i < kItems; ++i) {
        const ip::uint128 value = (ip::uint128{random()} << 64 | random()) & ip::MaxValue(family);
        const int n = length(random);
        prefixes.push_back(ip::Prefix::Of(ip::Address{family, value}, n));
    }
    return prefixes;
}

void Normalize(benchmark::State &state, ip::Family family)
{
    ip::AddressSet all;
    for (const auto &p : RandomPrefixes(family)) all.Add(ip::RangeOf(p));
    std::size_t ranges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ip::AddressSet set = all;
        state.ResumeTiming();
        ranges = 0;
        set.ForEachRange([&](const ip::Range &) { ++ranges; });
        benchmark::DoNotOptimize(ranges);
    }
    state.counters["ranges"] = static_cast<double>(ranges);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kItems));
}

void BM_NormalizeV4(benchmark::State &state)
{
    Normalize(state, ip::Family::V4);
}
BENCHMARK(BM_NormalizeV4)->Unit(benchmark::kMillisecond);

void BM_NormalizeV6(benchmark::State &state)
{
    Normalize(state, ip::Family::V6);
}
BENCHMARK(BM_NormalizeV6)->Unit(benchmark::kMillisecond);

void BM_MergeTextV4(benchmark::State &state)
{
    std::vector<std::string> lines;
    for (const auto &p : RandomPrefixes(ip::Family::V4)) lines.push_back(ip::Format(p));
    std::string out;
    for (auto _ : state) {
        ip::AddressSet set;
        for (const auto &line : lines) set.Add(*ip::ParseItem(line));
        out.clear();
        set.ForEachRange([&](const ip::Range &r) {
            ip::ForEachPrefix(r, [&](const ip::Prefix &p) {
                out += ip::Format(p);
                out += '\n';
            });
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_out"] = static_cast<double>(out.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kItems));
}
BENCHMARK(BM_MergeTextV4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
