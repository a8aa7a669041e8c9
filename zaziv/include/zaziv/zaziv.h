#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <Eigen/StdVector>

#include <zaziv/file_format.h>
#include <zaziv/instance.h>
#include <zaziv/skipped_entry.h>

namespace LibZaziv {

class Mesh;
class IndexedMesh;

// A printable scene: placed meshes in the order they were added. Copies share
// the meshes.
class Zaziv {
public:
    using InstanceList = std::vector<Instance, Eigen::aligned_allocator<Instance>>;

    Zaziv();
    Zaziv(const Zaziv& other);
    Zaziv& operator=(const Zaziv& other);
    ~Zaziv();

    void addInstance(const Instance& instance);
    void clear();
    const InstanceList& instances() const;

    // The distinct construction names, in ascending byte order.
    std::set<std::string> construction_names() const;
    // The distinct meshes, by identity.
    std::set<std::shared_ptr<Mesh>> meshes() const;

    // Mesh checks over all instances.
    bool isManifold() const;
    bool isWatertight() const;
    std::vector<bool> getMeshManifoldness() const;
    std::vector<const std::vector<IndexedMesh>*> getIndexedMeshes() const;
    std::vector<const std::vector<IndexedMesh>*> getIndexedMeshesFromConstructionName(
        std::string name) const;
    std::map<std::string, std::vector<std::vector<IndexedMesh>>> getMapOfConnectedMeshes() const;

    // Replaces the instances by those of the thing archive at `path`.
    // Throws IOError, VersionError or MeshError, or MemoryError when a mesh
    // is larger than the memory left. Damaged parts of an archive that can
    // otherwise be read are left out and listed by skippedEntries.
    void read(const std::string& path);
    // What the last read left out, in the order it was met; empty after a
    // clean read and for a thing that was not read.
    const std::vector<SkippedEntry>& skippedEntries() const;
    // Saves in the given format (ASCII STL, binary STL or thing archive).
    void write(const std::string& path, const FileFormat* format) const;
    void writeZaziv(const std::string& path) const;
    // The whole scene as one STL surface, every mesh placed by its instance.
    void writeStlAscii(std::ostream* out) const;
    void writeStlBinary(std::ostream* out) const;

private:
    InstanceList instances_;
    std::vector<SkippedEntry> skipped_;
};

}  // namespace LibZaziv
