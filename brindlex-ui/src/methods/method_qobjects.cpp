/*
 * Supplies the failure side of the method objects: refused turns a rejected reply into the failed
 * signal. The machine version variant also tells listeners whether the reply text contains
 * "urlopen".
 */
#include "brindlex-ui/methods/method_qobjects.h"

#include "service/meta_types.h"

#include <brindlex/json_extract.h>

namespace brindlex {
namespace methods {
namespace qt {

MethodQObject::MethodQObject() { ui::detail::registerServiceMetaTypes(); }

void MethodQObject::refused(const Json::Value&) { emit failed(); }

GetMachineVersionsQObject::GetMachineVersionsQObject() { ui::detail::registerServiceMetaTypes(); }

void GetMachineVersionsQObject::refused(const Json::Value& message) {
    emit failed(styledText(message).find("urlopen") != std::string::npos);
}

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
