// Profile files: the reader and the writer must agree on what a line, a section and a key are,
// for every byte sequence. The input is "<section>\0<key>\0<value>\0<file>": the file is read,
// written back unchanged and read again, and the value is set, deleted and its section deleted,
// each followed by a reading of what was written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/profile_text.h"

namespace {

using telvane::system::ProfileText;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Takes the text up to the next NUL (or all that is left) off the front of `input`.
std::string_view Field(std::string_view& input) {
  const std::size_t end = input.find('\0');
  const std::string_view field = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

// Every section, key and value of `a` reads the same in `b`, and `b` holds no others.
void CheckSameMeaning(const ProfileText& a, const ProfileText& b) {
  Check(a.Sections() == b.Sections());
  for (const std::string& section : a.Sections()) {
    Check(a.Keys(section) == b.Keys(section));
    for (const std::string& key : a.Keys(section)) Check(a.Value(section, key) == b.Value(section, key));
  }
}

// What `text` means once written and read again.
ProfileText Reread(const ProfileText& text) { return ProfileText(text.Contents()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string section(Field(input));
  const std::string key(Field(input));
  const std::string value(Field(input));
  const std::string_view file = input;

  const ProfileText read(file);
  CheckSameMeaning(read, Reread(read));
  if (!ProfileText::ValidSection(section) || !ProfileText::ValidKey(key) || !ProfileText::ValidValue(value)) {
    return 0;
  }

  ProfileText written(file);
  written.Set(section, key, value);
  const ProfileText afterSet = Reread(written);
  Check(afterSet.Value(section, key) == value);
  CheckSameMeaning(written, afterSet);
  // Nothing else changed its meaning.
  for (const std::string& other : read.Sections()) {
    for (const std::string& otherKey : read.Keys(other)) {
      if (afterSet.Value(section, key) && ProfileText(std::string("[") + section + "]\n" + key + "=").Value(other, otherKey)) {
        continue;   // the very key that was set
      }
      Check(afterSet.Value(other, otherKey) == read.Value(other, otherKey));
    }
  }

  written.DeleteKey(section, key);
  Check(!Reread(written).Value(section, key));
  written.Set(section, key, value);
  written.DeleteSection(section);
  const ProfileText afterDelete = Reread(written);
  Check(!afterDelete.Value(section, key));
  CheckSameMeaning(written, afterDelete);
  return 0;
}
