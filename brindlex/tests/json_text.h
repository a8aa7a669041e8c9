#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <memory>
#include <stdexcept>
#include <string>

// Parses a JSON document written in a test; a mistake in it fails loudly.
inline Json::Value parseJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
        throw std::runtime_error("bad test JSON: " + errors + "\n" + text);
    }
    return value;
}

#include <json/writer.h>

#include <ostream>

// The value as the service would read it: written to text and parsed back,
// so that numbers compare by value whatever integer type built them.
inline Json::Value onTheWire(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return parseJson(Json::writeString(builder, value));
}

namespace Json {
// Lets test failures show JSON values as text.
inline void PrintTo(const Value& value, std::ostream* out) {
    *out << value.toStyledString();
}
}  // namespace Json
