/*
 * Implements the STATIC class procedure. WM_CREATE attaches a StaticState holding the icon and
 * font, and every other message goes to DefWindowProc until that state exists. Painting runs
 * through PaintControl with the stored font and dispatches on the low four style bits to the text,
 * shape or icon painter. An SS_ICON control loads its icon by the window's text at creation and
 * after each WM_SETTEXT, while STM_SETICON sets the handle directly.
 */
#include "platform/controls/Static.h"

#include <memory>
#include <string>

#include "platform/controls/builtin_classes.h"
#include "platform/controls/control_util.h"
#include "platform/controls/paint.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

namespace {

// A null icon draws nothing; the font is the one WM_SETFONT last gave, and WM_GETFONT hands it
// back.
struct StaticState final : core::WindowState {
  HICON icon = nullptr;
  HFONT font = nullptr;
};

StaticState* State(HWND hwnd) { return StateOf<StaticState>(hwnd); }

// The low four style bits pick the kind; flags above them such as SS_NOPREFIX do not change it.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 0x0F; }

void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// An empty text or a failed LoadIcon leaves the current icon in place rather than clearing it.
void LoadIconFromText(HWND hwnd, StaticState& s) {
  const std::string name = WindowText(hwnd);
  if (name.empty()) return;
  auto module = reinterpret_cast<HINSTANCE>(GetWindowLong(hwnd, GWL_HINSTANCE));
  if (HICON icon = LoadIcon(module, name.c_str())) s.icon = icon;
}

void PaintText(HWND hwnd, HDC hdc, const RECT& rc) {
  const DWORD style = StyleOf(hwnd);
  PaintControlBackground(hwnd, hdc, rc);
  UINT format = DT_EXPANDTABS;
  // The default branch covers SS_LEFT and any kind not listed here, so they wrap on word
  // boundaries.
  switch (style & 0x0F) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // The disabled colour is derived from the colour already selected into the DC.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, DisabledTextColor(hdc));
  // Transparent so the background PaintControlBackground just filled shows behind the text.
  SetBkMode(hdc, TRANSPARENT);
  const std::string text = WindowText(hwnd);
  RECT r = rc;
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// The frames and rectangles take the classic window-frame, grey and white colours.
COLORREF ShapeColor(DWORD kind) {
  switch (kind) {
    case SS_BLACKRECT: case SS_BLACKFRAME: return kBlack;
    case SS_GRAYRECT: case SS_GRAYFRAME: return kShadow;
    default: return kWhite;
  }
}

// The three RECT kinds are filled and the three FRAME kinds only outlined, in the same colour per
// kind.
void PaintShape(HDC hdc, const RECT& rc, DWORD kind) {
  if (kind == SS_BLACKRECT || kind == SS_GRAYRECT || kind == SS_WHITERECT) {
    FillSolid(hdc, rc, ShapeColor(kind));
  } else {
    FrameSolid(hdc, rc, ShapeColor(kind));
  }
}

void PaintIcon(HWND hwnd, HDC hdc, const RECT& rc, const StaticState& s) {
  PaintControlBackground(hwnd, hdc, rc);
  // The icon sits at the client's top-left corner.
  if (s.icon) DrawIcon(hdc, rc.left, rc.top, s.icon);
}

void OnPaint(HWND hwnd, StaticState& s) {
  PaintControl(hwnd, s.font, [&](HDC hdc, const RECT& rc) {
    const DWORD kind = Kind(hwnd);
    switch (kind) {
      case SS_ICON: PaintIcon(hwnd, hdc, rc, s); break;
      case SS_BLACKRECT: case SS_GRAYRECT: case SS_WHITERECT:
      case SS_BLACKFRAME: case SS_GRAYFRAME: case SS_WHITEFRAME:
        PaintShape(hdc, rc, kind);
        break;
      default: PaintText(hwnd, hdc, rc); break;
    }
  });
}

// The state is attached before the icon is loaded because LoadIconFromText writes into it; the
// window then owns it.
LRESULT OnCreate(HWND hwnd) {
  auto state = std::make_unique<StaticState>();
  StaticState& s = *state;
  core::SetWindowState(hwnd, std::move(state));
  if (Kind(hwnd) == SS_ICON) LoadIconFromText(hwnd, s);
  return 0;
}

LRESULT OnSetText(HWND hwnd, StaticState& s, WPARAM wParam, LPARAM lParam) {
  // The default procedure stores the new text first, so the icon lookup below reads the new name.
  const LRESULT r = DefWindowProc(hwnd, WM_SETTEXT, wParam, lParam);
  if (Kind(hwnd) == SS_ICON) LoadIconFromText(hwnd, s);
  Redraw(hwnd);
  return r;
}

LRESULT OnSetIcon(HWND hwnd, StaticState& s, WPARAM wParam) {
  HICON old = s.icon;
  s.icon = reinterpret_cast<HICON>(wParam);
  Redraw(hwnd);
  // The previous handle goes back to the caller.
  return reinterpret_cast<LRESULT>(old);
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_CREATE is handled before the state lookup because no state exists yet.
  if (msg == WM_CREATE) return OnCreate(hwnd);
  StaticState* s = State(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_PAINT: OnPaint(hwnd, *s); return 0;
    // Answering 1 skips erasing; each painter covers the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT: return OnSetText(hwnd, *s, wParam, lParam);
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      // A nonzero lParam asks for an immediate repaint.
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE: return DLGC_STATIC;
    // HTTRANSPARENT lets mouse input pass to the window underneath.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case STM_SETICON: return OnSetIcon(hwnd, *s, wParam);
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->icon);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// Registered with class style 0.
void RegisterStaticClass() { RegisterControlClass("STATIC", StaticProc, 0); }

}  // namespace telvane::controls
