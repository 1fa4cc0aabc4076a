// Saving, copying and the save text of the shown message. Printing is in printing.cpp.
//
// The save text is built afresh for each command: the heading part from MessageBuffer (which
// holds the shown message with its type in the shown form), then the message field's lines as
// the field breaks them on the screen, each ended by CR LF, so a file keeps the line breaks the
// reader saw.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "client/globals.h"
#include "client/operations.h"
#include "client/zelk.h"
#include "kit/kit.h"
#include "store/save_text.h"

namespace {

// The save text fits a buffer of 1024 bytes with its terminating zero.
constexpr std::size_t kSaveTextLimit = 1023;
// A line of the message field is fetched into an 80-byte buffer: at most 79 characters.
constexpr int kLineBuffer = 80;
// Tries at a free name for the temporary file beside the saved one.
constexpr int kTemporaryNameTries = 64;

// The directory part of a full path, with its separator ("/docs/" of "/docs/NOTE.TXT").
std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Creates a new temporary file beside `path` under a name nobody holds; HFILE_ERROR when none
// can be created (the folder is missing or not writable).
HFILE CreateTemporaryBeside(const std::string& path, std::string* temporary) {
  const std::string folder = FolderOf(path);
  const DWORD seed = GetTickCount();
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "~ZLK%04X.TMP", static_cast<unsigned>((seed + i * 7919u) & 0xFFFF));
    *temporary = folder + name;
    int handle = HFILE_ERROR;
    if (_dos_creatnew(temporary->c_str(), 0, &handle) == 0) return handle;
    if (errno != EEXIST) break;
  }
  return HFILE_ERROR;
}

// A file that is replaced keeps who may read and write it: the new text takes the permission
// bits of the old file (a private file would otherwise become readable as a new file is).
void KeepPermissionsOf(const std::string& name, const std::string& temporary) {
  const auto oldPath = telvane::system::NativePath(name);
  const auto newPath = telvane::system::NativePath(temporary);
  struct stat old {};
  if (!oldPath || !newPath || ::stat(oldPath->c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  ::chmod(newPath->c_str(), old.st_mode & 07777);
}

// A box naming the file: with the "Ok" button for a failure, without buttons for the notice.
void ShowFileBox(HWND sheet, const char* format, const std::string& name, bool failure) {
  char text[256];
  std::snprintf(text, sizeof text, format, name.c_str());
  ShowMessageBox(sheet, failure ? 1 : 0, text, failure ? "Ok" : "", 0);
}

// To File: the file is replaced only by a complete new text. The text goes into a temporary
// file beside it, which is committed to the disk and then renamed over the name in one step;
// when anything fails the old file is kept as it was and the failure is reported.
void SaveToFile(HWND sheet, const std::string& text, const std::string& name) {
  std::string temporary;
  const HFILE file = CreateTemporaryBeside(name, &temporary);
  if (file == HFILE_ERROR) {
    ShowFileBox(sheet, "Unable to create file\r\n%s", name, true);
    return;
  }
  const UINT length = static_cast<UINT>(text.size());
  bool written = _lwrite(file, text.data(), length) == length;
  written = _commit(file) == 0 && written;
  written = _lclose(file) == 0 && written;
  if (!written) {
    _unlink(temporary.c_str());
    ShowFileBox(sheet, "Unable to write file\r\n%s\r\nThe old file is kept", name, true);
    return;
  }
  KeepPermissionsOf(name, temporary);
  if (_rename(temporary.c_str(), name.c_str()) != 0) {
    _unlink(temporary.c_str());
    ShowFileBox(sheet, "Unable to create file\r\n%s", name, true);
    return;
  }
  ShowFileBox(sheet, "Message has been saved to file %s", name, false);
}

// To Clipboard: the text in a movable block that the clipboard takes over. Nothing is reported
// when memory or the clipboard is not to be had.
void CopyToClipboard(HWND sheet, const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 10));
  if (!block) return;
  char* bytes = static_cast<char*>(GlobalLock(block));
  if (!bytes) {
    GlobalFree(block);
    return;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(sheet)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
  ShowMessageBox(sheet, 0, "Message has been saved to the clipboard", "", 0);
}

}  // namespace

std::string BuildSaveText(HWND sheet) {
  std::string text = telvane::store::SaveTextHeadings(MessageBuffer, SaveMessagesWithHeadings != 0);
  HWND field = GetDlgItem(sheet, IDC_MESSAGE);
  const int lines = static_cast<int>(SendMessage(field, EM_GETLINECOUNT, 0, 0));
  for (int i = 0; i < lines; ++i) {
    char line[kLineBuffer];
    const LRESULT start = SendMessage(field, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    const LRESULT length = SendMessage(field, EM_LINELENGTH, static_cast<WPARAM>(start), 0);
    const WORD wanted = static_cast<WORD>(length < 0 ? 0 : (length < kLineBuffer - 1 ? length : kLineBuffer - 1));
    std::memcpy(line, &wanted, sizeof wanted);
    const LRESULT fetched = SendMessage(field, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    const std::size_t count = fetched < 0 ? 0 : static_cast<std::size_t>(fetched < kLineBuffer - 1 ? fetched : kLineBuffer - 1);
    text.append(line, count);
    text += "\r\n";
  }
  if (text.size() > kSaveTextLimit) text.resize(kSaveTextLimit);
  return text;
}

void SaveMessage(HWND sheet, WORD command, const std::string& fileName) {
  const std::string text = BuildSaveText(sheet);
  switch (command) {
    case IDM_TOFILE: SaveToFile(sheet, text, fileName); break;
    case IDM_TOPRINTER: PrintSaveText(sheet, text); break;
    case IDM_TOCLIPBOARD: CopyToClipboard(sheet, text); break;
    default: break;
  }
}
