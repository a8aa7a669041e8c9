#pragma once

#include "model/scene_selection.h"

#include <QObject>

class EditorState;
class Scene;

namespace suite {

class WindowHost;

// The clipboard commands of one editor window (Edit menu): cut, copy, paste
// and duplicate. The paste buffer is the host's, shared by every window:
// copy and cut announce the selection to be copied with copied(), and the
// window hands it on to the host; paste takes the host's buffer. Each paste
// moves on by the editor state's paste offset, which resetPasteOffset sets
// from the buffer's width whenever the buffer was replaced.
class ClipboardCommands : public QObject {
    Q_OBJECT
public:
    // None is owned; all must outlive the commands.
    ClipboardCommands(Scene* scene, EditorState* editorState, WindowHost* host,
                      QObject* parent = nullptr);

    void copySelection();
    // Does nothing while a drag runs (the scene keeps its nodes then).
    void cutSelection();
    // One "Paste" step: copies of the buffer, moved by the next paste offset,
    // selected instead of the earlier selection.
    void pasteSelection();
    // One "Duplicate the selection" step: copies on top of the selected
    // objects, selected instead of them.
    void duplicateSelection();
    // The step of the next pastes: the buffer's width plus 3 mm along x,
    // at least 10 mm.
    void resetPasteOffset();

signals:
    // The selection that copy or cut puts into the paste buffer.
    void copied(SceneSelection selection);

private:
    Scene* scene_;
    EditorState* editorState_;
    WindowHost* host_;
};

}  // namespace suite
