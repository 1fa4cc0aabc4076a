#include "tools/zmonitor/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace telvane::forward {

namespace {

std::function<void(LogLevel, const std::string&)>& Sink() {
  static std::function<void(LogLevel, const std::string&)> sink;
  return sink;
}

// True when standard error is the stream systemd connected to the journal.
bool ToJournal() {
  static const bool journal = [] {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (stream == nullptr) return false;
    std::uintmax_t device = 0, inode = 0;
    if (std::sscanf(stream, "%ju:%ju", &device, &inode) != 2) return false;
    struct stat info {};
    return ::fstat(STDERR_FILENO, &info) == 0 && info.st_dev == device && info.st_ino == inode;
  }();
  return journal;
}

}  // namespace

void Log(LogLevel level, const std::string& raw) {
  // Lines hold names and replies from outside; a control character in them must not start a
  // line of its own or change what a terminal shows.
  std::string text = raw;
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  if (Sink()) {
    Sink()(level, text);
    return;
  }
  if (ToJournal()) {
    std::fprintf(stderr, "<%d>%s\n", static_cast<int>(level), text.c_str());
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(stderr, "zmonitor: %s %s\n", stamp, text.c_str());
}

void SetLogSinkForTesting(std::function<void(LogLevel, const std::string&)> sink) {
  Sink() = std::move(sink);
}

}  // namespace telvane::forward
