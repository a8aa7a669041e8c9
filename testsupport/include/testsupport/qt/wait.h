#pragma once

#include <testsupport/qt/print.h>
#include <testsupport/wait.h>

#include <brindlex/json_rpc.h>

#include <chrono>
#include <functional>

// Qt tests link suite_test_support_qt: its test environment gives the
// program a home folder of its own (testsupport::ScopedHome), makes the one
// QApplication of the program (on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise), makes UTF-8 the locale's codec as the
// programs do, and sends the brindlex log nowhere until a
// testsupport::LogCapture collects it.
// Tests that make an application object of their own (a program's) link
// suite_test_support_qt_tools instead, which leaves that out.
namespace testsupport::qt {

// Runs the event loop (posted events and deferred deletes included) until the
// condition holds; false when the time ran out first.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = kGenerousTimeout);

// The sentinel round trip of testsupport::sentinelRoundTrip for a client
// whose hooks reach Qt objects through queued signals: waits until the
// answer has gone through the event loop behind every signal posted before
// it, running the loop meanwhile.
bool sentinelRoundTrip(JsonRpc& rpc, std::chrono::milliseconds timeout = kGenerousTimeout);

}  // namespace testsupport::qt
