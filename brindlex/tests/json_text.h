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

// Equal as the service would read them: numbers compare by value, so 2 and
// 2.0 are the same.
inline bool sameJson(const Json::Value& a, const Json::Value& b) {
    if (a.isNumeric() && b.isNumeric()) return a.asDouble() == b.asDouble();
    if (a.type() != b.type()) return false;
    if (a.isArray()) {
        if (a.size() != b.size()) return false;
        for (Json::ArrayIndex i = 0; i < a.size(); ++i) {
            if (!sameJson(a[i], b[i])) return false;
        }
        return true;
    }
    if (a.isObject()) {
        if (a.getMemberNames() != b.getMemberNames()) return false;
        for (const std::string& name : a.getMemberNames()) {
            if (!sameJson(a[name], b[name])) return false;
        }
        return true;
    }
    return a == b;
}
