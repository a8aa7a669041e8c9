#include "brindlex-ui/make_dialog/export_job_mover.h"

#include "brindlex-ui/core/messages.h"
#include "brindlex-ui/service/brindlex_qt.h"
#include "util/ui_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brindlex {

namespace {

// Large enough for few system calls per file, small enough to keep memory
// flat whatever the size of the output.
constexpr qint64 kKernelCopyChunk = qint64(64) << 20;
constexpr std::size_t kBufferedCopyChunk = std::size_t(1) << 20;

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

enum class CopyFailure { None, Read, Write };

// Copies `size` bytes from `in` to `out` at their current offsets: inside
// the kernel where the file systems allow it, else through a buffer of
// kBufferedCopyChunk bytes.
CopyFailure copyBytes(int in, int out, qint64 size) {
    qint64 left = size;
    bool kernelCopy = true;
    std::vector<char> buffer;
    while (left > 0) {
        if (kernelCopy) {
            const ssize_t n =
                ::copy_file_range(in, nullptr, out, nullptr,
                                  static_cast<std::size_t>(std::min(left, kKernelCopyChunk)), 0);
            if (n > 0) {
                left -= n;
            } else if (n == 0) {
                return CopyFailure::Read;  // the source ended early
            } else if (errno != EINTR) {
                // Not possible between these files; what was copied stays
                // copied and the offsets have moved past it.
                kernelCopy = false;
            }
            continue;
        }
        if (buffer.empty()) buffer.resize(kBufferedCopyChunk);
        const ssize_t got =
            ::read(in, buffer.data(),
                   static_cast<std::size_t>(std::min<qint64>(left, qint64(buffer.size()))));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return CopyFailure::Read;
        ssize_t written = 0;
        while (written < got) {
            const ssize_t n =
                ::write(out, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return CopyFailure::Write;
            written += n;
        }
        left -= got;
    }
    return CopyFailure::None;
}

// One export the mover waits for. The output is copied into `partial`, a new
// file beside the destination, which replaces the destination only once it
// is complete.
struct PendingExport {
    QString destination;
    QString source;
    QString partial;
    int fd = -1;

    ~PendingExport() { close(); }

    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // Closes and removes the partial file; the destination stays as it was.
    void discard() {
        close();
        if (!partial.isEmpty()) ::unlink(nativePath(partial).constData());
    }
    // Makes the partial file anew (nothing of that name may exist). A new
    // destination gets the usual permissions of a new file; a file that is
    // replaced keeps its own.
    bool create(mode_t mode) {
        fd = ::open(nativePath(partial).constData(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        return fd >= 0;
    }
};

// A partial file of a random name in the destination's folder, open for
// writing; throws std::runtime_error when none can be made.
std::unique_ptr<PendingExport> preparePartial(const QString& destination, const QString& source) {
    auto pending = std::make_unique<PendingExport>();
    pending->destination = destination;
    pending->source = source;
    const QFileInfo info(destination);
    struct stat existing {};
    const bool replacing = ::stat(nativePath(destination).constData(), &existing) == 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QLatin1Char('.') + info.fileName().left(64) + QLatin1Char('.') +
                             QString::number(QRandomGenerator::global()->generate(), 16) +
                             QLatin1String(".part");
        pending->partial = info.absoluteDir().absoluteFilePath(name);
        if (pending->create(replacing ? S_IRUSR | S_IWUSR : 0666)) {
            if (replacing) ::fchmod(pending->fd, existing.st_mode & 07777);
            return pending;
        }
        if (errno != EEXIST) break;
    }
    pending->partial.clear();
    throw std::runtime_error("Failed to open export file for writing");
}

void showMoveFailed() {
    message::ExportJobMoverFailed message;
    // Without a parent window the box is ours to delete.
    const std::unique_ptr<MessageBox> box(message.box);
    message.exec();
}

}  // namespace

class ExportJobMover::Private {
public:
    QPointer<BrindlexQt> connection;
    // By job id, so that they are listed in job-id order.
    std::map<int, std::unique_ptr<PendingExport>> pending;

    QString copyOutput(PendingExport& pending) const;
    // Copies the output over the destination; the error text, empty on
    // success.
    QString deliver(PendingExport& pending) const;
    void follow(ExportJobMover* mover, BrindlexQt& service);
};

void ExportJobMover::Private::follow(ExportJobMover* mover, BrindlexQt& service) {
    connection = &service;
    QObject::connect(&service, &BrindlexQt::jobConcluded, mover, &ExportJobMover::jobConcluded);
    QObject::connect(&service, &QObject::destroyed, mover, [this] {
        // These jobs can no longer be followed.
        for (auto& [id, export_] : pending) {
            BRINDLEX_UI_LOG(LogError, "Export not finished: " + export_->destination);
            export_->discard();
        }
        pending.clear();
    });
}

QString ExportJobMover::Private::copyOutput(PendingExport& pending) const {
    const QByteArray source = nativePath(pending.source);
    struct stat info {};
    if (::stat(source.constData(), &info) != 0) {
        return ExportJobMover::tr("%1 does not exist").arg(pending.source);
    }
    const qint64 size = info.st_size;
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ExportJobMover::tr("Failed to open %1 for reading").arg(pending.source);
    const CopyFailure failure = copyBytes(in, pending.fd, size);
    ::close(in);
    switch (failure) {
        case CopyFailure::Read:
            return ExportJobMover::tr("Failed to read all %1 bytes from %2")
                .arg(size)
                .arg(pending.source);
        case CopyFailure::Write:
            return ExportJobMover::tr("Failed to copy all data from %1 to %2")
                .arg(pending.source, QFileInfo(pending.destination).fileName());
        case CopyFailure::None:
            break;
    }
    return QString();
}

QString ExportJobMover::Private::deliver(PendingExport& pending) const {
    QString error = copyOutput(pending);
    const bool closed = ::close(pending.fd) == 0;
    pending.fd = -1;
    if (error.isEmpty() && !closed) {
        error = ExportJobMover::tr("Failed to copy all data from %1 to %2")
                    .arg(pending.source, QFileInfo(pending.destination).fileName());
    }
    if (error.isEmpty() && ::rename(nativePath(pending.partial).constData(),
                                    nativePath(pending.destination).constData()) != 0) {
        error =
            ExportJobMover::tr("Failed to move %1 to %2").arg(pending.partial, pending.destination);
    }
    if (error.isEmpty()) {
        pending.partial.clear();
    } else {
        pending.discard();
    }
    return error;
}

ExportJobMover::ExportJobMover(BrindlexQt& connection, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
    d->follow(this, connection);
}

ExportJobMover::~ExportJobMover() = default;

ExportJobMover* ExportJobMover::instance(BrindlexQt& connection) {
    static ExportJobMover* mover = nullptr;
    if (mover == nullptr) {
        mover = new ExportJobMover(connection);
    } else if (mover->d->connection.isNull()) {
        mover->d->follow(mover, connection);
    }
    return mover;
}

void ExportJobMover::add(int jobId, const QString& destination, const QString& source) {
    if (!QFileInfo(destination).absoluteDir().exists()) {
        throw std::runtime_error("Destination directory does not exist");
    }
    std::unique_ptr<PendingExport> pending = preparePartial(destination, source);
    if (auto earlier = d->pending.find(jobId); earlier != d->pending.end()) {
        earlier->second->discard();
    }
    d->pending[jobId] = std::move(pending);

    // The job may have concluded while the service call that started it
    // waited for its reply: its end was then reported before it was ours.
    try {
        if (!d->connection.isNull() && d->connection->jobFromID(jobId).state() == STOPPED) {
            QMetaObject::invokeMethod(
                this, [this, jobId] { jobConcluded(jobId); }, Qt::QueuedConnection);
        }
    } catch (const std::exception&) {
        // Not known yet: its end is still to come.
    }
}

QStringList ExportJobMover::unfinishedJobs() const {
    QStringList destinations;
    for (const auto& [id, pending] : d->pending) destinations << pending->destination;
    return destinations;
}

void ExportJobMover::jobConcluded(const int jobId) {
    const auto found = d->pending.find(jobId);
    if (found == d->pending.end()) return;
    // Taken out first: the messages below run an event loop of their own.
    std::unique_ptr<PendingExport> pending = std::move(found->second);
    d->pending.erase(found);

    QString error;
    try {
        BRINDLEX_UI_LOG(LogInfo, QStringLiteral("job id=%1").arg(jobId));
        BRINDLEX_UI_LOG(LogInfo, "srcPath=" + pending->source +
                                     "\ndstFile=" + QFileInfo(pending->destination).fileName());
        if (d->connection.isNull()) throw std::runtime_error("No connection to the service");
        const JobConclusion conclusion = d->connection->jobFromID(jobId).conclusion();
        if (conclusion == FAILED || conclusion == CANCELED) {
            BRINDLEX_UI_LOG(LogError, "Export job failed, deleting output file");
            pending->discard();
            return;
        }
        if (!QFileInfo::exists(pending->partial)) {
            // Removed while the job ran.
            BRINDLEX_UI_LOG(LogError, "Destination file does not exist");
            pending->close();
            if (!pending->create(0666)) {
                BRINDLEX_UI_LOG(LogError, "Failed to re-open file for writing");
                pending->partial.clear();
                showMoveFailed();
                return;
            }
            BRINDLEX_UI_LOG(LogInfo, "Successfully reopened");
        }
        error = d->deliver(*pending);
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
        pending->discard();
    }
    if (!error.isEmpty()) {
        BRINDLEX_UI_LOG(LogError, error);
        showMoveFailed();
    }
}

}  // namespace brindlex
