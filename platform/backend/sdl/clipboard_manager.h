// The clipboard after the program ends: where a clipboard manager runs, the program asks it
// to take a copy of the clipboard it owns (ICCCM SAVE_TARGETS to CLIPBOARD_MANAGER), as
// GTK and Qt programs do, so that what it copied can still be pasted.
#pragma once

namespace vx::sdl {

// The window that owns the clipboard now (0: none, or no X display): called after SDL took
// the clipboard, it names SDL's window for it.
unsigned long ClipboardOwner(void* display);

// Call while SDL's video still runs, with SDL's X display connection and the owner that
// ClipboardOwner gave when the program last set the clipboard. Returns once the manager
// has answered, or after `timeoutMs`; at once when the clipboard has another owner since
// or no manager runs. SDL's queued events are dropped.
void SaveClipboardWithManager(void* display, unsigned long owner, int timeoutMs);

} // namespace vx::sdl
