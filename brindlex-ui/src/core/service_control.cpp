/*
 * Runs a start, stop or restart command for the background service through the platform's Backend.
 * The three public functions differ only in the Action they hand to run(). That function connects
 * to the service manager, opens the service and queries its status, and only then launches the
 * command and waits for it. A failure in one of the first three steps is logged, shown in a
 * message box and ends the run before anything is launched.
 */
#include "brindlex-ui/core/service_control.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/util/pixmap_utils.h"
#include "platform/current_backend.h"
#include "platform/service_backend.h"
#include "util/ui_log.h"

#include <memory>

namespace brindlex {
namespace service {

const char* const kServiceName = "Vantrell Brindlex Service";

namespace {

// The longest wait for the command of an action.
const int kCommandTimeoutMs = 10000;

QString errorText(const BackendError& error) {
    return QStringLiteral("Code: ") + QString::number(error.code) + QStringLiteral(" Message: ") +
           QString::fromStdString(error.message);
}

void showServiceError() {
    message::WindowsServiceError message(nullptr);
    // Without a parent window the box is ours to delete.
    const std::unique_ptr<brindlex::MessageBox> box(message.box);
    message.exec();
}

bool openService(Backend& backend) {
    BackendError error;
    if (!backend.connectManager(error)) {
        BRINDLEX_UI_LOG(LogError,
                        "Error connecting to Service Control Manager. " + errorText(error));
        showServiceError();
        return false;
    }
    if (!backend.openService(kServiceName, error)) {
        BRINDLEX_UI_LOG(LogError, "Error connecting to background service. " + errorText(error));
        showServiceError();
        return false;
    }
    return true;
}

void run(Action action) {
    const std::shared_ptr<Backend> backend = detail::currentBackend();
    // Declared after the shared pointer, so it is destroyed first and close() runs while the
    // backend is still held. It covers each return below, including the one after a failed
    // connection.
    struct Closer {
        Backend& backend;
        ~Closer() { backend.close(); }
    } closer{*backend};

    if (!openService(*backend)) return;
    BackendError error;
    if (!backend->queryStatus(error)) {
        BRINDLEX_UI_LOG(LogError,
                        "Error querying service status: " + QString::fromStdString(error.message));
        showServiceError();
        return;
    }
    // The state is not looked at: the command runs whatever it is.
    if (backend->launch(action)) backend->waitForLaunched(kCommandTimeoutMs);
}

}  // namespace

void start() { run(Action::Start); }

void stop() { run(Action::Stop); }

void restart() { run(Action::Restart); }

bool actions_supported() { return true; }

QIcon errorIcon() { return stateIcon(QStringLiteral(":/printers/printer_service_error")); }

}  // namespace service
}  // namespace brindlex
