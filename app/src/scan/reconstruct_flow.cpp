/*
 * Runs two service calls in a row: one creates a mesh, the next reconstructs the cloud's surface
 * into it. start stores the settings and the cloud, the finished signal of each call leads to the
 * next step, and finish hands out the mesh id. A failed call, or a std::exception while sending
 * one, ends in the failed signal. The flow keeps one set of ids, so a run should end before the
 * next start.
 */
#include "scan/reconstruct_flow.h"

#include "scan/context.h"

#include <brindlex-ui/methods/mesh_create.h>
#include <brindlex-ui/methods/method_families.h>
#include <brindlex/log.h>

#include <exception>

namespace Scan {

class ReconstructFlow::Private {
public:
    explicit Private(Context& context)
        : context(context), parameters(context.parameters.reconstruction) {}

    Context& context;
    brindlex::methods::mesh_reconstruct_point_cloud::Parameters parameters;
    brindlex::velmarine::MeshID mesh;
    brindlex::velmarine::PointCloudID input;
    brindlex::methods::qt::MeshCreate meshCreate;
    brindlex::methods::qt::Mesh meshReconstruct;
};

ReconstructFlow::ReconstructFlow(Context& context, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(context)) {
    connect(&d->meshCreate, &brindlex::methods::qt::MeshCreateQObject::meshIdReceived, this,
            &ReconstructFlow::meshCreateFinished);
    connect(&d->meshReconstruct, &brindlex::methods::qt::FinishedOrFailedQObject::finished, this,
            &ReconstructFlow::meshReconstructPointCloudFinished);
    connect(&d->meshCreate, &brindlex::methods::qt::MethodQObject::failed, this,
            &ReconstructFlow::fail);
    connect(&d->meshReconstruct, &brindlex::methods::qt::MethodQObject::failed, this,
            &ReconstructFlow::fail);
}

// Defined here, where Private is complete, as unique_ptr needs to delete it.
ReconstructFlow::~ReconstructFlow() = default;

void ReconstructFlow::start(
    const brindlex::methods::mesh_reconstruct_point_cloud::Parameters& parameters,
    const brindlex::velmarine::PointCloudID& input) {
    BRINDLEX_LOG_INFO << "Starting mesh reconstruction, input=" << input.id() << std::endl;
    // Both are copied, since they are used only after the mesh id has arrived and the caller's
    // objects may be gone by then.
    d->parameters = parameters;
    d->input = input;
    invokeMeshCreate();
}

void ReconstructFlow::invokeMeshCreate() {
    try {
        d->meshCreate.invoke(d->context.jsonRpc());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << Q_FUNC_INFO << ": " << e.what() << std::endl;
        fail();
    }
}

void ReconstructFlow::meshCreateFinished(const brindlex::velmarine::MeshID& mesh) {
    BRINDLEX_LOG_INFO << "Received mesh " << mesh.id() << std::endl;
    d->mesh = mesh;
    invokeMeshReconstructPointCloud();
}

void ReconstructFlow::invokeMeshReconstructPointCloud() {
    try {
        // The ids go into a copy, replacing those the caller's settings carried, and the stored
        // settings stay as given.
        brindlex::methods::mesh_reconstruct_point_cloud::Parameters parameters = d->parameters;
        parameters.mesh = d->mesh;
        parameters.pointCloud = d->input;
        d->meshReconstruct.invoke(d->context.jsonRpc(), parameters);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << Q_FUNC_INFO << ": " << e.what() << std::endl;
        fail();
    }
}

void ReconstructFlow::meshReconstructPointCloudFinished() {
    BRINDLEX_LOG_INFO << "Reconstruction finished" << std::endl;
    finish();
}

void ReconstructFlow::fail() { emit failed(); }

void ReconstructFlow::finish() {
    // The id is taken out before the signal, so a receiver that starts a new run from finished
    // does not have its state cleared afterwards.
    const brindlex::velmarine::MeshID mesh = d->mesh;
    d->mesh = brindlex::velmarine::MeshID();
    emit finished(mesh);
}

}  // namespace Scan
