#pragma once

#include <brindlex-ui/service/brindlex_qt.h>

#include <QObject>

#include <string>

class QSettings;

namespace brindlex {
namespace ui {

// The application's owner of the service connection, created once at start-up
// and kept for the life of the program. It connects a newly attached port at
// once when the port is on the client's whitelist, or when a printer model was
// seen on a port of the same USB serial number before; the model is
// remembered in the settings under "KnownMachineTypes/<serial>".
class BrindlexHandle : public QObject {
public:
    // Throws std::logic_error "null settings" for a null settings object.
    explicit BrindlexHandle(QSettings* const settings, QObject* parent = nullptr);
    ~BrindlexHandle() override;

    BrindlexHandle(const BrindlexHandle&) = delete;
    BrindlexHandle& operator=(const BrindlexHandle&) = delete;

    BrindlexQt* operator->() { return &service; }
    BrindlexQt& operator*() { return service; }

private:
    void slotPortAttached(const std::string& portName);
    void slotPrinterAdded(brindlex::Printer* printer);

    BrindlexQt service;
    QSettings* settings;
};

}  // namespace ui
}  // namespace brindlex
