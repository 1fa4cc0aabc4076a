// A second process for the machine registry tests: it opens the registry in the directory given
// as its argument and obeys one command per line on stdin, answering on stdout.
//
//   publish <serial> <class> [<name>=<value>...]   -> ok | fail
//   remove <serial>                                -> ok
//   post <handle hex> <message> [<wParam> <lParam>] -> ok | fail
//   list                                           -> record <handle hex> <class> [<name>=<value>...]..., done
//   count <n>        wait for n messages           -> got <handle hex> <message> <wParam> <lParam>..., done | timeout
//   until <message>  wait for that message         -> the same, the awaited message last
//   exit
//
// At start it answers "ready <pid>" or "error <reason>".
#include <poll.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine/registry.h"

using telvane::machine::PostedMessage;
using telvane::machine::Registry;
using telvane::machine::WindowRecord;

namespace {

constexpr int kWaitMs = 10000;

std::uint64_t Handle(Registry& registry, std::uint64_t serial) {
  return (static_cast<std::uint64_t>(registry.pid()) << 32) | serial;
}

void Print(const PostedMessage& m) {
  std::printf("got %016" PRIx64 " %u %" PRIu64 " %" PRId64 "\n", m.handle, m.message, m.wParam, m.lParam);
}

// Receives until `done` says so or the wait runs out; prints every message.
void Collect(Registry& registry, const std::function<bool(const PostedMessage&)>& done) {
  for (;;) {
    pollfd p{registry.fd(), POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) <= 0) {
      std::printf("timeout\n");
      return;
    }
    for (const PostedMessage& m : registry.Receive()) {
      Print(m);
      if (done(m)) {
        std::printf("done\n");
        return;
      }
    }
  }
}

bool Publish(Registry& registry, std::istringstream& in) {
  WindowRecord record;
  std::uint64_t serial = 0;
  in >> serial >> record.className;
  record.handle = Handle(registry, serial);
  std::string property;
  while (in >> property) {
    size_t equals = property.find('=');
    if (equals == std::string::npos) return false;
    record.properties[property.substr(0, equals)] = property.substr(equals + 1);
  }
  return registry.Publish(record);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::string error;
  auto registry = Registry::OpenAt(argv[1], error);
  if (!registry) {
    std::printf("error %s\n", error.c_str());
    return 1;
  }
  std::printf("ready %d\n", static_cast<int>(registry->pid()));
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "publish") {
      std::printf(Publish(*registry, in) ? "ok\n" : "fail\n");
    } else if (command == "remove") {
      std::uint64_t serial = 0;
      in >> serial;
      registry->Remove(Handle(*registry, serial));
      std::printf("ok\n");
    } else if (command == "post") {
      PostedMessage m;
      in >> std::hex >> m.handle >> std::dec >> m.message >> m.wParam >> m.lParam;
      std::printf(registry->Post(m) ? "ok\n" : "fail\n");
    } else if (command == "list") {
      for (const WindowRecord& r : registry->List()) {
        std::printf("record %016" PRIx64 " %s", r.handle, r.className.c_str());
        for (const auto& [name, value] : r.properties) std::printf(" %s=%s", name.c_str(), value.c_str());
        std::printf("\n");
      }
      std::printf("done\n");
    } else if (command == "count") {
      int wanted = 0;
      in >> wanted;
      int got = 0;
      Collect(*registry, [&](const PostedMessage&) { return ++got >= wanted; });
    } else if (command == "until") {
      unsigned awaited = 0;
      in >> awaited;
      Collect(*registry, [&](const PostedMessage& m) { return m.message == awaited; });
    } else if (command == "exit") {
      break;
    } else {
      std::printf("unknown %s\n", command.c_str());
    }
    std::fflush(stdout);
  }
  return 0;
}
