/*
 * Implements the EDIT window class. A per-window EditState owns an EditText buffer, the font
 * metrics, the scroll position, and the focus and caret-blink state, and EditProc routes each
 * message to a handler that changes that state. User edits go through ReplaceSelection or
 * DeleteSelection. These filter and limit the input, change the EditText, rebuild its lines with
 * Relayout, scroll the caret into view, and then send EN_UPDATE and EN_CHANGE to the parent.
 * Painting and hit testing share PointOfChar and CharAtPoint, which map between text positions and
 * client coordinates through the layout's lines, firstLine, xOffset and alignment. The layout must
 * be rebuilt after any change to the text, the width, the font or the password character, because
 * every line lookup reads it.
 */
#include "platform/controls/Edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/controls/EditText.h"
#include "platform/controls/builtin_classes.h"
#include "platform/controls/control_util.h"
#include "platform/controls/paint.h"
#include "platform/display/clipboard.h"
#include "platform/gdi/gdi.h"
#include "platform/system/charset.h"
#include "platform/system/system.h"

namespace telvane::controls {

namespace {

constexpr int kMargin = 1;   // pixels left free at each side of the text for the caret

// The caret blinks on the layer's own timer while the field has the focus; any change shows it
// steadily again for a whole period, so it never vanishes under the typing.
constexpr UINT kCaretTimer = 0xCA7E;
constexpr UINT kCaretBlinkMs = 530;

// Per-window state, installed by OnCreate and fetched with State. The window owns it, so it is
// gone once the window is destroyed, and handlers that notify the parent check State again before
// going on.
struct EditState final : core::WindowState {
  explicit EditState(bool multiLine) : text(multiLine) {}

  EditText text;
  CharWidths widths{};
  // Holds this default height only until MeasureFont reads the selected font's metrics; it is also
  // the divisor for every line/pixel conversion.
  int lineHeight = 16;
  HFONT font = nullptr;
  std::size_t firstLine = 0;   // first visible line
  int xOffset = 0;             // pixels scrolled horizontally
  bool focused = false;
  bool caretOn = true;         // the blinking caret's phase while focused
  bool selecting = false;      // the mouse is extending the selection
  bool modified = false;
  char passwordChar = '*';
};

// Returns null before WM_CREATE has installed the state, and after it is gone; EditProc sends such
// messages to DefWindowProc.
EditState* State(HWND hwnd) { return StateOf<EditState>(hwnd); }

bool IsMultiLine(HWND hwnd) { return (StyleOf(hwnd) & ES_MULTILINE) != 0; }
bool IsReadOnly(HWND hwnd) { return (StyleOf(hwnd) & ES_READONLY) != 0; }
// Masking applies only to single-line fields with ES_PASSWORD and a nonzero character, so
// EM_SETPASSWORDCHAR with zero shows the real text again.
bool IsPassword(HWND hwnd, const EditState& s) {
  return !s.text.multiLine() && (StyleOf(hwnd) & ES_PASSWORD) && s.passwordChar != 0;
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

RECT FormatRect(HWND hwnd) {
  // Narrows the client area by kMargin on each side; the right edge never goes below the left, so
  // FormatWidth is never negative. Example: a 100-pixel client gives a 98-pixel format width.
  RECT rc;
  GetClientRect(hwnd, &rc);
  rc.left += kMargin;
  rc.right = std::max(rc.left, static_cast<int>(rc.right) - kMargin);
  return rc;
}

int FormatWidth(HWND hwnd) {
  const RECT r = FormatRect(hwnd);
  return r.right - r.left;
}

std::size_t VisibleLines(HWND hwnd, const EditState& s) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Counts only whole lines and never fewer than one. Example: a 50-pixel client with 16-pixel
  // lines gives 3.
  return static_cast<std::size_t>(std::max(1, static_cast<int>(rc.bottom - rc.top) / s.lineHeight));
}

// The widths the layout uses: every character counts as the password character when masked.
CharWidths EffectiveWidths(HWND hwnd, const EditState& s) {
  if (!IsPassword(hwnd, s)) return s.widths;
  // Every entry, narrow and wide, gets the masking character's width, so any index into this table
  // gives the same value.
  CharWidths masked;
  const int width = s.widths[static_cast<unsigned char>(s.passwordChar)];
  masked.fill(width);
  masked.wide = [width](char32_t) { return width; };
  return masked;
}

int TextWidthIn(HWND hwnd, HFONT font, std::string_view text) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return 0;
  int width = 0;
  {
    FontSelection selection(hdc, font);
    // The low word of the extent is taken as the string's width in pixels.
    width = LOWORD(GetTextExtent(hdc, text.data(), static_cast<int>(text.size())));
  }
  ReleaseDC(hwnd, hdc);
  return width;
}

void MeasureFont(HWND hwnd, EditState& s) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  {
    FontSelection font(hdc, s.font);
    TEXTMETRIC tm;
    if (GetTextMetrics(hdc, &tm) && tm.tmHeight > 0) s.lineHeight = tm.tmHeight;
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      // Carriage return and line feed get zero width, so a hard break adds nothing to a line's
      // measured width.
      s.widths[static_cast<std::size_t>(c)] = (ch == '\r' || ch == '\n') ? 0 : LOWORD(GetTextExtent(hdc, &ch, 1));
    }
  }
  ReleaseDC(hwnd, hdc);
  // Characters in their wide form are rare (they come only from outside, never from the
  // keyboard): each is measured when first met.
  s.widths.wide = [hwnd, font = s.font, known = std::make_shared<std::map<char32_t, int>>()](char32_t cp) {
    auto [found, added] = known->try_emplace(cp);
    if (added) {
      std::string form;
      system::AppendWideChar(form, cp);
      found->second = TextWidthIn(hwnd, font, form);
    }
    return found->second;
  };
}

// Only multi-line fields without horizontal scrolling wrap; a multi-line ES_AUTOHSCROLL field
// keeps each hard line whole and scrolls sideways instead.
bool Wraps(HWND hwnd) { return IsMultiLine(hwnd) && !(StyleOf(hwnd) & ES_AUTOHSCROLL); }

void Relayout(HWND hwnd, EditState& s) {
  // Uses the masked widths when masking is on, so soft breaks and fitting match what is drawn.
  s.text.layout(EffectiveWidths(hwnd, s), FormatWidth(hwnd), Wraps(hwnd));
}

int LineWidth(HWND hwnd, const EditState& s, std::size_t line) {
  const EditLine& l = s.text.lines()[line];
  return s.text.width(EffectiveWidths(hwnd, s), l.start, l.length);
}

int AlignOffset(HWND hwnd, const EditState& s, std::size_t line) {
  const DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
  // Single-line fields always start at the left. Example: with a 200-pixel format width and a
  // 120-pixel line, ES_CENTER gives 40 and ES_RIGHT gives 80.
  if (align == ES_LEFT || !s.text.multiLine()) return 0;
  const int free = FormatWidth(hwnd) - LineWidth(hwnd, s, line);
  return align == ES_CENTER ? free / 2 : free;
}

// Client coordinates of the caret position `pos` (top of its line).
POINT PointOfChar(HWND hwnd, const EditState& s, std::size_t pos) {
  const std::size_t line = s.text.lineFromChar(pos);
  const EditLine& l = s.text.lines()[line];
  const int x = FormatRect(hwnd).left + AlignOffset(hwnd, s, line) - s.xOffset +
                s.text.width(EffectiveWidths(hwnd, s), l.start, pos - l.start);
  // Lines above firstLine give a negative y; VerticalTarget relies on this when it aims at lines
  // outside the view.
  const int y = (static_cast<int>(line) - static_cast<int>(s.firstLine)) * s.lineHeight;
  return POINT{x, y};
}

std::size_t CharAtPoint(HWND hwnd, const EditState& s, POINT p) {
  int line = static_cast<int>(s.firstLine) + (p.y < 0 ? -1 : p.y / s.lineHeight);
  line = std::clamp(line, 0, static_cast<int>(s.text.lineCount()) - 1);
  const auto l = static_cast<std::size_t>(line);
  const int x = p.x - FormatRect(hwnd).left - AlignOffset(hwnd, s, l) + s.xOffset;
  return s.text.charFromX(EffectiveWidths(hwnd, s), l, x);
}

std::size_t MaxFirstLine(HWND hwnd, const EditState& s) {
  const std::size_t visible = VisibleLines(hwnd, s);
  // The largest firstLine that still fills the view; it is zero when all lines fit.
  return s.text.lineCount() > visible ? s.text.lineCount() - visible : 0;
}

// Scrolls so that the caret is in view: by lines vertically, by a third of the width
// horizontally (only fields that scroll horizontally move sideways).
void ShowCaretPosition(HWND hwnd, EditState& s) {
  const std::size_t line = s.text.lineFromChar(s.text.caret());
  const std::size_t visible = VisibleLines(hwnd, s);
  if (line < s.firstLine) s.firstLine = line;
  else if (line >= s.firstLine + visible) s.firstLine = line - visible + 1;
  // The clamp keeps the view from scrolling past the last full page, for example after text was
  // deleted.
  s.firstLine = std::min(s.firstLine, MaxFirstLine(hwnd, s));
  if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
    s.xOffset = 0;
    return;
  }
  const EditLine& l = s.text.lines()[line];
  const int x = s.text.width(EffectiveWidths(hwnd, s), l.start, s.text.caret() - l.start);
  const int width = std::max(1, FormatWidth(hwnd));
  // The caret's x is measured from the line start without alignment. Example: width 300, caret x
  // 350, xOffset 0 gives xOffset 150, so the caret ends up 200 pixels in. A caret at 100 with
  // xOffset 150 scrolls back to max(0, 100 - 100) = 0.
  if (x - s.xOffset > width) s.xOffset = x - width + width / 3;
  else if (x < s.xOffset) s.xOffset = std::max(0, x - width / 3);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

std::string DisplayText(HWND hwnd, const EditState& s, std::size_t from, std::size_t count) {
  // A masked field shows count copies of the masking character, one per byte of the range.
  if (IsPassword(hwnd, s)) return std::string(count, s.passwordChar);
  return s.text.text().substr(from, count);
}

void PaintLine(HWND hwnd, HDC hdc, const EditState& s, std::size_t line, COLORREF ink, bool showSel) {
  const EditLine& l = s.text.lines()[line];
  const POINT at = PointOfChar(hwnd, s, l.start);
  const CharWidths widths = EffectiveWidths(hwnd, s);
  const std::string shown = DisplayText(hwnd, s, l.start, l.length);
  SetTextColor(hdc, ink);
  // The whole line is drawn in the normal ink first; the selected span is then filled and drawn
  // again over it in white.
  TextOut(hdc, at.x, at.y, shown.c_str(), static_cast<int>(shown.size()));
  if (!showSel) return;
  const std::size_t a = std::max(s.text.selStart(), l.start);
  const std::size_t b = std::min(s.text.selEnd(), l.start + l.length);
  // The selection does not touch this line.
  if (a >= b) return;
  const int x1 = at.x + s.text.width(widths, l.start, a - l.start);
  const int x2 = x1 + s.text.width(widths, a, b - a);
  FillSolid(hdc, RECT{x1, at.y, x2, at.y + s.lineHeight}, kHighlight);
  SetTextColor(hdc, kWhite);
  const std::string part = DisplayText(hwnd, s, a, b - a);
  TextOut(hdc, x1, at.y, part.c_str(), static_cast<int>(part.size()));
}

void OnPaint(HWND hwnd, EditState& s) {
  PaintControl(hwnd, s.font, [&](HDC hdc, const RECT& rc) {
    PaintControlBackground(hwnd, hdc, rc);
    // A disabled field keeps its text in the parent's colour: programs disable fields to show
    // text that must not be typed over (a message being read, a message box's text), and grey
    // would vanish on a grey face.
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const COLORREF ink = GetTextColor(hdc);
    SetBkMode(hdc, TRANSPARENT);
    // Without the focus, the selection is shown only with ES_NOHIDESEL.
    const bool showSel = s.text.hasSelection() && (s.focused || (StyleOf(hwnd) & ES_NOHIDESEL));
    // One line past the view is painted, so a partly visible bottom line still appears.
    const std::size_t last = std::min(s.text.lineCount(), s.firstLine + VisibleLines(hwnd, s) + 1);
    for (std::size_t line = s.firstLine; line < last; ++line) PaintLine(hwnd, hdc, s, line, ink, showSel);
    if (s.focused && enabled && s.caretOn) {
      const POINT c = PointOfChar(hwnd, s, s.text.caret());
      DrawLine(hdc, c.x, c.y, c.x, c.y + s.lineHeight, kBlack);
    }
  });
}

void RestartBlink(HWND hwnd, EditState& s) {
  // Every redraw makes the caret visible and restarts its period while focused; without the focus,
  // the timer is stopped.
  s.caretOn = true;
  if (s.focused) core::SetSystemTimer(hwnd, kCaretTimer, kCaretBlinkMs);
  else KillTimer(hwnd, kCaretTimer);
}

void Redraw(HWND hwnd) {
  // Any redraw also resets the blink, so the caret stays visible while the user types.
  // UpdateWindow then paints at once instead of waiting for the queue.
  if (EditState* s = State(hwnd)) RestartBlink(hwnd, *s);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

void Blink(HWND hwnd, EditState& s) {
  // A tick that arrives after the focus has gone only stops the timer.
  if (!s.focused) {
    KillTimer(hwnd, kCaretTimer);
    return;
  }
  s.caretOn = !s.caretOn;
  const POINT c = PointOfChar(hwnd, s, s.text.caret());
  // Only the caret's one-pixel strip is invalidated, with erase, so the background is repainted
  // there when the caret turns off.
  const RECT caret{c.x, c.y, c.x + 1, c.y + s.lineHeight};
  InvalidateRect(hwnd, &caret, TRUE);
  UpdateWindow(hwnd);
}

// ---------------------------------------------------------------------------------------------
// Changing the text
// ---------------------------------------------------------------------------------------------

std::string Filtered(HWND hwnd, const EditState& s, std::string_view in) {
  std::string out(in);
  if (!s.text.multiLine()) {
    // A single-line field keeps only what comes before the first carriage return or line feed of
    // the input.
    const auto end = out.find_first_of("\r\n");
    if (end != std::string::npos) out.resize(end);
  }
  const DWORD style = StyleOf(hwnd);
  for (char& c : out) {
    // If both case styles are set, ES_UPPERCASE wins.
    if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// How many characters of `ins` a field that does not scroll can still show.
std::size_t FittingWidth(HWND hwnd, const EditState& s, std::string_view ins, std::size_t n) {
  const CharWidths widths = EffectiveWidths(hwnd, s);
  const std::string& t = s.text.text();
  // The width the text keeps once the selection is replaced: the total width minus the selected
  // part.
  int used = s.text.width(widths, 0, t.size()) - s.text.width(widths, s.text.selStart(), s.text.selEnd() - s.text.selStart());
  const int room = FormatWidth(hwnd);
  std::size_t m = 0;
  while (m < n) {
    // Masked widths are all equal, so index 0 stands for any character in that case.
    const int w = IsPassword(hwnd, s) ? widths[0] : widths[static_cast<unsigned char>(ins[m])];
    // Example: room 100, used 90, characters 6 pixels wide: the first makes 96, the second would
    // make 102, so only 1 fits.
    if (used + w > room) break;
    used += w;
    ++m;
  }
  return m;
}

// Whether a multi-line field that does not scroll vertically still shows everything after
// replacing the selection with `ins`.
bool FitsVertically(HWND hwnd, const EditState& s, std::string_view ins) {
  // A full copy of the text is laid out, so the real field is untouched when the insertion is
  // refused.
  EditText trial = s.text;
  trial.replaceSelection(ins);
  trial.layout(EffectiveWidths(hwnd, s), FormatWidth(hwnd), Wraps(hwnd));
  return trial.lineCount() <= VisibleLines(hwnd, s);
}

// After the user changed the text: EN_UPDATE before it is shown, EN_CHANGE after.
void AnnounceChange(HWND hwnd) {
  NotifyParent(hwnd, EN_UPDATE);
  // The parent's EN_UPDATE handler can destroy the field; then nothing more is drawn or sent.
  if (!State(hwnd)) return;
  Redraw(hwnd);
  NotifyParent(hwnd, EN_CHANGE);
}

void Refuse(HWND hwnd) {
  MessageBeep(0);
  NotifyParent(hwnd, EN_MAXTEXT);
}

// Replaces the selection with `input` as far as the limit and the field allow. Returns false
// (after a beep and EN_MAXTEXT) when nothing of a non-empty input could go in.
bool ReplaceSelection(HWND hwnd, EditState& s, std::string_view input) {
  const std::string ins = Filtered(hwnd, s, input);
  // First the character limit (the count that fits after the selection is removed, never splitting
  // a "\r\n"), then the width or height rules of fields that do not scroll.
  std::size_t n = s.text.fittingLength(ins);
  const bool multi = s.text.multiLine();
  if (!multi && !(StyleOf(hwnd) & ES_AUTOHSCROLL)) n = FittingWidth(hwnd, s, ins, n);
  // Multi-line fields without ES_AUTOVSCROLL take all of the allowed part or nothing.
  if (multi && !(StyleOf(hwnd) & ES_AUTOVSCROLL) && !FitsVertically(hwnd, s, std::string_view(ins).substr(0, n))) n = 0;
  // Something non-empty was offered but none of it fits, so the insertion is refused.
  if (n == 0 && !ins.empty()) {
    Refuse(hwnd);
    return false;
  }
  // Part of the input was dropped; the kept part still goes in, and the beep and EN_MAXTEXT follow
  // it. Example: 29998 characters against a limit of 30000, pasting "abcd", inserts "ab".
  const bool cut = n < ins.size();
  // Empty input with no selection changes nothing, yet counts as success. Empty input with a
  // selection deletes it.
  if (n == 0 && !s.text.hasSelection()) return true;
  s.text.replaceSelection(std::string_view(ins).substr(0, n));
  s.modified = true;
  Relayout(hwnd, s);
  ShowCaretPosition(hwnd, s);
  if (cut) Refuse(hwnd);
  // The EN_MAXTEXT handler run by Refuse can destroy the field, so the state is looked up again.
  if (State(hwnd)) AnnounceChange(hwnd);
  return true;
}

void DeleteSelection(HWND hwnd, EditState& s) {
  // Nothing is sent when there is nothing to delete.
  if (!s.text.hasSelection()) return;
  s.text.replaceSelection({});
  s.modified = true;
  Relayout(hwnd, s);
  ShowCaretPosition(hwnd, s);
  AnnounceChange(hwnd);
}

void SetText(HWND hwnd, EditState& s, LPCSTR text) {
  // A null text clears the field. EditText::setText also cuts single-line text at its first break,
  // puts the caret at 0 and drops the undo step; no EN_UPDATE or EN_CHANGE is sent.
  s.text.setText(text ? std::string_view(text) : std::string_view());
  s.modified = false;
  s.firstLine = 0;
  s.xOffset = 0;
  Relayout(hwnd, s);
  Redraw(hwnd);
}

// ---------------------------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------------------------

// The selection goes to the clipboard as CF_TEXT; a password field never gives its text away.
void CopySelection(HWND hwnd, const EditState& s) {
  if (!s.text.hasSelection() || IsPassword(hwnd, s)) return;
  const std::string part = s.text.text().substr(s.text.selStart(), s.text.selEnd() - s.text.selStart());
  // One extra byte holds the terminating zero that CF_TEXT requires.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(part.size() + 1));
  if (!block) return;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  if (!bytes || !OpenClipboard(hwnd)) {
    if (bytes) GlobalUnlock(block);
    GlobalFree(block);
    return;
  }
  std::memcpy(bytes, part.c_str(), part.size() + 1);
  GlobalUnlock(block);
  EmptyClipboard();
  // Once SetClipboardData accepts the block the clipboard owns it; the block is freed here only
  // when the call fails.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

// The clipboard's text, read no further than its block or its first zero.
std::string ClipboardText(HWND hwnd) {
  std::string text;
  if (!OpenClipboard(hwnd)) return text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
      // Reading at most the block's size means a block without a terminating zero ends the text at
      // the block's end.
      text.assign(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

void Cut(HWND hwnd, EditState& s);
void Paste(HWND hwnd, EditState& s);

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse
// ---------------------------------------------------------------------------------------------

void MoveCaret(HWND hwnd, EditState& s, std::size_t pos, bool extend) {
  // Extending keeps the anchor and moves only the caret; EditText::select pulls both out of a
  // "\r\n" pair or a wide form.
  s.text.select(extend ? s.text.anchor() : pos, pos);
  ShowCaretPosition(hwnd, s);
  Redraw(hwnd);
}

std::size_t VerticalTarget(HWND hwnd, const EditState& s, int lines) {
  const std::size_t line = s.text.lineFromChar(s.text.caret());
  const int target = static_cast<int>(line) + lines;
  // Moving above the first line goes to the start of the text, and below the last line to its end.
  if (target < 0) return s.text.lines().front().start;
  if (target >= static_cast<int>(s.text.lineCount())) return s.text.text().size();
  const POINT c = PointOfChar(hwnd, s, s.text.caret());
  return CharAtPoint(hwnd, s, POINT{c.x, (target - static_cast<int>(s.firstLine)) * s.lineHeight});
}

bool OnNavigationKey(HWND hwnd, EditState& s, int vk, bool shift, bool ctrl) {
  const std::size_t caret = s.text.caret();
  // The caret's line, read before the caret moves, is what Home and End use.
  const EditLine& line = s.text.lines()[s.text.lineFromChar(caret)];
  const int page = static_cast<int>(VisibleLines(hwnd, s));
  std::size_t to;
  switch (vk) {
    case VK_LEFT:
      // With a selection and no Shift, Left and Right collapse it to its nearer edge instead of
      // moving.
      if (s.text.hasSelection() && !shift) to = s.text.selStart();
      else to = ctrl ? s.text.prevWord(caret) : s.text.prevChar(caret);
      break;
    case VK_RIGHT:
      if (s.text.hasSelection() && !shift) to = s.text.selEnd();
      else to = ctrl ? s.text.nextWord(caret) : s.text.nextChar(caret);
      break;
    case VK_HOME: to = ctrl ? 0 : line.start; break;
    case VK_END: to = ctrl ? s.text.text().size() : line.start + line.length; break;
    // Vertical keys do nothing in a single-line field; returning false lets OnKeyDown try its
    // other keys.
    case VK_UP: if (!s.text.multiLine()) return false; to = VerticalTarget(hwnd, s, -1); break;
    case VK_DOWN: if (!s.text.multiLine()) return false; to = VerticalTarget(hwnd, s, 1); break;
    case VK_PRIOR: if (!s.text.multiLine()) return false; to = VerticalTarget(hwnd, s, -page); break;
    case VK_NEXT: if (!s.text.multiLine()) return false; to = VerticalTarget(hwnd, s, page); break;
    default: return false;
  }
  MoveCaret(hwnd, s, to, shift);
  return true;
}

void DeleteForward(HWND hwnd, EditState& s) {
  if (IsReadOnly(hwnd)) return;
  if (!s.text.hasSelection()) {
    if (s.text.caret() >= s.text.text().size()) return;
    // With no selection, the character after the caret (a whole "\r\n" or wide form) becomes the
    // selection, so DeleteSelection removes it.
    s.text.select(s.text.caret(), s.text.nextChar(s.text.caret()));
  }
  DeleteSelection(hwnd, s);
}

void DeleteBackward(HWND hwnd, EditState& s) {
  if (IsReadOnly(hwnd)) return;
  if (!s.text.hasSelection()) {
    if (s.text.caret() == 0) return;
    // The selection here runs backwards from the caret to the previous character; DeleteSelection
    // uses its sorted ends.
    s.text.select(s.text.caret(), s.text.prevChar(s.text.caret()));
  }
  DeleteSelection(hwnd, s);
}

void Undo(HWND hwnd, EditState& s) {
  if (!s.text.canUndo() || IsReadOnly(hwnd)) return;
  // EditText keeps one step and swaps it with the current text, so undoing again restores the
  // undone change.
  s.text.undo();
  s.modified = true;
  Relayout(hwnd, s);
  ShowCaretPosition(hwnd, s);
  AnnounceChange(hwnd);
}

void OnKeyDown(HWND hwnd, EditState& s, WPARAM vk) {
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  // Navigation keys are handled first; the keys left over are the clipboard combinations and
  // Delete.
  if (OnNavigationKey(hwnd, s, static_cast<int>(vk), shift, ctrl)) return;
  if (vk == VK_DELETE) {
    // Shift+Delete cuts, Shift+Insert pastes and Ctrl+Insert copies, alongside the Ctrl+letter
    // characters handled in OnChar.
    if (shift) Cut(hwnd, s);
    else DeleteForward(hwnd, s);
  } else if (vk == VK_INSERT) {
    if (shift) Paste(hwnd, s);
    else if (ctrl) CopySelection(hwnd, s);
  }
}

void Cut(HWND hwnd, EditState& s) {
  // A masked field gives nothing away, so it cannot be cut either.
  if (IsReadOnly(hwnd) || IsPassword(hwnd, s)) return;
  CopySelection(hwnd, s);
  DeleteSelection(hwnd, s);
}

// The clipboard's text without the characters a user may not put into a field: those 1252
// lacks, held in their wide form, are refused as they are when typed. Sets `refused` when any
// was left out.
std::string PastableText(std::string_view text, bool& refused) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    // WideCharAt returns the length of a wide form starting at i, or zero for an ordinary byte;
    // wide forms are skipped whole.
    if (const std::size_t wide = telvane::system::WideCharAt(text, i, cp)) {
      refused = true;
      i += wide;
    } else {
      out += text[i++];
    }
  }
  return out;
}

void Paste(HWND hwnd, EditState& s) {
  if (IsReadOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  bool refused = false;
  const std::string text = PastableText(ClipboardText(hwnd), refused);
  // Leaving characters out beeps even when the rest still goes in; ReplaceSelection may beep again
  // if the rest does not fit.
  if (refused) MessageBeep(0);
  if (!text.empty()) ReplaceSelection(hwnd, s, text);
}

void OnChar(HWND hwnd, EditState& s, WPARAM wParam) {
  const auto ch = static_cast<unsigned char>(wParam);
  // Backspace arrives as a control character, so it is handled before the filter below drops
  // characters under 0x20.
  if (ch == VK_BACK) {
    DeleteBackward(hwnd, s);
    return;
  }
  switch (ch) {
    case 3: CopySelection(hwnd, s); return;   // Ctrl+C
    case 22: Paste(hwnd, s); return;          // Ctrl+V
    case 24: Cut(hwnd, s); return;            // Ctrl+X
    case 26: Undo(hwnd, s); return;           // Ctrl+Z
    default: break;
  }
  // Tab and Escape belong to the dialog; other control characters are not text.
  if (ch == '\r' && s.text.multiLine()) {
    if (IsReadOnly(hwnd)) MessageBeep(0);
    else ReplaceSelection(hwnd, s, "\r\n");
    return;
  }
  if (ch < 0x20) return;
  if (IsReadOnly(hwnd)) {
    MessageBeep(0);
    return;
  }
  const char c = static_cast<char>(ch);
  ReplaceSelection(hwnd, s, std::string_view(&c, 1));
}

// While the mouse extends the selection outside the field, the text follows it line by line.
void ScrollTowards(HWND hwnd, EditState& s, POINT p) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Moves one line per mouse message, so a drag held outside the field scrolls as the mouse keeps
  // moving.
  if (p.y < rc.top && s.firstLine > 0) --s.firstLine;
  else if (p.y >= rc.bottom && s.firstLine < MaxFirstLine(hwnd, s)) ++s.firstLine;
}

void OnLButtonDown(HWND hwnd, EditState& s, POINT p) {
  if (!s.focused) {
    SetFocus(hwnd);
    // Taking the focus runs the focus handlers and notifies the parent, which may destroy the
    // field.
    if (!State(hwnd)) return;
  }
  const std::size_t pos = CharAtPoint(hwnd, s, p);
  // Capturing the mouse keeps WM_MOUSEMOVE and WM_LBUTTONUP coming while the drag leaves the
  // field.
  SetCapture(hwnd);
  s.selecting = true;
  MoveCaret(hwnd, s, pos, KeyDown(VK_SHIFT));
}

void OnMouseMove(HWND hwnd, EditState& s, POINT p) {
  if (!s.selecting) return;
  ScrollTowards(hwnd, s, p);
  MoveCaret(hwnd, s, CharAtPoint(hwnd, s, p), true);
}

void OnLButtonUp(EditState& s) {
  if (!s.selecting) return;
  s.selecting = false;
  ReleaseCapture();
}

void OnDoubleClick(HWND hwnd, EditState& s, POINT p) {
  // Picks a word, or blanks together with the word before them, as EditText::wordAt decides.
  const auto [first, last] = s.text.wordAt(CharAtPoint(hwnd, s, p));
  s.text.select(first, last);
  ShowCaretPosition(hwnd, s);
  Redraw(hwnd);
}

void OnFocus(HWND hwnd, EditState& s, bool focused) {
  s.focused = focused;
  // Losing the focus in the middle of a drag ends it and releases the capture.
  if (!focused && s.selecting) {
    s.selecting = false;
    ReleaseCapture();
  }
  // Redraw starts the blink timer when the field is focused and stops it when it is not.
  Redraw(hwnd);
  NotifyParent(hwnd, focused ? EN_SETFOCUS : EN_KILLFOCUS);
}

// ---------------------------------------------------------------------------------------------
// Edit messages
// ---------------------------------------------------------------------------------------------

std::size_t LineArg(const EditState& s, WPARAM wParam) {
  // wParam is read as a signed int, so -1 selects the caret's line.
  const auto line = static_cast<std::intptr_t>(static_cast<int>(wParam));
  return line < 0 ? s.text.lineFromChar(s.text.caret()) : static_cast<std::size_t>(line);
}

LRESULT OnLineIndex(const EditState& s, WPARAM wParam) {
  const std::size_t line = LineArg(s, wParam);
  // -1 is returned for a line past the end.
  if (line >= s.text.lineCount()) return -1;
  return static_cast<LRESULT>(s.text.lines()[line].start);
}

LRESULT OnLineLength(const EditState& s, WPARAM wParam) {
  if (static_cast<int>(wParam) < 0) {
    // The characters of the selected lines that are not selected.
    if (!s.text.hasSelection()) return static_cast<LRESULT>(s.text.lines()[s.text.lineFromChar(s.text.caret())].length);
    const EditLine& first = s.text.lines()[s.text.lineFromChar(s.text.selStart())];
    const EditLine& last = s.text.lines()[s.text.lineFromChar(s.text.selEnd())];
    // Counts the unselected characters before the selection on its first line and after it on its
    // last. Example: selection 3 to 8 on an 11-character line starting at 0 gives 3 + 3 = 6.
    return static_cast<LRESULT>((s.text.selStart() - first.start) + (last.start + last.length - std::min(s.text.selEnd(), last.start + last.length)));
  }
  // A non-negative wParam is a character position; a position past the end counts as the end of
  // the text.
  const std::size_t pos = std::min<std::size_t>(wParam, s.text.text().size());
  return static_cast<LRESULT>(s.text.lines()[s.text.lineFromChar(pos)].length);
}

LRESULT OnGetLine(const EditState& s, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer) return 0;
  WORD size;
  // The first WORD of the buffer gives its size in characters; the line is then copied over that
  // WORD.
  std::memcpy(&size, buffer, sizeof size);
  const std::size_t line = static_cast<std::size_t>(wParam);
  if (line >= s.text.lineCount()) return 0;
  const EditLine& l = s.text.lines()[line];
  const std::size_t n = std::min<std::size_t>(size, l.length);
  std::memcpy(buffer, s.text.text().data() + l.start, n);
  return static_cast<LRESULT>(n);
}

LRESULT OnLineScroll(HWND hwnd, EditState& s, LPARAM lParam) {
  if (!s.text.multiLine()) return FALSE;
  // Both counts are signed 16-bit values: lines in the low word, characters in the high word.
  const int lines = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  const int chars = static_cast<SHORT>(HIWORD(static_cast<std::uintptr_t>(lParam)));
  const int first = std::clamp(static_cast<int>(s.firstLine) + lines, 0, static_cast<int>(MaxFirstLine(hwnd, s)));
  s.firstLine = static_cast<std::size_t>(first);
  // Characters are converted to pixels with the width of 'x', never less than 1. Example: 3
  // characters at 7 pixels move 21 pixels.
  if (StyleOf(hwnd) & ES_AUTOHSCROLL) s.xOffset = std::max(0, s.xOffset + chars * std::max(1, s.widths['x']));
  Redraw(hwnd);
  return TRUE;
}

LRESULT OnSetSel(HWND hwnd, EditState& s, LPARAM lParam) {
  const WORD start = LOWORD(static_cast<std::uintptr_t>(lParam));
  const WORD end = HIWORD(static_cast<std::uintptr_t>(lParam));
  // A start of 0xFFFF, which is what -1 becomes as a WORD, collapses the selection onto the caret.
  if (start == 0xFFFF) s.text.select(s.text.caret(), s.text.caret());
  else s.text.select(start, end);
  ShowCaretPosition(hwnd, s);
  Redraw(hwnd);
  return TRUE;
}

LRESULT OnGetSel(const EditState& s, WPARAM wParam, LPARAM lParam) {
  // Either pointer may be null. The pointers receive the full positions, while the return value
  // packs both into WORDs.
  if (auto* start = reinterpret_cast<DWORD*>(wParam)) *start = static_cast<DWORD>(s.text.selStart());
  if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(s.text.selEnd());
  return MAKELONG(static_cast<WORD>(s.text.selStart()), static_cast<WORD>(s.text.selEnd()));
}

LRESULT OnGetText(const EditState& s, WPARAM wParam, LPARAM lParam) {
  auto* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  // wParam includes the terminating zero. Example: wParam 5 and text "abcdefg" copy "abcd" plus a
  // zero and return 4.
  const std::size_t n = std::min<std::size_t>(wParam - 1, s.text.text().size());
  std::memcpy(buffer, s.text.text().data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnGetDlgCode(const EditState& s, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // A multi-line field takes Enter as a new line; Tab and Escape stay with the dialog.
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  // lParam may be null, in which case only the base codes are returned.
  if (s.text.multiLine() && msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
      msg->wParam == VK_RETURN) {
    code |= DLGC_WANTALLKEYS;
  }
  return code;
}

LRESULT OnCreate(HWND hwnd, LPARAM lParam) {
  auto state = std::make_unique<EditState>(IsMultiLine(hwnd));
  EditState& s = *state;
  // The window takes ownership here; the reference s stays valid because the state is not moved.
  core::SetWindowState(hwnd, std::move(state));
  MeasureFont(hwnd, s);
  const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  // The window name given to CreateWindow becomes the initial text, cut at its first break in a
  // single-line field.
  s.text.setText(cs && cs->lpszName ? std::string_view(cs->lpszName) : std::string_view());
  Relayout(hwnd, s);
  return 0;
}

void SetReadOnly(HWND hwnd, bool readOnly) {
  const DWORD style = StyleOf(hwnd);
  // Changes only the style bit; every read-only check calls IsReadOnly, so it takes effect at
  // once.
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY)));
}

LRESULT OnEditMessage(HWND hwnd, EditState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETSEL: return OnGetSel(s, wParam, lParam);
    case EM_SETSEL: return OnSetSel(hwnd, s, lParam);
    case EM_REPLACESEL:
      // A null text is treated as empty, which deletes the selection.
      return ReplaceSelection(hwnd, s, lParam ? reinterpret_cast<LPCSTR>(lParam) : "") ? TRUE : FALSE;
    case EM_LIMITTEXT: s.text.setLimit(static_cast<std::size_t>(wParam)); return 0;
    case EM_GETLINECOUNT: return static_cast<LRESULT>(s.text.lineCount());
    case EM_LINEINDEX: return OnLineIndex(s, wParam);
    case EM_LINELENGTH: return OnLineLength(s, wParam);
    case EM_GETLINE: return OnGetLine(s, wParam, lParam);
    case EM_LINEFROMCHAR:
      // A negative wParam means the line holding the start of the selection.
      return static_cast<LRESULT>(s.text.lineFromChar(static_cast<int>(wParam) < 0 ? s.text.selStart() : wParam));
    case EM_LINESCROLL: return OnLineScroll(hwnd, s, lParam);
    case EM_GETFIRSTVISIBLELINE: return static_cast<LRESULT>(s.firstLine);
    case EM_GETMODIFY: return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_SETREADONLY: SetReadOnly(hwnd, wParam != 0); return TRUE;
    case EM_CANUNDO: return s.text.canUndo() ? TRUE : FALSE;
    case EM_UNDO: Undo(hwnd, s); return TRUE;
    case EM_SETPASSWORDCHAR:
      s.passwordChar = static_cast<char>(wParam);
      // The masking character changes every width, so the lines are rebuilt.
      Relayout(hwnd, s);
      Redraw(hwnd);
      return 0;
    case EM_FMTLINES: return TRUE;   // soft breaks are never stored in the text
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_CREATE is handled before any state exists, since OnCreate creates it.
  if (msg == WM_CREATE) return OnCreate(hwnd, lParam);
  EditState* s = State(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Input messages to a disabled field are dropped here, before any handler runs.
  if (IsInputMessage(msg) && !IsWindowEnabled(hwnd)) return 0;
  switch (msg) {
    case WM_PAINT: OnPaint(hwnd, *s); return 0;
    // Reports the background as erased, because OnPaint paints the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Relayout(hwnd, *s); return 0;
    case WM_SETTEXT: SetText(hwnd, *s, reinterpret_cast<LPCSTR>(lParam)); return TRUE;
    case WM_GETTEXT: return OnGetText(*s, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->text.text().size());
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      MeasureFont(hwnd, *s);
      Relayout(hwnd, *s);
      // A nonzero lParam asks for an immediate repaint; otherwise the new font shows at the next
      // paint.
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_KEYDOWN: OnKeyDown(hwnd, *s, wParam); return 0;
    case WM_CHAR: OnChar(hwnd, *s, wParam); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnDoubleClick(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(*s); return 0;
    case WM_SETFOCUS: OnFocus(hwnd, *s, true); return 0;
    case WM_KILLFOCUS: OnFocus(hwnd, *s, false); return 0;
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_MOUSEWHEEL:
      // Only a multi-line field that has lines to scroll uses the wheel; otherwise the message
      // goes to default processing.
      if (!s->text.multiLine() || MaxFirstLine(hwnd, *s) == 0) return DefWindowProc(hwnd, msg, wParam, lParam);
      OnLineScroll(hwnd, *s, MAKELPARAM(static_cast<WORD>(WheelLines(wParam)), 0));
      return 0;
    case WM_TIMER:
      // Timers other than the caret's go to default processing.
      if (wParam != kCaretTimer) return DefWindowProc(hwnd, msg, wParam, lParam);
      Blink(hwnd, *s);
      return 0;
    case WM_GETDLGCODE: return OnGetDlgCode(*s, lParam);
    case WM_CLEAR:
      if (!IsReadOnly(hwnd)) DeleteSelection(hwnd, *s);
      return 0;
    case WM_UNDO: Undo(hwnd, *s); return TRUE;
    case WM_CUT: Cut(hwnd, *s); return 0;
    case WM_COPY: CopySelection(hwnd, *s); return 0;
    case WM_PASTE: Paste(hwnd, *s); return 0;
    default: return OnEditMessage(hwnd, *s, msg, wParam, lParam);
  }
}

}  // namespace

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to reach OnDoubleClick.
void RegisterEditClass() { RegisterControlClass("EDIT", EditProc, CS_DBLCLKS); }

}  // namespace telvane::controls
