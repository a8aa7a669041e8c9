#include "service_model.h"

#include "file_output.h"
#include "method_catalogue.h"
#include "wire.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace standin {

namespace {

constexpr ServiceModel::Clock::time_point kNever = ServiceModel::Clock::time_point::max();

[[noreturn]] void invalidParams(const std::string& what) {
    throw ServiceFault(kInvalidParams, "InvalidParamsError", what);
}

const Json::Value& objectParams(const Json::Value& params, const std::string& method) {
    if (!params.isObject()) {
        invalidParams(method + ": params must be an object");
    }
    return params;
}

std::string stringParam(const Json::Value& params, const char* key, const std::string& method) {
    const Json::Value& value = objectParams(params, method)[key];
    if (!value.isString()) {
        invalidParams(method + ": \"" + key + "\" must be a string");
    }
    return value.asString();
}

int intParam(const Json::Value& params, const char* key, const std::string& method) {
    const Json::Value& value = objectParams(params, method)[key];
    if (!value.isInt()) {
        invalidParams(method + ": \"" + key + "\" must be an integer");
    }
    return value.asInt();
}

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isActive(const Json::Value& job) { return job["state"].asString() != "STOPPED"; }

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
        entry.due = isActive(job) ? now + std::chrono::milliseconds(settings_.jobStepMs) : kNever;
        jobs_[id] = std::move(entry);
        nextJobId_ = std::max(nextJobId_, id + 1);
    }
    armTemperatures(now);
    factoryEeprom_ = scenario.eepromMap;
    addMethods();
    addMachineMethods();
    addScannerMethods();
}

void ServiceModel::addMethods() {
    methods_["hello"] = [this](const Json::Value& p, Clock::time_point) { return hello(p); };
    methods_["getports"] = [this](const Json::Value&, Clock::time_point) { return ports(); };
    methods_["getprinters"] = [this](const Json::Value&, Clock::time_point) { return printers(); };
    methods_["getjobs"] = [this](const Json::Value&, Clock::time_point) { return jobs(); };
    methods_["connect"] = [this](const Json::Value& p, Clock::time_point) { return connect(p); };
    methods_["print"] = [this](const Json::Value& p, Clock::time_point now) {
        return print(p, now);
    };
    methods_["canceljob"] = [this](const Json::Value& p, Clock::time_point) {
        return cancelJob(p);
    };
}

bool ServiceModel::hasMethod(const std::string& method) const {
    return methods_.count(method) != 0;
}

std::vector<std::string> ServiceModel::methodNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : methods_) {
        names.push_back(name);
    }
    return names;
}

bool ServiceModel::call(const std::string& method, const Json::Value& params, Clock::time_point now,
                        Json::Value& result) {
    const auto it = methods_.find(method);
    if (it == methods_.end()) {
        return false;
    }
    if (const MethodEntry* entry = findMethod(method); entry && !entry->keys.empty()) {
        if (!params.isObject()) {
            invalidParams(method + ": params must be an object");
        }
        for (const auto& key : entry->keys) {
            if (!params.isMember(key)) {
                invalidParams(method + ": \"" + key + "\" is missing");
            }
        }
    }
    result = it->second(params, now);
    return true;
}

void ServiceModel::emit(const std::string& method, const Json::Value& params) {
    notifications_.push_back({method, params});
}

std::vector<Notification> ServiceModel::takeNotifications() {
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

Json::Value ServiceModel::hello(const Json::Value&) {
    Json::Value reply(Json::objectValue);
    reply["service"] = "brindlex-standin";
    reply["version"] = "1.0";
    return reply;
}

Json::Value* ServiceModel::attachedPrinter(const std::string& name) {
    for (auto& printer : printers_) {
        if (isAttached(printer) && printer["name"].asString() == name) {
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

void ServiceModel::setPrinterState(Json::Value& printer, const std::string& state) {
    if (printer["state"].asString() == state) {
        return;
    }
    printer["state"] = state;
    emit("machine_state_changed", printer);
}

Json::Value ServiceModel::connect(const Json::Value& params) {
    const std::string portName = stringParam(params, "port_name", "connect");
    const bool known = std::any_of(ports_.begin(), ports_.end(), [&](const Json::Value& port) {
        return port["name"].asString() == portName;
    });
    if (!known) {
        throw ServiceFault(kServiceError, "UnknownPortError", "no port named " + portName);
    }
    if (Json::Value* printer = printerOnPort(portName)) {
        return *printer;
    }
    Json::Value record;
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

int ServiceModel::startJob(const std::string& type, const std::string& name, Json::Value* printer,
                           Clock::time_point now, JobPlan plan, const std::string& machineName) {
    if (plan.passes.empty()) {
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
    emit("jobadded", job);
    if (printer) {
        setPrinterState(*printer, "BUSY");
    }
    return id;
}

Json::Value ServiceModel::print(const Json::Value& params, Clock::time_point now) {
    const std::string machine = stringParam(params, "machine_name", "print");
    const std::string input = stringParam(params, "input_file", "print");
    Json::Value* printer = attachedPrinter(machine);
    if (!printer) {
        throw ServiceFault(kServiceError, "UnknownMachineError",
                           "no attached machine named " + machine);
    }
    if (printerHasActiveJob(machine)) {
        throw ServiceFault(kServiceError, "PrintQueuedException",
                           "the machine " + machine + " is busy with another job");
    }
    Json::Value result(Json::objectValue);
    result["id"] = startJob("PRINT_JOB", baseName(input), printer, now);
    return result;
}

Json::Value ServiceModel::cancelJob(const Json::Value& params) {
    const int id = intParam(params, "id", "canceljob");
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
    return Json::Value();
}

void ServiceModel::concludeJob(JobEntry& job, const std::string& conclusion,
                               const std::string& failure) {
    job.record["state"] = "STOPPED";
    job.record["conclusion"] = conclusion;
    if (!failure.empty()) {
        Json::Value f(Json::objectValue);
        f["exception"] = failure;
        f["code"] = 1;
        f["slicerlog"] = "";
        job.record["failure"] = f;
    }
    job.due = kNever;
    emit("jobchanged", job.record);
    if (job.record["machine_name"].isString()) {
        const std::string machine = job.record["machine_name"].asString();
        Json::Value* printer = attachedPrinter(machine);
        if (printer && !printerHasActiveJob(machine)) {
            setPrinterState(*printer, "IDLE");
        }
    }
}

void ServiceModel::stepJob(JobEntry& job, Clock::time_point now) {
    Json::Value& progress = job.record["progress"];
    if (!progress.isObject()) {
        progress = Json::Value(Json::objectValue);
        progress["name"] = job.plan.passes.empty() ? "Working" : job.plan.passes.front();
    }
    const int before = progress["progress"].isInt() ? progress["progress"].asInt() : 0;
    int done = std::min(100, before + settings_.jobProgressStep);
    const bool lastPass = job.pass + 1 >= job.plan.passes.size();
    if (before >= 100 && !lastPass) {
        // The next pass starts from the beginning.
        ++job.pass;
        progress["name"] = job.plan.passes[job.pass];
        done = std::min(100, settings_.jobProgressStep);
    }
    progress["progress"] = done;
    if (done < 100 || job.pass + 1 < job.plan.passes.size()) {
        job.record["state"] = "RUNNING";
        job.due = now + std::chrono::milliseconds(settings_.jobStepMs);
        if (job.plan.withPoints) {
            // Points are news of this report only: the client adds them up.
            Json::Value report = job.record;
            Json::Value points(Json::arrayValue);
            for (int i = 0; i < 3; ++i) {
                Json::Value point(Json::arrayValue);
                const double angle = 0.1 * (done + i) + static_cast<double>(job.pass);
                for (double v : {40.0 * std::cos(angle), 40.0 * std::sin(angle), 0.5 * done,
                                 std::cos(angle), std::sin(angle), 0.0}) {
                    point.append(v);
                }
                points.append(point);
            }
            report["progress"]["points"] = points;
            emit("jobchanged", report);
        } else {
            emit("jobchanged", job.record);
        }
        return;
    }
    if (settings_.jobOutcome == "FAILED") {
        concludeJob(job, "FAILED", "simulated failure");
        return;
    }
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

bool ServiceModel::stepTemperatures() {
    bool moving = false;
    for (auto& printer : printers_) {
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
            if (target == 0) {
                target = settings_.ambientTemperature;
            }
            const int current = tools[key].asInt();
            if (current == target) {
                continue;
            }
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
                if (temperatureDue_ == kNever) {
                    temperatureDue_ = now + std::chrono::milliseconds(settings_.temperatureStepMs);
                }
                return;
            }
        }
    }
}

ServiceModel::Clock::time_point ServiceModel::advance(Clock::time_point now) {
    Clock::time_point next = kNever;
    for (auto& [id, job] : jobs_) {
        if (job.due <= now) {
            stepJob(job, now);
        }
        next = std::min(next, job.due);
    }
    if (temperatureDue_ <= now) {
        temperatureDue_ = stepTemperatures()
                              ? now + std::chrono::milliseconds(settings_.temperatureStepMs)
                              : kNever;
    } else {
        armTemperatures(now);
    }
    return std::min(next, temperatureDue_);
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
        portPrinters_[name] = record["printer"];
        record.removeMember("printer");
    }
    ports_.append(record);
    emit("port_attached", record);
}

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
    ports_ = kept;
    Json::Value params(Json::objectValue);
    params["port_name"] = portName;
    emit("port_detached", params);
    if (Json::Value* printer = printerOnPort(portName)) {
        const std::string machine = (*printer)["name"].asString();
        (*printer)["state"] = "DISCONNECTED";
        emit("printerremoved", *printer);
        for (auto& [id, job] : jobs_) {
            if (isActive(job.record) && job.record["machine_name"].isString() &&
                job.record["machine_name"].asString() == machine) {
                concludeJob(job, "FAILED", "the machine was disconnected");
            }
        }
    }
}

}  // namespace standin
