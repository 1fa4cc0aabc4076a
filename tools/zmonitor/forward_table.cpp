#include "tools/zmonitor/forward_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/system/charset.h"
#include "platform/system/profile_text.h"
#include "store/file_io.h"
#include "store/paths.h"

namespace telvane::forward {

namespace {

// Caps on how much is read: 1 MiB of the table and 64 KiB of the login file.
constexpr std::size_t kMaxTableBytes = 1 << 20;
constexpr std::size_t kMaxLoginBytes = 64 << 10;

// Schemes, yes/no words and login keys are compared through this lowered copy. Each byte is cast
// to unsigned char so that bytes above 0x7F never reach tolower as negative values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

template <class T>
Loaded<T> Failure(std::string error) {
  return Loaded<T>{std::nullopt, std::move(error)};
}

// Splits "smtp://host:port/" into its parts; false when it is not such a URL.
struct ServerUrl {
  bool implicitTls = false;
  std::string host;
  int port = 0;   // 0: none given
};

// Accepts only 1 to 5 decimal digits, so the sum cannot overflow an int before the range test.
// "0", "65536", "+25" and "25 " are all refused.
std::optional<int> ParsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  int port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + (c - '0');
  }
  if (port < 1 || port > 65535) return std::nullopt;
  return port;
}

std::optional<ServerUrl> ParseServerUrl(std::string_view url) {
  ServerUrl out;
  const std::string lower = Lower(url);
  std::string_view rest;
  if (lower.starts_with("smtps://")) {
    out.implicitTls = true;
    rest = url.substr(8);
  } else if (lower.starts_with("smtp://")) {
    rest = url.substr(7);
  } else {
    return std::nullopt;
  }
  // Only one trailing slash is dropped. Anything after a slash stays in the host and is refused by
  // the character check below.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string_view hostPort = rest;
  std::string_view portText;
  // A bracketed IPv6 literal keeps its brackets in host, so the later "host:port" joining stays
  // unambiguous. Colons inside the brackets are never taken for the port separator.
  if (hostPort.starts_with("[")) {   // an IPv6 address
    const auto close = hostPort.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(hostPort.substr(0, close + 1));
    std::string_view after = hostPort.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
      // "host:" with nothing after the colon is refused rather than read as "no port".
      if (portText.empty()) return std::nullopt;
    }
  } else {
    const auto colon = hostPort.find(':');
    out.host = std::string(hostPort.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = hostPort.substr(colon + 1);
      if (portText.empty()) return std::nullopt;
    }
  }
  // "[]" passes the bracket branch with an empty literal, so it is refused here by name.
  if (out.host.empty() || out.host == "[]") return std::nullopt;
  for (char c : out.host) {
    const auto u = static_cast<unsigned char>(c);
    // Refuses control bytes, blanks and non-ASCII in the host, and also characters that would
    // begin a path, query, fragment or userinfo in a URL.
    if (u <= 0x20 || u >= 0x7F || std::strchr("/?#@\\", c) != nullptr) return std::nullopt;
  }
  if (!portText.empty()) {
    const auto port = ParsePort(portText);
    if (!port) return std::nullopt;
    out.port = *port;
  }
  return out;
}

std::optional<bool> ParseYesNo(std::string_view text) {
  const std::string lower = Lower(text);
  if (lower == "yes" || lower == "true" || lower == "on" || lower == "1") return true;
  if (lower == "no" || lower == "false" || lower == "off" || lower == "0") return false;
  return std::nullopt;
}

// Any run of commas, semicolons, blanks and tabs separates two addresses, so empty items vanish.
// "a@x,, ;b@y" gives two addresses, and "" gives none.
std::vector<std::string> SplitAddresses(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::strchr(",; \t", text[i]) != nullptr) ++i;
    std::size_t end = i;
    while (end < text.size() && std::strchr(",; \t", text[end]) == nullptr) ++end;
    if (end > i) out.emplace_back(text.substr(i, end - i));
    i = end;
  }
  return out;
}

std::string ErrnoText(int code) { return std::strerror(code); }

}  // namespace

// Exactly one '@' is required. rfind finds the last one and find the first, and the final test
// demands they match, so "a@b@c" is refused. The length limit and the rule that '@' is neither
// first nor last are checked before the character scan.
bool IsPlainAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) return false;
  const auto at = address.rfind('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == address.size()) return false;
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F || std::strchr("<>()[]\\,;:\"", c) != nullptr) return false;
  }
  return address.find('@') == at;
}

// Returns the first entry whose name matches without regard to letter case, so when the table
// names a user twice only the first line counts. An unknown name gets a reference to a static
// empty vector, which stays valid for the life of the program.
const std::vector<std::string>& ForwardTable::AddressesOf(std::string_view userName) const {
  static const std::vector<std::string> none;
  for (const UserAddresses& user : users) {
    if (system::charset::EqualNoCase(user.name, userName)) return user.addresses;
  }
  return none;
}

Loaded<ForwardTable> ParseForwardTable(std::string_view text,
                                       Loaded<Login> (*readLogin)(const std::string& path)) {
  const system::ProfileText profile(text);
  const std::string where = std::string(kForwardTableName) + ": ";
  ForwardTable table;
  ServerSettings& server = table.server;

  // --- [Server] ------------------------------------------------------------------------------
  const auto url = profile.Value("Server", "URL");
  if (!url || url->empty()) {
    return Failure<ForwardTable>(where + "[Server] names no URL (smtp://HOST or smtps://HOST)");
  }
  const auto parsed = ParseServerUrl(*url);
  if (!parsed) {
    return Failure<ForwardTable>(where + "the server URL \"" + *url +
                                 "\" is not smtp://HOST[:PORT] or smtps://HOST[:PORT]");
  }
  int port = parsed->port;
  if (const auto portText = profile.Value("Server", "Port"); portText && !portText->empty()) {
    const auto value = ParsePort(*portText);
    if (!value) return Failure<ForwardTable>(where + "Port=" + *portText + " is not a port number");
    port = *value;
  }
  if (port == 0) port = parsed->implicitTls ? 465 : 25;
  server.implicitTls = parsed->implicitTls;
  server.url = std::string(parsed->implicitTls ? "smtps://" : "smtp://") + parsed->host + ":" +
               std::to_string(port) + "/";

  // requireStartTls keeps its default of true unless StartTLS= is given, and the value is stored
  // for smtps URLs as well.
  if (const auto starttls = profile.Value("Server", "StartTLS"); starttls && !starttls->empty()) {
    const auto value = ParseYesNo(*starttls);
    if (!value) return Failure<ForwardTable>(where + "StartTLS=" + *starttls + " is neither yes nor no");
    server.requireStartTls = *value;
  }

  server.from = profile.Value("Server", "From").value_or("");
  // From= is required: a missing key becomes "", which IsPlainAddress refuses.
  if (!IsPlainAddress(server.from)) {
    return Failure<ForwardTable>(where + "[Server] From=" + server.from +
                                 " is not an e-mail address to send from");
  }
  server.caFile = profile.Value("Server", "CAFile").value_or("");

  // The encryption test comes before readLogin. A table that would send the login in clear is
  // therefore refused before the login file is ever opened.
  if (const auto path = profile.Value("Server", "Credentials"); path && !path->empty()) {
    if (!server.implicitTls && !server.requireStartTls) {
      return Failure<ForwardTable>(where + "the login in " + *path +
                                   " would be sent without encryption: use smtps:// or "
                                   "StartTLS=yes");
    }
    Loaded<Login> login = readLogin(*path);
    // The login reader's own sentence is passed up unchanged, without the table-name prefix.
    if (!login) return Failure<ForwardTable>(login.error);
    server.login = std::move(login.value);
    server.loginPath = *path;
  }

  // --- [Users] -------------------------------------------------------------------------------
  for (const std::string& key : profile.Keys("Users")) {
    UserAddresses user;
    // Names in UTF-8 are taken to the office's code page; bytes that are not UTF-8 stay as
    // they are, so a table written in the code page itself reads the same.
    user.name = system::DecodeToCp1252(key, '?', true);
    for (std::string& address : SplitAddresses(profile.Value("Users", key).value_or(""))) {
      if (!IsPlainAddress(address)) {
        return Failure<ForwardTable>(where + "the address \"" + address + "\" of " + key +
                                     " is not an e-mail address");
      }
      // An address repeated for one user is kept once, at the position where it first appears.
      if (std::find(user.addresses.begin(), user.addresses.end(), address) ==
          user.addresses.end()) {
        user.addresses.push_back(std::move(address));
      }
    }
    table.users.push_back(std::move(user));
  }
  return Loaded<ForwardTable>{std::move(table), {}};
}

Loaded<ForwardTable> LoadForwardTable(std::string_view programDir) {
  const std::string path = store::ListFilePath(programDir, kForwardTableName);
  auto bytes = store::ReadFile(path, kMaxTableBytes);
  if (!bytes) {
    return Failure<ForwardTable>("cannot read the forwarding table " + bytes.error().Describe());
  }
  const std::string text(bytes->begin(), bytes->end());
  return ParseForwardTable(text, &ReadLogin);
}

Loaded<Login> ReadLogin(const std::string& path) {
  const std::string what = "the login file " + path;
  // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symbolic link, and
  // that case gets its own message. O_NONBLOCK keeps open from waiting on a FIFO, which the
  // regular-file test then refuses.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return Failure<Login>(what + " is a symbolic link; name the file itself");
    return Failure<Login>("cannot read " + what + ": " + ErrnoText(errno));
  }
  // The checks run fstat on the opened descriptor, so they describe the very file that is then
  // read.
  store::FileHandle file(fd);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Failure<Login>("cannot read " + what + ": " + ErrnoText(errno));
  if (!S_ISREG(info.st_mode)) return Failure<Login>(what + " is not a regular file");
  // The file must be owned by the effective user id and must have no group or other permission
  // bits. Mode 0640, for example, fails with "(mode 0640)" and the chmod hint.
  if (info.st_uid != ::geteuid()) {
    return Failure<Login>(what + " belongs to user id " + std::to_string(info.st_uid) +
                          ", not to the user the monitor runs as (" +
                          std::to_string(::geteuid()) + "): it must be that user's own file");
  }
  if ((info.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return Failure<Login>(what + " may be read or changed by others (mode " + mode +
                          "); the password must be secret: chmod 600 " + path);
  }
  // At most kMaxLoginBytes are read, in one ReadAt from offset 0. The string is then shrunk to the
  // count actually read.
  std::string text(kMaxLoginBytes, '\0');
  auto got = store::ReadAt(file.get(), path, 0,
                           store::Bytes(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  if (!got) return Failure<Login>("cannot read " + what + ": " + ErrnoText(got.error().code));
  text.resize(*got);

  Login login;
  bool hasUser = false, hasPassword = false;
  std::size_t start = 0;
  // A line ends at '\n', with an optional '\r' before it. Lines without '=' are skipped, and a
  // later user= or password= line replaces an earlier one.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    // Only the key is lowered and stripped of blanks and tabs. The value is everything after the
    // first '=', exactly as written, so "User = bob" yields the user " bob" with its leading
    // space.
    std::string key = Lower(line.substr(0, equals));
    key.erase(std::remove_if(key.begin(), key.end(), [](char c) { return c == ' ' || c == '\t'; }),
              key.end());
    if (key == "user") {
      login.user = std::string(line.substr(equals + 1));
      hasUser = true;
    } else if (key == "password") {
      login.password = std::string(line.substr(equals + 1));
      hasPassword = true;
    }
  }
  // An empty password is accepted, but the user name must not be empty.
  if (!hasUser || login.user.empty() || !hasPassword) {
    return Failure<Login>(what + " must hold a line user=NAME and a line password=SECRET");
  }
  return Loaded<Login>{std::move(login), {}};
}

}  // namespace telvane::forward
