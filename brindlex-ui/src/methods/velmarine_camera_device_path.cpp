/*
 * Delivers a device path from a JSON reply as a Qt signal. A string is converted from UTF-8 and
 * emitted; another kind of result is logged and handed to the error handler, so a reply emits
 * either pathReceived or failed, not both.
 */
#include "brindlex-ui/methods/velmarine_camera_device_path.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

VelmarineCameraDevicePath::VelmarineCameraDevicePath() : QObject(nullptr) {
    ui::detail::registerServiceMetaTypes();
}

VelmarineCameraDevicePath::~VelmarineCameraDevicePath() { detachReplies(); }

void VelmarineCameraDevicePath::handleResponse(const Json::Value& result) {
    if (result.isString()) {
        emit pathReceived(QString::fromStdString(result.asString()));
        return;
    }
    internal::logError("Velmarine camera path not a string: " + internal::styled(result));
    handleErrorResponse(result);
}

void VelmarineCameraDevicePath::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
