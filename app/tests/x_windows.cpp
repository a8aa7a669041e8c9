/*
 * Looks at and talks to another program's windows over an Xlib connection of its own. The searches
 * walk the window tree down from the default screen's root and pick windows by the process id and
 * title they carry as properties; the requests go out as client messages like those a window
 * manager sends. A failed connection is kept as a null display, so isOpen must be asked before the
 * other methods, which use the display unchecked.
 */
#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

namespace apptest {

struct XWindows::Connection {
    Display* display = nullptr;

    // Reads at most 1024 units of 32 bits, so 4096 bytes of title. A missing property, or one that
    // is not of type UTF8_STRING, yields no items and so an empty string.
    std::string title(::Window window) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        std::string text;
        if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                               &remaining, &data) == Success &&
            data) {
            text.assign(reinterpret_cast<char*>(data), count);
        }
        if (data) XFree(data);
        return text;
    }

    // Gives -1 for a window without a usable _NET_WM_PID, such as a window manager's frame, which
    // matches no real process id.
    long pid(::Window window) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        long value = -1;
        if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1,
                               False, XA_CARDINAL, &type, &format, &count, &remaining,
                               &data) == Success &&
            data && count == 1 && format == 32) {
            // Xlib hands out items of format 32 as an array of long, even where a long has 64
            // bits, so the value has to be read through that type.
            value = *reinterpret_cast<long*>(data);
        }
        if (data) XFree(data);
        return value;
    }

    // Goes on below a window that matches, so a matching window inside another is found too, after
    // the outer one.
    void collect(::Window window, const std::string& text, long process,
                 std::vector<Window>* found) const {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable && pid(children[i]) == process &&
                title(children[i]).find(text) != std::string::npos) {
                found->push_back(children[i]);
            }
            collect(children[i], text, process, found);
        }
        if (children) XFree(children);
    }

    // The windows of the process below `window` whose parent is not one of
    // its windows; stops at them.
    void collectTopLevel(::Window window, long process, std::vector<Window>* found) const {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
        for (unsigned int i = 0; i < count; ++i) {
            // The descent ends at the process's own window even when that window is hidden, so
            // nothing inside an unmapped dialog is taken for a top-level window.
            if (pid(children[i]) == process) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable) {
                    found->push_back(children[i]);
                }
            } else {
                // A window manager's frame, or another program's window.
                collectTopLevel(children[i], process, found);
            }
        }
        if (children) XFree(children);
    }
};

XWindows::XWindows(const std::string& display) : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
}

XWindows::~XWindows() {
    if (x_->display) XCloseDisplay(x_->display);
}

bool XWindows::isOpen() const { return x_->display != nullptr; }

std::vector<XWindows::Window> XWindows::topLevelWindows(long pid) {
    std::vector<Window> found;
    x_->collectTopLevel(DefaultRootWindow(x_->display), pid, &found);
    return found;
}

std::vector<XWindows::Window> XWindows::windowsTitled(const std::string& text, long pid) {
    std::vector<Window> found;
    x_->collect(DefaultRootWindow(x_->display), text, pid, &found);
    return found;
}

// Returns once the request is sent; the program may still be open then, or refuse to close.
void XWindows::askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x_->display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(x_->display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask and no propagation the server delivers the event to the client that
    // created the window. Xlib buffers requests, hence the flush.
    XSendEvent(x_->display, window, False, NoEventMask, &event);
    XFlush(x_->display);
}

bool XWindows::pingRoundTrip(Window window, std::chrono::milliseconds timeout) {
    Display* display = x_->display;
    const ::Window root = DefaultRootWindow(display);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    // The answer goes to the root window, for whoever listens there to its
    // structure (or redirects its children, as a window manager does).
    XSelectInput(display, root, StructureNotifyMask);
    // Each ping has its own number. If ping 1 timed out and its answer comes while ping 2 is
    // waiting, 1 differs from 2 and the late answer is dropped.
    static long token = 0;
    ++token;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = token;  // the time field, echoed unchanged
    event.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The queue is emptied before each poll: events Xlib has already read from the socket no
        // longer make it readable, so polling first could sleep through the answer. Events of
        // other kinds are thrown away here.
        while (XPending(display) > 0) {
            XEvent received;
            XNextEvent(display, &received);
            if (received.type == ClientMessage && received.xclient.message_type == protocols &&
                static_cast<Atom>(received.xclient.data.l[0]) == ping &&
                received.xclient.data.l[1] == token) {
                XSelectInput(display, root, NoEventMask);
                return true;
            }
        }
        // The cast cuts off fractions, so less than a whole millisecond left counts as 0 and ends
        // the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, static_cast<int>(left.count()));
    }
    XSelectInput(display, root, NoEventMask);
    return false;
}

}  // namespace apptest
