// Date, time and type texts, and message file names, from a given local time.
#include <gtest/gtest.h>

#include "store/store.h"
#include "store_fixture.h"

namespace telvane::store {
namespace {

using testing::LocalTime;

// The expected names give the day of year as three digits, then the seconds since midnight in hex.
// For example, 10:00:00 is 36000 seconds, which is 0x8CA0, so the name is "04508CA0.MSG".
TEST(MessageFileName, NameTable) {
  struct Case {
    int hour, minute, second;
    const char* name;
  } cases[] = {
      {0, 0, 0, "04500000.MSG"},   {10, 0, 0, "04508CA0.MSG"},  {18, 12, 15, "0450FFFF.MSG"},
      {18, 12, 16, "04500000.MSG"}, {18, 59, 59, "04500B2F.MSG"}, {19, 0, 0, "04510B30.MSG"},
      {23, 59, 59, "0451517F.MSG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageFileName(LocalTime(45, c.hour, c.minute, c.second)), c.name)
        << c.hour << ":" << c.minute << ":" << c.second;
  }
}

TEST(MessageFileName, DayOfYearIsThreeDigitsFromZero) {
  // The first argument of LocalTime is the day of year counted from zero, so 1 gives "001" and 365
  // occurs only in a leap year.
  EXPECT_EQ(MessageFileName(LocalTime(1, 10, 0, 0)), "00108CA0.MSG");  // 2 January
  EXPECT_EQ(MessageFileName(LocalTime(365, 0, 0, 1)), "36500001.MSG");  // 31 Dec, leap year
}

// 18:12:15 is 65535 seconds, the largest value four hex digits hold. One second later the seconds
// part starts again at 0000, so a later message can get the same name as one sent at midnight.
TEST(MessageFileName, WrapsAfter181215) {
  // 15 February at 18:12:16 repeats the name of midnight.
  EXPECT_EQ(MessageFileName(LocalTime(45, 18, 12, 16)), MessageFileName(LocalTime(45, 0, 0, 0)));
  EXPECT_EQ(MessageFileName(LocalTime(45, 18, 12, 16)), "04500000.MSG");
}

// The extension matches in any case and the stem may hold blanks. A name that starts with a dot,
// has nothing before the dot, or has anything after MSG is refused.
TEST(MessageFileName, OnlyDotlessMsgNamesAreMessages) {
  for (const char* name : {"04500000.MSG", "a.msg", "X.Msg", "long name.MSG"}) {
    EXPECT_TRUE(IsMessageFileName(name)) << name;
  }
  for (const char* name : {"USER", "USER.NEW", ".MSG", ".msg-12-0.tmp", ".hidden.MSG", "MSG",
                           "04500000.MSGX", ""}) {
    EXPECT_FALSE(IsMessageFileName(name)) << name;
  }
}

// The year is cut to its last two digits, while month and day get no padding, so 2000 gives "00"
// and 2009 gives "09".
TEST(DateText, MonthDayAndTwoDigitYear) {
  struct Case {
    int year, month, day;
    const char* text;
  } cases[] = {{1991, 3, 5, "3/5/91"},    {1999, 12, 31, "12/31/99"}, {2000, 1, 1, "1/1/00"},
               {2009, 7, 4, "7/4/09"},    {2026, 12, 13, "12/13/26"}};
  for (const Case& c : cases) {
    std::tm local{};
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    EXPECT_EQ(DateText(local), c.text) << c.year;
  }
}

// The centring blanks are dropped and each word keeps only its first letter upper case. A word
// starts after a blank, so "A-B" becomes "A-b" and "2X" becomes "2x".
TEST(ShownTypeText, MixedCaseWithoutTheCentringBlanks) {
  struct Case {
    const char* stored;
    const char* shown;
  } cases[] = {{"   PLEASE CALL", "Please Call"}, {"      URGENT", "Urgent"},
               {"CAME TO SEE YOU", "Came To See You"}, {"         ", ""}, {"", ""},
               {"A-B  C", "A-b  C"}, {"\xC9T\xC9 2X", "\xC9t\xC9 2x"}, {"x", "x"}};
  for (const Case& c : cases) EXPECT_EQ(ShownTypeText(c.stored), c.shown) << c.stored;
}

// True gives the labelled layout with blank lines, false gives one bare line per field. The
// Message field appears in neither.
TEST(SaveTextHeadings, BothLayoutsByteForByte) {
  MessageRecord shown;
  shown.setText(MessageField::To, "Bob Adams");
  shown.setText(MessageField::Date, "1/5/26");
  shown.setText(MessageField::Time, "9:01am");
  shown.setText(MessageField::From, "Dana Price");
  shown.setText(MessageField::Of, "Price & Sons");
  shown.setText(MessageField::Phone, "555-0142");
  shown.setText(MessageField::Type, "Please Call");
  shown.setText(MessageField::Message, "never in the headings");
  shown.setText(MessageField::Operator, "Eve");
  EXPECT_EQ(SaveTextHeadings(shown, true),
            "To:    Bob Adams\r\n\nDate   1/5/26    Time   9:01am\r\n\nFrom:  Dana Price\r\n"
            "Of:    Price & Sons\r\nPhone: 555-0142\r\n\n\t   Please Call\r\n\n");
  EXPECT_EQ(SaveTextHeadings(shown, false),
            "Bob Adams\r\n1/5/26\r\n9:01am\r\nDana Price\r\nPrice & Sons\r\n555-0142\r\n"
            "Please Call\r\n");
}

// Hour 0 shows as 12am and hour 12 as 12pm. Minutes always have two digits, and hours never get a
// leading zero.
TEST(TimeText, TwelveHourClock) {
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {{0, 5, "12:05am"}, {9, 30, "9:30am"}, {11, 59, "11:59am"}, {12, 0, "12:00pm"},
               {13, 1, "1:01pm"},  {18, 7, "6:07pm"}, {23, 59, "11:59pm"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TimeText(LocalTime(0, c.hour, c.minute, 0)), c.text) << c.hour << ":" << c.minute;
  }
}

// The blanks follow (18 - length) / 2 rounded down, and there are none from 17 characters on: 0
// gives 9, 11 gives 3 and 16 gives 1.
TEST(StoredTypeText, CentredWithLeadingBlanks) {
  struct Case {
    std::size_t length;
    std::size_t blanks;
  } cases[] = {{0, 9}, {1, 8}, {11, 3}, {16, 1}, {17, 0}, {18, 0}, {19, 0}, {26, 0}};
  for (const Case& c : cases) {
    const std::string type(c.length, 'k');
    EXPECT_EQ(StoredTypeText(type), std::string(c.blanks, ' ') + std::string(c.length, 'K'))
        << c.length;
  }
}

// Upper-casing follows Windows-1252, where some capitals lie below 0xA0. Characters with no
// capital, such as the division sign and sharp s, stay as they are.
TEST(StoredTypeText, UpperCasesWindows1252) {
  EXPECT_EQ(StoredTypeText("Please Call"), "   PLEASE CALL");
  // e-acute, s-caron, y-diaeresis, division sign (unchanged), sharp s (unchanged), digits.
  EXPECT_EQ(AnsiUpperText("\xE9\x9A\xFF\xF7\xDF" "1a"), "\xC9\x8A\x9F\xF7\xDF" "1A");
}

}  // namespace
}  // namespace telvane::store
