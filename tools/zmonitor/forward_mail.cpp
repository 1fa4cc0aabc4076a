#include "tools/zmonitor/forward_mail.h"

#include <array>
#include <cstdio>

#include "platform/system/system.h"
#include "store/message_texts.h"
#include "store/save_text.h"

namespace telvane::forward {

namespace {

using store::MessageField;

// A record text in UTF-8, with every control character but the tab made a blank.
std::string FieldText(const store::MessageRecord& record, MessageField field) {
  std::string text = record.text(field);
  for (char& c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) c = ' ';
  }
  return system::Cp1252ToUtf8(text);
}

// The record with its type in the shown form, as a shown message holds it.
store::MessageRecord ShownRecord(const store::MessageRecord& record) {
  store::MessageRecord shown = record;
  shown.setText(MessageField::Type, store::ShownTypeText(record.text(MessageField::Type)));
  return shown;
}

// Code page 1252 text with any of CR LF, CR or LF as a line break, to UTF-8 lines ended by
// CR LF; other control characters but the tab become blanks.
void AppendLines(std::string& out, const std::string& cp1252) {
  std::string line;
  auto flush = [&] {
    out += system::Cp1252ToUtf8(line);
    out += "\r\n";
    line.clear();
  };
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    const char c = cp1252[i];
    if (c == '\r') {
      if (i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
      flush();
    } else if (c == '\n') {
      flush();
    } else {
      const auto u = static_cast<unsigned char>(c);
      line += (u < 0x20 && c != '\t') || u == 0x7F ? ' ' : c;
    }
  }
  if (!line.empty()) flush();
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= static_cast<std::uint8_t>(bytes[i + 2]);
    out += kBase64[(n >> 18) & 63];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
  }
  return out;
}

// The length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::string DateHeader(std::time_t when) {
  std::tm local {};
  localtime_r(&when, &local);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const long offset = local.tm_gmtoff / 60;
  std::array<char, 64> text {};
  std::snprintf(text.data(), text.size(), "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld",
                kDays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', (offset < 0 ? -offset : offset) / 60,
                (offset < 0 ? -offset : offset) % 60);
  return text.data();
}

}  // namespace

std::string ForwardSubject(const store::MessageRecord& record) {
  const std::string from = FieldText(record, MessageField::From);
  if (from.find_first_not_of(" \t") == std::string::npos) {
    const std::string type = FieldText(ShownRecord(record), MessageField::Type);
    if (type.find_first_not_of(" \t") == std::string::npos) return "Telephone message";
    return "Telephone message: " + type;
  }
  const std::string of = FieldText(record, MessageField::Of);
  if (of.find_first_not_of(" \t") == std::string::npos) return "Telephone message from " + from;
  return "Telephone message from " + from + ", " + of;
}

std::string ForwardBody(const store::MessageRecord& record) {
  std::string body;
  AppendLines(body, store::SaveTextHeadings(ShownRecord(record), true));
  AppendLines(body, record.text(MessageField::Message));
  return body;
}

std::string QuotedPrintable(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find("\r\n", start);
    const bool last = end == std::string::npos;
    if (last) end = text.size();
    std::string line;   // the encoded line, broken softly before 76 characters
    std::size_t column = 0;
    for (std::size_t i = start; i < end; ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      const bool atEnd = i + 1 == end;
      std::string piece;
      // A dot that starts a line is encoded too: no relay can then take it for the end of data.
      const bool leadingDot = c == '.' && (column == 0 || column + 1 > 75);
      if ((c >= 33 && c <= 126 && c != '=' && !leadingDot) ||
          ((c == ' ' || c == '\t') && !atEnd)) {
        piece = static_cast<char>(c);
      } else {
        piece = {'=', kHex[c >> 4], kHex[c & 15]};
      }
      if (column + piece.size() > 75) {
        line += "=\r\n";
        column = 0;
      }
      line += piece;
      column += piece.size();
    }
    out += line;
    if (last) break;
    out += "\r\n";
    start = end + 2;
  }
  return out;
}

std::string EncodeHeaderText(const std::string& utf8) {
  bool plain = true;
  for (char c : utf8) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) plain = false;
  }
  // "=?" could be read as the start of an encoded word: such a text is encoded too.
  if (plain && utf8.find("=?") == std::string::npos) return utf8;

  // Each encoded word holds whole characters: at most 45 bytes give 60 base64 characters,
  // 72 with "=?UTF-8?B?" and "?=".
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t end = i;
    while (end < utf8.size()) {
      const std::size_t next = end + SequenceLength(static_cast<unsigned char>(utf8[end]));
      if (next - i > 45) break;
      end = std::min(next, utf8.size());
    }
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(std::string_view(utf8).substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string ComposeMail(const store::MessageRecord& record, const MailHeaders& headers) {
  std::string mail;
  mail += "Date: " + DateHeader(headers.date) + "\r\n";
  mail += "From: <" + headers.from + ">\r\n";
  mail += "To: <" + headers.to + ">\r\n";
  mail += "Subject: " + EncodeHeaderText(ForwardSubject(record)) + "\r\n";
  mail += "Message-ID: <" + headers.messageId + ">\r\n";
  mail += "Auto-Submitted: auto-generated\r\n";
  mail += "MIME-Version: 1.0\r\n";
  mail += "Content-Type: text/plain; charset=UTF-8\r\n";
  mail += "Content-Transfer-Encoding: quoted-printable\r\n";
  mail += "\r\n";
  mail += QuotedPrintable(ForwardBody(record));
  return mail;
}

}  // namespace telvane::forward
