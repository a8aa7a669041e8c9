#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// How long a test waits for something that must happen: long enough for a
// sanitizer build on a loaded machine, so that only a hang reaches it.
constexpr std::chrono::milliseconds kGenerousTimeout = std::chrono::seconds(60);

// Checks the condition until it holds; false when the time ran out first.
// Blocks the calling thread between checks: for Qt code that needs its event
// loop, use testsupport::qt::waitUntil.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kGenerousTimeout);

}  // namespace testsupport
