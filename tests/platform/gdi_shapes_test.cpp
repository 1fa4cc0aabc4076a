/*
 * Checks the GDI shape and fill calls by drawing on small ImageDc surfaces, which start white, and
 * counting or locating the pixels that change. Taken together, the tests pin down the edge rules.
 * Outlines and fills stop short of the right and bottom coordinates. A null pen or null brush
 * drops the outline or the inside. The inverting calls undo themselves when repeated. Clip
 * rectangles, viewport and window origins, and the origin of a surface DC move or bound where
 * drawing lands.
 */
#include <gtest/gtest.h>

#include "tests/platform/gdi_image_dc.h"

using telvane::test::ImageDc;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);

TEST(GdiShapes, RectangleOutlinesWithThePenAndFillsInsideWithTheBrush) {
  ImageDc image(16, 12);
  SelectObject(image.hdc(), GetStockObject(LTGRAY_BRUSH));
  // The outline covers columns 2 to 7 and rows 2 to 5: two rows of 6 plus two columns of 2 between
  // them make 16 black pixels. That leaves a 4 by 2 grey inside of 8 pixels.
  Rectangle(image.hdc(), 2, 2, 8, 6);
  for (int x = 2; x < 8; ++x) {
    EXPECT_EQ(image.at(x, 2), kBlack) << x;
    EXPECT_EQ(image.at(x, 5), kBlack) << x;
  }
  for (int y = 2; y < 6; ++y) {
    EXPECT_EQ(image.at(2, y), kBlack) << y;
    EXPECT_EQ(image.at(7, y), kBlack) << y;
  }
  EXPECT_EQ(image.count(kGrey), 4 * 2);
  EXPECT_EQ(image.count(kGrey, RECT{3, 3, 7, 5}), 8);
  EXPECT_EQ(image.at(8, 3), kWhite);   // right edge exclusive
  EXPECT_EQ(image.at(3, 6), kWhite);   // bottom edge exclusive
  EXPECT_EQ(image.count(kBlack), 16);
}

TEST(GdiShapes, RectangleWithoutPenIsOnePixelSmaller) {
  ImageDc image(16, 12);
  SelectObject(image.hdc(), GetStockObject(NULL_PEN));
  SelectObject(image.hdc(), GetStockObject(BLACK_BRUSH));
  // With NULL_PEN only the fill is drawn, covering 2 to 6 by 2 to 4. That is 5 by 3 = 15 pixels,
  // one short on the right and bottom.
  Rectangle(image.hdc(), 2, 2, 8, 6);
  EXPECT_EQ(image.count(kBlack), 5 * 3);
  EXPECT_EQ(image.ink(), (RECT{2, 2, 7, 5}));
  SelectObject(image.hdc(), GetStockObject(BLACK_PEN));
}

TEST(GdiShapes, HollowBrushLeavesTheInside) {
  ImageDc image(16, 12);
  SelectObject(image.hdc(), GetStockObject(NULL_BRUSH));
  // NULL_BRUSH leaves the 4 by 2 inside white and draws only the 16-pixel outline.
  Rectangle(image.hdc(), 2, 2, 8, 6);
  EXPECT_EQ(image.count(kWhite, RECT{3, 3, 7, 5}), 8);
  EXPECT_EQ(image.count(kBlack), 16);
}

TEST(GdiShapes, FillRectCoversLeftTopInclusiveRightBottomExclusive) {
  ImageDc image(16, 12);
  RECT r{2, 3, 9, 7};
  EXPECT_TRUE(FillRect(image.hdc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(image.ink(), r);
  // (9 - 2) by (7 - 3) gives 28 pixels.
  EXPECT_EQ(image.count(kBlack), 7 * 4);
}

TEST(GdiShapes, FillRectTakesASystemColourIndexPlusOneAsBrush) {
  ImageDc image(8, 8);
  RECT r{0, 0, 4, 4};
  // A brush handle equal to a system colour index plus one paints in that system colour. The casts
  // build such a handle from the small integer.
  FillRect(image.hdc(), &r, reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1)));
  EXPECT_EQ(image.at(1, 1), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(image.at(4, 4), kWhite);
}

TEST(GdiShapes, FrameRectDrawsAOnePixelBorderOnly) {
  ImageDc image(16, 12);
  RECT r{2, 2, 10, 8};
  FrameRect(image.hdc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(image.ink(), r);
  // The 8 by 6 frame has top and bottom rows of 8 and side columns of 4 between them, 24 pixels,
  // and its 6 by 4 inside stays untouched.
  EXPECT_EQ(image.count(kBlack), 2 * 8 + 2 * 4);
  EXPECT_EQ(image.count(kWhite, RECT{3, 3, 9, 7}), 6 * 4);
}

TEST(GdiShapes, InvertRectTwiceRestores) {
  ImageDc image(8, 8);
  SetPixel(image.hdc(), 2, 2, RGB(10, 200, 30));
  RECT r{1, 1, 4, 4};
  InvertRect(image.hdc(), &r);
  EXPECT_EQ(image.at(1, 1), kBlack);
  // Inverting replaces each channel with 255 minus its value: 10, 200, 30 becomes 245, 55, 225,
  // and white becomes black.
  EXPECT_EQ(image.at(2, 2), RGB(245, 55, 225));
  EXPECT_EQ(image.at(4, 4), kWhite);
  InvertRect(image.hdc(), &r);
  EXPECT_EQ(image.at(2, 2), RGB(10, 200, 30));
  // After the second inversion only the coloured pixel at 2,2 is not white, leaving 63 of 64.
  EXPECT_EQ(image.count(kWhite), 63);
}

TEST(GdiShapes, FocusRectIsADottedFrameThatASecondCallRemoves) {
  ImageDc image(20, 12);
  RECT r{2, 2, 12, 8};
  // DrawFocusRect inverts, so a second call on the same rectangle clears it back to all white.
  DrawFocusRect(image.hdc(), &r);
  EXPECT_EQ(image.ink(), r);
  EXPECT_EQ(image.count(kBlack, RECT{2, 2, 12, 3}), 5);   // every other pixel of the top edge
  EXPECT_EQ(image.count(kBlack, RECT{3, 3, 11, 7}), 0);   // nothing inside
  DrawFocusRect(image.hdc(), &r);
  EXPECT_EQ(image.count(kWhite), 20 * 12);
}

TEST(GdiShapes, IntersectClipRectNarrowsDrawingUntilRestoreDc) {
  ImageDc image(20, 20);
  HDC dc = image.hdc();
  int saved = SaveDC(dc);
  // With the viewport origin at 2,0, a clip of 0 to 5 in logical units covers device columns 2 to
  // 6, and GetClipBox answers the clip in logical units.
  SetViewportOrg(dc, 2, 0);
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 5, 5), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 5, 5}));
  RECT all{-10, -10, 30, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Logical 6,6 is device 8,6, outside the clip, so it reads as invalid.
  EXPECT_EQ(GetPixel(dc, 6, 6), CLR_INVALID);
  // A clip that misses the current one leaves an empty region.
  EXPECT_EQ(IntersectClipRect(dc, 10, 10, 12, 12), NULLREGION);
  RestoreDC(dc, saved);   // the viewport origin and the clip come back
  // The first fill asked for -10 to 30 but reached only device columns 2 to 6 and rows 0 to 4.
  EXPECT_EQ(image.ink(), (RECT{2, 0, 7, 5}));
  GetClipBox(dc, &box);
  EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
  // The restored clip is the whole surface, so the second fill blackens all 400 pixels.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(image.count(kBlack), 20 * 20);
}

TEST(GdiShapes, GetPixelAnswersInvalidOutsideTheSurface) {
  ImageDc image(8, 8);
  EXPECT_EQ(SetPixel(image.hdc(), 3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(image.at(3, 4), RGB(1, 2, 3));
  // Points past either edge of the surface read as CLR_INVALID.
  EXPECT_EQ(image.at(8, 0), CLR_INVALID);
  EXPECT_EQ(image.at(-1, 0), CLR_INVALID);
}

TEST(GdiShapes, SurfaceDcDrawsAtItsOriginAndStaysInsideItsClip) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 30);
  // CreateSurfaceDC takes the surface, the surface point that serves as the DC's 0,0, and a clip
  // in surface coordinates.
  HDC whole = telvane::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 40, 30});
  RECT all{0, 0, 40, 30};
  FillRect(whole, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  HDC child = telvane::gdi::CreateSurfaceDC(surface, POINT{10, 5}, RECT{10, 5, 20, 15});
  RECT big{-5, -5, 50, 50};
  // The oversized fill lands only inside the child's clip, surface columns 10 to 19 and rows 5 to
  // 14. That is why 9,5, then 20,10 and 15,15 stay white.
  FillRect(child, &big, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetPixel(child, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(whole, 10, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(whole, 11, 6), kBlack);
  EXPECT_EQ(GetPixel(whole, 9, 5), kWhite);
  EXPECT_EQ(GetPixel(whole, 20, 10), kWhite);
  EXPECT_EQ(GetPixel(whole, 15, 15), kWhite);
  // Child point 10,10 is surface point 20,15, just past both of the clip's far edges.
  EXPECT_EQ(GetPixel(child, 10, 10), CLR_INVALID);   // outside the child's clip
  telvane::gdi::DeleteSurfaceDC(child);
  telvane::gdi::DeleteSurfaceDC(whole);
  cairo_surface_destroy(surface);
}

TEST(GdiShapes, ViewportAndWindowOriginsShiftDrawing) {
  ImageDc image(20, 20);
  SetViewportOrg(image.hdc(), 5, 6);
  SetPixel(image.hdc(), 1, 1, kBlack);
  // A logical point is mapped by subtracting the window origin and adding the viewport origin.
  // With the viewport at 5,6, logical 1,1 lands on 6,7; with the window origin also at 1,1, it
  // lands on 5,6. SetWindowOrg answers the old origin packed, 0 here.
  EXPECT_EQ(SetWindowOrg(image.hdc(), 1, 1), 0u);
  SetPixel(image.hdc(), 1, 1, RGB(255, 0, 0));
  SetViewportOrg(image.hdc(), 0, 0);
  SetWindowOrg(image.hdc(), 0, 0);
  EXPECT_EQ(image.at(6, 7), kBlack);
  EXPECT_EQ(image.at(5, 6), RGB(255, 0, 0));
}

TEST(GdiShapes, PolygonAndEllipseStayInsideTheirBounds) {
  ImageDc image(40, 40);
  SelectObject(image.hdc(), GetStockObject(BLACK_BRUSH));
  // The filled ellipse stays within its 5,5 to 25,15 box, and its centre at 15,10 is filled.
  Ellipse(image.hdc(), 5, 5, 25, 15);
  RECT ink = image.ink();
  EXPECT_GE(ink.left, 5);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.right, 25);
  EXPECT_LE(ink.bottom, 15);
  EXPECT_EQ(image.at(15, 10), kBlack);
  ImageDc poly(40, 40);
  SelectObject(poly.hdc(), GetStockObject(BLACK_BRUSH));
  const POINT triangle[] = {{5, 30}, {20, 5}, {35, 30}};
  Polygon(poly.hdc(), triangle, 3);
  EXPECT_EQ(poly.at(20, 20), kBlack);
  EXPECT_EQ(poly.at(6, 6), kWhite);
  // The polygon's ink includes its corner pixels at x 35 and y 30, so the exclusive bounds are 36
  // and 31.
  EXPECT_EQ(poly.ink(), (RECT{5, 5, 36, 31}));
}

}  // namespace
