#pragma once

#include <QObject>

#include <memory>

class QWidget;

namespace Scan {

class Context;
class SideBar;

// Compares the connected scanner's firmware with the newest package of the
// firmware catalogue that fits it, once both answers are in, and offers the
// update when the scanner's is older ("Update Now" moves the side bar to
// the firmware update). Made by the window on every connection of a
// scanner. Throws when no scanner is connected.
class FirmwareCheck : public QObject {
    Q_OBJECT
public:
    FirmwareCheck(Context& context, SideBar& sideBar, QWidget* parent);
    ~FirmwareCheck() override;

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
