// A plan of 1,000 requests around 10,000 used prefixes in 10.0.0.0/8, as a
// plan file of a large site gives it, beside its floor: coalescing the same
// used prefixes alone, which every plan around them needs, and the free
// prefixes of the network around them (--free).
#include "ip/plan.h"
#include "ip/set.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

const ip::Prefix kNetwork = ip::Prefix::Of(ip::Address{ip::Family::V4, 10u << 24}, 8);

// Seeded: prefixes of /22 to /30 anywhere in the /8, overlapping at times,
// which come to 8,588 used ranges; and requests of 1 to 2,000 hosts.
std::vector<ip::UsedItem> Used()
{
    std::mt19937_64 random(25);
    std::uniform_int_distribution<int> length(22, 30);
    std::vector<ip::UsedItem> used;
    for (int i = 0; i < 10'000; ++i) {
        const int n = length(random);
        const ip::uint128 value = 10u << 24 | (random() & 0xFFFFFF);
        used.push_back(ip::UsedItem{ip::RangeOf(ip::Prefix::Of(ip::Address{ip::Family::V4, value}, n)), "in use"});
    }
    return used;
}

std::vector<ip::Request> Requests()
{
    std::mt19937_64 random(1000);
    std::uniform_int_distribution<int> hosts(1, 2'000);
    std::vector<ip::Request> requests;
    for (int i = 0; i < 1'000; ++i) requests.push_back(ip::Request{"vlan" + std::to_string(i), static_cast<ip::uint128>(hosts(random))});
    return requests;
}

void BM_PlanAroundUsed(benchmark::State &state)
{
    const auto used = Used();
    const auto requests = Requests();
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto plan = ip::PlanAround(kNetwork, requests, used, {});
        const auto &placed = std::get<ip::Plan>(plan);
        rows = placed.subnets.size() + placed.used.size() + placed.unused.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlanAroundUsed)->Unit(benchmark::kMillisecond);

void BM_FreeAroundUsed(benchmark::State &state)
{
    std::vector<ip::Range> used;
    for (const auto &u : Used()) used.push_back(u.range);
    std::size_t free = 0;
    for (auto _ : state) {
        free = std::get<std::vector<ip::Prefix>>(ip::Free(kNetwork, used)).size();
        benchmark::DoNotOptimize(free);
    }
    state.counters["free"] = static_cast<double>(free);
}
BENCHMARK(BM_FreeAroundUsed)->Unit(benchmark::kMillisecond);

// The floor: the used prefixes coalesced, nothing placed.
void BM_CoalesceUsed(benchmark::State &state)
{
    const auto used = Used();
    std::size_t ranges = 0;
    for (auto _ : state) {
        ip::AddressSet set;
        for (const auto &u : used) set.Add(u.range);
        ranges = 0;
        set.ForEachRange([&](const ip::Range &) { ++ranges; });
        benchmark::DoNotOptimize(ranges);
    }
    state.counters["ranges"] = static_cast<double>(ranges);
}
BENCHMARK(BM_CoalesceUsed)->Unit(benchmark::kMillisecond);

} // namespace
