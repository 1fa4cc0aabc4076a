/*
 * Tests where the machine directory lives and how strictly it is checked. MachineDirectoryPath
 * takes TELVANE_MACHINE first, then XDG_RUNTIME_DIR plus "/telvane", then "/tmp/telvane-" with the
 * effective user id. OpenMachineDirectory creates the directory with mode 0700 and refuses one
 * that others could reach, naming both the path and the reason. Registry::Open falls back to a
 * per-host directory under HOME when the usual place is spoiled, but not when TELVANE_MACHINE
 * named the place. ScopedEnv gives each test its own variables and puts the old ones back when the
 * scope ends.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "platform/machine/machine_dir.h"
#include "platform/machine/registry.h"
#include "tests/platform/machine_peer_process.h"

namespace telvane::machine {
namespace {

using testing::ScratchDirectory;

// The user and group id that stands for another account. Every chown to it is asserted to succeed,
// and changing a file's owner needs privilege, so the tests using it must run with that privilege.
constexpr uid_t kNobody = 65534;

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
 public:
  // Saves the old value before changing anything, so the destructor can put back exactly what was
  // there. A value of nullopt unsets the variable. Only the pointer `name` is kept, so it must
  // outlive the object; every caller here passes a string literal.
  ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // An old value is set back. A variable that did not exist before is unset again, rather than
  // being left holding the test's value.
  ~ScopedEnv() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(MachineDirectory, PathComesFromTheEnvironmentInOrder) {
  {
    ScopedEnv machine("TELVANE_MACHINE", "/srv/m");
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(MachineDirectoryPath(), "/srv/m");
  }
  {
    // An empty TELVANE_MACHINE counts as unset, so the choice falls through to XDG_RUNTIME_DIR.
    ScopedEnv machine("TELVANE_MACHINE", "");
    ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(MachineDirectoryPath(), "/run/user/7/telvane");
  }
  {
    ScopedEnv machine("TELVANE_MACHINE", std::nullopt);
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    // With neither variable set, the path is built from geteuid; euid 1000, for example, gives
    // "/tmp/telvane-1000".
    EXPECT_EQ(MachineDirectoryPath(), "/tmp/telvane-" + std::to_string(::geteuid()));
  }
}

// Registry::Open takes its directory from the environment. The socket file it creates there is
// named by SocketFileName from our pid and the registry's start time, and it must really be a
// socket.
TEST(MachineDirectory, RegistryOpensWhereTheEnvironmentSays) {
  ScratchDirectory scratch;
  ScopedEnv machine("TELVANE_MACHINE", scratch.machinePath());
  std::string error;
  auto registry = Registry::Open(error);
  ASSERT_TRUE(registry) << error;
  EXPECT_EQ(registry->directory(), scratch.machinePath());
  struct stat st {};
  std::string socket = scratch.machinePath() + "/" + SocketFileName(::getpid(), registry->startTime());
  ASSERT_EQ(::lstat(socket.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

// umask 022 would still let a directory made with 0755 keep group and other read access. Expecting
// exactly 0700 therefore shows that creation sets the mode itself rather than relying on the
// umask. Opening a second time must accept the directory the first open made.
TEST(MachineDirectory, IsCreatedPrivate) {
  ScratchDirectory scratch;
  ::umask(022);
  std::string error;
  UniqueFd fd = OpenMachineDirectory(scratch.machinePath(), error);
  ASSERT_TRUE(fd.valid()) << error;
  struct stat st {};
  ASSERT_EQ(::lstat(scratch.machinePath().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());

  // Found again as it was left.
  EXPECT_TRUE(OpenMachineDirectory(scratch.machinePath(), error).valid()) << error;
}

// Each case gets its own ScratchDirectory, so one case's leftovers cannot affect the next. Every
// refusal must name the path and contain the reason fragment, and Registry::OpenAt must refuse the
// same place. A symbolic link is refused as "not a directory" even though it points at a good 0700
// directory, so the link is not followed.
TEST(MachineDirectory, RefusesAPlaceOthersCouldReach) {
  struct Case {
    const char* what;
    std::function<void(const std::string&, const std::string&)> prepare;  // (path, scratch)
    const char* reason;
  };
  const Case cases[] = {
      {"open to the group", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700); ::chmod(p.c_str(), 0750); }, "mode 0750"},
      {"open to everyone", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700); ::chmod(p.c_str(), 01777); }, "mode 1777"},
      {"owned by another user", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700); ASSERT_EQ(::chown(p.c_str(), kNobody, kNobody), 0); }, "belongs to user 65534"},
      {"a symbolic link to a good directory",
       [](const std::string& p, const std::string& scratch) {
         std::string target = scratch + "/elsewhere";
         ::mkdir(target.c_str(), 0700);
         ASSERT_EQ(::symlink(target.c_str(), p.c_str()), 0);
       }, "not a directory"},
      {"a plain file", [](const std::string& p, const std::string&) { std::ofstream(p) << "x"; ::chmod(p.c_str(), 0600); }, "not a directory"},
  };
  for (const Case& c : cases) {
    ScratchDirectory scratch;
    std::string path = scratch.machinePath();
    c.prepare(path, scratch.path());
    std::string error;
    EXPECT_FALSE(OpenMachineDirectory(path, error).valid()) << c.what;
    EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    EXPECT_FALSE(Registry::OpenAt(path, error)) << c.what;
  }
}

// The environment of a user whose usual machine directory another account has spoiled.
class SpoiledMachineDirectory : public ::testing::Test {
 protected:
  // scratch_ is declared before the three ScopedEnv members, so it is built first and
  // scratch_.path() is valid in these initializers. Because destruction runs in reverse, the
  // environment is restored before the scratch directory is removed. With TELVANE_MACHINE unset,
  // the usual place becomes the run/telvane directory inside the scratch directory.
  SpoiledMachineDirectory()
      : machine_("TELVANE_MACHINE", std::nullopt),
        runtime_("XDG_RUNTIME_DIR", scratch_.path() + "/run"),
        home_("HOME", scratch_.path() + "/home") {
    ::mkdir((scratch_.path() + "/run").c_str(), 0700);
    ::mkdir((scratch_.path() + "/home").c_str(), 0700);
  }
  std::string Usual() const { return scratch_.path() + "/run/telvane"; }
  std::string Home() const { return scratch_.path() + "/home"; }
  // Calling this again is harmless: mkdir fails on the existing directory, that failure is
  // ignored, and the path is returned anyway.
  std::string Elsewhere() const {
    const std::string target = scratch_.path() + "/elsewhere";
    ::mkdir(target.c_str(), 0700);
    return target;
  }

  ScratchDirectory scratch_;

 private:
  ScopedEnv machine_, runtime_, home_;
};

// gethostname is given one byte less than the zeroed buffer, so the name stays terminated even if
// it is cut. Before each spoiler runs, the usual place is cleared with both rmdir and unlink,
// since it may be left over as a directory or as a link. The second spoiler finds the fallback
// that the first pass created, so reopening an existing fallback is checked too.
TEST_F(SpoiledMachineDirectory, TheUsersOwnPlaceInHisHomeIsUsedInstead) {
  char host[256] = "";
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  const std::string fallback = Home() + "/.telvane-" + host;
  EXPECT_EQ(MachineDirectoryFallback(), fallback);
  const std::function<void()> spoilers[] = {
      [&] { ASSERT_EQ(::symlink(Elsewhere().c_str(), Usual().c_str()), 0); },
      [&] {
        ASSERT_EQ(::mkdir(Usual().c_str(), 0700), 0);
        ASSERT_EQ(::chown(Usual().c_str(), kNobody, kNobody), 0);   // made first by another
      },
  };
  for (const auto& spoil : spoilers) {
    ::rmdir(Usual().c_str());
    ::unlink(Usual().c_str());
    spoil();
    std::string error;
    auto registry = Registry::Open(error);
    ASSERT_TRUE(registry) << error;
    EXPECT_EQ(registry->directory(), fallback);
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
  }
}

// Both the usual place and the fallback are links, so Open fails, and its error must name both
// paths.
TEST_F(SpoiledMachineDirectory, NoUsablePlaceIsAnErrorNamingEach) {
  ASSERT_EQ(::symlink(Elsewhere().c_str(), Usual().c_str()), 0);
  const std::string fallback = MachineDirectoryFallback();
  ASSERT_EQ(::symlink(Elsewhere().c_str(), fallback.c_str()), 0);
  std::string error;
  EXPECT_FALSE(Registry::Open(error));
  EXPECT_NE(error.find(Usual()), std::string::npos) << error;
  EXPECT_NE(error.find(fallback), std::string::npos) << error;
}

// When the place is named through TELVANE_MACHINE, MachineDirectoryFallback returns an empty
// string. The spoiled directory is refused rather than replaced by the one under HOME.
TEST_F(SpoiledMachineDirectory, APlaceNamedOnPurposeIsUsedOrRefusedNeverReplaced) {
  ASSERT_EQ(::symlink(Elsewhere().c_str(), Usual().c_str()), 0);
  ScopedEnv named("TELVANE_MACHINE", Usual());
  EXPECT_EQ(MachineDirectoryFallback(), "");
  std::string error;
  EXPECT_FALSE(Registry::Open(error));
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;   // one place tried
}

// Missing parent directories are not created along the way; the error names the full path that was
// asked for.
TEST(MachineDirectory, ReportsAMissingParent) {
  ScratchDirectory scratch;
  std::string path = scratch.path() + "/no/such/place";
  std::string error;
  EXPECT_FALSE(OpenMachineDirectory(path, error).valid());
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace telvane::machine
