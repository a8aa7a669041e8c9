#pragma once

#include <brindlex/asynchronous_method.h>
#include <brindlex/firmware_version.h>
#include <brindlex/machine_name.h>
#include <brindlex/method_params.h>
#include <brindlex/tagged_type.h>
#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

#include <json/value.h>

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace brindlex {
namespace methods {

// The wire form of one argument of a service method.
Json::Value paramJson(const MachineName& machine);  // its name
Json::Value paramJson(const std::string& text);
Json::Value paramJson(bool value);
Json::Value paramJson(int value);
Json::Value paramJson(const std::vector<std::string>& texts);  // an array of texts
Json::Value paramJson(const FirmwareVersion& version);         // its display text
Json::Value paramJson(const Plane3f& plane);      // {"point": [x, y, z], "normal": [x, y, z]}
Json::Value paramJson(const Json::Value& value);  // as it is

template <typename E, std::enable_if_t<std::is_enum<E>::value, int> = 0>
Json::Value paramJson(E value) {
    return Json::Value(static_cast<int>(value));
}

template <typename Tag, typename T>
Json::Value paramJson(const TaggedType<Tag, T>& value) {
    if constexpr (std::is_floating_point<T>::value) {
        return Json::Value(static_cast<double>(value.value()));
    } else {
        return Json::Value(value.value());
    }
}

// The id's number, or null for an invalid id.
template <typename Tag>
Json::Value paramJson(const velmarine::ServiceObjectID<Tag>& id) {
    return id.valid() ? Json::Value(id.id()) : Json::Value();
}

// The params object of the method at position `Method` of the params table:
// the arguments in order, each under the table's key at its position.
template <std::size_t Method, typename... Args>
Json::Value tableParams(const Args&... args) {
    constexpr const MethodParams& entry = kMethodParams[Method];
    static_assert(entry.keyCount() == sizeof...(Args), "one argument for every key of the method");
    Json::Value json(Json::objectValue);
    std::size_t key = 0;
    ((json[entry.keys[key++]] = paramJson(args)), ...);
    return json;
}

// A service method of the params table whose call takes exactly the
// arguments of the table's keys, in that order. Each method is a class of
// its own, named after its wire method:
//   class mesh_destroy : public TableMethod<methodIndex("mesh_destroy"), velmarine::MeshID> {};
// The reply reaches handleResponse or handleErrorResponse on the reader thread.
template <std::size_t Method, typename... Args>
class TableMethod : public AsynchronousMethod {
public:
    void invoke(JsonRpc& jsonRpc, const Args&... args) {
        AsynchronousMethod::invoke(jsonRpc, params(args...));
    }
    // The params object the call sends.
    static Json::Value params(const Args&... args) { return tableParams<Method>(args...); }

protected:
    TableMethod() : AsynchronousMethod(kMethodParams[Method].method) {}
};

// A service method of the params table whose call takes one struct P of named
// arguments; P::fields() ties them in the order of the table's keys.
template <std::size_t Method, typename P>
class ParametersMethod : public AsynchronousMethod {
public:
    using Parameters = P;

    void invoke(JsonRpc& jsonRpc, const Parameters& parameters) {
        AsynchronousMethod::invoke(jsonRpc, params(parameters));
    }
    // The params object the call sends.
    static Json::Value params(const Parameters& parameters) {
        return std::apply([](const auto&... fields) { return tableParams<Method>(fields...); },
                          parameters.fields());
    }

protected:
    ParametersMethod() : AsynchronousMethod(kMethodParams[Method].method) {}
};

}  // namespace methods
}  // namespace brindlex
