// System services of the window-system layer: module path, Windows directory, profile files,
// files and directories, DOS-style directory listings, strings and code page 1252, movable
// global memory, the critical-error mode.
//
// The classic functions keep their names and signatures at global scope; the modern helpers they
// are built on live in `telvane::system` and are public too, for the rest of the layer.
//
// Text is code page 1252 everywhere on this surface. File names cross to the file system as
// UTF-8 and come back as 1252; a character that 1252 cannot spell comes back in its wide form
// (see text_edge.h), so every name makes the round trip.
//
// Paths. A program may write a path DOS-style or POSIX-style: `\` and `/` both separate, and a
// leading drive "C:" (or "c:") stands for the root "/". There is one drive; any other drive letter
// is an invalid drive. A relative path is relative to the current directory. Paths given back
// (module file name, current directory, OFSTRUCT::szPathName, _fullpath) are POSIX paths.
// Looking a name up works like DOS: when a path does not exist exactly as written, each of its
// components is matched without regard to case (exact spelling preferred), so "C:\SRV\PHONE\ZELK.DAT"
// finds /srv/phone/ZELK.DAT. A name that matches nothing is used as written (to create it).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/types.h"

// ---------------------------------------------------------------------------------------------
// Module, Windows directory, error mode
// ---------------------------------------------------------------------------------------------

// The full path of the running program (from /proc/self/exe), NUL-terminated. Returns its length.
// When the buffer is too small the path is cut to size - 1 characters and the result is `size`,
// so that a caller can tell a cut path (result == size) from a whole one (result < size).
// The module handle is ignored: every module of a process is in the one program file.
int GetModuleFileName(HINSTANCE module, LPSTR buffer, int size);

// The Windows directory: $TELVANE_WINDIR, else $XDG_CONFIG_HOME/telvane, else
// ~/.config/telvane (created, mode 0700, when a profile is first written into it). Returns the
// length; when the buffer is too small nothing is copied and the size needed (with the NUL) is
// returned.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// Stores the critical-error mode and returns the previous one. It changes nothing else: failed
// file operations are always reported by result, never by a system dialog.
UINT SetErrorMode(UINT mode);

// The error code of the last call that sets one (ERROR_*, 0 for none). Calls that document
// setting it do so on failure; a program reads it right after the call that failed.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---------------------------------------------------------------------------------------------
// Profile files
// ---------------------------------------------------------------------------------------------
// A profile is a text file of "[section]" lines and "key=value" lines; lines beginning with ';'
// are comments. Sections and keys match without regard to case; the first matching section and
// key win. Blanks around keys and values are dropped, and one pair of matching quotes (" or ')
// around a value is removed. A file named without a directory is in the Windows directory.
//
// A file is read as UTF-8 when it is valid UTF-8, else as 1252 (see text_edge.h), and written
// as UTF-8. Writing rewrites the whole file through a temporary file in the same directory,
// flushed to the disk and renamed over the old one, so a reader sees either the old or the new
// profile, never a half-written one. Every other line of the file, comments included, keeps its
// text as it was (a file read as 1252 is written in UTF-8).

// The value of a key, or `defaultValue` (NULL = "") when the key or section is missing.
// key NULL: the names of every key of the section, each ended by NUL, the list ended by a second
// NUL. section NULL: the names of every section in the same form. Returns the number of
// characters copied without the final NUL; a value cut to fit returns size - 1, a cut list size - 2.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size,
                            LPCSTR fileName);

// The value of a key read as an unsigned decimal number: blanks are skipped and the leading
// digits are read ("55zz" is 55, a value above the largest UINT gives the largest UINT). A value
// that does not begin with a digit, a negative one included, gives 0. A missing key, or a key
// with an empty value, gives `defaultValue`.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName);

// Sets key=value in the section, creating the file and the section when needed (a new key goes
// after the last key of its section). value NULL deletes the key; key NULL deletes the whole
// section (every section of that name, with its keys). Returns FALSE when the file cannot be
// read or written; the old file is then unchanged.
BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);

// The same on WIN.INI in the Windows directory. When [windows] device is asked for and WIN.INI
// has none, the default device provider answers (see SetDefaultDeviceProvider).
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);
UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue);
BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------
// Handles are POSIX file descriptors (close-on-exec). The share flags are accepted and ignored:
// nothing is locked, as the programs expect. Error codes in OFSTRUCT::nErrCode are DOS codes.

inline constexpr WORD DOSERR_FILE_NOT_FOUND = 2;
inline constexpr WORD DOSERR_PATH_NOT_FOUND = 3;
inline constexpr WORD DOSERR_TOO_MANY_OPEN_FILES = 4;
inline constexpr WORD DOSERR_ACCESS_DENIED = 5;
inline constexpr WORD DOSERR_INVALID_DRIVE = 15;
inline constexpr WORD DOSERR_GENERAL_FAILURE = 31;
inline constexpr WORD DOSERR_DISK_FULL = 39;
inline constexpr WORD DOSERR_FILE_EXISTS = 80;

// Opens, creates, tests or deletes a file. OF_READ / OF_WRITE / OF_READWRITE choose the access;
// OF_CREATE creates the file or truncates it (read and write access unless OF_WRITE);
// OF_EXIST opens the file and closes it at once (result: the number the handle had);
// OF_DELETE deletes it (result 1); OF_PARSE only fills the structure (result 0);
// OF_REOPEN takes the path from ofs->szPathName. On success ofs->szPathName holds the full path
// (cut to fit) and nErrCode is 0; on failure the result is HFILE_ERROR and nErrCode says why.
HFILE OpenFile(LPCSTR fileName, OFSTRUCT* ofs, UINT style);

// Opens an existing file with OF_READ, OF_WRITE or OF_READWRITE (share flags ignored).
HFILE _lopen(LPCSTR path, int mode);
// Creates or truncates a file for reading and writing; attribute 1 (read-only) makes the file
// read-only for later opens, other attributes are ignored.
HFILE _lcreat(LPCSTR path, int attribute);
// Reads up to `count` bytes, fewer only at the end of the file. Returns the number read, or
// HFILE_ERROR as UINT on failure.
UINT _lread(HFILE file, LPVOID buffer, UINT count);
// Writes all `count` bytes, retrying short writes. Returns `count`; fewer when the device
// failed part way (a full disk), HFILE_ERROR as UINT when nothing could be written. A count of 0
// writes nothing and changes nothing (it does not truncate the file).
UINT _lwrite(HFILE file, LPCSTR buffer, UINT count);
// Moves the file position (SEEK_BEGIN, SEEK_CURRENT, SEEK_FROMEND); returns the new position, or
// HFILE_ERROR when it fails or the position does not fit a LONG.
LONG _llseek(HFILE file, LONG offset, int origin);
// Closes the file; returns 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE file);

// ---------------------------------------------------------------------------------------------
// Directories and DOS directory listings
// ---------------------------------------------------------------------------------------------

namespace telvane::system {
struct FindListing;
struct FindListingDeleter {
  void operator()(FindListing* listing) const;
};
}  // namespace telvane::system

// One entry of a find-first / find-next listing. Unlike the DOS structure the name holds names
// of any length a Linux file system allows (255 bytes), in code page 1252. The listing's state is
// owned by the structure: it is released when the listing ends, by _dos_findclose, by the next
// _dos_findfirst on the same structure, or when the structure is destroyed. The structure can be
// moved, not copied.
struct find_t {
  BYTE attrib = 0;            // FA_* attributes of the entry
  WORD wr_time = 0;           // time of last change, DOS packed: hours << 11 | minutes << 5 | seconds / 2
  WORD wr_date = 0;           // date of last change, DOS packed: (year - 1980) << 9 | month << 5 | day
  std::uint64_t size = 0;     // size in bytes (0 for directories)
  char name[256] = {};        // the entry's name, NUL-terminated
  std::unique_ptr<telvane::system::FindListing, telvane::system::FindListingDeleter> listing;
};

// Starts a listing of the entries matching `pattern` (a directory part and a wildcard, e.g.
// "C:\DOCS\*.TXT") and fills `entry` with the first. Returns 0, or non-zero (and errno ENOENT)
// when nothing matches or the directory cannot be read.
// Matching is without regard to case; '*' matches any run of characters, '?' exactly one, and
// "*.*" every name (a pattern ending in ".*" also matches the names without an extension).
// Attributes select as DOS did: ordinary files always (read-only and archive ones included);
// FA_HIDDEN adds hidden entries (names beginning with '.'), FA_SYSTEM adds entries that are
// neither files nor directories, FA_DIREC adds directories, with "." and ".." first in every
// directory but the root. Other entries come in name order. The listing is taken when it starts.
unsigned _dos_findfirst(const char* pattern, unsigned attributes, find_t* entry);
// The next entry; returns 0, or non-zero at the end (the listing is then released).
unsigned _dos_findnext(find_t* entry);
// Releases a listing abandoned before its end. Harmless on a finished or empty structure.
unsigned _dos_findclose(find_t* entry);

// Creates the file `path` anew for reading and writing, refusing a name that exists in any form
// (a link included): returns 0 with the handle in `handle`, or the errno value (EEXIST when the
// name is taken) with errno set. Attribute FA_RDONLY makes the file read-only for later opens.
unsigned _dos_creatnew(const char* path, unsigned attributes, int* handle);
// Writes what the file's handle has written through to the disk; 0, or -1 with errno.
int _commit(int handle);

// Directory and file operations with path translation; 0 on success, -1 with errno on failure.
// (The unprefixed POSIX names are the system's own and translate nothing.) _rename replaces an
// existing destination in one step, so a reader finds either the old or the new file.
int _mkdir(const char* path);
int _rmdir(const char* path);
int _chdir(const char* path);
int _unlink(const char* path);
int _rename(const char* from, const char* to);
// The current directory (a POSIX path) into `buffer`; NULL (errno ERANGE) when it does not fit.
char* _getcwd(char* buffer, int size);
// `path` made absolute against the current directory, with "." and ".." worked out and `\` turned
// into '/'; NULL when it does not fit. Nothing is looked up on disk.
char* _fullpath(char* buffer, const char* path, std::size_t size);
// The one drive: C (3). _chdrive accepts 3 only (0 on success, -1 otherwise).
int _getdrive();
int _chdrive(int drive);
void _dos_getdrive(unsigned* drive);

// ---------------------------------------------------------------------------------------------
// Strings (code page 1252)
// ---------------------------------------------------------------------------------------------

// Formats into `buffer` like the classic function: %[-][#][0][width][.precision][l|ll]type with
// the types d i u x X c s and %%. The result, NUL included, never exceeds 1024 bytes: the buffer
// must hold 1024 bytes or more, or use telvane::system::FormatString. Returns the length stored.
// An argument with 'l' is a LONG or DWORD (32 bits, as in the API); 'll' is 64 bits.
// %c with the character 0 ends the text there. %s with NULL shows "(null)".
int wsprintf(LPSTR buffer, LPCSTR format, ...);
int wvsprintf(LPSTR buffer, LPCSTR format, va_list args);

// Unbounded classic copies: the destination must be large enough. Prefer lstrcpyn.
LPSTR lstrcpy(LPSTR destination, LPCSTR source);
LPSTR lstrcat(LPSTR destination, LPCSTR source);
// Copies at most size - 1 characters and always ends the copy with NUL (size > 0).
LPSTR lstrcpyn(LPSTR destination, LPCSTR source, int size);
int lstrlen(LPCSTR text);

// Language-aware comparison (negative, 0, positive): alphabetical order first, without regard to
// case or accents; then unaccented before accented; then lower case before upper case. 0 only
// for identical strings. So "adams" < "Adams" < "Baker", "resume" < "Resume" < "résumé".
// NULL counts as the empty string.
int lstrcmp(LPCSTR a, LPCSTR b);
// The same without the case level: 0 for strings that differ only in case.
int lstrcmpi(LPCSTR a, LPCSTR b);

// Case conversion of a string in place (returns it), of a buffer of `length` bytes, or of one
// character. 1252 letters convert too (é-É, š-Š, œ-Œ, ÿ-Ÿ); ß, µ and ƒ have no other case.
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
UINT AnsiUpperBuff(LPSTR text, UINT length);
UINT AnsiLowerBuff(LPSTR text, UINT length);
int AnsiUpperChar(int c);
int AnsiLowerChar(int c);
// The next character (stays on the terminating NUL), and the previous one (not before `start`).
LPSTR AnsiNext(LPCSTR current);
LPSTR AnsiPrev(LPCSTR start, LPCSTR current);
BOOL IsCharAlpha(char c);
BOOL IsCharAlphaNumeric(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);

// ---------------------------------------------------------------------------------------------
// Movable global memory
// ---------------------------------------------------------------------------------------------
// Blocks live in a table owned by the layer; handles are never reused, so a stale handle is
// refused (0 / NULL results) rather than followed.

// A block of `size` bytes (zero-filled with GMEM_ZEROINIT); 0 when memory is short.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);
// The block's address, counting one more lock; NULL for an unknown handle.
LPVOID GlobalLock(HGLOBAL block);
// Counts one lock less; returns TRUE while the block stays locked.
BOOL GlobalUnlock(HGLOBAL block);
// Frees the block (locked or not); returns NULL, or the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
DWORD GlobalSize(HGLOBAL block);
// Changes the size, keeping the contents (new bytes zero-filled with GMEM_ZEROINIT). Returns the
// handle, or 0 when memory is short, or when a locked block would have to move and the flags
// lack GMEM_MOVEABLE; the block is then unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD size, UINT flags);

// ---------------------------------------------------------------------------------------------
// The modern side
// ---------------------------------------------------------------------------------------------

namespace telvane::system {

// Code page 1252 <-> UTF-8. Every byte maps to one code point: 0x80-0x9F to the Windows
// characters (€, ‚, ƒ, ..., Ÿ), the five bytes 1252 leaves undefined (0x81 0x8D 0x8F 0x90 0x9D)
// to U+0081 etc., so every byte string makes the round trip. Cp1252ToUtf8 also turns the wide
// form of a character that 1252 lacks (see text_edge.h) back into that character.
// Utf8ToCp1252 is for text that must fit 1252 as it is: characters 1252 lacks, and malformed
// UTF-8 (one replacement per bad byte), become `replacement`.
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text, char replacement = '?');
// The Unicode code point of a 1252 byte.
char32_t Cp1252ToCodePoint(unsigned char c);

// Bounded formatting with the conversions of wsprintf: writes at most `size` bytes, NUL
// included (nothing when size is 0). Returns the length stored.
int FormatString(char* buffer, std::size_t size, const char* format, ...);
int FormatStringV(char* buffer, std::size_t size, const char* format, va_list args);

// lstrcmp / lstrcmpi on views.
int CompareText(std::string_view a, std::string_view b);
int CompareTextNoCase(std::string_view a, std::string_view b);

// The Windows directory (see GetWindowsDirectory); CreateWindowsDirectory makes it if missing.
std::string WindowsDirectory();
bool CreateWindowsDirectory();

// A program's path (1252, either separator, optional "C:") as the native path to use on the
// file system (UTF-8), looked up as DOS did (see the top of this header). nullopt for another
// drive than C.
std::optional<std::string> NativePath(std::string_view path);
// A native path as the programs see it (1252), without loss: characters that 1252 lacks keep
// their wide form (see text_edge.h), so NativePath finds the same file again, and text shown
// from the path shows them as they are.
std::string ProgramPath(std::string_view nativePath);
// A program's path made absolute and normalised (no lookup), in 1252.
std::string FullPath(std::string_view path);
// The DOS error code for an errno value of a failed open/create/delete.
WORD DosErrorFromErrno(int error);

// A directory entry as listings give it.
struct DirEntry {
  std::string name;   // 1252
  BYTE attrib = 0;
  WORD wr_time = 0;
  WORD wr_date = 0;
  std::uint64_t size = 0;
};
// The entries matching `pattern` with the selection and order of _dos_findfirst. nullopt when
// the directory cannot be read (an empty vector when it can but nothing matches).
std::optional<std::vector<DirEntry>> ListDirectory(std::string_view pattern, unsigned attributes);
// DOS wildcard matching of one name, without regard to case.
bool MatchesWildcard(std::string_view pattern, std::string_view name);

// Answers WIN.INI's [windows] device when the file has no such key (the desktop's default
// print queue, "name,driver,port"); an empty answer means none. An empty function removes it.
void SetDefaultDeviceProvider(std::function<std::string()> provider);

// Test seam: the next `count` GlobalAlloc calls, and GlobalReAlloc calls that grow a block, fail
// as if memory were short. 0 cancels it.
void FailNextGlobalAllocs(int count);
// Number of live global memory blocks (to check that a program frees what it allocates).
std::size_t LiveGlobalBlocks();

}  // namespace telvane::system
