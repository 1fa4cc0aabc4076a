// The background convention of every dialog: a solid brush created when the dialog opens,
// handed to each control (and to the dialog itself) on WM_CTLCOLOR with the DC's background
// colour set to match, and deleted when the dialog is destroyed.
//
//     case WM_INITDIALOG: brush.create(CurrentColourScheme().face); ...
//     case WM_CTLCOLOR:   return brush.ctlColor(reinterpret_cast<HDC>(wParam));
//     case WM_DESTROY:    brush.destroy(); ...
#pragma once

#include "platform/core/types.h"

namespace telvane::kit {

class DialogBrush {
 public:
  DialogBrush() = default;
  DialogBrush(const DialogBrush&) = delete;
  DialogBrush& operator=(const DialogBrush&) = delete;
  // No destructor work: the brush belongs to the dialog's life, which ends in destroy().

  // Creates the brush in `colour`; a brush still held is deleted first.
  void create(COLORREF colour);
  // Sets the background colour of `hdc` to the brush's colour and returns the brush as the
  // answer to WM_CTLCOLOR (0 when there is no brush, which asks for the default look).
  LRESULT ctlColor(HDC hdc) const;
  // The same, with the brush's origin set to the client origin of `dialog` first, so that a
  // patterned face lines up across the dialog and all its controls.
  LRESULT ctlColorAligned(HWND dialog, HDC hdc) const;
  void destroy();

  HBRUSH handle() const { return brush_; }
  COLORREF colour() const { return colour_; }

 private:
  HBRUSH brush_ = nullptr;
  COLORREF colour_ = 0;
};

}  // namespace telvane::kit
