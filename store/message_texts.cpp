/*
 * Formats the date, time and type texts that a message record stores, and upper-cases Windows-1252
 * bytes for the stored type. DateText and TimeText work from a broken-down local time the caller
 * supplies. StoredTypeText upper-cases through AnsiUpperText and pads with leading blanks, and
 * ShownTypeText removes that padding and lowers the letters again for display.
 */
#include "store/message_texts.h"

#include <array>
#include <cstdio>

namespace telvane::store {

std::string DateText(const std::tm& local) {
  // Forty bytes hold three ints of any value with their separators, so snprintf never cuts the
  // text.
  std::array<char, 40> text{};
  // The year in two digits, as the form was made for: 2000 gives 00, not 100.
  const int year = ((local.tm_year % 100) + 100) % 100;
  std::snprintf(text.data(), text.size(), "%d/%d/%02d", local.tm_mon + 1, local.tm_mday, year);
  return text.data();
}

std::string TimeText(const std::tm& local) {
  // The hour is first brought into 0..23, so a tm_hour of -1 counts as 23. Then 0 and 12 show as
  // 12, and 18 shows as 6 with 'p'.
  const int hour = ((local.tm_hour % 24) + 24) % 24;
  const int shown = hour % 12 == 0 ? 12 : hour % 12;
  const char letter = hour < 12 ? 'a' : 'p';
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%d:%02d%cm", shown, local.tm_min, letter);
  return text.data();
}

std::string StoredTypeText(std::string_view typeText) {
  const auto length = static_cast<long>(typeText.size());
  // For example, "Urgent" (6 characters) gets (18 - 6) / 2 = 6 blanks. An odd remainder rounds
  // down, so 7 characters get 5 blanks.
  const long blanks = length < 18 ? (18 - length) / 2 : 0;
  std::string stored(static_cast<std::size_t>(blanks), ' ');
  stored += AnsiUpperText(typeText);
  return stored;
}

std::string ShownTypeText(std::string_view storedType) {
  const std::size_t start = storedType.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  std::string shown(storedType.substr(start));
  // The loop starts at 1 so the first letter keeps its upper case. In "PLEASE CALL", the L after P
  // is lowered, while the C after the blank stays upper.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    if (shown[i - 1] != ' ' && shown[i] >= 'A' && shown[i] <= 'Z') shown[i] = static_cast<char>(shown[i] + 0x20);
  }
  return shown;
}

unsigned char AnsiUpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0x9A: return 0x8A;  // s caron
    case 0x9C: return 0x8C;  // oe ligature
    case 0x9E: return 0x8E;  // z caron
    case 0xFF: return 0x9F;  // y diaeresis
    default: break;
  }
  // Latin-1 letters a-grave .. thorn, except the division sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<unsigned char>(c - 0x20);
  return c;
}

std::string AnsiUpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return upper;
}

}  // namespace telvane::store
