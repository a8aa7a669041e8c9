#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "getuploadablemachines": The identifiers of the machines whose firmware can be uploaded, as an
// array of texts.
class getuploadablemachines : public TableMethod<methodIndex("getuploadablemachines")> {};

}  // namespace methods
}  // namespace brindlex
