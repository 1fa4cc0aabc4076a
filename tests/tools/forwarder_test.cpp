// The forwarding's passes over an office, with a recording mail sender in place of the server
// (the tests in tests/forward/ run the monitor against a real one).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "store/message_file.h"
#include "store/message_texts.h"
#include "store/paths.h"
#include "tests/store/store_fixture.h"
#include "tools/demo_office/demo_office.h"
#include "tools/zmonitor/forwarder.h"
#include "tools/zmonitor/log.h"

namespace telvane::forward {
namespace {

namespace fs = std::filesystem;
using store::MessageField;

// What the sender was given, and the outcomes it is told to give (Sent when none is queued).
struct Outbox {
  struct Mail {
    std::string to;
    std::string text;
  };
  std::vector<Mail> sent;
  std::deque<Delivery> script;
};

class RecordingSender : public MailSender {
 public:
  explicit RecordingSender(Outbox& outbox) : outbox_(outbox) {}
  SendResult Send(const std::string& to, const std::string& mail) override {
    Delivery delivery = Delivery::Sent;
    if (!outbox_.script.empty()) {
      delivery = outbox_.script.front();
      outbox_.script.pop_front();
    }
    if (delivery == Delivery::Sent) outbox_.sent.push_back({to, mail});
    return {delivery, delivery == Delivery::Sent ? "" : "451 not now"};
  }

 private:
  Outbox& outbox_;
};

class Forwarding : public store::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(demo::MakeDemoOffice(dir()));
    WriteTable("Bob Adams=bob@example.com\nCarol Diaz=carol@example.com, c@mobile.example\n");
    SetLogSinkForTesting([this](LogLevel, const std::string& line) { log_ += line + "\n"; });
  }
  void TearDown() override {
    SetLogSinkForTesting({});
    StoreTest::TearDown();
  }

  void WriteTable(const std::string& users) {
    std::ofstream(dir() + "ZFORWARD.INI", std::ios::trunc)
        << "[Server]\nURL=smtp://127.0.0.1:1\nStartTLS=no\nFrom=phone@example.com\n[Users]\n"
        << users;
  }

  std::unique_ptr<Forwarder> Open() {
    auto opened = Forwarder::Open(dir(), [this](const ServerSettings&) {
      return std::make_unique<RecordingSender>(outbox_);
    });
    EXPECT_TRUE(opened) << opened.error;
    return opened ? std::move(*opened.value) : nullptr;
  }

  // A message sent to `user` as the client sends it; returns its path.
  std::string Send(std::uint16_t user, const std::string& text, int second = 0) {
    store::MessageRecord record;
    record.setText(MessageField::From, "Dana Price");
    record.setText(MessageField::Type, store::StoredTypeText("Please Call"));
    record.setText(MessageField::Message, text);
    auto name = store::WriteNewMessage(dir(), user, record, store::testing::LocalTime(4, 9, 0, second));
    EXPECT_TRUE(name) << name.error().Describe();
    return store::MessageFilePath(dir(), user, *name);
  }

  static PassRequest All() { return PassRequest{true, {}}; }

  std::vector<std::string> Recipients() const {
    std::vector<std::string> to;
    for (const auto& mail : outbox_.sent) to.push_back(mail.to);
    return to;
  }

  Outbox outbox_;
  std::string log_;
};

TEST_F(Forwarding, EachNewMessageOnceToEveryAddressOfItsUser) {
  auto forwarder = Open();
  Send(1, "For Ann, who has no address.");
  Send(2, "For Bob.");
  Send(3, "For Carol.");
  const PassOutcome first = forwarder->Pass(All(), 0);
  EXPECT_EQ(first.sent, 2u);
  EXPECT_FALSE(first.wakeAtMs);
  EXPECT_EQ(Recipients(),
            (std::vector<std::string>{"bob@example.com", "carol@example.com", "c@mobile.example"}));
  EXPECT_NE(outbox_.sent[0].text.find("\r\n\r\nFor Bob.\r\n"), std::string::npos);

  // Nothing again: not in the next pass, not after a restart.
  forwarder->Pass(All(), 10);
  forwarder.reset();
  forwarder = Open();
  forwarder->Pass(All(), 20);
  EXPECT_EQ(outbox_.sent.size(), 3u);
  Send(2, "Another for Bob.", 1);
  forwarder->Pass(PassRequest{false, {2}}, 30);
  ASSERT_EQ(outbox_.sent.size(), 4u);
  EXPECT_NE(outbox_.sent[3].text.find("Another for Bob."), std::string::npos);
}

TEST_F(Forwarding, AServerThatFailsIsTriedAgainAfterGrowingWaits) {
  auto forwarder = Open();
  Send(2, "Waits for the server.");
  outbox_.script = {Delivery::Retry, Delivery::Retry};
  EXPECT_EQ(forwarder->Pass(All(), 1000).wakeAtMs, 2000u);
  // Before the time asked for, a pass sends nothing, whatever woke it.
  EXPECT_EQ(forwarder->Pass(All(), 1500).wakeAtMs, 2000u);
  EXPECT_EQ(forwarder->Pass(PassRequest{}, 2000).wakeAtMs, 4000u);
  EXPECT_TRUE(outbox_.sent.empty());
  const PassOutcome third = forwarder->Pass(PassRequest{}, 4000);
  EXPECT_EQ(third.sent, 1u);
  EXPECT_FALSE(third.wakeAtMs);
  EXPECT_EQ(Recipients(), std::vector<std::string>{"bob@example.com"});
  EXPECT_NE(log_.find("next try in 1 s"), std::string::npos) << log_;
  EXPECT_NE(log_.find("next try in 2 s"), std::string::npos);
  EXPECT_NE(log_.find("the mail server takes messages again"), std::string::npos);
}

TEST_F(Forwarding, AnAddressDoneBeforeARestartIsNotSentAgain) {
  auto forwarder = Open();
  Send(3, "For Carol's two addresses.");
  outbox_.script = {Delivery::Sent, Delivery::Retry};
  forwarder->Pass(All(), 0);
  EXPECT_EQ(Recipients(), std::vector<std::string>{"carol@example.com"});
  forwarder.reset();
  forwarder = Open();
  forwarder->Pass(All(), 0);
  EXPECT_EQ(Recipients(), (std::vector<std::string>{"carol@example.com", "c@mobile.example"}));
}

TEST_F(Forwarding, ARefusedMessageIsLoggedOnceAndNotTriedAgain) {
  auto forwarder = Open();
  Send(2, "Refused.");
  outbox_.script = {Delivery::Rejected};
  EXPECT_FALSE(forwarder->Pass(All(), 0).wakeAtMs);
  forwarder->Pass(All(), 10);
  forwarder = Open();
  forwarder->Pass(All(), 20);
  EXPECT_TRUE(outbox_.sent.empty());
  EXPECT_TRUE(outbox_.script.empty());   // asked once only
  EXPECT_NE(log_.find("refused USER0002/"), std::string::npos) << log_;
}

TEST_F(Forwarding, AMessageErasedWhileWaitingIsNotSentButANewOneUnderItsNameIs) {
  auto forwarder = Open();
  const std::string erased = Send(2, "Read at the desk.");
  outbox_.script = {Delivery::Retry};
  forwarder->Pass(All(), 0);
  fs::remove(erased);
  forwarder->Pass(All(), 1000);
  EXPECT_TRUE(outbox_.sent.empty());
  EXPECT_NE(log_.find("was read and erased before it was forwarded"), std::string::npos) << log_;

  // Forwarded once; then erased, and a new message takes the same name.
  EXPECT_EQ(Send(2, "First."), erased);
  forwarder->Pass(All(), 2000);
  fs::remove(erased);
  forwarder->Pass(All(), 2001);
  EXPECT_EQ(Send(2, "Second, same name."), erased);
  forwarder->Pass(PassRequest{false, {2}}, 3000);
  ASSERT_EQ(outbox_.sent.size(), 2u);
  EXPECT_NE(outbox_.sent[1].text.find("Second, same name."), std::string::npos);
}

TEST_F(Forwarding, AMessageCopiedBackInPlaceIsNotSentAgain) {
  auto forwarder = Open();
  const std::string path = Send(2, "Once.");
  forwarder->Pass(All(), 0);
  // A restore from a backup: the same bytes under the same name, another file.
  fs::copy_file(path, path + ".bak");
  fs::remove(path);
  fs::rename(path + ".bak", path);
  forwarder->Pass(All(), 10);
  forwarder = Open();
  forwarder->Pass(All(), 20);
  EXPECT_EQ(outbox_.sent.size(), 1u);
}

TEST_F(Forwarding, AMessageFileBeingWrittenIsSentOnceComplete) {
  auto forwarder = Open();
  const std::string path = store::MessageFilePath(dir(), 2, "00108CA0.MSG");
  store::MessageRecord record;
  record.setText(MessageField::Message, "Written in two steps.");
  const auto stored = record.ToStored();
  WriteBytes(path, std::vector<std::uint8_t>(stored.begin(), stored.begin() + 100));
  const PassOutcome partial = forwarder->Pass(All(), 0);
  EXPECT_EQ(partial.wakeAtMs, 2000u);
  EXPECT_TRUE(outbox_.sent.empty());
  WriteBytes(path, std::vector<std::uint8_t>(stored.begin(), stored.end()));
  forwarder->Pass(PassRequest{}, 2000);
  ASSERT_EQ(outbox_.sent.size(), 1u);
  EXPECT_NE(outbox_.sent[0].text.find("Written in two steps."), std::string::npos);
}

TEST_F(Forwarding, TheTableIsReadAgainWhenItChanges) {
  auto forwarder = Open();
  Send(4, "Waiting for Dan's address.");
  forwarder->Pass(All(), 0);
  EXPECT_TRUE(outbox_.sent.empty());
  WriteTable("Dan Evans=dan@example.com\nNobody Here=x@example.com\n");
  forwarder->Pass(All(), 10);
  EXPECT_EQ(Recipients(), std::vector<std::string>{"dan@example.com"});
  EXPECT_NE(log_.find("ZFORWARD.INI was read again"), std::string::npos) << log_;
  EXPECT_NE(log_.find("names \"Nobody Here\", who is not in the user directory"), std::string::npos);

  // A table spoilt while the monitor runs: the one read before stays in force.
  std::ofstream(dir() + "ZFORWARD.INI", std::ios::trunc) << "[Server]\nURL=gopher://x\n";
  Send(4, "Still for Dan.", 1);
  forwarder->Pass(All(), 20);
  EXPECT_EQ(outbox_.sent.size(), 2u);
  EXPECT_NE(log_.find("the table read before stays in force"), std::string::npos) << log_;
}

TEST_F(Forwarding, OpeningNamesWhatIsWrong) {
  fs::remove(dir() + "ZFORWARD.INI");
  auto noTable = Forwarder::Open(dir(), nullptr);
  ASSERT_FALSE(noTable);
  EXPECT_NE(noTable.error.find("cannot read the forwarding table " + dir() + "ZFORWARD.INI"),
            std::string::npos) << noTable.error;

  WriteTable("");
  std::ofstream(dir() + "ZFORWARD.DAT") << "something else\n";
  auto notOurs = Forwarder::Open(dir(), nullptr);
  ASSERT_FALSE(notOurs);
  EXPECT_NE(notOurs.error.find("is not the monitor's state file"), std::string::npos) << notOurs.error;

  fs::remove(dir() + "ZFORWARD.DAT");
  fs::remove(dir() + "ZELK.DAT");
  auto noOffice = Forwarder::Open(dir(), nullptr);
  ASSERT_FALSE(noOffice);
  EXPECT_NE(noOffice.error.find("cannot read the user directory"), std::string::npos);
}

}  // namespace
}  // namespace telvane::forward
