// Pixel tests of the three-dimensional look on a bare image: outlines, the etched panel and the
// owner-drawn item, in both colour schemes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "kit/kit.h"
#include "tests/platform/gdi_image_dc.h"

using telvane::kit::DrawButtonItem;
using telvane::kit::DrawOutline;
using telvane::kit::DrawPanel;
using telvane::kit::ItemKind;
using telvane::test::ImageDc;

namespace {

constexpr COLORREF kBackground = RGB(20, 160, 40);   // neither the scheme's colours nor white
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Runs each test once per scheme and puts the default scheme back afterwards.
class Draw3D : public testing::TestWithParam<int> {
 protected:
  // The current scheme is process-wide, so each test sets its own from the screen-height
  // parameter, and TearDown restores the 480 one.
  void SetUp() override { SetColourScheme(ColourSchemeForScreenHeight(GetParam())); }
  void TearDown() override { SetColourScheme(ColourSchemeForScreenHeight(480)); }
  COLORREF face() const { return CurrentColourScheme().face; }
  COLORREF shadow() const { return CurrentColourScheme().shadow; }
};

INSTANTIATE_TEST_SUITE_P(Schemes, Draw3D, testing::Values(350, 480),
                         [](const testing::TestParamInfo<int>& info) { return "Screen" + std::to_string(info.param); });

// Checks one outline ring `d` pixels outside the control rectangle c: the top edge and the left
// edge (but not the lower-left corner) in `topLeft`, the rest in `bottomRight`. Returns the
// number of pixels of the ring.
int ExpectRing(const ImageDc& image, RECT c, int d, COLORREF topLeft, COLORREF bottomRight) {
  // The ring's bounds are inclusive. With control {20,15,40,25} and d = 2 it spans x 18..42 and y
  // 13..27.
  const int left = c.left - d, top = c.top - d, right = c.right + d, bottom = c.bottom + d;
  int pixels = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (x != left && x != right && y != top && y != bottom) continue;
      // The top row, and the left column except its lowest pixel, are the upper colour. So the
      // upper-right corner is topLeft and the lower-left corner is bottomRight.
      const bool upper = y == top || (x == left && y != bottom);
      EXPECT_EQ(image.at(x, y), upper ? topLeft : bottomRight) << "ring " << d << " at " << x << "," << y;
      ++pixels;
    }
  }
  // For the example above, 25 columns by 15 rows gives 2*25 + 2*13 = 76 ring pixels.
  return pixels;
}

// lines and sunken are passed straight to DrawOutline; expectSunken and expectDouble are the look
// the case must produce.
struct OutlineCase {
  const char* name;
  int lines;
  int sunken;
  bool expectSunken;
  bool expectDouble;
};

// Lets gtest print the case by its name in failure messages.
void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class Draw3DOutline : public testing::TestWithParam<std::tuple<int, OutlineCase>> {
 protected:
  void SetUp() override { SetColourScheme(ColourSchemeForScreenHeight(std::get<0>(GetParam()))); }
  void TearDown() override { SetColourScheme(ColourSchemeForScreenHeight(480)); }
};

TEST_P(Draw3DOutline, RingsAtTheirDistancesWithCornersOfTheirSide) {
  const OutlineCase& c = std::get<1>(GetParam());
  const ColourScheme scheme = CurrentColourScheme();
  // Sunken puts the shadow on the top and left and white on the bottom and right; raised swaps
  // them.
  const COLORREF topLeft = c.expectSunken ? scheme.shadow : kWhite;
  const COLORREF bottomRight = c.expectSunken ? kWhite : scheme.shadow;
  ImageDc image(64, 48, kBackground);
  const RECT control{20, 15, 40, 25};
  DrawOutline(image.hdc(), control, c.lines, c.sunken);

  int drawn = 0;
  // A double outline is rings at distances 3 and 2, a single one only the ring at 2; distance 1
  // stays empty in both.
  if (c.expectDouble) {
    drawn += ExpectRing(image, control, 3, topLeft, bottomRight);
    drawn += ExpectRing(image, control, 2, topLeft, bottomRight);
  } else {
    drawn += ExpectRing(image, control, 2, topLeft, bottomRight);
  }
  // The corners named by the rule, spelled out once.
  const int d = c.expectDouble ? 3 : 2;
  EXPECT_EQ(image.at(control.right + d, control.top - d), topLeft) << "upper right";
  EXPECT_EQ(image.at(control.left - d, control.bottom + d), bottomRight) << "lower left";
  // Nothing else: the control itself and the space between it and the outline stay untouched.
  EXPECT_EQ(image.count(kBackground), 64 * 48 - drawn);
  // The control grown by one pixel, (20 + 2) * (10 + 2) = 264 pixels, must stay background.
  EXPECT_EQ(image.count(kBackground, RECT{control.left - 1, control.top - 1, control.right + 1, control.bottom + 1}),
            (control.right - control.left + 2) * (control.bottom - control.top + 2));
}

// By these cases only lines == 2 doubles the outline, and only sunken == 1 sinks it: 3 lines draw
// a single ring and sunken 2 draws raised.
INSTANTIATE_TEST_SUITE_P(
    Kit, Draw3DOutline,
    testing::Combine(testing::Values(350, 480),
                     testing::Values(OutlineCase{"SunkenSingle", 1, 1, true, false},
                                     OutlineCase{"RaisedSingle", 1, 0, false, false},
                                     OutlineCase{"SunkenDouble", 2, 1, true, true},
                                     OutlineCase{"RaisedDouble", 2, 0, false, true},
                                     OutlineCase{"ThreeLinesIsSingle", 3, 1, true, false},
                                     OutlineCase{"SunkenTwoIsRaised", 2, 2, false, true})),
    [](const testing::TestParamInfo<std::tuple<int, OutlineCase>>& info) {
      return std::string(std::get<1>(info.param).name) + "Screen" + std::to_string(std::get<0>(info.param));
    });

// All three drawing calls must leave the caller's pen selected. Selecting the original back
// returns the red pen only if it was still selected. DeleteObject then succeeds because the pen is
// no longer selected and was not deleted by the drawing calls.
TEST_P(Draw3D, OutlineLeavesTheCallersPenSelected) {
  ImageDc image(64, 48, kBackground);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ original = SelectObject(image.hdc(), red);
  DrawOutline(image.hdc(), RECT{20, 15, 40, 25}, 2, 1);
  DrawPanel(image.hdc(), RECT{10, 10, 50, 40});
  DrawButtonItem(image.hdc(), RECT{10, 10, 50, 26}, ODS_SELECTED, ItemKind::ComboBox, "Ann");
  EXPECT_EQ(SelectObject(image.hdc(), original), static_cast<HGDIOBJ>(red));
  EXPECT_TRUE(DeleteObject(red));
}

TEST_P(Draw3D, PanelIsAGrooveAroundTheMarker) {
  ImageDc image(64, 48, kBackground);
  // The dark outline spans x 10..50 and y 8..37: it starts two rows above the marker's top and
  // ends three rows above its bottom.
  const RECT marker{10, 10, 50, 40};   // T' = 8, B' = 37
  DrawPanel(image.hdc(), marker);
  struct Expect {
    int x, y;
    COLORREF colour;
    const char* what;
  };
  const Expect expected[] = {
      {10, 8, shadow(), "dark outline, upper left"},      {50, 8, shadow(), "dark outline, upper right"},
      {10, 37, shadow(), "dark outline, lower left"},     {50, 37, shadow(), "dark outline, lower right"},
      {30, 8, shadow(), "dark top"},                      {10, 20, shadow(), "dark left"},
      {30, 37, shadow(), "dark bottom"},                  {50, 20, shadow(), "dark right"},
      {11, 9, kWhite, "light inside, corner"},            {11, 36, kWhite, "light inside left, lowest"},
      {49, 9, kWhite, "light inside top, rightmost"},     {50, 9, shadow(), "light top stops at the dark right"},
      {11, 37, shadow(), "light left stops above the dark bottom"},
      {11, 38, kWhite, "light outside bottom, first"},    {51, 38, kWhite, "light outside, lower right"},
      {51, 9, kWhite, "light outside right, highest"},    {51, 8, kBackground, "light right ends below the top"},
      {10, 38, kBackground, "nothing left of the light bottom"},
      {12, 10, kBackground, "inside untouched"},          {30, 39, kBackground, "below untouched"},
  };
  for (const Expect& e : expected) EXPECT_EQ(image.at(e.x, e.y), e.colour) << e.what << " at " << e.x << "," << e.y;
  // The dark outline's perimeter, and the four light lines.
  EXPECT_EQ(image.count(shadow()), 2 * (41 + 30) - 4);
  // The light lines are the inside top, x 11..49 (39 pixels), and the inside left below it, y
  // 10..36 (27). Then come the outside bottom, x 11..50 (40), and the outside right, y 9..38 (30).
  EXPECT_EQ(image.count(kWhite), 27 + 39 + 40 + 30);
}

// The bevel of an item in the rectangle {10,10,60,26}: W = {9,9,61,26}.
constexpr RECT kItem{10, 10, 60, 26};

TEST_P(Draw3D, PlainItemIsRaisedInsideABlackBorder) {
  ImageDc image(80, 40, kBackground);
  DrawButtonItem(image.hdc(), kItem, 0, ItemKind::ComboBox, nullptr);
  // black border around W (its bottom row is the item's last row)
  for (int x = 9; x <= 60; ++x) {
    EXPECT_EQ(image.at(x, 9), kBlack) << x;
    EXPECT_EQ(image.at(x, 25), kBlack) << x;
  }
  for (int y = 9; y <= 25; ++y) {
    EXPECT_EQ(image.at(9, y), kBlack) << y;
    EXPECT_EQ(image.at(60, y), kBlack) << y;
  }
  EXPECT_EQ(image.at(30, 26), kBackground) << "nothing below the item";
  // light top and left, dark bottom and right
  EXPECT_EQ(image.at(11, 10), kWhite);
  EXPECT_EQ(image.at(58, 10), kWhite);
  // The light left edge ends at row 23; row 24 already belongs to the dark bottom.
  EXPECT_EQ(image.at(10, 23), kWhite);
  EXPECT_EQ(image.at(10, 24), shadow());
  EXPECT_EQ(image.at(58, 24), shadow());
  EXPECT_EQ(image.at(59, 10), shadow());
  EXPECT_EQ(image.at(59, 24), shadow());
  // the face everywhere else, and no text
  EXPECT_EQ(image.count(face(), RECT{11, 11, 59, 24}), 48 * 13);
}

TEST_P(Draw3D, SelectedItemIsPressedIn) {
  ImageDc image(80, 40, kBackground);
  // Pressed in means shadow on the top and left, the face where the dark bottom and right were,
  // and no white pixel anywhere.
  DrawButtonItem(image.hdc(), kItem, ODS_SELECTED, ItemKind::Menu, nullptr);
  EXPECT_EQ(image.at(11, 10), shadow());
  EXPECT_EQ(image.at(59, 10), shadow());
  EXPECT_EQ(image.at(10, 10), shadow());
  EXPECT_EQ(image.at(10, 24), shadow());
  EXPECT_EQ(image.at(58, 24), face()) << "no dark bottom";
  EXPECT_EQ(image.at(59, 20), face()) << "no dark right";
  EXPECT_EQ(image.count(kWhite), 0) << "no light edge";
}

// A taller item for text, W = {9,9,71,36}, and the bounding box of the pixels of one colour
// inside its bevel.
constexpr RECT kTextItem{10, 10, 70, 36};

RECT TextInk(const ImageDc& image, COLORREF colour) {
  // The box starts inverted, so a colour that is never found leaves right at -1. The scan covers x
  // 11..68 and y 11..33, inside the bevel of kTextItem.
  RECT box{1000, 1000, -1, -1};
  for (int y = 11; y < 34; ++y)
    for (int x = 11; x < 69; ++x)
      if (image.at(x, y) == colour) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

struct TextCase {
  const char* name;
  ItemKind kind;
  UINT state;
  bool white;    // a white second drawing over a black shadow
  int offset;    // text moved in from W: 2 plain, 4 pressed in
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class Draw3DText : public testing::TestWithParam<TextCase> {};

TEST_P(Draw3DText, TextIsBlackOrWhiteOverItsShadow) {
  const TextCase& c = GetParam();
  ImageDc image(80, 40, kBackground);
  ImageDc reference(80, 40, kBackground);
  DrawButtonItem(image.hdc(), kTextItem, c.state, c.kind, "Hill");
  // The same text drawn plainly at the expected place: the black drawing must match it.
  SetBkMode(reference.hdc(), TRANSPARENT);
  // The reference text goes at W's top-left corner (9, 9) plus the case's offset, for example (13,
  // 13) for a pressed-in item.
  TextOut(reference.hdc(), 9 + c.offset, 9 + c.offset, "Hill", 4);
  const RECT black = TextInk(image, kBlack);
  const RECT expected = TextInk(reference, kBlack);
  const RECT white = TextInk(image, kWhite);
  // With white text, the white copy sits one pixel up and left of the expected place. The black
  // shadow keeps the expected right and bottom edges.
  if (c.white) {
    EXPECT_EQ(white.left, expected.left - 1) << "white drawing 1 pixel left";
    EXPECT_EQ(white.top, expected.top - 1) << "and 1 pixel up";
    EXPECT_EQ(black.right, expected.right) << "the black shadow shows to the right";
    EXPECT_EQ(black.bottom, expected.bottom) << "and below";
  } else {
    EXPECT_EQ(black, expected);
    // no white text (a plain item's light bevel lies outside the area looked at)
    EXPECT_EQ(white.right, -1);
  }
}

// In this table white text appears for a selected combo item and for a focused list item, never
// for a menu item. The offset is 4 whenever ODS_SELECTED is set.
INSTANTIATE_TEST_SUITE_P(
    Kit, Draw3DText,
    testing::Values(TextCase{"PlainCombo", ItemKind::ComboBox, 0, false, 2},
                    TextCase{"SelectedCombo", ItemKind::ComboBox, ODS_SELECTED, true, 4},
                    TextCase{"FocusedCombo", ItemKind::ComboBox, ODS_FOCUS, false, 2},
                    TextCase{"SelectedListBox", ItemKind::ListBox, ODS_SELECTED, false, 4},
                    TextCase{"FocusedListBox", ItemKind::ListBox, ODS_FOCUS, true, 2},
                    TextCase{"SelectedFocusedListBox", ItemKind::ListBox, ODS_SELECTED | ODS_FOCUS, true, 4},
                    TextCase{"PlainMenu", ItemKind::Menu, 0, false, 2},
                    TextCase{"SelectedMenu", ItemKind::Menu, ODS_SELECTED | ODS_FOCUS, false, 4}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST(ColourScheme, ChosenFromTheScreenHeight) {
  struct Case {
    int height;
    COLORREF face, shadow;
  };
  // Only exactly 350 gives the darker pair; 349 and 351 already give the 480 pair.
  for (Case c : {Case{350, RGB(128, 128, 128), RGB(64, 64, 64)}, Case{480, RGB(192, 192, 192), RGB(128, 128, 128)},
                 Case{349, RGB(192, 192, 192), RGB(128, 128, 128)}, Case{351, RGB(192, 192, 192), RGB(128, 128, 128)},
                 Case{768, RGB(192, 192, 192), RGB(128, 128, 128)}}) {
    ColourScheme s = ColourSchemeForScreenHeight(c.height);
    EXPECT_EQ(s.face, c.face) << c.height;
    EXPECT_EQ(s.shadow, c.shadow) << c.height;
  }
}

TEST(DialogBrush, AnswersControlColourWithItsBrushAndBackground) {
  ImageDc image;
  telvane::kit::DialogBrush brush;
  // Before create there is no brush, so ctlColor answers 0.
  EXPECT_EQ(brush.ctlColor(image.hdc()), 0) << "no brush yet: the default look";
  brush.create(RGB(192, 192, 192));
  // After create, ctlColor answers with the brush handle and also sets the DC's background colour
  // to the brush's colour.
  EXPECT_EQ(brush.ctlColor(image.hdc()), reinterpret_cast<LRESULT>(brush.handle()));
  EXPECT_EQ(GetBkColor(image.hdc()), RGB(192, 192, 192));
  RECT r{0, 0, 4, 4};
  FillRect(image.hdc(), &r, brush.handle());
  EXPECT_EQ(image.at(2, 2), RGB(192, 192, 192));
  HBRUSH first = brush.handle();
  brush.create(RGB(128, 128, 128));   // a second create replaces the first brush
  // DeleteObject fails on the first handle, which shows that the second create deleted it.
  EXPECT_FALSE(DeleteObject(first)) << "the first brush was already deleted";
  brush.destroy();
  EXPECT_EQ(brush.handle(), nullptr);
}

}  // namespace

namespace {

// Compares the two images pixel by pixel over the given width and height.
bool SameImage(const ImageDc& a, const ImageDc& b, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (a.at(x, y) != b.at(x, y)) return false;
  return true;
}

// For ODT_MENU, DrawButton3D takes the text from itemData as a C string. Its result must equal
// DrawButtonItem with ItemKind::Menu and the same text.
TEST(DrawButton3D, MenuItemTextComesFromTheItemDataAndTheEmptyItemHasNone) {
  const char* text = "Print";
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_MENU;
  dis.itemID = 501;
  dis.itemAction = ODA_SELECT;
  dis.itemState = ODS_SELECTED;
  dis.rcItem = RECT{10, 10, 90, 30};
  dis.itemData = reinterpret_cast<std::uintptr_t>(text);
  ImageDc drawn(100, 40), expected(100, 40);
  dis.hDC = drawn.hdc();
  DrawButton3D(&dis);
  DrawButtonItem(expected.hdc(), dis.rcItem, ODS_SELECTED, ItemKind::Menu, "Print");
  EXPECT_TRUE(SameImage(drawn, expected, 100, 40));
  // The text is drawn from (13, 13) on, the pressed-in offset of 4 from W's corner at (9, 9).
  EXPECT_GT(drawn.count(kBlack, RECT{13, 13, 90, 30}), 20) << "the text is there";

  // An empty combo box with the focus: face, border and bevel, and no text.
  ImageDc empty(100, 40), bare(100, 40);
  dis.CtlType = ODT_COMBOBOX;
  // Item id -1 is the empty combo box: DrawButton3D must draw it with no text.
  dis.itemID = static_cast<UINT>(-1);
  dis.itemState = ODS_FOCUS;
  dis.itemData = 0;
  dis.hDC = empty.hdc();
  DrawButton3D(&dis);
  DrawButtonItem(bare.hdc(), dis.rcItem, ODS_FOCUS, ItemKind::ComboBox, nullptr);
  EXPECT_TRUE(SameImage(empty, bare, 100, 40));
  // (9, 9) is the corner of W's black border, one pixel outside rcItem.
  EXPECT_EQ(empty.at(9, 9), kBlack);
}

}  // namespace
