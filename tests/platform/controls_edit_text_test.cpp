// The edit control's text model on its own: line breaking with soft and hard breaks, the
// length limit, selection steps and undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/EditText.h"

namespace telvane::controls {
namespace {

// Every character 8 pixels wide: a 40-pixel field holds five characters a line.
CharWidths Uniform(int w = 8) {
  // Every entry of the width table gets the same value, so each plain character measures w pixels.
  CharWidths widths;
  widths.fill(w);
  return widths;
}

// Each line is cut out of the text by its start and length, and the length leaves out the CR LF
// that ends it: "ab\r\ncd" yields "ab" and "cd".
std::vector<std::string> LinesOf(const EditText& t) {
  std::vector<std::string> out;
  for (const EditLine& l : t.lines()) out.push_back(t.text().substr(l.start, l.length));
  return out;
}

struct WrapCase {
  const char* name;
  const char* text;
  int width;
  std::vector<std::string> lines;
};

class EditTextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(EditTextWrap, BreaksLinesWhereTheFieldWraps) {
  const WrapCase& c = GetParam();
  // The true argument gives the kind that keeps several lines; false, as in the single-line test
  // below, keeps only the first.
  EditText t(true);
  t.setText(c.text);
  t.layout(Uniform(), c.width, true);
  EXPECT_EQ(LinesOf(t), c.lines);
}

// At 40 pixels a line holds five 8-pixel characters, yet "hello " keeps its blank as a sixth, so a
// trailing blank may hang past the edge. Empty text still yields one empty line, as does a closing
// hard break. At 4 pixels not even one character fits, but each line still takes one so layout
// ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTextWrap,
    ::testing::Values(
        WrapCase{"Empty", "", 40, {""}},
        WrapCase{"FitsOnOneLine", "abcde", 40, {"abcde"}},
        WrapCase{"BreaksAfterTheBlank", "hello world", 40, {"hello ", "world"}},
        WrapCase{"HardBreak", "ab\r\ncd", 40, {"ab", "cd"}},
        WrapCase{"TrailingHardBreakStartsAnEmptyLine", "ab\r\n", 40, {"ab", ""}},
        WrapCase{"EmptyLinesBetweenHardBreaks", "a\r\n\r\nb", 40, {"a", "", "b"}},
        WrapCase{"LongWordBreaksWhereItMust", "abcdefghijkl", 40, {"abcde", "fghij", "kl"}},
        WrapCase{"SeveralWordsALine", "ab cd ef gh ij", 40, {"ab cd ", "ef gh ", "ij"}},
        WrapCase{"SoftAndHardBreaksTogether", "one two three\r\nfour", 40, {"one ", "two ", "three", "four"}},
        WrapCase{"NarrowerThanOneCharacterStillProgresses", "abc", 4, {"a", "b", "c"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST(EditText, WithoutWrappingOnlyHardBreaksEndLines) {
  EditText t(true);
  t.setText("hello world\r\nx");
  // Passing false turns wrapping off, so "hello world" stays whole at 88 pixels in a 40-pixel
  // field.
  t.layout(Uniform(), 40, false);
  EXPECT_EQ(LinesOf(t), (std::vector<std::string>{"hello world", "x"}));
}

TEST(EditText, SingleLineKeepsOnlyTheFirstLineOfAText) {
  EditText t(false);
  t.setText("first\r\nsecond");
  EXPECT_EQ(t.text(), "first");
  // Even at 8 pixels the single line does not wrap.
  t.layout(Uniform(), 8, true);
  EXPECT_EQ(t.lineCount(), 1u);
}

TEST(EditText, LineFromCharPutsASoftBreakOnTheFollowingLine) {
  EditText t(true);
  t.setText("hello world\r\nab");
  t.layout(Uniform(), 40, true);
  // "hello " | "world" | "ab": the soft break at 6, the hard break after 11.
  EXPECT_EQ(t.lineFromChar(0), 0u);
  EXPECT_EQ(t.lineFromChar(5), 0u);
  EXPECT_EQ(t.lineFromChar(6), 1u);
  // Offset 11 is the CR of the hard break, and it counts with the line the break ends. The text
  // after the break starts at 13, and 15 is the end of the text.
  EXPECT_EQ(t.lineFromChar(11), 1u);
  EXPECT_EQ(t.lineFromChar(13), 2u);
  EXPECT_EQ(t.lineFromChar(15), 2u);
}

TEST(EditText, CharFromXPicksTheNearestGap) {
  EditText t(true);
  t.setText("abcde");
  t.layout(Uniform(), 100, true);
  EXPECT_EQ(t.charFromX(Uniform(), 0, 0), 0u);
  // The first character spans 0 to 8 with its midpoint at 4: x=3 goes back to gap 0, x=4 goes on
  // to gap 1, and any x past the text gives the end.
  EXPECT_EQ(t.charFromX(Uniform(), 0, 3), 0u);
  EXPECT_EQ(t.charFromX(Uniform(), 0, 4), 1u);
  EXPECT_EQ(t.charFromX(Uniform(), 0, 500), 5u);
}

struct LimitCase {
  const char* name;
  std::size_t textLength;
  const char* insertion;
  std::size_t fits;
};

class EditTextLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(EditTextLimit, TakesNoMoreThanTheLimit) {
  const LimitCase& c = GetParam();
  EditText t(true);
  // The limit is set before the text, so a 31-character text sits exactly at it.
  t.setLimit(31);
  t.setText(std::string(c.textLength, 'x'));
  t.select(c.textLength, c.textLength);
  EXPECT_EQ(t.fittingLength(c.insertion), c.fits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditTextLimit,
    ::testing::Values(LimitCase{"ThirtyFirstCharacterFits", 30, "a", 1},
                      LimitCase{"ThirtySecondCharacterIsRefused", 31, "a", 0},
                      LimitCase{"PasteIsCutAtTheLimit", 29, "abcd", 2},
                      LimitCase{"HardBreakIsNeverSplit", 30, "\r\n", 0},
                      LimitCase{"EmptyTextTakesAll", 0, "abc", 3}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(EditText, ReplacingTheSelectionFreesRoomUnderTheLimit) {
  EditText t(false);
  t.setLimit(5);
  t.setText("abcde");
  t.select(1, 4);
  // Replacing "bcd" frees three places under the limit of 5, so three characters of "wxyz" fit.
  // The caret then ends after them, at 1 + 3 = 4.
  EXPECT_EQ(t.fittingLength("wxyz"), 3u);
  t.replaceSelection("wxy");
  EXPECT_EQ(t.text(), "awxye");
  EXPECT_EQ(t.caret(), 4u);
}

TEST(EditText, LimitZeroMeansTheDefault) {
  EditText t(false);
  t.setLimit(0);
  EXPECT_EQ(t.limit(), EditText::kDefaultLimit);
}

TEST(EditText, StepsOverAHardBreakAsOneCharacter) {
  EditText t(true);
  t.setText("a\r\nb");
  EXPECT_EQ(t.nextChar(1), 3u);
  EXPECT_EQ(t.prevChar(3), 1u);
  // Offset 2 lies between CR and LF.
  t.select(2, 2);   // inside the pair: moved before it
  EXPECT_EQ(t.caret(), 1u);
}

TEST(EditText, WordMovesAndDoubleClickWord) {
  EditText t(false);
  t.setText("one two  three");
  EXPECT_EQ(t.nextWord(0), 4u);
  // The word step skips both blanks to land on "three". wordAt gives start and end, with the end
  // exclusive and the blank left out.
  EXPECT_EQ(t.nextWord(4), 9u);
  EXPECT_EQ(t.prevWord(9), 4u);
  EXPECT_EQ(t.wordAt(5), (std::pair<std::size_t, std::size_t>{4, 7}));
}

TEST(EditText, UndoRestoresTextAndSelectionAndCanBeUndone) {
  EditText t(false);
  t.setText("abc");
  t.select(1, 2);
  t.replaceSelection("XY");
  EXPECT_EQ(t.text(), "aXYc");
  ASSERT_TRUE(t.canUndo());
  t.undo();
  EXPECT_EQ(t.text(), "abc");
  EXPECT_EQ(t.selStart(), 1u);
  EXPECT_EQ(t.selEnd(), 2u);
  // A second undo restores the replacement, so undo swaps between the two states.
  t.undo();
  EXPECT_EQ(t.text(), "aXYc");
}

TEST(EditText, SetTextForgetsUndoAndCollapsesTheSelection) {
  EditText t(false);
  t.setText("abc");
  t.select(0, 3);
  t.replaceSelection("z");
  t.setText("new");
  EXPECT_FALSE(t.canUndo());
  EXPECT_EQ(t.caret(), 0u);
  EXPECT_FALSE(t.hasSelection());
}

}  // namespace
}  // namespace telvane::controls

namespace telvane::controls {
namespace {

// A character held in its wide form is one character: measured whole, stepped over whole, never
// split by a wrap or entered by the caret.
TEST(EditText, WideFormsAreOneCharacter) {
  CharWidths widths = Uniform();
  // Width 12 is returned for code point 0x141 and 20 for any other wide code point.
  widths.wide = [](char32_t cp) { return cp == 0x141 ? 12 : 20; };
  EditText t(true);
  // Offsets: "a" 0, the first wide form 1 to 5, "b" 6, blank 7, the pair of wide forms 8 to 17,
  // end 18.
  const std::string text = "a\x81" "0141b \x81" "D83D\x81" "DCDE";
  t.setText(text);
  EXPECT_EQ(t.width(widths, 0, 7), 8 + 12 + 8);
  EXPECT_EQ(t.nextChar(1), 6u);
  EXPECT_EQ(t.prevChar(6), 1u);
  EXPECT_EQ(t.nextChar(8), 18u);   // a surrogate pair is one character
  EXPECT_EQ(t.prevChar(18), 8u);
  // Both ends fall inside wide forms and move to their starts, 1 and 8.
  t.select(3, 12);
  EXPECT_EQ(t.anchor(), 1u);
  EXPECT_EQ(t.caret(), 8u);
  t.layout(widths, 400, true);
  // The wide form spans 8 to 20 with its midpoint at 14: x=13 takes the gap before it and x=14 the
  // gap after.
  EXPECT_EQ(t.charFromX(widths, 0, 13), 1u);
  EXPECT_EQ(t.charFromX(widths, 0, 14), 6u);
  t.layout(widths, 16, true);
  // At 16 pixels "a" (8) plus the 12-pixel form do not fit together. The 20-pixel pair fits
  // nowhere, but it is put alone on a line rather than split.
  EXPECT_EQ(LinesOf(t), (std::vector<std::string>{"a", "\x81" "0141", "b ", "\x81" "D83D\x81" "DCDE"}));
}

}  // namespace
}  // namespace telvane::controls
