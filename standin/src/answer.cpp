/*
 * Turns the JSON that scripts an answer into an Answer, and a request record into JSON. Reading is
 * strict: a wrongly typed member, two kinds at once or an unknown member throws
 * std::invalid_argument, and no Answer comes back.
 */
#include <standin/answer.h>
#include <standin/request_record.h>

#include <stdexcept>

namespace standin {

namespace {

// Falls back only when the key is absent. A member that is present but null, 1.5 or "5" fails
// isInt() and throws, so asInt() is reached only with a value that fits an int.
int optionalInt(const Json::Value& spec, const char* key, int fallback) {
    if (!spec.isMember(key)) {
        return fallback;
    }
    if (!spec[key].isInt()) {
        throw std::invalid_argument(std::string("answer: \"") + key + "\" must be an integer");
    }
    return spec[key].asInt();
}

}  // namespace

Answer Answer::fromJson(const Json::Value& spec) {
    if (!spec.isObject()) {
        throw std::invalid_argument("answer: expected an object");
    }
    Answer answer;
    int kinds = 0;
    // Presence is what counts: {"result": null} is an answer whose result is null.
    if (spec.isMember("result")) {
        answer.kind = Kind::Result;
        answer.result = spec["result"];
        ++kinds;
    }
    if (spec.isMember("error")) {
        const Json::Value& error = spec["error"];
        if (!error.isObject()) {
            throw std::invalid_argument("answer: \"error\" must be an object");
        }
        answer.kind = Kind::Error;
        answer.code = optionalInt(error, "code", answer.code);
        // The types are checked before the reads below because asString() would turn a number into
        // text, so 5 would pass as "5".
        if (error.isMember("message") && !error["message"].isString()) {
            throw std::invalid_argument("answer: \"error.message\" must be a string");
        }
        if (error.isMember("name") && !error["name"].isString()) {
            throw std::invalid_argument("answer: \"error.name\" must be a string");
        }
        if (error.isMember("data") && !error["data"].isObject()) {
            throw std::invalid_argument("answer: \"error.data\" must be an object");
        }
        answer.errorName = error.get("name", "RefusedByTestError").asString();
        answer.message = error.get("message", "refused by the test").asString();
        answer.extraData = error.get("data", Json::Value(Json::objectValue));
        ++kinds;
    }
    if (spec.isMember("silent")) {
        if (!spec["silent"].isBool()) {
            throw std::invalid_argument("answer: \"silent\" must be true or false");
        }
        // "silent": false chooses nothing and is not counted, so it may stand beside "result".
        // With no kind chosen, answer.kind keeps its default.
        if (spec["silent"].asBool()) {
            answer.kind = Kind::Silent;
            ++kinds;
        }
    }
    if (kinds > 1) {
        throw std::invalid_argument(
            "answer: give only one of \"result\", \"error\" and \"silent\"");
    }
    answer.delayMs = optionalInt(spec, "delay_ms", 0);
    answer.times = optionalInt(spec, "times", -1);
    if (answer.delayMs < 0) {
        throw std::invalid_argument("answer: \"delay_ms\" must not be negative");
    }
    // A misspelt member such as "delay" is refused here instead of being ignored. "method" is
    // accepted but not read by this function.
    for (const auto& key : spec.getMemberNames()) {
        if (key != "result" && key != "error" && key != "silent" && key != "delay_ms" &&
            key != "times" && key != "method") {
            throw std::invalid_argument("answer: unknown member \"" + key + "\"");
        }
    }
    return answer;
}

Json::Value RequestRecord::toJson() const {
    Json::Value record(Json::objectValue);
    record["sequence"] = Json::Int64(sequence);
    record["connection"] = connection;
    record["method"] = method;
    record["params"] = params;
    record["id"] = id;
    // Only the size of the file goes into the JSON; without a file the member is left out.
    if (file) record["file_size"] = Json::UInt64(file->size());
    return record;
}

}  // namespace standin
