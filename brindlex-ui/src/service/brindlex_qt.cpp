#include "brindlex-ui/service/brindlex_qt.h"

#include "service/meta_types.h"

namespace brindlex {

BrindlexQt::BrindlexQt(QObject* parent) : QObject(parent) {
    ui::detail::registerServiceMetaTypes();
}

BrindlexQt::~BrindlexQt() {
    // While this body runs the overrides are still this class's; once it has
    // returned they are not, and the events they would raise go next.
    shutdown();
}

void BrindlexQt::connectToDaemon(const Address& address) {
    Brindlex::connectToDaemon(address);
    emit connected();
}

void BrindlexQt::emitPrinterAdded(Printer* printer) { emit printerAdded(printer); }

void BrindlexQt::emitPrinterRemoved(Printer* printer) { emit printerRemoved(printer); }

void BrindlexQt::emitPrinterChanged(Printer* printer) { emit printerChanged(printer); }

void BrindlexQt::emitJobAdded(int id) { emit jobAdded(id); }

void BrindlexQt::emitJobConcluded(int id) { emit jobConcluded(id); }

void BrindlexQt::emitJobChanged(int id) { emit jobChanged(id); }

void BrindlexQt::emitPortAttached(const std::string& portName) { emit portAttached(portName); }

void BrindlexQt::emitPortDetached(const std::string& portName) { emit portDetached(portName); }

void BrindlexQt::emitCameraClosed(const std::string& devicePath) { emit cameraClosed(devicePath); }

void BrindlexQt::emitDisconnected() { emit disconnected(); }

}  // namespace brindlex
