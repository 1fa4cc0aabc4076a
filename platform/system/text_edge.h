// Text at the edge between the programs, which hold code page 1252, and the desktop, which speaks
// UTF-8: command lines, settings files and file names arrive here.
//
// Nothing from outside is lost on its way through the programs. A character that 1252 lacks is
// held in a wide form of five bytes (the byte 0x81, which 1252 leaves undefined and no keyboard
// types, and four hexadecimal digits), which never equals a name the programs know, and which
// Cp1252ToUtf8, the native paths and the display turn back into the character itself.
#pragma once

#include <string>
#include <string_view>

namespace telvane::system {

// Text from outside the programs (a command line, a settings file) as the programs hold it:
// read as UTF-8 when it is valid UTF-8, else taken as 1252 already.
std::string ProgramText(std::string_view outside);

// A program's command line from the process's arguments: joined by blanks, as ProgramText.
std::string CommandLineText(int argc, const char* const* argv);

}  // namespace telvane::system
