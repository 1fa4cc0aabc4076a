// A scratch directory for the system-service tests: made fresh, used as the Windows directory
// and as the current directory, removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Each test gets a new empty directory. It is the current directory, and TELVANE_WINDIR points at
// its "windows" child. TearDown puts both settings back and deletes the tree.
class SystemDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvane-system-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX inside the buffer, so pattern then names the directory
    // that was made. An ASSERT in SetUp ends the test before it runs.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
    // Remembering whether the variable existed lets TearDown either restore the old value or unset
    // it, so nothing leaks between tests.
    if (const char* old = std::getenv("TELVANE_WINDIR")) oldWindir_ = old, hadWindir_ = true;
    // The windows directory is only named here, not created; profile tests expect it to be absent
    // until the first write.
    windir_ = root_ / "windows";
    setenv("TELVANE_WINDIR", windir_.c_str(), 1);
  }

  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    if (hadWindir_) setenv("TELVANE_WINDIR", oldWindir_.c_str(), 1);
    else unsetenv("TELVANE_WINDIR");
    std::error_code ignored;
    // Owner permissions come back first so remove_all can enter a directory a test left read-only.
    // Errors are swallowed, so cleanup never throws.
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

  void WriteFile(const std::filesystem::path& path, const std::string& contents) const {
    // Missing parents are created. Binary mode keeps CR bytes exactly as the test spells them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
  }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  std::filesystem::path root_;
  std::filesystem::path windir_;

 private:
  std::filesystem::path oldCwd_;
  std::string oldWindir_;
  bool hadWindir_ = false;
};
