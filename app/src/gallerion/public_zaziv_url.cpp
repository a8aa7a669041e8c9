/*
 * Joins the configured site root and a checked identifier: 42 gives the root followed by
 * "/zaziv:42".
 */
#include "gallerion/public_zaziv_url.h"

#include "gallerion/service_addresses.h"

#include <stdexcept>

namespace Gallerion {

std::string publicZazivUrl(const ZazivID& id) {
    if (!id.isValid()) throw std::runtime_error("Invalid Zaziv ID");
    return siteUrl().toStdString() + "/zaziv:" + std::to_string(id.get());
}

}  // namespace Gallerion
