#pragma once

#include <cstddef>
#include <new>

#include <Eigen/Geometry>

namespace LibZaziv {

// The placement of an instance: translation * rotation * scale.
struct Transform {
    Transform();
    Transform(const Eigen::Vector3f& translation, const Eigen::Quaternionf& rotation,
              const Eigen::Vector3f& scale);
    // Splits an affine matrix into translation, rotation and scale. Throws
    // MeshError when a column of the linear part is (nearly) zero.
    explicit Transform(const Eigen::Matrix4f& matrix);
    Transform(const Transform& other);
    Transform& operator=(const Transform& other);

    Eigen::Affine3f asAffine3f() const;

    // Storage aligned to 16 bytes for the quaternion.
    static void* operator new(std::size_t size);
    static void* operator new[](std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new[](std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t size, void* where) noexcept;
    static void* operator new[](std::size_t size, void* where) noexcept;
    static void operator delete(void* p) noexcept;
    static void operator delete[](void* p) noexcept;
    static void operator delete(void* p, const std::nothrow_t&) noexcept;
    static void operator delete[](void* p, const std::nothrow_t&) noexcept;
    static void operator delete(void* p, void* where) noexcept;
    static void operator delete[](void* p, void* where) noexcept;

    Eigen::Vector3f translation;
    Eigen::Quaternionf rotation;
    Eigen::Vector3f scale;
};

}  // namespace LibZaziv
