// wsprintf and its bounded form.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/system/system.h"

namespace telvane::system {
namespace {

// The classic function's limit on what it stores, NUL included.
constexpr std::size_t kClassicLimit = 1024;

// Writes into a fixed buffer, dropping what does not fit and keeping room for the NUL.
class Output {
 public:
  // size counts the whole buffer, including the byte for the NUL; a size of 0 stores nothing, not
  // even a NUL.
  Output(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {}

  void Put(char c) {
    // One byte is always kept for the NUL; characters that do not fit are dropped and not counted,
    // so with size 4, "hello" stores "hel" and Finish returns 3.
    if (length_ + 1 < size_) buffer_[length_++] = c;
  }
  void Put(std::string_view text) {
    for (char c : text) Put(c);
  }
  void Repeat(char c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
  int Finish() {
    if (size_ > 0) buffer_[length_] = '\0';
    return static_cast<int>(length_);
  }

 private:
  char* buffer_;
  std::size_t size_;
  std::size_t length_ = 0;
};

struct Spec {
  bool left = false;      // '-': pad on the right
  bool zero = false;      // '0': pad numbers with zeros
  bool alternate = false; // '#': 0x before hexadecimal
  int width = 0;
  int precision = -1;     // -1: none
  // Two or more 'l' select 64-bit arguments; a single 'l' and any 'h' leave the argument read as
  // an int.
  int longs = 0;          // number of 'l'
};

// Reads the flags, width, precision and size of a conversion; `p` stops on the type letter.
Spec ParseSpec(const char*& p) {
  Spec spec;
  for (;; ++p) {
    if (*p == '-') spec.left = true;
    else if (*p == '0') spec.zero = true;
    else if (*p == '#') spec.alternate = true;
    else break;
  }
  // Width and precision stop at 4096, so a long run of digits cannot overflow the int.
  for (; *p >= '0' && *p <= '9'; ++p) spec.width = std::min(spec.width * 10 + (*p - '0'), 4096);
  if (*p == '.') {
    spec.precision = 0;
    for (++p; *p >= '0' && *p <= '9'; ++p) spec.precision = std::min(spec.precision * 10 + (*p - '0'), 4096);
  }
  for (; *p == 'l' || *p == 'h'; ++p) {
    if (*p == 'l') ++spec.longs;
  }
  return spec;
}

// Pads `body` (with `prefix` such as "-" or "0x" before it) to the field width.
void PutField(Output& out, const Spec& spec, std::string_view prefix, std::string_view body) {
  const int length = static_cast<int>(prefix.size() + body.size());
  // A field already as wide as the width gets no padding and is never cut.
  const int pad = spec.width > length ? spec.width - length : 0;
  if (spec.left) {
    out.Put(prefix);
    out.Put(body);
    out.Repeat(' ', pad);
  } else if (spec.zero) {
    out.Put(prefix);
    out.Repeat('0', pad);
    out.Put(body);
  } else {
    out.Repeat(' ', pad);
    out.Put(prefix);
    out.Put(body);
  }
}

void PutNumber(Output& out, Spec spec, char type, std::uint64_t magnitude, bool negative) {
  const unsigned base = (type == 'x' || type == 'X') ? 16 : 10;
  const char* digits = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  char text[32];
  int n = 0;
  do {
    // Digits are written backwards from the end of text; 32 places are more than the 20 decimal
    // digits of the largest 64-bit value.
    text[sizeof text - 1 - n++] = digits[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  std::string body(text + sizeof text - n, static_cast<std::size_t>(n));
  if (spec.precision >= 0) {
    // A precision of 0 with the value 0 prints no digits at all, only the padding.
    if (spec.precision == 0 && body == "0") body.clear();
    if (static_cast<int>(body.size()) < spec.precision) body.insert(0, spec.precision - body.size(), '0');
    spec.zero = false;   // a precision replaces zero padding, as in C
  }
  std::string_view prefix = negative ? "-" : "";
  // The "0x" prefix is given only to a nonzero value, so "%#x" of 0 prints "0".
  if (spec.alternate && base == 16 && !body.empty() && body.find_first_not_of('0') != std::string::npos) {
    prefix = type == 'X' ? "0X" : "0x";
  }
  PutField(out, spec, prefix, body);
}

}  // namespace

int FormatStringV(char* buffer, std::size_t size, const char* format, va_list args) {
  Output out(buffer, size);
  if (!buffer || !format) return out.Finish();
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out.Put(*p);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.Put('%');
      continue;
    }
    const Spec spec = ParseSpec(p);
    switch (*p) {
      case 'd':
      case 'i': {
        const std::int64_t value = spec.longs >= 2 ? va_arg(args, long long) : va_arg(args, int);
        const bool negative = value < 0;
        // The negation is done in unsigned arithmetic, so the most negative 64-bit value still
        // gets its exact magnitude.
        const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        PutNumber(out, spec, 'd', magnitude, negative);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        const std::uint64_t value = spec.longs >= 2 ? va_arg(args, unsigned long long) : va_arg(args, unsigned int);
        PutNumber(out, spec, *p, value, false);
        break;
      }
      case 'c': {
        const char c = static_cast<char>(va_arg(args, int));
        // A character argument of 0 ends the whole output there, dropping the rest of the format.
        if (c == '\0') return out.Finish();   // the character 0 ends the text
        PutField(out, spec, "", std::string_view(&c, 1));
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        if (!text) text = "(null)";
        const std::size_t length =
            spec.precision >= 0 ? strnlen(text, static_cast<std::size_t>(spec.precision)) : std::strlen(text);
        Spec field = spec;
        // Strings are padded with blanks even when the '0' flag is given.
        field.zero = false;
        PutField(out, field, "", std::string_view(text, length));
        break;
      }
      // A format ending in '%' or inside an unfinished conversion stops here, before the loop's
      // ++p could step past the terminator.
      case '\0':
        return out.Finish();
      default:
        // An unknown conversion is copied as it stands.
        out.Put(*p);
        break;
    }
  }
  return out.Finish();
}

int FormatString(char* buffer, std::size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = FormatStringV(buffer, size, format, args);
  va_end(args);
  return length;
}

}  // namespace telvane::system

int wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
  // The buffer is taken to hold kClassicLimit bytes, so at most 1023 characters are stored.
  return telvane::system::FormatStringV(buffer, telvane::system::kClassicLimit, format, args);
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  const int length = wvsprintf(buffer, format, args);
  va_end(args);
  return length;
}
