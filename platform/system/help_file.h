// The help file: a plain-text file of topics that the help window shows (see help/README.md for
// the format as authors write it).
//
//   @title ZELK Help            the name of the help file, shown in the window's caption
//   @helponhelp 504             the topic that HELP_HELPONHELP shows
//   @topic 500 Contents         starts a topic: its context number and its title
//   Body text, joined into paragraphs; a blank line ends a paragraph.
//   - a list item; indented lines continue it
//   1. a numbered item, likewise
//   Links: [[501|the keyboard]] or [[501]] (the target's title as the text).
//   ; a comment line
//
// The first topic is the index. Nothing in a file is trusted: the reader is bounded (file size,
// topic count, title length), takes whatever it cannot read as ordinary text, and never fails;
// a file without any topic simply gives an empty list.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace telvane::help {

inline constexpr std::size_t kMaxFileBytes = 1 << 20;   // larger files are refused by WinHelp
inline constexpr std::size_t kMaxTopics = 4096;         // later topics are dropped
inline constexpr std::size_t kMaxTitle = 120;           // longer titles are cut

// A run of text, plain or a link to the topic with context number `link`.
struct Span {
  std::string text;
  std::optional<DWORD> link;
};

inline constexpr char kBullet = '\x95';   // the bullet of code page 1252

struct Paragraph {
  // Empty for running text; a list item's mark: kBullet, or the number of a numbered item
  // ("3.").
  std::string marker;
  std::vector<Span> spans;   // never empty; words separated by single blanks
};

struct Topic {
  std::optional<DWORD> context;   // none for a topic reached only as the index or by Back
  std::string title;
  std::vector<Paragraph> paragraphs;
};

struct HelpFile {
  std::string title;                 // from @title; empty when the file names none
  std::optional<DWORD> helpOnHelp;   // from @helponhelp
  std::vector<Topic> topics;         // in file order; the first is the index

  // The position of the first topic with that context number.
  std::optional<std::size_t> find(DWORD context) const;
};

// Reads a help file's text (code page 1252; UTF-8 is recognised by its byte-order mark or by
// being valid UTF-8 with characters beyond ASCII, and converted). Link texts left empty take
// the title of their target.
HelpFile ParseHelpFile(std::string_view text);

// The layer's own "Using Help" topic, for files that name none.
Topic BuiltinHelpOnHelp();

}  // namespace telvane::help
