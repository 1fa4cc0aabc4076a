// The e-mail a telephone message is forwarded as.
//
// A plain-text message in UTF-8 (the store's texts are in code page 1252):
//
//   Subject: Telephone message from Dana Price, Price & Sons
//   (the caller's company left out when empty; "Telephone message: Please Call", the type,
//   when the message names no caller)
//
//   To:    Bob Adams
//
//   Date   1/5/26    Time   9:01am
//
//   From:  Dana Price
//   Of:    Price & Sons
//   Phone: 555-0142
//
//   	   Please Call
//
//   Call back before five.
//
// The body is the text the client saves a message as, with headings: the heading lines, then the
// message's own lines, with the date and time as the message holds them. Every line ends in
// CR LF; the save text's blank lines (a bare line feed after a line's CR LF) become empty lines.
// The body travels quoted-printable, so a server that only takes 7-bit text passes it unchanged;
// a subject that is not plain ASCII is an RFC 2047 encoded word. Control characters from the
// record never reach a header or start a line of their own.
#pragma once

#include <ctime>
#include <string>

#include "store/message_record.h"

namespace telvane::forward {

// The subject, in UTF-8, before any header encoding.
std::string ForwardSubject(const store::MessageRecord& record);

// The body, in UTF-8 with CR LF line ends, before transfer encoding.
std::string ForwardBody(const store::MessageRecord& record);

struct MailHeaders {
  std::string from;        // the sender's address
  std::string to;          // the recipient's address
  std::time_t date = 0;    // when it is sent
  std::string messageId;   // without angle brackets: local@domain
};

// The whole message as SMTP's DATA takes it: headers, an empty line, the encoded body.
std::string ComposeMail(const store::MessageRecord& record, const MailHeaders& headers);

// Quoted-printable encoding of CR LF-separated UTF-8 text (RFC 2045), lines at most 76
// characters, soft line breaks where longer.
std::string QuotedPrintable(const std::string& text);

// A header value: as it is when printable ASCII, else RFC 2047 encoded words (UTF-8, base64)
// of at most 75 characters each, folded onto continuation lines.
std::string EncodeHeaderText(const std::string& utf8);

}  // namespace telvane::forward
