#pragma once

#include "scan/save_and_show_flow.h"

#include <brindlex/velmarine/ids.h>

#include <memory>

namespace Scan {

// Shows a mesh of the service in the window's 3D view: the service saves it
// as "display.stl" into the run's transfer folder, and the window's context
// loads that file as its current mesh (save_and_show_flow.h).
class SaveAndShowMeshFlow : public SaveAndShowFlow {
    Q_OBJECT
public:
    explicit SaveAndShowMeshFlow(Context& context, QObject* parent = nullptr);
    ~SaveAndShowMeshFlow() override;

public slots:
    void start(const brindlex::velmarine::MeshID& mesh);
    void invokeMeshSave(const brindlex::velmarine::MeshID& mesh);
    void meshSaveFinished();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
