#pragma once

namespace brindlex {
namespace ui {
namespace detail {

// Registers, once, the names of the types that queued signals of the
// service connection and of the method wrappers carry.
void registerServiceMetaTypes();

}  // namespace detail
}  // namespace ui
}  // namespace brindlex
