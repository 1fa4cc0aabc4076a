// Record layouts and the scrambling, on byte buffers.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "store/store.h"

namespace telvane::store {
namespace {

// Builds one 32-byte directory record: the name from offset 0 with zeros after it, reserved bytes
// 28–29 left zero, and the id little-endian in bytes 30–31.
std::vector<std::uint8_t> UserRecord(const std::string& nameField, std::uint16_t id) {
  std::vector<std::uint8_t> record(kUserRecordSize, 0);
  std::copy(nameField.begin(), nameField.end(), record.begin());
  record[30] = static_cast<std::uint8_t>(id & 0xFF);
  record[31] = static_cast<std::uint8_t>(id >> 8);
  return record;
}

// Each byte is XORed with its index modulo 256, so 'b' ^ 1 is 0x63 and 'c' ^ 2 is 0x61.
TEST(Scramble, StoresAbcAs616361) {
  std::vector<std::uint8_t> bytes{'a', 'b', 'c'};
  Scramble(bytes);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x61, 0x63, 0x61}));
}

// XOR with the position turns zero bytes into the positions themselves, so a zero header is not
// stored as zeros.
TEST(Scramble, ZeroHeaderBecomesItsPositions) {
  UserHeader header{};
  Scramble(header);
  EXPECT_EQ(header, (UserHeader{0, 1, 2, 3, 4, 5, 6, 7}));
}

// The mask for byte i is i mod 256, so byte i + 256 uses the same mask as byte i. Because XOR
// undoes itself, scrambling twice restores the input.
TEST(Scramble, TwiceIsIdentityAndSecondHalfRepeatsMasks) {
  std::vector<std::uint8_t> original(512);
  std::iota(original.begin(), original.end(), 17);  // wraps around 256
  std::vector<std::uint8_t> bytes = original;
  Scramble(bytes);
  for (std::size_t i = 0; i < 256; ++i) {
    ASSERT_EQ(bytes[i] ^ original[i], i) << i;
    ASSERT_EQ(bytes[i + 256] ^ original[i + 256], i) << i + 256;
  }
  Scramble(bytes);
  EXPECT_EQ(bytes, original);
}

// Three 32-byte records plus four trailing bytes make 100; the incomplete tail is ignored rather
// than read as a fourth user.
TEST(UserDirectory, HundredBytesGiveThreeUsersInFileOrder) {
  std::vector<std::uint8_t> bytes;
  for (auto [name, id] : {std::pair{"Bob Adams", 2}, {"Ann Lee", 0x2F}, {"Cy Lee", 0xABCD}}) {
    auto record = UserRecord(name, static_cast<std::uint16_t>(id));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  bytes.insert(bytes.end(), {'x', 'y', 'z', 'w'});
  ASSERT_EQ(bytes.size(), 100u);
  EXPECT_EQ(ParseUserDirectory(bytes),
            (std::vector<UserEntry>{{"Bob Adams", 2}, {"Ann Lee", 0x2F}, {"Cy Lee", 0xABCD}}));
}

// A name ends at its first NUL or at the end of the 28-byte field. Trailing blanks are trimmed and
// leading ones kept, so an all-blank field gives the empty name.
TEST(UserDirectory, NameFieldRules) {
  struct Case {
    std::string field;
    std::string name;
  } cases[] = {
      {"Smith" + std::string(23, ' '), "Smith"},
      {"Ann Lee" + std::string(21, ' '), "Ann Lee"},
      {std::string(28, 'N'), std::string(28, 'N')},  // ended by the reserved word
      {std::string(28, ' '), ""},
      {"Ann Lee", "Ann Lee"},  // NUL-terminated, zeros after
      {std::string(" Lee\0 xyz", 9), " Lee"},  // bytes after the NUL are not significant
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseUserDirectory(UserRecord(c.field, 7)).at(0).name, c.name) << c.field;
  }
}

TEST(UserDirectory, SerializeWritesLittleEndianIdAndZerosAfterName) {
  // The 40-character name is cut to 28 bytes with no NUL, and the second record starts at byte 32.
  const auto bytes = SerializeUserDirectory({{"Ann Lee", 0x1234}, {std::string(40, 'Q'), 1}});
  ASSERT_EQ(bytes.size(), 64u);
  auto expected = UserRecord("Ann Lee", 0x1234);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
  EXPECT_EQ(bytes[32 + 27], 'Q');  // a longer name fills the field, cut at 28
  // The reserved word of a new entry is written as zero.
  EXPECT_EQ(GetU16(bytes, 32 + 28), 0);
  EXPECT_EQ(ParseUserDirectory(bytes).at(1).name, std::string(28, 'Q'));
}

// The reserved word is kept in UserEntry::reserved and written back unchanged.
TEST(UserDirectory, RecordsAreWrittenBackAsRead) {
  // A name of the field's full width and a reserved word other than 0, as another writer may
  // leave them: reading and writing again gives the same bytes.
  auto bytes = UserRecord(std::string(28, 'N'), 0xBEEF);
  PutU16(bytes, 28, 0x0102);
  const auto second = UserRecord("Ann Lee", 3);
  bytes.insert(bytes.end(), second.begin(), second.end());
  const auto users = ParseUserDirectory(bytes);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(users[0].name, std::string(28, 'N'));
  EXPECT_EQ(users[0].reserved, 0x0102);
  EXPECT_EQ(SerializeUserDirectory(users), bytes);
}

// Type records are 32 bytes wide, so 101 bytes give three records and the 5-byte tail is ignored.
// An all-zero record still counts, as an empty name.
TEST(MessageTypes, ReadWithinFieldAndRoundTrip) {
  std::vector<std::uint8_t> bytes(3 * 32 + 5, 0);
  std::string call = "Please Call";
  std::copy(call.begin(), call.end(), bytes.begin());
  std::fill(bytes.begin() + 32, bytes.begin() + 64, 'Z');  // no NUL: read within its width
  EXPECT_EQ(ParseMessageTypes(bytes),
            (std::vector<std::string>{"Please Call", std::string(32, 'Z'), ""}));

  // Writing keeps at most 31 characters so that every field ends in a NUL: 35 L's are stored as
  // 31, while 31 T's fit exactly. Reading, by contrast, accepts all 32 bytes.
  const std::vector<std::string> types{"Urgent", std::string(31, 'T'), std::string(35, 'L')};
  const auto stored = SerializeMessageTypes(types);
  ASSERT_EQ(stored.size(), 96u);
  EXPECT_EQ(stored[6], 0);
  EXPECT_EQ(ParseMessageTypes(stored),
            (std::vector<std::string>{"Urgent", std::string(31, 'T'), std::string(31, 'L')}));
}

// setText writes at most size − 1 characters and returns that count, leaves a NUL in the field's
// last byte, and never touches the bytes before or after the field. The mark word takes bytes 0–1,
// and Operator ends at byte 512.
TEST(MessageRecordLayout, FieldsLieAtTheirOffsets) {
  struct Case {
    MessageField field;
    std::size_t offset;
    std::size_t size;
  } cases[] = {{MessageField::To, 2, 32},       {MessageField::Date, 34, 10},
               {MessageField::Time, 44, 14},    {MessageField::From, 58, 32},
               {MessageField::Of, 90, 32},      {MessageField::Phone, 122, 32},
               {MessageField::Type, 154, 32},   {MessageField::Message, 186, 294},
               {MessageField::Operator, 480, 32}};
  for (const Case& c : cases) {
    MessageRecord record;
    record.bytes()[c.offset - 1] = 0xEE;  // the neighbour before must survive
    const std::string text(c.size + 10, 'x');
    EXPECT_EQ(record.setText(c.field, text), c.size - 1);
    const auto bytes = record.bytes();
    EXPECT_EQ(bytes[c.offset - 1], 0xEE);
    EXPECT_EQ(bytes[c.offset], 'x');
    EXPECT_EQ(bytes[c.offset + c.size - 2], 'x');
    EXPECT_EQ(bytes[c.offset + c.size - 1], 0);
    if (c.offset + c.size < kMessageRecordSize) {
      EXPECT_EQ(bytes[c.offset + c.size], 0);
    }
    EXPECT_EQ(record.text(c.field), std::string(c.size - 1, 'x'));
  }
}

// 293, which is 294 − 1, is the longest message. CR LF is stored as it is, not escaped.
TEST(MessageRecordLayout, MessageOf293CharactersIsStoredWholeWithNulInLastByte) {
  MessageRecord record;
  std::string message(293, 'm');
  message[100] = '\r';
  message[101] = '\n';
  EXPECT_EQ(record.setText(MessageField::Message, message), 293u);
  EXPECT_EQ(record.bytes()[186 + 292], 'm');
  EXPECT_EQ(record.bytes()[186 + 293], 0);
  EXPECT_EQ(record.text(MessageField::Message), message);
}

// The rest of the field is zero-filled, so "Bo" leaves no tail of the longer name in bytes 60 to
// 89.
TEST(MessageRecordLayout, ShorterTextClearsTheRestOfTheField) {
  MessageRecord record;
  record.setText(MessageField::From, "A much longer caller name");
  record.setText(MessageField::From, "Bo");
  const auto bytes = record.bytes();
  EXPECT_TRUE(std::all_of(bytes.begin() + 58 + 2, bytes.begin() + 90,
                          [](std::uint8_t b) { return b == 0; }));
}

// A field with no NUL is read in full, so Date gives all 10 bytes even though setText stores at
// most 9.
TEST(MessageRecordLayout, FieldWithoutNulIsReadWithinItsWidth) {
  MessageRecord record;
  std::fill(record.bytes().begin(), record.bytes().end(), 'A');
  EXPECT_EQ(record.text(MessageField::Date), std::string(10, 'A'));
  EXPECT_EQ(record.text(MessageField::Operator), std::string(32, 'A'));
}

// The mark word is a signed 16-bit little-endian value; kMarkErase is stored as FF FF.
TEST(MessageRecordLayout, MarkWordIsSignedLittleEndian) {
  MessageRecord record;
  record.setMarkWord(kMarkErase);
  EXPECT_EQ(record.bytes()[0], 0xFF);
  EXPECT_EQ(record.bytes()[1], 0xFF);
  record.setMarkWord(0x012F);
  EXPECT_EQ(record.bytes()[0], 0x2F);
  EXPECT_EQ(record.bytes()[1], 0x01);
  EXPECT_EQ(record.markWord(), 0x012F);
}

// ToStored scrambles all 512 bytes, so the untouched byte 300 is stored as 300 % 256, which is 44.
// FromStored unscrambles what it is given and leaves the rest zero; 5 bytes cover the mark word
// and "abc".
TEST(MessageRecordLayout, StoredFormIsScrambledAndShortSourceLeavesZeros) {
  MessageRecord record;
  record.setText(MessageField::To, "abc");
  const auto stored = record.ToStored();
  EXPECT_EQ(stored[2], 'a' ^ 2);
  EXPECT_EQ(stored[300], 300 % 256);
  EXPECT_EQ(MessageRecord::FromStored(stored), record);

  const MessageRecord partial = MessageRecord::FromStored(ConstBytes(stored).first(5));
  EXPECT_EQ(partial.text(MessageField::To), "abc");
  EXPECT_TRUE(std::all_of(partial.bytes().begin() + 5, partial.bytes().end(),
                          [](std::uint8_t b) { return b == 0; }));
}

// A password keeps at most kMaxPasswordLength characters, so "TOOLONGPASS" becomes "TOOLONG".
// HeaderWithPassword returns the stored, scrambled form, and scrambling it again yields the plain
// bytes A, B, C followed by zeros.
TEST(UserHeaderFormat, PasswordRules) {
  EXPECT_EQ(PasswordOf(kNoPasswordHeader), "");
  EXPECT_EQ(PasswordOf(HeaderWithPassword("SECRET")), "SECRET");
  EXPECT_EQ(PasswordOf(HeaderWithPassword("TOOLONGPASS")), "TOOLONG");
  EXPECT_EQ(PasswordOf(HeaderWithPassword("")), "");
  UserHeader plain = HeaderWithPassword("ABC");
  Scramble(plain);
  EXPECT_EQ(plain, (UserHeader{'A', 'B', 'C', 0, 0, 0, 0, 0}));
  // A stored header without any NUL is read within the password's width.
  UserHeader full{};
  std::fill(full.begin(), full.end(), 'Q');
  EXPECT_EQ(PasswordOf(full).size(), kMaxPasswordLength);
}

// The count is the number of whole 512-byte records after the 8-byte header, and 0 when the file
// is shorter than the header: 8 + 511 gives 0 and 8 + 2*512 + 100 gives 2. Record n starts at 8 +
// (n − 1) * 512.
TEST(UserFileFormat, KeptRecordCounts) {
  struct Case {
    std::uint64_t length;
    std::size_t count;
  } cases[] = {{0, 0}, {7, 0}, {8, 0}, {8 + 511, 0}, {8 + 512, 1}, {8 + 2 * 512 + 100, 2}};
  for (const Case& c : cases) EXPECT_EQ(KeptRecordCount(c.length), c.count) << c.length;
  EXPECT_EQ(KeptRecordOffset(1), 8u);
  EXPECT_EQ(KeptRecordOffset(3), 8u + 2 * 512);
}

TEST(UserFileFormat, SerializeAndParseRoundTrip) {
  MessageRecord first;
  first.setText(MessageField::From, "Caller One");
  first.setMarkWord(5);
  MessageRecord second;
  second.setText(MessageField::Message, "Line 1\r\nLine 2");
  const UserHeader header = HeaderWithPassword("PW");
  auto bytes = SerializeUserFile(header, {first, second});
  ASSERT_EQ(bytes.size(), 8u + 2 * 512);
  // Each kept record is scrambled by position within the record, not within the file, so From's
  // first byte, at record offset 58, is stored as 'C' ^ 58.
  EXPECT_EQ(bytes[8 + 58], 'C' ^ 58);
  bytes.resize(bytes.size() + 100);  // a partial record at the end is ignored
  const UserFile file = ParseUserFile(bytes);
  EXPECT_EQ(file.header, header);
  EXPECT_EQ(file.kept, (std::vector<MessageRecord>{first, second}));
}

}  // namespace
}  // namespace telvane::store
