// The desktop's print queues through libcups, loaded when first needed.
#include "platform/system/print_queue.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace telvane::system {
namespace {

constexpr char kPrintLibrary[] = "libcups.so.2";
// CUPS gives media sizes in hundredths of a millimetre, and a point is 1/72 inch, or 2540
// hundredths, so A4's 21000 wide becomes 21000 × 72 / 2540 = 595.276 points, the width of
// kPaperA4.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;

// The entry points of the printing library that the layer uses, typed from its own header.
struct PrintLibrary {
  // Non-null only once every entry point below has resolved, so it serves as the loaded flag for
  // Library() and PrintLibraryLoaded().
  void* handle = nullptr;
  // decltype takes each pointer type from the CUPS header, so a signature that does not match
  // fails to compile instead of failing at the call.
  decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
  decltype(&::cupsFreeDests) freeDests = nullptr;
  decltype(&::cupsCopyDestInfo) copyDestInfo = nullptr;
  decltype(&::cupsFreeDestInfo) freeDestInfo = nullptr;
  decltype(&::cupsGetDestMediaDefault) getDestMediaDefault = nullptr;
  decltype(&::cupsCreateJob) createJob = nullptr;
  decltype(&::cupsStartDocument) startDocument = nullptr;
  decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
  decltype(&::cupsFinishDocument) finishDocument = nullptr;
  decltype(&::cupsCancelJob2) cancelJob = nullptr;
};

// SetPrintLibraryForTesting writes this name, and Library() reads it at each load attempt.
std::string& LibraryName() {
  static std::string name = kPrintLibrary;
  return name;
}

// The one table the whole process shares: Library() fills it and SetPrintLibraryForTesting empties
// it.
PrintLibrary& Loaded() {
  static PrintLibrary library;
  return library;
}

template <typename Function>
bool Resolve(void* handle, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(dlsym(handle, name));
  return *function != nullptr;
}

// The library, loaded at the first call; nullptr while it cannot be loaded (a later call tries
// again, so a library installed meanwhile is found).
const PrintLibrary* Library() {
  PrintLibrary& lib = Loaded();
  if (lib.handle) return &lib;
  // RTLD_NOW binds the library's own undefined symbols at load, so a missing dependency fails here
  // rather than at a later call.
  void* handle = dlopen(LibraryName().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  // Filled in a local and copied over only when complete, so the shared table is never
  // half-filled; the && chain stops at the first missing symbol.
  PrintLibrary found;
  found.handle = handle;
  const bool complete = Resolve(handle, "cupsGetNamedDest", &found.getNamedDest) &&
                        Resolve(handle, "cupsFreeDests", &found.freeDests) &&
                        Resolve(handle, "cupsCopyDestInfo", &found.copyDestInfo) &&
                        Resolve(handle, "cupsFreeDestInfo", &found.freeDestInfo) &&
                        Resolve(handle, "cupsGetDestMediaDefault", &found.getDestMediaDefault) &&
                        Resolve(handle, "cupsCreateJob", &found.createJob) &&
                        Resolve(handle, "cupsStartDocument", &found.startDocument) &&
                        Resolve(handle, "cupsWriteRequestData", &found.writeRequestData) &&
                        Resolve(handle, "cupsFinishDocument", &found.finishDocument) &&
                        Resolve(handle, "cupsCancelJob2", &found.cancelJob);
  // A library that lacks any entry point is closed and counts as absent, and the next call tries
  // it again.
  if (!complete) {
    dlclose(handle);
    return nullptr;
  }
  lib = found;
  return &lib;
}

// A destination looked up by name (the default one for an empty name), freed when it goes.
class Destination {
 public:
  // An empty queue passes nullptr, which makes CUPS look up the default destination.
  Destination(const PrintLibrary& lib, const std::string& queue)
      : lib_(lib), dest_(lib.getNamedDest(CUPS_HTTP_DEFAULT, queue.empty() ? nullptr : queue.c_str(), nullptr)) {}
  ~Destination() {
    if (dest_) lib_.freeDests(1, dest_);
  }
  // A copy would free the same destination twice.
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  cups_dest_t* get() const { return dest_; }

 private:
  // Held by reference, so a Destination must not outlive the table; SetPrintLibraryForTesting
  // closes the library behind it.
  const PrintLibrary& lib_;
  cups_dest_t* dest_;
};

// A paper name of /etc/papersize: A4 or Letter; nullopt for anything else.
std::optional<PaperSize> NamedPaper(std::string_view line) {
  std::string name;
  for (char c : line) {
    // Blanks, tabs and CRs are dropped anywhere in the line and the rest lowercased, so " A4 \r"
    // and "a 4" both become "a4".
    if (c != ' ' && c != '\t' && c != '\r') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (name == "a4") return kPaperA4;
  if (name == "letter") return kPaperLetter;
  return std::nullopt;
}

// The paper a locale's country uses: Letter in the United States, Canada, Mexico, Chile,
// Colombia, Venezuela, the Philippines and Puerto Rico, A4 elsewhere.
PaperSize LocalePaper() {
  // The first variable that is set and not empty decides alone; the ones after it are never read.
  const char* names[] = {"LC_PAPER", "LC_ALL", "LANG"};
  for (const char* variable : names) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    const std::string_view locale = value;
    const std::size_t underscore = locale.find('_');
    // A locale without a two-letter country after '_', such as "C" or "POSIX", gives A4. For
    // "en_US.UTF-8" the underscore is at 2, and "US" gives Letter.
    if (underscore == std::string_view::npos || locale.size() < underscore + 3) return kPaperA4;
    const std::string_view country = locale.substr(underscore + 1, 2);
    for (const char* letter : {"US", "CA", "MX", "CL", "CO", "VE", "PH", "PR"}) {
      if (country == letter) return kPaperLetter;
    }
    return kPaperA4;
  }
  return kPaperA4;
}

}  // namespace

PaperSize SystemPaperSize() {
  const char* conf = std::getenv("PAPERCONF");
  std::ifstream file(conf && *conf ? conf : "/etc/papersize");
  std::string line;
  // Only the first line that is neither blank nor a comment counts: a name other than A4 or Letter
  // ends the loop and falls back to the locale, as does a file that is missing.
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (auto named = NamedPaper(line)) return *named;
    break;
  }
  return LocalePaper();
}

std::string DefaultPrintDevice() {
  const PrintLibrary* lib = Library();
  if (!lib) return {};
  const Destination dest(*lib, {});
  if (!dest.get() || !dest.get()->name || !*dest.get()->name) return {};
  const std::string name(dest.get()->name);
  // GetProfileString in profile.cpp returns this string for the device key of [windows] when
  // WIN.INI has none.
  return name + ",telvane," + name;
}

std::optional<PaperSize> QueuePaperSize(const std::string& queue, DWORD* error) {
  const PrintLibrary* lib = Library();
  if (!lib) {
    if (error) *error = ERROR_MOD_NOT_FOUND;
    return std::nullopt;
  }
  const Destination dest(*lib, queue);
  // An empty queue is refused here, even though Destination would have looked up the default one.
  if (queue.empty() || !dest.get()) {
    if (error) *error = ERROR_INVALID_PRINTER_NAME;
    return std::nullopt;
  }
  // Used when CUPS gives no destination info or reports no usable default media.
  PaperSize size = SystemPaperSize();
  if (cups_dinfo_t* info = lib->copyDestInfo(CUPS_HTTP_DEFAULT, dest.get())) {
    cups_size_t media{};
    // Media with a zero width or length keeps the system paper size.
    if (lib->getDestMediaDefault(CUPS_HTTP_DEFAULT, dest.get(), info, 0, &media) && media.width > 0 &&
        media.length > 0) {
      // The printer's own margins replace the quarter-inch defaults of PaperSize.
      size = PaperSize{media.width * kPointsPerHundredthMm,  media.length * kPointsPerHundredthMm,
                       media.left * kPointsPerHundredthMm,   media.top * kPointsPerHundredthMm,
                       media.right * kPointsPerHundredthMm,  media.bottom * kPointsPerHundredthMm};
    }
    lib->freeDestInfo(info);
  }
  return size;
}

bool SubmitPdfJob(const std::string& queue, const std::string& title, const std::string& pdf) {
  const PrintLibrary* lib = Library();
  if (!lib || queue.empty()) return false;
  // A job id of zero or less means the scheduler refused the job.
  const int job = lib->createJob(CUPS_HTTP_DEFAULT, queue.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) return false;
  // The final 1 marks this as the job's last document.
  bool ok = lib->startDocument(CUPS_HTTP_DEFAULT, queue.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) ==
            HTTP_STATUS_CONTINUE;
  ok = ok && lib->writeRequestData(CUPS_HTTP_DEFAULT, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
  // The document must be finished even after a failed write, or the connection stays mid-request.
  const bool finished = lib->finishDocument(CUPS_HTTP_DEFAULT, queue.c_str()) == IPP_STATUS_OK;
  if (!(ok && finished)) {
    // Any failure in starting, writing or finishing cancels the job, so no partial job stays
    // queued.
    lib->cancelJob(CUPS_HTTP_DEFAULT, queue.c_str(), job, 0);
    return false;
  }
  return true;
}

void SetPrintLibraryForTesting(const std::string& soname) {
  // Closing the old handle and clearing the table makes the next Library() call load from the new
  // name.
  LibraryName() = soname.empty() ? kPrintLibrary : soname;
  PrintLibrary& lib = Loaded();
  if (lib.handle) dlclose(lib.handle);
  lib = PrintLibrary{};
}

// True only after a load in which every entry point resolved.
bool PrintLibraryLoaded() { return Loaded().handle != nullptr; }

}  // namespace telvane::system
