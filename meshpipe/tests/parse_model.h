#pragma once

#include <string>

#include <json/value.h>
#include <zaziv/zaziv.h>

#include <winlayer/types.h>

// Runs the payload parser over a model document held in memory.
namespace meshpipe_tests {

// The parser's result: S_OK, or the code it threw (mapped as at the
// module's boundary).
HRESULT parseModel(const std::string& xml, LibZaziv::Zaziv* thing,
                   const Json::Value& settings = Json::Value());

}  // namespace meshpipe_tests
