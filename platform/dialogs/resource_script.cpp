/*
 * Turns the text of one resource script into a ResourceScript model in two passes. A Lexer cuts
 * the whole text into tokens, each tagged with the line it starts on and ending in a single End
 * token. A Parser then walks that vector one statement at a time, filling in dialogs, accelerator
 * tables and icons. #define values live only in the parser's map and are looked up before the API
 * constants whenever a name appears in an expression. Every fault throws ResourceScriptError with
 * file and line, so parsing stops at the first error and no partial model is returned.
 */
#include "platform/dialogs/resource_script.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

#include "platform/dialogs/resource_names.h"

namespace telvane::dialogs {

// The stored message leaves out the prefix, while what() reads "file:line: what", for example
// "zelk.rc:12: missing END".
ResourceScriptError::ResourceScriptError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + what), file_(file), message_(what), line_(line) {}

bool SameResourceName(std::string_view a, std::string_view b) {
  // Names of different lengths never match. Otherwise the names are compared byte by byte after
  // toupper. The cast to unsigned char is needed because passing a negative char to toupper is
  // undefined.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------------------------

enum class TokenKind { Name, Number, String, Punct, Define, End };

struct Token {
  // Defaults to End, so a Token that is never filled in reads as the end of input.
  TokenKind kind = TokenKind::End;
  std::string text;   // name, string contents, punctuation, or the number's spelling
  // Set only for Number tokens, already signed: "-0x10" gives -16.
  long long number = 0;
  int line = 0;
};

std::string UpperAscii(std::string_view s) {
  // Used for #define keys, duplicate-name keys and the directive word, which is how those ignore
  // case.
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

class Lexer {
 public:
  Lexer(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  std::vector<Token> run() {
    // The loop always ends by pushing one End token. The Parser's peek and next depend on it being
    // the last element.
    std::vector<Token> tokens;
    for (;;) {
      skipSpaceAndComments();
      Token t;
      t.line = line_;
      // The End token takes the line reached after trailing blank lines and comments, so "missing
      // END" points at the end of the file.
      if (pos_ >= text_.size()) {
        tokens.push_back(t);
        return tokens;
      }
      char c = text_[pos_];
      if (c == '#') {
        readDirective(t);
      } else if (c == '"') {
        t.kind = TokenKind::String;
        t.text = readString();
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '-' && pos_ + 1 < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])))) {
        readNumber(t);
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        t.kind = TokenKind::Name;
        std::size_t start = pos_;
        // Reads a letter or '_' followed by letters, digits and underscores, so "VK_DELETE" is one
        // token. The case is kept as written, and matching ignores it later.
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
          ++pos_;
        t.text = std::string(text_.substr(start, pos_ - start));
      } else if (c == ',' || c == '|' || c == '{' || c == '}' || c == '(' || c == ')') {
        t.kind = TokenKind::Punct;
        t.text = std::string(1, c);
        ++pos_;
      } else {
        fail(std::string("unexpected character '") + printable(c) + "'");
      }
      tokens.push_back(std::move(t));
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what) const { throw ResourceScriptError(file_, line_, what); }

  static std::string printable(char c) {
    // Printable ASCII is shown as is. Other bytes are shown as \xHH, so byte 0x80 reads "\x80"; 8
    // chars hold the four characters and the terminator.
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) return std::string(1, c);
    std::array<char, 8> buf{};
    std::snprintf(buf.data(), buf.size(), "\\x%02X", static_cast<unsigned char>(c));
    return buf.data();
  }

  void skipSpaceAndComments() {
    // Every newline bumps line_, including newlines inside block comments, so token lines stay
    // exact. A line comment stops before its newline, and the next pass of the loop counts it.
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (text_.substr(pos_, 2) == "//") {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else if (text_.substr(pos_, 2) == "/*") {
        // An unclosed block comment is reported at the line where it opened, not at the end of the
        // file.
        int startLine = line_;
        pos_ += 2;
        while (pos_ < text_.size() && text_.substr(pos_, 2) != "*/") {
          if (text_[pos_] == '\n') ++line_;
          ++pos_;
        }
        if (pos_ >= text_.size()) throw ResourceScriptError(file_, startLine, "comment is not closed");
        pos_ += 2;
      } else {
        return;
      }
    }
  }

  // `#define NAME` becomes a Define token; the rest of its line is lexed as ordinary tokens and
  // the parser reads the value up to the next line.
  void readDirective(Token& t) {
    // Skips '#' and reads letters only, in any case, so "#define" and "#DEFINE" both pass. A bare
    // '#' gives an empty word and fails as unknown directive '#'.
    ++pos_;
    std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::string word = UpperAscii(text_.substr(start, pos_ - start));
    if (word != "DEFINE") fail("unknown directive '#" + std::string(text_.substr(start, pos_ - start)) + "'");
    t.kind = TokenKind::Define;
  }

  void readNumber(Token& t) {
    t.kind = TokenKind::Number;
    std::size_t start = pos_;
    bool negative = text_[pos_] == '-';
    if (negative) ++pos_;
    int base = 10;
    // from_chars does not take a "0x" prefix, so it is stepped over here and the base is set
    // instead.
    if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
      base = 16;
      pos_ += 2;
    }
    std::size_t digits = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    t.text = std::string(text_.substr(start, pos_ - start));
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(text_.data() + digits, text_.data() + pos_, value, base);
    // The value must fit 32 bits: "0xFFFFFFFF" passes, "0x100000000" fails. The whole spelling
    // must also parse, so "0x1G" fails.
    if (ec != std::errc() || end != text_.data() + pos_ || digits == pos_ || value > 0xFFFFFFFFull)
      fail("bad number '" + t.text + "'");
    t.number = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
  }

  std::string readString() {
    // Starts past the opening quote. A string may not run past the end of its line.
    ++pos_;
    std::string out;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') fail("string is not closed");
      char c = text_[pos_++];
      if (c == '"') {
        // A doubled quote inside a string stands for one quote: "a""b" gives a"b.
        if (pos_ < text_.size() && text_[pos_] == '"') {
          out += '"';
          ++pos_;
          continue;
        }
        return out;
      }
      if (static_cast<unsigned char>(c) >= 0x80) fail("non-ASCII byte in a string (write it as \\xHH)");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) fail("string is not closed");
      char e = text_[pos_++];
      switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
          unsigned value = 0;
          // Exactly two hex digits are required, and the range is clipped at the end of the text.
          // For "\x4" followed by the closing quote, from_chars stops after "4", so end differs
          // from pos_ + 2 and the escape fails.
          auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + std::min(pos_ + 2, text_.size()), value, 16);
          if (ec != std::errc() || end != text_.data() + pos_ + 2 || value == 0) fail("bad \\x escape (two hexadecimal digits, not 00)");
          pos_ += 2;
          out += static_cast<char>(value);
          break;
        }
        default: fail(std::string("unknown escape '\\") + printable(e) + "'");
      }
    }
  }

  std::string_view text_;
  // A reference: the caller's string must outlive the Lexer, which ParseResourceScript's parameter
  // does for the length of the call.
  const std::string& file_;
  std::size_t pos_ = 0;
  // Lines count from 1.
  int line_ = 1;
};

// ---------------------------------------------------------------------------------------------
// Controls: the shorthand statements and their classes and default styles
// ---------------------------------------------------------------------------------------------

struct ControlKind {
  // Matched against the statement keyword without regard to case.
  std::string_view keyword;
  std::string_view className;
  // The default style. control() ORs it onto kChild before any style the script gives.
  DWORD style;
  // True when the statement starts with a quoted text before the id.
  bool hasText;
};

// The base of every control's style. A script can remove these bits only with NOT.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// ICON is told apart in control() by the pair STATIC and SS_ICON, because its syntax takes an
// optional size.
constexpr std::array kControlKinds{
    ControlKind{"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    ControlKind{"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    ControlKind{"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    ControlKind{"ICON", "STATIC", SS_ICON, true},
    ControlKind{"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    ControlKind{"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    ControlKind{"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    ControlKind{"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    ControlKind{"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON, true},
    ControlKind{"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    ControlKind{"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    ControlKind{"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    ControlKind{"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
    ControlKind{"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
};

const ControlKind* FindControlKind(std::string_view keyword) {
  for (const ControlKind& k : kControlKinds) {
    if (SameResourceName(k.keyword, keyword)) return &k;
  }
  return nullptr;
}

// A style expression's value: bits set and bits taken away with NOT.
struct Bits {
  DWORD set = 0;
  DWORD cleared = 0;
  // Cleared bits win over set bits: with base kChild, "WS_BORDER | NOT WS_VISIBLE" gives WS_CHILD
  // | WS_BORDER.
  DWORD apply(DWORD base) const { return (base | set) & ~cleared; }
};

// ---------------------------------------------------------------------------------------------
// Parser
// ---------------------------------------------------------------------------------------------

class Parser {
 public:
  // The tokens must end with the End token that Lexer::run appends. file_ is kept by reference, as
  // in the Lexer.
  Parser(std::vector<Token> tokens, const std::string& file) : tokens_(std::move(tokens)), file_(file) {
    script_.file = file;
  }

  ResourceScript run() {
    while (peek().kind != TokenKind::End) statement();
    return std::move(script_);
  }

 private:
  // Clamps to the last token, which is End, so looking ahead past the end keeps returning End.
  const Token& peek(std::size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  const Token& next() {
    const Token& t = tokens_[pos_];
    // Never moves past the last token, so repeated reads at the end return End instead of reading
    // out of range.
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  [[noreturn]] void fail(const Token& at, const std::string& what) const {
    throw ResourceScriptError(file_, at.line, what);
  }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::End: return "the end of the file";
      case TokenKind::String: return "\"" + t.text + "\"";
      case TokenKind::Define: return "#define";
      default: return "'" + t.text + "'";
    }
  }
  bool isPunct(const Token& t, char c) const { return t.kind == TokenKind::Punct && t.text.size() == 1 && t.text[0] == c; }
  bool isWord(const Token& t, std::string_view w) const { return t.kind == TokenKind::Name && SameResourceName(t.text, w); }

  void expectPunct(char c, std::string_view after) {
    const Token& t = next();
    if (!isPunct(t, c)) fail(t, std::string("expected '") + c + "' after " + std::string(after) + ", found " + describe(t));
  }
  std::string expectString(std::string_view what) {
    const Token& t = next();
    if (t.kind != TokenKind::String) fail(t, "expected " + std::string(what) + " (a quoted string), found " + describe(t));
    return t.text;
  }
  int expectInt(std::string_view what) {
    const Token& at = peek();
    Bits b = expression(what);
    // The error points at the first token of the expression.
    if (b.cleared != 0) fail(at, std::string(what) + " cannot use NOT");
    // The 32 bits are read as signed, so both "-1" and "0xFFFFFFFF" give -1.
    return static_cast<int>(static_cast<std::int32_t>(b.set));
  }
  bool acceptComma() {
    if (!isPunct(peek(), ',')) return false;
    next();
    return true;
  }

  // expression := term ('|' term)*
  Bits expression(std::string_view what) {
    // Terms are combined left to right, and both the set masks and the cleared masks accumulate.
    Bits b = term(what);
    while (isPunct(peek(), '|')) {
      next();
      Bits more = term(what);
      b.set |= more.set;
      b.cleared |= more.cleared;
    }
    return b;
  }

  Bits term(std::string_view what) {
    const Token& t = next();
    // The cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
    if (t.kind == TokenKind::Number) return Bits{static_cast<DWORD>(t.number), 0};
    if (isPunct(t, '(')) {
      Bits b = expression(what);
      expectPunct(')', "an expression");
      return b;
    }
    if (isWord(t, "NOT")) {
      // NOT moves the term's set bits into the cleared mask.
      Bits b = term(what);
      return Bits{0, b.set};
    }
    if (t.kind == TokenKind::Name) {
      // A name with no value fails at once, so a #define must come before its first use.
      if (auto v = lookupSymbol(t.text)) return Bits{*v, 0};
      fail(t, "unknown name '" + t.text + "' in " + std::string(what));
    }
    fail(t, "expected " + std::string(what) + ", found " + describe(t));
  }

  std::optional<DWORD> lookupSymbol(std::string_view name) const {
    // Script defines are searched first and then the API constants. define() refuses API names, so
    // the two cannot disagree.
    auto it = defines_.find(UpperAscii(name));
    if (it != defines_.end()) return it->second;
    return LookupApiConstant(name);
  }

  void statement() {
    const Token& first = next();
    if (first.kind == TokenKind::Define) return define(first);
    if (first.kind != TokenKind::Name && first.kind != TokenKind::Number)
      fail(first, "expected a resource name or #define, found " + describe(first));
    // A numeric resource name becomes "#n": "100 DIALOG" is stored as "#100", the key that
    // MAKEINTRESOURCE(100) lookups use.
    std::string name = first.kind == TokenKind::Number ? "#" + std::to_string(first.number) : first.text;
    const Token& kind = next();
    if (isWord(kind, "DIALOG")) return dialog(first, std::move(name));
    if (isWord(kind, "ACCELERATORS")) return accelerators(first, std::move(name));
    if (isWord(kind, "ICON")) return icon(first, std::move(name));
    fail(kind, "expected DIALOG, ACCELERATORS or ICON after '" + name + "', found " + describe(kind));
  }

  void define(const Token& at) {
    const Token& name = next();
    // The name and the start of the value must be on the #define's own line.
    if (name.kind != TokenKind::Name || name.line != at.line) fail(at, "#define needs a name");
    if (LookupApiConstant(name.text)) fail(name, "'" + name.text + "' is a name of the API and cannot be redefined");
    if (peek().line != at.line) fail(name, "#define " + name.text + " needs a value on the same line");
    Bits b = expression("the value of " + name.text);
    if (b.cleared != 0) fail(name, "a #define cannot use NOT");
    // The key is upper-cased, so "#define idc_a 5" is used as IDC_A, and redefining it in another
    // case is refused as a duplicate.
    if (!defines_.emplace(UpperAscii(name.text), b.set).second) fail(name, "'" + name.text + "' is defined twice");
  }

  void checkUnique(const Token& at, std::string_view kind, std::string_view name) {
    // The key joins kind and upper-cased name, so a dialog and an icon may share a name, but
    // dialogs "Main" and "MAIN" clash. The map keeps the first line for the message.
    std::string key = std::string(kind) + ":" + UpperAscii(name);
    if (!names_.insert({key, at.line}).second)
      fail(at, std::string(kind) + " '" + std::string(name) + "' is defined twice (first on line " +
                   std::to_string(names_[key]) + ")");
  }

  void beginBlock(std::string_view owner) {
    const Token& t = next();
    // BEGIN and '{' are interchangeable, and so are END and '}', so BEGIN ... } is accepted.
    if (!isWord(t, "BEGIN") && !isPunct(t, '{'))
      fail(t, "expected BEGIN after " + std::string(owner) + ", found " + describe(t));
  }
  bool atBlockEnd() {
    const Token& t = peek();
    // Consumes the closing END.
    if (isWord(t, "END") || isPunct(t, '}')) {
      next();
      return true;
    }
    if (t.kind == TokenKind::End) fail(t, "missing END");
    return false;
  }

  // ---- DIALOG ----

  void dialog(const Token& at, std::string name) {
    // The default style is set before the options. Position may be negative; only the size is
    // checked.
    checkUnique(at, "dialog", name);
    DialogTemplate d;
    d.name = std::move(name);
    d.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
    d.x = expectInt("x");
    expectPunct(',', "x");
    d.y = expectInt("y");
    expectPunct(',', "y");
    d.cx = expectInt("width");
    expectPunct(',', "width");
    d.cy = expectInt("height");
    if (d.cx < 0 || d.cy < 0) fail(at, "dialog '" + d.name + "' has a negative size");
    // Options may come in any order and may repeat; the last one of a kind wins.
    for (;;) {
      const Token& opt = peek();
      if (isWord(opt, "STYLE")) {
        next();
        // apply(0) gives exactly the set bits: STYLE replaces the default outright, and NOT has
        // nothing to clear here.
        d.style = expression("STYLE").apply(0);
      } else if (isWord(opt, "CAPTION")) {
        next();
        d.caption = expectString("the caption");
      } else if (isWord(opt, "FONT")) {
        next();
        d.pointSize = expectInt("the point size");
        expectPunct(',', "the point size");
        d.faceName = expectString("the face name");
        // Checked after the face name is read, so the error line is the FONT token's.
        if (d.pointSize <= 0) fail(opt, "the point size must be positive");
      } else if (isWord(opt, "CLASS")) {
        next();
        const Token& c = next();
        if (c.kind != TokenKind::String && c.kind != TokenKind::Name) fail(c, "expected a class name after CLASS");
        d.className = c.text;
      } else {
        break;
      }
    }
    beginBlock("dialog '" + d.name + "'");
    while (!atBlockEnd()) d.controls.push_back(control());
    script_.dialogs.push_back(std::move(d));
  }

  ControlTemplate control() {
    const Token& kw = next();
    ControlTemplate c;
    // Kept so the model can name the control's script line.
    c.line = kw.line;
    if (isWord(kw, "CONTROL")) {
      c.text = expectString("the control's text");
      expectPunct(',', "the text");
      c.id = expectInt("the control id");
      expectPunct(',', "the id");
      const Token& cls = next();
      if (cls.kind != TokenKind::String && cls.kind != TokenKind::Name) fail(cls, "expected a class name, found " + describe(cls));
      c.className = cls.text;
      expectPunct(',', "the class");
      // The generic form ORs its style onto kChild. It has no default beyond that.
      c.style = expression("the style").apply(kChild);
      expectPunct(',', "the style");
      rectangle(c);
      return c;
    }
    // A Number token can never be a keyword, so it falls to the error below.
    const ControlKind* kind = kw.kind == TokenKind::Name ? FindControlKind(kw.text) : nullptr;
    if (!kind) fail(kw, "expected a control statement or END, found " + describe(kw));
    c.className = std::string(kind->className);
    if (kind->hasText) {
      c.text = expectString("the control's text");
      expectPunct(',', "the text");
    }
    c.id = expectInt("the control id");
    expectPunct(',', "the id");
    DWORD style = kChild | kind->style;
    if (kind->className == "STATIC" && kind->style == SS_ICON) {
      // ICON "name", id, x, y [, cx, cy [, style]]: the size comes from the icon when omitted.
      c.x = expectInt("x");
      expectPunct(',', "x");
      c.y = expectInt("y");
      if (acceptComma()) {
        c.cx = expectInt("width");
        expectPunct(',', "width");
        c.cy = expectInt("height");
        // A style is accepted only after an explicit width and height.
        if (acceptComma()) style = expression("the style").apply(style);
      }
    } else {
      rectangle(c);
      if (acceptComma()) style = expression("the style").apply(style);
    }
    c.style = style;
    return c;
  }

  void rectangle(ControlTemplate& c) {
    c.x = expectInt("x");
    expectPunct(',', "x");
    c.y = expectInt("y");
    expectPunct(',', "y");
    c.cx = expectInt("width");
    expectPunct(',', "width");
    c.cy = expectInt("height");
    // Reported at the control's keyword line rather than at the height token.
    if (c.cx < 0 || c.cy < 0) throw ResourceScriptError(file_, c.line, "control has a negative size");
  }

  // ---- ACCELERATORS ----

  void accelerators(const Token& at, std::string name) {
    // Entries keep script order, which the header gives as the order in which matches are tried.
    checkUnique(at, "accelerator table", name);
    AcceleratorTable table;
    table.name = std::move(name);
    beginBlock("accelerator table '" + table.name + "'");
    while (!atBlockEnd()) table.entries.push_back(accelerator());
    script_.accelerators.push_back(std::move(table));
  }

  ACCEL accelerator() {
    const Token& event = next();
    enum class Event { Character, Number, VirtualKeyName } kind;
    long long key = 0;
    // Examples: "a" gives 97, and "^c" gives 'C' - '@' = 3.
    if (event.kind == TokenKind::String) {
      kind = Event::Character;
      const std::string& s = event.text;
      if (s.size() == 1) {
        key = static_cast<unsigned char>(s[0]);
      } else if (s.size() == 2 && s[0] == '^') {
        char up = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        if (up < '@' || up > '_') fail(event, "'^" + s.substr(1) + "' is not a control character");
        // "^@" gives 0, which the range check below refuses.
        key = up - '@';
      } else {
        fail(event, "an accelerator key is one character or ^ and a character, not \"" + s + "\"");
      }
    } else if (event.kind == TokenKind::Number) {
      kind = Event::Number;
      key = event.number;
    } else if (event.kind == TokenKind::Name) {
      auto v = lookupSymbol(event.text);
      if (!v) fail(event, "unknown key '" + event.text + "'");
      // VK_ names must carry VIRTKEY. #define names and other constants count as plain numbers.
      kind = IsVirtualKeyName(event.text) ? Event::VirtualKeyName : Event::Number;
      key = *v;
    } else {
      fail(event, "expected an accelerator key or END, found " + describe(event));
    }
    // Keys must lie in 1..0xFFFF, so key 0 and negative numbers fail.
    if (key <= 0 || key > 0xFFFF) fail(event, "accelerator key out of range");
    expectPunct(',', "the key");
    ACCEL a;
    int cmd = expectInt("the command id");
    if (cmd < 0 || cmd > 0xFFFF) fail(event, "command id out of range");
    a.cmd = static_cast<WORD>(cmd);
    bool ascii = false;
    // Flags may come in any order and may repeat.
    while (acceptComma()) {
      const Token& flag = next();
      if (isWord(flag, "VIRTKEY")) a.fVirt |= FVIRTKEY;
      else if (isWord(flag, "ASCII")) ascii = true;
      else if (isWord(flag, "ALT")) a.fVirt |= FALT;
      else if (isWord(flag, "SHIFT")) a.fVirt |= FSHIFT;
      else if (isWord(flag, "CONTROL")) a.fVirt |= FCONTROL;
      else if (isWord(flag, "NOINVERT")) a.fVirt |= FNOINVERT;
      else fail(flag, "unknown accelerator flag " + describe(flag));
    }
    bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
    if (virtualKey && ascii) fail(event, "an accelerator cannot be both VIRTKEY and ASCII");
    if (kind == Event::VirtualKeyName && !virtualKey) fail(event, event.text + " needs the VIRTKEY flag");
    // ALT alone is allowed without VIRTKEY, but SHIFT and CONTROL are not.
    if (!virtualKey && (a.fVirt & (FSHIFT | FCONTROL)))
      fail(event, "SHIFT and CONTROL apply to VIRTKEY accelerators only");
    if (virtualKey && kind == Event::Character) {
      if (event.text[0] == '^') fail(event, "a VIRTKEY accelerator names a key, not a control character");
      // A character used as a VIRTKEY is upper-cased, so "a", VIRTKEY gives 65, the virtual-key
      // code of the A key.
      key = std::toupper(static_cast<int>(key));
    }
    a.key = static_cast<WORD>(key);
    return a;
  }

  // ---- ICON ----

  void icon(const Token& at, std::string name) {
    checkUnique(at, "icon", name);
    IconResource i;
    i.name = std::move(name);
    i.line = at.line;
    i.file = expectString("the icon's file name");
    // Checked before indexing i.file[0] below.
    if (i.file.empty()) fail(at, "icon '" + i.name + "' needs a file name");
    // Any ".." substring is refused, even "a..b.png", and so is a leading '/'; "icons/app.png"
    // passes.
    if (i.file.find("..") != std::string::npos || i.file[0] == '/')
      fail(at, "icon file '" + i.file + "' must lie in the script's folder or below it");
    script_.icons.push_back(std::move(i));
  }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  const std::string& file_;
  ResourceScript script_;
  // Keys are upper-cased names.
  std::map<std::string, DWORD> defines_;
  // Maps "kind:NAME" to the line of the first definition.
  std::map<std::string, int> names_;
};

}  // namespace

ResourceScript ParseResourceScript(std::string_view text, const std::string& file) {
  // The Lexer reads the whole text before parsing begins, so a lexical error anywhere is reported
  // ahead of a syntax error on an earlier line.
  return Parser(Lexer(text, file).run(), file).run();
}

}  // namespace telvane::dialogs
