#pragma once

#include "model/loaded_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Reads model files on worker threads (Qt's global thread pool) and hands
// each result back on the GUI thread, in the order the files were asked
// for, one at a time: the next result waits while a finish step runs, even
// when that step shows a modal question. The program has one, shared by
// its windows, so that files open in the order given whatever window they
// go to.
//
// Every load belongs to a context object (an editor window): when it goes,
// its loads are dropped, read or not, and their finish steps never run. A
// read that has not begun by then does not begin; one that runs ends on its
// worker and its result is freed there. Destroying the loader drops every
// load the same way. The application waits for the running reads when it
// ends (Qt's global thread pool is waited for then).
class FileLoader : public QObject {
    Q_OBJECT
public:
    // What runs on the worker: Scene::readFile unless set otherwise.
    using ReadStep = std::function<LoadedFile(const QString& path)>;
    using FinishStep = std::function<void(const LoadedFile& file)>;

    explicit FileLoader(QObject* parent = nullptr);
    ~FileLoader() override;

    // For the loads asked from now on.
    void setReadStep(ReadStep read);

    // Starts reading `path` on a worker; `finish` runs later on this
    // object's thread with what was read, unless `context` has gone.
    void load(const QString& path, QObject* context, FinishStep finish);
    // The paths of the context's loads (every load's with null) whose
    // finish step has not returned, in the order asked.
    QStringList pendingPaths(const QObject* context = nullptr) const;

signals:
    // A load was asked for, or one was handed over or dropped.
    void pendingChanged();
    // The finish step of a load of the context's has returned.
    void fileLoaded(QObject* context, QString path);

private:
    // Runs the finish steps of the loads at the front that were read.
    void handOver();

    class Private;
    std::unique_ptr<Private> d;
};
