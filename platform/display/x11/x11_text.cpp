#include "platform/display/x11/x11_text.h"

// The publishing and technical keysyms name characters of 1252 (dashes, quotes, ƒ).
#define XK_PUBLISHING
#define XK_TECHNICAL
#include <X11/keysym.h>

#include "platform/core/types.h"
#include "platform/system/charset.h"
#include "platform/system/system.h"

namespace telvane::display::x11 {

namespace {

struct KeyName {
  unsigned long keysym;
  int vk;
};

// Keys whose virtual key is not a letter or a digit.
constexpr KeyName kKeys[] = {
    {XK_BackSpace, VK_BACK},     {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},      {XK_KP_Enter, VK_RETURN},   {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},        {XK_KP_Space, VK_SPACE},    {XK_Pause, VK_PAUSE},
    {XK_Caps_Lock, VK_CAPITAL},  {XK_Shift_L, VK_SHIFT},     {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CONTROL},  {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},
    {XK_Alt_R, VK_MENU},         {XK_Meta_L, VK_MENU},       {XK_Meta_R, VK_MENU},
    {XK_Prior, VK_PRIOR},        {XK_KP_Prior, VK_PRIOR},    {XK_Next, VK_NEXT},
    {XK_KP_Next, VK_NEXT},       {XK_End, VK_END},           {XK_KP_End, VK_END},
    {XK_Home, VK_HOME},          {XK_KP_Home, VK_HOME},      {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},       {XK_Up, VK_UP},             {XK_KP_Up, VK_UP},
    {XK_Right, VK_RIGHT},        {XK_KP_Right, VK_RIGHT},    {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},       {XK_Insert, VK_INSERT},     {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},      {XK_KP_Delete, VK_DELETE},  {XK_KP_Begin, VK_CLEAR},
    {XK_Print, VK_PRINT},        {XK_Help, VK_HELP},         {XK_KP_Multiply, VK_MULTIPLY},
    {XK_KP_Add, VK_ADD},         {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},
    // The punctuation keys of a US keyboard, by their unshifted keysym.
    {XK_semicolon, 0xBA},        {XK_equal, 0xBB},           {XK_comma, 0xBC},
    {XK_minus, 0xBD},            {XK_period, 0xBE},          {XK_slash, 0xBF},
    {XK_grave, 0xC0},            {XK_bracketleft, 0xDB},     {XK_backslash, 0xDC},
    {XK_bracketright, 0xDD},     {XK_apostrophe, 0xDE},
};

// Keys that type nothing although X gives them a character.
bool TypesNothing(int vk) { return vk == VK_DELETE || vk == VK_INSERT || vk == VK_CLEAR; }

void AppendLatin1(std::string& out, char32_t cp) { out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?'); }

// "\r\n" and a lone "\r" become "\n".
std::string UnixLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Every line break ("\n", "\r\n", a lone "\r") becomes "\r\n"; a NUL ends the text.
std::string DosLines(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

int VirtualKeyFromKeysym(unsigned long keysym) {
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + static_cast<int>(keysym - XK_KP_0);
  if (keysym >= XK_F1 && keysym <= XK_F12) return VK_F1 + static_cast<int>(keysym - XK_F1);
  for (const KeyName& k : kKeys) {
    if (k.keysym == keysym) return k.vk;
  }
  return 0;
}

namespace {

// The keysyms older than Unicode keysyms of the characters 1252 has beyond Latin-1.
constexpr struct {
  unsigned long keysym;
  char32_t codePoint;
} kWindowsKeysyms[] = {
    {XK_EuroSign, 0x20AC},          {XK_Scaron, 0x0160},           {XK_scaron, 0x0161},
    {XK_Zcaron, 0x017D},            {XK_zcaron, 0x017E},           {XK_OE, 0x0152},
    {XK_oe, 0x0153},                {XK_Ydiaeresis, 0x0178},       {XK_function, 0x0192},
    {XK_emdash, 0x2014},            {XK_endash, 0x2013},           {XK_ellipsis, 0x2026},
    {XK_trademark, 0x2122},         {XK_leftsinglequotemark, 0x2018},
    {XK_rightsinglequotemark, 0x2019}, {XK_leftdoublequotemark, 0x201C},
    {XK_rightdoublequotemark, 0x201D}, {XK_singlelowquotemark, 0x201A},
    {XK_doublelowquotemark, 0x201E}, {XK_dagger, 0x2020},          {XK_doubledagger, 0x2021},
    {XK_enfilledcircbullet, 0x2022},
};

// The code point a keysym beyond Latin-1 types: a Unicode keysym's own, or one of the table's;
// 0 for any other keysym.
char32_t CodePointOfKeysym(unsigned long keysym) {
  if ((keysym & 0xFF000000UL) == 0x01000000UL) return static_cast<char32_t>(keysym & 0x00FFFFFFUL);
  for (const auto& k : kWindowsKeysyms) {
    if (k.keysym == keysym) return k.codePoint;
  }
  return 0;
}

// The keysyms of the older character sets (Latin-2 to Latin-9, Kana, Arabic, Cyrillic, Greek,
// technical and publishing symbols, Hebrew, Thai, Korean, Armenian...; not the function keys
// from 0xFE00 on) each type a character.
bool IsCharacterKeysym(unsigned long keysym) {
  return (keysym >= 0x100 && keysym <= 0x20FF) || (keysym & 0xFF000000UL) == 0x01000000UL;
}

}  // namespace

unsigned char CharFromKey(unsigned long keysym, std::string_view latin1) {
  if (TypesNothing(VirtualKeyFromKeysym(keysym))) return 0;
  if (latin1.size() == 1) {
    auto c = static_cast<unsigned char>(latin1[0]);
    // Latin-1 and 1252 agree but for 0x80-0x9F, which Latin-1 keeps for control codes.
    return (c >= 0x80 && c < 0xA0) ? 0 : c;
  }
  const char32_t cp = CodePointOfKeysym(keysym);
  if (cp < 0xA0) return 0;   // control codes; ASCII arrives in `latin1`
  const int byte = system::ByteOfCodePoint(cp);
  return byte < 0 ? 0 : static_cast<unsigned char>(byte);
}

bool TypesOtherCharacter(unsigned long keysym, std::string_view latin1) {
  if (latin1.size() == 1 || !IsCharacterKeysym(keysym)) return false;
  const char32_t cp = CodePointOfKeysym(keysym);
  return cp == 0 || (cp >= 0xA0 && system::ByteOfCodePoint(cp) < 0);
}

std::string TitleLatin1(std::string_view cp1252) {
  const std::string utf8 = system::Cp1252ToUtf8(cp1252);
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t length = system::DecodeUtf8(utf8, i, cp);
    AppendLatin1(out, cp);
    i += length;
  }
  return out;
}

std::string ClipboardUtf8(std::string_view cp1252) { return system::Cp1252ToUtf8(UnixLines(cp1252)); }

std::string ClipboardLatin1(std::string_view cp1252) {
  std::string out;
  for (char c : UnixLines(cp1252)) {
    auto b = static_cast<unsigned char>(c);
    // 1252's own characters in 0x80-0x9F are not Latin-1.
    AppendLatin1(out, (b >= 0x80 && b < 0xA0) ? 0x100 : b);
  }
  return out;
}

std::string Cp1252FromClipboardUtf8(std::string_view utf8) { return system::LosslessCp1252(DosLines(utf8)); }

std::string Cp1252FromClipboardLatin1(std::string_view latin1) {
  std::string out;
  for (char c : DosLines(latin1)) {
    auto b = static_cast<unsigned char>(c);
    out.push_back((b >= 0x80 && b < 0xA0) ? '?' : c);
  }
  return out;
}

}  // namespace telvane::display::x11
