/*
 * Starts a detached program and reports the outcome through the virtual hooks of a derived class.
 * The process object is configured in the constructor; start() then either reports an error or
 * reports success, and schedules the object's deletion in both cases. The slots log first and call
 * the hook afterwards. Because of deleteLater, the object must be created with new, and callers
 * must not keep its pointer after start().
 */
#include "util/run_process.h"

#include <brindlex/log.h>

#include <QFileInfo>

class RunProcess::Private {
public:
    Private(const QString& program, const QStringList& arguments)
        : program(program), arguments(arguments) {}

    QProcess process;
    QString program;
    QStringList arguments;
    // Set by slotProcessError, so that start() does not report one failure twice when QProcess has
    // already emitted errorOccurred.
    bool errorReported = false;
};

RunProcess::RunProcess(const QString& program, const QStringList& arguments)
    : d(std::make_unique<Private>(program, arguments)) {
    d->process.setProgram(program);
    d->process.setArguments(arguments);
    d->process.setStandardInputFile(QProcess::nullDevice());
    d->process.setStandardOutputFile(QProcess::nullDevice());
    d->process.setStandardErrorFile(QProcess::nullDevice());
    connect(&d->process, &QProcess::started, this, &RunProcess::slotProcessStarted);
    connect(&d->process, &QProcess::errorOccurred, this, &RunProcess::slotProcessError);
    connect(&d->process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &RunProcess::slotProcessFinished);
    BRINDLEX_LOG_INFO << "Starting " << program.toStdString() << " "
                      << arguments.join(QStringLiteral(", ")).toStdString() << std::endl;
}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
RunProcess::~RunProcess() = default;

const QString& RunProcess::program() const { return d->program; }

void RunProcess::start() {
    // A bare name is never looked up, so a program of that name in the
    // working folder is never started.
    if (!QFileInfo(d->program).isAbsolute() || !d->process.startDetached()) {
        // Whether or not the process object said so itself.
        if (!d->errorReported) slotProcessError(QProcess::FailedToStart);
        deleteLater();
        return;
    }
    // Called by hand, since QProcess does not emit started for a detached program.
    slotProcessStarted();
    // A detached program is not followed to its end.
    deleteLater();
}

void RunProcess::slotProcessError(QProcess::ProcessError error) {
    // The number is the QProcess::ProcessError value; a failed start is logged as 0.
    BRINDLEX_LOG_ERROR << "Error in process \"" << d->program.toStdString()
                       << "\": " << static_cast<int>(error) << std::endl;
    d->errorReported = true;
    processError(error);
}

void RunProcess::slotProcessStarted() {
    BRINDLEX_LOG_INFO << "Process \"" << d->program.toStdString() << "\" started successfully"
                      << std::endl;
    processStarted();
}

void RunProcess::slotProcessFinished() {
    BRINDLEX_LOG_INFO << "Process \"" << d->program.toStdString() << "\" finished" << std::endl;
    processFinished();
    deleteLater();
}
