/*
 * Implements the BUTTON window class. The window procedure keeps one state per window (check,
 * pressed look, focus, mouse capture, held space key, font), turns mouse, keyboard and BM_
 * messages into changes of that state, and repaints by the kind in the style's low four bits: push
 * button, check box or radio button, group box, or an owner-drawn item that the parent paints
 * through WM_DRAWITEM. A press with the mouse or the space key draws the button pressed in.
 * Releasing it over the button calls Click, which advances the check of the auto kinds, unchecks
 * the group's other radio buttons and sends BN_CLICKED to the parent.
 */
#include "platform/controls/Button.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/controls/builtin_classes.h"
#include "platform/controls/control_util.h"
#include "platform/controls/paint.h"
#include "platform/gdi/gdi.h"

namespace telvane::controls {

namespace {

struct ButtonState final : core::WindowState {
  // Holds BST_ values; SetCheck lowers anything above BST_CHECKED to BST_CHECKED, except for the
  // two 3-state kinds.
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;     // drawn pressed in (mouse or space held, or BM_SETSTATE)
  bool focused = false;
  bool mouseDown = false;  // the left button went down on us and we hold the capture
  bool spaceDown = false;
  // The handle from WM_SETFONT, handed to PaintControl on every paint; nothing here deletes it.
  HFONT font = nullptr;
};

ButtonState* State(HWND hwnd) { return StateOf<ButtonState>(hwnd); }

// The kind is the style's low four bits, the only bits BM_SETSTYLE replaces, so a style change
// takes effect at the next paint.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 0x0F; }

bool IsCheckKind(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadioKind(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsPushKind(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }

// Invalidates without erasing and paints at once, so a state change shows before the handler
// returns.
void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

// Text with its "&" mnemonic underlined; returns the rectangle the text takes.
RECT DrawLabel(HDC hdc, HWND hwnd, const RECT& area, UINT align) {
  const std::string text = WindowText(hwnd);
  RECT r = area;
  SetBkMode(hdc, TRANSPARENT);
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, DisabledTextColor(hdc));
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, align | DT_SINGLELINE | DT_VCENTER);
  // A second pass with DT_CALCRECT measures the text without drawing, to find the rectangle the
  // focus frame must surround.
  RECT measured = area;
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
  const int w = measured.right - measured.left;
  const int h = measured.bottom - measured.top;
  RECT used;
  used.top = area.top + (area.bottom - area.top - h) / 2;
  used.bottom = used.top + h;
  // Centred example: an area from 10 to 90 and a text 30 wide give left 10 + (80 - 30) / 2 = 35
  // and right 65.
  if (align & DT_CENTER) used.left = area.left + (area.right - area.left - w) / 2;
  else if (align & DT_RIGHT) used.left = area.right - w;
  else used.left = area.left;
  used.right = used.left + w;
  // An empty text returns an empty rectangle, and the callers' right > left test then skips the
  // focus frame.
  return text.empty() ? RECT{} : used;
}

void PaintPushButton(HWND hwnd, HDC hdc, const ButtonState& s, const RECT& rc) {
  PaintControlBackground(hwnd, hdc, rc);
  const bool isDefault = Kind(hwnd) == BS_DEFPUSHBUTTON;
  // Black outline with its corner pixels left out; a default button's outline is two deep.
  const int depth = isDefault ? 2 : 1;
  for (int i = 0; i < depth; ++i) {
    DrawLine(hdc, rc.left + 1, rc.top + i, rc.right - 1, rc.top + i, kBlack);
    DrawLine(hdc, rc.left + 1, rc.bottom - 1 - i, rc.right - 1, rc.bottom - 1 - i, kBlack);
    DrawLine(hdc, rc.left + i, rc.top + 1, rc.left + i, rc.bottom - 1, kBlack);
    DrawLine(hdc, rc.right - 1 - i, rc.top + 1, rc.right - 1 - i, rc.bottom - 1, kBlack);
  }
  // The face lies inside the outline, one pixel in for a normal button and two for a default one.
  const RECT face = Inflated(rc, -depth, -depth);
  FillSolid(hdc, face, kFace);
  int shift = 0;
  // Pressed: shadow on the top and left edges only, and the label moves one pixel down and right.
  if (s.pushed) {
    DrawLine(hdc, face.left, face.top, face.right, face.top, kShadow);
    DrawLine(hdc, face.left, face.top, face.left, face.bottom, kShadow);
    shift = 1;
  } else {
    DrawLine(hdc, face.left, face.top, face.right - 1, face.top, kWhite);
    DrawLine(hdc, face.left, face.top, face.left, face.bottom - 1, kWhite);
    // Raised: a white top and left edge and a two-pixel shadow along the bottom and right.
    for (int i = 0; i < 2; ++i) {
      DrawLine(hdc, face.left + i, face.bottom - 1 - i, face.right - i, face.bottom - 1 - i, kShadow);
      DrawLine(hdc, face.right - 1 - i, face.top + i, face.right - 1 - i, face.bottom - i, kShadow);
    }
  }
  SetTextColor(hdc, kBlack);
  RECT textArea{face.left + shift, face.top + shift, face.right + shift, face.bottom + shift};
  const RECT used = DrawLabel(hdc, hwnd, textArea, DT_CENTER);
  if (s.focused && used.right > used.left) {
    RECT focus = Inflated(used, 2, 1);
    // The label rectangle grown by 2 and 1 pixels, then kept 2 pixels inside the face; a label 35
    // to 65 wide gets a frame from 33 to 67.
    focus.left = std::max(focus.left, face.left + 2);
    focus.right = std::min(focus.right, face.right - 2);
    DrawFocusRect(hdc, &focus);
  }
}

void PaintMark(HDC hdc, const RECT& box, DWORD kind, const ButtonState& s, bool enabled) {
  const COLORREF ink = enabled ? kBlack : kGrayText;
  // A radio button is a white circle whose outline is two pixels wide while pushed, with a dot
  // inset by 3 pixels for any non-zero check.
  if (IsRadioKind(kind)) {
    HBRUSH white = CreateSolidBrush(kWhite);
    HPEN pen = CreatePen(PS_SOLID, s.pushed ? 2 : 1, ink);
    HGDIOBJ oldBrush = SelectObject(hdc, white);
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    Ellipse(hdc, box.left, box.top, box.right, box.bottom);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    if (s.check) {
      HBRUSH dot = CreateSolidBrush(ink);
      HPEN dotPen = CreatePen(PS_SOLID, 1, ink);
      SelectObject(hdc, dot);
      oldPen = SelectObject(hdc, dotPen);
      Ellipse(hdc, box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
      SelectObject(hdc, oldPen);
      DeleteObject(dotPen);
      // The white brush goes back into the DC before the dot brush is deleted, so no selected
      // brush gets deleted.
      SelectObject(hdc, white);
      DeleteObject(dot);
    }
    SelectObject(hdc, oldBrush);
    DeleteObject(white);
    return;
  }
  // An indeterminate box is filled with the face colour and gets no cross; a pushed box gets a
  // second frame inside the first.
  FillSolid(hdc, box, s.check == BST_INDETERMINATE ? kFace : kWhite);
  FrameSolid(hdc, box, ink);
  if (s.pushed) FrameSolid(hdc, Inflated(box, -1, -1), ink);
  if (s.check == BST_CHECKED) {
    // The classic cross from corner to corner.
    for (int i = 1; i < box.right - box.left - 1; ++i) {
      SetPixel(hdc, box.left + i, box.top + i, ink);
      SetPixel(hdc, box.right - 1 - i, box.top + i, ink);
    }
  }
}

void PaintCheckOrRadio(HWND hwnd, HDC hdc, const ButtonState& s, const RECT& rc) {
  PaintControlBackground(hwnd, hdc, rc);
  const DWORD kind = Kind(hwnd);
  // The box is 13 pixels beside the 16-pixel system font, 4 from its label; both follow the
  // font, so that a label keeps its room in the smaller font of a small screen.
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  // A 16-pixel font gives a 13-pixel box and a gap of 4; a 12-pixel font gives 9 and 3; the box
  // never exceeds the client height and the gap is at least 2.
  const int size = std::min(static_cast<int>(tm.tmHeight) * 13 / 16, static_cast<int>(rc.bottom - rc.top));
  const int gap = std::max(2, static_cast<int>(tm.tmHeight) / 4);
  const bool leftText = (StyleOf(hwnd) & BS_LEFTTEXT) != 0;
  RECT box;
  box.top = rc.top + (rc.bottom - rc.top - size) / 2;
  box.bottom = box.top + size;
  // BS_LEFTTEXT puts the box against the right edge and the label to its left.
  box.left = leftText ? rc.right - size : rc.left;
  box.right = box.left + size;
  PaintMark(hdc, box, kind, s, IsWindowEnabled(hwnd) != FALSE);
  RECT textArea = rc;
  if (leftText) textArea.right = box.left - gap;
  else textArea.left = box.right + gap;
  const RECT used = DrawLabel(hdc, hwnd, textArea, DT_LEFT);
  if (s.focused && used.right > used.left) {
    const RECT focus = Inflated(used, 1, 0);
    DrawFocusRect(hdc, &focus);
  }
}

void PaintGroupBox(HWND hwnd, HDC hdc, const RECT& rc) {
  AskControlColors(hwnd, hdc);
  const std::string text = WindowText(hwnd);
  RECT measured = rc;
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &measured, DT_CALCRECT | DT_SINGLELINE);
  const int textHeight = measured.bottom - measured.top;
  // The frame's top runs through the middle of the label's height, so the label sits across the
  // line.
  const RECT frame{rc.left, rc.top + textHeight / 2, rc.right, rc.bottom};
  FrameSolid(hdc, frame, kBlack);
  if (text.empty()) return;
  // The label starts 8 pixels in and is 4 pixels wider than the text, but ends at least 8 pixels
  // short of the right edge; filling it with the background colour hides the frame line behind the
  // text.
  RECT label{rc.left + 8, rc.top, std::min(static_cast<int>(rc.right) - 8, static_cast<int>(rc.left + 8 + measured.right - measured.left + 4)), rc.top + textHeight};
  SetBkMode(hdc, OPAQUE);
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, DisabledTextColor(hdc));
  RECT inner{label.left + 2, label.top, label.right, label.bottom};
  FillSolid(hdc, label, GetBkColor(hdc));
  DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &inner, DT_LEFT | DT_SINGLELINE);
}

void PaintOwnerDraw(HWND hwnd, HDC hdc, const ButtonState& s, const RECT& rc) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  dis.itemID = 0;
  dis.itemAction = ODA_DRAWENTIRE;
  // The parent paints everything; the button only reports pressed, focused and disabled. Without a
  // parent nothing is drawn.
  dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = hdc;
  dis.rcItem = rc;
  if (HWND parent = GetParent(hwnd)) {
    SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
}

void OnPaint(HWND hwnd, ButtonState& s) {
  PaintControl(hwnd, s.font, [&](HDC hdc, const RECT& rc) {
    const DWORD kind = Kind(hwnd);
    if (IsPushKind(kind)) PaintPushButton(hwnd, hdc, s, rc);
    else if (IsCheckKind(kind) || IsRadioKind(kind)) PaintCheckOrRadio(hwnd, hdc, s, rc);
    else if (kind == BS_GROUPBOX) PaintGroupBox(hwnd, hdc, rc);
    else if (kind == BS_OWNERDRAW) PaintOwnerDraw(hwnd, hdc, s, rc);
    else PaintPushButton(hwnd, hdc, s, rc);   // BS_USERBUTTON and unknown kinds
  });
}

// ---------------------------------------------------------------------------------------------
// Behaviour
// ---------------------------------------------------------------------------------------------

void SetCheck(HWND hwnd, ButtonState& s, WPARAM check) {
  const DWORD kind = Kind(hwnd);
  // Push buttons, group boxes and owner-drawn buttons ignore checks; a check that does not change
  // causes no repaint.
  if (!IsCheckKind(kind) && !IsRadioKind(kind)) return;
  if (kind != BS_3STATE && kind != BS_AUTO3STATE && check > BST_CHECKED) check = BST_CHECKED;
  if (s.check == check) return;
  s.check = check;
  Redraw(hwnd);
}

// The other radio buttons of this one's group (from the previous WS_GROUP window up to the
// next one) lose their check.
void UncheckGroup(HWND hwnd) {
  HWND first = hwnd;
  // Walks back to the nearest window with WS_GROUP, or to the first sibling, then forward up to
  // the next WS_GROUP window.
  while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w != first && (GetWindowLong(w, GWL_STYLE) & WS_GROUP)) break;
    if (w == hwnd) continue;
    // Windows without a ButtonState and buttons of other kinds are passed over.
    ButtonState* other = State(w);
    if (other && IsRadioKind(Kind(w))) SetCheck(w, *other, BST_UNCHECKED);
  }
}

void Click(HWND hwnd, ButtonState& s) {
  switch (Kind(hwnd)) {
    // An auto check box toggles; an auto 3-state button cycles unchecked, checked, indeterminate
    // and back to unchecked.
    case BS_AUTOCHECKBOX: SetCheck(hwnd, s, s.check ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTO3STATE: SetCheck(hwnd, s, (s.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(hwnd, s, BST_CHECKED);
      UncheckGroup(hwnd);
      break;
    default: break;
  }
  // BN_CLICKED goes out for every kind, including the plain check box and radio kinds, whose check
  // is left to the parent.
  NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(HWND hwnd, ButtonState& s, bool pushed) {
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  Redraw(hwnd);
}

void OnLButtonDown(HWND hwnd, ButtonState& s) {
  if (Kind(hwnd) == BS_GROUPBOX) return;
  SetFocus(hwnd);
  ButtonState* again = State(hwnd);   // the focus change may have destroyed us
  if (!again) return;
  // The capture makes the button receive the release even when the pointer has left it.
  SetCapture(hwnd);
  again->mouseDown = true;
  SetPushed(hwnd, *again, true);
  (void)s;
}

void OnMouseMove(HWND hwnd, ButtonState& s, POINT p) {
  if (!s.mouseDown) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  // While the button is held, the pressed look follows the pointer: off when it leaves, on again
  // when it returns.
  SetPushed(hwnd, s, Contains(rc, p));
}

void OnLButtonUp(HWND hwnd, ButtonState& s, POINT p) {
  if (!s.mouseDown) return;
  s.mouseDown = false;
  ReleaseCapture();
  RECT rc;
  GetClientRect(hwnd, &rc);
  const bool inside = Contains(rc, p);
  SetPushed(hwnd, s, false);
  // The click happens only if the button is released over it.
  if (inside) Click(hwnd, s);
}

void OnDoubleClick(HWND hwnd, ButtonState& s) {
  const DWORD kind = Kind(hwnd);
  // These kinds report the double click; every other kind takes it as a second press, so a quick
  // double click clicks twice.
  if (IsRadioKind(kind) || kind == BS_OWNERDRAW || kind == BS_USERBUTTON) {
    NotifyParent(hwnd, BN_DOUBLECLICKED);
    return;
  }
  OnLButtonDown(hwnd, s);
}

void OnKeyDown(HWND hwnd, ButtonState& s, WPARAM vk, LPARAM lParam) {
  if (vk != VK_SPACE || Kind(hwnd) == BS_GROUPBOX) return;
  // Bit 30 is set for auto-repeat; repeats are ignored while the space key is already held here.
  const bool repeat = (lParam & 0x40000000) != 0;
  if (repeat && s.spaceDown) return;
  s.spaceDown = true;
  SetPushed(hwnd, s, true);
}

void OnKeyUp(HWND hwnd, ButtonState& s, WPARAM vk) {
  if (vk != VK_SPACE || !s.spaceDown) return;
  s.spaceDown = false;
  const bool wasPushed = s.pushed;
  SetPushed(hwnd, s, false);
  // Only a press still drawn pushed clicks; losing focus or BM_SETSTATE with 0 in between cancels
  // it.
  if (wasPushed) Click(hwnd, s);
}

void OnFocus(HWND hwnd, ButtonState& s, bool focused) {
  s.focused = focused;
  // Losing focus drops any held press without a click and gives up the mouse capture.
  if (!focused) {
    s.spaceDown = false;
    if (s.mouseDown) {
      s.mouseDown = false;
      ReleaseCapture();
    }
    s.pushed = false;
  }
  Redraw(hwnd);
}

LRESULT OnGetDlgCode(HWND hwnd) {
  const DWORD kind = Kind(hwnd);
  // Tells the dialog manager which push button is the default one; a group box behaves as static
  // text.
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadioKind(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

void OnSetStyle(HWND hwnd, WPARAM style, LPARAM redraw) {
  const DWORD old = StyleOf(hwnd);
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>((old & ~DWORD{0x0F}) | (style & 0x0F)));
  if (redraw) Redraw(hwnd);
}

LRESULT OnGetState(const ButtonState& s) {
  // Example: a checked, focused, unpressed button gives 1 | 0x0008 = 9.
  return static_cast<LRESULT>(s.check) | (s.pushed ? 0x0004 : 0) | (s.focused ? 0x0008 : 0);
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state is made at WM_CREATE; messages that come earlier go to DefWindowProc.
  if (msg == WM_CREATE) {
    core::SetWindowState(hwnd, std::make_unique<ButtonState>());
    return 0;
  }
  ButtonState* s = State(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  // A disabled button drops every message that IsInputMessage accepts.
  if (IsInputMessage(msg) && !IsWindowEnabled(hwnd)) return 0;
  switch (msg) {
    case WM_PAINT: OnPaint(hwnd, *s); return 0;
    // Returns 1 without erasing, since each painter fills its own background.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(hwnd, *s); return 0;
    case WM_LBUTTONDBLCLK: OnDoubleClick(hwnd, *s); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(hwnd, *s, PointFromLParam(lParam)); return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, *s, wParam, lParam); return 0;
    case WM_KEYUP: OnKeyUp(hwnd, *s, wParam); return 0;
    case WM_SETFOCUS: OnFocus(hwnd, *s, true); return 0;
    case WM_KILLFOCUS: OnFocus(hwnd, *s, false); return 0;
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_GETDLGCODE: return OnGetDlgCode(hwnd);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Redraw(hwnd);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      // DefWindowProc stores the text first, so the repaint draws the new label.
      const LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case BM_GETCHECK: return static_cast<LRESULT>(s->check);
    case BM_SETCHECK: SetCheck(hwnd, *s, wParam); return 0;
    case BM_GETSTATE: return OnGetState(*s);
    case BM_SETSTATE: SetPushed(hwnd, *s, wParam != 0); return 0;
    case BM_SETSTYLE: OnSetStyle(hwnd, wParam, lParam); return 0;
    case BM_CLICK:
      // Goes straight to Click without the pressed look; a disabled button or a group box ignores
      // it.
      if (IsWindowEnabled(hwnd) && Kind(hwnd) != BS_GROUPBOX) Click(hwnd, *s);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

// CS_DBLCLKS makes WM_LBUTTONDBLCLK arrive, which OnDoubleClick handles.
void RegisterButtonClass() { RegisterControlClass("BUTTON", ButtonProc, CS_DBLCLKS); }

}  // namespace telvane::controls
