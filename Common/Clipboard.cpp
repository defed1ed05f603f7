/*
 * Reads the UTF-8 text of a named X11 selection by asking its owner to convert it into a property
 * on a throwaway window, then taking that property, with the INCR protocol for large texts.
 * GetText uses the reader installed by SetReader when there is one, else reads "CLIPBOARD" for
 * WaitMs. Each read opens its own display through Connection, which destroys the window, closes
 * the display and restores the error handler on every return path. One deadline bounds the whole
 * read, every INCR piece included.
 */
#include "Common/Clipboard.h"

#include <poll.h>

#include <chrono>
#include <climits>
#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Common {

namespace {

// The reader installed by SetReader; while it is empty, GetText uses the system selection.
Clipboard::Reader g_reader;

using SteadyClock = std::chrono::steady_clock;

// A failed request must not end the process (Xlib's default handler exits).
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Owns one display connection, the one window made on it and the error handler that was replaced;
// all three are released together in the destructor.
class Connection {
public:
    Connection() {
        const char* name = std::getenv("DISPLAY");
        if (name != nullptr && *name != '\0') display_ = XOpenDisplay(name);
        // The handler is swapped only after a successful open, which matches the destructor's
        // early return when there is no display.
        if (display_ != nullptr) previousHandler_ = XSetErrorHandler(IgnoreXError);
    }
    ~Connection() {
        if (display_ == nullptr) return;
        if (window_ != 0) XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
        XSetErrorHandler(previousHandler_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* Get() const { return display_; }
    Window MakeWindow() {
        // A 1x1 unmapped child of the root; it only names the requestor and holds the property the
        // owner writes.
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        return window_;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    XErrorHandler previousHandler_ = nullptr;
};

// Waits for an event that matches, until the deadline.
template <typename Match>
bool WaitForEvent(Display* display, SteadyClock::time_point deadline, Match match, XEvent& event) {
    // Events that do not match are consumed and dropped; poll only wakes the loop to drain the
    // queue again.
    for (;;) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (match(event)) return true;
        }
        // Truncated to whole milliseconds, so 0.4 ms left counts as 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) < 0) return false;
    }
}

struct Property {
    bool ok = false;
    Atom type = 0;
    int format = 0;
    std::string bytes;
};

// Reads and deletes a property of our window.
Property TakeProperty(Display* display, Window window, Atom property) {
    Property result;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // A length of LONG_MAX / 4 in 32-bit units asks for the whole value; delete=True removes the
    // property after reading, which in INCR is the owner's signal to send more.
    if (XGetWindowProperty(display, window, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) != Success) {
        return result;
    }
    result.ok = true;
    result.type = type;
    result.format = format;
    if (data != nullptr) {
        // Only 8-bit data is kept; other formats still report type and format but leave bytes
        // empty.
        if (format == 8) result.bytes.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
    }
    return result;
}

std::string ReadSystemSelection(const std::string& selectionName, int waitMs) {
    Connection connection;
    Display* display = connection.Get();
    if (display == nullptr) return "";

    const Atom selection = XInternAtom(display, selectionName.c_str(), False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    const Atom target = XInternAtom(display, "VISTREL_SELECTION", False);
    // Without an owner nobody would answer, so no window is made.
    if (XGetSelectionOwner(display, selection) == 0) return "";

    const Window window = connection.MakeWindow();
    XSelectInput(display, window, PropertyChangeMask);
    XConvertSelection(display, selection, utf8, target, window, CurrentTime);
    XFlush(display);

    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(waitMs);
    XEvent event;
    const bool answered = WaitForEvent(display, deadline, [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window && e.xselection.selection == selection;
    }, event);
    // A property of 0 (None) means the owner refused the conversion.
    if (!answered || event.xselection.property == 0) return "";

    Property first = TakeProperty(display, window, target);
    if (!first.ok) return "";
    // An INCR answer carries no text; reading it deleted the property, which starts the piecewise
    // transfer.
    if (first.type == incr) {
        // Large texts come in pieces: each piece is a new value of the
        // property, an empty one ends the transfer. Deleting the property
        // (done by reading it) asks for the next piece.
        XFlush(display);
        std::string text;
        for (;;) {
            const bool more = WaitForEvent(display, deadline, [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == window && e.xproperty.atom == target &&
                       e.xproperty.state == PropertyNewValue;
            }, event);
            if (!more) return "";
            Property piece = TakeProperty(display, window, target);
            // Sends the deletion at once so the owner can write the next piece.
            XFlush(display);
            if (!piece.ok || piece.type != utf8 || piece.format != 8) return "";
            if (piece.bytes.empty()) return text;
            text += piece.bytes;
        }
    }
    // A direct answer counts only as 8-bit UTF8_STRING.
    if (first.type != utf8 || first.format != 8) return "";
    return first.bytes;
}

}  // namespace

// An installed reader fully replaces the system read.
std::string Clipboard::GetText() { return g_reader ? g_reader() : ReadSelection("CLIPBOARD", WaitMs); }

void Clipboard::SetReader(Reader reader) { g_reader = std::move(reader); }

std::string Clipboard::ReadSelection(const std::string& selection, int waitMs) {
    return ReadSystemSelection(selection, waitMs);
}

}  // namespace Common
