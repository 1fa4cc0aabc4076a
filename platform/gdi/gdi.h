// Device contexts and drawing: pens, brushes, fonts, lines, rectangles, text, bitmaps, icons and
// the printer.
//
// Every drawing call goes through a device context (HDC) that stands in front of a cairo
// surface: a window's backing image (see surface_dc.h), a bitmap selected into a memory DC, or a
// PDF document for the printer. Coordinates are logical units: one pixel on the screen and in
// memory DCs, 1/300 inch on the printer (the mapping mode is always the text mode: x to the
// right, y downwards). Rectangles exclude their right and bottom edges, and a line excludes its
// end point, so outlines land on exact pixels.
//
// Objects (pens, brushes, fonts, bitmaps, icons) live in a table; a handle that is stale or of
// the wrong kind is refused, never followed. Stock objects are never deleted, and an object that
// is selected into a device context cannot be deleted until it is deselected.
//
// Text is Windows-1252 bytes. Glyph advances are whole logical units (no kerning), so extents are
// integers and a layout measured once stays valid.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/types.h"

// ---------------------------------------------------------------------------------------------
// Device contexts
// ---------------------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC hdc);   // a memory DC; hdc may be nullptr
BOOL DeleteDC(HDC hdc);            // memory and printer DCs (not the ones of BeginPaint/GetDC)
int SaveDC(HDC hdc);               // returns the new save level, 0 on failure
BOOL RestoreDC(HDC hdc, int savedDC);   // a level from SaveDC, or -1 for the last one
int GetDeviceCaps(HDC hdc, int index);
DWORD SetViewportOrg(HDC hdc, int x, int y);   // return MAKELONG of the previous origin
DWORD SetWindowOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
DWORD GetWindowOrg(HDC hdc);
DWORD GetCurrentPosition(HDC hdc);
// Narrows the clip to a rectangle (RestoreDC widens it again); both answer NULLREGION when
// nothing can be drawn, SIMPLEREGION otherwise, 0 for a bad DC.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int GetClipBox(HDC hdc, RECT* rect);   // the drawable area in logical units

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face);
HFONT CreateFontIndirect(const LOGFONT* logFont);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);   // returns the previous object of that kind
BOOL DeleteObject(HGDIOBJ object);
BOOL UnrealizeObject(HGDIOBJ object);
DWORD SetBrushOrg(HDC hdc, int x, int y);   // returns MAKELONG of the previous origin
DWORD GetBrushOrg(HDC hdc);
COLORREF GetSysColor(int index);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

// ---------------------------------------------------------------------------------------------
// Lines and shapes
// ---------------------------------------------------------------------------------------------

DWORD MoveTo(HDC hdc, int x, int y);   // returns MAKELONG of the previous position
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL LineTo(HDC hdc, int x, int y);    // the end point is not drawn
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC hdc, const RECT* rect);
void DrawFocusRect(HDC hdc, const RECT* rect);   // a dotted frame; drawing it again removes it
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);   // CLR_INVALID outside the drawable area

// ---------------------------------------------------------------------------------------------
// Bitmaps
// ---------------------------------------------------------------------------------------------

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// Planes must be 1; bitsPerPixel 1 (rows padded to 16 bits, set bits white) or 32 (0x00RRGGBB).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);

// ---------------------------------------------------------------------------------------------
// Text
// ---------------------------------------------------------------------------------------------

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx);
// Returns MAKELONG(width, height) of the text drawn; tabs expand to the given stops (pixels from
// tabOrigin; one stop means a fixed interval; none means every 8 average character widths).
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabCount,
                   const int* tabStops, int tabOrigin);
DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabCount, const int* tabStops);
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);   // returns the height
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);   // MAKELONG(width, height)
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
int GetTextFace(HDC hdc, int size, LPSTR face);   // returns the bytes copied without the zero

// ---------------------------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------------------------

// With a null instance: the built-in IDI_APPLICATION or IDI_EXCLAMATION icon. With a module:
// whatever the module's resource loader (see SetIconResourceLoader) answers.
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

// STARTDOC (input: the document name), NEWFRAME (finishes the page), ENDDOC, ABORTDOC,
// QUERYESCSUPPORT (input: an int escape number). Answers > 0 on success, SP_ERROR on failure.
int Escape(HDC hdc, int escape, int inputSize, LPCSTR input, LPVOID output);

namespace telvane::gdi {

// The metrics of the system font (GetStockObject(SYSTEM_FONT)), available without a DC.
const TEXTMETRIC& SystemFontMetrics();

// Dialog base units from the system font: the average character width and the character height.
// One horizontal dialog unit is a quarter of the first, one vertical unit an eighth of the second.
SIZE DialogBaseUnits();

// The screen size that GetDeviceCaps(HORZRES/VERTRES) answers for screen and memory DCs; the
// core sets it from the display (640 x 480 until then). A screen of fewer than 480 lines takes a
// system font 12 pixels high instead of 16, so dialog units shrink with it; the stock fonts
// follow the change (no window should exist while the screen changes).
void SetScreenSize(int width, int height);

// An icon from straight (not premultiplied) 0xAARRGGBB pixels, rows top to bottom.
HICON CreateIconFromARGB(int width, int height, const std::uint32_t* pixels);

// LoadIcon with a module handle asks this loader (the resource manager installs it).
using IconResourceLoader = std::function<HICON(HINSTANCE, LPCSTR)>;
void SetIconResourceLoader(IconResourceLoader loader);

// A printer DC that writes a PDF document of pages width_pt x height_pt (1/72 inch) to path.
// Logical units are 1/300 inch. The document is written at ENDDOC; ABORTDOC, or deleting the DC
// before ENDDOC, removes the file. onEnd (if given) learns whether a complete document was written.
// Returns nullptr if the file cannot be created.
HDC CreatePdfDC(const std::string& path, double width_pt, double height_pt,
                std::function<void(bool complete)> onEnd = {});

// Writes an image surface to a PNG file; false on failure.
bool WritePng(cairo_surface_t* surface, const std::string& path);

}  // namespace telvane::gdi
