#pragma once

#include "gallerion/zaziv_id.h"
#include "model/point_cloud_node.h"
#include "scan/parameter_set.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <memory>
#include <string>

class CloseHandler;
class EditorGLWidget;
class JsonRpc;
class Preferences;
class QNetworkAccessManager;
class QWidget;
class Renderable;

namespace brindlex {
class BrindlexQt;
}

namespace LibZaziv {
class FileFormat;
class Mesh;
class Zaziv;
}  // namespace LibZaziv

namespace Vantrell {
class FirmwareSettings;
class ViewModel;
}  // namespace Vantrell

namespace Scan {

class Anvora;
class Library;
class Preset;
class Settings;
class VelmarineSelection;

// The hub of one scanner window, handed to its steps, dialogs and flows:
// the service connection, the window's scanner selection with its camera,
// the settings, the close tests, the 3D view with the current mesh, and the
// signals with which a step asks the window to change its central area.
class Context : public QObject {
    Q_OBJECT
public:
    // The service address the window talks to, the application's service
    // connection, network access and preferences (not owned) and the
    // window's 3D view (none in tests of what needs no view). Builds the
    // scanner selection on the connection and the settings on the
    // preferences' store (the default store without preferences).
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
    Vantrell::FirmwareSettings& firmwareSettings() const;
    // The window's close tests; steps add theirs while they must be asked.
    CloseHandler& closeHandler() const;
    // The 3D view's view model, for projecting to and from the screen.
    Vantrell::ViewModel& viewModel() const;
    // The address the window talks to.
    const std::string& serviceAddress() const;

    // The scan library: the scans folder and the last archive saved.
    Library& library() const;
    // The list of merged scans.
    Anvora& anvora() const;
    // The preset of the next scan: the first of the presets at first.
    const Preset& preset() const;
    void setPreset(const Preset& preset);

    // The sharing-service thing of the current scan; 0 (invalid) for none.
    Gallerion::ZazivID remoteZazivID() const;
    void setRemoteZazivID(const Gallerion::ZazivID& id);
    // Asks whoever shares scans to share the current one.
    void requestShare();

    // Starts the scanner's live picture and shows it.
    void showCamera();
    // Reads the mesh file (named "scan_mesh") and shows it. Throws what the
    // mesh reader throws.
    void loadMesh(const std::string& path);
    void loadMesh(const QString& path);
    // Shows the current mesh in the 3D view in place of the previous mesh
    // node (not selectable); nothing without a current mesh.
    void showMesh();
    void removeMeshNode();
    // The mesh of the mesh node shown; empty when none is.
    std::shared_ptr<LibZaziv::Mesh> mesh() const;
    // A thing of one instance of the shown mesh, placed as it is. Throws
    // std::runtime_error "Cannot create Zaziv with mesh" without a mesh node.
    std::shared_ptr<LibZaziv::Zaziv> createZaziv() const;
    // Writes the shown mesh as a thing in the format. Throws
    // std::runtime_error "No mesh available to save" without a mesh node,
    // and what the writer throws.
    void saveMesh(const QString& path, const LibZaziv::FileFormat* format);
    // Asks where to save the shown mesh ("Save Scan") and saves it in the
    // format of the chosen filter; a failure is told to the user. False
    // without a mesh, when canceled or on failure.
    bool saveMeshAs(QWidget* parent);
    // The 3D view's camera back home at once.
    void resetView();
    // Embeds the widget in the 3D view's graphics scene.
    void addSceneWidget(QWidget* widget);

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

signals:
    void showCameraWidget();
    void showView3D();
    void showInstructionalImage(const QPixmap& image);
    void redrawView3D();
    void shareRequested();
    void remoteZazivIDChanged(Gallerion::ZazivID id);

public slots:
    // Restarts the local service when the window talks to the default
    // address (never another one), then reconnects to the window's address,
    // trying until it answers.
    void restartBrindlexSafely();
    // Emits redrawView3D.
    void redraw();

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace Scan
