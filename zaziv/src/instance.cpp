/*
 * Holds one placement of a mesh: a shared pointer to the mesh, a transform, a construction and an
 * object name, read back through const getters. Copies take their own transform, construction and
 * name but point to the same mesh.
 */
#include <zaziv/instance.h>

namespace LibZaziv {

// Without a name argument, objectName() returns an empty string.
Instance::Instance(std::shared_ptr<Mesh> mesh, const Transform& transform,
                   const Construction& construction)
    : mesh_(std::move(mesh)), transform_(transform), construction_(construction) {}

Instance::Instance(std::shared_ptr<Mesh> mesh, const Transform& transform,
                   const Construction& construction, std::string objectName)
    : mesh_(std::move(mesh)),
      transform_(transform),
      construction_(construction),
      objectName_(std::move(objectName)) {}

Instance::Instance(const Instance& other) = default;

// Returns nothing, so assignments can't be chained.
void Instance::operator=(const Instance& other) {
    mesh_ = other.mesh_;
    transform_ = other.transform_;
    construction_ = other.construction_;
    objectName_ = other.objectName_;
}

Instance::~Instance() = default;

std::shared_ptr<Mesh> Instance::mesh() const { return mesh_; }
const Transform& Instance::transform() const { return transform_; }
const Construction& Instance::construction() const { return construction_; }
const std::string& Instance::objectName() const { return objectName_; }

}  // namespace LibZaziv
