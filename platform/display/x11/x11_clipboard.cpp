// The clipboard of the X11 display: the CLIPBOARD selection. Copying takes ownership and answers
// other programs' requests for UTF8_STRING, STRING and TEXT (with Unix line ends), TARGETS,
// TIMESTAMP and MULTIPLE; pasting asks the owner and waits a bounded time for the answer,
// leaving other events queued for the loop. When the program ends, a clipboard manager is handed
// the text, so what was copied can still be pasted.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/display/x11/x11_native.h"
#include "platform/display/x11/x11_text.h"

namespace telvane::display {

namespace {

constexpr int kSelectionWaitMs = 2000;
constexpr int kSelectionPollMs = 20;

// The largest property we write in one request; larger texts would need the INCR protocol.
long MaxPropertyBytes(::Display* dpy) {
  long units = XExtendedMaxRequestSize(dpy);
  if (units == 0) units = XMaxRequestSize(dpy);
  return units * 4 - 256;
}

}  // namespace

void X11Display::setClipboardText(const std::string& text) {
  if (lost_) return;
  clipboard_ = text;
  clipboardTime_ = lastTime_;
  XSetSelectionOwner(dpy_, atoms_[kClipboard], helper_, lastTime_);
  ownsClipboard_ = XGetSelectionOwner(dpy_, atoms_[kClipboard]) == helper_;
  settle();
}

// Writes the clipboard as `target` into `property` of `requestor`; false for a target we do not
// offer or a text too large for one request.
bool X11Display::convertClipboard(::Window requestor, Atom target, Atom property) {
  if (target == atoms_[kTargets]) {
    Atom targets[] = {atoms_[kTargets], atoms_[kMultiple], atoms_[kTimestamp], atoms_[kUtf8String], XA_STRING,
                      atoms_[kText]};
    XChangeProperty(dpy_, requestor, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(targets),
                    static_cast<int>(sizeof targets / sizeof targets[0]));
    return true;
  }
  if (target == atoms_[kTimestamp]) {
    long time = static_cast<long>(clipboardTime_);
    XChangeProperty(dpy_, requestor, property, XA_INTEGER, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&time), 1);
    return true;
  }
  if (target != atoms_[kUtf8String] && target != XA_STRING && target != atoms_[kText]) return false;
  const bool latin1 = target == XA_STRING;
  const std::string data = latin1 ? x11::ClipboardLatin1(clipboard_) : x11::ClipboardUtf8(clipboard_);
  // FIXME: texts above one request (hundreds of kilobytes) need the INCR protocol.
  if (static_cast<long>(data.size()) > MaxPropertyBytes(dpy_)) return false;
  const Atom type = latin1 ? XA_STRING : atoms_[kUtf8String];
  XChangeProperty(dpy_, requestor, property, type, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                  static_cast<int>(data.size()));
  return true;
}

// MULTIPLE: the requestor's property lists (target, property) pairs; each is converted, and a
// pair that cannot be has its property replaced by None in the list written back.
bool X11Display::convertMultiple(::Window requestor, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy_, requestor, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success) {
    return false;
  }
  if (!data || format != 32 || count % 2 != 0) {
    if (data) XFree(data);
    return false;
  }
  std::vector<Atom> pairs(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
  XFree(data);
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    const bool multipleAgain = pairs[i] == atoms_[kMultiple];
    if (multipleAgain || pairs[i + 1] == 0 || !convertClipboard(requestor, pairs[i], pairs[i + 1])) pairs[i + 1] = 0;
  }
  XChangeProperty(dpy_, requestor, property, type, 32, PropModeReplace, reinterpret_cast<unsigned char*>(pairs.data()),
                  static_cast<int>(pairs.size()));
  return true;
}

void X11Display::answerSelectionRequest(XSelectionRequestEvent& e) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = e.requestor;
  reply.selection = e.selection;
  reply.target = e.target;
  reply.time = e.time;
  reply.property = 0;   // None: refused
  // Old clients name no property: the target's name is the one to use.
  const Atom property = e.property ? e.property : e.target;
  if (ownsClipboard_ && e.selection == atoms_[kClipboard] && e.owner == helper_) {
    const bool done = e.target == atoms_[kMultiple] ? e.property && convertMultiple(e.requestor, e.property)
                                                    : convertClipboard(e.requestor, e.target, property);
    if (done) reply.property = property;
  }
  XSendEvent(dpy_, e.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// A copy outlives the program when a clipboard manager runs: it is asked to take the text over
// (SAVE_TARGETS), and fetches it from us while we wait for its answer, a bounded time.
void X11Display::handClipboardToManager() {
  if (lost_ || !ownsClipboard_ || clipboard_.empty()) return;
  if (XGetSelectionOwner(dpy_, atoms_[kClipboardManager]) == 0) return;
  XConvertSelection(dpy_, atoms_[kClipboardManager], atoms_[kSaveTargets], 0, helper_, lastTime_);
  XEvent notify;
  waitForSelection(helper_, &notify);
}

std::string X11Display::clipboardText() {
  if (lost_) return {};
  if (ownsClipboard_) return clipboard_;
  if (XGetSelectionOwner(dpy_, atoms_[kClipboard]) == 0) return {};
  std::string utf8 = readSelection(atoms_[kUtf8String]);
  if (!utf8.empty()) return x11::Cp1252FromClipboardUtf8(utf8);
  return x11::Cp1252FromClipboardLatin1(readSelection(XA_STRING));
}

// Asks the owner of CLIPBOARD for `target` and reads the answer from our helper window.
std::string X11Display::readSelection(Atom target) {
  XDeleteProperty(dpy_, helper_, atoms_[kClipboardProperty]);
  XConvertSelection(dpy_, atoms_[kClipboard], target, atoms_[kClipboardProperty], helper_, lastTime_);
  XEvent notify;
  bool answered = waitForSelection(helper_, &notify);
  settle();
  if (!answered || notify.xselection.property == 0) return {};

  std::string text;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long offset = 0;
  do {
    if (XGetWindowProperty(dpy_, helper_, atoms_[kClipboardProperty], offset, 65536, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success) {
      break;
    }
    // FIXME: an owner that answers with INCR (a very large text) gives nothing here.
    bool usable = format == 8 && (type == atoms_[kUtf8String] || type == XA_STRING);
    if (usable && data) text.append(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    data = nullptr;
    if (!usable) return {};
    offset += static_cast<long>(count / 4);
  } while (after > 0 && text.size() < (16u << 20));
  XDeleteProperty(dpy_, helper_, atoms_[kClipboardProperty]);
  settle();
  return text;
}

// Waits for the SelectionNotify sent to `w`, at most kSelectionWaitMs, by polling the connection;
// every other event stays in Xlib's queue in order, for the loop.
bool X11Display::waitForSelection(::Window w, XEvent* out) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(kSelectionWaitMs);
  while (!lost_) {
    if (XCheckTypedWindowEvent(dpy_, w, SelectionNotify, out)) return true;
    // Another program may be asking us for something meanwhile: a paste of the clipboard we own,
    // or the clipboard manager fetching the text we hand it, which it answers only afterwards.
    XEvent request;
    while (XCheckTypedEvent(dpy_, SelectionRequest, &request)) answerSelectionRequest(request.xselectionrequest);
    XFlush(dpy_);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // The looks above read whatever had arrived into Xlib's queue, where a wait on the connection
    // does not see it: the wait is short, and the queue is looked at again after it.
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::min<long long>(left, kSelectionPollMs)));
  }
  return false;
}

}  // namespace telvane::display
