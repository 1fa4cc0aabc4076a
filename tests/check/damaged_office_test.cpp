// A table of damaged offices, one kind of damage each: the report lines and exit code of a check,
// the exit code of a repair, what a check finds after the repair, and that the repair loses no
// message (every message file's bytes, every whole kept record and every password are the same
// before and after).
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/check/check_fixture.h"
#include "tests/support/watchdog.h"

namespace telvane::check::testing {
namespace {

namespace fs = std::filesystem;

// One row of the table. damage changes the fresh demo office, and lines are the expected finding
// lines of the first check. checkExit and repairExit are the exit codes of that check and of the
// repair, and after says what the check after the repair must show.
struct DamageCase {
  const char* name;
  // Naming class DamagedOffice inside the parameter type declares it here, before its definition
  // below, so a row can take the fixture by reference.
  std::function<void(class DamagedOffice&)> damage;
  // "{dir}" stands for the program directory, "{group}" for the office directory's group.
  std::vector<std::string> lines;
  // In the table, 0 marks a check with no findings. Rows whose findings are left to the
  // administrator expect 1 from the repair, and the row whose office lock is a pipe expects 2.
  int checkExit = 1;
  int repairExit = 0;
  // After the repair a check finds nothing, or the same as before.
  enum After { Clean, Same } after = Clean;
  // Runs last, after the check that follows the repair, so it sees the repaired office.
  std::function<void(class DamagedOffice&)> afterRepair;  // further checks, may be empty
};

// The using declarations make the fixture's protected helpers public, since the lambdas in kCases
// sit outside the class and could not call them otherwise.
class DamagedOffice : public CheckTest, public ::testing::WithParamInterface<DamageCase> {
 public:
  using CheckTest::Append;
  using CheckTest::MakeOld;
  using CheckTest::Patch;
  using CheckTest::Path;

  // A named pipe stands where a store file belongs; its mode is still cut by the process umask.
  void MakeFifo(const std::string& relative) {
    ASSERT_EQ(::mkfifo(Path(relative).c_str(), 0660), 0) << relative;
  }
  // The link holds target as given, so a relative target resolves from the link's own folder:
  // ../USER0002/00000001.MSG placed in USER0001 points at user 2's message.
  void MakeLink(const std::string& target, const std::string& relative) {
    ASSERT_EQ(::symlink(target.c_str(), Path(relative).c_str()), 0) << relative;
  }
  // remove_all takes a folder with everything in it, as the cases that delete whole user folders
  // need.
  void Remove(const std::string& relative) { fs::remove_all(Path(relative)); }
  // Writes three bytes and then backdates the file; age 0 leaves it as new as the test's now.
  void Touch(const std::string& relative, std::time_t age) {
    WriteBytes(Path(relative), {1, 2, 3});
    MakeOld(relative, age);
  }
  // Gives the program directory the mode of a shared office and every store entry in it what
  // the directory gives: folders 2770, files 0660.
  void ShareOffice() {
    // Setgid on a folder makes entries created in it take the folder's group, which is what a
    // shared office relies on.
    ASSERT_EQ(::chmod(dir().c_str(), 02770), 0);
    for (const auto& entry : fs::recursive_directory_iterator(dir())) {
      ASSERT_EQ(::chmod(entry.path().c_str(), entry.is_directory() ? 02770 : 0660), 0);
    }
  }
  void Chmod(const std::string& relative, mode_t mode) {
    ASSERT_EQ(::chmod(Path(relative).c_str(), mode), 0) << relative;
  }
  std::vector<std::uint8_t> Bytes(const std::string& relative) { return ReadBytes(Path(relative)); }
  void WriteBytesFor(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(Path(relative), bytes);
  }

  // The group as the findings print it: the numeric id, then the name in parentheses when the
  // group database knows the id.
  std::string GroupText() const {
    struct stat info {};
    ::stat(dir().c_str(), &info);
    std::string text = std::to_string(info.st_gid);
    if (const struct group* found = ::getgrgid(info.st_gid)) text += std::string(" (") + found->gr_name + ")";
    return text;
  }
  std::vector<std::string> Expected(const std::vector<std::string>& lines) const {
    std::vector<std::string> expected;
    for (std::string line : lines) {
      for (std::size_t at; (at = line.find("{group}")) != std::string::npos;) {
        // 7 is the length of "{group}"; the loop replaces every occurrence, since one line may
        // hold it more than once.
        line.replace(at, 7, GroupText());
      }
      expected.push_back(line);
    }
    return expected;
  }
};

// The middle of each name-garbage finding, shared by the two such lines below.
const std::string kGarbageAfter = "holds a character no one types after";

// Each row is run by the one parameterised test at the end, and its name becomes the test's
// suffix, so it must stay a valid identifier.
const DamageCase kCases[] = {
    {"Clean", [](DamagedOffice&) {}, {}, 0, 0, DamageCase::Clean, {}},

    {"OrphanFolder",
     [](DamagedOffice& o) { fs::copy(o.Path("USER0002"), o.Path("USER0009")); },
     {"{dir}USER0009: folder of no listed user, holding 1 new message and 1 kept message; left "
      "to the administrator: zsetup never gives its id to a new user; save or move its "
      "messages, then remove it by hand"},
     1, 1, DamageCase::Same, {}},

    {"MissingFolder", [](DamagedOffice& o) { o.Remove("USER0003"); },
     {"{dir}USER0003: no folder for user \"Carol Diaz\" (record 2); repair: create the folder "
      "with an empty user file"},
     1, 0, DamageCase::Clean,
     [](DamagedOffice& o) {
       // The created user file is the eight zero bytes of the no-password header, holding no kept
       // records.
       EXPECT_EQ(o.Bytes("USER0003/USER"), std::vector<std::uint8_t>(8, 0));
     }},

    {"MissingUserFile", [](DamagedOffice& o) { o.Remove("USER0004/USER"); },
     {"{dir}USER0004/USER: no user file for user \"Dan Evans\" (record 3); repair: create an "
      "empty user file (no password)"},
     1, 0, DamageCase::Clean,
     [](DamagedOffice& o) {
       EXPECT_EQ(o.Bytes("USER0004/USER"), std::vector<std::uint8_t>(8, 0));
     }},

    {"PartialRecord", [](DamagedOffice& o) { o.Append("USER0001/USER", 300, 0xAB); },
     {"{dir}USER0001/USER: 1332 bytes are not the 8-byte header and whole 512-byte records: "
      "the programs ignore the last 300 bytes; repair: move the last 300 bytes into "
      "USER.damaged beside it"},
     1, 0, DamageCase::Clean,
     [](DamagedOffice& o) {
       // User 1 keeps 2 records, so the file is cut back to 8 + 2 * 512 = 1032 bytes; with the 300
       // appended bytes it was the 1332 the finding names.
       EXPECT_EQ(o.Bytes("USER0001/USER").size(), 8u + 2 * 512);
       EXPECT_EQ(o.Bytes("USER0001/USER.damaged"), std::vector<std::uint8_t>(300, 0xAB));
     }},

    // The stored header "PW" (scrambled: byte i XOR i) and nothing after it.
    {"ShortHeader", [](DamagedOffice& o) { o.WriteBytesFor("USER0005/USER", {'P', 'W' ^ 1, 2}); },
     {"{dir}USER0005/USER: 3 bytes: shorter than the 8-byte header; repair: complete the header "
      "as the programs read it (the password stays as it is)"},
     1, 0, DamageCase::Clean,
     [](DamagedOffice& o) { EXPECT_EQ(o.Bytes("USER0005/USER").size(), 8u); }},

    {"LeftoverTemporaries",
     [](DamagedOffice& o) {
       // Six temporaries, in the program directory and in two user folders, are backdated three
       // days so the check counts them as left behind.
       for (const char* name : {"ZELKDAT.NEW", "ZMSGDAT.NEW", ".ZELKDAT.NEW-1f-2e.tmp",
                                "USER0001/USER.NEW", "USER0001/.msg-1a-2b.tmp",
                                "USER0002/.USER.NEW-3c-4d.tmp"}) {
         o.Touch(name, kThreeDays);
       }
       o.Touch("USER0002/.msg-5-6.tmp", 3600);  // a sender at work: not a finding
     },
     {"{dir}.ZELKDAT.NEW-1f-2e.tmp: temporary file left by a writer that stopped, unchanged "
      "for 3 days; repair: remove it",
      "{dir}ZELKDAT.NEW: temporary file left by a writer that stopped, unchanged for 3 days; "
      "repair: remove it",
      "{dir}ZMSGDAT.NEW: temporary file left by a writer that stopped, unchanged for 3 days; "
      "repair: remove it",
      "{dir}USER0001/.msg-1a-2b.tmp: temporary file left by a writer that stopped, unchanged "
      "for 3 days; repair: remove it",
      "{dir}USER0001/USER.NEW: temporary file left by a writer that stopped, unchanged for 3 "
      "days; repair: remove it",
      "{dir}USER0002/.USER.NEW-3c-4d.tmp: temporary file left by a writer that stopped, "
      "unchanged for 3 days; repair: remove it"},
     1, 0, DamageCase::Clean,
     [](DamagedOffice& o) {
       // The repair removes the six old ones but leaves the one changed an hour ago.
       for (const char* name : {"ZELKDAT.NEW", "ZMSGDAT.NEW", ".ZELKDAT.NEW-1f-2e.tmp",
                                "USER0001/USER.NEW", "USER0001/.msg-1a-2b.tmp",
                                "USER0002/.USER.NEW-3c-4d.tmp"}) {
         EXPECT_FALSE(fs::exists(o.Path(name))) << name;
       }
       EXPECT_TRUE(fs::exists(o.Path("USER0002/.msg-5-6.tmp")));
     }},

    {"MessageSize",
     [](DamagedOffice& o) {
       // One message is cut to 100 bytes and another grown by 88 zero bytes to 512 + 88 = 600,
       // giving one too short and one too long.
       fs::resize_file(o.Path("USER0001/00000002.MSG"), 100);
       o.Append("USER0002/00000001.MSG", 88, 0);
     },
     {"{dir}USER0001/00000002.MSG: message file of 100 bytes, not 512: its reader sees the "
      "missing bytes as empty fields; left to the administrator: the message stays for its "
      "reader",
      "{dir}USER0002/00000001.MSG: message file of 600 bytes, not 512: its reader sees only the "
      "first 512 bytes; left to the administrator: the message stays for its reader"},
     1, 1, DamageCase::Same, {}},

    // Eve Foster (record 4) takes Bob Adams' id 2; her own folder is gone.
    {"DuplicateId",
     [](DamagedOffice& o) {
       // User records are 32 bytes and record n starts at (n - 1) * 32. The id is the two bytes at
       // 30, low byte first, so {2, 0} reads as 0002 in Eve Foster's record 4.
       o.Patch("ZELK.DAT", 3 * 32 + 30, {2, 0});
       // With no listed user left on id 5, her old folder would also be reported, as in
       // OrphanFolder; removing it keeps this row to one kind of damage.
       o.Remove("USER0005");
     },
     {"{dir}ZELK.DAT: user \"Bob Adams\" (record 1) and user \"Eve Foster\" (record 4) both "
      "have the id 0002 and share the folder USER0002; left to the administrator: deleting "
      "either user in zsetup removes the shared folder with the messages of both: let both "
      "read their messages first"},
     1, 1, DamageCase::Same, {}},

    {"ReservedId",
     [](DamagedOffice& o) {
       // Record 3, Dan Evans, gets id FFFF, and his folder USER0004 is removed for the same reason
       // as in DuplicateId.
       o.Patch("ZELK.DAT", 2 * 32 + 30, {0xFF, 0xFF});
       o.Remove("USER0004");
     },
     {"{dir}ZELK.DAT: user \"Dan Evans\" (record 3) has the id FFFF, which the client takes "
      "for no user: nobody can send to it; left to the administrator: add the user again in "
      "zsetup, then delete this record"},
     1, 1, DamageCase::Same, {}},

    // Ann Lee (record 5) gets two control bytes after her name, Carol Diaz (record 2) a name
    // of blanks, and the type "Will Call Again" (record 2) an escape after it.
    {"NameGarbage",
     [](DamagedOffice& o) {
       // Byte 7 of record 5 is just past the seven letters of "Ann Lee", so the two bytes follow
       // her name.
       o.Patch("ZELK.DAT", 4 * 32 + 7, {0x01, 0x7F});
       // 28 blanks from the start of record 2 blank its name text, which the check reports as
       // empty.
       o.Patch("ZELK.DAT", 1 * 32, std::vector<std::uint8_t>(28, ' '));
       // Byte 15 of message type record 2 follows the fifteen characters of "Will Call Again".
       o.Patch("ZMSGTYPE.DAT", 1 * 32 + 15, {0x1B});
     },
     {"{dir}ZELK.DAT: user in record 2 has an empty name; left to the administrator: give the "
      "user a proper name in zsetup",
      "{dir}ZELK.DAT: user in record 5, \"Ann Lee\\x01\\x7F\", " + kGarbageAfter +
          " \"Ann Lee\"; left to the administrator: give the user a proper name in zsetup",
      "{dir}ZMSGTYPE.DAT: message type in record 2, \"Will Call Again\\x1B\", " +
          kGarbageAfter +
          " \"Will Call Again\"; left to the administrator: change the message type in zsetup"},
     1, 1, DamageCase::Same, {}},

    {"ListLength", [](DamagedOffice& o) { o.Append("ZELK.DAT", 4, 'x'); },
     {"{dir}ZELK.DAT: 164 bytes are not whole 32-byte records: the programs ignore the last 4 "
      "bytes; left to the administrator: the next save of that list in zsetup writes whole "
      "records"},
     1, 1, DamageCase::Same, {}},

    {"Access",
     [](DamagedOffice& o) {
       // The office and every entry get the shared modes first, so only the four entries changed
       // below differ from what the directory gives.
       o.ShareOffice();
       o.Chmod("USER0001", 0700);
       o.Chmod("ZELK.DAT", 0644);
       o.Chmod("USER0001/00000001.MSG", 0600);
       o.Chmod("USER0002/USER", 0640);
     },
     {"{dir}USER0001: mode 0700 lacks group read, group write, group search, setgid; the "
      "office directory gives 2770 and the group {group}; repair: set mode 2770",
      "{dir}ZELK.DAT: mode 0644 lacks group write; the office directory gives 0660 and the "
      "group {group}; repair: set mode 0664",
      "{dir}USER0001/00000001.MSG: mode 0600 lacks group read, group write; the office "
      "directory gives 0660 and the group {group}; repair: set mode 0660",
      "{dir}USER0002/USER: mode 0640 lacks group write; the office directory gives 0660 and "
      "the group {group}; repair: set mode 0660"},
     1, 0, DamageCase::Clean,
     [](DamagedOffice& o) {
       struct stat info {};
       ASSERT_EQ(::stat(o.Path("USER0001").c_str(), &info), 0);
       // Masking with 07777 keeps the permission and setgid bits and drops the file type bits of
       // st_mode.
       EXPECT_EQ(info.st_mode & 07777, 02770u);
     }},

    // Links, pipes, a file and a folder where store entries belong. Nothing may be followed or
    // opened: a pipe opened for reading would wait for a writer for ever.
    {"NotRegular",
     [](DamagedOffice& o) {
       // A link from user 1's folder to a real message of user 2, under a message file name.
       o.MakeLink("../USER0002/00000001.MSG", "USER0001/00000009.MSG");
       ASSERT_EQ(::mkdir(o.Path("USER0001/old").c_str(), 0700), 0);
       o.MakeFifo("USER0002/00000007.MSG");
       o.MakeFifo("USER0002/.msg-1-2.tmp");
       // The user file is removed first because symlink fails when the name is taken; the same
       // holds for ZMSGTYPE.DAT below.
       o.Remove("USER0003/USER");
       o.MakeLink("/etc/passwd", "USER0003/USER");
       o.MakeFifo("USER0004/USER.LCK");
       o.Remove("USER0005");
       o.MakeLink("USER0002", "USER0005");
       // Touch with age 0 makes a plain file named USER0006 where only a user folder belongs.
       o.Touch("USER0006", 0);
       o.MakeFifo("ZELK.LCK");
       o.Remove("ZMSGTYPE.DAT");
       o.MakeLink("ZELK.DAT", "ZMSGTYPE.DAT");
     },
     {"{dir}USER0005: a symbolic link where the folder of user \"Eve Foster\" (record 4) "
      "belongs; the programs refuse it; left to the administrator: look at it and remove it by "
      "hand (zcheck never follows, opens or removes it)",
      "{dir}USER0006: a file where a user folder belongs; the programs refuse it; left to the "
      "administrator: look at it and remove it by hand (zcheck never follows, opens or removes "
      "it)",
      "{dir}ZELK.LCK: a named pipe where a lock file belongs: nobody can take the lock, so no "
      "list can be saved; left to the administrator: look at it and remove it by hand (zcheck "
      "never follows, opens or removes it)",
      "{dir}ZMSGTYPE.DAT: a symbolic link where a list file belongs; the programs refuse it; "
      "left to the administrator: look at it and remove it by hand (zcheck never follows, "
      "opens or removes it)",
      "{dir}USER0001/00000009.MSG: a symbolic link where a message file belongs; the programs "
      "do not take it for a message; left to the administrator: look at it and remove it by "
      "hand (zcheck never follows, opens or removes it)",
      "{dir}USER0001/old: a folder in a user folder: zsetup cannot remove the user folder when "
      "the user is deleted; left to the administrator: look at it and move it out by hand",
      "{dir}USER0002/.msg-1-2.tmp: a named pipe under the name of a temporary file; left to "
      "the administrator: look at it and remove it by hand (zcheck never follows, opens or "
      "removes it)",
      "{dir}USER0002/00000007.MSG: a named pipe where a message file belongs; the programs do "
      "not take it for a message; left to the administrator: look at it and remove it by hand "
      "(zcheck never follows, opens or removes it)",
      "{dir}USER0003/USER: a symbolic link where the user file belongs; the programs refuse "
      "it; left to the administrator: look at it and remove it by hand (zcheck never follows, "
      "opens or removes it)",
      "{dir}USER0004/USER.LCK: a named pipe where a lock file belongs: nobody can take the "
      "lock, so no reading can end; left to the administrator: look at it and remove it by "
      "hand (zcheck never follows, opens or removes it)"},
     1, 2, DamageCase::Same, {}},  // no office lock through a pipe: nothing is repaired
};

// The damage is applied and a plain check must give the row's exit code and lines. A repair must
// then leave every message, kept record and password as it was, and a second check shows whether
// the repair cleared the findings.
TEST_P(DamagedOffice, ReportsEachFindingAndRepairsWithoutLosingAMessage) {
  const DamageCase& c = GetParam();
  c.damage(*this);
  const test::Watchdog watchdog(20);

  EXPECT_EQ(Run({}), c.checkExit) << output_.out << output_.err;
  EXPECT_EQ(FindingLines(), Expected(c.lines));

  // Messages reads only regular files that are not links, so the links and pipes of NotRegular are
  // never opened here.
  const OfficeMessages before = Messages();
  EXPECT_EQ(Run({"--repair"}), c.repairExit) << output_.out << output_.err;
  const OfficeMessages after = Messages();
  // Counts are compared before the whole snapshots, so a lost file or record shows as a plain
  // difference in numbers.
  EXPECT_EQ(after.messageFiles.size(), before.messageFiles.size());
  EXPECT_EQ(after.KeptCount(), before.KeptCount());
  EXPECT_EQ(after, before) << "a repair changed a message, a kept record or a password";

  // For a Clean row the second check must exit 0 with no lines; for a Same row it must repeat the
  // first check's exit code and lines.
  const bool same = c.after == DamageCase::Same;
  EXPECT_EQ(Run({}), same ? c.checkExit : 0);
  EXPECT_EQ(FindingLines(), same ? Expected(c.lines) : std::vector<std::string>{});
  if (c.afterRepair) c.afterRepair(*this);
}

// Test names end in the row's name, for example
// Cases/DamagedOffice.ReportsEachFindingAndRepairsWithoutLosingAMessage/Access.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedOffice, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace telvane::check::testing
