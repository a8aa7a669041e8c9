/*
 * Converts each supported argument type to JSON through overloads of paramJson, so that the
 * argument's static type picks the conversion. Planes are built from two vector arrays.
 */
#include "brindlex/methods/table_method.h"

namespace brindlex {
namespace methods {

namespace {

Json::Value vectorJson(const Vector3f& v) {
    Json::Value array(Json::arrayValue);
    array.append(static_cast<double>(v.x));
    array.append(static_cast<double>(v.y));
    array.append(static_cast<double>(v.z));
    return array;
}

}  // namespace

Json::Value paramJson(const MachineName& machine) { return Json::Value(machine.name()); }

Json::Value paramJson(const std::string& text) { return Json::Value(text); }

// Among the overloads here, a bare string literal would pick this one, because pointer to bool is
// a standard conversion and beats building a std::string.
Json::Value paramJson(bool value) { return Json::Value(value); }

Json::Value paramJson(int value) { return Json::Value(value); }

Json::Value paramJson(const std::vector<std::string>& texts) {
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts) {
        array.append(text);
    }
    return array;
}

Json::Value paramJson(const FirmwareVersion& version) { return Json::Value(version.str()); }

Json::Value paramJson(const Plane3f& plane) {
    Json::Value json(Json::objectValue);
    json["point"] = vectorJson(plane.point);
    json["normal"] = vectorJson(plane.normal);
    return json;
}

// Ready-made JSON passes through unchanged, so a null stays null.
Json::Value paramJson(const Json::Value& value) { return value; }

}  // namespace methods
}  // namespace brindlex
