// The advances a realized font gives for text layout, checked against the glyphs cairo draws:
// a width that differs by one pixel from the drawn glyph misplaces every caret and column after it.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gdi/codepage.h"
#include "platform/gdi/font.h"
#include "platform/system/charset.h"

namespace {

using telvane::gdi::RealizedFont;

struct Measured {
  unsigned long index = 0;
  int advance = 0;
};

// The glyph cairo itself chooses for the character and the advance it draws it with, rounded
// to the pixel as text layout uses it.
Measured Measure(cairo_scaled_font_t* scaled, char32_t c) {
  const std::string utf8 = telvane::gdi::Utf8Of(c);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  Measured m;
  if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1) {
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled, glyphs, 1, &extents);
    m.index = glyphs[0].index;
    m.advance = static_cast<int>(std::lround(extents.x_advance));
  }
  cairo_glyph_free(glyphs);
  return m;
}

LOGFONT Font(const char* face, int height, int width, int weight, bool italic) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfCharSet = ANSI_CHARSET;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Every face the layer maps to, in both weights and slants, at the sizes programs ask for: dialog
// and label ems, cell heights of the small and normal system fonts and of the sheet's title, the
// printer's 10 points at 300 dpi, and widths that stretch or narrow the face.
TEST(GdiFonts, AdvancesAndMaxWidthAreThoseOfTheDrawnGlyphs) {
  struct Size {
    int height;
    int width;
  };
  const Size sizes[] = {{-8, 0},  {-11, 0}, {-12, 0}, {-13, 0}, {-16, 0}, {-18, 0}, {-22, 0},
                        {-42, 0}, {12, 0},  {16, 0},  {24, 0},  {-13, 5}, {-13, 11}, {16, 7}};
  const char* faces[] = {"System", "Helv", "Tms Rmn", "Courier"};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  cairo_t* cr = cairo_create(surface);
  for (const char* face : faces) {
    for (int weight : {FW_NORMAL, FW_BOLD}) {
      for (bool italic : {false, true}) {
        for (Size size : sizes) {
          SCOPED_TRACE(std::string(face) + " weight " + std::to_string(weight) + (italic ? " italic" : "") +
                       " height " + std::to_string(size.height) + " width " + std::to_string(size.width));
          auto font = RealizedFont::Realize(Font(face, size.height, size.width, weight, italic));
          ASSERT_NE(font, nullptr);
          font->apply(cr);
          cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
          ASSERT_EQ(cairo_scaled_font_status(scaled), CAIRO_STATUS_SUCCESS);
          int widest = 0;
          for (int c = 0x20; c < 256; ++c) {
            const auto byte = static_cast<unsigned char>(c);
            const Measured drawn = Measure(scaled, telvane::gdi::Cp1252ToUnicode(byte));
            EXPECT_EQ(font->glyphIndex(byte), drawn.index) << "character " << c;
            EXPECT_EQ(font->advance(byte), drawn.advance) << "character " << c;
            widest = std::max(widest, drawn.advance);
          }
          EXPECT_EQ(font->metrics().tmMaxCharWidth, widest);
          // A character outside code page 1252 is looked up when a text holds it.
          for (char32_t wide : {U'\u0141', U'\u0394', U'\u2192'}) {
            std::string text;
            telvane::system::AppendWideChar(text, wide);
            const RealizedFont::TextChar shown = font->charAt(text, 0);
            const Measured drawn = Measure(scaled, wide);
            ASSERT_EQ(shown.length, text.size());
            if (drawn.index != 0) {
              EXPECT_EQ(shown.glyph.index, drawn.index) << "U+" << std::hex << static_cast<unsigned>(wide);
              EXPECT_EQ(shown.glyph.advance, drawn.advance) << "U+" << std::hex << static_cast<unsigned>(wide);
            } else {
              // A character the face lacks shows as '?'.
              EXPECT_EQ(shown.glyph.index, font->glyphIndex('?'));
            }
          }
        }
      }
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace
