// Pictures compared with committed references.
//
// A snapshot is a picture of what a test shows, named like "setup_users.png". Every run writes
// it to <build>/snapshots/NAME for a look, and compares it with the reference
// tests/snapshots/NAME in the source tree. The two match when they have the same size and, at
// every pixel, red, green and blue each differ by at most kSnapshotChannelTolerance (rounding
// in compositing; text is no exception, since every machine that runs the tests renders it
// with the same fonts from the same packages).
//
// A picture that differs, or one that has no reference yet, fails the test. The message names
// the picture, the reference, this run's picture and a difference picture written beside it
// (NAME.diff.png: the differing pixels in red over a faded copy of the reference).
//
// Making this run's pictures the references, on purpose (a look that changed, a new snapshot):
//   scripts/update-snapshots.sh            every reference, anew
//   TELVANE_UPDATE_SNAPSHOTS=1 ctest ...   only those of the tests run, where missing or changed
// then look at the pictures and commit them.
#pragma once

#include <cairo.h>

#include <source_location>
#include <string>

namespace telvane::test {

inline constexpr int kSnapshotChannelTolerance = 2;

struct SnapshotFolders {
  std::string references;   // the committed references
  std::string output;       // this run's pictures and the difference pictures
};

// tests/snapshots in the source tree, and snapshots/ in the build tree.
SnapshotFolders DefaultSnapshotFolders();

// Whether TELVANE_UPDATE_SNAPSHOTS asks for references to be written instead of compared.
bool UpdatingSnapshots();

// Writes `picture` (an image surface) as this run's snapshot `name` and compares it with its
// reference; a mismatch or a missing reference is a test failure reported at `where`. Returns
// whether the picture matches (in update mode: whether its reference could be written). A path
// given as the name counts by its file name: references are one flat folder.
bool MatchSnapshot(cairo_surface_t* picture, const std::string& name,
                   const SnapshotFolders& folders = DefaultSnapshotFolders(),
                   std::source_location where = std::source_location::current());

}  // namespace telvane::test
