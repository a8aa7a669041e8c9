#pragma once

#include "service_objects.h"

#include <standin/scenario.h>

#include <json/value.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace standin {

class SimulatedScanner;
class SlicerRun;

struct Notification {
    std::string method;
    Json::Value params;
};

// What a job does besides counting up its progress.
struct JobPlan {
    // Names of the job's passes; progress runs 0 to 100 in each.
    std::vector<std::string> passes{"Printing"};
    // Called at each step of a running job with the pass, the progress the
    // pass had and the progress it reaches: the points measured meanwhile,
    // which the step's report carries (the last step's in a report of its
    // own before the job concludes). What it throws fails the job with its
    // message.
    std::function<Json::Value(std::size_t pass, int from, int to)> points;
    // When the job ends, this file is written (atomically).
    std::string outputPath;
    std::string outputContent;
    // A slicer running for the job: the job ends once it is done, its G-code
    // following outputContent in the file, and fails when it fails.
    std::shared_ptr<SlicerRun> slicer;
    // How the job concludes when it has run its passes ("ENDED", "FAILED" or
    // "CANCELED"); empty: as the scenario's settings say.
    std::string conclusion;
    // Not empty: the job fails at its first step for this reason.
    std::string failure;
    // Called at each step of a running job with the progress it reaches (100
    // at the end of a pass); what it throws fails the job with its message.
    std::function<void(int progress)> onStep;
};

// The simulated service: its records, the steps of its machines over time
// and the operations the method handlers (method_handlers.h) build on. Not
// thread-safe; the server calls it under its lock. Notifications produced
// by a call or a step are collected and taken by the server after it has
// sent the call's reply, so a reply always comes before the notifications
// it causes.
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

    // Runs the simulation steps that are due; returns when the next one is.
    Clock::time_point advance(Clock::time_point now);
    // When the next step is due, without running any.
    Clock::time_point nextDue(Clock::time_point now);
    std::vector<Notification> takeNotifications();
    // True (once) when the last call asked for its notifications to go out
    // before its reply.
    bool takeNotifyBeforeReply();

    // The next `times` jobs that `method` starts (every one when negative)
    // conclude with `conclusion`: at the end of their passes, or at once when
    // beforeReply, their notifications then sent before the call's reply.
    // Throws std::invalid_argument for another conclusion.
    void planJobOutcome(const std::string& method, const std::string& conclusion, bool beforeReply,
                        int times);
    // While held, the jobs that `method` starts move only when stepHeldJob
    // says so; releasing leaves the jobs already held as they are.
    void holdJobs(const std::string& method, bool held);
    // Moves a held job one step on, as its pace would: a "jobchanged", or its
    // conclusion after the last step (which may wait for a slicer). Returns
    // whether the job still runs. Throws std::invalid_argument for an
    // unknown, ended or unheld job.
    bool stepHeldJob(int id, Clock::time_point now);

    // The records, as "getprinters", "getjobs" and "getports" give them.
    Json::Value printers() const;
    Json::Value jobs() const;
    Json::Value ports() const;

    // Throws std::invalid_argument for a malformed port or a name in use.
    void attachPort(const Json::Value& port);
    // Throws std::invalid_argument for an unknown port. A scanner on the
    // port goes with it, and its running jobs fail.
    void detachPort(const std::string& portName);
    // Plugs in a scanner (completed as a scenario's) on a port of its own
    // and sends "port_attached". Throws std::invalid_argument for a bad
    // record, a port or machine name in use or an object it cannot read.
    void attachScanner(const Json::Value& scanner);
    // What tests see of the scanners plugged in, in the order they came.
    Json::Value scanners() const;

    // Test controls of the records. Each throws std::invalid_argument for a
    // malformed record or an unknown name or id.
    //
    // Adds the printer (completed as a scenario's) or replaces the record of
    // the same kind and name, and announces it with "printeradded".
    void putPrinter(const Json::Value& printer);
    // Merges the members into the record of the attached machine or machine
    // profile of that name and sends "printerchanged" with the whole record.
    void changePrinter(const std::string& name, const Json::Value& members);
    // Unplugs the attached machine: it is marked disconnected ("printerremoved")
    // and its running jobs fail.
    void removePrinter(const std::string& name);
    // Adds the job (completed as a scenario's) and sends "jobadded". The
    // simulation leaves it alone: it moves only by changeJob (or a cancel).
    void putJob(const Json::Value& job);
    // Merges the members into the job's record and sends "jobchanged".
    void changeJob(int id, const Json::Value& members);

    // --- for the method handlers ---

    const Scenario::Settings& settings() const { return settings_; }
    // Queues a notification, sent after the reply of the current call.
    void emit(const std::string& method, const Json::Value& params);

    bool hasPort(const std::string& portName) const;
    Json::Value* attachedPrinter(const std::string& name);
    // The attached machine of that name; refuses with UnknownMachineError.
    Json::Value* requireAttached(const std::string& name);
    // A machine the service knows by that name: an attached one or a profile.
    Json::Value* knownPrinter(const std::string& name);
    Json::Value* printerOnPort(const std::string& portName);
    // A print or jog of this machine is running (exports do not occupy it).
    bool printerHasActiveJob(const std::string& name) const;
    void setPrinterState(Json::Value& printer, const std::string& state);
    // Attaches the machine on that port (sends "printeradded") and returns
    // its record; a scanner's port answers {"name": its machine name}.
    // Refuses an unknown port with UnknownPortError.
    Json::Value connectPort(const std::string& portName);
    // Marks the machine disconnected and fails its running jobs.
    void disconnectPrinter(Json::Value& printer);
    // Fails the running jobs of the machine.
    void failJobsOf(const std::string& machineName, const std::string& reason);
    // Starts watching the tool temperatures when one is away from its target.
    void armTemperatures(Clock::time_point now);

    // Starts a job of the given type on a printer (or on none when printer
    // is null) and returns its id.
    int startJob(const std::string& type, const std::string& name, Json::Value* printer,
                 Clock::time_point now, JobPlan plan = JobPlan(),
                 const std::string& machineName = "");
    // Ends a running job CANCELED; refuses an unknown or ended one.
    void cancelJob(int id);

    // The onboard preferences the machine starts with; null: none.
    const Json::Value& factoryEeprom() const { return factoryEeprom_; }
    // The machine's onboard preferences, the factory ones until written.
    Json::Value& eeprom(const std::string& machineName);

    // The machine types the firmware catalogue knows ("machineNames").
    std::vector<std::string> uploadableMachines() const;
    // A folder of the service's own for downloads and the scanners' files,
    // removed with the service.
    std::string firmwareFolder();

    // The point clouds and meshes kept for the clients.
    ServiceObjects& objects() { return objects_; }
    const ServiceObjects& objects() const { return objects_; }
    // The connected scanner of that machine name; refuses others with
    // UnknownMachineError.
    SimulatedScanner& requireScanner(const std::string& machineName);
    // The scanner of that machine name, connected or not; null when none is
    // plugged in.
    SimulatedScanner* findScanner(const std::string& machineName);

private:
    struct JobEntry {
        Json::Value record;
        Clock::time_point due;
        JobPlan plan;
        std::size_t pass = 0;
        // Stepped by the test only.
        bool held = false;
    };

    struct PlannedOutcome {
        std::string conclusion;
        bool beforeReply = false;
        int times = 1;
    };

    void stepJob(JobEntry& job, Clock::time_point now);
    // The last step of a job: its planned conclusion, the output written
    // when it ends. Before the reply it cannot wait for a slicer.
    void endJob(JobEntry& job, Clock::time_point now, bool beforeReply);
    void applyPlannedOutcome(const std::string& method, const Json::Value& result,
                             Clock::time_point now);
    void holdIfAsked(const std::string& method, const Json::Value& result);
    void concludeJob(JobEntry& job, const std::string& conclusion, const std::string& failure,
                     const std::string& slicerLog = std::string());
    bool stepTemperatures();
    SimulatedScanner* scannerOnPort(const std::string& portName);
    void removeFirmwareFolder();
    // Makes the scanner's record into a scanner with files of its own.
    std::unique_ptr<SimulatedScanner> makeScanner(const Json::Value& record);

    Scenario::Settings settings_;
    Json::Value printers_;
    Json::Value ports_;
    std::map<std::string, Json::Value> portPrinters_;
    std::map<int, JobEntry> jobs_;
    int nextJobId_;
    Clock::time_point temperatureDue_;
    std::vector<Notification> notifications_;
    std::map<std::string, PlannedOutcome> plannedOutcomes_;
    bool notifyBeforeReply_ = false;
    std::set<std::string> heldMethods_;
    Json::Value factoryEeprom_;
    std::map<std::string, Json::Value> eeproms_;
    std::vector<std::unique_ptr<SimulatedScanner>> scanners_;
    int nextScannerFolder_ = 1;
    ServiceObjects objects_;
    std::string firmwareFolder_;
};

}  // namespace standin
