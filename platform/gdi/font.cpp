#include "platform/gdi/font.h"

#include <cairo-ft.h>
#include <fontconfig/fcfreetype.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/gdi/codepage.h"
#include "platform/system/charset.h"

namespace telvane::gdi {
namespace {

// The system font: Nimbus Sans Bold with an em of 13 pixels (16-pixel lines, 8 wide on
// average), or on a screen of fewer than 480 lines, with lines 12 pixels high, as the displays
// of that size had it.
constexpr int kSystemFontEm = 13;
constexpr int kSmallSystemFontCell = 12;
bool g_smallSystemFont = false;

struct FaceMapping {
  const char* classicName;   // what GetTextFace answers
  const char* family;        // the fontconfig family
};

constexpr FaceMapping kSans{"Helv", "Nimbus Sans"};
constexpr FaceMapping kSerif{"Tms Rmn", "Nimbus Roman"};
constexpr FaceMapping kMono{"Courier", "Nimbus Mono PS"};

struct FaceAlias {
  const char* name;
  FaceMapping mapping;
};

constexpr FaceAlias kAliases[] = {
    {"System", {"System", "Nimbus Sans"}},
    {"Helv", kSans},
    {"Helvetica", kSans},
    {"MS Sans Serif", kSans},
    {"Arial", kSans},
    {"Tms Rmn", kSerif},
    {"Times", kSerif},
    {"Times New Roman", kSerif},
    {"MS Serif", kSerif},
    {"Roman", kSerif},
    {"Courier", kMono},
    {"Courier New", kMono},
    {"Terminal", kMono},
    {"Modern", kMono},
};

FaceMapping MapFace(const LOGFONT& lf) {
  std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (const FaceAlias& alias : kAliases) {
    if (strcasecmp(alias.name, name.c_str()) == 0) return alias.mapping;
  }
  // An unknown or empty name: the family bits choose, as the classic font mapper did.
  BYTE family = lf.lfPitchAndFamily & 0xF0;
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return kMono;
  if (family == FF_ROMAN) return kSerif;
  return kSans;
}

// The configuration faces are matched in. The layer's faces come from one pinned package, and the
// system's whole configuration costs more than the rest of a program's start-up together (dozens
// of rule files parsed, the caches of every font directory mapped), while its rules only rename
// families and choose rendering options, both of which the layer fixes itself. So a face is
// looked for first among the package's own OpenType files alone, read from the system's cache of
// that directory, and through the system's configuration only when that does not hold the family
// (the package missing, or installed elsewhere). The package's Type 1 copies of the same families
// live in other directories and are never chosen.
FcConfig* PackageOnlyConfig() {
  static FcConfig* config = [] {
    static constexpr char kDirectories[] =
        "<fontconfig>"
        "<dir>/usr/share/fonts/opentype/urw-base35</dir>"
        "<cachedir>/var/cache/fontconfig</cachedir><cachedir prefix=\"xdg\">fontconfig</cachedir>"
        "<cachedir>~/.fontconfig</cachedir>"
        "</fontconfig>";
    FcConfig* c = FcConfigCreate();
    if (c && FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kDirectories), FcFalse) &&
        FcConfigBuildFonts(c)) {
      return c;
    }
    if (c) FcConfigDestroy(c);
    return static_cast<FcConfig*>(nullptr);
  }();
  return config;
}

bool HasFamily(FcPattern* font, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(name), family) == 0) return true;
  }
  return false;
}

// The best font of `config` (nullptr: the system's configuration) for the request. With
// `familyOnly`, nullptr when the family is not among its fonts; else whatever comes closest.
FcPattern* MatchIn(FcConfig* config, const char* family, int weight, bool italic, bool familyOnly) {
  FcPattern* request = FcPatternCreate();
  FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(request, FC_WEIGHT, weight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(request, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(request, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, request, &result);
  FcPatternDestroy(request);
  if (match != nullptr && familyOnly && !HasFamily(match, family)) {
    FcPatternDestroy(match);
    return nullptr;
  }
  return match;
}

// The matched font file as a pattern holding only file and index, so that the rendering options
// below are not overridden by the desktop's fontconfig settings. Matches are remembered: every
// size of a face opens the same file.
FontFacePtr OpenFace(const char* family, int weight, bool italic) {
  static std::map<std::string, FontFacePtr> faces;
  std::string key = std::string(family) + (weight >= FW_SEMIBOLD ? ":bold" : ":regular") + (italic ? ":italic" : "");
  if (auto found = faces.find(key); found != faces.end()) {
    return FontFacePtr(cairo_font_face_reference(found->second.get()));
  }
  FcPattern* match = nullptr;
  if (FcConfig* package = PackageOnlyConfig()) match = MatchIn(package, family, weight, italic, true);
  if (match == nullptr) match = MatchIn(nullptr, family, weight, italic, false);
  if (match == nullptr) return nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  FontFacePtr face;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPattern* bare = FcPatternCreate();
    FcPatternAddString(bare, FC_FILE, file);
    FcPatternAddInteger(bare, FC_INDEX, index);
    face.reset(cairo_ft_font_face_create_for_pattern(bare));
    FcPatternDestroy(bare);
  }
  FcPatternDestroy(match);
  if (face && cairo_font_face_status(face.get()) == CAIRO_STATUS_SUCCESS) {
    faces[key] = FontFacePtr(cairo_font_face_reference(face.get()));
  }
  return face;
}

// Rendering options chosen for crisp text at dialog sizes: grey antialiasing on outlines fitted
// to the pixel grid, and metrics hinted so advances are whole pixels.
FontOptionsPtr RenderingOptions() {
  FontOptionsPtr options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options.get(), CAIRO_SUBPIXEL_ORDER_DEFAULT);
  return options;
}

struct FaceUnits {
  double unitsPerEm = 1000;
  double ascender = 0;
  double descender = 0;   // positive: below the baseline
  double lineSpacing = 0;
};

FaceUnits ReadFaceUnits(cairo_scaled_font_t* scaled) {
  FaceUnits units;
  FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
  if (ft != nullptr) {
    units.unitsPerEm = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
    units.ascender = ft->ascender;
    units.descender = -ft->descender;
    units.lineSpacing = ft->height;
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  if (units.lineSpacing <= 0) units.lineSpacing = units.ascender + units.descender;
  return units;
}

ScaledFontPtr MakeScaled(cairo_font_face_t* face, double emX, double emY,
                         const cairo_font_options_t* options) {
  cairo_matrix_t fontMatrix;
  cairo_matrix_init_scale(&fontMatrix, emX, emY);
  cairo_matrix_t ctm;
  cairo_matrix_init_identity(&ctm);
  return ScaledFontPtr(cairo_scaled_font_create(face, &fontMatrix, &ctm, options));
}

// A CFF face hinted to the pixel grid keeps every glyph's design advance: hinted, a glyph
// advances by its design advance scaled to 26.6 fixed point and rounded to the pixel, which the
// face's metrics table gives without loading the glyph. Other formats may move advances when
// hinting, and have their glyphs measured.
bool AdvancesFromDesign(FT_Face ft) {
  const char* format = FT_Get_Font_Format(ft);
  return format != nullptr && std::strcmp(format, "CFF") == 0;
}

int GridFittedAdvance(FT_Face ft, FT_UInt index) {
  FT_Fixed design = 0;
  if (FT_Get_Advance(ft, index, FT_LOAD_NO_SCALE, &design) != 0) return 0;
  const FT_Long scaled = FT_MulFix(design, ft->size->metrics.x_scale);
  return static_cast<int>(((scaled + 32) & -64) / 64);
}

std::string CacheKey(const LOGFONT& lf) {
  std::string key(reinterpret_cast<const char*>(&lf), offsetof(LOGFONT, lfFaceName));
  key.append(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  return key;
}

}  // namespace

void UseSmallSystemFont(bool small) { g_smallSystemFont = small; }

LOGFONT SystemLogFont() {
  LOGFONT lf;
  // A positive height asks for the cell (line) height, a negative one for the em.
  lf.lfHeight = g_smallSystemFont ? kSmallSystemFontCell : -kSystemFontEm;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::strcpy(lf.lfFaceName, "System");
  return lf;
}

std::shared_ptr<const RealizedFont> RealizedFont::Realize(const LOGFONT& requested) {
  static std::map<std::string, std::weak_ptr<const RealizedFont>> cache;
  // A height of 0 asks for the system font's size, which follows the screen.
  LOGFONT logFont = requested;
  if (logFont.lfHeight == 0) logFont.lfHeight = SystemLogFont().lfHeight;
  std::string key = CacheKey(logFont);
  if (auto found = cache[key].lock()) return found;
  auto font = std::make_shared<RealizedFont>();
  if (!font->load(logFont)) {
    // The system font is the last resort: a DC always has some font.
    LOGFONT fallback = SystemLogFont();
    if (CacheKey(fallback) == key || !font->load(fallback)) return nullptr;
  }
  cache[key] = font;
  return font;
}

// FIXME: escapement and orientation are ignored; text always runs left to right, upright.
bool RealizedFont::load(const LOGFONT& lf) {
  FaceMapping mapping = MapFace(lf);
  int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
  face_ = OpenFace(mapping.family, weight, lf.lfItalic != 0);
  if (!face_ || cairo_font_face_status(face_.get()) != CAIRO_STATUS_SUCCESS) return false;
  options_ = RenderingOptions();

  // Em size: a negative height asks for the character height, a positive one for the cell.
  ScaledFontPtr probe = MakeScaled(face_.get(), kSystemFontEm, kSystemFontEm, options_.get());
  if (cairo_scaled_font_status(probe.get()) != CAIRO_STATUS_SUCCESS) return false;
  FaceUnits units = ReadFaceUnits(probe.get());
  double em = kSystemFontEm;
  if (lf.lfHeight < 0) em = -static_cast<double>(lf.lfHeight);
  if (lf.lfHeight > 0) em = lf.lfHeight * units.unitsPerEm / units.lineSpacing;

  double emX = em;
  scaled_ = MakeScaled(face_.get(), emX, em, options_.get());
  std::array<char32_t, 256> codePoints;
  for (int c = 0; c < 256; ++c) codePoints[c] = c < 0x20 ? U'\uFFFD' : Cp1252ToUnicode(static_cast<unsigned char>(c));
  auto loadGlyphs = [&] {
    glyphs_ = {};
    lookUp(codePoints.data(), glyphs_.data(), glyphs_.size());
    wideGlyphs_.clear();
  };
  loadGlyphs();
  auto averageOfLetters = [&] {
    int sum = 0;
    for (unsigned char c = 'a'; c <= 'z'; ++c) sum += advance(c) + advance(static_cast<unsigned char>(c - 'a' + 'A'));
    return sum / 52.0;
  };
  if (lf.lfWidth > 0) {
    // A requested average width stretches the font horizontally.
    double natural = averageOfLetters();
    if (natural > 0) {
      emX = em * lf.lfWidth / natural;
      scaled_ = MakeScaled(face_.get(), emX, em, options_.get());
      loadGlyphs();
    }
  }
  cairo_matrix_init_scale(&fontMatrix_, emX, em);

  // Classic metrics from the face's vertical metrics (see font.h).
  TEXTMETRIC& tm = metrics_;
  double scale = em / units.unitsPerEm;
  tm.tmHeight = static_cast<int>(std::lround(units.lineSpacing * scale));
  tm.tmDescent = static_cast<int>(std::ceil(units.descender * scale - 1e-6));
  tm.tmAscent = tm.tmHeight - tm.tmDescent;
  tm.tmInternalLeading = tm.tmHeight - static_cast<int>(std::lround(em));
  tm.tmExternalLeading = 0;
  tm.tmAveCharWidth = static_cast<int>(std::lround(averageOfLetters()));
  tm.tmMaxCharWidth = 0;
  for (int c = 0x20; c < 256; ++c) tm.tmMaxCharWidth = std::max(tm.tmMaxCharWidth, advance(static_cast<unsigned char>(c)));
  tm.tmWeight = weight;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x80;
  tm.tmBreakChar = 0x20;
  bool fixed = std::strcmp(mapping.family, kMono.family) == 0;
  BYTE family = fixed ? FF_MODERN : (std::strcmp(mapping.family, kSerif.family) == 0 ? FF_ROMAN : FF_SWISS);
  // The low bit set means a variable-pitch font.
  tm.tmPitchAndFamily = static_cast<BYTE>(family | (fixed ? 0 : 1));
  tm.tmCharSet = ANSI_CHARSET;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = 96;
  tm.tmDigitizedAspectY = 96;
  faceName_ = mapping.classicName;
  underline_ = lf.lfUnderline != 0;
  strikeOut_ = lf.lfStrikeOut != 0;
  return true;
}

void RealizedFont::lookUp(const char32_t* codePoints, Glyph* glyphs, std::size_t count) const {
  bool measured = false;
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled_.get())) {
    measured = AdvancesFromDesign(ft);
    for (std::size_t i = 0; i < count; ++i) {
      // The glyph cairo draws for the character.
      glyphs[i].index = FcFreeTypeCharIndex(ft, codePoints[i]);
      glyphs[i].present = glyphs[i].index != 0;
      if (measured) glyphs[i].advance = GridFittedAdvance(ft, static_cast<FT_UInt>(glyphs[i].index));
    }
    cairo_ft_scaled_font_unlock_face(scaled_.get());
  }
  for (std::size_t i = 0; i < count && !measured; ++i) {
    cairo_glyph_t glyph{glyphs[i].index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled_.get(), &glyph, 1, &extents);
    glyphs[i].advance = static_cast<int>(std::lround(extents.x_advance));
  }
}

RealizedFont::TextChar RealizedFont::charAt(std::string_view text, std::size_t i) const {
  char32_t codePoint = 0;
  const std::size_t length = system::WideCharAt(text, i, codePoint);
  if (length == 0) return TextChar{glyphs_[static_cast<unsigned char>(text[i])], 1};
  auto [found, added] = wideGlyphs_.try_emplace(codePoint);
  if (added) lookUp(&codePoint, &found->second, 1);
  if (!found->second.present) return TextChar{glyphs_['?'], length};
  return TextChar{found->second, length};
}

int RealizedFont::textWidth(std::string_view text) const {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    const TextChar c = charAt(text, i);
    width += c.glyph.advance;
    i += c.length;
  }
  return width;
}

void RealizedFont::apply(cairo_t* cr) const {
  cairo_set_font_face(cr, face_.get());
  cairo_set_font_matrix(cr, &fontMatrix_);
  cairo_set_font_options(cr, options_.get());
}

}  // namespace telvane::gdi
