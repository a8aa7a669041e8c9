#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace Scan {

class Context;

// What the two save-and-show flows share: each run has the service write a
// file into a new transfer folder (the previous run's goes), reads it and
// shows it in the window's 3D view, ending in finished or failed. A file
// that cannot be read fails the run like a refused save. After finished the
// folder stays until the next run or the flow's end; a failed run leaves
// none. GUI thread only.
class SaveAndShowFlow : public QObject {
    Q_OBJECT
public:
    ~SaveAndShowFlow() override;

signals:
    void finished();
    void failed();

public slots:
    // Removes the run's folder (a failure to is logged) and emits failed.
    void fail();

protected:
    // The file's name in each run's folder.
    SaveAndShowFlow(Context& context, const QString& fileName, QObject* parent);

    Context& context() const;
    // The file of the current run.
    const QString& path() const;

    // A new folder for a run, in place of the last; then `send` asks the
    // service to write the file. A std::exception of either is logged and
    // fails the run.
    void startRun(const char* function, const std::function<void()>& send);
    // Runs a step of the run; a std::exception is logged and fails it.
    void runStep(const char* function, const std::function<void()>& step);
    // Reads the written file with `show`, then finished; a file that cannot
    // be read is logged and fails the run.
    void showFile(const char* function, const std::function<void()>& show);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
