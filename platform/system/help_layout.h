// Word wrapping of a help topic's paragraphs into positioned pieces of text, apart from any
// window, so that the help window paints and hit-tests the same pieces and tests can check the
// wrapping with plain numbers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/system/help_file.h"

namespace telvane::help {

// A run of text on one line, in content coordinates (x from the left of the text column, y the
// top of its line).
struct Piece {
  int x = 0;
  int y = 0;
  int width = 0;
  std::string text;
  int link = -1;   // the topic's link number, -1 for plain text
};

struct TopicLayout {
  std::vector<Piece> pieces;   // in reading order
  std::vector<DWORD> links;    // the target context number of each link number
  int height = 0;              // of the whole text
};

struct LayoutMetrics {
  int width = 1;                    // of the text column
  int lineHeight = 16;
  int paragraphGap = 8;             // between paragraphs
  int itemGap = 2;                  // between two list items
  int itemIndent = 24;              // where a list item's text starts
  std::array<int, 256> advance{};   // the width of each character (widths add up: no kerning)
};

TopicLayout LayOutTopic(const Topic& topic, const LayoutMetrics& metrics);

// The width of a text with the metrics' advances.
int TextWidth(const LayoutMetrics& metrics, std::string_view text);

}  // namespace telvane::help
