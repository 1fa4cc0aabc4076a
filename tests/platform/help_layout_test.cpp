// Word wrapping of help topics with plain numbers: every character 10 wide, lines 20 high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/help_layout.h"

namespace telvane::help {
namespace {

// Every character advance is 10, so a width of 90 holds 9 characters and a piece's width is 10 per
// character.
LayoutMetrics Metrics(int width) {
  LayoutMetrics m;
  m.width = width;
  m.lineHeight = 20;
  m.paragraphGap = 10;
  m.itemGap = 2;
  m.itemIndent = 40;
  m.advance.fill(10);
  return m;
}

// Wraps the spans in a topic holding a single paragraph with the given mark.
Topic OneParagraph(std::vector<Span> spans, std::string marker = "") {
  Topic t;
  t.paragraphs.push_back(Paragraph{std::move(marker), std::move(spans)});
  return t;
}

// link is -1 for plain text; otherwise it indexes TopicLayout::links.
struct Placed {
  int x, y;
  std::string text;
  int link;
  bool operator==(const Placed&) const = default;
  friend void PrintTo(const Placed& p, std::ostream* os) {
    *os << "{" << p.x << "," << p.y << ",\"" << p.text << "\"," << p.link << "}";
  }
};

// Also checks each piece's width, so the layout measures with the advances given in Metrics.
std::vector<Placed> Pieces(const TopicLayout& l) {
  std::vector<Placed> out;
  for (const Piece& p : l.pieces) {
    EXPECT_EQ(p.width, static_cast<int>(p.text.size()) * 10) << p.text;
    out.push_back({p.x, p.y, p.text, p.link});
  }
  return out;
}

TEST(HelpLayout, WrapsAtBlanksAndKeepsRunsTogether) {
  const TopicLayout l = LayOutTopic(OneParagraph({{"one two three four", std::nullopt}}), Metrics(90));
  EXPECT_EQ(Pieces(l), (std::vector<Placed>{{0, 0, "one two", -1}, {0, 20, "three", -1}, {0, 40, "four", -1}}));
  EXPECT_EQ(l.height, 60);
}

TEST(HelpLayout, LinkTextStaysWithThePunctuationAfterIt) {
  // "see keys." fits 9 characters; the link and its full stop wrap together.
  const TopicLayout l = LayOutTopic(OneParagraph({{"go and see ", std::nullopt}, {"the keys", 7}, {".", std::nullopt}}), Metrics(100));
  // The link becomes links[0]. Its full stop sits at x 80, just after the 8 characters of "the
  // keys", with no space between.
  EXPECT_EQ(Pieces(l), (std::vector<Placed>{{0, 0, "go and see", -1}, {0, 20, "the keys", 0}, {80, 20, ".", -1}}));
  EXPECT_EQ(l.links, (std::vector<DWORD>{7}));
}

// A word longer than the 5 characters that fit in 50 is split into pieces of 5.
TEST(HelpLayout, WordWiderThanTheColumnIsCut) {
  const TopicLayout l = LayOutTopic(OneParagraph({{"ab abcdefghijkl", std::nullopt}}), Metrics(50));
  EXPECT_EQ(Pieces(l), (std::vector<Placed>{{0, 0, "ab", -1}, {0, 20, "abcde", -1}, {0, 40, "fghij", -1}, {0, 60, "kl", -1}}));
}

TEST(HelpLayout, ListItemsHangTheirTextAfterTheMark) {
  Topic t;
  t.paragraphs.push_back(Paragraph{"12.", {{"one two", std::nullopt}}});
  t.paragraphs.push_back(Paragraph{std::string(1, kBullet), {{"x", std::nullopt}}});
  t.paragraphs.push_back(Paragraph{"", {{"after", std::nullopt}}});
  const TopicLayout l = LayOutTopic(t, Metrics(100));
  // Both marks end at x 30, and item text hangs at itemIndent 40. The second item starts at 40
  // plus itemGap 2, giving 42. The plain paragraph starts at 62 plus paragraphGap 10, giving 72.
  EXPECT_EQ(Pieces(l), (std::vector<Placed>{{0, 0, "12.", -1},
                                            {40, 0, "one", -1},
                                            {40, 20, "two", -1},
                                            {20, 42, std::string(1, kBullet), -1},
                                            {40, 42, "x", -1},
                                            {0, 72, "after", -1}}));
}

// links keeps every link in order, including a repeated number. "c" and "d" touch at x 40 and 50
// but stay separate pieces because each carries its own link index.
TEST(HelpLayout, EveryLinkHasItsNumberInOrder) {
  const TopicLayout l = LayOutTopic(OneParagraph({{"a", 5}, {" b ", std::nullopt}, {"c", 6}, {"d", 5}}), Metrics(400));
  EXPECT_EQ(l.links, (std::vector<DWORD>{5, 6, 5}));
  EXPECT_EQ(Pieces(l), (std::vector<Placed>{{0, 0, "a", 0}, {20, 0, "b", -1}, {40, 0, "c", 1}, {50, 0, "d", 2}}));
}

}  // namespace
}  // namespace telvane::help
