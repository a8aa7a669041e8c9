/*
 * Copy and cut pass the selection on through a signal, while paste and duplicate clone nodes into
 * the scene. The latter two share one frame: open an operation, clear the selection, add clones
 * marked as selected, update the selection, finish the operation. Paste moves its clones by an
 * offset from the editor state, whose step resetPasteOffset works out from the same host buffer.
 */
#include "window/clipboard_commands.h"

#include "model/editor_state.h"
#include "model/scene.h"
#include "model/scene_node.h"
#include "window/window_host.h"

#include <viewkit/bounding_box.h>

#include <QSet>
#include <QString>
#include <QVector3D>

namespace suite {

ClipboardCommands::ClipboardCommands(Scene* scene, EditorState* editorState, WindowHost* host,
                                     QObject* parent)
    : QObject(parent), scene_(scene), editorState_(editorState), host_(host) {}

void ClipboardCommands::copySelection() { emit copied(scene_->selection()); }

void ClipboardCommands::cutSelection() {
    // The scene keeps the nodes under a running drag; a cut then does nothing.
    if (scene_->isDragInProgress()) return;
    // Taken before deleteSelection, while the scene's selection still names these objects.
    const SceneSelection copy = scene_->selection();
    scene_->deleteSelection();
    emit copied(copy);
}

void ClipboardCommands::pasteSelection() {
    scene_->startOperation(QStringLiteral("Paste"));
    scene_->selectNone();
    // Asked for once per paste, so all copies move by the same amount and keep their arrangement.
    const QVector3D offset = editorState_->nextPasteOffset();
    for (SceneNode* node : host_->pasteBuffer()) {
        SceneNode* copy = node->cloneTree();
        copy->setSelected(true);
        copy->transform().translation += Eigen::Vector3f(offset.x(), offset.y(), offset.z());
        scene_->addPart(copy);
        editorState_->recordModified(true);
    }
    scene_->updateSelection();
    scene_->finishOperation();
}

void ClipboardCommands::duplicateSelection() {
    scene_->startOperation(QStringLiteral("Duplicate the selection"));
    // Taken before selectNone, which would leave nothing to loop over.
    const QSet<SceneNode*> nodes = scene_->selection().nodes();
    scene_->selectNone();
    for (SceneNode* node : nodes) {
        SceneNode* copy = node->cloneTree();
        copy->setSelected(true);
        scene_->addPart(copy);
        editorState_->recordModified(true);
    }
    scene_->updateSelection();
    scene_->finishOperation();
}

void ClipboardCommands::resetPasteOffset() {
    Vantrell::BoundingBox box;
    for (SceneNode* node : host_->pasteBuffer()) {
        const Vantrell::BoundingBox bounds = node->localBounds();
        if (bounds.isEmpty()) continue;
        box += bounds.min();
        box += bounds.max();
    }
    QVector3D step(static_cast<float>(box.width()) + 3.0f, 0.0f, 0.0f);
    // A buffer 40 mm wide gives a step of 43; one 5 mm wide gives 8, which is below the minimum
    // and becomes 10.
    if (step.length() < 10.0f) step = QVector3D(10.0f, 0.0f, 0.0f);
    editorState_->resetPasteOffset(step);
}

}  // namespace suite
