#include "test_controls.h"

#include "connection_set.h"
#include "listener.h"
#include "service_state.h"
#include "wire.h"

#include <stdexcept>

namespace standin {

namespace {

// The object test must come first, since JsonCpp does not allow indexing an array or a string by
// name. An empty string is accepted. The control's name goes into the message so that the caller
// sees which call was wrong.
std::string requireString(const Json::Value& params, const char* key, const char* control) {
    if (!params.isObject() || !params[key].isString()) {
        throw std::invalid_argument(std::string(control) + ": \"" + key + "\" must be a string");
    }
    return params[key].asString();
}

int countParam(const Json::Value& params, const char* key, const char* control) {
    // A count left out means 0, which drop_after takes as off.
    if (!params.isMember(key)) {
        return 0;
    }
    if (!params[key].isInt() || params[key].asInt() < 0) {
        throw std::invalid_argument(std::string(control) + ": \"" + key +
                                    "\" must be a whole number");
    }
    return params[key].asInt();
}

// Starts from the defaults of WriteMode and overwrites only the members given, so {"mode":
// "split"} keeps the default seed, count and window. An unknown mode throws; it does not fall back
// to whole.
WriteMode writeModeFromJson(const Json::Value& params) {
    WriteMode mode;
    const std::string kind = params.get("mode", "whole").asString();
    if (kind == "whole") {
        mode.kind = WriteMode::Kind::Whole;
    } else if (kind == "split") {
        mode.kind = WriteMode::Kind::Split;
    } else if (kind == "merge") {
        mode.kind = WriteMode::Kind::Merge;
    } else {
        throw std::invalid_argument("write_mode: \"mode\" must be whole, split or merge");
    }
    if (params.isMember("seed")) {
        // isUInt refuses negative numbers and those too large for an unsigned int, so asUInt below
        // cannot fail.
        if (!params["seed"].isUInt()) {
            throw std::invalid_argument("write_mode: \"seed\" must be a whole number");
        }
        mode.seed = params["seed"].asUInt();
    }
    if (params.isMember("count")) {
        // At least 1 is asked for here, whereas window_ms below may be 0.
        if (!params["count"].isInt() || params["count"].asInt() < 1) {
            throw std::invalid_argument("write_mode: \"count\" must be a positive integer");
        }
        mode.count = params["count"].asInt();
    }
    if (params.isMember("window_ms")) {
        if (!params["window_ms"].isInt() || params["window_ms"].asInt() < 0) {
            throw std::invalid_argument("write_mode: \"window_ms\" must not be negative");
        }
        mode.windowMs = params["window_ms"].asInt();
    }
    return mode;
}

Json::Value notify(ControlContext& context, const Json::Value& params) {
    const std::string method = requireString(params, "method", "notify");
    // The message is built once and the same text is handed to broadcast. Params left out go in as
    // null.
    context.connections.broadcast(
        wire::compact(wire::notification(method, params.get("params", Json::Value()))));
    return Json::Value();
}

Json::Value answer(ControlContext& context, const Json::Value& params) {
    const std::string method = requireString(params, "method", "answer");
    // Answers are keyed by method, so a second answer for the same method replaces the first. The
    // whole params object goes to fromJson, with the "method" member still in it.
    context.state.answers[method] = Answer::fromJson(params);
    return Json::Value();
}

// Puts an error into the same table that answer fills: the later of the two calls for a method
// wins, and clear_answers removes both kinds. With only "method" given, the error is
// RefusedByTestError with the code kServiceError.
Json::Value refuse(ControlContext& context, const Json::Value& params) {
    const std::string method = requireString(params, "method", "refuse");
    Answer answer;
    answer.kind = Answer::Kind::Error;
    answer.errorName = params.get("name", "RefusedByTestError").asString();
    answer.message = params.get("message", "refused by the test").asString();
    answer.code = params.get("code", kServiceError).asInt();
    context.state.answers[method] = answer;
    return Json::Value();
}

Json::Value clearAnswers(ControlContext& context, const Json::Value&) {
    // Empties the table for all methods at once; there is no control that clears a single one.
    context.state.answers.clear();
    return Json::Value();
}

Json::Value writeMode(ControlContext& context, const Json::Value& params) {
    // The params are parsed in full before setWriteMode is called, so a bad member leaves the
    // present mode as it was.
    context.connections.setWriteMode(writeModeFromJson(params));
    return Json::Value();
}

Json::Value dropAfter(ControlContext& context, const Json::Value& params) {
    // Both counts are read before either is set, so a bad "sent" changes nothing. Each call sets
    // both: {"received": 5} also turns the limit on sent messages off, by passing 5 and 0.
    const int received = countParam(params, "received", "drop_after");
    const int sent = countParam(params, "sent", "drop_after");
    context.connections.setDropAfter(received, sent);
    return Json::Value();
}

Json::Value refuseConnections(ControlContext& context, const Json::Value& params) {
    // "refuse" has no default: leaving it out is an error and does not count as true.
    if (!params.isObject() || !params["refuse"].isBool()) {
        throw std::invalid_argument("refuse_connections: \"refuse\" must be true or false");
    }
    context.listener.setRefuse(params["refuse"].asBool());
    return Json::Value();
}

Json::Value requests(ControlContext& context, const Json::Value&) {
    // Starts as an array so that an empty log gives [] and not null.
    Json::Value out(Json::arrayValue);
    for (const auto& record : context.state.log.records()) {
        out.append(record.toJson());
    }
    return out;
}

Json::Value clearRequests(ControlContext& context, const Json::Value&) {
    context.state.log.clear();
    return Json::Value();
}

Json::Value attachPort(ControlContext& context, const Json::Value& params) {
    // The params are passed on unchecked here, so what makes a valid port is up to the model; the
    // same holds for the scanner, printer and job objects below.
    context.state.model->attachPort(params);
    // Must come after the change to the model, which is what there is to notify about.
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value detachPort(ControlContext& context, const Json::Value& params) {
    context.state.model->detachPort(requireString(params, "port_name", "detach_port"));
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value attachScanner(ControlContext& context, const Json::Value& params) {
    context.state.model->attachScanner(params);
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value scanners(ControlContext& context, const Json::Value&) {
    return context.state.model->scanners();
}

Json::Value serviceObjects(ControlContext& context, const Json::Value&) {
    return context.state.model->objects().alive();
}

// The integer counterpart of requireString, for the job ids. A value such as 1.5 or "3" is
// refused.
int requireInt(const Json::Value& params, const char* key, const char* control) {
    if (!params.isObject() || !params[key].isInt()) {
        throw std::invalid_argument(std::string(control) + ": \"" + key + "\" must be an integer");
    }
    return params[key].asInt();
}

// The params less the member that names the record.
Json::Value membersBut(const Json::Value& params, const char* key) {
    // Works on a copy because the params are const. The key is taken out so that the record is not
    // given its own name or id as a member to change: {"id": 3, "progress": 50} leaves
    // {"progress": 50}.
    Json::Value members = params;
    members.removeMember(key);
    return members;
}

Json::Value addPrinter(ControlContext& context, const Json::Value& params) {
    context.state.model->putPrinter(params);
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value changePrinter(ControlContext& context, const Json::Value& params) {
    // The name is read and checked first, since membersBut drops it from what is merged. A record
    // cannot be renamed through this control.
    const std::string name = requireString(params, "name", "change_printer");
    context.state.model->changePrinter(name, membersBut(params, "name"));
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value removePrinter(ControlContext& context, const Json::Value& params) {
    context.state.model->removePrinter(requireString(params, "name", "remove_printer"));
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value addJob(ControlContext& context, const Json::Value& params) {
    context.state.model->putJob(params);
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value changeJob(ControlContext& context, const Json::Value& params) {
    // The id is checked before the model is touched, so a missing or non-integer id changes no
    // job.
    const int id = requireInt(params, "id", "change_job");
    context.state.model->changeJob(id, membersBut(params, "id"));
    context.state.flushNotifications();
    return Json::Value();
}

Json::Value jobOutcome(ControlContext& context, const Json::Value& params) {
    const std::string method = requireString(params, "method", "job_outcome");
    const std::string conclusion = requireString(params, "conclusion", "job_outcome");
    // get returns a value, not a reference into params; binding it to a const reference keeps that
    // temporary alive to the end of the function.
    const Json::Value& before = params.get("before_reply", false);
    const Json::Value& times = params.get("times", 1);
    if (!before.isBool()) {
        throw std::invalid_argument("job_outcome: \"before_reply\" must be true or false");
    }
    // Negative numbers pass on purpose, as they stand for all later jobs.
    if (!times.isInt()) {
        throw std::invalid_argument("job_outcome: \"times\" must be a whole number");
    }
    // This only plans what later jobs will do, so there is nothing to flush yet. The conclusion is
    // passed on as any string; its spelling is not tested here.
    context.state.model->planJobOutcome(method, conclusion, before.asBool(), times.asInt());
    return Json::Value();
}

Json::Value holdJobs(ControlContext& context, const Json::Value& params) {
    const std::string method = requireString(params, "method", "hold_jobs");
    // Left out, "held" counts as true, so {"method": "slice"} is enough to hold; releasing needs
    // an explicit false.
    const Json::Value& held = params.get("held", true);
    if (!held.isBool()) {
        throw std::invalid_argument("hold_jobs: \"held\" must be true or false");
    }
    context.state.model->holdJobs(method, held.asBool());
    return Json::Value();
}

Json::Value stepJob(ControlContext& context, const Json::Value& params) {
    const int id = requireInt(params, "id", "step_job");
    // One reading of the clock serves both the step and the rescheduling, so the two agree on the
    // time.
    const auto now = ServiceState::Clock::now();
    Json::Value result(Json::objectValue);
    // The step runs before the flush, and its result is kept for the reply: true as long as the
    // job is still running.
    result["running"] = context.state.model->stepHeldJob(id, now);
    context.state.flushNotifications();
    // The last step may leave the job waiting for its slicer.
    context.state.rescheduleSimulation(now);
    return result;
}

}  // namespace

const std::vector<ControlEntry>& controlCatalogue() {
    // Built on the first call and then shared, so callers may keep the reference. A new control
    // needs an entry here to be reachable, since runControl looks nowhere else. The text of an
    // entry describes its params and has to be kept in step with the handler by hand.
    static const std::vector<ControlEntry> all = {
        {"notify", notify,
         "{\"method\": M, \"params\": P}  send a notification\nto every connection now"},
        {"answer", answer, "{\"method\": M, answer members...}"},
        {"refuse", refuse, "{\"method\": M, \"name\": N, \"message\": T, \"code\": C}"},
        {"clear_answers", clearAnswers, "{}"},
        {"write_mode", writeMode,
         "{\"mode\": \"whole\"|\"split\"|\"merge\", \"seed\": S,\n \"count\": N, \"window_ms\": "
         "W}"},
        {"drop_after", dropAfter,
         "{\"received\": N, \"sent\": N}  counts from now, for\nevery connection (0 = off)"},
        {"refuse_connections", refuseConnections,
         "{\"refuse\": true|false}  stop or resume listening"},
        {"requests", requests,
         "{}  -> the latest requests received, oldest\nfirst (see --request-log-size):\n"
         "[{\"sequence\", \"connection\", \"method\", \"params\",\n  \"id\"}, ...]; an upload's "
         "record also has\n"
         "\"file_size\", the bytes its firmware file held"},
        {"clear_requests", clearRequests, "{}"},
        {"job_outcome", jobOutcome,
         "{\"method\": M, \"conclusion\": \"ENDED\"|\"FAILED\"|\"CANCELED\",\n"
         " \"before_reply\": B, \"times\": N}  the next N jobs (default 1;\nnegative: all) "
         "that M starts conclude so; before_reply:\nat once, the job's notifications sent "
         "before the\nreply"},
        {"hold_jobs", holdJobs,
         "{\"method\": M, \"held\": B}  the jobs that M starts from\nnow on (default true) "
         "move only by step_job"},
        {"step_job", stepJob,
         "{\"id\": ID}  -> {\"running\": B}  moves a held job one\nstep on (a "
         "\"jobchanged\", or its conclusion)"},
        {"attach_port", attachPort, "port object  (sends \"port_attached\")"},
        {"detach_port", detachPort,
         "{\"port_name\": NAME}  (sends \"port_detached\"; a\nmachine or scanner on it is removed, "
         "its jobs\nfail)"},
        {"attach_scanner", attachScanner,
         "scanner object  (completed as in a scenario; plugs\nin a scanner on its own port; sends "
         "\"port_attached\");\ndetach_port unplugs it again"},
        {"scanners", scanners,
         "{}  -> the scanners plugged in: [{\"port_name\",\n \"machine_name\", \"connected\", "
         "\"name\", \"firmware_version\",\n \"user_calibration\", \"lasers\", "
         "\"turntable_angle\",\n \"exposure\", \"camera_device_path\"}, ...]"},
        {"service_objects", serviceObjects,
         "{}  -> the point clouds and meshes alive (made and\nnot destroyed), ids ascending:\n"
         "{\"point_clouds\": [ID, ...], \"meshes\": [ID, ...]}"},
        {"add_printer", addPrinter,
         "printer object  (completed as in a scenario; replaces\nthe record of the same name; "
         "sends "
         "\"printeradded\")"},
        {"change_printer", changePrinter,
         "{\"name\": NAME, members...}  merged into the record\n(sends \"printerchanged\"); give "
         "\"toolhead_target_temperature\"\nwith a \"temperature\", or the temperatures drift "
         "to their\ntargets"},
        {"remove_printer", removePrinter,
         "{\"name\": NAME}  the attached machine is unplugged\n(sends \"printerremoved\"; its "
         "jobs fail)"},
        {"add_job", addJob,
         "job object  (completed as in a scenario; sends\n\"jobadded\"); the simulation does not "
         "step it"},
        {"change_job", changeJob,
         "{\"id\": ID, members...}  merged into the record\n(sends \"jobchanged\")"},
    };
    return all;
}

Json::Value runControl(ControlContext& context, const std::string& method,
                       const Json::Value& params) {
    // rfind with position 0 can only match at the very start, which makes it a prefix test that
    // does not search the rest of the string.
    if (method.rfind(kControlPrefix, 0) == 0) {
        // sizeof counts the closing null of the character array, hence the 1 taken off. This holds
        // only while kControlPrefix is an array; with a pointer, sizeof would give the pointer's
        // size.
        const std::string name = method.substr(sizeof kControlPrefix - 1);
        for (const ControlEntry& entry : controlCatalogue()) {
            if (entry.name == name) {
                // What a handler throws is not caught here and reaches the caller:
                // std::invalid_argument for bad params, or whatever the model raises.
                return entry.handler(context, params);
            }
        }
    }
    // Reached both without the prefix and with an unknown name after it; the message carries the
    // full method as it was sent.
    throw ServiceFault(kMethodNotFound, "MethodNotFoundError", "no control method " + method);
}

}  // namespace standin
