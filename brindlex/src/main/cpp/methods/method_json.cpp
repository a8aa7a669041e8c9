/*
 * Builds the JSON pieces that requests are assembled from: string arrays, planes and the full
 * parameter object of a job. jobParams fills its material list through stringArray.
 */
#include "methods/method_json.h"

#include <algorithm>
#include <cctype>

#include "brindlex/method_params.h"

namespace brindlex {
namespace detail {

// An empty list gives [] and not null, because the value starts out as an array.
Json::Value stringArray(const std::vector<std::string>& texts) {
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts) {
        array.append(text);
    }
    return array;
}

namespace {

Json::Value vectorJson(const Vector3f& v) {
    Json::Value array(Json::arrayValue);
    // Widening to double keeps the float's exact value, so 0.1f is stored as roughly 0.100000001.
    array.append(static_cast<double>(v.x));
    array.append(static_cast<double>(v.y));
    array.append(static_cast<double>(v.z));
    return array;
}

}  // namespace

Json::Value planeJson(const Plane3f& plane) {
    Json::Value json(Json::objectValue);
    json["point"] = vectorJson(plane.point);
    json["normal"] = vectorJson(plane.normal);
    return json;
}

Json::Value jobParams(const MachineName& machine, const std::string& inputFile,
                      const SlicerConfiguration& configuration,
                      const std::vector<std::string>& materials, bool hasStartEnd) {
    Json::Value json(Json::objectValue);
    // Assigning a null value keeps the key present in the object.
    json[params::kGcodeProcessorNames] = Json::Value();
    json[params::kInputFile] = inputFile;
    json[params::kMaterialName] = stringArray(materials);
    std::string slicer = configuration.slicerName();
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF. "ABC" becomes "abc".
    std::transform(slicer.begin(), slicer.end(), slicer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    json[params::kSlicerName] = slicer;
    json[params::kSlicerSettings] = configuration.toJson();
    json[params::kMachineName] = machine.name();
    json[params::kHasStartEnd] = hasStartEnd;
    return json;
}

}  // namespace detail
}  // namespace brindlex
