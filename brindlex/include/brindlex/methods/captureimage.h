#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "captureimage": Captures one camera image with the given exposure and lasers into a file.
class captureimage : public TableMethod<methodIndex("captureimage"), MachineName, Exposure,
                                        velmarine::Laser, OutputPath> {};

}  // namespace methods
}  // namespace brindlex
