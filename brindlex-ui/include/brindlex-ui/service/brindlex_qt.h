#pragma once

#include <brindlex/brindlex.h>
#include <brindlex/job.h>
#include <brindlex/machine_name.h>
#include <brindlex/printer.h>
#include <brindlex/velmarine/ids.h>

#include <QMetaType>
#include <QObject>

#include <string>

namespace brindlex {

// The service client in Qt form: every hook of the client becomes a signal,
// emitted on the thread that runs the hook (the reader thread, or the caller
// of connectToDaemon for the printers of the handshake). Receivers on the GUI
// thread get the signals queued. Printer pointers travel as they are: the
// client keeps its printer records for the life of the process.
class BrindlexQt : public QObject, public Brindlex {
    Q_OBJECT
public:
    // Not connected yet. Registers the types the signals and the method
    // wrappers carry across threads.
    explicit BrindlexQt(QObject* parent = nullptr);
    // Closes the connection and waits for the reader thread before anything
    // else goes, so no signal is emitted from a half-destroyed object.
    ~BrindlexQt() override;

    // The client's handshake, then connected(). An exception from the
    // handshake reaches the caller and connected() is not sent.
    void connectToDaemon(const Address& address) override;

signals:
    void connected();
    void disconnected();
    void printerAdded(Printer* printer);
    void printerRemoved(Printer* printer);
    void printerChanged(Printer* printer);
    void jobAdded(const brindlex::Job::ID jobID);
    void jobConcluded(const brindlex::Job::ID jobID);
    void jobChanged(const brindlex::Job::ID jobID);
    void portAttached(std::string portName);
    void portDetached(std::string portName);
    void cameraClosed(std::string devicePath);

protected:
    void emitPrinterAdded(Printer* printer) override;
    void emitPrinterRemoved(Printer* printer) override;
    void emitPrinterChanged(Printer* printer) override;
    void emitJobAdded(int id) override;
    void emitJobConcluded(int id) override;
    void emitJobChanged(int id) override;
    void emitPortAttached(const std::string& portName) override;
    void emitPortDetached(const std::string& portName) override;
    void emitCameraClosed(const std::string& devicePath) override;
    void emitDisconnected() override;
};

}  // namespace brindlex

Q_DECLARE_METATYPE(brindlex::MachineName)
Q_DECLARE_METATYPE(brindlex::velmarine::MeshID)
Q_DECLARE_METATYPE(brindlex::velmarine::PointCloudID)
