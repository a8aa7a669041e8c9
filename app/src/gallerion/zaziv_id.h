#pragma once

#include <QMetaType>

#include <cstdint>

namespace Gallerion {

// The sharing service's identifier of a thing; 0 names none.
class ZazivID {
public:
    ZazivID() = default;
    explicit ZazivID(unsigned id) : id(id) {}

    // The number; throws Vantrell::IDError "Invalid ID" for 0.
    unsigned get() const;
    bool isValid() const { return id != 0; }

private:
    std::uint32_t id = 0;
};

}  // namespace Gallerion

Q_DECLARE_METATYPE(Gallerion::ZazivID)
