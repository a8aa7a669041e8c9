#pragma once

#include <zaziv/mesh.h>

#include <QVector3D>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Meshes and files that the scene tests and benchmarks build.
namespace scenetest {

// A closed box mesh from one corner to the other (12 triangles, outward
// facing), not entered in the mesh cache. A box without extent along one
// axis is a flat rectangle (2 triangles, facing up along that axis).
std::shared_ptr<LibZaziv::Mesh> boxMesh(QVector3D min, QVector3D max,
                                        const std::string& name = "box");
// A closed latitude-longitude sphere about the origin of
// 2 * segments * (rings - 1) triangles.
std::shared_ptr<LibZaziv::Mesh> sphereMesh(float radius, int rings, int segments,
                                           const std::string& name = "sphere");

// Writes that sphere, moved to `centre`, as a binary STL file record by
// record without making the mesh (for files of millions of facets); the
// facet count, 0 when the file could not be written.
size_t writeSphereStlBinary(const std::string& path, float radius, int rings, int segments,
                            QVector3D centre);

// ASCII STL text of a box.
std::string boxStl(QVector3D min, QVector3D max);
// Binary STL bytes of a box.
std::string boxStlBinary(QVector3D min, QVector3D max);

// Writes a thing archive of one box on the right extruder.
void writeBoxThing(const std::string& path, QVector3D min, QVector3D max);

}  // namespace scenetest
