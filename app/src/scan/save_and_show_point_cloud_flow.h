#pragma once

#include "scan/save_and_show_flow.h"

#include <brindlex/velmarine/ids.h>

#include <memory>

namespace Scan {

// Shows a point cloud of the service in the window's 3D view: the service
// saves it as "display.xyz" into the run's transfer folder, and its points
// go to the window's point-cloud node (save_and_show_flow.h).
class SaveAndShowPointCloudFlow : public SaveAndShowFlow {
    Q_OBJECT
public:
    explicit SaveAndShowPointCloudFlow(Context& context, QObject* parent = nullptr);
    ~SaveAndShowPointCloudFlow() override;

public slots:
    void start(const brindlex::velmarine::PointCloudID& pointCloud);
    void pointCloudSaveFinished();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
