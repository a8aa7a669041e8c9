#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include <json/value.h>

#include "brindlex/machine_name.h"
#include "brindlex/slicer_configuration.h"
#include "brindlex/tagged_type.h"
#include "brindlex/velmarine/ids.h"
#include "brindlex/velmarine/scan_types.h"

namespace brindlex {
namespace detail {

Json::Value stringArray(const std::vector<std::string>& texts);

// The id's number, or null for an invalid id.
template <typename Tag>
Json::Value idJson(const velmarine::ServiceObjectID<Tag>& id) {
    return id.valid() ? Json::Value(id.id()) : Json::Value();
}

template <typename Tag, typename T>
Json::Value taggedJson(const TaggedType<Tag, T>& value) {
    if constexpr (std::is_floating_point<T>::value) {
        return Json::Value(static_cast<double>(value.value()));
    } else {
        return Json::Value(value.value());
    }
}

// {"point": [x, y, z], "normal": [x, y, z]}
Json::Value planeJson(const Plane3f& plane);

// The params shared by the print, print-to-file and slice jobs.
Json::Value jobParams(const MachineName& machine, const std::string& inputFile,
                      const SlicerConfiguration& configuration,
                      const std::vector<std::string>& materials, bool hasStartEnd);

}  // namespace detail
}  // namespace brindlex
