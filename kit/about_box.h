// The About box of both programs: the icon twice, the program's name, the version and a notice
// line, in the three-dimensional look. Run it modally over the template ABOUTBOX with the
// program's name as the creation parameter:
//
//     DialogBoxParam(hInstance, "AboutBox", hwnd, ABOUT, reinterpret_cast<LPARAM>("ZELK"));
//
// The trademark mark beside the name shows only for the name "ZELK". The result is always 1.
#pragma once

#include "platform/core/types.h"

LRESULT ABOUT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Control ids of the template.
inline constexpr int IDC_ABOUT_NAME = 1;
inline constexpr int IDC_ABOUT_PLATFORM = 2;
inline constexpr int IDC_ABOUT_VERSION = 3;
inline constexpr int IDC_ABOUT_ICON_LEFT = 4;
inline constexpr int IDC_ABOUT_ICON_RIGHT = 5;
inline constexpr int IDC_ABOUT_NOTICE = 6;
inline constexpr int IDC_ABOUT_OK = 8;
inline constexpr int IDC_ABOUT_MARK = 9;

// The platform, version and notice lines the box shows.
extern const char kAboutPlatformLine[];
extern const char kAboutVersionLine[];
extern const char kAboutNoticeLine[];
