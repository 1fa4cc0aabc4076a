/*
 * Checks the layer's line drawing on fresh image surfaces: LineTo draws from the current position
 * up to but not including the end point and leaves the position there, MoveTo and MoveToEx report
 * the position they replace, and the selected pen sets the colour, nothing, or a dotted pattern. A
 * two-pen outline, drawn as the 3-D look draws it, gets each corner from the segment that starts
 * there. Each check counts pixels of one colour inside a rectangle.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gdi_image_dc.h"

using telvane::test::ImageDc;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Each case is checked both ways: every listed pixel must be black, and the black count must equal
// the list's size, so a stray pixel also fails.
struct LineCase {
  const char* name;
  POINT from;
  POINT to;
  std::vector<POINT> pixels;   // exactly the pixels drawn
};

class LineToPixels : public testing::TestWithParam<LineCase> {};

TEST_P(LineToPixels, DrawsUpToButNotIncludingTheEndPoint) {
  const LineCase& c = GetParam();
  ImageDc image(16, 16);
  MoveTo(image.hdc(), c.from.x, c.from.y);
  LineTo(image.hdc(), c.to.x, c.to.y);
  for (POINT p : c.pixels) EXPECT_EQ(image.at(p.x, p.y), kBlack) << c.name << " at " << p.x << "," << p.y;
  // The end point stays white in every case, including zero length, where nothing is drawn.
  EXPECT_EQ(image.at(c.to.x, c.to.y), kWhite) << c.name << ": end point drawn";
  EXPECT_EQ(image.count(kBlack), static_cast<int>(c.pixels.size())) << c.name;
  // The position still moves to the end point, packed with x in the low word: (6,5) gives
  // 0x00050006.
  EXPECT_EQ(GetCurrentPosition(image.hdc()), static_cast<DWORD>(MAKELONG(c.to.x, c.to.y)));
}

// Each list starts at the from point and stops one short of the to point, so "single pixel" draws
// only (7,7).
INSTANTIATE_TEST_SUITE_P(
    Gdi, LineToPixels,
    testing::Values(LineCase{"right", {2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
                    LineCase{"left", {6, 5}, {2, 5}, {{6, 5}, {5, 5}, {4, 5}, {3, 5}}},
                    LineCase{"down", {3, 1}, {3, 4}, {{3, 1}, {3, 2}, {3, 3}}},
                    LineCase{"up", {3, 4}, {3, 1}, {{3, 4}, {3, 3}, {3, 2}}},
                    LineCase{"diagonal", {1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
                    LineCase{"anti-diagonal", {5, 1}, {1, 5}, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},
                    LineCase{"single pixel", {7, 7}, {8, 7}, {{7, 7}}},
                    LineCase{"zero length", {7, 7}, {7, 7}, {}}),
    [](const testing::TestParamInfo<LineCase>& info) {
      // Test names allow only letters, digits and underscores, so "anti-diagonal" becomes
      // "anti_diagonal".
      std::string name = info.param.name;
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(GdiLines, ShallowLineHasOnePixelPerColumn) {
  ImageDc image(16, 16);
  MoveTo(image.hdc(), 0, 0);
  LineTo(image.hdc(), 9, 3);
  // From (0,0) to (9,3), x steps nine times and y three times, so columns 0-8 hold one pixel each
  // and column 9 holds none.
  for (int x = 0; x < 9; ++x) EXPECT_EQ(image.count(kBlack, RECT{x, 0, x + 1, 16}), 1) << "column " << x;
  EXPECT_EQ(image.count(kBlack, RECT{9, 0, 10, 16}), 0);
  EXPECT_EQ(image.at(0, 0), kBlack);
}

TEST(GdiLines, MoveToAnswersThePreviousPosition) {
  ImageDc image;
  MoveTo(image.hdc(), 3, 4);
  // MoveTo returns the position it replaces, packed the same way as GetCurrentPosition.
  EXPECT_EQ(MoveTo(image.hdc(), 10, 11), static_cast<DWORD>(MAKELONG(3, 4)));
  POINT previous;
  MoveToEx(image.hdc(), 0, 0, &previous);
  EXPECT_EQ(previous.x, 10);
  EXPECT_EQ(previous.y, 11);
}

TEST(GdiLines, PenColourAndNullPen) {
  ImageDc image;
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(image.hdc(), red);
  MoveTo(image.hdc(), 0, 0);
  LineTo(image.hdc(), 5, 0);
  // Five pixels, x 0 to 4; the end point at 5 is excluded.
  EXPECT_EQ(image.count(RGB(255, 0, 0)), 5);
  SelectObject(image.hdc(), GetStockObject(NULL_PEN));
  MoveTo(image.hdc(), 0, 2);
  LineTo(image.hdc(), 5, 2);
  // NULL_PEN draws nothing, so all six pixels of row 2 from x 0 to 5 stay background.
  EXPECT_EQ(image.count(kWhite, RECT{0, 2, 6, 3}), 6);
  SelectObject(image.hdc(), old);
  EXPECT_TRUE(DeleteObject(red));
}

TEST(GdiLines, DottedPenLeavesGaps) {
  ImageDc image(40, 4);
  HPEN dotted = CreatePen(PS_DOT, 1, kBlack);
  SelectObject(image.hdc(), dotted);
  // TRANSPARENT leaves the gaps between dots as they were instead of filling them with the
  // background colour.
  SetBkMode(image.hdc(), TRANSPARENT);
  MoveTo(image.hdc(), 0, 1);
  LineTo(image.hdc(), 30, 1);
  int drawn = image.count(kBlack);
  // Of at most 30 pixels, the bounds require only that some are drawn and some are skipped.
  EXPECT_GT(drawn, 5);
  EXPECT_LT(drawn, 25);
  SelectObject(image.hdc(), GetStockObject(BLACK_PEN));
  DeleteObject(dotted);
}

// The outline of a control as the 3-D look draws it: top-left pen along the top from the right
// and down the left, bottom-right pen along the bottom and up the right, each segment without
// its end point, at the given distance outside the rectangle.
void Outline(HDC hdc, RECT r, int d, HPEN topLeft, HPEN bottomRight) {
  SelectObject(hdc, topLeft);
  // Each segment draws its start but not its end, so the top-left pen sets the upper-right and
  // upper-left corners, and the bottom-right pen sets the lower-left and lower-right ones.
  MoveTo(hdc, r.right + d, r.top - d);
  LineTo(hdc, r.left - d, r.top - d);
  LineTo(hdc, r.left - d, r.bottom + d);
  SelectObject(hdc, bottomRight);
  LineTo(hdc, r.right + d, r.bottom + d);
  LineTo(hdc, r.right + d, r.top - d);
}

TEST(GdiLines, ThreeDOutlineCornersTakeTheColourOfTheEdgeThatStartsThere) {
  constexpr COLORREF kShadow = RGB(128, 128, 128);
  constexpr COLORREF kFace = RGB(192, 192, 192);
  ImageDc image(60, 40, kFace);
  HPEN shadow = CreatePen(PS_SOLID, 1, kShadow);
  HPEN white = CreatePen(PS_SOLID, 1, kWhite);
  HGDIOBJ old = SelectObject(image.hdc(), shadow);
  const RECT control{10, 10, 30, 20};
  // Grown by one to {9, 9, 31, 21}, the outlines at 2 and 1 outside it lie 3 and 2 pixels from the
  // control.
  RECT grown{control.left - 1, control.top - 1, control.right + 1, control.bottom + 1};
  Outline(image.hdc(), grown, 2, shadow, white);   // sunken, two lines
  Outline(image.hdc(), grown, 1, shadow, white);

  for (int d : {3, 2}) {   // distances of the two outlines from the control
    int l = control.left - d, t = control.top - d, r = control.right + d, b = control.bottom + d;
    EXPECT_EQ(image.at(l, t), kShadow) << "upper-left, distance " << d;
    EXPECT_EQ(image.at(r, t), kShadow) << "upper-right, distance " << d;
    EXPECT_EQ(image.at(l, b), kWhite) << "lower-left, distance " << d;
    EXPECT_EQ(image.at(r, b), kWhite) << "lower-right, distance " << d;
    // The top and bottom edges run from l to r inclusive; the left edge covers t to b-1 and the
    // right edge t+1 to b, because each vertical segment omits its end. With d 3, l is 7 and r is
    // 33, giving 27 pixels.
    EXPECT_EQ(image.count(kShadow, RECT{l, t, r + 1, t + 1}), r - l + 1) << "top edge";
    EXPECT_EQ(image.count(kShadow, RECT{l, t, l + 1, b}), b - t) << "left edge";
    EXPECT_EQ(image.count(kWhite, RECT{l, b, r + 1, b + 1}), r - l + 1) << "bottom edge";
    EXPECT_EQ(image.count(kWhite, RECT{r, t + 1, r + 1, b + 1}), b - t) << "right edge";
  }
  // Nothing inside the inner outline or outside the outer one.
  EXPECT_EQ(image.count(kFace, RECT{control.left - 1, control.top - 1, control.right + 2, control.bottom + 2}),
            (control.right - control.left + 3) * (control.bottom - control.top + 3));
  // These points sit just beyond the outer outline's upper-right and lower-left corners, where an
  // overrunning segment would land.
  EXPECT_EQ(image.at(control.right + 4, control.top - 3), kFace);
  EXPECT_EQ(image.at(control.left - 4, control.bottom + 3), kFace);

  // The original pen goes back first, so neither created pen is selected when it is deleted.
  SelectObject(image.hdc(), old);
  EXPECT_TRUE(DeleteObject(shadow));
  EXPECT_TRUE(DeleteObject(white));
}

}  // namespace
