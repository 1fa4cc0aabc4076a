// The link between this process's windows and the machine registry, through which other
// processes find our top-level windows and post to them.
#include "platform/core/internal.h"

namespace telvane::core {

// FIXME: wire these to platform/machine/registry.h once the registry is in the tree; until then
// a process sees only its own windows and cannot post to others.
void PublishWindow(HWND) {}
void UnpublishWindow(HWND) {}
std::vector<ForeignWindow> ListForeignWindows() { return {}; }
std::optional<ForeignWindow> FindForeignWindow(HWND) { return std::nullopt; }
bool PostToOtherProcess(HWND, UINT, WPARAM, LPARAM) { return false; }
int MachineFd() { return -1; }
void ReceiveMachineMessages() {}

}  // namespace telvane::core
