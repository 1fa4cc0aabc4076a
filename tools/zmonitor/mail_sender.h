// Hands e-mails to the office's SMTP server.
//
// The SMTP conversation is libcurl's. The sender only tells apart what the forwarding must
// treat differently: a message the server took; one it refused for good (a 5xx reply to the
// recipient or to the message itself), which no retry would change; and every other failure
// (no connection, a time-out, a 4xx reply, TLS or login trouble, a refused sender), after which
// the same message is tried again later.
#pragma once

#include <memory>
#include <string>

#include "tools/zmonitor/forward_table.h"

namespace telvane::forward {

enum class Delivery { Sent, Retry, Rejected };

struct SendResult {
  Delivery delivery = Delivery::Retry;
  std::string detail;   // what went wrong, with the server's last reply when there was one
};

class MailSender {
 public:
  virtual ~MailSender() = default;
  // Sends `mail` (headers and body, CR LF line ends) to one recipient address.
  virtual SendResult Send(const std::string& to, const std::string& mail) = 0;
};

// A sender for the table's server. Connections are kept open between messages of one pass.
std::unique_ptr<MailSender> MakeSmtpSender(const ServerSettings& server);

}  // namespace telvane::forward
