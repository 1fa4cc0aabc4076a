// Resource scripts: the text format of dialog templates, accelerator tables and icons, and its
// parser.
//
// A resource script is plain text. The build turns every script into data compiled into the
// program (tools/rcgen) after parsing it with this same parser, so a script that does not parse
// fails the build with "file:line: message"; at run time the module code parses the embedded
// text again into the model below.
//
// Lexical rules
//   - Comments: `// to the end of the line` and `/* ... */`.
//   - Keywords, resource names and symbolic names match without regard to case.
//   - Numbers: decimal (`12`, `-1`) or hexadecimal (`0x2E`).
//   - Strings: "double quoted"; `""` or `\"` is a quote, `\\` a backslash, `\t` `\r` `\n`, and
//     `\xHH` any byte of the ANSI character set. Other bytes above 127 are refused: scripts are
//     ASCII text.
//
// Statements
//   #define NAME expression        a symbolic name for a number (ids, styles, keys)
//   NAME DIALOG x, y, cx, cy        a dialog template (dialog units), followed by options and
//       STYLE expression            its window style, exactly as written (no bits added; CAPTION
//                                   does not add WS_CAPTION). Default: WS_POPUP | WS_BORDER |
//                                   WS_SYSMENU.
//       CAPTION "text"              the dialog's window text
//       FONT points, "face"         the dialog font; without it the system font
//       CLASS "name"                a window class of the program instead of the dialog class
//   BEGIN                           ({ and } are accepted for BEGIN and END)
//       controls, one a line:
//       CONTROL "text", id, class, style, x, y, cx, cy
//           class is a name or a string (BUTTON, EDIT, STATIC, LISTBOX, COMBOBOX, SCROLLBAR or
//           a registered class); the style gets WS_CHILD | WS_VISIBLE added.
//       LTEXT|CTEXT|RTEXT|PUSHBUTTON|DEFPUSHBUTTON|CHECKBOX|AUTOCHECKBOX|RADIOBUTTON|GROUPBOX
//           "text", id, x, y, cx, cy [, style]
//       EDITTEXT|LISTBOX|COMBOBOX|SCROLLBAR id, x, y, cx, cy [, style]
//       ICON "icon name", id, x, y [, cx, cy [, style]]
//           Shorthands have a class and default style (see ControlKinds in the .cpp; LTEXT is
//           SS_LEFT | WS_GROUP, PUSHBUTTON is BS_PUSHBUTTON | WS_TABSTOP, ...); a style given
//           is OR-ed onto the default, and `NOT X` takes bits away.
//   END
//   NAME ACCELERATORS
//   BEGIN
//       event, id [, VIRTKEY] [, ASCII] [, ALT] [, SHIFT] [, CONTROL] [, NOINVERT]
//           event: "x" a character key (case matters: "h" and "H" are two keys), "^x" the
//           control character of x, a number, or VK_xxx (which needs VIRTKEY). SHIFT and
//           CONTROL apply to VIRTKEY entries only; a character with ALT is matched on the
//           Alt+character message.
//   END
//   NAME ICON "file.png"            an icon drawn from a PNG file, relative to the script
//
// Expressions: terms joined by `|`; a term is a number, a symbolic name (the API's WS_, DS_,
// SS_, BS_, ES_, LBS_, CBS_, SBS_ and VK_ constants, IDOK to IDNO, or a #define), `NOT term`, or
// `( expression )`.
//
// A resource named by a number (`100 DIALOG ...`) is found by that number
// (MAKEINTRESOURCE-style lookups); its name is "#100".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

namespace telvane::dialogs {

// A fault in a script: the message reads "file:line: what is wrong".
class ResourceScriptError : public std::runtime_error {
 public:
  ResourceScriptError(const std::string& file, int line, const std::string& what);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }   // without file and line

 private:
  std::string file_;
  std::string message_;
  int line_;
};

struct ControlTemplate {
  std::string text;        // window text (or the icon name of an SS_ICON static)
  int id = 0;              // -1 for controls that need no id
  std::string className;   // as written; class names match without regard to case
  DWORD style = 0;         // includes WS_CHILD | WS_VISIBLE unless taken away with NOT
  int x = 0, y = 0, cx = 0, cy = 0;   // dialog units, relative to the dialog's client area
  int line = 0;            // where it stands in its script
};

struct DialogTemplate {
  std::string name;          // as written; looked up without regard to case
  int x = 0, y = 0, cx = 0, cy = 0;   // dialog units
  DWORD style = 0;
  std::string caption;
  std::string className;     // empty: the dialog class
  int pointSize = 0;         // 0: the system font
  std::string faceName;
  std::vector<ControlTemplate> controls;   // in template order, which is the tab order
};

struct AcceleratorTable {
  std::string name;
  std::vector<ACCEL> entries;   // in script order; the first match wins
};

struct IconResource {
  std::string name;
  std::string file;   // relative to the script's folder
  int line = 0;
};

struct ResourceScript {
  std::string file;
  std::vector<DialogTemplate> dialogs;
  std::vector<AcceleratorTable> accelerators;
  std::vector<IconResource> icons;
};

// Parses one script; `file` names it in error messages. Throws ResourceScriptError.
ResourceScript ParseResourceScript(std::string_view text, const std::string& file);

// Compares resource names the way lookups do: ASCII letters without regard to case.
bool SameResourceName(std::string_view a, std::string_view b);

}  // namespace telvane::dialogs
