#pragma once

#include <brindlex-ui/methods/create_job_method.h>

#include <brindlex/methods/create_calibrate_camera_job.h>
#include <brindlex/methods/create_calibrate_turntable_job.h>
#include <brindlex/methods/print.h>
#include <brindlex/methods/print_to_file.h>
#include <brindlex/methods/scan.h>
#include <brindlex/methods/slice.h>

namespace brindlex {
namespace methods {
namespace qt {

// Service calls that start a job: jobIdReceived(id) or failed().
class CreateCalibrateCameraJob
    : public internal::CreateJobMethod<methods::create_calibrate_camera_job> {};
class CreateCalibrateTurntableJob
    : public internal::CreateJobMethod<methods::create_calibrate_turntable_job> {};
class Scan : public internal::CreateJobMethod<methods::scan> {};
class Print : public internal::CreateJobMethod<methods::print> {};
class PrintToFile : public internal::CreateJobMethod<methods::print_to_file> {};
class Slice : public internal::CreateJobMethod<methods::slice> {};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
