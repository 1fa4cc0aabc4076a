// The resource script format: each statement, names, expressions and the errors it reports.
#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs/resource_script.h"

using telvane::dialogs::ParseResourceScript;
using telvane::dialogs::ResourceScript;
using telvane::dialogs::ResourceScriptError;

namespace {

// Parses with "test.rc" as the file name that error messages begin with.
ResourceScript Parse(const std::string& text) { return ParseResourceScript(text, "test.rc"); }

// The message of the error a script raises, or "" when it parses.
std::string ErrorOf(const std::string& text) {
  try {
    Parse(text);
  } catch (const ResourceScriptError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ResourceScript, DialogHeaderAndOptions) {
  // Covers line and block comments, a doubled quote and a \t escape inside a string, STYLE flags
  // joined with |, and FONT with a point size and a face.
  auto s = Parse(R"(
    // a comment
    Sample DIALOG 10, 20, 160, 84   /* the box
                                       spans lines */
    STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME
    CAPTION "A ""quoted"" title\tx"
    FONT 8, "Helv"
    CLASS "MyDialog"
    BEGIN
    END
  )");
  ASSERT_EQ(s.dialogs.size(), 1u);
  const auto& d = s.dialogs[0];
  EXPECT_EQ(d.name, "Sample");
  EXPECT_EQ(d.x, 10);
  EXPECT_EQ(d.y, 20);
  EXPECT_EQ(d.cx, 160);
  EXPECT_EQ(d.cy, 84);
  EXPECT_EQ(d.style, WS_POPUP | WS_CAPTION | DS_MODALFRAME);
  EXPECT_EQ(d.caption, "A \"quoted\" title\tx");
  EXPECT_EQ(d.pointSize, 8);
  EXPECT_EQ(d.faceName, "Helv");
  EXPECT_EQ(d.className, "MyDialog");
}

TEST(ResourceScript, DialogWithoutStyleIsAPopupWithBorderAndSystemMenu) {
  // Braces stand for BEGIN and END.
  auto s = Parse("D DIALOG 0,0,10,10 { }");
  ASSERT_EQ(s.dialogs.size(), 1u);
  EXPECT_EQ(s.dialogs[0].style, WS_POPUP | WS_BORDER | WS_SYSMENU);
  EXPECT_EQ(s.dialogs[0].pointSize, 0);   // the system font
}

TEST(ResourceScript, ShorthandControlsGetTheirClassAndDefaultStyle) {
  struct Case {
    const char* line;
    const char* cls;
    DWORD style;
    const char* text;
  };
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // Every shorthand starts from WS_CHILD | WS_VISIBLE plus its own defaults. Flags listed after
  // the size are added, and NOT removes one, as RTEXT drops WS_GROUP.
  const Case cases[] = {
      {R"(LTEXT "L", 5, 1, 2, 3, 4)", "STATIC", child | SS_LEFT | WS_GROUP, "L"},
      {R"(CTEXT "C", 5, 1, 2, 3, 4)", "STATIC", child | SS_CENTER | WS_GROUP, "C"},
      {R"(RTEXT "R", 5, 1, 2, 3, 4, NOT WS_GROUP)", "STATIC", child | SS_RIGHT, "R"},
      {R"(PUSHBUTTON "&Ok", 5, 1, 2, 3, 4)", "BUTTON", child | BS_PUSHBUTTON | WS_TABSTOP, "&Ok"},
      {R"(DEFPUSHBUTTON "Go", 5, 1, 2, 3, 4, WS_GROUP)", "BUTTON",
       child | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "Go"},
      {R"(CHECKBOX "x", 5, 1, 2, 3, 4)", "BUTTON", child | BS_CHECKBOX | WS_TABSTOP, "x"},
      {R"(AUTOCHECKBOX "x", 5, 1, 2, 3, 4)", "BUTTON", child | BS_AUTOCHECKBOX | WS_TABSTOP, "x"},
      {R"(RADIOBUTTON "x", 5, 1, 2, 3, 4)", "BUTTON", child | BS_RADIOBUTTON, "x"},
      {R"(GROUPBOX "x", 5, 1, 2, 3, 4)", "BUTTON", child | BS_GROUPBOX, "x"},
      {R"(EDITTEXT 5, 1, 2, 3, 4, ES_MULTILINE)", "EDIT", child | ES_MULTILINE | WS_BORDER | WS_TABSTOP, ""},
      {R"(LISTBOX 5, 1, 2, 3, 4)", "LISTBOX", child | LBS_NOTIFY | WS_BORDER, ""},
      {R"(COMBOBOX 5, 1, 2, 3, 4, CBS_DROPDOWNLIST)", "COMBOBOX", child | CBS_DROPDOWNLIST | WS_TABSTOP, ""},
      {R"(SCROLLBAR 5, 1, 2, 3, 4, SBS_VERT)", "SCROLLBAR", child | SBS_VERT, ""},
      {R"(ICON "ZelkIcon", 5, 1, 2, 3, 4)", "STATIC", child | SS_ICON, "ZelkIcon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = Parse(std::string("D DIALOG 0,0,100,100\nBEGIN\n") + c.line + "\nEND\n");
    ASSERT_EQ(s.dialogs[0].controls.size(), 1u);
    const auto& ctl = s.dialogs[0].controls[0];
    EXPECT_EQ(ctl.className, c.cls);
    EXPECT_EQ(ctl.style, c.style);
    EXPECT_EQ(ctl.text, c.text);
    EXPECT_EQ(ctl.id, 5);
    EXPECT_EQ(ctl.x, 1);
    EXPECT_EQ(ctl.y, 2);
    EXPECT_EQ(ctl.cx, 3);
    EXPECT_EQ(ctl.cy, 4);
    EXPECT_EQ(ctl.line, 3);
  }
}

TEST(ResourceScript, GenericControlKeepsItsStyleAndNamesUseDefinesInAnyCase) {
  // Keywords, API names and defined names match in any case, and a define may hold a whole
  // expression. The class name is kept as written. ES_LEFT is zero in the API, so it adds no bit
  // to the expected style.
  auto s = Parse(R"(
    #define ID_NAME 0x12C
    #define NAME_STYLE ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP
    dlg dialog 0, 0, 50, 50
    style ws_child | ws_visible
    begin
      control "", id_name, edit, name_style | WS_GROUP, 35, 27, 109, 10
      CONTROL "Filename:", -1, "Static", SS_LEFT | NOT WS_VISIBLE, 1, 2, 3, 4
    end
  )");
  const auto& c = s.dialogs[0].controls;
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].id, 300);
  EXPECT_EQ(c[0].className, "edit");
  // CONTROL starts from WS_CHILD | WS_VISIBLE, like the shorthands.
  EXPECT_EQ(c[0].style, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP);
  EXPECT_EQ(c[1].id, -1);
  // NOT WS_VISIBLE removes that flag from the starting style.
  EXPECT_EQ(c[1].style, WS_CHILD | SS_LEFT);
  // A STYLE line replaces the default dialog style entirely.
  EXPECT_EQ(s.dialogs[0].style, WS_CHILD | WS_VISIBLE);
}

TEST(ResourceScript, Accelerators) {
  // Without VIRTKEY a quoted key keeps its case and "^C" becomes control code 3. With VIRTKEY a
  // letter is upper-cased, so "a" gives 'A'. A bare number with ASCII is a character code, so 65
  // gives 'A'.
  auto s = Parse(R"(
    Keys ACCELERATORS
    BEGIN
      VK_DELETE, 123, VIRTKEY
      "h", 700, ALT
      "H", 700, ALT
      "^C", 800
      "a", 801, VIRTKEY, SHIFT, CONTROL
      VK_F1, 802, VIRTKEY, ALT
      65, 803, ASCII
    END
  )");
  ASSERT_EQ(s.accelerators.size(), 1u);
  const auto& e = s.accelerators[0].entries;
  ASSERT_EQ(e.size(), 7u);
  auto check = [&](std::size_t i, BYTE flags, WORD key, WORD cmd) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e[i].fVirt, flags);
    EXPECT_EQ(e[i].key, key);
    EXPECT_EQ(e[i].cmd, cmd);
  };
  check(0, FVIRTKEY, VK_DELETE, 123);
  check(1, FALT, 'h', 700);
  check(2, FALT, 'H', 700);
  check(3, 0, 3, 800);
  check(4, FVIRTKEY | FSHIFT | FCONTROL, 'A', 801);
  check(5, FVIRTKEY | FALT, VK_F1, 802);
  check(6, 0, 'A', 803);
}

TEST(ResourceScript, IconsAndNumberedResources) {
  auto s = Parse(R"(
    ZelkIcon ICON "zelk-icon.png"
    100 DIALOG 0, 0, 1, 1 BEGIN END
  )");
  ASSERT_EQ(s.icons.size(), 1u);
  EXPECT_EQ(s.icons[0].name, "ZelkIcon");
  EXPECT_EQ(s.icons[0].file, "zelk-icon.png");
  EXPECT_EQ(s.icons[0].line, 2);
  // A numeric name is stored with '#' in front.
  EXPECT_EQ(s.dialogs[0].name, "#100");
}

TEST(ResourceScript, StringEscapes) {
  // C-style escapes inside a string: backslash, quote, CR, LF and a hex byte.
  auto s = Parse(R"(D DIALOG 0,0,1,1 CAPTION "a\\b\"c\r\nd\xE9" BEGIN END)");
  EXPECT_EQ(s.dialogs[0].caption, "a\\b\"c\r\nd\xE9");
}

TEST(ResourceScript, ErrorsNameTheFileAndLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  // An unclosed string is reported on the line where it starts, and a missing END on the last line
  // of the text. Names that differ only in case count as the same name, and API names cannot be
  // redefined.
  const Case cases[] = {
      {"D DIALOG 0,0,1,1\nBEGIN\n  PUSHBUTTON \"x\", 5, 1, 2, 3\nEND", "test.rc:4: expected ','"},
      {"D DIALOG 0,0,1,1\nBEGIN\n  CONTROL \"\", 5, \"EDIT\", WS_BOGUS, 1, 2, 3, 4\nEND",
       "test.rc:3: unknown name 'WS_BOGUS'"},
      {"D DIALOG 0,0,1,1\nBEGIN\n  LTEXT \"x\", 5, 1, 2, 3, 4\n", "test.rc:4: missing END"},
      {"\n\nD DIALOG 0,0,1,1 CAPTION \"open\nBEGIN END", "test.rc:3: string is not closed"},
      {"/* never\nclosed", "test.rc:1: comment is not closed"},
      {"K ACCELERATORS\nBEGIN\n  VK_DELETE, 1\nEND", "test.rc:3: VK_DELETE needs the VIRTKEY flag"},
      {"K ACCELERATORS\nBEGIN\n  \"h\", 1, SHIFT\nEND", "test.rc:3: SHIFT and CONTROL apply to VIRTKEY"},
      {"K ACCELERATORS\nBEGIN\n  \"hh\", 1\nEND", "test.rc:3: an accelerator key is one character"},
      {"D DIALOG 0,0,1,1 BEGIN END\nd DIALOG 0,0,1,1 BEGIN END", "test.rc:2: dialog 'd' is defined twice"},
      {"#define A 1\n#define a 2", "test.rc:2: 'a' is defined twice"},
      {"#define WS_CHILD 1", "test.rc:1: 'WS_CHILD' is a name of the API"},
      {"#include \"x.h\"", "test.rc:1: unknown directive '#include'"},
      {"X BITMAP \"a.bmp\"", "test.rc:1: expected DIALOG, ACCELERATORS or ICON"},
      {"I ICON \"../secret.png\"", "test.rc:1: icon file '../secret.png' must lie in the script's folder"},
      {"D DIALOG 0,0,1,1 CAPTION \"caf\xC3\xA9\" BEGIN END", "test.rc:1: non-ASCII byte"},
      {"D DIALOG 0,0,1,1 BEGIN\n  CONTROL \"\", NOT 5, \"EDIT\", 0, 1, 2, 3, 4\nEND",
       "test.rc:2: the control id cannot use NOT"},
      {"D DIALOG 0,0,1,1 BEGIN @ END", "test.rc:1: unexpected character '@'"},
      {"D DIALOG 0,0,1,1 BEGIN LTEXT \"x\", 0x1G, 1, 2, 3, 4 END", "test.rc:1: bad number '0x1G'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string error = ErrorOf(c.script);
    // rfind at position 0 only checks that the message starts with the expected text, so any
    // detail after it is free.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}
