/*
 * Stores the scanner scene's settings as a JSON text and reads them back, strictly. Writing puts
 * down seven keys, and reading demands all of them with the right types, so that a damaged state
 * ends in an exception rather than in default values. Reading a file only loads its text and hands
 * it to the parser. A separate helper extracts the state file's path from a synthetic device's
 * path.
 */
#include <simscanner/scene_state.h>

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace simscanner {

namespace {

[[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("scanner scene state: " + what);
}

// Asks isMember first, since looking up an absent key in a const value yields null, which would
// blur a missing key with a wrong type. The result refers into the document and is valid only as
// long as that is.
const Json::Value& member(const Json::Value& document, const char* key) {
    if (!document.isMember(key)) {
        fail(std::string("\"") + key + "\" is missing");
    }
    return document[key];
}

double number(const Json::Value& document, const char* key) {
    const Json::Value& value = member(document, key);
    // Checked before the conversion so that a text fails with the key's name in the message, not
    // with JsonCpp's own error.
    if (!value.isNumeric()) {
        fail(std::string("\"") + key + "\" must be a number");
    }
    return value.asDouble();
}

}  // namespace

std::string SceneState::toJson() const {
    Json::Value document(Json::objectValue);
    document["machine_name"] = machineName;
    document["object_path"] = objectPath;
    document["turntable_angle"] = turntableAngle;
    document["lasers"] = lasers;
    Json::Value size(Json::arrayValue);
    size.append(width);
    size.append(height);
    document["frame_size"] = size;
    document["frame_rate"] = frameRate;
    document["exposure"] = exposure;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    return Json::writeString(builder, document) + "\n";
}

SceneState SceneState::fromJson(const std::string& text) {
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    // The object test must come before any member lookup, which JsonCpp allows only on objects and
    // null.
    if (!reader->parse(text.data(), text.data() + text.size(), &document, &errors) ||
        !document.isObject()) {
        fail("not a JSON object");
    }
    SceneState state;
    const Json::Value& machine = member(document, "machine_name");
    const Json::Value& object = member(document, "object_path");
    if (!machine.isString() || !object.isString()) {
        fail("\"machine_name\" and \"object_path\" must be texts");
    }
    state.machineName = machine.asString();
    state.objectPath = object.asString();
    state.turntableAngle = float(number(document, "turntable_angle"));
    const Json::Value& lasers = member(document, "lasers");
    // The renderer tests this number bit by bit, so 0 means that no laser is on.
    if (!lasers.isInt() || lasers.asInt() < 0 || lasers.asInt() > 3) {
        fail("\"lasers\" must be 0, 1, 2 or 3");
    }
    state.lasers = lasers.asInt();
    const Json::Value& size = member(document, "frame_size");
    // The count is checked before the elements are touched: [640, 480] passes, while [640] and
    // [640, 0] are refused.
    if (!size.isArray() || size.size() != 2 || !size[0].isInt() || !size[1].isInt() ||
        size[0].asInt() < 1 || size[1].asInt() < 1) {
        fail("\"frame_size\" must be [width, height] in pixels");
    }
    state.width = size[0].asInt();
    state.height = size[1].asInt();
    state.frameRate = number(document, "frame_rate");
    state.exposure = float(number(document, "exposure"));
    return state;
}

SceneState SceneState::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fail("cannot open " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fromJson(text.str());
}

// Gives an empty string for a path without the prefix, and also for the bare prefix. A path
// shorter than the prefix simply compares as different.
std::string syntheticStatePath(const std::string& devicePath) {
    const std::string prefix = kSyntheticDevicePrefix;
    return devicePath.compare(0, prefix.size(), prefix) == 0 ? devicePath.substr(prefix.size())
                                                             : std::string();
}

}  // namespace simscanner
