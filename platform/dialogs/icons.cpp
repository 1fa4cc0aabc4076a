// Named icons of a module: the PNG embedded with the script becomes an icon of gdi's, made once
// per module and name (LoadIcon hands out the same handle every time, as programs never destroy
// a resource icon).
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialogs/module.h"
#include "platform/gdi/gdi.h"

namespace telvane::dialogs {
namespace {

// A cursor over the PNG bytes that cairo reads in chunks.
struct PngReader {
  std::span<const unsigned char> bytes;
  std::size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<PngReader*>(closure);
  // A request past the end fails the read, and cairo then reports an error status on the surface;
  // at never exceeds the size, so the subtraction cannot wrap.
  if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, reader->bytes.data() + reader->at, length);
  reader->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Decodes a PNG into straight (not premultiplied) 0xAARRGGBB pixels; nullptr on a bad image.
HICON IconFromPng(std::span<const unsigned char> png) {
  PngReader reader{png};
  cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  HICON icon = nullptr;
  // cairo returns an error surface rather than nullptr, which is why it is destroyed on both
  // paths.
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    // Flushed before the pixel memory is read directly.
    cairo_surface_flush(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    // In CAIRO_FORMAT_RGB24 the top byte is unused, so alpha is taken as fully opaque.
    const bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
    const unsigned char* data = cairo_image_surface_get_data(image);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        std::uint32_t p = row[x];
        std::uint32_t a = alpha ? p >> 24 : 0xFF;
        auto channel = [&](int shift) -> std::uint32_t {
          std::uint32_t c = (p >> shift) & 0xFF;
          // Undoes cairo's premultiplication with rounding: alpha 128 and stored 64 give
          // (64*255+64)/128 = 128; a fully transparent pixel gets all channels 0.
          return a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        };
        pixels[static_cast<std::size_t>(y) * width + x] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
      }
    }
    icon = gdi::CreateIconFromARGB(width, height, pixels.data());
  }
  cairo_surface_destroy(image);
  return icon;
}

HICON LoadModuleIcon(HINSTANCE module, LPCSTR name) {
  // The cache lives for the whole program and its icons are never destroyed.
  static std::map<std::pair<HINSTANCE, std::string>, HICON> made;
  std::span<const unsigned char> png = FindIconImage(module, name);
  // An unknown name returns nullptr without adding an entry.
  if (png.empty()) return nullptr;
  std::string key = ResourceKey(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The key is upper-cased, so "app" and "APP" share one icon.
  auto [it, fresh] = made.try_emplace({module, key}, nullptr);
  // A failed decode stores nullptr, so the next call tries again.
  if (fresh || !it->second) it->second = IconFromPng(png);
  return it->second;
}

}  // namespace

// Lets gdi resolve a module's named icons through LoadModuleIcon.
void InstallIconLoader() { gdi::SetIconResourceLoader(LoadModuleIcon); }

}  // namespace telvane::dialogs
