#include "wire.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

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
    static const std::unique_ptr<Json::StreamWriterBuilder> builder = [] {
        auto b = std::make_unique<Json::StreamWriterBuilder>();
        (*b)["indentation"] = "";
        (*b)["emitUTF8"] = true;
        return b;
    }();
    return Json::writeString(*builder, document);
}

bool parse(const std::string& text, Json::Value& out) {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Any JSON value is a document; whether it is a valid message is decided later.
    builder["strictRoot"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &out, &errors);
}

}  // namespace standin::wire
