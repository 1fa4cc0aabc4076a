/*
 * Checks a program directory without changing it and gathers each problem found as a Finding in a
 * CheckReport. CheckOffice opens the directory, takes its mode and group as the rules for every
 * store entry, and runs a Checker in a fixed order. The user directory comes first: its ids fill
 * listedIds_, and only its failure ends the check. The type file comes next, then the listing of
 * the program directory, which fills userFolders_, and then the user folders, which are judged by
 * comparing those two maps. Each finding carries a repair kind and the data office_repair needs,
 * and Take sorts the findings by folder, name and problem.
 */
#include "tools/zcheck/office_check.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <tuple>

#include "store/file_io.h"
#include "store/message_file.h"
#include "store/message_types.h"
#include "store/office_lists.h"
#include "store/paths.h"
#include "store/user_directory.h"
#include "store/user_file.h"
#include "store/user_lock.h"
#include "tools/zcheck/check_text.h"
#include "tools/zcheck/office_repair.h"

namespace telvane::check {

namespace {

// The one id a user record may hold that gets no folder check: such a record is reported and left
// out of listedIds_.
constexpr std::uint16_t kNoUser = 0xFFFF;
// Both list files are read as records of one size.
static_assert(store::kTypeRecordSize == store::kUserRecordSize);

// The mode bits and group the office directory gives what is made inside it.
struct OfficeAccess {
  // Both values come from fstat on the opened program directory in CheckOffice.
  mode_t mode = 0;
  gid_t group = 0;

  // The bits every store entry must have: read and write for the owner (and search for a
  // folder), the directory's bits for the group and for others (files without the search bits),
  // and for folders its setgid bit, which passes the group on to what is made inside.
  mode_t Needed(bool isFolder) const {
    // Example: a directory of mode 02775 makes a folder need 0700 | 02075 = 02775 and a file need
    // 0600 | 0064 = 0664; bits beyond these are never asked for.
    if (isFolder) return S_IRWXU | (mode & (S_IRWXG | S_IRWXO | S_ISGID));
    return S_IRUSR | S_IWUSR | (mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH));
  }
  // The group only counts when the directory gives its group any access.
  bool GroupCounts() const { return (mode & S_IRWXG) != 0; }
};

// Names the set bits in a fixed order, joined by commas; for example, 0024 gives "group write,
// others read", and 0 gives an empty text.
std::string MissingBitsText(mode_t missing) {
  static constexpr std::array<std::pair<mode_t, const char*>, 10> kBits = {{
      {S_IRUSR, "owner read"}, {S_IWUSR, "owner write"}, {S_IXUSR, "owner search"},
      {S_IRGRP, "group read"}, {S_IWGRP, "group write"}, {S_IXGRP, "group search"},
      {S_IROTH, "others read"}, {S_IWOTH, "others write"}, {S_IXOTH, "others search"},
      {S_ISGID, "setgid"},
  }};
  std::string text;
  for (const auto& [bit, word] : kBits) {
    if ((missing & bit) == 0) continue;
    if (!text.empty()) text += ", ";
    text += word;
  }
  return text;
}

// Gives the number alone when the group database has no entry, or when the lookup fails, for
// instance with ERANGE when the 4096-byte buffer is too small.
std::string GroupText(gid_t group) {
  std::array<char, 4096> buffer{};
  struct group entry {};
  struct group* found = nullptr;
  std::string text = std::to_string(group);
  if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    text += " (";
    text += found->gr_name;
    text += ")";
  }
  return text;
}

std::string ModeText(mode_t mode) {
  std::array<char, 8> text{};
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type, so 0100664
  // prints as "0664".
  std::snprintf(text.data(), text.size(), "%04o", static_cast<unsigned>(mode & 07777));
  return text.data();
}

std::string IdText(std::uint16_t id) {
  std::array<char, 8> text{};
  // Uses the same four upper-case hex digits as the folder names: 0x2F prints as "002F".
  std::snprintf(text.data(), text.size(), "%04X", static_cast<unsigned>(id));
  return text.data();
}

// Only exactly 1 takes the singular, so 0 gives "0 hours".
std::string CountText(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Truncates to whole units: 30 hours of age stays "30 hours", and 50 hours becomes "2 days".
std::string AgeText(std::time_t seconds) {
  const std::time_t hours = seconds / 3600;
  if (hours < 48) return CountText(static_cast<std::size_t>(hours), "hour", "hours");
  return CountText(static_cast<std::size_t>(hours / 24), "day", "days");
}

// "a named pipe" and so on, for an entry that is not what its place calls for.
std::string KindText(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a folder";
  return "a file";
}

// These are the actions for findings that have no repair: the first where access was refused, the
// second where a listing ended early.
constexpr std::string_view kReadAdvice = "run zcheck as an account that may read the whole office";
constexpr std::string_view kListingAdvice = "run zcheck again; the file server may have failed";

constexpr std::string_view kLeaveOddEntry =
    "look at it and remove it by hand (zcheck never follows, opens or removes it)";

// Matches only the temporary names that are fixed; the generated ones are matched separately by
// store::IsTemporaryName at each call site.
bool IsFixedTemporaryName(std::string_view name, bool inUserFolder) {
  if (inUserFolder) return name == store::kUserFileTempName;
  return name == store::kUserDirectoryTemp || name == store::kMessageTypeTemp;
}

// Holds the open program directory and the report as it grows. listedIds_ and userFolders_ carry
// results from one step to the next, so the public methods must run in the order CheckOffice calls
// them, and Take is the last call.
class Checker {
 public:
  Checker(std::string programDir, std::time_t now, store::Folder program, OfficeAccess office)
      : program_(std::move(program)), office_(office), now_(now) {
    report_.programDir = std::move(programDir);
  }

  store::Status CheckUserDirectory();
  void CheckTypeFile();
  void CheckProgramDirectory();
  void CheckUserFolders();
  CheckReport Take();

 private:
  Finding& Add(std::string folder, std::string name, Problem problem, std::string what,
               Repair repair = Repair::None, std::string action = {});
  void CheckAccess(const std::string& folder, const std::string& name, const struct stat& info,
                   bool isFolder);
  // A list file of `length` bytes: a partial record at its end, and texts no one typed.
  void CheckListRecords(const std::string& file, std::size_t length,
                        const std::vector<std::string>& texts, std::string_view word,
                        std::string_view fix);
  void CheckTemporary(const std::string& folder, const std::string& name, const struct stat& info);
  void CheckLockFile(const std::string& folder, const std::string& name, const struct stat& info);
  void CheckUserFolder(const std::string& folderName, std::uint16_t id, bool listed);
  void CheckUserFile(const std::string& folderName, std::uint16_t id, const struct stat& info);
  // The entry's status without following a link; false (with a finding) when it cannot be had.
  bool StatIn(int folderFd, const std::string& folder, const std::string& name,
              struct stat& info);

  store::Folder program_;
  OfficeAccess office_;
  std::time_t now_;
  CheckReport report_;
  std::map<std::uint16_t, std::string> listedIds_;  // id -> the name of its first record
  std::map<std::uint16_t, struct stat> userFolders_;  // USER%04X entries, by id
};

// Returns a reference so that callers can fill in the repair data; it is valid only until the next
// Add, because push_back may move the vector's elements.
Finding& Checker::Add(std::string folder, std::string name, Problem problem, std::string what,
                      Repair repair, std::string action) {
  Finding finding;
  finding.folder = std::move(folder);
  finding.name = std::move(name);
  finding.problem = problem;
  finding.what = std::move(what);
  finding.repair = repair;
  finding.action = std::move(action);
  report_.findings.push_back(std::move(finding));
  return report_.findings.back();
}

bool Checker::StatIn(int folderFd, const std::string& folder, const std::string& name,
                     struct stat& info) {
  // AT_SYMLINK_NOFOLLOW makes a link report itself, which lets KindText name it instead of
  // whatever it points at.
  if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno == ENOENT) return false;  // gone since it was listed
  // Any error other than ENOENT, such as EACCES, becomes an Unreadable finding, and the caller
  // then skips the entry.
  Add(folder, name, Problem::Unreadable, "cannot be looked at: " + ErrorText(errno), Repair::None,
      std::string(kReadAdvice));
  return false;
}

// Reports only missing bits and a wrong group; extra bits are never reported. The group matters
// only when the directory grants its group some access.
void Checker::CheckAccess(const std::string& folder, const std::string& name,
                          const struct stat& info, bool isFolder) {
  const mode_t needed = office_.Needed(isFolder);
  const mode_t missing = needed & ~info.st_mode;
  // Example: a file of mode 0640 under a 02775 directory needs 0664, so it lacks 0024, and the
  // action offers 0664.
  const bool wrongGroup = office_.GroupCounts() && info.st_gid != office_.group;
  if (missing == 0 && !wrongGroup) return;

  std::string what = "mode " + ModeText(info.st_mode);
  if (missing != 0) what += " lacks " + MissingBitsText(missing);
  if (wrongGroup) {
    what += std::string(missing != 0 ? " and" : "") + " has the group " + GroupText(info.st_gid);
  }
  // The text shows the bits the entry needs, not the directory's own mode.
  what += "; the office directory gives " + ModeText(needed) +
          (office_.GroupCounts() ? " and the group " + GroupText(office_.group) : std::string());
  // Keeps every bit the entry has now and adds the missing ones; the repair recomputes this from
  // the mode at repair time, using finding.mode.
  const mode_t wanted = (info.st_mode & 07777) | missing;
  std::string action = "set mode " + ModeText(wanted);
  if (wrongGroup) action += " and the group " + GroupText(office_.group);
  Finding& finding = Add(folder, name, Problem::Access, std::move(what), Repair::SetAccess,
                         std::move(action));
  finding.mode = missing;
  finding.group = office_.group;
  finding.setGroup = wrongGroup;
  finding.isFolder = isFolder;
}

void Checker::CheckListRecords(const std::string& file, std::size_t length,
                               const std::vector<std::string>& texts, std::string_view word,
                               std::string_view fix) {
  // Both list files are measured in user-record units, which the static_assert keeps valid for the
  // type file too. Example: 70 bytes leaves rest 6, "the last 6 bytes".
  if (const std::size_t rest = length % store::kUserRecordSize; rest != 0) {
    Add("", file, Problem::ListLength,
        std::to_string(length) + " bytes are not whole 32-byte records: the programs ignore " +
            "the last " + CountText(rest, "byte", "bytes"),
        Repair::None, "the next save of that list in zsetup writes whole records");
  }
  for (std::size_t n = 0; n < texts.size(); ++n) {
    const std::string& text = texts[n];
    const std::string where = std::string(word) + " in record " + std::to_string(n + 1);
    // A text of only spaces, or of none, counts as an empty name; record numbers are counted from
    // 1.
    if (text.find_first_not_of(' ') == std::string::npos) {
      Add("", file, Problem::BadName, where + " has an empty name", Repair::None,
          std::string(fix));
    } else if (const std::size_t bad = FirstUntypedByte(text); bad != std::string::npos) {
      Add("", file, Problem::BadName,
          where + ", " + QuotedName(text) + ", holds a character no one types after " +
              QuotedName(text.substr(0, bad)),
          Repair::None, std::string(fix));
    }
  }
}

// A failure to open or read is returned, not reported, and CheckOffice then gives up. fstat on the
// open handle checks the access of the very file that was read; if fstat fails, the access check
// is skipped.
store::Status Checker::CheckUserDirectory() {
  const std::string file(store::kUserDirectoryFile);
  auto opened = store::OpenFileIn(program_, file, O_RDONLY);
  if (!opened) return opened.error();
  auto bytes = store::ReadOpenFile(opened->get(), program_.PathOf(file), store::kMaxListFileBytes);
  if (!bytes) return bytes.error();
  struct stat info {};
  if (::fstat(opened->get(), &info) == 0) CheckAccess("", file, info, false);

  // Every parsed record counts toward users, including records with bad names or ids.
  const std::vector<store::UserEntry> users = store::ParseUserDirectory(*bytes);
  std::vector<std::string> names;
  names.reserve(users.size());
  for (const store::UserEntry& user : users) names.push_back(user.name);
  CheckListRecords(file, bytes->size(), names, "user", "give the user a proper name in zsetup");
  report_.counts.users = users.size();
  for (std::size_t n = 0; n < users.size(); ++n) {
    const std::uint16_t id = users[n].id;
    const std::string who =
        "user " + QuotedName(users[n].name) + " (record " + std::to_string(n + 1) + ")";
    // A record with id FFFF is not entered in listedIds_, so no folder is expected for it.
    if (id == kNoUser) {
      Add("", file, Problem::ReservedId,
          who + " has the id FFFF, which the client takes for no user: nobody can send to it",
          Repair::None, "add the user again in zsetup, then delete this record");
      continue;
    }
    // emplace keeps the first holder of an id. With three users on one id, two findings result,
    // each naming the first.
    const auto [first, isNew] = listedIds_.emplace(id, who);
    if (!isNew) {
      Add("", file, Problem::DuplicateId,
          first->second + " and " + who + " both have the id " + IdText(id) +
              " and share the folder " + store::UserFolderName(id),
          Repair::None,
          "deleting either user in zsetup removes the shared folder with the messages of both: "
          "let both read their messages first");
    }
  }
  return {};
}

// Unlike the user directory, every failure here becomes a finding and the check goes on.
void Checker::CheckTypeFile() {
  const std::string file(store::kMessageTypeFile);
  auto opened = store::OpenFileIn(program_, file, O_RDONLY);
  if (!opened) {
    // Missing is an empty type list; what is not a regular file is found with the listing.
    const int code = opened.error().code;
    if (code != ENOENT && code != ELOOP && code != store::kNotARegularFile && code != EISDIR) {
      Add("", file, Problem::Unreadable, "cannot be read: " + ErrorText(code), Repair::None,
          std::string(kReadAdvice));
    }
    return;
  }
  auto bytes = store::ReadOpenFile(opened->get(), program_.PathOf(file), store::kMaxListFileBytes);
  // A file that opened but cannot be read is reported, and its records are not checked.
  if (!bytes) {
    Add("", file, Problem::Unreadable, "cannot be read: " + ErrorText(bytes.error().code),
        Repair::None, std::string(kReadAdvice));
    return;
  }
  struct stat info {};
  if (::fstat(opened->get(), &info) == 0) CheckAccess("", file, info, false);
  CheckListRecords(file, bytes->size(), store::ParseMessageTypes(*bytes), "message type",
                   "change the message type in zsetup");
}

void Checker::CheckLockFile(const std::string& folder, const std::string& name,
                            const struct stat& info) {
  if (!S_ISREG(info.st_mode)) {
    Add(folder, name, Problem::NotRegular,
        KindText(info.st_mode) + " where a lock file belongs: nobody can take the lock, so " +
            (folder.empty() ? "no list can be saved" : "no reading can end"),
        Repair::None, std::string(kLeaveOddEntry));
    return;
  }
  CheckAccess(folder, name, info, false);
}

void Checker::CheckTemporary(const std::string& folder, const std::string& name,
                             const struct stat& info) {
  if (!S_ISREG(info.st_mode)) {
    Add(folder, name, Problem::NotRegular,
        KindText(info.st_mode) + " under the name of a temporary file", Repair::None,
        std::string(kLeaveOddEntry));
    return;
  }
  // A modification time in the future gives a negative age, which counts as busy, just as a fresh
  // file does.
  const std::time_t age = now_ - info.st_mtime;
  if (age <= kStaleTemporaryAge) {
    ++report_.counts.busyTemporaries;  // a writer may be at work on it
    return;
  }
  Add(folder, name, Problem::LeftoverTemporary,
      "temporary file left by a writer that stopped, unchanged for " + AgeText(age),
      Repair::RemoveTemporary, "remove it");
}

// Only user-folder names, the office lock, temporary names and the two list files are looked at;
// every other entry is skipped without an fstatat.
void Checker::CheckProgramDirectory() {
  const store::Status listed = store::ForEachEntry(program_, [&](const dirent& entry) {
    const std::string name = entry.d_name;
    std::uint16_t id = 0;
    // Any well-formed USER%04X name counts here, whether listed or not; listed or orphan is
    // decided later in CheckUserFolders.
    const bool userFolder = UserIdOfFolderName(name, id);
    const bool lock = name == store::kOfficeLockFile;
    const bool temporary = IsFixedTemporaryName(name, false) || store::IsTemporaryName(name);
    const bool listFile = name == store::kUserDirectoryFile || name == store::kMessageTypeFile;
    if (!userFolder && !lock && !temporary && !listFile) return;
    struct stat info {};
    // An entry that vanished or could not be looked at is skipped; the second case already has its
    // finding.
    if (!StatIn(program_.fd(), "", name, info)) return;
    if (userFolder) {
      if (S_ISDIR(info.st_mode)) {
        // Folders are only recorded here; their contents are read in CheckUserFolders.
        userFolders_.emplace(id, info);
      } else {
        // listedIds_ is already filled because CheckUserDirectory ran first, so the text can name
        // the user.
        const auto owner = listedIds_.find(id);
        Add("", name, Problem::NotRegular,
            KindText(info.st_mode) + " where " +
                (owner == listedIds_.end() ? std::string("a user folder")
                                           : "the folder of " + owner->second) +
                " belongs; the programs refuse it",
            Repair::None, std::string(kLeaveOddEntry));
      }
    } else if (lock) {
      CheckLockFile("", name, info);
    } else if (temporary) {
      CheckTemporary("", name, info);
    } else if (!S_ISREG(info.st_mode)) {
      Add("", name, Problem::NotRegular,
          KindText(info.st_mode) + " where a list file belongs; the programs refuse it",
          Repair::None, std::string(kLeaveOddEntry));
    }
  });
  if (!listed) {
    // The empty name makes this finding's relative path empty: it stands for the program directory
    // itself.
    Add("", "", Problem::Unreadable,
        "the listing stopped: " + ErrorText(listed.error().code) + "; the check is incomplete",
        Repair::None, std::string(kListingAdvice));
  }
}

// Listed ids are handled first, then folders whose id no record lists.
void Checker::CheckUserFolders() {
  for (const auto& [id, who] : listedIds_) {
    const std::string name = store::UserFolderName(id);
    if (userFolders_.contains(id)) {
      CheckUserFolder(name, id, true);
      continue;
    }
    struct stat info {};
    // An entry under the name that is no folder already got a NotRegular finding from the listing,
    // so MissingFolder is recorded only when fstatat fails.
    if (::fstatat(program_.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) continue;
    Finding& finding = Add("", name, Problem::MissingFolder, "no folder for " + who,
                           Repair::CreateFolder, "create the folder with an empty user file");
    finding.userId = id;
  }
  // This also covers a folder named for FFFF, since that id is never entered in listedIds_.
  for (const auto& [id, info] : userFolders_) {
    if (!listedIds_.contains(id)) CheckUserFolder(store::UserFolderName(id), id, false);
  }
}

void Checker::CheckUserFolder(const std::string& folderName, std::uint16_t id, bool listed) {
  // at() throws when the id is absent, but both callers pass only ids found in userFolders_.
  CheckAccess("", folderName, userFolders_.at(id), true);
  auto folder = program_.OpenSub(folderName);
  if (!folder) {
    Add("", folderName, Problem::Unreadable,
        "cannot be opened: " + ErrorText(folder.error().code), Repair::None,
        std::string(kReadAdvice));
    return;
  }
  // fresh counts the message files; kept adds up the whole records of the user file.
  std::size_t fresh = 0;
  std::size_t kept = 0;
  bool userFile = false;
  const store::Status status = store::ForEachEntry(*folder, [&](const dirent& entry) {
    const std::string name = entry.d_name;
    if (name == "." || name == "..") return;
    const bool message = store::IsMessageFileName(name);
    const bool isUserFile = name == store::kUserFileName;
    const bool lock = name == store::kUserLockName;
    const bool temporary = IsFixedTemporaryName(name, true) || store::IsTemporaryName(name);
    // Of other names only subfolders matter: zsetup removes every other entry with the folder
    // of a deleted user, but not a subfolder, and then not the folder either.
    const bool other = !message && !isUserFile && !lock && !temporary;
    // d_type saves an fstatat for plain files with other names; DT_UNKNOWN is still looked at,
    // because some file systems do not fill in d_type.
    if (other && entry.d_type != DT_DIR && entry.d_type != DT_UNKNOWN) return;
    struct stat info {};
    if (!StatIn(folder->fd(), folderName, name, info)) return;
    userFile |= isUserFile;  // whatever it is: what is not a regular file has a finding below
    if (other) {
      if (S_ISDIR(info.st_mode)) {
        Add(folderName, name, Problem::NotRegular,
            "a folder in a user folder: zsetup cannot remove the user folder when the user is "
            "deleted",
            Repair::None, "look at it and move it out by hand");
      }
    } else if (lock) {
      CheckLockFile(folderName, name, info);
    } else if (temporary) {
      CheckTemporary(folderName, name, info);
    } else if (!S_ISREG(info.st_mode)) {
      Add(folderName, name, Problem::NotRegular,
          KindText(info.st_mode) + (message ? " where a message file belongs; the programs do "
                                              "not take it for a message"
                                            : " where the user file belongs; the programs "
                                              "refuse it"),
          Repair::None, std::string(kLeaveOddEntry));
    } else if (message) {
      ++fresh;
      CheckAccess(folderName, name, info, false);
      // Example: a 300-byte message file has its missing bytes read as empty fields, while a
      // 600-byte one is read only to byte 512.
      if (info.st_size != static_cast<off_t>(store::kMessageRecordSize)) {
        Add(folderName, name, Problem::MessageSize,
            "message file of " + CountText(static_cast<std::size_t>(info.st_size), "byte", "bytes") +
                ", not 512: its reader sees " +
                (info.st_size < static_cast<off_t>(store::kMessageRecordSize)
                     ? "the missing bytes as empty fields"
                     : "only the first 512 bytes"),
            Repair::None, "the message stays for its reader");
      }
    } else {
      CheckUserFile(folderName, id, info);
      // The count is taken from the size alone, since no record of the user file is read.
      kept += store::KeptRecordCount(static_cast<std::uint64_t>(info.st_size));
    }
  });
  if (!status) {
    Add("", folderName, Problem::Unreadable,
        "the listing stopped: " + ErrorText(status.error().code) + "; the check is incomplete",
        Repair::None, std::string(kListingAdvice));
  }

  // Only listed folders add to the office counts; an orphan's messages appear only in its own
  // finding's text.
  if (listed) {
    report_.counts.newMessages += fresh;
    report_.counts.keptMessages += kept;
    if (!userFile) {
      Finding& finding = Add(folderName, std::string(store::kUserFileName),
                             Problem::MissingUserFile, "no user file for " + listedIds_.at(id),
                             Repair::CreateUserFile, "create an empty user file (no password)");
      finding.userId = id;
    }
    return;
  }
  // An orphan folder never gets a MissingUserFile finding, whatever it holds.
  Add("", folderName, Problem::OrphanFolder,
      "folder of no listed user, holding " + CountText(fresh, "new message", "new messages") +
          " and " + CountText(kept, "kept message", "kept messages"),
      Repair::None,
      "zsetup never gives its id to a new user; save or move its messages, then remove it by "
      "hand");
}

// The checks work from the size alone. Example: 620 bytes is 8 + 512 + 100, so the last 100 bytes
// are to be cut; 5 bytes is too short for the header and gets CompleteHeader instead.
void Checker::CheckUserFile(const std::string& folderName, std::uint16_t id,
                            const struct stat& info) {
  const std::string name(store::kUserFileName);
  CheckAccess(folderName, name, info, false);
  const auto length = static_cast<std::uint64_t>(info.st_size);
  if (length < store::kUserHeaderSize) {
    Add(folderName, name, Problem::UserFileLength,
        CountText(length, "byte", "bytes") + ": shorter than the 8-byte header",
        Repair::CompleteHeader,
        "complete the header as the programs read it (the password stays as it is)")
        .userId = id;
    return;
  }
  const std::uint64_t partial = (length - store::kUserHeaderSize) % store::kMessageRecordSize;
  if (partial == 0) return;
  Add(folderName, name, Problem::UserFileLength,
      std::to_string(length) + " bytes are not the 8-byte header and whole 512-byte records: " +
          "the programs ignore the last " + CountText(partial, "byte", "bytes"),
      Repair::CutPartialRecord,
      "move the last " + CountText(partial, "byte", "bytes") + " into " + DamagedFileName(1) +
          " beside it")
      .userId = id;
}

CheckReport Checker::Take() {
  // A stable sort keeps equal findings, such as several DuplicateId findings on ZELK.DAT, in the
  // order they were found. The empty folder sorts first, so findings for the program directory
  // come ahead of those for user folders.
  std::stable_sort(report_.findings.begin(), report_.findings.end(),
                   [](const Finding& a, const Finding& b) {
                     return std::tie(a.folder, a.name, a.problem) <
                            std::tie(b.folder, b.name, b.problem);
                   });
  // The report is moved out, which leaves the Checker with nothing further to give.
  return std::move(report_);
}

}  // namespace

std::string_view ProblemCode(Problem problem) {
  switch (problem) {
    case Problem::Unreadable: return "unreadable";
    case Problem::NotRegular: return "not-regular";
    case Problem::OrphanFolder: return "orphan-folder";
    case Problem::MissingFolder: return "missing-folder";
    case Problem::MissingUserFile: return "missing-user-file";
    case Problem::UserFileLength: return "user-file-length";
    case Problem::LeftoverTemporary: return "leftover-temporary";
    case Problem::MessageSize: return "message-size";
    case Problem::ListLength: return "list-length";
    case Problem::DuplicateId: return "duplicate-id";
    case Problem::ReservedId: return "reserved-id";
    case Problem::BadName: return "bad-name";
    case Problem::Access: return "access";
  }
  // Reached only for a value outside the listed enumerators.
  return "unknown";
}

std::string Finding::RelativePath() const {
  if (folder.empty()) return name;
  if (name.empty()) return folder;
  // Example: folder "USER0002" and name "USER" give "USER0002/USER" when the separator is "/".
  return folder + store::kSeparator + name;
}

bool UserIdOfFolderName(std::string_view name, std::uint16_t& id) {
  constexpr std::string_view kPrefix = "USER";
  // Exactly eight characters, so that "USER2F" and "USER0002F" are rejected.
  if (name.size() != kPrefix.size() + 4 || !name.starts_with(kPrefix)) return false;
  unsigned value = 0;
  for (const char c : name.substr(kPrefix.size())) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    // Lower-case digits give -1 and are rejected, so "USER002f" is not a user folder.
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  // Four hex digits are at most 0xFFFF, so the cast keeps the whole value: "USER002F" gives 47.
  id = static_cast<std::uint16_t>(value);
  return true;
}

store::Result<CheckReport> CheckOffice(std::string_view programDir, std::time_t now) {
  // The program directory may be reached through a link (a share mounted elsewhere).
  auto program = store::Folder::Open(std::string(programDir), store::Folder::Links::Follow);
  if (!program) return program.error();
  struct stat info {};
  // Taking the mode and group through the opened handle makes them describe the directory that is
  // actually checked, even when it was reached through a link.
  if (::fstat(program->fd(), &info) != 0) return store::LastError(program->path());

  Checker checker(std::string(programDir), now, std::move(*program),
                  OfficeAccess{info.st_mode, info.st_gid});
  // Only this step can end the check early; the steps after it only add findings.
  if (store::Status users = checker.CheckUserDirectory(); !users) return users.error();
  checker.CheckTypeFile();
  checker.CheckProgramDirectory();
  checker.CheckUserFolders();
  return checker.Take();
}

}  // namespace telvane::check
