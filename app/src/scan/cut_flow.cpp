/*
 * Chains asynchronous service calls through signals: when one call finishes, a slot starts the
 * next, and a failure of any of them goes to fail(). A full cut runs create, copy, one cut for
 * each plane, then save and show; a cut in place enters the same chain at the plane step. The
 * slots share the mesh, planes and index in Private instead of passing them on, so these must be
 * set before the first call goes out. The simplified flag decides how the chain ends and whether
 * the mesh may be destroyed.
 */
#include "scan/cut_flow.h"

#include "scan/anvora.h"
#include "scan/context.h"
#include "scan/save_and_show_mesh_flow.h"
#include "scan/service_objects.h"

#include <brindlex-ui/methods/mesh_create.h>
#include <brindlex-ui/methods/method_families.h>

#include <brindlex/log.h>

#include <cstdint>
#include <exception>

namespace Scan {

using brindlex::velmarine::MeshID;

brindlex::Plane3f cropPlane(float height, float up) {
    brindlex::Plane3f plane;
    plane.point = brindlex::Vector3f{0.0f, 0.0f, height};
    plane.normal = brindlex::Vector3f{0.0f, 0.0f, up};
    return plane;
}

class CutFlow::Private {
public:
    explicit Private(Context& context) : context(context), saveAndShow(context) {}

    Context& context;
    MeshID mesh;
    brindlex::methods::qt::MeshCreate meshCreate;
    brindlex::methods::qt::MeshCopy meshCopy;
    brindlex::methods::qt::MeshCutPlane meshCutPlane;
    SaveAndShowMeshFlow saveAndShow;
    // True while mesh belongs to the caller of startCut, false while it is the copy made by this
    // flow.
    bool simplified = false;
    std::vector<brindlex::Plane3f> planes;
    // The plane being cut; it moves on only after the service has finished that cut.
    std::uint32_t index = 0;
};

CutFlow::CutFlow(Context& context) : d(std::make_unique<Private>(context)) {
    connect(&d->meshCreate, &brindlex::methods::qt::MeshCreateQObject::meshIdReceived, this,
            &CutFlow::meshCreateFinished);
    connect(&d->meshCopy, &brindlex::methods::qt::FinishedOrFailedQObject::finished, this,
            &CutFlow::invokeMeshCutPlane);
    connect(&d->meshCutPlane, &brindlex::methods::qt::FinishedOrFailedQObject::finished, this,
            &CutFlow::meshCutPlaneFinished);
    connect(&d->saveAndShow, &SaveAndShowMeshFlow::finished, this, &CutFlow::finish);
    connect(&d->meshCreate, &brindlex::methods::qt::MethodQObject::failed, this, &CutFlow::fail);
    connect(&d->meshCopy, &brindlex::methods::qt::MethodQObject::failed, this, &CutFlow::fail);
    connect(&d->meshCutPlane, &brindlex::methods::qt::MethodQObject::failed, this, &CutFlow::fail);
    connect(&d->saveAndShow, &SaveAndShowMeshFlow::failed, this, &CutFlow::fail);
}

CutFlow::~CutFlow() = default;

void CutFlow::start(const std::vector<brindlex::Plane3f>& planes) {
    try {
        d->simplified = false;
        BRINDLEX_LOG_INFO << "Starting cut flow" << std::endl;
        // After a startCut run this still holds the caller's mesh. Without the reset, a failing
        // create would make fail() destroy it.
        d->mesh = MeshID();
        d->index = 0;
        d->planes = planes;
        invokeMeshCreate();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CutFlow::startCut(const MeshID& mesh) {
    try {
        const Anvora& anvora = d->context.anvora();
        const float bottom = anvora.cropBottom();
        const float top = anvora.cropTop();
        // With a bottom of 5 and a top of 80, the first cut keeps z from 5 upwards and the second
        // keeps z up to 80, which leaves the band between them.
        d->planes = {cropPlane(bottom, 1.0f), cropPlane(top, -1.0f)};
        d->mesh = mesh;
        d->simplified = true;
        d->index = 0;
        BRINDLEX_LOG_INFO << "Starting simplified cut flow" << std::endl;
        invokeMeshCutPlane();
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CutFlow::fail() {
    if (!d->simplified) {
        // The copy of a full cut that did not get through is nobody's.
        destroyServiceMesh(d->context.jsonRpc(), d->mesh);
        // fail() can be called again; the cleared id keeps it from destroying the same mesh twice.
        d->mesh = MeshID();
    }
    emit failed();
}

void CutFlow::invokeMeshCreate() {
    try {
        d->meshCreate.invoke(d->context.jsonRpc());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CutFlow::meshCreateFinished(const MeshID& mesh) {
    // Stored before the copy is started, so that a failing copy finds the new mesh and destroys
    // it.
    d->mesh = mesh;
    invokeMeshCopy();
}

void CutFlow::invokeMeshCopy() {
    try {
        d->meshCopy.invoke(d->context.jsonRpc(), d->context.anvora().mesh(), d->mesh);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CutFlow::invokeMeshCutPlane() {
    try {
        // at() throws when planes is empty, so a start() without planes ends in fail() once the
        // copy has been made.
        d->meshCutPlane.invoke(d->context.jsonRpc(), d->mesh, d->planes.at(d->index));
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CutFlow::meshCutPlaneFinished() {
    ++d->index;
    // With two planes the index goes from 0 to 1, which starts the second cut, and then to 2,
    // which ends the loop.
    if (d->index < d->planes.size()) {
        invokeMeshCutPlane();
    } else if (d->simplified) {
        emit finishedCut();
    } else {
        saveAndShowMesh();
    }
}

void CutFlow::saveAndShowMesh() {
    try {
        d->saveAndShow.start(d->mesh);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << e.what() << std::endl;
        fail();
    }
}

void CutFlow::finish() {
    // The copy is the receiver's from now on.
    const MeshID mesh = d->mesh;
    // Cleared before the signal, so that a receiver that starts a new run or calls fail() from its
    // slot does not touch the mesh it was just given.
    d->mesh = MeshID();
    emit finished(mesh);
}

}  // namespace Scan
