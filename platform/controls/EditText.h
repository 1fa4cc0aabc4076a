// The text of an edit control and how it falls into lines: the character buffer (ANSI bytes,
// hard line breaks as "\r\n"), the selection, the length limit, the single undo step, and the
// layout of the text into display lines with soft breaks where a word-wrapped field wraps.
//
// Nothing here knows about windows or device contexts: widths come from a table of character
// widths that the control fills from its font, so the rules can be checked on their own.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telvane::controls {

// Pixel width of each of the 256 byte values in the control's font, and of the characters that
// text holds in their wide form (see system::ProgramText), asked for as they are met. Without
// `wide` a wide form counts as its bytes.
struct CharWidths : std::array<int, 256> {
  std::function<int(char32_t)> wide;
};

// One display line: `length` characters from `start`; a hard break ("\r\n") may follow it, a
// soft break (wrapping) never takes characters of its own.
struct EditLine {
  std::size_t start = 0;
  std::size_t length = 0;
};

class EditText {
 public:
  static constexpr std::size_t kDefaultLimit = 30000;

  explicit EditText(bool multiLine) : multiLine_(multiLine) {}

  bool multiLine() const { return multiLine_; }
  const std::string& text() const { return text_; }

  // Replaces the whole text (a program's WM_SETTEXT): no limit applies, a single-line control
  // keeps only the first line; the selection collapses to the start and undo is forgotten.
  void setText(std::string_view text);

  // --- selection (anchor: where it was started; caret: where it moves) ---
  std::size_t anchor() const { return anchor_; }
  std::size_t caret() const { return caret_; }
  std::size_t selStart() const { return std::min(anchor_, caret_); }
  std::size_t selEnd() const { return std::max(anchor_, caret_); }
  bool hasSelection() const { return anchor_ != caret_; }
  // Places anchor and caret, clamped to the text and never inside a "\r\n" pair.
  void select(std::size_t anchor, std::size_t caret);

  // --- limit ---
  std::size_t limit() const { return limit_; }
  void setLimit(std::size_t limit) { limit_ = limit == 0 ? kDefaultLimit : limit; }

  // How much of `insertion` may replace the selection without passing the limit (a "\r\n" pair
  // is never split).
  std::size_t fittingLength(std::string_view insertion) const;

  // Replaces the selection with `insertion` (taken as given: callers cut it first), leaves the
  // caret after it, and remembers the previous state for undo.
  void replaceSelection(std::string_view insertion);

  bool canUndo() const { return undoValid_; }
  // Swaps the text and selection with the remembered ones (an undo can itself be undone).
  void undo();
  void forgetUndo() { undoValid_ = false; }

  // --- movement helpers (character indices) ---
  // Step over "\r\n" and over a character's wide form as one.
  std::size_t nextChar(std::size_t pos) const;
  std::size_t prevChar(std::size_t pos) const;
  std::size_t nextWord(std::size_t pos) const;
  std::size_t prevWord(std::size_t pos) const;
  // The word around `pos` (for a double click): [first, second).
  std::pair<std::size_t, std::size_t> wordAt(std::size_t pos) const;

  // --- layout ---
  // Breaks the text into display lines. With `wrap`, lines wider than `width` pixels break
  // after the last blank that still fits (a word longer than the whole line breaks where it
  // must); trailing blanks may hang past the edge. Without it only hard breaks end lines.
  void layout(const CharWidths& widths, int width, bool wrap);
  const std::vector<EditLine>& lines() const { return lines_; }
  std::size_t lineCount() const { return lines_.size(); }
  std::size_t lineFromChar(std::size_t pos) const;
  // The character of `line` nearest to pixel `x` (measured from the line's start).
  std::size_t charFromX(const CharWidths& widths, std::size_t line, int x) const;

  // Pixel width of text_[from, from + count).
  int width(const CharWidths& widths, std::size_t from, std::size_t count) const;

 private:
  std::size_t clampIndex(std::size_t pos) const;
  // The width of the character at `pos`, and the number of bytes it takes.
  int charWidth(const CharWidths& widths, std::size_t pos, std::size_t& length) const;
  void layoutParagraph(const CharWidths& widths, std::size_t from, std::size_t to, int width,
                       bool wrap);

  bool multiLine_;
  std::string text_;
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::size_t limit_ = kDefaultLimit;
  std::vector<EditLine> lines_{EditLine{}};

  bool undoValid_ = false;
  std::string undoText_;
  std::size_t undoAnchor_ = 0;
  std::size_t undoCaret_ = 0;
};

}  // namespace telvane::controls
