#include "model/file_loader.h"

#include "model/scene.h"

#include <QPointer>
#include <QThreadPool>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

namespace {

// One asked-for file, shared by the loader and the worker that reads it.
struct Load {
    QString path;
    const QObject* context = nullptr;
    QPointer<QObject> contextAlive;
    FileLoader::FinishStep finish;
    // Set on the GUI thread when the load is dropped; the worker then reads
    // nothing, or frees what it read.
    std::atomic<bool> dropped{false};
    // GUI thread only: what was read, once the worker's result arrived.
    std::unique_ptr<LoadedFile> result;
    QMetaObject::Connection contextGone;
};

// The way back from the workers to a loader that may have gone: the loader
// clears it when it goes, under the lock the workers post with.
struct Link {
    std::mutex mutex;
    FileLoader* loader = nullptr;
};

}  // namespace

class FileLoader::Private {
public:
    ReadStep read = &Scene::readFile;
    std::shared_ptr<Link> link = std::make_shared<Link>();
    // In the order asked; a load leaves when its finish step has returned
    // or when it is dropped.
    std::deque<std::shared_ptr<Load>> loads;
    bool handingOver = false;

    void drop(const std::shared_ptr<Load>& load) {
        load->dropped = true;
        QObject::disconnect(load->contextGone);
    }
};

FileLoader::FileLoader(QObject* parent) : QObject(parent), d(std::make_unique<Private>()) {
    d->link->loader = this;
}

FileLoader::~FileLoader() {
    {
        const std::lock_guard<std::mutex> lock(d->link->mutex);
        d->link->loader = nullptr;
    }
    for (const std::shared_ptr<Load>& load : d->loads) d->drop(load);
}

void FileLoader::setReadStep(ReadStep read) { d->read = std::move(read); }

void FileLoader::load(const QString& path, QObject* context, FinishStep finish) {
    auto load = std::make_shared<Load>();
    load->path = path;
    load->context = context;
    load->contextAlive = context;
    load->finish = std::move(finish);
    if (context) {
        load->contextGone = connect(context, &QObject::destroyed, this, [this, context] {
            bool changed = false;
            for (auto it = d->loads.begin(); it != d->loads.end();) {
                if ((*it)->context == context) {
                    d->drop(*it);
                    it = d->loads.erase(it);
                    changed = true;
                } else {
                    ++it;
                }
            }
            if (changed) emit pendingChanged();
        });
    }
    d->loads.push_back(load);

    const std::shared_ptr<Link> link = d->link;
    const ReadStep read = d->read;
    const std::weak_ptr<Load> asked = load;
    QThreadPool::globalInstance()->start([link, read, asked, path] {
        {
            const std::shared_ptr<Load> still = asked.lock();
            if (!still || still->dropped) return;
        }
        auto file = std::make_shared<LoadedFile>();
        try {
            *file = read(path);
        } catch (...) {
            // Nothing may leave a worker: the failure goes with the file.
            file->path = path;
            file->found = true;
            file->error = std::current_exception();
        }
#ifdef __GLIBC__
        // The reader's copies of the file went free in this worker's own
        // heap, where they would stay resident: hand them back.
        malloc_trim(0);
#endif
        const std::lock_guard<std::mutex> lock(link->mutex);
        FileLoader* loader = link->loader;
        if (!loader) return;
        // Runs on the loader's thread; dropped unrun (and the file freed)
        // when the loader goes first.
        QMetaObject::invokeMethod(
            loader,
            [loader, asked, file]() mutable {
                const std::shared_ptr<Load> load = asked.lock();
                if (!load || load->dropped) return;
                load->result = std::make_unique<LoadedFile>(std::move(*file));
                file.reset();
                loader->handOver();
            },
            Qt::QueuedConnection);
    });
    emit pendingChanged();
}

void FileLoader::handOver() {
    // A finish step that asks a question runs a nested event loop, in which
    // later results arrive: they wait for this loop.
    if (d->handingOver) return;
    d->handingOver = true;
    const QPointer<FileLoader> alive(this);
    while (!d->loads.empty() && d->loads.front()->result) {
        // Pending until its finish step returned.
        const std::shared_ptr<Load> load = d->loads.front();
        const std::unique_ptr<LoadedFile> file = std::move(load->result);
        QObject* context = load->contextAlive.data();
        const bool finishing = !load->context || context;
        if (finishing) load->finish(*file);
        if (!alive) return;
        // Unless the context went meanwhile, which dropped it.
        const auto left = std::find(d->loads.begin(), d->loads.end(), load);
        if (left != d->loads.end()) {
            d->loads.erase(left);
            QObject::disconnect(load->contextGone);
            emit pendingChanged();
            if (!alive) return;
            if (finishing) emit fileLoaded(context, load->path);
            if (!alive) return;
        }
    }
    d->handingOver = false;
}

QStringList FileLoader::pendingPaths(const QObject* context) const {
    QStringList paths;
    for (const std::shared_ptr<Load>& load : d->loads) {
        if (!context || load->context == context) paths << load->path;
    }
    return paths;
}
