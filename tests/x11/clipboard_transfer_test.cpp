// The clipboard against other programs on a real X server of the tests' own: texts larger
// than one request go in pieces (ICCCM's INCR) both ways, an owner that stalls is given up
// within the time limit, and a text beyond the size limit is refused.
#include "backend/x11/clipboard.h"
#include "backend/x11/clipboard_text.h"
#include "backend/x11/x11_backend.h"
#include "x11/x_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

namespace vx::x11 {
namespace {

using test::Observer;
using test::XServer;

// Plays the other X client in clipboard transfers with the backend and checks that texts arrive
// whole in both directions. For pastes, IncrOwner holds the selection on its own thread and
// connection, because clipboardText() keeps the test thread busy until it has a result. For
// copies, the test itself or xclip asks for the text while the test thread keeps the backend's
// event loop turning. In an INCR transfer the receiver deletes the property to ask for the next
// piece, and an empty piece ends it, so the reading side has to delete what it reads.
xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    xcb_atom_t atom = reply ? reply->atom : 0;
    free(reply);
    return atom;
}

// Reads and deletes a property: its bytes and type.
std::string TakeProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t* type) {
    // The 1 after the connection asks the server to delete the property once read, which is also
    // the signal for the next INCR piece. The length counts 4-byte units, so up to 64 MiB come in
    // one read; a value longer than that would not be deleted.
    auto* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 1, window, property, XCB_ATOM_ANY, 0, 1u << 24), nullptr);
    std::string value;
    *type = XCB_ATOM_NONE;
    // Without a reply the result is an empty string with type None, so a caller that must tell
    // this from an empty piece has to look at the type.
    if (reply) {
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     xcb_get_property_value_length(reply));
        *type = reply->type;
    }
    free(reply);
    return value;
}

// Another program that owns the clipboard and sends its UTF-8 text in pieces of `piece`
// bytes (INCR), on a connection and a thread of its own. With `stallAfter` it stalls after
// that many pieces: it lets the next request for a piece pass, and then either sends no
// more (an owner that hangs) or, when it `resumes`, goes on with the next request.
class IncrOwner {
  public:
    // The default stallAfter of SIZE_MAX is a piece count that is not reached, so such an owner
    // does not stall.
    IncrOwner(std::string text, size_t piece, size_t stallAfter = SIZE_MAX, bool resumes = false)
        : text_(std::move(text)), piece_(piece), stallAfter_(stallAfter), resumes_(resumes) {
        std::promise<bool> owns;
        // The future has to be taken before the promise is moved into the thread.
        owns_ = owns.get_future();
        // Started in the constructor's body, when all members are initialised, including those
        // declared after thread_.
        thread_ = std::thread([this, owns = std::move(owns)]() mutable { run(owns); });
    }
    ~IncrOwner() {
        // The thread looks at this flag between polls of 20 ms, so the join is short. It has to
        // finish before the members it uses are destroyed.
        stop_ = true;
        thread_.join();
    }
    // Call once per owner: get() uses up the future. The limit of 10 seconds keeps a failed start
    // from hanging the test.
    bool owns() {
        return owns_.wait_for(std::chrono::seconds(10)) == std::future_status::ready && owns_.get();
    }
    size_t piecesSent() const { return pieces_; }
    bool ended() const { return ended_; }

  private:
    void run(std::promise<bool>& owns) {
        c_ = xcb_connect(nullptr, nullptr);
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        clipboard_ = Intern(c_, "CLIPBOARD");
        utf8_ = Intern(c_, "UTF8_STRING");
        incr_ = Intern(c_, "INCR");
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        // Setting the owner has no reply of its own. Asking for it back is a round trip, so the
        // promise is fulfilled once the server has dealt with the claim, and it is false if
        // another client holds the selection.
        auto* owner =
            xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
        owns.set_value(owner && owner->owner == window_);
        free(owner);
        while (!stop_ && !xcb_connection_has_error(c_)) {
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            // The timeout lets the loop notice stop_ even when no event arrives.
            poll(&fd, 1, 20);
            // Drains the queue, since xcb may already hold events that the socket would no longer
            // report.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) {
                handle(event);
                free(event);
            }
            // handle() merely queues its requests; this sends them.
            xcb_flush(c_);
        }
        xcb_disconnect(c_);
    }
    void handle(const xcb_generic_event_t* event) {
        // The top bit marks events sent by another client and has to be masked off before
        // comparing types.
        uint8_t type = event->response_type & 0x7F;
        if (type == XCB_SELECTION_REQUEST) {
            auto* r = reinterpret_cast<const xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t answer{};
            answer.response_type = XCB_SELECTION_NOTIFY;
            answer.time = r->time;
            answer.requestor = r->requestor;
            answer.selection = r->selection;
            answer.target = r->target;
            // Any other target leaves answer.property at zero, which is None and tells the
            // requestor that the conversion was refused.
            if (r->target == utf8_) {
                requestor_ = r->requestor;
                property_ = r->property;
                sent_ = 0;
                sending_ = true;
                // Property events on the requestor's window are selected before the property is
                // written; otherwise its first deletion could be missed and the transfer would not
                // start. Event masks are kept per client, so the requestor's own mask is
                // untouched.
                uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c_, requestor_, XCB_CW_EVENT_MASK, &mask);
                uint32_t size = static_cast<uint32_t>(text_.size());
                // The INCR announcement is one 32-bit item holding the size; no text goes out
                // until the requestor deletes it.
                xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor_, property_, incr_, 32, 1,
                                    &size);
                answer.property = property_;
            }
            xcb_send_event(c_, 0, r->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&answer));
        } else if (type == XCB_PROPERTY_NOTIFY) {
            auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            // Writing a piece raises a property event as well, with state NewValue. Passing that
            // on would send the next piece before the last one was read.
            if (!sending_ || p->window != requestor_ || p->atom != property_ ||
                p->state != XCB_PROPERTY_DELETE) {
                return;
            }
            // With stallAfter at 3, the deletion that asks for the fourth piece is swallowed here
            // once, whether or not the owner resumes.
            if (pieces_ == stallAfter_ && !stalled_) {
                stalled_ = true;
                return;
            }
            // Later requests are swallowed too, unless the owner resumes, in which case it goes on
            // where it stopped.
            if (pieces_ >= stallAfter_ && !resumes_) {
                return;
            }
            // Becomes 0 once all is sent, and that empty write closes the transfer. Ten bytes in
            // pieces of 3 go out as 3, 3, 3, 1 and 0.
            size_t count = std::min(piece_, text_.size() - sent_);
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor_, property_, utf8_, 8,
                                static_cast<uint32_t>(count), text_.data() + sent_);
            sent_ += count;
            ++pieces_;
            if (count == 0) {
                sending_ = false;
                ended_ = true;
            }
        }
    }

    std::string text_;
    size_t piece_;
    size_t stallAfter_;
    bool resumes_;
    bool stalled_ = false;
    // These three atomics are what the two threads share while the owner runs; the connection and
    // the transfer state below belong to the owner's thread.
    std::atomic<bool> stop_ = false;
    // Counts over the owner's whole life: a new request resets sent_ but not this.
    std::atomic<size_t> pieces_ = 0;
    std::atomic<bool> ended_ = false;
    std::future<bool> owns_;
    std::thread thread_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = 0, utf8_ = 0, incr_ = 0;
    xcb_window_t requestor_ = 0;
    xcb_atom_t property_ = 0;
    // Offset into text_ of the next piece in the current transfer.
    size_t sent_ = 0;
    bool sending_ = false;
};

// Numbered lines with a euro sign in each: a piece out of order or lost shows.
std::string Lines(size_t bytes) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) {
        char line[32];
        // Each line is 12 bytes: seven digits, a space, three bytes of euro sign and the line
        // feed.
        std::snprintf(line, sizeof line, "%07d \xE2\x82\xAC\n", n);
        text += line;
    }
    // Cuts to the exact size, even inside a character: 10 bytes end after two of the euro sign's
    // three. Tests therefore convert the same bytes to get the expected text.
    text.resize(bytes);
    return text;
}

// The steady clock keeps deadlines and measured times unaffected by changes of the wall clock.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

using X11Clipboard = test::ServerTest;

TEST_F(X11Clipboard, ATextSentInPiecesIsPastedWholeAndInOrder) {
    struct Case {
        size_t bytes;
        size_t piece;
    } cases[] = {
        {300000, 4000}, // many pieces, the last one short
        {8000, 4000},   // the pieces fill the text exactly
        {10, 3},
        {0, 4000}, // nothing but the closing empty piece
    };
    for (const Case& c : cases) {
        std::string text = Lines(c.bytes);
        IncrOwner owner(text, c.piece);
        ASSERT_TRUE(owner.owns());
        std::string pasted = backend_->clipboardText();
        EXPECT_EQ(pasted.size(), ClipboardTextFromDesktop(text).size()) << c.bytes;
        // Compared as a bool, so that a failure does not print hundreds of thousands of bytes; the
        // size check above gives the hint.
        EXPECT_TRUE(pasted == ClipboardTextFromDesktop(text)) << c.bytes;
        EXPECT_TRUE(owner.ended()) << c.bytes;
        // The division rounds up and 1 is added for the closing empty piece: 300000 by 4000 gives
        // 76, 8000 gives 3, 10 by 3 gives 5, and an empty text gives 1.
        EXPECT_EQ(owner.piecesSent(), (c.bytes + c.piece - 1) / c.piece + 1) << c.bytes;
    }
}

TEST_F(X11Clipboard, AnOwnerThatStallsIsGivenUpWithinTheLimitAndNothingOfItIsReadLater) {
    for (bool resumes : {false, true}) {
        // Sends three pieces and swallows the request for the fourth.
        IncrOwner stalled(Lines(100000), 4000, 3, resumes);
        ASSERT_TRUE(stalled.owns());
        int64_t start = NowMs();
        EXPECT_EQ(backend_->clipboardText(), "") << resumes;
        int64_t took = NowMs() - start;
        // The lower bound shows that the wait ran its full time; the upper one leaves room for a
        // slow machine.
        EXPECT_GE(took, Clipboard::kFetchTimeoutMs);
        EXPECT_LT(took, 3 * Clipboard::kFetchTimeoutMs);
        // The next owner's text comes whole, while the stalled one (if it resumes) would
        // send its next piece as soon as the program's property is deleted again.
        IncrOwner next("after\n", 4);
        ASSERT_TRUE(next.owns());
        std::string pasted = backend_->clipboardText();
        EXPECT_TRUE(pasted == "after\r\n") << resumes << ": " << pasted.size() << " bytes";
        // A resuming owner would answer one more deletion with a fourth piece, so 3 shows that it
        // saw none after the time limit.
        EXPECT_EQ(stalled.piecesSent(), 3u) << resumes;
    }
}

TEST_F(X11Clipboard, ATextBeyondTheLimitIsRefusedWithoutReadingItAll) {
    // 1 MiB in one property change exceeds the core protocol's 262140 bytes per request, so the
    // server has to support big requests.
    constexpr size_t kPiece = 1u << 20;
    {
        // Exactly the limit is still accepted. The text has no line ends, so conversion leaves its
        // size unchanged.
        IncrOwner owner(std::string(Clipboard::kMaxTextBytes, 'a'), kPiece);
        ASSERT_TRUE(owner.owns());
        EXPECT_EQ(backend_->clipboardText().size(), Clipboard::kMaxTextBytes);
    }
    IncrOwner owner(std::string(2 * Clipboard::kMaxTextBytes, 'a'), kPiece);
    ASSERT_TRUE(owner.owns());
    EXPECT_EQ(backend_->clipboardText(), "");
    // It stopped at the piece that went beyond the limit.
    EXPECT_EQ(owner.piecesSent(), Clipboard::kMaxTextBytes / kPiece + 1);
}

TEST_F(X11Clipboard, OurTextLongerThanOneRequestReachesTheOtherProgramWhole) {
    xcb_connection_t* c = look_->get();
    // The length is reported in 4-byte units.
    size_t maxRequest = static_cast<size_t>(xcb_get_maximum_request_length(c)) * 4;
    // The program copies its code page with CR LF; other programs get UTF-8 with LF.
    std::string ansi = ClipboardTextFromDesktop(Lines(maxRequest + 100000));
    std::string text = ClipboardTextToDesktop(ansi);
    // Confirms the premise: after conversion the text still does not fit in one request.
    ASSERT_GT(text.size(), maxRequest);
    backend_->setClipboardText(ansi);
    backend_->workArea(); // a round trip: the backend owns the clipboard

    xcb_window_t requestor = xcb_generate_id(c);
    // Needed on the requestor's own window to hear of each new piece.
    uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, requestor, look_->root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_atom_t transfer = look_->atom("VX_TEST"), incr = look_->atom("INCR");
    xcb_convert_selection(c, requestor, look_->atom("CLIPBOARD"), look_->atom("UTF8_STRING"),
                          transfer, XCB_CURRENT_TIME);
    xcb_flush(c);
    // The requestor's side of ICCCM's INCR, while the backend's loop runs.
    bool incremental = false, done = false;
    int pieces = 0;
    std::string received;
    for (int64_t deadline = NowMs() + 20000; !done && NowMs() < deadline;) {
        // The backend answers requests from its event loop, which runs on this thread, so the
        // waits are kept to 10 ms and alternate with reading the requestor's connection.
        backend_->waitEvents(backend_->clock().steadyMs() + 10);
        InputEvent ignored;
        while (backend_->pollEvent(ignored)) {
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            uint8_t type = event->response_type & 0x7F;
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(event);
            xcb_atom_t got = XCB_ATOM_NONE;
            if (type == XCB_SELECTION_NOTIFY) {
                // A property of None would mean that the backend refused the conversion.
                ASSERT_NE(reinterpret_cast<xcb_selection_notify_event_t*>(event)->property,
                          xcb_atom_t{XCB_ATOM_NONE});
                // Deleting the INCR announcement asks for the first piece. Its NewValue event came
                // before this notification and was skipped, because incremental was still false.
                received = TakeProperty(c, requestor, transfer, &got);
                incremental = got == incr;
                done = !incremental;
            } else if (type == XCB_PROPERTY_NOTIFY && incremental && p->atom == transfer &&
                       p->state == XCB_PROPERTY_NEW_VALUE) {
                std::string piece = TakeProperty(c, requestor, transfer, &got);
                EXPECT_EQ(got, look_->atom("UTF8_STRING"));
                done = piece.empty();
                received += piece;
                ++pieces;
            }
            free(event);
            xcb_flush(c);
        }
    }
    EXPECT_TRUE(incremental);
    ASSERT_TRUE(done);
    // At least two pieces with text and the closing empty one.
    EXPECT_GT(pieces, 2);
    // The INCR property held a lower bound of the size; the pieces follow it.
    ASSERT_GE(received.size(), 4u);
    // received begins with the 4 bytes of the INCR size, stored when the announcement was read.
    EXPECT_EQ(received.size() - 4, text.size());
    EXPECT_TRUE(received.substr(4) == text);
}

// xclip sends a text longer than its chunk in pieces.
TEST_F(X11Clipboard, ALongTextFromXclipIsPastedWhole) {
    if (system("command -v xclip >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xclip is not installed";
    }
    std::string text = Lines(3u << 20);
    char path[] = "/tmp/vx-clip-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    pid_t xclip = fork();
    if (xclip == 0) {
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        // With -quiet xclip stays in the foreground, so the forked process id remains the one to
        // stop later.
        execlp("xclip", "xclip", "-selection", "clipboard", "-quiet", "-i", path,
               static_cast<char*>(nullptr));
        // Leaves the child without running the parent's exit handlers if xclip could not be
        // started.
        _exit(127);
    }
    xcb_connection_t* c = look_->get();
    xcb_atom_t clipboard = look_->atom("CLIPBOARD");
    bool owned = false;
    for (int64_t deadline = NowMs() + 10000; !owned && NowMs() < deadline;) {
        auto* owner =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        owned = owner && owner->owner != XCB_WINDOW_NONE;
        free(owner);
        // A descriptor of -1 is ignored by poll, so this is a plain sleep of 10 ms.
        pollfd none{-1, 0, 0};
        poll(&none, 1, 10); // xclip starts in its own time
    }
    std::string pasted = owned ? backend_->clipboardText() : std::string();
    // The child is stopped and the file removed before the assertions, so a failure leaves neither
    // behind.
    kill(xclip, SIGTERM);
    waitpid(xclip, nullptr, 0);
    unlink(path);
    ASSERT_TRUE(owned) << "xclip took no clipboard";
    EXPECT_EQ(pasted.size(), ClipboardTextFromDesktop(text).size());
    EXPECT_TRUE(pasted == ClipboardTextFromDesktop(text));
}

TEST_F(X11Clipboard, OurTextLongerThanOneRequestIsPastedWholeByXclip) {
    if (system("command -v xclip >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xclip is not installed";
    }
    size_t maxRequest = static_cast<size_t>(xcb_get_maximum_request_length(look_->get())) * 4;
    std::string ansi = ClipboardTextFromDesktop(Lines(maxRequest + 100000));
    backend_->setClipboardText(ansi);
    backend_->workArea(); // a round trip: the backend owns the clipboard
    char path[] = "/tmp/vx-clip-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    pid_t xclip = fork();
    if (xclip == 0) {
        // xclip writes the pasted text to its standard output, which goes to the temporary file.
        dup2(fd, STDOUT_FILENO);
        execlp("xclip", "xclip", "-selection", "clipboard", "-t", "UTF8_STRING", "-o",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd);
    // This start value does not read as a normal exit, so running out of time leads to the kill
    // below.
    int status = -1;
    for (int64_t deadline = NowMs() + 20000; NowMs() < deadline;) {
        // A blocking wait would hang: xclip waits for the text, and the backend serves it from the
        // loop on this thread.
        if (waitpid(xclip, &status, WNOHANG) == xclip) {
            break;
        }
        backend_->waitEvents(backend_->clock().steadyMs() + 10);
        InputEvent ignored;
        while (backend_->pollEvent(ignored)) {
        }
    }
    if (!WIFEXITED(status)) {
        kill(xclip, SIGKILL);
        waitpid(xclip, nullptr, 0);
    }
    std::string pasted;
    if (FILE* f = std::fopen(path, "rb")) {
        char buffer[1 << 16];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
            pasted.append(buffer, n);
        }
        std::fclose(f);
    }
    // Removed before the assertion on the exit status, which would otherwise leave the file
    // behind.
    unlink(path);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xclip did not paste";
    std::string text = ClipboardTextToDesktop(ansi);
    EXPECT_EQ(pasted.size(), text.size());
    EXPECT_TRUE(pasted == text);
}

} // namespace
} // namespace vx::x11
