// The scroll bar: the SCROLLBAR control class (SBS_HORZ, SBS_VERT) and, reusable by other
// controls that carry a bar of their own (the list box), the bar's geometry, drawing and
// mouse/keyboard tracking in ScrollBarLogic.
//
// A bar is two arrow boxes at its ends and, between them, the track with a square thumb at the
// position. Clicks on an arrow step one line, on the track one page towards the click; holding
// the button repeats (the owner's timer calls tick()). Dragging the thumb reports
// SB_THUMBTRACK for each new position and SB_THUMBPOSITION where it is dropped; every tracking
// ends with SB_ENDSCROLL. A range whose min equals max shows no thumb and reports nothing.
#pragma once

#include <functional>

#include "platform/core/types.h"

namespace telvane::controls {

enum class ScrollPart { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollLayout {
  RECT upArrow{};     // left arrow of a horizontal bar
  RECT downArrow{};   // right arrow
  RECT track{};       // between the arrows
  RECT thumb{};       // empty when there is no thumb
  bool hasThumb = false;
};

class ScrollBarLogic {
 public:
  // Receives each scroll code with the position it carries (the thumb's for THUMBTRACK and
  // THUMBPOSITION, the current position otherwise).
  using Notify = std::function<void(WORD code, int pos)>;

  // The bar's rectangle in its window's client coordinates.
  void setBounds(const RECT& bounds, bool vertical);
  const RECT& bounds() const { return bounds_; }
  bool vertical() const { return vertical_; }

  // Sets the range (swapped if given backwards) and clamps the position into it.
  void setRange(int minPos, int maxPos);
  int minPos() const { return min_; }
  int maxPos() const { return max_; }
  // Clamps and sets the position; returns the previous one.
  int setPos(int pos);
  int pos() const { return pos_; }

  ScrollLayout layout() const;
  ScrollPart hitTest(POINT p) const;

  // Mouse tracking. mouseDown answers true when tracking started (the owner then captures the
  // mouse and runs a repeat timer calling tick()).
  bool mouseDown(POINT p, const Notify& notify);
  void mouseMove(POINT p, const Notify& notify);
  void mouseUp(POINT p, const Notify& notify);
  void tick(const Notify& notify);
  bool tracking() const { return pressed_ != ScrollPart::None; }
  ScrollPart pressedPart() const { return pressed_; }

  // Keyboard: arrows step a line, Page Up/Down a page, Home/End go to the top/bottom; the key's
  // release ends the scroll. Answers true for a key the bar uses.
  bool keyDown(int vk, const Notify& notify);
  bool keyUp(int vk, const Notify& notify);

  void draw(HDC hdc, bool enabled, bool focused) const;

 private:
  bool hasRange() const { return max_ > min_; }
  ScrollLayout layoutAt(int pos) const;
  int posFromThumbOrigin(int origin) const;
  WORD codeFor(ScrollPart part) const;
  int along(POINT p) const { return vertical_ ? p.y : p.x; }

  RECT bounds_{};
  bool vertical_ = false;
  int min_ = 0;
  int max_ = 0;
  int pos_ = 0;

  ScrollPart pressed_ = ScrollPart::None;
  POINT mouse_{};
  int grabOffset_ = 0;   // mouse position inside the thumb when the drag began
  int trackPos_ = 0;     // the thumb's position while dragging
};

// The repeat of a held arrow or track, on a timer of the window that hosts the bar: the first
// repeat after 400 ms, then one every 100 ms.
inline constexpr UINT kScrollRepeatTimer = 1;
// After a press that started tracking.
void StartScrollRepeat(HWND hwnd);
// On the repeat timer: true when the bar still tracks (the caller then calls tick());
// otherwise the timer is stopped.
bool NextScrollRepeat(HWND hwnd, const ScrollBarLogic& logic);
void StopScrollRepeat(HWND hwnd);

// Lets SetScrollPos/SetScrollRange/GetScrollPos/GetScrollRange with SB_HORZ or SB_VERT reach the
// bar that a control draws itself; `redraw` repaints it. Detach before the control goes away.
void AttachWindowScrollBar(HWND hwnd, int bar, ScrollBarLogic* logic, std::function<void()> redraw);
void DetachWindowScrollBar(HWND hwnd, int bar);

}  // namespace telvane::controls
