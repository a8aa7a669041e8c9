#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace brindlex {

class BrindlexQt;

// The one mover of the process that places finished exports at the paths the
// user chose. The service writes an export into a folder of ours; when its
// job ends the mover copies the output into a new file beside the
// destination and renames it over the destination, so that a file the user
// already has there stays whole until the export has succeeded. A job that
// fails or is cancelled leaves the destination as it was.
class ExportJobMover : public QObject {
    Q_OBJECT
public:
    // Created on first use with that service and kept for the rest of the
    // run; later calls return the same mover. Should the service object it
    // follows go, the exports still waiting are dropped (their partial files
    // removed) and the next call's service is followed.
    static ExportJobMover* instance(BrindlexQt& connection);

    // Follows the export job whose output the service writes to `source`.
    // Throws std::runtime_error "Destination directory does not exist" or
    // "Failed to open export file for writing"; nothing is registered then.
    void add(int jobId, const QString& destination, const QString& source);

    // The destination paths of the exports that have not concluded yet, in
    // job-id order.
    QStringList unfinishedJobs() const;

    // Handles the end of a job; jobs it does not follow are left alone.
    void jobConcluded(const int jobId);

    ~ExportJobMover() override;

private:
    explicit ExportJobMover(BrindlexQt& connection, QObject* parent = nullptr);

    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace brindlex
