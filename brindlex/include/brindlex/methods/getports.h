#pragma once

#include <brindlex/asynchronous_method.h>

namespace brindlex {
namespace methods {

// "getports": the ports the service sees, as an array of port objects.
class getports : public AsynchronousMethod {
public:
    getports();
};

}  // namespace methods
}  // namespace brindlex
