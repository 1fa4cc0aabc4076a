// The e-mail a telephone message is forwarded as: subject, body, and their encodings.
#include <gtest/gtest.h>

#include <string>

#include "store/message_record.h"
#include "store/message_texts.h"
#include "tools/zmonitor/forward_mail.h"

namespace telvane::forward {
namespace {

using store::MessageField;
using store::MessageRecord;

// Fills every field with fixed values except the four a case varies. The operator name "Carl" can
// then be searched for to prove it is left out of the body.
MessageRecord Message(const std::string& from, const std::string& of, const std::string& type,
                      const std::string& text = "") {
  MessageRecord record;
  record.setText(MessageField::To, "Bob Adams");
  record.setText(MessageField::Date, "1/5/26");
  record.setText(MessageField::Time, "9:01am");
  record.setText(MessageField::From, from);
  record.setText(MessageField::Of, of);
  record.setText(MessageField::Phone, "555-0142");
  record.setText(MessageField::Type, store::StoredTypeText(type));
  record.setText(MessageField::Message, text);
  record.setText(MessageField::Operator, "Carl");
  return record;
}

// Reads the standard base64 alphabet at six bits per character, emits a byte whenever eight bits
// are buffered, and stops at the first padding sign. For "TWE=": T (19) and W (22) give the byte
// 0x4D, E (4) adds 0x61, and "=" stops.
std::string DecodeBase64(const std::string& text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    // Bits shifted out of the top of buffer don't matter, because only the eight bits below the
    // count are ever read.
    buffer = (buffer << 6) | static_cast<unsigned>(alphabet.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// The cases cover caller with company, caller alone, the type when no caller is given, and blanks
// only, which leave the bare subject. The CR LF case becomes two blanks, so no header line can
// start inside the subject.
TEST(ForwardSubject, NamesTheCallerOrElseTheType) {
  struct Case {
    const char* from;
    const char* of;
    const char* type;
    const char* subject;
  } cases[] = {
      {"Dana Price", "Price & Sons", "Please Call", "Telephone message from Dana Price, Price & Sons"},
      {"Dana Price", "", "Please Call", "Telephone message from Dana Price"},
      {"", "Price & Sons", "Returned Your Call", "Telephone message: Returned Your Call"},
      {"  ", "", "", "Telephone message"},
      // Texts of the office's code page arrive in UTF-8; control characters become blanks.
      {"Ren\xE9 \x80", "", "", "Telephone message from Ren\xC3\xA9 \xE2\x82\xAC"},
      {"Eve\r\nBcc: all@example.com", "", "", "Telephone message from Eve  Bcc: all@example.com"},
  };
  for (const Case& c : cases) {
    // Streaming c.from names the failing case in the output.
    EXPECT_EQ(ForwardSubject(Message(c.from, c.of, c.type)), c.subject) << c.from;
  }
}

TEST(ForwardBody, IsTheSaveTextWithHeadingsInCleanLines) {
  const MessageRecord record =
      Message("Dana Price", "Caf\xE9 Roe", "Please Call", "Call back\r\nbefore five.\nThanks");
  // A CR LF and a bare LF in the text both come out as CR LF, with each line of the message text
  // on its own line.
  EXPECT_EQ(ForwardBody(record),
            "To:    Bob Adams\r\n\r\n"
            "Date   1/5/26    Time   9:01am\r\n\r\n"
            "From:  Dana Price\r\n"
            "Of:    Caf\xC3\xA9 Roe\r\n"
            "Phone: 555-0142\r\n\r\n"
            "\t   Please Call\r\n\r\n"
            "Call back\r\n"
            "before five.\r\n"
            "Thanks\r\n");
  // Without a text the body ends after the type's blank line; the operator is never in it.
  const std::string empty = ForwardBody(Message("Dana Price", "", "Urgent"));
  EXPECT_TRUE(empty.ends_with("\t   Urgent\r\n\r\n")) << empty;
  EXPECT_EQ(empty.find("Carl"), std::string::npos);
}

TEST(ComposeMail, HeadersThenTheEncodedBody) {
  const MailHeaders headers{"phone@example.com", "bob@example.com", 0, "id.1@example.com"};
  const std::string mail =
      ComposeMail(Message("Eve\r\nBcc: all@example.com", "", "Urgent", "a=b"), headers);
  // head keeps everything up to the last header line's CR LF, so each header can be searched as CR
  // LF, name, value, CR LF.
  const std::string head = mail.substr(0, mail.find("\r\n\r\n") + 2);
  EXPECT_NE(head.find("\r\nFrom: <phone@example.com>\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nTo: <bob@example.com>\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nMessage-ID: <id.1@example.com>\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nContent-Type: text/plain; charset=UTF-8\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nContent-Transfer-Encoding: quoted-printable\r\n"), std::string::npos);
  EXPECT_NE(head.find("\r\nAuto-Submitted: auto-generated\r\n"), std::string::npos);
  // Date has no CR LF before it to search for, so it is checked as the first header.
  EXPECT_TRUE(head.starts_with("Date: ")) << head;
  // A header line is never started from the record's text.
  EXPECT_EQ(head.find("\r\nBcc"), std::string::npos);
  // The body is quoted-printable, so the "=" in the text arrives as =3D after the blank separator
  // line.
  EXPECT_TRUE(mail.ends_with("\r\n\r\na=3Db\r\n")) << mail;
}

TEST(QuotedPrintable, EncodesWhatA7BitPathCouldChange) {
  EXPECT_EQ(QuotedPrintable("plain text\r\nnext"), "plain text\r\nnext");
  EXPECT_EQ(QuotedPrintable("1+1=2"), "1+1=3D2");
  EXPECT_EQ(QuotedPrintable("trailing \r\ntab\t"), "trailing=20\r\ntab=09");
  EXPECT_EQ(QuotedPrintable("caf\xC3\xA9"), "caf=C3=A9");
  // A leading dot, at the start of the text or after a line end, comes out encoded, as do blanks
  // and tabs before a line end.
  EXPECT_EQ(QuotedPrintable(".\r\n.end"), "=2E\r\n=2Eend");
  // Long lines are broken softly, no encoded line longer than 76 characters.
  const std::string encoded = QuotedPrintable(std::string(100, 'x') + std::string(30, '\xE9'));
  std::size_t start = 0;
  std::string joined;
  while (start < encoded.size()) {
    std::size_t end = encoded.find("\r\n", start);
    if (end == std::string::npos) end = encoded.size();
    EXPECT_LE(end - start, 76u);
    std::string line = encoded.substr(start, end - start);
    if (!line.empty() && line.back() == '=') line.pop_back();
    joined += line;
    // Skips the CR LF. After the last line, start passes the end and the loop stops.
    start = end + 2;
  }
  EXPECT_EQ(joined, std::string(100, 'x') + [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "=E9";
    return s;
  }());
}

TEST(EncodeHeaderText, PlainAsciiStaysWhileOtherTextBecomesWholeCharacterWords) {
  EXPECT_EQ(EncodeHeaderText("Telephone message from Dana"), "Telephone message from Dana");
  std::string text = "Telephone message from ";
  for (int i = 0; i < 40; ++i) text += "\xC3\xA9\xE2\x82\xAC";   // é€, 2 and 3 bytes
  // Forty repeats of a two-byte and a three-byte character make 200 bytes, more than one encoded
  // word carries. The result must be split into several words folded with CR LF and a blank.
  const std::string encoded = EncodeHeaderText(text);
  std::string decoded;
  std::size_t start = 0;
  while (start < encoded.size()) {
    std::size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    const std::string word = encoded.substr(start, end - start);
    ASSERT_LE(word.size(), 75u);
    ASSERT_TRUE(word.starts_with("=?UTF-8?B?") && word.ends_with("?=")) << word;
    // The 10-character "=?UTF-8?B?" prefix and the 2-character "?=" suffix are cut off, leaving
    // the base64 payload.
    const std::string part = DecodeBase64(word.substr(10, word.size() - 12));
    // Each word ends on a character boundary: its last byte is not a lead byte.
    ASSERT_FALSE(part.empty());
    // A byte with both top bits set starts a multi-byte character, so this fails if a word's last
    // byte starts one.
    EXPECT_FALSE((static_cast<unsigned char>(part.back()) & 0xC0) == 0xC0);
    decoded += part;
    // Skips the three-character fold.
    start = end + 3;
  }
  // The payloads joined in order must give back the text byte for byte.
  EXPECT_EQ(decoded, text);
  // Text that would read as an encoded word is encoded itself.
  EXPECT_TRUE(EncodeHeaderText("=?x?B?y?=").starts_with("=?UTF-8?B?"));
}

}  // namespace
}  // namespace telvane::forward
