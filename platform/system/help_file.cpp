/*
 * Turns the text of a help file into a HelpFile of topics, paragraphs and spans. ParseHelpFile
 * first decodes the bytes: only the first kMaxFileBytes are kept, and UTF-8 is converted to code
 * page 1252. A Reader then walks the lines once, gathering each paragraph's text in pending_ until
 * a blank line, a directive, a list item or the end of the file closes it, and ParseSpans splits
 * that text into plain runs and links. After the last line the Reader first names untitled topics
 * and then fills empty link texts from their targets' titles, so a link can show a generated title
 * such as "Topic 7".
 */
#include "platform/system/help_file.h"

#include <algorithm>

#include "platform/system/system.h"

namespace telvane::help {

namespace {

// The UTF-8 byte-order mark, dropped before conversion.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Valid UTF-8 with at least one character beyond ASCII (plain ASCII reads the same either way).
bool LooksLikeUtf8(std::string_view text) {
  bool wide = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    // The lead byte gives the count of continuation bytes; 0x80-0xC1 and 0xF5 and above never
    // start a valid sequence.
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    // A sequence that would run past the end of the text makes it not UTF-8.
    if (i + extra >= text.size() && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // Only multi-byte sequences set wide, so pure ASCII returns false and is kept byte for byte.
    wide = wide || extra > 0;
    i += extra + 1;
  }
  return wide;
}

std::string Decode(std::string_view raw) {
  raw = raw.substr(0, kMaxFileBytes);
  if (raw.starts_with(kBom)) return system::Utf8ToCp1252(raw.substr(kBom.size()));
  if (LooksLikeUtf8(raw)) return system::Utf8ToCp1252(raw);
  // Anything else is taken to be code page 1252 already.
  return std::string(raw);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Runs of blanks become one blank; the ends are trimmed.
std::string Collapse(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : Trim(s)) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

std::string Cut(std::string_view text, std::size_t size) {
  std::string out = Collapse(text);
  // Cutting can leave a blank at the cut point, which is removed: "ab cd" cut to 3 becomes "ab".
  if (out.size() > size) out.resize(size);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A context number: 1 to 10 decimal digits, at most 4294967295.
std::optional<DWORD> ParseContext(std::string_view s) {
  s = Trim(s);
  // More than 10 characters are refused before the loop, so value cannot overflow; 10 digits can
  // still exceed 4294967295, which the check below catches.
  if (s.empty() || s.size() > 10) return std::nullopt;
  unsigned long long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(value);
}

// Splits a paragraph's text into plain runs and [[n|text]] links. Brackets that do not make a
// link stay as text.
std::vector<Span> ParseSpans(const std::string& text) {
  std::vector<Span> spans;
  std::string plain;
  auto flushPlain = [&] {
    if (!plain.empty()) spans.push_back(Span{std::move(plain), std::nullopt});
    plain.clear();
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find("[[", pos);
    // The "]]" is looked for only after the "[["; with no closing pair, the rest of the text stays
    // plain.
    const std::size_t close = open == std::string::npos ? std::string::npos : text.find("]]", open + 2);
    if (close == std::string::npos) {
      plain.append(text, pos, std::string::npos);
      break;
    }
    const std::string_view inner = std::string_view(text).substr(open + 2, close - open - 2);
    const std::size_t bar = inner.find('|');
    // Without a bar, substr(0, npos) hands the whole inner text over as the number.
    const std::optional<DWORD> target = ParseContext(inner.substr(0, bar));
    // When the part before the bar is not a number, only the "[[" is copied as text and the search
    // resumes after it, so "[[x]] [[5]]" still finds the second link.
    if (!target) {
      plain.append(text, pos, open + 2 - pos);
      pos = open + 2;
      continue;
    }
    plain.append(text, pos, open - pos);
    flushPlain();
    // "[[5]]" gets an empty text, which fillLinkTexts fills later.
    spans.push_back(Span{bar == std::string_view::npos ? std::string() : Collapse(inner.substr(bar + 1)), target});
    pos = close + 2;
  }
  flushPlain();
  return spans;
}

class Reader {
 public:
  HelpFile read(std::string_view text) {
    // Lines end with LF, CR LF or a lone CR.
    std::size_t pos = 0;
    // pos <= size visits a last line without a newline and also an empty text; a final newline
    // yields one extra empty line, which only ends a paragraph.
    while (pos <= text.size()) {
      std::size_t end = text.find_first_of("\r\n", pos);
      if (end == std::string_view::npos) end = text.size();
      line(Clean(text.substr(pos, end - pos)));
      // CR LF counts as one line break, so it does not leave an empty line that would end a
      // paragraph.
      pos = end + (text.substr(end).starts_with("\r\n") ? 2 : 1);
    }
    finishParagraph();
    nameUntitled();
    fillLinkTexts();
    return std::move(file_);
  }

 private:
  // Control characters (tabs, NULs) read as blanks.
  static std::string Clean(std::string_view raw) {
    std::string s(raw);
    for (char& c : s) {
      const auto u = static_cast<unsigned char>(c);
      // Control characters become blanks before trailing blanks are removed, so a line of tabs
      // reads as empty and ends the paragraph.
      if (u < 0x20 || u == 0x7F) c = ' ';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  void line(const std::string& s) {
    if (s.empty()) return finishParagraph();
    // A comment is recognised only in the first column.
    if (s.front() == ';') return;
    // A backslash makes the rest plain text, never a comment, directive or list item, and never
    // counted as indented.
    if (s.front() == '\\') return text(s.substr(1), false);
    // An unknown @word is not a directive and is read as ordinary text.
    if (s.front() == '@' && directive(s)) return;
    const std::string_view body = Trim(s);
    // The list marks are tested after trimming, so an indented "- " also starts an item.
    if (body.starts_with("- ") || body.starts_with("* ")) {
      finishParagraph();
      return startParagraph(body.substr(2), std::string(1, kBullet));
    }
    if (const std::size_t digits = NumberedItem(body)) {
      finishParagraph();
      // The marker keeps the number and its dot, such as "12.", and the item's text starts after
      // the ". ".
      return startParagraph(body.substr(digits + 2), std::string(body.substr(0, digits + 1)));
    }
    text(s, s.front() == ' ');
  }

  void text(std::string_view s, bool indented) {
    if (Trim(s).empty()) return finishParagraph();
    // Running text continues with any line; a list item continues only with an indented line, and
    // anything else starts a new plain paragraph.
    if (open_ && (marker_.empty() || indented)) {
      pending_.push_back(' ');
      pending_.append(s);
      return;
    }
    finishParagraph();
    startParagraph(s, std::string());
  }

  // "12. text": the number of digits of a numbered item's number (at most 3), else 0.
  static std::size_t NumberedItem(std::string_view s) {
    std::size_t digits = 0;
    while (digits < s.size() && digits < 4 && s[digits] >= '0' && s[digits] <= '9') ++digits;
    // The scan above stops at 4 digits, so a number of 4 or more digits is not an item.
    if (digits == 0 || digits > 3 || s.substr(digits, 2) != ". ") return 0;
    return digits;
  }

  bool directive(const std::string& s) {
    const std::size_t blank = s.find(' ');
    std::string word = s.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    // Directive names are matched without regard to case.
    AnsiLowerBuff(word.data(), static_cast<UINT>(word.size()));
    const std::string_view rest = blank == std::string::npos ? std::string_view() : Trim(std::string_view(s).substr(blank));
    if (word == "title") {
      // Only the first @title counts; a later @helponhelp is used only while no earlier one has
      // given a valid number.
      if (file_.title.empty()) file_.title = Cut(rest, kMaxTitle);
    } else if (word == "helponhelp") {
      if (!file_.helpOnHelp) file_.helpOnHelp = ParseContext(rest);
    } else if (word == "topic") {
      startTopic(rest);
    } else {
      return false;
    }
    return true;
  }

  void startTopic(std::string_view rest) {
    finishParagraph();
    // Past kMaxTopics, dropping_ stays set for the rest of the file, so startParagraph discards
    // every later paragraph.
    if (file_.topics.size() >= kMaxTopics) {
      dropping_ = true;
      return;
    }
    Topic t;
    const std::size_t blank = rest.find(' ');
    t.context = ParseContext(rest.substr(0, blank));
    // When the first word is not a number, the topic has no context and the whole rest is its
    // title: "@topic Overview" gives the title "Overview".
    t.title = Cut(t.context ? (blank == std::string_view::npos ? std::string_view() : rest.substr(blank)) : rest, kMaxTitle);
    file_.topics.push_back(std::move(t));
    inTopic_ = true;
  }

  void startParagraph(std::string_view s, std::string marker) {
    if (dropping_) return;
    if (!inTopic_) {
      // Text before the first topic makes the index.
      file_.topics.push_back(Topic{});
      inTopic_ = true;
    }
    open_ = true;
    marker_ = std::move(marker);
    pending_.assign(s);
  }

  void finishParagraph() {
    if (!open_) return;
    open_ = false;
    std::vector<Span> spans = ParseSpans(Collapse(pending_));
    pending_.clear();
    // Paragraphs without spans are not stored, so every stored paragraph has at least one span.
    if (spans.empty()) return;
    // topics.back() exists because startParagraph creates a topic before it opens any paragraph.
    file_.topics.back().paragraphs.push_back(Paragraph{marker_, std::move(spans)});
  }

  void nameUntitled() {
    for (std::size_t i = 0; i < file_.topics.size(); ++i) {
      Topic& t = file_.topics[i];
      if (!t.title.empty()) continue;
      // Context 7 gives "Topic 7"; a context-less first topic gives "Contents".
      if (t.context) t.title = "Topic " + std::to_string(*t.context);
      else if (i == 0) t.title = "Contents";
      else t.title = "Untitled Topic";
    }
  }

  void fillLinkTexts() {
    for (Topic& t : file_.topics) {
      for (Paragraph& p : t.paragraphs) {
        for (Span& span : p.spans) {
          if (!span.link || !span.text.empty()) continue;
          const std::optional<std::size_t> target = file_.find(*span.link);
          // The target is the first topic with that number; an unknown target shows the number
          // itself.
          span.text = target ? file_.topics[*target].title : std::to_string(*span.link);
        }
      }
    }
  }

  HelpFile file_;
  bool inTopic_ = false;
  bool dropping_ = false;   // past kMaxTopics
  bool open_ = false;       // a paragraph is being gathered
  std::string marker_;      // of the paragraph being gathered
  // The paragraph's text gathered so far, its lines joined by blanks; it is collapsed when the
  // paragraph is finished.
  std::string pending_;
};

constexpr std::string_view kBuiltinHelpOnHelp =
    "@topic Using Help\n"
    "The help window shows one topic at a time. Its title is at the top; the text below it "
    "scrolls when it is longer than the window.\n"
    "\n"
    "Words shown underlined and in colour are links to other topics. Click a link to go to its "
    "topic, or press Tab and Shift+Tab to select a link and Enter to follow it.\n"
    "\n"
    "- Up and Down arrows: scroll the text a line at a time.\n"
    "- Page Up and Page Down: scroll a windowful at a time.\n"
    "- Home and End: go to the beginning or the end of the topic.\n"
    "- Backspace or the Back button (Alt+B): return to the topic shown before.\n"
    "- The Index button (Alt+I): show the list of topics of this help file.\n"
    "- Escape or the Close button: close the help window.\n"
    "\n"
    "The help window stays open beside the program; choose another help item in the program to "
    "show another topic in the same window.\n";

}  // namespace

std::optional<std::size_t> HelpFile::find(DWORD context) const {
  for (std::size_t i = 0; i < topics.size(); ++i) {
    if (topics[i].context == context) return i;
  }
  return std::nullopt;
}

HelpFile ParseHelpFile(std::string_view text) { return Reader().read(Decode(text)); }

Topic BuiltinHelpOnHelp() {
  // The fixed text starts with @topic, so front() always exists.
  HelpFile file = ParseHelpFile(kBuiltinHelpOnHelp);
  return std::move(file.topics.front());
}

}  // namespace telvane::help
