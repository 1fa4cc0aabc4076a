/*
 * Builds the heading part of a shown record's save text, either the seven values one to a line or
 * the labelled layout.
 */
#include "store/save_text.h"

namespace telvane::store {

std::string SaveTextHeadings(const MessageRecord& shown, bool withHeadings) {
  const auto field = [&](MessageField f) { return shown.text(f); };
  if (!withHeadings) {
    std::string text;
    for (MessageField f : {MessageField::To, MessageField::Date, MessageField::Time,
                           MessageField::From, MessageField::Of, MessageField::Phone,
                           MessageField::Type}) {
      text += field(f) + "\r\n";
    }
    return text;
  }
  // A blank line is a bare LF after the CR LF, so "\r\n\n" ends each heading group; the type
  // stands after a tab and three blanks.
  return "To:    " + field(MessageField::To) + "\r\n\n" +
         "Date   " + field(MessageField::Date) + "    Time   " + field(MessageField::Time) +
         "\r\n\n" +
         "From:  " + field(MessageField::From) + "\r\n" +
         "Of:    " + field(MessageField::Of) + "\r\n" +
         "Phone: " + field(MessageField::Phone) + "\r\n\n" +
         "\t   " + field(MessageField::Type) + "\r\n\n";
}

}  // namespace telvane::store
