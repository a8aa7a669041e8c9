#pragma once

#include <brindlex/brindlex.h>
#include <brindlex/communication.h>
#include <brindlex/methods/getports.h>
#include <brindlex/mutex.h>

#include <json/value.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace brindlex {

class PrinterAddedMethod;
class PrinterChangedMethod;
class PrinterRemovedMethod;
class JobAddedMethod;
class JobChangedMethod;
class PortAttachedMethod;
class PortDetachedMethod;
class InvokeMethod;

// Tells the client that its connection ended.
class BrindlexDisconnectHandler : public Communication::DisconnectHandler {
public:
    explicit BrindlexDisconnectHandler(Brindlex* owner);
    void connectionLost() override;

private:
    Brindlex* owner_;
};

class BrindlexPrivate {
public:
    // The client's "getports" call; its reply replaces the ports table.
    class GetPortsMethod : public methods::getports {
    public:
        explicit GetPortsMethod(BrindlexPrivate* client);
        ~GetPortsMethod() override;
        void handleResponse(const Json::Value& result) override;
        void handleErrorResponse(const Json::Value& message) override;

    private:
        BrindlexPrivate* client_;
    };

    explicit BrindlexPrivate(Brindlex* owner);
    ~BrindlexPrivate();

    void connectToDaemon(const Address& address);
    void updateAllPrinters();
    void updateAllJobs();
    void cancelJob(Job::ID id);
    void cameraClosed(const Json::Value& params);
    void portAttached(const Json::Value& params);
    void printerUpdated(const Json::Value& params);
    void jobUpdated(const Json::Value& params);
    void portDetached(const std::string& portName);
    void replacePorts(std::set<Port> ports);
    // The record of the key in the printers table. When the table has none,
    // the record this client had for the key on an earlier connection is
    // taken up again, or else a new one is made; either way `fresh` is set,
    // and the record's next update starts from the data of a new record.
    Printer* printerForKey(const MachineName& key, bool& fresh);
    void clearState();
    void shutdown();

    Brindlex* owner;
    Communication communication;
    std::shared_ptr<BrindlexDisconnectHandler> disconnectHandler;
    std::shared_ptr<PrinterAddedMethod> printerAddedMethod;
    std::shared_ptr<PrinterChangedMethod> printerChangedMethod;
    std::shared_ptr<PrinterRemovedMethod> printerRemovedMethod;
    std::shared_ptr<JobAddedMethod> jobAddedMethod;
    std::shared_ptr<JobChangedMethod> jobChangedMethod;
    std::shared_ptr<PortAttachedMethod> portAttachedMethod;
    std::shared_ptr<PortDetachedMethod> portDetachedMethod;
    std::shared_ptr<InvokeMethod> cameraClosedMethod;

    // The printers of this connection, and every record this client has made
    // (records live as long as the process, so a reconnection reuses them).
    std::map<MachineName, Printer*> printers;
    std::map<MachineName, Printer*> records;
    mutable std::mutex printersLock;
    std::map<Job::ID, Job> jobs;
    mutable Vantrell::Mutex jobsLock;
    std::set<Port> ports;
    mutable Vantrell::Mutex portsLock;
    std::unique_ptr<GetPortsMethod> getPorts;
};

}  // namespace brindlex
