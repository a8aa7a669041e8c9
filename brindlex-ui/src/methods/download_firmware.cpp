/*
 * Reports the outcome of a download as a Qt signal, either finished with the path from the reply
 * or failed. A reply that is not a string is logged and handed to the error handler, so listeners
 * need only those two signals.
 */
#include "brindlex-ui/methods/download_firmware.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

namespace brindlex {
namespace methods {
namespace qt {

DownloadFirmware::DownloadFirmware() : QObject(nullptr) { ui::detail::registerServiceMetaTypes(); }

DownloadFirmware::~DownloadFirmware() { detachReplies(); }

void DownloadFirmware::handleResponse(const Json::Value& result) {
    if (result.isString()) {
        emit finished(QString::fromStdString(result.asString()));
        return;
    }
    internal::logError("Download path not a string: " + internal::styled(result));
    handleErrorResponse(result);
}

void DownloadFirmware::handleErrorResponse(const Json::Value&) { emit failed(); }

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
