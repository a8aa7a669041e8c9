#pragma once

#include <brindlex/asynchronous_method.h>

namespace brindlex {
namespace methods {

// "getuploadablemachines": The identifiers of the machines whose firmware can be uploaded, as an
// array of texts. The reply reaches handleResponse or handleErrorResponse on the reader thread.
class getuploadablemachines : public AsynchronousMethod {
public:
    getuploadablemachines();

    void invoke(JsonRpc& jsonRpc);
};

}  // namespace methods
}  // namespace brindlex
