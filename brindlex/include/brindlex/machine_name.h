#pragma once

#include <memory>
#include <string>

#include <json/value.h>

namespace brindlex {

// The key that names one machine or machine profile. A default-built name is
// invalid; a name built from a text is valid, even from an empty one.
class MachineName {
public:
    MachineName();
    explicit MachineName(const std::string& name);
    MachineName(const MachineName& other);
    MachineName& operator=(const MachineName& other);
    ~MachineName();

    const std::string& name() const;
    bool valid() const;

    bool operator==(const MachineName& other) const;
    bool operator!=(const MachineName& other) const { return !(*this == other); }
    // Invalid names order before valid ones, valid names by their text.
    bool operator<(const MachineName& other) const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Sets "machine_name" of a params object to the name's text. Params that are
// not an object are left as they are and an error is logged.
void setMachineNameParam(Json::Value& params, const MachineName& name);

}  // namespace brindlex
