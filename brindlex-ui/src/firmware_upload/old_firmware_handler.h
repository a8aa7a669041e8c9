#pragma once

#include <brindlex/printer.h>

#include <QObject>
#include <QPointer>

namespace brindlex {

class WidgetFactory;

// The answer to one old-firmware warning: "&Upgrade Firmware..." opens (or
// raises) the firmware upload dialog of the printer. A child of the warning's
// message box.
class OldFirmwareHandler : public QObject {
    Q_OBJECT
public:
    OldFirmwareHandler(Printer* printer, WidgetFactory* factory, QObject* parent);

public slots:
    void messageBoxFinished(int code);

private:
    Printer* printer;
    QPointer<WidgetFactory> factory;
};

}  // namespace brindlex
