// WinHelp's commands: the index, a topic by context number, help on help, unknown numbers and
// files, closing with HELP_QUIT, and the one window that every call reuses.
#include <sys/stat.h>

#include "tests/platform/help_fixture.h"
#include "tests/support/watchdog.h"

namespace telvane::helptest {
namespace {

// HELP_INDEX must open a window showing the first topic. Its caption joins the file's title and
// the topic's title, and the window must be visible and active with keyboard focus on the text
// control. Its class name must be the one the window-reuse test counts windows by.
TEST_F(HelpTest, IndexShowsTheFirstTopic) {
  EXPECT_TRUE(Help(Sample(), HELP_INDEX));
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Caption(), "Sample Help - Contents");
  EXPECT_TRUE(Harness::visible(Window()));
  EXPECT_EQ(GetActiveWindow(), Window());
  EXPECT_EQ(GetFocus(), Child(telvane::help::kIdText));
  // The buffer is zeroed, so a failed GetClassName compares as an empty string. A class name
  // longer than 31 characters would be cut and fail the check.
  char cls[32] = {};
  GetClassName(Window(), cls, sizeof cls);
  EXPECT_STREQ(cls, "TelvaneHelp");
}

// One context number and the caption expected once that number has been asked for.
struct ContextCase {
  DWORD context;
  const char* caption;
};

class HelpContext : public HelpTest, public ::testing::WithParamInterface<ContextCase> {};

TEST_P(HelpContext, ShowsTheTopicOfThatNumber) {
  EXPECT_TRUE(Help(Sample(), HELP_CONTEXT, GetParam().context));
  EXPECT_EQ(Caption(), GetParam().caption);
}

// 500 gives the same caption as HELP_INDEX, so it is the number of the first topic.
INSTANTIATE_TEST_SUITE_P(Topics, HelpContext,
                         ::testing::Values(ContextCase{500, "Sample Help - Contents"},
                                           ContextCase{501, "Sample Help - Keyboard"},
                                           ContextCase{502, "Sample Help - Commands"},
                                           ContextCase{503, "Sample Help - Procedures"}));

// An unknown number makes the call return FALSE with this exact message, yet the window still
// opens on the Contents topic.
TEST_F(HelpTest, UnknownContextSaysSoAndShowsTheIndex) {
  EXPECT_FALSE(HelpWithBox(Sample(), HELP_CONTEXT, 777));
  EXPECT_EQ(boxText, "Help topic does not exist.");
  EXPECT_EQ(Caption(), "Sample Help - Contents");
}

TEST_F(HelpTest, HelpOnHelpShowsTheTopicTheFileNames) {
  EXPECT_TRUE(Help(Sample(), HELP_HELPONHELP));
  EXPECT_EQ(Caption(), "Sample Help - Using This Help");
}

// Without @title, the title is built from the file name without its extension: "PLAIN.HLP" gives
// "PLAIN Help". Without a help-on-help topic of its own, the built-in "Using Help" topic is shown.
TEST_F(HelpTest, HelpOnHelpWithoutOneInTheFileShowsTheBuiltInTopic) {
  const std::string file = Write("PLAIN.HLP", "@topic 1 Start\nHello.\n");
  EXPECT_TRUE(Help(file, HELP_HELPONHELP));
  EXPECT_EQ(Caption(), "PLAIN Help - Using Help") << "the file name makes the title when @title is missing";
}

// The @helponhelp line names topic 9, but only topic 1 exists. The call still returns TRUE and
// shows the built-in topic, unlike an unknown HELP_CONTEXT number.
TEST_F(HelpTest, HelpOnHelpNamingAMissingTopicShowsTheBuiltInTopic) {
  const std::string file = Write("ODD.HLP", "@title Odd\n@helponhelp 9\n@topic 1 Start\nHello.\n");
  EXPECT_TRUE(Help(file, HELP_HELPONHELP));
  EXPECT_EQ(Caption(), "Odd - Using Help");
}

// Sample() is called only to write the sample file; the path it returns is ignored.
TEST_F(HelpTest, BareNameIsFoundBesideTheProgramOrInTheCurrentDirectory) {
  Sample();
  char cwd[1024] = {};
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The result is kept in a variable so the old directory is restored before any check runs. A
  // failing expectation therefore cannot leave later tests in the program directory.
  ASSERT_EQ(chdir(h.programDir().c_str()), 0);
  const BOOL result = Help("SAMPLE.HLP", HELP_CONTEXT, 502);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(result);
  EXPECT_EQ(Caption(), "Sample Help - Commands");
}

// `name` becomes the test-name suffix through the generator at the INSTANTIATE_TEST_SUITE_P below,
// so it may hold only letters, digits and underscores.
struct BadFileCase {
  const char* name;
  std::string (*make)(HelpTest&);   // the path to ask for
  const char* says;                 // part of the message
};

class HelpBadFile : public HelpTest, public ::testing::WithParamInterface<BadFileCase> {
 public:
  static std::string Missing(HelpTest& t) { return t.h.programDir() + "/NOPE.HLP"; }
  static std::string Directory(HelpTest& t) { return t.h.programDir(); }
  // EXPECT_EQ is used here because ASSERT_* may appear only in functions returning void. Opening a
  // FIFO for reading blocks until a writer appears, which is why the test runs under the watchdog.
  static std::string Pipe(HelpTest& t) {
    const std::string path = t.h.programDir() + "/PIPE.HLP";
    EXPECT_EQ(::mkfifo(path.c_str(), 0666), 0);
    return path;
  }
  static std::string Empty(HelpTest& t) { return t.Write("EMPTY.HLP", ""); }
  // A ";" comment line, a @title line and a blank line, but no @topic, so the file is refused the
  // same way as an empty one.
  static std::string CommentsOnly(HelpTest& t) { return t.Write("NOTES.HLP", "; nothing\n@title x\n\n"); }
  // The file is one byte over kMaxFileBytes.
  static std::string Huge(HelpTest& t) { return t.Write("HUGE.HLP", std::string(telvane::help::kMaxFileBytes + 1, 'a')); }
  // A path with a drive letter, which is never created; the message expected is "cannot be opened"
  // rather than "does not exist".
  static std::string OtherDrive(HelpTest&) { return "D:\\HELP\\ZELK.HLP"; }
};

// Each case must fail with a message holding both the reason fragment and the full path as it was
// asked for, and no help window may be left open.
TEST_P(HelpBadFile, IsReportedNamingTheFile) {
  const telvane::test::Watchdog watchdog(30);   // an open that waits on a pipe ends the test
  const std::string path = GetParam().make(*this);
  EXPECT_FALSE(HelpWithBox(path, HELP_INDEX));
  EXPECT_NE(boxText.find(GetParam().says), std::string::npos) << boxText;
  EXPECT_NE(boxText.find(path), std::string::npos) << boxText;
  EXPECT_EQ(Window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HelpBadFile,
    ::testing::Values(BadFileCase{"Missing", HelpBadFile::Missing, "does not exist"},
                      BadFileCase{"Directory", HelpBadFile::Directory, "is not a file"},
                      BadFileCase{"Pipe", HelpBadFile::Pipe, "is not a file"},
                      BadFileCase{"Empty", HelpBadFile::Empty, "holds no help topics"},
                      BadFileCase{"CommentsOnly", HelpBadFile::CommentsOnly, "holds no help topics"},
                      BadFileCase{"TooLarge", HelpBadFile::Huge, "too large"},
                      BadFileCase{"OtherDrive", HelpBadFile::OtherDrive, "cannot be opened"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file is valid, yet none of these commands succeeds or opens a window, including a number
// that is no command at all.
TEST_F(HelpTest, OtherCommandsAreRefused) {
  const std::string file = Sample();
  EXPECT_FALSE(Help(file, HELP_SETINDEX, 501));
  EXPECT_FALSE(Help(file, HELP_KEY, 0));
  EXPECT_FALSE(Help(file, 0x99, 0));
  EXPECT_EQ(Window(), nullptr);
}

// WinHelp is called directly because the file name is null. ExpectBox() comes before the call, and
// h.pump() runs before boxText is read.
TEST_F(HelpTest, NoFileNameIsReported) {
  ExpectBox();
  EXPECT_FALSE(WinHelp(nullptr, nullptr, HELP_INDEX, 0));
  h.pump();
  EXPECT_EQ(boxText, "No help file was named.");
}

// The window is minimised first, so the test can show that the second call restores it as well as
// showing the new topic.
TEST_F(HelpTest, ASecondCallReusesTheWindowAndBringsItForward) {
  const std::string file = Sample();
  ASSERT_TRUE(Help(file, HELP_INDEX));
  HWND first = Window();
  RECT before;
  GetWindowRect(first, &before);
  ShowWindow(first, SW_MINIMIZE);
  h.pump();
  ASSERT_TRUE(Help(file, HELP_CONTEXT, 503));
  EXPECT_EQ(Window(), first);
  EXPECT_EQ(Caption(), "Sample Help - Procedures");
  EXPECT_FALSE(IsIconic(first));
  EXPECT_EQ(GetActiveWindow(), first);
  int helpWindows = 0;
  // A lambda without captures converts to the plain callback pointer EnumWindows takes. The count
  // travels through the LPARAM, and returning TRUE keeps the enumeration going through every
  // top-level window.
  EnumWindows([](HWND w, LPARAM count) {
    char cls[32] = {};
    GetClassName(w, cls, sizeof cls);
    if (std::string(cls) == "TelvaneHelp") ++*reinterpret_cast<int*>(count);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&helpWindows));
  EXPECT_EQ(helpWindows, 1);
}

TEST_F(HelpTest, QuitClosesTheWindowOfThatOwner) {
  const std::string file = Sample();
  ASSERT_TRUE(Help(file, HELP_CONTEXT, 501, nullptr));
  EXPECT_TRUE(WinHelp(nullptr, file.c_str(), HELP_QUIT, 0));
  EXPECT_EQ(Window(), nullptr);
}

// HELP_QUIT for a different file still returns TRUE but leaves this file's window open.
TEST_F(HelpTest, QuitOfAnotherFileLeavesTheWindowOpen) {
  const std::string file = Sample();
  const std::string other = Write("OTHER.HLP", "@topic 1 One\nx\n");
  ASSERT_TRUE(Help(file, HELP_INDEX));
  EXPECT_TRUE(WinHelp(nullptr, other.c_str(), HELP_QUIT, 0));
  EXPECT_NE(Window(), nullptr);
}

// The window closes only when the quitting owner is the last one still alive. After a quits, b and
// c still hold it; once c is destroyed, b's quit closes it.
TEST_F(HelpTest, QuitWaitsForTheLastLivingOwner) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "HelpTestOwner";
  ASSERT_NE(RegisterClass(&wc), 0);
  // Visible, captioned top-level windows to act as three separate owners.
  auto makeOwner = [] {
    return CreateWindow("HelpTestOwner", "Owner", WS_CAPTION | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr,
                        nullptr, nullptr);
  };
  HWND a = makeOwner();
  HWND b = makeOwner();
  HWND c = makeOwner();
  const std::string file = Sample();
  ASSERT_TRUE(Help(file, HELP_INDEX, 0, a));
  ASSERT_TRUE(Help(file, HELP_CONTEXT, 501, b));
  ASSERT_TRUE(Help(file, HELP_CONTEXT, 502, c));
  WinHelp(a, file.c_str(), HELP_QUIT, 0);
  EXPECT_NE(Window(), nullptr) << "b and c still use it";
  DestroyWindow(c);
  WinHelp(b, file.c_str(), HELP_QUIT, 0);
  EXPECT_EQ(Window(), nullptr) << "c is gone, so b was the last";
}

// HELP_QUIT with no window open returns TRUE and opens nothing.
TEST_F(HelpTest, QuitWithoutAWindowDoesNothing) {
  EXPECT_TRUE(WinHelp(nullptr, "ANY.HLP", HELP_QUIT, 0));
  EXPECT_EQ(Window(), nullptr);
}

// Escape closes the window; the next call must create a fresh window and show the topic asked for.
TEST_F(HelpTest, ClosedWindowOpensAgain) {
  const std::string file = Sample();
  ASSERT_TRUE(Help(file, HELP_INDEX));
  h.key(VK_ESCAPE);
  EXPECT_EQ(Window(), nullptr);
  ASSERT_TRUE(Help(file, HELP_CONTEXT, 502));
  EXPECT_EQ(Caption(), "Sample Help - Commands");
}

// The owner spans x 0 to 200, so the help window's left edge must be exactly 200. The window must
// also lie wholly on the screen and be at least 400 by 300.
TEST_F(HelpTest, WindowIsWhollyOnTheScreenBesideItsOwner) {
  WNDCLASS wc;
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "HelpTestOwner";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND owner = CreateWindow("HelpTestOwner", "Owner", WS_CAPTION | WS_VISIBLE, 0, 0, 200, 300, nullptr, nullptr,
                            nullptr, nullptr);
  ASSERT_TRUE(Help(Sample(), HELP_INDEX, 0, owner));
  RECT r;
  GetWindowRect(Window(), &r);
  EXPECT_EQ(r.left, 200) << "right of the owner";
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_GE(r.right - r.left, 400);
  EXPECT_GE(r.bottom - r.top, 300);
}

}  // namespace
}  // namespace telvane::helptest

namespace telvane::helptest {
namespace {

// A screen of 350 lines is shorter than the window would like to be: it fits and still scrolls.
TEST(HelpSmallScreen, WindowFitsAScreenOf350Lines) {
  // The harness screen is 640 by 350. The one topic holds 1500 'x', a space, then 1500 more 'x',
  // enough text that the text area must scroll.
  Harness h(Harness::Options{SIZE{640, 350}, {}});
  const std::string path = h.programDir() + "/SMALL.HLP";
  std::ofstream(path) << "@topic 1 Start\n" << std::string(3000, 'x').insert(1500, " ") << "\n";
  ASSERT_TRUE(WinHelp(nullptr, path.c_str(), HELP_INDEX, 0));
  h.pump();
  HWND window = telvane::help::CurrentHelpWindow();
  RECT r;
  GetWindowRect(window, &r);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, 350);
  RECT text;
  GetWindowRect(Harness::control(window, telvane::help::kIdText), &text);
  EXPECT_LE(text.bottom, r.bottom);
  // The window shrinks to fit the screen, but the text area must stay more than 100 tall and end
  // inside the window.
  EXPECT_GT(text.bottom - text.top, 100);
  // After End, a scroll position above 0 shows the text was longer than the area showing it.
  h.key(VK_END);
  EXPECT_GT(GetScrollPos(Harness::control(window, telvane::help::kIdScroll), SB_CTL), 0);
}

}  // namespace
}  // namespace telvane::helptest
