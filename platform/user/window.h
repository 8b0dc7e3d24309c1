// The window system's internal model, shared by the parts of USER.
#pragma once

#include "core/registry.h"
#include "gdi/gdi_internal.h"
#include "windows.h"

#include <memory>
#include <string>
#include <vector>

namespace vx {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC_T proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE inst;
    HICON icon;
    HCURSOR cursor;
    HBRUSH background; // a brush, or a COLOR_ value + 1
    std::string menuName;
    bool hasMenuName = false;
    int windowCount = 0;
};

// What only a top-level window has: its native window and the surface it draws into.
struct TopLevel {
    uint32_t native = 0;
    std::unique_ptr<gdi::Surface> surface;
    gdi::Region dirty; // surface pixels changed since the last present
    bool shownOnce = false;
    bool flashing = false;
    bool topmost = false;
    bool modal = false;
    bool separateTask = false; // the program's accelerators never see its keys (help)
    // A modeless dialog of that task: the layer runs its keyboard interface, as the task's
    // own message loop would with IsDialogMessage.
    bool keysByLayer = false;
    bool desktopFocus = false; // the desktop's keyboard focus is in this window
    bool demandsUser = false;  // asks for the user until one of the program's windows has the focus
    HWND savedFocus;           // the focus inside this window when it was last deactivated
};

// Non-client metrics of a window: insets from the whole window to the client area.
struct Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
    int caption = 0; // height of the caption bar inside `top` (drawn by the desktop)
    int menu = 0;    // height of the menu bar inside `top` (drawn by the layer)
};

struct Window : Object {
    HWND self;
    std::shared_ptr<WindowClass> cls;
    WNDPROC_T proc = nullptr;
    std::string text;
    DWORD style = 0;
    HWND parent;                // for WS_CHILD windows
    HWND owner;                 // for top-level windows
    std::vector<HWND> children; // z-order, topmost first (creation order)
    WORD id = 0;
    HMENU menu;
    HINSTANCE inst;
    RECT rect; // whole window: screen coordinates (top-level) or parent client coordinates
    intptr_t data = 0;
    std::vector<BYTE> extra;
    bool minimized = false;
    bool destroying = false;
    gdi::Region update; // client coordinates
    bool erase = false;
    bool ncDirty = true;
    // It shows what lies beneath it (a group box): the siblings below paint through it.
    bool seeThrough = false;
    std::unique_ptr<TopLevel> top;
    // The frame and caption insets (the menu bar aside) for the style and DPI they were
    // computed for: rectangle queries ask for them many times a paint.
    struct FrameInsets {
        DWORD style = 0;
        int dpi = 0;
        Insets insets;
        HMENU menu;          // the menu whose bar height `menuHeight` is
        int menuHeight = -1; // -1: not known for this menu, style and DPI
    };
    mutable FrameInsets frameInsets;

    bool isChild() const { return (style & WS_CHILD) != 0; }
    bool visibleFlag() const { return (style & WS_VISIBLE) != 0; }
    bool enabledFlag() const { return (style & WS_DISABLED) == 0; }
};

Window* FindWindowObject(HWND hwnd);
// The top-level window that holds hwnd (itself when it is one).
Window* TopLevelOf(HWND hwnd);
// Visible itself and through all its ancestors.
bool IsReallyVisible(const Window* w);

Insets InsetsOf(const Window* w);
// The client rectangle's origin in the top-level surface.
POINT SurfaceOriginOf(const Window* w);
// The client rectangle in screen coordinates.
RECT ClientScreenRect(const Window* w);

// Translates a client point of hwnd into its native window's content coordinates.
bool ContentPointOf(HWND hwnd, POINT client, uint32_t* native, POINT* content);
// The top-level window of a native window.
HWND WindowOfNative(uint32_t native);

// The desktop moved a top-level window: its native content is now at (x, y).
void TopLevelMovedTo(Window* w, int x, int y);
// The user resized a resizable top-level window: its native content is now this size.
void TopLevelResizedTo(Window* w, int width, int height);

// Top-level windows with a caption get their frame and caption from the desktop.
bool DesktopFramed(const Window* w);
// The native content's size and screen position of a top-level window.
RECT NativeContentRect(const Window* w);
// Gives a top-level window's surface and native window its size and place.
void SyncNativeGeometry(Window* w);
// After a window moved, was sized, shown or hidden: it repaints whole, its parent repaints
// the area it covered, and it hears WM_SIZE and WM_MOVE.
void InvalidateWhole(Window* w);
void InvalidateAreaInParent(Window* w);
void SendSizeAndMove(Window* w);

// Top-level windows in creation order.
std::vector<HWND> TopLevelWindows();

// Marks part of a window (client coordinates) for repainting, as InvalidateRect.
void InvalidateClient(Window* w, const gdi::Region& region, bool erase);
// Redraws the non-client parts (menu bar, borders) of a window at the next paint.
void InvalidateNonClient(HWND hwnd);
// Marks what a window and its children show of a screen area for repainting, frame and
// menu bar included.
void InvalidateScreenArea(Window* w, const RECT& screen);
// Marks all of a window and its children for repainting.
void InvalidateTree(Window* w);
// A top-level window no longer covers a screen area (it was hidden, minimised or moved):
// every window below it repaints what it shows there, as there is no backing store.
void UncoverBelow(HWND topLevel, const RECT& screen);
// A top-level window goes to the top of the stacking order, its owned windows above it.
void RaiseTopLevel(HWND topLevel);
// Asks the desktop to show a top-level window as wanting the user (the urgency of its
// attention state) until any window of the program gets the desktop's focus; FlashWindow's
// own state is kept apart.
void DemandUser(HWND topLevel);
// A window of the program got the desktop's focus: every demand for the user ends.
void EndUserDemands();
// Paints every pending update now (UpdateWindow of all top-level windows) and presents.
void PaintAll();
void PresentAll();

// Options of top-level windows that CreateWindow cannot express.
struct TopLevelOptions {
    bool topmost = false; // stays above every window (system-modal boxes)
    bool modal = false;   // modal for its owner
};
// CreateWindow with those options for a top-level window (a child ignores them).
HWND CreateWindowWith(const TopLevelOptions& options, LPCSTR className, LPCSTR windowName,
                      DWORD style, int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                      HINSTANCE inst, void* param);

// Background brush of a window's class (a COLOR_ value + 1 resolved to a brush).
HBRUSH ClassBackgroundBrush(const Window* w);

// The program's instance handle, made when the layer starts.
HINSTANCE ProgramInstanceHandle();

} // namespace vx
