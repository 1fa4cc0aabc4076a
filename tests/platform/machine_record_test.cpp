/*
 * Checks the text form of a window record, the names of the files that hold records and sockets,
 * and the datagram that carries a posted message between processes. FormatRecord and ParseRecord
 * must undo each other for any bytes. ParseRecord must refuse any text other than what
 * FormatRecord would write, and any record it does return must still pass RecordFitsLimits.
 * ParseOwnedName turns a file name back into its kind, owner pid and start time, and
 * CanCrossProcesses decides which message numbers may be posted to another process.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/machine/datagram.h"
#include "platform/machine/owner_name.h"
#include "platform/machine/window_record.h"

namespace telvane::machine {
namespace {

// Builds a record that stresses escaping: the title holds a non-ASCII byte, CR LF and a percent
// sign, and the properties include an empty value and a name with a space. The handle's high half,
// 0x1234, is the owner pid and its low half, 2, is the window serial; parsing needs both to be
// non-zero.
WindowRecord AwkwardRecord() {
  WindowRecord record;
  record.handle = 0x0000123400000002;
  record.startTime = 987654321;
  record.className = "ZelkClass";
  record.title = "Telvane - Ann L\xE9" "e\r\n100% sure";
  // The formatter writes properties in byte order, so "Userid" comes before "empty" because 'U'
  // sorts before 'e'; the damaged-text cases below search for that order.
  record.properties = {{"Userid", "47"}, {"empty", ""}, {"odd name", "a b%c"}};
  return record;
}

void ExpectSame(const WindowRecord& a, const WindowRecord& b) {
  EXPECT_EQ(a.handle, b.handle);
  EXPECT_EQ(a.startTime, b.startTime);
  EXPECT_EQ(a.className, b.className);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.properties, b.properties);
}

TEST(WindowRecordFormat, RoundTripsAnyBytes) {
  WindowRecord record = AwkwardRecord();
  std::string text = FormatRecord(record);
  // Carriage returns are escaped, so the formatted text holds none even though the title does.
  EXPECT_EQ(text.find("\r"), std::string::npos);
  auto parsed = ParseRecord(text);
  ASSERT_TRUE(parsed);
  ExpectSame(*parsed, record);

  record.title.clear();
  record.properties.clear();
  parsed = ParseRecord(FormatRecord(record));
  ASSERT_TRUE(parsed);
  ExpectSame(*parsed, record);
}

TEST(WindowRecordFormat, RoundTripsEveryByteValue) {
  WindowRecord record = AwkwardRecord();
  record.title.clear();
  // Every byte value from 0 to 255, including NUL, newline, space and '%', must come back
  // unchanged.
  for (int c = 0; c < 256; ++c) record.title += static_cast<char>(c);
  auto parsed = ParseRecord(FormatRecord(record));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->title, record.title);
}

// Each case changes one detail of good text, and ParseRecord must refuse every one. So a record
// has a single accepted spelling: exactly 16 hex digits in the handle, an unsigned decimal start,
// upper-case escapes used only for bytes that need them, sorted unique properties with a value
// field even when it is empty, and a closing "end" line with its newline.
TEST(WindowRecordFormat, RejectsDamagedText) {
  const std::string good = FormatRecord(AwkwardRecord());
  // Works on a fresh copy of the good text; the EXPECT_NE flags a case whose search text the
  // formatter no longer writes.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"no end line", replace("end\n", "")},
      {"no final newline", good.substr(0, good.size() - 1)},
      {"other version", replace("telvane-window 1", "telvane-window 2")},
      {"short handle", replace("handle 0000123400000002", "handle 000123400000002")},
      {"handle not hex", replace("handle 0000123400000002", "handle 000012340000000g")},
      {"start not a number", replace("start 987654321", "start 98765x321")},
      {"negative start", replace("start 987654321", "start -1")},
      {"cut escape", replace("a%20b%25c", "a%20b%2")},
      {"lower-case escape", replace("%E9", "%e9")},
      {"escaped plain byte", replace("ZelkClass", "Zelk%43lass")},
      {"raw space in a field", replace("ZelkClass", "Zelk Class")},
      {"properties out of order", replace("prop Userid 47\nprop empty \n", "prop empty \nprop Userid 47\n")},
      {"repeated property", replace("prop empty \n", "prop Userid 48\n")},
      {"property without value field", replace("prop empty \n", "prop empty\n")},
      {"empty property name", replace("prop empty \n", "prop  x\n")},
      {"unknown line", replace("end\n", "colour red\nend\n")},
      {"class line missing", replace("class ZelkClass\n", "")},
      {"class too long", replace("ZelkClass", std::string(kMaxClassNameBytes + 1, 'x'))},
      {"no window serial", replace("handle 0000123400000002", "handle 0000123400000000")},
      {"no owner pid", replace("handle 0000123400000002", "handle 0000000000000002")},
  };
  for (const Case& c : cases) EXPECT_FALSE(ParseRecord(c.text)) << c.what;
}

// Cutting the text anywhere before its last byte must fail, because the end line and its newline
// are required. Overwriting one byte with NUL, newline, space, '%' or 0xFF may still leave a
// parseable record, but that record must stay within the limits.
TEST(WindowRecordFormat, RejectsEveryTruncationAndSurvivesEveryByteFlip) {
  const std::string good = FormatRecord(AwkwardRecord());
  for (size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(ParseRecord(good.substr(0, length))) << length;
  }
  for (size_t at = 0; at < good.size(); ++at) {
    for (int value : {0, int{'\n'}, int{' '}, int{'%'}, 0xFF}) {
      std::string text = good;
      text[at] = static_cast<char>(value);
      auto parsed = ParseRecord(text);  // must not crash; may still parse when harmless
      if (parsed) {
        EXPECT_TRUE(RecordFitsLimits(*parsed));
      }
    }
  }
}

// One property over kMaxProperties, one title byte over kMaxTitleBytes or one value byte over
// kMaxPropertyValueBytes breaks the limits. ParseRecord also refuses the text of a record with too
// many properties.
TEST(WindowRecordFormat, RefusesRecordsOverTheLimits) {
  WindowRecord record = AwkwardRecord();
  EXPECT_TRUE(RecordFitsLimits(record));
  record.properties.clear();
  for (size_t i = 0; i <= kMaxProperties; ++i) record.properties["p" + std::to_string(i)] = "v";
  EXPECT_FALSE(RecordFitsLimits(record));
  EXPECT_FALSE(ParseRecord(FormatRecord(record)));

  record = AwkwardRecord();
  record.title = std::string(kMaxTitleBytes + 1, 't');
  EXPECT_FALSE(RecordFitsLimits(record));
  record = AwkwardRecord();
  record.properties["Userid"] = std::string(kMaxPropertyValueBytes + 1, '7');
  EXPECT_FALSE(RecordFitsLimits(record));

  // The largest record that fits still fits the file limit once every byte is escaped.
  record = AwkwardRecord();
  // Every space is written as a three-byte escape such as %20, so these sizes give the longest
  // text a record within the limits can produce.
  record.className = std::string(kMaxClassNameBytes, ' ');
  record.title = std::string(kMaxTitleBytes, ' ');
  record.properties.clear();
  for (size_t i = 0; i < kMaxProperties; ++i) {
    std::string name(kMaxPropertyNameBytes, ' ');
    name.replace(0, 3, std::to_string(100 + i));
    record.properties[name] = std::string(kMaxPropertyValueBytes, ' ');
  }
  ASSERT_TRUE(RecordFitsLimits(record));
  EXPECT_TRUE(ParseRecord(FormatRecord(record)));
}

// Names match regardless of case, but a longer name such as Userid2 does not match.
TEST(WindowRecordFormat, FindsPropertiesWithoutRegardToCase) {
  WindowRecord record = AwkwardRecord();
  ASSERT_NE(FindProperty(record, "USERID"), nullptr);
  EXPECT_EQ(*FindProperty(record, "userid"), "47");
  EXPECT_EQ(FindProperty(record, "Userid2"), nullptr);
}

// Record and temporary names start with the handle in 16 lower-case hex digits, and socket names
// start with the decimal pid, so 4660 and 0x1234 name the same pid. Then come '-' and the decimal
// start time. The refused names have a missing or doubled dash, a short or upper-case handle,
// trailing junk, a zero or negative pid, or an empty start.
TEST(MachineFileNames, TellTheOwnerOfEachFile) {
  struct Case {
    const char* name;
    bool ours;
    OwnedFile::Kind kind;
    pid_t pid;
    std::uint64_t start;
  };
  const Case cases[] = {
      {"0000123400000002-77.win", true, OwnedFile::Kind::Record, 0x1234, 77},
      {"0000123400000002-77.win.tmp", true, OwnedFile::Kind::Temporary, 0x1234, 77},
      {"4660-77.sock", true, OwnedFile::Kind::Socket, 4660, 77},
      {"0000123400000002.win", false, {}, 0, 0},
      {"000123400000002-77.win", false, {}, 0, 0},
      {"0000123400000002-77x.win", false, {}, 0, 0},
      {"0000123400000002--77.win", false, {}, 0, 0},
      {"000012340000000A-77.win", false, {}, 0, 0},
      {"0000000000000002-77.win", false, {}, 0, 0},
      {"-4660-77.sock", false, {}, 0, 0},
      {"0-77.sock", false, {}, 0, 0},
      {"4660-.sock", false, {}, 0, 0},
      {"notes.txt", false, {}, 0, 0},
      {".", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    auto file = ParseOwnedName(c.name);
    ASSERT_EQ(file.has_value(), c.ours) << c.name;
    if (!file) continue;
    EXPECT_EQ(file->kind, c.kind) << c.name;
    EXPECT_EQ(file->pid, c.pid) << c.name;
    EXPECT_EQ(file->startTime, c.start) << c.name;
  }
  EXPECT_EQ(ParseOwnedName(RecordFileName(0x0000123400000002, 77))->handle, 0x0000123400000002u);
}

TEST(PostedMessageDatagram, RoundTripsAndRejectsForeignBytes) {
  // Extreme values: the largest wParam and a negative lParam must come back exactly.
  PostedMessage message{0x0000123400000002, 0x401, 0xFFFFFFFFFFFFFFFF, -2};
  auto bytes = EncodeDatagram(message);
  auto decoded = DecodeDatagram(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->handle, message.handle);
  EXPECT_EQ(decoded->message, message.message);
  EXPECT_EQ(decoded->wParam, message.wParam);
  EXPECT_EQ(decoded->lParam, message.lParam);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "TVPM");  // little-endian whatever the machine
  // The message number 0x401 sits at byte 16, low byte first.
  EXPECT_EQ(bytes[16], 0x01);
  EXPECT_EQ(bytes[17], 0x04);

  // A datagram one byte short is refused.
  EXPECT_FALSE(DecodeDatagram(std::span(bytes.data(), bytes.size() - 1)));
  for (size_t at : {0u, 4u, 6u, 20u}) {  // magic, version, both reserved fields
    auto damaged = bytes;
    damaged[at] ^= 1;
    EXPECT_FALSE(DecodeDatagram(damaged)) << at;
  }
}

// Numbers from 0x400 to 0x7FFF cross. 0x113 crosses only when lParam is zero, and 0x8000, 0x111,
// 0x2B and 0x10 never do.
TEST(PostedMessageDatagram, OnlyPlainNumberMessagesCrossProcesses) {
  struct Case {
    std::uint32_t message;
    std::int64_t lParam;
    bool crosses;
  };
  const Case cases[] = {
      {0x401, 0, true},     {0x402, 12345, true}, {0x7FFF, 0, true}, {0x400, 0, true},
      {0x113, 0, true},     {0x113, 0x401000, false},  // a timer callback address
      {0x8000, 0, false},   {0x111, 0, false},   {0x2B, 0, false},  {0x10, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanCrossProcesses(PostedMessage{1, c.message, 0, c.lParam}), c.crosses) << c.message;
  }
}

}  // namespace
}  // namespace telvane::machine
