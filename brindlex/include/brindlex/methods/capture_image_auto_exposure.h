#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "capture_image_auto_exposure": Captures one camera image with automatic exposure into a file.
class capture_image_auto_exposure
    : public TableMethod<methodIndex("capture_image_auto_exposure"), MachineName, OutputPath> {};

}  // namespace methods
}  // namespace brindlex
