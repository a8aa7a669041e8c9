#pragma once

#include "model/loaded_file.h"
#include "model/scene_selection.h"
#include "model/toolhead.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector3D>

#include <memory>

class EditorState;
class SceneNode;

namespace LibZaziv {
class Zaziv;
struct FileFormat;
}  // namespace LibZaziv

namespace Vantrell {
class ViewModel;
}

// The editable model of one editor window: the tree of scene nodes under two
// fixed roots ("SceneRoot", whose only child is "PartsRoot", the parent of
// every printable part), loading of model files onto the build plate with
// the checks against the printer's build volume, saving as a thing, picking
// and hovering, the selection, the named edits and their undo history.
//
// Every undoable edit is bracketed by startOperation(name) and
// finishOperation(); an operation's record is a deep copy of the parts tree
// (meshes shared), and undo, redo and cancel put such a copy in the parts
// root's place, destroying the nodes of the tree they replace. Nodes
// detached by deleteSelection are kept alive until the scene goes.
//
// While a mouse drag runs (setDragInProgress), undo, redo, cancel and
// deleteSelection do nothing, so the tree under the drag stays.
//
// GUI thread only (but readFile, which touches no scene); signals are direct.
class Scene : public QObject {
    Q_OBJECT
public:
    // Follows the extruder colours of the editor state's machine selection.
    Scene(const Vantrell::ViewModel* viewModel, EditorState* editorState, QObject* parent);
    ~Scene() override;

    // The node the editor view draws.
    SceneNode* sceneRoot() const;
    // Replaced as a whole by undo, redo and cancel: never keep it.
    SceneNode* partsRoot() const;
    // The selection as last rebuilt from the nodes' flags. The controllers
    // of a drag work on this live value.
    SceneSelection& selection();
    const SceneSelection& selection() const;
    SceneNode* hoveredNode() const;
    EditorState* editorState() const;

    // The reading half of addFile, on any thread: reads a thing archive
    // (tried first) or imports a mesh file. Throws nothing: a failure is
    // kept in the result, for addLoadedFile to report.
    static LoadedFile readFile(const QString& filePath);
    // The adding half of addFile, on the GUI thread: adds what the file
    // brought and runs the import checks; the same outcome as addFile.
    const LibZaziv::FileFormat* addLoadedFile(const LoadedFile& file);

    // Accepts (prepareNewNode) and adds a node loaded from a file; false,
    // and nothing added, when refused. The caller still owns a refused node.
    bool addNode(SceneNode* node);
    // Makes the node selectable; refuses null and a node without extent.
    bool prepareNewNode(SceneNode* node);
    // Adds one part per instance of the thing (one "Adding new nodes from
    // .zaziv file." operation) and returns those accepted, in the thing's
    // order.
    QList<SceneNode*> nodesFromZaziv(const LibZaziv::Zaziv& thing);
    // Appends an instance per mesh node below `from` (the parts root when
    // null), depth first, each with its own transform and its toolhead's
    // construction name, to `into`, or to a new thing that the caller owns.
    LibZaziv::Zaziv* toZaziv(LibZaziv::Zaziv* into = nullptr, SceneNode* from = nullptr) const;
    // The nearest selectable part under the point (view coordinates, y down)
    // in front of the eye, or null.
    SceneNode* pickNode(QPointF point) const;
    // Emits updated() when the hovered node changes.
    void setHoveredNode(SceneNode* node);
    // The placement questions over all parts, as before a print.
    void checkPartsPlacement();
    // A left-toolhead and a right-toolhead part directly under the parts root.
    bool isDualExtrusion() const;
    bool isEmpty() const;
    // The childless mesh-carrying nodes, breadth first from the parts root.
    QList<SceneNode*> meshLeaves() const;

    // The names of the undo and redo records, oldest first.
    QStringList undoNames() const;
    QStringList redoNames() const;

    bool isDragInProgress() const;
    void setDragInProgress(bool dragging);

signals:
    // Anything visible changed.
    void updated();
    void selectionChanged();
    // The selected nodes were moved, turned, scaled or given a toolhead.
    void selectionContentsEdited();
    // An operation turned a single-extruder scene into a dual-extrusion one.
    void becameDualExtrusion();

public slots:
    // Loads a thing archive (tried first) or a mesh file and runs the import
    // checks. Returns kFileFormatZaziv for an archive, the format of the
    // file's suffix for a mesh, kFileFormatInvalid when nothing was added
    // (a missing file shows the file-not-found message first). Throws
    // LibZaziv::VersionError for a newer archive and passes on the mesh
    // reader's exceptions. readFile, then addLoadedFile.
    const LibZaziv::FileFormat* addFile(QString filePath);
    // Hangs the node under the parts root as it is (no checks, no undo
    // record). Its mesh nodes take this window's extruder colours.
    void addPart(SceneNode* node);

    // Rebuilds the selection from the nodes' flags.
    void updateSelection();
    void selectAll();
    void selectNone();
    void selectNodes(QList<SceneNode*> nodes);
    // selectionContentsEdited(), then updated().
    void updateScene();

    void startOperation(QString information);
    void finishOperation();
    void cancelOperation();
    void undo();
    void redo();
    void clearActionHistory();

    // Edits of the selection, each one undoable operation.
    void deleteSelection();
    void moveSelectionTo(QVector3D position);
    void moveSelectionBy(QVector3D offset);
    void translate(SceneNode* node, QVector3D offset);
    void translateNoUndo(SceneNode* node, QVector3D offset);
    void centerSelection();
    void moveSelectionToPlatformZ();
    void resetSelectionPosition();
    void rotateSelectionBy(QVector3D degrees);
    void laySelectionFlat();
    void resetSelectionRotation();
    void setSelectionDimensions(QVector3D size, bool fromBottom);
    void scaleSelection(QVector3D factors, bool fromBottom);
    // Fills the build volume (10 mm margin in x and y, 5 mm in z), centred
    // and on the plate.
    void makeSelectionBig();
    void makeBig(SceneNode* node);
    // Shrinks the selection so that its box diagonal is 30 mm.
    void makeSelectionSmall();
    void resetSelectionScale();
    void setSelectionToolheads(Toolhead toolhead);
    // Arranges every part side by side on the plate, centred.
    void autoLayout();
    void setAllToRightExtruder();

private slots:
    void emitUpdated();

private:
    void checkNewNodes(const QList<SceneNode*>& nodes);
    void checkTinyNodes(const QList<SceneNode*>& nodes);
    void checkPlacement(const QList<SceneNode*>& nodes, const Vantrell::BoundingBox& box);
    void layoutPass(const QList<SceneNode*>& nodes, float width, float depth, float spacing);

    class Private;
    std::unique_ptr<Private> d;
};
