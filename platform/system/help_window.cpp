/*
 * Runs the help frame: one top-level window with Index, Back and Close buttons, a bold title band,
 * and a child text window with its own scroll bar. OpenHelpWindow creates the frame hidden and
 * builds its children, SetDocument hands it a file, and ShowTopic pushes the shown topic onto the
 * history before opening the next one. OpenTopic calls LayOut, which wraps the topic with
 * LayOutTopic and sizes the text window and bar. PaintText, LinkAt and SelectLink then read the
 * same pieces, shifted by kMargin and by whole scroll lines. All state lives in the HelpState
 * attached to the frame; the text child reaches it through its parent, and g_window remembers the
 * single frame of the process.
 */
#include "platform/system/help_window.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/controls/control_util.h"
#include "platform/controls/controls.h"
#include "platform/controls/paint.h"
#include "platform/core/window.h"
#include "platform/core/window_state.h"
#include "platform/gdi/gdi.h"
#include "platform/system/help.h"
#include "platform/system/help_layout.h"
#include "platform/system/system.h"

namespace telvane::help {

namespace {

using controls::PointFromLParam;

// Without a sizing border or maximize box the user cannot resize the frame, so the text area that
// Build fixes holds for the window's life.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr SIZE kClientSize{424, 340};
constexpr int kMargin = 10;          // around the text, and between the buttons
constexpr int kTitleFontEm = 18;
constexpr COLORREF kLinkColour = RGB(0, 128, 0);
// ShowTopic drops the oldest visit once the history holds this many, so Back reaches at most 64
// topics.
constexpr std::size_t kMaxHistory = 64;

// A topic that was left for another, with the scroll line that Back restores.
struct Visit {
  std::size_t topic;
  int scroll;
};

// Owned by the frame through core::SetWindowState; the title font is the only GDI object it frees,
// since the child windows are destroyed with the frame.
struct HelpState : core::WindowState {
  ~HelpState() override {
    if (titleFont) DeleteObject(titleFont);
  }

  Document document;
  // Owners recorded by AddUser; emptied when a file with another path is loaded.
  std::vector<HWND> users;
  // What is shown.
  bool showing = false;
  std::size_t topic = 0;
  std::vector<Visit> history;
  // Pieces of the shown topic in content coordinates; painting, hit-testing and Tab all read it,
  // so LayOut must redo it whenever the topic or the width changes.
  TopicLayout layout;
  int scroll = 0;      // in lines
  // The largest scroll in lines; 0 when the topic fits the area.
  int maxScroll = 0;
  int selected = -1;   // the link that Tab selected
  int pressed = -1;    // the link under the mouse button
  // Drawing.
  LayoutMetrics metrics;
  // The system font's metrics, used for the underline position and to centre text vertically in
  // its line.
  TEXTMETRIC textMetrics{};
  // Null if CreateFont failed; PaintFrame then draws the title in the system font.
  HFONT titleFont = nullptr;
  int barHeight = 0;     // the button row
  RECT titleRect{};      // the topic's title
  RECT textArea{};       // the text and its scroll bar
  HWND text = nullptr;
  HWND scrollBar = nullptr;
  HWND backButton = nullptr;
};

// The one help frame of the process; WindowProc clears it on WM_DESTROY and CurrentHelpWindow
// drops it once it is stale.
HWND g_window = nullptr;

// Null for a window with no HelpState, for instance before OpenHelpWindow attaches one.
HelpState* StateOf(HWND window) { return dynamic_cast<HelpState*>(core::GetWindowState(window)); }
// The text child holds no state of its own and uses its parent's.
HelpState* StateOfText(HWND text) { return StateOf(GetParent(text)); }

// ---------------------------------------------------------------------------------------------
// Layout and scrolling
// ---------------------------------------------------------------------------------------------

int TextHeight(const RECT& area) { return area.bottom - area.top; }

// The lines that fit inside the margins, less one, and never below 1 so a page step always moves;
// a 300-pixel area with 16-pixel lines gives (300 - 20) / 16 - 1 = 16.
int PageLines(const HelpState& s) {
  return std::max(1, (TextHeight(s.textArea) - 2 * kMargin) / s.metrics.lineHeight - 1);
}

// The scroll bar works in 16-bit positions: long topics map their lines onto 0..kBarMax.
constexpr int kBarMax = 0x7FFF;
int ToBar(const HelpState& s, int lines) {
  return s.maxScroll <= kBarMax ? lines : static_cast<int>(static_cast<long long>(lines) * kBarMax / s.maxScroll);
}
// The inverse of ToBar; scaling rounds down, so bar position 16383 comes back as 16383 * 65534 /
// 32767 = 32766, not 32767.
int FromBar(const HelpState& s, int pos) {
  return s.maxScroll <= kBarMax ? pos : static_cast<int>(static_cast<long long>(pos) * s.maxScroll / kBarMax);
}

// Every scroll path goes through here: it clamps to 0..maxScroll, and moves the bar and repaints
// the text only when the line actually changed.
void ScrollTo(HelpState& s, int lines) {
  lines = std::clamp(lines, 0, s.maxScroll);
  if (lines == s.scroll) return;
  s.scroll = lines;
  SetScrollPos(s.scrollBar, SB_CTL, ToBar(s, lines), TRUE);
  InvalidateRect(s.text, nullptr, FALSE);
}

// Wraps the shown topic to the text area, with the scroll bar only when the text needs it.
void LayOut(HelpState& s) {
  const Topic& topic = s.document.file.topics[s.topic];
  const RECT& area = s.textArea;
  const int areaWidth = area.right - area.left;
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  // The first wrap uses the full width; only if that text overflows is it wrapped again, narrower
  // by the bar's width.
  s.metrics.width = std::max(1, areaWidth - 2 * kMargin);
  s.layout = LayOutTopic(topic, s.metrics);
  const bool needsBar = s.layout.height + 2 * kMargin > TextHeight(area);
  if (needsBar) {
    // The bar decision stays the one made from the full-width wrap and is not checked again.
    s.metrics.width = std::max(1, areaWidth - barWidth - 2 * kMargin);
    s.layout = LayOutTopic(topic, s.metrics);
  }
  const int textWidth = needsBar ? areaWidth - barWidth : areaWidth;
  // The text window gives up the bar's width only while the bar shows; the bar sits just right of
  // it.
  MoveWindow(s.text, area.left, area.top, textWidth, TextHeight(area), TRUE);
  MoveWindow(s.scrollBar, area.left + textWidth, area.top, barWidth, TextHeight(area), TRUE);
  ShowWindow(s.scrollBar, needsBar ? SW_SHOW : SW_HIDE);
  const int overflow = s.layout.height + 2 * kMargin - TextHeight(area);
  // The overflow is rounded up to whole lines so the last line can be scrolled fully into view: 37
  // pixels over with 16-pixel lines gives (37 + 15) / 16 = 3.
  s.maxScroll = overflow > 0 ? (overflow + s.metrics.lineHeight - 1) / s.metrics.lineHeight : 0;
  // Brings a restored or leftover scroll back into range after rewrapping.
  s.scroll = std::clamp(s.scroll, 0, s.maxScroll);
  // The range is set without redrawing; the SetScrollPos call below redraws once.
  SetScrollRange(s.scrollBar, SB_CTL, 0, ToBar(s, s.maxScroll), FALSE);
  SetScrollPos(s.scrollBar, SB_CTL, ToBar(s, s.scroll), TRUE);
}

// Bar codes map to the same line steps as the keys in OnKey; thumb positions go through FromBar
// because they may be scaled.
void OnScrollBar(HelpState& s, WORD code, int pos) {
  switch (code) {
    case SB_LINEUP: ScrollTo(s, s.scroll - 1); break;
    case SB_LINEDOWN: ScrollTo(s, s.scroll + 1); break;
    case SB_PAGEUP: ScrollTo(s, s.scroll - PageLines(s)); break;
    case SB_PAGEDOWN: ScrollTo(s, s.scroll + PageLines(s)); break;
    // pos comes from the message's 16-bit high word, which is why ToBar keeps the range within
    // kBarMax.
    case SB_THUMBTRACK: case SB_THUMBPOSITION: ScrollTo(s, FromBar(s, pos)); break;
    case SB_TOP: ScrollTo(s, 0); break;
    case SB_BOTTOM: ScrollTo(s, s.maxScroll); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Topics, links and history
// ---------------------------------------------------------------------------------------------

void OpenTopic(HWND window, HelpState& s, std::size_t topic, int scroll) {
  // Selection and press are reset because link numbers belong to the old topic's layout; the given
  // scroll is clamped by LayOut.
  s.showing = true;
  s.topic = topic;
  s.selected = -1;
  s.pressed = -1;
  s.scroll = scroll;
  LayOut(s);
  const std::string caption = s.document.title + " - " + s.document.file.topics[topic].title;
  SetWindowText(window, caption.c_str());
  // Back is enabled only while the history has a visit; ShowTopic pushes before calling here and
  // GoBack pops before, so the history is already current.
  EnableWindow(s.backButton, s.history.empty() ? FALSE : TRUE);
  // Both the frame, for the title, and the text window need repainting.
  InvalidateRect(window, nullptr, FALSE);
  InvalidateRect(s.text, nullptr, FALSE);
}

// Restores the popped visit with its scroll and does not push the current topic, so Back only
// walks backward; it beeps when the history is empty.
void GoBack(HWND window, HelpState& s) {
  if (s.history.empty()) {
    MessageBeep(0);
    return;
  }
  const Visit visit = s.history.back();
  s.history.pop_back();
  OpenTopic(window, s, visit.topic, visit.scroll);
}

// The topmost line that shows the piece, and whether it is in view now.
int LineOfPiece(const HelpState& s, const Piece& p) { return (p.y + kMargin) / s.metrics.lineHeight; }

// True only if the piece's whole line lies within the area at the current scroll: with y 0, margin
// 10 and scroll 0 the top is 10, so it shows when the area is at least 26 pixels high for 16-pixel
// lines.
bool PieceVisible(const HelpState& s, const Piece& p) {
  const int top = p.y + kMargin - s.scroll * s.metrics.lineHeight;
  return top >= 0 && top + s.metrics.lineHeight <= TextHeight(s.textArea);
}

// A link wrapped over several lines has several pieces; the first one is the one that scrolling
// aims at.
const Piece* FirstPieceOf(const HelpState& s, int link) {
  for (const Piece& p : s.layout.pieces) {
    if (p.link == link) return &p;
  }
  return nullptr;
}

// Tab: the next link (Shift+Tab the previous); the first choice is the first link in view.
void SelectLink(HelpState& s, int step) {
  const int count = static_cast<int>(s.layout.links.size());
  if (count == 0) return;
  int next = -1;
  // With nothing selected, Tab takes the first link whose piece is in view and Shift+Tab the last
  // one; with none in view, the first or last link of the topic.
  if (s.selected < 0) {
    for (const Piece& p : s.layout.pieces) {
      if (p.link < 0 || !PieceVisible(s, p)) continue;
      // For a backward step the loop never breaks and keeps overwriting, so the last visible link
      // wins.
      if (next < 0 || step < 0) next = p.link;
      if (step > 0) break;
    }
    if (next < 0) next = step > 0 ? 0 : count - 1;
  } else {
    // Wraps both ways: with 5 links, selection 0 and step -1 gives ((-1 % 5) + 5) % 5 = 4.
    next = ((s.selected + step) % count + count) % count;
  }
  s.selected = next;
  // Scrolls only if the link's first piece is out of view: up so its line is at the top, or down
  // so it lands about a page below the top.
  if (const Piece* p = FirstPieceOf(s, next); p && !PieceVisible(s, *p)) {
    const int line = LineOfPiece(s, *p);
    ScrollTo(s, line < s.scroll ? line : line - PageLines(s));
  }
  InvalidateRect(s.text, nullptr, FALSE);
}

void FollowLink(HWND window, HelpState& s, int link) {
  // Ignores -1 (nothing selected) and numbers outside the layout's links.
  if (link < 0 || link >= static_cast<int>(s.layout.links.size())) return;
  const std::optional<std::size_t> target = s.document.file.find(s.layout.links[static_cast<std::size_t>(link)]);
  // A context number that the file lacks reports the missing topic and leaves the shown topic as
  // it is.
  if (!target) {
    ReportMissingTopic(window);
    return;
  }
  ShowTopic(window, *target);
}

// Undoes the margin and the scroll to reach content coordinates, then returns the link of the
// first piece whose box holds the point, or -1.
int LinkAt(const HelpState& s, POINT p) {
  const int y = p.y + s.scroll * s.metrics.lineHeight - kMargin;
  const int x = p.x - kMargin;
  for (const Piece& piece : s.layout.pieces) {
    if (piece.link >= 0 && x >= piece.x && x < piece.x + piece.width && y >= piece.y &&
        y < piece.y + s.metrics.lineHeight)
      return piece.link;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------

void PaintFrame(HWND window, HelpState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  // The button row, on the face colour.
  controls::FillSolid(hdc, RECT{0, 0, client.right, s.barHeight - 1}, GetSysColor(COLOR_BTNFACE));
  // A shadow line at the bottom of the button row separates it from the white title band.
  controls::DrawLine(hdc, 0, s.barHeight - 1, client.right, s.barHeight - 1, GetSysColor(COLOR_BTNSHADOW));
  // The title, and a rule under it.
  controls::FillSolid(hdc, RECT{0, s.barHeight, client.right, s.textArea.top - 1}, controls::kWhite);
  controls::DrawLine(hdc, kMargin, s.textArea.top - 1, client.right - kMargin, s.textArea.top - 1,
                     GetSysColor(COLOR_BTNSHADOW));
  // Before any topic is shown, only the empty title band is painted.
  if (s.showing) {
    const std::string& title = s.document.file.topics[s.topic].title;
    HGDIOBJ old = SelectObject(hdc, s.titleFont ? s.titleFont : GetStockObject(SYSTEM_FONT));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, controls::kBlack);
    RECT r = s.titleRect;
    DrawText(hdc, title.c_str(), static_cast<int>(title.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
  }
  EndPaint(window, &ps);
}

void PaintText(HWND text, HelpState& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(text, &ps);
  RECT client;
  GetClientRect(text, &client);
  // Fills the whole client here; WM_ERASEBKGND returns 1, so there is no separate erase before the
  // text is drawn.
  controls::FillSolid(hdc, client, controls::kWhite);
  HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, TRANSPARENT);
  const int lineHeight = s.metrics.lineHeight;
  // Content y 0 lands at kMargin, moved up by whole scroll lines.
  const int top = kMargin - s.scroll * lineHeight;
  const bool focused = GetFocus() == text;
  for (const Piece& p : s.layout.pieces) {
    const int x = kMargin + p.x;
    const int y = top + p.y;
    // Skips pieces whose line lies entirely above or below the client.
    if (y + lineHeight <= 0 || y >= client.bottom) continue;
    COLORREF colour = controls::kBlack;
    // The selected link gets a box in the highlight colour while the text has focus, else in the
    // face colour; other links are green with an underline just below the ascent.
    if (p.link >= 0 && p.link == s.selected) {
      const RECT mark{x - 2, y, x + p.width + 2, y + lineHeight};
      controls::FillSolid(hdc, mark, focused ? controls::kHighlight : GetSysColor(COLOR_BTNFACE));
      colour = focused ? controls::kWhite : controls::kBlack;
    } else if (p.link >= 0) {
      colour = kLinkColour;
      const int underline = y + s.textMetrics.tmAscent + 2;
      controls::DrawLine(hdc, x, underline, x + p.width, underline, kLinkColour);
    }
    SetTextColor(hdc, colour);
    // Centres the font's height in the line, which MeasureText makes two pixels taller than the
    // font.
    TextOut(hdc, x, y + (lineHeight - s.textMetrics.tmHeight) / 2, p.text.c_str(), static_cast<int>(p.text.size()));
  }
  SelectObject(hdc, old);
  EndPaint(text, &ps);
}

// ---------------------------------------------------------------------------------------------
// Input
// ---------------------------------------------------------------------------------------------

// Alt+I, Alt+B and Alt+C are the buttons' letters.
bool OnButtonLetter(HWND window, char letter) {
  // Lowercases so Alt with Shift still matches, and sends the frame the same WM_COMMAND as the
  // button.
  switch (AnsiLowerChar(static_cast<unsigned char>(letter))) {
    case 'i': SendMessage(window, WM_COMMAND, kIdIndex, 0); return true;
    case 'b': SendMessage(window, WM_COMMAND, kIdBack, 0); return true;
    case 'c': SendMessage(window, WM_COMMAND, kIdClose, 0); return true;
    default: return false;
  }
}

// Scroll keys use the same steps as the bar; Backspace goes back and Escape closes the whole
// frame.
void OnKey(HWND window, HelpState& s, WPARAM vk) {
  switch (vk) {
    case VK_UP: ScrollTo(s, s.scroll - 1); break;
    case VK_DOWN: ScrollTo(s, s.scroll + 1); break;
    case VK_PRIOR: ScrollTo(s, s.scroll - PageLines(s)); break;
    case VK_NEXT: ScrollTo(s, s.scroll + PageLines(s)); break;
    case VK_HOME: ScrollTo(s, 0); break;
    case VK_END: ScrollTo(s, s.maxScroll); break;
    case VK_TAB: SelectLink(s, controls::KeyDown(VK_SHIFT) ? -1 : 1); break;
    case VK_RETURN: FollowLink(window, s, s.selected); break;
    case VK_BACK: GoBack(window, s); break;
    case VK_ESCAPE: DestroyWindow(window); break;
    default: break;
  }
}

LRESULT TextProc(HWND text, UINT msg, WPARAM wParam, LPARAM lParam) {
  HelpState* s = StateOfText(text);
  if (!s) return DefWindowProc(text, msg, wParam, lParam);
  HWND window = GetParent(text);
  switch (msg) {
    case WM_PAINT: PaintText(text, *s); return 0;
    case WM_ERASEBKGND: return 1;
    // Asks for every key, Tab, Enter and Escape included, so they reach OnKey rather than dialog
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: OnKey(window, *s, wParam); return 0;
    case WM_MOUSEWHEEL: ScrollTo(*s, s->scroll + telvane::controls::WheelLines(wParam)); return 0;
    case WM_SYSCHAR:
      if (OnButtonLetter(window, static_cast<char>(wParam))) return 0;
      return DefWindowProc(text, msg, wParam, lParam);
    // Repaints so the selection box switches between the highlight and the face colour.
    case WM_SETFOCUS: case WM_KILLFOCUS: InvalidateRect(text, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
      SetFocus(text);
      // SetFocus sends focus messages first, so the state is fetched again instead of reusing s.
      if (HelpState* again = StateOfText(text)) again->pressed = LinkAt(*again, PointFromLParam(lParam));
      return 0;
    case WM_LBUTTONUP: {
      const int link = LinkAt(*s, PointFromLParam(lParam));
      // A click follows a link only when press and release hit the same link.
      const bool follow = link >= 0 && link == s->pressed;
      s->pressed = -1;
      if (follow) FollowLink(window, *s, link);
      return 0;
    }
    default: return DefWindowProc(text, msg, wParam, lParam);
  }
}

void OnCommand(HWND window, HelpState& s, int id) {
  switch (id) {
    case kIdIndex: ShowTopic(window, 0); break;
    case kIdBack: GoBack(window, s); break;
    // Returns at once, since after DestroyWindow there is no text window left to focus.
    case kIdClose: DestroyWindow(window); return;
    default: return;
  }
  // The state is fetched again after the command, in case the frame has gone.
  if (HelpState* again = StateOf(window)) SetFocus(again->text);
}

LRESULT WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  HelpState* s = StateOf(window);
  // Cleared before the state check, so the global is dropped even when no state is attached.
  if (msg == WM_DESTROY && g_window == window) g_window = nullptr;
  if (!s) return DefWindowProc(window, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: PaintFrame(window, *s); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND: OnCommand(window, *s, LOWORD(wParam)); return 0;
    case WM_VSCROLL: OnScrollBar(*s, LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_MOUSEWHEEL: ScrollTo(*s, s->scroll + telvane::controls::WheelLines(wParam)); return 0;
    case WM_SYSCHAR:
      if (OnButtonLetter(window, static_cast<char>(wParam))) return 0;
      return DefWindowProc(window, msg, wParam, lParam);
    case WM_ACTIVATE:
      // Activation hands focus to the text window so keys work at once, but not while the frame is
      // minimized.
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(window)) SetFocus(s->text);
      return 0;
    case WM_SETFOCUS: SetFocus(s->text); return 0;
    default: return DefWindowProc(window, msg, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

void RegisterClasses() {
  WNDCLASS wc;
  // Each class is registered once per process; when GetClassInfo finds it, registration is
  // skipped.
  if (!GetClassInfo(nullptr, kHelpWindowClass, &wc)) {
    wc = WNDCLASS{};
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = kHelpWindowClass;
    RegisterClass(&wc);
  }
  if (!GetClassInfo(nullptr, kHelpTextClass, &wc)) {
    wc = WNDCLASS{};
    wc.lpfnWndProc = TextProc;
    wc.lpszClassName = kHelpTextClass;
    RegisterClass(&wc);
  }
}

// Climbs parents while WS_CHILD is set, so a control passed as owner still places the help beside
// its top-level window.
HWND TopLevelOf(HWND hwnd) {
  while (hwnd && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
  return hwnd;
}

// Beside the owner's window where the screen has room (right, else left), else at the screen's
// right edge; always wholly on the screen.
POINT PlaceBeside(HWND owner, SIZE size) {
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  // The screen centre when there is no owner window.
  POINT at{(screenW - size.cx) / 2, (screenH - size.cy) / 2};
  if (HWND top = TopLevelOf(owner); top && IsWindow(top)) {
    RECT r;
    GetWindowRect(top, &r);
    // On a 1024-wide screen, with an owner spanning 100..700 and a 434-wide help, 700 + 434 > 1024
    // and 100 - 434 < 0, so x becomes 1024 - 434 = 590.
    if (r.right + size.cx <= screenW) at.x = r.right;
    else if (r.left - size.cx >= 0) at.x = r.left - size.cx;
    else at.x = screenW - size.cx;
    at.y = r.top;
  }
  // The final clamps keep the window on the screen; std::max covers a window wider or taller than
  // the screen.
  at.x = std::clamp(static_cast<int>(at.x), 0, std::max(0, screenW - static_cast<int>(size.cx)));
  at.y = std::clamp(static_cast<int>(at.y), 0, std::max(0, screenH - static_cast<int>(size.cy)));
  return at;
}

HWND AddButton(HWND window, const char* label, int id, int x, int y, int height) {
  HDC hdc = GetDC(window);
  // Width of the label in the DC's current font, 40 if there is no DC; LOWORD takes the width half
  // of GetTextExtent's packed result.
  const int textWidth = hdc ? LOWORD(GetTextExtent(hdc, label, static_cast<int>(std::char_traits<char>::length(label)))) : 40;
  if (hdc) ReleaseDC(window, hdc);
  // At least 64 pixels, else the label plus 24 of padding: a 50-pixel label gives 74.
  const int width = std::max(64, textWidth + 24);
  return CreateWindow("BUTTON", label, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, width, height, window,
                      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

void MeasureText(HelpState& s) {
  s.textMetrics = gdi::SystemFontMetrics();
  s.metrics.advance.fill(s.textMetrics.tmAveCharWidth);   // should the text have no DC
  HDC hdc = GetDC(s.text);
  if (hdc) {
    HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(hdc, &s.textMetrics);
    for (int c = 0; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      // Control characters get zero width; every other byte is measured alone in the system font,
      // the font PaintText draws with.
      s.metrics.advance[static_cast<std::size_t>(c)] = c < 0x20 ? 0 : LOWORD(GetTextExtent(hdc, &ch, 1));
    }
    SelectObject(hdc, old);
    ReleaseDC(s.text, hdc);
  }
  // Two pixels of leading, which PaintText splits above and below the text.
  s.metrics.lineHeight = s.textMetrics.tmHeight + 2;
  s.metrics.paragraphGap = s.textMetrics.tmHeight / 2;
  // List items start after the width of a two-digit number, a dot and a space.
  s.metrics.itemIndent = TextWidth(s.metrics, "00. ");
}

void Build(HWND window, HelpState& s) {
  const TEXTMETRIC& tm = gdi::SystemFontMetrics();
  const int buttonHeight = tm.tmHeight + 8;
  // The button row is the buttons' height plus a margin; the title and the text area stack below
  // it.
  s.barHeight = buttonHeight + kMargin;
  int x = kMargin / 2 + 2;
  const int y = kMargin / 2;
  struct Label { const char* text; int id; };
  for (const Label& b : {Label{"&Index", kIdIndex}, Label{"&Back", kIdBack}, Label{"&Close", kIdClose}}) {
    HWND button = AddButton(window, b.text, b.id, x, y, buttonHeight);
    if (!button) continue;
    if (b.id == kIdBack) s.backButton = button;
    RECT r;
    GetClientRect(button, &r);
    // Buttons go left to right, each after the previous one's width plus half a margin; a button
    // that failed takes no space.
    x += r.right + kMargin / 2;
  }
  // The negative height asks for 18-pixel characters, in bold; the result may be null.
  s.titleFont = CreateFont(-kTitleFontEm, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Helv");
  const int titleHeight = kTitleFontEm + 10;
  RECT client;
  GetClientRect(window, &client);
  s.titleRect = RECT{kMargin, s.barHeight + 4, client.right - kMargin, s.barHeight + 4 + titleHeight};
  // The text area takes the rest of the client below the title; LayOut later splits it between
  // text and bar.
  s.textArea = RECT{0, s.titleRect.bottom + 5, client.right, client.bottom};
  s.text = CreateWindow(kHelpTextClass, "", WS_CHILD | WS_VISIBLE, s.textArea.left, s.textArea.top,
                        s.textArea.right - s.textArea.left, TextHeight(s.textArea), window,
                        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kIdText)), nullptr, nullptr);
  // The bar is made without WS_VISIBLE; LayOut shows it only when the topic overflows.
  s.scrollBar = CreateWindow("SCROLLBAR", "", WS_CHILD | SBS_VERT, s.textArea.right, s.textArea.top,
                             GetSystemMetrics(SM_CXVSCROLL), TextHeight(s.textArea), window,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kIdScroll)), nullptr, nullptr);
  // Measured after the text window exists, because MeasureText takes that window's DC.
  MeasureText(s);
}

}  // namespace

HWND CurrentHelpWindow() {
  // Drops g_window when its handle is no longer a window or carries no HelpState.
  if (g_window && (!IsWindow(g_window) || !StateOf(g_window))) g_window = nullptr;
  return g_window;
}

HWND OpenHelpWindow(HWND owner) {
  // A live frame is returned as it is, so a process has only one.
  if (HWND existing = CurrentHelpWindow()) return existing;
  RegisterClasses();
  RECT outer{0, 0, kClientSize.cx, kClientSize.cy};
  // Grows the client size to the outer size for this style, then caps it at the screen size.
  AdjustWindowRect(&outer, kWindowStyle, FALSE);
  const SIZE size{std::min<int>(outer.right - outer.left, GetSystemMetrics(SM_CXSCREEN)),
                  std::min<int>(outer.bottom - outer.top, GetSystemMetrics(SM_CYSCREEN))};
  const POINT at = PlaceBeside(owner, size);
  // Made hidden and without an owner; ShowTopic shows it.
  HWND window = CreateWindow(kHelpWindowClass, "Help", kWindowStyle, at.x, at.y, size.cx, size.cy, nullptr,
                             nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  auto state = std::make_unique<HelpState>();
  HelpState& s = *state;
  // The state is attached before Build so the children's messages find it through their parent.
  core::SetWindowState(window, std::move(state));
  Build(window, s);
  // Without the text window or the bar the frame cannot work, so it is destroyed.
  if (!s.text || !s.scrollBar) {
    DestroyWindow(window);
    return nullptr;
  }
  g_window = window;
  return window;
}

void SetDocument(HWND window, Document document) {
  HelpState* s = StateOf(window);
  if (!s) return;
  // Another path starts over: history, users and the shown topic are dropped. The same path keeps
  // the history, but a shown topic past the new file's end falls back to topic 0, and visits past
  // the end are removed.
  if (document.path != s->document.path) {
    s->history.clear();
    s->users.clear();
    s->showing = false;
  } else if (s->showing && s->topic >= document.file.topics.size()) {
    s->topic = 0;   // the file was changed under the window
  }
  s->history.erase(std::remove_if(s->history.begin(), s->history.end(),
                                  [&](const Visit& v) { return v.topic >= document.file.topics.size(); }),
                   s->history.end());
  s->document = std::move(document);
}

const Document* DocumentOf(HWND window) {
  const HelpState* s = StateOf(window);
  return s ? &s->document : nullptr;
}

void ShowTopic(HWND window, std::size_t topic) {
  HelpState* s = StateOf(window);
  // Topics outside the document are ignored.
  if (!s || topic >= s->document.file.topics.size()) return;
  // The current topic is pushed only when another one is shown, so showing it again adds no
  // duplicate; either way it opens at scroll 0.
  if (s->showing && s->topic != topic) {
    if (s->history.size() >= kMaxHistory) s->history.erase(s->history.begin());
    s->history.push_back(Visit{s->topic, s->scroll});
  }
  OpenTopic(window, *s, topic, 0);
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  ShowWindow(window, SW_SHOW);
  SetActiveWindow(window);
  // Fetched again after the show and activation calls, in case the frame has gone.
  if (HelpState* again = StateOf(window)) SetFocus(again->text);
  UpdateWindow(window);
}

void AddUser(HWND window, HWND owner) {
  HelpState* s = StateOf(window);
  // Each owner is kept once.
  if (s && std::find(s->users.begin(), s->users.end(), owner) == s->users.end()) s->users.push_back(owner);
}

bool RemoveUser(HWND window, HWND owner) {
  HelpState* s = StateOf(window);
  if (!s) return false;
  // Also drops owners whose windows no longer exist, so the result counts only live ones.
  std::erase_if(s->users, [&](HWND user) { return user == owner || (user && !IsWindow(user)); });
  return !s->users.empty();
}

void ReportMissingTopic(HWND owner) {
  MessageBox(owner, "Help topic does not exist.", "Help", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace telvane::help
