// Fuzzes the help file reader and the wrapping of its topics: any bytes read as a help file,
// every topic lays out at a few widths, titles keep their limit, and no piece of text leaves
// its column unless a single character is wider than the column.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/help_file.h"
#include "platform/system/help_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace telvane::help;
  const HelpFile file = ParseHelpFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (file.topics.size() > kMaxTopics || file.title.size() > kMaxTitle) std::abort();
  LayoutMetrics metrics;
  for (std::size_t c = 0; c < metrics.advance.size(); ++c) metrics.advance[c] = 3 + static_cast<int>(c % 7);
  for (const Topic& topic : file.topics) {
    if (topic.title.empty() || topic.title.size() > kMaxTitle) std::abort();
    for (int width : {1, 40, 400}) {
      metrics.width = width;
      const TopicLayout layout = LayOutTopic(topic, metrics);
      for (const Piece& p : layout.pieces) {
        if (p.text.empty() || p.y < 0 || p.y >= layout.height) std::abort();
        // (A list item's mark needs a column of a few characters.)
        if (width >= 40 && p.x + p.width > width && p.text.size() > 1) std::abort();
        if (p.link >= static_cast<int>(layout.links.size())) std::abort();
      }
    }
  }
  return 0;
}
