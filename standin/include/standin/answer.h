#pragma once

#include <json/value.h>

#include <string>

namespace standin {

// A test's instruction for how to answer one method, in place of the
// simulated behaviour.
struct Answer {
    enum class Kind {
        Normal,  // the simulated behaviour (useful with a delay)
        Result,  // reply with `result`
        Error,   // reply with an error carrying `code`, `message` and `errorName`
        Silent,  // log the request and never reply
    };

    Kind kind = Kind::Normal;
    Json::Value result;
    int code = -32000;
    std::string message;
    std::string errorName;
    // Extra members merged into the error's "data" object.
    Json::Value extraData;
    // Milliseconds to wait before answering (and before the method's effects).
    int delayMs = 0;
    // How many calls the answer applies to; negative: every call.
    int times = -1;

    // Reads the JSON form documented in the program's help:
    //   {"result": X} | {"error": {"code", "message", "name", "data"}} |
    //   {"silent": true} | {}  with optional "delay_ms" and "times".
    // Throws std::invalid_argument with a readable message.
    static Answer fromJson(const Json::Value& spec);
};

}  // namespace standin
