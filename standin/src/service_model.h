#pragma once

#include <standin/scenario.h>

#include <json/value.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace standin {

struct Notification {
    std::string method;
    Json::Value params;
};

// What a job does besides counting up its progress.
struct JobPlan {
    // Names of the job's passes; progress runs 0 to 100 in each.
    std::vector<std::string> passes{"Printing"};
    // Each progress report carries a few scanned points.
    bool withPoints = false;
    // When the job ends, this file is written (atomically).
    std::string outputPath;
    std::string outputContent;
};

// The simulated service: its records, its methods and the steps of its
// machines over time. Not thread-safe; the server calls it under its lock.
// Notifications produced by a call or a step are collected and taken by the
// server after it has sent the call's reply, so a reply always comes before
// the notifications it causes.
class ServiceModel {
public:
    using Clock = std::chrono::steady_clock;

    explicit ServiceModel(const Scenario& scenario);
    // Removes the files it downloaded for the clients.
    ~ServiceModel();

    ServiceModel(const ServiceModel&) = delete;
    ServiceModel& operator=(const ServiceModel&) = delete;

    // Runs a service method. Returns false when there is no such method.
    // Throws ServiceFault for a refusal.
    bool call(const std::string& method, const Json::Value& params, Clock::time_point now,
              Json::Value& result);
    bool hasMethod(const std::string& method) const;
    std::vector<std::string> methodNames() const;

    // Runs the simulation steps that are due; returns when the next one is.
    Clock::time_point advance(Clock::time_point now);
    std::vector<Notification> takeNotifications();

    Json::Value printers() const;
    Json::Value jobs() const;
    Json::Value ports() const;

    // Throws std::invalid_argument for a malformed port or a name in use.
    void attachPort(const Json::Value& port);
    // Throws std::invalid_argument for an unknown port.
    void detachPort(const std::string& portName);

private:
    using Handler = std::function<Json::Value(const Json::Value& params, Clock::time_point now)>;

    struct JobEntry {
        Json::Value record;
        Clock::time_point due;
        JobPlan plan;
        std::size_t pass = 0;
    };

    void addMethods();
    void emit(const std::string& method, const Json::Value& params);

    Json::Value hello(const Json::Value& params);
    Json::Value connect(const Json::Value& params);
    Json::Value print(const Json::Value& params, Clock::time_point now);
    Json::Value cancelJob(const Json::Value& params);

    Json::Value* attachedPrinter(const std::string& name);
    Json::Value* printerOnPort(const std::string& portName);
    // A print or jog of this machine is running (exports do not occupy it).
    bool printerHasActiveJob(const std::string& name) const;
    // Starts a job of the given type on a printer (or on none when printer
    // is null) and returns its id.
    int startJob(const std::string& type, const std::string& name, Json::Value* printer,
                 Clock::time_point now, JobPlan plan = JobPlan(),
                 const std::string& machineName = "");

    // The methods beyond the handshake, print, cancel and connect.
    void addMachineMethods();
    void addScannerMethods();
    // A machine the service knows by that name: an attached one or a profile.
    Json::Value* knownPrinter(const std::string& name);
    Json::Value* requireAttached(const std::string& name);
    void disconnectPrinter(Json::Value& printer);
    std::string firmwareFolder();
    std::vector<std::string> uploadableMachines() const;
    void stepJob(JobEntry& job, Clock::time_point now);
    void concludeJob(JobEntry& job, const std::string& conclusion, const std::string& failure);
    void setPrinterState(Json::Value& printer, const std::string& state);
    bool stepTemperatures();
    void armTemperatures(Clock::time_point now);

    Scenario::Settings settings_;
    std::map<std::string, Handler> methods_;
    Json::Value printers_;
    Json::Value ports_;
    std::map<std::string, Json::Value> portPrinters_;
    std::map<int, JobEntry> jobs_;
    int nextJobId_;
    Clock::time_point temperatureDue_;
    std::vector<Notification> notifications_;
    Json::Value factoryEeprom_;
    std::map<std::string, Json::Value> eeproms_;
    std::map<std::string, std::string> scannerNames_;
    int nextMeshId_ = 1;
    int nextPointCloudId_ = 1;
    std::string firmwareFolder_;
};

}  // namespace standin
