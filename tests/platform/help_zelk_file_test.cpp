// The client's real help file, help/ZELK.HLP: the topics the client asks for exist, every link
// leads somewhere, every topic can be reached from the index, and the window shows them
// (snapshots zelk_help_*.png).
#include <fstream>
#include <iterator>
#include <set>

#include "tests/platform/help_fixture.h"

namespace telvane::helptest {
namespace {

using telvane::help::HelpFile;
using telvane::help::ParseHelpFile;

// The file is read from the source tree through TELVANE_SOURCE_DIR, not from a copy.
const std::string kPath = std::string(TELVANE_SOURCE_DIR) + "/help/ZELK.HLP";

// EXPECT is used because ASSERT cannot return a value. A file that cannot be opened parses as
// empty text, and the checks that follow then fail.
HelpFile ReadZelkHelp() {
  std::ifstream in(kPath, std::ios::binary);
  EXPECT_TRUE(in.good()) << kPath;
  return ParseHelpFile(std::string(std::istreambuf_iterator<char>(in), {}));
}

// find returns an index into topics, which the title checks use. The index must be the first
// topic, number 500, and the help-on-help topic must be 504.
TEST(HelpZelkFile, HasTheTopicsTheClientAsksFor) {
  const HelpFile f = ReadZelkHelp();
  EXPECT_EQ(f.title, "ZELK Help");
  ASSERT_FALSE(f.topics.empty());
  EXPECT_EQ(f.topics[0].context, 500u) << "the index";
  for (DWORD context : {501u, 502u, 503u, 504u, 505u}) EXPECT_TRUE(f.find(context).has_value()) << context;
  ASSERT_TRUE(f.helpOnHelp.has_value());
  EXPECT_EQ(*f.helpOnHelp, 504u);
  EXPECT_EQ(f.topics[*f.find(501)].title, "Keyboard");
  EXPECT_EQ(f.topics[*f.find(502)].title, "Commands");
  EXPECT_EQ(f.topics[*f.find(503)].title, "Procedures");
}

// A depth-first walk from topic 0 along link spans. insert(...).second is true only the first time
// a topic is reached, so cycles between topics end the walk instead of looping. Afterwards, every
// topic must have been reached, have a number and hold at least one paragraph.
TEST(HelpZelkFile, EveryLinkLeadsToATopicAndEveryTopicIsReachable) {
  const HelpFile f = ReadZelkHelp();
  std::set<std::size_t> reached{0};
  std::vector<std::size_t> todo{0};
  while (!todo.empty()) {
    const std::size_t at = todo.back();
    todo.pop_back();
    for (const auto& p : f.topics[at].paragraphs) {
      for (const auto& span : p.spans) {
        if (!span.link) continue;
        const auto target = f.find(*span.link);
        EXPECT_TRUE(target.has_value()) << f.topics[at].title << " links to " << *span.link;
        if (target && reached.insert(*target).second) todo.push_back(*target);
      }
    }
  }
  for (std::size_t i = 0; i < f.topics.size(); ++i) {
    EXPECT_TRUE(reached.count(i)) << f.topics[i].title << " cannot be reached from the index";
    EXPECT_TRUE(f.topics[i].context.has_value()) << f.topics[i].title;
    EXPECT_FALSE(f.topics[i].paragraphs.empty()) << f.topics[i].title;
  }
}

TEST(HelpZelkFile, NumbersAreUnique) {
  const HelpFile f = ReadZelkHelp();
  std::set<DWORD> seen;
  // value_or(0) counts a topic without a number as 0, so two unnumbered topics also fail here.
  for (const auto& t : f.topics) EXPECT_TRUE(seen.insert(t.context.value_or(0)).second) << t.title;
}

// 520 shows that numbers past the required five work too. Each snapshot file is named after its
// context number, and the index is photographed last as 500.
TEST_F(HelpTest, ZelkHelpShowsInTheWindow) {
  const std::pair<DWORD, const char*> shown[] = {
      {501, "ZELK Help - Keyboard"}, {502, "ZELK Help - Commands"}, {503, "ZELK Help - Procedures"}, {520, "ZELK Help - Sending a Message"}};
  for (const auto& [context, caption] : shown) {
    ASSERT_TRUE(Help(kPath, HELP_CONTEXT, context)) << context;
    EXPECT_EQ(Caption(), caption);
    h.snapshot(Window(), "zelk_help_" + std::to_string(context) + ".png");
  }
  ASSERT_TRUE(Help(kPath, HELP_INDEX));
  EXPECT_EQ(Caption(), "ZELK Help - Contents");
  h.snapshot(Window(), "zelk_help_500.png");
  ASSERT_TRUE(Help(kPath, HELP_HELPONHELP));
  EXPECT_EQ(Caption(), "ZELK Help - Using Help");
}

}  // namespace
}  // namespace telvane::helptest
