// File access: OpenFile, the _l* functions and the directory and file operations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/system/paths.h"
#include "platform/system/system.h"

using namespace telvane::system;

namespace {

constexpr UINT kAccessMask = 0x0003;
constexpr mode_t kNewFileMode = 0666;   // the umask narrows it

int OpenFlags(UINT access) {
  switch (access & kAccessMask) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
  }
}

// The DOS code of a failed open of `native`: a missing file in a missing directory is "path
// not found".
WORD OpenError(int error, const std::string& native) {
  if (error == ENOENT && !paths::ParentExists(native)) return DOSERR_PATH_NOT_FOUND;
  return DosErrorFromErrno(error);
}

int Open(const std::string& native, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = open(native.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Opens a regular file and nothing else: a directory, a pipe or a device is refused (EACCES,
// as DOS refused a directory) without waiting on it and before an existing file is truncated.
int OpenRegular(const std::string& native, int flags, mode_t mode) {
  const int fd = Open(native, (flags & ~O_TRUNC) | O_NONBLOCK | O_NOCTTY, mode);
  if (fd < 0) {
    if (errno == ENXIO) errno = EACCES;   // a pipe without a reader, opened for writing
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  if ((flags & O_TRUNC) && ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  // Reads and writes wait as they always do on a regular file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

HFILE Fail(OFSTRUCT* ofs, WORD code) {
  if (ofs) ofs->nErrCode = code;
  return HFILE_ERROR;
}

// Runs `operation` on the native form of `path`; -1 with errno ENOENT for a path of another drive.
template <typename Operation>
int WithNativePath(const char* path, Operation operation) {
  const auto native = NativePath(path ? path : "");
  if (!native || native->empty()) {
    errno = ENOENT;
    return -1;
  }
  return operation(*native);
}

}  // namespace

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* ofs, UINT style) {
  OFSTRUCT scratch;
  if (!ofs) ofs = &scratch;
  const std::string name = (style & OF_REOPEN) ? std::string(ofs->szPathName, strnlen(ofs->szPathName, OFS_MAXPATHNAME))
                                               : std::string(fileName ? fileName : "");
  ofs->cBytes = sizeof(OFSTRUCT);
  ofs->fFixedDisk = 1;
  ofs->nErrCode = 0;
  const auto native = NativePath(name);
  if (!native) return Fail(ofs, DOSERR_INVALID_DRIVE);
  if (native->empty()) return Fail(ofs, DOSERR_FILE_NOT_FOUND);
  lstrcpyn(ofs->szPathName, FullPath(ProgramPath(*native)).c_str(), OFS_MAXPATHNAME);

  if (style & OF_PARSE) return 0;
  if (style & OF_DELETE) {
    if (unlink(native->c_str()) != 0) return Fail(ofs, OpenError(errno, *native));
    return 1;
  }
  int flags = OpenFlags(style);
  if (style & OF_CREATE) flags = ((style & kAccessMask) == OF_WRITE ? O_WRONLY : O_RDWR) | O_CREAT | O_TRUNC;
  const int fd = OpenRegular(*native, flags, kNewFileMode);
  if (fd < 0) return Fail(ofs, OpenError(errno, *native));
  if (style & OF_EXIST) close(fd);
  return fd;
}

HFILE _lopen(LPCSTR path, int mode) {
  OFSTRUCT ofs;
  return OpenFile(path, &ofs, static_cast<UINT>(mode) & (kAccessMask | 0x0070));
}

HFILE _lcreat(LPCSTR path, int attribute) {
  const mode_t mode = (attribute & FA_RDONLY) ? 0444 : kNewFileMode;
  return WithNativePath(path, [mode](const std::string& native) {
    return OpenRegular(native, O_RDWR | O_CREAT | O_TRUNC, mode);
  });
}

UINT _lread(HFILE file, LPVOID buffer, UINT count) {
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = read(file, out + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done ? done : static_cast<UINT>(HFILE_ERROR);
    if (n == 0) break;   // end of file
    done += static_cast<UINT>(n);
  }
  return done;
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT count) {
  UINT done = 0;
  while (done < count) {
    const ssize_t n = write(file, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done ? done : static_cast<UINT>(HFILE_ERROR);
    done += static_cast<UINT>(n);
  }
  return done;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
  int whence;
  switch (origin) {
    case SEEK_BEGIN: whence = SEEK_SET; break;
    case SEEK_CURRENT: whence = SEEK_CUR; break;
    case SEEK_FROMEND: whence = SEEK_END; break;
    default: return HFILE_ERROR;
  }
  const off_t position = lseek(file, offset, whence);
  if (position < 0 || position > INT32_MAX) return HFILE_ERROR;
  return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file) {
  // A close interrupted by a signal has still released the descriptor on Linux: no retry.
  if (close(file) != 0 && errno != EINTR) return HFILE_ERROR;
  return 0;
}

unsigned _dos_creatnew(const char* path, unsigned attributes, int* handle) {
  if (!handle) {
    errno = EINVAL;
    return EINVAL;
  }
  const mode_t mode = (attributes & FA_RDONLY) ? 0444 : kNewFileMode;
  const int fd = WithNativePath(path, [mode](const std::string& native) {
    return Open(native, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
  });
  if (fd < 0) return static_cast<unsigned>(errno);
  *handle = fd;
  return 0;
}

int _commit(int handle) {
  int result;
  do {
    result = fsync(handle);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : -1;
}

int _mkdir(const char* path) {
  return WithNativePath(path, [](const std::string& native) { return mkdir(native.c_str(), 0777); });
}

int _rmdir(const char* path) {
  return WithNativePath(path, [](const std::string& native) { return rmdir(native.c_str()); });
}

int _unlink(const char* path) {
  return WithNativePath(path, [](const std::string& native) { return unlink(native.c_str()); });
}

int _rename(const char* from, const char* to) {
  return WithNativePath(from, [to](const std::string& nativeFrom) {
    return WithNativePath(to, [&nativeFrom](const std::string& nativeTo) {
      return std::rename(nativeFrom.c_str(), nativeTo.c_str());
    });
  });
}
