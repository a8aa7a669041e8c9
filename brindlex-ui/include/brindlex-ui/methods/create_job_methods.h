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
// Each stops its replies in its own destructor, so a reply being delivered on
// the reader thread never meets a half-destroyed object.
class CreateCalibrateCameraJob
    : public internal::CreateJobMethod<methods::create_calibrate_camera_job> {
public:
    ~CreateCalibrateCameraJob() override { detachReplies(); }
};
class CreateCalibrateTurntableJob
    : public internal::CreateJobMethod<methods::create_calibrate_turntable_job> {
public:
    ~CreateCalibrateTurntableJob() override { detachReplies(); }
};
class Scan : public internal::CreateJobMethod<methods::scan> {
public:
    ~Scan() override { detachReplies(); }
};
class Print : public internal::CreateJobMethod<methods::print> {
public:
    ~Print() override { detachReplies(); }
};
class PrintToFile : public internal::CreateJobMethod<methods::print_to_file> {
public:
    ~PrintToFile() override { detachReplies(); }
};
class Slice : public internal::CreateJobMethod<methods::slice> {
public:
    ~Slice() override { detachReplies(); }
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
