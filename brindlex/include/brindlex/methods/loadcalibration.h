#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "loadcalibration": Loads a calibration file into the scanner's settings.
class loadcalibration : public TableMethod<methodIndex("loadcalibration"), MachineName, InputPath> {
};

}  // namespace methods
}  // namespace brindlex
