#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include <assimp/BaseImporter.h>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <zaziv/mesh.h>
#include <zaziv/mesh_error.h>

#include "file_head.h"
#include "import_budget.h"
#include "indexed_mesh_build.h"
#include "memory_file_system.h"
#include "mesh_import_triangles.h"
#include "mesh_private.h"

namespace LibZaziv {

namespace {

// An importer that knows only the STL and OBJ readers: a file of any other
// format, whatever its name, is never handed to a third parser. Points and
// lines are to be dropped; the import does the vertex join, triangulation and
// clean-up itself after a bare read.
class ModelImporter {
public:
    ModelImporter() {
        Assimp::BaseImporter* stl = importer_.GetImporter("stl");
        Assimp::BaseImporter* obj = importer_.GetImporter("obj");
        for (size_t i = importer_.GetImporterCount(); i-- > 0;) {
            Assimp::BaseImporter* loader = importer_.GetImporter(i);
            if (loader == stl || loader == obj) continue;
            // Unregistering hands the loader back to us.
            if (importer_.UnregisterLoader(loader) == aiReturn_SUCCESS) delete loader;
        }
        importer_.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                     aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    }

    // Whether the reader could take the file at all: an STL and OBJ file by
    // their extension (the STL only in a shape that can be one), a file of
    // any other name by what the readers find in its head. The whole file is
    // read only when it may be a mesh.
    bool mayRead(const std::string& path, const FileHead& head) {
        const std::string extension = lowerExtension(path);
        if (extension == "obj") return true;
        if (canBeStl(head.bytes.data(), head.bytes.size(), head.size)) return true;
        if (extension == "stl") return false;
        Assimp::BaseImporter* obj = importer_.GetImporter("obj");
        return obj && obj->CanRead(path, importer_.GetIOHandler(), true);
    }

    // The scene read, handed over: the import lets go of each of its meshes
    // as soon as it has taken their triangles. Null when nothing was read.
    std::unique_ptr<aiScene> readFile(const std::string& path) {
        if (!importer_.ReadFile(path, 0)) return nullptr;
        return std::unique_ptr<aiScene>(importer_.GetOrphanedScene());
    }

    // The image is read as the one file of a file system of its own: the
    // reader's own in-memory path hands it out again under other names (an
    // OBJ file's material library), which the reader cannot parse safely.
    // The importer keeps the file system until it goes, so `data` must
    // outlive it.
    std::unique_ptr<aiScene> readMemory(const std::vector<char>& data, const std::string& hint) {
        if (hint.size() > kMaxHintLength) return nullptr;
        const std::string name = "memory." + hint;
        importer_.SetIOHandler(new import::MemoryFileSystem(name, data.data(), data.size()));
        if (!importer_.ReadFile(name, 0)) return nullptr;
        return std::unique_ptr<aiScene>(importer_.GetOrphanedScene());
    }

private:
    static std::string lowerExtension(const std::string& path) {
        const std::size_t dot = path.rfind('.');
        std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return extension;
    }

    // As long a hint as the reader's own in-memory path takes.
    static constexpr size_t kMaxHintLength = 200;

    Assimp::Importer importer_;
};

// Replaces the "solid" at the start of a binary STL header, so that the STL
// reader no longer takes the file for ASCII.
constexpr char kBinaryHeaderWord[] = "bnstl";

}  // namespace

void Mesh::Private::readFromFileName(Mesh& mesh, const std::string& path, const std::string& name) {
    ModelImporter importer;
    const FileHead head = readFileHead(path);
    if (head.read && !importer.mayRead(path, head)) return;
    checkFileImportFits(path, name);
    std::unique_ptr<aiScene> scene = importer.readFile(path);
    if (scene) {
        mesh.d->meshFromScene(std::move(scene), name);
        mesh.readFromMeshes(name);
    } else {
        readBadBinarySTL(mesh, path, name);
    }
}

void Mesh::Private::readFromMemory(Mesh& mesh, const std::vector<char>& data,
                                   const std::string& name, const std::string& formatHint) {
    if (data.empty()) return;
    if (formatHint == "stl" && !canBeStl(data.data(), data.size(), data.size())) return;
    checkImportFits(data.data(), data.size(), name);
    std::unique_ptr<aiScene> scene = ModelImporter().readMemory(data, formatHint);
    if (!scene) return;
    mesh.d->meshFromScene(std::move(scene), name);
    mesh.readFromMeshes(name);
}

void Mesh::Private::readBadBinarySTL(Mesh& mesh, const std::string& path, const std::string& name) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0 || !file) return;
    file.seekg(0, std::ios::beg);
    if (!file) return;
    // Only a file that starts with "solid" is worth a second look; check
    // before reading the whole of it.
    char start[5];
    if (size <= 5 || !file.read(start, 5) || std::memcmp(start, "solid", 5) != 0) return;
    std::vector<char> buffer;
    try {
        buffer.resize(size_t(size));
    } catch (const std::bad_alloc&) {
        return;
    }
    file.seekg(0, std::ios::beg);
    file.read(buffer.data(), size);
    if (file.gcount() != size) return;
    std::memcpy(buffer.data(), kBinaryHeaderWord, 5);
    file.close();
    readFromMemory(mesh, buffer, name, "stl");
}

void Mesh::Private::meshFromScene(std::unique_ptr<aiScene> scene, const std::string& name) {
    if (!scene) return;
    if (!import::hasOnlyFiniteVertices(scene.get())) {
        std::cerr << "Mesh::meshFromScene: model skipped, it has coordinates that are not finite"
                  << std::endl;
        return;
    }
    // The joined triangle lists are a fraction of the reader's meshes, which
    // keep three corners and three normals per facet: each reader mesh goes
    // as soon as its list is taken, and the scene before the first part is
    // laid out.
    std::vector<build::TriangleList> lists(scene->mNumMeshes);
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        aiMesh*& read = scene->mMeshes[m];
        lists[m] = import::trianglesOf(read);
        delete read;
        read = nullptr;
    }
    scene.reset();
    for (build::TriangleList& list : lists) {
        build::appendParts(list, connected, [&name](uint64_t triangles, uint64_t parts) {
            checkPartsFit(triangles, parts, name);
        });
        list = build::TriangleList();
    }
}

void Mesh::meshFromTriangleList(const std::vector<Vertex>& vertices,
                                const std::vector<IndexedTriangle>& triangles) {
    build::TriangleList list;
    list.points.reserve(vertices.size());
    for (const Vertex& v : vertices) list.points.emplace_back(v.x, v.y, v.z);
    list.corners.reserve(3 * triangles.size());
    for (const IndexedTriangle& t : triangles) {
        for (uint32_t index : t.indices) {
            if (index >= vertices.size()) throw MeshError(MeshError::kInvalidVertexIndex);
            list.corners.push_back(index);
        }
    }
    build::appendParts(list, d->connected);
}

void Mesh::readFromMeshes(const std::string& name) {
    d->triangles.clear();
    size_t faceCount = 0;
    for (const IndexedMesh& part : d->connected) faceCount += part.n_faces();
    d->triangles.reserve(faceCount);

    for (const IndexedMesh& part : d->connected) {
        const IndexedMesh::Normal* normals =
            part.has_face_normals() ? part.property(part.face_normals_pph()).data() : nullptr;
        const IndexedMesh::Point* points = part.points();
        for (OpenMesh::FaceHandle f : part.faces()) {
            // A triangle straight from its three halfedges; anything else
            // through the general circulation below.
            const OpenMesh::HalfedgeHandle h0 = part.halfedge_handle(f);
            const OpenMesh::HalfedgeHandle h1 = part.next_halfedge_handle(h0);
            const OpenMesh::HalfedgeHandle h2 = part.next_halfedge_handle(h1);
            if (normals && part.next_halfedge_handle(h2) == h0) {
                const IndexedMesh::Point& p0 = points[part.to_vertex_handle(h0).idx()];
                const IndexedMesh::Point& p1 = points[part.to_vertex_handle(h1).idx()];
                const IndexedMesh::Point& p2 = points[part.to_vertex_handle(h2).idx()];
                const IndexedMesh::Normal& n = normals[f.idx()];
                d->triangles.push_back(Triangle{{Vertex{float(p0[0]), float(p0[1]), float(p0[2])},
                                                 Vertex{float(p1[0]), float(p1[1]), float(p1[2])},
                                                 Vertex{float(p2[0]), float(p2[1]), float(p2[2])}},
                                                {float(n[0]), float(n[1]), float(n[2])}});
                continue;
            }
            Triangle triangle;
            size_t corners = 0;
            for (OpenMesh::VertexHandle v : part.fv_range(f)) {
                if (corners < 3) {
                    const IndexedMesh::Point& p = part.point(v);
                    triangle.vertices[corners] = Vertex{float(p[0]), float(p[1]), float(p[2])};
                }
                ++corners;
            }
            if (corners != 3) {
                std::cerr << "Mesh::readFromMeshes: "
                          << "Vertex count for face is NOT 3! Vertex count: " << corners
                          << std::endl;
                if (corners < 3) continue;
            }
            IndexedMesh::Normal n;
            if (part.has_face_normals()) {
                n = part.normal(f);
            } else {
                n = part.calc_face_normal(f);
            }
            triangle.normal[0] = float(n[0]);
            triangle.normal[1] = float(n[1]);
            triangle.normal[2] = float(n[2]);
            d->triangles.push_back(triangle);
        }
    }
    updateAabb();
    setName(name);
}

}  // namespace LibZaziv
