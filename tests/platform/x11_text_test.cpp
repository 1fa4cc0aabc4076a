// The X11 display's conversions: keys to virtual keys and 1252 characters, clipboard text both
// ways.
// The publishing and technical keysyms name characters of 1252 (dashes, quotes, ƒ).
#define XK_PUBLISHING
#define XK_TECHNICAL
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "platform/core/types.h"
#include "platform/display/x11/x11_text.h"

using namespace telvane::display::x11;

TEST(X11Keys, VirtualKeysOfTheKeysProgramsUse) {
  struct Case {
    unsigned long keysym;
    int vk;
  } cases[] = {
      {XK_a, 'A'},           {XK_Z, 'Z'},          {XK_0, '0'},            {XK_9, '9'},
      {XK_F1, VK_F1},        {XK_F10, VK_F10},     {XK_F12, VK_F12},       {XK_Left, VK_LEFT},
      {XK_KP_Up, VK_UP},     {XK_Home, VK_HOME},   {XK_End, VK_END},       {XK_Prior, VK_PRIOR},
      {XK_Next, VK_NEXT},    {XK_Insert, VK_INSERT}, {XK_Delete, VK_DELETE}, {XK_Return, VK_RETURN},
      {XK_KP_Enter, VK_RETURN}, {XK_Tab, VK_TAB}, {XK_ISO_Left_Tab, VK_TAB}, {XK_Escape, VK_ESCAPE},
      {XK_BackSpace, VK_BACK}, {XK_space, VK_SPACE}, {XK_Shift_R, VK_SHIFT}, {XK_Control_L, VK_CONTROL},
      {XK_Alt_L, VK_MENU},   {XK_Meta_R, VK_MENU}, {XK_KP_3, VK_NUMPAD0 + 3}, {XK_comma, 0xBC},
      {XK_eacute, 0},        {XK_dead_acute, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromKeysym(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
}

TEST(X11Keys, CharactersInCodePage1252) {
  EXPECT_EQ(CharFromKey(XK_a, "a"), 'a');
  EXPECT_EQ(CharFromKey(XK_eacute, "\xE9"), 0xE9);        // é: Latin-1 and 1252 agree
  EXPECT_EQ(CharFromKey(XK_Return, "\r"), '\r');
  EXPECT_EQ(CharFromKey(XK_c, "\x03"), 0x03);             // Ctrl+C types a control character
  EXPECT_EQ(CharFromKey(XK_EuroSign, ""), 0x80);          // outside Latin-1, inside 1252
  EXPECT_EQ(CharFromKey(0x01000000UL | 0x2019, ""), 0x92); // Unicode keysym: right single quote
  EXPECT_EQ(CharFromKey(0x01000000UL | 0x0416, ""), 0);   // Cyrillic: nothing 1252 can type
  EXPECT_EQ(CharFromKey(XK_Delete, "\x7F"), 0);           // Delete types nothing
  EXPECT_EQ(CharFromKey(XK_F1, ""), 0);
}

// What a keyboard types beyond Latin-1: 1252's own characters arrive whether X names them by
// their old keysyms or by Unicode; any other character is refused with the bell.
TEST(X11Keys, CharactersBeyondLatin1) {
  struct Case {
    unsigned long keysym;
    unsigned char ch;
    bool refused;
  } cases[] = {
      {XK_OE, 0x8C, false},          {XK_oe, 0x9C, false},         {XK_Scaron, 0x8A, false},
      {XK_zcaron, 0x9E, false},      {XK_Ydiaeresis, 0x9F, false}, {XK_EuroSign, 0x80, false},
      {XK_emdash, 0x97, false},      {XK_rightsinglequotemark, 0x92, false},
      {0x01000152UL, 0x8C, false},   {0x010000DFUL, 0xDF, false},  // Œ and ß as Unicode keysyms
      {XK_Lstroke, 0, true},         {XK_Cyrillic_zhe, 0, true},   {XK_Greek_alpha, 0, true},
      {0x01000141UL, 0, true},       {0x01004E2DUL, 0, true},      // Ł, 中
      {XK_dead_acute, 0, false},     {XK_F1, 0, false},            {XK_Shift_L, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharFromKey(c.keysym, ""), c.ch) << "keysym 0x" << std::hex << c.keysym;
    EXPECT_EQ(TypesOtherCharacter(c.keysym, ""), c.refused) << "keysym 0x" << std::hex << c.keysym;
  }
  EXPECT_FALSE(TypesOtherCharacter(XK_eacute, "\xE9"));
}

TEST(X11Title, OldPropertiesCarryLatin1) {
  EXPECT_EQ(TitleLatin1("Telvane - Zo\xEB"), "Telvane - Zo\xEB");
  EXPECT_EQ(TitleLatin1("\x80 \x81" "0141ukasz"), "? ?ukasz");
}

TEST(X11Clipboard, OfferedTextHasUnixLines) {
  EXPECT_EQ(ClipboardUtf8("Caf\xE9\r\nline 2\r\n"), "Caf\xC3\xA9\nline 2\n");
  EXPECT_EQ(ClipboardUtf8("\x80 5"), "\xE2\x82\xAC 5");
  EXPECT_EQ(ClipboardLatin1("Caf\xE9\r\n\x80 5"), "Caf\xE9\n? 5");
}

TEST(X11Clipboard, ReceivedTextHasDosLinesIn1252) {
  EXPECT_EQ(Cp1252FromClipboardUtf8("Caf\xC3\xA9\nline 2\n"), "Caf\xE9\r\nline 2\r\n");
  EXPECT_EQ(Cp1252FromClipboardUtf8("a\r\nb\rc"), "a\r\nb\r\nc");
  // Characters 1252 lacks come in their wide form, for the field to refuse; a byte that is no
  // UTF-8 is the 1252 character it is.
  EXPECT_EQ(Cp1252FromClipboardUtf8("\xE2\x82\xAC \xD0\x96"), "\x80 \x81" "0416");
  EXPECT_EQ(Cp1252FromClipboardUtf8("x\xE9y"), "x\xE9y");
  EXPECT_EQ(Cp1252FromClipboardLatin1("x\xE9\x85\ny"), "x\xE9?\r\ny");
  std::string withNul("ab\0cd", 5);
  EXPECT_EQ(Cp1252FromClipboardUtf8(withNul), "ab");
}
