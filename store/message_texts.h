// The texts a message record stores for its date, time and type, built from the sending
// machine's local time (passed in, so callers decide which clock) and from the chosen type.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace telvane::store {

// "month/day/yy": month and day without leading zeros, the year in two digits. 5 March 1991
// gives "3/5/91", 1 January 2000 "1/1/00", 13 December 2026 "12/13/26".
std::string DateText(const std::tm& local);

// "h:mmam" / "h:mmpm" on the 12-hour clock: 0:05 gives "12:05am", 12:00 gives "12:00pm",
// 18:07 gives "6:07pm".
std::string TimeText(const std::tm& local);

// The type as the record stores it: upper-cased (Windows-1252) and centred in 18 columns by
// (18 - length) / 2 leading blanks, none for 17 characters or more; an empty type gives 9
// blanks.
std::string StoredTypeText(std::string_view typeText);

// The type as a shown message presents it again in mixed case: leading blanks dropped, and each
// letter A-Z that follows a character other than a blank in lower case, so "   PLEASE CALL"
// gives "Please Call". Other characters stay as stored.
std::string ShownTypeText(std::string_view storedType);

// Windows-1252 upper case of one byte (a-z, and the accented letters that have an upper-case
// form in the code page).
unsigned char AnsiUpperChar(unsigned char c);
std::string AnsiUpperText(std::string_view text);

}  // namespace telvane::store
