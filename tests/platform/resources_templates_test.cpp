// The programs' resource scripts as built into them: every template, table and icon is there,
// found without regard to case, with the controls the programs rely on.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dialogs/module.h"
#include "platform/gdi/gdi.h"
#include "resources/resources.h"

using namespace telvane::dialogs;
using telvane::resources::ZelkModule;
using telvane::resources::ZSetupModule;

namespace {

// Returns the control at position nth, counting from zero, among the controls whose id matches, in
// template order. nth is only decremented when the id matches, so other controls don't count. For
// example, with nth 1 the first match sees 1 and moves on, and the second match sees 0 and is
// returned. Returns null when fewer than nth + 1 controls carry the id.
const ControlTemplate* Control(const DialogTemplate& d, int id, int nth = 0) {
  for (const ControlTemplate& c : d.controls) {
    if (c.id == id && nth-- == 0) return &c;
  }
  return nullptr;
}

// Class names go through SameResourceName, the comparison the module uses for resource names, not
// exact string equality. A case can then write "COMBOBOX" however the script spells it.
bool IsClass(const ControlTemplate& c, const char* cls) { return SameResourceName(c.className, cls); }

}  // namespace

// The template names are deliberately written in mixed case ("edittype", "ZELKMSGBOX") so that the
// lookup has to match them whatever their spelling.
TEST(ProgramModules, EachProgramFindsItsResourcesInAnyCase) {
  HINSTANCE zelk = ZelkModule();
  HINSTANCE zsetup = ZSetupModule();
  ASSERT_NE(zelk, nullptr);
  ASSERT_NE(zsetup, nullptr);
  EXPECT_NE(zelk, zsetup);
  EXPECT_EQ(ZelkModule(), zelk);   // the same module every time

  // Each name is streamed into the failure message, because the loop shares one assertion across
  // all names.
  for (const char* name : {"ZelkSheet", "UserBox", "Options", "DlgOpenBox", "ZelkMsgBox", "AboutBox"})
    EXPECT_NE(FindDialogTemplate(zelk, name), nullptr) << name;
  for (const char* name : {"ZSETUP", "EditUser", "edittype", "ZELKMSGBOX", "ABOUTBOX"})
    EXPECT_NE(FindDialogTemplate(zsetup, name), nullptr) << name;
  // Resources belong to one module: each program misses the other's templates and accelerator
  // table.
  EXPECT_EQ(FindDialogTemplate(zsetup, "ZelkSheet"), nullptr);
  EXPECT_EQ(FindDialogTemplate(zelk, "ZSetup"), nullptr);

  EXPECT_NE(FindAcceleratorTable(zelk, "ZelkAccelerators"), nullptr);
  EXPECT_NE(FindAcceleratorTable(zsetup, "ZSetupAccelerators"), nullptr);
  EXPECT_EQ(FindAcceleratorTable(zelk, "ZSetupAccelerators"), nullptr);

  // Both modules carry the same named icon, and each must return its picture bytes.
  for (HINSTANCE m : {zelk, zsetup}) {
    auto png = FindIconImage(m, "ZelkIcon");
    // At least eight bytes must be present, the length of a PNG signature, but only the first four
    // are compared as text.
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin(), png.begin() + 4), "\x89PNG");
  }
}

// Each case fixes a template's position and size, its exact style word, its caption and how many
// controls it holds. An extra style bit in the script fails the case.
TEST(ProgramModules, DialogFramesAreAsTheProgramsNeedThem) {
  struct Case {
    HINSTANCE module;
    const char* name;
    int x, y, cx, cy;
    DWORD style;
    const char* caption;
    std::size_t controls;
  };
  const Case cases[] = {
      {ZelkModule(), "ZelkSheet", 0, 0, 210, 198, WS_CHILD | WS_VISIBLE, "Telvane", 34},
      {ZelkModule(), "UserBox", 90, 45, 140, 93, WS_POPUP | WS_CAPTION, "Select A User", 9},
      {ZelkModule(), "Options", 15, 4, 230, 172, WS_POPUP | WS_BORDER, "", 17},
      {ZelkModule(), "DlgOpenBox", 27, 33, 200, 126, WS_POPUP | WS_CAPTION | WS_SYSMENU, "File Open", 8},
      {ZelkModule(), "ZelkMsgBox", 75, 28, 160, 84, WS_POPUP | WS_BORDER, "", 6},
      {ZelkModule(), "AboutBox", 24, 15, 164, 75, WS_POPUP | WS_CAPTION | WS_SYSMENU, "Telvane", 8},
      {ZSetupModule(), "ZSetup", 69, 19, 162, 172, WS_CHILD | WS_VISIBLE, "", 10},
      {ZSetupModule(), "EditUser", 61, 19, 186, 100, WS_POPUP | WS_BORDER, "", 9},
      {ZSetupModule(), "EditType", 61, 19, 186, 90, WS_POPUP | WS_BORDER, "", 5},
  };
  // Every template goes through the same assertions, and the trace below names the dialog that
  // failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DialogTemplate* d = FindDialogTemplate(c.module, c.name);
    // ASSERT ends the test here, because the checks after it dereference d.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->x, c.x);
    EXPECT_EQ(d->y, c.y);
    EXPECT_EQ(d->cx, c.cx);
    EXPECT_EQ(d->cy, c.cy);
    EXPECT_EQ(d->style, c.style);
    EXPECT_EQ(d->caption, c.caption);
    EXPECT_EQ(d->controls.size(), c.controls);
  }
  // The result is not checked for null because the loop above already asserted this template and
  // would have ended the test.
  const DialogTemplate* open = FindDialogTemplate(ZelkModule(), "DlgOpenBox");
  EXPECT_EQ(open->pointSize, 8);
  EXPECT_EQ(open->faceName, "Helv");
}

// Spot checks of single controls: class, full style word, text and rectangle are each compared
// exactly.
TEST(ProgramModules, ControlsSpotChecks) {
  // Every control in the cases is a visible child of its dialog, so this pair is or-ed into each
  // expected style.
  const DWORD child = WS_CHILD | WS_VISIBLE;
  struct Case {
    HINSTANCE module;
    const char* dialog;
    int id;
    // Picks among controls that share an id. The Options case for 135 uses 1 to reach the second
    // control with that id.
    int nth;
    const char* cls;
    DWORD style;
    const char* text;
    int x, y, cx, cy;
  };
  // The expected style of the owner-drawn drop-down list on ZelkSheet.
  const DWORD combo = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
  const Case cases[] = {
      {ZelkModule(), "ZelkSheet", 100, 0, "COMBOBOX", child | combo, "", 27, 7, 133, 47},
      {ZelkModule(), "ZelkSheet", 105, 0, "EDIT", child | WS_TABSTOP | WS_GROUP, "", 37, 55, 123, 8},
      {ZelkModule(), "ZelkSheet", 107, 0, "EDIT", child | WS_TABSTOP, "", 27, 68, 133, 8},
      {ZelkModule(), "ZelkSheet", 112, 0, "EDIT", child | ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP, "", 12, 135, 133, 42},
      {ZelkModule(), "ZelkSheet", 113, 0, "BUTTON", child | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, "Help", 175, 10, 30, 15},
      {ZelkModule(), "ZelkSheet", 121, 0, "SCROLLBAR", child | SBS_HORZ | WS_TABSTOP, "", 175, 134, 30, 20},
      {ZelkModule(), "ZelkSheet", 123, 0, "BUTTON", child | BS_CHECKBOX | WS_TABSTOP, "Delete", 175, 183, 30, 10},
      {ZelkModule(), "ZelkSheet", 124, 0, "STATIC", child | SS_BLACKFRAME, "Text", 3, 4, 163, 192},
      {ZelkModule(), "ZelkSheet", 119, 0, "STATIC", child | SS_CENTER, "00/00/00", 42, 27, 30, 8},
      {ZelkModule(), "UserBox", 201, 0, "EDIT", child | ES_PASSWORD | WS_BORDER | WS_TABSTOP, "", 70, 35, 55, 12},
      {ZelkModule(), "UserBox", 203, 0, "BUTTON", child | BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 15, 75, 50, 14},
      {ZelkModule(), "Options", 135, 1, "STATIC", child | SS_RIGHT, "Save Messages With Headings", 28, 127, 105, 8},
      {ZelkModule(), "Options", 815, 0, "BUTTON", child | BS_RADIOBUTTON | WS_TABSTOP, "Yes", 141, 101, 28, 12},
      {ZelkModule(), "Options", 810, 0, "EDIT", child | ES_RIGHT | WS_BORDER | WS_TABSTOP, "", 123, 82, 22, 12},
      {ZelkModule(), "DlgOpenBox", -1, 0, "STATIC", child | SS_LEFT, "Filename:", 10, 9, 37, 10},
      {ZelkModule(), "DlgOpenBox", 302, 0, "LISTBOX", child | LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, "", 9, 30, 60, 81},
      {ZelkModule(), "ZelkMsgBox", 403, 0, "EDIT", child | ES_CENTER | ES_MULTILINE | WS_TABSTOP, "", 10, 26, 140, 30},
      {ZelkModule(), "AboutBox", 4, 0, "STATIC", child | SS_ICON, "ZelkIcon", 10, 8, 16, 16},
      {ZelkModule(), "AboutBox", 9, 0, "STATIC", child | SS_LEFT, "TM", 95, 2, 16, 8},
      {ZSetupModule(), "ZSetup", 100, 0, "LISTBOX",
       child | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, "", 13, 33, 99, 105},
      {ZSetupModule(), "ZSetup", 108, 0, "BUTTON", child | BS_PUSHBUTTON | WS_TABSTOP, "Message Types", 28, 145, 67, 14},
      {ZSetupModule(), "EditUser", 304, 0, "BUTTON", child | BS_CHECKBOX | WS_TABSTOP, "Clear Password", 35, 77, 63, 10},
      {ZSetupModule(), "EditType", 602, 0, "BUTTON", child | BS_DEFPUSHBUTTON | WS_TABSTOP, "Ok", 49, 60, 33, 14},
  };
  for (const Case& c : cases) {
    // Both the dialog and the id go into the trace, since the same id appears in more than one
    // dialog.
    SCOPED_TRACE(std::string(c.dialog) + " " + std::to_string(c.id));
    const DialogTemplate* d = FindDialogTemplate(c.module, c.dialog);
    ASSERT_NE(d, nullptr);
    const ControlTemplate* ctl = Control(*d, c.id, c.nth);
    ASSERT_NE(ctl, nullptr);
    // On failure the actual class name is printed, because IsClass only yields true or false.
    EXPECT_TRUE(IsClass(*ctl, c.cls)) << ctl->className;
    EXPECT_EQ(ctl->style, c.style);
    EXPECT_EQ(ctl->text, c.text);
    EXPECT_EQ(ctl->x, c.x);
    EXPECT_EQ(ctl->y, c.y);
    EXPECT_EQ(ctl->cx, c.cx);
    EXPECT_EQ(ctl->cy, c.cy);
  }
}

// The order of the controls vector is what this test takes as the tab order.
TEST(ProgramModules, TemplateOrderIsTheTabOrder) {
  // The lambda dereferences FindDialogTemplate's result directly, so it relies on the named
  // template existing.
  auto ids = [](const char* name, HINSTANCE m) {
    std::vector<int> out;
    for (const auto& c : FindDialogTemplate(m, name)->controls) out.push_back(c.id);
    return out;
  };
  EXPECT_EQ(ids("ZelkSheet", ZelkModule()),
            (std::vector<int>{100, 129, 102, 103, 104, 119, 120, 105, 126, 106, 107, 127, 108, 109, 128, 110, 111,
                              130, 112, 131, 133, 132, 134, 113, 114, 115, 116, 117, 118, 121, 122, 123, 124, 125}));
  // ZSetup's order is not numeric: 103 leads and 109 comes before 108.
  EXPECT_EQ(ids("ZSetup", ZSetupModule()), (std::vector<int>{103, 100, 101, 104, 105, 102, 106, 107, 109, 108}));
  // ZSetup's module carries its own ZelkMsgBox template, whose controls run 400 to 405 in order.
  EXPECT_EQ(ids("ZelkMsgBox", ZSetupModule()), (std::vector<int>{400, 401, 402, 403, 404, 405}));
}

// The Zelk table holds 17 entries, one Delete entry followed by eight letter pairs (1 + 2 × 8).
TEST(ProgramModules, AcceleratorTablesInOrder) {
  // The name is looked up in lower case.
  const AcceleratorTable* zelk = FindAcceleratorTable(ZelkModule(), "zelkaccelerators");
  ASSERT_NE(zelk, nullptr);
  ASSERT_EQ(zelk->entries.size(), 17u);
  EXPECT_EQ(zelk->entries[0].fVirt, FVIRTKEY);
  EXPECT_EQ(zelk->entries[0].key, VK_DELETE);
  EXPECT_EQ(zelk->entries[0].cmd, 123);
  const char letters[] = "hsrexnou";
  const WORD commands[] = {700, 701, 702, 703, 704, 706, 705, 707};
  // For letter i, the lower-case entry sits at 1 + 2i and the upper-case entry at 2 + 2i. Both use
  // Alt and run the same command. For example, i = 0 gives 'h' at index 1 and 'H' at index 2, both
  // mapped to 700. 'n' and 'o' map to 706 and 705, the reverse of their letter order.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(letters[i]);
    const ACCEL& lower = zelk->entries[1 + 2 * i];
    const ACCEL& upper = zelk->entries[2 + 2 * i];
    EXPECT_EQ(lower.fVirt, FALT);
    EXPECT_EQ(lower.key, letters[i]);
    EXPECT_EQ(upper.fVirt, FALT);
    // Shifts an ASCII lower-case letter to upper case, for example 'h' becomes 'H'.
    EXPECT_EQ(upper.key, letters[i] - 'a' + 'A');
    EXPECT_EQ(lower.cmd, commands[i]);
    EXPECT_EQ(upper.cmd, commands[i]);
  }

  const AcceleratorTable* setup = FindAcceleratorTable(ZSetupModule(), "ZSetupAccelerators");
  ASSERT_NE(setup, nullptr);
  // The setup table has no leading entry, so the pairs start at index 0. 't' and 'u' both run 108.
  // Only the upper-case entry's flags are checked.
  const char setupLetters[] = "admsctux";
  const WORD setupCommands[] = {101, 104, 105, 102, 106, 108, 108, 109};
  ASSERT_EQ(setup->entries.size(), 16u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(setupLetters[i]);
    EXPECT_EQ(setup->entries[2 * i].key, setupLetters[i]);
    EXPECT_EQ(setup->entries[2 * i + 1].key, setupLetters[i] - 'a' + 'A');
    EXPECT_EQ(setup->entries[2 * i].cmd, setupCommands[i]);
    EXPECT_EQ(setup->entries[2 * i + 1].fVirt, FALT);
  }
}

// Builds a module from scripts held in memory. Both scripts name a dialog X, spelled in different
// cases.
TEST(ProgramModules, ModulesFromTextsAndUnknownNames) {
  const EmbeddedScript first{"a.rc", "X DIALOG 0,0,1,1 CAPTION \"first\" BEGIN END", {}};
  const EmbeddedScript second{"b.rc", "x DIALOG 0,0,2,2 CAPTION \"second\" BEGIN END\n7 DIALOG 0,0,3,3 BEGIN END", {}};
  const EmbeddedScript both[] = {first, second};
  HINSTANCE m = LoadModuleFromScripts(both);
  ASSERT_TRUE(IsModule(m));
  EXPECT_EQ(FindDialogTemplate(m, "X")->caption, "first");   // the earlier script wins
  // A numeric name is passed as an integer cast to LPCSTR. Here 7 reaches the dialog the second
  // script declares with id 7, whose width is 3.
  ASSERT_NE(FindDialogTemplate(m, reinterpret_cast<LPCSTR>(7)), nullptr);
  EXPECT_EQ(FindDialogTemplate(m, reinterpret_cast<LPCSTR>(7))->cx, 3);
  EXPECT_EQ(FindDialogTemplate(m, "nothing"), nullptr);
  // A handle value that no load call returned finds nothing.
  EXPECT_EQ(FindDialogTemplate(reinterpret_cast<HINSTANCE>(0x1234), "X"), nullptr);
  EXPECT_FALSE(IsModule(nullptr));

  // An unknown script name fails when the module is loaded. So does an ICON line whose picture
  // file is absent from the script's empty third member.
  EXPECT_THROW(LoadModule({"no-such-script.rc"}), std::invalid_argument);
  const EmbeddedScript iconWithoutFile{"c.rc", "I ICON \"missing.png\"", {}};
  EXPECT_THROW(LoadModuleFromScripts(std::span(&iconWithoutFile, 1)), ResourceScriptError);
}

// Icon lookup is case-insensitive and returns one handle per module and name, so repeated loads
// can be compared by handle.
TEST(ProgramModules, NamedIconIsDrawnFromItsPicture) {
  HICON icon = LoadIcon(ZelkModule(), "zelkicon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIcon(ZelkModule(), "ZELKICON"), icon);   // one icon per module and name
  EXPECT_NE(LoadIcon(ZSetupModule(), "ZelkIcon"), nullptr);
  EXPECT_EQ(LoadIcon(ZelkModule(), "NoSuchIcon"), nullptr);

  // The picture as the PNG holds it: an opaque pixel shows its own colour, a transparent one the
  // white beneath.
  auto png = FindIconImage(ZelkModule(), "ZelkIcon");
  // Feeds the PNG bytes to cairo. A request for more bytes than remain is reported as a read error
  // rather than answered short.
  struct Reader {
    std::span<const unsigned char> bytes;
    std::size_t at = 0;
    static cairo_status_t Read(void* self, unsigned char* data, unsigned int length) {
      auto* r = static_cast<Reader*>(self);
      // at only advances by lengths that fit, so it never passes size and the subtraction cannot
      // wrap.
      if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
      std::memcpy(data, r->bytes.data() + r->at, length);
      r->at += length;
      return CAIRO_STATUS_SUCCESS;
    }
  } reader{png};
  cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(Reader::Read, &reader);
  ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(picture);
  const int height = cairo_image_surface_get_height(picture);
  // Reads one 32-bit ARGB word, starting from the row at y × stride. The stride can be wider than
  // four bytes per pixel.
  auto pixel = [&](int x, int y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(picture) +
                                                             y * cairo_image_surface_get_stride(picture));
    return row[x];
  };

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  // The bitmap is filled white first, so pixels the icon leaves transparent read back as white.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ASSERT_TRUE(DrawIcon(dc, 0, 0, icon));
  int opaque = 0, clear = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = pixel(x, y);
      // Only fully opaque and fully transparent pixels are compared. Cairo stores colour
      // premultiplied by alpha, which equals the plain colour only at alpha 0xFF. The counters
      // keep rising past 8, so only the first eight of each kind are checked, yet the totals below
      // count them all.
      if (p >> 24 == 0xFF && opaque++ < 8) {
        EXPECT_EQ(GetPixel(dc, x, y), RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)) << x << "," << y;
      } else if (p >> 24 == 0 && clear++ < 8) {
        EXPECT_EQ(GetPixel(dc, x, y), RGB(255, 255, 255)) << x << "," << y;
      }
    }
  }
  // Both kinds must occur, or the loop would have checked nothing of one kind.
  EXPECT_GT(opaque, 0);
  EXPECT_GT(clear, 0);
  // The original object is selected back before the bitmap is deleted, so that the bitmap is no
  // longer selected into the DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  cairo_surface_destroy(picture);
}
