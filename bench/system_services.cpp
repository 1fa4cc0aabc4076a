// System services on the paths the programs use often: comparing names while sorting the user
// list, formatting texts, reading a setting from a profile file, listing a user folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/system.h"

namespace {

std::vector<std::string> Names() {
  const char* first[] = {"Ann", "Bob", "\xC9mile", "Zo\xEB", "adams", "Adams", "Baker", "b\xE4ker"};
  const char* last[] = {"Lee", "Smith", "M\xFCller", "O'Brien", "de la Cruz", "Stra\xDF" "er"};
  std::vector<std::string> names;
  for (const char* f : first) {
    for (const char* l : last) names.push_back(std::string(f) + " " + l);
  }
  return names;
}

void BM_LstrcmpSortUserList(benchmark::State& state) {
  const std::vector<std::string> names = Names();
  for (auto _ : state) {
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return lstrcmp(a.c_str(), b.c_str()) < 0; });
    benchmark::DoNotOptimize(sorted.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(BM_LstrcmpSortUserList);

void BM_WsprintfMessageFileName(benchmark::State& state) {
  char buffer[1024];
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wsprintf(buffer, "%sUSER%04X\\%03d%c%04X.MSG", "/srv/phone/", n & 0xFFFF, 17, 's', n));
    ++n;
  }
}
BENCHMARK(BM_WsprintfMessageFileName);

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    setenv("TELVANE_WINDIR", path_.c_str(), 1);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_GetPrivateProfileInt(benchmark::State& state) {
  ScratchDir dir;
  std::ofstream(dir.path() / "ZELK.INI") << "; workstation\n[Telvane]\nUserName=Ann Lee\nNewMessageDelayTime=30\n"
                                            "NotifySystemModal=0\nSaveMessagesWithHeadings=1\n";
  for (auto _ : state) benchmark::DoNotOptimize(GetPrivateProfileInt("Telvane", "NewMessageDelayTime", 30, "ZELK.INI"));
}
BENCHMARK(BM_GetPrivateProfileInt);

void BM_FindMessageFiles(benchmark::State& state) {
  ScratchDir dir;
  for (int i = 0; i < state.range(0); ++i) {
    char name[32];
    wsprintf(name, "%03d%c%04X.MSG", i % 1000, 'a' + i % 26, i);
    std::ofstream(dir.path() / name) << std::string(512, 'm');
  }
  const std::string pattern = (dir.path() / "*.MSG").string();
  for (auto _ : state) {
    int count = 0;
    find_t entry;
    for (unsigned rc = _dos_findfirst(pattern.c_str(), FA_NORMAL, &entry); rc == 0; rc = _dos_findnext(&entry)) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindMessageFiles)->Arg(10)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
