/*
 * Checks the GDI object layer by drawing on ImageDc surfaces and reading pixels back through at(),
 * count() and ink(). The areas covered are stock objects, the selection and deletion of created
 * objects, saved DC states, memory DCs and bitmaps, device caps, system colours and icons. An
 * untouched ImageDc reads as all white, which is what the pixel counts rely on. Two tests change
 * process-wide state, the screen size and the icon resource loader, and put it back before they
 * end: the other tests here expect 640 by 480 and no loader.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/platform/gdi_image_dc.h"

using telvane::test::ImageDc;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Each stock object survives a DeleteObject attempt and keeps the same handle. The black brush
// still paints afterwards, so a refused delete leaves the object usable.
TEST(GdiObjects, StockObjectsAreNeverDeleted) {
  ImageDc image(8, 8);
  for (int index : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN,
                    BLACK_PEN, NULL_PEN, SYSTEM_FONT, ANSI_VAR_FONT, ANSI_FIXED_FONT}) {
    HGDIOBJ stock = GetStockObject(index);
    ASSERT_NE(stock, nullptr) << index;
    EXPECT_FALSE(DeleteObject(stock)) << index;
    EXPECT_EQ(GetStockObject(index), stock) << index;
  }
  RECT r{0, 0, 4, 4};
  EXPECT_TRUE(FillRect(image.hdc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(image.at(1, 1), kBlack);
  EXPECT_EQ(GetStockObject(9), nullptr);   // no such stock object
}

TEST(GdiObjects, StockBrushColours) {
  ImageDc image(8, 8);
  const struct {
    int index;
    COLORREF color;
  } cases[] = {{WHITE_BRUSH, kWhite}, {LTGRAY_BRUSH, RGB(192, 192, 192)}, {GRAY_BRUSH, RGB(128, 128, 128)},
               {DKGRAY_BRUSH, RGB(64, 64, 64)}, {BLACK_BRUSH, kBlack}};
  for (const auto& c : cases) {
    RECT r{0, 0, 2, 2};
    // Each fill overwrites the same 2 by 2 corner, so each check sees only the brush just used.
    FillRect(image.hdc(), &r, static_cast<HBRUSH>(GetStockObject(c.index)));
    EXPECT_EQ(image.at(0, 0), c.color) << c.index;
  }
}

// A fresh DC starts with BLACK_PEN, WHITE_BRUSH and SYSTEM_FONT. Selecting each created object
// hands back that default, and selecting the default hands back the created one. Only once all
// three are deselected can they be deleted.
TEST(GdiObjects, SelectObjectAnswersThePreviousObjectOfThatKind) {
  ImageDc image;
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Helv");
  EXPECT_EQ(SelectObject(image.hdc(), pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(image.hdc(), brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(image.hdc(), font), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(SelectObject(image.hdc(), GetStockObject(BLACK_PEN)), pen);
  EXPECT_EQ(SelectObject(image.hdc(), GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_EQ(SelectObject(image.hdc(), GetStockObject(SYSTEM_FONT)), font);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(font));
}

// While the brush is selected into a DC, DeleteObject refuses it. Putting back the handle
// SelectObject returned frees it for deletion.
TEST(GdiObjects, SelectedObjectCannotBeDeletedUntilDeselected) {
  ImageDc image;
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ old = SelectObject(image.hdc(), brush);
  EXPECT_FALSE(DeleteObject(brush));
  SelectObject(image.hdc(), old);
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiObjects, StaleAndWrongKindHandlesAreRefused) {
  ImageDc image(8, 8);
  HBRUSH brush = CreateSolidBrush(kBlack);
  ASSERT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(SelectObject(image.hdc(), brush), nullptr);
  RECT r{0, 0, 8, 8};
  EXPECT_EQ(FillRect(image.hdc(), &r, brush), 0);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
  EXPECT_EQ(FillRect(image.hdc(), &r, reinterpret_cast<HBRUSH>(pen)), 0);   // a pen is no brush
  int notAnObject = 0;
  EXPECT_EQ(SelectObject(image.hdc(), &notAnObject), nullptr);
  EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(pen), GetStockObject(BLACK_PEN)), nullptr);
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  // A deleted brush, a pen passed as a brush, a pointer to a plain int, a pen passed as a DC and a
  // null DC are all refused without drawing, so all 64 pixels stay white.
  EXPECT_EQ(image.count(kWhite), 64);
  DeleteObject(pen);
}

TEST(GdiObjects, SaveDcAndRestoreDcBringBackObjectsAndAttributes) {
  ImageDc image;
  HDC dc = image.hdc();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  // SaveDC answers the new depth of the saved-state stack: 1 for the first save, 2 for the second.
  // RestoreDC with -1 pops only the latest state, so the colour set between the saves, RGB(1, 1,
  // 1), comes back.
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, pen);
  SetTextColor(dc, RGB(1, 1, 1));
  SetBkMode(dc, TRANSPARENT);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(2, 2, 2));
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
  // Restoring to level 1 returns to before the first save: black text, OPAQUE background and the
  // stock pen, with the stack emptied.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetTextColor(dc), kBlack);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  // SelectObject answering BLACK_PEN shows that the stock pen, not the red one, was selected after
  // the restore, which is why the red pen can be deleted below.
  EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
  EXPECT_FALSE(RestoreDC(dc, 1));   // nothing saved any more
  EXPECT_TRUE(DeleteObject(pen));
}

// A saved state keeps its selected pen alive. Deselecting the pen in the current state is not
// enough to delete it; DeleteObject succeeds only once RestoreDC has brought the pen back and it
// has been deselected again.
TEST(GdiObjects, ObjectHeldByASavedStateStaysAlive) {
  ImageDc image;
  HDC dc = image.hdc();
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  SaveDC(dc);
  SelectObject(dc, old);
  EXPECT_FALSE(DeleteObject(pen));
  RestoreDC(dc, -1);
  SelectObject(dc, old);
  EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, BrushOriginIsRecorded) {
  ImageDc image;
  HBRUSH brush = CreateSolidBrush(RGB(192, 192, 192));
  EXPECT_TRUE(UnrealizeObject(brush));
  // The brush origin is packed with x in the low word and y in the high word. A new DC starts at
  // 0,0, and each SetBrushOrg answers the origin it replaced.
  EXPECT_EQ(SetBrushOrg(image.hdc(), 12, 34), 0u);
  EXPECT_EQ(GetBrushOrg(image.hdc()), static_cast<DWORD>(MAKELONG(12, 34)));
  EXPECT_EQ(SetBrushOrg(image.hdc(), 0, 0), static_cast<DWORD>(MAKELONG(12, 34)));
  DeleteObject(brush);
}

TEST(GdiObjects, SystemColoursAreTheClassicDefaults) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), kWhite);
  EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), kBlack);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), kWhite);
}

TEST(GdiObjects, MemoryDcBitmapBlitsIntoAnotherDc) {
  ImageDc screen(32, 32);
  HDC memory = CreateCompatibleDC(screen.hdc());
  HBITMAP bitmap = CreateCompatibleBitmap(screen.hdc(), 8, 6);
  // A memory DC starts with a bitmap of its own, which SelectObject hands back. That bitmap must
  // be reselected at the end before the 8 by 6 bitmap can be deleted.
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  ASSERT_NE(oldBitmap, nullptr);
  RECT all{0, 0, 8, 6};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(memory, 0, 0, RGB(255, 0, 0));
  SetPixel(memory, 7, 5, RGB(0, 0, 255));
  // x 8 is one past the last column of the 8-pixel-wide bitmap.
  EXPECT_EQ(GetPixel(memory, 8, 0), CLR_INVALID);

  // A bitmap lives in one memory DC at a time and cannot be deleted while selected.
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(bitmap));

  // The corner pixels land at 10,12 and at 10 + 7, 12 + 5 = 17,17. Everything else stays white, so
  // exactly those two pixels leave the 1024 white ones.
  EXPECT_TRUE(BitBlt(screen.hdc(), 10, 12, 8, 6, memory, 0, 0, SRCCOPY));
  EXPECT_EQ(screen.at(10, 12), RGB(255, 0, 0));
  EXPECT_EQ(screen.at(17, 17), RGB(0, 0, 255));
  EXPECT_EQ(screen.count(kWhite), 32 * 32 - 2);

  SelectObject(memory, oldBitmap);
  EXPECT_TRUE(DeleteDC(other));
  EXPECT_TRUE(DeleteDC(memory));
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiObjects, BitBltWithinOneSurfaceCopiesOverlappingAreas) {
  ImageDc image(10, 10);
  for (int y = 0; y < 4; ++y) SetPixel(image.hdc(), 2, y, RGB(0, 0, 10 * (y + 1)));
  // Column 2 holds 10, 20, 30, 40 in rows 0 to 3. Shifting it down one row must read the source
  // before overwriting it, so that row y ends up holding 10 times y. Copying row by row in place
  // would repeat 10 down the column instead. Row 0 lies outside the destination and keeps 10.
  ASSERT_TRUE(BitBlt(image.hdc(), 2, 1, 1, 4, image.hdc(), 2, 0, SRCCOPY));   // scroll down one row
  for (int y = 1; y < 5; ++y) EXPECT_EQ(image.at(2, y), RGB(0, 0, 10 * y)) << y;
  EXPECT_EQ(image.at(2, 0), RGB(0, 0, 10));
}

TEST(GdiObjects, MonochromeBitmapSetBitsAreWhite) {
  const unsigned char bits[] = {0xA0, 0x00, 0x40, 0x00};   // 3 x 2, rows padded to 16 bits
  HBITMAP bitmap = CreateBitmap(3, 2, 1, 1, bits);
  ASSERT_NE(bitmap, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  SelectObject(memory, bitmap);
  // Set bits read as white and clear bits as black.
  EXPECT_EQ(GetPixel(memory, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(memory, 1, 0), kBlack);
  EXPECT_EQ(GetPixel(memory, 2, 0), kWhite);
  EXPECT_EQ(GetPixel(memory, 1, 1), kWhite);
  EXPECT_EQ(GetPixel(memory, 0, 1), kBlack);
  DeleteDC(memory);
  EXPECT_TRUE(DeleteObject(bitmap));
  // The same four bytes declared as 8 bits per pixel give no bitmap.
  EXPECT_EQ(CreateBitmap(3, 2, 1, 8, bits), nullptr);
}

TEST(GdiObjects, DeviceCapsOfTheScreen) {
  ImageDc image;
  // The logical resolution stays 96 dots per inch whatever the screen size. The size is shared
  // state, so 640 by 480 is put back at the end.
  telvane::gdi::SetScreenSize(640, 350);
  EXPECT_EQ(GetDeviceCaps(image.hdc(), HORZRES), 640);
  EXPECT_EQ(GetDeviceCaps(image.hdc(), VERTRES), 350);
  EXPECT_EQ(GetDeviceCaps(image.hdc(), LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(image.hdc(), LOGPIXELSY), 96);
  telvane::gdi::SetScreenSize(640, 480);
}

TEST(GdiObjects, IconsDrawWithTransparency) {
  ImageDc image(40, 40);
  std::uint32_t pixels[4] = {0xFFFF0000, 0x00000000, 0x00000000, 0xFF0000FF};   // red, clear, clear, blue
  HICON icon = telvane::gdi::CreateIconFromARGB(2, 2, pixels);
  ASSERT_NE(icon, nullptr);
  // The four pixels run row by row. Drawn at 5,6, the first lands at 5,6, the clear second leaves
  // 6,6 white, and the fourth lands at 6,7.
  EXPECT_TRUE(DrawIcon(image.hdc(), 5, 6, icon));
  EXPECT_EQ(image.at(5, 6), RGB(255, 0, 0));
  EXPECT_EQ(image.at(6, 6), kWhite);
  EXPECT_EQ(image.at(6, 7), RGB(0, 0, 255));
  EXPECT_TRUE(DestroyIcon(icon));
  // Drawing a destroyed icon fails.
  EXPECT_FALSE(DrawIcon(image.hdc(), 0, 0, icon));

  // Built-in icons are shared: each LoadIcon answers the same handle, and DestroyIcon refuses it.
  HICON exclamation = LoadIcon(nullptr, IDI_EXCLAMATION);
  ASSERT_NE(exclamation, nullptr);
  EXPECT_EQ(LoadIcon(nullptr, IDI_EXCLAMATION), exclamation);
  EXPECT_FALSE(DestroyIcon(exclamation));   // built-in icons stay
  ImageDc box(40, 40);
  DrawIcon(box.hdc(), 4, 4, exclamation);
  RECT ink = box.ink();
  // The ink must stay within 32 columns of the drawing point at x 4, so it ends by x 36.
  EXPECT_GE(ink.left, 4);
  EXPECT_LE(ink.right, 36);
  EXPECT_GT(box.count(kBlack), 20);   // the "!" and the outline
}

TEST(GdiObjects, LoadIconFromAModuleAsksTheResourceLoader) {
  HICON made = telvane::gdi::CreateIconFromARGB(1, 1, std::array<std::uint32_t, 1>{0xFF000000}.data());
  auto module = reinterpret_cast<HINSTANCE>(0x1234);
  // With no loader installed, an icon from a module cannot be found.
  EXPECT_EQ(LoadIcon(module, "ZelkIcon"), nullptr);
  // The loader is a process-wide callback that matches both the module and the name. It captures
  // locals by reference, so it is cleared before they go out of scope.
  telvane::gdi::SetIconResourceLoader([&](HINSTANCE instance, LPCSTR name) -> HICON {
    return instance == module && std::string(name) == "ZelkIcon" ? made : nullptr;
  });
  EXPECT_EQ(LoadIcon(module, "ZelkIcon"), made);
  EXPECT_EQ(LoadIcon(module, "Other"), nullptr);
  telvane::gdi::SetIconResourceLoader(nullptr);
  DestroyIcon(made);
}

}  // namespace
