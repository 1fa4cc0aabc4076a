// Writing the two lists and telling the programs on this machine that they changed.
//
// A save runs under the office lock (see store/office_lists.h): one setup program saves at a
// time, and a list that another program saved since this one loaded it is not saved over; the
// administrator may load it again instead.
//
// A list file is replaced as a whole: the new contents go to its temporary file, which is
// flushed and then renamed over the old one, so a client reading it sees the old list or the
// new one, never a partial file. Only after that are the notices posted; a client that reacts
// reads the new file. When the file cannot be written, the old one stays, the failure is shown
// with the file's name, and nobody is told.
#pragma once

#include <optional>

#include "platform/api.h"
#include "setup/globals.h"
#include "store/file_io.h"

// Takes the office lock for saving `list` and checks that its file still holds what this
// program loaded or last saved. Returns the lock to hold while saving; nothing, after the
// notice, when another program holds the lock, the file cannot be read, or it was saved
// elsewhere (then the administrator is asked whether to load it again).
std::optional<telvane::store::FileLock> BeginSave(telvane::setup::LISTMODE list);

// Writes UserTable to the user directory file and posts WM_USER+1 to every window of the
// classes ZelkClass and ZelkMonitor. FALSE when the file could not be written.
BOOL WriteUserDirectory();

// Writes TypeTable to the message type file and posts WM_USER+2 to every ZelkClass window.
// FALSE when the file could not be written.
BOOL WriteTypeFile();
