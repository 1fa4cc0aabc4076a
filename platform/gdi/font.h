// Fonts: a logical font (LOGFONT) realized as a cairo scaled font with classic text metrics.
//
// The classic face names map to the URW base-35 faces found through fontconfig: "Helv" and
// "System" to Nimbus Sans, "Tms Rmn" to Nimbus Roman, "Courier" to Nimbus Mono PS; an unknown
// name falls back on the family bits of lfPitchAndFamily.
//
// Metrics come from the face's own vertical metrics (ascender a, descender d and line spacing s
// in font units, em size E in logical units, U units per em):
//   tmHeight          = round(s * E / U)          the line spacing, line gap included
//   tmDescent         = ceil(d * E / U)
//   tmAscent          = tmHeight - tmDescent       the line gap sits above the letters
//   tmInternalLeading = tmHeight - round(E)
//   tmExternalLeading = 0
//   tmAveCharWidth    = round(mean advance of a-z and A-Z), the dialog base unit average
//   tmMaxCharWidth    = the widest advance of the characters 0x20..0xFF
// Advances are whole logical units (hinted metrics, then rounded), so text widths are sums of
// integers. For Nimbus Sans Bold at 13 pixels this gives 16 and 8: the system font; asked for
// 12-pixel lines (the system font of screens under 480 lines), 12 and 6. A height of 0 is the
// system font's.
#pragma once

#include <cairo.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/types.h"
#include "platform/gdi/cairo_ptr.h"

namespace telvane::gdi {

class RealizedFont {
 public:
  // The realized form of a logical font; equal requests share one realization.
  static std::shared_ptr<const RealizedFont> Realize(const LOGFONT& logFont);

  const TEXTMETRIC& metrics() const { return metrics_; }
  const std::string& faceName() const { return faceName_; }
  int advance(unsigned char c) const { return glyphs_[c].advance; }
  unsigned long glyphIndex(unsigned char c) const { return glyphs_[c].index; }
  bool hasGlyph(unsigned char c) const { return glyphs_[c].present; }
  int textWidth(std::string_view text) const;

  struct Glyph {
    unsigned long index = 0;
    int advance = 0;
    bool present = false;
  };
  // The character that begins at text[i] as drawn: a byte, or the wide form of a character
  // that 1252 lacks (see system::ProgramText), which shows as that character (as '?' when the
  // face has none). `length` is the number of bytes it takes.
  struct TextChar {
    Glyph glyph;
    std::size_t length = 1;
  };
  TextChar charAt(std::string_view text, std::size_t i) const;

  bool underline() const { return underline_; }
  bool strikeOut() const { return strikeOut_; }

  // Sets this font on a context (face, size and rendering options).
  void apply(cairo_t* cr) const;

  RealizedFont() = default;   // use Realize()

 private:
  bool load(const LOGFONT& logFont);
  // Finds the glyphs of `count` code points and their advances.
  void lookUp(const char32_t* codePoints, Glyph* glyphs, std::size_t count) const;

  FontFacePtr face_;
  ScaledFontPtr scaled_;
  FontOptionsPtr options_;
  cairo_matrix_t fontMatrix_{};
  TEXTMETRIC metrics_{};
  std::string faceName_;
  std::array<Glyph, 256> glyphs_{};
  mutable std::map<char32_t, Glyph> wideGlyphs_;   // looked up as texts hold them
  bool underline_ = false;
  bool strikeOut_ = false;
};

// The logical font of the system font (stock SYSTEM_FONT): the 13-pixel em, or a 12-pixel
// line height once UseSmallSystemFont(true) was called for a screen of fewer than 480 lines.
LOGFONT SystemLogFont();
void UseSmallSystemFont(bool small);

}  // namespace telvane::gdi
