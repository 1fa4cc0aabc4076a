/*
 * Compares a cairo image surface with a committed PNG reference and reports any mismatch as a
 * GoogleTest failure. MatchSnapshot writes this run's picture to the output folder and reads it
 * and the reference through Read into flat 0xRRGGBB Pixels. Compare then measures each pixel with
 * ChannelDifference and builds a difference picture, which the Pixels overload of WritePng saves
 * beside the shot. When TELVANE_UPDATE_SNAPSHOTS asks for it, a missing or differing reference is
 * overwritten instead of failing. Nothing is kept between calls.
 */
#include "tests/support/snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

namespace telvane::test {

namespace {

namespace fs = std::filesystem;

// An image's pixels as 0xRRGGBB, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;

  // Only the upper bounds are tested, since Compare passes coordinates from zero upward; a pixel
  // beyond the smaller picture's edge reads as missing.
  bool contains(int x, int y) const { return x < width && y < height; }
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

Pixels Read(cairo_surface_t* surface) {
  // Flushing first makes drawing that cairo still holds back land in the buffer read below.
  cairo_surface_flush(surface);
  Pixels p;
  p.width = cairo_image_surface_get_width(surface);
  p.height = cairo_image_surface_get_height(surface);
  p.rgb.reserve(static_cast<std::size_t>(p.width) * p.height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < p.height; ++y) {
    // Rows are addressed by the stride, which may exceed width times four. Each pixel is read as
    // one 32-bit word, so the surface must use a 32-bit-per-pixel format.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    // The mask keeps only red, green and blue, dropping the top byte.
    for (int x = 0; x < p.width; ++x) p.rgb.push_back(row[x] & 0xFFFFFF);
  }
  return p;
}

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift : {0, 8, 16}) {
    // The largest of the three channel gaps, not their sum: 0x102030 against 0x112A30 differs by
    // 1, 10 and 0, giving 10.
    largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  }
  return largest;
}

// The pixels of two pictures that differ beyond the tolerance, counting every pixel that only
// one of them has, and the difference picture that shows them.
struct Comparison {
  long differing = 0;
  int largest = 0;   // the largest channel difference where both have the pixel
  // Compare starts left and top at the picture's width and height, against these -1s, so with no
  // differing pixel the box stays empty (left greater than right).
  int left = 0, top = 0, right = -1, bottom = -1;   // the differing pixels lie within these
  Pixels picture;                                    // the difference picture
};

Comparison Compare(const Pixels& shot, const Pixels& reference) {
  Comparison c;
  // The difference picture spans both pictures' extents, so the extra rows or columns of a size
  // mismatch show up as differing.
  c.picture.width = std::max(shot.width, reference.width);
  c.picture.height = std::max(shot.height, reference.height);
  c.picture.rgb.reserve(static_cast<std::size_t>(c.picture.width) * c.picture.height);
  c.left = c.picture.width;
  c.top = c.picture.height;
  for (int y = 0; y < c.picture.height; ++y) {
    for (int x = 0; x < c.picture.width; ++x) {
      bool same = false;
      std::uint32_t faded = 0xFFFFFF;
      // A pixel that only one picture has keeps same false, so it counts as differing and is
      // painted red.
      if (shot.contains(x, y) && reference.contains(x, y)) {
        const std::uint32_t r = reference.at(x, y);
        const int difference = ChannelDifference(shot.at(x, y), r);
        c.largest = std::max(c.largest, difference);
        // With a tolerance of 2, a channel gap of 2 still matches and a gap of 3 does not.
        same = difference <= kSnapshotChannelTolerance;
        // The reference's brightness, kept in the top quarter of the scale.
        const int light = (((r >> 16) & 0xFF) + ((r >> 8) & 0xFF) + (r & 0xFF)) / 3;
        // Grey runs from 192 to 255. A black reference pixel (light 0) becomes 192, and a white
        // one (light 255) becomes 192 + 63 = 255, so the red marks stand out over any content.
        const auto grey = static_cast<std::uint32_t>(192 + light / 4);
        faded = grey << 16 | grey << 8 | grey;
      }
      if (!same) {
        ++c.differing;
        c.left = std::min(c.left, x);
        c.top = std::min(c.top, y);
        c.right = std::max(c.right, x);
        c.bottom = std::max(c.bottom, y);
      }
      c.picture.rgb.push_back(same ? faded : 0xFF0000);
    }
  }
  return c;
}

bool WritePng(cairo_surface_t* surface, const fs::path& path) {
  std::error_code ignored;
  // Missing folders are made first. An error there is ignored, because the PNG write then fails
  // and reports it.
  fs::create_directories(path.parent_path(), ignored);
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WritePng(const Pixels& pixels, const fs::path& path) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixels.width, pixels.height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < pixels.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < pixels.width; ++x) row[x] = pixels.at(x, y);
  }
  // Tells cairo that the buffer was changed directly, before it is encoded.
  cairo_surface_mark_dirty(surface);
  const bool ok = WritePng(surface, path);
  cairo_surface_destroy(surface);
  return ok;
}

// The reference's pixels, or nothing when the file is missing or is no PNG cairo can read.
std::optional<Pixels> ReadReference(const fs::path& path) {
  std::error_code error;
  // The error_code overload keeps a missing or inaccessible path from throwing; it just yields no
  // reference.
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  // On failure cairo returns an error surface rather than null, hence the status check and the
  // destroy either way.
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  std::optional<Pixels> pixels;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) pixels = Read(surface);
  cairo_surface_destroy(surface);
  return pixels;
}

std::string Size(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

constexpr const char* kHowToUpdate =
    "If the new picture is right, make it the reference with scripts/update-snapshots.sh (or run "
    "this test with TELVANE_UPDATE_SNAPSHOTS=1), look at it and commit it.";

}  // namespace

SnapshotFolders DefaultSnapshotFolders() {
  return {std::string(TELVANE_SOURCE_DIR) + "/tests/snapshots", std::string(TELVANE_BINARY_DIR) + "/snapshots"};
}

bool UpdatingSnapshots() {
  const char* value = std::getenv("TELVANE_UPDATE_SNAPSHOTS");
  // Unset, empty and "0" mean compare; any other value, such as "1" or "yes", means update.
  return value && *value && std::string(value) != "0";
}

bool MatchSnapshot(cairo_surface_t* picture, const std::string& name, const SnapshotFolders& folders,
                   std::source_location where) {
  // Only the file name counts: "a/b.png" and "b.png" name the same reference, whose difference
  // picture is b.diff.png.
  const fs::path file = fs::path(name).filename();
  const fs::path shot = fs::path(folders.output) / file;
  const fs::path reference = fs::path(folders.references) / file;
  const fs::path difference = fs::path(folders.output) / (file.stem().string() + ".diff.png");
  // Failures are non-fatal and are attributed to the caller's location. Returning false lets each
  // branch end with return fail(...).
  auto fail = [&](const std::string& message) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message;
    return false;
  };
  if (!picture || cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    return fail("snapshot " + file.string() + ": there is no picture to take");
  }
  // This run's picture is written before any comparison, so it is on disk for a look whether it
  // matches or not.
  if (!WritePng(picture, shot)) return fail("snapshot " + file.string() + ": cannot write " + shot.string());
  std::error_code ignored;
  // A difference picture left by an earlier run is removed, so one present afterwards always
  // belongs to this run.
  fs::remove(difference, ignored);

  const std::optional<Pixels> expected = ReadReference(reference);
  const Pixels actual = Read(picture);
  std::optional<Comparison> comparison;
  if (expected) {
    comparison = Compare(actual, *expected);
    // A match returns before update mode is considered, so updating rewrites only references that
    // are missing or differ.
    if (comparison->differing == 0) return true;
  }
  if (UpdatingSnapshots()) {
    if (!WritePng(picture, reference)) return fail("snapshot " + file.string() + ": cannot write " + reference.string());
    std::printf("snapshot %s: reference written to %s\n", file.c_str(), reference.c_str());
    return true;
  }

  std::ostringstream message;
  if (!expected) {
    message << "snapshot " << file.string() << " has no reference (" << reference.string()
            << " is missing or unreadable).\n  this run: " << shot.string() << "\n"
            << kHowToUpdate;
    return fail(message.str());
  }
  message << "snapshot " << file.string() << " differs from its reference: ";
  // A size mismatch is named on its own, since the pixel count alone would not tell it apart from
  // changed content.
  if (actual.width != expected->width || actual.height != expected->height) {
    message << "it is " << Size(actual.width, actual.height) << ", the reference "
            << Size(expected->width, expected->height) << "; ";
  }
  message << comparison->differing << " pixels differ (by up to " << comparison->largest
          << " in a channel), within x " << comparison->left << ".." << comparison->right << ", y "
          << comparison->top << ".." << comparison->bottom << "\n  reference:  " << reference.string()
          << "\n  this run:   " << shot.string() << "\n  difference: ";
  // Failing to write the difference picture still reports the comparison itself.
  if (WritePng(comparison->picture, difference)) {
    message << difference.string() << " (the differing pixels in red)";
  } else {
    message << "could not be written to " << difference.string();
  }
  message << "\n" << kHowToUpdate;
  return fail(message.str());
}

}  // namespace telvane::test
