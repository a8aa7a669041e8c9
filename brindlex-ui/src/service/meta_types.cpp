#include "service/meta_types.h"

#include "brindlex-ui/service/brindlex_qt.h"

#include <mutex>

namespace brindlex {
namespace ui {
namespace detail {

void registerServiceMetaTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Job::ID>("brindlex::Job::ID");
        qRegisterMetaType<std::string>("std::string");
        qRegisterMetaType<MachineName>("brindlex::MachineName");
    });
}

}  // namespace detail
}  // namespace ui
}  // namespace brindlex
