#pragma once

#include <brindlex/scan_point.h>
#include <brindlex/velmarine/ids.h>

#include <QObject>

#include <memory>

namespace Scan {

class Context;

// One turntable scan in the background service: creates an empty point
// cloud, runs the scan job that fills it and reports the job's progress as
// a fraction with the points captured so far, then the filled cloud, or a
// failure (the half-made cloud is then destroyed). A job the service cancels
// ends silently, as does cancel. GUI thread only.
//
// The points reported are one list that grows as the job reports new ones:
// each update copies only the new points, and the list is shown without a
// copy when given to Context::showPointCloud.
class ScanFlow : public QObject {
    Q_OBJECT
public:
    explicit ScanFlow(Context& context, QObject* parent = nullptr);
    ~ScanFlow() override;

signals:
    // Every point so far; fraction 0 to 1 of the whole scan.
    void progressChanged(const brindlex::ScanPointCloud& points, double fraction);
    void finished(const brindlex::velmarine::PointCloudID& pointCloud);
    void failed();

public slots:
    void start();
    // Asks the service to cancel the job, if one runs, and stops following
    // it; no signal follows.
    void cancel();
    void invokePointCloudCreate();
    void pointCloudCreateFinished(const brindlex::velmarine::PointCloudID& pointCloud);
    void invokeScan();
    void scanJobChanged();
    void scanJobEnded();
    void fail();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
