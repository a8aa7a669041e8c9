/*
 * Holds a placement as translation, rotation and scale, converts it from and to a 4x4 matrix, and
 * supplies 16-byte aligned allocation for heap objects. The matrix constructor splits the columns
 * into lengths and directions and turns the directions into a quaternion; asAffine3f multiplies
 * the parts together again. The bottom row of a given matrix is not read, and a column of almost
 * no length throws MeshError.
 */
#include <zaziv/transform.h>

#include <cmath>
#include <cstdlib>
#include <iostream>

#include <zaziv/mesh_error.h>

namespace LibZaziv {

namespace {

constexpr std::size_t kAlignment = 16;

// Rounds up to the next multiple of 16: 17 becomes 32, and 0 becomes 16. Returns null on failure,
// which the nothrow operators pass on to the caller.
void* allocateAligned(std::size_t size) noexcept {
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    return std::aligned_alloc(kAlignment, rounded == 0 ? kAlignment : rounded);
}

void* allocateAlignedOrThrow(std::size_t size) {
    void* p = allocateAligned(size);
    if (!p && size != 0) throw std::bad_alloc();
    return p;
}

}  // namespace

Transform::Transform()
    : translation(0.0f, 0.0f, 0.0f),
      rotation(Eigen::Quaternionf::Identity()),
      scale(1.0f, 1.0f, 1.0f) {}

Transform::Transform(const Eigen::Vector3f& translation, const Eigen::Quaternionf& rotation,
                     const Eigen::Vector3f& scale)
    : translation(translation), rotation(rotation), scale(scale) {}

Transform::Transform(const Eigen::Matrix4f& m) : Transform() {
    translation = Eigen::Vector3f(m(0, 3), m(1, 3), m(2, 3));

    Eigen::Vector3f c0 = m.block<3, 1>(0, 0);
    Eigen::Vector3f c1 = m.block<3, 1>(0, 1);
    Eigen::Vector3f c2 = m.block<3, 1>(0, 2);
    // Keep only the parts orthogonal to the previous column. A zero column
    // would divide by zero here; it is caught by the length test below.
    const float c0c0 = c0.dot(c0);
    // With c0 = (2,0,0) and c1 = (1,3,0) the factor is 2 / 4 = 0.5, so c1 becomes (0,3,0) and its
    // scale below is 3.
    if (c0c0 != 0.0f) c1 -= c0 * (c1.dot(c0) / c0c0);
    const float c1c1 = c1.dot(c1);
    if (c1c1 != 0.0f) c2 -= c1 * (c2.dot(c1) / c1c1);

    scale = Eigen::Vector3f(c0.norm(), c1.norm(), c2.norm());
    const float tiny = 2.220446e-16f;
    // Written so that NaN lengths count as degenerate too.
    if (!(scale.x() >= tiny) || !(scale.y() >= tiny) || !(scale.z() >= tiny)) {
        std::cerr << "Transform convertMatrix4x4ToAffine3f: "
                  << "Degenerate rotation matrix" << std::endl;
        throw MeshError(static_cast<MeshError::Type>(1));
    }

    Eigen::Matrix3f r;
    r.col(0) = c0 / scale.x();
    r.col(1) = c1 / scale.y();
    r.col(2) = c2 / scale.z();

    float x, y, z, w;
    const float trace = r(0, 0) + r(1, 1) + r(2, 2);
    // Each branch divides by an s built from a different component of the quaternion, picked so
    // that s stays well above zero. A half turn about x has the diagonal 1, -1, -1 and trace -1:
    // the first form would divide by zero, the second gives s = 4, x = 1 and w = 0.
    if (trace > 0.0f) {
        const float s = 2.0f * std::sqrt(trace + 1.0f);
        w = s / 4.0f;
        x = (r(2, 1) - r(1, 2)) / s;
        y = (r(0, 2) - r(2, 0)) / s;
        z = (r(1, 0) - r(0, 1)) / s;
    } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
        const float s = 2.0f * std::sqrt(1.0f + r(0, 0) - r(1, 1) - r(2, 2));
        x = s / 4.0f;
        w = (r(2, 1) - r(1, 2)) / s;
        y = (r(0, 1) + r(1, 0)) / s;
        z = (r(0, 2) + r(2, 0)) / s;
    } else if (r(1, 1) > r(2, 2)) {
        const float s = 2.0f * std::sqrt(1.0f + r(1, 1) - r(0, 0) - r(2, 2));
        y = s / 4.0f;
        w = (r(0, 2) - r(2, 0)) / s;
        x = (r(0, 1) + r(1, 0)) / s;
        z = (r(1, 2) + r(2, 1)) / s;
    } else {
        const float s = 2.0f * std::sqrt(1.0f + r(2, 2) - r(0, 0) - r(1, 1));
        z = s / 4.0f;
        w = (r(1, 0) - r(0, 1)) / s;
        x = (r(0, 2) + r(2, 0)) / s;
        y = (r(1, 2) + r(2, 1)) / s;
    }
    // Eigen's constructor takes w first.
    rotation = Eigen::Quaternionf(w, x, y, z);
}

Transform::Transform(const Transform& other) = default;
Transform& Transform::operator=(const Transform& other) = default;

Eigen::Affine3f Transform::asAffine3f() const {
    Eigen::Affine3f a;
    // Scaling the columns applies scale before rotation: with scale (2,1,1), a quarter turn about
    // z and translation (5,0,0), the point (1,0,0) goes to (2,0,0), (0,2,0) and then (5,2,0).
    Eigen::Matrix3f linear = rotation.toRotationMatrix();
    linear.col(0) *= scale.x();
    linear.col(1) *= scale.y();
    linear.col(2) *= scale.z();
    // Clears the bottom row too, so its last element must be set to 1 afterwards.
    a.matrix().setZero();
    a.linear() = linear;
    a.translation() = translation;
    a.matrix()(3, 3) = 1.0f;
    return a;
}

void* Transform::operator new(std::size_t size) { return allocateAlignedOrThrow(size); }
void* Transform::operator new[](std::size_t size) { return allocateAlignedOrThrow(size); }
void* Transform::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateAligned(size);
}
void* Transform::operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateAligned(size);
}
// Operators declared in the class hide the global ones, so placement new has to be given here; it
// allocates nothing and its matching delete frees nothing.
void* Transform::operator new(std::size_t, void* where) noexcept { return where; }
void* Transform::operator new[](std::size_t, void* where) noexcept { return where; }
// Matches std::aligned_alloc, whose blocks are released by std::free.
void Transform::operator delete(void* p) noexcept { std::free(p); }
void Transform::operator delete[](void* p) noexcept { std::free(p); }
void Transform::operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void Transform::operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void Transform::operator delete(void*, void*) noexcept {}
void Transform::operator delete[](void*, void*) noexcept {}

}  // namespace LibZaziv
