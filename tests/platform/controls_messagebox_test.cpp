// The system's own message box: which buttons each type shows, what Enter, Escape and the
// buttons answer, and the owner and system-modal state while it is up.
#include <functional>

#include "platform/controls/SystemMessageBox.h"
#include "tests/platform/controls_fixture.h"

namespace telvane::controls::testing {
namespace {

class MessageBoxTest : public ControlsTest {
 protected:
  // Clears any idle hook still set, so none survives into the next test.
  void TearDown() override {
    core::SetIdleHook({});
    ControlsTest::TearDown();
  }

  // Runs MessageBox; once it waits for input, `answer` acts on the box (once).
  int Run(UINT type, std::function<void(HWND box)> answer, const char* text = "Too many timers") {
    bool answered = false;
    // The hook runs while MessageBox waits; it does nothing until the box window exists and acts
    // only once, guarded by answered.
    core::SetIdleHook([&]() {
      if (answered) return false;
      HWND box = FindWindow(kMessageBoxClass, nullptr);
      if (!box) return false;
      answered = true;
      answer(box);
      return true;
    });
    const int result = MessageBox(parent_, text, "Telvane", type);
    // The hook captures answered and answer by reference, so it is removed before they go out of
    // scope.
    core::SetIdleHook({});
    return result;
  }

  static void Key(HWND box, int vk) {
    // Posts the key to the focused control, or to the box itself when nothing has the focus.
    HWND focus = GetFocus();
    PostMessage(focus ? focus : box, WM_KEYDOWN, static_cast<WPARAM>(vk), 0);
  }
};

struct AnswerCase {
  const char* name;
  UINT type;
  int pressId;   // a button to click, or 0 to press `vk`
  int vk;
  int result;
};

class MessageBoxAnswers : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(MessageBoxAnswers, AnswersTheButtonOrKey) {
  const AnswerCase& c = GetParam();
  const int result = Run(c.type, [&](HWND box) {
    // A nonzero pressId clicks that button with BM_CLICK; otherwise the key in vk is posted.
    if (c.pressId) SendMessage(ChildById(box, c.pressId), BM_CLICK, 0, 0);
    else Key(box, c.vk);
  });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(FindWindow(kMessageBoxClass, nullptr), nullptr) << "the box is gone";
}

// An OK box answers IDOK even to Escape; Enter takes the default button, the first one unless
// MB_DEFBUTTON2 makes it the second.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxAnswers,
    ::testing::Values(AnswerCase{"OkButton", MB_OK | MB_ICONEXCLAMATION, IDOK, 0, IDOK},
                      AnswerCase{"EnterPressesOk", MB_OK, 0, VK_RETURN, IDOK},
                      AnswerCase{"EscapeInAnOkBoxIsOk", MB_OK, 0, VK_ESCAPE, IDOK},
                      AnswerCase{"CancelButton", MB_OKCANCEL, IDCANCEL, 0, IDCANCEL},
                      AnswerCase{"EscapeCancels", MB_OKCANCEL, 0, VK_ESCAPE, IDCANCEL},
                      AnswerCase{"EnterTakesTheFirstByDefault", MB_YESNO, 0, VK_RETURN, IDYES},
                      AnswerCase{"SecondDefaultButton", MB_YESNO | MB_DEFBUTTON2, 0, VK_RETURN, IDNO},
                      AnswerCase{"NoButton", MB_YESNOCANCEL, IDNO, 0, IDNO}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxTest, ShowsOneButtonPerAnswer) {
  int buttons = -1;
  Run(MB_YESNOCANCEL, [&](HWND box) {
    // Each comparison counts 1 for a button that exists; a Yes/No/Cancel box has three and no OK.
    buttons = (ChildById(box, IDYES) != nullptr) + (ChildById(box, IDNO) != nullptr) +
              (ChildById(box, IDCANCEL) != nullptr) + (ChildById(box, IDOK) != nullptr);
    SendMessage(ChildById(box, IDCANCEL), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(buttons, 3);
}

TEST_F(MessageBoxTest, TheBoxIsAsTallAsItsLinesOfText) {
  auto heightFor = [this](const char* text) {
    int height = 0;
    Run(MB_OK, [&](HWND box) {
      RECT rc;
      GetClientRect(box, &rc);
      height = rc.bottom - rc.top;
      SendMessage(ChildById(box, IDOK), BM_CLICK, 0, 0);
    }, text);
    return height;
  };
  const int one = heightFor("One line");
  const int lineHeight = 16;   // the system font's
  // The three-line text (one line empty) adds two lines of 16 pixels to the one-line box; the long
  // sentence wraps once and adds one line.
  EXPECT_EQ(heightFor("One line\n\nand a third"), one + 2 * lineHeight);
  // A text too wide for two thirds of the screen is broken at blanks.
  EXPECT_EQ(heightFor("A rather long sentence that cannot fit on a single line of the box at all"),
            one + lineHeight);
}

TEST_F(MessageBoxTest, OwnerIsDisabledWhileTheBoxIsUp) {
  BOOL ownerEnabled = TRUE;
  std::string caption;
  Run(MB_OK, [&](HWND box) {
    // Read while the box is up: the owner is disabled and the caption is the title passed to
    // MessageBox; after the answer the owner is enabled again.
    ownerEnabled = IsWindowEnabled(parent_);
    caption = TextOf(box);
    SendMessage(ChildById(box, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_FALSE(ownerEnabled);
  EXPECT_EQ(caption, "Telvane");
  EXPECT_TRUE(IsWindowEnabled(parent_));
}

TEST_F(MessageBoxTest, SystemModalBoxHoldsTheSystemModalStateUntilAnswered) {
  HWND sysModal = nullptr;
  HWND theBox = nullptr;
  Run(MB_OK | MB_SYSTEMMODAL, [&](HWND box) {
    theBox = box;
    // While the MB_SYSTEMMODAL box is up it is the system-modal window; after it closes there is
    // none.
    sysModal = GetSysModalWindow();
    SendMessage(ChildById(box, IDOK), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(sysModal, theBox);
  EXPECT_EQ(GetSysModalWindow(), nullptr);
}

}  // namespace
}  // namespace telvane::controls::testing
