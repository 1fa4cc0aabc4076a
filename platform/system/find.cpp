// DOS directory listings: wildcard matching, attribute selection, find-first / find-next.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/system/charset.h"
#include "platform/system/paths.h"
#include "platform/system/system.h"

namespace telvane::system {

// A snapshot of one directory's selected entries, taken whole by _dos_findfirst; next is the index
// of the entry the following _dos_findnext hands out, so files created or removed after the first
// call are not seen.
struct FindListing {
  std::vector<DirEntry> entries;
  std::size_t next = 0;
};

// Defined here, where FindListing is a complete type, so the find_t's listing pointer can delete
// it.
void FindListingDeleter::operator()(FindListing* listing) const { std::default_delete<FindListing>()(listing); }

namespace {

// Case-insensitive comparison through charset::ToUpper; the cast to unsigned char keeps bytes
// above 0x7F from reaching it as negative values.
bool SameLetter(char a, char b) {
  return charset::ToUpper(static_cast<unsigned char>(a)) == charset::ToUpper(static_cast<unsigned char>(b));
}

// '*' matches any run, '?' one character; backtracking on the last '*' only, which is enough for
// wildcards and keeps the work linear in practice.
bool Match(std::string_view pattern, std::string_view name) {
  // starP holds the pattern position of the latest '*' (npos before any), and starN the name
  // position where that star's run currently ends.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || SameLetter(pattern[p], name[n]))) {
      ++p, ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// DOS packed time and date of a modification time; dates before 1980 read as 1 January 1980.
void PackTime(time_t when, WORD& time, WORD& date) {
  std::tm local{};
  localtime_r(&when, &local);
  // tm_year counts from 1900, so below 80 means before 1980; the date (1 << 5) | 1 is month 1, day
  // 1 of year offset 0, and time 0 is midnight.
  if (local.tm_year < 80) {
    time = 0;
    date = (1 << 5) | 1;
    return;
  }
  // Hours go in bits 11-15, minutes in 5-10, and halved seconds in 0-4, since five bits hold only
  // 0-31: 14:30:45 packs as (14 << 11) | (30 << 5) | 22.
  time = static_cast<WORD>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  // The year offset is capped at 127 so it cannot spill past the 7 bits above bit 9; the month
  // (1-12) takes bits 5-8 and the day bits 0-4.
  date = static_cast<WORD>((std::min(local.tm_year - 80, 127) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

// The DOS view of one entry; false when it cannot be examined (a dangling link).
bool Describe(const std::string& directory, const std::string& nativeName, DirEntry& entry) {
  const std::string path = directory + "/" + nativeName;
  struct stat st;
  // stat follows symbolic links, so a link whose target is gone fails here and is left out of the
  // listing.
  if (stat(path.c_str(), &st) != 0) return false;
  entry.name = ProgramPath(nativeName);
  entry.attrib = 0;
  if (S_ISDIR(st.st_mode)) {
    entry.attrib |= FA_DIREC;
  } else if (S_ISREG(st.st_mode)) {
    entry.attrib |= FA_ARCH;
    // The size is set only for regular files.
    entry.size = static_cast<std::uint64_t>(st.st_size);
  } else {
    entry.attrib |= FA_SYSTEM;   // devices, sockets, pipes
  }
  // Unix dot-files read as hidden, except the "." and ".." entries themselves.
  if (nativeName[0] == '.' && nativeName != "." && nativeName != "..") entry.attrib |= FA_HIDDEN;
  // Read-only when the owner's write bit is clear or when this process cannot write the file.
  if (!(st.st_mode & S_IWUSR) || access(path.c_str(), W_OK) != 0) entry.attrib |= FA_RDONLY;
  PackTime(st.st_mtime, entry.wr_time, entry.wr_date);
  return true;
}

// Normal files are always selected; a directory, hidden or system entry needs its bit in wanted,
// and a hidden directory needs both. The read-only and archive bits never exclude an entry.
bool Selected(BYTE attrib, unsigned wanted) {
  if ((attrib & FA_DIREC) && !(wanted & FA_DIREC)) return false;
  if ((attrib & FA_HIDDEN) && !(wanted & FA_HIDDEN)) return false;
  if ((attrib & FA_SYSTEM) && !(wanted & FA_SYSTEM)) return false;
  return true;
}

void Fill(find_t& out, const DirEntry& entry) {
  out.attrib = entry.attrib;
  out.wr_time = entry.wr_time;
  out.wr_date = entry.wr_date;
  out.size = entry.size;
  // lstrcpyn bounds the copy by the size of the name field, so a longer name is cut short.
  lstrcpyn(out.name, entry.name.c_str(), sizeof out.name);
}

}  // namespace

// For "README.*" against "README", the plain match fails because '.' has nothing to match; the
// fallback matches "README" alone, and only names without a dot qualify.
bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  if (Match(pattern, name)) return true;
  // "NAME.*" also matches "NAME", as DOS had every name carry an (empty) extension.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
         name.find('.') == std::string_view::npos && Match(pattern.substr(0, pattern.size() - 2), name);
}

std::optional<std::vector<DirEntry>> ListDirectory(std::string_view pattern, unsigned attributes) {
  const auto translated = paths::Translate(pattern);
  // A pattern that cannot be translated yields no listing, which _dos_findfirst reports as ENOENT.
  if (!translated) return std::nullopt;
  const std::size_t slash = translated->find_last_of('/');
  // The directory part keeps its trailing slash; a pattern without any slash lists the current
  // directory.
  std::string directoryPart = slash == std::string::npos ? "." : translated->substr(0, slash + 1);
  std::string wildcard = slash == std::string::npos ? *translated : translated->substr(slash + 1);
  // A pattern ending in a slash, such as "DIR/", lists everything in that directory.
  if (wildcard.empty()) wildcard = "*.*";

  const auto directory = NativePath(directoryPart);
  if (!directory) return std::nullopt;
  DIR* dir = opendir(directory->c_str());
  if (!dir) return std::nullopt;
  // All names are read and the directory is closed before any entry is examined with stat.
  std::vector<std::string> names;
  while (const dirent* d = readdir(dir)) names.emplace_back(d->d_name);
  closedir(dir);

  struct stat here, root;
  // The root is recognised by device and inode rather than by spelling, so any path that reaches
  // "/" counts.
  const bool isRoot = stat(directory->c_str(), &here) == 0 && stat("/", &root) == 0 &&
                      here.st_dev == root.st_dev && here.st_ino == root.st_ino;
  std::vector<DirEntry> entries;
  std::vector<DirEntry> dots;
  for (const std::string& name : names) {
    const bool dot = name == "." || name == "..";
    if (dot && isRoot) continue;   // the root has no "." and ".." entries in a DOS listing
    // The wildcard is matched against the program-side form of each name, not the native one.
    if (!MatchesWildcard(wildcard, ProgramPath(name))) continue;
    DirEntry entry;
    if (!Describe(*directory, name, entry) || !Selected(entry.attrib, attributes)) continue;
    (dot ? dots : entries).push_back(std::move(entry));
  }
  // "." and ".." come first and then the other entries, each group sorted by the byte order of its
  // program-side names.
  auto byName = [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; };
  std::sort(dots.begin(), dots.end(), byName);
  std::sort(entries.begin(), entries.end(), byName);
  dots.insert(dots.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
  return dots;
}

}  // namespace telvane::system

using namespace telvane::system;

unsigned _dos_findfirst(const char* pattern, unsigned attributes, find_t* entry) {
  // A null entry returns EINVAL without setting errno.
  if (!entry) return EINVAL;
  // Any listing left from an earlier search is released before the new one is taken.
  entry->listing.reset();
  auto entries = ListDirectory(pattern ? pattern : "", attributes);
  // A search that finds nothing fails like any other: ENOENT is both returned and stored in errno.
  if (!entries || entries->empty()) {
    errno = ENOENT;
    return ENOENT;
  }
  auto listing = std::make_unique<FindListing>(FindListing{std::move(*entries), 0});
  entry->listing.reset(listing.release());
  // The first entry is handed out through _dos_findnext, which moves next to 1.
  return _dos_findnext(entry);
}

unsigned _dos_findnext(find_t* entry) {
  if (!entry || !entry->listing) {
    errno = ENOENT;
    return ENOENT;
  }
  FindListing& listing = *entry->listing;
  // An exhausted listing is freed here, so every later call fails at the null check above.
  if (listing.next >= listing.entries.size()) {
    entry->listing.reset();
    errno = ENOENT;
    return ENOENT;
  }
  Fill(*entry, listing.entries[listing.next++]);
  return 0;
}

// Ends a search early; a null entry is accepted, and the result is always 0.
unsigned _dos_findclose(find_t* entry) {
  if (entry) entry->listing.reset();
  return 0;
}
