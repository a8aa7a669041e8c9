#pragma once

#include <stdexcept>
#include <string>

namespace LibZaziv {

struct MeshError : public std::runtime_error {
    // A degenerate transformation matrix raises the unnamed value 1.
    enum Type : int {
        kInvalidVertexIndex = 0,
    };

    explicit MeshError(Type type);
    MeshError(const MeshError& other);
    ~MeshError() override;

    const char* typeString() const;
    // LibZaziv::MeshError(<type>)
    std::string formattedString() const;

    Type type;
};

}  // namespace LibZaziv
