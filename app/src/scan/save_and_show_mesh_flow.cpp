/*
 * Sends a mesh save request and loads the written file into the window. start goes through the
 * base's startRun, so the folder exists before invokeMeshSave asks for path(); the method's
 * finished signal leads to meshSaveFinished and its failed signal to the base's fail.
 */
#include "scan/save_and_show_mesh_flow.h"

#include "scan/context.h"

#include <brindlex-ui/methods/method_families.h>

#include <QFileInfo>

#include <stdexcept>

namespace Scan {

class SaveAndShowMeshFlow::Private {
public:
    brindlex::methods::qt::MeshSave method;
};

SaveAndShowMeshFlow::SaveAndShowMeshFlow(Context& context, QObject* parent)
    : SaveAndShowFlow(context, QStringLiteral("display.stl"), parent),
      d(std::make_unique<Private>()) {
    connect(&d->method, &brindlex::methods::qt::FinishedOrFailedQObject::finished, this,
            &SaveAndShowMeshFlow::meshSaveFinished);
    connect(&d->method, &brindlex::methods::qt::MethodQObject::failed, this,
            &SaveAndShowMeshFlow::fail);
}

// The save method goes first and the base's transfer folder after it, as derived members are
// destroyed before the base.
SaveAndShowMeshFlow::~SaveAndShowMeshFlow() = default;

void SaveAndShowMeshFlow::start(const brindlex::velmarine::MeshID& mesh) {
    // invokeMeshSave has its own runStep, which catches first, so an exception while sending fails
    // the run once.
    startRun(Q_FUNC_INFO, [&] { invokeMeshSave(mesh); });
}

void SaveAndShowMeshFlow::invokeMeshSave(const brindlex::velmarine::MeshID& mesh) {
    runStep(Q_FUNC_INFO, [&] {
        d->method.invoke(context().jsonRpc(), mesh,
                         brindlex::OutputPath(path().toUtf8().toStdString()));
    });
}

void SaveAndShowMeshFlow::meshSaveFinished() {
    showFile(Q_FUNC_INFO, [&] {
        // The mesh reader gives an empty mesh for a file it cannot read.
        if (!QFileInfo(path()).isFile()) throw std::runtime_error("No mesh file");
        context().loadMesh(path());
    });
}

}  // namespace Scan
