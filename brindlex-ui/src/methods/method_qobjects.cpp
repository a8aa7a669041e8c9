#include "brindlex-ui/methods/method_qobjects.h"

#include "brindlex-ui/methods/result_text.h"
#include "service/meta_types.h"

#include <brindlex/log.h>

#include <json/writer.h>

namespace brindlex {
namespace methods {
namespace qt {
namespace internal {

CreateJobQObject::CreateJobQObject() : QObject(nullptr) { ui::detail::registerServiceMetaTypes(); }

FinishedOrFailedQObject::FinishedOrFailedQObject() : QObject(nullptr) {
    ui::detail::registerServiceMetaTypes();
}

std::string styled(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return Json::writeString(builder, value);
}

bool isInteger(const Json::Value& value) {
    return (value.type() == Json::intValue || value.type() == Json::uintValue) && value.isInt();
}

void logError(const std::string& text) { BRINDLEX_LOG_ERROR << text << std::endl; }

}  // namespace internal
}  // namespace qt
}  // namespace methods
}  // namespace brindlex
