// A fresh headless window system with an owner window for the kit's boxes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kit/kit.h"
#include "platform/api.h"
#include "platform/dialogs/dialogs.h"
#include "resources/resources.h"
#include "tests/support/harness.h"

namespace telvane::test {

class KitFixture : public testing::Test {
 protected:
  explicit KitFixture(SIZE screen = {640, 480}, int scale = 1) : h_(Harness::Options{screen, {}, scale}) {
    ChooseColourScheme();
    module_ = resources::ZelkModule();
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.hInstance = module_;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "KitTestOwner";
    RegisterClass(&wc);
    owner_ = CreateWindow("KitTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 3, 5, 300, 200, nullptr,
                          nullptr, module_, nullptr);
    h_.pump();
  }
  ~KitFixture() override { SetColourScheme(ColourSchemeForScreenHeight(480)); }

  // A key for the box the program waits in. It must reach the box through the box's own loop,
  // where the dialog manager sees it (Enter, Escape), so it is only queued: the step that presses
  // it ends there, and the next step sees the outcome.
  void pressKey(int vk) { h_.display().pressKey(vk); }

  // The window rectangle of a child in its parent's client coordinates.
  static RECT ChildRect(HWND parent, int id) { return kit::ControlRectInClient(parent, GetDlgItem(parent, id)); }

  Harness h_;
  HINSTANCE module_ = nullptr;
  HWND owner_ = nullptr;
};

}  // namespace telvane::test
