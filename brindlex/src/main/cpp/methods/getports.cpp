#include <brindlex/methods/getports.h>

namespace brindlex {
namespace methods {

getports::getports() : AsynchronousMethod("getports") {}

}  // namespace methods
}  // namespace brindlex
