/*
 * Fetches a 256-bit key from the desktop keyring through QtKeychain, and stores a new random one
 * when the entry is missing and creating is allowed. The library's jobs are asynchronous; runJob
 * makes each look like a plain call by running a local event loop until the job finishes or a
 * timer fires. Reading and writing each get the full timeout, so a creating call can take up to
 * twice as long.
 */
#include "platform/keyring_key_store.h"

#include "platform/aes_gcm.h"

#include <qt5keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

constexpr int kKeySize = 32;

// Runs the job and waits for its answer. Without an answer in time the job is
// let go: it deletes itself whenever it finishes.
template <typename Job>
std::unique_ptr<Job> runJob(std::unique_ptr<Job> job, int timeoutMs) {
    // Otherwise the job would delete itself after finishing, while the unique_ptr still owns it
    // and the caller reads its result.
    job->setAutoDelete(false);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&](QKeychain::Job*) {
        finished = true;
        loop.quit();
    });
    // The loop is the timer's context, so a timer still pending when the loop is gone does
    // nothing.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // If the job finished during start, its quit came too early to count, and exec would wait for
    // the timer.
    if (!finished) {
        // User input is held back, but other events are still delivered, so unrelated slots can
        // run during this call.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!finished) {
        // The job is still running and must not be destroyed here. Its connection ends with the
        // loop, so a late answer does not touch these locals.
        job.release()->setAutoDelete(true);
        throw std::runtime_error("the desktop keyring did not answer in time");
    }
    return job;
}

[[noreturn]] void fail(const char* what, const QKeychain::Job& job) {
    throw std::runtime_error(std::string(what) + ": " + job.errorString().toStdString());
}

}  // namespace

KeyringKeyStore::KeyringKeyStore(int timeoutMs) : timeoutMs(timeoutMs) {}

QByteArray KeyringKeyStore::name() const { return QByteArrayLiteral("keyring"); }

QString KeyringKeyStore::serviceName() { return QStringLiteral("Vantrell Loomstead"); }

QString KeyringKeyStore::entryName() { return QStringLiteral("user-data-key"); }

QByteArray KeyringKeyStore::key(bool create) {
    auto read = std::make_unique<QKeychain::ReadPasswordJob>(serviceName());
    read->setKey(entryName());
    read = runJob(std::move(read), timeoutMs);
    const QKeychain::Error readError = read->error();
    if (readError == QKeychain::NoError) {
        const QByteArray stored = read->binaryData();
        if (stored.size() != kKeySize) {
            throw std::runtime_error("the desktop keyring holds no valid key");
        }
        return stored;
    }
    // Only a definite "not found" leads on to creating a key; after other errors a key may exist,
    // and writing would replace it.
    if (readError != QKeychain::EntryNotFound) {
        fail("the desktop keyring did not answer", *read);
    }
    if (!create) {
        throw std::runtime_error("the desktop keyring holds no key");
    }
    const QByteArray fresh = randomBytes(kKeySize);
    auto write = std::make_unique<QKeychain::WritePasswordJob>(serviceName());
    write->setKey(entryName());
    write->setBinaryData(fresh);
    write = runJob(std::move(write), timeoutMs);
    if (write->error() != QKeychain::NoError) {
        fail("the desktop keyring did not store the key", *write);
    }
    return fresh;
}

}  // namespace platform
