// Writing the two lists and telling the programs on this machine that they changed.
//
// A list file is replaced as a whole: the new contents go to its temporary file, which is
// flushed and then renamed over the old one, so a client reading it sees the old list or the
// new one, never a partial file. Only after that are the notices posted; a client that reacts
// reads the new file. When the file cannot be written, the old one stays, the failure is shown
// with the file's name, and nobody is told.
#pragma once

#include "platform/api.h"

// Writes UserTable to the user directory file and posts WM_USER+1 to every window of the
// classes ZelkClass and ZelkMonitor. FALSE when the file could not be written.
BOOL WriteUserDirectory();

// Writes TypeTable to the message type file and posts WM_USER+2 to every ZelkClass window.
// FALSE when the file could not be written.
BOOL WriteTypeFile();
