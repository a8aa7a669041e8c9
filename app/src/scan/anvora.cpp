/*
 * Keeps two pairs of service ids, the current result and the one before it, and sends a destroy
 * for each id it drops. New results enter through setCurrent, which shifts the pairs by one; undo
 * shifts them back and leaves the previous slot empty. A default-made id marks an empty slot, and
 * canUndo and wasDiscarded are worked out from that rather than from a flag of their own. All
 * state sits in Private, so replacing that object is a full reset.
 */
#include "scan/anvora.h"

#include "scan/settings.h"

#include <brindlex-ui/methods/method_families.h>
#include <brindlex/log.h>

#include <climits>
#include <exception>
#include <stdexcept>

namespace Scan {

namespace {

using brindlex::velmarine::MeshID;
using brindlex::velmarine::PointCloudID;

// Sends the destroy of a valid id without waiting for its reply; a failure
// to send is logged.
template <typename Wrapper, typename ID>
void safeDestroy(JsonRpc& jsonRpc, const ID& id) {
    // Empty slots are ordinary here: the first scan, for example, shifts out a previous pair that
    // was never set.
    if (!id.valid()) return;
    // The destructor of Private also comes through here, and an exception leaving a destructor
    // would end the program.
    try {
        Wrapper destroy;
        destroy.invoke(jsonRpc, id);
    } catch (const std::exception& e) {
        BRINDLEX_LOG_ERROR << "Failed to destroy " << brindlex::velmarine::to_string(id) << ": "
                           << e.what() << std::endl;
    }
}

void destroyMesh(JsonRpc& jsonRpc, const MeshID& id) {
    safeDestroy<brindlex::methods::qt::MeshDestroy>(jsonRpc, id);
}

void destroyCloud(JsonRpc& jsonRpc, const PointCloudID& id) {
    safeDestroy<brindlex::methods::qt::PointCloudDestroy>(jsonRpc, id);
}

}  // namespace

class Anvora::Private {
public:
    Private(Settings& settings, JsonRpc& jsonRpc) : settings(settings), jsonRpc(jsonRpc) {}
    ~Private() {
        destroyMesh(jsonRpc, previousMesh);
        destroyMesh(jsonRpc, currentMesh);
        destroyCloud(jsonRpc, previousCloud);
        destroyCloud(jsonRpc, currentCloud);
    }

    // With pair 1 previous and pair 2 current, setting pair 3 destroys 1 and leaves 2 previous and
    // 3 current, so one step can be undone. The ids must be new to the list: one already held
    // would end up destroyed while a slot still names it.
    void setCurrent(const PointCloudID& cloud, const MeshID& mesh) {
        if (!cloud.valid() || !mesh.valid()) {
            throw std::runtime_error("Invalid point cloud or mesh");
        }
        destroyMesh(jsonRpc, previousMesh);
        destroyCloud(jsonRpc, previousCloud);
        previousCloud = currentCloud;
        previousMesh = currentMesh;
        currentCloud = cloud;
        currentMesh = mesh;
    }

    bool helpShown = false;
    float cropBottom = kDefaultCropBottom;
    float cropTop = kDefaultCropTop;
    Settings& settings;
    JsonRpc& jsonRpc;
    PointCloudID previousCloud;
    PointCloudID currentCloud;
    MeshID previousMesh;
    MeshID currentMesh;
    bool merged = false;
    bool addFailed = false;
    int count = 0;
    bool named = false;
};

Anvora::Anvora(Settings& settings, JsonRpc& jsonRpc)
    : d(std::make_unique<Private>(settings, jsonRpc)) {}

Anvora::~Anvora() = default;

void Anvora::addScan(const PointCloudID& cloud, const MeshID& mesh) {
    // Tested before the increment, since overflowing a signed int is undefined.
    if (d->count == INT_MAX) throw std::runtime_error("Overflow");
    // Checked before anything changes, so a refused pair is not counted.
    if (!cloud.valid() || !mesh.valid()) throw std::runtime_error("Invalid point cloud or mesh");
    ++d->count;
    // Stays set until reset, even when the merge is taken back, because wasDiscarded relies on it.
    if (d->count > 1) d->merged = true;
    d->addFailed = false;
    d->setCurrent(cloud, mesh);
}

void Anvora::replace(const PointCloudID& cloud, const MeshID& mesh) { d->setCurrent(cloud, mesh); }

void Anvora::undo() {
    if (!canUndo()) throw std::runtime_error("Nothing left to undo");
    destroyMesh(d->jsonRpc, d->currentMesh);
    destroyCloud(d->jsonRpc, d->currentCloud);
    d->currentCloud = d->previousCloud;
    d->currentMesh = d->previousMesh;
    // Emptying the slot keeps each id in one place, so it is not destroyed twice, and makes
    // canUndo false until another result is set.
    d->previousCloud = PointCloudID();
    d->previousMesh = MeshID();
}

// Both checks come before the decrement, so the check inside undo cannot fail afterwards.
void Anvora::discardLast() {
    if (d->count - 1 < 0) throw std::runtime_error("Unexpected negative count");
    // Checked first, so that a refused discard leaves the count as well.
    if (!canUndo()) throw std::runtime_error("Nothing left to undo");
    --d->count;
    undo();
}

// The new object is built from the old one's references before the assignment destroys the old
// one. Crop heights, count, name and flags, including helpShown, start afresh too.
void Anvora::reset() { d = std::make_unique<Private>(d->settings, d->jsonRpc); }

int Anvora::scanCount() const { return d->count; }

PointCloudID Anvora::pointCloud() const { return d->currentCloud; }

MeshID Anvora::mesh() const { return d->currentMesh; }

float Anvora::cropBottom() const { return d->cropBottom; }

float Anvora::cropTop() const { return d->cropTop; }

bool Anvora::isCropped() const {
    // Exact comparison works because resetCrop writes these same constants; a top of 215.5 already
    // counts as cropped.
    return d->cropBottom != kDefaultCropBottom || d->cropTop != kDefaultCropTop;
}

bool Anvora::canUndo() const { return d->previousCloud.valid() && d->previousMesh.valid(); }

// After two scans merged is set and undo is possible, so this is false; after undo it is true; a
// further scan fills the previous slot and makes it false again.
bool Anvora::wasDiscarded() const { return d->merged && !canUndo(); }

bool Anvora::addFailed() const { return d->addFailed; }

bool Anvora::isNamed() const { return d->named; }

bool Anvora::helpShown() const { return d->helpShown; }

void Anvora::setCropBottom(float bottom) { d->cropBottom = bottom; }

void Anvora::setCropTop(float top) { d->cropTop = top; }

void Anvora::resetCrop() {
    d->cropBottom = kDefaultCropBottom;
    d->cropTop = kDefaultCropTop;
}

void Anvora::markAddFailed() { d->addFailed = true; }

void Anvora::markHelpShown() { d->helpShown = true; }

QString Anvora::scanName() {
    // If the setting holds 4, the first call stores 5 and gives "My Scan 5"; a second call does
    // not count again.
    if (!d->named) {
        d->settings.totalScanCount.setValue(d->settings.totalScanCount.value() + 1);
        d->named = true;
    }
    return QStringLiteral("My Scan %1").arg(d->settings.totalScanCount.value());
}

}  // namespace Scan
