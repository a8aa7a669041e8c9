/*
 * Keeps a local copy of the service's printers, jobs and ports and turns its notifications into
 * events. Connecting sends hello, then asks for ports, printers and jobs to fill the tables; after
 * that the registered notification methods keep them current. The public calls either read a table
 * or send a blocking request, which must not happen on the reader thread. Each table has its own
 * lock, and it is released before an event or hook is called, so a handler may query the client
 * again. Shutting down is final: the same client cannot connect afterwards.
 */
#include <brindlex/brindlex.h>

#include <brindlex/initialization_error.h>
#include <brindlex/json_extract.h>
#include <brindlex/log.h>
#include <brindlex/methods/print.h>
#include <brindlex/synchronous_callback.h>

#include "asynchronous_method_private.h"
#include "brindlex_private.h"
#include "job_private.h"
#include "notifications/invoke_method.h"
#include "notifications/job_added_method.h"
#include "notifications/job_changed_method.h"
#include "notifications/port_attached_method.h"
#include "notifications/port_detached_method.h"
#include "notifications/printer_added_method.h"
#include "notifications/printer_changed_method.h"
#include "notifications/printer_removed_method.h"
#include "platform/socket_layer.h"
#include "printer_private.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace brindlex {

namespace {

using TableLock = std::lock_guard<Vantrell::Mutex>;

// Printer records are handed out by pointer and must outlive every client:
// they are kept here, reachable, until the process ends.
std::vector<std::unique_ptr<Printer>>& printerRecords(std::unique_lock<std::mutex>& lock) {
    // One mutex serves the clients of the whole process, as they share this storage.
    static std::mutex mutex;
    // Made with new and not deleted, so no static destructor frees the records while other static
    // objects may still use them at exit. The elements are unique_ptrs, so a growing vector moves
    // the pointers but not the printers that callers hold.
    static auto* records = new std::vector<std::unique_ptr<Printer>>();
    // The lock goes out through the parameter, so the caller keeps holding it while it uses the
    // returned reference.
    lock = std::unique_lock<std::mutex>(mutex);
    return *records;
}

// True for BUSY, IDLE, OPERATION and PAUSED. It looks at the state alone; callers test canPrint
// themselves.
bool isConnectedState(Printer::State state) {
    return state != Printer::DISCONNECTED && state != Printer::STATE_UNKNOWN;
}

}  // namespace

// ---- disconnect handler and ports call -------------------------------------

BrindlexDisconnectHandler::BrindlexDisconnectHandler(Brindlex* owner) : owner_(owner) {}

// The tables are emptied before the hook runs, so code called from it finds no printers, jobs or
// ports of the lost connection.
void BrindlexDisconnectHandler::connectionLost() {
    owner_->d->clearState();
    owner_->emitDisconnected();
}

BrindlexPrivate::GetPortsMethod::GetPortsMethod(BrindlexPrivate* client) : client_(client) {}

// Detaches here although the base destructor does so too: by then this class's part is gone, and a
// late reply could no longer reach its handleResponse or client_.
BrindlexPrivate::GetPortsMethod::~GetPortsMethod() { detachReplies(); }

// Builds the whole set before it touches the client's table. One malformed port therefore drops
// the entire reply and leaves the earlier ports in place.
void BrindlexPrivate::GetPortsMethod::handleResponse(const Json::Value& result) {
    if (!result.isArray()) {
        BRINDLEX_LOG_ERROR << "getports did not return an array: " << styledText(result)
                           << std::endl;
        return;
    }
    // The set orders by name, so of two elements with the same name only the first is kept.
    std::set<Port> ports;
    try {
        for (const Json::Value& element : result) {
            ports.insert(Port(element));
        }
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return;
    }
    client_->replacePorts(std::move(ports));
}

void BrindlexPrivate::GetPortsMethod::handleErrorResponse(const Json::Value& message) {
    BRINDLEX_LOG_ERROR << "getports failed: " << message.toStyledString() << std::endl;
}

// ---- private part ------------------------------------------------------------

BrindlexPrivate::BrindlexPrivate(Brindlex* owner)
    : owner(owner),
      disconnectHandler(std::make_shared<BrindlexDisconnectHandler>(owner)),
      printerAddedMethod(std::make_shared<PrinterAddedMethod>(this)),
      printerChangedMethod(std::make_shared<PrinterChangedMethod>(this)),
      printerRemovedMethod(std::make_shared<PrinterRemovedMethod>(this)),
      jobAddedMethod(std::make_shared<JobAddedMethod>(this)),
      jobChangedMethod(std::make_shared<JobChangedMethod>(this)),
      portAttachedMethod(std::make_shared<PortAttachedMethod>(this)),
      portDetachedMethod(std::make_shared<PortDetachedMethod>(this)),
      cameraClosedMethod(std::make_shared<InvokeMethod>(
          [this](const Json::Value& params) { cameraClosed(params); })),
      getPorts(new GetPortsMethod(this)) {
    // The handlers are registered before any connection exists, so notifications that arrive
    // during the first requests already find them.
    JsonRpc& rpc = communication.jsonRpc();
    rpc.addMethod("printeradded", printerAddedMethod);
    rpc.addMethod("printerchanged", printerChangedMethod);
    rpc.addMethod("printerremoved", printerRemovedMethod);
    rpc.addMethod("jobadded", jobAddedMethod);
    rpc.addMethod("jobchanged", jobChangedMethod);
    // Temperature and state notifications share the handler of "printerchanged", so all three take
    // the same path into the printer table.
    rpc.addMethod("machine_temperature_changed", printerChangedMethod);
    rpc.addMethod("machine_state_changed", printerChangedMethod);
    rpc.addMethod("port_attached", portAttachedMethod);
    rpc.addMethod("port_detached", portDetachedMethod);
    rpc.addMethod("camera_closed", cameraClosedMethod);
}

// The connection ends first, so that nothing is delivered into tables being cleared. getPorts goes
// next because it holds a plain pointer to this object.
BrindlexPrivate::~BrindlexPrivate() {
    shutdown();
    getPorts.reset();
    clearState();
}

void BrindlexPrivate::shutdown() {
    // Without its handler the end of the connection calls no hook.
    disconnectHandler.reset();
    communication.disconnect();
}

// Fills the tables in a fixed order after the hello exchange. Errors from connecting, from hello
// and from the printer request reach the caller; a failed job request is only logged.
void BrindlexPrivate::connectToDaemon(const Address& address) {
    // shutdown() dropped the handler and nothing makes a new one, so a client that was shut down
    // refuses to connect again.
    if (!disconnectHandler) {
        throw std::logic_error("The client was shut down");
    }
    communication.connect(address, disconnectHandler);
    JsonRpc& rpc = communication.jsonRpc();

    BRINDLEX_LOG_INFO << "Sending hello to brindlex" << std::endl;
    // Blocks until the service answers, so the requests below are sent only after a successful
    // hello.
    const Json::Value hello =
        SynchronousCallback::invoke(rpc, "hello", Json::Value(Json::arrayValue));
    BRINDLEX_LOG_INFO << "Received hello response from brindlex: " << hello.toStyledString()
                      << std::endl;

    // This request does not wait. The port table may still be empty when connectToDaemon returns;
    // the attach events tell when ports arrive.
    getPorts->invoke(rpc, Json::Value(Json::objectValue));

    updateAllPrinters();
    updateAllJobs();
    BRINDLEX_LOG_INFO << "brindlex state initialized" << std::endl;
}

// Passes each element through printerUpdated, the same path as a notification, so the initial
// printers call the printer hooks too, here on the calling thread.
void BrindlexPrivate::updateAllPrinters() {
    BRINDLEX_LOG_INFO << "Updating printers" << std::endl;
    const Json::Value result = SynchronousCallback::invoke(communication.jsonRpc(), "getprinters",
                                                           Json::Value(Json::arrayValue));
    if (!result.isArray()) {
        BRINDLEX_LOG_ERROR << "getprinters did not return an array" << std::endl;
        return;
    }
    for (const Json::Value& printer : result) {
        printerUpdated(printer);
    }
}

// Loads the job table without raising job events, unlike updateAllPrinters with its hooks. A job
// that a notification entered in the meantime is updated in place.
void BrindlexPrivate::updateAllJobs() {
    BRINDLEX_LOG_INFO << "Updating jobs" << std::endl;
    Json::Value result;
    try {
        result = SynchronousCallback::invoke(communication.jsonRpc(), "getjobs",
                                             Json::Value(Json::objectValue));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        return;
    }
    if (!result.isArray()) {
        BRINDLEX_LOG_ERROR << "Result of getjobs() not an array" << std::endl;
        return;
    }
    TableLock lock(jobsLock);
    for (const Json::Value& element : result) {
        // Each element has its own try block, so a malformed job is logged and skipped while the
        // rest are still read.
        try {
            const Json::Value* id = findMember(element, "id");
            if (id == nullptr || !id->isInt()) {
                throw std::runtime_error("Missing job ID");
            }
            auto entry = jobs.find(id->asInt());
            if (entry == jobs.end()) {
                // A job is only entered once it read correctly.
                Job job(id->asInt());
                JobPrivate::of(job).updateFromJson(element);
                jobs.emplace(id->asInt(), std::move(job));
            } else {
                JobPrivate::of(entry->second).updateFromJson(element);
            }
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << e.what() << std::endl;
            BRINDLEX_LOG_ERROR << "Invalid job format:" << std::endl
                               << excerptText(element) << std::endl;
        }
    }
}

// Only sends the request and discards the result; an error reply is raised to the caller. The job
// table is not touched here, as its state changes through job updates from the service.
void BrindlexPrivate::cancelJob(Job::ID id) {
    Json::Value params(Json::objectValue);
    params["id"] = id;
    BRINDLEX_LOG_INFO << "Canceling job " << id << std::endl;
    SynchronousCallback::invoke(communication.jsonRpc(), "canceljob", params);
}

// The parameter is the bare device path string, not an object with a member.
void BrindlexPrivate::cameraClosed(const Json::Value& params) {
    if (params.isString()) {
        owner->emitCameraClosed(params.asString());
    } else {
        BRINDLEX_LOG_ERROR << "Device path not a string: " << params.toStyledString() << std::endl;
    }
}

void BrindlexPrivate::portAttached(const Json::Value& params) {
    std::string name;
    try {
        Port port(params);
        // Copied before the port is moved into the set, since the event below still needs the
        // name.
        name = port.name;
        TableLock lock(portsLock);
        // An insert does not replace: if a port of this name is already held, the older record
        // stays.
        ports.insert(std::move(port));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        BRINDLEX_LOG_ERROR << "Invalid port format:" << std::endl
                           << params.toStyledString() << std::endl;
        return;
    }
    // Runs after the try block has released portsLock. The mutex is not recursive, so a handler
    // that calls ports() would otherwise block on its own thread.
    owner->emitPortAttached(name);
}

void BrindlexPrivate::portDetached(const std::string& portName) {
    {
        TableLock lock(portsLock);
        // Ports compare by name alone, so a key with only the name set finds the full record.
        // Erasing an unknown name does nothing.
        Port key;
        key.name = portName;
        ports.erase(key);
    }
    owner->emitPortDetached(portName);
}

// Swaps the table under the lock and then raises events from local copies. Ports in both sets are
// reported twice: with old {A, B} and fresh {B, C} the events are detached A, detached B, attached
// B, attached C.
void BrindlexPrivate::replacePorts(std::set<Port> fresh) {
    std::set<Port> old;
    {
        TableLock lock(portsLock);
        old.swap(ports);
        // Copied, not moved, because the loop below still walks through fresh.
        ports = fresh;
    }
    for (const Port& port : old) {
        owner->emitPortDetached(port.name);
    }
    for (const Port& port : fresh) {
        owner->emitPortAttached(port.name);
    }
}

// Returns the one record for a key and sets fresh when the current table did not hold it. The
// records map outlives clearState, so after a reconnect a key gives the same pointer as before,
// with fresh true again.
Printer* BrindlexPrivate::printerForKey(const MachineName& key, bool& fresh) {
    std::lock_guard<std::mutex> lock(printersLock);
    auto it = printers.find(key);
    fresh = it == printers.end();
    if (!fresh) {
        return it->second;
    }
    Printer*& record = records[key];
    if (record == nullptr) {
        // The storage lock is taken while printersLock is held; code that needs both must keep
        // this order to avoid a deadlock.
        std::unique_lock<std::mutex> storageLock;
        auto& storage = printerRecords(storageLock);
        storage.push_back(std::make_unique<Printer>(key));
        record = storage.back().get();
    }
    printers.emplace(key, record);
    return record;
}

// Enters or updates one printer and calls the hook that fits the change. The hook runs without
// printersLock, so it may call printers() or printerFromKey().
void BrindlexPrivate::printerUpdated(const Json::Value& params) {
    const Json::Value* profile = findMember(params, "profile_name");
    // Entries with this profile are left out of the printer table.
    if (profile != nullptr && profile->isString() && profile->asString() == "Velmarine") {
        return;
    }
    const Json::Value* canPrint = findMember(params, "canPrint");
    const bool printable = canPrint != nullptr && canPrint->isBool() && canPrint->asBool();
    // A printable machine is keyed by its name, anything else by its profile. With name "A1" and
    // profile "P", canPrint true gives "A1", while false or a missing canPrint gives "P".
    const Json::Value* keyText = printable ? findMember(params, "name") : profile;
    if (keyText == nullptr || !keyText->isString()) {
        BRINDLEX_LOG_ERROR << "Printer without a key: " << excerptText(params) << std::endl;
        return;
    }
    bool fresh = false;
    Printer* printer = printerForKey(MachineName(keyText->asString()), fresh);
    // A record reused after clearState also starts as FROM_NEW, because fresh tells whether the
    // table held the key and not whether the record was just made.
    const auto start = fresh ? PrinterPrivate::FROM_NEW : PrinterPrivate::FROM_CURRENT;
    switch (PrinterPrivate::of(*printer).updateFromJson(params, start)) {
        case PrinterPrivate::BECAME_CONNECTED:
            owner->emitPrinterAdded(printer);
            break;
        case PrinterPrivate::BECAME_DISCONNECTED:
            owner->emitPrinterRemoved(printer);
            break;
        case PrinterPrivate::OTHER_CHANGE:
            owner->emitPrinterChanged(printer);
            break;
    }
}

// Applies one job update under the lock, notes what kind of change it was, and raises the events
// after the lock is released, so that a handler may call jobFromID.
void BrindlexPrivate::jobUpdated(const Json::Value& params) {
    const Json::Value* idMember = findMember(params, "id");
    if (idMember == nullptr || !idMember->isInt()) {
        BRINDLEX_LOG_ERROR << "Missing job ID" << std::endl;
        BRINDLEX_LOG_ERROR << "Invalid job format:" << std::endl
                           << excerptText(params) << std::endl;
        return;
    }
    const Job::ID id = idMember->asInt();
    enum { ADDED, CHANGED, CONCLUDED } change;
    {
        TableLock lock(jobsLock);
        auto entry = jobs.find(id);
        if (entry == jobs.end()) {
            Job job(id);
            JobPrivate::of(job).updateFromJson(params);
            jobs.emplace(id, std::move(job));
            change = ADDED;
        } else {
            const JobState before = entry->second.state();
            JobPrivate::of(entry->second).updateFromJson(params);
            // Concluded means the step from another state to STOPPED. A second STOPPED update for
            // the same job gives CHANGED, so the concluded event is not repeated.
            change = (before != STOPPED && entry->second.state() == STOPPED) ? CONCLUDED : CHANGED;
        }
    }
    switch (change) {
        case ADDED:
            owner->emitJobAdded(id);
            // A new job also raises the changed event, so a listener to that event alone still
            // hears of it.
            owner->emitJobChanged(id);
            break;
        case CHANGED:
            owner->emitJobChanged(id);
            break;
        case CONCLUDED:
            // Changed comes before concluded, so listeners see the final update first.
            owner->emitJobChanged(id);
            owner->emitJobConcluded(id);
            break;
    }
}

// Takes the three locks one after another, not nested, and raises no events. Only the table of
// printers is emptied; the records stay, so Printer pointers held by callers remain valid.
void BrindlexPrivate::clearState() {
    {
        TableLock lock(jobsLock);
        jobs.clear();
    }
    {
        TableLock lock(portsLock);
        ports.clear();
    }
    std::lock_guard<std::mutex> lock(printersLock);
    printers.clear();
}

// ---- Brindlex ------------------------------------------------------------------

void Brindlex::initialize() {
    // Any result other than 0 is a failure and travels in the exception as its code.
    const int error = platform::startup(2, 2);
    if (error != 0) {
        throw InitializationError(error);
    }
}

Brindlex::Brindlex() : d(new BrindlexPrivate(this)) {}

Brindlex::~Brindlex() {
    // The reader thread stops before the events and tables go.
    d->shutdown();
}

void Brindlex::shutdown() { d->shutdown(); }

void Brindlex::connectToDaemon(const Address& address) { d->connectToDaemon(address); }

bool Brindlex::isConnected() const { return d->communication.isConnected(); }

// Lists every archetype, but a printable machine only while its state is a connected one. A
// DISCONNECTED printer is left out here, yet printerFromKey still finds it.
std::vector<Printer*> Brindlex::printers() const {
    std::vector<Printer*> list;
    std::lock_guard<std::mutex> lock(d->printersLock);
    for (const auto& entry : d->printers) {
        Printer* printer = entry.second;
        if (!printer->canPrint() || isConnectedState(printer->state())) {
            list.push_back(printer);
        }
    }
    return list;
}

std::set<Port> Brindlex::ports() const {
    TableLock lock(d->portsLock);
    // The copy is finished before the lock is released, so the caller's set is not affected by
    // later port changes.
    return d->ports;
}

std::set<Job> Brindlex::jobs() const {
    std::set<Job> list;
    TableLock lock(d->jobsLock);
    for (const auto& entry : d->jobs) {
        // The end position is only a hint that saves time when jobs come in the set's order; a
        // wrong hint still inserts correctly.
        list.insert(list.end(), entry.second);
    }
    return list;
}

// An unknown key gives nullptr, whereas the port and job look-ups below raise std::out_of_range.
// The client keeps ownership of the record.
Printer* Brindlex::printerFromKey(const MachineName& key) const {
    std::lock_guard<std::mutex> lock(d->printersLock);
    auto it = d->printers.find(key);
    return it == d->printers.end() ? nullptr : it->second;
}

Port Brindlex::portFromName(const std::string& name) const {
    TableLock lock(d->portsLock);
    Port key;
    key.name = name;
    auto it = d->ports.find(key);
    if (it == d->ports.end()) {
        throw std::out_of_range("No port named " + name);
    }
    return *it;
}

Job Brindlex::jobFromID(Job::ID id) const {
    TableLock lock(d->jobsLock);
    auto it = d->jobs.find(id);
    if (it == d->jobs.end()) {
        throw std::out_of_range("No job with id " + std::to_string(id));
    }
    return it->second;
}

// Works on the table's entry under the lock, so an update cannot change the job halfway through,
// and an unknown id raises std::out_of_range.
Job::Progress Brindlex::jobProgress(Job::ID id, std::size_t firstPoint) const {
    TableLock lock(d->jobsLock);
    auto it = d->jobs.find(id);
    if (it == d->jobs.end()) {
        throw std::out_of_range("No job with id " + std::to_string(id));
    }
    return JobPrivate::of(it->second).progressFrom(firstPoint);
}

// Blocks until the service has accepted or refused the job, and returns the id from its reply. The
// table entry is made by a job update, not here, so jobFromID may still raise for the new id.
Job::ID Brindlex::print(const MachineName& machine, const std::string& inputFile,
                        const SlicerConfiguration& configuration,
                        const std::vector<std::string>& materials, bool hasStartEnd) {
    const Json::Value params =
        methods::print::params(machine, inputFile, configuration, materials, hasStartEnd);
    BRINDLEX_LOG_INFO << "print params=" << params.toStyledString() << std::endl;

    const Json::Value result = SynchronousCallback::invoke(jsonRpc(), "print", params);
    const Json::Value* id = findMember(result, "id");
    if (id == nullptr || !id->isInt()) {
        throw std::runtime_error("print did not return a job id");
    }
    return id->asInt();
}

void Brindlex::connectToPort(const Port& port) {
    Json::Value params(Json::objectValue);
    // A default Json::Value is null: the members are present in the request but carry no value,
    // and only port_name identifies the target.
    params["machine_name"] = Json::Value();
    params["port_name"] = port.name;
    params["driver_name"] = Json::Value();
    params["profile_name"] = Json::Value();
    params["persistent"] = false;
    SynchronousCallback::invoke(jsonRpc(), "connect", params);
}

void Brindlex::cancelJob(Job::ID id) { d->cancelJob(id); }

// jobUpdated raises this event after the table is updated and unlocked, so the callback can look
// the job up by the id it gets.
int Brindlex::addJobChangedCallback(std::function<void(int)> callback) {
    return jobChangedEvent.addHandler(std::move(callback), false);
}

int Brindlex::addJobConcludedCallback(std::function<void(int)> callback) {
    return jobConcludedEvent.addHandler(std::move(callback), false);
}

JsonRpc& Brindlex::jsonRpc() { return d->communication.jsonRpc(); }

// The printer, camera and disconnect hooks do nothing in this class, while the job and port hooks
// raise their events.
void Brindlex::emitPrinterAdded(Printer*) {}
void Brindlex::emitPrinterRemoved(Printer*) {}
void Brindlex::emitPrinterChanged(Printer*) {}
void Brindlex::emitJobAdded(int id) { jobAddedEvent.raise(id); }
void Brindlex::emitJobConcluded(int id) { jobConcludedEvent.raise(id); }
void Brindlex::emitJobChanged(int id) { jobChangedEvent.raise(id); }
void Brindlex::emitPortAttached(const std::string& portName) { portAttachedEvent.raise(portName); }
void Brindlex::emitPortDetached(const std::string& portName) { portDetachedEvent.raise(portName); }
void Brindlex::emitCameraClosed(const std::string&) {}
void Brindlex::emitDisconnected() {}

}  // namespace brindlex
