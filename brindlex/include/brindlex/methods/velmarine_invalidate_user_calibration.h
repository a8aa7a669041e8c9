#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "velmarine_invalidate_user_calibration": Marks the calibration stored on the scanner as invalid.
class velmarine_invalidate_user_calibration
    : public TableMethod<methodIndex("velmarine_invalidate_user_calibration"), MachineName> {};

}  // namespace methods
}  // namespace brindlex
