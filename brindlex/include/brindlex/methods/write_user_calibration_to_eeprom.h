#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "write_user_calibration_to_eeprom": Writes the current calibration to the scanner.
class write_user_calibration_to_eeprom
    : public TableMethod<methodIndex("write_user_calibration_to_eeprom"), MachineName> {};

}  // namespace methods
}  // namespace brindlex
