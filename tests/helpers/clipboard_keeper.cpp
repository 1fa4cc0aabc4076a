// A clipboard manager for the end-to-end tests, speaking the desktop's clipboard manager
// protocol: it owns CLIPBOARD_MANAGER; asked to SAVE_TARGETS, it fetches the CLIPBOARD text
// (UTF8_STRING) from its owner, answers, and takes CLIPBOARD over, so that the text can still be
// pasted after its owner ended. It prints "keeper: ready" once it owns the manager selection and
// "keeper: saved N bytes" after each save; it runs until it is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace {

struct Atoms {
  Atom manager, save, clipboard, utf8, targets, property;
};

Bool IsNotify(Display*, XEvent* e, XPointer window) {
  return e->type == SelectionNotify && e->xselection.requestor == *reinterpret_cast<Window*>(window);
}

// The CLIPBOARD text as its owner gives it, waiting for the owner's answer.
std::string FetchClipboard(Display* d, Window w, const Atoms& a, Time time) {
  XConvertSelection(d, a.clipboard, a.utf8, a.property, w, time);
  XEvent notify;
  XIfEvent(d, &notify, IsNotify, reinterpret_cast<XPointer>(&w));
  if (notify.xselection.property == 0) return {};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(d, w, a.property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success && data) {
    text.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return text;
}

}  // namespace

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "keeper: no display\n");
    return 1;
  }
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atoms a{XInternAtom(d, "CLIPBOARD_MANAGER", False), XInternAtom(d, "SAVE_TARGETS", False),
                XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False),
                XInternAtom(d, "TARGETS", False), XInternAtom(d, "KEEPER_TEXT", False)};
  XSetSelectionOwner(d, a.manager, w, CurrentTime);
  if (XGetSelectionOwner(d, a.manager) != w) {
    std::fprintf(stderr, "keeper: another clipboard manager runs\n");
    return 1;
  }
  std::printf("keeper: ready\n");
  std::fflush(stdout);

  std::string saved;
  bool keeping = false;
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = 0;
    const Atom property = r.property ? r.property : r.target;
    if (r.selection == a.manager && r.target == a.save) {
      saved = FetchClipboard(d, w, a, r.time);
      keeping = true;
      reply.property = property;
      XSetSelectionOwner(d, a.clipboard, w, CurrentTime);
      std::printf("keeper: saved %zu bytes\n", saved.size());
      std::fflush(stdout);
    } else if (r.selection == a.clipboard && keeping && r.target == a.targets) {
      Atom offered[] = {a.targets, a.utf8};
      XChangeProperty(d, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(offered), 2);
      reply.property = property;
    } else if (r.selection == a.clipboard && keeping && r.target == a.utf8) {
      XChangeProperty(d, r.requestor, property, a.utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(saved.data()), static_cast<int>(saved.size()));
      reply.property = property;
    }
    XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
  }
}
