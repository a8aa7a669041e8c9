#pragma once

#include <brindlex/methods/table_method.h>

namespace brindlex {
namespace methods {

// "create_calibrate_turntable_job": Starts the turntable calibration job; the result carries the
// job id.
class create_calibrate_turntable_job
    : public TableMethod<methodIndex("create_calibrate_turntable_job"), MachineName, ArchiveImages,
                         ArchivePath> {};

}  // namespace methods
}  // namespace brindlex
