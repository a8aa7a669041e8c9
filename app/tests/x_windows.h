#pragma once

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
    // Asks the window to close, as a window manager's close button does.
    void askToClose(Window window);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

}  // namespace apptest
