#include "x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace apptest {

struct XWindows::Connection {
    Display* display = nullptr;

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
            value = *reinterpret_cast<long*>(data);
        }
        if (data) XFree(data);
        return value;
    }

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
};

XWindows::XWindows(const std::string& display) : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(display.empty() ? nullptr : display.c_str());
}

XWindows::~XWindows() {
    if (x_->display) XCloseDisplay(x_->display);
}

bool XWindows::isOpen() const { return x_->display != nullptr; }

std::vector<XWindows::Window> XWindows::windowsTitled(const std::string& text, long pid) {
    std::vector<Window> found;
    x_->collect(DefaultRootWindow(x_->display), text, pid, &found);
    return found;
}

void XWindows::askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x_->display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(x_->display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_->display, window, False, NoEventMask, &event);
    XFlush(x_->display);
}

}  // namespace apptest
