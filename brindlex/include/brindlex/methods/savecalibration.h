#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "savecalibration": Saves the scanner's calibration to a file.
class savecalibration
    : public TableMethod<methodIndex("savecalibration"), MachineName, OutputPath> {};

}  // namespace methods
}  // namespace brindlex
