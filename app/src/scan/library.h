#pragma once

#include "model/point_cloud_node.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace Scan {

class Context;

// The scan library of one window: finished scans are saved as thing
// archives in the scans folder ("Velmarine Scans" in the user's things
// folder), each under a name of its own, and the last one saved is
// remembered as the scan's file. Also reads the point-cloud text files the
// service writes. GUI thread only.
class Library : public QObject {
    Q_OBJECT
public:
    explicit Library(QObject* parent = nullptr);
    ~Library() override;

    // Writes the context's current mesh as a thing archive under a free
    // name in the scans folder (uniqueScanPath) and makes that the last
    // archive. A failure to write (no mesh, a write error) throws, and the
    // last archive stays as it was.
    void saveScan(Context& context, const QString& name);
    // The path of the last archive saved; throws std::runtime_error "No
    // previous archive" when there is none.
    QString lastScanArchivePath() const;
    // Forgets the last archive (a new scan starts).
    void clearLastScanArchivePath();

    // "<scans folder>/<name>.zaziv", or with "-1", "-2", ... before the
    // suffix, the first path at which no file exists.
    static QString uniqueScanPath(const QString& name);
    // The points of a point-cloud text file (xyz_reader.h).
    static std::vector<PointCloudNode::Point> readXyzFile(const QString& path);

signals:
    // The last archive changed: its path, or empty when it was forgotten.
    void lastScanArchivePathChanged(QString path);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
