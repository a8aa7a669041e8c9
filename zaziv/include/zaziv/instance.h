#pragma once

#include <memory>

#include <zaziv/construction.h>
#include <zaziv/transform.h>

namespace LibZaziv {

class Mesh;

// One placed mesh of a thing.
class Instance {
public:
    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    Instance(std::shared_ptr<Mesh> mesh, const Transform& transform,
             const Construction& construction);
    Instance(const Instance& other);
    void operator=(const Instance& other);
    ~Instance();

    std::shared_ptr<Mesh> mesh() const;
    const Transform& transform() const;
    const Construction& construction() const;

private:
    std::shared_ptr<Mesh> mesh_;
    Transform transform_;
    Construction construction_;
};

}  // namespace LibZaziv
