/*
 * Holds a mesh as a flat triangle list, its bounding box and the connected parts the import
 * builds, all in the Private object behind `d`. The factory functions fill a new mesh through
 * Private's readers and then hand it to moveToMeshCache, which may return an equal mesh made
 * earlier. Ray and box queries work on the triangle list, manifold and watertight checks on the
 * parts. Triangles added by hand reach neither the parts nor the box, so updateAabb must run
 * before intersectRay.
 */
#include <zaziv/mesh.h>

#include <OpenMesh/Core/System/omstream.hh>

#include "mesh_private.h"

namespace LibZaziv {

Mesh::Mesh() : d(new Private) {
    // The kernel reports every face it refuses during import; the import
    // handles those itself. Switched off once, so meshes made on several
    // threads do not race on the stream.
    static const bool silenced = (omerr().disable(), true);
    (void)silenced;
}

// Copies Private outright and skips the cache, so the copy is neither merged with an equal mesh
// nor given a new name number.
Mesh::Mesh(const Mesh& other) : d(new Private(*other.d)) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) *d = *other.d;
    return *this;
}

Mesh::~Mesh() = default;

std::shared_ptr<Mesh> Mesh::emptyMesh(const std::string& name, bool cache) {
    std::shared_ptr<Mesh> mesh(new Mesh);
    mesh->setName(name);
    // Left uncached, the mesh is not entered in the list setName scans, so a later mesh may get
    // the same name and number.
    return cache ? moveToMeshCache(std::move(mesh)) : mesh;
}

// When the reader gets nothing from the file, the result is a mesh without triangles, not null.
std::shared_ptr<Mesh> Mesh::fromFileName(const std::string& path, const std::string& name) {
    std::shared_ptr<Mesh> mesh(new Mesh);
    Private::readFromFileName(*mesh, path, name);
    return moveToMeshCache(std::move(mesh));
}

std::shared_ptr<Mesh> Mesh::fromMemory(const std::vector<char>& data, const std::string& name,
                                       const std::string& formatHint) {
    std::shared_ptr<Mesh> mesh(new Mesh);
    Private::readFromMemory(*mesh, data, name, formatHint);
    return moveToMeshCache(std::move(mesh));
}

const std::vector<Triangle>& Mesh::triangles() const { return d->triangles; }

void Mesh::addTriangle(const Triangle& triangle) { d->triangles.push_back(triangle); }

void Mesh::updateAabb() {
    // Without the reset the box could only grow and would keep the extent of earlier triangles.
    d->box.setEmpty();
    for (const Triangle& t : d->triangles) {
        for (const Vertex& v : t.vertices) d->box.extend(Eigen::Vector3f(v.x, v.y, v.z));
    }
}

const Eigen::AlignedBox3f& Mesh::aabb() const { return d->box; }

// Transforms every vertex instead of the stored box's corners, so the result stays tight under
// rotation. A mesh without triangles gives an empty box.
Eigen::AlignedBox3f Mesh::nonLocalAabb(const Eigen::Matrix4f& m) const {
    Eigen::AlignedBox3f box;
    for (const Triangle& t : d->triangles) {
        for (const Vertex& v : t.vertices) {
            const Eigen::Vector4f p = m * Eigen::Vector4f(v.x, v.y, v.z, 1.0f);
            // The fourth coordinate is dropped without dividing by it, so `m` has to be affine.
            box.extend(p.head<3>());
        }
    }
    return box;
}

namespace {

// Woo's test: does the line through `origin` along `direction` meet the box?
bool lineMeetsBox(const Eigen::AlignedBox3f& box, const Eigen::Vector3f& origin,
                  const Eigen::Vector3f& direction) {
    enum Side { kBelow, kAbove, kWithin };
    Side side[3];
    float candidate[3] = {0, 0, 0};
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        if (origin[i] < box.min()[i]) {
            side[i] = kBelow;
            candidate[i] = box.min()[i];
            inside = false;
        } else if (origin[i] > box.max()[i]) {
            side[i] = kAbove;
            candidate[i] = box.max()[i];
            inside = false;
        } else {
            side[i] = kWithin;
        }
    }
    if (inside) return true;

    // For each axis, how far along `direction` the nearer box plane lies. -1 marks an axis with no
    // plane to reach: the origin is already between its two planes, or the line runs parallel to
    // them.
    double distance[3];
    for (int i = 0; i < 3; ++i) {
        distance[i] = (side[i] != kWithin && direction[i] != 0.0f)
                          ? (double(candidate[i]) - origin[i]) / direction[i]
                          : -1.0;
    }
    // The plane reached last decides. For the box 0..1 on each axis, origin (-1, -2, 0.5) and
    // direction (2, 1, 0), the distances are 0.5, 2 and -1; at 2 the x coordinate is 3, outside
    // the box, so there is no hit.
    int plane = 0;
    for (int i = 1; i < 3; ++i) {
        if (distance[i] > distance[plane]) plane = i;
    }
    if (distance[plane] < 0.0) return false;
    for (int i = 0; i < 3; ++i) {
        // This coordinate lies on the plane by construction; testing it could reject a hit through
        // rounding.
        if (i == plane) continue;
        const double coordinate = origin[i] + distance[plane] * direction[i];
        if (coordinate < box.min()[i] || coordinate > box.max()[i]) return false;
    }
    return true;
}

}  // namespace

bool Mesh::intersectRay(const Eigen::Vector3f& origin, const Eigen::Vector3f& direction,
                        float* t) const {
    // A miss here skips the triangle loop and leaves `*t` unwritten.
    if (!lineMeetsBox(d->box, origin, direction)) return false;

    bool hit = false;
    float nearest = 0.0f;
    for (const Triangle& tri : d->triangles) {
        const Eigen::Vector3f a(tri.vertices[0].x, tri.vertices[0].y, tri.vertices[0].z);
        const Eigen::Vector3f b(tri.vertices[1].x, tri.vertices[1].y, tri.vertices[1].z);
        const Eigen::Vector3f c(tri.vertices[2].x, tri.vertices[2].y, tri.vertices[2].z);
        const Eigen::Vector3f e1 = b - a;
        const Eigen::Vector3f e2 = c - a;
        const Eigen::Vector3f p = direction.cross(e2);
        const float det = e1.dot(p);
        // A determinant near zero means the ray is parallel to the triangle's plane or the
        // triangle has no area; dividing by it would blow up. Both signs pass, so either side of a
        // triangle can be hit.
        if (det > -1e-6f && det < 1e-6f) continue;
        const float inv = 1.0f / det;
        const Eigen::Vector3f s = origin - a;
        const float u = s.dot(p) * inv;
        if (u < 0.0f || u > 1.0f) continue;
        const Eigen::Vector3f q = s.cross(e1);
        const float v = direction.dot(q) * inv;
        if (v < 0.0f || u + v > 1.0f) continue;
        // Measured in lengths of `direction`: with a direction of length 2, a point 10 units away
        // gives 5.
        const float distance = e2.dot(q) * inv;
        if (!hit || distance < nearest) nearest = distance;
        hit = true;
    }
    *t = hit ? nearest : -1.0f;
    return hit;
}

// Compares corner positions exactly and in order; normals, names and parts do not count. The same
// triangles listed in another order are unequal, and two meshes without triangles are equal. The
// cache finds duplicates with this.
bool Mesh::operator==(const Mesh& other) const {
    const std::vector<Triangle>& a = d->triangles;
    const std::vector<Triangle>& b = other.d->triangles;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            const Vertex& p = a[i].vertices[k];
            const Vertex& q = b[i].vertices[k];
            if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
        }
    }
    return true;
}

// Number 0 shows the bare name, so "cube" is followed by "cube (1)".
std::string Mesh::name() const {
    if (d->nameIndex == 0) return d->baseName;
    return d->baseName + " (" + std::to_string(d->nameIndex) + ")";
}

const std::string& Mesh::baseName() const { return d->baseName; }

const std::vector<IndexedMesh>& Mesh::getConnectedMeshes() const { return d->connected; }

std::vector<bool> Mesh::getConnectedMeshesManifoldness() const {
    std::vector<bool> result;
    result.reserve(d->connected.size());
    for (const IndexedMesh& part : d->connected) result.push_back(part.isManifold());
    return result;
}

// True for a mesh without parts, even if it has triangles from addTriangle.
bool Mesh::isManifold() const {
    for (const IndexedMesh& part : d->connected) {
        if (!part.isManifold()) return false;
    }
    return true;
}

bool Mesh::isWatertight() const {
    for (const IndexedMesh& part : d->connected) {
        if (!part.isWatertight()) return false;
    }
    return true;
}

void Mesh::getTransformIndexedMeshes(const Transform& transform,
                                     std::vector<IndexedMesh>& out) const {
    out.clear();
    out.reserve(d->connected.size());
    const Eigen::Affine3f placement = transform.asAffine3f();
    for (const IndexedMesh& part : d->connected) {
        // Each part is copied before its points move, so this mesh stays as it is.
        out.push_back(part);
        IndexedMesh& placed = out.back();
        for (OpenMesh::VertexHandle v : placed.vertices()) {
            const IndexedMesh::Point& p = placed.point(v);
            const Eigen::Vector3f q =
                placement * Eigen::Vector3f(float(p[0]), float(p[1]), float(p[2]));
            placed.set_point(v, IndexedMesh::Point(q.x(), q.y(), q.z()));
        }
    }
}

}  // namespace LibZaziv
