#include "platform/system/profile_text.h"

#include "platform/system/charset.h"

namespace telvane::system {
namespace {

using charset::EqualNoCase;

constexpr std::string_view kBlanks = " \t";

// The grammar that reading and writing share. A line is what lies between two LF bytes (or an
// end of the text), less every CR at its end: a file written with CR LF, or with stray CRs
// before its line ends, reads the same as one written with LF, and the line a writer puts back
// reads as the line it read. Section names, keys and values are trimmed of blanks and tabs.
std::string_view LineAt(std::string_view contents, std::size_t start, std::size_t end) {
  std::string_view line = contents.substr(start, end - start);
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The name of a "[section]" line (a missing ']' is forgiven), or nullopt for other lines.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  return Trim(line.substr(0, line.find(']')));
}

// The key of a "key=value" line (a line without '=' is a key without value), or nullopt for
// blank lines, comments and section lines.
std::optional<std::string_view> KeyOf(std::string_view line) {
  const std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
  return Trim(trimmed.substr(0, trimmed.find('=')));
}

std::string ValueOf(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  std::string_view value = Trim(line.substr(equals + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// A value as written: quoted when reading would otherwise lose its blanks or its quotes.
std::string Quoted(std::string_view value) {
  const bool blanks = !value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                                         kBlanks.find(value.back()) != std::string_view::npos);
  const bool quotes = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
  if (!blanks && !quotes) return std::string(value);
  return "\"" + std::string(value) + "\"";
}

void AddOnce(std::vector<std::string>& names, std::string_view name) {
  for (const std::string& known : names) {
    if (EqualNoCase(known, name)) return;
  }
  names.emplace_back(name);
}

}  // namespace

ProfileText::ProfileText(std::string_view contents) {
  if (contents.starts_with("\xEF\xBB\xBF")) {
    bom_ = contents.substr(0, 3);
    contents.remove_prefix(3);
  }
  if (contents.empty()) return;
  if (const std::size_t newline = contents.find('\n'); newline != std::string_view::npos && newline > 0 &&
                                                       contents[newline - 1] == '\r') {
    lineEnd_ = "\r\n";
  }
  finalLineEnd_ = contents.back() == '\n';
  std::size_t start = 0;
  while (start < contents.size()) {
    std::size_t end = contents.find('\n', start);
    if (end == std::string_view::npos) end = contents.size();
    lines_.emplace_back(LineAt(contents, start, end));
    start = end + 1;
  }
}

std::optional<ProfileText::Range> ProfileText::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionOf(lines_[i]);
    if (!name || !EqualNoCase(*name, Trim(section))) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && !SectionOf(lines_[end])) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::size_t> ProfileText::FindKey(const Range& range, std::string_view key) const {
  for (std::size_t i = range.header + 1; i < range.end; ++i) {
    const auto name = KeyOf(lines_[i]);
    if (name && EqualNoCase(*name, Trim(key))) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileText::Value(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto line = FindKey(*range, key);
  if (!line) return std::nullopt;
  return ValueOf(lines_[*line]);
}

std::vector<std::string> ProfileText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const auto range = FindSection(section)) {
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
      if (const auto key = KeyOf(lines_[i]); key && !key->empty()) AddOnce(keys, *key);
    }
  }
  return keys;
}

std::vector<std::string> ProfileText::Sections() const {
  std::vector<std::string> sections;
  for (const std::string& line : lines_) {
    if (const auto name = SectionOf(line)) AddOnce(sections, *name);
  }
  return sections;
}

void ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  const auto range = FindSection(section);
  if (!range) {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(Trim(section)) + "]");
    lines_.push_back(std::string(Trim(key)) + "=" + Quoted(value));
    changed_ = true;
    return;
  }
  if (const auto line = FindKey(*range, key)) {
    // Keep the key as the file spells it; replace what follows.
    std::string updated = std::string(*KeyOf(lines_[*line])) + "=" + Quoted(value);
    if (updated != lines_[*line]) {
      lines_[*line] = std::move(updated);
      changed_ = true;
    }
    return;
  }
  // A new key goes after the section's last key, before any blank lines or comments that
  // separate it from the next section.
  std::size_t at = range->header + 1;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    if (KeyOf(lines_[i])) at = i + 1;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::string(Trim(key)) + "=" + Quoted(value));
  changed_ = true;
}

void ProfileText::DeleteKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return;
  for (std::size_t i = range->end; i-- > range->header + 1;) {
    const auto name = KeyOf(lines_[i]);
    if (name && EqualNoCase(*name, Trim(key))) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      changed_ = true;
    }
  }
}

void ProfileText::DeleteSection(std::string_view section) {
  while (const auto range = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    changed_ = true;
  }
}

std::string ProfileText::Contents() const {
  std::string out = bom_;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i];
    if (i + 1 < lines_.size() || finalLineEnd_ || changed_) out += lineEnd_;
  }
  return out;
}

bool ProfileText::ValidSection(std::string_view section) {
  return !Trim(section).empty() && section.find_first_of("]\r\n") == std::string_view::npos;
}

bool ProfileText::ValidKey(std::string_view key) {
  const std::string_view trimmed = Trim(key);
  return !trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '[' &&
         key.find_first_of("=\r\n") == std::string_view::npos;
}

bool ProfileText::ValidValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace telvane::system
