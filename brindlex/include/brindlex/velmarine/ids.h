#pragma once

#include <string>

namespace brindlex {
namespace velmarine {

// The service's handle of an object it keeps (a mesh or a point cloud) until
// it is destroyed by an explicit call. A default-built id is invalid.
template <typename Tag>
class ServiceObjectID {
public:
    ServiceObjectID() = default;
    explicit ServiceObjectID(int id) : id_(id), valid_(true) {}

    int id() const { return id_; }
    bool valid() const { return valid_; }

    bool operator==(const ServiceObjectID& other) const {
        return valid_ == other.valid_ && id_ == other.id_;
    }
    bool operator!=(const ServiceObjectID& other) const { return !(*this == other); }
    bool operator<(const ServiceObjectID& other) const {
        return valid_ != other.valid_ ? !valid_ : id_ < other.id_;
    }

private:
    int id_ = -1;
    bool valid_ = false;
};

struct MeshIDTag;
struct PointCloudIDTag;
using MeshID = ServiceObjectID<MeshIDTag>;
using PointCloudID = ServiceObjectID<PointCloudIDTag>;

// "MeshID(3)", "PointCloudID(invalid)": for the log.
std::string to_string(const MeshID& id);
std::string to_string(const PointCloudID& id);

}  // namespace velmarine
}  // namespace brindlex
