// The build step that checks and embeds the scripts: a broken script or a missing icon stops it
// with the script's file and line; a good script becomes a source that names its bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// status holds what pclose returns, or -1 when the command could not start; output holds stdout
// and stderr together.
struct ToolRun {
  int status;
  std::string output;
};

class RcGen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid in the folder name keeps test programs running at the same time from sharing files;
    // TearDown removes the folder.
    dir_ = fs::temp_directory_path() / ("rcgen-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name, std::ios::binary) << text; }

  // Runs the built tool with the output source, the dependency file and then the script paths;
  // 2>&1 merges error text into the captured output.
  ToolRun Generate(const std::string& scripts) {
    std::string command = std::string(TELVANE_BINARY_DIR) + "/tools/rcgen " + (dir_ / "out.cpp").string() + " " +
                          (dir_ / "out.d").string() + " " + scripts + " 2>&1";
    ToolRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 256> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    run.status = pclose(pipe);
    return run;
  }
  std::string Path(const std::string& name) { return (dir_ / name).string(); }

  fs::path dir_;
};

}  // namespace

TEST_F(RcGen, BrokenScriptFailsWithFileAndLine) {
  Write("bad.rc", "D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"x\", 1, 2, 3\nEND\n");
  ToolRun run = Generate(Path("bad.rc"));
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find(Path("bad.rc") + ":4: error: expected ','"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
}

TEST_F(RcGen, MissingOrFalseIconFails) {
  Write("icons.rc", "A ICON \"missing.png\"\n\nB ICON \"fake.png\"\n");
  Write("fake.png", "not a picture");
  ToolRun run = Generate(Path("icons.rc"));
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find(Path("icons.rc") + ":1: error: icon 'A': cannot read"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(Path("icons.rc") + ":3: error: icon 'B': "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("is not a PNG file"), std::string::npos) << run.output;
}

TEST_F(RcGen, GoodScriptsAreEmbeddedWithTheirIconsAndDependencies) {
  Write("one.rc", "I ICON \"pic.png\"\n");
  Write("two.rc", "D DIALOG 0,0,1,1 BEGIN END\n");
  // A file that starts with the 8-byte PNG signature passes the icon check.
  Write("pic.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
  ToolRun run = Generate(Path("one.rc") + " " + Path("two.rc"));
  ASSERT_EQ(run.status, 0) << run.output;
  std::ifstream in(dir_ / "out.cpp");
  std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The source lists each script by file name, the icon against a generated array, and the
  // function that returns them all; the dependency file names every input.
  EXPECT_NE(source.find("{\"one.rc\", "), std::string::npos);
  EXPECT_NE(source.find("{\"two.rc\", "), std::string::npos);
  EXPECT_NE(source.find("{\"pic.png\", kFile0_0}"), std::string::npos);
  EXPECT_NE(source.find("EmbeddedScripts()"), std::string::npos);
  std::ifstream dep(dir_ / "out.d");
  std::string deps((std::istreambuf_iterator<char>(dep)), std::istreambuf_iterator<char>());
  EXPECT_NE(deps.find("pic.png"), std::string::npos);
  EXPECT_NE(deps.find("two.rc"), std::string::npos);
}
