#pragma once

#include <brindlex/velmarine/ids.h>

#include <QString>

#include <memory>

class JsonRpc;

namespace Scan {

class Settings;

// The window's list of merged scans (Anvora): the service's point cloud and
// mesh of the current merged result and of the one before it, so that the
// last merge can be taken back, with the crop heights, the number of scans
// merged and a few flags the steps read. The ids held are the only
// references the program keeps to those service objects: every id the list
// lets go of is destroyed in the service at once (without waiting for the
// reply), and so are those it holds when it goes.
class Anvora {
public:
    // The default crop heights: nothing cropped.
    static constexpr float kDefaultCropBottom = 0.0f;
    static constexpr float kDefaultCropTop = 216.0f;

    // Neither is owned.
    Anvora(Settings& settings, JsonRpc& jsonRpc);
    ~Anvora();
    Anvora(const Anvora&) = delete;
    Anvora& operator=(const Anvora&) = delete;

    // Counts a new scan (its merged result), which becomes the current pair;
    // the previous pair is destroyed and the current one becomes it. Throws
    // std::runtime_error "Overflow" when the count cannot grow, "Invalid
    // point cloud or mesh" when an id is invalid.
    void addScan(const brindlex::velmarine::PointCloudID& cloud,
                 const brindlex::velmarine::MeshID& mesh);
    // The same without counting (a cropped result in place of the current).
    void replace(const brindlex::velmarine::PointCloudID& cloud,
                 const brindlex::velmarine::MeshID& mesh);
    // Destroys the current pair and makes the previous one current. Throws
    // std::runtime_error "Nothing left to undo" without a previous pair.
    void undo();
    // One scan less, then undo. Throws std::runtime_error "Unexpected
    // negative count" (the count stays) or what undo throws.
    void discardLast();
    // A fresh list on the same settings and service; the old one's ids are
    // destroyed, meshes first, the previous pair before the current.
    void reset();

    int scanCount() const;
    brindlex::velmarine::PointCloudID pointCloud() const;
    brindlex::velmarine::MeshID mesh() const;
    float cropBottom() const;
    float cropTop() const;
    // The crop heights differ from the defaults.
    bool isCropped() const;
    bool canUndo() const;
    // A merged result was taken back, so there is nothing left to undo.
    bool wasDiscarded() const;
    // The last additional scan failed or was canceled.
    bool addFailed() const;
    bool isNamed() const;
    bool helpShown() const;

    void setCropBottom(float bottom);
    void setCropTop(float top);
    void resetCrop();
    void markAddFailed();
    void markHelpShown();

    // "My Scan <n>": the first call on a list counts one more scan in the
    // setting totalScanCount and gives the new number; later calls give the
    // same name.
    QString scanName();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
