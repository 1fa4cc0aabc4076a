// The help window behind WinHelp (see help.h): one top-level window per process that shows one
// topic of one help file at a time, with its history and the owners that use it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/core/types.h"
#include "platform/system/help_file.h"

namespace telvane::help {

// A help file as the window shows it.
struct Document {
  HelpFile file;          // with the layer's "Using Help" topic appended last
  std::string name;       // as the program named it
  std::string path;       // the native path it was read from
  std::string title;      // the caption's first part: @title, else "<NAME> Help"
  std::size_t helpOnHelp = 0;   // the topic HELP_HELPONHELP shows
};

// The window, created (hidden, placed beside `owner`) when there is none.
HWND OpenHelpWindow(HWND owner);

// Gives the window a document. Loading the file it already shows keeps the history.
void SetDocument(HWND window, Document document);
const Document* DocumentOf(HWND window);

// Shows a topic of the window's document (the shown one goes into the history), and brings the
// window to the front.
void ShowTopic(HWND window, std::size_t topic);

// The owners that asked for help from the window's document.
void AddUser(HWND window, HWND owner);
// Forgets `owner`; returns whether any other owner that still exists uses the window.
bool RemoveUser(HWND window, HWND owner);

// The system message box "Help topic does not exist." over `owner`.
void ReportMissingTopic(HWND owner);

}  // namespace telvane::help
