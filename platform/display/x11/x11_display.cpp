#include "platform/display/x11/x11_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "platform/core/window.h"
#include "platform/display/x11/x11_native.h"
#include <X11/XKBlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/shape.h>
#include "platform/display/scale.h"
#include "platform/display/x11/x11_text.h"
#include "platform/system/system.h"

namespace telvane::display {

namespace {

// The signal handlers' view of the open display: a flag and the write end of its wake pipe.
volatile sig_atomic_t gSessionEnd = 0;
volatile int gWakeFd = -1;
X11Display* gOpen = nullptr;

void OnSessionSignal(int) {
  int saved = errno;
  gSessionEnd = 1;
  if (gWakeFd >= 0) {
    [[maybe_unused]] ssize_t n = write(gWakeFd, "s", 1);
  }
  errno = saved;
}

// Protocol errors (a window the server already destroyed, focus on a window not yet viewable)
// are expected races of an asynchronous protocol; the calls they answer had no result to check.
int IgnoreProtocolError(::Display*, XErrorEvent*) { return 0; }

// The connection is gone. Xlib would exit the process; instead the session ends in order.
int NoteIoError(::Display*) { return 0; }
void ContinueAfterIoError(::Display*, void* data) { static_cast<X11Display*>(data)->connectionLost(); }

// Motif window manager hints: flags, functions, decorations, input mode, status.
constexpr long kMotifHintsDecorations = 1L << 1;

const char* const kAtomNames[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE", "WM_TRANSIENT_FOR",
    "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_PING", "_NET_ACTIVE_WINDOW", "_MOTIF_WM_HINTS",
    "UTF8_STRING", "CLIPBOARD", "TARGETS", "TEXT", "TIMESTAMP", "TELVANE_CLIPBOARD", "WM_S0",
    "_TELVANE_DESKTOP_ICON", "MULTIPLE", "CLIPBOARD_MANAGER", "SAVE_TARGETS", "_NET_WM_MOVERESIZE",
    "_NET_SUPPORTED"};
static_assert(sizeof(kAtomNames) / sizeof(kAtomNames[0]) == 29);

// _NET_WM_MOVERESIZE directions: a move with the pointer, and one with the keyboard.
constexpr long kMoveResizeMove = 8;
constexpr long kMoveResizeMoveKeyboard = 10;

int Width(RECT r) { return std::max(1, static_cast<int>(r.right - r.left)); }
int Height(RECT r) { return std::max(1, static_cast<int>(r.bottom - r.top)); }

bool SameSize(RECT a, RECT b) { return Width(a) == Width(b) && Height(a) == Height(b); }

// The resolution the desktop states for its fonts (the Xft.dpi resource), 0 when none.
double StatedDpi(::Display* dpy) {
  const char* resources = XResourceManagerString(dpy);
  if (!resources) return 0;
  XrmInitialize();
  XrmDatabase db = XrmGetStringDatabase(resources);
  if (!db) return 0;
  char* type = nullptr;
  XrmValue value{};
  double dpi = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    dpi = std::strtod(value.addr, nullptr);
    if (!(dpi > 0 && dpi < 10000)) dpi = 0;
  }
  XrmDestroyDatabase(db);
  return dpi;
}

}  // namespace

std::unique_ptr<Display> OpenX11Display(std::string* error) {
  ::Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    const char* name = std::getenv("DISPLAY");
    if (error) *error = std::string("no display: cannot open the X display \"") + (name ? name : "") + "\"";
    return nullptr;
  }
  auto display = std::make_unique<X11Display>(dpy);
  if (!display->ready()) {
    if (error) *error = "no display: cannot watch the X connection";
    return nullptr;
  }
  return display;
}

X11Display::X11Display(::Display* dpy) : dpy_(dpy) {
  screen_ = DefaultScreen(dpy_);
  root_ = RootWindow(dpy_, screen_);
  const SIZE device{DisplayWidth(dpy_, screen_), DisplayHeight(dpy_, screen_)};
  scale_ = ScaleFromEnvironment(ScaleForScreen(StatedDpi(dpy_), device), device);
  // Windows of a 24-bit true-colour visual with red, green and blue in bytes 2, 1 and 0 of a
  // 32-bit pixel take the 32-bit pixels of an image surface as they are held (the top byte is
  // padding to the server). A deeper visual would read that byte as alpha.
  const Visual* visual = DefaultVisual(dpy_, screen_);
  samePixels_ = visual->c_class == TrueColor && DefaultDepth(dpy_, screen_) == 24 && visual->red_mask == 0xff0000 &&
                visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
  XSetErrorHandler(IgnoreProtocolError);
  XSetIOErrorHandler(NoteIoError);
  XSetIOErrorExitHandler(dpy_, ContinueAfterIoError, this);
  // Held keys repeat as presses alone, as the classic keyboard reports them.
  XkbSetDetectableAutoRepeat(dpy_, True, nullptr);

  std::vector<char*> names;
  for (const char* n : kAtomNames) names.push_back(const_cast<char*>(n));
  std::string wmSelection = "WM_S" + std::to_string(screen_);
  names[kWmS0] = wmSelection.data();
  XInternAtoms(dpy_, names.data(), kAtomCount, False, atoms_);

  XSetWindowAttributes a{};
  a.event_mask = PropertyChangeMask;
  helper_ = XCreateWindow(dpy_, root_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &a);

  if (pipe2(wake_, O_NONBLOCK | O_CLOEXEC) != 0) return;
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  if (epoll_ < 0) return;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = ConnectionNumber(dpy_);
  epoll_ctl(epoll_, EPOLL_CTL_ADD, ConnectionNumber(dpy_), &ev);
  ev.data.fd = wake_[0];
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_[0], &ev);

  // Logging out or a hang-up ends the session through the loop, so programs save their work.
  gOpen = this;
  gSessionEnd = 0;
  gWakeFd = wake_[1];
  struct sigaction sa{};
  sa.sa_handler = OnSessionSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  XFlush(dpy_);
}

X11Display::~X11Display() {
  if (gOpen == this) {
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    gWakeFd = -1;
    gOpen = nullptr;
  }
  if (!lost_ && !ended_) {
    handClipboardToManager();
    // After a lost connection, or at the end of the session (when the server may be going away
    // too, and a flush to it could wait for ever), the cairo-xlib surfaces (if any were made)
    // and the display are left to the exit.
    for (Native& n : windows_) {
      if (n.target) cairo_surface_destroy(n.target);
      if (n.shown) cairo_surface_destroy(n.shown);
    }
    XCloseDisplay(dpy_);
  } else {
    for (Native& n : windows_) {
      if (n.shown) cairo_surface_destroy(n.shown);
    }
  }
  for (int fd : {epoll_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void X11Display::connectionLost() {
  if (lost_) return;
  lost_ = true;
  grabbed_ = false;
  if (epoll_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, ConnectionNumber(dpy_), nullptr);
  wake();
}

void X11Display::wake() {
  if (wake_[1] >= 0) {
    [[maybe_unused]] ssize_t n = write(wake_[1], "w", 1);
  }
}

void X11Display::settle() {
  if (lost_) return;
  XFlush(dpy_);
  if (!lost_ && XEventsQueued(dpy_, QueuedAlready) > 0) wake();
}

X11Display::Native* X11Display::find(NativeId id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Native& n) { return n.id == id; });
  return it == windows_.end() ? nullptr : &*it;
}

X11Display::Native* X11Display::findX(::Window xid) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [xid](const Native& n) { return n.xid == xid; });
  return it == windows_.end() ? nullptr : &*it;
}

SIZE X11Display::screenSize() const {
  return {DisplayWidth(dpy_, screen_) / scale_, DisplayHeight(dpy_, screen_) / scale_};
}

bool X11Display::windowManagerRunning() { return XGetSelectionOwner(dpy_, atoms_[kWmS0]) != 0; }

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

void X11Display::createWindow(NativeId id, RECT rect, DWORD style, DWORD exStyle) {
  if (lost_ || find(id)) return;
  Native n;
  n.id = id;
  n.rect = rect;
  n.style = style;
  // Pop-ups without a caption or dialog frame that stay on top are menus: no manager touches them.
  n.popup = (style & WS_POPUP) && !(style & WS_DLGFRAME) && (exStyle & WS_EX_TOPMOST);

  XSetWindowAttributes a{};
  a.background_pixmap = 0;   // None: the server never clears the window, so nothing flickers
  a.bit_gravity = NorthWestGravity;
  a.override_redirect = n.popup ? True : False;
  a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask;
  const RECT d = device(rect);
  n.xid = XCreateWindow(dpy_, root_, d.left, d.top, Width(d), Height(d), 0, CopyFromParent, InputOutput,
                        CopyFromParent, CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask, &a);

  // The core draws the caption bar and the border: ask the window manager for none of its own.
  long motif[5] = {kMotifHintsDecorations, 0, 0, 0, 0};
  XChangeProperty(dpy_, n.xid, atoms_[kMotifWmHints], atoms_[kMotifWmHints], 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
  XWMHints hints{};
  hints.flags = InputHint | StateHint | WindowGroupHint;
  hints.input = True;
  hints.initial_state = NormalState;
  hints.window_group = helper_;
  XSetWMHints(dpy_, n.xid, &hints);
  Atom protocols[] = {atoms_[kWmDeleteWindow], atoms_[kNetWmPing]};
  XSetWMProtocols(dpy_, n.xid, protocols, 2);
  long pid = getpid();
  XChangeProperty(dpy_, n.xid, atoms_[kNetWmPid], XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    XTextProperty machine{reinterpret_cast<unsigned char*>(host), XA_STRING, 8, std::strlen(host)};
    XSetWMClientMachine(dpy_, n.xid, &machine);
  }
  windows_.push_back(n);
  setSizeHints(n);
  describeWindow(id, 0, {});
}

void X11Display::describeWindow(NativeId id, NativeId owner, const std::string& className) {
  Native* n = find(id);
  if (lost_ || !n) return;
  bool menu = strcasecmp(className.c_str(), "MenuPopup") == 0;
  bool dropped = strcasecmp(className.c_str(), "ComboLBox") == 0;
  if ((menu || dropped) && !n->popup) {
    n->popup = true;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    XChangeWindowAttributes(dpy_, n->xid, CWOverrideRedirect, &a);
  }
  Atom type = atoms_[kNetWmWindowTypeNormal];
  if (n->popup) {
    type = atoms_[dropped ? kNetWmWindowTypeDropdownMenu : kNetWmWindowTypePopupMenu];
  } else if (owner || (n->style & WS_POPUP)) {
    type = atoms_[kNetWmWindowTypeDialog];
  }
  XChangeProperty(dpy_, n->xid, atoms_[kNetWmWindowType], XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  if (const Native* o = find(owner)) XSetTransientForHint(dpy_, n->xid, o->xid);
  if (!className.empty()) {
    std::string resName = program_invocation_short_name;
    std::string resClass = className;
    XClassHint hint{resName.data(), resClass.data()};
    XSetClassHint(dpy_, n->xid, &hint);
  }
}

// The window has a fixed size: the core sizes it, and the user cannot.
void X11Display::setSizeHints(const Native& n) {
  XSizeHints* h = XAllocSizeHints();
  if (!h) return;
  const RECT d = device(n.rect);
  h->flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
  h->x = d.left;
  h->y = d.top;
  h->min_width = h->max_width = Width(d);
  h->min_height = h->max_height = Height(d);
  h->win_gravity = StaticGravity;
  XSetWMNormalHints(dpy_, n.xid, h);
  XFree(h);
}

void X11Display::destroyWindow(NativeId id) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [id](const Native& n) { return n.id == id; });
  if (it == windows_.end()) return;
  if (grab_ == id) grabInput(0);
  if (focusPending_ == id) focusPending_ = 0;
  if (!lost_) {
    if (it->target) cairo_surface_destroy(it->target);
    XDestroyWindow(dpy_, it->xid);
  }
  if (it->shown) cairo_surface_destroy(it->shown);
  windows_.erase(it);
  settle();
}

void X11Display::showWindow(NativeId id, bool visible) {
  Native* n = find(id);
  if (lost_ || !n || n->visible == visible) return;
  n->visible = visible;
  if (visible) {
    // Without a window manager a minimized window shows as the core's desktop icon.
    if (n->iconic && windowManagerRunning()) {
      XIconifyWindow(dpy_, n->xid, screen_);
    } else {
      map(*n);
    }
  } else if (n->popup) {
    XUnmapWindow(dpy_, n->xid);
  } else {
    XWithdrawWindow(dpy_, n->xid, screen_);
  }
  settle();
}

void X11Display::setIconic(NativeId id, bool iconic) {
  Native* n = find(id);
  if (lost_ || !n || n->iconic == iconic) return;
  n->iconic = iconic;
  if (!n->visible) return;
  if (iconic) {
    // Without a window manager the window stays mapped: the core moves it to an icon slot and
    // draws the icon in it. The mark tells other programs that the slot is taken.
    if (windowManagerRunning()) {
      XIconifyWindow(dpy_, n->xid, screen_);
    } else {
      long one = 1;
      XChangeProperty(dpy_, n->xid, atoms_[kTelvaneDesktopIcon], XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&one), 1);
    }
  } else {
    XDeleteProperty(dpy_, n->xid, atoms_[kTelvaneDesktopIcon]);
    map(*n);
    focus(*n);
  }
  settle();
}

std::vector<RECT> X11Display::foreignIcons() {
  std::vector<RECT> icons;
  if (lost_) return icons;
  ::Window rootReturn = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(dpy_, root_, &rootReturn, &parent, &children, &count)) return icons;
  for (unsigned int i = 0; i < count; ++i) {
    if (findX(children[i])) continue;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    bool marked = XGetWindowProperty(dpy_, children[i], atoms_[kTelvaneDesktopIcon], 0, 1, False, XA_CARDINAL, &type,
                                     &format, &items, &after, &data) == Success &&
                  type == XA_CARDINAL && items == 1;
    if (data) XFree(data);
    XWindowAttributes a{};
    if (!marked || !XGetWindowAttributes(dpy_, children[i], &a) || a.map_state != IsViewable) continue;
    icons.push_back({a.x / scale_, a.y / scale_, (a.x + a.width + scale_ - 1) / scale_,
                     (a.y + a.height + scale_ - 1) / scale_});
  }
  if (children) XFree(children);
  return icons;
}

void X11Display::map(Native& n) {
  if (!n.mapped) n.mapping = true;
  XMapRaised(dpy_, n.xid);
}

void X11Display::moveWindow(NativeId id, RECT rect) {
  Native* n = find(id);
  if (lost_ || !n) return;
  bool resized = !SameSize(n->rect, rect);
  n->rect = rect;
  const RECT d = device(rect);
  if (resized) {
    setSizeHints(*n);
    if (n->target) cairo_xlib_surface_set_size(n->target, Width(d), Height(d));
  }
  // Where the server says the window is, before this request, is stale from now on.
  n->moveSerial = NextRequest(dpy_);
  XMoveResizeWindow(dpy_, n->xid, d.left, d.top, Width(d), Height(d));
  settle();
}

bool X11Display::beginManagedMove(NativeId id, POINT screen, bool keyboard) {
  Native* n = find(id);
  if (lost_ || !n || n->popup || !windowManagerRunning() || !managerSupports(atoms_[kNetWmMoveResize])) return false;
  // The manager takes the pointer for the drag: the grab of our button press must go first.
  XUngrabPointer(dpy_, CurrentTime);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = n->xid;
  e.xclient.message_type = atoms_[kNetWmMoveResize];
  e.xclient.format = 32;
  e.xclient.data.l[0] = screen.x * scale_;
  e.xclient.data.l[1] = screen.y * scale_;
  e.xclient.data.l[2] = keyboard ? kMoveResizeMoveKeyboard : kMoveResizeMove;
  e.xclient.data.l[3] = keyboard ? 0 : Button1;
  e.xclient.data.l[4] = 1;   // a request from an application
  XSendEvent(dpy_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
  settle();
  return true;
}

// Whether the running window manager lists the hint among those it supports.
bool X11Display::managerSupports(Atom hint) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(dpy_, root_, atoms_[kNetSupported], 0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    found = std::find(atoms, atoms + count, hint) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

RECT X11Display::device(RECT r) const {
  return {r.left * scale_, r.top * scale_, r.right * scale_, r.bottom * scale_};
}

void X11Display::raiseWindow(NativeId id) {
  Native* n = find(id);
  if (lost_ || !n) return;
  XRaiseWindow(dpy_, n->xid);
  if (!n->popup) focus(*n);
  settle();
}

// Gives the window the keyboard focus now, or when it is mapped.
void X11Display::focus(Native& n) {
  // Focus changes the server reports from before this request are stale from now on.
  focusSerial_ = NextRequest(dpy_);
  if (!n.mapped) {
    focusPending_ = n.id;
    return;
  }
  focusPending_ = 0;
  XSetInputFocus(dpy_, n.xid, RevertToParent, CurrentTime);
  if (windowManagerRunning()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = n.xid;
    e.xclient.message_type = atoms_[kNetActiveWindow];
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;   // a request from an application
    e.xclient.data.l[1] = static_cast<long>(lastTime_);
    XSendEvent(dpy_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
  }
}

void X11Display::setTitle(NativeId id, const std::string& title) {
  Native* n = find(id);
  if (lost_ || !n) return;
  std::string utf8 = system::Cp1252ToUtf8(title);
  auto bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  int length = static_cast<int>(utf8.size());
  XChangeProperty(dpy_, n->xid, atoms_[kNetWmName], atoms_[kUtf8String], 8, PropModeReplace, bytes, length);
  XChangeProperty(dpy_, n->xid, atoms_[kNetWmIconName], atoms_[kUtf8String], 8, PropModeReplace, bytes, length);
  // The old properties carry Latin-1, for managers that read nothing else.
  std::string latin1 = x11::TitleLatin1(title);
  auto old = reinterpret_cast<const unsigned char*>(latin1.data());
  int oldLength = static_cast<int>(latin1.size());
  XChangeProperty(dpy_, n->xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, old, oldLength);
  XChangeProperty(dpy_, n->xid, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, old, oldLength);
  settle();
}

void X11Display::present(NativeId id, cairo_surface_t* surface, RECT windowRect) {
  Native* n = find(id);
  if (lost_ || !n || !surface) return;
  if (n->shown != surface) {
    cairo_surface_reference(surface);
    if (n->shown) cairo_surface_destroy(n->shown);
    n->shown = surface;
    shapeTo(*n, surface);
  }
  copyToWindow(*n, windowRect);
  settle();
}

// A surface with transparency (the core's desktop icons) shows only its opaque pixels: the
// window's shape is cut to them, so the desktop shows around the icon and its label. Window
// backing surfaces are opaque and give the window back its whole rectangle.
void X11Display::shapeTo(Native& n, cairo_surface_t* surface) {
  bool transparent = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
                     cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  if (!transparent) {
    if (n.shaped) XShapeCombineMask(dpy_, n.xid, ShapeBounding, 0, 0, 0, ShapeSet);
    n.shaped = false;
    return;
  }
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (!data) return;
  // One rectangle per run of opaque pixels in a row.
  std::vector<XRectangle> runs;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    int x = 0;
    while (x < width) {
      while (x < width && (row[x] >> 24) == 0) ++x;
      int start = x;
      while (x < width && (row[x] >> 24) != 0) ++x;
      if (x > start) {
        runs.push_back({static_cast<short>(start), static_cast<short>(y), static_cast<unsigned short>(x - start), 1});
      }
    }
  }
  XShapeCombineRectangles(dpy_, n.xid, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()), ShapeSet,
                          YXBanded);
  n.shaped = true;
}

void X11Display::copyToWindow(Native& n, RECT r) {
  if (!n.mapped || !n.shown) return;
  cairo_surface_flush(n.shown);
  if (!putPixels(n, r)) paintThroughCairo(n, r);
}

// Sends the rectangle's pixels from the surface's own memory, when they need no conversion but
// the byte order (Xlib swaps the bytes for a server of the other order, and splits a large
// rectangle into requests of the size the server takes). False when the surface is not an
// image surface of 32-bit pixels at the display's scale.
bool X11Display::putPixels(const Native& n, RECT r) {
  cairo_surface_t* surface = n.shown;
  if (!samePixels_ || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32) return false;
  double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
  cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
  cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
  if (scaleX != scale_ || scaleY != scale_ || offsetX != 0 || offsetY != 0) return false;
  auto* data = reinterpret_cast<char*>(cairo_image_surface_get_data(surface));
  if (!data) return false;

  XImage image{};
  image.width = cairo_image_surface_get_width(surface);
  image.height = cairo_image_surface_get_height(surface);
  image.format = ZPixmap;
  image.data = data;
  image.byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = image.byte_order;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = cairo_image_surface_get_stride(surface);
  image.bits_per_pixel = 32;
  image.red_mask = 0xff0000;
  image.green_mask = 0xff00;
  image.blue_mask = 0xff;
  if (!XInitImage(&image)) return false;

  // The rectangle in device pixels, within both the surface and the window.
  const RECT window = device(n.rect);
  RECT d = device(r);
  d.left = std::max(d.left, 0);
  d.top = std::max(d.top, 0);
  d.right = std::min({d.right, image.width, Width(window)});
  d.bottom = std::min({d.bottom, image.height, Height(window)});
  if (d.right > d.left && d.bottom > d.top) {
    XPutImage(dpy_, n.xid, DefaultGC(dpy_, screen_), &image, d.left, d.top, d.left, d.top,
              static_cast<unsigned>(d.right - d.left), static_cast<unsigned>(d.bottom - d.top));
  }
  return true;
}

// Any other surface or visual: cairo converts the pixels, through an image of its own.
void X11Display::paintThroughCairo(Native& n, RECT r) {
  if (!n.target) {
    const RECT d = device(n.rect);
    n.target = cairo_xlib_surface_create(dpy_, n.xid, DefaultVisual(dpy_, screen_), Width(d), Height(d));
    // The presented surfaces carry the same device scale: copying between them is pixel for pixel.
    cairo_surface_set_device_scale(n.target, scale_, scale_);
  }
  cairo_t* cr = cairo_create(n.target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, n.shown, 0, 0);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(n.target);
}

// ---------------------------------------------------------------------------------------------
// Bell, pointer, grab
// ---------------------------------------------------------------------------------------------

void X11Display::beep(UINT) {
  if (lost_) return;
  XBell(dpy_, 0);
  settle();
}

void X11Display::setCursorPos(POINT p) {
  if (lost_) return;
  XWarpPointer(dpy_, 0, root_, 0, 0, 0, 0, p.x * scale_, p.y * scale_);
  settle();
}

void X11Display::grabInput(NativeId id) {
  if (lost_) return;
  if (grabbed_) {
    XUngrabKeyboard(dpy_, CurrentTime);
    XUngrabPointer(dpy_, CurrentTime);
    grabbed_ = false;
  }
  grab_ = id;
  tryGrab();
  settle();
}

// A window that is not viewable yet cannot hold a grab; the loop tries again as events arrive
// (its MapNotify among them).
void X11Display::tryGrab() {
  Native* n = find(grab_);
  if (!n || !n->mapped || grabbed_) return;
  int keyboard = XGrabKeyboard(dpy_, n->xid, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  int pointer = XGrabPointer(dpy_, n->xid, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime);
  grabbed_ = keyboard == GrabSuccess && pointer == GrabSuccess;
  if (grabbed_) focus(*n);
}

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

bool X11Display::pumpSignals() {
  char buffer[64];
  while (read(wake_[0], buffer, sizeof buffer) > 0) {
  }
  return gSessionEnd != 0;
}

bool X11Display::dispatchEvents() {
  bool delivered = false;
  bool ending = pumpSignals();
  while (!lost_ && XPending(dpy_) > 0) {
    XEvent e;
    XNextEvent(dpy_, &e);
    handle(e);
    delivered = true;
  }
  if (!lost_ && grab_ && !grabbed_) tryGrab();
  if ((ending || lost_) && !ended_ && sink_) {
    ended_ = true;
    sink_->sessionEndEvent();
    delivered = true;
  }
  if (!lost_) XFlush(dpy_);
  return delivered;
}

void X11Display::handle(XEvent& e) {
  switch (e.type) {
    case KeyPress:
    case KeyRelease: handleKey(e.xkey); break;
    case ButtonPress:
    case ButtonRelease: handleButton(e.xbutton); break;
    case MotionNotify: handleMotion(e.xmotion); break;
    case FocusIn:
    case FocusOut: handleFocus(e.xfocus); break;
    case PropertyNotify: handleProperty(e.xproperty); break;
    case ClientMessage: handleClientMessage(e.xclient); break;
    case SelectionRequest: answerSelectionRequest(e.xselectionrequest); break;
    case SelectionClear:
      if (e.xselectionclear.selection == atoms_[kClipboard]) {
        ownsClipboard_ = false;
        clipboard_.clear();
      }
      break;
    case Expose:
      if (Native* n = findX(e.xexpose.window)) {
        RECT r{e.xexpose.x / scale_, e.xexpose.y / scale_, (e.xexpose.x + e.xexpose.width + scale_ - 1) / scale_,
               (e.xexpose.y + e.xexpose.height + scale_ - 1) / scale_};
        if (n->shown) {
          copyToWindow(*n, r);
        } else if (sink_) {
          sink_->exposeEvent(n->id, r);
        }
      }
      break;
    case MapNotify:
      if (Native* n = findX(e.xmap.window)) {
        n->mapped = true;
        bool ours = n->mapping;
        n->mapping = false;
        if (focusPending_ == n->id) focus(*n);
        // Someone else mapped a minimized window (xdotool, a window manager leaving) and no
        // manager shows it as minimized: it is open again.
        if (!ours && n->iconic && !n->popup && !windowManagerRunning()) {
          n->iconic = false;
          XDeleteProperty(dpy_, n->xid, atoms_[kTelvaneDesktopIcon]);
          if (sink_) sink_->iconicEvent(n->id, false);
        }
      }
      break;
    case UnmapNotify:
      if (Native* n = findX(e.xunmap.window)) n->mapped = false;
      break;
    case ConfigureNotify: handleConfigure(e.xconfigure); break;
    default: break;
  }
}

}  // namespace telvane::display
