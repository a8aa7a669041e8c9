#pragma once

#include <testsupport/wait.h>

#include <brindlex/json_rpc.h>

#include <chrono>

namespace testsupport {

// A request the stand-in answers without changing anything or recording it
// in its request log: the sentinel of "nothing else arrived" checks.
extern const char kSentinelMethod[];

// Sends the sentinel through the client's connection and waits for its
// answer; false when none came in time. The client reads and handles what
// arrives in order on one thread, so everything the stand-in sent on that
// connection before the answer (replies, notifications and the hooks they
// ran) has been handled when this returns true: a test checks what it
// recorded afterwards to show that nothing else arrived. Not for Qt
// signals, which arrive later through the event loop: use
// testsupport::qt::sentinelRoundTrip there.
bool sentinelRoundTrip(JsonRpc& rpc, std::chrono::milliseconds timeout = kGenerousTimeout);

}  // namespace testsupport
