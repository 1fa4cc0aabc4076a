// Window properties, enumeration of top-level windows, class names, the bell.
//
// Properties and classes of top-level windows are published to the machine registry, so the
// windows of other processes answer EnumWindows, FindWindow, GetClassName and GetProp too.
#include <cstdlib>
#include <cstring>

#include "platform/core/internal.h"

using namespace telvane::core;

namespace {

// Longest name accepted, terminator not counted; ValidName scans at most one byte past it.
constexpr std::size_t kMaxPropertyName = 255;

// Refuses null, pointers below 0x10000 (tested before any byte is read), empty names and names
// over 255 characters.
bool ValidName(LPCSTR name) {
  return name && reinterpret_cast<std::uintptr_t>(name) >= 0x10000 && strnlen(name, kMaxPropertyName + 1) <= kMaxPropertyName &&
         *name;
}

// Foreign values are decimal text and must parse whole: "42" gives 42, while "", "42x" or "x" give
// null.
HANDLE ParseValue(const std::string& text) {
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(v));
}

// Writes at most size - 1 bytes plus a terminator and returns the count without it: "Button" into
// 5 bytes leaves "Butt" and returns 4.
std::size_t CopyOut(const std::string& text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

}  // namespace

// A top-level window is republished after each change so other processes see the new value.
BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE value) {
  Window* w = Find(hwnd);
  if (!w || !ValidName(name)) return FALSE;
  w->props[name] = value;
  if (!w->isChild()) PublishWindow(hwnd);
  return TRUE;
}

// Foreign names match ignoring case, their text going through ParseValue; a missing entry and a
// stored null both give null.
HANDLE GetProp(HWND hwnd, LPCSTR name) {
  if (!ValidName(name)) return nullptr;
  if (IsForeign(hwnd)) {
    std::optional<ForeignWindow> f = FindForeignWindow(hwnd);
    if (!f) return nullptr;
    for (const auto& [key, text] : f->props) {
      if (EqualNoCase(key, name)) return ParseValue(text);
    }
    return nullptr;
  }
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

// Returns the stored value, so removing a null and finding nothing both answer null.
HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Window* w = Find(hwnd);
  if (!w || !ValidName(name)) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  HANDLE value = it->second;
  w->props.erase(it);
  if (!w->isChild()) PublishWindow(hwnd);
  return value;
}

// Answers -1 with no callback or no properties, otherwise the last callback's answer; a zero
// answer ends the walk.
int EnumProps(HWND hwnd, PROPENUMPROC proc) {
  if (!proc) return -1;
  // Copies first: the callback may change the window's properties.
  std::vector<std::pair<std::string, HANDLE>> props;
  if (IsForeign(hwnd)) {
    std::optional<ForeignWindow> f = FindForeignWindow(hwnd);
    if (!f) return -1;
    for (const auto& [key, text] : f->props) props.emplace_back(key, ParseValue(text));
  } else if (Window* w = Find(hwnd)) {
    for (const auto& [key, value] : w->props) props.emplace_back(key, value);
  }
  int result = -1;
  for (const auto& [key, value] : props) {
    result = proc(hwnd, key.c_str(), value);
    if (!result) break;
  }
  return result;
}

// Find is asked again before each call, so a window destroyed by an earlier callback is skipped.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // Our own windows first, top of the z-order first; then those of other processes.
  std::vector<HWND> all = State().topLevels;
  for (const ForeignWindow& f : ListForeignWindows()) all.push_back(f.handle);
  for (HWND h : all) {
    if ((IsForeign(h) || Find(h)) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

// A null class or title matches anything; the class ignores case, the title must match exactly.
// Own windows are searched first.
HWND FindWindow(LPCSTR className, LPCSTR title) {
  std::string cls = className ? std::string(className, strnlen(className, 256)) : std::string();
  std::string text = title ? std::string(title, strnlen(title, 65535)) : std::string();
  for (HWND h : State().topLevels) {
    Window* w = Find(h);
    if (!w) continue;
    if (className && !EqualNoCase(w->cls->name, cls)) continue;
    if (title && w->text != text) continue;
    return h;
  }
  for (const ForeignWindow& f : ListForeignWindows()) {
    if (className && !EqualNoCase(f.className, cls)) continue;
    if (title && f.title != text) continue;
    return f.handle;
  }
  return nullptr;
}

// Returns the characters copied; 0 for an unknown window.
int GetClassName(HWND hwnd, LPSTR buffer, int bufferSize) {
  if (IsForeign(hwnd)) {
    std::optional<ForeignWindow> f = FindForeignWindow(hwnd);
    return f ? static_cast<int>(CopyOut(f->className, buffer, bufferSize)) : 0;
  }
  Window* w = Find(hwnd);
  return w ? static_cast<int>(CopyOut(w->cls->name, buffer, bufferSize)) : 0;
}

void MessageBeep(UINT kind) { CurrentDisplay().beep(kind); }
