/*
 * Runs a simulated service behind a listening socket and gives the caller a handle for steering
 * and inspecting it. One thread advances the model and runs timed tasks; it and the Server methods
 * share a ServiceState under its mutex. The model is created by start() and destroyed by stop(),
 * so getters test it for null, and control() throws without it. Methods that change the simulated
 * machines and jobs pack their arguments into a JSON object and go through control().
 */
#include <standin/server.h>

#include "connection_set.h"
#include "dispatcher.h"
#include "listener.h"
#include "method_catalogue.h"
#include "service_state.h"
#include "test_controls.h"
#include "wire.h"

#include <stdexcept>
#include <thread>

namespace standin {

// The stand-in's parts and their lifetime: the listener hands accepted
// sockets to the connection set, whose readers hand documents to the
// dispatcher; the simulation thread runs the service's steps and the work
// due later.
class Server::Private : public ClientConnection::Hooks {
public:
    // Fields are built in declaration order, and later ones take references to earlier ones. The
    // connection set receives *this while the dispatcher does not exist yet, so no document may be
    // delivered before construction ends; start() sets the connections going.
    explicit Private(Scenario scenario)
        : connections(*this),
          state(std::move(scenario), connections),
          listener([this](int fd) { connections.add(fd); }),
          controls{state, connections, listener},
          dispatcher(state, controls) {}

    ConnectionSet connections;
    ServiceState state;
    Listener listener;
    ControlContext controls;
    Dispatcher dispatcher;
    // Running only between a successful start() and the join in stop(). Destroying a joinable
    // std::thread terminates the process, which is why ~Server() calls stop().
    std::thread simulationThread;

    void documentReceived(const std::shared_ptr<ClientConnection>& connection,
                          const std::string& text) override {
        dispatcher.documentReceived(connection, text);
    }

    void start(const ListenAddress& requested);
    void stop();
    void simulate();
};

// Builds the model, opens the network side, marks the service running and launches the thread
// last. If the model rejects the scenario, the exception leaves before any other part has started.
void Server::Private::start(const ListenAddress& requested) {
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.running) {
            throw std::runtime_error("the stand-in is already running");
        }
        // Each start builds a fresh model from the stored scenario, so a restart does not continue
        // from where the previous run ended.
        state.model = std::make_unique<ServiceModel>(state.scenario);
        state.stopping = false;
    }
    try {
        connections.start();
        listener.start(requested);
    } catch (const std::exception& e) {
        connections.stop();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.model.reset();
        // Callers get a runtime_error with the original text, whichever std::exception the network
        // parts threw.
        throw std::runtime_error(e.what());
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.running = true;
    }
    // simulate() uses the model without a null check, so the thread may start only after the model
    // exists, and the model may go only after the join.
    simulationThread = std::thread([this] { simulate(); });
}

// May be called repeatedly: once running is false it returns at once, so the destructor can follow
// an explicit stop.
void Server::Private::stop() {
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.running) {
            return;
        }
        state.running = false;
        state.stopping = true;
        // Work that was due later is dropped without being run.
        state.tasks.clear();
        state.wakeSimulation();
    }
    listener.stop();
    // The mutex is free here on purpose: the thread must take it again to leave its wait, so
    // joining with it held would deadlock.
    simulationThread.join();
    connections.stop();
    // The simulated service goes, and with it the files it downloaded.
    std::lock_guard<std::mutex> lock(state.mutex);
    state.model.reset();
}

// Holds the mutex except while waiting. Tasks therefore run with it held and must not lock it
// again.
void Server::Private::simulate() {
    using Clock = ServiceState::Clock;
    std::unique_lock<std::mutex> lock(state.mutex);
    while (!state.stopping) {
        const auto now = Clock::now();
        // The earliest task comes first. Each is moved out and erased before it runs, so it can
        // queue further work; anything due after this pass's now waits for a later pass.
        while (!state.tasks.empty() && state.tasks.begin()->first <= now) {
            auto task = std::move(state.tasks.begin()->second);
            state.tasks.erase(state.tasks.begin());
            task();
        }
        auto next = state.model->advance(now);
        state.flushNotifications();
        // Sleep until the earlier of the two: with the model due in 200 ms and a task in 50 ms,
        // the wait is 50 ms.
        if (!state.tasks.empty()) {
            next = std::min(next, state.tasks.begin()->first);
        }
        // Holds the planned wake time only during the wait; once awake, the thread sets it to the
        // clock's minimum.
        state.simulationDue = next;
        const auto woken = [this] { return state.wakeRequested || state.stopping; };
        // Nothing is due, so wait without a limit; a timed wait until the clock's maximum can
        // overflow in the library's time arithmetic.
        if (next == Clock::time_point::max()) {
            state.simulationWake.wait(lock, woken);
        } else {
            state.simulationWake.wait_until(lock, next, woken);
        }
        // Cleared after waking, or the next wait would return immediately.
        state.wakeRequested = false;
        state.simulationDue = Clock::time_point::min();
    }
}

// ---------------------------------------------------------------------------

std::vector<std::string> Server::methodNames() {
    std::vector<std::string> names;
    for (const auto& entry : methodCatalogue()) {
        names.push_back(entry.method);
    }
    return names;
}

Server::Server(Scenario scenario) : d(std::make_shared<Private>(std::move(scenario))) {}

Server::~Server() { stop(); }

void Server::start(const ListenAddress& address) { d->start(address); }

void Server::stop() { d->stop(); }

ListenAddress Server::address() const { return d->listener.address(); }

int Server::port() const { return address().port; }

// Locks the mutex itself, so callers must not hold it. A ServiceFault becomes an invalid_argument,
// the same type that reports a service that is not running.
Json::Value Server::control(const std::string& method, const Json::Value& params) {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    if (!d->state.model) {
        throw std::invalid_argument("the stand-in is not running");
    }
    try {
        return runControl(d->controls, method, params);
    } catch (const ServiceFault& fault) {
        throw std::invalid_argument(fault.what());
    }
}

void Server::notify(const std::string& method, const Json::Value& params) {
    Json::Value p(Json::objectValue);
    p["method"] = method;
    p["params"] = params;
    control("standin.notify", p);
}

// Answers are kept outside the model, so they can be set before start() and survive a restart
// until clearAnswers().
void Server::setAnswer(const std::string& method, const Answer& answer) {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    d->state.answers[method] = answer;
}

void Server::refuse(const std::string& method, const std::string& errorName,
                    const std::string& message) {
    Answer answer;
    answer.kind = Answer::Kind::Error;
    answer.errorName = errorName;
    answer.message = message;
    setAnswer(method, answer);
}

void Server::clearAnswers() {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    d->state.answers.clear();
}

void Server::setWriteMode(const WriteMode& mode) { d->connections.setWriteMode(mode); }

void Server::dropAfter(int received, int sent) { d->connections.setDropAfter(received, sent); }

void Server::setRefuseConnections(bool refuse) { d->listener.setRefuse(refuse); }

void Server::setSendQueueLimit(std::size_t bytes) { d->connections.setSendQueueLimit(bytes); }

void Server::setRequestLogLimit(std::size_t records) {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    d->state.log.setCapacity(records);
}

void Server::setJobOutcome(const std::string& method, const std::string& conclusion,
                           bool beforeReply, int times) {
    Json::Value p(Json::objectValue);
    p["method"] = method;
    p["conclusion"] = conclusion;
    p["before_reply"] = beforeReply;
    p["times"] = times;
    control("standin.job_outcome", p);
}

void Server::holdJobs(const std::string& method, bool held) {
    Json::Value p(Json::objectValue);
    p["method"] = method;
    p["held"] = held;
    control("standin.hold_jobs", p);
}

// Returns whether the job is still active after the step.
bool Server::stepJob(int id) {
    Json::Value p(Json::objectValue);
    p["id"] = id;
    return control("standin.step_job", p)["running"].asBool();
}

void Server::attachPort(const Json::Value& port) { control("standin.attach_port", port); }

void Server::detachPort(const std::string& portName) {
    Json::Value p(Json::objectValue);
    p["port_name"] = portName;
    control("standin.detach_port", p);
}

void Server::attachScanner(const Json::Value& scanner) {
    control("standin.attach_scanner", scanner);
}

// A scanner lives on a port, and detaching that port removes the scanner with it.
void Server::detachScanner(const std::string& portName) { detachPort(portName); }

Json::Value Server::scanners() const {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    return d->state.model ? d->state.model->scanners() : Json::Value(Json::arrayValue);
}

Json::Value Server::serviceObjects() const {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    return d->state.model ? d->state.model->objects().alive() : ServiceObjects().alive();
}

void Server::addPrinter(const Json::Value& printer) { control("standin.add_printer", printer); }

void Server::changePrinter(const std::string& name, const Json::Value& members) {
    // Anything but an object counts as no changes. The name is written last, so a "name" among the
    // members cannot redirect the change to another machine.
    Json::Value p = members.isObject() ? members : Json::Value(Json::objectValue);
    p["name"] = name;
    control("standin.change_printer", p);
}

void Server::removePrinter(const std::string& name) {
    Json::Value p(Json::objectValue);
    p["name"] = name;
    control("standin.remove_printer", p);
}

void Server::addJob(const Json::Value& job) { control("standin.add_job", job); }

void Server::changeJob(int id, const Json::Value& members) {
    Json::Value p = members.isObject() ? members : Json::Value(Json::objectValue);
    p["id"] = id;
    control("standin.change_job", p);
}

std::vector<RequestRecord> Server::requests() const {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    return d->state.log.records();
}

void Server::clearRequests() {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    d->state.log.clear();
}

RequestRecord Server::waitForRequest(const std::string& method,
                                     std::chrono::milliseconds timeout) const {
    // A unique_lock is passed on so that the wait can release the mutex meanwhile.
    std::unique_lock<std::mutex> lock(d->state.mutex);
    return d->state.log.waitFor(lock, method, timeout);
}

// Without a model this reports the scenario's printers, as ports() does for ports, whereas jobs()
// and scanners() report an empty array.
Json::Value Server::printers() const {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    return d->state.model ? d->state.model->printers() : d->state.scenario.printers;
}

Json::Value Server::jobs() const {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    return d->state.model ? d->state.model->jobs() : Json::Value(Json::arrayValue);
}

Json::Value Server::ports() const {
    std::lock_guard<std::mutex> lock(d->state.mutex);
    return d->state.model ? d->state.model->ports() : d->state.scenario.ports;
}

int Server::openConnections() const { return d->connections.openCount(); }

}  // namespace standin
