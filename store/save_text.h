// The text a shown message is saved, printed, copied or forwarded as.
//
// It is the seven heading values of the record (To, Date, Time, From, Of, Phone and the type in
// its shown form; never the Operator), in one of two layouts, followed by the message's lines,
// each ended by CR LF. With headings:
//
//   To:    Bob Adams\r\n
//   \n
//   Date   1/5/26    Time   9:01am\r\n
//   \n
//   From:  Dana Price\r\n
//   Of:    Price & Sons\r\n
//   Phone: 555-0142\r\n
//   \n
//   \t   Please Call\r\n
//   \n
//
// The blank lines are a bare line feed after the CR LF, as the layout always had them. Without
// headings the seven values stand one to a line, each ended by CR LF.
#pragma once

#include <string>

#include "store/message_record.h"

namespace telvane::store {

// The heading part of the save text. `shown` holds its type in the shown form (ShownTypeText).
std::string SaveTextHeadings(const MessageRecord& shown, bool withHeadings);

}  // namespace telvane::store
