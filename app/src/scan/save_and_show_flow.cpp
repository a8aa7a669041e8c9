/*
 * Carries out the shared parts of a run for the derived flows. startRun makes the folder and the
 * file path and sends the request; once the service has answered, the derived flow calls showFile,
 * which ends the run. runStep and showFile turn a std::exception into fail, with the caller's
 * function name in the log.
 */
#include "scan/save_and_show_flow.h"

#include <brindlex/log.h>
#include <viewkit/transfer_directory.h>

#include <exception>

namespace Scan {

class SaveAndShowFlow::Private {
public:
    Private(Context& context, const QString& fileName) : context(context), fileName(fileName) {}

    Context& context;
    QString fileName;
    Vantrell::TransferDirectory directory;
    QString path;
};

SaveAndShowFlow::SaveAndShowFlow(Context& context, const QString& fileName, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(context, fileName)) {}

// The folder goes with the flow (~TransferDirectory).
SaveAndShowFlow::~SaveAndShowFlow() = default;

Context& SaveAndShowFlow::context() const { return d->context; }

const QString& SaveAndShowFlow::path() const { return d->path; }

void SaveAndShowFlow::startRun(const char* function, const std::function<void()>& send) {
    runStep(function, [&] {
        // The folder and path come first because send reads path() for its request.
        d->directory.createDir();
        d->path = d->directory.absoluteFilePath(d->fileName);
        send();
    });
}

void SaveAndShowFlow::runStep(const char* function, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << function << ": " << e.what() << std::endl;
        fail();
    }
}

void SaveAndShowFlow::showFile(const char* function, const std::function<void()>& show) {
    try {
        show();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << function << ": cannot show " << d->path.toStdString() << ": "
                           << e.what() << std::endl;
        fail();
        return;
    }
    // Emitted outside the try, so an exception from a receiver is not taken for an unreadable file
    // and the run does not also fail.
    emit finished();
}

void SaveAndShowFlow::fail() {
    try {
        d->directory.deleteDir();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << Q_FUNC_INFO << ": " << e.what() << std::endl;
    }
    emit failed();
}

}  // namespace Scan
