#include "platform/controls/EditText.h"

#include "platform/system/charset.h"

namespace telvane::controls {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreak(char c) { return c == '\r' || c == '\n'; }
bool IsWordChar(char c) { return !IsBlank(c) && !IsBreak(c); }

}  // namespace

void EditText::setText(std::string_view text) {
  if (!multiLine_) {
    const auto end = text.find_first_of("\r\n");
    if (end != std::string_view::npos) text = text.substr(0, end);
  }
  text_.assign(text);
  anchor_ = caret_ = 0;
  undoValid_ = false;
}

std::size_t EditText::clampIndex(std::size_t pos) const {
  pos = std::min(pos, text_.size());
  // Never between the two bytes of a hard break, nor inside a wide form.
  if (pos > 0 && pos < text_.size() && text_[pos - 1] == '\r' && text_[pos] == '\n') --pos;
  return system::WideFormStart(text_, pos);
}

int EditText::charWidth(const CharWidths& widths, std::size_t pos, std::size_t& length) const {
  char32_t cp = 0;
  length = widths.wide ? system::WideCharAt(text_, pos, cp) : 0;
  if (length > 0) return widths.wide(cp);
  length = 1;
  return widths[static_cast<unsigned char>(text_[pos])];
}

void EditText::select(std::size_t anchor, std::size_t caret) {
  anchor_ = clampIndex(anchor);
  caret_ = clampIndex(caret);
}

std::size_t EditText::fittingLength(std::string_view insertion) const {
  const std::size_t kept = text_.size() - (selEnd() - selStart());
  const std::size_t room = kept >= limit_ ? 0 : limit_ - kept;
  std::size_t n = std::min(room, insertion.size());
  if (n > 0 && n < insertion.size() && insertion[n - 1] == '\r' && insertion[n] == '\n') --n;
  return n;
}

void EditText::replaceSelection(std::string_view insertion) {
  undoText_ = text_;
  undoAnchor_ = anchor_;
  undoCaret_ = caret_;
  undoValid_ = true;
  const std::size_t start = selStart();
  text_.replace(start, selEnd() - start, insertion);
  anchor_ = caret_ = start + insertion.size();
}

void EditText::undo() {
  if (!undoValid_) return;
  std::swap(text_, undoText_);
  std::swap(anchor_, undoAnchor_);
  std::swap(caret_, undoCaret_);
}

std::size_t EditText::nextChar(std::size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  if (text_[pos] == '\r' && pos + 1 < text_.size() && text_[pos + 1] == '\n') return pos + 2;
  char32_t cp = 0;
  return pos + std::max<std::size_t>(1, system::WideCharAt(text_, pos, cp));
}

std::size_t EditText::prevChar(std::size_t pos) const {
  if (pos == 0) return 0;
  if (pos >= 2 && text_[pos - 1] == '\n' && text_[pos - 2] == '\r') return pos - 2;
  return system::WideFormStart(text_, pos - 1);
}

std::size_t EditText::nextWord(std::size_t pos) const {
  // To the start of the next word: over the rest of this word, then over blanks and breaks.
  while (pos < text_.size() && IsWordChar(text_[pos])) ++pos;
  while (pos < text_.size() && !IsWordChar(text_[pos])) ++pos;
  return pos;
}

std::size_t EditText::prevWord(std::size_t pos) const {
  while (pos > 0 && !IsWordChar(text_[pos - 1])) --pos;
  while (pos > 0 && IsWordChar(text_[pos - 1])) --pos;
  return pos;
}

std::pair<std::size_t, std::size_t> EditText::wordAt(std::size_t pos) const {
  pos = std::min(pos, text_.size());
  std::size_t first = pos;
  std::size_t last = pos;
  while (first > 0 && IsWordChar(text_[first - 1])) --first;
  while (last < text_.size() && IsWordChar(text_[last])) ++last;
  // A double click on blanks takes the word before them with the blanks (as the classic edit).
  if (first == last) {
    while (last < text_.size() && IsBlank(text_[last])) ++last;
    first = prevWord(first);
  }
  return {first, last};
}

int EditText::width(const CharWidths& widths, std::size_t from, std::size_t count) const {
  int w = 0;
  const std::size_t end = std::min(text_.size(), from + count);
  for (std::size_t i = from, length = 1; i < end; i += length) w += charWidth(widths, i, length);
  return w;
}

void EditText::layout(const CharWidths& widths, int width, bool wrap) {
  lines_.clear();
  std::size_t from = 0;
  while (true) {
    std::size_t to = multiLine_ ? text_.find("\r\n", from) : std::string::npos;
    if (to == std::string::npos) {
      layoutParagraph(widths, from, text_.size(), width, wrap);
      break;
    }
    layoutParagraph(widths, from, to, width, wrap);
    from = to + 2;
  }
}

void EditText::layoutParagraph(const CharWidths& widths, std::size_t from, std::size_t to,
                               int width, bool wrap) {
  if (!wrap || !multiLine_) {
    lines_.push_back({from, to - from});
    return;
  }
  std::size_t start = from;
  while (true) {
    // Take whole words (each with the blanks after it) while the word itself still fits.
    std::size_t lineEnd = start;
    int used = 0;
    std::size_t pos = start;
    while (pos < to) {
      std::size_t wordEnd = pos;
      while (wordEnd < to && !IsBlank(text_[wordEnd])) ++wordEnd;
      const int wordWidth = this->width(widths, pos, wordEnd - pos);
      if (used + wordWidth > width && lineEnd > start) break;
      if (used + wordWidth > width) {
        // A word wider than the line: break inside it, keeping at least one character.
        std::size_t cut = pos;
        int w = used;
        while (cut < wordEnd) {
          std::size_t length = 1;
          const int cw = charWidth(widths, cut, length);
          if (cut != pos && w + cw > width) break;
          w += cw;
          cut += length;
        }
        lineEnd = std::min(cut, wordEnd);
        break;
      }
      std::size_t blanksEnd = wordEnd;
      while (blanksEnd < to && IsBlank(text_[blanksEnd])) ++blanksEnd;
      used += this->width(widths, pos, blanksEnd - pos);
      lineEnd = pos = blanksEnd;
    }
    if (pos >= to && lineEnd >= to) {
      lines_.push_back({start, to - start});
      return;
    }
    lines_.push_back({start, lineEnd - start});
    start = lineEnd;
    if (start >= to) return;   // a long word ended exactly at the paragraph's end
  }
}

std::size_t EditText::lineFromChar(std::size_t pos) const {
  // The last line starting at or before pos; a position at a soft break belongs to the line
  // that follows it, a position before a hard break to the line it ends.
  std::size_t line = 0;
  for (std::size_t i = 1; i < lines_.size(); ++i) {
    if (lines_[i].start <= pos) line = i;
    else break;
  }
  return line;
}

std::size_t EditText::charFromX(const CharWidths& widths, std::size_t line, int x) const {
  if (line >= lines_.size()) return text_.size();
  const EditLine& l = lines_[line];
  int w = 0;
  for (std::size_t i = 0, length = 1; i < l.length; i += length) {
    const int cw = charWidth(widths, l.start + i, length);
    if (x < w + cw / 2) return l.start + i;
    w += cw;
  }
  return l.start + l.length;
}

}  // namespace telvane::controls
