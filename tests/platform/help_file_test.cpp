// The help file format: topics, titles, paragraphs, list items, links, help on help, and what
// damaged or odd files read as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/help_file.h"

namespace telvane::help {
namespace {

// A paragraph written back as text: "- " for a list item, links as [[n|text]].
std::string Flat(const Paragraph& p) {
  // An empty marker adds nothing, the one-byte marker "\x95" is written as "- ", and any other
  // marker such as "12." is followed by one space. The tests can then spell list items as the file
  // writes them.
  std::string out = p.marker.empty() ? "" : p.marker == "\x95" ? "- " : p.marker + " ";
  // Plain spans are appended as they are. A span with a link becomes [[number|text]], so link 2
  // with text "Keys" reads "[[2|Keys]]", and a whole paragraph compares as one string.
  for (const Span& s : p.spans) out += s.link ? "[[" + std::to_string(*s.link) + "|" + s.text + "]]" : s.text;
  return out;
}

// Gives one string per paragraph, in file order.
std::vector<std::string> Flat(const Topic& t) {
  std::vector<std::string> out;
  for (const Paragraph& p : t.paragraphs) out.push_back(Flat(p));
  return out;
}

using Lines = std::vector<std::string>;

// CRLF line ends are accepted. Consecutive lines join with one space and a blank line ends a
// paragraph. Runs of blanks in a title collapse, so "   Keyboard   keys  " reads "Keyboard keys".
// Indented lines continue a list item, and a line with no mark ends the list. Both "1." and "12."
// count as numbered marks.
TEST(HelpFile, ReadsHeaderTopicsAndParagraphs) {
  const HelpFile f = ParseHelpFile(
      "@title ZELK Help\r\n"
      "@helponhelp 504\r\n"
      "@topic 500 Contents\r\n"
      "First line\r\n"
      "joined to it.\r\n"
      "\r\n"
      "Second paragraph.\r\n"
      "@topic 501   Keyboard   keys  \r\n"
      "- Tab moves on\r\n"
      "  to the next field.\r\n"
      "- Enter too.\r\n"
      "After the list.\r\n"
      "1. First step\r\n"
      "12. Twelfth step\r\n"
      "   goes on.\r\n");
  EXPECT_EQ(f.title, "ZELK Help");
  EXPECT_EQ(f.helpOnHelp, 504u);
  ASSERT_EQ(f.topics.size(), 2u);
  EXPECT_EQ(f.topics[0].context, 500u);
  EXPECT_EQ(f.topics[0].title, "Contents");
  EXPECT_EQ(Flat(f.topics[0]), (Lines{"First line joined to it.", "Second paragraph."}));
  EXPECT_EQ(f.topics[1].title, "Keyboard keys");
  EXPECT_EQ(Flat(f.topics[1]), (Lines{"- Tab moves on to the next field.", "- Enter too.", "After the list.", "1. First step",
                                          "12. Twelfth step goes on."}));
  // find returns the position in topics, not the context number: topic 501 is at index 1, and an
  // absent number gives nullopt.
  EXPECT_EQ(f.find(501), 1u);
  EXPECT_EQ(f.find(502), std::nullopt);
}

// Links with only a number are resolved after the whole file is read. [[ 2 ]] takes the title
// "Keys" of a topic defined later, and [[3]], which names no topic, shows "3". A link whose number
// part spans two lines stays text. Link text that spans two lines is joined with one space.
TEST(HelpFile, ReadsLinks) {
  const HelpFile f = ParseHelpFile(
      "@topic 1 Start\n"
      "See [[2|the keys]], [[ 2 ]] or [[3]]; a [[link\n"
      "across lines|2]] is text, [[2|across\n"
      "lines]] is one.\n"
      "@topic 2 Keys\n");
  ASSERT_EQ(f.topics.size(), 2u);
  EXPECT_EQ(Flat(f.topics[0]),
            (Lines{"See [[2|the keys]], [[2|Keys]] or [[3|3]]; a [[link across lines|2]] is text, [[2|across lines]] is one."}));
}

// Lines starting with ';' are dropped before and inside topics. A backslash before a leading '@',
// '-' or ';' makes the line ordinary text. An unknown directive is kept as text, and "@TOPIC"
// still starts a topic.
TEST(HelpFile, CommentsEscapesAndUnknownDirectives) {
  const HelpFile f = ParseHelpFile(
      "; a comment before anything\n"
      "@topic 7 Seven\n"
      "; a comment inside\n"
      "\\@topic 8 is text\n"
      "\\- not a list item\n"
      "\\; not a comment\n"
      "@unknown words stay\n"
      "@TOPIC 9 Nine\n");
  ASSERT_EQ(f.topics.size(), 2u);
  EXPECT_EQ(Flat(f.topics[0]), (Lines{"@topic 8 is text - not a list item ; not a comment @unknown words stay"}));
  EXPECT_EQ(f.topics[1].title, "Nine") << "directives ignore case";
}

// Text before any @topic forms a topic of its own, with no context number and the title
// "Contents".
TEST(HelpFile, TextBeforeTheFirstTopicIsTheIndex) {
  const HelpFile f = ParseHelpFile("Welcome.\n@topic 5 Five\nx\n");
  ASSERT_EQ(f.topics.size(), 2u);
  EXPECT_EQ(f.topics[0].context, std::nullopt);
  EXPECT_EQ(f.topics[0].title, "Contents");
  EXPECT_EQ(Flat(f.topics[0]), (Lines{"Welcome."}));
}

// Both topics numbered 3 are read, and find stops at the first, index 0.
TEST(HelpFile, DuplicateNumbersFindTheFirst) {
  const HelpFile f = ParseHelpFile("@topic 3 A\n@topic 3 B\n");
  EXPECT_EQ(f.find(3), 0u);
}

// Valid UTF-8 two-byte sequences are turned into single code page 1252 bytes. A leading byte-order
// mark is removed. Bytes that are not valid UTF-8 stay as they are, as in the BrokenUtf8 case
// below.
TEST(HelpFile, Utf8IsReadAsCodePage1252) {
  const HelpFile a = ParseHelpFile("@topic 1 R\xC3\xA9sum\xC3\xA9\n");
  EXPECT_EQ(a.topics.at(0).title, "R\xE9sum\xE9");
  const HelpFile b = ParseHelpFile("\xEF\xBB\xBF@topic 1 Plain\n");
  EXPECT_EQ(b.topics.at(0).title, "Plain") << "a byte-order mark is dropped";
  const HelpFile c = ParseHelpFile("@topic 1 R\xE9sum\xE9\n");
  EXPECT_EQ(c.topics.at(0).title, "R\xE9sum\xE9") << "1252 stays 1252";
}

// The built-in topic is checked only for the names of the keys and buttons it must mention.
TEST(HelpFile, BuiltinHelpOnHelpExplainsTheWindow) {
  const Topic t = BuiltinHelpOnHelp();
  EXPECT_EQ(t.title, "Using Help");
  std::string all;
  for (const std::string& line : Flat(t)) all += line + "\n";
  for (const char* word : {"Tab", "Enter", "Backspace", "Escape", "Page Down", "Index"}) {
    EXPECT_NE(all.find(word), std::string::npos) << word;
  }
}

// Damaged and odd files: what each reads as, never a failure.
struct DamagedCase {
  const char* name;
  std::string text;
  std::size_t topics;
  const char* firstTitle;   // nullptr: no topic
  Lines firstBody;
};

class HelpFileDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(HelpFileDamaged, ReadsWhatItCan) {
  const DamagedCase& c = GetParam();
  const HelpFile f = ParseHelpFile(c.text);
  ASSERT_EQ(f.topics.size(), c.topics);
  // A null firstTitle means only the topic count is checked. LongTitleIsCut relies on this, and
  // LimitsHold checks that title's length.
  if (!c.firstTitle) return;
  EXPECT_EQ(f.topics[0].title, c.firstTitle);
  EXPECT_EQ(Flat(f.topics[0]), c.firstBody);
}

// 4294967295 still fits a 32-bit number and becomes the context. 4294967296 and "-1" are not read
// as numbers, so they stay in the title. "@topic" alone gets "Contents", and a number alone gets
// "Topic 42". The explicit string length keeps the NUL byte, and NULs and control bytes read as
// spaces. Malformed, empty or nested link brackets stay literal text. "1.5", "1234." and "1.no"
// are not numbered marks. A lone CR ends a line.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpFileDamaged,
    ::testing::Values(
        DamagedCase{"Empty", "", 0, nullptr, {}},
        DamagedCase{"OnlyBlanks", "\n \n\t\n", 0, nullptr, {}},
        DamagedCase{"HeaderOnly", "@title T\n@helponhelp 1\n", 0, nullptr, {}},
        DamagedCase{"TopicWithoutNumber", "@topic Just A Title\nx", 1, "Just A Title", {"x"}},
        DamagedCase{"TopicWithoutAnything", "@topic\nx", 1, "Contents", {"x"}},
        DamagedCase{"NumberWithoutTitle", "@topic 42\nx", 1, "Topic 42", {"x"}},
        DamagedCase{"NumberTooLarge", "@topic 4294967296 Big\n", 1, "4294967296 Big", {}},
        DamagedCase{"LargestNumber", "@topic 4294967295 Big\n", 1, "Big", {}},
        DamagedCase{"NegativeNumber", "@topic -1 Minus\n", 1, "-1 Minus", {}},
        DamagedCase{"NulBytesAndControls", std::string("@topic 1 A\0B\n x\x01y\x7Fz", 20), 1, "A B", {"x y z"}},
        DamagedCase{"NoNewlineAtTheEnd", "@topic 1 T\nlast words", 1, "T", {"last words"}},
        DamagedCase{"UnclosedLink", "@topic 1 T\nsee [[2|there", 1, "T", {"see [[2|there"}},
        DamagedCase{"EmptyLink", "@topic 1 T\n[[]] [[|x]] [[x|1]]", 1, "T", {"[[]] [[|x]] [[x|1]]"}},
        DamagedCase{"NestedBrackets", "@topic 1 T\n[[ [[1|in]] ]]", 1, "T", {"[[ [[1|in]] ]]"}},
        DamagedCase{"BrokenUtf8", "@topic 1 \xC3(\xFF\n", 1, "\xC3(\xFF", {}},
        DamagedCase{"LongTitleIsCut", "@topic 1 " + std::string(500, 'T'), 1, nullptr, {}},
        DamagedCase{"NotNumberedItems", "@topic 1 T\n1.5 is text\n1234. too\n1.no", 1, "T", {"1.5 is text 1234. too 1.no"}},
        DamagedCase{"BulletWithNothing", "@topic 1 T\n- \n", 1, "T", {"-"}},
        DamagedCase{"CarriageReturnsOnly", "@topic 1 T\rbody\r\rnext\r", 1, "T", {"body", "next"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The title is cut to kMaxTitle characters. Topics past kMaxTopics are dropped, but the last one
// kept still has its body. A file larger than kMaxFileBytes is read only up to that limit, so the
// single span is shorter than the limit.
TEST(HelpFile, LimitsHold) {
  const HelpFile longTitle = ParseHelpFile("@topic 1 " + std::string(500, 'T'));
  EXPECT_EQ(longTitle.topics.at(0).title.size(), kMaxTitle);
  std::string many;
  for (std::size_t i = 0; i < kMaxTopics + 10; ++i) many += "@topic " + std::to_string(i) + " T\nbody\n";
  const HelpFile f = ParseHelpFile(many);
  EXPECT_EQ(f.topics.size(), kMaxTopics);
  EXPECT_EQ(Flat(f.topics.back()), (Lines{"body"}));
  const HelpFile big = ParseHelpFile("@topic 1 T\n" + std::string(kMaxFileBytes * 2, 'x'));
  ASSERT_EQ(big.topics.size(), 1u);
  EXPECT_LT(big.topics[0].paragraphs.at(0).spans.at(0).text.size(), kMaxFileBytes) << "only the first part is read";
}

}  // namespace
}  // namespace telvane::help
