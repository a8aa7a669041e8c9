#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "read_user_calibration_from_eeprom": Reads the user calibration from the scanner; an error reply
// means there is none.
class read_user_calibration_from_eeprom
    : public TableMethod<methodIndex("read_user_calibration_from_eeprom"), MachineName> {};

}  // namespace methods
}  // namespace brindlex
