// The forwarding table ZFORWARD.INI in the program directory, and the login file it names.
//
// A profile file (see the profile syntax of the platform layer), kept by the office's
// administrator:
//
//   [Server]
//   URL=smtps://mail.example.com     smtp:// or smtps://, a host, optionally :port
//   Port=465                         optional; else the URL's port, else 25 (smtp) / 465 (smtps)
//   StartTLS=yes                     smtp:// only: yes (the default) refuses a server that does
//                                    not offer STARTTLS; no sends without encryption
//   From=phone@example.com           the sender of every forwarded message
//   Credentials=/etc/telvane/login   optional: the file with the login for the server
//   CAFile=/etc/ssl/office-ca.pem    optional: certificates to trust besides the system's
//
//   [Users]
//   Bob Adams=bob@example.com
//   Ann Lee=ann@example.com, ann.lee@mobile.example.com
//
// A user is named as the user directory spells the name (letter case aside, as everywhere in a
// profile), in UTF-8 or in the office's code page. Several addresses are separated by commas,
// semicolons or blanks. A user the table does not name, or names without an address, is not
// forwarded.
//
// The login file holds the lines "user=NAME" and "password=SECRET" (the password is taken
// exactly as written up to the end of its line). Only its owner may have any access to it: a
// file that others may read or change is refused, and the login is never sent without
// encryption.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvane::forward {

inline constexpr std::string_view kForwardTableName = "ZFORWARD.INI";

// A value, or the sentence that says why there is none.
template <class T>
struct Loaded {
  std::optional<T> value;
  std::string error;

  explicit operator bool() const { return value.has_value(); }
};

struct Login {
  std::string user;
  std::string password;   // never logged or shown
};

struct ServerSettings {
  std::string url;            // scheme://host:port/ as libcurl takes it
  bool implicitTls = false;   // smtps://
  bool requireStartTls = true;
  std::string from;
  std::string caFile;
  std::optional<Login> login;
  std::string loginPath;      // where the login was read from
};

struct UserAddresses {
  std::string name;                    // as the table names the user, in code page 1252
  std::vector<std::string> addresses;  // each once, in table order
};

struct ForwardTable {
  ServerSettings server;
  std::vector<UserAddresses> users;

  // The addresses for a user of the user directory (name in code page 1252); empty for a user
  // the table does not name.
  const std::vector<std::string>& AddressesOf(std::string_view userName) const;
};

// Parses the table's text. `readLogin` reads the file named by Credentials= (ReadLogin unless a
// test replaces it).
Loaded<ForwardTable> ParseForwardTable(
    std::string_view text, Loaded<Login> (*readLogin)(const std::string& path));

// Reads and parses programDir + ZFORWARD.INI and the login file it names.
Loaded<ForwardTable> LoadForwardTable(std::string_view programDir);

// Reads a login file, refusing one that is not a regular file of ours that only we may access.
Loaded<Login> ReadLogin(const std::string& path);

// True for an address the monitor will send to: local@domain in printable ASCII, without
// blanks, brackets, quotes or separators, at most 254 characters.
bool IsPlainAddress(std::string_view address);

}  // namespace telvane::forward
