#pragma once

#include <brindlex/address.h>
#include <brindlex/eeprom_map.h>
#include <brindlex/event.h>
#include <brindlex/firmware_version.h>
#include <brindlex/job.h>
#include <brindlex/json_rpc.h>
#include <brindlex/machine_name.h>
#include <brindlex/port.h>
#include <brindlex/printer.h>
#include <brindlex/slicer_configuration.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brindlex {

class BrindlexPrivate;
class BrindlexDisconnectHandler;

// The client of the background service: opens the connection, performs the
// start-up handshake, keeps the tables of printers, jobs and ports up to date
// from the service's replies and notifications, and turns every change into
// a call of one of its hooks.
//
// Hooks run on the connection's reader thread, except the printer hooks of
// the handshake, which run on the thread that calls connectToDaemon. No hook
// is called while a table is locked. Synchronous requests (print, cancelJob,
// connectToPort, the handshake) must not be made from a hook: they raise
// std::logic_error there instead of waiting for ever.
class Brindlex {
public:
    // Prepares the socket layer; call once before creating a client. Raises
    // InitializationError when the layer cannot be started.
    static void initialize();

    Brindlex();
    // Closes the connection first (no hook is called for it), then lets the
    // tables go.
    virtual ~Brindlex();
    Brindlex(const Brindlex&) = delete;
    Brindlex& operator=(const Brindlex&) = delete;

    // Connects (unless connected), says hello, asks for the ports and reads
    // the printers and jobs. Raises the socket errors and JsonRpcException.
    virtual void connectToDaemon(const Address& address);

    bool isConnected() const;

    // Machine profiles without a machine, and every machine whose state is
    // known and not DISCONNECTED, in key order. The records stay valid for
    // the life of the process.
    std::vector<Printer*> printers() const;
    std::set<Port> ports() const;
    // Copies of the jobs the client knows, in id order.
    std::set<Job> jobs() const;

    // The current record with that key, or null.
    Printer* printerFromKey(const MachineName& key) const;
    // Raise std::out_of_range when there is no such port or job.
    Port portFromName(const std::string& name) const;
    Job jobFromID(Job::ID id) const;
    // The job's progress with only its points from `firstPoint` on: a scan's
    // points can be followed as they come without copying those read before.
    // Raises std::out_of_range when there is no such job.
    Job::Progress jobProgress(Job::ID id, std::size_t firstPoint) const;

    // Starts a print job and returns its id. Raises JsonRpcException for an
    // error reply and std::runtime_error for any other failure.
    Job::ID print(const MachineName& machine, const std::string& inputFile,
                  const SlicerConfiguration& configuration,
                  const std::vector<std::string>& materials, bool hasStartEnd);
    void connectToPort(const Port& port);
    void cancelJob(Job::ID id);

    // ---- Further service calls (brindlex_service_calls.cpp) ----------------
    // Each waits for the reply. An error reply raises JsonRpcException (its
    // data() names the service's error); any other failure a std::exception.
    // The params keys are those of <brindlex/method_params.h>.

    // The machine the port is connected to, or an invalid name.
    MachineName printerFromPortName(const std::string& portName) const;
    // Copies of the attached printers that can print, and of the archetypes.
    std::set<Printer> connectedPrinters() const;
    std::set<Printer> archetypePrinters() const;

    void home(const MachineName& machine);
    void quorCalibration(const MachineName& machine);
    // A target of 0 stops heating.
    void setToolheadTemperature(const MachineName& machine, Printer::Toolhead toolhead,
                                int temperature);
    // Moves an axis; returns the id of the jog job.
    Job::ID jog(MachineName machine, Printer::Axis axis, int amount, int feedrate);
    void disconnectFromPort(const std::string& portName);
    EepromMap readEeprom(Printer* const printer);
    void writeEeprom(Printer* const printer, EepromMap map);
    void resetEepromCompletely(const MachineName& machine);
    // The identifiers of the machines whose firmware can be uploaded (an
    // array of texts).
    Json::Value getUploadableMachines();
    // The firmware versions offered for a machine identifier and USB product
    // id, ascending, each with its description.
    std::set<FirmwareVersion> getMachineVersions(const std::string& machine, int productId);
    // Downloads a firmware version; returns the path of the file.
    std::string downloadFirmware(const std::string& machine, int productId,
                                 const FirmwareVersion& version);
    // Returns when the upload is done.
    void uploadFirmware(const MachineName& machine, const std::string& firmwarePath);
    // Start jobs that write the output file when they end ("x3g" or "s3g",
    // and gcode); return the job id.
    Job::ID printToFile(const MachineName& machine, const std::string& inputFile,
                        const std::string& outputFile, const SlicerConfiguration& configuration,
                        const std::vector<std::string>& materials, bool hasStartEnd,
                        const std::string& fileType);
    Job::ID slice(const MachineName& machine, const std::string& inputFile,
                  const std::string& outputFile, const SlicerConfiguration& configuration,
                  const std::vector<std::string>& materials, bool hasStartEnd);
    // 0 the slicer profile document needs an upgrade, 1 it is up to date,
    // 2 it is newer than the service.
    int tessaloomConfigVersionCheck(const Json::Value& config);
    Json::Value upgradeTessaloomConfig(const Json::Value& config);

    int addJobChangedCallback(std::function<void(int)> callback);
    int addJobConcludedCallback(std::function<void(int)> callback);

    // The engine every asynchronous method of the service is invoked on.
    JsonRpc& jsonRpc();

    // Closes the connection and waits for the reader thread, so that no hook
    // runs any more. A derived class calls it first in its destructor, while
    // its overrides can still run safely.
    void shutdown();

protected:
    virtual void emitPrinterAdded(Printer* printer);
    virtual void emitPrinterRemoved(Printer* printer);
    virtual void emitPrinterChanged(Printer* printer);
    virtual void emitJobAdded(int id);
    virtual void emitJobConcluded(int id);
    virtual void emitJobChanged(int id);
    virtual void emitPortAttached(const std::string& portName);
    virtual void emitPortDetached(const std::string& portName);
    virtual void emitCameraClosed(const std::string& devicePath);
    virtual void emitDisconnected();

private:
    friend class BrindlexPrivate;
    friend class BrindlexDisconnectHandler;

    std::unique_ptr<BrindlexPrivate> d;

public:
    Vantrell::Event<std::string> portAttachedEvent;
    Vantrell::Event<std::string> portDetachedEvent;
    Vantrell::Event<int> jobAddedEvent;
    Vantrell::Event<int> jobChangedEvent;
    Vantrell::Event<int> jobConcludedEvent;
};

}  // namespace brindlex
