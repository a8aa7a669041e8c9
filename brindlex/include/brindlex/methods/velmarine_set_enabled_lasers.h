#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "velmarine_set_enabled_lasers": Switches the scanner's lasers.
class velmarine_set_enabled_lasers : public TableMethod<methodIndex("velmarine_set_enabled_lasers"),
                                                        MachineName, velmarine::Laser> {};

}  // namespace methods
}  // namespace brindlex
