#pragma once

#include <brindlex/velmarine/ids.h>
#include <brindlex/velmarine/scan_types.h>

#include <QObject>

#include <memory>
#include <vector>

namespace Scan {

class Context;

// The horizontal plane at the height whose normal points up (1) or down
// (-1): a cut by it keeps what lies on that side.
brindlex::Plane3f cropPlane(float height, float up);

// Cuts a scan mesh by horizontal planes in the background service.
//
// start: copies the current mesh of the window's scan list into a new
// service mesh, cuts the copy by each plane in turn (the service keeps the
// side each normal points to), shows it in the 3D view and hands the copy
// on with finished(). When the run fails after the copy was made, the copy
// is destroyed: nothing else knows it.
//
// startCut: cuts the given mesh in place at the scan list's crop heights
// and reports finishedCut().
//
// One run at a time: a new start replaces the run's mesh and planes.
class CutFlow : public QObject {
    Q_OBJECT
public:
    explicit CutFlow(Context& context);
    ~CutFlow() override;

signals:
    void finished(const brindlex::velmarine::MeshID& mesh);
    void finishedCut();
    void failed();

public slots:
    void start(const std::vector<brindlex::Plane3f>& planes);
    void startCut(const brindlex::velmarine::MeshID& mesh);
    void fail();
    void invokeMeshCreate();
    void meshCreateFinished(const brindlex::velmarine::MeshID& mesh);
    void invokeMeshCopy();
    void invokeMeshCutPlane();
    void meshCutPlaneFinished();
    void saveAndShowMesh();
    void finish();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
