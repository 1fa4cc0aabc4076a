// Program tests of the setup program: the whole program runs in the test process on the
// headless screen, with a store of its own in the harness's program directory.
//
// Steps are queued before Run(); each runs when the program waits for input (see
// tests/support/harness.h). The helpers below queue the usual ones: pressing a button of the
// main dialog, filling an edit dialog, answering a message box, looking at the list.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/dialogs/dialogs.h"
#include "resources/resources.h"
#include "setup/globals.h"
#include "setup/user_table.h"
#include "setup/zsetup.h"
#include "store/store.h"
#include "tests/support/harness.h"

namespace telvane::setup::testing {

class SetupTest : public ::testing::Test {
 protected:
  test::Harness h;

  SetupTest() : SetupTest(test::Harness::Options{}) {}
  explicit SetupTest(const test::Harness::Options& options) : h(options) { UseProgramDirectory(h.programDir()); }
  ~SetupTest() override { UseProgramDirectory({}); }

  // The program directory with its separator, as the store builds paths on it.
  std::string dir() const { return h.programDir() + "/"; }

  void GivenUsers(const std::vector<store::UserEntry>& users) {
    ASSERT_TRUE(store::WriteUserDirectory(dir(), users));
  }
  void GivenTypes(const std::vector<std::string>& types) {
    ASSERT_TRUE(store::WriteMessageTypes(dir(), types));
  }
  std::vector<store::UserEntry> StoredUsers() const {
    auto users = store::ReadUserDirectory(dir());
    EXPECT_TRUE(users.ok());
    return users.ok() ? *users : std::vector<store::UserEntry>{};
  }
  std::vector<std::string> StoredTypes() const {
    auto types = store::ReadMessageTypes(dir());
    EXPECT_TRUE(types.ok());
    return types.ok() ? *types : std::vector<std::string>{};
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(dir() + relative);
  }
  std::vector<unsigned char> FileBytes(const std::string& relative) const {
    std::ifstream in(dir() + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs the program until it ends or the steps run out; returns its exit code.
  // Every queued step must have run: a step left over means the program ended early.
  int Run() {
    const int result = h.runProgram([] {
      char commandLine[] = "";
      return ZSetupMain(resources::ZSetupModule(), nullptr, commandLine, SW_SHOWNORMAL);
    });
    EXPECT_EQ(h.pendingSteps(), 0u) << "steps left after the run";
    return result;
  }

  // --- Steps --------------------------------------------------------------------------------
  void Then(std::function<void()> step) { h.then(std::move(step)); }
  void ThenModal(std::function<void(HWND)> step) { h.thenModal(std::move(step)); }

  // Presses a button of the main dialog.
  void Press(int id) {
    Then([this, id] { h.clickControl(hDlgMain, id); });
  }
  // Fills the open edit dialog's field (300 or 601) with `text` and presses Ok.
  void Fill(const std::string& text, int okId = IDC_USEROK) {
    ThenModal([this, text, okId](HWND dialog) {
      h.type(text);
      h.clickControl(dialog, okId);
    });
  }
  void AddUser(const std::string& name) {
    Press(IDC_ADD);
    Fill(name);
  }
  void AddType(const std::string& text) {
    Press(IDC_ADD);
    Fill(text, IDC_TYPEOK);
  }
  // Answers the message box that is open with button `button` (1 to 3) after checking its text.
  void Answer(const std::string& expectedText, int button) {
    ThenModal([this, expectedText, button](HWND box) {
      EXPECT_EQ(test::Harness::text(box, 403), expectedText);
      h.clickControl(box, 399 + button);
    });
  }
  // Presses a key as the last thing of a step. The key is queued and not pumped here, so that
  // the loop that waits takes it with its own keyboard handling (the main loop's accelerators
  // and dialog navigation, a dialog's Enter and Escape).
  void QueueKey(int vk, unsigned mods = 0) { h.display().pressKey(vk, mods); }
  void Key(int vk, unsigned mods = 0) {
    Then([this, vk, mods] { QueueKey(vk, mods); });
  }
  // Selects entry `index` of the main list with a click.
  void Select(int index) {
    Then([this, index] { h.click(List(), ItemPoint(index)); });
  }

  // --- Reading back -------------------------------------------------------------------------
  static HWND List() { return GetDlgItem(hDlgMain, IDC_LIST); }
  static POINT ItemPoint(int index) {
    const int height = static_cast<int>(SendMessage(List(), LB_GETITEMHEIGHT, 0, 0));
    return {20, index * height + height / 2};
  }
  static std::vector<std::string> ListTexts() {
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessage(List(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[64] = "";
      SendMessage(List(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      texts.emplace_back(text);
    }
    return texts;
  }
  static int Selection() { return static_cast<int>(SendMessage(List(), LB_GETCURSEL, 0, 0)); }
  static bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(hDlgMain, id)) != FALSE; }
};

}  // namespace telvane::setup::testing
