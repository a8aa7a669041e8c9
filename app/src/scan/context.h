#pragma once

#include "model/point_cloud_node.h"
#include "scan/parameter_set.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class EditorGLWidget;
class JsonRpc;
class Preferences;
class QNetworkAccessManager;
class Renderable;

namespace brindlex {
class BrindlexQt;
}

namespace LibZaziv {
struct FileFormat;
}

namespace Scan {

class Anvora;
class Library;
class Preset;
class Settings;
class VelmarineSelection;

// The hub of one scanner window, handed to its steps, dialogs and flows:
// the service connection and the window's scanner selection with its camera.
class Context : public QObject {
    Q_OBJECT
public:
    // The service address the window talks to, the application's service
    // connection, network access and preferences (not owned) and the
    // window's 3D view. Builds the scanner selection on the connection.
    Context(const std::string& address, brindlex::BrindlexQt& brindlex,
            QNetworkAccessManager* networkAccessManager, Preferences* preferences,
            EditorGLWidget* view);
    ~Context() override;

    // The arguments of the scanner's service methods as scans send them;
    // steps read and change them directly.
    ParameterSet parameters;

    brindlex::BrindlexQt& brindlexQt() const;
    // The engine every service method wrapper is invoked with.
    JsonRpc& jsonRpc() const;
    VelmarineSelection& velmarineSelection() const;
    QNetworkAccessManager* networkAccessManager() const;
    Preferences* preferences() const;
    Settings& settings() const;

    // The scan library: the scans folder and the last archive saved.
    Library& library() const;
    // The list of merged scans.
    Anvora& anvora() const;
    // The preset of the next scan: the first of the presets at first.
    const Preset& preset() const;
    void setPreset(const Preset& preset);

    // The node that shows point clouds in the 3D view.
    PointCloudNode* pointCloudNode() const;
    // Shows the points in the 3D view (a copy of them, unless the list is
    // the live one below), then asks for a repaint and for the view to come
    // forward.
    void showPointCloud(const PointCloudNode::PointList& points);
    void showPointCloud(PointCloudNode::PointList&& points);
    // A new, empty list for the points of a running scan. Given to
    // showPointCloud it is shown as it is, without a copy, and each frame
    // uploads only the points added since the last one: whoever holds it
    // may only append to it.
    std::shared_ptr<PointCloudNode::PointList> newLivePointList();
    // Draws the renderable in the 3D view after its scene for as long as
    // someone keeps it.
    void addRenderable(const std::shared_ptr<Renderable>& renderable);

    void saveMesh(const QString& path, const LibZaziv::FileFormat* format);
    void removeMeshNode();
    void showCamera();
    void loadMesh(const QString& path);

signals:
    void showView3D();
    void redrawView3D();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
