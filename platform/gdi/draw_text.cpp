// DrawText: formatted text in a rectangle (alignment, word wrapping, line breaks, tabs and
// mnemonic prefixes).
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/text_run.h"

using namespace telvane::gdi;

namespace {

// The text with its prefixes resolved: "&&" is one "&", and "&x" marks x as the mnemonic.
struct Prepared {
  // The visible text, with each prefix pair reduced to one character.
  std::string text;
  // Index in text of the first mnemonic character; npos when there is none.
  std::size_t mnemonic = std::string::npos;
};

Prepared ResolvePrefixes(std::string_view in, bool noPrefix) {
  Prepared out;
  out.text.reserve(in.size());
  // Example: "&File && Exit" gives "File & Exit" with mnemonic 0. With noPrefix the input is
  // copied unchanged.
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (!noPrefix && in[i] == '&') {
      if (i + 1 >= in.size()) break;   // a trailing "&" shows nothing
      ++i;
      if (in[i] != '&' && out.mnemonic == std::string::npos) out.mnemonic = out.text.size();
    }
    out.text += in[i];
  }
  return out;
}

// A byte range [begin, end) of the prepared text and its width in pixels.
struct Line {
  std::size_t begin;
  std::size_t end;
  int width;
};

class Layout {
 public:
  Layout(const RealizedFont& font, const std::string& text, UINT format, int width)
      : font_(font), text_(text), format_(format), width_(width) {
    tabs_ = DefaultTabs(font, 0, nullptr, 0);
    // Bits 8 to 15 of the format give the tab interval in average character widths: 4 in those
    // bits means 4 * tmAveCharWidth.
    if (format & DT_TABSTOP) tabs_.interval = ((format >> 8) & 0xFF) * font.metrics().tmAveCharWidth;
  }

  // Without DT_EXPANDTABS no tab stops are passed, and RunWidth measures tabs without them.
  const TabStops* tabs() const { return (format_ & DT_EXPANDTABS) ? &tabs_ : nullptr; }

  int widthOf(std::size_t begin, std::size_t end) const {
    // Widths are measured as if the run starts at x 0.
    return RunWidth(font_, std::string_view(text_).substr(begin, end - begin), 0, tabs());
  }

  std::vector<Line> lines() const {
    std::vector<Line> out;
    if (format_ & DT_SINGLELINE) {
      out.push_back({0, text_.size(), widthOf(0, text_.size())});
      return out;
    }
    std::size_t pos = 0;
    while (true) {
      // "\r\n" is one break; a lone "\r" or "\n" also breaks. Because wrap always emits at least
      // one line, empty text gives one empty line and "a\n" gives two lines.
      std::size_t brk = text_.find_first_of("\r\n", pos);
      std::size_t end = brk == std::string::npos ? text_.size() : brk;
      wrap(pos, end, out);
      if (brk == std::string::npos) break;
      pos = brk + 1;
      if (text_[brk] == '\r' && pos < text_.size() && text_[pos] == '\n') ++pos;
    }
    return out;
  }

 private:
  // Breaks one hard line into lines that fit the width, at blanks; a word wider than the whole
  // width stands on a line of its own.
  void wrap(std::size_t begin, std::size_t end, std::vector<Line>& out) const {
    if (!(format_ & DT_WORDBREAK)) {
      out.push_back({begin, end, widthOf(begin, end)});
      return;
    }
    std::size_t start = begin;
    do {
      std::size_t lineEnd = end;
      std::size_t next = end;
      // If the rest of the hard line fits, it becomes one line.
      if (widthOf(start, end) > width_) {
        std::size_t lastFit = std::string::npos;
        // Each blank that ends a word which still fits moves lastFit forward; the first word that
        // overflows stops the scan.
        for (std::size_t i = start; i < end; ++i) {
          if (text_[i] != ' ') continue;
          std::size_t wordEnd = i;
          while (wordEnd > start && text_[wordEnd - 1] == ' ') --wordEnd;
          if (wordEnd == start) continue;   // leading blanks
          if (widthOf(start, wordEnd) > width_) break;
          lastFit = i;
        }
        // When not even the first word fits, the line breaks after that word, or at the end of the
        // hard line.
        if (lastFit == std::string::npos) {
          lastFit = text_.find(' ', start);
          if (lastFit == std::string::npos || lastFit >= end) lastFit = end;
        }
        lineEnd = lastFit;
        next = lastFit;
        while (next < end && text_[next] == ' ') ++next;
      }
      std::size_t visibleEnd = lineEnd;
      while (visibleEnd > start && text_[visibleEnd - 1] == ' ' && next < end) --visibleEnd;
      out.push_back({start, visibleEnd, widthOf(start, visibleEnd)});
      start = next;
    } while (start < end);
  }

  const RealizedFont& font_;
  const std::string& text_;
  UINT format_;
  int width_;
  TabStops tabs_;
};

}  // namespace

int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
  DeviceContext* dc = FindDC(hdc);
  if (dc == nullptr || text == nullptr || rect == nullptr) return 0;
  // A negative count means the text is null-terminated.
  std::string_view source = count < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(count));
  Prepared prepared = ResolvePrefixes(source, (format & DT_NOPREFIX) != 0);
  if (format & DT_SINGLELINE) {
    // A single line drops break characters rather than drawing them.
    std::erase_if(prepared.text, [](char c) { return c == '\r' || c == '\n'; });
  }

  const RealizedFont& font = dc->font();
  const TEXTMETRIC& tm = font.metrics();
  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  // Lines wrap to the rectangle's width.
  Layout layout(font, prepared.text, format, rect->right - rect->left);
  std::vector<Line> lines = layout.lines();
  const int height = lineHeight * static_cast<int>(lines.size());

  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    // DT_CALCRECT draws nothing: the width becomes the widest line unless word wrapping produced
    // several lines, where the given width stays.
    if (!((format & DT_WORDBREAK) && lines.size() > 1)) rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return height;
  }

  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      // Example: a rectangle from 0 to 40 with 16-pixel lines puts the line's top at 12.
      top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      top = rect->bottom - lineHeight;
    }
  }

  cairo_t* cr = dc->cr();
  bool clip = !(format & DT_NOCLIP);
  if (clip) {
    // Saving around the clip gives the DC's own clip back after drawing.
    cairo_save(cr);
    dc->prepare();
    cairo_rectangle(cr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    cairo_clip(cr);
  }
  const bool opaque = dc->state().bkMode == OPAQUE;
  for (const Line& line : lines) {
    int x = rect->left;
    if (format & DT_CENTER) {
      // Each line is centred by its own width.
      x = rect->left + (rect->right - rect->left - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - line.width;
    }
    std::string_view run = std::string_view(prepared.text).substr(line.begin, line.end - line.begin);
    // Tab stops count from the line's x, and only the layout's interval is kept.
    TabStops tabs = DefaultTabs(font, 0, nullptr, x);
    if (const TabStops* base = layout.tabs()) tabs.interval = base->interval;
    DrawRun(*dc, x, top, run, layout.tabs() != nullptr ? &tabs : nullptr, opaque);
    std::size_t m = prepared.mnemonic;
    // Only the line that holds the mnemonic is underlined, starting at the width of the text
    // before it.
    if (m != std::string::npos && m >= line.begin && m < line.end) {
      int offset = layout.widthOf(line.begin, m);
      DrawMnemonicLine(*dc, x + offset, top, font.advance(static_cast<unsigned char>(prepared.text[m])));
    }
    top += lineHeight;
  }
  if (clip) cairo_restore(cr);
  return height;
}
