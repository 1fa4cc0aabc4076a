// Program tests of the message client: the whole program runs in the test process on the
// headless screen, with a store of its own in the harness's program directory.
//
// Steps are queued before Run(); each runs when the program waits for input (see
// tests/support/harness.h). The last step usually checks what the test is about; when the
// steps run out the harness ends the program.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/globals.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "platform/api.h"
#include "platform/controls/PopupMenu.h"
#include "resources/resources.h"
#include "store/store.h"
#include "tests/support/harness.h"

namespace telvane::client::testing {

// Types `name` over the whole of the file name dialog's name field, as a user does, and queues
// Enter for the dialog's loop: the last thing of a step.
inline void TypeName(test::Harness& h, HWND dialog, const std::string& name) {
  HWND field = GetDlgItem(dialog, 301);
  SetFocus(field);
  SendMessage(field, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
  if (name.empty()) {
    h.key(VK_DELETE);
  } else {
    h.type(name);
  }
  h.display().pressKey(VK_RETURN, 0);
}

class ClientTest : public ::testing::Test {
 protected:
  test::Harness h;
  // Whether the last run ended with the frame closed by the program itself (not by the
  // harness, which stops a program whose steps ran out).
  bool closedItself = false;

  ClientTest() : ClientTest(test::Harness::Options{}) {}
  explicit ClientTest(const test::Harness::Options& options) : h(options) {
    UseProgramDirectory(h.programDir());
  }
  ~ClientTest() override { UseProgramDirectory({}); }

  // The program directory with its separator, as the store builds paths on it.
  std::string dir() const { return h.programDir() + "/"; }

  // Users in file order, each with its folder.
  void GivenUsers(const std::vector<store::UserEntry>& users) {
    ASSERT_TRUE(store::WriteUserDirectory(dir(), users));
    for (const store::UserEntry& user : users) std::filesystem::create_directories(store::UserFolderPath(dir(), user.id));
  }
  void GivenTypes(const std::vector<std::string>& types) {
    ASSERT_TRUE(store::WriteMessageTypes(dir(), types));
  }
  void GivenOffice() {
    GivenUsers({{"Ann Lee", 1}, {"Bob Adams", 2}, {"Cy Young", 3}});
    GivenTypes({"Please Call", "Will Call Again", "Urgent"});
  }
  void GivenProfile(const std::string& key, const std::string& value) {
    WritePrivateProfileString("Telvane", key.c_str(), value.c_str(), "ZELK.INI");
  }

  // The message files of a user's folder, read back.
  std::vector<store::MessageRecord> MessagesOf(WORD user) const {
    std::vector<store::MessageRecord> records;
    const std::string folder = store::UserFolderPath(dir(), user);
    auto names = store::ListMessageFiles(folder);
    if (!names) return records;
    for (const std::string& name : *names) {
      auto record = store::ReadMessageFile(folder + "/" + name);
      if (record) records.push_back(*record);
    }
    return records;
  }

  // Runs the program until it ends or the steps run out; returns its exit code. Every queued
  // step must have run. A program that the harness stopped leaves its windows, which go here,
  // so that the next run starts on a clean screen.
  int Run(const std::string& commandLine = "Ann Lee") {
    const int result = h.runProgram([commandLine] {
      std::string line = commandLine;
      return ZelkMain(resources::ZelkModule(), nullptr, line.data(), SW_SHOWNORMAL);
    });
    EXPECT_EQ(h.pendingSteps(), 0u) << "steps left after the run of " << commandLine;
    closedItself = hWndFrame == nullptr;
    if (hWndFrame) DestroyWindow(hWndFrame);
    UnregisterClass(kZelkClassName, resources::ZelkModule());
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    return result;
  }

  // --- Steps --------------------------------------------------------------------------------
  void Then(std::function<void()> step) { h.then(std::move(step)); }
  void ThenModal(std::function<void(HWND)> step) { h.thenModal(std::move(step)); }

  // Presses a button of the sheet.
  void Press(int id) {
    Then([this, id] { h.clickControl(hDlgSheet, id); });
  }
  // Presses a key as the last thing of a step: the key is queued, so that the loop that waits
  // takes it with its own keyboard handling (accelerators, dialog navigation).
  void QueueKey(int vk, unsigned mods = 0) { h.display().pressKey(vk, mods); }
  void Key(int vk, unsigned mods = 0) {
    Then([this, vk, mods] { QueueKey(vk, mods); });
  }
  // Steps that each check that control order[i] has the focus and press the key that moves it
  // on to the next.
  void WalkFocus(const std::vector<int>& order, int vk, unsigned mods = 0) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      const int expected = order[i];
      const bool last = i + 1 == order.size();
      Then([this, expected, last, vk, mods] {
        EXPECT_EQ(FocusId(), expected) << "step " << expected;
        if (!last) QueueKey(vk, mods);
      });
    }
  }
  // Answers the message box that is open with button `button` (1 to 3) after checking its text.
  void Answer(const std::string& expectedText, int button) {
    ThenModal([this, expectedText, button](HWND box) {
      EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT), expectedText);
      h.clickControl(box, IDC_MSGBOX_BUTTON1 + button - 1);
    });
  }
  // Lets a passing notice (a box without buttons) close by itself, after checking its text.
  void PassNotice(const std::string& expectedText) {
    ThenModal([this, expectedText](HWND box) {
      EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT), expectedText);
      h.advance(kMessageBoxTimeoutMs);
    });
  }
  // Chooses entry `index` of a drop-down list of the sheet.
  void Choose(int id, int index) {
    Then([id, index] {
      SendDlgItemMessage(hDlgSheet, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    });
  }
  // Types into a field of the sheet after giving it the focus.
  void TypeInto(int id, const std::string& text) {
    Then([this, id, text] {
      SetFocus(GetDlgItem(hDlgSheet, id));
      h.type(text);
    });
  }

  // --- Reading back -------------------------------------------------------------------------
  static HWND Item(int id) { return GetDlgItem(hDlgSheet, id); }
  static std::string Text(int id) { return test::Harness::text(hDlgSheet, id); }
  static std::string Caption() { return test::Harness::text(hWndFrame); }
  static int Selection(int id) {
    return static_cast<int>(SendDlgItemMessage(hDlgSheet, id, CB_GETCURSEL, 0, 0));
  }
  static std::vector<std::string> ListTexts(int id) {
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendDlgItemMessage(hDlgSheet, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendDlgItemMessage(hDlgSheet, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.emplace_back(text);
    }
    return texts;
  }
  // Whether a pop-up menu is open on the screen.
  static bool MenuOpen() {
    HWND menu = FindWindow(controls::kMenuPopupClass, nullptr);
    return menu && IsWindowVisible(menu);
  }
  static int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : 0; }
};

}  // namespace telvane::client::testing
