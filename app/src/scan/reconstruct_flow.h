#pragma once

#include <brindlex/methods/mesh_reconstruct_point_cloud.h>
#include <brindlex/velmarine/ids.h>

#include <QObject>

#include <memory>

namespace Scan {

class Context;

// Turns a point cloud of the background service into a new service mesh:
// creates an empty mesh and has the cloud's surface reconstructed into it.
// The flow destroys nothing: the cloud stays with its owner and the new
// mesh goes to the receiver of finished. GUI thread only.
class ReconstructFlow : public QObject {
    Q_OBJECT
public:
    explicit ReconstructFlow(Context& context, QObject* parent = nullptr);
    ~ReconstructFlow() override;

    // A run with these settings (their ids are not used) on the cloud.
    void start(const brindlex::methods::mesh_reconstruct_point_cloud::Parameters& parameters,
               const brindlex::velmarine::PointCloudID& input);

signals:
    void finished(const brindlex::velmarine::MeshID& mesh);
    void failed();

public slots:
    void invokeMeshCreate();
    void meshCreateFinished(const brindlex::velmarine::MeshID& mesh);
    void invokeMeshReconstructPointCloud();
    void meshReconstructPointCloudFinished();
    void fail();
    // Reports the mesh and holds none any more.
    void finish();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
