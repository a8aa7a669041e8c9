/*
 * Rejects 0 when the number is read, not when the ZazivID is built.
 */
#include "gallerion/zaziv_id.h"

#include "gallerion/id_error.h"

namespace Gallerion {

unsigned ZazivID::get() const {
    if (id == 0) throw Vantrell::IDError("Invalid ID");
    return id;
}

}  // namespace Gallerion
