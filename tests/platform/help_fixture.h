// A help file in the harness's program directory and the help window that WinHelp opens on it.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/api.h"
#include "platform/controls/SystemMessageBox.h"
#include "platform/system/help_file.h"
#include "tests/support/harness.h"

namespace telvane::helptest {

using telvane::test::Harness;

// A small help file: an index with links, topics 501 to 503, a topic long enough to scroll, and
// a help-on-help topic named in the header.
inline constexpr const char* kSampleHelp =
    "@title Sample Help\n"
    "@helponhelp 504\n"
    "@topic 500 Contents\n"
    "Choose a topic:\n"
    "- [[501|Keyboard]]\n"
    "- [[502|Commands]]\n"
    "- [[503]]\n"
    "@topic 501 Keyboard\n"
    "Tab moves to the next field. See also [[502|the commands]].\n"
    "@topic 502 Commands\n"
    "Send sends the message.\n"
    "@topic 503 Procedures\n"
    "How to do things.\n"
    "@topic 504 Using This Help\n"
    "Click a link.\n"
    "@topic 600 Long Topic\n";

class HelpTest : public ::testing::Test {
 public:
  // Writes a file into the program directory and returns its full path.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = h.programDir() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The sample file, with `extra` appended (text of the last topic, "Long Topic").
  std::string Sample(const std::string& extra = "") { return Write("SAMPLE.HLP", std::string(kSampleHelp) + extra); }

  static std::string LongText(int paragraphs) {
    std::string text;
    for (int i = 1; i <= paragraphs; ++i) {
      text += "Paragraph " + std::to_string(i) + " is long enough to wrap over more than one line of the help window's text.\n\n";
    }
    return text;
  }

  static HWND Window() { return telvane::help::CurrentHelpWindow(); }
  static std::string Caption() { return Window() ? Harness::text(Window()) : std::string("(no help window)"); }
  static HWND Child(int id) { return Harness::control(Window(), id); }
  static int ScrollPos() { return GetScrollPos(Child(telvane::help::kIdScroll), SB_CTL); }

  // Runs WinHelp where it opens no message box.
  BOOL Help(const std::string& file, UINT command, DWORD data = 0, HWND owner = nullptr) {
    const BOOL result = WinHelp(owner, file.c_str(), command, data);
    h.pump();
    return result;
  }

  // Runs WinHelp where it must open a message box: keeps the box's text in `boxText` and
  // presses its OK button.
  BOOL HelpWithBox(const std::string& file, UINT command, DWORD data = 0, HWND owner = nullptr) {
    ExpectBox();
    return Help(file, command, data, owner);
  }

  // The next modal step: a message box, whose text is kept and whose OK button is pressed.
  void ExpectBox() {
    boxText = "(no message box)";
    h.thenModal([this](HWND box) {
      EXPECT_EQ(Harness::text(box).empty(), false);
      boxText = telvane::controls::MessageBoxText(box);
      h.clickControl(box, IDOK);
    });
  }

  Harness h;
  std::string boxText;
};

}  // namespace telvane::helptest
