#pragma once

#include <memory>
#include <string>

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
    // An instance read from an archive, with the name of the object (the
    // mesh entry) it places. Equal meshes are shared, so the mesh may carry
    // the name of another entry or file.
    Instance(std::shared_ptr<Mesh> mesh, const Transform& transform,
             const Construction& construction, std::string objectName);
    Instance(const Instance& other);
    void operator=(const Instance& other);
    ~Instance();

    std::shared_ptr<Mesh> mesh() const;
    const Transform& transform() const;
    const Construction& construction() const;
    // The archive's name of the placed object; empty when not read from one.
    const std::string& objectName() const;

private:
    std::shared_ptr<Mesh> mesh_;
    Transform transform_;
    Construction construction_;
    std::string objectName_;
};

}  // namespace LibZaziv
