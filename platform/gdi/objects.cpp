// Creating, selecting and deleting drawing objects; the stock objects; the system colours.
#include "platform/gdi/objects.h"

#include <array>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi.h"

namespace telvane::gdi {
namespace {

// The handle cache is indexed by stock number, so it covers every index from 0 through
// SYSTEM_FIXED_FONT.
constexpr int kStockCount = SYSTEM_FIXED_FONT + 1;

// SYSTEM_FONT and DEVICE_DEFAULT_FONT keep the system logical font unchanged. The variable ANSI
// font becomes normal-weight Helv, and the three fixed fonts become normal-weight Courier with
// fixed pitch and the modern family, all at the system font's height.
LOGFONT StockLogFont(int index) {
  LOGFONT lf = SystemLogFont();
  if (index == ANSI_VAR_FONT) {
    lf.lfWeight = FW_NORMAL;
    std::strcpy(lf.lfFaceName, "Helv");
  } else if (index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT) {
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    std::strcpy(lf.lfFaceName, "Courier");
  }
  return lf;
}

// An index with no stock object, or a font that cannot be realized, gives nullptr. NULL_BRUSH and
// NULL_PEN are ordinary objects whose flag or style makes them draw nothing.
std::unique_ptr<GdiObject> MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return std::make_unique<Brush>(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return std::make_unique<Brush>(RGB(192, 192, 192));
    case GRAY_BRUSH: return std::make_unique<Brush>(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return std::make_unique<Brush>(RGB(64, 64, 64));
    case BLACK_BRUSH: return std::make_unique<Brush>(RGB(0, 0, 0));
    case NULL_BRUSH: return std::make_unique<Brush>(RGB(0, 0, 0), true);
    case WHITE_PEN: return std::make_unique<Pen>(PS_SOLID, 1, RGB(255, 255, 255));
    case BLACK_PEN: return std::make_unique<Pen>(PS_SOLID, 1, RGB(0, 0, 0));
    case NULL_PEN: return std::make_unique<Pen>(PS_NULL, 1, RGB(0, 0, 0));
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT: {
      LOGFONT lf = StockLogFont(index);
      auto realized = RealizedFont::Realize(lf);
      if (!realized) return nullptr;
      return std::make_unique<Font>(lf, std::move(realized));
    }
    default: return nullptr;
  }
}

// The previous handle is read before the slot changes. Building the new ObjectRef counts a user on
// the new object, and the slot's old ref uncounts the old one, so each net count moves by one.
template <class T>
HGDIOBJ Swap(ObjectRef<T>& slot, T* object) {
  HGDIOBJ previous = slot ? slot->handle() : nullptr;
  slot = ObjectRef<T>(object);
  return previous;
}

std::array<HGDIOBJ, kStockCount>& StockHandles() {
  static std::array<HGDIOBJ, kStockCount> handles{};
  return handles;
}

}  // namespace

// Stock objects are made on first request and registered once; later calls find them by the cached
// handle. If creation fails, nothing is cached, so the next call tries again.
GdiObject* StockObject(int index) {
  auto& handles = StockHandles();
  if (index < 0 || index >= kStockCount) return nullptr;
  if (handles[index] == nullptr) {
    std::unique_ptr<GdiObject> object = MakeStock(index);
    if (!object) return nullptr;
    object->markStock();
    handles[index] = RegisterObject(std::move(object));
  }
  return FindObject(handles[index]);
}

// Only stock fonts already created are updated, and they are updated in place. Their handles, and
// DCs that hold them, stay valid. A font that cannot be realized again keeps its previous
// realization.
void RefreshStockFonts() {
  for (int index = OEM_FIXED_FONT; index <= SYSTEM_FIXED_FONT; ++index) {
    auto* font = FindAs<Font>(StockHandles()[index]);
    if (font == nullptr) continue;
    LOGFONT lf = StockLogFont(index);
    if (auto realized = RealizedFont::Realize(lf)) {
      font->logFont = lf;
      font->realized = std::move(realized);
    }
  }
}

// A 1x1 bitmap made on first call. SelectObject lets this bitmap alone be selected while it is
// already selected elsewhere.
Bitmap* StockBitmap() {
  static HGDIOBJ handle = [] {
    auto bitmap = std::make_unique<Bitmap>(SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)));
    bitmap->markStock();
    return RegisterObject(std::move(bitmap));
  }();
  return FindAs<Bitmap>(handle);
}

// Reaching this creates the stock system font on first use.
const TEXTMETRIC& SystemFontMetrics() {
  return static_cast<Font*>(StockObject(SYSTEM_FONT))->realized->metrics();
}

// With the 13-pixel system font (8 wide, 16 high), one horizontal dialog unit is 8 / 4 = 2 pixels
// and one vertical unit is 16 / 8 = 2 pixels.
SIZE DialogBaseUnits() {
  const TEXTMETRIC& tm = SystemFontMetrics();
  return SIZE{tm.tmAveCharWidth, tm.tmHeight};
}

}  // namespace telvane::gdi

using namespace telvane::gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
  // A style outside PS_SOLID..PS_NULL is drawn as a solid pen.
  if (style < PS_SOLID || style > PS_NULL) style = PS_SOLID;
  return RegisterAs<Pen, HPEN>(std::make_unique<Pen>(style, width, color));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  // Only the low 24 bits, the RGB part, are kept: 0x01000080 becomes 0x000080.
  return RegisterAs<Brush, HBRUSH>(std::make_unique<Brush>(color & 0xFFFFFF));
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
  if (logFont == nullptr) return nullptr;
  // The caller's font is copied so its last face-name byte can be forced to zero; a name that
  // fills all LF_FACESIZE bytes is cut by one character.
  LOGFONT lf = *logFont;
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  auto realized = RealizedFont::Realize(lf);
  if (!realized) return nullptr;
  return RegisterAs<Font, HFONT>(std::make_unique<Font>(lf, std::move(realized)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                 BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, LPCSTR face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strikeOut;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = outPrecision;
  lf.lfClipPrecision = clipPrecision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitchAndFamily;
  // At most LF_FACESIZE - 1 bytes are copied, and CreateFontIndirect sets the final terminator.
  if (face != nullptr) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HGDIOBJ GetStockObject(int index) {
  GdiObject* object = StockObject(index);
  return object != nullptr ? object->handle() : nullptr;
}

// Pens, brushes and fonts swap the DC's current slot and return the previous handle. Bitmaps go
// only into memory DCs. Reselecting the current bitmap returns its own handle, and a bitmap
// selected into another DC is refused unless it is the stock bitmap.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle) {
  DeviceContext* dc = FindDC(hdc);
  GdiObject* object = FindObject(handle);
  if (dc == nullptr || object == nullptr) return nullptr;
  DcState& state = dc->state();
  switch (object->kind()) {
    case ObjectKind::Pen: return Swap(state.pen, static_cast<Pen*>(object));
    case ObjectKind::Brush: return Swap(state.brush, static_cast<Brush*>(object));
    case ObjectKind::Font: return Swap(state.font, static_cast<Font*>(object));
    case ObjectKind::Bitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      if (dc->dcKind() != DcKind::Memory) return nullptr;
      if (bitmap->selectedInto == dc) return handle;
      if (bitmap->selectedInto != nullptr && bitmap != StockBitmap()) return nullptr;
      // The outgoing bitmap's handle is taken before selectBitmap replaces it.
      HGDIOBJ previous = dc->bitmap()->handle();
      dc->selectBitmap(bitmap);
      return previous;
    }
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ handle) {
  GdiObject* object = FindObject(handle);
  // Stock objects and objects still counted by a DC or saved DC state are refused, so no DC is
  // left pointing at a destroyed object.
  if (object == nullptr || object->isStock() || object->users() > 0) return FALSE;
  switch (object->kind()) {
    case ObjectKind::Pen:
    case ObjectKind::Brush:
    case ObjectKind::Font:
    case ObjectKind::Bitmap: return DestroyObject(handle) ? TRUE : FALSE;
    default: return FALSE;   // DCs go through DeleteDC, icons through DestroyIcon
  }
}

BOOL UnrealizeObject(HGDIOBJ handle) {
  // Solid brushes have no pattern to realize again; the call only validates the handle.
  GdiObject* object = FindObject(handle);
  // Any pen, brush, font, bitmap or icon handle answers TRUE; only DC handles and unknown handles
  // answer FALSE.
  return object != nullptr && object->kind() != ObjectKind::DeviceContext ? TRUE : FALSE;
}

COLORREF GetSysColor(int index) {
  // The default colours of the 1990 desktop.
  static constexpr COLORREF kColors[] = {
      RGB(192, 192, 192),   // COLOR_SCROLLBAR
      RGB(192, 192, 192),   // COLOR_BACKGROUND
      RGB(0, 0, 128),       // COLOR_ACTIVECAPTION
      RGB(255, 255, 255),   // COLOR_INACTIVECAPTION
      RGB(255, 255, 255),   // COLOR_MENU
      RGB(255, 255, 255),   // COLOR_WINDOW
      RGB(0, 0, 0),         // COLOR_WINDOWFRAME
      RGB(0, 0, 0),         // COLOR_MENUTEXT
      RGB(0, 0, 0),         // COLOR_WINDOWTEXT
      RGB(255, 255, 255),   // COLOR_CAPTIONTEXT
      RGB(192, 192, 192),   // COLOR_ACTIVEBORDER
      RGB(192, 192, 192),   // COLOR_INACTIVEBORDER
      RGB(255, 255, 255),   // COLOR_APPWORKSPACE
      RGB(0, 0, 128),       // COLOR_HIGHLIGHT
      RGB(255, 255, 255),   // COLOR_HIGHLIGHTTEXT
      RGB(192, 192, 192),   // COLOR_BTNFACE
      RGB(128, 128, 128),   // COLOR_BTNSHADOW
      RGB(128, 128, 128),   // COLOR_GRAYTEXT
      RGB(0, 0, 0),         // COLOR_BTNTEXT
      RGB(0, 0, 0),         // COLOR_INACTIVECAPTIONTEXT
      RGB(255, 255, 255),   // COLOR_BTNHIGHLIGHT
  };
  // An index outside the table answers 0, the same value as black.
  if (index < 0 || index >= static_cast<int>(std::size(kColors))) return 0;
  return kColors[index];
}
