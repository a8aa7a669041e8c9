#pragma once

#include <brindlex/methods/point_cloud_create.h>
#include <brindlex/velmarine/ids.h>

#include <QObject>

namespace brindlex {
namespace methods {
namespace qt {

// A new point cloud of the service: pointCloudIdReceived(id) or failed().
// Signals come on the connection's reader thread; receivers on the GUI
// thread get them queued. Call the inherited invoke to send.
class PointCloudCreate : public QObject, public methods::point_cloud_create {
    Q_OBJECT
public:
    PointCloudCreate();
    // Stops replies first, waiting for one being delivered on another thread.
    ~PointCloudCreate() override;

signals:
    void pointCloudIdReceived(const brindlex::velmarine::PointCloudID& pointCloudId);
    void failed();

private:
    void handleResponse(const Json::Value& result) override;
    void handleErrorResponse(const Json::Value& message) override;
};

}  // namespace qt
}  // namespace methods
}  // namespace brindlex
