// Reading and wrapping help: the client's ZELK.HLP parsed whole, and every topic of it wrapped
// to the help window's column, as WinHelp and each topic change do.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/system/help_file.h"
#include "platform/system/help_layout.h"

namespace {

std::string ZelkHelp() {
  std::ifstream in(std::string(TELVANE_SOURCE_DIR) + "/help/ZELK.HLP", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ParseZelkHelp(benchmark::State& state) {
  const std::string text = ZelkHelp();
  for (auto _ : state) benchmark::DoNotOptimize(telvane::help::ParseHelpFile(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseZelkHelp);

void LayOutEveryTopic(benchmark::State& state) {
  const telvane::help::HelpFile file = telvane::help::ParseHelpFile(ZelkHelp());
  telvane::help::LayoutMetrics metrics;
  metrics.width = 380;
  metrics.lineHeight = 18;
  for (std::size_t c = 0; c < metrics.advance.size(); ++c) metrics.advance[c] = 5 + static_cast<int>(c % 5);
  for (auto _ : state) {
    for (const auto& topic : file.topics) benchmark::DoNotOptimize(telvane::help::LayOutTopic(topic, metrics));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * file.topics.size()));
}
BENCHMARK(LayOutEveryTopic);

}  // namespace

BENCHMARK_MAIN();
