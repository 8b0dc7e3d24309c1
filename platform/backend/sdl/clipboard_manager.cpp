/*
 * Hands the clipboard's contents to a running clipboard manager before the program exits.
 * ClipboardOwner records which window holds the clipboard; SaveClipboardWithManager later compares
 * that window with the current owner, sends the request and pumps SDL events until the answer or
 * the timeout. Both look up the Xlib functions anew on each call and do nothing when there is no
 * display or libX11 is not loaded.
 */
#include "backend/sdl/clipboard_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

namespace vx::sdl {
namespace {

struct SelectionCalls {
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Window (*getSelectionOwner)(Display*, Atom) = nullptr;
    int (*convertSelection)(Display*, Atom, Atom, Atom, Window, Time) = nullptr;
    int (*flush)(Display*) = nullptr;
};

// The Xlib that SDL has loaded; never closed while SDL may still use it.
bool FindCalls(SelectionCalls* calls) {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this fails
    // rather than loading an Xlib that SDL does not use.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!library) {
        return false;
    }
    calls->internAtom =
        reinterpret_cast<decltype(calls->internAtom)>(dlsym(library, "XInternAtom"));
    calls->getSelectionOwner =
        reinterpret_cast<decltype(calls->getSelectionOwner)>(dlsym(library, "XGetSelectionOwner"));
    calls->convertSelection =
        reinterpret_cast<decltype(calls->convertSelection)>(dlsym(library, "XConvertSelection"));
    calls->flush = reinterpret_cast<decltype(calls->flush)>(dlsym(library, "XFlush"));
    dlclose(library); // drops only the reference taken here
    return calls->internAtom && calls->getSelectionOwner && calls->convertSelection && calls->flush;
}

// The property of the reply is not looked at, so a manager's refusal ends the wait just as a
// success does.
bool IsAnswer(const SDL_Event& event, Atom manager, Atom saveTargets) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    return x.type == SelectionNotify && x.xselection.selection == manager &&
           x.xselection.target == saveTargets;
}

} // namespace

unsigned long ClipboardOwner(void* displayHandle) {
    auto* display = static_cast<Display*>(displayHandle);
    SelectionCalls x;
    if (!display || !FindCalls(&x)) {
        return 0;
    }
    return x.getSelectionOwner(display, x.internAtom(display, "CLIPBOARD", False));
}

void SaveClipboardWithManager(void* displayHandle, unsigned long ours, int timeoutMs) {
    auto* display = static_cast<Display*>(displayHandle);
    SelectionCalls x;
    if (!display || !FindCalls(&x)) {
        return;
    }
    Atom clipboard = x.internAtom(display, "CLIPBOARD", False);
    Atom manager = x.internAtom(display, "CLIPBOARD_MANAGER", False);
    Atom saveTargets = x.internAtom(display, "SAVE_TARGETS", False);
    // SDL owns the clipboard through a hidden window of its own, which also receives the
    // answer; SDL serves the manager's requests for the text while its events are pumped.
    Window owner = x.getSelectionOwner(display, clipboard);
    if (owner == None || owner != ours || x.getSelectionOwner(display, manager) == None) {
        return;
    }
    // SDL leaves these events off by default, and the reply would then never reach the queue; the
    // earlier setting is put back at the end.
    Uint8 previous = SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    x.convertSelection(display, manager, saveTargets, None, owner, CurrentTime);
    // The request may otherwise sit in Xlib's output buffer while the loop waits.
    x.flush(display);
    Uint32 deadline = SDL_GetTicks() + static_cast<Uint32>(timeoutMs);
    bool answered = false;
    while (!answered && !SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
        SDL_Event event;
        // Waiting in slices of 10 ms keeps the deadline checked even when no event arrives.
        if (SDL_WaitEventTimeout(&event, 10) && IsAnswer(event, manager, saveTargets)) {
            answered = true;
        }
    }
    SDL_EventState(SDL_SYSWMEVENT, previous);
}

} // namespace vx::sdl
