#include "wire.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>
#include <sstream>

namespace standin::wire {

Json::Value success(const Json::Value& id, const Json::Value& result) {
    Json::Value reply(Json::objectValue);
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["result"] = result;
    return reply;
}

Json::Value error(const Json::Value& id, const ServiceFault& fault) {
    Json::Value data =
        fault.extraData().isObject() ? fault.extraData() : Json::Value(Json::objectValue);
    data["name"] = fault.name();
    Json::Value exception(Json::objectValue);
    exception["name"] = fault.name();
    exception["message"] = fault.what();
    data["exception"] = exception;

    Json::Value error(Json::objectValue);
    error["code"] = fault.code();
    error["message"] = fault.what();
    error["data"] = data;

    Json::Value reply(Json::objectValue);
    reply["jsonrpc"] = "2.0";
    reply["id"] = id;
    reply["error"] = error;
    return reply;
}

Json::Value notification(const std::string& method, const Json::Value& params) {
    Json::Value message(Json::objectValue);
    message["jsonrpc"] = "2.0";
    message["method"] = method;
    message["params"] = params;
    return message;
}

std::string compact(const Json::Value& document) {
    // One writer and stream per thread: making them costs more than writing
    // a small document.
    thread_local const std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    thread_local std::ostringstream out;
    out.str(std::string());
    writer->write(document, &out);
    return out.str();
}

bool parse(const std::string& text, Json::Value& out) {
    // One reader per thread: making one costs more than a small parse.
    thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        Json::CharReaderBuilder::strictMode(&builder.settings_);
        // Any JSON value is a document; whether it is a valid message is decided later.
        builder["strictRoot"] = false;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
    } catch (const Json::Exception&) {
        // Nested deeper than the reader goes: not a document it can read.
        out = Json::Value();
        return false;
    }
}

}  // namespace standin::wire
