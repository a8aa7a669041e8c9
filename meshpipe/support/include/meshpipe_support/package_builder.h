#pragma once

#include <string>

#include <winlayer_support/package_builder.h>

namespace meshpipe_support {

// A print-job package: content types, the package relationship to the model
// part "/3D/3dmodel.model" and, with a ticket, the model's relationship to
// "/3D/Metadata/Job_PT.xml".
std::string printPackage(const std::string& model, const std::string& ticket = std::string());

}  // namespace meshpipe_support
