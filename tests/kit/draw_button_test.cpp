// DrawButton3D and DrawFrame3D with controls: texts fetched from combo and list boxes by their
// messages, the empty item, long texts, and outlines found by control id.
#include <cstring>
#include <string>
#include <vector>

#include "tests/kit/kit_fixture.h"
#include "tests/platform/gdi_image_dc.h"

namespace telvane::test {
namespace {

// A list control as DrawButton3D sees one: it answers the length and text requests of a combo
// box (CB_) and of a list box (LB_) for its items, and LB_ERR/CB_ERR (-1) past them.
LRESULT ListLikeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  static const std::vector<std::string>* items = nullptr;
  if (message == WM_USER + 100) {
    items = reinterpret_cast<const std::vector<std::string>*>(lParam);
    return 0;
  }
  const bool length = message == CB_GETLBTEXTLEN || message == LB_GETTEXTLEN;
  const bool text = message == CB_GETLBTEXT || message == LB_GETTEXT;
  if (!length && !text) return DefWindowProc(hwnd, message, wParam, lParam);
  if (!items || wParam >= items->size()) return -1;
  const std::string& item = (*items)[wParam];
  if (text) std::memcpy(reinterpret_cast<char*>(lParam), item.c_str(), item.size() + 1);
  return static_cast<LRESULT>(item.size());
}

class DrawButtonTest : public KitFixture {
 protected:
  DrawButtonTest() {
    WNDCLASS wc;
    wc.lpfnWndProc = ListLikeProc;
    wc.hInstance = module_;
    wc.lpszClassName = "KitListLike";
    RegisterClass(&wc);
    combo_ = CreateWindow("KitListLike", "", WS_CHILD | WS_VISIBLE, 10, 10, 150, 30, owner_,
                          reinterpret_cast<HMENU>(100), module_, nullptr);
    list_ = CreateWindow("KitListLike", "", WS_CHILD | WS_VISIBLE, 10, 60, 150, 80, owner_,
                         reinterpret_cast<HMENU>(101), module_, nullptr);
    SendMessage(combo_, WM_USER + 100, 0, reinterpret_cast<LPARAM>(&items_));
  }

  // Draws an item through DrawButton3D into a fresh image.
  static void Draw(ImageDc& image, UINT type, HWND control, UINT item, UINT state, std::uintptr_t data = 0) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = type;
    dis.itemID = item;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = control;
    dis.hDC = image.hdc();
    dis.rcItem = RECT{10, 10, 700, 30};
    dis.itemData = data;
    DrawButton3D(&dis);
  }
  // The same item drawn from a known text.
  static void Reference(ImageDc& image, UINT state, telvane::kit::ItemKind kind, const char* text) {
    telvane::kit::DrawButtonItem(image.hdc(), RECT{10, 10, 700, 30}, state, kind, text);
  }
  static bool Same(const ImageDc& a, const ImageDc& b) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 720; ++x)
        if (a.at(x, y) != b.at(x, y)) return false;
    return true;
  }

  std::vector<std::string> items_{"Ann Lee", "Bob Hill"};
  HWND combo_ = nullptr;
  HWND list_ = nullptr;
};

TEST_F(DrawButtonTest, TextComesFromTheControlOrTheItemData) {
  using telvane::kit::ItemKind;
  struct Case {
    const char* what;
    UINT type;
    HWND control;
    UINT item;
    UINT state;
    ItemKind kind;
    const char* text;   // expected, nullptr for none
  };
  const Case cases[] = {
      {"combo item", ODT_COMBOBOX, combo_, 1, 0, ItemKind::ComboBox, "Bob Hill"},
      {"selected combo item", ODT_COMBOBOX, combo_, 0, ODS_SELECTED, ItemKind::ComboBox, "Ann Lee"},
      {"empty combo box", ODT_COMBOBOX, combo_, static_cast<UINT>(-1), ODS_FOCUS, ItemKind::ComboBox, nullptr},
      {"combo item past the end", ODT_COMBOBOX, combo_, 7, 0, ItemKind::ComboBox, nullptr},
      {"list item with focus", ODT_LISTBOX, list_, 1, ODS_FOCUS, ItemKind::ListBox, "Bob Hill"},
      {"empty list box", ODT_LISTBOX, list_, static_cast<UINT>(-1), ODS_FOCUS, ItemKind::ListBox, nullptr},
  };
  for (const Case& c : cases) {
    ImageDc drawn(720, 40), expected(720, 40);
    Draw(drawn, c.type, c.control, c.item, c.state);
    Reference(expected, c.state, c.kind, c.text);
    EXPECT_TRUE(Same(drawn, expected)) << c.what;
  }
  // The empty item still gets its face, border and bevel.
  ImageDc empty(720, 40);
  Draw(empty, ODT_COMBOBOX, combo_, static_cast<UINT>(-1), 0);
  EXPECT_EQ(empty.at(9, 9), RGB(0, 0, 0));
  EXPECT_EQ(empty.at(12, 10), RGB(255, 255, 255));
  EXPECT_EQ(empty.at(100, 20), CurrentColourScheme().face);
}

TEST_F(DrawButtonTest, LongTextsShowTheir79FirstCharacters) {
  std::string longName;
  for (int i = 0; longName.size() < 120; ++i) longName += static_cast<char>('a' + i % 26);
  items_.push_back(longName);
  ImageDc drawn(720, 40), expected(720, 40), whole(720, 40);
  Draw(drawn, ODT_COMBOBOX, combo_, 2, 0);
  Reference(expected, 0, telvane::kit::ItemKind::ComboBox, longName.substr(0, 79).c_str());
  EXPECT_TRUE(Same(drawn, expected));
  ImageDc menu(720, 40);
  Draw(menu, ODT_MENU, nullptr, 500, 0, reinterpret_cast<std::uintptr_t>(longName.c_str()));
  EXPECT_TRUE(Same(menu, expected));
}

TEST_F(DrawButtonTest, FrameFoundByControlIdInTheParentsClientCoordinates) {
  HDC hdc = GetDC(owner_);
  DrawFrame3D(owner_, hdc, 101, 1, 1);   // the list box at (10, 60)
  DrawPanel3D(owner_, hdc, 100);          // the combo box's rectangle as a panel marker
  DrawFrame3D(owner_, hdc, 999, 2, 1);    // no such control: nothing drawn, nothing breaks
  ReleaseDC(owner_, hdc);
  const int right = 10 + 150, bottom = 60 + 80;
  EXPECT_EQ(h_.pixel(owner_, 8, 58), CurrentColourScheme().shadow);
  EXPECT_EQ(h_.pixel(owner_, right + 2, 58), CurrentColourScheme().shadow) << "upper right";
  EXPECT_EQ(h_.pixel(owner_, 8, bottom + 2), RGB(255, 255, 255)) << "lower left";
  EXPECT_EQ(h_.pixel(owner_, 10, 8), CurrentColourScheme().shadow) << "panel top at T - 2";
}

}  // namespace
}  // namespace telvane::test
