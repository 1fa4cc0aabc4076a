// Message type administration: texts kept as typed, order of entry, changes and deletion.
#include "setup_fixture.h"

namespace telvane::setup::testing {
namespace {

using Types = SetupTest;

// The texts are kept as typed: blanks at either end and an empty text all survive. The list stays
// in order of entry, so "Zebra" follows "  Call back  " unsorted.
TEST_F(Types, TextsKeptWholeWithBlanksAndCutAt26InOrderOfEntry) {
  Press(IDC_SWITCH);
  AddType("  Call back  ");
  AddType("Zebra");
  AddType("");
  AddType("Please return the call soon!");   // 28 characters: the field takes them, 26 are kept
  Then([] {
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"  Call back  ", "Zebra", "", "Please return the call soo"}));
    // Index 3 is the last type added, so an add leaves its own entry selected.
    EXPECT_EQ(Selection(), 3);
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredTypes(), (std::vector<std::string>{"  Call back  ", "Zebra", "", "Please return the call soo"}));
}

// Typing 40 characters leaves 31 in the field. Escape then cancels, so nothing is added and the
// types stay unmodified.
TEST_F(Types, FieldTakes31Characters) {
  Press(IDC_SWITCH);
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_TYPETITLE), "Add a new message type");
    h.type(std::string(40, 'x'));
    EXPECT_EQ(test::Harness::text(dialog, IDC_TYPETEXT), std::string(31, 'x'));
    QueueKey(VK_ESCAPE);
  });
  Then([] {
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_FALSE(TypesModified);
  });
  Run();
}

TEST_F(Types, ChangedTypeKeepsItsPlaceAndIsSelected) {
  GivenTypes({"Called", "Please call", "Will call again"});
  Press(IDC_SWITCH);
  Select(1);
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) {
    EXPECT_EQ(test::Harness::text(dialog, IDC_TYPETITLE), "Update a message type");
    EXPECT_EQ(test::Harness::text(dialog, IDC_TYPETEXT), "Please call");
    // WM_SETTEXT replaces the whole text at once instead of typing after what is already there.
    SendDlgItemMessage(dialog, IDC_TYPETEXT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Urgent"));
    QueueKey(VK_RETURN);   // Ok is the default button
  });
  Then([] {
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"Called", "Urgent", "Will call again"}));
    // The changed type stays at index 1 rather than moving, and it remains selected.
    EXPECT_EQ(Selection(), 1);
  });
  Press(IDC_SAVE);
  Run();
  EXPECT_EQ(StoredTypes(), (std::vector<std::string>{"Called", "Urgent", "Will call again"}));
}

// Ok with the text unchanged still sets TypesModified, so Exit asks to save. Answering 1 writes
// the file, which then holds the one type.
TEST_F(Types, ModifyWithoutChangeStillCountsAsModified) {
  GivenTypes({"Called"});
  Press(IDC_SWITCH);
  Press(IDC_MODIFY);
  ThenModal([this](HWND dialog) { h.clickControl(dialog, IDC_TYPEOK); });
  Then([] { EXPECT_TRUE(TypesModified); });
  Press(IDC_EXIT);
  Answer("Message types have been modified.  Do you want to save the data?", 1);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(StoredTypes(), std::vector<std::string>{"Called"});
}

// Deleting index 0 of three selects the new index 0, the next one. Deleting the last, at index 1,
// selects the new last at 0. Deleting the only one leaves no selection and disables Delete and
// Modify.
TEST_F(Types, DeletingSelectsTheNextOrTheNewLastAndTheOnlyOneDisablesButtons) {
  GivenTypes({"A", "B", "C"});
  Press(IDC_SWITCH);
  Select(0);
  Press(IDC_DELETE);
  Then([] {
    EXPECT_EQ(ListTexts(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(Selection(), 0);
  });
  Select(1);
  Press(IDC_DELETE);
  Then([] { EXPECT_EQ(Selection(), 0); });
  Press(IDC_DELETE);
  Then([] {
    EXPECT_TRUE(ListTexts().empty());
    EXPECT_EQ(Selection(), LB_ERR);
    EXPECT_FALSE(Enabled(IDC_DELETE));
    EXPECT_FALSE(Enabled(IDC_MODIFY));
    EXPECT_TRUE(TypesModified);
  });
  Run();
}

TEST_F(Types, NoMemoryForANewTypeChangesNothing) {
  GivenTypes({"Called"});
  Press(IDC_SWITCH);
  Press(IDC_ADD);
  ThenModal([this](HWND dialog) {
    h.type("Urgent");
    // The one failing GlobalAlloc hits the add at Ok. The count is set back to 0 after the message
    // so later allocations succeed.
    system::FailNextGlobalAllocs(1);
    h.clickControl(dialog, IDC_TYPEOK);
  });
  Answer("Not Enough memory to add a new message type", 1);
  Then([] {
    system::FailNextGlobalAllocs(0);
    EXPECT_EQ(ListTexts(), std::vector<std::string>{"Called"});
  });
  Run();
}

}  // namespace
}  // namespace telvane::setup::testing
