/*
 * Has the service load a picked file before the program shows it. start() copies the file to a
 * transfer directory and asks for a mesh, meshCreateFinished loads the copy into that mesh, and
 * meshLoadFinished displays and saves the original. Signals drive these steps, and paths and mesh
 * travel between them in Private, which holds one run at a time. Success and failure both release
 * the mesh and delete the directory.
 */
#include "scan/debug/create_load_show_mesh_flow.h"

#include "scan/context.h"
#include "scan/library.h"
#include "scan/service_objects.h"

#include <brindlex-ui/core/file_chooser.h>
#include <brindlex-ui/core/message_box.h>
#include <brindlex-ui/methods/mesh_create.h>
#include <brindlex-ui/methods/method_families.h>

#include <brindlex/log.h>

#include <viewkit/transfer_directory.h>

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace Scan {

using brindlex::velmarine::MeshID;

class CreateLoadShowMeshFlow::Private {
public:
    explicit Private(Context& context) : context(&context) {}

    // The service mesh of the run is nobody's once the run is over.
    void releaseMesh() {
        destroyServiceMesh(context->jsonRpc(), mesh);
        // Makes a second call harmless to the first one's mesh: when showing or saving throws
        // after the load, meshLoadFinished has already released it and fail() comes here again.
        mesh = MeshID();
    }

    Context* context;
    // Turns null if the window is destroyed while the service is working, so a late error message
    // gets no parent instead of a dangling one.
    QPointer<QWidget> parent;
    brindlex::methods::qt::MeshCreate create;
    brindlex::methods::qt::MeshLoad load;
    Vantrell::TransferDirectory transferDirectory;
    // The user's own file, which is what gets displayed, saved and named in the error message.
    QString sourcePath;
    // The copy in the transfer directory, which only the service is told to read.
    QString transferPath;
    MeshID mesh;
};

CreateLoadShowMeshFlow::CreateLoadShowMeshFlow(Context& context)
    : d(std::make_unique<Private>(context)) {
    connect(&d->create, &brindlex::methods::qt::MeshCreateQObject::meshIdReceived, this,
            &CreateLoadShowMeshFlow::meshCreateFinished);
    connect(&d->load, &brindlex::methods::qt::FinishedOrFailedQObject::finished, this,
            &CreateLoadShowMeshFlow::meshLoadFinished);
    connect(&d->create, &brindlex::methods::qt::MethodQObject::failed, this,
            &CreateLoadShowMeshFlow::fail);
    connect(&d->load, &brindlex::methods::qt::MethodQObject::failed, this,
            &CreateLoadShowMeshFlow::fail);
}

CreateLoadShowMeshFlow::~CreateLoadShowMeshFlow() = default;

void CreateLoadShowMeshFlow::start(QPointer<QWidget> parent) {
    d->parent = parent;
    try {
        const brindlex::FileChooserResult result = brindlex::chooseOpenPath(
            d->parent.data(), tr("Load mesh"), QString(),
            brindlex::FileFilterList(
                {brindlex::FileFilter(tr("STL Mesh"), QStringLiteral("stl"))}));
        // Nothing has been copied or created at this point, so there is nothing to clean up.
        if (result.canceled) {
            emit canceled();
            return;
        }
        d->sourcePath = result.paths.value(0);
        d->transferDirectory.createDir();
        d->transferPath =
            d->transferDirectory.absoluteFilePath(QFileInfo(d->sourcePath).fileName());
        // QFile::copy does not overwrite: it returns false when the target exists. Deleting the
        // directory at the end of a run also clears the way for opening the same file again.
        if (!QFile::copy(d->sourcePath, d->transferPath)) {
            BRINDLEX_LOG_ERROR << "File copy failed" << std::endl;
            fail();
            return;
        }
        d->create.invoke(d->context->jsonRpc());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CreateLoadShowMeshFlow::meshCreateFinished(const MeshID& mesh) {
    // Stored before the load is started, so that fail() can destroy the mesh if the load does not
    // get through.
    d->mesh = mesh;
    try {
        d->load.invoke(d->context->jsonRpc(), mesh,
                       brindlex::InputPath(d->transferPath.toUtf8().toStdString()));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CreateLoadShowMeshFlow::meshLoadFinished() {
    try {
        d->releaseMesh();
        // The copy can go before the mesh is shown, because loadMesh gets the path of the
        // original.
        d->transferDirectory.deleteDir();
        d->context->loadMesh(d->sourcePath);
        // saveScan is given the context and a name but no mesh, so loadMesh has to come first. The
        // name loses only its last suffix: part.v2.stl becomes part.v2.
        d->context->library().saveScan(*d->context, QFileInfo(d->sourcePath).completeBaseName());
        emit finished();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CreateLoadShowMeshFlow::fail() {
    d->releaseMesh();
    brindlex::displayCriticalError(tr("Failed to open mesh"), d->sourcePath, d->parent.data());
    // Has its own try because fail() is also called from the catch blocks above, where a new
    // exception would escape from the slot.
    try {
        d->transferDirectory.deleteDir();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
    }
}

}  // namespace Scan
