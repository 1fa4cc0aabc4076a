/*
 * Implements the device context's coordinate mapping, its two-layer clip and its saved states, and
 * creates and deletes surface DCs. A constructor sets the default pen, brush and font, then
 * resetContext builds a fresh cairo context on the target and clamps the clip to it. applyClip
 * installs clipBox in device units, and prepare later puts the logical mapping on the context for
 * drawing. The clip combines clip_, fixed by the target, with state_.clip, which intersectClip
 * narrows and saveState and restoreState carry with the rest of DcState. Selecting a bitmap
 * retargets a memory DC and records the DC on the bitmap.
 */
#include "platform/gdi/device_context.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gdi/surface_dc.h"

namespace telvane::gdi {

void InitDefaultState(DcState& state) {
  // Resetting every field first means no clip, origin or colour from an earlier state survives.
  state = DcState{};
  state.pen = ObjectRef<Pen>(static_cast<Pen*>(StockObject(BLACK_PEN)));
  state.brush = ObjectRef<Brush>(static_cast<Brush*>(StockObject(WHITE_BRUSH)));
  state.font = ObjectRef<Font>(static_cast<Font*>(StockObject(SYSTEM_FONT)));
}

DeviceContext::DeviceContext(cairo_surface_t* surface, POINT origin, RECT clip)
    : kind_(DcKind::Surface), origin_(origin) {
  InitDefaultState(state_);
  resetContext(surface, clip);
}

DeviceContext::DeviceContext() : kind_(DcKind::Memory) {
  InitDefaultState(state_);
  selectBitmap(StockBitmap());
}

DeviceContext::~DeviceContext() {
  if (kind_ == DcKind::Printer && !docEnded_) finishDocument(false);
  // Clears the bitmap's back-pointer so it no longer names a destroyed DC.
  if (bitmap_) bitmap_->selectedInto = nullptr;
}

void DeviceContext::resetContext(cairo_surface_t* surface, RECT clip) {
  target_ = surface;
  // Replacing cr_ drops the old context; the new one starts with no clip and no transform.
  cr_.reset(cairo_create(surface));
  // Example: an image 200 device pixels wide at device scale 2 limits clip.right to 100.
  if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
    // Never draw outside the surface, whatever the caller's clip says. A window's surface holds
    // device pixels under a device scale; the DC works in the units above it.
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(surface, &scaleX, &scaleY);
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    clip.right = std::min(clip.right, static_cast<LONG>(cairo_image_surface_get_width(surface) / scaleX));
    clip.bottom = std::min(clip.bottom, static_cast<LONG>(cairo_image_surface_get_height(surface) / scaleY));
  }
  clip_ = clip;
  // The state's narrowing applied to the previous target, so it is dropped.
  state_.clip.reset();
  applyClip();
}

void DeviceContext::applyClip() {
  cairo_t* cr = cr_.get();
  cairo_reset_clip(cr);
  // The identity matrix makes the clip rectangle device units; cairo keeps the clip fixed when
  // prepare later changes the matrix.
  cairo_identity_matrix(cr);
  RECT box = clipBox();
  cairo_rectangle(cr, box.left, box.top, std::max(0, box.right - box.left), std::max(0, box.bottom - box.top));
  cairo_clip(cr);
}

RECT DeviceContext::clipBox() const {
  RECT box = clip_;
  if (state_.clip) {
    box.left = std::max(box.left, state_.clip->left);
    box.top = std::max(box.top, state_.clip->top);
    box.right = std::min(box.right, state_.clip->right);
    box.bottom = std::min(box.bottom, state_.clip->bottom);
  }
  // An empty intersection collapses to zero size. Example: clip_ 0..100 and a state clip 150..200
  // give left 150 and right 100, so right becomes 150.
  if (box.right < box.left) box.right = box.left;
  if (box.bottom < box.top) box.bottom = box.top;
  return box;
}

void DeviceContext::intersectClip(const RECT& device) {
  // Starting from the current box means repeated calls can only narrow the clip.
  state_.clip = clipBox();
  state_.clip->left = std::max(state_.clip->left, device.left);
  state_.clip->top = std::max(state_.clip->top, device.top);
  state_.clip->right = std::min(state_.clip->right, device.right);
  state_.clip->bottom = std::min(state_.clip->bottom, device.bottom);
  applyClip();
}

RECT DeviceContext::toDeviceRect(const RECT& r) const {
  // Example: origin 10, viewport origin 5, window origin 20, scale 1: logical 30 maps to 10 + 5 +
  // (30 - 20) = 25.
  auto x = [&](int v) { return static_cast<int>(std::lround(origin_.x + state_.viewportOrg.x + scale_ * (v - state_.windowOrg.x))); };
  auto y = [&](int v) { return static_cast<int>(std::lround(origin_.y + state_.viewportOrg.y + scale_ * (v - state_.windowOrg.y))); };
  return RECT{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

RECT DeviceContext::toLogicalRect(const RECT& r) const {
  // The inverse of toDeviceRect; with a fractional scale, rounding may not return the exact
  // starting value.
  auto x = [&](int v) { return static_cast<int>(std::lround((v - origin_.x - state_.viewportOrg.x) / scale_ + state_.windowOrg.x)); };
  auto y = [&](int v) { return static_cast<int>(std::lround((v - origin_.y - state_.viewportOrg.y) / scale_ + state_.windowOrg.y)); };
  return RECT{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

void DeviceContext::selectBitmap(Bitmap* bitmap) {
  if (bitmap_) bitmap_->selectedInto = nullptr;
  bitmap_ = ObjectRef<Bitmap>(bitmap);
  // The bitmap is dereferenced, so it must not be null.
  bitmap->selectedInto = this;
  // The clip becomes the whole bitmap.
  resetContext(bitmap->surface.get(), RECT{0, 0, bitmap->width(), bitmap->height()});
}

const RealizedFont& DeviceContext::font() const { return *state_.font->realized; }

cairo_t* DeviceContext::prepare() {
  cairo_t* cr = cr_.get();
  cairo_identity_matrix(cr);
  // The order gives device = origin + viewport origin + scale * (logical - window origin).
  cairo_translate(cr, origin_.x + state_.viewportOrg.x, origin_.y + state_.viewportOrg.y);
  cairo_scale(cr, scale_, scale_);
  cairo_translate(cr, -state_.windowOrg.x, -state_.windowOrg.y);
  cairo_new_path(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  return cr;
}

POINT DeviceContext::toDevice(int x, int y) const {
  // Ignores scale_, so it matches toDeviceRect only when the scale is 1.
  return POINT{origin_.x + state_.viewportOrg.x + x - state_.windowOrg.x,
               origin_.y + state_.viewportOrg.y + y - state_.windowOrg.y};
}

bool DeviceContext::insideClip(POINT p) const {
  RECT box = clipBox();
  // Right and bottom edges are exclusive.
  return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
}

int DeviceContext::saveState() {
  // Returns the new depth, 1 for the first save.
  saved_.push_back(state_);
  return static_cast<int>(saved_.size());
}

bool DeviceContext::restoreState(int level) {
  int depth = static_cast<int>(saved_.size());
  // A negative level counts back from the newest save: with depth 3, -1 means level 3 and -3 means
  // level 1.
  if (level < 0) level = depth + 1 + level;
  if (level < 1 || level > depth) return false;
  state_ = saved_[level - 1];
  // Restoring level n drops that save and every newer one, leaving depth n - 1.
  saved_.resize(level - 1);
  applyClip();
  return true;
}

DeviceContext* FindDC(HDC hdc) { return FindAs<DeviceContext>(hdc); }

void SetSource(cairo_t* cr, COLORREF color) {
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

void FillLogical(DeviceContext& dc, double x, double y, double width, double height, COLORREF color) {
  // Zero or negative sizes draw nothing.
  if (width <= 0 || height <= 0) return;
  cairo_t* cr = dc.prepare();
  SetSource(cr, color);
  cairo_rectangle(cr, x, y, width, height);
  cairo_fill(cr);
}

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, RECT clip) {
  // A null or failed surface yields no handle.
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  return RegisterAs<DeviceContext, HDC>(std::make_unique<DeviceContext>(surface, origin, clip));
}

void DeleteSurfaceDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  // Handles of memory or printer DCs are ignored here.
  if (dc != nullptr && dc->dcKind() == DcKind::Surface) DestroyObject(hdc);
}

}  // namespace telvane::gdi
