// Basic types of the Windows-style API: integers of their Win16 widths, 16-bit handles,
// and the structures that the API passes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint16_t;
using BOOL = int;
using LONG = int32_t;
using WPARAM = uint16_t;
// LPARAM and LRESULT hold a pointer where a message passes one, so they are pointer-wide.
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using COLORREF = uint32_t;
using LPSTR = char*;
using LPCSTR = const char*;
using HFILE = int;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif
#define HFILE_ERROR (-1)

#define CALLBACK
#define WINAPI
#define FAR
#define NEAR
#define PASCAL
#define _export

// Bits above the low 16 are dropped and the result is unsigned. A coordinate of -5 packed in an
// LPARAM comes back as 65531, so cast it to short to regain the sign.
constexpr WORD LOWORD(intptr_t l) { return static_cast<WORD>(l & 0xFFFF); }
// Only bits 16 to 31 are taken; the mask removes the sign bits that a negative pointer-wide value
// carries above them.
constexpr WORD HIWORD(intptr_t l) { return static_cast<WORD>((l >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD w) { return static_cast<BYTE>(w & 0xFF); }
constexpr BYTE HIBYTE(WORD w) { return static_cast<BYTE>(w >> 8); }
// The shift is done on DWORD, so a high word with its top bit set never shifts into the sign of an
// int. MAKELONG(0x1234, 0x8000) has the bits 0x80001234 and is therefore a negative LONG.
constexpr LONG MAKELONG(WORD lo, WORD hi) {
    return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16));
}
// Widening the LONG to a 64-bit LPARAM extends its sign, so a high word of 0x8000 or more fills
// the upper half with ones. LOWORD and HIWORD still give back both words.
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG((WORD)(lo), (WORD)(hi)))
// Red sits in the lowest byte, so RGB(255, 128, 0) is 0x000080FF. Each part is masked, not
// clamped: 256 becomes 0.
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// A 16-bit handle: an index into the layer's handle table. Each kind is its own type;
// a kind whose Tag names a Base (the GDI objects) converts to the base handle implicitly.
struct NoBaseTag {};
// The value 0 is the null handle of each kind. The tag exists only at compile time, so passing a
// handle of the wrong kind fails to compile, while the object holds just one WORD.
template <class Tag> struct Handle16 {
    WORD value = 0;
    constexpr Handle16() = default;
    // Implicit on purpose, so that nullptr can be passed or returned wherever a handle is
    // expected, while integers need a cast.
    constexpr Handle16(std::nullptr_t) {}
    explicit constexpr Handle16(WORD v) : value(v) {}
    // Cuts to 16 bits without a check: 0x10001 becomes handle 1.
    explicit constexpr Handle16(int v) : value(static_cast<WORD>(v)) {}
    template <class Other>
        requires(std::is_same_v<typename Other::Base, Tag>)
    constexpr Handle16(Handle16<Other> h) : value(h.value) {}
    // Covers the remaining pairs, including the way down from HGDIOBJ to HFONT. The number is
    // copied as it is and nothing checks that the object is of the new kind, so the caller must
    // know it.
    template <class Other>
        requires(!std::is_same_v<typename Other::Base, Tag>)
    explicit constexpr Handle16(Handle16<Other> h) : value(h.value) {}
    explicit constexpr operator bool() const { return value != 0; }
    explicit constexpr operator WORD() const { return value; }
    explicit constexpr operator int() const { return value; }
    explicit constexpr operator intptr_t() const { return value; }
    constexpr bool operator!() const { return value == 0; }
    friend constexpr bool operator==(Handle16, Handle16) = default;
    friend constexpr bool operator==(Handle16 h, std::nullptr_t) { return h.value == 0; }
};

struct HandleTag { using Base = NoBaseTag; };
struct WndTag { using Base = NoBaseTag; };
struct MenuTag { using Base = NoBaseTag; };
struct DcTag { using Base = NoBaseTag; };
struct InstanceTag { using Base = NoBaseTag; };
struct IconTag { using Base = NoBaseTag; };
struct CursorTag { using Base = NoBaseTag; };
struct AccelTag { using Base = NoBaseTag; };
struct GdiObjTag { using Base = NoBaseTag; };
struct FontTag { using Base = GdiObjTag; };
struct PenTag { using Base = GdiObjTag; };
struct BrushTag { using Base = GdiObjTag; };
struct BitmapTag { using Base = GdiObjTag; };
struct RgnTag { using Base = GdiObjTag; };
struct ResTag { using Base = NoBaseTag; };

using HANDLE = Handle16<HandleTag>;
using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HWND = Handle16<WndTag>;
using HMENU = Handle16<MenuTag>;
using HDC = Handle16<DcTag>;
using HINSTANCE = Handle16<InstanceTag>;
using HMODULE = HINSTANCE;
using HICON = Handle16<IconTag>;
using HCURSOR = Handle16<CursorTag>;
using HACCEL = Handle16<AccelTag>;
using HGDIOBJ = Handle16<GdiObjTag>;
using HFONT = Handle16<FontTag>;
using HPEN = Handle16<PenTag>;
using HBRUSH = Handle16<BrushTag>;
using HBITMAP = Handle16<BitmapTag>;
using HRGN = Handle16<RgnTag>;
using HRSRC = Handle16<ResTag>;

// The fields are int, not 16-bit, so a negative coordinate unpacked from lParam has to pass
// through short first.
struct POINT {
    int x = 0;
    int y = 0;
};
// By the Windows convention right and bottom lie just outside: left 10 and right 30 make a width
// of 20.
struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
struct SIZE {
    int cx = 0;
    int cy = 0;
};
using LPRECT = RECT*;
using LPPOINT = POINT*;

struct MSG {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};
using LPMSG = MSG*;

using WNDPROC_T = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using DLGPROC = BOOL (*)(HWND, UINT, WPARAM, LPARAM);
// A procedure instance, as MakeProcInstance returns it: the procedure itself.
using FARPROC = void*;
using TIMERPROC = void (*)(HWND, UINT, UINT, DWORD);
using ABORTPROC_T = BOOL (*)(HDC, int);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC_T lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase = 0;
    RECT rcPaint;
    BOOL fRestore = 0;
    BOOL fIncUpdate = 0;
    BYTE rgbReserved[16] = {};
};

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
    int tmOverhang = 0;
    int tmDigitizedAspectX = 0;
    int tmDigitizedAspectY = 0;
};

// Resource names: a text, or a number made with MAKEINTRESOURCE.
inline LPCSTR MAKEINTRESOURCE(int id) {
    // The cast to WORD keeps the result within 0xFFFF, which is the range that IS_INTRESOURCE
    // tests; an id of -1 becomes 0xFFFF.
    return reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id)));
}
// A null name also passes this test, as number 0, so code that treats null differently must check
// for it first.
inline bool IS_INTRESOURCE(LPCSTR name) { return reinterpret_cast<uintptr_t>(name) <= 0xFFFF; }
