// The Help menu: its items open the client's help file at the right topic, and the help window
// goes when the client ends.
#include <fstream>

#include "tests/client/client_fixture.h"

namespace telvane::client::testing {
namespace {

class HelpMenuTest : public ClientTest {
 protected:
  HelpMenuTest() {
    std::ofstream(dir() + "ZELK.HLP") << "@title ZELK Help\n"
                                         "@helponhelp 504\n"
                                         "@topic 500 Index\nSee [[501]].\n"
                                         "@topic 501 Keyboard\nKeys.\n"
                                         "@topic 502 Commands\nButtons.\n"
                                         "@topic 503 Procedures\nSteps.\n"
                                         "@topic 504 Using Help\nHow to read help.\n";
    GivenOffice();
  }

  // Chooses item `position` (from 0) of the Help menu by keyboard. The menu is opened by a
  // command rather than a click, since the help window may cover the button.
  void ChooseHelpItem(int position) {
    Then([] { PostMessage(hDlgSheet, WM_COMMAND, IDC_HELP, 0); });
    Then([this, position] {
      ASSERT_TRUE(MenuOpen());
      for (int i = 0; i <= position; ++i) QueueKey(VK_DOWN);
      QueueKey(VK_RETURN);
    });
  }
  static std::string HelpCaption() {
    HWND help = FindWindow(help::kHelpWindowClass, nullptr);
    return help && IsWindowVisible(help) ? test::Harness::text(help) : std::string();
  }
};

TEST_F(HelpMenuTest, ItemsOpenTheirTopics) {
  struct Case {
    int position;
    const char* title;
  };
  for (const Case& c : {Case{0, "Index"}, Case{1, "Keyboard"}, Case{2, "Commands"}, Case{3, "Procedures"},
                        Case{4, "Using Help"}}) {
    ChooseHelpItem(c.position);
    Then([c] {
      SCOPED_TRACE(c.title);
      EXPECT_NE(HelpCaption().find(c.title), std::string::npos) << HelpCaption();
    });
  }
  EXPECT_EQ(Run(), 0);
}

TEST_F(HelpMenuTest, HelpWindowClosesWithTheClient) {
  ChooseHelpItem(2);
  Then([] {
    EXPECT_NE(HelpCaption(), "");
    SendMessage(hWndFrame, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(Run(), 0);
  h.pump();
  EXPECT_EQ(HelpCaption(), "");
}

}  // namespace
}  // namespace telvane::client::testing
