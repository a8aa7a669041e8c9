/*
 * Holds a machine name together with a flag that tells a given name from a default-constructed
 * one, and writes the name into request parameters. Copies duplicate the private state, so
 * changing one object leaves the others alone. Equality and ordering both use flag and text.
 */
#include "brindlex/machine_name.h"

#include "brindlex/json_extract.h"
#include "brindlex/log.h"

namespace brindlex {

class MachineName::Private {
public:
    std::string name;
    bool valid = false;
};

MachineName::MachineName() : d(std::make_unique<Private>()) {}

// Any text makes the name valid, even an empty one, so MachineName("") differs from MachineName().
MachineName::MachineName(const std::string& name) : d(std::make_unique<Private>()) {
    d->name = name;
    d->valid = true;
}

MachineName::MachineName(const MachineName& other) : d(std::make_unique<Private>(*other.d)) {}

MachineName& MachineName::operator=(const MachineName& other) {
    if (this != &other) {
        d = std::make_unique<Private>(*other.d);
    }
    return *this;
}

MachineName::~MachineName() = default;

const std::string& MachineName::name() const { return d->name; }

bool MachineName::valid() const { return d->valid; }

bool MachineName::operator==(const MachineName& other) const {
    return d->valid == other.d->valid && d->name == other.d->name;
}

// Invalid names sort before valid ones, so MachineName() comes before MachineName("a"); names with
// equal flags compare by text.
bool MachineName::operator<(const MachineName& other) const {
    if (d->valid != other.d->valid) {
        return !d->valid;
    }
    // Two invalid names order by their (empty) texts too, which keeps the
    // order strict.
    return d->name < other.d->name;
}

// Replaces an existing machine_name entry. An invalid name is written as an empty string, and
// params that are not an object are logged and left unchanged.
void setMachineNameParam(Json::Value& params, const MachineName& name) {
    if (!params.isObject()) {
        BRINDLEX_LOG_ERROR << "params not an object: " << styledText(params) << std::endl;
        return;
    }
    params["machine_name"] = name.name();
}

}  // namespace brindlex
