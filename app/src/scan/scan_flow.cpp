/*
 * Runs a scan as a chain of asynchronous service calls: start sets up a job watch and a fresh
 * point list, the reply with the new cloud's ID leads to invokeScan, and the job's ID then goes
 * straight to the watch. From there the watch drives the flow through its changed, ended, canceled
 * and failed signals. The watch, the cloud ID and the point list are shared by these steps, so
 * start resets the three before the first request goes out. Errors from either request or from the
 * watch meet in fail.
 */
#include "scan/scan_flow.h"

#include "scan/context.h"
#include "scan/preset.h"
#include "scan/settings.h"
#include "scan/velmarine_selection.h"

#include <brindlex-ui/methods/method_families.h>
#include <brindlex-ui/methods/point_cloud_create.h>
#include <brindlex-ui/service/brindlex_qt.h>
#include <brindlex-ui/service/job_watch.h>
#include <brindlex/log.h>
#include <viewkit/transfer_directory.h>

#include <exception>

namespace Scan {

class ScanFlow::Private {
public:
    explicit Private(Context& context) : context(context) {}

    // Stops following the job; the watch goes once its signal is over.
    void dropWatch(QObject* flow) {
        // A null watch means that no job is followed, so a repeated call does nothing.
        if (!watch) return;
        QObject::disconnect(watch, nullptr, flow, nullptr);
        // Without this, a job ID arriving before the deferred deletion would still reach the old
        // watch.
        QObject::disconnect(&scan, nullptr, watch, nullptr);
        watch->deleteLater();
        watch = nullptr;
    }

    Context& context;
    brindlex::methods::qt::PointCloudCreate pointCloudCreate;
    brindlex::methods::qt::Scan scan;
    brindlex::JobWatch* watch = nullptr;
    // Set by invokeScan from the parameters it sends and read by scanJobChanged to scale the
    // progress.
    bool bothLasers = false;
    // Invalid from start until the service answers the create request, and again after fail has
    // dealt with the cloud.
    brindlex::velmarine::PointCloudID pointCloud;
    // The points of the running scan, as far as they came.
    std::shared_ptr<PointCloudNode::PointList> points;
};

ScanFlow::ScanFlow(Context& context, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(context)) {
    // The two request objects live as long as the flow and are connected once here; the watch is
    // new for each start and is connected there.
    connect(&d->pointCloudCreate,
            &brindlex::methods::qt::PointCloudCreateQObject::pointCloudIdReceived, this,
            &ScanFlow::pointCloudCreateFinished);
    connect(&d->pointCloudCreate, &brindlex::methods::qt::MethodQObject::failed, this,
            &ScanFlow::fail);
    connect(&d->scan, &brindlex::methods::qt::MethodQObject::failed, this, &ScanFlow::fail);
}

// The job goes on in the service, and the cloud stays.
ScanFlow::~ScanFlow() { delete d->watch; }

void ScanFlow::start() {
    d->dropWatch(this);
    d->watch = new brindlex::JobWatch(d->context.brindlexQt(), "scan", this);
    connect(&d->scan, &brindlex::methods::qt::CreateJobQObject::jobIdReceived, d->watch,
            &brindlex::JobWatch::setJobID);
    connect(d->watch, &brindlex::JobWatch::changed, this, &ScanFlow::scanJobChanged);
    connect(d->watch, &brindlex::JobWatch::ended, this, &ScanFlow::scanJobEnded);
    connect(d->watch, &brindlex::JobWatch::canceled, this, &ScanFlow::cancel);
    connect(d->watch, &brindlex::JobWatch::failed, this, &ScanFlow::fail);
    // A finished scan leaves its ID here. Without the reset, a failed create request of the next
    // scan would make fail destroy the earlier cloud.
    d->pointCloud = brindlex::velmarine::PointCloudID();
    d->points = d->context.newLivePointList();
    invokePointCloudCreate();
}

void ScanFlow::invokePointCloudCreate() {
    // Catches only what invoke throws at once; a failure reported later arrives through the failed
    // signal.
    try {
        d->pointCloudCreate.invoke(d->context.jsonRpc());
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << Q_FUNC_INFO << ": " << e.what() << std::endl;
        fail();
    }
}

void ScanFlow::pointCloudCreateFinished(const brindlex::velmarine::PointCloudID& pointCloud) {
    d->pointCloud = pointCloud;
    invokeScan();
}

void ScanFlow::invokeScan() {
    try {
        // A copy, so the values filled in below do not stick in the context.
        brindlex::methods::scan::Parameters parameters = d->context.parameters.scan;
        parameters.machineName = d->context.velmarineSelection().machineName();
        parameters.pointCloud = d->pointCloud;
        parameters.intensityThreshold = d->context.preset().intensityThreshold();
        const ParameterSet& set = d->context.parameters;
        // Comes after the preset's threshold and so replaces it; without the override the exposure
        // stays as the context has it.
        if (set.overridePreset) {
            parameters.intensityThreshold =
                brindlex::IntensityThreshold(set.intensityThresholdOverride);
            parameters.exposure = brindlex::Exposure(set.exposureOverride);
        }
        Settings& settings = d->context.settings();
        const bool archiveImages = settings.archiveScanImages.value();
        const bool archivePointClouds = settings.archivePointClouds.value();
        if (archiveImages) parameters.archiveImages = brindlex::ArchiveImages(1);
        if (archivePointClouds) parameters.archivePointClouds = brindlex::ArchivePointClouds(1);
        parameters.stepsPerRotation =
            brindlex::StepsPerRotation(settings.scanStepsPerRotation.value());
        // Images and point clouds share one folder, made only if at least one of them is archived.
        if (archiveImages || archivePointClouds) {
            Vantrell::TransferDirectory directory;
            directory.createDir();
            const QString path = directory.dir().absolutePath();
            // The folder stays for whoever looks into the scan later.
            directory.detach();
            parameters.archivePath = brindlex::ArchivePath(path.toUtf8().toStdString());
            BRINDLEX_LOG_INFO << "Created archive directory: " << path.toStdString() << std::endl;
        }
        d->bothLasers = parameters.laser == brindlex::velmarine::BOTH_LASERS;
        d->scan.invoke(d->context.jsonRpc(), parameters);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << Q_FUNC_INFO << ": " << e.what() << std::endl;
        fail();
    }
}

void ScanFlow::scanJobChanged() {
    if (!d->watch || !d->points) return;
    try {
        // Asks only for points beyond those already held: with 1000 in the list, the query starts
        // at 1000.
        brindlex::Job::Progress progress = d->watch->progressFrom(d->points->size());
        d->points->insert(d->points->end(), progress.points.begin(), progress.points.end());
        // The job counts in percent. With one laser 40 becomes 0.4; with both it becomes 0.2 in
        // the right laser's pass and 0.7 in the left's.
        double fraction = progress.progress * 0.01;
        if (d->bothLasers) {
            // The right laser's pass fills the first half, the left's the
            // second.
            fraction = fraction * 0.5 + (progress.name == "left_scan" ? 0.5 : 0.0);
        }
        emit progressChanged(*d->points, fraction);
    } catch (const std::exception& e) {
        // A failed query is only logged: the watch stays, and the next change asks again from the
        // current list size.
        BRINDLEX_LOG_ERROR << Q_FUNC_INFO << ": " << e.what() << std::endl;
    }
}

void ScanFlow::scanJobEnded() {
    // Comes before the signal, because a listener may call start from finished and its new watch
    // must not be dropped.
    d->dropWatch(this);
    emit finished(d->pointCloud);
}

void ScanFlow::fail() {
    d->dropWatch(this);
    if (d->pointCloud.valid()) {
        try {
            brindlex::methods::qt::PointCloudDestroy destroy;
            destroy.invoke(d->context.jsonRpc(), d->pointCloud);
        } catch (const std::exception& e) {
            BRINDLEX_LOG_ERROR << Q_FUNC_INFO << ": " << e.what() << std::endl;
        }
        // Destroyed once, whatever else reports the failure.
        d->pointCloud = brindlex::velmarine::PointCloudID();
    }
    // Reached even if the destroy request threw, so listeners still learn of the failure.
    emit failed();
}

// Serves both callers and the watch's own canceled signal, one reason why dropWatch defers the
// deletion.
void ScanFlow::cancel() {
    if (!d->watch) return;
    d->watch->cancelJob();
    d->watch->clearJobID();
    d->dropWatch(this);
}

}  // namespace Scan
