// Reading the forwarding table ZFORWARD.INI and the login file it names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/store/store_fixture.h"
#include "tools/zmonitor/forward_table.h"

namespace telvane::forward {
namespace {

using ForwardLogin = store::testing::StoreTest;

Loaded<Login> FakeLogin(const std::string& path) {
  if (path == "/refused") return {std::nullopt, "refused for the test"};
  return {Login{"phone", "pw"}, {}};
}

Loaded<ForwardTable> Parse(const std::string& server, const std::string& users = "") {
  return ParseForwardTable("[Server]\n" + server + "\n[Users]\n" + users, &FakeLogin);
}

TEST(ForwardTable, ServerUrls) {
  struct Case {
    const char* lines;
    const char* url;
    bool implicitTls;
    bool startTls;
  } cases[] = {
      {"URL=smtp://mail.example.com\nFrom=a@b.c", "smtp://mail.example.com:25/", false, true},
      {"URL=smtps://mail.example.com/\nFrom=a@b.c", "smtps://mail.example.com:465/", true, true},
      {"URL=SMTP://mail:2525\nFrom=a@b.c\nStartTLS=no", "smtp://mail:2525/", false, false},
      {"URL=smtp://[::1]:26\nFrom=a@b.c\nStartTLS=yes", "smtp://[::1]:26/", false, true},
      {"URL=smtp://mail:2525\nPort=587\nFrom=a@b.c", "smtp://mail:587/", false, true},
  };
  for (const Case& c : cases) {
    const auto table = Parse(c.lines);
    ASSERT_TRUE(table) << c.lines << ": " << table.error;
    EXPECT_EQ(table.value->server.url, c.url);
    EXPECT_EQ(table.value->server.implicitTls, c.implicitTls);
    EXPECT_EQ(table.value->server.requireStartTls, c.startTls);
    EXPECT_EQ(table.value->server.from, "a@b.c");
  }
}

TEST(ForwardTable, MistakesAreNamed) {
  struct Case {
    const char* lines;
    const char* error;
  } cases[] = {
      {"From=a@b.c", "names no URL"},
      {"URL=http://mail\nFrom=a@b.c", "is not smtp://HOST[:PORT]"},
      {"URL=smtp://\nFrom=a@b.c", "is not smtp://HOST[:PORT]"},
      {"URL=smtp://mail:0\nFrom=a@b.c", "is not smtp://HOST[:PORT]"},
      {"URL=smtp://mail:99999\nFrom=a@b.c", "is not smtp://HOST[:PORT]"},
      {"URL=smtp://user@mail\nFrom=a@b.c", "is not smtp://HOST[:PORT]"},
      {"URL=smtp://mail/other\nFrom=a@b.c", "is not smtp://HOST[:PORT]"},
      {"URL=smtp://mail\nPort=x\nFrom=a@b.c", "Port=x is not a port number"},
      {"URL=smtp://mail\nStartTLS=maybe\nFrom=a@b.c", "StartTLS=maybe is neither yes nor no"},
      {"URL=smtp://mail", "is not an e-mail address to send from"},
      {"URL=smtp://mail\nFrom=a b@c", "is not an e-mail address to send from"},
      {"URL=smtp://mail\nFrom=a@b.c\nStartTLS=no\nCredentials=/etc/login",
       "the login in /etc/login would be sent without encryption"},
      {"URL=smtps://mail\nFrom=a@b.c\nCredentials=/refused", "refused for the test"},
  };
  for (const Case& c : cases) {
    const auto table = Parse(c.lines);
    ASSERT_FALSE(table) << c.lines;
    EXPECT_NE(table.error.find(c.error), std::string::npos) << c.lines << " -> " << table.error;
    EXPECT_TRUE(table.error.starts_with("ZFORWARD.INI: ") || c.error[0] == 'r') << table.error;
  }
  const auto bad = Parse("URL=smtp://mail\nFrom=a@b.c", "Bob Adams=bob@example.com, <x>@y\n");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error.find("the address \"<x>@y\" of Bob Adams"), std::string::npos) << bad.error;
}

TEST(ForwardTable, UsersAndTheirAddresses) {
  const auto table = Parse("URL=smtps://mail\nFrom=a@b.c\nCredentials=/etc/login",
                           "Bob Adams=bob@example.com\n"
                           "Carol Diaz = carol@example.com; c.diaz@mobile.example  carol@example.com\n"
                           "Jos\xC3\xA9 D\xC3\xAD" "az=jose@example.com\n"
                           "Ann Lee=\n");
  ASSERT_TRUE(table) << table.error;
  const ForwardTable& t = *table.value;
  EXPECT_EQ(t.server.login->user, "phone");
  EXPECT_EQ(t.server.loginPath, "/etc/login");
  EXPECT_EQ(t.AddressesOf("Bob Adams"), std::vector<std::string>{"bob@example.com"});
  EXPECT_EQ(t.AddressesOf("bob adams"), std::vector<std::string>{"bob@example.com"});
  EXPECT_EQ(t.AddressesOf("Carol Diaz"),
            (std::vector<std::string>{"carol@example.com", "c.diaz@mobile.example"}));
  // A name written in UTF-8 matches the user directory's code page spelling.
  EXPECT_EQ(t.AddressesOf("Jos\xE9 D\xED" "az"), std::vector<std::string>{"jose@example.com"});
  EXPECT_TRUE(t.AddressesOf("Ann Lee").empty());
  EXPECT_TRUE(t.AddressesOf("Bob").empty());
}

TEST(PlainAddress, WhatTheMonitorSendsTo) {
  for (const char* good : {"bob@example.com", "b.o+b@mail.example.com", "x@y"}) {
    EXPECT_TRUE(IsPlainAddress(good)) << good;
  }
  for (const char* bad : {"", "bob", "@example.com", "bob@", "a@b@c", "bob smith@x", "<bob@x>",
                          "bob@x\r\nRCPT TO:<e@x>", "b\xC3\xA9@x", "a,b@x"}) {
    EXPECT_FALSE(IsPlainAddress(bad)) << bad;
  }
  EXPECT_FALSE(IsPlainAddress(std::string(250, 'a') + "@b.cd"));
}

class LoginFile : public ForwardLogin {
 protected:
  std::string Write(const std::string& text, mode_t mode) {
    const std::string path = dir() + "login";
    std::ofstream(path, std::ios::trunc) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }
};

TEST_F(LoginFile, OnlyTheOwnersOwnFileIsRead) {
  const std::string path = Write("# comment\nuser=phone@example.com\r\npassword= pa=ss word \n", 0600);
  const auto login = ReadLogin(path);
  ASSERT_TRUE(login) << login.error;
  EXPECT_EQ(login.value->user, "phone@example.com");
  EXPECT_EQ(login.value->password, " pa=ss word ");   // exactly as written
  EXPECT_TRUE(ReadLogin(Write("user=a\npassword=b\n", 0400)));

  for (mode_t mode : {0640, 0604, 0620, 0660, 0644}) {
    const auto refused = ReadLogin(Write("user=a\npassword=b\n", mode));
    ASSERT_FALSE(refused) << std::oct << mode;
    EXPECT_NE(refused.error.find("may be read or changed by others"), std::string::npos)
        << refused.error;
    EXPECT_NE(refused.error.find("chmod 600 " + path), std::string::npos);
  }
}

TEST_F(LoginFile, OtherFilesAreRefusedWithTheReason) {
  Write("user=a\npassword=b\n", 0600);
  ::symlink((dir() + "login").c_str(), (dir() + "link").c_str());
  EXPECT_NE(ReadLogin(dir() + "link").error.find("is a symbolic link"), std::string::npos);
  EXPECT_NE(ReadLogin(dir()).error.find("is not a regular file"), std::string::npos);
  EXPECT_NE(ReadLogin(dir() + "missing").error.find("cannot read the login file " + dir() +
                                                    "missing: No such file or directory"),
            std::string::npos);
  EXPECT_NE(ReadLogin(Write("user=a\n", 0600)).error.find("must hold a line user=NAME and a line"),
            std::string::npos);
  EXPECT_FALSE(ReadLogin(Write("password=b\n", 0600)));
}

}  // namespace
}  // namespace telvane::forward
