#pragma once

#include <memory>

class QMenu;
class QWidget;

namespace Scan {

class Context;
class SideBar;

// The scanner window's "&Debug" menu: calibration files and the scanner's
// stored calibration, point clouds and meshes from disk, the camera, jumps
// to steps of the side bar, and each of the program's dialogs.
class DebugActions {
public:
    // The window is the parent of the dialogs.
    DebugActions(Context& context, SideBar& sideBar, QWidget* window);
    ~DebugActions();
    DebugActions(const DebugActions&) = delete;
    DebugActions& operator=(const DebugActions&) = delete;

    // The entries in five groups, separated.
    void addToMenu(QMenu* menu);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
