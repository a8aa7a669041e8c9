#pragma once

#include <brindlex/printer.h>

#include <QObject>

class QSettings;

namespace brindlex {

class BrindlexQt;
class WidgetFactory;

// Warns about every attached printer whose firmware is older than the suite
// expects, without blocking, and opens the firmware upload dialog for it when
// the user asks. Covers the printers attached now and those added later. The
// warning can be switched off by the user (the don't-show-again setting of
// message::OldFirmwareCheck).
class OldFirmwareCheck : public QObject {
    Q_OBJECT
public:
    // Checks the attached printers at once.
    OldFirmwareCheck(BrindlexQt& connection, WidgetFactory* factory, QSettings* settings,
                     QObject* parent = nullptr);
    ~OldFirmwareCheck() override;

    void checkAll();

public slots:
    void checkMachine(brindlex::Printer* machine);

private:
    void warn(Printer* printer);

    BrindlexQt& connection;
    WidgetFactory* factory;
    QSettings* settings;
};

// Switches the check on for the rest of the run (it lives as long as the
// factory).
OldFirmwareCheck* enableOldFirmwareCheck(BrindlexQt& connection, WidgetFactory* factory,
                                         QSettings* settings);

}  // namespace brindlex
