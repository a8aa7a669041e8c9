/*
 * Gives Qt run-time names for signal argument types, so that queued connections can copy them; the
 * once flag makes repeated or concurrent calls harmless.
 */
#include "service/meta_types.h"

#include "brindlex-ui/methods/method_qobjects.h"
#include "brindlex-ui/service/brindlex_qt.h"

#include <mutex>

namespace brindlex {
namespace ui {
namespace detail {

void registerServiceMetaTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The spelling matters: Qt looks up a queued argument by the type name written in the
        // signal's declaration.
        qRegisterMetaType<Job::ID>("brindlex::Job::ID");
        qRegisterMetaType<std::string>("std::string");
        qRegisterMetaType<MachineName>("brindlex::MachineName");
        qRegisterMetaType<velmarine::MeshID>("brindlex::velmarine::MeshID");
        qRegisterMetaType<velmarine::PointCloudID>("brindlex::velmarine::PointCloudID");
        qRegisterMetaType<methods::qt::FirmwareVersionSet>(
            "brindlex::methods::qt::FirmwareVersionSet");
        qRegisterMetaType<methods::qt::NameSet>("brindlex::methods::qt::NameSet");
    });
}

}  // namespace detail
}  // namespace ui
}  // namespace brindlex
