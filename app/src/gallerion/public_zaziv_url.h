#pragma once

#include "gallerion/zaziv_id.h"

#include <string>

namespace Gallerion {

// The public web page of a thing on the site (over HTTPS): the site address
// + "/zaziv:" + the id. Throws std::runtime_error "Invalid Zaziv ID" for 0.
std::string publicZazivUrl(const ZazivID& id);

}  // namespace Gallerion
