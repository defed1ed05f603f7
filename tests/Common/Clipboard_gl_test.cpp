/*
 * Checks that Clipboard reads UTF-8 text that another X client serves for a selection, and that it
 * gives an empty string when nobody owns the selection, the owner refuses or stays silent, or no
 * display is set. SelectionOwner forks a child with its own X connection. The child takes the
 * selection, reports over a pipe whether it became owner, and then answers each request through
 * Answer in its Serve mode until the parent kills it. ScopedEnv changes DISPLAY for one test, and
 * the fixture clears any replaced reader around every test so that one test's reader cannot reach
 * the next.
 */
#include "Common/Clipboard.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

// After gtest: X11's macros (None, Bool) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using Common::Clipboard;

namespace {

// Utf8 answers with the whole text at once and Pieces with an INCR transfer. Refuse replies
// without naming a property, and Silent never replies.
enum class Serve { Utf8, Pieces, Refuse, Silent };

// Answers one selection request in the way the mode says.
void Answer(Display* display, const XSelectionRequestEvent& request, Serve mode, const std::string& text) {
    // Interned on every call with False for only-if-exists, so the atoms exist even if no other
    // client has named them yet.
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // A reply with property None tells the requester that no conversion took place. It stays so
    // for Refuse and for any target other than UTF8_STRING.
    reply.property = None;

    if (mode == Serve::Utf8 && request.target == utf8) {
        XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        reply.property = request.property;
    } else if (mode == Serve::Pieces && request.target == utf8) {
        // The owner must learn when the reader deletes the property on the requester's window.
        // Without this mask the loop below would get no PropertyNotify and would block.
        XSelectInput(display, request.requestor, PropertyChangeMask);
        const long size = static_cast<long>(text.size());
        // An INCR property of format 32 carries one long, here the full byte count. Xlib takes
        // format-32 data as an array of long, which is why size is a long.
        XChangeProperty(display, request.requestor, request.property, incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        reply.property = request.property;
    }
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
    // Only an accepted INCR transfer goes on to send pieces; every other case is finished once the
    // reply is sent.
    if (mode != Serve::Pieces || reply.property == None) return;

    // Three-byte pieces, each after the reader deleted the previous one, then an empty one.
    size_t sent = 0;
    // Each PropertyDelete on the requested property lets the next piece be written; the first such
    // event is the reader deleting the INCR property. For a 7-byte text the pieces are 3, 3 and 1
    // bytes, and the next deletion writes a zero-length piece that ends the transfer.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != PropertyNotify || event.xproperty.window != request.requestor ||
            event.xproperty.atom != request.property || event.xproperty.state != PropertyDelete) {
            continue;
        }
        const size_t n = std::min<size_t>(3, text.size() - sent);
        XChangeProperty(display, request.requestor, request.property, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data() + sent), static_cast<int>(n));
        XFlush(display);
        sent += n;
        if (n == 0) return;
    }
}

// A separate process that owns a selection and serves a text until it is
// stopped; owning it from another X connection is what a real program does.
class SelectionOwner {
public:
    // The child never leaves its event loop, so it never returns into the test and ends only
    // through Stop. Exit code 2 means no display could be opened, and 3 means the ready byte could
    // not be written.
    SelectionOwner(const std::string& selection, const std::string& text, Serve mode) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            Display* display = XOpenDisplay(nullptr);
            if (display == nullptr) _exit(2);
            const Atom atom = XInternAtom(display, selection.c_str(), False);
            const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
            XSetSelectionOwner(display, atom, window, CurrentTime);
            // XSync makes the server handle the ownership request before XGetSelectionOwner asks,
            // so the check sees the result of this request.
            XSync(display, False);
            const char ready = XGetSelectionOwner(display, atom) == window ? 1 : 0;
            if (write(fds[1], &ready, 1) != 1) _exit(3);
            close(fds[1]);
            for (;;) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest && mode != Serve::Silent) {
                    Answer(display, event.xselectionrequest, mode, text);
                }
            }
        }
        // The parent closes its write end so that a child dying before it writes gives end-of-file
        // below, instead of a wait for the full timeout.
        close(fds[1]);
        pollfd fd{fds[0], POLLIN, 0};
        char ready = 0;
        // poll also reports a closed pipe, in which case read returns 0 and ready stays 0. ready_
        // becomes true only for a byte of 1 within five seconds. If pipe or fork failed, pid_ is
        // not positive and ready_ stays false.
        if (pid_ > 0 && poll(&fd, 1, 5000) == 1 && read(fds[0], &ready, 1) == 1) ready_ = ready == 1;
        close(fds[0]);
        if (!ready_ && pid_ > 0) {
            // Say why, so that a failure on a loaded machine can be told apart.
            int status = 0;
            // A child that has already exited is reaped here, and pid_ is cleared so that Stop
            // does not signal a pid that is gone. A child that is still running gets the other
            // message.
            if (ready == 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
                why_ = WIFEXITED(status) ? "owner exited with " + std::to_string(WEXITSTATUS(status))
                                         : "owner ended by signal";
                pid_ = -1;
            } else {
                why_ = "owner did not get the selection";
            }
        }
    }
    ~SelectionOwner() { Stop(); }

    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }
    // SIGKILL ends the serving loop and waitpid reaps the child. Clearing pid_ makes any later
    // call, such as the one from the destructor, do nothing.
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string why_;
};

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // The old value is copied because the pointer from getenv may not survive the setenv or
    // unsetenv that follows. name_ keeps the caller's pointer, so the name must outlive the
    // object.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // Nested objects for the same name undo in reverse order and so leave the original value.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string UniqueSelection(const std::string& what) {
    // The process id keeps test processes that run at the same time from sharing a selection.
    return "VISTREL_TEST_" + what + "_" + std::to_string(getpid());
}

class ClipboardTest : public ::testing::Test {
protected:
    // An empty reader is set before and after each test; the last test shows that GetText then
    // falls back to its own reading.
    void SetUp() override { Clipboard::SetReader({}); }
    void TearDown() override { Clipboard::SetReader({}); }
};

TEST_F(ClipboardTest, ReadsUtf8TextOfTheClipboardOwnerAndNothingOnceItIsGone) {
    REQUIRE_DISPLAY();
    {
        SelectionOwner owner("CLIPBOARD", "Grüße", Serve::Utf8);
        ASSERT_TRUE(owner.Ready()) << owner.Why();
        EXPECT_EQ(Clipboard::GetText(), "Grüße");
    }
    // The owner's window went away with it: nobody owns the clipboard.
    EXPECT_EQ(Clipboard::GetText(), "");
}

TEST_F(ClipboardTest, SelectionWithoutOwnerGivesEmptyText) {
    REQUIRE_DISPLAY();
    EXPECT_EQ(Clipboard::ReadSelection(UniqueSelection("none"), Clipboard::WaitMs), "");
}

TEST_F(ClipboardTest, TextSentInPiecesIsJoined) {
    REQUIRE_DISPLAY();
    const std::string text = "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich";
    SelectionOwner owner(UniqueSelection("pieces"), text, Serve::Pieces);
    ASSERT_TRUE(owner.Ready()) << owner.Why();
    // The text is longer than three bytes, so several pieces must be joined.
    EXPECT_EQ(Clipboard::ReadSelection(UniqueSelection("pieces"), 2000), text);
}

TEST_F(ClipboardTest, OwnerWithoutUtf8TextGivesEmptyText) {
    REQUIRE_DISPLAY();
    SelectionOwner owner(UniqueSelection("refuse"), "x", Serve::Refuse);
    ASSERT_TRUE(owner.Ready()) << owner.Why();
    EXPECT_EQ(Clipboard::ReadSelection(UniqueSelection("refuse"), 2000), "");
}

TEST_F(ClipboardTest, SilentOwnerGivesEmptyTextAfterTheWait) {
    REQUIRE_DISPLAY();
    SelectionOwner owner(UniqueSelection("silent"), "x", Serve::Silent);
    ASSERT_TRUE(owner.Ready()) << owner.Why();
    // The owner never replies, so only the 200 ms wait ends the read.
    EXPECT_EQ(Clipboard::ReadSelection(UniqueSelection("silent"), 200), "");
}

TEST_F(ClipboardTest, NoDisplayGivesEmptyText) {
    ScopedEnv noDisplay("DISPLAY", nullptr);
    EXPECT_EQ(Clipboard::GetText(), "");
    ScopedEnv emptyDisplay("DISPLAY", "");
    EXPECT_EQ(Clipboard::GetText(), "");
}

TEST_F(ClipboardTest, ReplacedReaderIsUsedUntilRestored) {
    ScopedEnv noDisplay("DISPLAY", nullptr);
    // The replaced reader answers even with DISPLAY unset, so GetText uses it before it looks for
    // a display.
    Clipboard::SetReader([] { return std::string("from test"); });
    EXPECT_EQ(Clipboard::GetText(), "from test");
    Clipboard::SetReader({});
    EXPECT_EQ(Clipboard::GetText(), "");
}

}  // namespace
