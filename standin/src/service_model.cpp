/*
 * Simulates the service's printers, jobs, ports and scanners, with time passed in by the caller
 * once construction is over. Requests enter through call(), which runs a catalogue handler and
 * then applies any hold or planned outcome to the job it names. Time enters through advance(),
 * which steps what is due and returns the next moment something will be. Changes are queued by
 * emit() until takeNotifications() collects them. There is no locking here, so callers must
 * serialise access.
 */
#include "service_model.h"

#include "file_output.h"
#include "method_catalogue.h"
#include "request_params.h"
#include "simulated_scanner.h"
#include "slicer_run.h"
#include "wire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <ftw.h>
#include <sys/stat.h>

namespace standin {

namespace {

// Stands for "not scheduled". As the largest time it loses every std::min against a real due time
// and does not pass a "due <= now" test.
constexpr ServiceModel::Clock::time_point kNever = ServiceModel::Clock::time_point::max();

// Any state but STOPPED counts as active, including a null one, which reads as an empty string.
bool isActive(const Json::Value& job) { return job["state"].asString() != "STOPPED"; }

// A disconnected printer keeps its record in printers_ but fails this test, which hides it from
// the lookups by name and by port.
bool isAttached(const Json::Value& printer) {
    return printer["canPrint"].asBool() && printer["state"].isString() &&
           printer["state"].asString() != "DISCONNECTED";
}

}  // namespace

ServiceModel::ServiceModel(const Scenario& scenario)
    : settings_(scenario.settings),
      printers_(Json::arrayValue),
      ports_(Json::arrayValue),
      nextJobId_(scenario.settings.firstJobId),
      temperatureDue_(kNever) {
    for (const auto& printer : scenario.printers) {
        printers_.append(printer);
    }
    for (const auto& port : scenario.ports) {
        Json::Value record = port;
        // The printer behind a port is kept aside for connectPort() and taken out of the record
        // that ports() shows.
        if (record.isMember("printer")) {
            portPrinters_[record["name"].asString()] = record["printer"];
            record.removeMember("printer");
        }
        ports_.append(record);
    }
    const auto now = Clock::now();
    for (const auto& job : scenario.jobs) {
        const int id = job["id"].asInt();
        JobEntry entry;
        entry.record = job;
        // Active scenario jobs take their first step one interval from now; stopped ones are never
        // scheduled here.
        entry.due = isActive(job) ? now + std::chrono::milliseconds(settings_.jobStepMs) : kNever;
        jobs_[id] = std::move(entry);
        // New ids stay above those in use: with a first id of 1 and scenario jobs 4 and 7, the
        // next job gets 8.
        nextJobId_ = std::max(nextJobId_, id + 1);
    }
    armTemperatures(now);
    factoryEeprom_ = scenario.eepromMap;
    try {
        for (Json::ArrayIndex i = 0; i < scenario.scanners.size(); ++i) {
            const Json::Value& record = scenario.scanners[i];
            // Each scanner's port is appended as soon as the scanner is made, so this also catches
            // two scenario scanners that claim the same port.
            if (hasPort(record["port_name"].asString()) ||
                std::any_of(scanners_.begin(), scanners_.end(), [&](const auto& scanner) {
                    return scanner->machineName() == record["machine_name"].asString();
                })) {
                throw std::invalid_argument("scenario: scanners[" + std::to_string(i) +
                                            "]: its port or machine name is in use");
            }
            scanners_.push_back(makeScanner(record));
            ports_.append(Scenario::completePort(scanners_.back()->portRecord(), "scanner port"));
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so its cleanup is repeated here.
        scanners_.clear();
        removeFirmwareFolder();
        throw;
    }
}

ServiceModel::~ServiceModel() {
    // Scanners go first because their folders lie inside the one removed next.
    scanners_.clear();
    removeFirmwareFolder();
}

void ServiceModel::removeFirmwareFolder() {
    // Without a created folder there is nothing to remove. FTW_DEPTH visits the contents before
    // their directory, so each directory is empty when its turn comes; FTW_PHYS removes symbolic
    // links themselves instead of following them.
    if (!firmwareFolder_.empty()) {
        ::nftw(
            firmwareFolder_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); },
            8, FTW_DEPTH | FTW_PHYS);
    }
}

// Returns false only for a method the catalogue does not have; bad parameters and handler failures
// are thrown. The hold and the planned outcome come after the handler because they find the job by
// the "id" in its result.
bool ServiceModel::call(const std::string& method, const Json::Value& params, Clock::time_point now,
                        Json::Value& result) {
    const MethodEntry* entry = findMethod(method);
    if (!entry) {
        return false;
    }
    // A method without required keys passes its params on unchecked, whatever their type.
    if (!entry->keys.empty()) {
        if (!params.isObject()) {
            request::invalidParams(method, "params must be an object");
        }
        for (const auto& key : entry->keys) {
            if (!params.isMember(key)) {
                request::invalidParams(method, "\"" + key + "\" is missing");
            }
        }
    }
    result = entry->handler(*this, MethodCall{method, params, now});
    // Holding comes first, so a job that is both held and ended before its reply is marked held.
    // Stepping it later then reports that it has ended, not that it is not held.
    holdIfAsked(method, result);
    applyPlannedOutcome(method, result, now);
    return true;
}

// A positive count covers that many jobs, zero withdraws the plan and a negative count has no
// limit. The conclusion is checked first, so a withdrawal needs a valid one too.
void ServiceModel::planJobOutcome(const std::string& method, const std::string& conclusion,
                                  bool beforeReply, int times) {
    if (conclusion != "ENDED" && conclusion != "FAILED" && conclusion != "CANCELED") {
        throw std::invalid_argument("a job concludes ENDED, FAILED or CANCELED, not " + conclusion);
    }
    if (times == 0) {
        plannedOutcomes_.erase(method);
        return;
    }
    plannedOutcomes_[method] = PlannedOutcome{conclusion, beforeReply, times};
}

void ServiceModel::applyPlannedOutcome(const std::string& method, const Json::Value& result,
                                       Clock::time_point now) {
    const auto planned = plannedOutcomes_.find(method);
    // A result that names no job leaves the plan's count untouched.
    if (planned == plannedOutcomes_.end() || !result.isObject() || !result["id"].isInt()) {
        return;
    }
    const auto job = jobs_.find(result["id"].asInt());
    if (job == jobs_.end()) {
        return;
    }
    // Copied because the erase below may destroy the original. With times 2, the first job leaves
    // 1 and the second reaches 0 and removes the plan; negative counts are not decremented.
    const PlannedOutcome outcome = planned->second;
    if (outcome.times > 0 && --planned->second.times == 0) {
        plannedOutcomes_.erase(planned);
    }
    // Unless the job ends right here, this waits in its plan until endJob() reads it.
    job->second.plan.conclusion = outcome.conclusion;
    if (outcome.beforeReply) {
        endJob(job->second, now, true);
        // Asks for the queued notifications to go out ahead of the reply; takeNotifyBeforeReply()
        // reads and clears the request.
        notifyBeforeReply_ = true;
    }
}

// Affects jobs from later calls of the method. Ending the hold does not release jobs that are
// already held.
void ServiceModel::holdJobs(const std::string& method, bool held) {
    if (held) {
        heldMethods_.insert(method);
    } else {
        heldMethods_.erase(method);
    }
}

void ServiceModel::holdIfAsked(const std::string& method, const Json::Value& result) {
    if (heldMethods_.count(method) == 0 || !result.isObject() || !result["id"].isInt()) {
        return;
    }
    const auto job = jobs_.find(result["id"].asInt());
    if (job == jobs_.end() || !isActive(job->second.record)) {
        return;
    }
    job->second.held = true;
    // Without a due time advance() passes the job by, leaving it to stepHeldJob().
    job->second.due = kNever;
}

// Takes one step and tells whether the job is still active. With a progress step of 50, one pass
// and no slicer, the first call reaches 50 and returns true, the second reaches 100, ends the job
// and returns false.
bool ServiceModel::stepHeldJob(int id, Clock::time_point now) {
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) {
        throw std::invalid_argument("no job with id " + std::to_string(id));
    }
    JobEntry& job = it->second;
    if (!job.held) {
        throw std::invalid_argument("the job " + std::to_string(id) + " is not held");
    }
    if (!isActive(job.record)) {
        throw std::invalid_argument("the job " + std::to_string(id) + " has already ended");
    }
    stepJob(job, now);
    return isActive(job.record);
}

bool ServiceModel::takeNotifyBeforeReply() {
    const bool before = notifyBeforeReply_;
    notifyBeforeReply_ = false;
    return before;
}

void ServiceModel::emit(const std::string& method, const Json::Value& params) {
    notifications_.push_back({method, params});
}

std::vector<Notification> ServiceModel::takeNotifications() {
    // The swap empties the queue, so each notification is handed out once.
    std::vector<Notification> out;
    out.swap(notifications_);
    return out;
}

Json::Value ServiceModel::printers() const { return printers_; }

Json::Value ServiceModel::jobs() const {
    Json::Value out(Json::arrayValue);
    for (const auto& [id, job] : jobs_) {
        out.append(job.record);
    }
    return out;
}

Json::Value ServiceModel::ports() const { return ports_; }

bool ServiceModel::hasPort(const std::string& portName) const {
    return std::any_of(ports_.begin(), ports_.end(), [&](const Json::Value& port) {
        return port["name"].asString() == portName;
    });
}

// The pointer leads into printers_, so writing through it changes the model. Null means that no
// attached printer has the name.
Json::Value* ServiceModel::attachedPrinter(const std::string& name) {
    for (auto& printer : printers_) {
        if (isAttached(printer) && printer["name"].asString() == name) {
            return &printer;
        }
    }
    return nullptr;
}

Json::Value* ServiceModel::requireAttached(const std::string& name) {
    Json::Value* printer = attachedPrinter(name);
    if (!printer) {
        throw ServiceFault(kServiceError, "UnknownMachineError",
                           "no attached machine named " + name);
    }
    return printer;
}

// Attached machines are matched by name and take precedence; entries that cannot print are matched
// by profile name. A disconnected machine matches neither way.
Json::Value* ServiceModel::knownPrinter(const std::string& name) {
    if (Json::Value* printer = attachedPrinter(name)) {
        return printer;
    }
    for (auto& printer : printers_) {
        if (!printer["canPrint"].asBool() && printer["profile_name"].asString() == name) {
            return &printer;
        }
    }
    return nullptr;
}

Json::Value* ServiceModel::printerOnPort(const std::string& portName) {
    for (auto& printer : printers_) {
        if (isAttached(printer) && printer["port_name"].isString() &&
            printer["port_name"].asString() == portName) {
            return &printer;
        }
    }
    return nullptr;
}

bool ServiceModel::printerHasActiveJob(const std::string& name) const {
    for (const auto& [id, job] : jobs_) {
        // Only prints and moves occupy the machine; exports and slices do not.
        const std::string type = job.record["type"].isString() ? job.record["type"].asString() : "";
        const bool occupies = type == "PRINT_JOB" || type == "JOG_JOB";
        if (occupies && isActive(job.record) && job.record["machine_name"].isString() &&
            job.record["machine_name"].asString() == name) {
            return true;
        }
    }
    return false;
}

// An unchanged state is not announced, so clients get no repeated notification.
void ServiceModel::setPrinterState(Json::Value& printer, const std::string& state) {
    if (printer["state"].asString() == state) {
        return;
    }
    printer["state"] = state;
    emit("machine_state_changed", printer);
}

// Connecting twice is harmless: a port whose printer is already attached returns that record
// without a new notification. Scanners are tried first and only answer with their name.
Json::Value ServiceModel::connectPort(const std::string& portName) {
    if (!hasPort(portName)) {
        throw ServiceFault(kServiceError, "UnknownPortError", "no port named " + portName);
    }
    if (SimulatedScanner* scanner = scannerOnPort(portName)) {
        scanner->setConnected(true);
        Json::Value result(Json::objectValue);
        result["name"] = scanner->machineName();
        return result;
    }
    if (Json::Value* printer = printerOnPort(portName)) {
        return *printer;
    }
    Json::Value record;
    // A port without a printer of its own gets a plain one named after the port.
    const auto it = portPrinters_.find(portName);
    if (it != portPrinters_.end()) {
        record = it->second;
    } else {
        Json::Value plain(Json::objectValue);
        plain["name"] = "Printer on " + portName;
        record = Scenario::completePrinter(plain, "port printer");
    }
    record["port_name"] = portName;
    record["state"] = "IDLE";
    record["canPrint"] = true;
    bool replaced = false;
    for (auto& printer : printers_) {
        // The state is not compared, so a printer that was disconnected earlier comes back in its
        // old place instead of appearing twice.
        if (printer["canPrint"].asBool() && printer["name"] == record["name"]) {
            printer = record;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        printers_.append(record);
    }
    emit("printeradded", record);
    return record;
}

void ServiceModel::disconnectPrinter(Json::Value& printer) {
    const std::string machine = printer["name"].asString();
    // Set before the jobs are failed: concludeJob() then no longer finds this printer as attached
    // and does not turn it back to IDLE.
    printer["state"] = "DISCONNECTED";
    emit("printerremoved", printer);
    failJobsOf(machine, "the machine was disconnected");
}

// Covers every active job on the machine, exports and slices included, unlike
// printerHasActiveJob().
void ServiceModel::failJobsOf(const std::string& machineName, const std::string& reason) {
    for (auto& [id, job] : jobs_) {
        if (isActive(job.record) && job.record["machine_name"].isString() &&
            job.record["machine_name"].asString() == machineName) {
            concludeJob(job, "FAILED", reason);
        }
    }
}

// The printer may be null for work that occupies none. A machineName that is not empty takes
// precedence over the printer's own name in the record. The first step comes one interval after
// now.
int ServiceModel::startJob(const std::string& type, const std::string& name, Json::Value* printer,
                           Clock::time_point now, JobPlan plan, const std::string& machineName) {
    if (plan.passes.empty()) {
        // At least one pass is needed, because the first one names the initial progress.
        plan.passes.push_back("Working");
    }
    const int id = nextJobId_++;
    Json::Value job(Json::objectValue);
    job["id"] = id;
    job["name"] = name;
    job["state"] = "RUNNING";
    job["conclusion"] = Json::Value();
    job["machine_name"] = printer ? (*printer)["name"] : Json::Value();
    job["profile_name"] = printer ? (*printer)["profile_name"] : Json::Value();
    if (!machineName.empty()) {
        job["machine_name"] = machineName;
    }
    Json::Value progress(Json::objectValue);
    progress["name"] = plan.passes.front();
    progress["progress"] = 0;
    job["progress"] = progress;
    job["failure"] = Json::Value();
    job["type"] = type;
    JobEntry entry;
    entry.record = job;
    entry.due = now + std::chrono::milliseconds(settings_.jobStepMs);
    entry.plan = std::move(plan);
    jobs_[id] = std::move(entry);
    // Clients hear of the job before they hear that its printer is busy.
    emit("jobadded", job);
    if (printer) {
        setPrinterState(*printer, "BUSY");
    }
    return id;
}

void ServiceModel::cancelJob(int id) {
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) {
        throw ServiceFault(kServiceError, "UnknownJobError",
                           "no job with id " + std::to_string(id));
    }
    if (!isActive(it->second.record)) {
        throw ServiceFault(kServiceError, "JobNotRunningError",
                           "the job " + std::to_string(id) + " has already ended");
    }
    concludeJob(it->second, "CANCELED", "");
}

// Each machine gets its own copy of the factory map on first use, so changing one machine's values
// leaves the others alone.
Json::Value& ServiceModel::eeprom(const std::string& machineName) {
    auto it = eeproms_.find(machineName);
    if (it == eeproms_.end()) {
        it = eeproms_.emplace(machineName, factoryEeprom_).first;
    }
    return it->second;
}

std::vector<std::string> ServiceModel::uploadableMachines() const {
    std::vector<std::string> names;
    for (const auto& printer : printers_) {
        for (const auto& name : printer["machineNames"]) {
            if (name.isString()) {
                names.push_back(name.asString());
            }
        }
    }
    // std::unique only drops neighbouring duplicates, so sorting must come first: b, a, b becomes
    // a, b.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Created on first use. The path is stored only after mkdtemp succeeds, so a failed attempt is
// tried again on the next call. An empty TMPDIR counts as unset.
std::string ServiceModel::firmwareFolder() {
    if (firmwareFolder_.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brindlex-standin-XXXXXX";
        // mkdtemp overwrites the trailing X characters in place, so the string holds the real path
        // afterwards.
        if (!::mkdtemp(pattern.data())) {
            throw ServiceFault(kServiceError, "FileWriteError",
                               "cannot create a folder for downloads");
        }
        firmwareFolder_ = pattern;
    }
    return firmwareFolder_;
}

SimulatedScanner* ServiceModel::scannerOnPort(const std::string& portName) {
    for (const auto& scanner : scanners_) {
        if (scanner->portName() == portName) {
            return scanner.get();
        }
    }
    return nullptr;
}

// Finds a scanner whether or not it is connected; requireScanner() accepts only connected ones.
SimulatedScanner* ServiceModel::findScanner(const std::string& machineName) {
    for (const auto& scanner : scanners_) {
        if (scanner->machineName() == machineName) {
            return scanner.get();
        }
    }
    return nullptr;
}

SimulatedScanner& ServiceModel::requireScanner(const std::string& machineName) {
    for (const auto& scanner : scanners_) {
        if (scanner->connected() && scanner->machineName() == machineName) {
            return *scanner;
        }
    }
    throw ServiceFault(kServiceError, "UnknownMachineError",
                       "no connected scanner named " + machineName);
}

// The counter only grows, so a scanner plugged in after another has gone does not inherit its
// folder.
std::unique_ptr<SimulatedScanner> ServiceModel::makeScanner(const Json::Value& record) {
    return std::make_unique<SimulatedScanner>(
        record, firmwareFolder() + "/scanner" + std::to_string(nextScannerFolder_++));
}

// Both checks come before the scanner is built, so a refusal leaves the model unchanged.
void ServiceModel::attachScanner(const Json::Value& scanner) {
    const Json::Value record = Scenario::completeScanner(scanner, "scanner");
    if (hasPort(record["port_name"].asString())) {
        throw std::invalid_argument("a port named " + record["port_name"].asString() +
                                    " is already attached");
    }
    for (const auto& existing : scanners_) {
        if (existing->machineName() == record["machine_name"].asString()) {
            throw std::invalid_argument("a scanner named " + existing->machineName() +
                                        " is already plugged in");
        }
    }
    scanners_.push_back(makeScanner(record));
    const Json::Value port = Scenario::completePort(scanners_.back()->portRecord(), "scanner");
    ports_.append(port);
    emit("port_attached", port);
}

Json::Value ServiceModel::scanners() const {
    Json::Value out(Json::arrayValue);
    for (const auto& scanner : scanners_) {
        out.append(scanner->toJson());
    }
    return out;
}

// Stepping, cancelling and machine failures all end a job here. The failure and log texts must not
// refer into the slicer run, which is destroyed before they are read.
void ServiceModel::concludeJob(JobEntry& job, const std::string& conclusion,
                               const std::string& failure, const std::string& slicerLog) {
    // A slicer still running is stopped.
    job.plan.slicer.reset();
    job.record["state"] = "STOPPED";
    job.record["conclusion"] = conclusion;
    // An empty failure text leaves the record's failure member as it was.
    if (!failure.empty()) {
        Json::Value f(Json::objectValue);
        f["exception"] = failure;
        f["code"] = 1;
        f["slicerlog"] = slicerLog;
        job.record["failure"] = f;
    }
    job.due = kNever;
    emit("jobchanged", job.record);
    if (job.record["machine_name"].isString()) {
        const std::string machine = job.record["machine_name"].asString();
        Json::Value* printer = attachedPrinter(machine);
        // The job is already STOPPED by now and no longer counts itself. If a print and a move
        // share a machine, the first to end leaves it BUSY and the last makes it IDLE.
        if (printer && !printerHasActiveJob(machine)) {
            setPrinterState(*printer, "IDLE");
        }
    }
}

// Moves a job on by one report. A plan with a failure text fails at its first step; otherwise
// progress grows towards 100 in each pass, and the step that completes the last pass calls
// endJob().
void ServiceModel::stepJob(JobEntry& job, Clock::time_point now) {
    if (!job.plan.failure.empty()) {
        concludeJob(job, "FAILED", job.plan.failure);
        return;
    }
    Json::Value& progress = job.record["progress"];
    // A job whose record came from outside startJob() may have no progress object yet.
    if (!progress.isObject()) {
        progress = Json::Value(Json::objectValue);
        progress["name"] = job.plan.passes.empty() ? "Working" : job.plan.passes.front();
    }
    const int before = progress["progress"].isInt() ? progress["progress"].asInt() : 0;
    int from = before;
    int done = std::min(100, before + settings_.jobProgressStep);
    // Also true for a job without passes, as scenario jobs are; writing it as size() - 1 would
    // wrap around at zero.
    const bool lastPass = job.pass + 1 >= job.plan.passes.size();
    // With a step of 40 and two passes, progress runs 40, 80, 100, then 40 again under the second
    // name. The step that reaches 100 only reports it; the change of pass happens on the following
    // one.
    if (before >= 100 && !lastPass) {
        // The next pass starts from the beginning.
        ++job.pass;
        progress["name"] = job.plan.passes[job.pass];
        from = 0;
        done = std::min(100, settings_.jobProgressStep);
    }
    progress["progress"] = done;
    Json::Value points;
    // An exception from the plan's callbacks becomes the job's failure instead of escaping into
    // the caller that drives the simulation.
    try {
        if (job.plan.onStep) {
            job.plan.onStep(done);
        }
        if (job.plan.points) {
            points = job.plan.points(job.pass, from, done);
        }
    } catch (const std::exception& e) {
        concludeJob(job, "FAILED", e.what());
        return;
    }
    // Worked out again rather than taken from lastPass, because job.pass may have moved since.
    const bool running = done < 100 || job.pass + 1 < job.plan.passes.size();
    // The final step is reported here as well, or its points would be lost. Without points, the
    // report from concludeJob() already shows progress 100.
    if (job.plan.points) {
        // Points are news of this report only: the client adds them up.
        job.record["state"] = "RUNNING";
        // Points go into a copy, which keeps them out of the stored record and of later reports.
        Json::Value report = job.record;
        report["progress"]["points"] = std::move(points);
        emit("jobchanged", report);
    } else if (running) {
        job.record["state"] = "RUNNING";
        emit("jobchanged", job.record);
    }
    if (running) {
        // A held job goes back to having no due time, so it waits for the next manual step.
        job.due = job.held ? kNever : now + std::chrono::milliseconds(settings_.jobStepMs);
        return;
    }
    endJob(job, now, false);
}

// Settles how a job ends: a planned failure comes first, then the planned conclusion or, if that
// is empty, the one from the settings. Only a job meant to end well waits for its slicer and
// writes its output. It may return with the job still active.
void ServiceModel::endJob(JobEntry& job, Clock::time_point now, bool beforeReply) {
    if (!job.plan.failure.empty()) {
        concludeJob(job, "FAILED", job.plan.failure);
        return;
    }
    const std::string conclusion =
        job.plan.conclusion.empty() ? settings_.jobOutcome : job.plan.conclusion;
    if (conclusion == "FAILED") {
        concludeJob(job, "FAILED", "simulated failure");
        return;
    }
    if (conclusion == "CANCELED") {
        concludeJob(job, "CANCELED", "");
        return;
    }
    if (job.plan.slicer) {
        SlicerRun& slicer = *job.plan.slicer;
        // Before a reply the slicer is not polled at all; the job takes the Running branch, which
        // drops it.
        switch (beforeReply ? SlicerRun::State::Running : slicer.poll(now)) {
            case SlicerRun::State::Running:
                if (beforeReply) {
                    // A test wants the job ended before its reply: there is
                    // no time to wait for the slicer.
                    job.plan.slicer.reset();
                    job.plan.outputContent += "; concluded before the slicer finished\n";
                    break;
                }
                // The job stays at its end until the slicer is done.
                job.due = now + std::chrono::milliseconds(settings_.jobStepMs);
                return;
            case SlicerRun::State::Failed: {
                // Copies: concluding the job ends the run.
                const std::string failure = slicer.failure();
                const std::string log = slicer.log();
                concludeJob(job, "FAILED", failure, log);
                return;
            }
            case SlicerRun::State::Succeeded:
                // Appended, so text already in the plan stays ahead of the slicer's result.
                job.plan.outputContent += slicer.gcode();
                break;
        }
    }
    // Written before the job is announced as ENDED, so a client that hears of the end can already
    // open the file. A failed write ends the job as FAILED.
    if (!job.plan.outputPath.empty()) {
        try {
            writeFileAtomically(job.plan.outputPath, job.plan.outputContent);
        } catch (const std::exception& e) {
            concludeJob(job, "FAILED", e.what());
            return;
        }
    }
    concludeJob(job, "ENDED", "");
}

// Moves each tool of the attached printers one step closer to its target and returns whether any
// still has further to go.
bool ServiceModel::stepTemperatures() {
    bool moving = false;
    for (auto& printer : printers_) {
        // Lookups go through a const reference because operator[] on a mutable Json::Value adds a
        // missing member as null.
        const Json::Value& view = printer;
        if (!isAttached(printer) || !view["temperature"]["tools"].isObject()) {
            continue;
        }
        Json::Value& tools = printer["temperature"]["tools"];
        const Json::Value& targets = view["toolhead_target_temperature"];
        bool changed = false;
        for (int i = 0; i < 2; ++i) {
            const std::string key = std::to_string(i);
            if (!tools.isMember(key) || !tools[key].isInt()) {
                continue;
            }
            int target = targets.isArray() && targets[i].isInt() ? targets[i].asInt() : 0;
            // A target of zero, like a missing one, means the heater is off, so the tool drifts to
            // the ambient temperature.
            if (target == 0) {
                target = settings_.ambientTemperature;
            }
            const int current = tools[key].asInt();
            if (current == target) {
                continue;
            }
            // The last step is shortened to avoid overshooting: with a step of 10, going from 195
            // to 200 adds 5, while cooling from 100 to 25 first gives 90.
            const int step = std::min(settings_.temperatureStep, std::abs(target - current));
            tools[key] = current + (target > current ? step : -step);
            changed = true;
            moving = moving || tools[key].asInt() != target;
        }
        if (changed) {
            emit("machine_temperature_changed", printer);
        }
    }
    return moving;
}

void ServiceModel::armTemperatures(Clock::time_point now) {
    // Only wake up when some tool is away from its target.
    for (const auto& printer : printers_) {
        if (!isAttached(printer) || !printer["temperature"]["tools"].isObject()) {
            continue;
        }
        const Json::Value& tools = printer["temperature"]["tools"];
        const Json::Value& targets = printer["toolhead_target_temperature"];
        for (int i = 0; i < 2; ++i) {
            const Json::Value& current = tools[std::to_string(i)];
            int target = targets.isArray() && targets[i].isInt() ? targets[i].asInt() : 0;
            if (target == 0) {
                target = settings_.ambientTemperature;
            }
            if (current.isInt() && current.asInt() != target) {
                // A timer that is already set is left alone, otherwise frequent calls would keep
                // pushing the step back. One timer serves all printers, so the first tool off its
                // target settles the matter.
                if (temperatureDue_ == kNever) {
                    temperatureDue_ = now + std::chrono::milliseconds(settings_.temperatureStepMs);
                }
                return;
            }
        }
    }
}

// Takes at most one step per job and call, however late the call is: with 100 ms steps, a job
// found 350 ms overdue moves once and is due again 100 ms from now.
ServiceModel::Clock::time_point ServiceModel::advance(Clock::time_point now) {
    Clock::time_point next = kNever;
    for (auto& [id, job] : jobs_) {
        if (job.due <= now) {
            stepJob(job, now);
        }
        // Read after the step, so a rescheduled job counts with its new time and an ended one with
        // kNever.
        next = std::min(next, job.due);
    }
    if (temperatureDue_ <= now) {
        temperatureDue_ = stepTemperatures()
                              ? now + std::chrono::milliseconds(settings_.temperatureStepMs)
                              : kNever;
    } else {
        // A target may have changed since the last call, so look for a tool that now has to move.
        armTemperatures(now);
    }
    return std::min(next, temperatureDue_);
}

// Gives the same kind of answer as advance() but steps nothing. It arms the temperature timer
// first so that a new target is taken into account.
ServiceModel::Clock::time_point ServiceModel::nextDue(Clock::time_point now) {
    armTemperatures(now);
    Clock::time_point next = temperatureDue_;
    for (const auto& [id, job] : jobs_) {
        next = std::min(next, job.due);
    }
    return next;
}

namespace {

// Replaces whole members and does not merge nested objects: a new "temperature" discards
// everything the old one held.
void mergeMembers(Json::Value& record, const Json::Value& members, const char* control) {
    if (!members.isObject()) {
        throw std::invalid_argument(std::string(control) + ": the members must be an object");
    }
    for (const auto& key : members.getMemberNames()) {
        record[key] = members[key];
    }
}

}  // namespace

void ServiceModel::putPrinter(const Json::Value& printer) {
    const Json::Value record = Scenario::completePrinter(printer, "add_printer");
    const bool attached = record["canPrint"].asBool();
    const char* const key = attached ? "name" : "profile_name";
    bool replaced = false;
    for (auto& existing : printers_) {
        // Machines that can print are compared by name and the others by profile name. An attached
        // machine and a bare profile entry can therefore exist side by side.
        if (existing["canPrint"].asBool() == attached && existing[key] == record[key]) {
            existing = record;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        printers_.append(record);
    }
    emit("printeradded", record);
}

// A state changed this way is announced as "printerchanged", not through setPrinterState().
void ServiceModel::changePrinter(const std::string& name, const Json::Value& members) {
    Json::Value* printer = knownPrinter(name);
    if (!printer) {
        throw std::invalid_argument("change_printer: no machine named " + name);
    }
    mergeMembers(*printer, members, "change_printer");
    emit("printerchanged", *printer);
}

// The record stays in printers_ as DISCONNECTED, and the machine's active jobs fail.
void ServiceModel::removePrinter(const std::string& name) {
    Json::Value* printer = attachedPrinter(name);
    if (!printer) {
        throw std::invalid_argument("remove_printer: no attached machine named " + name);
    }
    disconnectPrinter(*printer);
}

void ServiceModel::putJob(const Json::Value& job) {
    const Json::Value record = Scenario::completeJob(job, "add_job");
    const int id = record["id"].asInt();
    if (jobs_.count(id) != 0) {
        throw std::invalid_argument("add_job: a job with id " + std::to_string(id) +
                                    " exists already");
    }
    JobEntry entry;
    entry.record = record;
    // Unlike active jobs from the scenario, an added job does not advance by itself, even when its
    // state is active.
    entry.due = kNever;
    jobs_[id] = std::move(entry);
    nextJobId_ = std::max(nextJobId_, id + 1);
    emit("jobadded", record);
}

void ServiceModel::changeJob(int id, const Json::Value& members) {
    const auto it = jobs_.find(id);
    if (it == jobs_.end()) {
        throw std::invalid_argument("change_job: no job with id " + std::to_string(id));
    }
    Json::Value changed = it->second.record;
    mergeMembers(changed, members, "change_job");
    // The record's id must agree with its key in jobs_, so an "id" among the members is overruled:
    // job 4 stays 4 even if 9 is given.
    changed["id"] = id;
    it->second.record = changed;
    // Stopping a job this way ends its stepping. Making a stopped job active again does not
    // schedule it, because its due time is left alone.
    if (!isActive(changed)) {
        it->second.due = kNever;
    }
    emit("jobchanged", changed);
}

void ServiceModel::attachPort(const Json::Value& port) {
    Json::Value record = Scenario::completePort(port, "port");
    const std::string name = record["name"].asString();
    for (const auto& existing : ports_) {
        if (existing["name"].asString() == name) {
            throw std::invalid_argument("a port named " + name + " is already attached");
        }
    }
    if (record.isMember("printer")) {
        // detachPort() keeps this entry, so a port attached again without a printer still connects
        // to the earlier one.
        portPrinters_[name] = record["printer"];
        record.removeMember("printer");
    }
    ports_.append(record);
    emit("port_attached", record);
}

// Clients hear that the port has gone first, then that its printer was removed, then of the failed
// jobs.
void ServiceModel::detachPort(const std::string& portName) {
    Json::Value kept(Json::arrayValue);
    bool found = false;
    for (const auto& port : ports_) {
        if (port["name"].asString() == portName) {
            found = true;
        } else {
            kept.append(port);
        }
    }
    if (!found) {
        throw std::invalid_argument("no port named " + portName);
    }
    // Stored only after the port was found, so an unknown name leaves the list unchanged.
    ports_ = kept;
    Json::Value params(Json::objectValue);
    params["port_name"] = portName;
    emit("port_detached", params);
    if (Json::Value* printer = printerOnPort(portName)) {
        disconnectPrinter(*printer);
    }
    for (auto it = scanners_.begin(); it != scanners_.end(); ++it) {
        if ((*it)->portName() == portName) {
            // The jobs must fail before the erase, since the machine name comes from the scanner.
            // The erase invalidates the iterator, so the loop ends right after it.
            failJobsOf((*it)->machineName(), "the scanner was unplugged");
            scanners_.erase(it);
            break;
        }
    }
}

}  // namespace standin
