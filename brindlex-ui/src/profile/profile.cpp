/*
 * Works out the slicer and the machine types from the JSON that a subclass supplies through
 * profileJson(). Nothing is kept between calls, so each query fetches the document again, and a
 * missing or wrongly typed field throws.
 */
#include "brindlex-ui/profile/profile.h"

#include "brindlex-ui/core/printer_type.h"
#include "brindlex-ui/core/slicer_type.h"

#include <algorithm>
#include <stdexcept>

namespace brindlex {

Profile::~Profile() = default;

QString Profile::directoryPath() const { return QString(); }

SlicerConfiguration::Slicer Profile::slicer() const {
    const Json::Value json = profileJson();
    // isObject() has to come first, because isMember() may not be called on an array, a string or
    // a number.
    if (!json.isObject() || !json.isMember("slicer")) {
        throw std::runtime_error("profile.json is missing the slicer field");
    }
    const Json::Value& slicer = json["slicer"];
    if (!slicer.isString()) throw std::runtime_error("profile.json slicer field not a string");
    return slicerFromIdentifier(QString::fromStdString(slicer.asString()));
}

std::vector<Printer::Type> Profile::machineTypes() const {
    const Json::Value json = profileJson();
    if (!json.isObject() || !json.isMember("machine_type")) {
        throw std::runtime_error("profile.json is missing the machine_type field");
    }
    const Json::Value& list = json["machine_type"];
    if (!list.isArray()) throw std::runtime_error("profile.json machine_type field not an array");
    std::vector<Printer::Type> types;
    types.reserve(list.size());
    for (const Json::Value& entry : list) {
        // One bad entry fails the whole list; the message quotes it as JSON.
        if (!entry.isString()) {
            throw std::runtime_error("Invalid machine type identifier:\n" + entry.toStyledString());
        }
        types.push_back(printerTypeFromIdentifier(QString::fromStdString(entry.asString())));
    }
    return types;
}

bool Profile::supportsMachine(Printer::Type type) const {
    // An unknown printer is accepted before the JSON is read, so a broken profile does not throw
    // here.
    if (type == Printer::TYPE_UNKNOWN) return true;
    const std::vector<Printer::Type> types = machineTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace brindlex
