// The list behind list boxes and combo boxes: filling a sorted list (a directory listing, the
// user list) and the prefix search of CB_FINDSTRING over a full list.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/controls/ListModel.h"

namespace {

std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  unsigned seed = 12345;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    names.push_back("User " + std::to_string(seed % 100000) + " Name");
  }
  return names;
}

void SortedFill(benchmark::State& state) {
  const auto names = Names(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    telvane::controls::ListModel model(true);
    for (const std::string& n : names) model.add(n);
    benchmark::DoNotOptimize(model.count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SortedFill)->Arg(100)->Arg(1000)->Arg(10000);

void FindPrefixMiss(benchmark::State& state) {
  telvane::controls::ListModel model(false);
  for (const std::string& n : Names(static_cast<int>(state.range(0)))) model.add(n);
  for (auto _ : state) benchmark::DoNotOptimize(model.findPrefix(-1, "zz"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FindPrefixMiss)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
