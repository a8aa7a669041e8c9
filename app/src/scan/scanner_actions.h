#pragma once

#include <memory>

class QMenu;

namespace Scan {

class Context;
class SideBar;

// The Scanner menu: "Calibrate &Camera", "Calibrate &Turntable/Lasers",
// "&Align Lasers", "&Update Firmware" and "&New Scan", which move the side
// bar. They are enabled exactly while a scanner is connected.
class ScannerActions {
public:
    ScannerActions(Context& context, SideBar& sideBar);
    ~ScannerActions();
    ScannerActions(const ScannerActions&) = delete;
    ScannerActions& operator=(const ScannerActions&) = delete;

    // The five actions in the order above, with separators before
    // "&Update Firmware" and before "&New Scan".
    void addToMenu(QMenu* menu);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
