/*
 * Sends one e-mail per call over SMTP with libcurl and sorts the outcome into sent, retry later or
 * refused for good. SmtpSender keeps a single curl handle for its lifetime, so successive Send
 * calls can reuse the server connection. During each transfer, Trace feeds a Conversation that
 * remembers the last command verb and the last reply line, and ReadMail streams the message text
 * from an Upload cursor. After the transfer, Send uses these two values to decide which outcome
 * applies.
 */
#include "tools/zmonitor/mail_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

namespace telvane::forward {

namespace {

// Both timeouts are in seconds: 15 to connect, and 60 for the whole conversation of one message.
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kTransferTimeoutSeconds = 60;

// What the SMTP conversation last said, from libcurl's trace: the verb of the last command sent
// and the last reply line received before the closing QUIT. Commands themselves are never kept
// (AUTH carries the login).
struct Conversation {
  // Upper-cased text before the first space, colon or line end of each command, so "rcpt TO:<a@b>"
  // becomes "RCPT"; the command itself is not kept.
  std::string lastVerb;
  std::string lastReply;
  bool quitting = false;

  // The reply's three-digit code, 0 when there was none.
  int ReplyCode() const {
    // For example, "550 5.1.1 no such user" gives 550, while "25" or "OK ..." gives 0.
    if (lastReply.size() < 3) return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
      if (lastReply[i] < '0' || lastReply[i] > '9') return 0;
      code = code * 10 + (lastReply[i] - '0');
    }
    return code;
  }
};

int Trace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* conversation = static_cast<Conversation*>(user);
  const std::string_view text(data, size);
  // Once QUIT has gone out, nothing more is recorded, so the closing reply (such as 221) cannot
  // hide the reply that decided the outcome.
  if (conversation->quitting) return 0;
  if (type == CURLINFO_HEADER_OUT) {
    std::string verb(text.substr(0, text.find_first_of(" :\r\n")));
    for (char& c : verb) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (verb == "QUIT") {
      conversation->quitting = true;
    } else {
      conversation->lastVerb = std::move(verb);
    }
  } else if (type == CURLINFO_HEADER_IN) {
    std::string_view line = text;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // Of a multi-line reply only the last non-empty line stays, cut to 300 characters; a blank
    // line does not erase the one before it.
    if (!line.empty()) conversation->lastReply = std::string(line.substr(0, 300));
  }
  return 0;
}

struct Upload {
  const std::string* mail;
  std::size_t offset = 0;
};

size_t ReadMail(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const std::size_t room = size * count;
  // Once the whole mail is copied, left is 0 and returning 0 tells libcurl the upload is complete.
  const std::size_t left = upload->mail->size() - upload->offset;
  const std::size_t n = std::min(room, left);
  std::memcpy(buffer, upload->mail->data() + upload->offset, n);
  upload->offset += n;
  return n;
}

class SmtpSender : public MailSender {
 public:
  explicit SmtpSender(const ServerSettings& server) : server_(server) {
    // The static runs the global setup once per process. If curl_easy_init then fails, curl_ stays
    // null and every Send returns Retry.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    curl_ = curl_easy_init();
  }
  ~SmtpSender() override {
    if (curl_ != nullptr) curl_easy_cleanup(curl_);
  }
  SmtpSender(const SmtpSender&) = delete;
  SmtpSender& operator=(const SmtpSender&) = delete;

  SendResult Send(const std::string& to, const std::string& mail) override {
    if (curl_ == nullptr) return {Delivery::Retry, "libcurl could not be started"};
    curl_easy_reset(curl_);   // keeps the open connection for the next message
    Conversation conversation;
    Upload upload{&mail};
    char error[CURL_ERROR_SIZE] = "";
    const std::string sender = "<" + server_.from + ">";
    const std::string recipient = "<" + to + ">";
    curl_slist* recipients = curl_slist_append(nullptr, recipient.c_str());

    curl_easy_setopt(curl_, CURLOPT_URL, server_.url.c_str());
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // TLS is demanded whenever either setting asks for it; otherwise none is used.
    curl_easy_setopt(curl_, CURLOPT_USE_SSL,
                     server_.implicitTls || server_.requireStartTls ? CURLUSESSL_ALL
                                                                    : CURLUSESSL_NONE);
    if (!server_.caFile.empty()) curl_easy_setopt(curl_, CURLOPT_CAINFO, server_.caFile.c_str());
    if (server_.login) {
      curl_easy_setopt(curl_, CURLOPT_USERNAME, server_.login->user.c_str());
      curl_easy_setopt(curl_, CURLOPT_PASSWORD, server_.login->password.c_str());
    }
    curl_easy_setopt(curl_, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(curl_, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &ReadMail);
    curl_easy_setopt(curl_, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.size()));
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error);
    // The trace is how the reply to each command is told apart; nothing of it is printed.
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &Trace);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, &conversation);

    const CURLcode result = curl_easy_perform(curl_);
    curl_slist_free_all(recipients);
    // The options point into this call's strings and buffers: drop them before they go.
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl_, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, nullptr);
    curl_easy_setopt(curl_, CURLOPT_READDATA, nullptr);
    // On success the detail is the server's final reply to the message.
    if (result == CURLE_OK) return {Delivery::Sent, conversation.lastReply};

    const int code = conversation.ReplyCode();
    std::string detail = error[0] != '\0' ? error : curl_easy_strerror(result);
    if (!conversation.lastReply.empty()) detail += " (server: " + conversation.lastReply + ")";
    // The message body is not traced as a command, so a reply after the body still counts under
    // DATA.
    const bool aboutTheMessage = conversation.lastVerb == "RCPT" || conversation.lastVerb == "DATA";
    // Example: "550 no such user" after RCPT gives Rejected, while "452 mailbox full" after RCPT
    // or "550" after MAIL gives Retry.
    if (aboutTheMessage && code >= 500 && code <= 599) return {Delivery::Rejected, detail};
    return {Delivery::Retry, detail};
  }

 private:
  ServerSettings server_;
  CURL* curl_ = nullptr;
};

}  // namespace

std::unique_ptr<MailSender> MakeSmtpSender(const ServerSettings& server) {
  return std::make_unique<SmtpSender>(server);
}

}  // namespace telvane::forward
