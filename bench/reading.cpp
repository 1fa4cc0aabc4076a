// Reading messages in the client, on the headless screen with a store on the local disk:
//
//   EnterReadMode10000   the Read command with 10,000 message files in the folder: the folder
//                        listed, the kept messages counted, the first message read and shown,
//                        the sheet turned to reading (aim: under 50 ms);
//   LeaveReadMode5000    Edit after one new message was shown, with 5,000 kept messages: the user
//                        file rewritten (every record copied and flushed), the message file
//                        deleted, the sheet turned back to the form (aim: under 100 ms);
//   MonitorCheck10000    one check of the new-message monitor over the 10,000 files: one listing
//                        of the folder, no file opened (nothing new to announce).
//
// The store lives under $TELVANE_BENCH_DIR, else the system's temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "platform/api.h"
#include "platform/display/headless/headless_display.h"
#include "resources/resources.h"
#include "store/store.h"

namespace {

using namespace telvane;

constexpr WORD kBusy = 1;      // 10,000 new messages
constexpr WORD kKeeper = 2;    // 5,000 kept messages and one new one
constexpr int kNewMessages = 10000;
constexpr int kKeptMessages = 5000;

store::MessageRecord Message(int n) {
  store::MessageRecord record;
  record.setText(store::MessageField::To, "Ann Lee");
  record.setText(store::MessageField::From, "Caller " + std::to_string(n));
  record.setText(store::MessageField::Type, store::StoredTypeText("Please Call"));
  record.setText(store::MessageField::Message, std::string(200, 'm'));
  return record;
}

// A program directory with the two users' folders, and the client running on it for Ann Lee.
class ReadingBench {
 public:
  ReadingBench() {
    const char* base = std::getenv("TELVANE_BENCH_DIR");
    std::string pattern = (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                           "reading-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    dir_ = pattern + "/program/";
    std::filesystem::create_directories(dir_);
    std::filesystem::create_directories(root_ / "windows");
    std::filesystem::create_directories(root_ / "machine");
    std::filesystem::permissions(root_ / "machine", std::filesystem::perms::owner_all);
    setenv("TELVANE_WINDIR", (root_ / "windows").c_str(), 1);
    setenv("TELVANE_MACHINE", (root_ / "machine").c_str(), 1);

    if (!store::WriteUserDirectory(dir_, {{"Ann Lee", kBusy}, {"Bob Adams", kKeeper}})) std::abort();
    for (WORD user : {kBusy, kKeeper}) {
      if (!store::CreateUserFolder(dir_, user)) std::abort();
    }
    // Written plainly (a sender also flushes each file, which would only slow the set-up).
    for (int n = 0; n < kNewMessages; ++n) {
      const auto stored = Message(n).ToStored();
      std::ofstream out(store::MessageFilePath(dir_, kBusy, store::MessageFileName(n / 1000, 0, static_cast<std::uint16_t>(n))),
                        std::ios::binary);
      out.write(reinterpret_cast<const char*>(stored.data()), static_cast<std::streamsize>(stored.size()));
      if (!out) std::abort();
    }
    std::vector<store::MessageRecord> kept;
    for (int n = 0; n < kKeptMessages; ++n) kept.push_back(Message(n));
    if (!store::RewriteUserFile(dir_, kKeeper, store::kNoPasswordHeader, kept)) std::abort();
    keptFile_ = store::ReadFile(store::UserFilePath(dir_, kKeeper), 1 << 30).value();

    // The client, as its entry starts it, without running its loop: nothing posted is handled,
    // so the first check of the monitor does not run.
    core::InstallDisplay(std::make_unique<display::HeadlessDisplay>());
    client::ResetClientState();
    client::UseProgramDirectory(dir_.substr(0, dir_.size() - 1));
    hInstZelk = resources::ZelkModule();
    kit::RegisterFrameClass(hInstZelk, kZelkClassName, MAINWNDPROC);
    ChooseColourScheme();
    std::string line = "Ann Lee";
    HomeNameSource = 1;
    HomeUserName = line;
    hWndFrame = CreateWindow(kZelkClassName, kProductName, kit::kFrameStyle, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                             nullptr, nullptr, hInstZelk, nullptr);
    hDlgSheet = CreateDialog(hInstZelk, "ZelkSheet", hWndFrame, ZELK);
    if (!hDlgSheet || StartupFailed) std::abort();
    ShowWindow(hWndFrame, SW_SHOWNORMAL);
    SignedIn = TRUE;
  }
  ~ReadingBench() {
    DestroyWindow(hWndFrame);
    core::ResetForTests();
    client::UseProgramDirectory({});
    std::filesystem::remove_all(root_);
  }

  const std::string& dir() const { return dir_; }

  // The keeper's store as it was made: the kept messages and one new message.
  void RestoreKeeper() {
    store::Status written = store::ReplaceFile(store::UserFilePath(dir_, kKeeper), store::UserFileTempPath(dir_, kKeeper), keptFile_);
    if (!written) std::abort();
    std::tm at{};
    if (!store::WriteNewMessage(dir_, kKeeper, Message(0), at)) std::abort();
  }

 private:
  std::filesystem::path root_;
  std::string dir_;
  std::vector<std::uint8_t> keptFile_;
};

void Read(WORD user) {
  ShownUser = user;
  SendMessage(hDlgSheet, WM_COMMAND, IDC_READ, 0);
}
void Edit() { SendMessage(hDlgSheet, WM_COMMAND, IDC_READ, 0); }

void EnterReadMode10000(benchmark::State& state) {
  ReadingBench bench;
  for (auto _ : state) {
    Read(kBusy);
    state.PauseTiming();
    if (NewCount != kNewMessages) state.SkipWithError("the messages were not all listed");
    NewList.front().read = false;   // leaving then moves nothing: the folder stays as it is
    Edit();
    state.ResumeTiming();
  }
}
BENCHMARK(EnterReadMode10000)->Unit(benchmark::kMillisecond);

void LeaveReadMode5000(benchmark::State& state) {
  ReadingBench bench;
  for (auto _ : state) {
    state.PauseTiming();
    bench.RestoreKeeper();
    Read(kKeeper);
    if (OldCount != kKeptMessages || NewCount != 1) state.SkipWithError("not the keeper's store");
    state.ResumeTiming();
    Edit();
    state.PauseTiming();
    if (store::CountKeptRecords(bench.dir(), kKeeper).value() != kKeptMessages + 1) state.SkipWithError("no rewrite");
    state.ResumeTiming();
  }
}
BENCHMARK(LeaveReadMode5000)->Unit(benchmark::kMillisecond);

void MonitorCheck10000(benchmark::State& state) {
  ReadingBench bench;
  AnnouncedCount = kNewMessages;   // all announced already: the check only counts
  for (auto _ : state) {
    SendMessage(hDlgSheet, WM_TIMER, kMonitorTimer, 0);
    if (NewMessageCount != kNewMessages) state.SkipWithError("bad count");
  }
}
BENCHMARK(MonitorCheck10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
