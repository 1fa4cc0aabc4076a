// The link between this process's windows and the machine registry, through which other
// processes find our top-level windows (class, title, properties) and post to them.
//
// The registry opens on first need, in the directory the environment names (or the user's own
// when that one is refused). A process never goes on without it: alone it would neither see
// the other programs' windows nor be seen by them, and what rests on that (a user served by one
// client only, the change notices) would stop without a word. When no place can be used the
// process says why in a system-modal box and ends.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/controls/controls.h"
#include "platform/core/internal.h"
#include "platform/machine/registry.h"

namespace telvane::core {

namespace {

struct Link {
  std::unique_ptr<machine::Registry> registry;
  bool failed = false;
};

Link& TheLink() {
  static Link link;
  return link;
}

[[noreturn]] void RefuseToRunAlone(const std::string& error) {
  std::fprintf(stderr, "%s\n", error.c_str());
  const std::string text = error + "\n\nThe program cannot run without it.";
  MessageBox(nullptr, text.c_str(), "Telvane", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
  std::exit(1);
}

machine::Registry* Registry() {
  Link& link = TheLink();
  if (!link.registry && !link.failed) {
    std::string error;
    link.registry = machine::Registry::Open(error);
    if (!link.registry) {
      link.failed = true;   // the box below is a window too: it must not try again
      RefuseToRunAlone(error);
    }
  }
  return link.registry.get();
}

std::uint64_t Value(HWND hwnd) { return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(hwnd)); }

HWND Handle(std::uint64_t value) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value)); }

ForeignWindow FromRecord(const machine::WindowRecord& r) {
  return ForeignWindow{Handle(r.handle), r.className, r.title, r.properties};
}

}  // namespace

void PublishWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->isChild()) return;
  machine::Registry* registry = Registry();
  if (!registry) return;
  machine::WindowRecord record;
  record.handle = Value(hwnd);
  record.className = w->cls->name;
  record.title = w->text.substr(0, machine::kMaxTitleBytes);
  for (const auto& [name, value] : w->props) {
    if (record.properties.size() >= machine::kMaxProperties) break;
    record.properties[name] = std::to_string(reinterpret_cast<std::intptr_t>(value));
  }
  registry->Publish(record);
}

void UnpublishWindow(HWND hwnd) {
  if (machine::Registry* registry = TheLink().registry.get()) registry->Remove(Value(hwnd));
}

std::vector<ForeignWindow> ListForeignWindows() {
  std::vector<ForeignWindow> out;
  machine::Registry* registry = Registry();
  if (!registry) return out;
  for (const machine::WindowRecord& r : registry->List()) out.push_back(FromRecord(r));
  return out;
}

std::optional<ForeignWindow> FindForeignWindow(HWND hwnd) {
  machine::Registry* registry = Registry();
  if (!registry) return std::nullopt;
  std::optional<machine::WindowRecord> r = registry->Find(Value(hwnd));
  if (!r) return std::nullopt;
  return FromRecord(*r);
}

bool PostToOtherProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  machine::Registry* registry = Registry();
  if (!registry) return false;
  machine::PostedMessage m{Value(hwnd), message, static_cast<std::uint64_t>(wParam), static_cast<std::int64_t>(lParam)};
  return registry->Post(m);
}

int MachineFd() {
  machine::Registry* registry = TheLink().registry.get();
  return registry ? registry->fd() : -1;
}

void ReceiveMachineMessages() {
  machine::Registry* registry = TheLink().registry.get();
  if (!registry) return;
  for (const machine::PostedMessage& m : registry->Receive()) {
    HWND hwnd = Handle(m.handle);
    // The registry checked the form and the sender; the window may have gone since.
    if (Find(hwnd)) PostMessage(hwnd, m.message, static_cast<WPARAM>(m.wParam), static_cast<LPARAM>(m.lParam));
  }
}

void CloseMachineLink() {
  Link& link = TheLink();
  link.registry.reset();
  link.failed = false;
}

}  // namespace telvane::core
