/*
 * Lays out runs of text for one realized font. RunWidth only measures, and DrawRun places glyphs,
 * paints the opaque background and draws underline and strikeout bars. Both walk the text through
 * the font's charAt, which gives a glyph and its byte length, so a multi-byte character moves as
 * one step. Tabs skip ahead through TabStops::next instead of taking a glyph.
 */
#include "platform/gdi/text_run.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace telvane::gdi {
namespace {

// Thickness and offset below the baseline of underlines, from the em size.
int LineThickness(const TEXTMETRIC& tm) {
  // em / 20, rounded, with at least 1 pixel: an em of 16 gives 1, and an em of 40 gives 2.
  int em = tm.tmHeight - tm.tmInternalLeading;
  return std::max(1, static_cast<int>(std::lround(em / 20.0)));
}

}  // namespace

int TabStops::next(int x) const {
  int rel = x - origin;
  // With two or more stops, the first one past x is used. Past the last stop, regular steps take
  // over.
  if (count >= 2 && stops != nullptr) {
    for (int i = 0; i < count; ++i) {
      if (stops[i] > rel) return origin + stops[i];
    }
  }
  // A single positive stop sets the step. With origin 0 and step 64, x=70 goes to 128, and x=64
  // also goes to 128, because a tab always moves strictly forward.
  int step = count == 1 && stops != nullptr && stops[0] > 0 ? stops[0] : interval;
  // With no step at all, a tab does not move.
  if (step <= 0) return x;
  return origin + (rel / step + 1) * step;
}

TabStops DefaultTabs(const RealizedFont& font, int count, const int* stops, int origin) {
  // The regular step is eight average character widths.
  return TabStops{count, stops, origin, 8 * font.metrics().tmAveCharWidth};
}

int RunWidth(const RealizedFont& font, std::string_view text, int x, const TabStops* tabs) {
  int pos = x;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\t' && tabs != nullptr) {
      pos = tabs->next(pos);
      ++i;
      continue;
    }
    const RealizedFont::TextChar c = font.charAt(text, i);
    pos += c.glyph.advance;
    i += c.length;
  }
  return pos - x;
}

int DrawRun(DeviceContext& dc, int x, int top, std::string_view text, const TabStops* tabs,
            bool opaque, const int* dx) {
  const RealizedFont& font = dc.font();
  const TEXTMETRIC& tm = font.metrics();
  std::vector<cairo_glyph_t> glyphs;
  glyphs.reserve(text.size());
  int pos = x;
  const double baseline = top + tm.tmAscent;
  for (std::size_t i = 0; i < text.size();) {
    auto ch = static_cast<unsigned char>(text[i]);
    if (ch == '\t' && tabs != nullptr) {
      pos = tabs->next(pos);
      ++i;
      continue;
    }
    const RealizedFont::TextChar c = font.charAt(text, i);
    // Spaces and control characters advance the position but get no glyph.
    if (ch != ' ' && ch >= 0x20) glyphs.push_back(cairo_glyph_t{c.glyph.index, double(pos), baseline});
    if (dx != nullptr) {
      for (std::size_t k = i; k < i + c.length; ++k) pos += dx[k];   // one advance per byte given
    } else {
      pos += c.glyph.advance;
    }
    i += c.length;
  }
  int width = pos - x;
  // The background covers the run's full advance. It is painted before the glyphs so it does not
  // hide them.
  if (opaque) FillLogical(dc, x, top, width, tm.tmHeight, dc.state().bkColor);
  if (!glyphs.empty()) {
    cairo_t* cr = dc.prepare();
    font.apply(cr);
    SetSource(cr, dc.state().textColor);
    cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  int thickness = LineThickness(tm);
  // The underline sits one thickness below the baseline.
  if (font.underline()) FillLogical(dc, x, top + tm.tmAscent + thickness, width, thickness, dc.state().textColor);
  if (font.strikeOut()) {
    int em = tm.tmHeight - tm.tmInternalLeading;
    // The strikeout sits 0.28 em above the baseline.
    FillLogical(dc, x, top + tm.tmAscent - static_cast<int>(std::lround(em * 0.28)), width, thickness,
                dc.state().textColor);
  }
  return width;
}

void DrawMnemonicLine(DeviceContext& dc, int x, int top, int width) {
  const TEXTMETRIC& tm = dc.font().metrics();
  int thickness = LineThickness(tm);
  FillLogical(dc, x, top + tm.tmAscent + thickness, width, thickness, dc.state().textColor);
}

}  // namespace telvane::gdi
