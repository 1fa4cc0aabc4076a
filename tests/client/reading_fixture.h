// Program tests of reading: a store with new and kept messages, and the steps that sign in.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "client/operations.h"
#include "tests/client/client_fixture.h"

namespace telvane::client::testing {

class ReadingTest : public ClientTest {
 protected:
  using ClientTest::ClientTest;

  // A message as a sender fills it: From names it; the type as stored.
  static store::MessageRecord Message(const std::string& from, const std::string& to = "Ann Lee") {
    store::MessageRecord record;
    record.setText(store::MessageField::To, to);
    record.setText(store::MessageField::Date, "1/5/26");
    record.setText(store::MessageField::Time, "8:15am");
    record.setText(store::MessageField::From, from);
    record.setText(store::MessageField::Of, "Price & Sons");
    record.setText(store::MessageField::Phone, "555-0142");
    record.setText(store::MessageField::Type, store::StoredTypeText("Please Call"));
    record.setText(store::MessageField::Message, "Message from " + from);
    record.setText(store::MessageField::Operator, "Eve");
    return record;
  }

  // New message files for `user`, one for each From text, named from successive seconds.
  void GivenNew(WORD user, const std::vector<std::string>& froms) {
    for (const std::string& from : froms) {
      std::tm at{};
      at.tm_yday = 3;
      at.tm_hour = 8;
      at.tm_sec = nextSecond_++;
      ASSERT_TRUE(store::WriteNewMessage(dir(), user, Message(from), at));
    }
  }
  // The kept messages of `user`, with their mark words.
  void GivenKept(WORD user, const std::vector<std::pair<std::string, std::int16_t>>& kept,
                 const std::string& password = "") {
    std::vector<store::MessageRecord> records;
    for (const auto& [from, mark] : kept) {
      records.push_back(Message(from));
      records.back().setMarkWord(mark);
    }
    ASSERT_TRUE(store::RewriteUserFile(dir(), user, store::HeaderWithPassword(password), records));
  }
  void GivenPassword(WORD user, const std::string& password) {
    ASSERT_TRUE(store::WriteUserHeader(dir(), user, store::HeaderWithPassword(password)));
  }

  // The From texts of the new messages in the order reading lists them.
  std::vector<std::string> NewFroms(WORD user) const {
    std::vector<std::string> froms;
    for (const store::MessageRecord& record : MessagesOf(user)) froms.push_back(record.text(store::MessageField::From));
    return froms;
  }
  // The kept messages of `user`: From and mark word.
  std::vector<std::pair<std::string, int>> KeptOf(WORD user) const {
    std::vector<std::pair<std::string, int>> kept;
    auto file = store::ReadUserFile(dir(), user);
    if (file) {
      for (const auto& r : file->kept) kept.emplace_back(r.text(store::MessageField::From), r.markWord());
    }
    return kept;
  }

  // --- Steps ----------------------------------------------------------------------------------
  // Answers the sign-in dialog: picks `user` in its list (unless empty), types `password`, OK.
  void SignIn(const std::string& password = "", const std::string& user = "") {
    ThenModal([this, password, user](HWND dialog) {
      EXPECT_EQ(test::Harness::text(dialog), "Select A User");
      if (!user.empty()) {
        SendDlgItemMessage(dialog, IDC_USER_LIST, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(user.c_str()));
      }
      SetFocus(GetDlgItem(dialog, IDC_USER_PASSWORD));
      h.type(password);
      h.clickControl(dialog, IDC_USER_OK);
    });
  }
  // Read on the first check's notice of the home user's new messages, signing in without a
  // password.
  void ReadFromNotice() {
    ThenModal([this](HWND box) {
      EXPECT_EQ(test::Harness::text(box, IDC_MSGBOX_TEXT).rfind("Ann Lee, You Have ", 0), 0u);
      h.clickControl(box, IDC_MSGBOX_BUTTON1);
    });
    SignIn();
  }
  // Read in Compose, signing in without a password.
  void StartReading() {
    Press(IDC_READ);
    SignIn();
  }
  // Pages with the position bar.
  void Page(WORD code, WORD thumb = 0) {
    Then([code, thumb] {
      SendMessage(hDlgSheet, WM_HSCROLL, MAKEWPARAM(code, thumb), reinterpret_cast<LPARAM>(Item(IDC_POSITION)));
    });
  }

  static bool Checked(int id) { return IsDlgButtonChecked(hDlgSheet, id) != 0; }

 private:
  int nextSecond_ = 0;
};

}  // namespace telvane::client::testing
