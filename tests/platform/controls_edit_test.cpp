// The edit control in a window: limits and refusals, the password mask, line queries on a
// wrapped text, the change notifications, scrolling by lines and the keys it takes.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/system/charset.h"
#include "tests/platform/controls_fixture.h"

namespace telvane::controls::testing {
namespace {

constexpr int kId = 105;

class EditTest : public ControlsTest {
 protected:
  // The field spans y 10 to 26, one line high, with the given width and style.
  HWND SingleLine(int width, DWORD style = 0) { return Create("EDIT", "", style, {10, 10, 10 + width, 26}, kId); }
  // The message field's shape: 266 x 84 pixels, five lines of the system font.
  HWND MessageField(DWORD style = ES_MULTILINE | ES_AUTOVSCROLL) {
    // ES_AUTOVSCROLL by default, so typing past the fifth line scrolls instead of being refused.
    return Create("EDIT", "", style, {10, 40, 276, 124}, kId);
  }
  static void Type(HWND edit, const std::string& text) {
    // Characters go straight to the control as WM_CHAR, with no focus or key messages; the
    // unsigned char cast keeps bytes above 127 from turning into negative WPARAMs.
    for (char c : text) SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
  }
  int TextWidth(HWND hwnd, const std::string& text) {
    HDC hdc = GetDC(hwnd);
    // The low word of GetTextExtent is the width, measured with the control's own DC.
    const int w = LOWORD(GetTextExtent(hdc, text.c_str(), static_cast<int>(text.size())));
    ReleaseDC(hwnd, hdc);
    return w;
  }
  std::string Line(HWND edit, int line) {
    char buffer[128];
    WORD size = sizeof buffer;
    // EM_GETLINE reads the buffer's size from its first WORD and writes over it.
    std::memcpy(buffer, &size, sizeof size);
    const auto n = SendMessage(edit, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer));
    // The answer is the count copied, with no terminating zero, so the string is cut to it.
    return std::string(buffer, static_cast<std::size_t>(n));
  }
};

TEST_F(EditTest, TakesThirtyOneCharactersAndRefusesTheThirtySecond) {
  HWND edit = SingleLine(360, ES_AUTOHSCROLL);
  SendMessage(edit, EM_LIMITTEXT, 31, 0);
  Type(edit, std::string(31, 'a'));
  EXPECT_EQ(TextOf(edit).size(), 31u);
  EXPECT_TRUE(display_->beeps().empty());
  notes().clear();
  // The 32nd character is refused with one beep and only EN_MAXTEXT, with no EN_UPDATE or
  // EN_CHANGE.
  Type(edit, "b");
  EXPECT_EQ(TextOf(edit), std::string(31, 'a'));
  EXPECT_EQ(display_->beeps().size(), 1u);
  EXPECT_EQ(CommandCodes(kId), std::vector<WORD>{EN_MAXTEXT});
}

TEST_F(EditTest, PasteIsCutAtTheLimit) {
  HWND edit = SingleLine(360, ES_AUTOHSCROLL);
  SendMessage(edit, EM_LIMITTEXT, 5, 0);
  // Eight characters against a limit of 5 keep "abcde" and beep once for the whole replacement,
  // not once for each character dropped.
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("abcdefgh"));
  EXPECT_EQ(TextOf(edit), "abcde");
  EXPECT_EQ(display_->beeps().size(), 1u);
}

TEST_F(EditTest, DefaultLimitIsThirtyThousand) {
  HWND edit = SingleLine(100, ES_AUTOHSCROLL);
  // 30010 characters are cut to the default limit of 30000.
  const std::string big(30010, 'x');
  SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(big.c_str()));
  EXPECT_EQ(GetWindowTextLength(edit), 30000);
}

TEST_F(EditTest, FieldWithoutHorizontalScrollingTakesOnlyWhatFitsItsWidth) {
  HWND narrow = SingleLine(60);
  // Without ES_AUTOHSCROLL, each W that no longer fits is refused with its own beep, so beeps
  // equal 20 minus those kept.
  Type(narrow, std::string(20, 'W'));
  const std::string kept = TextOf(narrow);
  EXPECT_LT(kept.size(), 20u);
  EXPECT_GT(kept.size(), 0u);
  EXPECT_LE(TextWidth(narrow, kept), 60);
  EXPECT_GT(TextWidth(narrow, kept + "W"), 58);   // one more would not have fitted
  EXPECT_EQ(display_->beeps().size(), 20u - kept.size());

  // The same 60-pixel width with ES_AUTOHSCROLL takes all 20.
  HWND scrolling = Create("EDIT", "", ES_AUTOHSCROLL, {10, 40, 70, 56}, 2);
  Type(scrolling, std::string(20, 'W'));
  EXPECT_EQ(TextOf(scrolling).size(), 20u);
}

TEST_F(EditTest, PasswordShowsStarsButKeepsTheText) {
  HWND password = Create("EDIT", "", ES_PASSWORD, {10, 10, 110, 26}, 1);
  // Same size as the password field, holding the literal text "***" to compare against.
  HWND plain = Create("EDIT", "", 0, {10, 40, 110, 56}, 2);
  Type(password, "abc");
  SetWindowText(plain, "***");
  EXPECT_EQ(TextOf(password), "abc");
  SetFocus(parent_);   // no caret in either
  core::PumpPending();
  int differing = 0;
  int inked = 0;
  // No differing pixel over 100 × 16 means the three letters were drawn as the same three stars;
  // inked > 0 shows that something was drawn at all.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 100; ++x) {
      const COLORREF a = PixelOf(password, x, y);
      differing += a != PixelOf(plain, x, y);
      inked += a != RGB(255, 255, 255);
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(inked, 0);
}

TEST_F(EditTest, LineQueriesFollowTheSoftBreaksOfTheField) {
  HWND edit = MessageField();
  const std::string text =
      "Please call back about the quarterly figures before Friday, the numbers for the northern "
      "region look wrong.\r\nThanks";
  SetWindowText(edit, text.c_str());
  const int count = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
  ASSERT_GE(count, 3);
  std::string joined;
  for (int i = 0; i < count; ++i) {
    const auto start = SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    // EM_LINELENGTH takes a character index, not a line number, so the line's start is passed.
    const auto length = SendMessage(edit, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    const std::string line = Line(edit, i);
    EXPECT_EQ(static_cast<LRESULT>(line.size()), length) << "line " << i;
    EXPECT_EQ(text.substr(static_cast<std::size_t>(start), line.size()), line) << "line " << i;
    // Every line fits the field once its hanging blanks are left out.
    const std::string visible = line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_LE(TextWidth(edit, visible), 264) << "line " << i;
    // Only a soft break, one not followed by \r\n in the text, must fall after a blank.
    if (i + 1 < count && text.compare(static_cast<std::size_t>(start) + line.size(), 2, "\r\n") != 0) {
      EXPECT_EQ(line.back(), ' ') << "a soft break falls after a blank, line " << i;
    }
    joined += line;
    // A hard break is not part of any line's text, so it is added back to rebuild the whole.
    if (text.compare(static_cast<std::size_t>(start) + line.size(), 2, "\r\n") == 0) joined += "\r\n";
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(Line(edit, count - 1), "Thanks");
  EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, text.size() - 1, 0), count - 1);
}

TEST_F(EditTest, HardBreaksAndOutOfRangeLines) {
  HWND edit = MessageField();
  SetWindowText(edit, "one\r\ntwo\r\n");
  // A trailing \r\n leaves an empty third line: "one" is 0–2, its break 3–4, "two" starts at 5,
  // its break is 8–9, and the empty line starts at 10.
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 2, 0), 10);
  EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 3, 0), -1);
  EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 5, 0), 3);
  EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 10, 0), 0);
  EXPECT_EQ(Line(edit, 1), "two");
  // An out-of-range line reads back empty.
  EXPECT_EQ(Line(edit, 7), "");
}

TEST_F(EditTest, GetLineHonoursTheBufferSizeAndAddsNoZero) {
  HWND edit = MessageField();
  SetWindowText(edit, "abcdef");
  char buffer[16];
  std::memset(buffer, 'Z', sizeof buffer);
  WORD size = 4;
  // A size of 4 lets "abcd" over the size WORD, and byte 4 keeps its 'Z', as no zero is added.
  std::memcpy(buffer, &size, sizeof size);
  EXPECT_EQ(SendMessage(edit, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buffer)), 4);
  EXPECT_EQ(std::string(buffer, 5), "abcdZ");
}

TEST_F(EditTest, TypingSendsUpdateThenChangeButSetWindowTextSendsNothing) {
  HWND edit = SingleLine(200);
  Type(edit, "a");
  // EN_UPDATE comes before EN_CHANGE, and lParam carries the control's handle.
  EXPECT_EQ(CommandCodes(kId), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  const auto commands = NotesOf(WM_COMMAND);
  EXPECT_EQ(commands.front().lParam, reinterpret_cast<LPARAM>(edit));
  notes().clear();
  // Text set by the program sends no notification and leaves the modify flag FALSE.
  SetWindowText(edit, "program");
  EXPECT_TRUE(CommandCodes(kId).empty());
  EXPECT_EQ(TextOf(edit), "program");
  EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), FALSE);
}

TEST_F(EditTest, UpdateHandlerMayPutTheTextBackWithoutRecursion) {
  HWND edit = MessageField();
  SetWindowText(edit, "kept");
  // The handler runs during EN_UPDATE and resets the text; with the selection 0 to 4 replaced by
  // "x", the text ends as "kept", and only the one notification pair is seen.
  onNote() = [edit](const Note& n) {
    if (n.msg == WM_COMMAND && HIWORD(n.wParam) == EN_UPDATE) SetWindowText(edit, "kept");
  };
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 4));
  Type(edit, "x");
  EXPECT_EQ(TextOf(edit), "kept");
  EXPECT_EQ(CommandCodes(kId), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

TEST_F(EditTest, BackspaceAndDeleteEditAroundTheCaret) {
  HWND edit = SingleLine(200);
  Type(edit, "abcd");
  SendMessage(edit, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(TextOf(edit), "abc");
  // With the caret at 0, Delete removes the character after it: "abc" becomes "bc".
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0));
  SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(TextOf(edit), "bc");
  // An end of 0xFFFF is clamped to the text length, 2.
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 2));
  Type(edit, "z");
  EXPECT_EQ(TextOf(edit), "z");
  EXPECT_EQ(SendMessage(edit, EM_GETMODIFY, 0, 0), TRUE);
  ASSERT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
  // Undo restores what the typed "z" replaced, the selected "bc".
  SendMessage(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(edit), "bc");
}

TEST_F(EditTest, EnterMakesANewLineOnlyInAMultiLineField) {
  HWND multi = MessageField();
  // In a multi-line field '\r' becomes "\r\n"; the single-line field drops it.
  Type(multi, "ab\rc");
  EXPECT_EQ(TextOf(multi), "ab\r\nc");
  HWND single = Create("EDIT", "", 0, {10, 200, 200, 216}, 2);
  Type(single, "ab\rc");
  EXPECT_EQ(TextOf(single), "abc");

  MSG enter{multi, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  MSG tab{multi, WM_KEYDOWN, VK_TAB, 0, 0, {}};
  // The multi-line field claims Enter from the dialog, but not Tab; the single-line field claims
  // neither.
  EXPECT_TRUE(SendMessage(multi, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
  EXPECT_FALSE(SendMessage(multi, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&tab)) & DLGC_WANTALLKEYS);
  EXPECT_FALSE(SendMessage(single, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
  Type(single, "\t");
  EXPECT_EQ(TextOf(single), "abc");
}

TEST_F(EditTest, DisabledFieldIgnoresTyping) {
  HWND edit = MessageField();
  SetWindowText(edit, "shown");
  EnableWindow(edit, FALSE);
  notes().clear();
  Type(edit, "x");
  SendMessage(edit, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(TextOf(edit), "shown");
  EXPECT_TRUE(CommandCodes(kId).empty());
}

TEST_F(EditTest, DisabledFieldStillShowsItsTextInTheParentsColour) {
  // The brush the fixture hands out for the control's colour; (2,40), below the two text lines,
  // must show its grey.
  ctlBrush() = CreateSolidBrush(RGB(192, 192, 192));
  HWND edit = Create("EDIT", "", ES_MULTILINE | ES_CENTER, {10, 10, 150, 70}, kId);
  SetWindowText(edit, "MMMM\r\nWWWW");
  EnableWindow(edit, FALSE);
  int black = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 140; ++x) black += PixelOf(edit, x, y) == RGB(0, 0, 0);
  }
  EXPECT_GT(black, 20);
  EXPECT_EQ(PixelOf(edit, 2, 40), RGB(192, 192, 192));
  // The field is destroyed before its brush is deleted, and the handle is reset so that later
  // tests start without a brush.
  DestroyWindow(edit);
  DeleteObject(ctlBrush());
  ctlBrush() = nullptr;
}

TEST_F(EditTest, LineScrollMovesTheFirstVisibleLineWithinTheText) {
  HWND edit = MessageField();
  SetWindowText(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10");
  ASSERT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 10);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  struct Step { int lines; int first; };
  // Ten lines with five shown allow a first line of 0 to 5: +3 → 3, +1 → 4, +10 clamps to 5, -2 →
  // 3, and -100 clamps to 0.
  for (const Step step : {Step{3, 3}, Step{1, 4}, Step{10, 5}, Step{-2, 3}, Step{-100, 0}}) {
    // The count travels as a 16-bit word, so -2 is sent as 0xFFFE and must be read back as signed.
    SendMessage(edit, EM_LINESCROLL, 0, MAKELONG(static_cast<WORD>(step.lines), 0));
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), step.first) << "after " << step.lines;
  }
}

TEST_F(EditTest, FieldWithoutVerticalScrollingRefusesALineMoreThanItShows) {
  // 32 pixels hold two lines; without ES_AUTOVSCROLL, a third is refused with a beep.
  HWND edit = Create("EDIT", "", ES_MULTILINE, {10, 10, 200, 42}, kId);   // two lines
  Type(edit, "a\rb");
  EXPECT_EQ(TextOf(edit), "a\r\nb");
  Type(edit, "\r");
  EXPECT_EQ(TextOf(edit), "a\r\nb");
  EXPECT_EQ(display_->beeps().size(), 1u);
}

TEST_F(EditTest, TypingFollowsTheCaretDownAnAutomaticallyScrollingField) {
  HWND edit = MessageField();
  Type(edit, "1\r2\r3\r4\r5\r6\r7");
  EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 7);
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
}

TEST_F(EditTest, ShiftWithArrowsExtendsTheSelection) {
  HWND edit = SingleLine(200);
  SetWindowText(edit, "hello world");
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, MAKELONG(0, 0));
  // Keys from display_ go through the queue to the focused field and arrive only when PumpPending
  // runs, with Shift held around the three Right presses.
  display_->key(VK_SHIFT, true, 0);
  for (int i = 0; i < 3; ++i) {
    display_->key(VK_RIGHT, true, 0);
    display_->key(VK_RIGHT, false, 0);
  }
  display_->key(VK_SHIFT, false, 0);
  core::PumpPending();
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 3));
  display_->key(VK_END, true, 0);
  display_->key(VK_END, false, 0);
  core::PumpPending();
  // End without Shift collapses the selection to the end, 11.
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(11, 11)) << "without Shift the caret just moves";
}

TEST_F(EditTest, MouseDragsAndDoubleClicksSelect) {
  HWND edit = SingleLine(200);
  SetWindowText(edit, "hello world");
  // One pixel past "hello wo" lies inside "world", so a double click there selects 6 to 11.
  const int inWorld = 1 + TextWidth(edit, "hello wo");
  SendMessage(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, At(inWorld, 5));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(6, 11));
  // The release ends the double click before the drag begins.
  SendMessage(edit, WM_LBUTTONUP, 0, At(inWorld, 5));
  SendMessage(edit, WM_LBUTTONDOWN, MK_LBUTTON, At(0, 5));
  // Dragging from x 0 to the end of "hel" selects 0 to 3, and the press gives the field focus.
  SendMessage(edit, WM_MOUSEMOVE, MK_LBUTTON, At(1 + TextWidth(edit, "hel"), 5));
  SendMessage(edit, WM_LBUTTONUP, 0, At(1 + TextWidth(edit, "hel"), 5));
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), MAKELONG(0, 3));
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard) {
  HWND from = SingleLine(200);
  HWND to = Create("EDIT", "", ES_MULTILINE | ES_AUTOVSCROLL, {10, 40, 276, 124}, 2);
  SetWindowText(from, "Ann Lee");
  SendMessage(from, EM_SETSEL, 0, MAKELONG(4, 7));
  SendMessage(from, WM_COPY, 0, 0);
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(to), "Lee");
  SendMessage(from, EM_SETSEL, 0, MAKELONG(0, 4));
  // Cutting "Ann " leaves "Lee", and the paste lands at the caret left after the earlier paste,
  // giving "LeeAnn ".
  SendMessage(from, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(from), "Lee");
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(to), "LeeAnn ");
  // Character 26 is what Ctrl+Z types.
  SendMessage(to, WM_CHAR, 26, 0);   // Ctrl+Z takes the paste back
  EXPECT_EQ(TextOf(to), "Lee");
}

// Text from another program may hold characters 1252 lacks (in their wide form): a paste
// leaves them out with the bell, as typing them is refused, and takes the rest.
TEST_F(EditTest, PasteRefusesCharactersTheFieldCannotHold) {
  HWND from = SingleLine(200);
  HWND to = SingleLine(200);
  std::string clip;
  telvane::system::AppendWideChar(clip, U'\u0141');   // L with stroke
  clip += "ukasz Zo\xEB ";
  telvane::system::AppendWideChar(clip, U'\U0001F600');   // beyond U+FFFF: a surrogate pair
  SetWindowText(from, clip.c_str());
  // The selection end is the byte size of clip.
  SendMessage(from, EM_SETSEL, 0, MAKELONG(0, static_cast<WORD>(clip.size())));
  SendMessage(from, WM_COPY, 0, 0);
  // Both unheld characters are dropped with a single beep for the whole paste; the rest is kept.
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(to), "ukasz Zo\xEB ");
  EXPECT_EQ(display_->beeps().size(), 1u);

  // A second copy holding only text the field can take.
  SetWindowText(from, "Zo\xEB");
  SendMessage(from, EM_SETSEL, 0, MAKELONG(0, 3));
  SendMessage(from, WM_COPY, 0, 0);
  SendMessage(to, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(to), "ukasz Zo\xEB Zo\xEB");
  EXPECT_EQ(display_->beeps().size(), 1u) << "1252 text pastes without the bell";
}

TEST_F(EditTest, PasswordIsNeverCopied) {
  // Copy and cut from a password field are refused: its text stays, and the clipboard still holds
  // "clip", which the paste over "clip" shows.
  HWND password = Create("EDIT", "", ES_PASSWORD, {10, 10, 110, 26}, 1);
  HWND plain = SingleLine(200);
  SetWindowText(plain, "clip");
  SendMessage(plain, EM_SETSEL, 0, MAKELONG(0, 4));
  SendMessage(plain, WM_COPY, 0, 0);
  SetWindowText(password, "secret");
  SendMessage(password, EM_SETSEL, 0, MAKELONG(0, 6));
  SendMessage(password, WM_COPY, 0, 0);
  SendMessage(password, WM_CUT, 0, 0);
  EXPECT_EQ(TextOf(password), "secret");
  SendMessage(plain, EM_SETSEL, 0, MAKELONG(0, 4));
  SendMessage(plain, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(plain), "clip");
}

TEST_F(EditTest, PastingIntoASingleLineFieldStopsAtTheLineBreak) {
  HWND multi = MessageField();
  HWND single = SingleLine(200);
  SetWindowText(multi, "one\r\ntwo");
  SendMessage(multi, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  SendMessage(multi, WM_COPY, 0, 0);
  // The copied "one\r\ntwo" pastes into a single-line field only up to the break.
  SendMessage(single, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(single), "one");
}

TEST_F(EditTest, UpperCaseStyleConvertsTypedLetters) {
  HWND edit = Create("EDIT", "", ES_UPPERCASE, {10, 10, 200, 26}, kId);
  // Only letters change; the "1" is kept as typed.
  Type(edit, "abC1");
  EXPECT_EQ(TextOf(edit), "ABC1");
}

TEST_F(EditTest, CaretBlinksWhileFocusedAndShowsSteadilyAfterTyping) {
  HWND edit = SingleLine(200, ES_AUTOHSCROLL);
  SetFocus(edit);
  Type(edit, "abc");
  // Whether the caret shows at column x once `ms` more have passed.
  auto caretAfter = [&](std::uint64_t ms, int x) {
    // Advances the test clock, then reads the pixel at y 8, inside the 16-pixel field.
    clock_.advance(ms);
    return PixelOf(edit, x, 8) == RGB(0, 0, 0);
  };
  const int x = 1 + TextWidth(edit, "abc");
  // With a 530 ms period, the caret is on at 0, off at 530, on at 1060 and off at 1590; typing
  // shows it again for a full period, on at 529 and off at 530.
  EXPECT_TRUE(caretAfter(0, x));
  EXPECT_FALSE(caretAfter(530, x));
  EXPECT_TRUE(caretAfter(530, x));
  ASSERT_FALSE(caretAfter(530, x));
  Type(edit, "d");   // shown at once, and for a whole period
  const int after = 1 + TextWidth(edit, "abcd");
  EXPECT_TRUE(caretAfter(0, after));
  EXPECT_TRUE(caretAfter(529, after));
  EXPECT_FALSE(caretAfter(1, after));

  SetFocus(parent_);   // no caret, and no timer left running for it
  EXPECT_FALSE(caretAfter(530, after));
  // Once focus leaves, no timer remains due.
  EXPECT_FALSE(core::NextTimerDue().has_value());
}

TEST_F(EditTest, BlinkingCaretLeavesTheProgramItsTimers) {
  core::LimitTimers(1);
  HWND edit = SingleLine(200);
  SetFocus(edit);
  EXPECT_TRUE(core::NextTimerDue().has_value());
  // Id 7 is taken although the caret's blink timer is running, so that timer does not count
  // against the limit of 1; id 8 is a second timer for the program and is refused.
  EXPECT_NE(SetTimer(parent_, 7, 1000, nullptr), 0u);
  EXPECT_EQ(SetTimer(parent_, 8, 1000, nullptr), 0u);   // the limit holds for the program
  core::LimitTimers(-1);
}

TEST_F(EditTest, WheelScrollsAMultiLineFieldThreeLinesANotch) {
  HWND edit = MessageField();
  SetWindowText(edit, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9");   // five lines shown
  SetFocus(edit);
  display_->wheel(-WHEEL_DELTA, POINT{600, 400});
  core::PumpPending();
  // Nine lines with five shown allow a first line of 0 to 4: one notch down → 3, the next would be
  // 6 but stops at 4, and one up → 1.
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  display_->wheel(-WHEEL_DELTA, POINT{600, 400});
  core::PumpPending();
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);   // the last line at the bottom
  display_->wheel(WHEEL_DELTA, POINT{600, 400});
  core::PumpPending();
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  EXPECT_EQ(TextOf(edit).substr(0, 1), "1");   // nothing typed or selected by it
}

}  // namespace
}  // namespace telvane::controls::testing
