/*
 * Sends a point cloud save request and shows the points of the written file. start sends it within
 * startRun, whose folder and path it needs; the method's finished signal brings
 * pointCloudSaveFinished, its failed signal the base's fail.
 */
#include "scan/save_and_show_point_cloud_flow.h"

#include "scan/context.h"
#include "scan/library.h"

#include <brindlex-ui/methods/method_families.h>

namespace Scan {

class SaveAndShowPointCloudFlow::Private {
public:
    brindlex::methods::qt::PointCloudSave method;
};

SaveAndShowPointCloudFlow::SaveAndShowPointCloudFlow(Context& context, QObject* parent)
    : SaveAndShowFlow(context, QStringLiteral("display.xyz"), parent),
      d(std::make_unique<Private>()) {
    connect(&d->method, &brindlex::methods::qt::FinishedOrFailedQObject::finished, this,
            &SaveAndShowPointCloudFlow::pointCloudSaveFinished);
    connect(&d->method, &brindlex::methods::qt::MethodQObject::failed, this,
            &SaveAndShowPointCloudFlow::fail);
}

SaveAndShowPointCloudFlow::~SaveAndShowPointCloudFlow() = default;

void SaveAndShowPointCloudFlow::start(const brindlex::velmarine::PointCloudID& pointCloud) {
    // Capturing by reference is enough, because startRun runs the lambda before it returns.
    startRun(Q_FUNC_INFO, [&] {
        d->method.invoke(context().jsonRpc(), pointCloud,
                         brindlex::OutputPath(path().toUtf8().toStdString()));
    });
}

void SaveAndShowPointCloudFlow::pointCloudSaveFinished() {
    // Reading and showing share one try in showFile, so a std::exception from either fails the
    // run.
    showFile(Q_FUNC_INFO, [&] { context().showPointCloud(Library::readXyzFile(path())); });
}

}  // namespace Scan
