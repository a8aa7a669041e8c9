#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

// The windows of an X server as a window manager sees them, for tests of a
// program running in a process of its own.
class XWindows {
public:
    using Window = unsigned long;

    // Connects to the display ("" for $DISPLAY).
    explicit XWindows(const std::string& display);
    ~XWindows();
    XWindows(const XWindows&) = delete;
    XWindows& operator=(const XWindows&) = delete;

    bool isOpen() const;
    // The viewable windows of the process (_NET_WM_PID) whose title
    // (_NET_WM_NAME) holds the text. The X server may be shared with other
    // tests running at the same time.
    std::vector<Window> windowsTitled(const std::string& text, long pid);
    // The viewable top-level windows of the process, whatever their titles:
    // its windows and dialogs, not the child windows inside them (those lie
    // in a window of the same process).
    std::vector<Window> topLevelWindows(long pid);
    // Asks the window to close, as a window manager's close button does.
    void askToClose(Window window);
    // Pings the window's program (_NET_WM_PING) and waits for its answer,
    // which it gives from its event loop once it has handled what was queued
    // before; the X server handles the program's requests in order, so every
    // window it made before answering is known to the server by then. The
    // sentinel of "no other window arrived" checks. False when no answer came
    // within the time.
    bool pingRoundTrip(Window window, std::chrono::milliseconds timeout);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

}  // namespace apptest
