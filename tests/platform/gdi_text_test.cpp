/*
 * Checks font selection, text measurement and text drawing on ImageDc surfaces. Most expectations
 * rest on the system font at the default 640 by 480 screen: 16-pixel cells with an average width
 * of 8. Tests that change the screen size therefore restore it. Widths come from Width, and drawn
 * text is located through the ink rectangle or pixel counts. An opaque background colour often
 * makes the whole text cell show. TextOut, TabbedTextOut and DrawText are covered in turn,
 * including DrawText's measuring mode, alignment, clipping, mnemonic prefixes and tab expansion.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/platform/gdi_image_dc.h"

using telvane::test::ImageDc;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// GetTextExtent packs the width into the low word and the height into the high word; only the
// width is kept.
int Width(HDC hdc, const char* text) { return LOWORD(GetTextExtent(hdc, text, static_cast<int>(std::strlen(text)))); }

TEST(GdiFonts, SystemFontGivesTheClassicDialogMetrics) {
  const TEXTMETRIC& tm = telvane::gdi::SystemFontMetrics();
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  // A 16-pixel cell less 3 pixels of internal leading leaves 13 for the characters themselves.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);   // the em size
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  EXPECT_EQ(telvane::gdi::DialogBaseUnits(), (SIZE{8, 16}));

  ImageDc image;
  TEXTMETRIC fromDc;
  ASSERT_TRUE(GetTextMetrics(image.hdc(), &fromDc));
  EXPECT_EQ(fromDc.tmHeight, tm.tmHeight);
  EXPECT_EQ(fromDc.tmAveCharWidth, tm.tmAveCharWidth);
  char face[32];
  // GetTextFace answers the length of the name without its terminator: 6 for System.
  EXPECT_EQ(GetTextFace(image.hdc(), sizeof face, face), 6);
  EXPECT_STREQ(face, "System");
}

// A screen of fewer than 480 lines takes a system font 12 pixels high, and the dialog units
// shrink with it; the stock font a DC holds follows, and a taller screen brings the 16 back.
TEST(GdiFonts, SmallScreensTakeASystemFontTwelvePixelsHigh) {
  struct Case {
    int lines;
    SIZE base;
  };
  // 350 and 479 lines fall below the 480-line threshold and take 6 by 12 base units; 480 lines and
  // above take 8 by 16.
  for (Case c : {Case{350, {6, 12}}, Case{479, {6, 12}}, Case{480, {8, 16}}, Case{768, {8, 16}}}) {
    SCOPED_TRACE(c.lines);
    telvane::gdi::SetScreenSize(640, c.lines);
    EXPECT_EQ(telvane::gdi::DialogBaseUnits(), c.base);
    ImageDc image;
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(image.hdc(), &tm));
    EXPECT_EQ(tm.tmHeight, c.base.cy);
    EXPECT_EQ(HIWORD(GetTextExtent(image.hdc(), "Telvane", 7)), c.base.cy);
    // A font of height 0 is the system font's size.
    HFONT plain = CreateFont(0, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
    HGDIOBJ old = SelectObject(image.hdc(), plain);
    ASSERT_TRUE(GetTextMetrics(image.hdc(), &tm));
    EXPECT_EQ(tm.tmHeight, c.base.cy);
    SelectObject(image.hdc(), old);
    DeleteObject(plain);
  }
  // Screen size is shared state; restoring 480 lines brings back the 16-pixel font that the other
  // tests expect.
  telvane::gdi::SetScreenSize(640, 480);
}

TEST(GdiFonts, ExtentsAreWholeAdditiveAndStable) {
  ImageDc image;
  DWORD first = GetTextExtent(image.hdc(), "Telvane", 7);
  EXPECT_EQ(HIWORD(first), 16);
  int sum = 0;
  // Measuring each character alone and adding the widths gives exactly the width of the whole
  // word.
  for (const char* p = "Telvane"; *p; ++p) sum += LOWORD(GetTextExtent(image.hdc(), p, 1));
  EXPECT_EQ(LOWORD(first), sum);
  // Seven characters average between 5 and 10 pixels each.
  EXPECT_GT(LOWORD(first), 7 * 5);
  EXPECT_LT(LOWORD(first), 7 * 10);
  EXPECT_EQ(GetTextExtent(image.hdc(), "Telvane", 7), first);
  SIZE size;
  ASSERT_TRUE(GetTextExtentPoint(image.hdc(), "Telvane", 7, &size));
  EXPECT_EQ(size, (SIZE{LOWORD(first), 16}));
  // An empty string still answers the font's height.
  EXPECT_EQ(GetTextExtent(image.hdc(), "", 0), static_cast<DWORD>(MAKELONG(0, 16)));
}

TEST(GdiFonts, HeightsMapToCellOrCharacterHeight) {
  ImageDc image;
  // A positive height asks for the cell height and a negative one for the character height. -13
  // asks for the system font's character size and so gets its 16-pixel cell.
  struct Case {
    int height;
    int expectCell;   // 0: not checked
    int expectEm;
  } cases[] = {{24, 24, 0}, {-24, 0, 24}, {-13, 16, 13}};
  for (const Case& c : cases) {
    HFONT font = CreateFont(c.height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, PROOF_QUALITY,
                            VARIABLE_PITCH | FF_SWISS, "Helv");
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(image.hdc(), font);
    TEXTMETRIC tm;
    GetTextMetrics(image.hdc(), &tm);
    if (c.expectCell != 0) {
      EXPECT_EQ(tm.tmHeight, c.expectCell) << c.height;
    }
    if (c.expectEm != 0) {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.expectEm) << c.height;
    }
    char face[32];
    GetTextFace(image.hdc(), sizeof face, face);
    // The face reported is the name requested.
    EXPECT_STREQ(face, "Helv");
    SelectObject(image.hdc(), old);
    DeleteObject(font);
  }
}

TEST(GdiFonts, ClassicFaceNamesMapToTheirFamilies) {
  ImageDc image;
  // An unknown face falls back to Helv. In a fixed-pitch face, a run of narrow letters measures
  // the same as a run of wide ones.
  const struct {
    const char* request;
    const char* face;
    bool fixed;
  } cases[] = {{"Tms Rmn", "Tms Rmn", false}, {"Courier", "Courier", true}, {"No Such Face", "Helv", false}};
  for (const auto& c : cases) {
    HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, c.request);
    HGDIOBJ old = SelectObject(image.hdc(), font);
    char face[32];
    GetTextFace(image.hdc(), sizeof face, face);
    EXPECT_STREQ(face, c.face) << c.request;
    if (c.fixed) {
      EXPECT_EQ(Width(image.hdc(), "iiii"), Width(image.hdc(), "MMMM")) << c.request;
    } else {
      EXPECT_LT(Width(image.hdc(), "iiii"), Width(image.hdc(), "MMMM")) << c.request;
    }
    SelectObject(image.hdc(), old);
    DeleteObject(font);
  }
}

TEST(GdiText, TextOutDrawsInsideItsCellFromTheTopLeft) {
  ImageDc image(120, 40);
  SetBkMode(image.hdc(), TRANSPARENT);
  ASSERT_TRUE(TextOut(image.hdc(), 10, 5, "Telvane", 7));
  RECT ink = image.ink();
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  // The glyphs stay within the cell the extent describes, with the given point as the cell's
  // top-left.
  EXPECT_LE(ink.right, 10 + Width(image.hdc(), "Telvane"));
  EXPECT_LE(ink.bottom, 5 + 16);
  EXPECT_GT(image.count(RGB(0, 0, 0)), 20);   // crisp: many fully black pixels
}

TEST(GdiText, OpaqueModeFillsTheCellAndTransparentDoesNot) {
  constexpr COLORREF kRed = RGB(255, 0, 0);
  for (int mode : {OPAQUE, TRANSPARENT}) {
    ImageDc image(60, 30);
    SetBkColor(image.hdc(), kRed);
    SetBkMode(image.hdc(), mode);
    TextOut(image.hdc(), 4, 4, "ab", 2);
    int w = Width(image.hdc(), "ab");
    // cell is the w by 16 area of the text. In opaque mode the background shows over more than
    // half of it, because the glyphs cover less.
    int cell = w * 16;
    if (mode == OPAQUE) {
      EXPECT_EQ(image.at(4, 4), kRed);                // top-left of the cell
      EXPECT_EQ(image.at(4 + w - 1, 4 + 15), kRed);   // bottom-right of the cell
      // The first column past the cell is untouched.
      EXPECT_EQ(image.at(4 + w, 4), kWhite);
      EXPECT_GT(image.count(kRed), cell / 2);
    } else {
      EXPECT_EQ(image.count(kRed), 0);
    }
  }
}

TEST(GdiText, AnsiAccentedLettersRender) {
  ImageDc accented(30, 20), plain(30, 20);
  SetBkMode(accented.hdc(), TRANSPARENT);
  TextOut(accented.hdc(), 2, 2, "\xe9", 1);   // é in code page 1252
  TextOut(plain.hdc(), 2, 2, "e", 1);
  EXPECT_GT(Width(accented.hdc(), "\xe9"), 0);
  RECT a = accented.ink(), e = plain.ink();
  EXPECT_LT(a.left, a.right);
  // The accented letter's ink starts on a higher row than the plain e's.
  EXPECT_LT(a.top, e.top);   // the accent stands above the letter
  ImageDc euro(30, 20);
  TextOut(euro.hdc(), 2, 2, "\x80", 1);   // the euro sign
  EXPECT_LT(euro.ink().left, euro.ink().right);
}

TEST(GdiText, TextAlignmentMovesTheCell) {
  ImageDc image(120, 60);
  int w = Width(image.hdc(), "Hi");
  SetBkColor(image.hdc(), RGB(0, 0, 255));
  // With TA_RIGHT | TA_BASELINE, the point 100,40 is the right end of the text and its baseline.
  // The cell therefore spans 100 - w to 100 and starts ascent pixels above 40. The default opaque
  // background, here blue, makes the whole cell the ink.
  SetTextAlign(image.hdc(), TA_RIGHT | TA_BASELINE);
  TextOut(image.hdc(), 100, 40, "Hi", 2);
  const TEXTMETRIC& tm = telvane::gdi::SystemFontMetrics();
  EXPECT_EQ(image.ink(), (RECT{100 - w, 40 - tm.tmAscent, 100, 40 - tm.tmAscent + tm.tmHeight}));
  EXPECT_EQ(GetTextAlign(image.hdc()), TA_RIGHT | TA_BASELINE);
}

TEST(GdiText, TabbedTextOutPutsColumnsOnTheTabStops) {
  ImageDc image(200, 20);
  HDC dc = image.hdc();
  int wb = Width(dc, "b"), wc = Width(dc, "c");
  const int one[] = {40};
  // The tab moves b to the stop at 40, so the extent ends at 40 plus the width of b, whatever the
  // width of a.
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb", 3, 1, one)), 40 + wb);
  const int two[] = {30, 70};
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb\tc", 5, 2, two)), 70 + wc);
  // With no stops given, tabs fall every 8 average character widths, 8 * 8 = 64 pixels.
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc, "a\tb", 3, 0, nullptr)), 8 * 8 + wb);   // 8 average widths
  SetBkMode(dc, TRANSPARENT);
  // The last argument is the tab origin, 10, the same as the text's x. Stops count from it, so b
  // starts at 10 + 40 = 50, while the extent answered stays 40 + wb.
  LONG size = TabbedTextOut(dc, 10, 2, "a\tb", 3, 1, one, 10);
  EXPECT_EQ(LOWORD(size), 40 + wb);
  EXPECT_EQ(HIWORD(size), 16);
  int inkAfterStop = image.count(kWhite, RECT{50, 0, 200, 20});
  EXPECT_LT(inkAfterStop, 150 * 20);                                  // "b" lies past the stop
  // From one column past a up to the stop at 50, every column is white: 50 - (10 + width of a + 1)
  // columns of 20 rows.
  EXPECT_EQ(image.count(kWhite, RECT{10 + Width(dc, "a") + 1, 0, 50, 20}), (50 - 11 - Width(dc, "a")) * 20);
}

TEST(GdiDrawText, CalcRectMeasuresSingleLinesAndWrapping) {
  ImageDc image;
  HDC dc = image.hdc();
  RECT r{5, 7, 500, 100};
  // With DT_CALCRECT nothing is drawn. The call answers the height, 16 for one line, and moves
  // right and bottom to fit, leaving left and top at 5,7.
  EXPECT_EQ(DrawText(dc, "Telvane", -1, &r, DT_CALCRECT | DT_SINGLELINE), 16);
  EXPECT_EQ(r, (RECT{5, 7, 5 + Width(dc, "Telvane"), 23}));

  int narrow = Width(dc, "one two");
  RECT wrapped{0, 0, narrow, 0};
  // At the width of "one two", the four words take three lines of 16, 48 in all, and the rectangle
  // keeps its width.
  EXPECT_EQ(DrawText(dc, "one two three four", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK), 48);
  EXPECT_EQ(wrapped.right, narrow);
  EXPECT_EQ(wrapped.bottom, 48);

  RECT wide{0, 0, Width(dc, "one two three four"), 0};
  EXPECT_EQ(DrawText(dc, "one two three four", -1, &wide, DT_CALCRECT | DT_WORDBREAK), 16);

  RECT lines{0, 0, 300, 0};
  // Both a carriage return with line feed and a lone line feed break the line, giving three lines;
  // the width is that of the widest line, "second".
  EXPECT_EQ(DrawText(dc, "first\r\nsecond\nthird", -1, &lines, DT_CALCRECT), 48);
  EXPECT_EQ(lines.right, Width(dc, "second"));

  RECT word{0, 0, 10, 0};   // a word wider than the rectangle stays whole on its own line
  // Each word sits on its own line, two lines of 16.
  EXPECT_EQ(DrawText(dc, "unbreakable word", -1, &word, DT_CALCRECT | DT_WORDBREAK), 32);
}

TEST(GdiDrawText, WrappedLinesAreDrawnOneBelowTheOther) {
  ImageDc image(200, 80);
  int narrow = Width(image.hdc(), "one two");
  RECT r{0, 0, narrow, 80};
  SetBkMode(image.hdc(), TRANSPARENT);
  EXPECT_EQ(DrawText(image.hdc(), "one two three four", -1, &r, DT_WORDBREAK), 48);
  RECT ink = image.ink();
  EXPECT_GE(ink.top, 0);
  // The ink reaching past 32 shows that the third line was drawn below the first two, and it ends
  // within 48.
  EXPECT_GT(ink.bottom, 32);
  EXPECT_LE(ink.bottom, 48);
  EXPECT_LE(ink.right, narrow);
}

TEST(GdiDrawText, AlignsHorizontallyAndVertically) {
  struct Case {
    UINT format;
    int expectLeft;   // of the text cell
    int expectTop;
  };
  ImageDc probe;
  int w = Width(probe.hdc(), "Hi");
  // The rectangle from 10,20 to 110,60 is 100 wide and 40 high. Centring puts the cell at 10 +
  // (100 - w) / 2, vertical centring at 20 + (40 - 16) / 2 = 32, and bottom alignment at 60 - 16 =
  // 44.
  const Case cases[] = {{DT_LEFT | DT_SINGLELINE, 10, 20},
                        {DT_CENTER | DT_SINGLELINE, 10 + (100 - w) / 2, 20},
                        {DT_RIGHT | DT_SINGLELINE, 110 - w, 20},
                        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, 10 + (100 - w) / 2, 20 + (40 - 16) / 2},
                        {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 110 - w, 60 - 16}};
  for (const Case& c : cases) {
    ImageDc image(140, 80);
    SetBkColor(image.hdc(), RGB(0, 128, 0));   // the opaque cell shows where the text went
    RECT r{10, 20, 110, 60};
    DrawText(image.hdc(), "Hi", -1, &r, c.format);
    EXPECT_EQ(image.ink(), (RECT{c.expectLeft, c.expectTop, c.expectLeft + w, c.expectTop + 16})) << c.format;
  }
}

TEST(GdiDrawText, ClipsToTheRectangleUnlessToldNot) {
  for (UINT extra : {0u, DT_NOCLIP}) {
    ImageDc image(120, 30);
    SetBkColor(image.hdc(), RGB(0, 128, 0));
    RECT r{10, 5, 20, 25};
    DrawText(image.hdc(), "Telvane", -1, &r, DT_SINGLELINE | extra);
    RECT ink = image.ink();
    if (extra == 0) {
      // The text is wider than the 10-pixel rectangle. Clipping trims the opaque cell to columns
      // 10 to 19 but keeps its full 16-pixel height from row 5.
      EXPECT_EQ(ink, (RECT{10, 5, 20, 5 + 16})) << "clipped";
    } else {
      EXPECT_GT(ink.right, 20) << "not clipped";
    }
  }
}

TEST(GdiDrawText, MnemonicPrefixUnderlinesTheNextCharacter) {
  ImageDc image(120, 30);
  HDC dc = image.hdc();
  RECT calc{0, 0, 200, 0};
  DrawText(dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
  // A single & is dropped from the measurement, && measures as one &, and DT_NOPREFIX keeps the &
  // as text.
  EXPECT_EQ(calc.right, Width(dc, "File"));
  RECT amp{0, 0, 200, 0};
  DrawText(dc, "Save && Print", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(amp.right, Width(dc, "Save & Print"));
  RECT raw{0, 0, 200, 0};
  DrawText(dc, "&File", -1, &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(raw.right, Width(dc, "&File"));

  // The underline: a full row of black under the "F" cell, below the baseline, and none under "ile".
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 120, 30};
  DrawText(dc, "&File", -1, &r, DT_SINGLELINE);
  const TEXTMETRIC& tm = telvane::gdi::SystemFontMetrics();
  int wf = Width(dc, "F");
  // The underline lies one row below the baseline, at ascent + 1. It covers exactly the width of
  // F; from one column past it, the rest of "File" stays white on that row.
  int row = tm.tmAscent + 1;
  EXPECT_EQ(image.count(RGB(0, 0, 0), RECT{0, row, wf, row + 1}), wf);
  EXPECT_EQ(image.count(kWhite, RECT{wf + 1, row, Width(dc, "File"), row + 1}), Width(dc, "File") - wf - 1);
}

TEST(GdiDrawText, ExpandsTabsOnlyWhenAsked) {
  ImageDc image;
  HDC dc = image.hdc();
  RECT r{0, 0, 400, 0};
  DrawText(dc, "a\tb", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  // Expanded, the tab moves b to 64, which is 8 average widths. Unexpanded, the whole string stays
  // short of 64.
  EXPECT_EQ(r.right, 64 + Width(dc, "b"));
  RECT raw{0, 0, 400, 0};
  DrawText(dc, "a\tb", -1, &raw, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_LT(raw.right, 64);
}

}  // namespace

namespace {

// A character that 1252 lacks, held in its wide form, draws and measures as that character, in
// one cell; one the face lacks shows as '?'.
TEST(GdiText, WideFormsDrawAsTheirCharacter) {
  // Renders the text into a 40 by 20 map of . for white and # for ink, so two renderings can be
  // compared pixel for pixel.
  auto pixelsOf = [](const char* text, int length) {
    ImageDc image(40, 20);
    SetBkMode(image.hdc(), TRANSPARENT);
    TextOut(image.hdc(), 2, 2, text, length);
    std::string pixels;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) pixels += image.at(x, y) == kWhite ? '.' : '#';
    return pixels;
  };
  EXPECT_EQ(pixelsOf("\x81" "6771", 5), pixelsOf("?", 1));   // no such glyph in the face
  EXPECT_NE(pixelsOf("\x81" "0141", 5), pixelsOf("L", 1));   // Ł has its stroke
  EXPECT_NE(pixelsOf("\x81" "0141", 5), pixelsOf("?", 1));

  ImageDc image;
  // Measuring the wide form between x and y and subtracting the width of xy leaves the same width
  // as the form measured alone. The 5 bytes thus take one cell.
  const int stroked = Width(image.hdc(), "x\x81" "0141y") - Width(image.hdc(), "xy");
  EXPECT_GT(stroked, 0);
  EXPECT_LT(stroked, Width(image.hdc(), "\x81" "0141") + 1);
  EXPECT_EQ(Width(image.hdc(), "\x81" "0141"), stroked);
  // The same digits in either letter case measure alike.
  EXPECT_EQ(Width(image.hdc(), "\x81" "017a"), Width(image.hdc(), "\x81" "017A"));
}

}  // namespace
