// A clipboard manager for the end-to-end tests: owns CLIPBOARD_MANAGER; on SAVE_TARGETS it
// fetches the clipboard's UTF8_STRING from its owner, takes the clipboard over and answers;
// from then on it serves the saved text. Each save is logged as "saved N" on stdout.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Claims the manager selection, then answers selection requests one at a time in an endless loop.
// A save request goes through Fetch, which pulls the text from the current clipboard owner, and
// main keeps it in saved; later clipboard requests are served from there. Answer closes each
// request with a SelectionNotify. The globals are filled in once by main, before either helper
// uses them.
Display* display;
Window self;
Atom clipboard, manager, saveTargets, targets, utf8, transfer;

// Waits for the SelectionNotify of a conversion this window asked for, serving nothing else.
bool Fetch(Atom target, std::vector<unsigned char>* data, Atom* type) {
    XConvertSelection(display, clipboard, target, transfer, self, CurrentTime);
    XEvent event;
    for (;;) {
        XNextEvent(display, &event);
        if (event.type == SelectionNotify && event.xselection.requestor == self) {
            break;
        }
    }
    // None means the conversion failed, for instance because nobody owns the clipboard.
    if (event.xselection.property == None) {
        return false;
    }
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* bytes = nullptr;
    // The length is in 32-bit units, so up to 4 MiB are read. True deletes the property once it
    // has been read to the end.
    XGetWindowProperty(display, self, transfer, 0, 1 << 20, True, AnyPropertyType, type, &format,
                       &count, &after, &bytes);
    // Xlib hands over format 32 items as longs, whatever the size of a long. Five items of format
    // 8 make 5 bytes; five of format 32 make 40 where a long has 8 bytes.
    data->assign(bytes, bytes + count * (format == 32 ? sizeof(long) : format / 8));
    XFree(bytes);
    return true;
}

// Echoes the request's fields so the requestor can match the reply. A property of None tells it
// that the request was refused.
void Answer(const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, 0, &reply);
    XFlush(display);
}

} // namespace

int main() {
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "clipboard manager: no display\n");
        return 1;
    }
    self = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    targets = XInternAtom(display, "TARGETS", False);
    utf8 = XInternAtom(display, "UTF8_STRING", False);
    transfer = XInternAtom(display, "VX_TEST_TRANSFER", False);
    XSetSelectionOwner(display, manager, self, CurrentTime);
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush a waiting reader would not see the line
    // yet.
    std::fflush(stdout);
    std::vector<unsigned char> saved;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) {
            continue;
        }
        const XSelectionRequestEvent& request = event.xselectionrequest;
        if (request.selection == manager && request.target == saveTargets) {
            std::vector<unsigned char> text;
            Atom type = None;
            // type is meaningful only after a successful Fetch. An owner that replies with another
            // type, such as INCR for a piecewise transfer, counts as a failure, and the earlier
            // saved text stays.
            bool ok = Fetch(utf8, &text, &type) && type == utf8;
            if (ok) {
                saved = text;
                // Ownership is taken only after the fetch; before it, the conversion request would
                // come back to this very window.
                XSetSelectionOwner(display, clipboard, self, CurrentTime);
                std::printf("saved %zu\n", saved.size());
                std::fflush(stdout);
            }
            Answer(request,
                   ok ? (request.property != None ? request.property : saveTargets) : None);
        } else if (request.selection == clipboard && request.target == targets) {
            // Format 32 data is passed to Xlib as an array of longs, which is what Atom is.
            Atom offered[] = {targets, utf8};
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<unsigned char*>(offered), 2);
            Answer(request, request.property);
        } else if (request.selection == clipboard && request.target == utf8) {
            // The data must be in the property before Answer, as the notification tells the
            // requestor to read it.
            XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                            saved.data(), static_cast<int>(saved.size()));
            Answer(request, request.property);
        } else {
            Answer(request, None);
        }
    }
}
